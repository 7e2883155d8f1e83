// The large lists on a large file: the List of All Notes, the Stats Report, the
// List of All People / Companies, the CPTED Dates Report, the Authorizations
// Report and the List of All Properties. For each: the first rows on the screen after opening and after a
// refresh with a filter or a search, then the counts as they follow; beside them
// the statements the screen runs, read directly (its first 100 rows and its
// counts), and the older procedures' rows read the same way. Last, the print of
// every property to PDF with the peak memory of the process.
//
//   bench_large_lists [properties] [screenshot-prefix]
//     properties  how many to build (default 20000); each has 3 addresses, a
//                 manager and 3 more people linked (4 links), 10 notes, 12
//                 statistics lines, an inspection and an authorization
//     screenshot  also saves each screen with its counts shown as
//                 <prefix>-<screen>.png (run under Xvfb at 1024 x 768 with
//                 QT_QPA_PLATFORM=xcb)
#include "BenchScreens.h"
#include "Connection.h"
#include "DM1.h"
#include "Dataset.h"
#include "OldListProcedures.h"
#include "Program.h"
#include "ReportSetupDialog.h"
#include "ReportSystem.h"
#include "TLcComboBox.h"
#include "TNewAuthorizationsFrm.h"
#include "TNewCPTED_Renewals_ReportFrm.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "TNewListOfNotesFrm.h"
#include "TNewListOfPeopleFrm.h"
#include "TNewStatsReportFrm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

// Times six list screens on a database that build() fills in blocks of 500. For each screen it
// measures the first rows shown after opening and after each refresh, then the counts, beside the
// same statements run directly and, where one is named, an older procedure read the same way. main
// drives a table of Screen entries: show() opens a screen, filter and search refresh it. rawCycle
// asks the screen for its current list and count SQL, so the raw run always matches what the
// screen just did. Last, the properties screen is shown in full and printed to a PDF chosen by the
// dialog runner, with peak memory read before and after.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void build(QSqlDatabase& db, int properties)
{
    // Two of each lookup let the area filter (902) and the types and statuses split the data. The
    // E_TYPE rows use UPDATE OR INSERT, so they hold whether or not those ids already exist.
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
        "UPDATE OR INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (941, 'Owner') MATCHING (E_TYPE_ID)",
        "UPDATE OR INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (942, 'Manager') MATCHING (E_TYPE_ID)",
        "UPDATE OR INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (943, 'Tenant') MATCHING (E_TYPE_ID)",
        "UPDATE OR INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (944, 'Agent') MATCHING (E_TYPE_ID)",
    });
    // For each property number I, area and beat alternate with I, type flips every two and status
    // every three; I = 5 gives area 902, beat 912, type 921 and status 932. Every fifth property's
    // addresses are on OAK AVE, which the properties search finds. Each of four people gets a
    // phone and a name with a scattered seven-digit number, and the second (type 942) becomes
    // primary manager. Notes with K divisible by 3 mention lighting, and the tenth note is keyed
    // by the negative property id under source 6.
    const QString block = QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = %1; DECLARE P INTEGER; DECLARE A INTEGER; DECLARE FIRST_A INTEGER;
DECLARE E INTEGER; DECLARE PH INTEGER; DECLARE K INTEGER; DECLARE MGR INTEGER;
BEGIN
  WHILE (I < %2) DO BEGIN
    P = GEN_ID(GEN_PROPERTY_ID, 1);
    INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, NUM_UNITS,
                          BASELINE_CALLS_FOR_SERVICE, BASELINE_REPORTS, BASELINE_ARRESTS)
      VALUES (:P, 'Property ' || LPAD(:I, 6, '0'), 901 + MOD(:I, 2), 911 + MOD(:I, 4), 921 + MOD(:I / 2, 2),
              931 + MOD(:I / 3, 2), MOD(:I, 300), MOD(:I, 40), MOD(:I, 20), MOD(:I, 10));
    K = 0;
    WHILE (K < 3) DO BEGIN
      A = GEN_ID(GEN_PROP_ADDRESS_ID, 1);
      IF (K = 0) THEN FIRST_A = A;
      INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE)
        VALUES (:A, :P, (100 + :K * 2) || IIF(MOD(:I, 5) = 0, ' OAK AVE', ' MAIN ST'), 'Springfield', 'IL', '62701');
      K = K + 1;
    END
    K = 0;
    WHILE (K < 4) DO BEGIN
      E = GEN_ID(GEN_ENTITY_ID, 1);
      PH = GEN_ID(GEN_PHONE_ID, 1);
      INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, PRIMARY_PHONE_ID)
        VALUES (:E, 'Pat', 'Person ' || LPAD(MOD(:E * 7919, 1000003), 7, '0'), 941 + :K, :PH);
      INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER)
        VALUES (:PH, 2, :E, 'Office', '555-' || LPAD(MOD(:I, 10000), 4, '0'));
      INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 941 + :K);
      IF (K = 1) THEN MGR = E;
      K = K + 1;
    END
    UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :FIRST_A, PRIMARY_MANAGER_ID = :MGR WHERE PROPERTY_ID = :P;
    K = 0;
    WHILE (K < 10) DO BEGIN
      INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, ENTERED_BY, NOTE, NOTES_FOLLOW_UP_DATE,
                             NOTES_ITEM_DONE, NOTE_TITLE)
        VALUES (IIF(:K = 9, 6, 1), IIF(:K = 9, -:P, :P),
                DATEADD(MOD(:I * 13 + :K * 7919, 3650 * 24 * 60) MINUTE TO TIMESTAMP '2016-01-01 08:00:00'), 'officer',
                'Visited the property; spoke with the manager about ' || IIF(MOD(:K, 3) = 0, 'lighting', 'fencing'),
                IIF(MOD(:K, 4) = 0, DATE '2026-01-01' + MOD(:I, 300), NULL), IIF(MOD(:K, 8) = 0, 'Y', 'N'),
                'Visit ' || :K);
      K = K + 1;
    END
    K = 0;
    WHILE (K < 12) DO BEGIN
      INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS, CFS_PCT_CHANGE,
                          CC_PCT_CHANGE, ARR_PCT_CHANGE, BLANK_COL)
        VALUES (:P, 2025, :K + 1, MOD(:I + :K, 30), MOD(:I + :K, 9), MOD(:I + :K, 4), 5, -5, 0, '');
      K = K + 1;
    END
    INSERT INTO AUTHORIZATIONS (AUTHORIZATIONS_ID, AUTH_PROPERTY_ID, AUTH_TITLE, AUTH_RECEIVED_ON, AUTH_EXPIRES_ON)
      VALUES (GEN_ID(GEN_AUTHORIZATIONS_ID, 1), :P, 'Authorization', DATE '2025-01-01' + MOD(:I, 700),
              IIF(MOD(:I, 4) = 0, NULL, DATE '2026-01-01' + MOD(:I, 700)));
    INSERT INTO CPTED_INSPECS (PROPERTY_ID, INSPEC_BY_ID, TITLE, START_DATE, RENEWAL_DATE)
      VALUES (:P, 1, 'Inspection', DATE '2024-01-01' + MOD(:I, 700), IIF(MOD(:I, 3) = 0, NULL, DATE '2025-06-01' + MOD(:I, 500)));
    I = I + 1;
  END
END)");
    // Blocks of 500 properties, the last clipped to the total; for example, 1200 runs [0,500),
    // [500,1000) and [1000,1200).
    for (int from = 0; from < properties; from += 500)
        fb::executeImmediate(db, block.arg(from).arg(std::min(from + 500, properties)));
    // The older procedures are created under an OLD_ prefix, so the Screen table can read them
    // beside the current ones.
    for (const char* name : {"SP3_ALL_NOTES", "SP_STATS_4", "SP_BY_START_DATE_ASC_4"})
        fb::executeImmediate(db, oldListProcedureText(QString::fromLatin1(name), QStringLiteral("OLD_") + name));
}

// Runs a statement with named values and reads every value of its first `limit`
// rows (all with -1).
long runRaw(QSqlDatabase& db, const QString& sql, const QVariantMap& params, int limit)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed prepare or exec throws DbError, which main reports and then exits with 1.
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(q.lastError().text());
    long rows = 0;
    const int cols = q.record().count();
    // The limit is checked before fetching, so with 100 a 101st row is never fetched, while -1
    // reads to the end.
    while ((limit < 0 || rows < limit) && q.next()) {
        ++rows;
        for (int c = 0; c < cols; ++c)
            q.value(c);
    }
    return rows;
}

// The screen's two statements as they stand now, read as the screen reads them.
double rawCycle(TListScreen& s, QSqlDatabase& db)
{
    QVariantMap params;
    // countSql fills params, and the same map is bound to the list statement too, so both run with
    // the screen's current filter values.
    const QString count = s.countSql(&params);
    const QString list = s.listDataset()->sqlText();
    // Only the two runs are timed: 100 list rows, then every count row.
    QElapsedTimer t;
    t.start();
    runRaw(db, list, params, 100);
    runRaw(db, count, params, -1);
    return ms(t);
}

// The older procedure read the same way: its first 100 rows in the list's order
// and the count over it.
double rawOld(QSqlDatabase& db, const QString& procedure, const QString& where, const QString& order)
{
    QElapsedTimer t;
    t.start();
    // where may be empty. The order applies only to the row read, while the count wraps the
    // unordered select.
    const QString from = QStringLiteral("SELECT * FROM %1 %2").arg(procedure, where);
    runRaw(db, from + QStringLiteral(" ORDER BY ") + order, {}, 100);
    runRaw(db, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(from), {}, -1);
    return ms(t);
}

long peakKiB()
{
    // VmHWM is the process's peak resident size in kB and does not fall here, so a later reading
    // is at least an earlier one.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// One row of the benchmark table. An empty oldProcedure prints a dash in the older column, and an
// empty filter or search skips that refresh.
struct Screen {
    const char* name;
    std::function<TListScreen*()> show;
    QString oldProcedure, oldWhere, oldOrder;
    std::function<void(TListScreen*)> filter; // a refresh with a filter
    std::function<void(TListScreen*)> search; // a refresh with a search (none: skipped)
};

void line(const char* screen, const char* what, double first, double counts, double raw, double old)
{
    // A negative old prints as a dash. Flushing makes each line appear as soon as its step ends,
    // even when output is piped.
    std::printf("%-16s %-22s first rows %8.1f ms   counts %8.1f ms   raw %8.1f ms   older body raw %s\n", screen,
                what, first, counts, raw, old < 0 ? "       -" : qPrintable(QString::asprintf("%8.1f ms", old)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // A second argument asks for screenshots, so the offscreen platform is forced only without it;
    // grabbing the screen needs a real display.
    const bool shot = argc > 2;
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    setUi(&quiet);
    const int properties = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    QTemporaryDir tmp;
    fb::Location where;
    where.path = tmp.filePath(QStringLiteral("bench.gdb"));
    // A fresh database is built in the temporary folder on every run, and a failed build exits
    // with 1.
    if (!buildBenchDatabase(where, properties, build))
        return 1;

    setProgramFolder(tmp.path() + QLatin1Char('/'));
    auto* dm = new TDM1;
    // The connect hooks and the login prompt are cleared, so the connect below needs no
    // interaction.
    dm->dbMain->beforeConnect = {};
    dm->dbMain->afterConnect = {};
    dm->dbMain->loginPrompt = false;
    dm->dbMain->location = where;
    dm->dbMain->connect();
    // Every list screen sees the user's area as id 1 named 'ALL'.
    TListScreen::userAreaProvider() = [] { return ListUserArea{1, QStringLiteral("ALL")}; };
    auto* host = new BenchHost(1020, 750);
    host->show();
    QSqlDatabase& db = dm->dbMain->db();
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    // Every dialog run through the report system is accepted. The report setup dialog is first set
    // to write to list.pdf in the temporary folder, so the print runs without input.
    ReportSystem::setDialogRunner([pdf](QDialog& d) {
        if (auto* setup = qobject_cast<ReportSetupDialog*>(&d)) {
            ReportSetupChoice c;
            c.destination = ReportDestination::File;
            c.fileName = pdf;
            setup->setChoice(c);
        }
        return int(QDialog::Accepted);
    });

    // Area 902 holds the properties with odd numbers, which is half the file.
    auto area = [](TListScreen* s) { s->combo(QStringLiteral("cxArea"))->SetKey(902); };
    // Builds a refresh that types text into the named search edit and clicks the named button. The
    // pointers are captured by value, and the callers pass string literals, so they outlive the
    // lambda.
    auto search = [](const char* edit, const char* text, const char* button) {
        return [=](TListScreen* s) {
            s->searchEdit(QString::fromLatin1(edit))->setText(QString::fromLatin1(text));
            s->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        };
    };
    // The notes and properties screens get both refreshes, and people gets only a search for names
    // starting 'person 01'. Stats, cpted dates and authorizations get only the area filter. People
    // and properties have no older procedure.
    const Screen screens[] = {
        {"notes", [] { return static_cast<TListScreen*>(TNewListOfNotesFrm::ShowList()); }, "OLD_SP3_ALL_NOTES",
         "WHERE PROP_ID > 0", "ENTERED_DATE DESC, NOTES_ID DESC", area,
         search("edSearchNotesContaining", "lighting", "BitBtn2")},
        {"stats", [] { return static_cast<TListScreen*>(TNewStatsReportFrm::ShowList()); }, "OLD_SP_STATS_4", "",
         "SP_PROPERTY_NAME, SP_PROPERTY_ID", area, {}},
        {"people", [] { return static_cast<TListScreen*>(TNewListOfPeopleFrm::ShowList()); }, {}, {}, {}, area,
         search("edSearchPeopleByStartingWith", "person 01", "BitBtn2")},
        {"cpted dates", [] { return static_cast<TListScreen*>(TNewCPTED_Renewals_ReportFrm::ShowList()); },
         "OLD_SP_BY_START_DATE_ASC_4", "", "SP_FP_PROPERTY_NAME, SP_FP_PROPERTY_ID", area, {}},
        {"authorizations", [] { return static_cast<TListScreen*>(TNewAuthorizationsFrm::ShowList()); },
         "SP_PROP_MGR_OWNER_AUTH_2_ASC", "", "SP_FP_PROPERTY_NAME, SP_FP_PROPERTY_ID", area, {}},
        {"properties", [] { return static_cast<TListScreen*>(TNewListOfAllPropertiesFrm::ShowList()); }, {}, {}, {},
         area, search("edSearchStreetNumberOrNameContaining", "oak", "BitBtn2")},
    };

    try {
        for (const Screen& sc : screens) {
            QElapsedTimer t;
            t.start();
            TListScreen* s = sc.show();
            paint();
            const double first = ms(t);
            // The timer keeps running, so counts includes the first-rows time.
            s->waitForCounts();
            const double counts = ms(t);
            // The older procedure is read before the raw cycle, on the same connection.
            const double old = sc.oldProcedure.isEmpty() ? -1 : rawOld(db, sc.oldProcedure, sc.oldWhere, sc.oldOrder);
            line(sc.name, "open", first, counts, rawCycle(*s, db), old);
            if (shot) {
                // Ten paints 50 ms apart let the screen settle before the whole screen is grabbed.
                for (int i = 0; i < 10; ++i) {
                    paint();
                    QThread::msleep(50);
                }
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QStringLiteral("%1-%2.png").arg(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(sc.name)));
            }
            // With BENCH_PLANS set in the environment, the server's plans for both statements are
            // printed.
            if (qEnvironmentVariableIsSet("BENCH_PLANS")) {
                QVariantMap params;
                std::printf("  list plan: %s\n  count plan: %s\n",
                            qPrintable(fb::statementPlan(db, s->listDataset()->sqlText())),
                            qPrintable(fb::statementPlan(db, s->countSql(&params))));
            }

            const std::pair<const char*, std::function<void(TListScreen*)>> steps[] = {{"refresh: area", sc.filter},
                                                                                       {"refresh: search", sc.search}};
            for (const auto& [what, act] : steps) {
                if (!act)
                    continue;
                // restart() times each refresh on its own, first from the action through the
                // repaint, then on until the counts arrive.
                t.restart();
                act(s);
                paint();
                const double f = ms(t);
                s->waitForCounts();
                line(sc.name, what, f, ms(t), rawCycle(*s, db), -1);
            }
            // Only the properties screen is shown in full and printed. Peak memory is read before
            // the click and again after it returns.
            if (QByteArray(sc.name) == "properties") {
                s->findChild<QPushButton*>(QStringLiteral("btnShowAll"))->click();
                s->waitForCounts();
                const long before = peakKiB();
                t.restart();
                s->findChild<QPushButton*>(QStringLiteral("BitBtn11"))->click();
                std::printf("%-16s print all rows to PDF %8.1f ms   peak memory %ld MiB (before the print %ld MiB)\n",
                            sc.name, ms(t), peakKiB() / 1024, before / 1024);
            }
            // Each screen is closed before the next is opened, so only one list is open at a time.
            s->close();
            paint();
        }
    } catch (...) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }
    paint();
    // The host is deleted before the data module, and the datasets are closed and the connection
    // dropped first.
    delete host;
    dm->datasets->closeAll();
    dm->dbMain->disconnect();
    delete dm;
    return 0;
}
