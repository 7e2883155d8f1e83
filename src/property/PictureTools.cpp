/*
 * Turns a user-chosen JPEG or BMP into a stored picture. LoadScaledPicture decodes the file under
 * a size cap and scales it to the box height, rejecting shapes whose result would be too large.
 * BitmapBlob writes a 54-byte BMP header and the pixel rows itself. AddPictureToQuery combines the
 * file chooser, the loading and encoding, and an insert into the dataset, and cancels the insert
 * if setting or posting fails. AddPhotoToList wraps that with the dataset's controls guard and
 * returns to the first row.
 */
#include "PictureTools.h"

#include "Dataset.h"
#include "Errors.h"
#include "OutsideFiles.h"
#include "UiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {

// Decoded pictures are capped: a file from outside may claim a huge size.
constexpr int kAllocationLimitMb = 256;
// The scaled picture is capped too: a strip one pixel high scaled to the box
// height would otherwise become a bitmap of gigabytes. Panoramas stay well inside.
constexpr int kMaxAspect = 20;         // width at most this many times the height
constexpr int kMaxScaledWidth = 8192;  // pixels
// 64 MiB, the cap on both the scaled bitmap and the stored stream. At 4 bytes per pixel that is
// 16,777,216 pixels.
constexpr qint64 kMaxBitmapBytes = 64ll * 1024 * 1024;

// Writes at a fixed offset without growing `b`, so the caller must have sized `b` to cover the
// offset plus 2 or 4 bytes.
void putLE16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void putLE32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Restores the working folder when it goes out of scope.
struct KeepWorkingFolder {
    // Captured on construction, before the file chooser runs; it also serves as the chooser's
    // starting folder.
    QString folder = QDir::currentPath();
    ~KeepWorkingFolder() { QDir::setCurrent(folder); }
};

} // namespace

QString PictureFileFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp)");
}

bool LoadScaledPicture(const QString& fileName, int height, QImage& bitmap)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    QByteArray format;
    // The format comes from the extension alone and is passed to the reader, so a file whose
    // content does not match that format fails to read.
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        format = "jpeg";
    else if (ext == QLatin1String("bmp"))
        format = "bmp";
    else {
        ui().message(QStringLiteral("Unsupported file type"));
        return false;
    }
    // Checked after the extension, so an unsupported type gets its message even when the height is
    // zero.
    if (height <= 0)
        throw AppError(QStringLiteral("The picture box has no height"));

    QFile file;
    outsidefiles::openRegular(file, fileName);
    // QImageReader's allocation limit is static, in megabytes, and applies to every reader in the
    // process.
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    QImageReader reader(&file, format);
    // EXIF orientation is ignored, so the stored pixels keep the file's own row order.
    reader.setAutoTransform(false);
    QImage source;
    if (!reader.read(&source) || source.isNull() || source.height() <= 0 || source.width() <= 0)
        throw AppError(QStringLiteral("Cannot read the picture %1: %2")
                           .arg(QDir::toNativeSeparators(fileName), reader.errorString()));

    // Integer arithmetic: the exact truncated width, no rounding drift.
    const qint64 width = qMax<qint64>(1, qint64(source.width()) * height / source.height());
    // A 4000 x 3000 photo at height 240 gives width 320 and 320*240*4 = 307,200 bytes, which is
    // accepted. A 21000 x 1000 strip fails the aspect test because 21000 > 20*1000.
    if (source.width() > qint64(kMaxAspect) * source.height() || width > kMaxScaledWidth ||
        width * height * 4 > kMaxBitmapBytes) {
        ui().message(QStringLiteral("This picture (%1 x %2 pixels) is too wide to be shown: a picture may be at "
                                    "most %3 times as wide as it is high.")
                         .arg(source.width())
                         .arg(source.height())
                         .arg(kMaxAspect),
                     {}, MsgIcon::Warning);
        return false;
    }
    // The aspect ratio is ignored because the width was already derived from it. RGB32 is the
    // format BitmapBlob writes.
    QImage scaled = source.scaled(int(width), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    // Verifies the exact size that was computed, so a failed scale is reported rather than stored.
    if (scaled.isNull() || scaled.width() != int(width) || scaled.height() != height)
        throw AppError(QStringLiteral("The picture %1 could not be scaled to the photo box")
                           .arg(QDir::toNativeSeparators(fileName)));
    bitmap = std::move(scaled);
    return true;
}

QByteArray BitmapBlob(const QImage& image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    // A 14-byte file header plus a 40-byte info header.
    const int headerSize = 14 + 40;
    // The file's size field has 32 bits; a picture that does not fit is never written.
    const qint64 pixelBytes = qint64(w) * qint64(h) * 4;
    // Capping the pixels at 64 MiB keeps headerSize + dataSize within both the 32-bit size field
    // and an int. A 4096 x 4096 image is exactly at the cap and is accepted.
    if (img.isNull() || w <= 0 || h <= 0 || pixelBytes > kMaxBitmapBytes)
        throw AppError(QStringLiteral("The picture is empty or too large to be stored"));
    const quint32 dataSize = quint32(pixelBytes);
    QByteArray b(headerSize, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // Header offsets: 2 file size, 10 pixel offset, 14 info size, 18 width, 22 height, 26 planes,
    // 28 bits per pixel, 30 compression, 34 image size, 38 and 42 resolution in pixels per metre.
    putLE32(b, 2, headerSize + dataSize);
    putLE32(b, 10, headerSize);
    putLE32(b, 14, 40);
    putLE32(b, 18, quint32(w));
    putLE32(b, 22, quint32(h)); // positive: rows bottom-up
    putLE16(b, 26, 1);
    putLE16(b, 28, 32);
    putLE32(b, 30, 0); // uncompressed
    putLE32(b, 34, dataSize);
    putLE32(b, 38, 2835); // 72 dpi
    putLE32(b, 42, 2835);
    b.reserve(int(headerSize + dataSize));
    // Rows are written last scanline first, to match the positive height. With 4 bytes per pixel
    // each row is already a multiple of 4, so no padding is needed.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            // BMP order is blue, green, red, then an unused zero byte.
            const char px[4] = {char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(0)};
            b.append(px, 4);
        }
    }
    return b;
}

bool AddPictureToQuery(Dataset* photos, const QString& column, int height)
{
    if (!photos)
        return false;
    // Restores the working folder on every return and on exceptions.
    KeepWorkingFolder keep;
    const QString file = ui().chooseOpenFile(QStringLiteral("Open"), keep.folder, PictureFileFilter());
    if (file.isEmpty())
        return false;
    QImage bitmap;
    if (!LoadScaledPicture(file, height, bitmap))
        return false;
    const QByteArray blob = BitmapBlob(bitmap);
    // Moving to the first row before insert() places the new row at the start, as the header
    // states.
    photos->first();
    photos->insert();
    try {
        photos->setValue(column, blob);
        photos->post();
    } catch (...) {
        // Nothing half-written: the new row goes with the failure.
        if (photos->state() == Dataset::Insert)
            photos->cancel();
        // Rethrows after cancelling, so the caller still sees the failure.
        throw;
    }
    return true;
}

bool AddPhotoToList(Dataset* photos, const QString& column, int height)
{
    if (!photos)
        return false;
    bool added = false;
    {
        // The inner block ends the guard after the dataset has been moved to its first row, on
        // both the normal and the exception path.
        Dataset::ControlsGuard g(photos);
        try {
            added = AddPictureToQuery(photos, column, height);
        } catch (...) {
            // Repositions only when the dataset is still open, then rethrows.
            if (photos->isOpen())
                photos->first();
            throw;
        }
        if (photos->isOpen())
            photos->first();
    }
    return added;
}
