// The property import of a generated file through its dialog (Import pressed,
// the counter drawn as it goes), beside the same statements run directly with
// QSqlQuery in one transaction, in the same run on the same database.
//
//   bench_import [lines]
//     lines  properties in the file (default 10000); every other line has a phone
#include "BenchScreens.h"
#include "Connection.h"
#include "DM1.h"
#include "Dataset.h"
#include "Program.h"
#include "TImportDlg.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Returns the generated file for any open-file prompt, so pressing btnFile picks the CSV without a
// dialog.
class FileUi : public QuietUi {
public:
    QString file;
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return file; }
};

// Gives ten fields per line; fields 6 and 7 are empty. Field 8 is "Office" on odd lines only.
// Field 9 is padded to four digits: i = 7 gives "555-0007", and i = 12345 gives "555-2345".
QStringList lineFields(int i)
{
    return {QStringLiteral("Property %1, Phase %2").arg(i).arg(i % 7),
            QStringLiteral("%1 Main St").arg(100 + i),
            QStringLiteral("Springfield"),
            QStringLiteral("OR"),
            QStringLiteral("97477"),
            QString::number(i % 300),
            {},
            {},
            i % 2 ? QStringLiteral("Office") : QString(),
            QStringLiteral("555-%1").arg(i % 10000, 4, 10, QLatin1Char('0'))};
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Expects exactly one row. finish() releases the cursor so the same prepared statement can run
// again for the next key.
int key(QSqlQuery& q)
{
    q.exec();
    q.next();
    const int k = q.value(0).toInt();
    q.finish();
    return k;
}

// The import's statements with the same values, run directly.
double rawInserts(const fb::Location& where, int lines)
{
    double took = 0;
    {
        QSqlDatabase db = fb::open(QStringLiteral("bench_raw"), where);
        QElapsedTimer t;
        t.start();
        // All lines go into one transaction, committed only after the loop.
        db.transaction();
        QSqlQuery area(db), pid(db), adid(db), phid(db), prop(db), addr(db), phone(db);
        area.prepare(QStringLiteral("SELECT AREA_ID FROM AREA WHERE AREA_NAME = 'ALL'"));
        // Every property gets the ID of area "ALL".
        const int all = key(area);
        pid.prepare(QStringLiteral("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE"));
        adid.prepare(QStringLiteral("SELECT GEN_ID(GEN_PROP_ADDRESS_ID, 1) FROM RDB$DATABASE"));
        phid.prepare(QStringLiteral("SELECT GEN_ID(GEN_PHONE_ID,1) FROM RDB$DATABASE"));
        prop.prepare(QStringLiteral(
            "INSERT INTO PROPERTY(PROPERTY_ID, PROPERTY_NAME, NUM_UNITS, AREA_ID) VALUES(?, ?, ?, ?)"));
        addr.prepare(
            QStringLiteral("INSERT INTO PROP_ADDRESS(PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, "
                           "PROP_STATE, PROP_ZIPCODE, PRIMARY_PHONE_ID) VALUES(?, ?, ?, ?, ?, ?, ?)"));
        phone.prepare(
            QStringLiteral("INSERT INTO GEN_PHONES(PHONE_ID, SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, "
                           "PHONE_TYPE, PHONE_NUMBER) VALUES(?, 1, ?, 'NOW', ?, ?)"));
        for (int i = 1; i <= lines; ++i) {
            const QStringList f = lineFields(i);
            const int p = key(pid), a = key(adid);
            // A phone key is drawn only when the line has a phone type, which is the odd lines.
            // Otherwise 0 goes into PRIMARY_PHONE_ID and no phone row is written.
            const int h = !f[8].isEmpty() ? key(phid) : 0;
            prop.addBindValue(p);
            prop.addBindValue(f[0]);
            prop.addBindValue(f[5].toInt());
            prop.addBindValue(all);
            addr.addBindValue(a);
            addr.addBindValue(p);
            // Fields 1 to 4: street, city, state and zip.
            for (int c = 1; c <= 4; ++c)
                addr.addBindValue(f[c]);
            addr.addBindValue(h);
            // A failed insert is printed and the loop continues, so the time still covers every
            // line. The phone insert's result is not checked.
            if (!prop.exec() || !addr.exec())
                std::fprintf(stderr, "raw: %s\n", qPrintable(db.lastError().text()));
            if (h) {
                phone.addBindValue(h);
                phone.addBindValue(a);
                phone.addBindValue(f[8]);
                phone.addBindValue(f[9]);
                phone.exec();
            }
        }
        // Each cursor is finished before the commit.
        for (QSqlQuery* q : {&area, &pid, &adid, &phid, &prop, &addr, &phone})
            q->finish();
        db.commit();
        took = ms(t);
    }
    fb::close(QStringLiteral("bench_raw"));
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FileUi ui;
    setUi(&ui);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;

    QTemporaryDir tmp;
    fb::Location where;
    where.path = tmp.filePath(QStringLiteral("bench.gdb"));
    // Builds the schema only: no properties, and the builder does nothing.
    if (!buildBenchDatabase(where, 0, [](QSqlDatabase&, int) {}))
        return 1;
    ui.file = tmp.filePath(QStringLiteral("properties.csv"));
    {
        QFile f(ui.file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 1; i <= lines; ++i) {
            QStringList fields = lineFields(i);
            // The name is quoted because it contains a comma, for example "Property 3, Phase 3".
            fields[0] = QLatin1Char('"') + fields[0] + QLatin1Char('"');
            f.write(fields.join(QLatin1Char(',')).toUtf8() + "\r\n");
        }
        std::printf("file: %d lines, %lld bytes\n", lines, qlonglong(f.size()));
    }

    setProgramFolder(tmp.path() + QLatin1Char('/'));
    // The data module connects straight to the bench file, with its connect hooks cleared and no
    // login prompt.
    auto* dm = new TDM1;
    dm->dbMain->beforeConnect = {};
    dm->dbMain->afterConnect = {};
    dm->dbMain->loginPrompt = false;
    dm->dbMain->location = where;
    dm->dbMain->connect();
    BenchHost host(1024, 768);
    host.show();

    double dialogMs = 0, longestGap = 0;
    int shown = 0;
    {
        TImportDlg d;
        d.show();
        paint();
        d.btnFile->click();
        QElapsedTimer gap;
        // Times the gap between consecutive records shown. The first signal only starts the timer.
        // Each gap includes the window messages handled between records.
        QObject::connect(&d, &TImportDlg::recordShown, &d, [&](int) {
            if (gap.isValid())
                longestGap = std::max(longestGap, ms(gap));
            gap.start();
            ++shown;
        });
        QElapsedTimer t;
        t.start();
        // dialogMs is the time click() takes to return, so it counts only the import work done
        // inside that call.
        d.btnRun->click();
        dialogMs = ms(t);
    }
    // Counted in the database, not taken from the dialog's counter.
    const int stored = Dataset::scalar(*dm->dbMain, QStringLiteral("SELECT COUNT(*) FROM PROPERTY")).toInt();
    std::printf("dialog: %d records shown, %d properties stored in %.0f ms (%.0f lines/s); "
                "longest time between two records (window messages run) %.2f ms\n",
                shown, stored, dialogMs, lines / (dialogMs / 1000.0), longestGap);
    // Runs after the dialog on the same database, so its rows are added to the ones the dialog
    // stored.
    const double raw = rawInserts(where, lines);
    std::printf("raw statements, same rows, one transaction: %.0f ms (%.0f lines/s); dialog/raw %.2f\n", raw,
                lines / (raw / 1000.0), dialogMs / raw);
    delete dm;
    return 0;
}
