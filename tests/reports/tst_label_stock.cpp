/*
 * Checks the label stocks and where their sheet layouts come from. `LabelStockList` gives the
 * stock names, and `LabelGeometry::preset` finds each stock's layout. A layout comes from a preset
 * registered in code, the template folder or `LabelStockTable`'s published figures. `FolderScope`
 * points the template reader at another folder for one test, including a folder that does not
 * exist, so results with and without installed templates can be compared. `presetOf` seeds a
 * marker stock name so a failed lookup shows that the geometry it was handed was left untouched.
 * The last test feeds the reader a temporary folder with hand-written files, covering units,
 * paper, shapes, equivalents and cut-off XML.
 */
#include "LabelStockList.h"
#include "LabelStockTable.h"
#include "LabelTemplates.h"
#include "ReportShell.h"
#include "ReportSystem.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Tolerance for figures in inches, such as millimetre values converted at 25.4 mm per inch.
constexpr double kTol = 1e-6;

// Switches the template folder for one test and back.
struct FolderScope {
    // Saves the current folder before switching. The destructor puts it back, so a later test sees
    // the installed folder again.
    explicit FolderScope(const QString& folder) : previous(LabelTemplates::folder())
    {
        LabelTemplates::setFolder(folder);
    }
    ~FolderScope() { LabelTemplates::setFolder(previous); }
    QString previous;
};

// `QVERIFY` returns from this function when the open fails. The test then goes on, and its checks
// fail on the missing file.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// When there is no preset, `g.stock` stays "unchanged", which `installedPresetsFitTheirPages`
// checks.
LabelGeometry presetOf(const QString& stock, bool* found = nullptr)
{
    LabelGeometry g;
    g.stock = QStringLiteral("unchanged");
    const bool ok = LabelGeometry::preset(stock, g);
    if (found)
        *found = ok;
    return g;
}
}  // namespace

class TestLabelStock : public QObject {
    Q_OBJECT
private slots:
    void stockListInItsOwnOrder()
    {
        // 137 names with no duplicates. Avery 2160 is first, Avery 5160 is at index 13, and Avery
        // 12_297 is last.
        const QStringList& names = LabelStockList();
        QCOMPARE(names.size(), 137);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 137);
        QCOMPARE(names.first(), QStringLiteral("Avery 2160"));
        QCOMPARE(names.indexOf(QStringLiteral("Avery 5160")), 13);
        QCOMPARE(names.last(), QStringLiteral("Avery 12_297"));
        // Not sorted: the list keeps its makers' order.
        QVERIFY(names.indexOf("Avery 5883") < names.indexOf("Avery 5384"));
        QVERIFY(names.indexOf("Avery 5361 SINGLE") > names.indexOf("Avery 5362"));
        QVERIFY(names.indexOf("Avery 5395") > names.indexOf("Avery 5932"));

        // The leftover item must go, since the count after filling is 137 and not 138.
        QComboBox combo;
        combo.addItem(QStringLiteral("left over"));
        FillLabelStockList(&combo);
        QCOMPARE(combo.count(), 137);
        QCOMPARE(combo.itemText(23), QStringLiteral("Avery 5199 FACE"));
    }

    // The installed templates give a layout to 78 of the stocks, the project's
    // table of published sheets to 31 more; each fits its page.
    void installedPresetsFitTheirPages()
    {
        if (LabelTemplates::templateCount() == 0)
            QSKIP("glabels-data is not installed (scripts/install-deps.sh installs it)");
        QStringList withPreset;
        // A stock either has no preset and is left unchanged, or has one whose stock name matches
        // and whose labels all fit the page.
        for (const QString& stock : LabelStockList()) {
            bool found = false;
            const LabelGeometry g = presetOf(stock, &found);
            if (!found) {
                QCOMPARE(g.stock, QStringLiteral("unchanged"));
                continue;
            }
            withPreset << stock;
            QCOMPARE(g.stock, stock);
            const QSizeF page = g.pageSize;
            // Templates: Letter or A4; the table: its own paper (landscape letter, mini-sheets).
            QVERIFY2(page == QSizeF(8.5, 11.0) || qAbs(page.width() - 210 / 25.4) < kTol ||
                         !LabelStockTable::source(stock).isEmpty(),
                     qPrintable(stock));
            const int across = g.numAcross(), down = g.numDown();
            QVERIFY2(across >= 1 && down >= 1, qPrintable(stock));
            // The right edge of the last column must stay on the page. For 5160: 0.188 + 2 × 2.75
            // + 2.625 = 8.313 ≤ 8.5. The 1e-3 allows for rounding.
            QVERIFY2(g.leftMargin + (across - 1) * g.hPitch + g.labelWidth <= page.width() + 1e-3, qPrintable(stock));
            // The same check downward. For 5160: 0.5 + 9 × 1.0 + 1.0 = 10.5 ≤ 11.
            QVERIFY2(g.topMargin + (down - 1) * g.vPitch + g.labelHeight <= page.height() + 1e-3, qPrintable(stock));
            QVERIFY2(g.leftMargin >= -kTol && g.topMargin >= -kTol, qPrintable(stock));
        }
        // 109 stocks have a preset. Together with the 28 checked below, that accounts for all 137.
        QCOMPARE(withPreset.size(), 78 + 31);

        const struct {
            const char* stock;
            int across, down;
        } cases[] = {
            {"Avery 5160", 3, 10}, {"Avery 5161", 2, 10}, {"Avery 5163", 2, 5},   {"Avery 5167", 4, 20},
            {"Avery 5199 FACE", 2, 5}, {"Avery 5199 SPINE", 1, 15}, {"Avery 5895 BADGE", 2, 4},
            {"Avery 8165", 1, 1}, {"Avery 5824", 1, 2}, {"Avery 5305", 1, 2},
        };
        for (const auto& c : cases) {
            const LabelGeometry g = presetOf(QString::fromLatin1(c.stock));
            QCOMPARE(g.numAcross(), c.across);
            QCOMPARE(g.numDown(), c.down);
        }
        // Stocks that neither the templates nor the table know get none: 28 of them.
        QCOMPARE(LabelStockList().size() - withPreset.size(), 28);
        for (const char* none : {"Avery 2660", "Avery 5895 SPINE", "Avery 5837 LABEL", "Avery 12_294", "Avery 5932"}) {
            bool found = true;
            presetOf(QString::fromLatin1(none), &found);
            QVERIFY2(!found, none);
        }
    }

    // The table's stocks, with or without the templates: the published figures and
    // their source; a template of the same stock would come first.
    void stockTable()
    {
        QCOMPARE(LabelStockTable::count(), 31);
        // The table's figures must come out the same with the installed templates as with a folder
        // that does not exist.
        for (const QString& folder : {LabelTemplates::folder(), QStringLiteral("/nonexistent/templates")}) {
            FolderScope scope(folder);
            const struct {
                const char* stock;
                QSizeF paper;
                double left, top, width, height;
                int across, down;
                const char* source;
            } cases[] = {
                {"Avery 2160", {4.25, 10}, 0.81, 0.5, 2.63, 1, 1, 4, "2160_1.pm"},
                {"Avery 5309", {11, 8.5}, 0.3752, 1.1252, 10.25, 6.25, 1, 1, "labels.xml"},
                {"Avery 8316 PORTRAIT", {8.5, 11}, 0, 0, 8.5, 5.5, 1, 2, "labels.xml"},
            };
            for (const auto& c : cases) {
                bool found = false;
                const LabelGeometry g = presetOf(QString::fromLatin1(c.stock), &found);
                QVERIFY2(found, c.stock);
                QCOMPARE(g.stock, QString::fromLatin1(c.stock));
                QCOMPARE(g.pageSize, c.paper);
                QCOMPARE(g.leftMargin, c.left);
                QCOMPARE(g.topMargin, c.top);
                QCOMPARE(g.labelWidth, c.width);
                QCOMPARE(g.labelHeight, c.height);
                QCOMPARE(g.numAcross(), c.across);
                QCOMPARE(g.numDown(), c.down);
                QVERIFY(LabelStockTable::source(QString::fromLatin1(c.stock)).contains(QLatin1String(c.source)));
            }
        }
        // Lines whose figures are missing or run off their paper are left out.
        const QByteArray head = "name\tpaper_width_in\tpaper_height_in\tlabel_width_in\tlabel_height_in\t"
                                "top_margin_in\tleft_margin_in\tpitch_across_in\tpitch_down_in\tacross\tdown\tsource\n";
        // "Good 1" ends in CRLF and is still read. Wide 2: 0.5 + 4 = 4.5 > 4.25. Empty 3 has no
        // figures. Tall 4: 0.5 + 3 × 3 + 1 = 10.5 > 10. Only Good 1 is left.
        const auto parsed = LabelStockTable::parse(head +
                                                   "Good 1\t4.25\t10\t4\t1\t0.5\t0.125\t4\t1\t1\t3\tsrc a\r\n"
                                                   "Wide 2\t4.25\t10\t4\t1\t0.5\t0.5\t4\t1\t1\t3\tsrc b\n"
                                                   "Empty 3\t\t\t\t\t\t\t\t\t\t\tNOT FOUND\n"
                                                   "Tall 4\t4.25\t10\t4\t1\t0.5\t0.1\t4\t3\t1\t4\tsrc d\n");
        QCOMPARE(parsed.keys(), QStringList{"Good 1"});
        // Good 1 fits: 0.5 + 2 × 1 + 1 = 3.5 ≤ 10.
        QCOMPARE(parsed.value("Good 1").numDown(), 3);
    }

    // "Avery 5160" is built in, and the sheets sold as its equivalents print on it.
    void builtInAvery5160()
    {
        // The same 5160 figures are expected whether or not the template folder exists.
        for (const QString& folder : {LabelTemplates::folder(), QStringLiteral("/nonexistent/templates")}) {
            FolderScope scope(folder);
            const LabelGeometry g = presetOf(QStringLiteral("Avery 5160"));
            QCOMPARE(g.labelWidth, 2.625);
            QCOMPARE(g.labelHeight, 1.0);
            QCOMPARE(g.leftMargin, 0.188);
            QCOMPARE(g.topMargin, 0.5);
            QCOMPARE(g.hPitch, 2.75);
            QCOMPARE(g.vPitch, 1.0);
            QCOMPARE(g.numAcross(), 3);
            QCOMPARE(g.numDown(), 10);
        }
        if (LabelTemplates::templateCount() == 0)
            QSKIP("glabels-data is not installed");
        // Avery 8160 needs the templates. It is expected to take the built-in 5160 margins and
        // pitch under its own stock name.
        const LabelGeometry equivalent = presetOf(QStringLiteral("Avery 8160"));
        QCOMPARE(equivalent.stock, QStringLiteral("Avery 8160"));
        QCOMPARE(equivalent.leftMargin, 0.188);
        QCOMPARE(equivalent.hPitch, 2.75);
    }

    // The reader on a small folder: units, paper, shapes, equivalents, damage.
    void readsTemplates()
    {
        QTemporaryDir dir;
        // One template file covers millimetres on A4, a round label with one unitless offset, two
        // labels with two layouts, chains of equivalents, US-Legal paper and an unknown unit.
        writeFile(dir.filePath("test-templates.xml"), R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="A4-24" size="A4" _description="mm and A4">
    <Label-rectangle id="0" width="64mm" height="33.9mm" round="2mm">
      <Layout nx="3" ny="8" x0="7mm" y0="12.9mm" dx="66mm" dy="33.9mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="RND" size="US-Letter">
    <Label-round id="0" radius="0.75in"><Layout nx="4" ny="5" x0="36" y0=".5in" dx="2in" dy="2in"/></Label-round>
  </Template>
  <Template brand="Acme" part="TWO" size="US-Letter">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1" x0="1in" y0="1in" dx="0" dy="0"/>
      <Layout nx="1" ny="1" x0="5in" y0="5in" dx="0" dy="0"/></Label-rectangle>
    <Label-rectangle id="1" width="3in" height="3in"><Layout nx="1" ny="1" x0="0" y0="0" dx="0" dy="0"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="SAME" equiv="RND"/>
  <Template brand="Acme" part="LOOP1" equiv="LOOP2"/>
  <Template brand="Acme" part="LOOP2" equiv="LOOP1"/>
  <Template brand="Acme" part="5160A" equiv="5160"/>
  <Template brand="Acme" part="5160" size="US-Letter">
    <Label-rectangle id="0" width="2in" height="1in"><Layout nx="3" ny="10" x0="0" y0="0" dx="2in" dy="1in"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="LEGAL" size="US-Legal">
    <Label-rectangle id="0" width="2in" height="1in"><Layout nx="3" ny="10" x0="0" y0="0" dx="2in" dy="1in"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="BADUNIT" size="US-Letter">
    <Label-rectangle id="0" width="2furlong" height="1in"><Layout nx="3" ny="10" x0="0" y0="0" dx="2in" dy="1in"/></Label-rectangle>
  </Template>
</Glabels-templates>
)");
        // The second file stops in the middle of a tag. EARLY comes before the break and LATE
        // comes after it.
        writeFile(dir.filePath("broken-templates.xml"), R"(<Glabels-templates>
  <Template brand="Acme" part="EARLY" size="US-Letter">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="2" ny="2" x0="0" y0="0" dx="1in" dy="1in"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="LATE" size="US-Letter"><Label-rectangle )");
        // A file in the folder that holds no templates.
        writeFile(dir.filePath("paper-sizes.xml"), "<not-templates/>");
        FolderScope scope(dir.path());

        LabelGeometry registered;
        registered.stock = QStringLiteral("Acme 5160");
        registered.leftMargin = 0.25;
        // Registered in code under "Acme 5160", which the folder's 5160 template also names, with
        // a left margin of 0.25 in.
        LabelGeometry::registerPreset(registered);

        bool found = false;
        const LabelGeometry a4 = presetOf(QStringLiteral("Acme A4-24"), &found);
        QVERIFY(found);
        // 210 × 297 mm = 8.268 × 11.693 in. The label is 64 / 25.4 ≈ 2.520 in wide, and the top
        // margin is 12.9 / 25.4 ≈ 0.508 in.
        QVERIFY(qAbs(a4.pageSize.width() - 210 / 25.4) < kTol && qAbs(a4.pageSize.height() - 297 / 25.4) < kTol);
        QVERIFY(qAbs(a4.labelWidth - 64 / 25.4) < kTol);
        QVERIFY(qAbs(a4.topMargin - 12.9 / 25.4) < kTol);
        QCOMPARE(a4.numAcross(), 3);
        QCOMPARE(a4.numDown(), 8);
        // Labels on an A4 sheet come out on A4 paper.
        {
            LabelShell shell;
            QVERIFY(shell.setStock(QStringLiteral("Acme A4-24")));
            int n = 0;
            // Prints one word per label. `valid` turns false on the 30th call, which is more than
            // the 24 labels (3 × 8) one A4-24 sheet holds.
            shell.onLabelPrint = [&n](ReportPage& p, bool& valid) {
                p.printLeft(QStringLiteral("Label"), 0);
                valid = ++n < 30;
            };
            const QString pdf = dir.filePath(QStringLiteral("a4.pdf"));
            ReportSystem().executeTo(shell, {ReportDestination::File, ReportFileFormat::Pdf, pdf});
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {pdf});
            info.waitForFinished(30000);
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            // pdfinfo reports the page size as A4 and a count of two pages.
            QVERIFY2(out.contains(QStringLiteral("(A4)")), qPrintable(out));
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))), qPrintable(out));
        }

        // SAME takes RND's layout under its own name. The radius is 0.75 in, so the width is 1.5
        // in, and x0 = 36 unitless = 36 / 72 = 0.5 in.
        const LabelGeometry round = presetOf(QStringLiteral("Acme SAME"), &found);
        QVERIFY(found);
        QCOMPARE(round.stock, QStringLiteral("Acme SAME"));
        QCOMPARE(round.labelWidth, 1.5);
        QCOMPARE(round.leftMargin, 0.5);  // unitless lengths are points
        QCOMPARE(round.topMargin, 0.5);
        QCOMPARE(round.numAcross(), 4);

        // TWO has two labels with two layouts. The expected values come from the first layout of
        // label 0: x0 1 in, width 1 in.
        const LabelGeometry first = presetOf(QStringLiteral("Acme TWO"), &found);
        QVERIFY(found);
        QCOMPARE(first.leftMargin, 1.0);
        QCOMPARE(first.labelWidth, 1.0);

        // An equivalent of a registered preset prints on the registered one.
        QCOMPARE(presetOf(QStringLiteral("Acme 5160A")).leftMargin, 0.25);
        // Lower case is also expected to match "Acme EARLY". It is found even though its file is
        // cut off further on.
        QCOMPARE(presetOf(QStringLiteral("acme early")).numAcross(), 2);  // found up to the damage

        // Expected to have no preset: a loop of equivalents, US-Legal paper, an unknown unit, a
        // template after the damage, an extra word, a brand alone and another brand.
        for (const char* none : {"Acme LOOP1", "Acme LEGAL", "Acme BADUNIT", "Acme LATE", "Acme A4-24 LEFT",
                                 "Acme", "Other A4-24"}) {
            presetOf(QString::fromLatin1(none), &found);
            QVERIFY2(!found, none);
        }
    }
};

QTEST_MAIN(TestLabelStock)
#include "tst_label_stock.moc"
