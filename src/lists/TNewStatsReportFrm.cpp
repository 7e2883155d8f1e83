/*
 * Builds the statistics list screen on top of TListScreen. makeConfig describes the query columns,
 * the grid, filters, counts, the print and the export, and the constructor builds the base screen,
 * adds a Totals box of nine read-only edits and then starts it. The base screen's aggregate pass
 * asks for six sums through moreAggregates and hands them back through showMoreAggregates to
 * ShowTotals; exportTotals later reads the texts those edits hold. Printing happens in a single
 * onRowPrint call that walks every row itself, adds each row into printed_ and ends with a blank
 * line and a totals line.
 */
#include "TNewStatsReportFrm.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "ListFilters.h"
#include "ListStatements.h"
#include "ReportShell.h"
#include "TLcComboBox.h"
#include "rptTools.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Set in the constructor before build(), and cleared by the destructor only while it still points
// at that window.
TNewStatsReportFrm* NewStatsReportFrm = nullptr;

namespace {

const QString kArial = QStringLiteral("Arial");
// Display format for the three percent-change columns, attached to them in makeConfig.
const QString kPercent = QStringLiteral("#0. %     ");

// Baseline, current count and change of one measure, in print and grid order.
struct Measure {
    const char* baseline;
    const char* current;
    const char* change;
};
// printRow walks this table in order, so each row prints nine tabs after name, address and month:
// baseline, current and change for calls, then reports, then arrests.
const Measure kMeasures[] = {
    {"SP_BASELINE_CALLS", "SP_STATS_CALLS", "SP_STATS_CALLS_PCT"},
    {"SP_BASELINE_REPORTS", "SP_STATS_REPORTS", "SP_STATS_REPORTS_PCT"},
    {"SP_BASELINE_ARRESTS", "SP_STATS_ARRESTS", "SP_STATS_ARRESTS_PCT"},
};

// Baseline total, current total and change of each measure.
QStringList totalTexts(const StatsTotals& t)
{
    using F = TNewStatsReportFrm;
    // The change is worked out from the two totals, not summed from the rows' percentages. For
    // example, a baseline of 40 and a current total of 50 give 25, shown as "25%". The nine texts
    // follow the edit order in ShowTotals and the last nine cells of the printed totals line.
    return {F::TotalText(t.baselineCalls),   F::TotalText(t.calls),
            F::ChangeText(F::PercentChange(t.baselineCalls, t.calls)),
            F::TotalText(t.baselineReports), F::TotalText(t.reports),
            F::ChangeText(F::PercentChange(t.baselineReports, t.reports)),
            F::TotalText(t.baselineArrests), F::TotalText(t.arrests),
            F::ChangeText(F::PercentChange(t.baselineArrests, t.arrests))};
}

} // namespace

double TNewStatsReportFrm::PercentChange(double baseline, double current)
{
    // The rule lives in StatsPercentChange; totalTexts reaches it through this wrapper.
    return StatsPercentChange(baseline, current);
}

QString TNewStatsReportFrm::TotalText(double value) { return WholeNumberText(value, 5); }

QString TNewStatsReportFrm::ChangeText(double percent) { return WholeNumberText(percent, 3) + QLatin1Char('%'); }

ListScreenConfig TNewStatsReportFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewStatsReportFrm");
    c.caption = QStringLiteral("Stats Report");
    c.panelCaption = QStringLiteral("Stats Report");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Properties");
    c.gridBoxCaption = QStringLiteral("List Of Selected Properties");
    c.clientSize = QSize(1010, 700);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("SP_PROPERTY_ID");
    c.defaultOrder = QStringLiteral("SP_PROPERTY_NAME, SP_PROPERTY_ID");
    // The blank column stands between the measures, in the grid and the export alike.
    c.selectColumns = {"SP_PROPERTY_ID",      "SP_PROPERTY_NAME",    "SP_ADDRESS",           "SP_STATS_MONTH",
                       "SP_STATS_YEAR",       "SP_NUM_UNITS",        "SP_BLANK_COL",         "SP_BASELINE_CALLS",
                       "SP_STATS_CALLS",      "SP_STATS_CALLS_PCT",  "SP_BLANK_COL",         "SP_BASELINE_REPORTS",
                       "SP_STATS_REPORTS",    "SP_STATS_REPORTS_PCT", "SP_BLANK_COL",        "SP_BASELINE_ARRESTS",
                       "SP_STATS_ARRESTS",    "SP_STATS_ARRESTS_PCT"};
    // The baseline columns are selected but have no entry here, and the grid never shows them;
    // only the print and the export include them.
    c.columns = {
        {"SP_PROPERTY_NAME", "Property Name", 188},
        {"SP_ADDRESS", "Address", 184},
        {"SP_STATS_MONTH", "Month", 50},
        {"SP_STATS_YEAR", "Year", 50},
        {"SP_NUM_UNITS", "# Units", 60},
        {"SP_BLANK_COL", "", 2},
        {"SP_STATS_CALLS", "# Calls", 60},
        {"SP_STATS_CALLS_PCT", "% Chg", 60},
        {"SP_STATS_REPORTS", "Reports", 60},
        {"SP_STATS_REPORTS_PCT", "% Chg", 60},
        {"SP_STATS_ARRESTS", "Arrests", 60},
        {"SP_STATS_ARRESTS_PCT", "% Chg", 80},
    };
    for (const char* pct : {"SP_STATS_CALLS_PCT", "SP_STATS_REPORTS_PCT", "SP_STATS_ARRESTS_PCT"})
        c.displayFormats.insert(QString::fromLatin1(pct), kPercent);
    // The key column and the baselines are left out, and a narrow blank column separates each
    // measure.
    c.gridColumns = {"SP_PROPERTY_NAME", "SP_ADDRESS",         "SP_STATS_MONTH", "SP_STATS_YEAR",
                     "SP_NUM_UNITS",     "SP_BLANK_COL",       "SP_STATS_CALLS", "SP_STATS_CALLS_PCT",
                     "SP_BLANK_COL",     "SP_STATS_REPORTS",   "SP_STATS_REPORTS_PCT", "SP_BLANK_COL",
                     "SP_STATS_ARRESTS", "SP_STATS_ARRESTS_PCT"};
    c.filters = propertyReportFilters(QStringLiteral("SP_"));
    // COALESCE makes a property with no unit count add 0 instead of nulling the whole sum.
    c.counts = {
        {"edNumPropsListed", "Total Properties ", "COUNT(*)"},
        {"edNumUnitsListed", "Total Units ", "SUM(COALESCE(SP_NUM_UNITS, 0))"},
    };
    setPropertyListControls(c);
    c.showAllRereads = true;
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    c.propertyPage = QStringLiteral("StatsTab");
    c.landscape = true;
    c.printTitle = QStringLiteral("Stats Report: Calls-for-Service");
    c.exportTitle = QStringLiteral("Calls-for-Service Stats");
    // The export starts after SP_PROPERTY_ID. The 18 select columns minus that one leave 17, one
    // for each heading below.
    c.exportFirstField = 1;
    c.exportHeadings = {"Property Name",         "Property Address",        "Month",
                        "Year",                  "# Units",                 " ",
                        "Baseline Calls-for-Service", "Actual Calls-for-Service", "Percent Change",
                        " ",                     "Baseline # of Reports",   "Actual # of Reports",
                        "Percent Change",        " ",                       "Baseline # of Arrests",
                        "Actual # of Arrests",   "Percent Change"};
    c.exportTotalLabels = {QStringLiteral("Total # Properties : "), QStringLiteral("Total # of Units : ")};
    return c;
}

// The order of steps matters. build() creates the base widgets and layout, the Totals box is
// appended to that layout, and start() runs last. ShowTotals skips null edits, so starting any
// earlier would leave the totals blank.
TNewStatsReportFrm::TNewStatsReportFrm() : TListScreen(makeConfig())
{
    NewStatsReportFrm = this;
    build();
    auto* box = new QGroupBox(QStringLiteral("Totals"), this);
    box->setObjectName(QStringLiteral("GroupBox3"));
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    g->addWidget(new QLabel(QStringLiteral("Baseline Totals"), box), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Current Totals:"), box), 0, 2);
    // Each row stores its three new edits through the member pointers and gives them the matching
    // object names.
    const struct {
        const char* label;
        QLineEdit** edits[3];
        const char* names[3];
    } rows[] = {
        {"Calls-for-Service",
         {&edTotalBaselineCalls, &edTotalCalls, &edTotalCallsPct},
         {"edTotalBaselineCalls", "edTotalCalls", "edTotalCallsPct"}},
        {"Criminal Reports",
         {&edTotalBaselineReports, &edTotalReports, &edTotalReportsPct},
         {"edTotalBaselineReports", "edTotalReports", "edTotalReportsPct"}},
        {"Arrests",
         {&edTotalBaselineArrests, &edTotalArrests, &edTotalArrestsPct},
         {"edTotalBaselineArrests", "edTotalArrests", "edTotalArrestsPct"}},
    };
    // Row 0 holds the column headings. Each measure takes column 0 for its label and columns 1 to
    // 3 for baseline, current and change.
    int r = 1;
    for (const auto& row : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(row.label), box), r, 0);
        for (int i = 0; i < 3; ++i) {
            auto* e = new QLineEdit(box);
            e->setObjectName(QString::fromLatin1(row.names[i]));
            e->setReadOnly(true);
            e->setFixedWidth(90);
            g->addWidget(e, r, i + 1);
            *row.edits[i] = e;
        }
        ++r;
    }
    // The empty fifth column absorbs extra width so the edits stay packed to the left.
    g->setColumnStretch(4, 1);
    // The cast relies on the base screen's layout being a QVBoxLayout, which places the box below
    // the grid.
    static_cast<QVBoxLayout*>(layout())->addWidget(box);
    grid()->horizontalHeader()->setMinimumSectionSize(2); // the blank columns
    start();
}

TNewStatsReportFrm::~TNewStatsReportFrm()
{
    if (NewStatsReportFrm == this)
        NewStatsReportFrm = nullptr;
}

TNewStatsReportFrm* TNewStatsReportFrm::ShowList()
{
    // Rereading happens before showing, so a window that is already open reflects current data
    // rather than what it read when it was created.
    if (NewStatsReportFrm)
        NewStatsReportFrm->rereadList();
    return showListWindow(NewStatsReportFrm);
}

// The rows of SP_STATS_4, read as one statement so that the first ones come at once.
QString TNewStatsReportFrm::listStatement() const { return schema::statsRows().select; }

QStringList TNewStatsReportFrm::moreAggregates() const
{
    // Over every listed row, as the counts are.
    return {"SUM(SP_BASELINE_CALLS)", "SUM(SP_STATS_CALLS)", "SUM(SP_BASELINE_REPORTS)",
            "SUM(SP_STATS_REPORTS)", "SUM(SP_BASELINE_ARRESTS)", "SUM(SP_STATS_ARRESTS)"};
}

// QVariantList::value returns an empty variant past the end, so an empty list gives zeros here. In
// that case the edits are blanked instead of showing "0". The six indices follow the order of the
// sums in moreAggregates.
void TNewStatsReportFrm::ShowTotals(const QVariantList& v)
{
    StatsTotals t;
    t.baselineCalls = v.value(0).toDouble();
    t.calls = v.value(1).toDouble();
    t.baselineReports = v.value(2).toDouble();
    t.reports = v.value(3).toDouble();
    t.baselineArrests = v.value(4).toDouble();
    t.arrests = v.value(5).toDouble();
    const QStringList texts = totalTexts(t);
    QLineEdit* edits[] = {edTotalBaselineCalls,   edTotalCalls,   edTotalCallsPct,
                          edTotalBaselineReports, edTotalReports, edTotalReportsPct,
                          edTotalBaselineArrests, edTotalArrests, edTotalArrestsPct};
    // Nine edits, three for each of the three measures.
    for (int i = 0; i < 9; ++i)
        if (edits[i])
            edits[i]->setText(v.isEmpty() ? QString() : texts[i]);
}

QStringList TNewStatsReportFrm::exportTotals() const
{
    // The base screen's count lines come first, and the nine totals lines follow. They are read
    // from the edits, so before the sums arrive they are blank.
    QStringList lines = TListScreen::exportTotals();
    const std::pair<const char*, QLineEdit*> more[] = {
        {"Total Baseline # of Calls : ", edTotalBaselineCalls},
        {"Total Actual # of Calls   : ", edTotalCalls},
        {"Total Percent Incr/Decr   : ", edTotalCallsPct},
        {"Total Baseline # of Reports : ", edTotalBaselineReports},
        {"Total Actual # of Reports   : ", edTotalReports},
        {"Total Percent Incr/Decr     : ", edTotalReportsPct},
        {"Total Baseline # of Arrests : ", edTotalBaselineArrests},
        {"Total Actual # of Arrests   : ", edTotalArrests},
        {"Total Percent Incr/Decr     : ", edTotalArrestsPct},
    };
    for (const auto& [label, edit] : more)
        lines << QString::fromLatin1(label) + edit->text();
    return lines;
}

// ============================ print ============================

void TNewStatsReportFrm::printPageHeader(ReportPage& page)
{
    // Only the first page is pushed down by firstPageOffset.
    const double offset = page.pageNumber() == 1 ? firstPageOffset : 0.0;
    // Tabs are cleared here, which is why the row printing has to set its tabs again after every
    // new page.
    page.clearTabs();
    page.setFont(kArial, 12);
    page.addTab(0.5, Justify::Center, 9.98, 5, Border::All, 10);
    page.moveTo(0.5, 0.6 + offset);
    page.setBold(true);
    page.printTab(QStringLiteral("%1   (Page #%2)").arg(config().printTitle).arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();

    printLandscapeFilterLine(page);

    // The column headings sit just below the title and filter lines and share the same first-page
    // offset.
    PrintStatsHeads(page, 1.0 + offset);
}

void TNewStatsReportFrm::setRowTabs(ReportPage& page) const
{
    SetStatsColumns(page, Border::All);
    page.setFont(kArial, 8);
}

void TNewStatsReportFrm::printRow(ReportPage& page)
{
    // The same reader is passed to printed_.add, so the totals line sums exactly the values
    // printed on the rows.
    const auto number = [this](const QString& column) { return printValue(column).toDouble(); };
    page.printTab(printText(QStringLiteral("SP_PROPERTY_NAME")));
    page.printTab(printText(QStringLiteral("SP_ADDRESS")));
    const QString month = printText(QStringLiteral("SP_STATS_MONTH"));
    // A month that IsNoStatsMonth accepts prints as "No Stats". Any other month prints as month, a
    // slash and the year.
    page.printTab(IsNoStatsMonth(month)
                      ? QStringLiteral("No Stats")
                      : month + QLatin1Char('/') + printText(QStringLiteral("SP_STATS_YEAR")));
    for (const Measure& m : kMeasures) {
        page.printTab(TotalText(number(QString::fromLatin1(m.baseline))));
        page.printTab(TotalText(number(QString::fromLatin1(m.current))));
        page.printTab(ChangeText(number(QString::fromLatin1(m.change))));
    }
    printed_.add(number);
}

void TNewStatsReportFrm::wireRowEvents(ReportShell& shell)
{
    // Every row in one call, then an empty line and the totals line.
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        // The totals are reset so that a second print does not keep adding onto the first.
        printed_ = StatsTotals{};
        setRowTabs(page);
        // Rows start at 1.25 below the top edge, plus the first-page offset on page one only;
        // later pages use the plain 1.25.
        page.moveTo(0.5, 1.25 + firstPageOffset);
        forEachPrintRow([&] {
            // With fewer than 10 lines left, a new page starts, and the row tabs are set again
            // because the page header clears them.
            if (page.linesLeft() < 10) {
                page.newPage();
                setRowTabs(page);
                page.moveTo(0.5, 1.25);
            }
            printRow(page);
            page.newLine();
        });
        // Twelve empty cells make a blank line the width of the totals line: 3 leading cells plus
        // 9 totals.
        PrintCells(page, QStringList(12, QString()));
        page.newLine();
        PrintCells(page, QStringList{"", "", "Totals :"} + totalTexts(printed_));
        page.newLine();
        // The one call has already printed every row and the totals, so it reports valid as false
        // before returning.
        valid = false;
    };
    shell.onRowAfter = nullptr;
}
