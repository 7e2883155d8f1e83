// Times the spreadsheet exports of a large list: a table of rows x columns
// (numbers, exact numerics, dates and texts) in an embedded database, read by a
// dataset and written by the titled, plain and mail-merge exports, and the
// workbook writer alone on the same values. Each export reports its time and
// the peak memory it added (resident high-water mark over the resident size
// before it).
//
//   bench_xlsx [rows] [columns]   (default 20000 x 25)
#include "Connection.h"
#include "Dataset.h"
#include "ExcelExport.h"
#include "RecordingUi.h"
#include "TestDb.h"
#include "XlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

QString columnType(int c)
{
    switch (c % 5) {
    case 0: return QStringLiteral("INTEGER");
    case 1: return QStringLiteral("NUMERIC(12,2)");
    case 2: return QStringLiteral("DATE");
    default: return QStringLiteral("VARCHAR(40)");
    }
}

QVariant sample(int r, int c)
{
    switch (c % 5) {
    case 0: return r * 7 + c;
    case 1: return (r % 1000) * 1.25 + c;
    case 2: return QDate(2000, 1, 1).addDays((r + c) % 9000);
    case 3: return QStringLiteral("Name %1 of column %2").arg(r).arg(c);
    default: return QStringLiteral("Straße %1, Peña").arg(r % 500);
    }
}

double seconds(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// A field of /proc/self/status in MiB.
double statusMiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// Starts a measurement: resets the high-water mark, returns the resident size.
double memoryMark()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusMiB("VmRSS");
}

double peakSince(double mark) { return statusMiB("VmHWM") - mark; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int cols = argc > 2 ? std::atoi(argv[2]) : 25;
    RecordingUi ui;  // records the hand-over instead of starting a program

    TestDb db;
    QStringList defs, names, marks;
    for (int c = 0; c < cols; ++c) {
        defs << QStringLiteral("C%1 %2").arg(c).arg(columnType(c));
        names << QStringLiteral("C%1").arg(c);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("CREATE TABLE BIG (%1)").arg(defs.join(u',')));
    QElapsedTimer t;
    t.start();
    db.db().transaction();
    QSqlQuery ins(db.db());
    ins.prepare(QStringLiteral("INSERT INTO BIG (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            ins.bindValue(c, sample(r, c));
        if (!ins.exec()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(ins.lastError().text()));
            return 1;
        }
    }
    db.db().commit();
    std::printf("filled %d rows x %d columns in %.2f s\n", rows, cols, seconds(t));

    Connection conn(QStringLiteral("bench_xlsx"));
    conn.location.path = db.path();
    Dataset ds(&conn);
    ds.setSqlText(QStringLiteral("SELECT * FROM BIG"));

    t.restart();
    ds.open();
    std::printf("dataset open (%d rows read, more unread: %s): %.2f s\n", ds.fetchedCount(),
                ds.hasMoreRows() ? "yes" : "no", seconds(t));

    // The raw read: every row through the export's pass, nothing written.
    double mark = memoryMark();
    t.restart();
    long long cells = 0;
    ds.forEachRow([&](const QVariantList& values) { cells += values.size(); });
    std::printf("rows read alone: %.2f s, +%.1f MiB peak, %lld cells\n", seconds(t), peakSince(mark), cells);

    mark = memoryMark();
    t.restart();
    QString path = ExportQueryToExcel(ds);
    std::printf("ExportQueryToExcel: %.2f s, +%.1f MiB peak, %lld bytes; dataset still holds %d rows\n",
                seconds(t), peakSince(mark), QFileInfo(path).size(), ds.fetchedCount());

    mark = memoryMark();
    t.restart();
    path = ExportReportToExcel(ds, 1, QStringLiteral("Bench"), names.mid(1), {QStringLiteral("Area : ALL")},
                               {QStringLiteral("Total : %1").arg(rows)});
    std::printf("ExportReportToExcel: %.2f s, +%.1f MiB peak, %lld bytes\n", seconds(t), peakSince(mark),
                QFileInfo(path).size());

    QTemporaryDir tmp;
    ds.close();
    mark = memoryMark();
    t.restart();
    ExportViolationMergeData(ds, tmp.filePath(QStringLiteral("merge.xls")), QStringLiteral("A, B"),
                             QStringLiteral("C"));
    std::printf("ExportViolationMergeData (dataset closed, includes reading): %.2f s, +%.1f MiB peak\n",
                seconds(t), peakSince(mark));

    mark = memoryMark();
    t.restart();
    {
        XlsxWriter w(tmp.filePath(QStringLiteral("writer.xlsx")));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                w.write(r, c, sample(r, c));
        w.save();
    }
    std::printf("writer alone: %.2f s, +%.1f MiB peak\n", seconds(t), peakSince(mark));
    QDir(excelExportFolder()).removeRecursively();
    return 0;
}
