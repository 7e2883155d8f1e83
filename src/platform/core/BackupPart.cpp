#include "BackupPart.h"

#include "BackupCheck.h"
#include "Errors.h"
#include "Firebird.h"
#include "OutsideFiles.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace outsidefiles {

BackupPart::BackupPart(const QString& target) : target_(target)
{
    const QByteArray folder = nativeName(QFileInfo(target).absolutePath()) + '/';
    lock_ = claimNewFile(folder + kBackupPrefix, name_);
    if (lock_ < 0) {
        const int error = errno;
        name_.clear();
        throw AppError(QStringLiteral("Cannot write a new file in the folder \"%1\". %2")
                           .arg(shownPath(folder), systemErrorText(error)));
    }
    // Owner-only from its first byte: the backup holds everything the database does.
    // Unbuffered: a write that fails says why at once (a full disk), not at a later flush.
    if (!file_.open(lock_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        const QString why = QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), file_.errorString());
        ::unlink(name_.constData());
        ::close(lock_);
        throw AppError(why);
    }
}

BackupPart::~BackupPart()
{
    file_.close();
    if (!name_.isEmpty())
        ::unlink(name_.constData()); // unlinked while still locked: no other program looks at it meanwhile
    if (lock_ >= 0)
        ::close(lock_);
}

void BackupPart::place(const QMap<QString, qint64>& rows)
{
    if (!file_.flush())
        throw AppError(QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), file_.errorString()));
    file_.close();
    // On the disk before it replaces the earlier backup of the day.
    if (::fdatasync(lock_) != 0 || ::fchmod(lock_, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), systemErrorText(error)));
    }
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

void BackupPart::writeFrom(const fb::Location& where, const fb::ServiceOutput& output)
{
    if (!where.host.isEmpty()) {
        fb::backupDatabaseTo(where, file_, output); // a stream gives no output to count rows by
        place();
        return;
    }
    TableRows rows;
    fb::ServiceOutput counted = output;
    counted.line = [&rows, &output](const QString& text) {
        rows.line(text);
        if (output.line)
            output.line(text);
    };
    fb::backupDatabase(where, path(), counted);
    place(rows.rows());
}

} // namespace outsidefiles
