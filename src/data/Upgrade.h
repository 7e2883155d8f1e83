#pragma once
// The schema version check run after every connect, and the upgrade of an older
// database to the version this program requires.
#include "Firebird.h"

#include <QDateTime>
#include <QString>
#include <functional>

class Connection;

// What the upgrade tells the main window. Either member may be left empty.
struct UpgradeHost {
    // Sets the status line (empty text clears it) and lets the window repaint.
    std::function<void(const QString&)> setStatus;
    // Makes the menu items "List of All Violations" and "List of All Violators" visible.
    std::function<void()> showViolationLists;
};

// Reads DB_VERSION and, below the required version, upgrades the database step
// by step and then stores the required version. `programFolder` is where
// "Streets.txt" lives. When a step fails, the server's message is shown, the
// stored version stays as it was, the connection is closed (so the next sign-on
// connects again and retries) and Abort is thrown.
// Before the first step the database is backed up through the server's backup
// service (see upgradeBackupPath); when that fails, nothing is changed and the
// error is shown. The message of a failed step names the backup.
void CheckDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host = {});

// The backup taken before an upgrade: "Wardmere_v<old version>_<date>_<time>.gbk"
// in the program folder, or for a database on a server beside the database in
// the server's folder (the server writes it).
QString upgradeBackupPath(const fb::Location& where, const QString& programFolder, int version, const QDateTime& at);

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
