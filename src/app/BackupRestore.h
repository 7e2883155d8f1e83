#pragma once
// The "Backup" menu's commands: backing the database up into a dated file in the
// program folder, restoring a chosen backup into a new database file, the two
// logs. Both modes go through the server's
// backup and restore services; usable before anyone signs on.
#include "Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TMainForm;

namespace backup {

// The date as yyyymmdd.
QString DateStamp(const QDate& date = QDate::currentDate());
// "Wardmere" + date stamp + ".gbk".
QString backupFileName(const QDate& date = QDate::currentDate());

// Where the services reach the database: the embedded engine in single-user
// mode; otherwise the connect string's server, or "localhost" for a bare path.
fb::Location serviceLocation(const fb::Location& db, bool singleUser);

// The new database of a restore: the backup's base name with ".gdb", next to the
// backup file in single-user mode, else in the folder of the database on the
// server (`service`, from serviceLocation), with the separator of that path.
fb::Location restoreTarget(const QString& backupFile, const fb::Location& service, bool singleUser);

// True when `target` names the database `service` (the database in use).
bool sameDatabase(const fb::Location& target, const fb::Location& service);

// The caption of a log item: "Backup Log" when the file is missing, else
// "Backup Log " + its time as "mm/dd/yyyy hh:mm".
QString logCaption(const QString& item, const QString& file);

inline const QString kBackupLog = QStringLiteral("backup.txt");
inline const QString kRestoreLog = QStringLiteral("Restore.txt");
inline const QString kRestoredText = QStringLiteral(
    "Success!  Your Wardmere Database has been successfully restored. See \"Restore Log\" for details.");

} // namespace backup

// The menu's handlers.
void Backup1Click(TMainForm& form);        // the menu opens: the log items
void BackupDatabase(TMainForm& form);      // "Backup Database"
void RestoreDatabase(TMainForm& form);     // "Restore Database"
void BackupLog1Click(TMainForm& form);     // "Backup Log"
void RestoreLog1Click(TMainForm& form);    // "Restore Log"
void BackupSettings1Click(TMainForm& form); // "Database Backup Settings"
