#include "TNewListOfViolationsFrm.h"

#include "Dataset.h"
#include "ExcelExport.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ReportShell.h"
#include "TPropertyFrm.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The property's keys stand in the rows for the filters; the list shows the
// first six columns.
const QString kViolationRows = QStringLiteral(
    "SELECT \n"
    "  P.PROPERTY_ID, \n"
    "  V.VIOLATION_DATE, \n"
    "  V.CASE_NUM, \n"
    "  P.PROPERTY_NAME, \n"
    "  V.APT_NUM, \n"
    "  VT.DESCRIPTION AS VIOL_DESCR, \n"
    "  P.AREA_ID, P.BEAT_ID, P.TYPE_ID, P.ACTIVITY_STATUS_ID, \n"
    "  V.VIOLATION_TYPE, V.PLANNED_ACTION \n"
    "FROM VIOLATIONS V \n"
    "JOIN PROPERTY P ON (P.PROPERTY_ID = V.PROPERTY_ID)\n"
    "JOIN VIOLATION_TYPES VT ON (V.VIOLATION_TYPE = VT.VIOLATION_TYPE_ID)");

const QString kArial = QStringLiteral("Arial");

ListFilterDef filter(const char* combo, const char* box, const char* all, const char* sql, const char* column,
                     int allKey = 0)
{
    ListFilterDef f;
    f.combo = QString::fromLatin1(combo);
    f.box = QString::fromLatin1(box);
    f.allText = QString::fromLatin1(all);
    f.sql = QString::fromLatin1(sql);
    f.column = QString::fromLatin1(column);
    f.allKey = allKey;
    return f;
}

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return d;
}

} // namespace

ListScreenConfig TNewListOfViolationsFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfViolationsFrm");
    c.caption = QStringLiteral("List of All Violations");
    c.panelCaption = QStringLiteral("List of All Violations");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Violations");
    c.gridBoxCaption = QStringLiteral("List Of Selected Violations");
    c.clientSize = QSize(987, 640);
    c.datasetName = QStringLiteral("qViolations");
    c.dataSourceName = QStringLiteral("dsViolations");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("PROPERTY_ID");
    c.defaultOrder = QStringLiteral("VIOLATION_DATE DESC");
    c.selectColumns = {"PROPERTY_ID", "VIOLATION_DATE", "CASE_NUM", "PROPERTY_NAME", "APT_NUM", "VIOL_DESCR"};
    c.columns = {
        {"VIOLATION_DATE", "Violation Date", 100},
        {"CASE_NUM", "Case Number", 100},
        {"PROPERTY_NAME", "Property Name", 248},
        {"APT_NUM", "Apartment #", 100},
        {"VIOL_DESCR", "Violation Description", 150},
    };
    // Every area and every beat for every user.
    c.filters = {
        filter("cxArea", "Area", "All Areas", "SELECT AREA_ID, AREA_NAME FROM AREA\n   ORDER BY AREA_NAME", "AREA_ID"),
        filter("cxType", "Property Type", "All Types", "SELECT TYPE_ID, TYPE_NAME FROM PROP_TYPE\n   ORDER BY TYPE_NAME",
               "TYPE_ID"),
        filter("cxBeat", "Beat", "All Beats", "SELECT BEAT_ID, BEAT_NAME FROM BEAT\n   ORDER BY BEAT_NAME", "BEAT_ID"),
        filter("cxActivity", "Activity Status", "All Statuses",
               "SELECT ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME FROM ACTIVITY_STATUS\n"
               "   ORDER BY ACTIVITY_STATUS_NAME",
               "ACTIVITY_STATUS_ID"),
        // Key 0 is a stored type and action ("Unknown"): "all" is -1.
        filter("cbTypes", "Violation Description", "All Types",
               "SELECT VIOLATION_TYPE_ID, DESCRIPTION FROM VIOLATION_TYPES\n  ORDER BY DESCRIPTION", "VIOLATION_TYPE",
               -1),
        filter("cbActions", "Planned Action", "All Actions",
               "SELECT VIOLATION_ACTION_ID, VIOLATION_ACTION_DESC FROM VIOLATION_ACTIONS\n"
               "  ORDER BY VIOLATION_ACTION_DESC ",
               "PLANNED_ACTION", -1),
    };
    c.filters[0].role = ListFilterDef::AnyArea;
    c.counts = {{"edNumPropsListed", "Total Violations Selected", "COUNT(*)"}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL Violations");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.doubleClickText = QStringLiteral("     Double-Click on a Violation below to Display/Edit    ");
    c.scopeLabel = QStringLiteral("lblAllOrPartialViolationsListMessage");
    c.scopePartial = QStringLiteral("  Only the Selected Violations are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL Violations are Displayed Below  ");
    c.propertyPage = QStringLiteral("ViolationsTab");
    c.printTitle = QStringLiteral("List of All Violations");
    return c;
}

TNewListOfViolationsFrm::TNewListOfViolationsFrm(QWidget* parent) : TListScreen(makeConfig(), parent)
{
    setWindowModality(Qt::ApplicationModal);
    build();
    auto* range = new QGroupBox(QStringLiteral("Violation Date Range"), this);
    range->setObjectName(QStringLiteral("Violation Date Range"));
    auto* rl = new QHBoxLayout(range);
    rl->setContentsMargins(4, 0, 4, 2);
    dtFrom = datePicker(range, "dtFrom");
    dtTo = datePicker(range, "dtTo");
    rl->addWidget(new QLabel(QStringLiteral("From"), range));
    rl->addWidget(dtFrom);
    rl->addWidget(new QLabel(QStringLiteral("To"), range));
    rl->addWidget(dtTo);
    btnRefreshList = new QPushButton(QStringLiteral("Refresh List"), this);
    btnRefreshList->setObjectName(QStringLiteral("btnRefreshList"));
    BitBtn8 = new QPushButton(QStringLiteral("Display Highlighted Violation"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    for (QPushButton* b : {btnRefreshList, BitBtn8})
        b->setAutoDefault(false);
    buttonRow()->insertWidget(0, range);
    buttonRow()->insertWidget(1, btnRefreshList);
    buttonRow()->addWidget(BitBtn8);

    ShownToDate = QDate::currentDate();
    ShownFromDate = ShownToDate.addDays(-365);
    dtFrom->setDate(ShownFromDate);
    dtTo->setDate(ShownToDate);
    for (QDateEdit* d : {dtFrom, dtTo})
        connect(d, &QDateEdit::dateChanged, this, guard([this] {
                    if (!resettingDates_)
                        refreshList(nullptr);
                }));
    connect(btnRefreshList, &QPushButton::clicked, this, guard([this] { refreshList(btnRefreshList); }));
    start();
}

TNewListOfViolationsFrm* TNewListOfViolationsFrm::ShowList()
{
    auto* f = new TNewListOfViolationsFrm(mainWindowWidget());
    f->raise();
    f->activateWindow();
    return f;
}

QString TNewListOfViolationsFrm::listStatement() const { return kViolationRows; }

void TNewListOfViolationsFrm::addFilterTerms(QStringList& terms, QVariantMap* params) const
{
    if (!dtFrom || !dtTo)
        return;
    // The violation date is a time stamp: the whole of the last day counts.
    terms.prepend(QStringLiteral("VIOLATION_DATE >= :FROM_DAY AND VIOLATION_DATE < :AFTER_DAY"));
    if (params) {
        params->insert(QStringLiteral("FROM_DAY"), QDateTime(dtFrom->date(), QTime(0, 0)));
        params->insert(QStringLiteral("AFTER_DAY"), QDateTime(dtTo->date().addDays(1), QTime(0, 0)));
    }
}

bool TNewListOfViolationsFrm::partialSelection() const
{
    return TListScreen::partialSelection() || dtFrom->date() != ShownFromDate || dtTo->date() != ShownToDate;
}

bool TNewListOfViolationsFrm::showAll()
{
    resettingDates_ = true;
    const QDate today = QDate::currentDate();
    dtFrom->setDate(today.addDays(-365));
    dtTo->setDate(today);
    resettingDates_ = false;
    // The combos back to their first items; the list is read once in any case.
    if (!TListScreen::showAll())
        refreshList(nullptr);
    return true;
}

void TNewListOfViolationsFrm::exportList()
{
    Dataset::ControlsGuard g(listDataset());
    ExportQueryToExcel(*listDataset());
}

void TNewListOfViolationsFrm::printReport()
{
    TListScreen::printReport();
    // The list stands at its end after a print, as after reading it through.
    listDataset()->last();
}

void TNewListOfViolationsFrm::printPageHeader(ReportPage& page)
{
    if (page.linesLeft() < 10)
        page.newPage();
    page.clearTabs();
    page.setFont(kArial, 10);
    page.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
    page.moveTo(0.5, 1.6);
    page.setBold(true);
    page.printTab(QStringLiteral("List of All Violations   (Page #%1)").arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();
    page.setFont(kArial, 8);
    page.clearTabs();
    double x = 0.5;
    for (double w : {1.0, 1.0, 2.0, 1.0, 2.5}) {
        page.addTab(x, Justify::Left, w, 1, Border::All, 5);
        x += w;
    }
    page.setBold(true);
    for (const char* head : {" Violation Date", " Case Number", " Property Name", " Apt #", " Violation Description"})
        page.printTab(QString::fromLatin1(head));
    page.setBold(false);
    page.newLine();
    page.setFont(kArial, 8);
    page.newLine();
}

void TNewListOfViolationsFrm::wireRowEvents(ReportShell& shell)
{
    // Every row in one pass, without boxes.
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        Dataset* rows = listDataset();
        const double xs[] = {0.5, 1.5, 2.5, 4.5, 5.5};
        const char* fields[] = {"VIOLATION_DATE", "CASE_NUM", "PROPERTY_NAME", "APT_NUM", "VIOL_DESCR"};
        for (rows->first(); !rows->eof() && !rows->isEmpty();) {
            page.setFont(kArial, 8);
            for (int i = 0; i < 5; ++i)
                page.printLeft(rows->asString(QString::fromLatin1(fields[i])), xs[i]);
            rows->next();
            page.newLine();
            if (!rows->eof() && page.linesLeft() < 10)
                page.newPage();
        }
        valid = false;
    };
    shell.onRowAfter = nullptr;
}

void TNewListOfViolationsFrm::gridDoubleClick()
{
    Dataset* rows = listDataset();
    if (!rows->isOpen() || rows->isEmpty())
        return;
    const int id = rows->asInt(config().keyColumn);
    TPropertyFrm::ShowPropertyOnPage(id, config().propertyPage);
    close();
}
