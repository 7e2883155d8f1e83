/*
 * Builds, as text, the statements the member ledger step runs; nothing here touches the database.
 * fillTotals, mendRunningBalances and mendMemberships run in that order in one transaction, and
 * mendMemberships reads the TRANSACTION_TOTALS rows that fillTotals has just written.
 * laterReversals and reversedMoreThanOnce both find reversals that share a CORRECTION_OPPOSITE_ID.
 * reversedOnceIndex takes the ids laterReversals returned and leaves them out of the unique guard.
 * ledgerObjects is the list of objects the step must have made, and ledgerObjectsPresent turns
 * that list into one catalogue query.
 */
#include "UpgradeLedgerSql.h"

#include <QStringList>

namespace upgrade::ledgersql {

QString fillTotals()
{
    // One pass sorted by PROPERTY_ID: when the id changes, the previous member's sums are inserted
    // and the counters reset. The insert after the loop writes the last member, since no later
    // change follows it. DOLLARS_OR_POINTS 1 adds to dollars and 2 to points; a row of any other
    // kind is read but counted in neither. Rows with a null AMOUNT count in DR/PR but not in
    // DA/PA. A member with no PROPERTY row gets no totals row. Example: rows (7,1,10),(7,2,NULL)
    // give D=10, DR=1, DA=1, P=0, PR=1, PA=0.
    return QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE PID INTEGER;
DECLARE LASTPID INTEGER;
DECLARE KIND INTEGER;
DECLARE AMT NUMERIC(15,2);
DECLARE D NUMERIC(18,2) = 0;
DECLARE P NUMERIC(18,2) = 0;
DECLARE DR INTEGER = 0;
DECLARE DA INTEGER = 0;
DECLARE PR INTEGER = 0;
DECLARE PA INTEGER = 0;
BEGIN
  DELETE FROM TRANSACTION_TOTALS;
  FOR SELECT PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT
    FROM TRANSACTIONS WHERE PROPERTY_ID IS NOT NULL
    PLAN SORT (TRANSACTIONS NATURAL)
    ORDER BY PROPERTY_ID
    INTO :PID, :KIND, :AMT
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
  END
  IF (LASTPID IS NOT NULL AND EXISTS(SELECT 1 FROM PROPERTY WHERE PROPERTY_ID = :LASTPID)) THEN
    INSERT INTO TRANSACTION_TOTALS (PROPERTY_ID, DOLLARS, DOLLAR_ROWS, DOLLAR_AMOUNTS, POINTS, POINT_ROWS, POINT_AMOUNTS)
      VALUES (:LASTPID, :D, :DR, :DA, :P, :PR, :PA);
END)");
}

// The window sums give each row its member's dollars and points up to and including it, in
// TRANSACTIONS_ID order. Only rows whose stored balances differ are updated, each found by its db
// key. Example: a member's rows 3 (dollars 10), 5 (points 4), 8 (dollars -2) should hold (10,0),
// (10,4), (8,4). WM_REBALANCING is set for this transaction around the updates and cleared
// afterwards.
QString mendRunningBalances()
{
    // The triggers stand aside while the balances are written.
    return QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE K CHAR(8) CHARACTER SET OCTETS;
DECLARE D NUMERIC(18,2);
DECLARE P NUMERIC(18,2);
DECLARE DUMMY INTEGER;
BEGIN
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');
  FOR SELECT K, D, P FROM (
      SELECT RDB$DB_KEY AS K, BALANCE_DOLLARS AS BD, BALANCE_POINTS AS BP,
        SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) AS D,
        SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) AS P
      FROM TRANSACTIONS WHERE PROPERTY_ID IS NOT NULL)
    WHERE BD IS DISTINCT FROM D OR BP IS DISTINCT FROM P
    -- The key holds the record's number low byte first: reversed, it sorts
    -- in the order of the records' places.
    ORDER BY REVERSE(K)
    INTO :K, :D, :P
  DO
    UPDATE TRANSACTIONS SET BALANCE_DOLLARS = :D, BALANCE_POINTS = :P WHERE RDB$DB_KEY = :K;
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', NULL);
END)");
}

// A membership with no totals row, because its member has no rows or was skipped by fillTotals,
// gets 0 and 0. Only memberships that differ are written. WM_LEDGER_STEP is set for the
// transaction around the update.
QString mendMemberships()
{
    // MEMBERSHIPS_BIU_BALANCE stands aside: the values are the totals just made.
    return QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE DUMMY INTEGER;
BEGIN
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_LEDGER_STEP', '1');
  UPDATE MEMBERSHIPS M SET
  BALANCE_DOLLARS = COALESCE((SELECT T.DOLLARS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0),
  BALANCE_POINTS = COALESCE((SELECT T.POINTS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0)
WHERE M.BALANCE_DOLLARS IS DISTINCT FROM
        COALESCE((SELECT T.DOLLARS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0)
   OR M.BALANCE_POINTS IS DISTINCT FROM
        COALESCE((SELECT T.POINTS FROM TRANSACTION_TOTALS T WHERE T.PROPERTY_ID = M.PROPERTY_ID), 0);
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_LEDGER_STEP', NULL);
END)");
}

namespace {
// What counts as a reversal, shared by both queries and the index so that all three agree.
const char* const kReversal = "IS_A_CORRECTION = 'Y' AND CORRECTION_OPPOSITE_ID > 0";
}

QString laterReversals()
{
    // A reversal is later when another reversal of the same transaction has a smaller id, so the
    // first one by id is never listed. Example: reversals 12, 15 and 20 of transaction 4 give 15
    // and 20.
    return QStringLiteral("SELECT R.TRANSACTIONS_ID FROM TRANSACTIONS R\n"
                          "WHERE R.%1 AND EXISTS(SELECT 1 FROM TRANSACTIONS E\n"
                          "  WHERE E.CORRECTION_OPPOSITE_ID = R.CORRECTION_OPPOSITE_ID AND E.%1\n"
                          "    AND E.TRANSACTIONS_ID < R.TRANSACTIONS_ID)\n"
                          "ORDER BY R.TRANSACTIONS_ID")
        .arg(QLatin1String(kReversal));
}

QString reversedMoreThanOnce()
{
    // The left join keeps transactions whose member row is gone, and the COALESCE gives them an
    // empty name.
    return QStringLiteral("SELECT COALESCE(P.PROPERTY_NAME, ''), CAST(O.DATETIME_ENTERED AS DATE),\n"
                          "  CAST(O.AMOUNT AS VARCHAR(24)), R.TIMES, O.TRANSACTIONS_ID\n"
                          "FROM (SELECT CORRECTION_OPPOSITE_ID AS ID, COUNT(*) AS TIMES FROM TRANSACTIONS\n"
                          "      WHERE %1 GROUP BY CORRECTION_OPPOSITE_ID HAVING COUNT(*) > 1) R\n"
                          "JOIN TRANSACTIONS O ON O.TRANSACTIONS_ID = R.ID\n"
                          "LEFT JOIN PROPERTY P ON P.PROPERTY_ID = O.PROPERTY_ID\n"
                          "ORDER BY 1, 2, O.TRANSACTIONS_ID")
        .arg(QLatin1String(kReversal));
}

QString reversedOnceIndex(const QList<int>& kept)
{
    // With nothing kept, each reversal keys on the transaction it reverses, so a second reversal
    // of that transaction breaks uniqueness.
    QString key = QStringLiteral("CORRECTION_OPPOSITE_ID");
    if (!kept.isEmpty()) {
        // The server takes at most 1,500 values in one IN list.
        QStringList lists, values;
        // The ids go into IN lists of at most 1000, joined by OR. Example: 2,300 ids make lists of
        // 1000, 1000 and 300.
        for (int i = 0; i < kept.size(); ++i) {
            values << QString::number(kept[i]);
            // The second test flushes the last, partly filled list.
            if (values.size() == 1000 || i + 1 == kept.size()) {
                lists << QStringLiteral("TRANSACTIONS_ID IN (%1)").arg(values.join(QLatin1Char(',')));
                values.clear();
            }
        }
        // Each such reversal keys on itself; the first reversal of its
        // transaction keeps the transaction's key, so no further one is taken.
        key = QStringLiteral("IIF(%1, -TRANSACTIONS_ID, CORRECTION_OPPOSITE_ID)").arg(lists.join(QStringLiteral(" OR ")));
    }
    // Rows that are not reversals key on NULL, which a Firebird unique index allows any number of
    // times. Kept reversals key on their negated id, which never meets a positive opposite id.
    // Example: with 15 and 20 kept for transaction 4, reversal 12 keys 4, and a new reversal of 4
    // would repeat that key and be refused.
    return QStringLiteral("CREATE UNIQUE INDEX TRANSACTIONS_REVERSED_ONCE_IDX ON TRANSACTIONS COMPUTED BY "
                          "(IIF(%1, %2, NULL))")
        .arg(QLatin1String(kReversal), key);
}

const QList<QPair<QString, QString>>& ledgerObjects()
{
    // Each kind must be one of the five in ledgerObjectsPresent's list, because its position there
    // picks the IN list the name goes into.
    static const QList<QPair<QString, QString>> objects = {
        {QStringLiteral("TABLE"), QStringLiteral("TRANSACTION_TOTALS")},
        {QStringLiteral("TABLE"), QStringLiteral("DB_VERSION_STEPS")},
        {QStringLiteral("TABLE"), QStringLiteral("INDEX_STATISTICS_RUN")},
        {QStringLiteral("INDEX"), QStringLiteral("TRANSACTIONS_PROPERTY_IDX")},
        {QStringLiteral("INDEX"), QStringLiteral("TRANSACTIONS_OPPOSITE_IDX")},
        {QStringLiteral("INDEX"), QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("LEDGER_AMOUNT_TOO_LARGE")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("LEDGER_MEMBER_BUSY")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("TRANSACTIONS_LOCK_MEMBER")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("TRANSACTIONS_REBALANCE")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("PERFORM_CORRECTION")},
        {QStringLiteral("TRIGGER"), QStringLiteral("TRANSACTIONS_BIU_BALANCE")},
        {QStringLiteral("TRIGGER"), QStringLiteral("TRANSACTIONS_AIUD_BALANCE")},
        {QStringLiteral("TRIGGER"), QStringLiteral("MEMBERSHIPS_BIU_BALANCE")},
    };
    return objects;
}

// Names are trimmed because the catalogue pads them; missingLedgerObjects compares "KIND NAME"
// against the same pairs. An index counts only when it is on TRANSACTIONS.
QString ledgerObjectsPresent()
{
    // One list of quoted names per kind, filling %1 to %5 in the order of kinds; each kind has at
    // least one entry, so no IN list is empty.
    QStringList names[5];
    const QStringList kinds = {QStringLiteral("TABLE"), QStringLiteral("INDEX"), QStringLiteral("EXCEPTION"),
                               QStringLiteral("PROCEDURE"), QStringLiteral("TRIGGER")};
    for (const auto& [kind, name] : ledgerObjects())
        names[kinds.indexOf(kind)] << QLatin1Char('\'') + name + QLatin1Char('\'');
    // Indexes and triggers count only when active: an inactive one guards nothing.
    return QStringLiteral(
               "SELECT 'TABLE', TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1)\n"
               "UNION ALL SELECT 'INDEX', TRIM(RDB$INDEX_NAME) FROM RDB$INDICES\n"
               "  WHERE RDB$INDEX_NAME IN (%2) AND RDB$RELATION_NAME = 'TRANSACTIONS' AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0\n"
               "UNION ALL SELECT 'EXCEPTION', TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME IN (%3)\n"
               "UNION ALL SELECT 'PROCEDURE', TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN (%4)\n"
               "UNION ALL SELECT 'TRIGGER', TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS\n"
               "  WHERE RDB$TRIGGER_NAME IN (%5) AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0")
        .arg(names[0].join(QLatin1Char(',')), names[1].join(QLatin1Char(',')), names[2].join(QLatin1Char(',')),
             names[3].join(QLatin1Char(',')), names[4].join(QLatin1Char(',')));
}

} // namespace upgrade::ledgersql
