#pragma once
// The agency logo "wm_logo.bmp" in the program folder: a chosen picture file is
// checked before anything is written, then written whole or not at all.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace agencylogo {

// Bounds of a chosen logo file: its size on disk and the picture's sides.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxSide = 4000;

// The logo's file name in the program folder.
QString logoFileName();

struct Logo {
    QByteArray bytes; // the file as chosen, written unchanged
    QImage image;
};

// Reads `path` and checks that it is a Windows bitmap within the bounds; throws
// AppError with a message for the user otherwise.
Logo readLogoFile(const QString& path);

// Writes `bytes` to `target` through a temporary file that replaces the old one
// only once it is complete. Throws AppError when it cannot.
void writeLogoFile(const QByteArray& bytes, const QString& target);

} // namespace agencylogo
