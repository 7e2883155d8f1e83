#include "BackupPart.h"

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
    if (!file_.open(lock_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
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

void BackupPart::place()
{
    if (!file_.flush())
        throw AppError(QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), file_.errorString()));
    file_.close();
    // On the disk before it replaces the earlier backup of the day.
    if (::fdatasync(lock_) != 0 || ::fchmod(lock_, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot write \"%1\". %2").arg(shownPath(name_), systemErrorText(error)));
    }
    if (::rename(name_.constData(), nativeName(target_).constData()) != 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                           .arg(shownPath(name_), QFileInfo(target_).fileName(), systemErrorText(error)));
    }
    name_.clear();
}

void BackupPart::writeFrom(const fb::Location& where, const fb::ServiceOutput& output)
{
    if (where.host.isEmpty())
        fb::backupDatabase(where, path(), output);
    else
        fb::backupDatabaseTo(where, file_, output);
    place();
}

} // namespace outsidefiles
