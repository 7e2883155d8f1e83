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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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

// The same statements straight through Qt: master read whole, each detail
// prepared once and re-executed per move.
std::vector<double> runRaw(QSqlDatabase& db, int moves, double* openMs)
{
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
    std::vector<QSqlQuery> det;
    for (int k = 0; k < kDetails; ++k) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM DET%1 WHERE M_ID = ?").arg(k));
        det.push_back(q);
    }
    std::vector<double> times;
    std::vector<QVector<QVariant>> got;
    for (int i = 0; i < moves && i + 1 < int(rows.size()); ++i) {
        t.restart();
        const QVariant id = rows[size_t(i + 1)][0];
        for (auto& q : det) {
            q.addBindValue(id);
            q.exec();
            got.clear();
            while (q.next()) {
                QVector<QVariant> r(5);
                for (int c = 0; c < 5; ++c)
                    r[c] = q.value(c);
                got.push_back(r);
            }
        }
        times.push_back(t.nsecsElapsed() / 1e3);
    }
    return times;
}

std::vector<double> runLayer(Connection& conn, int moves, double* openMs)
{
    DatasetRegistry reg(&conn);
    DatasetDef md;
    md.name = QStringLiteral("qMaster");
    md.select = QStringLiteral("SELECT * FROM MASTER_B");
    md.orderBy = QStringLiteral("ID");
    md.keyColumns = {QStringLiteral("ID")};
    md.fetchAll = true;
    md.live = true;
    Dataset* m = reg.create(md);
    for (int k = 0; k < kDetails; ++k) {
        DatasetDef dd;
        dd.name = QStringLiteral("qDet%1").arg(k);
        dd.select = QStringLiteral("SELECT * FROM DET%1").arg(k);
        dd.keyColumns = {QStringLiteral("ID")};
        dd.master = QStringLiteral("qMaster");
        dd.masterLinks = {{QStringLiteral("M_ID"), QStringLiteral("ID")}};
        dd.live = true;
        Dataset* d = reg.create(dd);
        d->open();
    }
    QElapsedTimer t;
    t.start();
    m->open();
    *openMs = t.nsecsElapsed() / 1e6;
    int seen = 0;
    m->afterScroll = [&seen, &reg](Dataset&) { seen += reg.find(QStringLiteral("qDet9"))->recordCount(); };
    std::vector<double> times;
    for (int i = 0; i < moves; ++i) {
        t.restart();
        m->next();
        times.push_back(t.nsecsElapsed() / 1e3);
    }
    if (seen != moves * kRowsPerDetail)
        std::fprintf(stderr, "unexpected detail rows: %d\n", seen);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    if (argc > 2)
        kMasters = std::max(moves + 2, atoi(argv[2]));
    QTemporaryDir dir;
    fb::Location loc;
    loc.path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("bench.fdb"));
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
        Connection conn(QStringLiteral("bench_layer"));
        conn.location = loc;

        double rawOpen = 0, layerOpen = 0;
        // Warm both paths once, then measure.
        runRaw(db, 50, &rawOpen);
        runLayer(conn, 50, &layerOpen);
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
        std::printf("  ratio           %.2f (goal <= 1.30)\n", layerBest / rawBest);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
