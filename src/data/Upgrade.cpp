#include "Upgrade.h"

#include "Connection.h"
#include "Errors.h"
#include "Firebird.h"
#include "SchemaDdl.h"
#include "UiService.h"
#include "UpgradeSteps.h"

#include <QSqlError>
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

void CheckDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host)
{
    g_databaseVersion = upgrade::readVersion(db);
    if (g_databaseVersion >= schema::RequiredSchemaVersion)
        return;
    try {
        upgrade::Upgrader u(db, programFolder, host);
        upgrade::UpgradeSchemaPart1(u, g_databaseVersion);
        upgrade::UpgradeSchemaPart2(u, g_databaseVersion);
    } catch (const Abort&) {
        db.disconnect();
        throw;
    } catch (...) {
        // No work on a half-upgraded database: the next sign-on connects again
        // and the upgrade resumes; the stored version is still the old one.
        ui().errorBox(errorBoxText(currentExceptionText()));
        db.disconnect();
        throw Abort();
    }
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
