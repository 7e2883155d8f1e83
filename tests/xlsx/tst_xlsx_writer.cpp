/*
 * Tests XlsxWriter by writing workbooks into a fresh QTemporaryDir and reading them back with
 * readWorkbook to check cell types, values, number formats and column widths. They also check that
 * bad paths, bad sheet names, out-of-range or out-of-order writes and failed saves throw AppError
 * without leaving files behind. Writers are scoped in blocks where needed, so each is destroyed
 * before the directory is inspected or the file is read.
 */
#include "Errors.h"
#include "WmTest.h"
#include "WorkbookReader.h"
#include "XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestXlsxWriter : public QObject {
    Q_OBJECT

    static QStringList filesIn(const QString& dir)
    {
        // Files only, so the directory made at "taken.xlsx" is not counted. Hidden and System are
        // included so that a leftover temporary file still shows up.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private slots:
    void cellsKeepTheirTypes()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("typed.xlsx"));
        {
            XlsxWriter w(path, QStringLiteral("Violation Data"));
            w.writeRow(0, {42, 3.25, QDate(2024, 2, 29), QDateTime(QDate(2023, 7, 4), QTime(13, 45, 10)),
                           QDateTime(QDate(2023, 7, 5), QTime(0, 0)), QTime(8, 30), true});
            // "=1+2" and "+SUM(A1)" must come back as plain strings with wb.formulas false. Both
            // the empty QVariant and the null typed QString are expected to produce no cell at
            // all.
            w.writeRow(1, {QStringLiteral("=1+2"), QStringLiteral("Peña Zoë 東京"), QStringLiteral(" "),
                           QStringLiteral(" Agency Name"), QVariant(), QByteArray("bytes é"),
                           QStringLiteral("+SUM(A1)"), QVariant(QMetaType::fromType<QString>())});
            w.write(2, 0, QString(40000, u'x'));
            w.write(2, 1, QDate(1850, 1, 2));  // before the sheet's calendar: kept as text
            w.save();
        }
        const ReadWorkbook wb = readWorkbook(path);
        QCOMPARE(wb.sheets, QStringList{QStringLiteral("Violation Data")});
        QVERIFY(!wb.formulas);

        QCOMPARE(wb.cell("A1").type, QStringLiteral("n"));
        QCOMPARE(wb.value("A1").toInt(), 42);
        QCOMPARE(wb.value("B1").toDouble(), 3.25);
        QCOMPARE(wb.cell("C1").type, QStringLiteral("d"));
        QCOMPARE(wb.value("C1").toString(), QStringLiteral("2024-02-29T00:00:00"));
        QCOMPARE(wb.cell("C1").format, QStringLiteral("mm/dd/yyyy"));
        QCOMPARE(wb.value("D1").toString(), QStringLiteral("2023-07-04T13:45:10"));
        QCOMPARE(wb.cell("E1").format, QStringLiteral("mm/dd/yyyy"));
        QCOMPARE(wb.value("F1").toString(), QStringLiteral("08:30:00"));
        QCOMPARE(wb.cell("G1").type, QStringLiteral("b"));

        QCOMPARE(wb.cell("A2").type, QStringLiteral("s"));
        QCOMPARE(wb.value("A2").toString(), QStringLiteral("=1+2"));
        QCOMPARE(wb.value("B2").toString(), QStringLiteral("Peña Zoë 東京"));
        QCOMPARE(wb.value("C2").toString(), QStringLiteral(" "));
        QCOMPARE(wb.value("D2").toString(), QStringLiteral(" Agency Name"));
        QCOMPARE(wb.cell("E2").type, QString());   // null: no cell
        QCOMPARE(wb.value("F2").toString(), QStringLiteral("bytes é"));
        QCOMPARE(wb.value("G2").toString(), QStringLiteral("+SUM(A1)"));
        QCOMPARE(wb.cell("H2").type, QString());

        QCOMPARE(wb.value("A3").toString().size(), 32767);
        QCOMPARE(wb.cell("B3").type, QStringLiteral("s"));
        // The pre-calendar date is stored as a string in the same mm/dd/yyyy layout the date
        // format shows.
        QCOMPARE(wb.value("B3").toString(), QStringLiteral("01/02/1850"));
    }

    void widthsFollowTheLongestText()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("w.xlsx"));
        XlsxWriter w(path);
        w.writeRow(0, {QStringLiteral("a"), QStringLiteral("Short"), QStringLiteral("東京東京"), 1234567});
        w.writeRow(1, {QStringLiteral("A much longer line of text"), QStringLiteral("two\nlines here"),
                       QStringLiteral("abcd"), QDate(2020, 1, 1)});
        // Widths are taken from the writer itself, before save, and are compared later with what
        // the file stores.
        const double a = w.columnWidth(0), b = w.columnWidth(1), c = w.columnWidth(2), d = w.columnWidth(3);
        w.save();
        QVERIFY(a > 26 && a < 35);
        QVERIFY(b > 10 && b < 14);        // "lines here", the longer line
        QVERIFY(c > 8);                   // wide characters count twice
        QVERIFY(d >= 10 && d < 14);       // a date shows ten characters
        QCOMPARE(w.columnWidth(7), 0.0);  // never written

        const ReadWorkbook wb = readWorkbook(path);
        // The file's width may differ from the writer's figure by less than 0.8.
        QVERIFY(qAbs(wb.widths.value(wb.sheets[0]).value("A") - a) < 0.8);
        QVERIFY(qAbs(wb.widths.value(wb.sheets[0]).value("B") - b) < 0.8);
    }

    void failuresLeaveNoFile()
    {
        QTemporaryDir tmp;
        // A folder that does not exist.
        QVERIFY_THROWS_EXCEPTION(AppError, XlsxWriter(tmp.filePath(QStringLiteral("no/such/x.xlsx"))));

        // The target is a folder: the rename fails and the temporary file goes.
        QDir(tmp.path()).mkdir(QStringLiteral("taken.xlsx"));
        {
            // The target already exists as a directory, so writing succeeds but save must throw.
            XlsxWriter w(tmp.filePath(QStringLiteral("taken.xlsx")));
            w.write(0, 0, QStringLiteral("x"));
            QVERIFY_THROWS_EXCEPTION(AppError, w.save());
        }
        // Abandoned without save.
        {
            XlsxWriter w(tmp.filePath(QStringLiteral("dropped.xlsx")));
            w.write(0, 0, 1);
        }
        // Both the failed save and the abandoned writer must leave no file in the directory.
        QCOMPARE(filesIn(tmp.path()), QStringList());

        XlsxWriter w(tmp.filePath(QStringLiteral("bounds.xlsx")));
        // Column index 16384 must be rejected.
        QVERIFY_THROWS_EXCEPTION(AppError, w.write(0, 16384, 1));
        // Rows already on disk cannot be written again; the current row can.
        w.write(3, 1, 1);
        // Column 0 after column 1 is still accepted because row 3 is the current row.
        w.write(3, 0, 1);
        QVERIFY_THROWS_EXCEPTION(AppError, w.write(2, 0, 1));
        // A sheet name containing '/' is rejected by the constructor.
        QVERIFY_THROWS_EXCEPTION(AppError, XlsxWriter(tmp.filePath(QStringLiteral("n.xlsx")), QStringLiteral("a/b")));
    }

    void saveReplacesAnExistingFile()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("r.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old contents, not a workbook");
        f.close();
        // The target already holds non-workbook bytes, which save must overwrite.
        XlsxWriter w(path);
        w.write(0, 0, QStringLiteral("new"));
        w.save();
        QCOMPARE(readWorkbook(path).value("A1").toString(), QStringLiteral("new"));
        // Only the replaced file remains, with no temporary file left beside it.
        QCOMPARE(filesIn(tmp.path()), QStringList{QStringLiteral("r.xlsx")});
    }
};

WM_TEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
