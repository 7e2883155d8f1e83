/*
 * Builds the CPTED dates report as a list screen from `makeConfig`, then adds a tab control with
 * two more read-only grids beside the main grid, all three on the one list dataset.
 * `extraFilterTerms` adds a renewal-date or inspection-state term chosen by the report-type combo,
 * with date ranges worked out from `todayProvider`. Printing draws a title, the filter line and
 * the date headings on each page, then prints every row in a single row event that does its own
 * paging. The constructor's order matters: `build()` makes the main grid and layout that the tabs
 * are placed beside, and `start()` runs only after the tab grids exist.
 */
#include "TNewCPTED_Renewals_ReportFrm.h"

#include "CptedDateColumns.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ListFilters.h"
#include "ListStatements.h"
#include "NamedDateRanges.h"
#include "ReportShell.h"
#include "TLcComboBox.h"

#include <QHBoxLayout>
#include <QTabWidget>

TNewCPTED_Renewals_ReportFrm* NewCPTED_Renewals_ReportFrm = nullptr;

namespace {

// The one font family used by both the page header (12 pt) and the rows (8 pt).
const QString kArial = QStringLiteral("Arial");
// The keys of the "Type of CPTED Report" combo, in item order; `AllDates` is also the fallback
// when the combo is missing, and it adds no filter term.
enum ReportType { AllDates, PriorMonths, ThisMonth, NextMonth, AnytimeInFuture, InProgress, Completed };

} // namespace

// A function-local static, so every window shares one provider; replacing it changes the day used
// by every later filter build.
std::function<QDate()>& TNewCPTED_Renewals_ReportFrm::todayProvider()
{
    static std::function<QDate()> p = [] { return QDate::currentDate(); };
    return p;
}

// Static so the constructor can hand the finished config to `TListScreen` before the object
// exists.
ListScreenConfig TNewCPTED_Renewals_ReportFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewCPTED_Renewals_ReportFrm");
    c.caption = QStringLiteral("CPTED Dates Report");
    c.panelCaption = QStringLiteral("CPTED Dates Report");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Properties");
    c.gridBoxCaption = QStringLiteral("List Of Selected Properties");
    c.clientSize = QSize(1000, 690);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("SP_FP_PROPERTY_ID");
    c.defaultOrder = QStringLiteral("SP_FP_PROPERTY_NAME, SP_FP_PROPERTY_ID");
    // The statement's columns include the property, address, manager, area, beat, type, status and
    // phone ids, which are not among the shown columns.
    c.selectColumns = {"SP_FP_PROPERTY_ID",        "SP_FP_PRIM_PROP_ADDRESS_ID", "SP_FP_PRIM_MGR_ID",
                       "SP_FP_AREA_ID",            "SP_FP_BEAT_ID",              "SP_FP_TYPE_ID",
                       "SP_FP_ACTIVITY_STATUS_ID", "SP_FP_PROPERTY_P1_DT",       "SP_FP_MGR_PRIMARY_PHONE_ID",
                       "SP_FP_PROPERTY_NAME",      "SP_FP_ADDRESS",              "SP_FP_CITY",
                       "SP_FP_STATE",              "SP_FP_ZIP",                  "SP_FP_NUM_UNITS",
                       "SP_FP_MGR_FIRST_NAME",     "SP_FP_MGR_LAST_OR_COMPANY_NAME", "SP_FP_MGR_P1_DT",
                       "SP_FP_MGR_PH_TYPE",        "SP_FP_MGR_PHONE",            "SP_FP_INSP_TITLE",
                       "SP_FP_INSP_START_DATE",    "SP_FP_INSP_CK_BACK_DATE",    "SP_FP_INSP_FINISH_DATE",
                       "SP_FP_INSP_MEETING_DATE",  "SP_FP_INSP_RENEWAL_DATE"};
    c.columns = {
        {"SP_FP_PROPERTY_NAME", "Property Name", 129},
        {"SP_FP_ADDRESS", "Address", 117},
        {"SP_FP_CITY", "City", 110},
        {"SP_FP_STATE", "State/Prov", 64},
        {"SP_FP_ZIP", "Zip/PC", 100},
        {"SP_FP_INSP_TITLE", "Last Inspection", 95},
        {"SP_FP_INSP_START_DATE", "Phase 2 Start", 89},
        {"SP_FP_INSP_CK_BACK_DATE", "Ph 2 Check", 79},
        {"SP_FP_INSP_FINISH_DATE", "Phase 2 Finish", 92},
        {"SP_FP_INSP_MEETING_DATE", "Ph 3 Meeting", 85},
        {"SP_FP_INSP_RENEWAL_DATE", "NextRenewal", 112},
        {"SP_FP_MGR_FIRST_NAME", "Mgr First Name", 95},
        {"SP_FP_MGR_LAST_OR_COMPANY_NAME", "Mgr Last Name", 119},
        {"SP_FP_MGR_P1_DT", "Mgr Ph1 Training", 107},
        {"SP_FP_MGR_PH_TYPE", "Mgr Ph Type", 90},
        {"SP_FP_MGR_PHONE", "Mgr Phone Number", 142},
        {"SP_FP_NUM_UNITS", "# Units", 50},
    };
    // The main grid shows only the five address columns; the inspection dates and the manager
    // appear on the tab grids the constructor adds.
    c.gridColumns = {"SP_FP_PROPERTY_NAME", "SP_FP_ADDRESS", "SP_FP_CITY", "SP_FP_STATE", "SP_FP_ZIP"};
    // The shared property filters come first and the report type is appended after them, so it is
    // the last filter group.
    c.filters = propertyReportFilters(QStringLiteral("SP_FP_"));
    ListFilterDef type;
    type.combo = QStringLiteral("cxReportType");
    type.box = QStringLiteral("Type of CPTED Report");
    type.items = {
        {AllDates, "Show ALL Properties, ALL CPTED Dates"},
        {PriorMonths, "Show Properties with Annual Renewals Due PRIOR MONTHS"},
        {ThisMonth, "Show Properties with Annual Renewals Due THIS MONTH"},
        {NextMonth, "Show Properties with Annual Renewals Due NEXT MONTH"},
        {AnytimeInFuture, "Show Properties with Annual Renewals Due ANYTIME in FUTURE"},
        {InProgress, "Show Properties with CPTEDs / Annual Renewals in Progress, not Completed"},
        {Completed, "Show Properties with CPTEDs / Annual Renewals Completed  (\"Certified\" Properties)"},
    };
    c.filters << type;
    // COALESCE lets a property with no unit count add 0, so a list whose rows all lack a count
    // totals 0 rather than null.
    c.counts = {
        {"edNumPropsListed", "Total Properties", "COUNT(*)"},
        {"edNumUnitsListed", "Total Units ", "SUM(COALESCE(SP_FP_NUM_UNITS, 0))"},
    };
    setPropertyListControls(c);
    c.showAllRereads = true;
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    c.propertyPage = QStringLiteral("AllCPTEDs");
    c.landscape = true;
    c.printTitle = QStringLiteral("CPTED Report");
    c.exportTitle = QStringLiteral("CPTED Dates Report");
    c.exportFirstField = 9;
    // The export puts units and the manager before the inspection dates, an order unlike the grid
    // columns.
    c.exportHeadings = {"Property Name",    "Address",          "City",          "State/Prov",       "Zip/PC",
                        "# Units",          "Mgr First Name",   "Mgr Last Name", "Mgr Ph1 Training", "Mgr Ph Type",
                        "Mgr Phone Number", "Last Inspection",  "Phase 2 Started", "Phase 2 Checkback",
                        "Phase 2 Finished", "Phase 3 Meeting",  "Next Renewal"};
    c.exportTotalLabels = {QStringLiteral("Total # Properties : "), QStringLiteral("Total # of Units : ")};
    return c;
}

// The global is set before `build()`, so code that runs during building can reach the window
// through it.
TNewCPTED_Renewals_ReportFrm::TNewCPTED_Renewals_ReportFrm() : TListScreen(makeConfig())
{
    NewCPTED_Renewals_ReportFrm = this;
    build();
    // The dates and the manager beside the property, on pages of their own; all
    // three grids move on the one list.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const struct {
        DbGrid** grid;
        const char* name;
        const char* page;
        QStringList columns;
    } pages[] = {
        {&IB_Grid2, "IB_Grid2", "CPTED Dates",
         {"SP_FP_INSP_TITLE", "SP_FP_INSP_START_DATE", "SP_FP_INSP_CK_BACK_DATE", "SP_FP_INSP_FINISH_DATE",
          "SP_FP_INSP_MEETING_DATE", "SP_FP_INSP_RENEWAL_DATE"}},
        {&IB_Grid3, "IB_Grid3", "Manager Info",
         {"SP_FP_MGR_FIRST_NAME", "SP_FP_MGR_LAST_OR_COMPANY_NAME", "SP_FP_MGR_P1_DT", "SP_FP_MGR_PH_TYPE",
          "SP_FP_MGR_PHONE"}},
    };
    // Each page grid is read-only with single-row selection and reads `listDataset()`, so moving
    // the row in any grid moves all three; a double-click runs the list's own `gridDoubleClick`.
    for (const auto& p : pages) {
        auto* g = new DbGrid(PageControl1);
        g->setObjectName(QString::fromLatin1(p.name));
        g->setEditable(false);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setDataset(listDataset());
        g->datasetModel()->setVisibleColumns(p.columns);
        connect(g, &DbGrid::rowDoubleClicked, this, guard([this] { gridDoubleClick(); }));
        PageControl1->addTab(g, QString::fromLatin1(p.page));
        *p.grid = g;
    }
    // The list's grid and the pages side by side.
    if (auto* box = qobject_cast<QBoxLayout*>(grid()->parentWidget()->layout())) {
        // The grid's old index is kept so the new row takes its place; stretch 1 on each side
        // splits the width evenly.
        const int at = box->indexOf(grid());
        box->removeWidget(grid());
        auto* row = new QHBoxLayout;
        row->addWidget(grid(), 1);
        row->addWidget(PageControl1, 1);
        box->insertLayout(at, row, 1);
    }
    start();
    // The tab grids get their saved column settings after `start()`, as the main grid's setup
    // belongs to the base class.
    for (DbGrid* g : {IB_Grid2, IB_Grid3})
        g->applyColumnSettings();
}

// Clears the global only if it still points at this window, so a newer window's pointer is left
// alone.
TNewCPTED_Renewals_ReportFrm::~TNewCPTED_Renewals_ReportFrm()
{
    if (NewCPTED_Renewals_ReportFrm == this)
        NewCPTED_Renewals_ReportFrm = nullptr;
}

// When no window exists, the null global goes to `showListWindow`, whose result is returned; an
// existing one rereads its list before being shown.
TNewCPTED_Renewals_ReportFrm* TNewCPTED_Renewals_ReportFrm::ShowList()
{
    if (NewCPTED_Renewals_ReportFrm)
        NewCPTED_Renewals_ReportFrm->rereadList();
    return showListWindow(NewCPTED_Renewals_ReportFrm);
}

QString TNewCPTED_Renewals_ReportFrm::listStatement() const
{
    // The rows of SP_BY_START_DATE_ASC_4, read as one statement.
    return schema::byStartDateRows().select;
}

// `params` may be null, in which case the same terms are added but no values are bound.
void TNewCPTED_Renewals_ReportFrm::extraFilterTerms(QStringList& terms, QVariantMap* params) const
{
    const TLcComboBox* c = combo(QStringLiteral("cxReportType"));
    const int type = c ? c->Key() : AllDates;
    const QString renewal = QStringLiteral("SP_FP_INSP_RENEWAL_DATE");
    const QDate today = todayProvider()();
    // Both bounds are inclusive: a renewal due on the range's first or last day is listed.
    auto between = [&](const char* rangeName) {
        const std::optional<NamedDateRange> r = namedDateRange(QString::fromLatin1(rangeName), today);
        terms << renewal + QStringLiteral(" >= :RENEWAL_FROM AND ") + renewal + QStringLiteral(" <= :RENEWAL_TO");
        if (params) {
            params->insert(QStringLiteral("RENEWAL_FROM"), r->start);
            params->insert(QStringLiteral("RENEWAL_TO"), r->end);
        }
    };
    switch (type) {
    case PriorMonths:
        between("Past Months");
        break;
    case ThisMonth:
        between("This Month");
        break;
    case NextMonth:
        between("Next Month");
        break;
    // From today onward with no upper bound; a renewal due today counts as future.
    case AnytimeInFuture:
        terms << renewal + QStringLiteral(" >= :RENEWAL_FROM");
        if (params)
            params->insert(QStringLiteral("RENEWAL_FROM"), today);
        break;
    // Started but with no renewal date yet is "in progress"; with both dates it is "completed";
    // rows without a start date fall in neither.
    case InProgress:
        terms << QStringLiteral("SP_FP_INSP_START_DATE IS NOT NULL AND SP_FP_INSP_RENEWAL_DATE IS NULL");
        break;
    case Completed:
        terms << QStringLiteral("SP_FP_INSP_START_DATE IS NOT NULL AND SP_FP_INSP_RENEWAL_DATE IS NOT NULL");
        break;
    default:
        break;
    }
}

// ============================ print ============================

void TNewCPTED_Renewals_ReportFrm::printPageHeader(ReportPage& page)
{
    // Only page 1 is pushed down by `firstPageOffset`; later pages start at the fixed positions.
    const double offset = page.pageNumber() == 1 ? firstPageOffset : 0.0;
    page.clearTabs();
    page.setFont(kArial, 12);
    // A single centred, fully bordered tab across the landscape page carries the title and page
    // number.
    page.addTab(0.5, Justify::Center, 9.98, 5, Border::All, 10);
    page.moveTo(0.5, 0.5 + offset);
    page.setBold(true);
    page.printTab(QStringLiteral("CPTED Report :    %1   (Page #%2)")
                      .arg(combo(QStringLiteral("cxReportType"))->currentText())
                      .arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();

    printLandscapeFilterLine(page);

    // The column headings sit at 1.0 in, below the title and filter line, shifted like the title
    // on page 1.
    PrintCptedDateHeads(page, 1.0 + offset);
}

// Row columns and the 8 pt font are set again after every new page, since the header clears the
// tabs and sets 12 pt.
void TNewCPTED_Renewals_ReportFrm::setRowTabs(ReportPage& page) const
{
    SetCptedDateColumns(page, Justify::Left);
    page.setFont(kArial, 8);
}

void TNewCPTED_Renewals_ReportFrm::printRow(ReportPage& page)
{
    PrintCptedDateRow(page, [this](const QString& column) { return printValue(column); });
}

// One row event prints the whole list, handling its own page breaks, then sets `valid` to false;
// no after-row event is set, so nothing follows the rows.
void TNewCPTED_Renewals_ReportFrm::wireRowEvents(ReportShell& shell)
{
    // Every row in one call; no totals.
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        setRowTabs(page);
        page.moveTo(0.5, 1.15 + firstPageOffset);
        forEachPrintRow([&] {
            // Fewer than 7 lines left starts a new page; rows there begin at 1.15 in without the
            // first-page offset.
            if (page.linesLeft() < 7) {
                page.newPage();
                page.moveTo(0.5, 1.15);
                setRowTabs(page);
            }
            printRow(page);
            page.newLine();
        });
        valid = false;
    };
    shell.onRowAfter = nullptr;
}
