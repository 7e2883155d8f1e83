// The summaries of properties by type and by beat: groups and totals against
// the table under each filter, the one-area user's combos, "Show ALL", the
// print read back and the workbook carrying the grid's filter.
#include "DbGrid.h"
#include "ListTestKit.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TPropertySummaryFrm.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QLabel>
#include <QTemporaryDir>

using namespace listkit;

namespace {

// Areas 901 (beats 911, 912) and 902 (beats 913, 914); types 921, 922, 923 (units
// never known), 924 (no property) and 925; statuses 931, 932. Fir has no type, Gum no
// beat. Type 925 bears the name of 922 and beat 914 that of 912: one group each.
struct SummaryFixture : PropertyFixture {
    // Nine properties cover every gap the summaries must handle. By type they give Apartments 3
    // with 10+5+3=18 units, Cabins 2 with no known units, and Hotel 3 with 20+7+4=31 (types 922
    // and 925 together). By beat they give South 1 3 with 10+50=60, North 1 2 with 5, and South 2
    // 3 with 20+3+4=27.
    SummaryFixture()
    {
        addLookups();
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (923, 'AA Cabins')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (924, 'AA Empty')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (925, 'AA Hotel')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (914, 902, 'AA South 2')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'AA Inactive')");
        const struct {
            const char* name;
            // Empty braces make a null QVariant, which is bound as NULL for a missing beat, type
            // or unit count.
            QVariant area, beat, type, status, units;
        } props[] = {
            {"Alder Row", 901, 911, 921, 931, 10},  {"Birch Court", 901, 912, 922, 931, 20},
            {"Cedar Park", 902, 913, 921, 932, 5},  {"Dogwood Inn", 902, 913, 923, 931, {}},
            {"Elm Lofts", 901, 911, 923, 931, {}},  {"Fir Gardens", 901, 911, {}, 931, 50},
            {"Gum Tree", 902, {}, 922, 931, 7},     {"Holly House", 901, 912, 921, 932, 3},
            {"Ivy Lodge", 902, 914, 925, 931, 4},
        };
        // Keys come from the GEN_PROPERTY_ID generator, so none are fixed here.
        for (const auto& p : props)
            exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID,"
                 " NUM_UNITS) VALUES (GEN_ID(GEN_PROPERTY_ID, 1), :N, :A, :B, :T, :S, :U)",
                 {{"N", p.name}, {"A", p.area}, {"B", p.beat}, {"T", p.type}, {"S", p.status}, {"U", p.units}});
        // The list screens ask this provider for the user's area. It returns mainAreaId and
        // mainAreaName as they stand after the host's lookupUserArea. The lambda captures this,
        // which is why the destructor clears the provider.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~SummaryFixture()
    {
        // Any open summaries are deleted through their global pointers before the fixture's
        // database goes away.
        delete NewListOfAllPropertiesFrmByType;
        delete NewListOfAllPropertiesFrmByBeat;
        TListScreen::userAreaProvider() = {};
    }

    // Returns the first column of every row of a query as text, in query order.
    QStringList column(const QString& sql)
    {
        Dataset q(dm->dbMain);
        q.setSqlText(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.value(0).toString();
        return out;
    }

    // The summary as the table gives it: "name|count|units" per group, units empty when unknown.
    QStringList groups(TPropertySummaryFrm::Kind kind, const QString& where)
    {
        // The inner join drops Fir (no type) or Gum (no beat). Grouping by name merges types 922
        // and 925, or beats 912 and 914, into one row. When every unit count in a group is NULL,
        // SUM is NULL and its text is empty, which gives "AA Cabins|2|".
        const QString sql = kind == TPropertySummaryFrm::ByType
                                ? "SELECT T.TYPE_NAME, COUNT(*), SUM(P.NUM_UNITS) FROM PROPERTY P JOIN PROP_TYPE T ON "
                                  "T.TYPE_ID = P.TYPE_ID %1 GROUP BY T.TYPE_NAME ORDER BY 1"
                                : "SELECT B.BEAT_NAME, COUNT(*), SUM(P.NUM_UNITS) FROM PROPERTY P JOIN BEAT B ON "
                                  "B.BEAT_ID = P.BEAT_ID %1 GROUP BY B.BEAT_NAME ORDER BY 1";
        Dataset q(dm->dbMain);
        // An empty filter leaves %1 blank, so the query has no WHERE clause at all.
        q.setSqlText(sql.arg(where.isEmpty() ? QString() : "WHERE " + where));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
        return out;
    }
};

// Reads the screen's own dataset in the same "name|count|units" form and order as groups, so the
// two lists compare directly. The group column is the screen's key column; the counts are TOTPROPS
// and TOTUNITS.
QStringList shown(TListScreen* s)
{
    QStringList out;
    const Dataset* d = s->listDataset();
    const QString group = s->config().keyColumn;
    for (int r = 0; r < d->recordCount(); ++r)
        out << QStringList{d->rowValue(r, group).toString(), d->rowValue(r, "TOTPROPS").toString(),
                           d->rowValue(r, "TOTUNITS").toString()}
                   .join('|');
    return out;
}

// The totals of "name|count|units" rows, unknown units as 0.
QPair<QString, QString> totals(const QStringList& rows)
{
    // An empty units field converts to 0, so unknown units add nothing. The three type rows give
    // 3+2+3=8 properties and 18+0+31=49 units.
    long long props = 0, units = 0;
    for (const QString& r : rows) {
        props += r.section('|', 1, 1).toLongLong();
        units += r.section('|', 2, 2).toLongLong();
    }
    return {QString::number(props), QString::number(units)};
}

// These are compared as whole strings, padding blanks included.
const QString kAll = "  ALL Properties are Displayed Below  ";
const QString kSome = "  Only the Selected Properties are Displayed Below ";

TPropertySummaryFrm* open(TPropertySummaryFrm::Kind kind)
{
    return kind == TPropertySummaryFrm::ByType ? TPropertySummaryFrm::ShowByType() : TPropertySummaryFrm::ShowByBeat();
}

} // namespace

// Lets Kind serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(TPropertySummaryFrm::Kind)

class TestSummaries : public QObject {
    Q_OBJECT
    std::unique_ptr<SummaryFixture> fixture;

private slots:
    // One fixture serves every test, so a test that changes rows puts them back, as absentAndEmpty
    // and print do.
    void initTestCase() { fixture = std::make_unique<SummaryFixture>(); }
    // Each test starts as user area 1; oneAreaUser switches to 901 inside itself.
    void init() { fixture->setUserArea(1); }
    void cleanup()
    {
        // Deleting the summaries here makes the next test's Show call build fresh windows.
        delete NewListOfAllPropertiesFrmByType;
        delete NewListOfAllPropertiesFrmByBeat;
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    // Each filter alone and two together: the groups, counts and units of the
    // table, the totals (unknown units as 0) and the scope label.
    void groupsAgainstTable_data()
    {
        QTest::addColumn<TPropertySummaryFrm::Kind>("kind");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("where");
        // Every case runs once per summary kind, tagged "type:" or "beat:".
        const auto both = [](const char* tag, const char* combo, const char* choice, const char* where) {
            QTest::newRow(QString("type: %1").arg(tag).toLatin1()) << TPropertySummaryFrm::ByType << combo << choice << where;
            QTest::newRow(QString("beat: %1").arg(tag).toLatin1()) << TPropertySummaryFrm::ByBeat << combo << choice << where;
        };
        both("none", "", "", "");
        both("area", "cxArea", "AAB South", "P.AREA_ID = 901");
        both("type", "cxType", "AA Apartments", "P.TYPE_ID = 921");
        both("beat", "cxBeat", "AA North 1", "P.BEAT_ID = 913");
        both("status", "cxActivity", "AA Inactive", "P.ACTIVITY_STATUS_ID = 932");
        // Type 923's properties have no units. By type this gives "AA Cabins|2|"; by beat it gives
        // one row each in North 1 and South 1. The unit total is 0.
        both("type without units", "cxType", "AA Cabins", "P.TYPE_ID = 923");
        // Type 924 has no properties, so the list is empty and both totals read 0.
        both("type without properties", "cxType", "AA Empty", "P.TYPE_ID = 924");
    }
    void groupsAgainstTable()
    {
        QFETCH(TPropertySummaryFrm::Kind, kind);
        QFETCH(QString, combo);
        QFETCH(QString, choice);
        QFETCH(QString, where);
        RecordingUi ui;
        SummaryFixture& f = *fixture;
        TPropertySummaryFrm* s = open(kind);
        // With no combo named, the screen stays as opened, with no filter.
        if (!combo.isEmpty())
            chooseWithKeys(cx(s, combo.toLatin1()), choice);
        const QStringList expected = f.groups(kind, where);
        QCOMPARE(shown(s), expected);
        // The totals come from the table's rows rather than from the screen, so the edit boxes are
        // checked independently of the grid.
        const auto [props, units] = totals(expected);
        QCOMPARE(text(s, "edNumPropsListed"), props);
        QCOMPARE(text(s, "edNumUnitsListed"), units);
        // Any combo choice switches the label from kAll to kSome.
        QCOMPARE(s->scopeLabelWidget()->text(), combo.isEmpty() ? kAll : kSome);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // Fixed facts of the fixture the table comparison rests on: the untyped and
    // unbeated properties are absent, an unknown unit count shows empty.
    void absentAndEmpty()
    {
        RecordingUi ui;
        TPropertySummaryFrm* t = TPropertySummaryFrm::ShowByType();
        QCOMPARE(shown(t), QStringList({"AA Apartments|3|18", "AA Cabins|2|", "AA Hotel|3|31"}));
        QCOMPARE(text(t, "edNumPropsListed"), QString("8"));
        QCOMPARE(text(t, "edNumUnitsListed"), QString("49"));
        // Row 1, column 2 is the units cell of "AA Cabins", which shows empty rather than 0.
        const QModelIndex cabins = t->grid()->model()->index(1, 2);
        QCOMPARE(cabins.data().toString(), QString());
        TPropertySummaryFrm* b = TPropertySummaryFrm::ShowByBeat();
        QCOMPARE(shown(b), QStringList({"AA North 1|2|5", "AA South 1|3|60", "AA South 2|3|27"}));
        QCOMPARE(text(b, "edNumPropsListed"), QString("8"));
        QCOMPARE(text(b, "edNumUnitsListed"), QString("92"));
        QCOMPARE(t->windowTitle(), QString("Summary of Properties -- by Property Type"));
        QCOMPARE(b->windowTitle(), QString("Summary of Properties -- by Beat"));
        QCOMPARE(t->grid()->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("# of Properties of this Property Type"));
        QCOMPARE(b->grid()->model()->headerData(2, Qt::Horizontal).toString(), QString("# of Units in this Beat"));
        for (TListScreen* s : {static_cast<TListScreen*>(t), static_cast<TListScreen*>(b)}) {
            // The window must fit within 1020 by 750, and controlsOutside must name no control
            // lying outside it.
            QVERIFY(s->width() <= 1020 && s->height() <= 750);
            const QStringList cut = screenfit::controlsOutside(s);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        }
        // A second command reads the open summary again.
        fixture->exec("UPDATE PROPERTY SET NUM_UNITS = 11 WHERE PROPERTY_NAME = 'Alder Row'");
        // Showing again returns the same window and rereads it. Alder Row's 10 units become 11, so
        // Apartments reads 19 instead of 18; the value is put back afterwards.
        QCOMPARE(TPropertySummaryFrm::ShowByType(), t);
        QCOMPARE(shown(t).first(), QString("AA Apartments|3|19"));
        fixture->exec("UPDATE PROPERTY SET NUM_UNITS = 10 WHERE PROPERTY_NAME = 'Alder Row'");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // A user of one area: the type summary offers that area alone (no selection
    // by itself); the beat summary offers every area. A new area in the type
    // summary offers every beat again, standing on all.
    void oneAreaUser()
    {
        RecordingUi ui;
        SummaryFixture& f = *fixture;
        f.setUserArea(901);
        TPropertySummaryFrm* t = TPropertySummaryFrm::ShowByType();
        // For a 901 user, the type summary's area combo holds that one area and the groups are
        // those of area 901. The label still reads kAll.
        QCOMPARE(items(cx(t, "cxArea")), QStringList({"AAB South"}));
        QCOMPARE(shown(t), f.groups(TPropertySummaryFrm::ByType, "P.AREA_ID = 901"));
        QCOMPARE(t->scopeLabelWidget()->text(), kAll);
        // The beat combo still holds every beat, with "AA South 2" listed twice for beats 912 and
        // 914.
        QCOMPARE(items(cx(t, "cxBeat")),
                 QStringList({"All Beats", "AA North 1", "AA South 1", "AA South 2", "AA South 2"}));
        chooseWithKeys(cx(t, "cxType"), "AA Hotel");
        QCOMPARE(t->scopeLabelWidget()->text(), kSome);
        // Show ALL resets the type but leaves the area on the user's only area.
        QTest::mouseClick(btn(t, "btnShowAll"), Qt::LeftButton);
        QCOMPARE(cx(t, "cxType")->currentText(), QString("All Types"));
        QCOMPARE(cx(t, "cxArea")->currentText(), QString("AAB South"));
        QCOMPARE(shown(t), f.groups(TPropertySummaryFrm::ByType, "P.AREA_ID = 901"));
        QCOMPARE(t->scopeLabelWidget()->text(), kAll);

        TPropertySummaryFrm* b = TPropertySummaryFrm::ShowByBeat();
        // Here the area combo offers "All Areas" followed by every area by name, and the groups
        // start unfiltered.
        QCOMPARE(items(cx(b, "cxArea")),
                 QStringList("All Areas") + f.column("SELECT AREA_NAME FROM AREA ORDER BY AREA_NAME"));
        QCOMPARE(shown(b), f.groups(TPropertySummaryFrm::ByBeat, ""));
        // "AAA North" is area 902.
        chooseWithKeys(cx(b, "cxArea"), "AAA North");
        QCOMPARE(shown(b), f.groups(TPropertySummaryFrm::ByBeat, "P.AREA_ID = 902"));
        // An area choice is not a selection for this user; the beat summary keeps its beats.
        QCOMPARE(b->scopeLabelWidget()->text(), kAll);
        // Beat 911 lies in area 901, so with area 902 also chosen nothing is left and both totals
        // read 0.
        chooseWithKeys(cx(b, "cxBeat"), "AA South 1");
        QCOMPARE(shown(b), QStringList());
        QCOMPARE(text(b, "edNumPropsListed"), QString("0"));
        QCOMPARE(text(b, "edNumUnitsListed"), QString("0"));
        // Its "Show ALL Properties" does nothing.
        QTest::mouseClick(btn(b, "btnShowAll"), Qt::LeftButton);
        QCOMPARE(cx(b, "cxBeat")->currentText(), QString("AA South 1"));
        QCOMPARE(shown(b), QStringList());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void typeAreaReloadsBeats()
    {
        RecordingUi ui;
        SummaryFixture& f = *fixture;
        TPropertySummaryFrm* t = TPropertySummaryFrm::ShowByType();
        chooseWithKeys(cx(t, "cxBeat"), "AA North 1");
        // Choosing an area after a beat reloads the beat combo, which returns to "All Beats" with
        // five items.
        chooseWithKeys(cx(t, "cxArea"), "AAB South");
        QCOMPARE(cx(t, "cxBeat")->currentText(), QString("All Beats"));
        QCOMPARE(cx(t, "cxBeat")->count(), 5);
        QCOMPARE(shown(t), f.groups(TPropertySummaryFrm::ByType, "P.AREA_ID = 901"));
        // Show ALL resets every combo and reads the summary once more.
        chooseWithKeys(cx(t, "cxActivity"), "AA Active");
        QTest::mouseClick(btn(t, "btnShowAll"), Qt::LeftButton);
        // For this area-1 user, even the area goes back to "All Areas".
        QCOMPARE(cx(t, "cxArea")->currentText(), QString("All Areas"));
        QCOMPARE(shown(t), f.groups(TPropertySummaryFrm::ByType, ""));
        QCOMPARE(t->scopeLabelWidget()->text(), kAll);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The print: title at 1.6 on page 1 and 0.6 after, the filter line, the heads,
    // the rows (a leading blank only in the type summary) and the totals line.
    void print_data()
    {
        QTest::addColumn<TPropertySummaryFrm::Kind>("kind");
        QTest::newRow("type") << TPropertySummaryFrm::ByType;
        QTest::newRow("beat") << TPropertySummaryFrm::ByBeat;
    }
    void print()
    {
        QFETCH(TPropertySummaryFrm::Kind, kind);
        RecordingUi ui;
        SummaryFixture& f = *fixture;
        const bool byType = kind == TPropertySummaryFrm::ByType;
        // Enough groups for a second page.
        for (int i = 0; i < 70; ++i) {
            // Seventy groups, "Zed 00" to "Zed 69" with keys 7000 to 7069, each get one property
            // of one unit in area 901. They are new types under beat 911, or new beats under type
            // 921.
            const int key = 7000 + i;
            // Two-digit numbers keep the names sorting in numeric order.
            const QString name = QString("Zed %1").arg(i, 2, 10, QChar('0'));
            f.exec(byType ? "INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (:K, :N)"
                          : "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (:K, 901, :N)",
                   {{"K", key}, {"N", name}});
            // %1 and %2 decide which of BEAT_ID and TYPE_ID is bound to the new key :K.
            f.exec(QString("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID,"
                           " ACTIVITY_STATUS_ID, NUM_UNITS) VALUES (GEN_ID(GEN_PROPERTY_ID, 1), :N, 901, %1, %2, 931, 1)")
                       .arg(byType ? "911" : ":K", byType ? ":K" : "921"),
                   {{"K", key}, {"N", name}});
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("summary.pdf");
        {
            // The enclosing block ends PdfAnswer's life right after the print click.
            PdfAnswer answer(pdf);
            TPropertySummaryFrm* s = open(kind);
            chooseWithKeys(cx(s, "cxArea"), "AAB South");
            QTest::mouseClick(btn(s, "BitBtn11"), Qt::LeftButton);
        }
        // The extra rows are removed before any check, because a failing check returns at once and
        // would otherwise leave them in the shared fixture.
        f.exec("DELETE FROM PROPERTY WHERE PROPERTY_NAME STARTING WITH 'Zed '");
        f.exec(byType ? "DELETE FROM PROP_TYPE WHERE TYPE_ID >= 7000" : "DELETE FROM BEAT WHERE BEAT_ID >= 7000");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const QList<QList<Word>> pages = pageWords(pdf);
        QVERIFY(pages.size() >= 2);
        const QString title = byType ? "Summary of Properties -- by Property Type" : "Summary of Properties -- by Beat";
        const Word* t1 = find(pages[0], "(Page");
        QVERIFY(t1);
        // The page-1 title sits at 1.6, so the check allows 1.59 to 1.7.
        QVERIFY2(t1->y > 1.59 && t1->y < 1.7, qPrintable(QString::number(t1->y)));
        QCOMPARE(lineAt(pages[0], t1->y), title + " (Page #1)");
        const Word* filter = find(pages[0], "Beat:");
        QVERIFY(filter);
        QCOMPARE(lineAt(pages[0], filter->y), QString("Area: AAB South Beat: All Beats Type: All Types Status: All Statuses"));
        const Word* head = find(pages[0], byType ? "Property" : "Beat");
        QVERIFY(head);
        const Word* headLine = nullptr;
        // "Property" and "Beat" also occur in the title, so the heading line is found by its
        // second word within the band 2.09 to 2.25.
        for (const Word& w : pages[0])
            if (w.y > 2.09 && w.y < 2.25 && w.text == (byType ? "Type" : "Name"))
                headLine = &w;
        QVERIFY(headLine);
        QCOMPARE(lineAt(pages[0], headLine->y),
                 byType ? QString("Property Type # of Properties of This Type Total # of Units of This Type")
                        : QString("Beat Name # of Properties in this Beat Total # of Units in this Beat"));
        const Word* t2 = find(pages[1], "(Page");
        // From page 2 on, the title moves up to 0.6.
        QVERIFY(t2 && t2->y > 0.59 && t2->y < 0.7);
        // The leading blank: the first cell's text starts one blank further in.
        const Word* first = find(pages[0], "AA");
        QVERIFY(first);
        const Word* cellHead = nullptr;
        for (const Word& w : pages[0])
            if (qAbs(w.y - headLine->y) < 0.05 && (w.text == "Property" || w.text == "Beat"))
                cellHead = &w;
        QVERIFY(cellHead);
        // With a 0.005 tolerance, the type summary's first cell starts right of its heading and
        // the beat summary's does not.
        if (byType)
            QVERIFY2(first->x > cellHead->x + 0.005, qPrintable(QString("%1 %2").arg(first->x).arg(cellHead->x)));
        else
            QVERIFY2(first->x < cellHead->x + 0.005, qPrintable(QString("%1 %2").arg(first->x).arg(cellHead->x)));
        const QList<Word>& last = pages.last();
        const Word* total = find(last, "Selected");
        QVERIFY(total);
        // Area 901 holds Alder, Birch, Elm, Fir and Holly. By type Fir drops out, leaving 4
        // properties with 10+20+3=33 units; adding 70 and 70 gives 74 and 103. By beat all five
        // count, with 83 units, giving 75 and 153.
        const QString expected = byType ? "Total # of Selected Properties: 74 Total # of Units in Selected Properties: 103"
                                        : "Total # of Selected Properties: 75 Total # of Units in Selected Properties: 153";
        QCOMPARE(lineAt(last, total->y), expected);
    }

    // The workbook holds the grid's rows under its filter, with the criteria and totals.
    void workbookWithFilter_data() { print_data(); }
    void workbookWithFilter()
    {
        QFETCH(TPropertySummaryFrm::Kind, kind);
        RecordingUi ui;
        SummaryFixture& f = *fixture;
        const bool byType = kind == TPropertySummaryFrm::ByType;
        TPropertySummaryFrm* s = open(kind);
        chooseWithKeys(cx(s, "cxActivity"), "AA Active");
        // Exactly one file is opened after the export click: the workbook read below.
        QTest::mouseClick(btn(s, "BitBtn1"), Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        const QStringList expected = f.groups(kind, "P.ACTIVITY_STATUS_ID = 931");
        QStringList column;
        int heading = 0;
        // Every row of the first sheet is joined with '|' so the header lines can be found as
        // whole strings. The row holding the table's heading is remembered.
        for (int r = 1; r <= wb.maxRow.value(wb.sheets.value(0)); ++r) {
            const QVariantList row = wb.row(r);
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            column << cells.join('|');
            if (cells.contains(byType ? "Selected Property Type" : "Selected Beat Name"))
                heading = r;
        }
        QVERIFY(column.contains(byType ? "Summary of Properties -- By Type" : "Summary of Properties -- By Beat"));
        QVERIFY(column.contains("Area   : All Areas"));
        QVERIFY(column.contains("Status : AA Active"));
        const auto [props, units] = totals(expected);
        QVERIFY2(column.contains("Total # Properties : " + props), qPrintable(column.join('\n')));
        QVERIFY(column.contains("Total # of Units : " + units));
        QVERIFY(heading > 0);
        QStringList rows;
        for (int r = heading + 1; r <= wb.maxRow.value(wb.sheets.value(0)); ++r) {
            // The table starts in column B.
            QStringList cells;
            // Column A is skipped. Numbers stored as doubles become whole-number text, and text
            // cells lose the type summary's leading blank.
            for (const QVariant& v : wb.row(r).mid(1))
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toLongLong()) : v.toString().trimmed());
            // Trailing empty cells are dropped, so a group with unknown units ends at its count.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            if (!cells.isEmpty())
                rows << cells.join('|');
        }
        // Unknown units are an empty cell as in the grid.
        QStringList expectedRows;
        // The table's trailing '|' for an unknown unit count is cut to match, so "AA Cabins|2|"
        // becomes "AA Cabins|2".
        for (const QString& e : expected)
            expectedRows << (e.endsWith('|') ? e.left(e.size() - 1) : e);
        QVERIFY2(rows == expectedRows, qPrintable(rows.join('\n') + "\n--\n" + column.join('\n')));
    }
};

WM_TEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
