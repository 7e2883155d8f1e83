/*
 * Checks a chosen logo file before anything uses it, and writes it whole or not at all.
 * readLogoFile reads at most kMaxFileBytes and requires the "BM" signature. checkBitmap then
 * parses the file header and either the 12-byte core header or a 40–124-byte info header. It
 * confirms that the sides, bit depth, palette and pixel rows all fit within the bytes read,
 * walking run-length data through rleWithinBounds. Only a Fine result reaches QImageReader, and a
 * picture it cannot decode is still reported as damaged. writeLogoFile goes through QSaveFile.
 */
#include "AgencyLogo.h"

#include "Errors.h"
#include "OutsideFiles.h"
#include "Program.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

namespace agencylogo {

QString logoFileName() { return programFolder() + QStringLiteral("wm_logo.bmp"); }

namespace {

// Little-endian reads at a byte offset. They do no bounds check; callers make sure offset plus
// width lies inside the buffer.
quint32 u32(const char* b, qint64 at) { return qFromLittleEndian<quint32>(b + at); }
quint16 u16(const char* b, qint64 at) { return qFromLittleEndian<quint16>(b + at); }

// TooLarge is kept apart from Damaged so the user is told the side limit rather than that the file
// is broken.
enum class Check { Fine, TooLarge, Damaged };

// Walks a run-length coded picture to its end mark: every run must stay inside
// the picture. The mark may come early; the rows after it are background.
bool rleWithinBounds(const QByteArray& b, qint64 at, qint64 width, qint64 height, bool four)
{
    const qint64 n = b.size();
    // x and y are the cursor in pixels and rows. Every step reads a two-byte pair, count then
    // code.
    qint64 x = 0, y = 0;
    for (;;) {
        if (at + 2 > n)
            return false; // cut short
        const int count = uchar(b[at]);
        const int code = uchar(b[at + 1]);
        at += 2;
        if (count > 0) { // a run of one value
            // Example: width 10, x at 8 and count 3 reach 11, which is past the edge, so the run
            // is rejected.
            if (y >= height || x + count > width)
                return false;
            x += count;
            continue;
        }
        if (code == 0) { // end of a line
            x = 0;
            // y may reach height, which allows a final end-of-line just before the end mark, but
            // not go beyond it.
            if (++y > height)
                return false;
        } else if (code == 1) { // end of the picture
            return true;
        } else if (code == 2) { // a jump
            if (at + 2 > n)
                return false;
            x += uchar(b[at]);
            y += uchar(b[at + 1]);
            at += 2;
            // After a jump x may equal width, but y must still be a row inside the picture.
            if (x > width || y >= height)
                return false;
        } else { // `code` values written out, padded to a whole word
            if (y >= height || x + code > width)
                return false;
            // Codes 0–2 were handled above, so here code is at least 3. With four bits, code 5
            // takes (5+1)/2=3 bytes, padded to 4. With eight bits it takes 5 bytes, padded to 6.
            qint64 bytes = four ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (at + bytes > n)
                return false;
            at += bytes;
            x += code;
        }
    }
}

// The bitmap's headers and whether its pixels are all in the file, within the bounds.
Check checkBitmap(const QByteArray& bytes)
{
    const qint64 n = bytes.size();
    // 14 bytes of file header plus the smallest 12-byte header make offsets 10 through 25
    // readable.
    if (n < 14 + 12)
        return Check::Damaged;
    // Fields are read at fixed offsets, each after a check that the bytes hold it.
    const char* b = bytes.constData();
    const qint64 offset = u32(b, 10);
    const qint64 headerSize = u32(b, 14);
    qint64 width = 0, height = 0;
    int planes = 0, bits = 0;
    quint32 compression = 0, coloursUsed = 0;
    int paletteEntry = 4;
    // The core header holds 16-bit sides and three-byte palette entries. Its height is read as
    // signed, as in the info header.
    if (headerSize == 12) {
        width = u16(b, 18);
        height = qint16(u16(b, 20));
        planes = u16(b, 22);
        bits = u16(b, 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && 14 + headerSize <= n) {
        width = qint32(u32(b, 18));
        height = qint32(u32(b, 22));
        planes = u16(b, 26);
        bits = u16(b, 28);
        compression = u32(b, 30);
        coloursUsed = u32(b, 46);
    } else {
        return Check::Damaged;
    }
    if (width <= 0 || height == 0 || planes != 1)
        return Check::Damaged;
    // A negative height means rows run top-down; run-length pictures may not be top-down.
    const bool topDown = height < 0;
    height = qAbs(height);
    // The size limit is tested before the bit depth, so an oversized picture always gets the size
    // message.
    if (width > kMaxSide || height > kMaxSide)
        return Check::TooLarge;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Check::Damaged;
    qint64 palette = 14 + headerSize;
    // Only a 40-byte header is followed by separate masks; larger headers hold them inside.
    if (compression == 3 && headerSize == 40)
        palette += 12; // the three colour masks
    if (bits <= 8) {
        // Zero colours used means a full palette: 8 bits gives 256 entries of 4 bytes, 1024 bytes.
        if (coloursUsed > (1u << bits))
            return Check::Damaged;
        palette += qint64(coloursUsed ? coloursUsed : (1u << bits)) * paletteEntry;
    }
    // The palette must fit, and the pixels must start after the headers and inside the file.
    if (palette > n || offset < 14 + headerSize || offset >= n)
        return Check::Damaged;
    switch (compression) {
    case 0: // plain rows, each padded to a whole word
    case 3: {
        if (compression == 3 && bits != 16 && bits != 32)
            return Check::Damaged;
        // Each row is rounded up to 4 bytes: width 10 at 24 bits is (240+31)/32*4 = 32 bytes. With
        // both sides at most kMaxSide and 32 bits, row times height stays far inside qint64.
        const qint64 row = (width * bits + 31) / 32 * 4;
        return offset + row * height <= n ? Check::Fine : Check::Damaged;
    }
    case 1:
    case 2:
        // Compression 1 requires 8 bits and 2 requires 4 bits; the flag passed says which.
        if (topDown || bits != (compression == 1 ? 8 : 4))
            return Check::Damaged;
        return rleWithinBounds(bytes, offset, width, height, compression == 2) ? Check::Fine : Check::Damaged;
    // Any other compression value is refused.
    default:
        return Check::Damaged;
    }
}

} // namespace

Logo readLogoFile(const QString& path)
{
    // Messages show only the file name, not the folder.
    const QString shown = QFileInfo(path).fileName();
    const QString tooLargeFile = QStringLiteral("The picture \"%1\" is too large: a logo file may hold at most %2 MB.")
                                     .arg(shown)
                                     .arg(kMaxFileBytes / (1024 * 1024));
    Logo logo;
    logo.bytes = outsidefiles::readRegular(path, kMaxFileBytes, tooLargeFile);

    QBuffer buffer(&logo.bytes);
    buffer.open(QIODevice::ReadOnly);
    const QString notBitmap =
        QStringLiteral("The file \"%1\" is not a Windows bitmap picture. Logos must be of type \"bmp\".").arg(shown);
    // The signature is checked before checkBitmap, so a non-bitmap gets its own message instead of
    // "damaged".
    if (!logo.bytes.startsWith("BM"))
        throw AppError(notBitmap);
    const QString damaged = QStringLiteral("The picture \"%1\" is damaged: its pixels are not all in the file, or "
                                           "its header makes no sense. Please choose another logo.")
                                .arg(shown);
    switch (checkBitmap(logo.bytes)) {
    case Check::TooLarge:
        throw AppError(QStringLiteral("The picture \"%1\" is too large: a logo may be at most %2 by %2 pixels "
                                      "(320 high and 375 wide are shown).")
                           .arg(shown)
                           .arg(kMaxSide));
    case Check::Damaged:
        throw AppError(damaged);
    case Check::Fine:
        break;
    }
    buffer.seek(0);
    QImageReader reader(&buffer, "bmp");
    // Auto-transform is off, so the image keeps the pixel layout of the file.
    reader.setAutoTransform(false);
    logo.image = reader.read();
    // The decoder can still refuse a file that passed the header checks; that is reported with the
    // same damaged message.
    if (logo.image.isNull())
        throw AppError(damaged);
    return logo;
}

void writeLogoFile(const QByteArray& bytes, const QString& target)
{
    QSaveFile out(target);
    // The checks stop at the first failure, and a short write counts as one. A QSaveFile that is
    // not committed leaves the old target in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw AppError(QStringLiteral("The logo could not be saved as \"%1\". %2").arg(target, out.errorString()));
}

} // namespace agencylogo
