#pragma once
// Files the user picks, and files the program writes that hold the database's data.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace outsidefiles {

// Opens `path` for reading only when it is a regular file: a pipe or a device
// would block the program or never end. The check is made on the opened file
// itself, so what is read is what was checked. Throws AppError naming the file.
void openRegular(QFile& file, const QString& path);

// Reads a regular file whole, at most `maxBytes`; a larger file, or a read
// error, throws AppError (`tooLarge` is the message for the first).
QByteArray readRegular(const QString& path, qint64 maxBytes, const QString& tooLarge);

// Sets the file owner-only (0600). Returns false when it cannot.
bool makeOwnerOnly(const QString& path);

// Creates (or empties) a file that is owner-only from its first byte on,
// whatever the process's umask. Throws AppError when it cannot.
void createOwnerOnly(QFile& file, const QString& path);

// The file name as the system takes it: the bytes it came from, also when they
// are not valid UTF-8 (found in its folder); a file still to be made, as encoded.
QByteArray nativeName(const QString& path);

} // namespace outsidefiles
