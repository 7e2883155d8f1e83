/*
 * Shared helpers for the list benchmarks. build fills an opened Firebird database with lookup rows
 * and a given number of properties, each with three addresses, a manager, a phone and a link.
 * openBenchDm connects the shared data module to a location. rawCycle takes a list screen's
 * current list and count statements with their parameters and runs them directly through
 * QSqlQuery, timing them. report prints the median of the screen's times beside the median of the
 * direct runs, so the screen's overhead shows as a ratio.
 */
#pragma once
// What the list benchmarks share: the large file of properties, the medians, and
// a list's own statements run directly beside the screen.
#include "Connection.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "Firebird.h"
#include "TListScreen.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;

// Takes the vector by value, so sorting leaves the caller's copy unordered. An even count gives
// the upper middle: {5,1,3,2} sorts to {1,2,3,5}, and index 4/2=2 gives 3. An empty vector gives
// 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Nanoseconds to milliseconds: 2,500,000 ns gives 2.5.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void build(QSqlDatabase& db, int properties)
{
    fb::executeImmediateBatch(db, {
        "INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (901, 'South')",
        "INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (902, 'North')",
        "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (911, 901, 'South 1')",
        "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'South 2')",
        "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (913, 902, 'North 1')",
        "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (914, 902, 'North 2')",
        "INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (921, 'Apartments')",
        "INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'Hotel')",
        "INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (931, 'Active')",
        "INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'Inactive')",
    });
    const QString block = QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = %1; DECLARE P INTEGER; DECLARE A INTEGER; DECLARE FIRST_A INTEGER;
DECLARE E INTEGER; DECLARE PH INTEGER; DECLARE K INTEGER;
BEGIN
  WHILE (I < %2) DO BEGIN
    P = GEN_ID(GEN_PROPERTY_ID, 1);
    INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, NUM_UNITS)
      VALUES (:P, 'Property ' || LPAD(:I, 6, '0'), 901 + MOD(:I, 2), 911 + MOD(:I, 4), 921 + MOD(:I / 2, 2),
              931 + MOD(:I / 3, 2), MOD(:I, 300));
    K = 0;
    WHILE (K < 3) DO BEGIN
      A = GEN_ID(GEN_PROP_ADDRESS_ID, 1);
      IF (K = 0) THEN FIRST_A = A;
      INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE)
        VALUES (:A, :P, (100 + :K * 2) || IIF(MOD(:I, 5) = 0, ' OAK AVE', ' MAIN ST'), 'Springfield', 'IL', '62701');
      K = K + 1;
    END
    E = GEN_ID(GEN_ENTITY_ID, 1);
    PH = GEN_ID(GEN_PHONE_ID, 1);
    INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, PRIMARY_PHONE_ID)
      VALUES (:E, 'Pat', 'Manager ' || :E, 3, :PH);
    INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER)
      VALUES (:PH, 2, :E, 'Office', '555-' || LPAD(MOD(:I, 10000), 4, '0'));
    INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3);
    UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :FIRST_A, PRIMARY_MANAGER_ID = :E WHERE PROPERTY_ID = :P;
    I = I + 1;
  END
END)");
    // Fills in blocks of at most 1000 properties. For 2500 it runs [0,1000), [1000,2000) and
    // [2000,2500); zero or fewer runs no block.
    for (int from = 0; from < properties; from += 1000)
        fb::executeImmediate(db, block.arg(from).arg(std::min(from + 1000, properties)));
}


// Runs a statement with named values and reads every value of every row.
long runRaw(QSqlDatabase& db, const QString& sql, const QVariantMap& params)
{
    QSqlQuery q(db);
    // Forward-only, so the driver need not keep rows already passed.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    // Each key is bound as a named placeholder by prefixing ':'. For example "area" binds ":area".
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(q.lastError().text());
    long rows = 0;
    const int cols = q.record().count();
    while (q.next()) {
        ++rows;
        // Each value is fetched and dropped, so the timing includes reading every column, not just
        // stepping rows.
        for (int c = 0; c < cols; ++c)
            q.value(c);
    }
    return rows;
}

// The list's two statements as they stand now, run directly.
double rawCycle(TListScreen& s, QSqlDatabase& db, long* rows = nullptr)
{
    QVariantMap params;
    // countSql fills params, which both statements then share.
    const QString count = s.countSql(&params);
    const QString list = s.listDataset()->sqlText();
    QElapsedTimer t;
    t.start();
    const long n = runRaw(db, list, params);
    // The timer covers the list statement and, when it runs, the count statement.
    if (!s.config().grouped) // a summary adds its groups up
        runRaw(db, count, params);
    // Only the list statement's row count is reported.
    if (rows)
        *rows = n;
    return ms(t);
}

void report(const char* what, const std::vector<double>& screen, const std::vector<double>& raw, long rows)
{
    const double s = median(screen), r = median(raw);
    // The ratio is screen over raw: 12.0 ms against 8.0 ms prints 1.50. A zero raw median prints
    // 0.
    std::printf("%-28s %8.1f ms   raw statements %8.1f ms   ratio %.2f   (%ld rows)\n", what, s, r,
                r > 0 ? s / r : 0.0, rows);
}


// The shared data module on the built file, for a user of the area "ALL".
TDM1* openBenchDm(const fb::Location& where)
{
    auto* dm = new TDM1;
    // Clearing the connect hooks and the login prompt lets connect() run without a person. The
    // caller owns the returned module.
    dm->dbMain->beforeConnect = {};
    dm->dbMain->afterConnect = {};
    dm->dbMain->loginPrompt = false;
    dm->dbMain->location = where;
    dm->dbMain->connect();
    // Screens that ask the provider afterwards get area 1, "ALL".
    TListScreen::userAreaProvider() = [] { return ListUserArea{1, QStringLiteral("ALL")}; };
    return dm;
}

} // namespace
