// The member ledger as this program keeps it: per-member totals that are also
// the lock making posts on one member take turns, and balances the older
// triggers left wrong when posts overlapped. Brought to any database that lacks
// it, whatever its version, as one step whose completion the database records
// last: a step cut short anywhere is found unfinished by the next connect and
// finished then.
#include "UpgradeSteps.h"

#include "Connection.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "SchemaDdl.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace upgrade {

namespace {

const QString kLedgerStep = QStringLiteral("MEMBER_LEDGER");
// Other users' open changes of the ledger's tables are waited for this long.
constexpr int kTablesWaitSeconds = 10;

QList<QPair<QString, double>> g_parts;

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

void runIn(fbx::Transaction& tr, QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    fbx::Statement st;
    st.prepare(db, sql);
    st.execute(tr, values);
}

void status(Upgrader& u, const QString& doing)
{
    if (u.host().setStatus)
        u.host().setStatus(QString::fromLatin1(UpgradeStatusText) + doing);
}

// Every running balance as the sum of the member's rows up to it and every
// member's totals, in one pass over the rows in member order; only balances
// that differ are written. The triggers stand aside meanwhile.
const char* kFillAndMend = R"(EXECUTE BLOCK AS
DECLARE PID INTEGER;
DECLARE LASTPID INTEGER;
DECLARE TID INTEGER;
DECLARE KIND INTEGER;
DECLARE AMT NUMERIC(15,2);
DECLARE BD NUMERIC(15,2);
DECLARE BP NUMERIC(15,2);
DECLARE D NUMERIC(18,2) = 0;
DECLARE P NUMERIC(18,2) = 0;
DECLARE DR INTEGER = 0;
DECLARE DA INTEGER = 0;
DECLARE PR INTEGER = 0;
DECLARE PA INTEGER = 0;
DECLARE DUMMY INTEGER;
BEGIN
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');
  DELETE FROM TRANSACTION_TOTALS;
  FOR SELECT PROPERTY_ID, TRANSACTIONS_ID, DOLLARS_OR_POINTS, AMOUNT, BALANCE_DOLLARS, BALANCE_POINTS
    FROM TRANSACTIONS WHERE PROPERTY_ID IS NOT NULL
    PLAN SORT (TRANSACTIONS NATURAL)
    ORDER BY PROPERTY_ID, TRANSACTIONS_ID
    INTO :PID, :TID, :KIND, :AMT, :BD, :BP
  DO
  BEGIN
    IF (PID IS DISTINCT FROM LASTPID) THEN
    BEGIN
      IF (LASTPID IS NOT NULL AND EXISTS(SELECT 1 FROM PROPERTY WHERE PROPERTY_ID = :LASTPID)) THEN
        INSERT INTO TRANSACTION_TOTALS (PROPERTY_ID, DOLLARS, DOLLAR_ROWS, DOLLAR_AMOUNTS, POINTS, POINT_ROWS, POINT_AMOUNTS)
          VALUES (:LASTPID, :D, :DR, :DA, :P, :PR, :PA);
      LASTPID = PID;
      D = 0; P = 0; DR = 0; DA = 0; PR = 0; PA = 0;
    END
    IF (KIND = 1) THEN
    BEGIN
      D = D + COALESCE(AMT, 0);
      DR = DR + 1;
      IF (AMT IS NOT NULL) THEN DA = DA + 1;
    END
    ELSE IF (KIND = 2) THEN
    BEGIN
      P = P + COALESCE(AMT, 0);
      PR = PR + 1;
      IF (AMT IS NOT NULL) THEN PA = PA + 1;
    END
    IF (BD IS DISTINCT FROM D OR BP IS DISTINCT FROM P) THEN
      UPDATE TRANSACTIONS SET BALANCE_DOLLARS = :D, BALANCE_POINTS = :P WHERE TRANSACTIONS_ID = :TID;
  END
  IF (LASTPID IS NOT NULL AND EXISTS(SELECT 1 FROM PROPERTY WHERE PROPERTY_ID = :LASTPID)) THEN
    INSERT INTO TRANSACTION_TOTALS (PROPERTY_ID, DOLLARS, DOLLAR_ROWS, DOLLAR_AMOUNTS, POINTS, POINT_ROWS, POINT_AMOUNTS)
      VALUES (:LASTPID, :D, :DR, :DA, :P, :PR, :PA);
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', NULL);
END)";

// Memberships whose balances are not their member's totals.
const char* kMendMemberships = R"(UPDATE MEMBERSHIPS M SET
  BALANCE_DOLLARS = COALESCE((SELECT T.DOLLARS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0),
  BALANCE_POINTS = COALESCE((SELECT T.POINTS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0)
WHERE M.BALANCE_DOLLARS IS DISTINCT FROM
        COALESCE((SELECT T.DOLLARS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0)
   OR M.BALANCE_POINTS IS DISTINCT FROM
        COALESCE((SELECT T.POINTS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0))";

} // namespace

bool ledgerCurrent(Connection& db)
{
    return catalogueHas(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                        QStringLiteral("DB_VERSION_STEPS"))
        && catalogueHas(db, QStringLiteral("SELECT 1 FROM DB_VERSION_STEPS WHERE STEP_NAME = ?"), kLedgerStep);
}

const QList<QPair<QString, double>>& lastLedgerStepParts() { return g_parts; }

void bringLedgerUpToDate(Upgrader& u)
{
    g_parts.clear();
    if (!u.tableExists(QStringLiteral("TRANSACTIONS")) || !u.tableExists(QStringLiteral("PROPERTY")))
        return;
    QElapsedTimer t;
    t.start();
    status(u, QStringLiteral("(member ledger: new tables, procedures and triggers)"));
    // The statements of the ledger name these indexes.
    u.createFreshIndex(QStringLiteral("TRANSACTIONS_PROPERTY_IDX"));
    u.createFreshIndex(QStringLiteral("TRANSACTIONS_OPPOSITE_IDX"));
    u.createFreshTable(QStringLiteral("INDEX_STATISTICS_RUN"));
    u.createFreshTable(QStringLiteral("TRANSACTION_TOTALS"));
    // Its row is written when the whole update is done, not with the table.
    u.createTable(QStringLiteral("DB_VERSION_STEPS"), schema::find(schema::Kind::Table, QStringLiteral("DB_VERSION_STEPS"))->sql);
    for (const char* name : {"LEDGER_AMOUNT_TOO_LARGE", "LEDGER_MEMBER_BUSY"})
        if (!u.exceptionExists(QString::fromLatin1(name)))
            u.createFreshException(QString::fromLatin1(name));
    u.replaceFreshProcedure(QStringLiteral("TRANSACTIONS_LOCK_MEMBER"));
    // What is there under this program's names takes the new bodies; what is
    // missing comes with the other objects a fresh database holds.
    for (const char* name : {"TRANSACTIONS_REBALANCE", "PERFORM_CORRECTION"})
        if (u.procedureExists(QString::fromLatin1(name)))
            u.replaceFreshProcedure(QString::fromLatin1(name));
    for (const char* name : {"TRANSACTIONS_BIU_BALANCE", "TRANSACTIONS_AIUD_BALANCE", "MEMBERSHIPS_BIU_BALANCE"})
        if (u.triggerExists(QString::fromLatin1(name)))
            u.replaceFreshTrigger(QString::fromLatin1(name));
    u.flush();
    g_parts.append({QStringLiteral("objects"), double(t.nsecsElapsed()) / 1e6});

    // The rows are counted with the tables taken: a change another user has
    // open is waited for (and counted), and later changes go through the new
    // triggers, which keep the totals from here on.
    t.restart();
    status(u, QStringLiteral("(member ledger: waiting for other users' open changes of memberships)"));
    QSqlDatabase& db = u.db().db();
    std::unique_ptr<fbx::Transaction> tr;
    try {
        tr = std::make_unique<fbx::Transaction>(
            db, kTablesWaitSeconds,
            QStringList{QStringLiteral("TRANSACTIONS"), QStringLiteral("MEMBERSHIPS"), QStringLiteral("TRANSACTION_TOTALS")});
    } catch (const DbError& e) {
        if (e.kind() != DbError::Conflict)
            throw;
        throw AppError(QStringLiteral("The database could not be updated now: another user has a change of "
                                      "memberships or transactions open. The update goes on at the next sign-on."));
    }
    g_parts.append({QStringLiteral("wait for the tables"), double(t.nsecsElapsed()) / 1e6});
    t.restart();
    status(u, QStringLiteral("(member ledger: adding up every member's transactions)"));
    runIn(*tr, db, QString::fromLatin1(kFillAndMend));
    g_parts.append({QStringLiteral("totals and running balances"), double(t.nsecsElapsed()) / 1e6});
    t.restart();
    status(u, QStringLiteral("(member ledger: membership balances)"));
    runIn(*tr, db, QString::fromLatin1(kMendMemberships));
    g_parts.append({QStringLiteral("membership balances"), double(t.nsecsElapsed()) / 1e6});
    t.restart();
    tr->commit();
    g_parts.append({QStringLiteral("commit"), double(t.nsecsElapsed()) / 1e6});
}

void markLedgerCurrent(Connection& db, fbx::Transaction* tr)
{
    const QString sql = QStringLiteral("UPDATE OR INSERT INTO DB_VERSION_STEPS (STEP_NAME, DONE_AT) "
                                       "VALUES (?, CURRENT_TIMESTAMP) MATCHING (STEP_NAME)");
    if (tr) {
        runIn(*tr, db.db(), sql, {kLedgerStep});
        return;
    }
    fbx::Transaction own(db.db(), fbx::Transaction::Write);
    runIn(own, db.db(), sql, {kLedgerStep});
    own.commit();
}

// ---------------------------------------------------------------- one at a time

UpgradeTurn::UpgradeTurn(Connection& db, const std::function<void(const QString&)>& setStatus, int waitSeconds)
    : db_(db)
{
    QElapsedTimer t;
    t.start();
    bool told = false;
    for (;;) {
        // The lock of the version row: a second program waits here, and goes
        // on (once the first has committed) only to find the update done.
        tr_ = std::make_unique<fbx::Transaction>(db.db(), 2);
        try {
            runIn(*tr_, db.db(), QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = VERSION_NUM"));
            return;
        } catch (const DbError& e) {
            tr_.reset();
            if (e.kind() != DbError::Conflict)
                throw;
        }
        if (t.elapsed() > qint64(waitSeconds) * 1000)
            throw AppError(QStringLiteral("Another program is updating the database and has not finished yet. "
                                          "Please sign on again in a few minutes."));
        if (!told && setStatus) {
            setStatus(QString::fromLatin1(UpgradeStatusText)
                      + QStringLiteral("(another program is updating it; waiting for it to finish)"));
            told = true;
        }
        QThread::msleep(50);
    }
}

UpgradeTurn::~UpgradeTurn() = default;

void UpgradeTurn::finish(int version, bool ledgerDone)
{
    if (version > 0)
        runIn(*tr_, db_.db(), QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = ?"), {version});
    if (ledgerDone)
        markLedgerCurrent(db_, tr_.get());
    tr_->commit();
    tr_.reset();
}

void UpgradeTurn::release()
{
    if (tr_)
        tr_->rollback();
    tr_.reset();
}

bool mayChangeStructure(Connection& db)
{
    QSqlQuery q(db.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT IIF(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN' "
                               "OR CURRENT_USER = (SELECT TRIM(MON$OWNER) FROM MON$DATABASE), 1, 0) "
                               "FROM RDB$DATABASE")))
        throw DbError(q.lastError().text());
    return q.next() && q.value(0).toInt() == 1;
}

} // namespace upgrade
