#include "AgencyLogo.h"

#include "Errors.h"
#include "Program.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace agencylogo {

QString logoFileName() { return programFolder() + QStringLiteral("wm_logo.bmp"); }

Logo readLogoFile(const QString& path)
{
    const QString shown = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open the picture \"%1\". %2").arg(shown, f.errorString()));
    if (f.size() > kMaxFileBytes)
        throw AppError(QStringLiteral("The picture \"%1\" is too large: a logo file may hold at most %2 MB.")
                           .arg(shown)
                           .arg(kMaxFileBytes / (1024 * 1024)));
    Logo logo;
    logo.bytes = f.read(kMaxFileBytes + 1);
    if (logo.bytes.size() > kMaxFileBytes)
        throw AppError(QStringLiteral("The picture \"%1\" is too large: a logo file may hold at most %2 MB.")
                           .arg(shown)
                           .arg(kMaxFileBytes / (1024 * 1024)));

    QBuffer buffer(&logo.bytes);
    buffer.open(QIODevice::ReadOnly);
    const QString notBitmap =
        QStringLiteral("The file \"%1\" is not a Windows bitmap picture. Logos must be of type \"bmp\".").arg(shown);
    if (QImageReader::imageFormat(&buffer) != "bmp")
        throw AppError(notBitmap);
    buffer.seek(0);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        throw AppError(QStringLiteral("The picture \"%1\" is too large: a logo may be at most %2 by %2 pixels "
                                      "(320 high and 375 wide are shown).")
                           .arg(shown)
                           .arg(kMaxSide));
    logo.image = reader.read();
    if (logo.image.isNull())
        throw AppError(notBitmap);
    return logo;
}

void writeLogoFile(const QByteArray& bytes, const QString& target)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw AppError(QStringLiteral("The logo could not be saved as \"%1\". %2").arg(target, out.errorString()));
}

} // namespace agencylogo
