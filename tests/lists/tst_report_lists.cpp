/*
 * Drives three report screens (CPTED dates, calls-for-service statistics and the status summary)
 * through QtTest against one shared database fixture, and checks what each shows, prints and
 * exports. ReportFixture is built once in initTestCase. It seeds six properties with lookups,
 * monthly statistics, inspections and a trained manager, and installs providers so the screens
 * read the fixture's user area and a fixed "today". Each slot opens a screen, drives its combos
 * and buttons, then compares grid rows, edit texts, PDF text and word positions, and workbook
 * cells, while RecordingUi collects errors that must stay empty. init resets the user area and
 * cleanup deletes the form pointers and flushes deferred deletes, so slots that change rows must
 * put them back, because the data outlives each slot.
 */
#include "DbGrid.h"
#include "ListTestKit.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "ScreenFit.h"
#include "TNewCPTED_Renewals_ReportFrm.h"
#include "TNewStatsReportFrm.h"
#include "TNewStatusReportFrm.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>

using namespace listkit;

namespace {

// The CPTED screen treats this as today, so its renewal buckets stay stable: against 15 June 2024,
// a renewal on 20 May 2024 falls in prior months, 30 June in this month and 1 July in next month.
const QDate kToday(2024, 6, 15);

// Areas 901 (beats 911, 912) and 902 (beat 913); types 921/922; statuses 931/932.
// Each property's latest inspection (by start date) and latest statistics month
// are what the reports show.
struct ReportFixture : PropertyFixture {
    // Maps each seeded property name to the id the generator gave it; tests look ids up here
    // because they are not fixed. QMap::operator[] on an unknown name inserts it and returns 0.
    QMap<QString, int> ids;

    ReportFixture()
    {
        // The three inserts that follow add beat 912 under area 901, type 922 and status 932, the
        // second member of each pair the tests filter on.
        addLookups();
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'AA Inactive')");
        // An empty QVariant binds as NULL, so Cedar and Fir have no baseline calls, reports or
        // arrests, and Dogwood has no unit count; the reports count that as 0, giving 10 + 20 + 5
        // + 0 + 7 + 3 = 45 units.
        const struct {
            const char* name;
            int area, beat, type, status;
            QVariant units, calls, reports, arrests;
        } props[] = {
            {"Alder Row", 901, 911, 921, 931, 10, 10, 4, 2},
            {"Birch Court", 901, 912, 922, 931, 20, 30, 0, 0},
            {"Cedar Park", 902, 913, 921, 932, 5, {}, {}, {}},
            {"Dogwood Inn", 902, 913, 921, 931, {}, 0, 0, 0},
            {"Elm Lofts", 901, 911, 921, 931, 7, 0, 0, 0},
            {"Fir Gardens", 902, 913, 922, 931, 3, {}, {}, {}},
        };
        for (const auto& p : props) {
            // Ids come from GEN_PROPERTY_ID, so they depend on what the database already holds and
            // are recorded in ids.
            const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
            exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID,"
                 " NUM_UNITS, BASELINE_CALLS_FOR_SERVICE, BASELINE_REPORTS, BASELINE_ARRESTS)"
                 " VALUES (:ID, :N, :A, :B, :T, :S, :U, :C, :R, :X)",
                 {{"ID", id}, {"N", p.name}, {"A", p.area}, {"B", p.beat}, {"T", p.type}, {"S", p.status},
                  {"U", p.units}, {"C", p.calls}, {"R", p.reports}, {"X", p.arrests}});
            ids.insert(p.name, id);
        }
        // Only Alder gets a street address, which the stats print expects to read "12 Alder St".
        addAddress(ids["Alder Row"], "12 Alder St");
        // Points Alder's primary address at the highest-numbered PROP_ADDRESS row.
        exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = (SELECT MAX(PROP_ADDRESS_ID) FROM PROP_ADDRESS)"
             " WHERE PROPERTY_ID = :P", {{"P", ids["Alder Row"]}});
        // Statistics: Alder's latest month is 5/2024, Birch's 4/2024.
        stats("Alder Row", 2024, 3, 12, 5, 2, 20, 25, 0);
        // The May row is Alder's latest and beats March: 16 calls against a baseline of 10 shows
        // as 60%, and 3 reports against 4 as -25%.
        stats("Alder Row", 2024, 5, 16, 3, 1, 60, -25, -50);
        // Birch's only month: 20 calls against a baseline of 30, the -33% seen when beat AA South
        // 2 is chosen.
        stats("Birch Court", 2024, 4, 20, 0, 0, -33.3, 0, 0);
        // Inspections: the latest by start date decides, whatever its renewal.
        inspection("Alder Row", "Second", QDate(2023, 1, 10), QDate(2024, 5, 20));
        // "First" renews on 20 June 2024, in the future, but starts in 2022, so "Second" (start
        // 2023, renewal 20 May) stays Alder's latest and files it under prior months.
        inspection("Alder Row", "First", QDate(2022, 1, 1), QDate(2024, 6, 20));
        // Birch has both finish and meeting dates, so it counts toward phase 2 and is the only
        // phase 3 meeting; its 30 June renewal falls in this month.
        inspection("Birch Court", "Annual", QDate(2024, 1, 5), QDate(2024, 6, 30), QDate(2024, 2, 1),
                   QDate(2024, 2, 10));
        // Cedar and Fir are finished without a meeting; with Birch they make three phase 2
        // completions, 3 of 6 = 50%.
        inspection("Cedar Park", "Annual", QDate(2024, 2, 1), QDate(2024, 7, 1), QDate(2024, 3, 1));
        // The empty renewal binds NULL, making Elm the only property without a renewal, which is
        // what the in-progress type lists. Dogwood gets no inspection at all and shows "No
        // Inspections".
        inspection("Elm Lofts", "Open", QDate(2024, 3, 3), {});
        inspection("Fir Gardens", "Annual", QDate(2024, 4, 4), QDate(2025, 1, 1), QDate(2024, 5, 1));
        // Alder's manager had phase 1 training.
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, P1_DATE) VALUES (6001, 'Pat',"
             " 'Stone', '2024-02-03')");
        // Alder's primary manager carries a P1_DATE, the single phase 1 completion: 1 of 6 is
        // shown as 17%.
        exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = 6001 WHERE PROPERTY_ID = :P", {{"P", ids["Alder Row"]}});
        // The lambda calls lookupUserArea and reads mainAreaId and mainAreaName each time it is
        // invoked, not once when it is installed, so screens opened later see the area current at
        // that moment.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
        // Fixes the CPTED screen's today at kToday; the status report's date edits are checked
        // against the real clock instead.
        TNewCPTED_Renewals_ReportFrm::todayProvider() = [] { return kToday; };
    }
    // Deletes the two report forms the fixture's slots open and clears the user area provider.
    ~ReportFixture()
    {
        delete NewCPTED_Renewals_ReportFrm;
        delete NewStatsReportFrm;
        TListScreen::userAreaProvider() = {};
    }

    // Forwards to addStats with the property's generated id; the last three values are the
    // percentage changes stored with that month.
    void stats(const char* property, int year, int month, double calls, double serious, double arrests, double cfsPct,
               double ccPct, double arrPct)
    {
        addStats(ids[property], year, month, calls, serious, arrests, cfsPct, ccPct, arrPct);
    }
    // Adds one CPTED_INSPECS row with inspector id 0 and an id from GEN_CPTED_INSPECS_ID; callers
    // pass an invalid date for renewal when there is none.
    void inspection(const char* property, const char* title, const QDate& start, const QDate& renewal,
                    const QDate& finish = {}, const QDate& meeting = {})
    {
        // Turns invalid (default) dates into a null QVariant so the column is stored as NULL.
        auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE,"
             " RENEWAL_DATE, FINISH_DATE, MEETING_DATE) VALUES (GEN_ID(GEN_CPTED_INSPECS_ID, 1), :P, :T, 0, :S,"
             " :R, :F, :M)",
             {{"P", ids[property]}, {"T", title}, {"S", start}, {"R", date(renewal)}, {"F", date(finish)},
              {"M", date(meeting)}});
    }
};

// Returns the given column of every row in the screen's list dataset as strings, in dataset order,
// so comparisons check both membership and order.
QStringList names(TListScreen* s, const char* column)
{
    QStringList out;
    const Dataset* q = s->listDataset();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->rowValue(r, column).toString();
    return out;
}

// Exact scope-label texts, surrounding spaces included, for an unfiltered list and for a filtered
// one.
const QString kAllProps = "  ALL Properties are Displayed Below  ";
const QString kSomeProps = "  Only the Selected Properties are Displayed Below ";

// With WM_SCREENSHOT_DIR set, the window is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// With WM_SCREENSHOT_DIR set, a printed report is kept there too.
void keepPdf(const QString& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    // QFile::copy does not overwrite an existing file, so the previous copy is removed first.
    if (!dir.isEmpty()) {
        QFile::remove(dir + "/" + name + ".pdf");
        QFile::copy(pdf, dir + "/" + name + ".pdf");
    }
}

} // namespace

// QtTest runs private slots in declaration order; statusSummary comes last and deletes every
// property, so slots that need the seeded rows must stay above it.
class TestReportLists : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportFixture> fixture;

private slots:
    // One fixture serves the whole run: rows a slot adds or changes carry into the next slot
    // unless that slot undoes them.
    void initTestCase() { fixture = std::make_unique<ReportFixture>(); }
    // statsPrint switches to other user areas; resetting to 1 before every slot keeps the defaults
    // and print offsets predictable.
    void init() { fixture->setUserArea(1); }
    // Deleting a null pointer does nothing, so every form pointer is deleted whichever screen the
    // slot opened; processDeletes then runs pending deferred deletions before the next slot.
    void cleanup()
    {
        delete NewCPTED_Renewals_ReportFrm;
        delete NewStatsReportFrm;
        delete NewStatusReportFrm;
        delete PropertyFrm;
        // The double-click slots leave the property query open on the chosen property; closing it
        // gives the next slot a closed query.
        fixture->q("qProperty").close();
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    // ============================ CPTED dates ============================

    // Over a 1020 x 750 main window on a 1024 x 768 screen both reports lie
    // wholly on the screen, their column titles whole.
    void reportsFitTheScreen()
    {
        RecordingUi ui;
        const QRect before = fixture->window->geometry();
        // The 1020 x 750 geometry is in force only while the two ShowList calls open their
        // screens; it is put back before the checks, which look at the screens alone.
        fixture->window->setGeometry(2, 22, 1020, 750);
        QList<QWidget*> screens{TNewCPTED_Renewals_ReportFrm::ShowList(), TNewStatsReportFrm::ShowList()};
        fixture->window->setGeometry(before);
        for (QWidget* s : screens) {
            QVERIFY(s);
            const QStringList past = screenfit::windowOutsideScreen(s);
            QVERIFY2(past.isEmpty(), qPrintable(past.join('\n')));
            const QStringList cut = screenfit::truncatedTexts(s);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }


    void cptedOpens()
    {
        RecordingUi ui;
        TNewCPTED_Renewals_ReportFrm* s = TNewCPTED_Renewals_ReportFrm::ShowList();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->windowTitle(), QString("CPTED Dates Report"));
        QCOMPARE(text(s, "edNumPropsListed"), QString("6"));
        QCOMPARE(text(s, "edNumUnitsListed"), QString("45")); // an empty count is 0
        // Seven report types whose keys 0 to 6 match their combo indexes, as cptedReportTypes
        // relies on; the default is type 0.
        QCOMPARE(cx(s, "cxReportType")->count(), 7);
        QCOMPARE(cx(s, "cxReportType")->currentText(), QString("Show ALL Properties, ALL CPTED Dates"));
        QVERIFY(!btn(s, "BitBtn3")); // no labels here
        QCOMPARE(names(s, "SP_FP_PROPERTY_NAME"),
                 QStringList({"Alder Row", "Birch Court", "Cedar Park", "Dogwood Inn", "Elm Lofts", "Fir Gardens"}));
        const Dataset* q = s->listDataset();
        // Row 0 is Alder, whose latest inspection by start date is "Second", not the
        // later-renewing "First"; row 3, Dogwood, has no inspection.
        QCOMPARE(q->rowValue(0, "SP_FP_INSP_TITLE").toString(), QString("Second"));
        QCOMPARE(q->rowValue(3, "SP_FP_INSP_TITLE").toString(), QString("No Inspections"));
        QCOMPARE(s->grid()->model()->columnCount(), 5);
        QCOMPARE(s->IB_Grid2->model()->columnCount(), 6);
        QCOMPARE(s->IB_Grid3->model()->columnCount(), 5);
        // The sixth column of the dates grid is the next renewal, 112 pixels wide.
        QCOMPARE(s->IB_Grid2->model()->headerData(5, Qt::Horizontal).toString(), QString("NextRenewal"));
        QCOMPARE(s->IB_Grid2->columnWidth(5), 112);
        QCOMPARE(s->IB_Grid3->model()->headerData(2, Qt::Horizontal).toString(), QString("Mgr Ph1 Training"));
        QCOMPARE(s->PageControl1->tabText(0), QString("CPTED Dates"));
        QCOMPARE(s->PageControl1->tabText(1), QString("Manager Info"));
        QWidget* panel = s->findChild<QWidget*>("Panel1");
        QPushButton* close = btn(s, "btnClose");
        // The Close button's right edge sits 50 pixels in from Panel1's right edge.
        QCOMPARE(panel->width() - (close->x() + close->width()), 50);
        QVERIFY(s->width() <= 1020 && s->height() <= 750);
        const QStringList outside = screenfit::controlsOutsideOnEveryPage(s);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        screenshot(s, "cpted_dates_report");
        // Switching to the Manager Info tab makes the second screenshot show the manager grid.
        s->PageControl1->setCurrentIndex(1);
        screenshot(s, "cpted_dates_report_manager");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The latest renewals against 15 June 2024 decide each list: Alder 20 May, Birch 30 June,
    // Cedar 1 July, Fir 1 January 2025, Elm none. Dogwood has no inspection, so it appears only
    // under type 0.
    void cptedReportTypes_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("listed");
        const QString all = "All Areas";
        QTest::newRow("0 all") << all << 0
                               << QStringList{"Alder Row", "Birch Court", "Cedar Park", "Dogwood Inn", "Elm Lofts",
                                              "Fir Gardens"};
        QTest::newRow("1 prior months") << all << 1 << QStringList{"Alder Row"};
        QTest::newRow("2 this month") << all << 2 << QStringList{"Birch Court"};
        QTest::newRow("3 next month") << all << 3 << QStringList{"Cedar Park"};
        QTest::newRow("4 any time in future") << all << 4 << QStringList{"Birch Court", "Cedar Park", "Fir Gardens"};
        QTest::newRow("5 in progress") << all << 5 << QStringList{"Elm Lofts"};
        QTest::newRow("6 completed") << all << 6
                                     << QStringList{"Alder Row", "Birch Court", "Cedar Park", "Fir Gardens"};
        // AAB South holds Alder, Birch and Elm, and AAA North holds Cedar, Dogwood and Fir, so
        // each area keeps only its own part of the unfiltered list.
        QTest::newRow("2 with an area") << "AAB South" << 2 << QStringList{"Birch Court"};
        QTest::newRow("4 with the other area") << "AAA North" << 4 << QStringList{"Cedar Park", "Fir Gardens"};
    }

    void cptedReportTypes()
    {
        QFETCH(QString, area);
        QFETCH(int, type);
        QFETCH(QStringList, listed);
        RecordingUi ui;
        TNewCPTED_Renewals_ReportFrm* s = TNewCPTED_Renewals_ReportFrm::ShowList();
        chooseWithKeys(cx(s, "cxArea"), area);
        TLcComboBox* types = cx(s, "cxReportType");
        // The type is picked by its item text, then its key is checked against the index.
        chooseWithKeys(types, types->itemText(type));
        QCOMPARE(types->Key(), type);
        QCOMPARE(names(s, "SP_FP_PROPERTY_NAME"), listed);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(listed.size()));
        // The report type alone is no selection.
        QCOMPARE(s->scopeLabelWidget()->text(), area == "All Areas" ? kAllProps : kSomeProps);

        // "Show ALL Properties" keeps the report type.
        btn(s, "btnShowAll")->click();
        // After Show ALL the area is back at All Areas, yet the report type key is unchanged and
        // the label reads the all-properties text.
        QCOMPARE(cx(s, "cxArea")->currentText(), QString("All Areas"));
        QCOMPARE(types->Key(), type);
        QCOMPARE(s->scopeLabelWidget()->text(), kAllProps);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void cptedPrint()
    {
        RecordingUi ui;
        ReportFixture& f = *fixture;
        TNewCPTED_Renewals_ReportFrm* s = TNewCPTED_Renewals_ReportFrm::ShowList();
        // This is type 6, certified, which keeps Alder, Birch, Cedar and Fir, the four with a
        // renewal date.
        chooseWithKeys(cx(s, "cxReportType"), "Show Properties with CPTEDs / Annual Renewals Completed  (\"Certified\" "
                                      "Properties)");
        // Row 2 of the certified list is Cedar; its id is recorded to show that printing leaves
        // the cursor where it was.
        s->listDataset()->moveTo(2);
        const int current = s->listDataset()->asInt("SP_FP_PROPERTY_ID");
        const QString pdf = f.dir.filePath("cpted.pdf");
        {
            // PdfAnswer lives only for the click, so it is destroyed before the PDF is read.
            PdfAnswer answer(pdf);
            btn(s, "BitBtn11")->click();
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        keepPdf(pdf, "cpted_dates_report");
        QCOMPARE(s->listDataset()->asInt("SP_FP_PROPERTY_ID"), current);
        // 792 x 612 points is 11 x 8.5 inches, a landscape page.
        QVERIFY(runTool("pdfinfo", {pdf}).contains("792 x 612"));
        const QString plain = runTool("pdftotext", {"-layout", pdf, "-"});
        const QString flat = plain.simplified();
        QVERIFY2(flat.contains("CPTED Report : Show Properties with CPTEDs / Annual Renewals Completed (\"Certified\" "
                               "Properties) (Page #1)"),
                 qPrintable(flat));
        QVERIFY(flat.contains("Area: All Areas") && flat.contains("Status: All Statuses"));
        QVERIFY(flat.contains("Latest Inspection") && flat.contains("Next Renewal"));
        QString alder;
        for (const QString& l : plain.split('\n'))
            if (l.contains("Alder Row"))
                alder = l.simplified();
        // Alder's printed line joins its manager's name and P1_DATE from ENTITY with the "Second"
        // inspection's start and renewal, in month/day/year form.
        QVERIFY2(alder.contains("Pat Stone") && alder.contains("02/03/2024") && alder.contains("Second") &&
                     alder.contains("01/10/2023") && alder.contains("05/20/2024"),
                 qPrintable(alder));
        // Dogwood (no inspection) and Elm (no renewal) fall outside the certified type.
        QVERIFY(!flat.contains("Dogwood Inn") && !flat.contains("Elm Lofts"));
        // Page 1 of the user of "ALL" (offset 1.0): the title centred in its 9.98-inch
        // cell at 1.5; the criteria cells a line lower; the eleven centred headings
        // at 2.0; the rows from 2.15, left in the same cells.
        using pdfwords::Centre;
        // The criteria line sits one Arial 12 line height below the title's 1.5 inches.
        const double crit = 1.5 + ReportFonts::lineHeight(ReportFont{"Arial", 12});
        const QList<pdfwords::Word> ws = pdfwords::read(pdf);
        // The title centre of 5.49 is 0.5 + 9.98 / 2, the middle of the title cell.
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {1,
                                "CPTED Report : Show Properties with CPTEDs / Annual Renewals Completed "
                                "(\"Certified\" Properties) (Page #1)",
                                5.49, 1.5, Centre},
                               {1, "Area:", 0.54, crit},
                               {1, "All Areas", 1.01, crit},
                               {1, "Beat:", 3.04, crit},
                               {1, "Type:", 5.54, crit},
                               {1, "Status:", 8.04, crit},
                               {1, "Property Name", 1.375, 2.0, Centre},
                               {1, "Street Address", 2.975, 2.0, Centre},
                               {1, "Manager Name", 4.25, 2.0, Centre},
                               {1, "Manager Phone", 5.35, 2.0, Centre},
                               {1, "Latest Inspection", 7.025, 2.0, Centre},
                               {1, "Ph2 Started", 7.8, 2.0, Centre},
                               {1, "Ph2 Chk Back", 8.4, 2.0, Centre},
                               {1, "Ph2 Finished", 9.0, 2.0, Centre},
                               {1, "Ph3 Meeting", 9.6, 2.0, Centre},
                               {1, "Next Renewal", 10.2, 2.0, Centre}}));
        // The search starts at 99 so that any real word is smaller. Only page 1 words whose left
        // edge is at 0.51 inches and that lie below 2.05, under the headings, count as row text;
        // the topmost of them marks the first row.
        double firstRow = 99;
        for (const auto& w : ws)
            if (w.page == 1 && qAbs(w.x1 - 0.51) < pdfwords::kTolerance && w.y1 > 2.05)
                firstRow = qMin(firstRow, w.y1);
        QVERIFY2(qAbs(firstRow - 2.15) < pdfwords::kTolerance, qPrintable(QString::number(firstRow)));
        const pdfwords::Word* alderRow = pdfwords::first(ws, "Alder", 1);
        QVERIFY(alderRow && qAbs(alderRow->x1 - 0.51) < pdfwords::kTolerance);
        // Pat Stone is expected at x 3.71 (2.26 + 1.45), at the y of Alder's own first word.
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{{1, "Pat Stone", 2.26 + 1.45, alderRow->y1}}));
    }

    void cptedExport()
    {
        RecordingUi ui;
        TNewCPTED_Renewals_ReportFrm* s = TNewCPTED_Renewals_ReportFrm::ShowList();
        // AAA North holds Cedar, Dogwood and Fir: 3 properties and 5 + 0 + 3 = 8 units.
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        btn(s, "BitBtn1")->click();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The export is found through the single URL the recording UI saw opened; its local file
        // is the workbook.
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("CPTED Dates Report"));
        QCOMPARE(wb.value("A4").toString(), QString("Area   : AAA North"));
        QCOMPARE(wb.value("A5").toString(), QString("Beat   : All Beats"));
        QCOMPARE(wb.value("A7").toString(), QString("Status : All Statuses"));
        QCOMPARE(wb.value("A9").toString(), QString("Total # Properties : 3"));
        QCOMPARE(wb.value("A10").toString(), QString("Total # of Units : 8"));
        QCOMPARE(wb.row(12).mid(1),
                 QVariantList({"Property Name", "Address", "City", "State/Prov", "Zip/PC", "# Units", "Mgr First Name",
                               "Mgr Last Name", "Mgr Ph1 Training", "Mgr Ph Type", "Mgr Phone Number",
                               "Last Inspection", "Phase 2 Started", "Phase 2 Checkback", "Phase 2 Finished",
                               "Phase 3 Meeting", "Next Renewal"}));
        // Row 14 is the first data row, two below the header in row 12; column G holds Cedar's 5
        // units and column M its latest inspection title.
        QCOMPARE(wb.value("B14").toString(), QString("Cedar Park"));
        QCOMPARE(wb.value("G14").toInt(), 5);
        QCOMPARE(wb.value("M14").toString(), QString("Annual"));
        QCOMPARE(wb.value("B15").toString(), QString("Dogwood Inn"));
        QCOMPARE(wb.value("M15").toString(), QString("No Inspections"));
    }

    void cptedDoubleClick()
    {
        RecordingUi ui;
        ReportFixture& f = *fixture;
        TNewCPTED_Renewals_ReportFrm* s = TNewCPTED_Renewals_ReportFrm::ShowList();
        // Row 1 of the dates grid is Birch in the default list order.
        doubleClickRow(s->IB_Grid2, 1); // Birch Court, from the dates page
        QVERIFY(PropertyFrm);
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), f.ids["Birch Court"]);
        // Opening from the dates page lands the property form on its AllCPTEDs page; the report is
        // minimised and no status text is set.
        QCOMPARE(PropertyFrm->PageControl1->currentWidget()->objectName(), QString("AllCPTEDs"));
        QVERIFY(s->isMinimized());
        QCOMPARE(f.window->status, QString());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // ============================ statistics ============================

    void statsTotals_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QStringList>("totals"); // props, units, then the nine edits
        // Baselines 10 + 30 + 4 (Dogwood, set in statsTotals) = 44 against latest-month calls 16 +
        // 20 = 36, so (36 - 44) / 44 = -18%. Reports 4 against 3 give -25%, and arrests 2 against
        // 1 give -50%; the counts are right-aligned to five characters.
        QTest::newRow("all") << "All Areas"
                             << QStringList{"6", "45", "   44", "   36", "-18%", "    4", "    3", "-25%", "    2",
                                            "    1", "-50%"};
        // AAB South holds Alder, Birch and Elm: 10 + 20 + 7 = 37 units, and 10 + 30 + 0 = 40
        // baseline calls against 36, so (36 - 40) / 40 = -10%.
        QTest::newRow("10 and 30 against 16 and 20") << "AAB South"
                                                      << QStringList{"3", "37", "   40", "   36", "-10%", "    4",
                                                                     "    3", "-25%", "    2", "    1", "-50%"};
        // AAA North has only NULL or zero baselines and no statistics, so every total is 0 and
        // each percentage shows 0% with no division by zero.
        QTest::newRow("no baselines, no stats") << "AAA North"
                                                << QStringList{"3", "8", "    0", "    0", "  0%", "    0", "    0",
                                                               "  0%", "    0", "    0", "  0%"};
    }

    void statsTotals()
    {
        QFETCH(QString, area);
        QFETCH(QStringList, totals);
        RecordingUi ui;
        ReportFixture& f = *fixture;
        if (area == "All Areas") // Dogwood's 4 baseline calls without statistics count too
            f.exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 4 WHERE PROPERTY_ID = :P",
                   {{"P", f.ids["Dogwood Inn"]}});
        TNewStatsReportFrm* s = TNewStatsReportFrm::ShowList();
        chooseWithKeys(cx(s, "cxArea"), area);
        const char* edits[] = {"edNumPropsListed",     "edNumUnitsListed",       "edTotalBaselineCalls",
                               "edTotalCalls",         "edTotalCallsPct",        "edTotalBaselineReports",
                               "edTotalReports",       "edTotalReportsPct",      "edTotalBaselineArrests",
                               "edTotalArrests",       "edTotalArrestsPct"};
        QStringList shown;
        for (const char* e : edits)
            shown << text(s, e);
        QCOMPARE(shown, totals);
        // Dogwood's baseline goes back to the seeded 0 for later slots, on every row of data,
        // which is harmless when it was never changed.
        f.exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 0 WHERE PROPERTY_ID = :P",
               {{"P", f.ids["Dogwood Inn"]}});
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void statsScreen()
    {
        RecordingUi ui;
        TNewStatsReportFrm* s = TNewStatsReportFrm::ShowList();
        QCOMPARE(s->windowTitle(), QString("Stats Report"));
        QAbstractItemModel* m = s->grid()->model();
        // Fourteen columns, with column 5 kept only 2 pixels wide.
        QCOMPARE(m->columnCount(), 14);
        QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), QString("# Calls"));
        QCOMPARE(m->headerData(13, Qt::Horizontal).toString(), QString("% Chg"));
        QCOMPARE(s->grid()->columnWidth(5), 2);
        QCOMPARE(s->grid()->columnWidth(13), 80);
        // Alder: the latest month, its change shown as a percentage.
        QCOMPARE(m->data(m->index(0, 2)).toString(), QString("5"));
        // Alder's 60% change is shown with " %" and trailing padding.
        QCOMPARE(m->data(m->index(0, 7)).toString(), QString("60 %     "));
        QCOMPARE(m->data(m->index(2, 2)).toString(), QString("0")); // Cedar: no statistics
        // Choosing a beat is a selection; Show ALL undoes it.
        chooseWithKeys(cx(s, "cxBeat"), "AA South 2");
        QCOMPARE(names(s, "SP_PROPERTY_NAME"), QStringList{"Birch Court"});
        QCOMPARE(s->scopeLabelWidget()->text(), kSomeProps);
        // Only Birch is listed, so the total change is (20 - 30) / 30 = -33%.
        QCOMPARE(text(s, "edTotalCallsPct"), QString("-33%"));
        btn(s, "btnShowAll")->click();
        QCOMPARE(text(s, "edNumPropsListed"), QString("6"));
        QCOMPARE(s->scopeLabelWidget()->text(), kAllProps);
        // Every filter on all already: "Show ALL" still reads the list again.
        const int added = fixture->addProperty("Gum Tree", 902);
        btn(s, "btnShowAll")->click();
        QCOMPARE(text(s, "edNumPropsListed"), QString("7"));
        QCOMPARE(s->listDataset()->recordCount(), 7);
        // Gum Tree is removed and the list reloaded, so the fit checks and the screenshot see the
        // six seeded rows.
        fixture->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", added}});
        btn(s, "btnShowAll")->click();
        QVERIFY(s->width() <= 1020 && s->height() <= 750);
        const QStringList outside = screenfit::controlsOutside(s);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        screenshot(s, "stats_report");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void statsPrint_data()
    {
        // Each case sets the user area, the area to choose (or the "AA Hotel" flag), the expected
        // vertical offset of the printout and the number of extra properties. User area 1 prints
        // 1.0 inch lower and area 901 prints 0.5 inch lower.
        QTest::addColumn<int>("userArea");
        QTest::addColumn<QString>("area");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("extra"); // more properties, for more pages
        QTest::newRow("ALL") << 1 << "All Areas" << 1.0 << 0;
        QTest::newRow("one area") << 901 << "AAB South" << 0.5 << 0;
        QTest::newRow("nothing listed") << 1 << "AA Hotel" << 1.0 << 0; // a type, with an area that has none
        // Ninety extra properties push the rows onto a second page.
        QTest::newRow("pages") << 1 << "All Areas" << 1.0 << 90;
    }

    void statsPrint()
    {
        QFETCH(int, userArea);
        QFETCH(QString, area);
        QFETCH(double, offset);
        QFETCH(int, extra);
        RecordingUi ui;
        ReportFixture& f = *fixture;
        f.setUserArea(userArea);
        // Names are zero-padded to three digits, Zed 000 to Zed 089, all in area 902.
        for (int i = 0; i < extra; ++i)
            f.addProperty(QString("Zed %1").arg(i, 3, 10, QChar('0')), 902);
        // Elm Lofts has baselines but no statistics: its baselines count in the totals.
        f.exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 20, BASELINE_REPORTS = 2, BASELINE_ARRESTS = 1"
               " WHERE PROPERTY_ID = :P", {{"P", f.ids["Elm Lofts"]}});
        // The scope guard restores Elm's baselines to 0 even when a failed check leaves the slot
        // early.
        const auto restore = qScopeGuard([&] {
            f.exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 0, BASELINE_REPORTS = 0, BASELINE_ARRESTS = 0"
                   " WHERE PROPERTY_ID = :P", {{"P", f.ids["Elm Lofts"]}});
        });
        TNewStatsReportFrm* s = TNewStatsReportFrm::ShowList();
        // "AA Hotel" is a flag, not an area. The case chooses area AAA North, type AA Hotel and
        // status AA Inactive, which match no property: Fir is a hotel there but active, and Cedar
        // is inactive but not a hotel.
        const bool empty = area == "AA Hotel";
        if (empty) {
            chooseWithKeys(cx(s, "cxArea"), "AAA North");
            chooseWithKeys(cx(s, "cxType"), "AA Hotel");
            chooseWithKeys(cx(s, "cxActivity"), "AA Inactive");
            QCOMPARE(text(s, "edNumPropsListed"), QString("0"));
        }
        const QString pdf = f.dir.filePath("stats.pdf");
        {
            PdfAnswer answer(pdf);
            btn(s, "BitBtn11")->click();
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The data tag names the kept file, e.g. stats_report_one_area.
        keepPdf(pdf, QString("stats_report_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        const QString plain = runTool("pdftotext", {"-layout", pdf, "-"});
        const QString flat = plain.simplified();
        QVERIFY2(flat.contains("Stats Report: Calls-for-Service (Page #1)"), qPrintable(flat));
        QVERIFY(flat.contains("Area: " + (empty ? QString("AAA North") : area)));
        QVERIFY(flat.contains("Date of") && flat.contains("Last Stats") && flat.contains("This Month's"));
        auto line = [&](const QString& what) {
            for (const QString& l : plain.split('\n'))
                if (l.contains(what))
                    return l.simplified();
            return QString();
        };
        if (empty) {
            // With nothing listed, the totals are zero and each percentage shows 0%.
            QCOMPARE(line("Totals :"), QString("Totals : 0 0 0% 0 0 0% 0 0 0%"));
        } else {
            // The same lines hold for All Areas and AAB South, since with Dogwood back at 0 every
            // property with baselines lies in area 901.
            QCOMPARE(line("Alder Row"), QString("Alder Row 12 Alder St 5/2024 10 16 60% 4 3 -25% 2 1 -50%"));
            // Elm has baselines but no statistics month, so it shows No Stats with zero actuals
            // and 0% changes.
            QCOMPARE(line("Elm Lofts"), QString("Elm Lofts No Stats 20 0 0% 2 0 0% 1 0 0%"));
            // Calls (36 - 60) / 60, reports (3 - 6) / 6, arrests (1 - 3) / 3.
            QCOMPARE(line("Totals :"), QString("Totals : 60 36 -40% 6 3 -50% 3 1 -67%"));
        }
        const QList<Word> ws = words(pdf);
        const Word* title = find(ws, "(Page");
        QVERIFY(title);
        // The "(Page" word sits at 0.6 + offset: 1.6 inches for user area 1 and 1.1 for area 901,
        // within 0.08.
        QVERIFY2(qAbs(title->y - (0.6 + offset)) < 0.08, qPrintable(QString::number(title->y)));
        {
            // The title centred in its cell from 0.5 to 10.48; the two heading lines
            // centred in the twelve column cells from 0.5.
            const QList<double> widths = {2.28, 2.0, 0.75, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55};
            const QStringList first = {{}, {}, "Date of", "Baseline", "This Month's", {}, "Baseline", "This Month's",
                                       {}, "Baseline", "This Month's", {}};
            const QStringList second = {"Property Name", "Street Address", "Last Stats", "Calls",   "Calls",   "% Change",
                                        "Reports",       "Reports",        "% Change",   "Arrests", "Arrests", "% Change"};
            QList<pdfwords::Place> places{
                {1, "Stats Report: Calls-for-Service (Page #1)", 0.5 + 9.98 / 2, 0.6 + offset, pdfwords::Centre}};
            // Heading line one lies at 1.0 + offset and line two at 1.1 + offset; an empty string
            // leaves its cell without a first-line heading.
            places << pdfwords::centredInCells(1, 0.5, widths, {{first, 1.0 + offset}, {second, 1.1 + offset}});
            QVERIFY_PLACES(pdfwords::read(pdf), places);
        }
        if (extra) {
            // Every row printed once; the rows of page 2 start at 1.25 inches, the
            // totals follow the last.
            QVERIFY(flat.contains("(Page #2)"));
            // In text order, the last extra row comes before the totals line.
            QVERIFY(flat.indexOf("Zed 089") < flat.indexOf("Totals :"));
            int zed = 0;
            // The count of "Zed" words must equal the number added, so no row is lost or repeated
            // across the page break.
            for (const Word& w : ws)
                zed += w.text == "Zed";
            QCOMPARE(zed, extra);
            // -bbox output gives each word's yMin in points, and dividing by 72 turns it into
            // inches.
            const QString page2 = runTool("pdftotext", {"-f", "2", "-l", "2", "-bbox", pdf, "-"});
            QVERIFY(page2.contains("Page"));
            double top = 99;
            static const QRegularExpression zedRe(R"re(yMin="([\d.]+)"[^>]*>Zed<)re");
            for (auto it = zedRe.globalMatch(page2); it.hasNext();)
                top = qMin(top, it.next().captured(1).toDouble() / 72.0);
            QVERIFY2(qAbs(top - 1.25) < 0.1, qPrintable(QString::number(top)));
            // Removes the extra properties; Elm's baselines are left to the scope guard.
            f.exec("DELETE FROM PROPERTY WHERE PROPERTY_NAME STARTING WITH 'Zed'");
        }
    }

    void statsExport()
    {
        RecordingUi ui;
        TNewStatsReportFrm* s = TNewStatsReportFrm::ShowList();
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        btn(s, "BitBtn1")->click();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("Calls-for-Service Stats"));
        QCOMPARE(wb.value("A4").toString(), QString("Area   : AAB South"));
        QCOMPARE(wb.value("A7").toString(), QString("Status : All Statuses"));
        const QStringList totals = {"Total # Properties : 3",         "Total # of Units : 37",
                                    "Total Baseline # of Calls :    40", "Total Actual # of Calls   :    36",
                                    "Total Percent Incr/Decr   : -10%", "Total Baseline # of Reports :     4",
                                    "Total Actual # of Reports   :     3", "Total Percent Incr/Decr     : -25%",
                                    "Total Baseline # of Arrests :     2", "Total Actual # of Arrests   :     1",
                                    "Total Percent Incr/Decr     : -50%"};
        for (int i = 0; i < totals.size(); ++i)
            QCOMPARE(wb.value(QString("A%1").arg(9 + i)).toString(), totals[i]);
        // The totals fill A9 to A19, so the header is row 9 + 11 + 1 = 21 and Alder's row, two
        // below it, is 23.
        const int head = 9 + int(totals.size()) + 1;
        QCOMPARE(wb.row(head).mid(1),
                 QVariantList({"Property Name", "Property Address", "Month", "Year", "# Units", " ",
                               "Baseline Calls-for-Service", "Actual Calls-for-Service", "Percent Change", " ",
                               "Baseline # of Reports", "Actual # of Reports", "Percent Change", " ",
                               "Baseline # of Arrests", "Actual # of Arrests", "Percent Change"}));
        const QVariantList alder = wb.row(head + 2);
        QCOMPARE(alder.value(1).toString(), QString("Alder Row"));
        QCOMPARE(alder.value(3).toInt(), 5);
        // The blank column's header is a single space, and its cells are empty.
        QCOMPARE(alder.value(6).toString(), QString()); // the blank column
        QCOMPARE(alder.value(7).toDouble(), 10.0);     // baseline calls
        QCOMPARE(alder.value(8).toDouble(), 16.0);     // calls
        QCOMPARE(alder.value(9).toDouble(), 60.0);     // change
        QCOMPARE(alder.value(17).toDouble(), -50.0);
        QCOMPARE(alder.size(), 18); // column A and the seventeen headed ones
    }

    void statsDoubleClick()
    {
        RecordingUi ui;
        ReportFixture& f = *fixture;
        TNewStatsReportFrm* s = TNewStatsReportFrm::ShowList();
        // Row 0 is Alder in the default order; double-clicking it opens its property form on the
        // StatsTab page.
        doubleClickRow(s->grid(), 0);
        QVERIFY(PropertyFrm);
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), f.ids["Alder Row"]);
        QCOMPARE(PropertyFrm->PageControl1->currentWidget()->objectName(), QString("StatsTab"));
        QVERIFY(s->isMinimized());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // ============================ status summary ============================

    void statusSummary()
    {
        RecordingUi ui;
        ReportFixture& f = *fixture;
        // launch opens the screen and sets NewStatusReportFrm; the welcome view stays hidden while
        // the screen is open and returns after it closes.
        TNewStatusReportFrm* s = TNewStatusReportFrm::launch();
        QVERIFY(s && NewStatusReportFrm == s);
        QVERIFY(!f.window->welcome);
        QCOMPARE(s->windowTitle(), QString("Quorvane\u2122 Status Report"));
        QCOMPARE(s->PageControl1->tabText(s->PageControl1->currentIndex()), QString("Status Report Summary"));
        // Phase 1: Alder's manager; phase 2: three finished; phase 3: one meeting; of six.
        QCOMPARE(text(s, "edNumPhase1Completed"), QString("   1"));
        // 1 of 6 is 16.7%, shown rounded as 17.
        QCOMPARE(text(s, "edPctPhase1Completed"), QString("  17 %"));
        QCOMPARE(text(s, "edNumPhase2Completed"), QString("   3"));
        QCOMPARE(text(s, "edPctPhase2Completed"), QString("  50 %"));
        QCOMPARE(text(s, "edNumPhase3Completed"), QString("   1"));
        QCOMPARE(text(s, "edPctPhase3Completed"), QString("  17 %"));
        QCOMPARE(cx(s, "cxArea")->currentText(), QString("All Areas"));
        // The activity combo holds one more entry than ACTIVITY_STATUS has rows.
        QCOMPARE(cx(s, "cxActivity")->count(), f.count("SELECT COUNT(*) FROM ACTIVITY_STATUS") + 1);
        // "Use All Dates" governs the dates, which go back to a year ago and today.
        QCheckBox* all = s->cbDateRanges;
        QVERIFY(all->isChecked() && !s->dtFrom->isEnabled() && !s->lblTo->isEnabled());
        // Unchecking Use All Dates enables both date edits; they hold 365 days ago and today by
        // the real clock, not kToday.
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
        QVERIFY(!all->isChecked() && s->dtFrom->isEnabled() && s->dtTo->isEnabled());
        QCOMPARE(s->dtFrom->date(), QDate::currentDate().addDays(-365));
        QCOMPARE(s->dtTo->date(), QDate::currentDate());
        screenshot(s, "status_report");
        QTest::mouseClick(s->btnClose, Qt::LeftButton);
        // Runs the deferred delete queued by Close, after which the global is null and the welcome
        // view is back.
        PropertyFixture::processDeletes();
        QVERIFY(!NewStatusReportFrm);
        QVERIFY(f.window->welcome);

        // No properties: zeros, no division.
        f.exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = NULL");
        f.exec("DELETE FROM CPTED_INSPECS");
        f.exec("DELETE FROM EVENTS");
        f.exec("DELETE FROM PROPERTY");
        s = TNewStatusReportFrm::launch();
        for (const char* e : {"edNumPhase1Completed", "edNumPhase2Completed", "edNumPhase3Completed"})
            QCOMPARE(text(s, e), QString("   0"));
        // With zero properties each percentage shows 0 in the same padded width, with no division
        // by zero.
        for (const char* e : {"edPctPhase1Completed", "edPctPhase2Completed", "edPctPhase3Completed"})
            QCOMPARE(text(s, e), QString("   0 %"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestReportLists)
#include "tst_report_lists.moc"
