#pragma once
// Files the user picks, and files the program writes that hold the database's data.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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

// Makes a new file named `prefix` followed by six random characters,
// owner-only, and holds an exclusive lock on it for as long as the returned
// descriptor is open: while it is held, no other program takes the file for
// a leftover. `name` gets the file's name. Returns the descriptor, or -1 with
// errno set.
int claimNewFile(const QByteArray& prefix, QByteArray& name);

// Opens a file made by claimNewFile (never through a link) and takes its lock
// without waiting. Returns the descriptor, holding the lock, when no program
// holds it and the name still is that file; otherwise -1.
int takeUnclaimedFile(const QByteArray& name);

// A file or folder name as the person reads it (a folder without its trailing
// separator), and the system's words for an error number.
QString shownPath(QByteArray path);
QString systemErrorText(int error);

// The names in `folder` (as the system names them), "." and ".." left out.
QList<QByteArray> entriesOf(const QByteArray& folder);

// Removes from `folder` (ending in '/') the files named `prefix` followed by six
// characters (made by claimNewFile) that no program holds any more; `alsoRemove`
// is given each one's path first, for what it kept beside it. Returns their names.
QStringList removeUnclaimed(const QByteArray& folder, const QByteArray& prefix,
                            const std::function<void(const QByteArray& path)>& alsoRemove = {});

// Renames `from` to `to` only when nothing is at `to`; the check and the
// rename are one step. Returns 0, or the system's error (EEXIST when `to` is taken).
int renameNoReplace(const QByteArray& from, const QByteArray& to);

// The file name as the system takes it: the bytes it came from, also when they
// are not valid UTF-8 (found in its folder); a file still to be made, as encoded.
QByteArray nativeName(const QString& path);

} // namespace outsidefiles
