#include "BackupPart.h"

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

void BackupPart::place()
{
    finish();
    if (::rename(name_.constData(), nativeName(target_).constData()) != 0) {
        const int error = errno;
        throw AppError(QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                           .arg(shownPath(name_), QFileInfo(target_).fileName(), systemErrorText(error)));
    }
    name_.clear();
}

QString BackupPart::placeNew()
{
    finish();
    const QFileInfo target(target_);
    const QString stem = target.dir().filePath(target.completeBaseName());
    const QString ext = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    for (int n = 1;; ++n) {
        const QString to = n == 1 ? target_ : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(ext);
        const int error = renameNoReplace(name_, nativeName(to));
        if (error == 0) {
            name_.clear();
            return to;
        }
        if (error != EEXIST || n >= 1000)
            throw AppError(QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                               .arg(shownPath(name_), QFileInfo(to).fileName(), systemErrorText(error)));
    }
}

QString BackupPart::writeFrom(const fb::Location& where, const fb::ServiceOutput& output, Placing placing)
{
    if (where.host.isEmpty())
        fb::backupDatabase(where, path(), output);
    else
        fb::backupDatabaseTo(where, file_, output);
    if (placing == Placing::New)
        return placeNew();
    place();
    return target_;
}

} // namespace outsidefiles
