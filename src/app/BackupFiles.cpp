#include "BackupFiles.h"

#include "Errors.h"
#include "OutsideFiles.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <langinfo.h>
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

int lastSeparatorOf(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// The database engine of this program converts file names from UTF-8 to the
// locale's character set: it takes UTF-8 names under a UTF-8 locale, and
// plain ASCII ones under any other (a C locale).
bool engineTakes(const QByteArray& name)
{
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return true;
    const QByteArray codeset = QByteArray(::nl_langinfo(CODESET)).toLower().replace("-", "");
    return codeset == "utf8" && QByteArrayView(name).isValidUtf8();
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
        QThread::msleep(200);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    // The backup's base name as the system has it, also when it is not UTF-8.
    QByteArray backupName = outsidefiles::nativeName(backupFile);
    backupName = backupName.mid(backupName.lastIndexOf('/') + 1);
    if (const qsizetype dot = backupName.lastIndexOf('.'); dot > 0)
        backupName.truncate(dot);
    name_ = backupName + ".gdb";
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
    if (!embedded_) // the server writes the target itself unless prepare() finds a place of its own
        writtenName_ = QFile::encodeName(target.path.left(lastSeparatorOf(target.path) + 1)) + name_;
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
        // Under a plain name of its own: the engine takes any folder it can
        // name, and the database gets its name when it is put in place.
        file_ = privateFolder_ + "/restore.gdb";
        written_.path = QFile::decodeName(file_);
        writtenName_ = file_;
        return;
    }
    const auto serverWritesTheTarget = [this] {
        // Names go to the server as UTF-8: one that is not cannot reach it unchanged.
        if (!QByteArrayView(writtenName_).isValidUtf8())
            throw AppError(
                QStringLiteral("The server writes the restored database under its name itself, and the "
                               "name \"%1\" is not UTF-8 text, which the server cannot be given "
                               "unchanged. Please rename the backup file, then restore it again.")
                    .arg(QFile::decodeName(name_)));
    };
    if (databaseFile_.isEmpty())
        return serverWritesTheTarget(); // a server elsewhere
    // The server's folder is this machine's when the database in use is seen
    // at its path here, and this program may rename the server's files in it
    // when it may write there (in a folder that keeps each file to its owner,
    // only its own or as the folder's owner).
    struct stat db {};
    struct stat dir {};
    if (::lstat(databaseFile_.constData(), &db) != 0 || ::stat(folder_.constData(), &dir) != 0 ||
        ((dir.st_mode & S_ISVTX) && ::geteuid() != 0 && dir.st_uid != ::geteuid() &&
         db.st_uid != ::geteuid()))
        return serverWritesTheTarget();
    tell(removeLeftovers(folder_));
    lockFd_ = outsidefiles::claimNewFile(folder_ + kRestorePrefix, lock_);
    if (lockFd_ < 0) {
        lock_.clear();
        return serverWritesTheTarget(); // not this program's to write in
    }
    serverFolderHere_ = true;
    file_ = lock_ + ".gdb";
    written_.path = target_.path.left(target_.path.lastIndexOf(QLatin1Char('/')) + 1) +
                    QFile::decodeName(file_.mid(file_.lastIndexOf('/') + 1));
    writtenName_ = written_.path.toUtf8();
}

RestorePlace::Placed RestorePlace::finish(QString* why, const std::function<void(const QString&)>& log)
{
    if (file_.isEmpty())
        return Placed::Yes; // the server wrote the target itself
    if (::chmod(file_.constData(), S_IRUSR | S_IWUSR) != 0)
        log(QStringLiteral(
            "The restored database could not be made private to this account here; it keeps the "
            "permissions the server gave it."));
    if (embedded_) {
        // Its own name first, in this restore's own folder: kept there should the target be taken.
        const QByteArray named = privateFolder_ + '/' + name_;
        if (::rename(file_.constData(), named.constData()) == 0)
            file_ = named;
    }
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

// Where the owner-only folder goes: the target's folder, or, when the engine
// cannot take its name (engineTakes; links resolved), the nearest folder above
// it whose name it can, on the same file system, so that the finished file can
// still be renamed into place.
QByteArray RestorePlace::privatePlace() const
{
    QByteArray place = folder_;
    struct stat target {};
    struct stat here {};
    ::stat(folder_.constData(), &target);
    while (!engineTakes(place) && place.size() > 1) {
        place.chop(1);
        place.truncate(place.lastIndexOf('/') + 1);
    }
    if (place != folder_ && (::stat(place.constData(), &here) != 0 || here.st_dev != target.st_dev))
        throw AppError(
            QStringLiteral("The database engine cannot write in \"%1\", the folder of the backup file "
                           "where the restored database goes, because of the characters in its name. "
                           "Please copy the backup file into another folder, and restore it from there.")
                .arg(outsidefiles::shownPath(folder_)));
    return place;
}

} // namespace backupfiles
