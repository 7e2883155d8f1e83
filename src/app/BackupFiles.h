#pragma once
// The temporary files of backups and restores. Each run writes under names of
// its own and holds a lock on them while it writes, so that two programs in
// one folder never take each other's files; what a run that ended before
// finishing (killed, the machine stopped) left behind is removed by the next
// backup or restore in that folder: only what the run recorded, this account's,
// and never through a link. The names are short and fixed, so that any name the
// finished file may have works.
#include "BackupPart.h"
#include "Firebird.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace backupfiles {

// outsidefiles::kBackupPrefix: a backup being written, locked by its writer.
// ".Wardmere-restore-XXXXXX": the lock of a restore; the database it writes is
// "<lock>.d/<name>" (single-user: a folder of this account's only) or
// "<lock>.gdb" (written by a server).
inline constexpr char kRestorePrefix[] = ".Wardmere-restore-";

// Removes from `folder` (as the system names it, ending in '/') what backups
// and restores that ended before finishing left there, and nothing a running
// program holds. Returns the names removed.
QStringList removeLeftovers(const QByteArray& folder);


// Where a restore writes until the database is whole:
//  - single-user: the engine writes in a folder of this account's only beside
//    the target, and the whole file is renamed into place;
//  - a server whose folder this program may write in: the server writes under
//    a temporary name beside the target, renamed into place;
//  - a server whose folder this program cannot write in (its own folder under
//    another account, a server elsewhere or in a container): the server writes
//    the target's name itself, and refuses one that exists.
// The engine and the server are given names they can take (see privatePlace);
// the finished database gets the backup's name byte for byte.
class RestorePlace {
public:
    RestorePlace(const fb::Location& target, const fb::Location& database, const QString& backupFile);
    ~RestorePlace(); // removes what it made, unless the database was placed or kept
    RestorePlace(const RestorePlace&) = delete;
    RestorePlace& operator=(const RestorePlace&) = delete;

    // True when something already is at the target (where this machine can see it).
    bool targetTaken() const;
    // Removes leftovers of earlier restores and makes the temporary place.
    // Throws AppError, in plain words naming the target's folder, when it cannot.
    void prepare(const std::function<void(const QString&)>& log);

    const fb::Location& written() const { return written_; }
    // The name of the new database for the service, as the system names it:
    // the backup's own name kept byte for byte where the server writes it.
    QByteArray writtenName() const { return writtenName_; }

    enum class Placed { Yes, TargetTaken, Failed };
    // Puts the finished database in place, owner-only where this program may
    // set that. When it cannot (`why` says why), the finished database stays
    // where it was written, named by keptAt(); it is never thrown away.
    Placed finish(QString* why, const std::function<void(const QString&)>& log);
    QString keptAt() const { return kept_; }

    // Removes what this restore wrote and nothing else (on a server through the
    // server); `created`: the service said it created the new database.
    // Returns why that failed, or empty.
    QString discard(bool created, const std::function<void(const QString&)>& log);

private:
    fb::Location target_;
    fb::Location written_;
    bool embedded_ = false;
    bool serverFolderHere_ = false; // the server's folder is this machine's, and this program may write in it
    QByteArray folder_;             // the target's folder, with '/', as the system names it
    QByteArray name_;               // the target's file name: the backup's, as the system names it
    QByteArray writtenName_;
    QByteArray targetFile_;         // empty: the target is where this machine cannot look
    QByteArray databaseFile_;       // a server on this machine: the database in use, as this machine names it
    QByteArray lock_;               // this restore's lock file, while it exists
    int lockFd_ = -1;
    int placeFd_ = -1;         // the folder of the lock file, where this restore removes what it made
    QByteArray privateFolder_; // single-user: the owner-only folder the engine writes in
    int privateFd_ = -1;       // and that folder open, while it is this restore's
    QByteArray file_;          // the temporary database, while it is this restore's
    QString kept_;

    QByteArray privatePlace() const;
    bool claim(const QByteArray& place, const QByteArray& companion, bool folder);
    bool removeFile();
    void removePrivateFolder();
    void release(); // unlocks and removes the lock file
};

} // namespace backupfiles
