#include "BackupFiles.h"

#include "Errors.h"
#include "OutsideFiles.h"
#include "Waiting.h"

#include <QByteArrayView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backupfiles {

namespace {

// The name the engine writes a restored database under, in the restore's own folder.
constexpr char kEngineName[] = "restore.gdb";

QByteArray leafOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

bool exists(int folderFd, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Removes what the restore whose claim is `claimFd` recorded beside it: the
// database a server wrote under a name of its own, or the folder the engine
// wrote in with the database in it. Only this account's, as recorded; a folder
// only once empty. True when none of the recorded names is left.
bool removeRecorded(int folderFd, int claimFd)
{
    using outsidefiles::Recorded;
    // A name recorded again, once made, with its identity: the later line holds.
    QList<Recorded> recorded;
    for (const Recorded& entry : outsidefiles::recordOf(claimFd)) {
        recorded.removeIf([&](const Recorded& earlier) { return earlier.name == entry.name; });
        recorded << entry;
    }
    for (const Recorded& folder : recorded) {
        if (!folder.folder || folder.name.contains('/'))
            continue;
        const int sub = outsidefiles::openOwnFolder(folderFd, folder.name);
        if (sub < 0)
            continue;
        const Recorded now = outsidefiles::identityOf(sub, folder.name);
        if (!folder.known || (now.device == folder.device && now.inode == folder.inode)) {
            const QByteArray inside = folder.name + '/';
            for (Recorded file : recorded)
                if (!file.folder && file.name.startsWith(inside)) {
                    file.name = file.name.mid(inside.size());
                    outsidefiles::removeRecordedFile(sub, file);
                }
            outsidefiles::removeIfSame(folderFd, folder.name, sub, AT_REMOVEDIR);
        }
        ::close(sub);
    }
    bool left = false;
    for (const Recorded& entry : recorded) {
        if (entry.name.contains('/'))
            continue;
        if (!entry.folder)
            outsidefiles::removeRecordedFile(folderFd, entry);
        left = left || exists(folderFd, entry.name);
    }
    return !left;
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
        waiting::pause(200);
    }
}

} // namespace

QStringList removeLeftovers(const QByteArray& folder)
{
    QStringList removed = outsidefiles::removeUnclaimed(folder, outsidefiles::kBackupPrefix);
    // A restore's claim goes only with all it recorded: kept, it lets a later
    // run try again.
    removed += outsidefiles::removeUnclaimed(
        folder, kRestorePrefix,
        [](int folderFd, const QByteArray&, int claimFd) { return removeRecorded(folderFd, claimFd); });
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
        removeFile();
    removePrivateFolder();
    release();
    if (placeFd_ >= 0)
        ::close(placeFd_);
}

void RestorePlace::release()
{
    if (lockFd_ >= 0) {
        // Before the lock goes: no clean-up takes what it guards meanwhile.
        outsidefiles::removeIfSame(placeFd_, leafOf(lock_), lockFd_);
        ::close(lockFd_);
    }
    lockFd_ = -1;
    lock_.clear();
}

// The database being written, through the folder it is written in.
bool RestorePlace::removeFile()
{
    const int folder = privateFd_ >= 0 ? privateFd_ : placeFd_;
    return folder >= 0 && ::unlinkat(folder, leafOf(file_).constData(), 0) == 0;
}

void RestorePlace::removePrivateFolder()
{
    if (privateFd_ >= 0) {
        outsidefiles::removeIfSame(placeFd_, leafOf(privateFolder_), privateFd_, AT_REMOVEDIR);
        ::close(privateFd_);
    }
    privateFd_ = -1;
    privateFolder_.clear();
}

// Makes the claim of this restore in `place`, recording in it `companion` (the
// name the database is written under beside it), or, with `folder`, the folder
// of this account's only that the engine writes it in. False with errno set.
bool RestorePlace::claim(const QByteArray& place, const QByteArray& companion, bool folder)
{
    placeFd_ = outsidefiles::openFolder(place);
    if (placeFd_ < 0)
        return false;
    lockFd_ = outsidefiles::claimNewFile(place + kRestorePrefix, lock_);
    if (lockFd_ < 0) {
        lock_.clear();
        return false;
    }
    const QByteArray name = leafOf(lock_) + companion;
    outsidefiles::Recorded entry;
    entry.folder = folder;
    entry.name = name;
    // Recorded before it is made: a run ended in between leaves nothing unrecorded.
    if (!outsidefiles::record(lockFd_, entry))
        return false;
    if (!folder)
        return true;
    // The database inside, under the engine's name and then its own.
    outsidefiles::Recorded written;
    written.name = name + '/' + kEngineName;
    outsidefiles::Recorded named;
    named.name = name + '/' + name_;
    if (::mkdirat(placeFd_, name.constData(), S_IRWXU) != 0)
        return false;
    privateFd_ = outsidefiles::openOwnFolder(placeFd_, name);
    if (privateFd_ < 0 || !outsidefiles::record(lockFd_, outsidefiles::identityOf(privateFd_, name)) ||
        !outsidefiles::record(lockFd_, written) || !outsidefiles::record(lockFd_, named))
        return false;
    privateFolder_ = lock_ + ".d";
    return true;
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
        if (!claim(place, ".d", true)) {
            const int error = errno;
            removePrivateFolder();
            release();
            throw AppError(
                QStringLiteral("The restore cannot make a folder of its own in \"%1\", the folder of the "
                               "backup file where the restored database goes (%2). Please copy the "
                               "backup file into a folder you may write in, and restore it from there.")
                    .arg(outsidefiles::shownPath(folder_), outsidefiles::systemErrorText(error)));
        }
        // Under a plain name of its own: the engine takes any folder it can
        // name, and the database gets its name when it is put in place.
        file_ = privateFolder_ + '/' + kEngineName;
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
    if (!claim(folder_, ".gdb", false)) {
        release();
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
    const int fileFolder = privateFd_ >= 0 ? privateFd_ : placeFd_;
    if (::fchmodat(fileFolder, leafOf(file_).constData(), S_IRUSR | S_IWUSR, 0) != 0)
        log(QStringLiteral(
            "The restored database could not be made private to this account here; it keeps the "
            "permissions the server gave it."));
    QByteArray fileName = leafOf(file_);
    if (embedded_ && ::renameat(fileFolder, fileName.constData(), fileFolder, name_.constData()) == 0) {
        // Its own name first, in this restore's own folder: kept there should the target be taken.
        fileName = name_;
        file_ = privateFolder_ + '/' + name_;
    }
    const int error = outsidefiles::renameNoReplaceAt(fileFolder, fileName, AT_FDCWD, targetFile_);
    if (error != 0) {
        // Never thrown away: it stays where it was written, and its lock goes
        // so that no clean-up takes it for a leftover.
        kept_ = embedded_ ? outsidefiles::shownPath(file_) : QDir::toNativeSeparators(written_.connectString());
        *why = outsidefiles::systemErrorText(error);
    }
    file_.clear();
    if (error == 0)
        removePrivateFolder();
    else if (privateFd_ >= 0) {
        ::close(privateFd_); // kept, with the database in it
        privateFd_ = -1;
        privateFolder_.clear();
    }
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
        removeFile();
    } else {
        const bool there = serverFolderHere_ && exists(placeFd_, leafOf(file_));
        if (created || there) {
            try {
                dropUnfinished(written_);
                log(QStringLiteral("The unfinished database %1 was removed from the server.").arg(where));
            } catch (...) {
                // A file that never became a database cannot be dropped; under a name of its own it can go.
                if (there && removeFile()) {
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
    removePrivateFolder();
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
