#include "BackupPart.h"

#include "BackupCheck.h"
#include "Errors.h"
#include "Firebird.h"
#include "OutsideFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace outsidefiles {

BackupPart::BackupPart(const QString& target) : target_(target)
{
    const QByteArray folder = nativeName(QFileInfo(target).absolutePath()) + '/';
    // The part is removed through the folder it was made in, never by its path again.
    folder_ = openFolder(folder);
    lock_ = folder_ < 0 ? -1 : claimNewFile(folder + kBackupPrefix, name_);
    if (lock_ < 0) {
        const int error = errno;
        name_.clear();
        if (folder_ >= 0)
            ::close(folder_);
        throw AppError(QStringLiteral("Cannot write a new file in the folder \"%1\". %2")
                           .arg(shownPath(folder), systemErrorText(error)));
    }
    // Owner-only from its first byte: the backup holds everything the database does.
    // Unbuffered: a write that fails says why at once (a full disk), not at a later flush.
    if (!file_.open(lock_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        const QString why = QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), file_.errorString());
        removeIfSame(folder_, name_.mid(name_.lastIndexOf('/') + 1), lock_);
        ::close(lock_);
        ::close(folder_);
        throw AppError(why);
    }
}

BackupPart::~BackupPart()
{
    file_.close();
    // Removed while still locked: no other program looks at it meanwhile.
    if (!name_.isEmpty())
        removeIfSame(folder_, name_.mid(name_.lastIndexOf('/') + 1), lock_);
    if (lock_ >= 0)
        ::close(lock_);
    if (folder_ >= 0)
        ::close(folder_);
}

void BackupPart::finish()
{
    if (!file_.flush())
        throw AppError(QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), file_.errorString()));
    file_.close();
    // On the disk before it takes a finished file's name.
    if (::fdatasync(lock_) != 0 || ::fchmod(lock_, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), systemErrorText(error)));
    }
}

void BackupPart::place(const QMap<QString, qint64>& rows)
{
    finish();
    const QByteArray target = nativeName(target_);
    CheckPart check(lock_, target, rows);
    // One backup and its check at a time in the folder: two programs placing
    // backups of the same name never leave one's check beside the other's backup.
    const FolderLock placing(target.left(target.lastIndexOf('/') + 1), true);
    check.removeEarlierCheck();
    if (::rename(name_.constData(), target.constData()) != 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                           .arg(shownPath(name_), QFileInfo(target_).fileName(), systemErrorText(error)));
    }
    name_.clear();
    check.place();
}

QString BackupPart::placeNew(const QMap<QString, qint64>& rows)
{
    finish();
    const QFileInfo target(target_);
    const QString stem = target.dir().filePath(target.completeBaseName());
    const QString ext = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    CheckPart check(lock_, nativeName(target_), rows);
    for (int n = 1;; ++n) {
        const QString to = n == 1 ? target_ : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(ext);
        const QByteArray named = nativeName(to);
        const int error = renameNoReplace(name_, named);
        if (error == 0) {
            name_.clear();
            // A new name has no earlier check: one standing there is not this backup's to replace.
            check.placeFor(named);
            return to;
        }
        if (error != EEXIST || n >= 1000)
            throw AppError(QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                               .arg(shownPath(name_), QFileInfo(to).fileName(), systemErrorText(error)));
    }
}

QString BackupPart::writeFrom(const fb::Location& where, const fb::ServiceOutput& output, Placing placing)
{
    TableRows rows;
    if (!where.host.isEmpty()) {
        fb::backupDatabaseTo(where, file_, output); // a stream gives no output to count rows by
    } else {
        fb::ServiceOutput counted = output;
        counted.line = [&rows, &output](const QString& text) {
            rows.line(text);
            if (output.line)
                output.line(text);
        };
        fb::backupDatabase(where, path(), counted);
    }
    if (placing == Placing::New)
        return placeNew(rows.rows());
    place(rows.rows());
    return target_;
}

} // namespace outsidefiles
