/*
 * Exercises the report helper functions by running them on a ReportPage and checking the
 * operations it records: text, cell, line, round-rect and picture ops, with their positions, fonts
 * and pens. The agency-header tests install a header provider through ProviderScope and restore
 * the earlier one afterwards, so provider state does not carry into later tests. Pages get a fixed
 * report timestamp, which makes the date and time texts predictable. One test writes a real PDF
 * and reads word boxes back with the external pdftotext tool. The last test runs a whole
 * ReportShell through ReportSystem to check the header and footer across several pages.
 */
#include "rptTools.h"
#include "WmTest.h"

#include "Errors.h"
#include "ReportShell.h"
#include "ReportFonts.h"
#include "ReportRender.h"
#include "ReportSystem.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Absolute tolerance for positions built from sums of font metrics, where exact floating equality
// could fail on rounding.
constexpr double kTol = 1e-6;

// Fixed agency data in which only the area and the second address line vary. An empty address2 is
// how the rows test a header without that line.
AgencyHeaderInfo agency(const QString& area, const QString& address2 = QStringLiteral("Suite 200"))
{
    return {QStringLiteral("Kelverton Police Department"), QStringLiteral("100 Main Street"), address2,
            QStringLiteral("Kelverton"), QStringLiteral("CA"), QStringLiteral("90001"), area};
}

// RAII guard: the constructor installs a provider returning a copy of info and keeps the provider
// it replaced, and the destructor puts that one back. Because info is captured by value, edits to
// the caller's struct after construction are never seen; headerReadsTheAreaEachTime needs that and
// installs its own by-reference provider instead.
struct ProviderScope {
    explicit ProviderScope(AgencyHeaderInfo info)
        : previous(setAgencyHeaderProvider([info] { return info; })) {}
    ~ProviderScope() { setAgencyHeaderProvider(std::move(previous)); }
    AgencyHeaderProvider previous;
};

// Portrait letter page with a fixed report timestamp, so date and time texts can be compared
// exactly.
ReportPage portraitPage() { return ReportPage(letterSize(false), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); }
}  // namespace

class TestRptTools : public QObject {
    Q_OBJECT
private slots:
    // With area "ALL" the rows expect the full address block, and with a single area name only the
    // agency name. An empty address2 removes that line, leaving name, street and city.
    void agencyHeader_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("address2");
        QTest::addColumn<QStringList>("lines");  // centred texts, top to bottom
        const QString name = QStringLiteral("Kelverton Police Department");
        const QString city = QStringLiteral("Kelverton, CA 90001");
        QTest::newRow("ALL portrait") << false << "ALL" << "Suite 200"
                                      << QStringList{name, "100 Main Street", "Suite 200", city};
        QTest::newRow("ALL no second line") << false << "ALL" << "" << QStringList{name, "100 Main Street", city};
        QTest::newRow("one area portrait") << false << "North" << "Suite 200" << QStringList{name};
        QTest::newRow("ALL landscape") << true << "ALL" << "Suite 200"
                                       << QStringList{name, "100 Main Street", "Suite 200", city};
        QTest::newRow("one area landscape") << true << "North" << "" << QStringList{name};
    }

    // An agency whose address is not entered yet: no lone "," for its city line,
    // and the parts that are entered without a dangling separator.
    void agencyCityLine_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("line"); // empty: no text printed
        QTest::newRow("nothing entered") << "" << "" << "" << "";
        // Whitespace-only parts count as not entered, so this row prints no city line.
        QTest::newRow("blanks only") << " " << "" << " " << "";
        QTest::newRow("city only") << "Kelverton" << "" << "" << "Kelverton";
        QTest::newRow("state and zip") << "" << "CA" << "90001" << "CA 90001";
        QTest::newRow("zip only") << "" << "" << "90001" << "90001";
        QTest::newRow("city and state") << "Kelverton" << "CA" << "" << "Kelverton, CA";
    }
    // Only centre-anchored texts are kept, because the date and time are left and right anchored.
    // Address2 is left empty, so the expected list is name, street and then the city line if the
    // row has one. An empty expected line means no text op at all, not an empty one.
    void agencyCityLine()
    {
        QFETCH(QString, city);
        QFETCH(QString, state);
        QFETCH(QString, zip);
        QFETCH(QString, line);
        ProviderScope scope(AgencyHeaderInfo{QStringLiteral("Kelverton Police Department"),
                                             QStringLiteral("100 Main Street"), {}, city, state, zip,
                                             QStringLiteral("ALL")});
        ReportPage page = portraitPage();
        PrintAgencyHeaderPortrait(page);
        QStringList texts;
        for (const ReportOp& op : page.recording().pages.first().texts())
            if (op.anchor == TextAnchor::Center)
                texts << op.text;
        QStringList expected{QStringLiteral("Kelverton Police Department"), QStringLiteral("100 Main Street")};
        if (!line.isEmpty())
            expected << line;
        QCOMPARE(texts, expected);
    }
    // The cursor top and the 10-point line height are read after selecting Arial 10. All vertical
    // expectations are built from these two values and the font metrics of the recorded ops.
    void agencyHeader()
    {
        QFETCH(bool, landscape);
        QFETCH(QString, area);
        QFETCH(QString, address2);
        QFETCH(QStringList, lines);
        ProviderScope scope(agency(area, address2));

        ReportPage page(letterSize(landscape), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        page.setFont(QStringLiteral("Arial"), 10);
        const double top = page.yPos();
        const double lh10 = page.lineHeight();
        landscape ? PrintAgencyHeaderLandscape(page) : PrintAgencyHeaderPortrait(page);

        const double centre = landscape ? 5.5 : 4.25, right = landscape ? 10.5 : 8.0;
        const auto texts = page.recording().pages.first().texts();
        // Relies on the recording order: header lines first, then the date, then the time.
        QCOMPARE(texts.size(), lines.size() + 2);  // the lines, the date and the time
        // An op's y is the top of its text, so the baseline adds the ascent and the bottom also
        // adds the descent.
        auto baseline = [](const ReportOp& op) { return op.y + ReportFonts::ascent(op.font); };
        auto bottom = [&](const ReportOp& op) { return baseline(op) + ReportFonts::descent(op.font); };
        // The name line starts two 10-point lines below the cursor the caller left.
        double y = top + 2 * lh10;
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(texts[i].text, lines[i]);
            QCOMPARE(texts[i].anchor, TextAnchor::Center);
            QCOMPARE(texts[i].x, centre);
            QCOMPARE(texts[i].font.name, QStringLiteral("Arial"));
            QCOMPARE(texts[i].font.size, i == 0 ? 14.0 : 10.0);
            QCOMPARE(texts[i].font.bold, i == 0);
            if (i == 0) {
                QVERIFY(qAbs(texts[i].y - y) < kTol);
            } else {
                // Each line starts where the one above ends: the 14-point name's
                // descenders keep the address line down; 10-point lines advance by
                // their line height.
                const double expected = i == 1 ? bottom(texts[0]) : texts[i - 1].y + lh10;
                QVERIFY2(qAbs(texts[i].y - expected) < kTol, qPrintable(texts[i].text));
                // Whatever the spacing rule, no line may start above the bottom of the line before
                // it.
                QVERIFY(texts[i].y >= bottom(texts[i - 1]) - kTol);
            }
        }
        // Date and time on the last printed line (the city line, or the name
        // line), on that line's baseline.
        const ReportOp& date = texts[lines.size()];
        const ReportOp& time = texts[lines.size() + 1];
        // The expected date uses the system locale's short format, so the text follows the machine
        // running the test.
        QCOMPARE(date.text, QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
        QCOMPARE(date.x, 0.5);
        QCOMPARE(date.anchor, TextAnchor::Left);
        QCOMPARE(time.text, reportTimeText(page.reportDateTime()));
        // Accepts either form of the minute text, so 12-hour and 24-hour locales, with or without
        // a leading zero, both pass.
        QVERIFY(time.text.contains(QStringLiteral("07:09")) || time.text.contains(QStringLiteral("7:09")));
        // The time is right-aligned at the text edge (8.0 portrait, 10.5 landscape), and the date
        // is left-aligned at the 0.5 margin.
        QCOMPARE(time.x, right);
        QCOMPARE(time.anchor, TextAnchor::Right);
        const ReportOp& lineOp = texts[lines.size() - 1];
        QVERIFY(qAbs(baseline(date) - baseline(lineOp)) < kTol);
        QVERIFY(qAbs(baseline(time) - baseline(lineOp)) < kTol);
        // The lower of the two bottoms, since the date and the last line may use different fonts.
        const double lineBottom = qMax(bottom(lineOp), bottom(date));

        // The grey bar one line lower, and the cursor one line below it in the caller's font.
        const auto cells = page.recording().pages.first().ofKind(ReportOp::Cell);
        QCOMPARE(cells.size(), 1);
        // The bar's top is one 10-point line below the last line's top, but never above the lowest
        // bottom on that line. For a lone 14-point name, that bottom can lie below y plus lh10.
        QVERIFY(qAbs(cells[0].y - qMax(lineOp.y + lh10, lineBottom)) < kTol);
        QCOMPARE(cells[0].x, 0.5);
        // The bar spans margin to text edge: 8.0 − 0.5 = 7.5 in portrait and 10.5 − 0.5 = 10.0 in
        // landscape.
        QCOMPARE(cells[0].x2 - cells[0].x, landscape ? 10.0 : 7.5);
        QCOMPARE(cells[0].borders, 15);
        QCOMPARE(cells[0].shade, 40);
        // The header leaves the page font at 10 points in portrait and 8 in landscape. The cursor
        // sits one line of that font below the bar, with exactly one tab stop set.
        QCOMPARE(page.font().size, landscape ? 8.0 : 10.0);
        QVERIFY(qAbs(page.yPos() - (cells[0].y + page.lineHeight())) < kTol);
        QCOMPARE(page.tabs().size(), 1);
    }

    // The header as printed: glyph boxes read back from the PDF. Lines never
    // overlap, and the date and time share the baseline of the line they are on.
    void headerGlyphBoxesInThePdf_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("area");
        QTest::newRow("ALL portrait") << false << "ALL";
        QTest::newRow("ALL landscape") << true << "ALL";
        QTest::newRow("one area portrait") << false << "North";
        QTest::newRow("one area landscape") << true << "North";
    }
    // Renders the header and one body line to a PDF, then runs pdftotext -bbox, which writes XHTML
    // with a word element and its box for each word. The tool must be on the PATH. If it cannot
    // start or runs past 30 seconds, waitForFinished returns false and the test fails.
    void headerGlyphBoxesInThePdf()
    {
        QFETCH(bool, landscape);
        QFETCH(QString, area);
        ProviderScope scope(agency(area));
        ReportPage page(letterSize(landscape), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        page.setFont(QStringLiteral("Arial"), 10);
        landscape ? PrintAgencyHeaderLandscape(page) : PrintAgencyHeaderPortrait(page);
        // A body line printed after the header. Its first word is the last entry in the overlap
        // order, so the first row must clear the header's last line.
        page.printLeft(QStringLiteral("Gyp first row"), 0.5);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("header.pdf"));
        ReportRender::writePdf(page.recording(), file);
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        QVERIFY(tool.waitForFinished(30000));
        const QString xhtml = QString::fromUtf8(tool.readAllStandardOutput());

        // word -> (yMin, yMax) in points; a line is the words sharing a yMax.
        struct Word {
            QString text;
            double yMin, yMax;
        };
        QList<Word> words;
        // Compiled once. It captures yMin, yMax and the word text, and ignores the x coordinates;
        // y grows down the page, so yMin is the top of a box.
        static const QRegularExpression re(QStringLiteral(
            "<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
        for (auto m = re.globalMatch(xhtml); m.hasNext();) {
            const auto w = m.next();
            words.push_back({w.captured(3), w.captured(1).toDouble(), w.captured(2).toDouble()});
        }
        // Returns the first word with that exact text. A missing word comes back with yMax −1,
        // which the yMax > 0 checks catch.
        auto box = [&](const QString& text) {
            for (const Word& w : words)
                if (w.text == text)
                    return w;
            return Word{text, -1, -1};
        };
        const Word name = box(QStringLiteral("Kelverton")); // first word of the 14-point name
        QVERIFY2(name.yMax > 0, qPrintable(xhtml));
        const QString dateWord = QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
        // pdftotext splits words on spaces, so only the first space-separated piece of the locale
        // date is looked up.
        const Word date = box(dateWord.section(QLatin1Char(' '), 0, 0));
        QVERIFY2(date.yMax > 0, qPrintable(xhtml));
        // Baselines from the boxes: the family's ascent share of the box height.
        ReportFont arial;
        // Estimates a baseline from a box by splitting it in the font's ascent-to-descent ratio.
        // For example, if the ascent were three times the descent, share is 0.75 and a box from
        // 100 to 112 gives a baseline at 109.
        const double share = ReportFonts::ascent(arial) / (ReportFonts::ascent(arial) + ReportFonts::descent(arial));
        auto baselineOf = [&](const Word& w) { return w.yMin + share * (w.yMax - w.yMin); };
        // A single-area header has only the name, so the order is the name and then the body line.
        // ALL adds the street, second address and city words between them.
        QStringList order{QStringLiteral("Kelverton")};
        if (area == QLatin1String("ALL"))
            order << QStringLiteral("Main") << QStringLiteral("Suite") << QStringLiteral("CA");
        order << QStringLiteral("Gyp");
        // Top to bottom, each line's box starts at or below the end of the one above.
        for (int i = 1; i < order.size(); ++i) {
            const Word above = box(order[i - 1]), below = box(order[i]);
            QVERIFY2(below.yMax > 0, qPrintable(order[i]));
            // A 0.05-point slack absorbs rounding in the coordinates pdftotext prints.
            QVERIFY2(below.yMin >= above.yMax - 0.05,
                     qPrintable(QStringLiteral("%1 [%2, %3] overlaps %4 [%5, %6]")
                                    .arg(order[i]).arg(below.yMin).arg(below.yMax)
                                    .arg(order[i - 1]).arg(above.yMin).arg(above.yMax)));
        }
        // The date sits on the baseline of the name (one area) or the city line (ALL).
        const Word dateLine = box(area == QLatin1String("ALL") ? QStringLiteral("CA") : QStringLiteral("Kelverton"));
        // The baseline is only an estimate from box proportions, hence the looser 0.3-point
        // tolerance.
        QVERIFY2(qAbs(baselineOf(date) - baselineOf(dateLine)) < 0.3,
                 qPrintable(QStringLiteral("date baseline %1, line baseline %2")
                                .arg(baselineOf(date)).arg(baselineOf(dateLine))));
    }

    // The provider captures info by reference, so renaming the area between the two pages is seen
    // on the second call. The second page then has no street line, showing the area is read on
    // each header call. The old provider is restored before any assertion, so an early return
    // cannot leave a lambda installed that refers to this stack frame.
    void headerReadsTheAreaEachTime()
    {
        AgencyHeaderInfo info = agency(QStringLiteral("ALL"));
        auto previous = setAgencyHeaderProvider([&info] { return info; });
        ReportPage page = portraitPage();
        PrintAgencyHeaderPortrait(page);
        info.userAreaName = QStringLiteral("South");
        page.newPage();
        PrintAgencyHeaderPortrait(page);
        setAgencyHeaderProvider(std::move(previous));
        QVERIFY(page.recording().pages[0].findText(QStringLiteral("100 Main Street")));
        QVERIFY(!page.recording().pages[1].findText(QStringLiteral("100 Main Street")));
        // Without a provider (no agency row) the name prints empty and nothing fails.
        ReportPage bare = portraitPage();
        PrintAgencyHeaderPortrait(bare);
        QCOMPARE(bare.recording().pages[0].texts().size(), 2);
    }

    void creditFooter_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("lineY");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("centre");
        // lineY is the y of the footer rule: 10.25 on a portrait page and 7.75 on a landscape one.
        // right and centre match the header's text edge and centre.
        QTest::newRow("portrait") << false << 10.25 << 8.0 << 4.25;
        QTest::newRow("landscape") << true << 7.75 << 10.5 << 5.5;
    }
    // The footer is one thin line from the margin to the text edge, 0.01 tall, with the credit
    // text centred 0.2 below it in 6 point. Its check at 0x2122 looks for the trademark sign.
    void creditFooter()
    {
        QFETCH(bool, landscape);
        QFETCH(double, lineY);
        QFETCH(double, right);
        QFETCH(double, centre);
        // Built without a timestamp, since the footer prints no date or time.
        ReportPage page(letterSize(landscape));
        landscape ? PrintFooterLandscape(page) : PrintFooterPortrait(page);
        const RecordedPage& rec = page.recording().pages.first();
        const auto lines = rec.ofKind(ReportOp::Line);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].x, 0.5);
        QVERIFY(qAbs(lines[0].y - lineY) < kTol);
        QCOMPARE(lines[0].x2, right);
        QVERIFY(qAbs(lines[0].y2 - (lineY + 0.01)) < kTol);
        const auto texts = rec.texts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, creditLine());
        QVERIFY(texts[0].text.contains(QStringLiteral("1996-2009")));
        QVERIFY(texts[0].text.contains(QChar(0x2122)));
        QCOMPARE(texts[0].x, centre);
        QCOMPARE(texts[0].anchor, TextAnchor::Center);
        QVERIFY(qAbs(texts[0].y - (lineY + 0.2)) < kTol);
        QCOMPARE(texts[0].font.size, 6.0);
        // The credit line fits between the page's text edges.
        QVERIFY(texts[0].left >= 0.5);
    }

    // DrawShadowBox takes left, top, width and height (0.5, 1.85, 7.5, 1.5). It draws a silver
    // shadow first, offset 0.05 right and down and ending at 8.0, 3.35. Then comes a black-edged
    // white box, shrunk by 0.05 to end at 7.95, 3.30, so both fit inside the given area.
    void shadowBox()
    {
        ReportPage page = portraitPage();
        DrawShadowBox(page, 0.5, 1.85, 7.5, 1.5);
        const auto boxes = page.recording().pages.first().ofKind(ReportOp::RoundRect);
        QCOMPARE(boxes.size(), 2);
        const QColor silver(192, 192, 192);
        QCOMPARE(boxes[0].pen.color, silver);
        QCOMPARE(boxes[0].brush, silver);
        QVERIFY(qAbs(boxes[0].x - 0.55) < kTol && qAbs(boxes[0].y - 1.90) < kTol);
        QVERIFY(qAbs(boxes[0].x2 - 8.0) < kTol && qAbs(boxes[0].y2 - 3.35) < kTol);
        QCOMPARE(boxes[1].pen.color, QColor(Qt::black));
        QCOMPARE(boxes[1].pen.width, 2.0);
        QCOMPARE(boxes[1].brush, QColor(Qt::white));
        QVERIFY(qAbs(boxes[1].x - 0.5) < kTol && qAbs(boxes[1].y - 1.85) < kTol);
        QVERIFY(qAbs(boxes[1].x2 - 7.95) < kTol && qAbs(boxes[1].y2 - 3.30) < kTol);
        for (const ReportOp& b : boxes)
            QVERIFY(b.cornerW == 0.25 && b.cornerH == 0.25);
        // The pen and brush stay as the box left them.
        QCOMPARE(page.pen().color, QColor(Qt::black));
        QCOMPARE(page.pen().width, 2.0);
        QCOMPARE(page.brush(), QColor(Qt::white));
    }

    // The picture box is a 0.65 square, and the image is scaled to fit it with its aspect ratio
    // kept. A 300×150 image becomes 0.65 × 0.325, and a 20×40 image is enlarged to 0.325 × 0.65.
    // The rows expect nothing drawn for an upper-case extension, a PNG, a missing file and a
    // zero-byte file.
    void pictureInABox_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("format");  // how the file is written; empty = not written
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("drawnW");   // 0 = nothing drawn
        QTest::addColumn<double>("drawnH");
        QTest::newRow("wide jpeg reduced") << "logo.jpg" << "JPEG" << 300 << 150 << 0.65 << 0.325;
        QTest::newRow("tall bitmap enlarged") << "seal.bmp" << "BMP" << 20 << 40 << 0.325 << 0.65;
        QTest::newRow("jpeg named .jpeg") << "badge.jpeg" << "JPEG" << 100 << 100 << 0.65 << 0.65;
        QTest::newRow("capital extension") << "LOGO.JPG" << "JPEG" << 300 << 150 << 0.0 << 0.0;
        QTest::newRow("other type") << "logo.png" << "PNG" << 300 << 150 << 0.0 << 0.0;
        QTest::newRow("missing file") << "missing.jpg" << "" << 0 << 0 << 0.0 << 0.0;
        QTest::newRow("empty file") << "empty.bmp" << "EMPTY" << 0 << 0 << 0.0 << 0.0;
    }
    void pictureInABox()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, format);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, drawnW);
        QFETCH(double, drawnH);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // EMPTY makes a zero-byte file. An empty format writes nothing, so the path does not
        // exist.
        if (format == QLatin1String("EMPTY")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (!format.isEmpty()) {
            QImage img(w, h, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(path, format.toLatin1().constData()));
        }

        ReportPage page = portraitPage();
        // Judging by the centre checks below, 0.15 is the box top, 1.5 its left and 0.65 its side,
        // so the centre is (1.825, 0.475).
        PrintPicture(page, path, 0.15, 1.5, 0.65);
        const auto pics = page.recording().pages.first().ofKind(ReportOp::Picture);
        // Rows with nothing drawn expect no picture op and no exception.
        if (drawnW == 0) {
            QVERIFY(pics.isEmpty());
            return;
        }
        QCOMPARE(pics.size(), 1);
        const ReportOp& p = pics[0];
        QVERIFY(qAbs((p.x2 - p.x) - drawnW) < kTol);
        QVERIFY(qAbs((p.y2 - p.y) - drawnH) < kTol);
        QVERIFY(qAbs((p.x + p.x2) / 2 - (1.5 + 0.325)) < kTol);   // centred in the box
        QVERIFY(qAbs((p.y + p.y2) / 2 - (0.15 + 0.325)) < kTol);
        // The source image keeps its pixel size; scaling shows only in the drawn rectangle.
        QCOMPARE(p.image.size(), QSize(w, h));
    }

    // Rounding is half to even, as in 12.5 → 12, 13.5 → 14 and −2.5 → −2, and −0.5 gives "0" with
    // no minus sign. A result outside −999..999 gives "0" rather than an error: −999.5 rounds to
    // the even −1000, which is out of range. Empty text, non-numbers, a group separator and
    // infinity throw.
    void roundedIntText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");  // empty = conversion error
        QTest::newRow("half down to even") << "12.5" << "12";
        QTest::newRow("half up to even") << "13.5" << "14";
        QTest::newRow("negative half") << "-2.5" << "-2";
        QTest::newRow("minus half") << "-0.5" << "0";
        QTest::newRow("plain") << "33.33" << "33";
        QTest::newRow("integer") << "-7" << "-7";
        QTest::newRow("lower edge") << "-999.4" << "-999";
        QTest::newRow("below range") << "-999.5" << "0";
        QTest::newRow("above range") << "999.5" << "0";
        QTest::newRow("upper edge") << "999.4" << "999";
        QTest::newRow("far out") << "1234.5" << "0";
        QTest::newRow("blanks around") << " 4.6 " << "5";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a number") << "n/a" << "";
        QTest::newRow("group separator") << QString(QStringLiteral("1") + QLocale::system().groupSeparator() + QStringLiteral("234")) << "";
        QTest::newRow("infinity") << "inf" << "";
    }
    void roundedIntText()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        // An empty expected result means an AppError is expected, with a message that quotes the
        // original text unchanged, blanks included.
        if (result.isEmpty()) {
            try {
                RoundedIntText(text);
                QFAIL("no conversion error");
            } catch (const AppError& e) {
                QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
            }
            return;
        }
        QCOMPARE(RoundedIntText(text), result);
    }

    // The text is right-justified to the width with spaces, and half rounds away from zero (2.5 →
    // 3, −2.5 → −3), unlike RoundedIntText. Wider numbers are not cut, NaN and infinity print as
    // 0, and −0.4 and −0.0 print as 0 with no sign.
    void wholeNumberText()
    {
        const struct {
            double value;
            int width;
            const char* text;
        } cases[] = {{40, 5, "   40"},   {-10, 3, "-10"},     {0, 3, "  0"},     {-0.4, 3, "  0"},
                     {-0.0, 4, "   0"},   {2.5, 3, "  3"},     {-2.5, 3, " -3"},  {16.666, 4, "  17"},
                     {123456, 3, "123456"}, {qQNaN(), 5, "    0"}, {qInf(), 3, "  0"}};
        for (const auto& c : cases)
            QCOMPARE(WholeNumberText(c.value, c.width), QString(c.text));
    }

    // onRowPrint prints numbered rows, starts a new page when fewer than 10 lines remain, and sets
    // valid false once the 60th row is printed. The counter sits in a shared_ptr so every copy of
    // the by-value lambda shares one count.
    void headerAndFooterOnEveryPageOfARun()
    {
        ProviderScope scope(agency(QStringLiteral("ALL")));
        ReportShell shell;
        auto n = std::make_shared<int>(0);
        shell.onReportHeader = [](ReportPage& p) { PrintAgencyHeaderLandscape(p); };
        shell.onPageFooter = [](ReportPage& p) { PrintFooterLandscape(p); };
        shell.onRowPrint = [n](ReportPage& p, bool& valid) {
            p.printTab(QStringLiteral("row %1").arg(++*n));
            p.newLine();
            if (p.linesLeft() < 10)
                p.newPage();
            valid = *n < 60;
        };
        ReportSystem sys;
        sys.orientation = ReportOrientation::Landscape;
        const ReportRecording rec = sys.record(shell);
        // The report header appears only on the first page, while the footer credit must appear on
        // every page.
        QVERIFY(rec.pageCount() >= 2);
        QVERIFY(rec.pages[0].findText(QStringLiteral("Kelverton Police Department")));
        QVERIFY(!rec.pages[1].findText(QStringLiteral("Kelverton Police Department")));
        for (const RecordedPage& page : rec.pages) {
            QVERIFY(page.findText(creditLine()));
            // The report's date and time are taken once for the run.
        }
        // The time on the first page is the run's start time, right-aligned at the landscape text
        // edge.
        QCOMPARE(rec.pages[0].findText(reportTimeText(rec.started))->x, 10.5);
    }
};

WM_TEST_MAIN(TestRptTools)
#include "tst_rpt_tools.moc"
