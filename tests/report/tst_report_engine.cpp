/*
 * Exercises the report engine from the page layer up: font substitution and metrics, the cursor,
 * tab cells and memos on a ReportPage, the event order of a ReportShell run by ReportSystem, label
 * sheets, and the PDF, HTML, printer and preview outputs. Tests either drive a ReportPage alone
 * and inspect its recording, or hand ReportSystem a shell of callbacks and check the returned
 * ReportRecording or the written file. Dialogs are answered by a DialogAnswer installed for the
 * test's scope, and RecordingUi supplies file-chooser answers from its files list. PDF results are
 * checked by running pdfinfo and pdftotext through runTool.
 */
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "ReportPage.h"
#include "ReportPreview.h"
#include "ReportRender.h"
#include "ReportSetupDialog.h"
#include "ReportShell.h"
#include "ReportStatusWindow.h"
#include "ReportSystem.h"
#include "RunTool.h"
#include "TestBounds.h"
#include "WmTest.h"

#include "Errors.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Tolerance for comparing positions in inches that come from font measurements.
constexpr double kTol = 1e-6;

// Installs a dialog runner for the lifetime of the object.
struct DialogAnswer {
    // setDialogRunner returns the runner it replaces. That runner is kept so the destructor can
    // put it back, which also happens when a QVERIFY leaves the test early.
    explicit DialogAnswer(ReportSystem::DialogRunner r) : previous(ReportSystem::setDialogRunner(std::move(r))) {}
    ~DialogAnswer() { ReportSystem::setDialogRunner(std::move(previous)); }
    ReportSystem::DialogRunner previous;
};

// A small report: a header line and `rows` rows of text.
ReportShell rowsShell(int rows, const QString& first = QStringLiteral("Row"))
{
    ReportShell shell;
    // The row count lives in a shared_ptr captured by value, so it outlives this function and each
    // rowsShell call gets its own count.
    auto n = std::make_shared<int>(0);
    shell.onPageHeader = [](ReportPage& p) {
        p.setFont(QStringLiteral("Arial"), 10);
        p.moveTo(0.5, 0.5);
        p.printLeft(QStringLiteral("Heading %1").arg(p.pageNumber()), 0.5);
        p.newLine();
    };
    shell.onRowPrint = [n, rows, first](ReportPage& p, bool& valid) {
        p.printLeft(QStringLiteral("%1 %2").arg(first).arg(++*n), 1.0);
        p.newLine();
        // valid turns false on the row numbered rows, so onRowPrint runs exactly rows times; for
        // example, rows 3 prints Row 1, Row 2 and Row 3.
        valid = *n < rows;
    };
    return shell;
}

// Resident memory of this process in MiB.
double residentMiB()
{
    // The second field of statm is the resident page count, converted to MiB with the system page
    // size; the function returns 0 when the file cannot be read or has fewer than two fields.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // For example, 25600 resident pages of 4096 bytes give 100 MiB.
    return parts.size() > 1 ? parts.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// `pages` pages of a list: a heading and 50 rows of four cells each.
ReportShell longListShell(int pages, double* peakMiB)
{
    ReportShell shell;
    auto n = std::make_shared<int>(0);
    shell.onPageHeader = [peakMiB](ReportPage& p) {
        *peakMiB = qMax(*peakMiB, residentMiB());
        p.setFont(QStringLiteral("Arial"), 9);
        p.moveTo(0.5, 0.5);
        p.printLeft(QStringLiteral("List of Properties (Page #%1)").arg(p.pageNumber()), 0.5);
        p.newLine();
        // Tabs are rebuilt on every page. Each cell after the first starts where the previous one
        // ends, so the four columns run from 0.5 to 0.5+2.5+2.5+1.0+1.5 = 8.0.
        p.clearTabs();
        p.addTab(0.5, Justify::Left, 2.5, 2, Border::All, 0);
        p.addTab(TabCell::AfterPrevious, Justify::Left, 2.5, 2, Border::All, 0);
        p.addTab(TabCell::AfterPrevious, Justify::Right, 1.0, 2, Border::All, 0);
        p.addTab(TabCell::AfterPrevious, Justify::Left, 1.5, 2, Border::All, 0);
    };
    shell.onRowPrint = [n](ReportPage& p, bool&) {
        ++*n;
        p.printTab(QStringLiteral("Property %1 Apartments").arg(*n));
        p.printTab(QStringLiteral("%1 North Maple Street").arg(*n * 7));
        p.printTab(QString::number(*n % 500 + 1));
        p.printTab(QStringLiteral("Area %1").arg(*n % 12));
        p.newLine();
    };
    shell.onRowAfter = [n, pages](ReportPage& p, bool& valid) {
        // Rows stop after pages*50, and every 50th row except the last starts a new page. For
        // pages 2, row 50 breaks and row 100 ends the report, so each page holds exactly 50 rows.
        valid = *n < pages * 50;
        if (valid && *n % 50 == 0)
            p.newPage();
    };
    return shell;
}
}  // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void reportFontsResolveToLiberation()
    {
        const QStringList missing = ReportFonts::missingFamilies();
        // Fails early and names the missing families, because every width check below depends on
        // those fonts being installed.
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("Report fonts missing: %1. Install the Debian package fonts-liberation.")
                                .arg(missing.join(QStringLiteral(", ")))));
        const QList<QPair<QString, QString>> cases = {{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
                                                      {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
                                                      {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}};
        // Each requested family must resolve, as QFontInfo reports it, to the substitute family
        // with matching metrics.
        for (const auto& [name, family] : cases) {
            ReportFont f;
            f.name = name;
            QCOMPARE(QFontInfo(ReportFonts::layoutFont(f)).family(), family);
        }
        // Metric compatibility: Courier New is fixed pitch, so ten characters are ten times one.
        ReportFont mono;
        mono.name = QStringLiteral("Courier New");
        QVERIFY(qAbs(ReportFonts::textWidth(mono, QStringLiteral("WWWWWiiiii")) -
                     10 * ReportFonts::textWidth(mono, QStringLiteral("W"))) < 1e-3);
    }

    void cursorLinesAndFonts()
    {
        ReportPage page;
        page.setFont(QStringLiteral("Arial"), 10);
        page.setBold(true);
        page.setItalic(true);
        page.setFont(QStringLiteral("Arial"), 8);  // clears the styles
        QVERIFY(!page.font().bold && !page.font().italic);

        // Line height is in inches: an 8 pt font is 8/72 inch tall, and the line may add up to 30
        // percent on top of that.
        const double lh = page.lineHeight();
        QVERIFY(lh > 8.0 / 72 && lh < 8.0 / 72 * 1.3);
        page.moveTo(2.0, 1.0);
        page.newLine();
        // newLine returns x to the left margin and moves y down by exactly one line height.
        QCOMPARE(page.xPos(), page.leftMargin());
        QVERIFY(qAbs(page.yPos() - (1.0 + lh)) < kTol);

        // Lines left: whole lines between the cursor and the bottom margin, plus one.
        const double bottom = page.pageHeight() - page.bottomMargin();
        page.moveTo(0.5, bottom);
        QCOMPARE(page.linesLeft(), 1);
        page.moveTo(0.5, bottom - 3 * lh);
        QCOMPARE(page.linesLeft(), 4);
        page.moveTo(0.5, bottom + 0.01);
        QCOMPARE(page.linesLeft(), 0);

        // Anchors: centred and right texts are placed by their measured width.
        page.moveTo(0.5, 2.0);
        page.printCenter(QStringLiteral("Centre"), 4.25);
        page.printRight(QStringLiteral("Right"), 8.0);
        const RecordedPage& rec = page.recording().pages.first();
        const ReportOp* c = rec.findText(QStringLiteral("Centre"));
        const ReportOp* r = rec.findText(QStringLiteral("Right"));
        QVERIFY(c && r);
        QCOMPARE(c->anchor, TextAnchor::Center);
        // For centred text, left is where the drawn text starts, so left plus half its width lands
        // on the 4.25 anchor; for right text, left plus the full width lands on 8.0.
        QVERIFY(qAbs(c->left + page.textWidth(QStringLiteral("Centre")) / 2 - 4.25) < kTol);
        QVERIFY(qAbs(r->left + page.textWidth(QStringLiteral("Right")) - 8.0) < kTol);
        QCOMPARE(r->y, 2.0);
        // After printRight the cursor x stays at the right anchor.
        QVERIFY(qAbs(page.xPos() - 8.0) < kTol);

        // Tab characters move on from the cursor to the next cells.
        page.clearTabs();
        page.addTab(3.0, Justify::Left, 0, 0, 0, 0);
        page.addTab(5.0, Justify::Left, 0, 0, 0, 0);
        page.moveTo(1.0, 4.0);
        page.printWithTabs(QStringLiteral("a\tb\tc"));
        const RecordedPage& tabbed = page.recording().pages.first();
        QCOMPARE(tabbed.findText(QStringLiteral("a"))->x, 1.0);
        QCOMPARE(tabbed.findText(QStringLiteral("b"))->x, 3.0);
        QCOMPARE(tabbed.findText(QStringLiteral("c"))->x, 5.0);
        QVERIFY(tabbed.ofKind(ReportOp::Cell).isEmpty());  // bare tab stops draw no box
    }

    void tabCells_data()
    {
        // Columns: the page default shade, each cell's own shade, the border mask, and the shade
        // expected on the drawn cell. The rows show the rule: a nonzero own shade wins, zero falls
        // back to the default, and borders pass through unchanged.
        QTest::addColumn<int>("defaultShade");
        QTest::addColumn<int>("shade");
        QTest::addColumn<int>("borders");
        QTest::addColumn<int>("drawnShade");
        QTest::newRow("own shade wins") << 10 << 30 << 15 << 30;
        QTest::newRow("shade 0 takes default") << 10 << 0 << 5 << 10;
        QTest::newRow("no default, no fill") << 0 << 0 << 8 << 0;
        QTest::newRow("border mask kept") << 0 << 20 << 6 << 20;
    }
    void tabCells()
    {
        QFETCH(int, defaultShade);
        QFETCH(int, shade);
        QFETCH(int, borders);
        QFETCH(int, drawnShade);

        ReportPage page;
        page.setFont(QStringLiteral("Arial"), 8);
        page.setDefaultShade(defaultShade);
        page.clearTabs();
        page.addTab(0.5, Justify::Left, 1.5, 5, borders, shade);
        // AfterPrevious chains the cells: 0.5+1.5 gives 2.0, then 2.0+1.0 gives 3.0, which matches
        // xs below.
        page.addTab(TabCell::AfterPrevious, Justify::Center, 1.0, 1, borders, shade);
        page.addTab(TabCell::AfterPrevious, Justify::Right, 0.75, 1, borders, shade);
        page.moveTo(0.5, 3.0);
        page.printTab(QStringLiteral("left"));
        page.printTab(QString());  // fill and borders even when empty
        page.printTab(QStringLiteral("right"));

        const auto cells = page.recording().pages.first().ofKind(ReportOp::Cell);
        QCOMPARE(cells.size(), 3);
        const double xs[] = {0.5, 2.0, 3.0}, ws[] = {1.5, 1.0, 0.75};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(qAbs(cells[i].x - xs[i]) < kTol);
            QVERIFY(qAbs(cells[i].x2 - xs[i] - ws[i]) < kTol);
            QCOMPARE(cells[i].y, 3.0);
            // Each cell is one line tall and starts at the cursor y.
            QVERIFY(qAbs(cells[i].y2 - 3.0 - page.lineHeight()) < kTol);
            QCOMPARE(cells[i].borders, borders);
            QCOMPARE(cells[i].shade, drawnShade);
        }
        const auto texts = page.recording().pages.first().texts();
        // The empty middle cell still draws its box but adds no text, so only two texts are
        // recorded.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0].x, 0.5 + 0.05);  // left edge plus the margin
        QCOMPARE(texts[0].clip, QRectF(0.5, 3.0, 1.5, page.lineHeight()));  // cut at the cell
        QCOMPARE(texts[0].anchor, TextAnchor::Left);
        // Right-justified text ends 0.01 inside the cell's right edge, which is 3.0+0.75 = 3.75.
        QVERIFY(qAbs(texts[1].x - (3.75 - 0.01)) < kTol);
        QCOMPARE(texts[1].anchor, TextAnchor::Right);

        // A line advance starts again at the first cell.
        page.newLine();
        page.printTab(QStringLiteral("again"));
        // 0.55 is the first cell's edge at 0.5 plus the same 0.05 margin, showing that the tab
        // index was reset by newLine.
        QCOMPARE(page.recording().pages.first().findText(QStringLiteral("again"))->x, 0.55);
    }

    void newPageFiresFooterThenHeaderAndIsGuardedInHeader()
    {
        QStringList log;
        ReportShell shell;
        auto row = std::make_shared<int>(0);
        shell.onReportBefore = [&](ReportPage&) { log << QStringLiteral("before"); };
        shell.onReportHeader = [&](ReportPage& p) { log << QStringLiteral("report header %1").arg(p.pageNumber()); };
        shell.onPageHeader = [&](ReportPage& p) {
            log << QStringLiteral("page header %1").arg(p.pageNumber());
            p.newPage();  // ignored: a header cannot start another page
        };
        shell.onRowPrint = [&](ReportPage& p, bool&) { log << QStringLiteral("row %1 p%2").arg(++*row).arg(p.pageNumber()); };
        shell.onRowAfter = [&](ReportPage& p, bool& valid) {
            log << QStringLiteral("after %1").arg(*row);
            // Row 2 asks for a page break, so row 3 lands on page 2.
            if (*row == 2)
                p.newPage();
            // valid is set in onRowAfter, and the loop reads it only after that call; it turns
            // false after row 3, which leads to the last footer and the after-report event.
            valid = *row < 3;
        };
        shell.onPageFooter = [&](ReportPage& p) { log << QStringLiteral("footer %1").arg(p.pageNumber()); };
        shell.onReportAfter = [&](ReportPage&) { log << QStringLiteral("after report"); };

        ReportSystem sys;
        const ReportRecording rec = sys.record(shell);
        QCOMPARE(rec.pageCount(), 2);
        // The log fixes the order. Before-report and the report header run once; the page header
        // runs before the first row; onRowAfter follows each onRowPrint; a newPage fires the old
        // page's footer and then the new page's header before the next row. The newPage inside the
        // header has no effect, which is why only two pages result.
        QCOMPARE(log, (QStringList{"before", "report header 1", "page header 1", "row 1 p1", "after 1", "row 2 p1",
                                   "after 2", "footer 1", "page header 2", "row 3 p2", "after 3", "footer 2",
                                   "after report"}));
    }

    void rowPrintRunsOnceForAnEmptyReport()
    {
        int rows = 0;
        ReportShell shell;
        shell.onRowPrint = [&](ReportPage&, bool& valid) {
            ++rows;
            valid = false;
        };
        ReportSystem sys;
        // With no data, onRowPrint still runs once and one page is produced.
        QCOMPARE(sys.record(shell).pageCount(), 1);
        QCOMPARE(rows, 1);
    }

    void memoWrapsBetweenEdgesAndFlowsToTheNextPage()
    {
        ReportShell shell;
        QString text;
        // 120 numbered words make a paragraph far longer than three lines at the memo width, which
        // forces it onto a second page.
        for (int i = 1; i <= 120; ++i)
            text += QStringLiteral("word%1 ").arg(i);
        text += QStringLiteral("\r\nSecond paragraph.");
        int counted = 0;
        shell.onPageHeader = [](ReportPage& p) {
            p.moveTo(0.5, 1.0);
            p.printLeft(QStringLiteral("Header"), 0.5);
            p.newLine();
        };
        shell.onRowPrint = [&](ReportPage& p, bool& valid) {
            p.setFont(QStringLiteral("Arial"), 10);
            // Placing the cursor three lines above the bottom margin leaves room for exactly three
            // memo lines on page 1.
            p.moveTo(0.5, p.pageHeight() - p.bottomMargin() - 3 * p.lineHeight());
            MemoBuffer memo(text, 4.5, 8.0);
            // memoLines counts the lines still to print without using them up. printMemo with 0
            // prints all remaining lines, across pages when needed, after which the count is zero.
            counted = p.memoLines(memo);
            p.printMemo(memo, 0);
            QCOMPARE(p.memoLines(memo), 0);
            valid = false;
        };
        ReportSystem sys;
        const ReportRecording rec = sys.record(shell);
        QCOMPARE(rec.pageCount(), 2);

        QStringList printed;
        for (const RecordedPage& page : rec.pages)
            for (const ReportOp& op : page.texts())
                if (op.text != QLatin1String("Header")) {
                    printed << op.text;
                    QCOMPARE(op.x, 4.5);
                    // Every line must start at 4.5, end by 8.0 and stay above the page height less
                    // 0.75.
                    QVERIFY(op.left + ReportFonts::textWidth(op.font, op.text) <= 8.0 + kTol);
                    QVERIFY(op.y + ReportFonts::lineHeight(op.font) <= rec.pageSize.height() - 0.75 + kTol);
                }
        QCOMPARE(printed.size(), counted);
        QCOMPARE(printed.last(), QStringLiteral("Second paragraph."));
        // Joined and whitespace-normalised, the lines must equal the first paragraph followed by
        // the second, so nothing was lost or repeated at the page break.
        QCOMPARE(printed.join(QLatin1Char(' ')).simplified(),
                 text.left(text.indexOf(QLatin1Char('\r'))).simplified() + QStringLiteral(" Second paragraph."));
        // Three lines fit on page 1; page 2 continues under its page header.
        QCOMPARE(rec.pages[0].texts().size(), 1 + 3);
        const ReportOp first2 = rec.pages[1].texts().at(1);
        // Entry 0 on page 2 is the Header, so entry 1 is the first continued memo line, one line
        // below the header's y of 1.0.
        QVERIFY(qAbs(first2.y - (1.0 + ReportFonts::lineHeight(first2.font))) < kTol);
    }

    // The profile prints a memo's first line between 6.05 and 8.0 and the rest
    // between 4.5 and 8.0: every word comes out once, in order, within the edges
    // in force when its line was printed.
    void memoKeepsItsPlaceWhenItsEdgesChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("firstStart");
        QTest::addColumn<int>("firstLines");
        QString words;
        for (int i = 1; i <= 60; ++i)
            words += QStringLiteral("note%1 ").arg(i);
        QTest::newRow("narrow first line") << words << 6.05 << 1;
        QTest::newRow("narrow first lines") << words << 6.05 << 3;
        QTest::newRow("wide first line") << words << 4.5 << 1;
        // CR LF, an empty line, doubled spaces and a bare LF check that paragraph breaks and blank
        // lines keep their place.
        QTest::newRow("paragraphs and blanks")
            << QStringLiteral("Gate code changed.\r\n\r\nCall  the manager  before the visit; "
                              "the office closes at noon on Fridays.\nKeys at the desk.")
            << 6.05 << 1;
        QTest::newRow("a word wider than the line")
            << QStringLiteral("See %1 for the photos.").arg(QString(60, QLatin1Char('x'))) << 6.05 << 2;
    }
    void memoKeepsItsPlaceWhenItsEdgesChange()
    {
        QFETCH(QString, text);
        QFETCH(double, firstStart);
        QFETCH(int, firstLines);
        ReportPage p;
        p.setFont(QStringLiteral("Arial"), 10);
        p.moveTo(0.5, 1.0);
        MemoBuffer memo(text, firstStart, 8.0);
        p.printMemo(memo, firstLines);
        // Moving the start only affects lines still to come; the buffer keeps its position in the
        // text.
        memo.setPrintStart(4.5);
        const int rest = p.memoLines(memo);
        p.printMemo(memo, 0);
        QCOMPARE(p.memoLines(memo), 0);

        QStringList printed;
        const QList<ReportOp> texts = p.recording().pages.first().texts();
        for (int i = 0; i < texts.size(); ++i) {
            const ReportOp& op = texts[i];
            printed << op.text;
            // The first firstLines lines keep the start they were printed with, and every later
            // line starts at 4.5.
            QCOMPARE(op.x, i < firstLines ? firstStart : 4.5);
            QVERIFY(op.left + ReportFonts::textWidth(op.font, op.text) <= 8.0 + kTol);
        }
        // As many lines as counted (an empty line prints nothing but takes its place).
        QVERIFY(qAbs(p.yPos() - (1.0 + (firstLines + rest) * p.lineHeight())) < kTol);
        // Words split across lines only when wider than a line.
        QString joined = printed.join(QLatin1Char(' ')).simplified();
        QString expected = QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
        if (QTest::currentDataTag() == QLatin1String("a word wider than the line"))
            joined.remove(QRegularExpression(QStringLiteral("(?<=x) (?=x)")));
        QCOMPARE(joined, expected);
    }

    void labelGrid()
    {
        LabelShell labels;
        // The default stock is three across and ten down. An unknown stock name is refused,
        // leaving the grid as it was, and a known one is accepted.
        QCOMPARE(labels.numAcross(), 3);
        QCOMPARE(labels.numDown(), 10);
        QVERIFY(!labels.setStock(QStringLiteral("No Such Stock")));
        QVERIFY(labels.setStock(QStringLiteral("Avery 5160")));

        int n = 0;
        labels.onLabelPrint = [&](ReportPage& p, bool& valid) {
            p.setFont(QStringLiteral("Arial"), 8);
            p.printLeft(QStringLiteral("Label %1").arg(++n), 0);
            p.newLine();
            p.print(QStringLiteral("line 2 of %1").arg(n));
            // 31 labels fill the 30 places on page 1 and put one label on page 2.
            valid = n < 31;
        };
        ReportSystem sys;
        const ReportRecording rec = sys.record(labels);
        QCOMPARE(rec.pageCount(), 2);
        const ReportOp* fifth = rec.pages[0].findText(QStringLiteral("Label 5"));
        QVERIFY(fifth);
        // With three across, label 5 is second in row 2: columns step by 2.75 from 0.188, and the
        // second row starts at y 1.5.
        QVERIFY(qAbs(fifth->x - (0.188 + 2.75)) < kTol);  // second column
        QVERIFY(qAbs(fifth->y - 1.5) < kTol);             // second row
        const ReportOp* second = rec.pages[0].findText(QStringLiteral("line 2 of 5"));
        QVERIFY(qAbs(second->x - (0.188 + 2.75)) < kTol);  // a new line returns to the label's edge
        const ReportOp* last = rec.pages[1].findText(QStringLiteral("Label 31"));
        // Label 31 is first on page 2, in the top-left label place.
        QVERIFY(last && qAbs(last->x - 0.188) < kTol && qAbs(last->y - 0.5) < kTol);
    }

    void pdfOutputPerOrientation_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("size");
        // 612 x 792 points is 8.5 by 11 inches at 72 points per inch; landscape swaps the two.
        QTest::newRow("portrait") << false << "612 x 792 pts";
        QTest::newRow("landscape") << true << "792 x 612 pts";
    }
    void pdfOutputPerOrientation()
    {
        QFETCH(bool, landscape);
        QFETCH(QString, size);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        // An accented first word checks that non-ASCII text survives into the PDF text layer.
        ReportShell shell = rowsShell(70, QStringLiteral("Résumé row"));
        ReportSystem sys;
        sys.title = QStringLiteral("Smoke");
        sys.orientation = landscape ? ReportOrientation::Landscape : ReportOrientation::Portrait;
        // Breaks to a new page whenever fewer than ten lines remain, so 70 rows need at least two
        // pages.
        shell.onRowAfter = [](ReportPage& p, bool& valid) {
            if (valid && p.linesLeft() < 10)
                p.newPage();
        };
        sys.runToPdf(shell, file);

        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        QVERIFY2(info.contains(size), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))), qPrintable(info));
        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Heading 1")) && text.contains(QStringLiteral("Heading 2")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Résumé row 70")), qPrintable(text));
    }

    void htmlEscapesDatabaseText()
    {
        ReportShell shell;
        shell.onRowPrint = [](ReportPage& p, bool& valid) {
            p.setFont(QStringLiteral("Arial"), 10);
            p.moveTo(0.5, 1.0);
            // Markup in data must come out as literal text, both in plain text and inside a tab
            // cell.
            p.printLeft(QStringLiteral("<b>Smith & \"Sons\"</b><script>x</script>"), 0.5);
            p.clearTabs();
            p.addTab(0.5, Justify::Left, 2.0, 1, Border::All, 10);
            p.newLine();
            p.printTab(QStringLiteral("A<B"));
            valid = false;
        };
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.html"));
        ReportSystem sys;
        sys.title = QStringLiteral("Owners & <Tenants>");
        QVERIFY(sys.executeTo(shell, {ReportDestination::File, ReportFileFormat::Html, file}));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // Plain text, cell contents and the title are each escaped, and no raw tag from the data
        // survives.
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;Smith &amp; &quot;Sons&quot;&lt;/b&gt;&lt;script&gt;")));
        QVERIFY(html.contains(QStringLiteral(">A&lt;B<")));
        QVERIFY(html.contains(QStringLiteral("<title>Owners &amp; &lt;Tenants&gt;</title>")));
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
    }

    // A file output keeps no pages: memory stays flat however long the report.
    void longReportToFileKeepsMemoryFlat()
    {
        // 3000 pages of 50 rows make 150000 rows, enough rows for growth per page to add up.
        constexpr int kPages = 3000;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("long.pdf"));
        ReportSystem sys;
        sys.showStatus = false;
        double peak = 0;
        ReportShell shell = longListShell(kPages, &peak);
        const double before = residentMiB();
        QVERIFY(sys.executeTo(shell, {ReportDestination::File, ReportFileFormat::Pdf, file}));
        peak = qMax(peak, residentMiB());
        qInfo("%d pages to PDF: resident %.0f MiB before, peak %.0f MiB", kPages, before, peak);
        // The bound is on growth above the starting size, with the allowance taken from
        // testbounds::memory(40), not on the total.
        QVERIFY2(peak - before < testbounds::memory(40), qPrintable(QStringLiteral("grew by %1 MiB").arg(peak - before)));

        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        // The newline after the count makes the match exact, so a count such as 30000 would not
        // pass.
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(kPages))));
        auto pageText = [&](int n) {
            return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                                         QString::number(n), QStringLiteral("-layout"), file,
                                                         QStringLiteral("-")});
        };
        const QString first = pageText(1), last = pageText(kPages);
        QVERIFY(first.contains(QStringLiteral("List of Properties (Page #1)")));
        QVERIFY(first.contains(QStringLiteral("Property 1 Apartments")));
        QVERIFY(first.contains(QStringLiteral("Property 50 Apartments")));
        QVERIFY(!first.contains(QStringLiteral("Property 51 Apartments")));
        QVERIFY(last.contains(QStringLiteral("List of Properties (Page #%1)").arg(kPages)));
        // The last page starts at row kPages*50-49, which is 149951, and its second cell for the
        // last row holds 150000*7 = 1050000.
        QVERIFY(last.contains(QStringLiteral("Property %1 Apartments").arg(kPages * 50 - 49)));
        QVERIFY(last.contains(QStringLiteral("%1 North Maple Street").arg(kPages * 50 * 7)));

        // HTML the same way: every page, in order.
        const QString htmlFile = dir.filePath(QStringLiteral("long.html"));
        // Reuses peak, which the header callback keeps raising; it is not checked again here.
        ReportShell shortShell = longListShell(200, &peak);
        QVERIFY(sys.executeTo(shortShell, {ReportDestination::File, ReportFileFormat::Html, htmlFile}));
        QFile f(htmlFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // One svg element with class page is written per report page.
        QCOMPARE(html.count(QStringLiteral("<svg class=\"page\"")), 200);
        QVERIFY(html.indexOf(QStringLiteral("(Page #199)")) < html.indexOf(QStringLiteral("(Page #200)")));
        // The file must end with the closing tags, so the writer finished after the last page.
        QVERIFY(html.endsWith(QStringLiteral("</body>\n</html>\n")));
    }

    void setupDialogCancelProducesNothing()
    {
        RecordingUi rec;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cancelled.pdf"));
        QString caption;
        // The runner records the caption, fills in a file choice and then cancels, so a rejected
        // dialog must not act on the choice it holds.
        DialogAnswer answer([&](QDialog& d) {
            auto& setup = dynamic_cast<ReportSetupDialog&>(d);
            caption = setup.windowTitle();
            setup.setChoice({ReportDestination::File, ReportFileFormat::Pdf, file});
            setup.reject();
            return int(QDialog::Rejected);
        });
        bool ran = false;
        ReportShell shell;
        shell.onReportBefore = [&](ReportPage&) { ran = true; };
        ReportSystem sys;
        sys.setupCaption = QStringLiteral("Output Options");
        // execute returns false on cancel, no shell event runs, and nothing is written to the
        // folder.
        QVERIFY(!sys.execute(shell));
        QCOMPARE(caption, QStringLiteral("Output Options"));
        QVERIFY(!ran);
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void setupDialogChoosesAFileThroughTheChooser()
    {
        RecordingUi rec;
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("list"));
        // The queued chooser answer is given without an extension.
        rec.files << chosen;
        DialogAnswer answer([&](QDialog& d) {
            // The controls are looked up by object name, and the runner rejects the dialog if
            // either one is missing.
            auto* file = d.findChild<QRadioButton*>(QStringLiteral("rbFile"));
            auto* format = d.findChild<QComboBox*>(QStringLiteral("cbFormat"));
            if (!file || !format)
                return int(QDialog::Rejected);
            file->setChecked(true);
            format->setCurrentIndex(format->findText(QStringLiteral("Web Page (HTML)")));
            d.accept();  // no name typed: the chooser is asked
            return d.result();
        });
        ReportShell shell = rowsShell(3);
        ReportSystem sys;
        QVERIFY(sys.execute(shell));
        QCOMPARE(rec.chooserCaptions, QStringList{QStringLiteral("Report Setup")});
        // The chooser was asked under the default caption, and the chosen HTML format added .html
        // to the bare name.
        QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".html")));
    }

    void printerRunUsesTheChosenPrinterFullPage()
    {
        // The printer dialog is answered with a printer that writes a file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        DialogAnswer answer([&](QDialog& d) {
            auto& pd = dynamic_cast<QPrintDialog&>(d);
            // The dialog's printer is redirected to a PDF file so that the printed page can be
            // inspected.
            pd.printer()->setOutputFormat(QPrinter::PdfFormat);
            pd.printer()->setOutputFileName(file);
            return int(QDialog::Accepted);
        });
        ReportShell shell;
        shell.onRowPrint = [](ReportPage& p, bool& valid) {
            p.setFont(QStringLiteral("Arial"), 10);
            p.moveTo(0.5, 0.25);
            p.printLeft(QStringLiteral("Top left corner"), 0.5);
            valid = false;
        };
        ReportSystem sys;
        sys.orientation = ReportOrientation::Landscape;
        // The file name is left empty because the printer dialog chooses the target.
        QVERIFY(sys.executeTo(shell, {ReportDestination::Printer, ReportFileFormat::Pdf, {}}));
        QVERIFY2(runTool(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("792 x 612 pts")), qPrintable(file));
        // Full-page coordinates: the text starts half an inch from the paper's edge (36 pt).
        const QString bbox = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Top<")).match(bbox);
        QVERIFY2(m.hasMatch(), qPrintable(bbox));
        // x 36 pt is 0.5 inch; the requested y of 0.25 inch is 18 pt, checked with a wider
        // tolerance.
        QVERIFY(qAbs(m.captured(1).toDouble() - 36.0) < 1.5);
        QVERIFY(qAbs(m.captured(2).toDouble() - 18.0) < 3.0);
    }

    void handlerErrorLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("broken.pdf"));
        ReportShell shell;
        shell.onRowPrint = [](ReportPage& p, bool&) {
            p.printLeft(QStringLiteral("half"), 1);
            // The exception thrown mid-page must pass out of executeTo and leave no partial file
            // behind.
            throw AppError(QStringLiteral("'' is not a valid floating point value"));
        };
        ReportSystem sys;
        QVERIFY_THROWS_EXCEPTION(AppError, sys.executeTo(shell, {ReportDestination::File, ReportFileFormat::Pdf, file}));
        QVERIFY(!QFileInfo::exists(file));
    }

    void statusWindowCountsPages()
    {
        QStringList seen;
        ReportShell shell;
        auto n = std::make_shared<int>(0);
        shell.onRowPrint = [&, n](ReportPage& p, bool& valid) {
            if (++*n > 1)
                p.newPage();
            // Looks for a visible status window while each row runs. The newPage on the second row
            // makes the status text move on to page 2.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<ReportStatusWindow*>(w); s && s->isVisible())
                    seen << s->windowTitle() + QStringLiteral(": ") + s->statusText();
            valid = *n < 2;
        };
        ReportSystem sys;
        QTemporaryDir dir;
        QVERIFY(sys.executeTo(shell, {ReportDestination::File, ReportFileFormat::Pdf, dir.filePath("s.pdf")}));
        // One entry per row, each taken after its page had begun.
        QCOMPARE(seen, (QStringList{"Report Status: Generating page 1", "Report Status: Generating page 2"}));
    }

    void previewNavigatesZoomsAndSaves()
    {
        RecordingUi rec;
        ReportShell shell = rowsShell(3);
        // Breaks after every row but the last, giving three pages of one row each.
        shell.onRowAfter = [](ReportPage& p, bool& valid) {
            if (valid)
                p.newPage();
        };
        ReportSystem sys;
        // With a step of 20, zoom goes from 100 to 120 on zoomIn and then back through 100 to 80
        // on two zoomOuts.
        sys.previewZoomStep = 20;
        QVERIFY(sys.executeTo(shell, {ReportDestination::Preview, ReportFileFormat::Pdf, {}}));
        ReportPreview* preview = nullptr;
        // The preview is still open after executeTo returns and is found by its object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview"))
                preview = qobject_cast<ReportPreview*>(w);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Report Preview"));
        QCOMPARE(preview->pageCount(), 3);
        QCOMPARE(preview->pageText(), QStringLiteral("Page 1 of 3"));
        preview->nextPage();
        preview->lastPage();
        preview->nextPage();  // stays on the last page
        QCOMPARE(preview->pageIndex(), 2);
        preview->priorPage();
        QCOMPARE(preview->pageText(), QStringLiteral("Page 2 of 3"));
        preview->zoomIn();
        QCOMPARE(preview->zoom(), 120);
        preview->zoomOut();
        preview->zoomOut();
        QCOMPARE(preview->zoom(), 80);

        QTemporaryDir dir;
        rec.files << dir.filePath(QStringLiteral("saved.htm"));
        // The first queued chooser answer names the file, which is read back and must contain the
        // last row.
        QVERIFY(preview->saveReport());
        QFile f(dir.filePath(QStringLiteral("saved.htm")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Row 3"));
        rec.files << QString();  // cancelled chooser
        QVERIFY(!preview->saveReport());
        // Deleting the preview removes it from the top-level widgets seen by later tests.
        delete preview;
    }
};

WM_TEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
