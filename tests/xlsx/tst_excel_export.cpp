/*
 * Exercises the Excel exports against a small test database and reads each written workbook back
 * through readWorkbook. Every test starts from a fresh table of two rows, one of them with
 * non-ASCII text, a leap-day date and a text that starts with "=", the other with nulls. The tests
 * check the titled report layout, plain query exports, the mail-merge file and how errors are
 * reported through RecordingUi. They also check that exports leave the dataset's open state and
 * row as expected. The last test starts this same binary as child processes, which run only
 * exportingProgram, so it can check how removeFinishedExportFolders deals with export folders of
 * ended and running programs.
 */
#include "Connection.h"
#include "Dataset.h"
#include "Errors.h"
#include "ExcelExport.h"
#include "RecordingUi.h"
#include "TestBounds.h"
#include "TestDb.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

// Six columns: a number, a text with non-ASCII letters, an exact numeric, a
// date, a time stamp and a text that looks like a formula.
const char* kCreate =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT NUMERIC(9,2), "
    "SEEN DATE, AT_TIME TIMESTAMP, NOTE VARCHAR(20))";
// Column order matters: the expected rows below follow ID, NAME, AMOUNT, SEEN, AT_TIME, NOTE.
const char* kSelect = "SELECT ID, NAME, AMOUNT, SEEN, AT_TIME, NOTE FROM T ORDER BY ID";

// A row of n single-space cells, the form the titled export's spacing rows take when read back.
QVariantList blanks(int n) { return QVariantList(n, QStringLiteral(" ")); }

} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db_;
    // Points at the database made in init; cleanup destroys it before the database.
    std::unique_ptr<Connection> conn_;

    // The dataset is returned unopened, so each export has to open it itself.
    std::unique_ptr<Dataset> query(const QString& sql = QString::fromLatin1(kSelect))
    {
        auto ds = std::make_unique<Dataset>(conn_.get());
        ds->setSqlText(sql);
        return ds;
    }

private slots:
    // Runs before every test, so each test sees exactly the two rows inserted here.
    void init()
    {
        db_ = std::make_unique<TestDb>();
        db_->exec(QString::fromLatin1(kCreate));
        db_->exec(QStringLiteral("INSERT INTO T VALUES (1, 'Peña Zoë', 12.50, '2024-02-29', "
                                 "'2023-07-04 13:45:10', '=SUM(A1:A2)')"));
        db_->exec(QStringLiteral("INSERT INTO T VALUES (2, 'Smith', NULL, NULL, NULL, 'plain')"));
        conn_ = std::make_unique<Connection>(QStringLiteral("xlsx_export"));
        conn_->location.path = db_->path();
    }
    void cleanup()
    {
        conn_.reset();
        db_.reset();
    }

    // Columns count in base 26 with no zero digit: 26 is "Z", 27 is "AA", 702 is "ZZ", and 0 gives
    // no letters.
    void columnLetter_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
        QTest::newRow("0") << 0 << "";
    }
    void columnLetter()
    {
        QFETCH(int, n);
        QFETCH(QString, letters);
        QCOMPARE(ColumnLetter(n), letters);
    }

    void titledExportLaysOutRowsAndTypes()
    {
        RecordingUi rec;
        auto ds = query();
        // First field 1 leaves out ID, so the five labels cover NAME to NOTE, with two criteria
        // lines and one totals line.
        const QString path = ExportReportToExcel(
            *ds, 1, QStringLiteral("List of All Properties"),
            {QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Seen"), QStringLiteral("At"),
             QStringLiteral(" Note")},
            {QStringLiteral("Area   : ALL"), QStringLiteral("Beat   : ")}, {QStringLiteral("Total # : 2")});

        // The export hands the written file to the UI exactly once.
        QCOMPARE(rec.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        // The file is named after the title, with the template extension.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("List of All Properties.xltx"));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(excelExportFolder()).absoluteFilePath());
        // Neither group nor others may read the export folder.
        QCOMPARE(QFileInfo(excelExportFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
        QVERIFY(!ds->isOpen());  // closed on entry, closed again

        const ReadWorkbook wb = readWorkbook(path);
        QVERIFY(wb.isTemplate); // opened as a new workbook: its Save asks where
        QCOMPARE(wb.sheets.size(), 1);
        QVERIFY(!wb.formulas);
        // Layout read back: title in row 2, criteria in rows 4-5, totals in row 7, headings in row
        // 9, an empty row 10, data in rows 11-12 and two spacing rows. Column A holds " " in each
        // row, and dates come back as ISO text with a time.
        const QList<QVariantList> expected = {
            {" "}, {"List of All Properties"}, {" "}, {"Area   : ALL"}, {"Beat   : "}, {" "},
            {"Total # : 2"}, {" "},
            {" ", "Name", "Amount", "Seen", "At", " Note"},
            {},
            {" ", "Peña Zoë", 12.5, "2024-02-29T00:00:00", "2023-07-04T13:45:10", "=SUM(A1:A2)"},
            {" ", "Smith", QVariant(), QVariant(), QVariant(), "plain"},
            blanks(6), blanks(6)};
        // Workbook rows are 1-based, hence r + 1.
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(wb.row(r + 1), expected[r]);
        QCOMPARE(wb.maxRow.value(wb.sheets[0]), 14);
        // Amounts are stored as numbers, dates as dates, and the "=SUM" text as plain text rather
        // than a formula.
        QCOMPARE(wb.cell("C11").type, QStringLiteral("n"));
        QCOMPARE(wb.cell("D11").type, QStringLiteral("d"));
        QCOMPARE(wb.cell("F11").type, QStringLiteral("s"));
        // Column A fits the title, the other columns their own contents.
        const auto widths = wb.widths.value(wb.sheets[0]);
        // Width of A is set by the long title in A2; B is wider than the default but narrower than
        // A.
        QVERIFY(widths.value("A") > 20);
        QVERIFY(widths.value("B") > 8 && widths.value("B") < widths.value("A"));
    }

    void titledExportEdgeCases()
    {
        RecordingUi rec;
        // No criteria, no totals, first field 0: headings on row 6, data from
        // row 8 with the first column in B, and the dataset left open on row 1.
        auto ds = query();
        // Open and moved to the last row, so the test can check that the export leaves it open and
        // returns it to row 0.
        ds->open();
        ds->last();
        // One heading label with six columns: only the label row is short, and data rows still
        // span B to G.
        const QString path = ExportReportToExcel(*ds, 0, QStringLiteral("T"), {QStringLiteral("Id")}, {}, {});
        QVERIFY(ds->isOpen());
        QCOMPARE(ds->row(), 0);
        ReadWorkbook wb = readWorkbook(path);
        QCOMPARE(wb.row(1), (QVariantList{" "}));
        QCOMPARE(wb.row(2), (QVariantList{"T"}));
        for (int r : {3, 4, 5})
            QCOMPARE(wb.row(r), (QVariantList{" "}));
        QCOMPARE(wb.row(6), (QVariantList{" ", "Id"}));
        QCOMPARE(wb.row(7), QVariantList());
        QCOMPARE(wb.row(8).mid(0, 3), (QVariantList{" ", 1, "Peña Zoë"}));
        // blanks(7): column A plus the six data columns.
        QCOMPARE(wb.row(10), blanks(7));
        QCOMPARE(wb.row(11), blanks(7));

        // An empty dataset: the heading rows, the empty row, then the two " " rows.
        auto empty = query(QStringLiteral("SELECT ID, NAME FROM T WHERE ID < 0"));
        // With one criterion and one totals line the headings land on row 8; two spacing rows of A
        // plus NAME follow the empty row 9.
        wb = readWorkbook(ExportReportToExcel(*empty, 1, QStringLiteral("Empty"), {QStringLiteral("Name")},
                                              {QStringLiteral("c")}, {QStringLiteral("t")}));
        QCOMPARE(wb.row(8), (QVariantList{" ", "Name"}));
        QCOMPARE(wb.row(9), QVariantList());
        QCOMPARE(wb.row(10), blanks(2));
        QCOMPARE(wb.row(11), blanks(2));
        QCOMPARE(wb.maxRow.value(wb.sheets[0]), 11);
        QCOMPARE(rec.opened.size(), 2);
        QVERIFY(rec.opened[0] != rec.opened[1]);  // every export gets its own file
    }

    // The plain export starts in column A, with column names as headings and no title or spacing
    // rows.
    void plainExport()
    {
        RecordingUi rec;
        auto ds = query(QStringLiteral("SELECT ID, NAME, SEEN, 'x' || NAME FROM T ORDER BY ID"));
        ds->open();
        // Moved off the first row so the test can check that the export brings it back to row 0.
        ds->next();
        ReadWorkbook wb = readWorkbook(ExportQueryToExcel(*ds));
        QCOMPARE(ds->row(), 0);
        // A computed column may have no name, in which case the heading falls back to COLUMN4.
        const QString fourth = ds->column(3).name.isEmpty() ? QStringLiteral("COLUMN4") : ds->column(3).name;
        QCOMPARE(wb.row(1), (QVariantList{"ID", "NAME", "SEEN", fourth}));
        QCOMPARE(wb.row(2), (QVariantList{1, "Peña Zoë", "2024-02-29T00:00:00", "xPeña Zoë"}));
        QCOMPARE(wb.row(3), (QVariantList{2, "Smith", QVariant(), "xSmith"}));
        // One heading row plus two data rows; the empty query below gives only the heading row.
        QCOMPARE(wb.maxRow.value(wb.sheets[0]), 3);

        auto empty = query(QStringLiteral("SELECT ID, NAME FROM T WHERE ID < 0"));
        wb = readWorkbook(ExportQueryToExcel(*empty));
        QCOMPARE(wb.row(1), (QVariantList{"ID", "NAME"}));
        QCOMPARE(wb.maxRow.value(wb.sheets[0]), 1);
        QCOMPARE(rec.opened.size(), 2);
    }

    // A list longer than the rows a dataset reads on open: every row once, in
    // order, with the cells a fully read list gives, and the dataset keeps only
    // what it had read (its open read goes on afterwards as before).
    void plainExportOfALongListLeavesTheRestUnread()
    {
        RecordingUi rec;
        {
            QSqlQuery ins(db_->db());
            // 500 rows with even IDs 10 to 1008 in one transaction; with the two rows from init
            // that makes 502.
            QVERIFY(db_->db().transaction());
            ins.prepare(QStringLiteral("INSERT INTO T (ID, NAME, AMOUNT, SEEN) VALUES (?, ?, ?, ?)"));
            // Each inserted row gets an amount of id/4 and a date id days after the start of 2020.
            for (int id = 10; id < 1010; id += 2) {
                ins.addBindValue(id);
                ins.addBindValue(QStringLiteral("Row %1").arg(id));
                ins.addBindValue(id * 0.25);
                ins.addBindValue(QDate(2020, 1, 1).addDays(id));
                QVERIFY(ins.exec());
            }
            QVERIFY(db_->db().commit());
        }
        DatasetDef def;
        def.name = QStringLiteral("qLong");
        def.select = QString::fromLatin1(kSelect);
        def.keyColumns = {QStringLiteral("ID")};
        def.live = true;
        // The same checks run once with a key column and once without; the second pass reuses the
        // table as the first left it.
        for (const bool keyed : {true, false}) {
            if (!keyed)
                def.keyColumns.clear();
            Dataset ds(def, conn_.get());
            ds.open();
            if (keyed) {
                // A row posted meanwhile, which the open read brings again.
                ds.moveTo(3);
                ds.insert();
                ds.setValue(QStringLiteral("ID"), 501);
                ds.setValue(QStringLiteral("NAME"), QStringLiteral("posted"));
                ds.post();
            }
            const int held = ds.fetchedCount();
            // The open read only part of the list, so the export has to reach rows the dataset
            // never fetched.
            QVERIFY(held < 200 && ds.hasMoreRows());
            QSet<int> ids;
            const ReadWorkbook wb = readWorkbook(ExportQueryToExcel(ds));
            // The export leaves the dataset's fetched rows, its pending rows and its current row
            // as they were.
            QCOMPARE(ds.fetchedCount(), held);
            QVERIFY(ds.hasMoreRows());
            QCOMPARE(ds.row(), 0);

            // fetchAll is turned on only for building the reference dataset and reset at once, so
            // the next pass opens ds with a partial read again.
            def.fetchAll = true;
            Dataset all(def, conn_.get());
            def.fetchAll = false;
            all.open();
            const int n = ds.recordCount();
            QCOMPARE(n, all.recordCount());
            // Every record appears once, below the heading row.
            QCOMPARE(wb.maxRow.value(wb.sheets[0]), n + 1);
            for (int r = 0; r < n; ++r) {
                QVariantList expected;
                for (int c = 0; c < ds.columnCount(); ++c)
                    expected << ds.rowValue(r, c);
                const QVariantList got = wb.row(r + 2);
                // ID is compared as an integer and NAME exactly, against the values a fully read
                // list gives.
                QCOMPARE(got.value(0).toInt(), expected[0].toInt());
                QCOMPARE(got.value(1), expected[1]);
                ids << got.value(0).toInt();
            }
            // Every row of the table once (the posted one where it was posted).
            QCOMPARE(int(ids.size()), n);
            // 500 inserted rows, the two from init and the posted one.
            QCOMPARE(n, 503);
        }
    }

    void mailMergeDataReplacesTheFile()
    {
        RecordingUi rec;
        QTemporaryDir tmp;
        // A stale non-workbook file already sits at the target path.
        const QString path = tmp.filePath(QStringLiteral("ViolationData.xls"));
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("stale");
        junk.close();

        auto ds = query(QStringLiteral("SELECT ID, NAME FROM T ORDER BY ID"));
        // The two text arguments fill the VIOLATORS and RESIDENTS columns with the same values on
        // every row.
        ExportViolationMergeData(*ds, path, QStringLiteral("Ann Lee, Bo Díaz"), QStringLiteral("Cy Ng"));
        ReadWorkbook wb = readWorkbook(path);
        const QString sheet = QStringLiteral("Violation Data");
        // Unlike the titled and plain exports, this is a regular workbook with a single named
        // sheet, and it is not handed to the UI.
        QVERIFY(!wb.isTemplate);
        QCOMPARE(wb.sheets, QStringList{sheet});
        QCOMPARE(wb.row(1, sheet), (QVariantList{"ID", "NAME", "VIOLATORS", "RESIDENTS"}));
        QCOMPARE(wb.row(2, sheet), (QVariantList{1, "Peña Zoë", "Ann Lee, Bo Díaz", "Cy Ng"}));
        QCOMPARE(wb.row(3, sheet), (QVariantList{2, "Smith", "Ann Lee, Bo Díaz", "Cy Ng"}));
        QVERIFY(!ds->isOpen());

        // A second call replaces the file.
        auto one = query(QStringLiteral("SELECT NAME FROM T WHERE ID = 2"));
        // An empty text comes back as null, and "=cmd" is written as text, not as a formula.
        ExportViolationMergeData(*one, path, QString(), QStringLiteral("=cmd"));
        wb = readWorkbook(path);
        QCOMPARE(wb.row(1, sheet), (QVariantList{"NAME", "VIOLATORS", "RESIDENTS"}));
        QCOMPARE(wb.row(2, sheet), (QVariantList{"Smith", QVariant(), "=cmd"}));
        QCOMPARE(wb.maxRow.value(sheet), 2);
        QVERIFY(!wb.formulas);
        QVERIFY(rec.opened.isEmpty());
        // Only the workbook itself remains in the folder, with no temporary or hidden files beside
        // it.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ViolationData.xls")});
    }

    void errorsReachTheCallerAndLeaveNothing()
    {
        RecordingUi rec;
        QTemporaryDir tmp;
        auto ds = query();

        // A folder that does not exist: the error box, no file, the dataset closed again.
        const QString missing = tmp.filePath(QStringLiteral("gone/data.xls"));
        // guarded returns false when the call fails; the failure shows up as one entry in the
        // error list.
        QVERIFY(!guarded([&] { ExportViolationMergeData(*ds, missing, {}, {}); }));
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(rec.errors[0].contains(QStringLiteral("Cannot write the file")));
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY(!ds->isOpen());

        // A path that cannot be deleted.
        QDir(tmp.path()).mkpath(QStringLiteral("busy.xls/inside"));
        QVERIFY(!guarded([&] { ExportViolationMergeData(*ds, tmp.filePath(QStringLiteral("busy.xls")), {}, {}); }));
        QVERIFY(rec.errors.value(1).startsWith(QStringLiteral("Cannot delete the file")));

        // A first field beyond the list, and a failing query: nothing is opened.
        ds->open();
        ds->last();
        // The list has six columns, so first field 7 lies beyond it; the export still puts the
        // dataset back on row 0.
        QVERIFY(!guarded([&] { ExportReportToExcel(*ds, 7, QStringLiteral("X"), {}, {}, {}); }));
        QCOMPARE(ds->row(), 0);
        auto bad = query(QStringLiteral("SELECT NO_SUCH_COLUMN FROM T"));
        QVERIFY(!guarded([&] { ExportQueryToExcel(*bad); }));
        // Each of the four failures above added exactly one error, and nothing was handed to the
        // UI.
        QCOMPARE(rec.errors.size(), 4);
        QVERIFY(rec.opened.isEmpty());

        // No program takes the workbook: said so, with the file's name.
        struct NoOpener : RecordingUi {
            // Every open request fails, so the export has to report it.
            bool openUrl(const QUrl&) override { return false; }
        } none;
        QVERIFY(!guarded([&] { ExportQueryToExcel(*ds); }));
        // The error lands in none, the UI made last, while rec keeps its four.
        QCOMPARE(none.errors.size(), 1);
        QVERIFY(none.errors[0].startsWith(QStringLiteral("No program could open the workbook")));
    }

    // Run as a program of its own by the next test: exports one workbook, says
    // where, and ends at once ("end") or when its input closes ("hold").
    void exportingProgram()
    {
        const QString mode = qEnvironmentVariable("WM_EXPORTING_PROGRAM");
        // Without the variable, the slot does nothing in a normal test run.
        if (mode.isEmpty())
            return;
        RecordingUi rec;
        const QString path = ExportQueryToExcel(*query());
        QCOMPARE(rec.opened.size(), 1);
        // The parent reads this line to learn the folder; flushing sends it before "hold" blocks
        // on input.
        std::printf("folder: %s\n", QFile::encodeName(QFileInfo(path).absolutePath()).constData());
        std::fflush(stdout);
        if (mode == QLatin1String("hold")) {
            QFile in;
            // Reads until the parent closes its write channel, which keeps this process alive
            // meanwhile.
            QVERIFY(in.open(stdin, QIODevice::ReadOnly));
            in.readAll();
        }
    }

    // A start removes from the export folders of programs that have ended the
    // workbooks they wrote, as they wrote them, and a folder once nothing else
    // is left in it: not a running program's, not a workbook saved back, not
    // a workbook saved beside one, not one a program holds open, not a folder
    // this program did not make.
    void finishedExportFoldersGoAtTheNextStart()
    {
        // Starts this binary running only exportingProgram and returns the folder it prints, or an
        // empty string if no line comes within the time bound.
        const auto exportingProgram = [](QProcess& p, const char* mode) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("WM_EXPORTING_PROGRAM"), QLatin1String(mode));
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("exportingProgram")});
            for (;;) {
                while (p.canReadLine()) {
                    const QByteArray line = p.readLine().trimmed();
                    if (line.startsWith("folder: "))
                        return QFile::decodeName(line.mid(8));
                }
                if (!p.waitForReadyRead(testbounds::time(60000)))
                    return QString();
            }
        };
        QProcess running, untouched, savedBack, savedBeside, heldOpen;
        // This child keeps running until its input is closed further down.
        const QString runningFolder = exportingProgram(running, "hold");
        QMap<QString, QString> folders; // of the programs that end at once
        const std::pair<QProcess*, const char*> ending[] = {{&untouched, "untouched"},
                                                            {&savedBack, "saved back"},
                                                            {&savedBeside, "saved beside"},
                                                            {&heldOpen, "held open"}};
        for (const auto& [p, role] : ending) {
            folders[QLatin1String(role)] = exportingProgram(*p, "end");
            // Each of these four children has to exit cleanly before the setup goes on.
            QVERIFY(p->waitForFinished(testbounds::time(60000)) && p->exitCode() == 0);
        }
        // Export.xltx is the name the plain export gives its file.
        const auto workbook = [](const QString& folder) { return folder + QStringLiteral("/Export.xltx"); };
        const QStringList all = QStringList(folders.values()) << runningFolder;
        // Each export folder lies in the temp directory under the "wardmere-export-" prefix, and
        // each holds its workbook.
        for (const QString& folder : all)
            QVERIFY2(folder.startsWith(QDir::tempPath() + QStringLiteral("/wardmere-export-")) &&
                         QFileInfo(workbook(folder)).isFile(),
                     qPrintable(folder));
        {
            // The spreadsheet program's Save writes the edited workbook back in place.
            QFile edited(workbook(folders["saved back"]));
            QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(edited.write("the person's edited workbook") > 0);
        }
        for (const QString& name :
             {QStringLiteral("Budget 2027.xlsx"), QStringLiteral(".~lock.Budget 2027.xlsx#")}) {
            QFile beside(folders["saved beside"] + QLatin1Char('/') + name);
            QVERIFY(beside.open(QIODevice::WriteOnly));
            QVERIFY(beside.write("the person's budget") > 0);
        }
        // A program that keeps the workbook open and no lock file beside it.
        QProcess holder;
        // bash keeps file descriptor 3 open on the workbook, prints "held" and then waits on read
        // until its input closes.
        holder.start(QStringLiteral("bash"),
                     {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\" && echo held && read"),
                      workbook(folders["held open"])});
        QVERIFY(holder.waitForReadyRead(testbounds::time(10000)));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        // Has the export prefix but was not written by an exporting program, so it must stay.
        const QString notMade = QDir::temp().filePath(QStringLiteral("wardmere-export-notmade/Old.xltx"));
        QVERIFY(QDir().mkpath(QFileInfo(notMade).path()));
        QVERIFY(QFile(notMade).open(QIODevice::WriteOnly));
        RecordingUi rec;
        // This process's own export belongs to a program that is still running.
        const QString own = ExportQueryToExcel(*query());
        QCOMPARE(rec.opened.size(), 1);

        QStringList removed = removeFinishedExportFolders();
        removed.sort();
        // Removed: the untouched folder with its workbook, and the workbook beside the saved
        // files, while that folder itself stays because other files remain in it.
        QStringList expected = {folders["untouched"], workbook(folders["untouched"]),
                                workbook(folders["saved beside"])};
        expected.sort();
        QCOMPARE(removed, expected);
        // Kept: the running child's workbook, the saved-back workbook, the two saved-beside files,
        // the held-open workbook, the folder not made by an export, and this process's own
        // workbook.
        const QStringList kept = {workbook(runningFolder),
                                  workbook(folders["saved back"]),
                                  folders["saved beside"] + QStringLiteral("/Budget 2027.xlsx"),
                                  folders["saved beside"] + QStringLiteral("/.~lock.Budget 2027.xlsx#"),
                                  workbook(folders["held open"]),
                                  notMade,
                                  own};
        for (const QString& file : kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QFile edited(workbook(folders["saved back"]));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(edited.readAll(), QByteArray("the person's edited workbook"));

        // The running one ends, and the holder lets go: theirs go at the start after.
        running.closeWriteChannel();
        holder.closeWriteChannel();
        QVERIFY(running.waitForFinished(testbounds::time(60000)) && running.exitCode() == 0);
        QVERIFY(holder.waitForFinished(testbounds::time(60000)));
        removed = removeFinishedExportFolders();
        removed.sort();
        expected = {runningFolder, workbook(runningFolder), folders["held open"],
                    workbook(folders["held open"])};
        expected.sort();
        QCOMPARE(removed, expected);
        // Skips the running child's and the held-open workbooks, which have just gone.
        for (const QString& file : kept.mid(1, 3) + kept.mid(5))
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // A further call finds nothing left to remove.
        QCOMPARE(removeFinishedExportFolders(), QStringList());
        // These folders are never removed by the export code, so the test removes them itself.
        for (const QString& folder :
             {folders["saved back"], folders["saved beside"], QFileInfo(notMade).path()})
            QDir(folder).removeRecursively();
    }
};

WM_TEST_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
