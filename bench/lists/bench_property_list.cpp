// The list of all properties on a large file: opening it, a refresh with each
// filter, "Display Multiple Addresses" on and off, the export and the print of
// every row to PDF, each beside the same statements run directly with QSqlQuery
// (the list read with every value, and the count statement).
//
//   bench_property_list [properties] [screenshot.png]
//     properties  how many to build (default 20000), each with 3 addresses and a
//                 primary manager with a phone, over 2 areas, 4 beats, 2 types and
//                 2 statuses
//     screenshot  also saves the screen with the list open (run under Xvfb at
//                 1020 x 750 with QT_QPA_PLATFORM=xcb) and the print beside it
//                 (the same name followed by ".pdf")
#include "BenchScreens.h"
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "Firebird.h"
#include "Program.h"
#include "ReportSetupDialog.h"
#include "ReportSystem.h"
#include "TLcComboBox.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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
    for (int from = 0; from < properties; from += 1000)
        fb::executeImmediate(db, block.arg(from).arg(std::min(from + 1000, properties)));
}


// Runs a statement with named values and reads every value of every row.
long runRaw(QSqlDatabase& db, const QString& sql, const QVariantMap& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(q.lastError().text());
    long rows = 0;
    const int cols = q.record().count();
    while (q.next()) {
        ++rows;
        for (int c = 0; c < cols; ++c)
            q.value(c);
    }
    return rows;
}

// The list's two statements as they stand now, run directly.
double rawCycle(TListScreen& s, QSqlDatabase& db, long* rows = nullptr)
{
    QVariantMap params;
    const QString count = s.countSql(&params);
    const QString list = s.listDataset()->sqlText();
    QElapsedTimer t;
    t.start();
    const long n = runRaw(db, list, params);
    runRaw(db, count, params);
    if (rows)
        *rows = n;
    return ms(t);
}

void report(const char* what, const std::vector<double>& screen, const std::vector<double>& raw, long rows)
{
    const double s = median(screen), r = median(raw);
    std::printf("%-28s %8.1f ms   raw statements %8.1f ms   ratio %.2f   (%ld rows)\n", what, s, r,
                r > 0 ? s / r : 0.0, rows);
}

} // namespace

int main(int argc, char** argv)
{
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
    if (!buildBenchDatabase(where, properties, build))
        return 1;

    setProgramFolder(tmp.path() + QLatin1Char('/'));
    auto* dm = new TDM1;
    dm->dbMain->beforeConnect = {};
    dm->dbMain->afterConnect = {};
    dm->dbMain->loginPrompt = false;
    dm->dbMain->location = where;
    dm->dbMain->connect();
    TListScreen::userAreaProvider() = [] { return ListUserArea{1, QStringLiteral("ALL")}; };
    auto* host = new BenchHost(1020, 750);
    host->show();
    QSqlDatabase& db = dm->dbMain->db();
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    ReportSystem::setDialogRunner([pdf](QDialog& d) {
        if (auto* setup = qobject_cast<ReportSetupDialog*>(&d)) {
            ReportSetupChoice c;
            c.destination = ReportDestination::File;
            c.fileName = pdf;
            setup->setChoice(c);
        }
        return int(QDialog::Accepted);
    });

    try {
        long rows = 0;
        std::vector<double> screen, raw;
        for (int i = 0; i < kRuns; ++i) {
            delete NewListOfAllPropertiesFrm;
            QElapsedTimer t;
            t.start();
            TNewListOfAllPropertiesFrm::ShowList();
            paint();
            screen.push_back(ms(t));
            raw.push_back(rawCycle(*NewListOfAllPropertiesFrm, db, &rows));
        }
        report("open", screen, raw, rows);
        TNewListOfAllPropertiesFrm* s = NewListOfAllPropertiesFrm;

        if (shot) {
            s->combo(QStringLiteral("cxArea"))->SetKey(901);
            s->searchEdit(QStringLiteral("edSearchStreetNumberOrNameContaining"))->setText(QStringLiteral("oak"));
            s->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
            for (int i = 0; i < 20; ++i) {
                paint();
                QThread::msleep(50);
            }
            QScreen* sc = QGuiApplication::primaryScreen();
            const QPixmap p = sc->grabWindow(0);
            p.save(QString::fromLocal8Bit(argv[2]));
            s->findChild<QPushButton*>(QStringLiteral("btnShowAll"))->click();
        }

        // A refresh with each filter alone, then everything again.
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        const auto choose = [s](const char* combo, int key) {
            return [s, combo, key] { s->combo(QString::fromLatin1(combo))->SetKey(key); };
        };
        const auto search = [s](const char* edit, const char* text, const char* refresh) {
            return [s, edit, text, refresh] {
                s->searchEdit(QString::fromLatin1(edit))->setText(QString::fromLatin1(text));
                s->findChild<QPushButton*>(QString::fromLatin1(refresh))->click();
            };
        };
        const auto click = [s](const char* name) {
            return [s, name] { s->findChild<QPushButton*>(QString::fromLatin1(name))->click(); };
        };
        const Step steps[] = {
            {"refresh: area", choose("cxArea", 901)},
            {"refresh: beat", choose("cxBeat", 911)},
            {"show all", click("btnShowAll")},
            {"refresh: type", choose("cxType", 922)},
            {"show all", click("btnShowAll")},
            {"refresh: status", choose("cxActivity", 932)},
            {"show all", click("btnShowAll")},
            {"refresh: name starting", search("edSearchPropertyNameStartingWith", "property 01", "btnPropNameRefreshList")},
            {"refresh: street containing",
             search("edSearchStreetNumberOrNameContaining", "oak", "BitBtn2")},
            {"show all", click("btnShowAll")},
            {"multiple addresses on", [s] { s->cbDisplayMultipleAddresses->click(); }},
            {"multiple addresses off", [s] { s->cbDisplayMultipleAddresses->click(); }},
        };
        for (const Step& st : steps) {
            screen.clear();
            raw.clear();
            for (int i = 0; i < kRuns; ++i) {
                QElapsedTimer t;
                t.start();
                st.act();
                paint();
                screen.push_back(ms(t));
                raw.push_back(rawCycle(*s, db, &rows));
                // Toggles and resets are measured once each way.
                if (i + 1 < kRuns && (QByteArray(st.what).startsWith("multiple") || QByteArray(st.what) == "show all"))
                    break;
            }
            report(st.what, screen, raw, rows);
        }

        screen.clear();
        raw.clear();
        QElapsedTimer t;
        t.start();
        s->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        screen.push_back(ms(t));
        raw.push_back(rawCycle(*s, db, &rows));
        report("export all rows", screen, raw, rows);

        screen.clear();
        t.restart();
        s->findChild<QPushButton*>(QStringLiteral("BitBtn11"))->click();
        screen.push_back(ms(t));
        report("print all rows to PDF", screen, raw, rows);
        if (shot)
            QFile::copy(pdf, QString::fromLocal8Bit(argv[2]) + QStringLiteral(".pdf"));
    } catch (...) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }
    delete NewListOfAllPropertiesFrm;
    delete host;
    dm->datasets->closeAll();
    dm->dbMain->disconnect();
    delete dm;
    return 0;
}
