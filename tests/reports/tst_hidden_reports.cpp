// The older report screens behind hidden menu items: the phase lists and the
// statistics list (options screens used with the mouse and keyboard, reports
// printed to PDF and read back with pdftotext -bbox), and the all-properties
// report and export (PDF words and workbook cells read back).
#include "AllPropertiesCommands.h"
#include "DM2.h"
#include "LabelControls.h"
#include "PdfWords.h"
#include "PhaseReports.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ReportPreview.h"
#include "ReportSetupAnswer.h"
#include "ScreenFit.h"
#include "TListOfAllPropertiesRpt.h"
#include "TReportOptionsTabRadioAllPhasesDlg.h"
#include "TReportOptionsTabRadioStatsDlg.h"
#include "Typing.h"
#include "WmTest.h"
#include "WorkbookReader.h"
#include "rptTools.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Tests the report screens reached only through hidden menu items, against data that HiddenFixture
// writes once for the whole run. Most tests either launch an options dialog and drive it with real
// mouse clicks and keys, or run an all-properties command. ReportFileAnswer sends each report to a
// PDF in a temporary folder, and pdfwords reads the words back with their page and position in
// inches, so the tests can check titles, headings and rows by place. The dialog's today provider
// is fixed to kToday, so "last month" always means December 2009 and "next month" February 2010.
// After each test, cleanup deletes the dialogs and previews so the next test starts from nothing.
const QDate kToday(2010, 1, 15);

// Areas 901 "AAB South" (beats 911, 912) and 902 "AAA North" (beat 913).
// Latest inspections by start date: Ash and Birch and Cedar started in
// December 2009 (last month), Dune in November, Fern this month, Elm never.
struct HiddenFixture : PropertyFixture {
    // Owned by the fixture and reset last in the destructor, after the dialogs that may use it
    // have been deleted.
    std::unique_ptr<TDM2> dm2;
    // The header provider that was in place before the constructor, put back by the destructor.
    AgencyHeaderProvider previousHeader;
    // Property name to the id returned by addProperty, used by the helpers below. QMap's
    // operator[] inserts and returns 0 for a name that was never added.
    QMap<QString, int> ids;

    HiddenFixture()
    {
        dm2 = std::make_unique<TDM2>();
        // The header has only a name, and allPropertiesReport looks for that name in the PDF.
        previousHeader = setAgencyHeaderProvider([] {
            AgencyHeaderInfo a;
            a.name = QStringLiteral("Wardmere Police");
            return a;
        });
        addLookups();
        // A second beat in area 901, so choosing "AAB South" in phaseScreen fills the beat combo
        // with two entries.
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        const struct {
            const char* name;
            int area, beat;
        } props[] = {{"Ash Court", 901, 911},   {"Birch Hall", 901, 912}, {"Cedar Row", 902, 913},
                     {"Dune Villas", 901, 911}, {"Elm Yard", 901, 911},   {"Fern Lane", 901, 911}};
        // addProperty sets the area, and the update sets the beat; each id is recorded under its
        // name for the helpers below.
        for (const auto& p : props) {
            const int id = addProperty(p.name, p.area);
            exec("UPDATE PROPERTY SET BEAT_ID = :B WHERE PROPERTY_ID = :P", {{"B", p.beat}, {"P", id}});
            ids.insert(p.name, id);
        }
        // Ash's latest inspection by start date is this Annual one, and its dates fill Ash's line
        // in phaseReport. The older "First" row is there to show that only the latest inspection
        // is reported.
        inspection("Ash Court", "Annual", QDate(2009, 12, 5), QDate(2009, 12, 20), QDate(2010, 1, 10),
                   QDate(2010, 12, 5));
        inspection("Ash Court", "First", QDate(2008, 3, 1), {}, {}, {});
        // The December starts fall on both range ends: Birch on the 31st (DATE_TO) and Cedar on
        // the 1st (DATE_FROM). Dune on 30 November and Fern on 1 January sit just outside.
        inspection("Birch Hall", "Start", QDate(2009, 12, 31), {}, {}, {});
        inspection("Cedar Row", "Start", QDate(2009, 12, 1), {}, {}, {});
        inspection("Dune Villas", "Start", QDate(2009, 11, 30), {}, {}, {});
        inspection("Fern Lane", "Start", QDate(2010, 1, 1), {}, {}, {});
        // Ash's manager, trained in December, with a primary phone.
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, P1_DATE) VALUES (6001, 'Pat',"
             " 'Stone', '2009-12-03')");
        addPhone(6001, "555-0101", 2);
        // MAX(PHONE_ID) is taken to be the phone addPhone has just added, which then becomes the
        // manager's primary phone.
        exec("UPDATE ENTITY SET PRIMARY_PHONE_ID = (SELECT MAX(PHONE_ID) FROM GEN_PHONES) WHERE ENTITY_ID = 6001");
        exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = 6001 WHERE PROPERTY_ID = :P", {{"P", ids["Ash Court"]}});
        // Ash has two addresses, its primary the later one; Birch one.
        addAddress(ids["Ash Court"], "9 Oak St");
        // The later address is made primary, so the property reports show "1 Elm St", while the
        // all-addresses report lists both.
        const int primary = addAddress(ids["Ash Court"], "1 Elm St");
        exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :A WHERE PROPERTY_ID = :P",
             {{"A", primary}, {"P", ids["Ash Court"]}});
        addAddress(ids["Birch Hall"], "5 Birch Rd");
        // Statistics: Ash and Birch have a month; Cedar has none but a reports baseline.
        baselines("Ash Court", 10, 4, 2);
        baselines("Birch Hall", 30, 0, 0);
        baselines("Cedar Row", 0, 4, 0);
        // Each percentage matches its baseline, for example calls (16 - 10) / 10 = +60%, reports
        // (3 - 4) / 4 = -25% and arrests (1 - 2) / 2 = -50%. These values appear on Ash's line in
        // statsReport.
        stats("Ash Court", 2009, 12, 16, 3, 1, 60, -25, -50);
        // Birch's calls are 20 against a baseline of 30, so (20 - 30) / 30 = -33.3%.
        stats("Birch Hall", 2009, 11, 20, 0, 0, -33.3, 0, 0);
        TReportOptionsTabRadioAllPhasesDlg::todayProvider() = [] { return kToday; };
    }
    ~HiddenFixture()
    {
        // Both dialogs are deleted before the providers are restored; deleting a null pointer does
        // nothing.
        delete ReportOptionsTabRadioAllPhasesDlg;
        delete ReportOptionsTabRadioStatsDlg;
        setAgencyHeaderProvider(std::move(previousHeader));
        TReportOptionsTabRadioAllPhasesDlg::todayProvider() = [] { return QDate::currentDate(); };
        dm2.reset();
    }

    void inspection(const char* property, const char* title, const QDate& start, const QDate& checkBack,
                    const QDate& finish, const QDate& renewal)
    {
        // Invalid dates are bound as null variants, so those columns stay NULL. The start date is
        // always bound as given.
        auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        // Each id comes from the GEN_CPTED_INSPECS_ID generator, and every inspection is stored
        // with inspector id 0.
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE,"
             " CK_BACK_DATE, FINISH_DATE, RENEWAL_DATE) VALUES (GEN_ID(GEN_CPTED_INSPECS_ID, 1), :P, :T, 0, :S,"
             " :C, :F, :R)",
             {{"P", ids[property]}, {"T", title}, {"S", start}, {"C", date(checkBack)}, {"F", date(finish)},
              {"R", date(renewal)}});
    }
    void baselines(const char* property, double calls, double reports, double arrests)
    {
        exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = :C, BASELINE_REPORTS = :R, BASELINE_ARRESTS = :A"
             " WHERE PROPERTY_ID = :P",
             {{"C", calls}, {"R", reports}, {"A", arrests}, {"P", ids[property]}});
    }
    void stats(const char* property, int year, int month, double calls, double serious, double arrests, double cfsPct,
               double ccPct, double arrPct)
    {
        addStats(ids[property], year, month, calls, serious, arrests, cfsPct, ccPct, arrPct);
    }
};

// The words of each table row under `top` on `page` that start at the left edge
// of the table, joined line by line: the first cell of every row.
QStringList firstCells(const QList<pdfwords::Word>& ws, int page, double top, double cellRight)
{
    // Words are grouped by y rounded to hundredths, so the words of one row share a key, and QMap
    // orders rows from top to bottom. Only words below top, starting left of cellRight and above y
    // 10.2 count, which leaves out the title, the headings and anything lower on the page. With a
    // cellRight past a column's edge, as allAddresses does with 4.0, the next column's words join
    // the line.
    QMap<double, QStringList> lines;
    for (const pdfwords::Word& w : ws)
        if (w.page == page && w.y1 > top && w.x1 < cellRight && w.y1 < 10.2)
            lines[qRound(w.y1 * 100) / 100.0] << w.text;
    QStringList out;
    for (const QStringList& l : lines)
        out << l.join(' ');
    return out;
}

// The words on the line of the first word `text`, in reading order.
QStringList lineOf(const QList<pdfwords::Word>& ws, const QString& text)
{
    // Returns nothing if no word matches. Otherwise it returns every word on the same page whose
    // y1 is within 0.03 of the match, in the order they appear in the list.
    const pdfwords::Word* at = pdfwords::first(ws, text);
    QStringList out;
    if (!at)
        return out;
    for (const pdfwords::Word& w : ws)
        if (w.page == at->page && qAbs(w.y1 - at->y1) < 0.03)
            out << w.text;
    return out;
}

// Clicks 8 pixels from the left, halfway down, so the click lands on the button's own indicator
// and text rather than on empty space to the right.
void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    // The click goes to the middle of the tab's rectangle. QCOMPARE then fails the test if the tab
    // did not actually change.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// With WM_SCREENSHOT_DIR set, the screen is saved there as <name>.png and the
// PDFs are kept beside it.
QString keepDir() { return qEnvironmentVariable("WM_SCREENSHOT_DIR"); }
void screenshot(QWidget* w, const QString& name)
{
    // Nothing is saved unless WM_SCREENSHOT_DIR is set.
    if (!keepDir().isEmpty())
        w->grab().save(keepDir() + "/" + name + ".png");
}

// The tests expect grey (128, 128, 128) for a combo that is disabled and white for one that is
// enabled.
QColor comboColour(QComboBox* c) { return c->palette().color(QPalette::Button); }

// Answers the setup dialog with its default (preview) and OK, or with Cancel.
struct SetupButton {
    // Installs a dialog runner that shows the setup dialog, clicks the named button and returns
    // the dialog's result. The runner that was there before is restored when this object goes out
    // of scope.
    explicit SetupButton(const char* button)
        : previous(ReportSystem::setDialogRunner([button](QDialog& d) {
              showModal(d);
              QTest::mouseClick(d.findChild<QPushButton*>(button), Qt::LeftButton);
              return d.result();
          }))
    {
    }
    ~SetupButton() { ReportSystem::setDialogRunner(std::move(previous)); }
    ReportSystem::DialogRunner previous;
};

void closePreviews()
{
    // Deletes every top-level ReportPreview, so previews from one test do not count toward the
    // next test's check for a visible preview.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreview*>(w))
            delete w;
}

} // namespace

// The fixture is built once in initTestCase and shared by every test, so a test that changes the
// data, such as statsReport, puts it back before it ends.
class TestHiddenReports : public QObject {
    Q_OBJECT
    std::unique_ptr<HiddenFixture> f;
    // Holds the PDFs. It is kept rather than removed when WM_SCREENSHOT_DIR is set.
    QTemporaryDir out;

    // The ReportFileAnswer lives only for the print click, so the report's save prompt is answered
    // with this PDF path. The file is read back after the answer has gone out of scope.
    QList<pdfwords::Word> printPhase(TReportOptionsTabRadioAllPhasesDlg* s, int tab, int option, const QString& name)
    {
        clickTab(s->PageControl1, tab);
        click(s->RadioButtons[tab]->button(option));
        const QString pdf = out.filePath(name + ".pdf");
        {
            ReportFileAnswer answer(pdf);
            click(s->PrintButtons[tab]);
        }
        return pdfwords::read(pdf);
    }

private slots:
    void initTestCase()
    {
        if (!keepDir().isEmpty()) {
            out.setAutoRemove(false);
            qInfo() << "PDFs in" << out.path();
        }
        // Built after the output folder is set up and kept for every test until cleanupTestCase.
        f = std::make_unique<HiddenFixture>();
    }
    void cleanup()
    {
        // Runs after every test. processDeletes then carries out the deletions that closing the
        // windows left pending.
        delete ReportOptionsTabRadioAllPhasesDlg;
        delete ReportOptionsTabRadioStatsDlg;
        closePreviews();
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { f.reset(); }

    // ============================ phase statements ============================

    void phaseStatements_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("option");
        QTest::addColumn<QVariant>("area");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("areaLine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // With kToday at 15 January 2010, the ranges work out as follows: "last month" is 1 to 31
        // December 2009, "past 12 months" runs from 1 December 2008 to today, and "next month" is
        // 1 to 28 February 2010. The rows without a bound start from 1 January 1985.
        QTest::newRow("without phase 1, all areas")
            << 0 << 4 << QVariant() << "WHERE  SP_FP_MGR_P1_DT  IS NULL " << "" << QDate() << QDate();
        // An area of 3 adds the AREA_ID line and parameter; the rows with no area leave that line
        // empty.
        QTest::newRow("phase 2 started last month, area 3")
            << 1 << 1 << QVariant(3) << "WHERE  SP_FP_INSP_START_DATE  >= :DATE_FROM AND  SP_FP_INSP_START_DATE  <= :DATE_TO "
            << "  AND SP_FP_AREA_ID = :AREA_ID" << QDate(2009, 12, 1) << QDate(2009, 12, 31);
        QTest::newRow("finished past 12 months")
            << 2 << 2 << QVariant() << "WHERE  SP_FP_INSP_FINISH_DATE  >= :DATE_FROM AND  SP_FP_INSP_FINISH_DATE  <= :DATE_TO "
            << "" << QDate(2008, 12, 1) << kToday;
        QTest::newRow("meetings with")
            << 3 << 3 << QVariant() << "WHERE  SP_FP_INSP_MEETING_DATE  >= :DATE_FROM AND  SP_FP_INSP_MEETING_DATE  <= :DATE_TO "
            << "" << QDate(1985, 1, 1) << kToday;
        QTest::newRow("renewals next month")
            << 4 << 3 << QVariant() << "WHERE  SP_FP_INSP_RENEWAL_DATE  >= :DATE_FROM AND  SP_FP_INSP_RENEWAL_DATE  <= :DATE_TO "
            << "" << QDate(2010, 2, 1) << QDate(2010, 2, 28);
        QTest::newRow("renewals past months")
            << 4 << 1 << QVariant() << "WHERE  SP_FP_INSP_RENEWAL_DATE  >= :DATE_FROM AND  SP_FP_INSP_RENEWAL_DATE  <= :DATE_TO "
            << "" << QDate(1985, 1, 1) << QDate(2009, 12, 31);
    }
    void phaseStatements()
    {
        QFETCH(int, tab);
        QFETCH(int, option);
        QFETCH(QVariant, area);
        QFETCH(QString, where);
        QFETCH(QString, areaLine);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // No beat is passed, so the beat line is empty and no BEAT_ID parameter exists.
        const PhaseStatement s = phaseStatement(tab, option, area.isValid() ? std::optional<int>(area.toInt()) : std::nullopt,
                                                std::nullopt, kToday);
        QCOMPARE(s.lines, QStringList({"SELECT * FROM SP_BY_START_DATE_ASC_3", where, areaLine, "",
                                       "  ORDER BY SP_FP_PROPERTY_NAME"}));
        QCOMPARE(s.params.value("DATE_FROM").toDate(), from);
        QCOMPARE(s.params.value("DATE_TO").toDate(), to);
        QCOMPARE(s.params.value("AREA_ID"), area);
        QVERIFY(!s.params.contains("BEAT_ID"));
    }

    // ============================ phase screen and report ============================

    void phaseScreen()
    {
        // RecordingUi records the prompts and errors, and supplies the answers the tests queue in
        // ui.answers.
        RecordingUi ui;
        auto* s = TReportOptionsTabRadioAllPhasesDlg::launch();
        QCOMPARE(s->windowTitle(), QString("CPTED Report Options / Selections"));
        QVERIFY(s->isMaximized());
        // While the dialog is open, the main window's welcome panel is hidden; it returns when the
        // dialog closes.
        QVERIFY(!f->window->welcome);
        QCOMPARE(s->PageControl1->count(), 5);
        const QStringList captions = {"Phase 1 Training  ", "Phase 2 Started   ", "Phase 2 Finished  ",
                                      "Phase 3 Meeting  ", "Annual Renewals"};
        for (int t = 0; t < 5; ++t) {
            QCOMPARE(s->PageControl1->tabText(t), captions[t]);
            QCOMPARE(s->RadioButtons[t]->buttons().size(), 5);
            QCOMPARE(s->PrintButtons[t]->text(), QString("Print the Selected Report"));
        }
        QCOMPARE(s->RadioButtons[4]->button(1)->text(), QString("Renewals Scheduled Past Months"));
        QCOMPARE(s->RadioButtons[0]->button(2)->text(), QString("Phase 1 Trainings Past  12 Months"));
        QVERIFY(s->cbAllAreas->isChecked() && s->cbAllBeats->isChecked());
        QVERIFY(!s->cxArea->isEnabled() && !s->cxBeat->isEnabled());
        QCOMPARE(comboColour(s->cxArea), QColor(128, 128, 128));
        QVERIFY(!s->cbAllTypes->isEnabled() && !s->cbAllStatuses->isEnabled());
        QPushButton* close = s->btnClose;
        // The Close button's right edge must be exactly 50 pixels in from the panel's right edge.
        QCOMPARE(s->Panel1->width() - (close->x() + close->width()), 50);
        // Checks every tab page for controls that lie outside the visible area and lists any it
        // finds.
        const QStringList outside = screenfit::controlsOutsideOnEveryPage(s);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        screenshot(s, "phase_options");

        // "All Areas" cleared: the area combo white and usable; its beats only.
        click(s->cbAllAreas);
        QVERIFY(s->cxArea->isEnabled());
        QCOMPARE(comboColour(s->cxArea), QColor(Qt::white));
        chooseWithKeys(s->cxArea, "AAB South");
        // AAB South (area 901) has beats 911 and 912, and AAA North has only 913.
        QCOMPARE(s->cxBeat->count(), 2);
        chooseWithKeys(s->cxArea, "AAA North");
        QCOMPARE(s->cxBeat->count(), 1);
        QCOMPARE(s->cxBeat->itemText(0), QString("AA North 1"));
        click(s->cbAllAreas);
        QVERIFY(!s->cxArea->isEnabled());
        QCOMPARE(comboColour(s->cxArea), QColor(128, 128, 128));
        click(s->cbAllBeats);
        QVERIFY(s->cxBeat->isEnabled());
        QCOMPARE(comboColour(s->cxBeat), QColor(Qt::white));
        screenshot(s, "phase_options_beat");
        click(s->cbAllBeats);

        // No option chosen: a message, no report.
        ui.answers << Btn::Ok;
        // The queued Ok answers the prompt that appears because no radio button on tab 0 is
        // selected.
        click(s->PrintButtons[0]);
        QCOMPARE(ui.promptTexts(), QStringList({"Choose one of the reports on this page first."}));

        // Escape closes it and brings the welcome panel back.
        s->activateWindow();
        QTest::keyClick(s->PageControl1, Qt::Key_Escape);
        PropertyFixture::processDeletes();
        QVERIFY(!ReportOptionsTabRadioAllPhasesDlg);
        QVERIFY(f->window->welcome);
    }

    void phaseReport()
    {
        RecordingUi ui;
        auto* s = TReportOptionsTabRadioAllPhasesDlg::launch();

        // All areas and beats: the three started in December, by name.
        QList<pdfwords::Word> ws = printPhase(s, 1, 1, "started_last_month");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {1, "Phase 2 Started Last Month (Page #1)", 5.5, 1.5, pdfwords::Centre}}));
        // The widths add up to 10.0 inches from the 0.5 margin, so the table ends at 10.5 and its
        // title is centred at 0.5 + 10 / 2 = 5.5.
        const QList<double> widths = {1.75, 1.45, 1.1, 1.1, 0.65, 0.95, 0.6, 0.6, 0.6, 0.6, 0.6};
        QVERIFY_PLACES(ws, pdfwords::centredInCells(1, 0.5, widths,
                                                    {{{"Property Name", "Street Address", "Manager Name",
                                                       "Manager Phone", "MgrPh1Train'g", "Latest Inspection",
                                                       "Ph2 Started", "Ph2 Chk Back", "Ph2 Finished", "Ph3 Meeting",
                                                       "Next Renewal"},
                                                      1.75}}));
        // Rows start below 1.8, which is under the headings at 1.75, and 2.2 lies inside the first
        // column, whose edge is at 0.5 + 1.75 = 2.25.
        QCOMPARE(firstCells(ws, 1, 1.8, 2.2), QStringList({"Ash Court", "Birch Hall", "Cedar Row"}));
        QCOMPARE(lineOf(ws, "Ash"), QStringList({"Ash", "Court", "1", "Elm", "St", "Pat", "Stone", "Office",
                                                  "555-0101", "12/03/2009", "Annual", "12/05/2009", "12/20/2009", "01/10/2010",
                                                  "12/05/2010"}));
        QCOMPARE(s->AreaFilterText, QString());
        QCOMPARE(s->BeatFilterText, QString());

        // One area, then one beat of it.
        click(s->cbAllAreas);
        chooseWithKeys(s->cxArea, "AAB South");
        ws = printPhase(s, 1, 1, "started_last_month_area");
        QCOMPARE(firstCells(ws, 1, 1.8, 2.2), QStringList({"Ash Court", "Birch Hall"}));
        QCOMPARE(s->AreaFilterText, QString("  AND SP_FP_AREA_ID = :AREA_ID"));
        // Of the December starts, only Ash is on the AA South 1 beat, since Birch is on beat 912.
        click(s->cbAllBeats);
        chooseWithKeys(s->cxBeat, "AA South 1");
        ws = printPhase(s, 1, 1, "started_last_month_beat");
        QCOMPARE(firstCells(ws, 1, 1.8, 2.2), QStringList({"Ash Court"}));
        QCOMPARE(s->BeatFilterText, QString("  AND SP_FP_BEAT_ID = :BEAT_ID"));
        // Both boxes are ticked again, so the later prints cover all areas and beats.
        click(s->cbAllAreas);
        click(s->cbAllBeats);

        // "All Without": only the property whose start date is empty; this month: Fern.
        ws = printPhase(s, 1, 4, "without_phase_2");
        QVERIFY(pdfwords::first(ws, "Without") || pdfwords::first(ws, "without"));
        QCOMPARE(firstCells(ws, 1, 1.8, 2.2), QStringList({"Elm Yard"}));
        QCOMPARE(lineOf(ws, "Elm"), QStringList({"Elm", "Yard", "No", "Inspections"}));
        ws = printPhase(s, 1, 0, "started_this_month");
        QCOMPARE(firstCells(ws, 1, 1.8, 2.2), QStringList({"Fern Lane"}));
        // Trained last month: Ash's manager.
        ws = printPhase(s, 0, 1, "trained_last_month");
        QCOMPARE(firstCells(ws, 1, 1.8, 2.2), QStringList({"Ash Court"}));
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {1, "Phase 1 Trainings Last Month (Page #1)", 5.5, 1.5, pdfwords::Centre}}));
        // The report's query is closed again.
        QVERIFY(!DM2->qRptPhase1Reports2->isOpen());
    }

    // ============================ stats list ============================

    void statsReport()
    {
        RecordingUi ui;
        auto* s = TReportOptionsTabRadioStatsDlg::launch();
        QCOMPARE(s->windowTitle(), QString("Stats Report Options / Selections"));
        QCOMPARE(s->PageControl1->tabText(0), QString("Calls-for-Service Stats"));
        QVERIFY(s->cbAllAreas->isChecked() && s->cbAllBeats->isChecked());
        QVERIFY(!s->cxArea->isEnabled() && !s->cxBeat->isEnabled());
        QCOMPARE(comboColour(s->cxBeat), QColor(128, 128, 128));
        const QStringList outside = screenfit::controlsOutsideOnEveryPage(s);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        // The first statistics option is selected before any print.
        click(s->RadioButtons1->button(0));
        screenshot(s, "stats_options");

        // Fails the test at once if printing reported an error, before reading a PDF that may not
        // have been written.
        auto print = [&](const QString& name) -> QList<pdfwords::Word> {
            const QString pdf = out.filePath(name + ".pdf");
            {
                ReportFileAnswer answer(pdf);
                click(s->btnPrint1);
            }
            if (!ui.errors.isEmpty())
                wmtest::fail(ui.errors.join('|'));
            return pdfwords::read(pdf);
        };
        QList<pdfwords::Word> ws = print("stats");
        // The widths add up to 9.98 inches, so the title is centred at 0.5 + 9.98 / 2 = 5.49.
        const QList<double> widths = {2.28, 2.0, 0.75, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55};
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {1, "Stats Report: Calls-for-Service (Page #1)", 0.5 + 9.98 / 2, 1.6, pdfwords::Centre}}));
        QVERIFY_PLACES(ws, pdfwords::centredInCells(
                               1, 0.5, widths,
                               {{{"", "", "Date of", "Baseline", "This Month's", "", "Baseline", "This Month's", "",
                                  "Baseline", "This Month's"},
                                 1.9},
                                {{"Property Name", "Street Address", "Last Stats", "Calls", "Calls", "% Change",
                                  "Reports", "Reports", "% Change", "Arrests", "Arrests", "% Change"},
                                 2.0}}));
        QCOMPARE(lineOf(ws, "Ash"), QStringList({"Ash", "Court", "1", "Elm", "St", "12/2009", "10", "16", "60", "4",
                                                  "3", "-25", "2", "1", "-50"}));
        QCOMPARE(lineOf(ws, "Cedar"), QStringList({"Cedar", "Row", "No", "Stats", "---", "---", "---", "---", "---",
                                                    "---", "---", "---", "---"}));
        // Calls 40 and 36; the reports baseline of Cedar, which has no statistics, counts too.
        QCOMPARE(lineOf(ws, "Totals"), QStringList({"Totals", ":", "40", "36", "-10.0", "8", "3", "-62.5", "2", "1",
                                                     "-50.0"}));

        // Every baseline 0: no change.
        f->exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 0, BASELINE_REPORTS = 0, BASELINE_ARRESTS = 0");
        ws = print("stats_no_baselines");
        QCOMPARE(lineOf(ws, "Totals"), QStringList({"Totals", ":", "0", "36", "0.0", "0", "3", "0.0", "0", "1", "0.0"}));
        // Puts back the fixture's baselines for the tests that run after this one.
        f->baselines("Ash Court", 10, 4, 2);
        f->baselines("Birch Hall", 30, 0, 0);
        f->baselines("Cedar Row", 0, 4, 0);
        QVERIFY(!DM2->qRptListOfStats2->isOpen());
    }

    // ============================ all properties ============================

    void allPropertiesReport()
    {
        RecordingUi ui;
        const QString pdf = out.filePath("all_properties.pdf");
        {
            ReportFileAnswer answer(pdf);
            // The widths add up to 7.5 inches, so the title is centred at 0.5 + 7.5 / 2 = 4.25.
            RunAllPropertiesCommand(AllPropertiesCommand::Report);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const QList<pdfwords::Word> ws = pdfwords::read(pdf);
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {1, "List of All Properties Report (Page #1)", 4.25, 1.6, pdfwords::Centre}}));
        const QList<double> widths = {1.75, 1.75, 0.65, 0.95, 0.65, 1.0, 0.75};
        QVERIFY_PLACES(ws, pdfwords::centredInCells(1, 0.5, widths,
                                                    {{{"Property Name", "Street Address", "Mgr First",
                                                       "Mgr Last Name", "MgrPhType", "Manager Phone", "Renewal Due"},
                                                      1.9}}));
        // All six properties appear by name, including those with no inspection. Each of Ash's
        // values starts 0.01 inside its cell: for example, the address at 0.5 + 1.75 + 0.01 =
        // 2.26, and the renewal at 6.25 + 0.01 = 7.26.
        QCOMPARE(firstCells(ws, 1, 2.0, 2.2),
                 QStringList({"Ash Court", "Birch Hall", "Cedar Row", "Dune Villas", "Elm Yard", "Fern Lane"}));
        // The primary address; the manager, phone and renewal in their cells.
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {1, "1 Elm St", 2.26, 2.05},
                               {1, "Pat", 4.01, 2.05},
                               {1, "Stone", 4.66, 2.05},
                               {1, "Office", 5.61, 2.05},
                               {1, "555-0101", 6.26, 2.05},
                               {1, reportDateText(QDateTime(QDate(2010, 12, 5), QTime(0, 0))), 7.26, 2.05}}));
        // No primary address, no manager, no renewal: nothing but the name.
        QCOMPARE(lineOf(ws, "Birch"), QStringList({"Birch", "Hall"}));
        // Elm has no address, manager or renewal, so its line holds only the name.
        QCOMPARE(lineOf(ws, "Yard"), QStringList({"Elm", "Yard"}));
        QVERIFY(pdfwords::first(ws, "Wardmere"));
        // After printing, the report leaves its query on the first record.
        QCOMPARE(DM2->qRptListOfAllProperties->recNo(), 1);
    }

    // A user of "ALL" before the agency's address is entered: the header prints
    // the agency's lines it has and no lone "," where the city line goes.
    void headerOfAgencyNotEntered()
    {
        RecordingUi ui;
        // The user area is "ALL" and no address lines are given, which is the case of an agency
        // whose address has not been entered.
        AgencyHeaderProvider before = setAgencyHeaderProvider([] {
            AgencyHeaderInfo a;
            a.name = QStringLiteral("Wardmere Police");
            a.userAreaName = QStringLiteral("ALL");
            return a;
        });
        const QString pdf = out.filePath("header_not_entered.pdf");
        {
            ReportFileAnswer answer(pdf);
            RunAllPropertiesCommand(AllPropertiesCommand::Report);
        }
        const QList<pdfwords::Word> ws = pdfwords::read(pdf);
        // The provider is restored straight after the PDF is read and before any check, so a
        // failing check cannot leave it replaced for later tests.
        setAgencyHeaderProvider(std::move(before));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY(pdfwords::first(ws, "Wardmere"));
        // Every word in the PDF is checked, and any lone comma fails the test with its position.
        for (const pdfwords::Word& w : ws)
            QVERIFY2(w.text != ",", qPrintable(QString("a lone \",\" at %1, %2").arg(w.x1).arg(w.y1)));
    }

    void allPropertiesEmptyAndPaged()
    {
        RecordingUi ui;
        // The report is handed its own dataset, whose condition is meant to match no property.
        Dataset empty(f->dm->dbMain);
        empty.setSqlText("SELECT * FROM SP_PROP_MGR_INSPEC_4_ASC WHERE SP_FP_PROPERTY_ID < 0");
        empty.open();
        const QString pdf = out.filePath("all_properties_empty.pdf");
        {
            ReportFileAnswer answer(pdf);
            TListOfAllPropertiesRpt report(nullptr, &empty);
            // Even with no rows, the report still prints one page with its title and headings.
            QVERIFY(report.printed());
        }
        QList<pdfwords::Word> ws = pdfwords::read(pdf);
        QCOMPARE(ws.last().page, 1);
        QVERIFY(pdfwords::first(ws, "Renewal"));
        QVERIFY(pdfwords::first(ws, "#1)"));
        QCOMPARE(firstCells(ws, 1, 2.0, 2.2), QStringList());

        // Eighty rows: the second page has its title at 0.6 and its headings at 0.9.
        Dataset many(f->dm->dbMain);
        // A recursive query makes 80 rows named "Row 01" to "Row 80" under the report's column
        // names, with empty values and a null renewal, which is enough to run onto a second page.
        many.setSqlText("WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N"
                        " WHERE I < 80) SELECT 'Row ' || LPAD(I, 2, '0') AS SP_FP_PROPERTY_NAME, '' AS SP_FP_ADDRESS,"
                        " '' AS SP_FP_MGR_FIRST_NAME, '' AS SP_FP_MGR_LAST_OR_COMPANY_NAME, '' AS SP_FP_MGR_PH_TYPE,"
                        " '' AS SP_FP_MGR_PHONE, CAST(NULL AS DATE) AS SP_FP_INSP_RENEWAL_DATE FROM N");
        many.open();
        // The dataset is left on its last record, so the recNo check afterward shows that the
        // report moves it back to the first record.
        many.last();
        const QString paged = out.filePath("all_properties_paged.pdf");
        {
            ReportFileAnswer answer(paged);
            TListOfAllPropertiesRpt report(nullptr, &many);
        }
        QCOMPARE(many.recNo(), 1);
        ws = pdfwords::read(paged);
        const QList<double> widths = {1.75, 1.75, 0.65, 0.95, 0.65, 1.0, 0.75};
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{
                               {2, "List of All Properties Report (Page #2)", 4.25, 0.6, pdfwords::Centre}}));
        QVERIFY_PLACES(ws, pdfwords::centredInCells(2, 0.5, widths,
                                                    {{{"Property Name", "Street Address", "Mgr First",
                                                       "Mgr Last Name", "MgrPhType", "Manager Phone", "Renewal Due"},
                                                      0.9}}));
        // Page 2's rows start below 1.0, because its headings sit at 0.9 instead of 1.9.
        const QStringList one = firstCells(ws, 1, 2.0, 2.2), two = firstCells(ws, 2, 1.0, 2.2);
        QVERIFY(one.size() > 40 && one.size() + two.size() == 80);
        // Page 2 carries on from where page 1 stops; for example, 45 rows on page 1 means page 2
        // starts with "Row 46".
        QCOMPARE(two.first(), QString("Row %1").arg(one.size() + 1, 2, 10, QChar('0')));
    }

    void allPropertiesPreviewAndCancel()
    {
        RecordingUi ui;
        Dataset* q = DM2->qRptListOfAllProperties;
        {
            // The setup dialog's default is a preview, so OK should leave a visible ReportPreview
            // and no PDF.
            SetupButton ok("btnOk");
            RunAllPropertiesCommand(AllPropertiesCommand::PrimaryReport);
        }
        QCOMPARE(q->recNo(), 1);
        bool previewed = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            previewed = previewed || (qobject_cast<ReportPreview*>(w) && w->isVisible());
        QVERIFY(previewed);
        // The query's controls must be enabled again once the report has run.
        QVERIFY(!q->controlsDisabled());
        closePreviews();
        {
            // Cancelling produces no report. The shared query stays open on its first record, and
            // the agency query is left closed.
            SetupButton cancel("btnCancel");
            RunAllPropertiesCommand(AllPropertiesCommand::AllAddressesReport);
        }
        QVERIFY(q->isOpen());
        QCOMPARE(q->recNo(), 1);
        QVERIFY(!DM2->qRptAgency->isOpen());
    }

    void allAddresses()
    {
        RecordingUi ui;
        const QString pdf = out.filePath("all_addresses.pdf");
        {
            ReportFileAnswer answer(pdf);
            RunAllPropertiesCommand(AllPropertiesCommand::AllAddressesReport);
        }
        const QList<pdfwords::Word> ws = pdfwords::read(pdf);
        // One row per address, by name and then address; properties without one drop out.
        QCOMPARE(firstCells(ws, 1, 2.0, 2.2), QStringList({"Ash Court", "Ash Court", "Birch Hall"}));
        // A cellRight of 4.0 matches the edge of the address column (0.5 + 1.75 + 1.75), so each
        // line joins the name and the address.
        QCOMPARE(firstCells(ws, 1, 2.0, 4.0), QStringList({"Ash Court 1 Elm St", "Ash Court 9 Oak St",
                                                           "Birch Hall 5 Birch Rd"}));
    }

    void allPropertiesExport()
    {
        RecordingUi ui;
        // The export writes a workbook and opens it through the UI. That one opened file is then
        // read back.
        RunAllPropertiesCommand(AllPropertiesCommand::PrimaryExport);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of All Properties"));
        // Exactly the seven headed columns, each under its heading.
        QCOMPARE(wb.row(6), QVariantList({" ", "Property Name", "Address", "Manager First Name", "Manager Last Name",
                                          "Phone Type", "Phone Number", "Renewal Date"}));
        // The data starts at row 8, one row after the headings, with properties in name order, so
        // Fern, the sixth, lands at B13.
        const QVariantList ash = wb.row(8);
        QCOMPARE(ash.size(), 8);
        QCOMPARE(ash.value(1).toString(), QString("Ash Court"));
        QCOMPARE(ash.value(2).toString(), QString("1 Elm St"));
        QCOMPARE(ash.value(3).toString(), QString("Pat"));
        QCOMPARE(ash.value(4).toString(), QString("Stone"));
        QCOMPARE(ash.value(5).toString(), QString("Office"));
        QCOMPARE(ash.value(6).toString(), QString("555-0101"));
        QCOMPARE(wb.value("B13").toString(), QString("Fern Lane"));
        QCOMPARE(DM2->qRptListOfAllProperties->recNo(), 1);
    }
};

WM_TEST_MAIN(TestHiddenReports)
#include "tst_hidden_reports.moc"
