#pragma once
// Files the user picks, files the program writes that hold the database's data,
// and the program's own leftovers, removed only as recorded.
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

// A file or folder name as the person reads it (a folder without its trailing
// separator), and the system's words for an error number.
QString shownPath(QByteArray path);
QString systemErrorText(int error);

// Removes from `folder` (ending in '/') the files named `prefix` followed by six
// characters (made by claimNewFile) that are this account's and that no
// program holds any more. `alsoRemove` is given each one first (the folder's
// descriptor, its name and its descriptor, locked) to remove what that run
// recorded in it; when it returns false, the file stays. Returns the names
// that went.
QStringList removeUnclaimed(
    const QByteArray& folder, const QByteArray& prefix,
    const std::function<bool(int folderFd, const QByteArray& name, int claimFd)>& alsoRemove = {});

// What this program removes of its own, it removes through descriptors, never
// by a path walked again: a link swapped in meanwhile leads nowhere.
//
// The folder at `path` (links in the path followed: the place as named), open
// for reading its entries and working in it, or -1 with errno set.
int openFolder(const QByteArray& path);
// The folder `name` in `folderFd`, never through a link, when it is this
// account's; otherwise -1.
int openOwnFolder(int folderFd, const QByteArray& name);
// The names in the folder open at `folderFd`, "." and ".." left out.
QList<QByteArray> entriesOf(int folderFd);
// Takes the claim file `name` in `folderFd` as claimNewFile made it: opened
// never through a link, this account's, its lock taken without waiting, and
// the name still that file. Returns its descriptor, or -1.
int takeClaim(int folderFd, const QByteArray& name);
// Removes `name` from `folderFd` only while it still is the file (or, with
// AT_REMOVEDIR in `flags`, the empty folder) open at `fd`. True when it went.
bool removeIfSame(int folderFd, const QByteArray& name, int fd, int flags = 0);

// A line of what a run recorded in its claim file about a file or folder it
// made beside it: the name and, where the run knew it, its identity as the run
// left it (for a file, its size and time of change too).
struct Recorded {
    bool folder = false;
    QByteArray name;
    bool known = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, changedNs = 0;
};
// The entry for what is open at `fd` under `name`, its identity known.
Recorded identityOf(int fd, const QByteArray& name);
// Appends `entry` to the record in the claim file `claimFd`. False with errno set.
bool record(int claimFd, const Recorded& entry);
// What the claim file `claimFd` records, read from its start; a damaged or
// overlong record ends where it stops making sense.
QList<Recorded> recordOf(int claimFd);
// Removes the recorded file `entry` from `folderFd` when it is this account's
// regular file, unchanged (where its identity was recorded), and no program
// has it open. True when it went.
bool removeRecordedFile(int folderFd, const Recorded& entry);

// Tests only: run just before each removal above, with the name about to go
// — the moment another account's swap would do the most harm.
void setBeforeRemovalForTests(std::function<void(const QByteArray& name)> hook);

// Renames `from` to `to` only when nothing is at `to`; the check and the
// rename are one step. Returns 0, or the system's error (EEXIST when `to` is taken).
int renameNoReplace(const QByteArray& from, const QByteArray& to);
// The same, each name in the folder open at its descriptor.
int renameNoReplaceAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);

// The file name as the system takes it: the bytes it came from, also when they
// are not valid UTF-8 (found in its folder); a file still to be made, as encoded.
QByteArray nativeName(const QString& path);

} // namespace outsidefiles
