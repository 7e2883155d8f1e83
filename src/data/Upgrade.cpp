#include "Upgrade.h"

#include "Connection.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "SchemaDdl.h"
#include "UiService.h"
#include "UpgradeSteps.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>

namespace {
int g_databaseVersion = 0;

// Drops a trailing statement terminator: the server takes one statement without it.
QString statement(QString sql)
{
    sql = sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}
} // namespace

int DatabaseVersion() { return g_databaseVersion; }

QString upgradeBackupPath(const fb::Location& where, const QString& programFolder, int version, const QDateTime& at)
{
    const QString name = QStringLiteral("Wardmere_v%1_%2.gbk").arg(version).arg(at.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    if (where.host.isEmpty())
        return QDir(programFolder).filePath(name);
    // The server writes the file: beside the database, in the server's folder.
    const QString path = where.path;
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? name : path.left(cut + 1) + name;
}

void CheckDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host)
{
    g_databaseVersion = upgrade::readVersion(db);
    const bool steps = g_databaseVersion < schema::RequiredSchemaVersion;
    // A database of this version made by an earlier build keeps its ledger the old way.
    if (!steps && upgrade::ledgerCurrent(db))
        return;
    // A run cut short inside a commit can leave a database that only a restore
    // mends: keep a copy of it as it was before the first step.
    const QString backup = upgradeBackupPath(db.location, programFolder, g_databaseVersion,
                                             QDateTime::currentDateTime());
    try {
        if (host.setStatus)
            host.setStatus(QString::fromLatin1(UpgradeStatusText));
        fb::backupDatabase(db.location, backup);
    } catch (const DbError& e) {
        ui().errorBox(errorBoxText(QStringLiteral("The database could not be backed up before its update, so it "
                                                  "was left as it is.\n%1")
                                       .arg(e.message())));
        db.disconnect();
        throw Abort();
    }
    try {
        upgrade::Upgrader u(db, programFolder, host);
        if (steps) {
            upgrade::UpgradeSchemaPart1(u, g_databaseVersion);
            upgrade::UpgradeSchemaPart2(u, g_databaseVersion);
        } else {
            upgrade::bringLedgerUpToDate(u);
            upgrade::ensureFreshObjects(u);
            u.flush();
            if (host.setStatus)
                host.setStatus(QString());
        }
    } catch (const Abort&) {
        db.disconnect();
        throw;
    } catch (...) {
        // No work on a half-upgraded database: the next sign-on connects again
        // and the upgrade resumes; the stored version is still the old one.
        ui().errorBox(errorBoxText(currentExceptionText()) +
                      QStringLiteral("\n\nA copy of the database as it was before the update: %1")
                          .arg(QDir::toNativeSeparators(backup)));
        db.disconnect();
        throw Abort();
    }
    // The new and changed indexes plan by figures of this data, not of empty tables.
    indexstats::recomputeInBackground(db.location);
}

bool TableExists(Connection& db, const QString& table)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS\nWHERE RDB$RELATION_NAME = ?"));
    q.addBindValue(table.trimmed().toUpper());
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.next();
}

bool ExecSqlReportingErrors(Connection& db, const QString& sql)
{
    try {
        fb::executeImmediate(db.db(), statement(sql));
        return true;
    } catch (const DbError& e) {
        ui().message(e.message(), appTitle(), MsgIcon::None);
        return false;
    }
}

void CreateLookupTable(Connection& db, const QString& table, const QString& keyColumn,
                       const QString& nameColumn, int width)
{
    upgrade::Upgrader u(db, {}, {});
    upgrade::createLookupTable(u, table, keyColumn, nameColumn, width);
    u.flush();
}
