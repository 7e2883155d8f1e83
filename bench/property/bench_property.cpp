// The property screen on a large file: opening it (every property, for a user of
// the area "ALL") and moving through properties while the shown page's datasets
// follow, against the same statements run directly with QSqlQuery.
//
//   bench_property [moves] [database]
//     moves     properties to move through (default 500)
//     database  an existing benchmark database to reuse; without it a new one
//               is built in a temporary folder (20,000 properties, each with 3
//               addresses, 2 phones per address, 4 people, 12 statistics lines
//               and 10 notes)
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "DM1Rules.h"
#include "Dataset.h"
#include "DbBars.h"
#include "Errors.h"
#include "Firebird.h"
#include "MdiHost.h"
#include "Program.h"
#include "PropertyHost.h"
#include "TPropertyFrm.h"
#include "UiService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProperties = 20000;
constexpr int kOpens = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Everything server-side, a block per thousand properties.
void build(QSqlDatabase& db)
{
    QStringList lookups = {
        "INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (901, 'South')",
        "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (911, 901, 'South 1')",
        "INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (921, 'Apartments')",
        "INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (931, 'Active')",
        "INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (6, 'Leasing Agent')",
    };
    fb::executeImmediateBatch(db, lookups);
    const QString block = QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = %1;
DECLARE P INTEGER; DECLARE A INTEGER; DECLARE FIRST_A INTEGER; DECLARE E INTEGER;
DECLARE K INTEGER; DECLARE J INTEGER;
BEGIN
  WHILE (I < %2) DO BEGIN
    P = GEN_ID(GEN_PROPERTY_ID, 1);
    INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, NUM_UNITS,
                          DATE_LAST_MODIFIED, MODIFIED_LAST_BY)
      VALUES (:P, 'Property ' || LPAD(:I, 5, '0'), 901, 911, 921, 931, MOD(:I, 300), CURRENT_DATE, 'admin');
    K = 0;
    WHILE (K < 3) DO BEGIN
      A = GEN_ID(GEN_PROP_ADDRESS_ID, 1);
      IF (K = 0) THEN FIRST_A = A;
      INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE)
        VALUES (:A, :P, (100 + :K * 2) || ' MAIN ST', 'Springfield', 'IL', '62701');
      J = 0;
      WHILE (J < 2) DO BEGIN
        INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER, ENTERED_DATE)
          VALUES (GEN_ID(GEN_PHONE_ID, 1), 1, :A, 'Office', '555-' || LPAD(:J, 4, '0'), CURRENT_DATE);
        J = J + 1;
      END
      K = K + 1;
    END
    UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :FIRST_A WHERE PROPERTY_ID = :P;
    K = 0;
    WHILE (K < 4) DO BEGIN
      E = GEN_ID(GEN_ENTITY_ID, 1);
      INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID)
        VALUES (:E, 'Pat', 'Person ' || :E, 3 + :K);
      INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3 + :K);
      K = K + 1;
    END
    K = 1;
    WHILE (K <= 12) DO BEGIN
      INSERT INTO EVENTS (EVENT_ID, PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS)
        VALUES (GEN_ID(GEN_EVENT_ID, 1), :P, 2024, :K, MOD(:I + :K, 17), MOD(:K, 5), MOD(:K, 3));
      K = K + 1;
    END
    K = 0;
    WHILE (K < 10) DO BEGIN
      INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, ENTERED_BY, NOTE, NOTES_ITEM_DONE, NOTE_TITLE)
        VALUES (GEN_ID(GEN_NOTES_ID, 1), 1, :P, CURRENT_TIMESTAMP, 'admin', 'Visited; spoke with the manager.', 'N',
                'Note ' || :K);
      K = K + 1;
    END
    I = I + 1;
  END
END)");
    for (int from = 0; from < kProperties; from += 1000)
        fb::executeImmediate(db, block.arg(from).arg(std::min(from + 1000, kProperties)));
}

class BenchHost : public QMainWindow, public MdiHost {
public:
    BenchHost()
    {
        area_ = new QMdiArea(this);
        setCentralWidget(area_);
        resize(1280, 960);
        setMdiHost(this);
    }
    ~BenchHost() override { setMdiHost(nullptr); }
    QWidget* hostWindow() override { return this; }
    QMdiArea* mdiArea() override { return area_; }
    void ShowWelcomePanel() override {}
    void HideWelcomePanel() override {}
    void setStatusLine(const QString&) override {}

private:
    QMdiArea* area_;
};

// Answers nothing is asked in this run; any error is printed.
class QuietUi : public UiService {
public:
    int ask(const QString& text, const QString&, MsgIcon, int) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return Btn::Ok;
    }
    void errorBox(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return true; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
};

void paint() { QApplication::processEvents(); }

struct PageRun {
    const char* page;
    QStringList rawSql;   // per move, :P the property, :A its first address
    QStringList datasets; // the page's datasets that follow the property
};

// Reads every value of a dataset's rows, as the raw side reads its results.
void touch(Dataset& ds)
{
    for (int r = 0; r < ds.recordCount(); ++r)
        for (int c = 0; c < ds.columnCount(); ++c)
            ds.rowValue(r, c);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    setUi(&quiet);
    const int moves = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;

    QTemporaryDir tmp;
    fb::Location where;
    try {
        if (argc > 2) {
            where.path = QString::fromLocal8Bit(argv[2]);
        } else {
            where.path = tmp.filePath(QStringLiteral("bench.gdb"));
            QElapsedTimer t;
            t.start();
            schema::createDatabase(where, QStringLiteral("admin"), QStringLiteral("bench-pass"));
            fb::setForcedWrites(where, false);
            {
                QSqlDatabase db = fb::open(QStringLiteral("bench_build"), where);
                build(db);
                db.close();
            }
            fb::close(QStringLiteral("bench_build"));
            std::printf("built %d properties in %.1f s\n", kProperties, ms(t) / 1000.0);
        }
    } catch (...) {
        std::fprintf(stderr, "build failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }

    setProgramFolder(tmp.path() + QLatin1Char('/'));
    auto* dm = new TDM1;
    dm->dbMain->beforeConnect = {};
    dm->dbMain->afterConnect = {};
    dm->dbMain->loginPrompt = false;
    dm->dbMain->location = where;
    if (TDM1Rules* r = dm1Rules())
        r->userName = [] { return QStringLiteral("admin"); };
    PropertyHost& h = propertyHost();
    h.userName = [] { return QStringLiteral("admin"); };
    h.agencyCountry = [] { return QStringLiteral("USA"); };
    h.mainUserAreaName = [] { return QStringLiteral("ALL"); };
    auto* host = new BenchHost;
    host->show();

    std::vector<double> opens;
    std::vector<int> ids;
    try {
        for (int i = 0; i < kOpens; ++i) {
            if (PropertyFrm) {
                PropertyFrm->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                dm->datasets->closeAll();
            }
            QElapsedTimer t;
            t.start();
            TPropertyFrm::PropertyCommand();
            paint();
            opens.push_back(ms(t));
        }
        std::printf("open: %d properties listed, median %.1f ms over %d opens\n",
                    dm->qProperty->recordCount(), median(opens), kOpens);

        const PageRun pages[] = {
            {"PropInfoTab",
             {"SELECT * FROM PROP_ADDRESS WHERE PROPERTY_ID = :P",
              "SELECT * FROM GEN_PHONES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = :A",
              "SELECT * FROM A_PHOTO_PROP WHERE A_PHOTO_PROP_PROP_ID = :P"},
             {"qPropAddr", "qPropPhone", "qAPhotoProp"}},
            {"StatsTab",
             {"SELECT * FROM EVENTS WHERE PROPERTY_ID = :P ORDER BY E_YEAR DESC, E_MONTH DESC"},
             {"qEvents"}},
            {"NotesTabAgain",
             {"SELECT * FROM GEN_NOTES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = :P "
              "ORDER BY ENTERED_DATE DESC"},
             {"qPropNotes"}},
        };
        auto* next = PropertyFrm->findChild<DbNavigationBar*>(QStringLiteral("nbProperty"))
                         ->button(DbNavigationBar::Next);
        QStringList raw;
        QList<Dataset*> following;
        int start = 100;
        for (const PageRun& pr : pages) {
            // Datasets of pages visited before keep following, as on the screen.
            raw += pr.rawSql;
            for (const QString& n : pr.datasets)
                following << dm->dataset(n);
            PropertyFrm->PageControl1->setCurrentWidget(
                PropertyFrm->PageControl1->findChild<QWidget*>(QLatin1String(pr.page)));
            paint();
            dm->qProperty->moveTo(start);
            paint();
            std::vector<double> screen;
            ids.clear();
            for (int m = 0; m < moves; ++m) {
                QElapsedTimer t;
                t.start();
                next->click();
                paint();
                for (Dataset* ds : following)
                    touch(*ds);
                screen.push_back(ms(t));
                ids.push_back(dm->qProperty->asInt(QStringLiteral("PROPERTY_ID")));
            }

            // The same statements, prepared once and re-run for the same properties.
            QSqlDatabase& db = dm->dbMain->db();
            std::vector<QSqlQuery> qs;
            for (const QString& sql : raw) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.prepare(sql))
                    throw DbError(q.lastError().text());
                qs.push_back(std::move(q));
            }
            QSqlQuery firstAddr(db);
            firstAddr.prepare(
                QStringLiteral("SELECT FIRST 1 PROP_ADDRESS_ID FROM PROP_ADDRESS WHERE PROPERTY_ID = ?"));
            std::vector<double> direct;
            long rawRows = 0;
            for (int id : ids) {
                QElapsedTimer t;
                t.start();
                firstAddr.addBindValue(id);
                firstAddr.exec();
                const QVariant a = firstAddr.next() ? firstAddr.value(0) : QVariant();
                for (size_t k = 0; k < qs.size(); ++k) {
                    QSqlQuery& q = qs[k];
                    if (raw[int(k)].contains(QLatin1String(":A")))
                        q.bindValue(0, a);
                    else if (raw[int(k)].contains(QLatin1String(":P")))
                        q.bindValue(0, id);
                    q.exec();
                    const int cols = q.record().count();
                    while (q.next()) {
                        ++rawRows;
                        for (int c = 0; c < cols; ++c)
                            q.value(c);
                    }
                }
                direct.push_back(ms(t));
            }
            const double s = median(screen), r = median(direct);
            std::printf(
                "moves on %-14s median %.2f ms (max %.2f), raw statements median %.2f ms (%.1f rows a move), "
                "ratio %.1f\n",
                pr.page, s, *std::max_element(screen.begin(), screen.end()), r,
                double(rawRows) / double(ids.size()), r > 0 ? s / r : 0.0);
            start += moves;
        }

        // The list itself read directly.
        QSqlQuery q(dm->dbMain->db());
        q.setForwardOnly(true);
        std::vector<double> rawOpen;
        for (int i = 0; i < kOpens; ++i) {
            QElapsedTimer t;
            t.start();
            q.exec(QStringLiteral(
                "SELECT * FROM PROPERTY WHERE AREA_ID >= 0 AND AREA_ID <= 9999999 ORDER BY PROPERTY_NAME"));
            const int cols = q.record().count();
            while (q.next())
                for (int c = 0; c < cols; ++c)
                    q.value(c);
            rawOpen.push_back(ms(t));
        }
        std::printf("raw property list read: median %.1f ms, open ratio %.1f\n", median(rawOpen),
                    median(opens) / std::max(0.001, median(rawOpen)));
    } catch (...) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }
    delete PropertyFrm;
    delete host;
    dm->datasets->closeAll();
    dm->dbMain->disconnect();
    delete dm;
    return 0;
}
