#include "OutsideFiles.h"

#include "DocumentOpener.h"
#include "Errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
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

// True when `fd` still is the file named `name`: a clean-up of another program
// may have removed the name between its making and its locking.
bool stillNamed(int fd, const QByteArray& name)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(name.constData(), &named) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

int claimNewFile(const QByteArray& prefix, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + "XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC); // owner-only (0600)
        if (fd < 0)
            return -1;
        // Held by a clean-up only for as long as it looks at the file: waited for.
        if (::flock(fd, LOCK_EX) == 0 && stillNamed(fd, name))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

int takeUnclaimedFile(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !stillNamed(fd, name)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString shownPath(QByteArray path)
{
    if (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString systemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QList<QByteArray> entriesOf(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names << QByteArray(e->d_name);
        ::closedir(dir);
    }
    return names;
}

QStringList removeUnclaimed(const QByteArray& folder, const QByteArray& prefix,
                            const std::function<void(const QByteArray& path)>& alsoRemove)
{
    QStringList removed;
    for (const QByteArray& name : entriesOf(folder)) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const QByteArray path = folder + name;
        const int fd = takeUnclaimedFile(path);
        if (fd < 0)
            continue; // a running program's, or not one of these
        if (alsoRemove)
            alsoRemove(path);
        // Unlinked while still locked: no other program takes it meanwhile.
        ::unlink(path.constData());
        ::close(fd);
        removed << QFile::decodeName(name);
    }
    return removed;
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that kind of rename: a new link fails as well when the name is taken.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace outsidefiles
