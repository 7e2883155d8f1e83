// The member ledger as this program keeps it: per-member totals that are also
// the lock making posts on one member take turns, and balances the older
// triggers left wrong when posts overlapped. Brought to any database that lacks
// it, whatever its version.
#include "UpgradeSteps.h"

#include "Connection.h"
#include "Errors.h"
#include "Firebird.h"
#include "SchemaDdl.h"

#include <QSqlError>
#include <QSqlQuery>

namespace upgrade {

namespace {

bool catalogueHas(Connection& db, const QString& sql, const QString& name)
{
    QSqlQuery q(db.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    q.addBindValue(name);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.next();
}

const schema::DdlObject& freshObject(schema::Kind kind, const char* name)
{
    const schema::DdlObject* o = schema::find(kind, QString::fromLatin1(name));
    if (!o)
        throw AppError(QStringLiteral("Unknown schema object %1").arg(QLatin1String(name)));
    return *o;
}

} // namespace

bool ledgerCurrent(Connection& db)
{
    return catalogueHas(db, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"),
                        QStringLiteral("TRANSACTIONS_LOCK_MEMBER"))
        && catalogueHas(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                        QStringLiteral("TRANSACTION_TOTALS"));
}

void bringLedgerUpToDate(Upgrader& u)
{
    if (!u.tableExists(QStringLiteral("TRANSACTIONS")) || !u.tableExists(QStringLiteral("PROPERTY")))
        return;
    // The statements of the ledger name these indexes.
    u.createFreshIndex(QStringLiteral("TRANSACTIONS_PROPERTY_IDX"));
    u.createFreshIndex(QStringLiteral("TRANSACTIONS_OPPOSITE_IDX"));
    u.createFreshTable(QStringLiteral("INDEX_STATISTICS_RUN"));
    const bool totalsThere = u.tableExists(QStringLiteral("TRANSACTION_TOTALS"));
    u.createFreshTable(QStringLiteral("TRANSACTION_TOTALS"));
    u.flush();
    if (totalsThere)
        u.dml(QStringLiteral("DELETE FROM TRANSACTION_TOTALS"));
    u.dml(QStringLiteral(
        "INSERT INTO TRANSACTION_TOTALS (PROPERTY_ID, DOLLARS, DOLLAR_ROWS, DOLLAR_AMOUNTS, POINTS, POINT_ROWS, "
        "POINT_AMOUNTS)\n"
        "SELECT T.PROPERTY_ID,\n"
        "  COALESCE(SUM(IIF(T.DOLLARS_OR_POINTS = 1, T.AMOUNT, 0)), 0), SUM(IIF(T.DOLLARS_OR_POINTS = 1, 1, 0)),\n"
        "  SUM(IIF(T.DOLLARS_OR_POINTS = 1 AND T.AMOUNT IS NOT NULL, 1, 0)),\n"
        "  COALESCE(SUM(IIF(T.DOLLARS_OR_POINTS = 2, T.AMOUNT, 0)), 0), SUM(IIF(T.DOLLARS_OR_POINTS = 2, 1, 0)),\n"
        "  SUM(IIF(T.DOLLARS_OR_POINTS = 2 AND T.AMOUNT IS NOT NULL, 1, 0))\n"
        "FROM TRANSACTIONS T\n"
        "WHERE EXISTS (SELECT 1 FROM PROPERTY P WHERE P.PROPERTY_ID = T.PROPERTY_ID)\n"
        "GROUP BY T.PROPERTY_ID"));
    u.exec(freshObject(schema::Kind::Procedure, "TRANSACTIONS_LOCK_MEMBER").sql);
    // What is there under this program's names takes the new bodies; what is
    // missing comes with the other objects a fresh database holds.
    for (const char* name : {"TRANSACTIONS_REBALANCE", "PERFORM_CORRECTION"})
        if (u.procedureExists(QString::fromLatin1(name)))
            u.replaceFreshProcedure(QString::fromLatin1(name));
    for (const char* name : {"TRANSACTIONS_BIU_BALANCE", "TRANSACTIONS_AIUD_BALANCE", "MEMBERSHIPS_BIU_BALANCE"})
        if (u.triggerExists(QString::fromLatin1(name)))
            u.replaceFreshTrigger(QString::fromLatin1(name));
    u.flush();
    if (!u.triggerExists(QStringLiteral("TRANSACTIONS_BIU_BALANCE")))
        return;
    // Every running balance as the sum of the member's rows up to it (the
    // triggers stand aside meanwhile), then the memberships' totals.
    u.execNow(QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE VARIABLE DUMMY INTEGER;\n"
        "BEGIN\n"
        "  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
        "  MERGE INTO TRANSACTIONS T\n"
        "  USING (SELECT TRANSACTIONS_ID,\n"
        "           SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0))\n"
        "             OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) AS D,\n"
        "           SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0))\n"
        "             OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) AS P\n"
        "         FROM TRANSACTIONS WHERE PROPERTY_ID IS NOT NULL) S\n"
        "  ON (T.TRANSACTIONS_ID = S.TRANSACTIONS_ID)\n"
        "  WHEN MATCHED AND (T.BALANCE_DOLLARS IS DISTINCT FROM S.D OR T.BALANCE_POINTS IS DISTINCT FROM S.P) THEN\n"
        "    UPDATE SET BALANCE_DOLLARS = S.D, BALANCE_POINTS = S.P;\n"
        "  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', NULL);\n"
        "END"));
    if (u.triggerExists(QStringLiteral("MEMBERSHIPS_BIU_BALANCE")))
        u.dml(QStringLiteral("UPDATE MEMBERSHIPS SET PROPERTY_ID = PROPERTY_ID"));
}

} // namespace upgrade
