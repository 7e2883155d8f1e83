#include "OutsideFiles.h"

#include "DocumentOpener.h"
#include "Errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outsidefiles {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

QByteArray nativeName(const QString& path)
{
    // A name that is not UTF-8 reaches the program with its odd bytes replaced:
    // the folder's entry that reads back as it is the file meant.
    const QByteArray local = LocalDocumentName(path);
    return local.isEmpty() ? QFile::encodeName(path) : local;
}

bool entryExists(const QString& path)
{
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

void openRegular(QFile& file, const QString& path)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer.
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown(path), systemErrorText(error)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw AppError(QStringLiteral("\"%1\" is not a regular file (it may be a pipe or a device) and was not "
                                      "read. Please choose a file.")
                           .arg(shown(path)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown(path), file.errorString()));
    }
}

QByteArray readRegular(const QString& path, qint64 maxBytes, const QString& tooLarge)
{
    QFile f;
    openRegular(f, path);
    if (f.size() > maxBytes)
        throw AppError(tooLarge);
    // Read to the end, not to the size seen first: the file may change meanwhile.
    QByteArray bytes;
    bytes.reserve(qsizetype(f.size()));
    for (;;) {
        QByteArray chunk(qMin<qint64>(1 << 20, maxBytes + 1 - bytes.size()), Qt::Uninitialized);
        const qint64 n = f.read(chunk.data(), chunk.size());
        if (n < 0)
            throw AppError(QStringLiteral("The file \"%1\" could not be read. %2").arg(shown(path), f.errorString()));
        if (n == 0)
            break;
        bytes.append(chunk.constData(), n);
        if (bytes.size() > maxBytes)
            throw AppError(tooLarge);
    }
    return bytes;
}

namespace {

std::function<void(const QByteArray&)>& beforeRemoval()
{
    static std::function<void(const QByteArray&)> hook;
    return hook;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `fd` still is the file named `name` in `folderFd`: a clean-up of
// another program may have removed the name between its making and its locking.
bool stillNamed(int folderFd, const QByteArray& name, int fd)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 &&
           ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, open);
}

int openAt(int folderFd, const QByteArray& name, int flags)
{
    int fd;
    do
        fd = ::openat(folderFd, name.constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A record is lines of "f" (a file) or "d" (a folder), the name in hex and,
// when known, the device, inode, size and time of change; read up to this size.
constexpr qint64 kMaxRecord = 1 << 20;

} // namespace

int claimNewFile(const QByteArray& prefix, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + "XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC); // owner-only (0600)
        if (fd < 0)
            return -1;
        // Held by a clean-up only for as long as it looks at the file: waited for.
        struct stat open {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &open) == 0 && open.st_nlink > 0 &&
            ::lstat(name.constData(), &named) == 0 && sameFile(open, named))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

int openFolder(const QByteArray& path)
{
    int fd;
    do
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int openOwnFolder(int folderFd, const QByteArray& name)
{
    const int fd = openAt(folderFd, name, O_RDONLY | O_DIRECTORY);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

QList<QByteArray> entriesOf(int folderFd)
{
    QList<QByteArray> names;
    const int own = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return names;
    }
    ::rewinddir(dir); // the descriptor is shared with the caller's
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    ::closedir(dir);
    return names;
}

int takeClaim(int folderFd, const QByteArray& name)
{
    const int fd = openAt(folderFd, name, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(folderFd, name, fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool removeIfSame(int folderFd, const QByteArray& name, int fd, int flags)
{
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) != 0 || ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(open, named))
        return false;
    if (beforeRemoval())
        beforeRemoval()(name);
    // Another program may swap the name between the look and the removal; the
    // removal stays in this folder whatever it finds, and never follows a link.
    return ::unlinkat(folderFd, name.constData(), flags) == 0;
}

void setBeforeRemovalForTests(std::function<void(const QByteArray& name)> hook)
{
    beforeRemoval() = std::move(hook);
}

Recorded identityOf(int fd, const QByteArray& name)
{
    Recorded r;
    r.name = name;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return r;
    r.folder = S_ISDIR(st.st_mode);
    r.known = true;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    if (!r.folder) {
        r.size = st.st_size;
        r.changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return r;
}

bool record(int claimFd, const Recorded& entry)
{
    QByteArray line = (entry.folder ? "d " : "f ") + entry.name.toHex();
    if (entry.known)
        line += ' ' + QByteArray::number(entry.device) + ' ' + QByteArray::number(entry.inode) + ' ' +
                QByteArray::number(entry.size) + ' ' + QByteArray::number(entry.changedNs);
    line += '\n';
    const off_t end = ::lseek(claimFd, 0, SEEK_END);
    if (end < 0)
        return false;
    // One write, so that a record cut short ends at a line the reader drops.
    const ssize_t n = ::pwrite(claimFd, line.constData(), size_t(line.size()), end);
    if (n == line.size())
        return true;
    if (n >= 0)
        errno = ENOSPC;
    return false;
}

QList<Recorded> recordOf(int claimFd)
{
    QByteArray text;
    char buffer[16384];
    for (off_t at = 0; text.size() <= kMaxRecord;) {
        const ssize_t n = ::pread(claimFd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
        at += n;
    }
    QList<Recorded> entries;
    const QList<QByteArray> lines = text.left(kMaxRecord).split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last one has no end: cut short
        const QList<QByteArray> f = lines[i].split(' ');
        if ((f.size() != 2 && f.size() != 6) || (f[0] != "f" && f[0] != "d"))
            break;
        Recorded r;
        r.folder = f[0] == "d";
        r.name = QByteArray::fromHex(f[1]);
        if (r.name.isEmpty() || r.name.contains('\0'))
            break;
        if (f.size() == 6) {
            bool ok[4];
            r.known = true;
            r.device = f[2].toULongLong(&ok[0]);
            r.inode = f[3].toULongLong(&ok[1]);
            r.size = f[4].toLongLong(&ok[2]);
            r.changedNs = f[5].toLongLong(&ok[3]);
            if (!(ok[0] && ok[1] && ok[2] && ok[3]))
                break;
        }
        entries << r;
    }
    return entries;
}

bool removeRecordedFile(int folderFd, const Recorded& entry)
{
    if (entry.folder || entry.name.contains('/'))
        return false;
    const int fd = openAt(folderFd, entry.name, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const Recorded now = identityOf(fd, entry.name);
    struct stat st {};
    bool gone = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now.known &&
        (!entry.known || (now.device == entry.device && now.inode == entry.inode && now.size == entry.size &&
                          now.changedNs == entry.changedNs))) {
        // A write lease is granted only while no other program has the file
        // open, and holds off any that opens it until the name is gone. Its
        // break would be told by a signal: one that is ignored, not SIGIO.
        ::fcntl(fd, F_SETSIG, SIGURG);
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            gone = removeIfSame(folderFd, entry.name, fd);
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        }
    }
    ::close(fd);
    return gone;
}

QString shownPath(QByteArray path)
{
    if (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString systemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QStringList
removeUnclaimed(const QByteArray& folder, const QByteArray& prefix,
                const std::function<bool(int folderFd, const QByteArray& name, int claimFd)>& alsoRemove)
{
    QStringList removed;
    const int dir = openFolder(folder);
    if (dir < 0)
        return removed;
    for (const QByteArray& name : entriesOf(dir)) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const int fd = takeClaim(dir, name);
        if (fd < 0)
            continue; // a running program's, another account's, or not one of these
        // Removed while still locked: no other program takes it meanwhile.
        if ((!alsoRemove || alsoRemove(dir, name, fd)) && removeIfSame(dir, name, fd))
            removed << QFile::decodeName(name);
        ::close(fd);
    }
    ::close(dir);
    return removed;
}

int renameNoReplaceAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that kind of rename: a new link fails as well when the name is taken.
    if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(fromFolder, from.constData(), 0);
    return 0;
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    return renameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

} // namespace outsidefiles
