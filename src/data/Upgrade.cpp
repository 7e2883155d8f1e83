#include "Upgrade.h"

#include "Connection.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "SchemaDdl.h"
#include "UiService.h"
#include "UpgradeSteps.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <algorithm>
#include <memory>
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
    // To the millisecond and with the process: two programs never share a name.
    const QString name = QStringLiteral("Wardmere_v%1_%2_%3.gbk")
                             .arg(version)
                             .arg(at.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")))
                             .arg(QCoreApplication::applicationPid());
    if (where.host.isEmpty())
        return QDir(programFolder).filePath(name);
    // The server writes the file: beside the database, in the server's folder.
    const QString path = where.path;
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? name : path.left(cut + 1) + name;
}

QString ownerMustSignOnText()
{
    return QStringLiteral("This database needs an update that only its owner (or the database server's "
                          "administrator) may make. Please ask them to sign on once with this program to finish it.");
}

void CheckDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host)
{
    g_databaseVersion = upgrade::readVersion(db);
    // A database of the required version made by an earlier build keeps its
    // ledger the old way until the ledger's step is recorded as done.
    if (g_databaseVersion >= schema::RequiredSchemaVersion && upgrade::ledgerCurrent(db))
        return;
    if (!upgrade::mayChangeStructure(db)) {
        ui().message(ownerMustSignOnText(), appTitle(), MsgIcon::Warning);
        // Only an older version leaves this program nothing to work on; the
        // ledger's step leaves the ledger as the database keeps it meanwhile.
        if (g_databaseVersion < schema::RequiredSchemaVersion) {
            db.disconnect();
            throw Abort();
        }
        return;
    }
    std::unique_ptr<upgrade::UpgradeTurn> turn;
    try {
        turn = std::make_unique<upgrade::UpgradeTurn>(db, host.setStatus);
    } catch (const AppError& e) {
        ui().errorBox(errorBoxText(e.message()));
        db.disconnect();
        throw Abort();
    }
    // Another program may have made the update while this one waited for its turn.
    g_databaseVersion = upgrade::readVersion(db);
    const bool steps = g_databaseVersion < schema::RequiredSchemaVersion;
    if (!steps && upgrade::ledgerCurrent(db)) {
        turn->release();
        if (host.setStatus)
            host.setStatus(QString());
        return;
    }
    // A run cut short inside a commit can leave a database that only a restore
    // mends: keep a copy of it as it was before the first step.
    const QString backup = upgradeBackupPath(db.location, programFolder, g_databaseVersion,
                                             QDateTime::currentDateTime());
    try {
        if (host.setStatus)
            host.setStatus(QString::fromLatin1(UpgradeStatusText) + QStringLiteral("(a copy of it first)"));
        fb::backupDatabase(db.location, backup);
    } catch (const DbError& e) {
        turn->release();
        ui().errorBox(errorBoxText(QStringLiteral("The database could not be backed up before its update, so it "
                                                  "was left as it is.\n%1")
                                       .arg(e.message())));
        db.disconnect();
        throw Abort();
    }
    // The steps of older versions run as they always did: a long transaction
    // held meanwhile would keep the rows they delete from being cleared away,
    // and the keys added after those deletes would still find them.
    if (steps)
        turn->release();
    try {
        upgrade::Upgrader u(db, programFolder, host);
        u.setTurn(steps ? nullptr : turn.get());
        if (steps) {
            upgrade::UpgradeSchemaPart1(u, g_databaseVersion);
            upgrade::UpgradeSchemaPart2(u, g_databaseVersion);
        } else {
            upgrade::bringLedgerUpToDate(u);
            upgrade::ensureFreshObjects(u);
            u.flush();
            // Written last: until here the next connect finds the step unfinished.
            turn->finish(0, true);
            if (host.setStatus)
                host.setStatus(QString());
        }
    } catch (const Abort&) {
        turn.reset();
        db.disconnect();
        throw;
    } catch (...) {
        // No work on a half-upgraded database: the next sign-on connects again
        // and finds the update unfinished (its record is written last).
        turn.reset();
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
