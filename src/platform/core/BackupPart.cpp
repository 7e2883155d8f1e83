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
    lock_ = claimNewFile(folder + kBackupPrefix, name_);
    if (lock_ < 0) {
        const int error = errno;
        name_.clear();
        throw AppError(QStringLiteral("Cannot write a new file in the folder \"%1\". %2")
                           .arg(shownPath(folder), systemErrorText(error)));
    }
    // Owner-only from its first byte: the backup holds everything the database does.
    if (!file_.open(lock_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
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
