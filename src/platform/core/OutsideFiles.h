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

// False only when the system says there is no such entry: a file in a folder
// that cannot be searched, or a dangling link, is there (and cannot be read).
bool entryExists(const QString& path);

// Reads a regular file whole, at most `maxBytes`; a larger file, or a read
// error, throws AppError (`tooLarge` is the message for the first).
QByteArray readRegular(const QString& path, qint64 maxBytes, const QString& tooLarge);

// Sets the file owner-only (0600). Returns false when it cannot.
bool makeOwnerOnly(const QString& path);

// Creates (or empties) a file that is owner-only from its first byte on,
// whatever the process's umask. Throws AppError when it cannot.
void createOwnerOnly(QFile& file, const QString& path);

// Makes a new folder, owner-only (0700), named `prefix` followed by six random
// characters; returns its name. Throws AppError when it cannot.
QByteArray makePrivateFolder(const QByteArray& prefix);

// Renames `from` to `to` only when nothing is at `to`; the check and the
// rename are one step. Returns 0, or the system's error (EEXIST when `to` is taken).
int renameNoReplace(const QByteArray& from, const QByteArray& to);

// The file name as the system takes it: the bytes it came from, also when they
// are not valid UTF-8 (found in its folder); a file still to be made, as encoded.
QByteArray nativeName(const QString& path);

} // namespace outsidefiles
