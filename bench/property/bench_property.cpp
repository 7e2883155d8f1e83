// The property screen on a large file: opening it (every property, for a user of
// the area "ALL"), moving through properties while the shown page's datasets
// follow, saving a manager (whose rules keep the property's primary manager),
// and the property search, each against the same statements run directly with
// QSqlQuery in the same run.
//
//   bench_property [properties] [moves] [database]
//     properties  size of the file built (default 20000)
//     moves       properties to move through and managers saved (default 500)
//     database    a benchmark database to reuse, built there when missing
//                 (default: one in a temporary folder); each property has 3 addresses,
//                 2 phones per address, 4 people (manager, management company,
//                 owner, other), 12 statistics lines and 10 notes
#include "BenchScreens.h"
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "DM1Rules.h"
#include "Dataset.h"
#include "DbBars.h"
#include "Errors.h"
#include "Firebird.h"
#include "Program.h"
#include "PropertyHost.h"
#include "TPropertyFrm.h"
#include "UiService.h"

#include <QAbstractButton>
#include <QLineEdit>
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

// Times the property screen against the same SQL run directly through QSqlQuery, on a database
// that build() fills server-side in blocks. main opens the screen kOpens times, then walks three
// pages by clicking Next while those pages' datasets re-read. For each page it re-runs the
// gathered raw statements for the very property ids the screen visited, so both sides read the
// same rows. benchManagerPosts and benchSearch reuse the open PropertyFrm and the TDM1 that main
// set up, so they must run after the open loop and the moves. kOpens is also the repeat count for
// the raw list read and the search.
constexpr int kOpens = 5;

// Resident memory in MiB.
double residentMiB()
{
    // Reads VmRSS from the Linux proc status file, which reports kB, so dividing by 1024 gives
    // MiB; e.g. "VmRSS:   204800 kB" gives 200.0. Where the file cannot be opened the result is 0,
    // and memory growth then prints as 0.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Takes the samples by value, so sorting leaves the caller's vector as it was. With an even count
// it returns the upper middle, e.g. {4,1,3,2} sorts to {1,2,3,4} and gives 3; an empty vector
// gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Elapsed time in milliseconds with sub-millisecond precision, taken from the timer's nanosecond
// count.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Everything server-side, a block per thousand properties.
void build(QSqlDatabase& db, int properties)
{
    // Lookup rows that every generated property points at: area 901, beat 911, type 921 and status
    // 931. benchSearch also filters on type 921.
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
      VALUES (:P, 'Property ' || LPAD(:I, 6, '0'), 901, 911, 921, 931, MOD(:I, 300), CURRENT_DATE, 'admin');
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
    // One block per thousand properties keeps each server-side statement bounded, and the last
    // block is clipped. For example, 2500 properties run [0,1000), [1000,2000) and [2000,2500),
    // while 0 runs none.
    for (int from = 0; from < properties; from += 1000)
        fb::executeImmediate(db, block.arg(from).arg(std::min(from + 1000, properties)));
}


// One page visited by the move benchmark, together with its raw counterpart.
struct PageRun {
    const char* page;
    QStringList rawSql;   // per move, :P the property, :A its first address
    QStringList datasets; // the page's datasets that follow the property
};

// Reads every value of a dataset's rows, as the raw side reads its results.
void touch(Dataset& ds)
{
    // Reading each cell makes the screen side pay for value access, just as the raw loops call
    // value() on every column.
    for (int r = 0; r < ds.recordCount(); ++r)
        for (int c = 0; c < ds.columnCount(); ++c)
            ds.rowValue(r, c);
}

// Saving the manager of successive properties on the Manager page: the post
// and its rules (the manager list re-read, the property's primary manager
// written and the property re-read), against the statements such a save needs
// at least, prepared once: the update through the view, the manager read back,
// the manager list re-read, the property's pointer and stamps written and the
// property read back.
void benchManagerPosts(TDM1& dm, int posts)
{
    // Switching to the manager page first makes qNewMgr follow the property, so each next() below
    // loads the manager row that is then edited.
    PropertyFrm->PageControl1->setCurrentWidget(
        PropertyFrm->PageControl1->findChild<QWidget*>(QStringLiteral("NewMgrTab")));
    paint();
    Dataset& mgr = *dm.qNewMgr;
    Dataset& prop = *dm.qProperty;
    // Starting a third of the way into the list keeps these properties apart from those moved
    // through from index 100 earlier, as long as the list is large enough.
    prop.moveTo(prop.recordCount() / 3);
    std::vector<double> screen;
    std::vector<int> ids;
    for (int i = 0; i < posts; ++i) {
        prop.next();
        paint();
        // Properties with no manager row are skipped untimed and their id is not kept, so the raw
        // side runs only for properties the screen actually saved.
        if (mgr.isEmpty())
            continue;
        ids.push_back(prop.asInt(QStringLiteral("PROPERTY_ID")));
        // Only the edit, the post with its rules and the repaint are timed; the move to the
        // property is not.
        QElapsedTimer t;
        t.start();
        mgr.setValue(QStringLiteral("FIRST_NAME"), QStringLiteral("Pat %1").arg(i));
        mgr.post();
        paint();
        screen.push_back(ms(t));
    }

    QSqlDatabase& db = dm.dbMain->db();
    // Each statement is prepared once and forward-only. A failed prepare throws DbError, which
    // main reports as a failure.
    auto prepared = [&](const char* sql) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QString::fromLatin1(sql)))
            throw DbError(q.lastError().text());
        return q;
    };
    // Looks up the manager's entity id for a property. It runs outside the timing, since the
    // screen already holds that row.
    QSqlQuery find = prepared("SELECT ENTITY_ID FROM ENTITY_ENH WHERE PROPERTY_ID = ? AND E_TYPE_ID = 3");
    QSqlQuery upd = prepared("UPDATE ENTITY_ENH SET FIRST_NAME = ? WHERE ENTITY_ID = ? AND PROPERTY_ID = ? "
                             "AND E_TYPE_ID = ?");
    QSqlQuery back = prepared("SELECT * FROM ENTITY_ENH WHERE (E_TYPE_ID = 3) AND ENTITY_ID = ? AND PROPERTY_ID = ? "
                              "AND E_TYPE_ID = ?");
    QSqlQuery list = prepared("SELECT * FROM ENTITY_ENH WHERE (E_TYPE_ID = 3) AND ENTITY_ENH.PROPERTY_ID = ?");
    QSqlQuery ptr = prepared("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = ?, DATE_LAST_MODIFIED = CURRENT_DATE, "
                             "MODIFIED_LAST_BY = 'admin' WHERE PROPERTY_ID = ?");
    QSqlQuery prow = prepared("SELECT * FROM PROPERTY WHERE PROPERTY_ID = ?");
    // Reads every column of every row, matching what touch() does on the screen side.
    auto drain = [](QSqlQuery& q) {
        const int cols = q.record().count();
        while (q.next())
            for (int c = 0; c < cols; ++c)
                q.value(c);
    };
    std::vector<double> raw;
    for (int id : ids) {
        find.addBindValue(id);
        find.exec();
        // With no manager row, e stays a null QVariant and is bound below as it is.
        const QVariant e = find.next() ? find.value(0) : QVariant();
        // finish() releases the lookup's result before the timed statements run on the same
        // connection.
        find.finish();
        QElapsedTimer t;
        t.start();
        // Values are added in placeholder order: the new first name, the entity, the property and
        // the manager type 3.
        upd.addBindValue(QStringLiteral("Raw"));
        upd.addBindValue(e);
        upd.addBindValue(id);
        upd.addBindValue(3);
        upd.exec();
        back.addBindValue(e);
        back.addBindValue(id);
        back.addBindValue(3);
        back.exec();
        drain(back);
        list.addBindValue(id);
        list.exec();
        drain(list);
        // Writes the manager as the property's primary manager, as the screen's rules do after a
        // post.
        ptr.addBindValue(e);
        ptr.addBindValue(id);
        ptr.exec();
        prow.addBindValue(id);
        prow.exec();
        drain(prow);
        raw.push_back(ms(t));
    }
    // The ratio is 0 when the raw median is 0, and the max prints 0 when no property had a
    // manager.
    const double s = median(screen), r = median(raw);
    std::printf("manager post with rules: median %.2f ms (max %.2f) over %d posts, raw statements median %.2f ms, "
                "ratio %.1f\n",
                s, screen.empty() ? 0.0 : *std::max_element(screen.begin(), screen.end()), int(screen.size()), r,
                r > 0 ? s / r : 0.0);
}

// The property search dataset for a prefix (ten names match), against the same
// statement read with QSqlQuery.
void benchSearch(TDM1& dm)
{
    Dataset& q = *dm.qFindPropInfo;
    // The build names properties 'Property ' plus six digits, so this prefix matches numbers 1230
    // to 1239 when at least 1240 are built. The case differs, but the raw statement compares
    // upper-cased values.
    const QString prefix = QStringLiteral("property 00123");
    std::vector<double> screen, raw;
    int rows = 0;
    for (int i = 0; i < kOpens; ++i) {
        // Closing before each timed open makes every open start from a closed dataset.
        q.close();
        QElapsedTimer t;
        t.start();
        q.setParam(QStringLiteral("STARTINGWITH"), prefix);
        // 921 is the only property type the build writes.
        q.setParam(QStringLiteral("PROPTYPEID"), 921);
        q.open();
        // rows keeps the count from the last open for the printout.
        rows = q.recordCount();
        screen.push_back(ms(t));
    }
    q.close();
    QSqlQuery r(dm.dbMain->db());
    r.setForwardOnly(true);
    // The procedure's two arguments and the filter's two values are the same prefix and type, so
    // the values are bound four times in that order below.
    r.prepare(QStringLiteral("SELECT * FROM SP_FIND_PROP_INFO(?, ?) where upper(PROPERTY_NAME) "
                             "starting with upper(?) AND TYPE_ID = ?"));
    for (int i = 0; i < kOpens; ++i) {
        QElapsedTimer t;
        t.start();
        for (const QVariant& v : {QVariant(prefix), QVariant(921), QVariant(prefix), QVariant(921)})
            r.addBindValue(v);
        r.exec();
        // Only the first ten columns of each row are read.
        while (r.next())
            for (int c = 0; c < 10; ++c)
                r.value(c);
        raw.push_back(ms(t));
    }
    std::printf("property search \"%s\": %d rows, median %.2f ms, raw statement median %.2f ms\n",
                qPrintable(prefix), rows, median(screen), median(raw));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the screens render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    setUi(&quiet);
    // Arguments that are not numbers read as 0.
    const int properties = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int moves = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 500;

    QTemporaryDir tmp;
    fb::Location where;
    where.path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : tmp.filePath(QStringLiteral("bench.gdb"));
    // A database already at the given path is reused as it is; otherwise buildBenchDatabase
    // creates it with build(). A failed build ends with exit code 1. The default path lies inside
    // tmp and is removed with it at exit.
    if (!QFile::exists(where.path) && !buildBenchDatabase(where, properties, build))
        return 1;

    setProgramFolder(tmp.path() + QLatin1Char('/'));
    auto* dm = new TDM1;
    // Clearing the connect hooks and the login prompt lets the data module connect to the
    // benchmark database without interaction.
    dm->dbMain->beforeConnect = {};
    dm->dbMain->afterConnect = {};
    dm->dbMain->loginPrompt = false;
    dm->dbMain->location = where;
    // The rules and the host both report the user 'admin', and the host reports area 'ALL', so the
    // screen opens on every property.
    if (TDM1Rules* r = dm1Rules())
        r->userName = [] { return QStringLiteral("admin"); };
    PropertyHost& h = propertyHost();
    h.userName = [] { return QStringLiteral("admin"); };
    h.agencyCountry = [] { return QStringLiteral("USA"); };
    h.mainUserAreaName = [] { return QStringLiteral("ALL"); };
    auto* host = new BenchHost(1280, 960);
    host->show();

    std::vector<double> opens;
    std::vector<int> ids;
    try {
        double grown = 0;
        for (int i = 0; i < kOpens; ++i) {
            // Each open after the first closes the previous screen and flushes its deferred
            // deletion so it is really destroyed. It also closes every dataset, so the timed open
            // re-reads everything instead of reusing loaded data.
            if (PropertyFrm) {
                PropertyFrm->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                dm->datasets->closeAll();
            }
            // Memory is sampled after the cleanup, so grown is what one open adds. Only the last
            // open's figure is printed.
            const double before = residentMiB();
            QElapsedTimer t;
            t.start();
            TPropertyFrm::PropertyCommand();
            paint();
            opens.push_back(ms(t));
            grown = residentMiB() - before;
        }
        // The database's own count is printed beside the screen's total field, so a mismatch shows
        // at a glance.
        std::printf("open: %d properties, count shown %s, median %.1f ms over %d opens, last open +%.1f MiB\n",
                    int(Dataset::scalar(*dm->dbMain, QStringLiteral("SELECT COUNT(*) FROM PROPERTY")).toInt()),
                    qPrintable(PropertyFrm->findChild<QLineEdit*>(QStringLiteral("edTotalNumProperties"))->text()),
                    median(opens), kOpens, grown);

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
        // Moves go through the navigation bar's Next button, as a user's would, rather than
        // calling next() on the dataset.
        auto* next = PropertyFrm->findChild<DbNavigationBar*>(QStringLiteral("nbProperty"))
                         ->button(DbNavigationBar::Next);
        QStringList raw;
        QList<Dataset*> following;
        // Moves on each page begin at start, which grows by moves after every page, so each page
        // walks properties it has not loaded yet.
        int start = 100;
        for (const PageRun& pr : pages) {
            // Datasets of pages visited before keep following, as on the screen.
            raw += pr.rawSql;
            // following keeps growing across pages, so each move on a later page times the re-read
            // of every dataset gathered so far, not only this page's.
            for (const QString& n : pr.datasets)
                following << dm->dataset(n);
            PropertyFrm->PageControl1->setCurrentWidget(
                PropertyFrm->PageControl1->findChild<QWidget*>(QLatin1String(pr.page)));
            paint();
            // The jump to start and its paint happen before the timed loop, which keeps them out
            // of the measurements.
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
                // The visited ids are kept for the raw side, so it reads exactly the same
                // properties.
                ids.push_back(dm->qProperty->asInt(QStringLiteral("PROPERTY_ID")));
            }

            // The same statements, prepared once and re-run for the same properties.
            QSqlDatabase& db = dm->dbMain->db();
            // All statements gathered so far are prepared once per page, matching the screen's
            // following datasets.
            std::vector<QSqlQuery> qs;
            for (const QString& sql : raw) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.prepare(sql))
                    throw DbError(q.lastError().text());
                qs.push_back(std::move(q));
            }
            QSqlQuery firstAddr(db);
            // The phone statement needs an address id. This looks up an address of the property
            // inside the timed part, since the screen reads addresses too.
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
                    // Each raw statement has a single placeholder, bound at position 0. A
                    // statement containing :A gets the address and is checked first; one with :P
                    // gets the property id. For example, the phone statement gets a and the notes
                    // statement gets id.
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
            // The ratio is the screen median over the raw median, and 0 if the raw median is 0.
            // Rows a move is the raw rows read divided by the moves.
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
            // The AREA_ID range covers every area, so this reads the whole property list in name
            // order. The open ratio keeps its divisor at no less than 0.001 ms.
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

        // Both run on the screen still open on the last page, after all the moves.
        benchManagerPosts(*dm, moves);
        benchSearch(*dm);
    } catch (...) {
        // Any exception ends the run with exit code 1 after its text is printed.
        std::fprintf(stderr, "failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }
    // The screen is deleted before its host. The datasets are closed and the connection dropped
    // before the data module is deleted.
    delete PropertyFrm;
    delete host;
    dm->datasets->closeAll();
    dm->dbMain->disconnect();
    delete dm;
    return 0;
}
