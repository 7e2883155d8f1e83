#include "BackupFiles.h"

#include "Errors.h"
#include "OutsideFiles.h"
#include "Waiting.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace backupfiles {

namespace {

// A folder the engine wrote a database in: its files, then the folder. A link
// or anything else that is not such a folder is left alone.
void removeEngineFolder(const QByteArray& folder)
{
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    for (const QByteArray& name : outsidefiles::entriesOf(folder)) {
        const QByteArray path = folder + '/' + name;
        if (::lstat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(path.constData());
    }
    ::rmdir(folder.constData());
}

bool onThisMachine(const fb::Location& where)
{
    const QString host = where.host.section(QLatin1Char('/'), 0, 0).toLower();
    return host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("::1");
}

// Drops the database a failed restore left on the server. A restore cut short
// leaves it shut down, and the server may still be ending the service for a
// moment: it is brought online and the drop tried again for a few seconds.
void dropUnfinished(const fb::Location& target)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            fb::dropDatabase(target);
            return;
        } catch (const DbError&) {
            if (waited.elapsed() > 10000)
                throw;
        }
        try {
            fb::bringOnline(target);
        } catch (const DbError&) {
            // Still held by the ending service: the next round tries again.
        }
        waiting::pause(200);
    }
}

} // namespace

QStringList removeLeftovers(const QByteArray& folder)
{
    QStringList removed = outsidefiles::removeUnclaimed(folder, outsidefiles::kBackupPrefix);
    removed += outsidefiles::removeUnclaimed(folder, kRestorePrefix, [](const QByteArray& path) {
        removeEngineFolder(path + ".d");
        struct stat st {};
        if (::lstat((path + ".gdb").constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink((path + ".gdb").constData());
    });
    // Backups of older builds of the program, all under one name; not written
    // for a day, nobody is writing them.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QByteArray& name : outsidefiles::entriesOf(folder)) {
        if (!name.startsWith("Wardmere") || !name.endsWith(".gbk.part"))
            continue;
        const QByteArray path = folder + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            QDateTime::fromSecsSinceEpoch(st.st_mtime) < dayAgo && ::unlink(path.constData()) == 0)
            removed << QFile::decodeName(name);
    }
    return removed;
}

RestorePlace::RestorePlace(const fb::Location& target, const fb::Location& database,
                           const QString& backupFile)
    : target_(target), written_(target)
{
    name_ = QFile::encodeName(QFileInfo(target.path).fileName());
    if (target.host.isEmpty()) {
        embedded_ = true;
        // The folder found by its bytes, also when its name is not UTF-8.
        folder_ = outsidefiles::nativeName(QFileInfo(backupFile).absolutePath()) + '/';
    } else if (onThisMachine(target) && target.path.startsWith(QLatin1Char('/'))) {
        folder_ = QFile::encodeName(target.path.left(target.path.lastIndexOf(QLatin1Char('/')) + 1));
        databaseFile_ = QFile::encodeName(database.path);
    }
    if (!folder_.isEmpty())
        targetFile_ = folder_ + name_;
}

RestorePlace::~RestorePlace()
{
    if (!file_.isEmpty() && (embedded_ || serverFolderHere_))
        ::unlink(file_.constData());
    if (!privateFolder_.isEmpty())
        ::rmdir(privateFolder_.constData());
    release();
}

void RestorePlace::release()
{
    if (lockFd_ >= 0) {
        ::unlink(lock_.constData()); // before the lock goes: no clean-up takes what it guards meanwhile
        ::close(lockFd_);
    }
    lockFd_ = -1;
    lock_.clear();
}

bool RestorePlace::targetTaken() const
{
    struct stat st {};
    return !targetFile_.isEmpty() && ::lstat(targetFile_.constData(), &st) == 0;
}

void RestorePlace::prepare(const std::function<void(const QString&)>& log)
{
    const auto tell = [&](const QStringList& removed) {
        for (const QString& name : removed)
            log(QStringLiteral("Removed \"%1\", left by a backup or restore that did not finish.").arg(name));
    };
    if (embedded_) {
        const QByteArray place = privatePlace();
        tell(removeLeftovers(place));
        lockFd_ = outsidefiles::claimNewFile(place + kRestorePrefix, lock_);
        int error = errno;
        if (lockFd_ >= 0) {
            privateFolder_ = lock_ + ".d";
            if (::mkdir(privateFolder_.constData(), S_IRWXU) != 0) {
                error = errno;
                privateFolder_.clear();
            }
        }
        if (privateFolder_.isEmpty())
            throw AppError(
                QStringLiteral("The restore cannot make a folder of its own in \"%1\", the folder of the "
                               "backup file where the restored database goes (%2). Please copy the "
                               "backup file into a folder you may write in, and restore it from there.")
                    .arg(outsidefiles::shownPath(folder_), outsidefiles::systemErrorText(error)));
        file_ = privateFolder_ + '/' + name_;
        written_.path = QFile::decodeName(file_);
        return;
    }
    if (databaseFile_.isEmpty())
        return; // a server elsewhere
    // The server's folder is this machine's when the database in use is seen
    // at its path here, and this program may rename the server's files in it
    // when it may write there (in a folder that keeps each file to its owner,
    // only its own or as the folder's owner).
    struct stat db {};
    struct stat dir {};
    if (::lstat(databaseFile_.constData(), &db) != 0 || ::stat(folder_.constData(), &dir) != 0 ||
        ((dir.st_mode & S_ISVTX) && ::geteuid() != 0 && dir.st_uid != ::geteuid() &&
         db.st_uid != ::geteuid()))
        return;
    tell(removeLeftovers(folder_));
    lockFd_ = outsidefiles::claimNewFile(folder_ + kRestorePrefix, lock_);
    if (lockFd_ < 0) {
        lock_.clear();
        return; // not this program's to write in: the server writes the target itself
    }
    serverFolderHere_ = true;
    file_ = lock_ + ".gdb";
    written_.path = target_.path.left(target_.path.lastIndexOf(QLatin1Char('/')) + 1) +
                    QFile::decodeName(file_.mid(file_.lastIndexOf('/') + 1));
}

RestorePlace::Placed RestorePlace::finish(QString* why, const std::function<void(const QString&)>& log)
{
    if (file_.isEmpty())
        return Placed::Yes; // the server wrote the target itself
    if (::chmod(file_.constData(), S_IRUSR | S_IWUSR) != 0)
        log(QStringLiteral(
            "The restored database could not be made private to this account here; it keeps the "
            "permissions the server gave it."));
    const int error = outsidefiles::renameNoReplace(file_, targetFile_);
    if (error != 0) {
        // Never thrown away: it stays where it was written, and its lock goes
        // so that no clean-up takes it for a leftover.
        kept_ = embedded_ ? outsidefiles::shownPath(file_) : QDir::toNativeSeparators(written_.connectString());
        *why = outsidefiles::systemErrorText(error);
    }
    file_.clear();
    if (!privateFolder_.isEmpty() && error == 0)
        ::rmdir(privateFolder_.constData());
    privateFolder_.clear();
    release();
    if (error == 0)
        return Placed::Yes;
    return error == EEXIST ? Placed::TargetTaken : Placed::Failed;
}

QString RestorePlace::discard(bool created, const std::function<void(const QString&)>& log)
{
    const QString where = QDir::toNativeSeparators(written_.connectString());
    QString why;
    if (embedded_) {
        ::unlink(file_.constData());
    } else {
        struct stat st {};
        const bool there = serverFolderHere_ && ::lstat(file_.constData(), &st) == 0;
        if (created || there) {
            try {
                dropUnfinished(written_);
                log(QStringLiteral("The unfinished database %1 was removed from the server.").arg(where));
            } catch (...) {
                // A file that never became a database cannot be dropped; under a name of its own it can go.
                if (there && ::unlink(file_.constData()) == 0) {
                    log(QStringLiteral("The unfinished database %1 was removed from the server.").arg(where));
                } else {
                    why = currentExceptionText();
                    log(QStringLiteral("The unfinished database %1 could not be removed: %2")
                            .arg(where, why));
                }
            }
        }
    }
    file_.clear();
    if (!privateFolder_.isEmpty())
        ::rmdir(privateFolder_.constData());
    privateFolder_.clear();
    if (why.isEmpty()) {
        release();
    } else if (lockFd_ >= 0) {
        // The lock file stays, unlocked: the next restore here tries again.
        ::close(lockFd_);
        lockFd_ = -1;
        lock_.clear();
    }
    return why;
}

// Where the owner-only folder goes: the target's folder, or, when its name is
// not UTF-8 (the engine takes only names it can read as text, links resolved),
// the nearest folder above it whose name is, on the same file system, so that
// the finished file can still be renamed into place.
QByteArray RestorePlace::privatePlace() const
{
    QByteArray place = folder_;
    struct stat target {};
    struct stat here {};
    ::stat(folder_.constData(), &target);
    while (!QByteArrayView(place).isValidUtf8() && place.size() > 1) {
        place.chop(1);
        place.truncate(place.lastIndexOf('/') + 1);
    }
    if (place != folder_ && (::stat(place.constData(), &here) != 0 || here.st_dev != target.st_dev))
        throw AppError(
            QStringLiteral("The database engine cannot write in \"%1\", the folder of the backup file "
                           "where the restored database goes, because its name is not UTF-8 text. "
                           "Please copy the backup file into another folder, and restore it from there.")
                .arg(outsidefiles::shownPath(folder_)));
    return place;
}

} // namespace backupfiles
