// Moving through a master with ten details: the dataset layer against the same
// statements run directly with QSqlQuery (prepared once, re-executed).
//
//   bench_dataset [moves] [masters] [database]   (defaults 1000, 20000, a temporary file)
//
// A database file named that exists is used as it is (built by an earlier run).
#include "Connection.h"
#include "Dataset.h"
#include "Errors.h"
#include "Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int kMasters = 20000;
constexpr int kDetails = 10;
constexpr int kRowsPerDetail = 5;

// Takes the vector by value so the caller's timings stay unsorted. For an even count it returns
// the upper of the two middle values: with four timings, index 2 is the third smallest. An empty
// vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Builds the schema and all its rows on the server. Each statement goes through run, which throws
// DbError with the failing SQL appended to the driver's message, so a failed build stops before
// any timing.
void build(QSqlDatabase& db)
{
    auto run = [&](const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    };
    run(QStringLiteral("CREATE TABLE MASTER_B (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), CITY VARCHAR(40), "
                       "UNITS INTEGER, OPENED DATE)"));
    for (int k = 0; k < kDetails; ++k) {
        run(QStringLiteral("CREATE TABLE DET%1 (ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER NOT NULL, "
                           "TXT VARCHAR(60), AMOUNT NUMERIC(9,2), WHEN_D DATE)").arg(k));
        run(QStringLiteral("CREATE INDEX DET%1_M ON DET%1 (M_ID)").arg(k));
    }
    // Master IDs run from 1 to kMasters with no gaps. Both runs' checks depend on this, because
    // they expect move i to land on ID i + 2.
    fb::executeImmediate(db, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO MASTER_B VALUES (:I, 'Property ' || :I, 'City ' || MOD(:I, 50), MOD(:I, 300), DATE '2020-01-01' + MOD(:I, 1000)); "
        "I = I + 1; END END").arg(kMasters));
    for (int k = 0; k < kDetails; ++k)
        fb::executeImmediate(db, QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO DET%2 VALUES (:I, 1 + :I / %3, 'detail text ' || :I, :I * 0.25, DATE '2021-06-01' + MOD(:I, 90)); "
            "I = I + 1; END END").arg(kMasters * kRowsPerDetail).arg(k).arg(kRowsPerDetail));
}

// What the detail rows of master `id` must hold, from the formulas build() used:
// each DETk holds rows I = 5 * (id - 1) ... 5 * id - 1 for master id.
QString expectedDetail(int id)
{
    // For id 2, i runs from 5 to 9. The first row is "5|2|detail text 5|1.25|2021-06-06", since 5
    // / 4.0 = 1.25 equals 5 * 0.25 and 2021-06-01 plus 5 days is 2021-06-06.
    QStringList rows;
    for (int i = kRowsPerDetail * (id - 1); i < kRowsPerDetail * id; ++i)
        rows << QStringLiteral("%1|%2|detail text %1|%3|%4")
                    .arg(i)
                    .arg(id)
                    .arg(i / 4.0, 0, 'f', 2)
                    .arg(QDate(2021, 6, 1).addDays(i % 90).toString(Qt::ISODate));
    return rows.join(QLatin1Char('/'));
}

// A row's five values as text, in the form expectedDetail() writes.
QString detailText(const QVariant& id, const QVariant& mid, const QVariant& txt, const QVariant& amount,
                   const QVariant& when)
{
    // The amount is printed with two decimals, so the NUMERIC(9,2) value read back as a double
    // gives the same text as expectedDetail's i / 4.0.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(id.toLongLong())
        .arg(mid.toLongLong())
        .arg(txt.toString())
        .arg(amount.toDouble(), 0, 'f', 2)
        .arg(when.toDate().toString(Qt::ISODate));
}

// Shared by every run, including the warm-up runs; main returns 1 if it is non-zero at the end.
int failures = 0;

// Rows in the order of their ids (the select names no order).
QString joined(QStringList rows)
{
    // Sorts on the numeric first field, not the text: as text, "10|..." would come before "9|...".
    std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('|'), 0, 0).toLongLong() < b.section(QLatin1Char('|'), 0, 0).toLongLong();
    });
    return rows.join(QLatin1Char('/'));
}

void check(int move, int k, const QString& got, int id)
{
    if (got == expectedDetail(id))
        return;
    // Every mismatch is counted, but only the first five are printed.
    if (++failures <= 5)
        std::fprintf(stderr, "move %d, detail %d: got %s, expected %s\n", move, k, qPrintable(got),
                     qPrintable(expectedDetail(id)));
}

using RawRows = std::vector<QVector<QVariant>>;

// One move of the raw side: every detail re-executed for the master key.
[[gnu::noinline]] void rawMove(std::vector<QSqlQuery>& det, const QVariant& id, std::vector<RawRows>& got)
{
    for (size_t k = 0; k < det.size(); ++k) {
        QSqlQuery& q = det[k];
        q.addBindValue(id);
        q.exec();
        // Cleared before reading, so got[k] holds only the current master's rows when the checks
        // read it.
        got[k].clear();
        while (q.next()) {
            // Five values, one for each column DETk was created with.
            QVector<QVariant> r(5);
            for (int c = 0; c < 5; ++c)
                r[c] = q.value(c);
            got[k].push_back(r);
        }
    }
}

// The same statements straight through Qt: master read whole, each detail
// prepared once and re-executed per move.
std::vector<double> runRaw(QSqlDatabase& db, int moves, double* openMs)
{
    // The open figure covers the ordered select and copying every master row into memory, to match
    // the layer's fetchAll open.
    QElapsedTimer t;
    t.start();
    QSqlQuery m(db);
    m.setForwardOnly(true);
    m.exec(QStringLiteral("SELECT * FROM MASTER_B ORDER BY ID"));
    std::vector<QVector<QVariant>> rows;
    while (m.next()) {
        QVector<QVariant> r(m.record().count());
        for (int i = 0; i < r.size(); ++i)
            r[i] = m.value(i);
        rows.push_back(r);
    }
    *openMs = t.nsecsElapsed() / 1e6;
    // Each detail statement is prepared once here; rawMove only binds and re-executes it.
    std::vector<QSqlQuery> det;
    for (int k = 0; k < kDetails; ++k) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM DET%1 WHERE M_ID = ?").arg(k));
        det.push_back(q);
    }
    std::vector<double> times;
    std::vector<RawRows> got(kDetails);
    // Move i reads rows[i + 1], so the loop also stops at the last master. The first master (ID 1)
    // is skipped, as it is on the layer side, where next() leaves the first row.
    for (int i = 0; i < moves && i + 1 < int(rows.size()); ++i) {
        t.restart();
        rawMove(det, rows[size_t(i + 1)][0], got);
        // Microseconds, the same unit runLayer uses.
        times.push_back(t.nsecsElapsed() / 1e3);
        // Checked after the clock stops, against the formulas the rows were made by.
        for (int k = 0; k < kDetails; ++k) {
            QStringList text;
            for (const auto& r : got[size_t(k)])
                text << detailText(r[0], r[1], r[2], r[3], r[4]);
            // Move i shows master ID i + 2, because IDs start at 1 and move 0 goes to the second
            // row.
            check(i, k, joined(text), i + 2);
        }
    }
    return times;
}

std::vector<double> runLayer(Connection& conn, int moves, double* openMs)
{
    // The detail datasets are created and opened before the clock starts, so the open figure
    // covers only the master.
    DatasetRegistry reg(&conn);
    DatasetDef md;
    md.name = QStringLiteral("qMaster");
    md.select = QStringLiteral("SELECT * FROM MASTER_B");
    md.orderBy = QStringLiteral("ID");
    md.keyColumns = {QStringLiteral("ID")};
    // fetchAll reads every master row on open, which is what runRaw's open loop does.
    md.fetchAll = true;
    md.live = true;
    Dataset* m = reg.create(md);
    for (int k = 0; k < kDetails; ++k) {
        DatasetDef dd;
        dd.name = QStringLiteral("qDet%1").arg(k);
        dd.select = QStringLiteral("SELECT * FROM DET%1").arg(k);
        dd.keyColumns = {QStringLiteral("ID")};
        dd.master = QStringLiteral("qMaster");
        // Each detail's M_ID follows the master's ID.
        dd.masterLinks = {{QStringLiteral("M_ID"), QStringLiteral("ID")}};
        dd.live = true;
        Dataset* d = reg.create(dd);
        d->open();
    }
    std::vector<Dataset*> details;
    for (int k = 0; k < kDetails; ++k)
        details.push_back(reg.find(QStringLiteral("qDet%1").arg(k)));
    QElapsedTimer t;
    t.start();
    m->open();
    *openMs = t.nsecsElapsed() / 1e6;
    std::vector<double> times;
    for (int i = 0; i < moves; ++i) {
        t.restart();
        // Only next() is timed. The detail rows read below must already be there when it returns,
        // because they are checked without any further call.
        m->next();
        times.push_back(t.nsecsElapsed() / 1e3);
        // Checked after the clock stops, against the formulas the rows were made by.
        const int id = int(m->value(0).toLongLong());
        // The master check works like the raw side's: move i must reach ID i + 2.
        if (id != i + 2 && ++failures <= 5)
            std::fprintf(stderr, "move %d: master %d, expected %d\n", i, id, i + 2);
        for (int k = 0; k < kDetails; ++k) {
            Dataset* d = details[size_t(k)];
            QStringList text;
            // Only the rows fetched so far are read. If more remain, "/..." is appended so the
            // comparison fails instead of passing on a partial fetch.
            for (int r = 0; r < d->fetchedCount(); ++r)
                text << detailText(d->rowValue(r, 0), d->rowValue(r, 1), d->rowValue(r, 2), d->rowValue(r, 3),
                                   d->rowValue(r, 4));
            check(i, k, joined(text) + (d->hasMoreRows() ? QStringLiteral("/...") : QString()), i + 2);
        }
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or zero argument gives at least one move.
    const int moves = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    if (argc > 2)
        kMasters = std::max(moves + 2, atoi(argv[2]));
    // Removed when main returns, together with the default database file inside it.
    QTemporaryDir dir;
    fb::Location loc;
    loc.path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("bench.fdb"));
    // A file that already exists is opened as it is; build() is skipped.
    const bool built = QFileInfo::exists(loc.path);
    try {
        if (!built)
            fb::createDatabase(loc);
        QSqlDatabase db = fb::open(QStringLiteral("bench_raw"), loc);
        QElapsedTimer t;
        t.start();
        if (!built) {
            build(db);
            std::printf("built %d masters, %d details x %d rows each in %.1f s\n", kMasters, kDetails,
                        kRowsPerDetail, t.elapsed() / 1000.0);
        }
        // The layer uses its own Connection, separate from the raw side's "bench_raw" connection.
        Connection conn(QStringLiteral("bench_layer"));
        conn.location = loc;

        // Each run overwrites these, so the open figures printed are those of the last raw run and
        // the last layer run.
        double rawOpen = 0, layerOpen = 0;
        // Warm both paths once, then measure.
        runRaw(db, 50, &rawOpen);
        runLayer(conn, 50, &layerOpen);
        // The runs alternate, raw then layer twice, so a slow spell on the machine is less likely
        // to hit only one side.
        const double raw = median(runRaw(db, moves, &rawOpen));
        const double layer = median(runLayer(conn, moves, &layerOpen));
        const double raw2 = median(runRaw(db, moves, &rawOpen));
        const double layer2 = median(runLayer(conn, moves, &layerOpen));
        // Each side's better run of two, taken in turn (a busy machine slows either).
        const double rawBest = std::min(raw, raw2);
        const double layerBest = std::min(layer, layer2);
        std::printf("open master (fetch all %d rows): raw %.1f ms, layer %.1f ms\n", kMasters, rawOpen, layerOpen);
        std::printf("median per move with %d details following (%d moves):\n", kDetails, moves);
        std::printf("  raw QSqlQuery   %.1f us (runs: %.1f, %.1f)\n", rawBest, raw, raw2);
        std::printf("  dataset layer   %.1f us (runs: %.1f, %.1f)\n", layerBest, layer, layer2);
        // A ratio above 1 means the layer is slower than the raw side.
        std::printf("  ratio           %.2f (goal <= 1.20)\n", layerBest / rawBest);
        if (failures) {
            std::fprintf(stderr, "%d moves read wrong rows\n", failures);
            return 1;
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
