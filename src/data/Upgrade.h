#pragma once
// The schema version check run after every connect, and the upgrade of an older
// database to the version this program requires.
#include "Firebird.h"

#include <QDate>
#include <QString>
#include <functional>

class Connection;

// What the upgrade tells the main window. Either member may be left empty.
struct UpgradeHost {
    // Sets the status line (empty text clears it) and lets the window repaint.
    std::function<void(const QString&)> setStatus;
    // Makes the menu items "List of All Violations" and "List of All Violators" visible.
    std::function<void()> showViolationLists;
    // The update waits for the server or works (true) or asks the person (false):
    // the wait cursor shows meanwhile.
    std::function<void(bool)> busy;
};

// Reads DB_VERSION and, below the required version (or without the member
// ledger's step recorded), upgrades the database step by step and then records
// it. `programFolder` is where "Streets.txt" and the backup go.
// The update has the database to itself: the server keeps it for this one
// attachment from before the backup until the record (UpgradeHold.h); while
// other programs stay attached the owner is told who they are and chooses to
// try again or not to sign on. A user who may not change the structure is told
// to have the owner sign on. When a step fails, its message is shown, nothing
// is recorded, the connection is closed (so the next sign-on connects again and
// goes on with it) and Abort is thrown.
// Before the first step the database is backed up through the server's backup
// service into a file of its own (upgradeBackupPath); when that fails, nothing is
// changed and the error is shown. The message of a failed step names the backup.
// The update is recorded in the database before it holds it (UpgradeRecord.h):
// a database found shut down is taken over only by that record, and finished
// with the copy the record names; any other shutdown is left as it is, the
// connection closed, and AppError says what it is.
void CheckDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host = {});

// The backup taken before an update, in the program folder (a server streams it
// there): "Wardmere_v<old version>_<yyyyMMdd>_<database>.gbk", where
// <database> is the database file's name without its extension (letters,
// digits, '-' and '_' only). Every update makes one: when the name is taken
// it is placed under the next free one ("..._2.gbk"), never over another file.
QString upgradeBackupPath(const QString& programFolder, int version, const QDate& day, const QString& databasePath);

// What a server user who may not change the database's structure is told when
// it needs an update.
QString ownerMustSignOnText();

// The version read by the last CheckDatabaseVersion (kept for the whole run).
int DatabaseVersion();

// True when a table or view of that name exists.
bool TableExists(Connection& db, const QString& table);

// Runs one statement; a server error is shown in a plain message box and the
// caller goes on. Returns false when the statement failed.
bool ExecSqlReportingErrors(Connection& db, const QString& sql);

// A business lookup table: key INTEGER NOT NULL primary key, name VARCHAR(width),
// before-insert trigger on GEN_WMB_BUS_CONTACT_ID and the row (-1, 'N/A').
// Each of the three parts is skipped when it is already there.
void CreateLookupTable(Connection& db, const QString& table, const QString& keyColumn,
                       const QString& nameColumn, int width);

// Status line text while the upgrade runs.
inline const char* const UpgradeStatusText = "Please wait while your Database is getting updated ... ";
