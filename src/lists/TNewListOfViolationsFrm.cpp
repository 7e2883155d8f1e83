/*
 * Lists violations, newest first, with the property filters, violation type, planned action and a
 * date range that stays outside the filter list. extraFilterTerms turns the two date pickers into
 * the range term. partialSelection compares the pickers with ShownFromDate and ShownToDate to tell
 * a narrowed list from a full one. showAll resets the dates under the resettingDates_ flag, so the
 * base reads the list once instead of once per changed date. Each ShowList makes a new
 * application-modal window; a double-click opens the row's property on its violations page and
 * closes the list.
 */
#include "TNewListOfViolationsFrm.h"

#include "Dataset.h"
#include "DatePicker.h"
#include "ExcelExport.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ReportShell.h"
#include "TPropertyFrm.h"
#include "rptTools.h"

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

} // namespace

// The grid keys on PROPERTY_ID, so a row stands for its property; two violations of one property
// share a key.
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
        {"VIOL_DESCR", "Violation Description", 150, true},
    };
    // Every area and every beat for every user; key 0 is a stored violation type
    // and action ("Unknown"), so their "all" is -1.
    c.filters = {
        areaFilter(QStringLiteral("AREA_ID")),
        typeFilter(QStringLiteral("TYPE_ID")),
        beatFilter(QStringLiteral("BEAT_ID")),
        statusFilter(QStringLiteral("ACTIVITY_STATUS_ID")),
        listFilter(QStringLiteral("cbTypes"), QStringLiteral("Violation Description"), QStringLiteral("All Types"),
                   QStringLiteral("SELECT VIOLATION_TYPE_ID, DESCRIPTION FROM VIOLATION_TYPES\n  ORDER BY DESCRIPTION"),
                   QStringLiteral("VIOLATION_TYPE")),
        listFilter(QStringLiteral("cbActions"), QStringLiteral("Planned Action"), QStringLiteral("All Actions"),
                   QStringLiteral("SELECT VIOLATION_ACTION_ID, VIOLATION_ACTION_DESC FROM VIOLATION_ACTIONS\n"
                                  "  ORDER BY VIOLATION_ACTION_DESC "),
                   QStringLiteral("PLANNED_ACTION")),
    };
    // Indices 4 and 5 are the type and action filters, whose key 0 is a stored value.
    c.filters[4].allKey = -1;
    c.filters[5].allKey = -1;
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
    // Application-modal, so other windows take no input while this list is open.
    setWindowModality(Qt::ApplicationModal);
    build();
    auto* range = new QGroupBox(QStringLiteral("Violation Date Range"), this);
    range->setObjectName(QStringLiteral("Violation Date Range"));
    auto* rl = new QHBoxLayout(range);
    rl->setContentsMargins(4, 0, 4, 2);
    dtFrom = newDatePicker(range, QStringLiteral("dtFrom"));
    dtTo = newDatePicker(range, QStringLiteral("dtTo"));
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
    // The range goes first and Refresh second in the button row, and the display button is
    // appended at the end.
    buttonRow()->insertWidget(0, range);
    buttonRow()->insertWidget(1, btnRefreshList);
    buttonRow()->addWidget(BitBtn8);

    // The starting range is the 365 days ending today. The dates are set before dateChanged is
    // connected, so these two calls trigger no refresh.
    ShownToDate = QDate::currentDate();
    ShownFromDate = ShownToDate.addDays(-365);
    dtFrom->setDate(ShownFromDate);
    dtTo->setDate(ShownToDate);
    for (QDateEdit* d : {dtFrom, dtTo})
        connect(d, &QDateEdit::dateChanged, this, guard([this] {
                    // Either picker rereads the list as soon as it changes, except while showAll
                    // is resetting both.
                    if (!resettingDates_)
                        refreshList(nullptr);
                }));
    connect(btnRefreshList, &QPushButton::clicked, this, guard([this] { refreshList(btnRefreshList); }));
    start();
}

TNewListOfViolationsFrm* TNewListOfViolationsFrm::ShowList()
{
    // A new window on every call, parented to the main window; no global keeps track of it.
    auto* f = new TNewListOfViolationsFrm(mainWindowWidget());
    f->raise();
    f->activateWindow();
    return f;
}

QString TNewListOfViolationsFrm::listStatement() const { return kViolationRows; }

void TNewListOfViolationsFrm::extraFilterTerms(QStringList& terms, QVariantMap* params) const
{
    // The pickers are null until the constructor creates them, so any call before that adds no
    // date term.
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
    // A date moved from the range shown at construction counts as a partial selection, just as a
    // changed combo does.
    return TListScreen::partialSelection() || dtFrom->date() != ShownFromDate || dtTo->date() != ShownToDate;
}

bool TNewListOfViolationsFrm::showAll()
{
    // Blocks the two dateChanged refreshes, so the reset does not read the list twice more.
    resettingDates_ = true;
    const QDate today = QDate::currentDate();
    dtFrom->setDate(today.addDays(-365));
    dtTo->setDate(today);
    resettingDates_ = false;
    // The combos back to their first items; the list is read once in any case.
    if (!TListScreen::showAll())
        refreshList(nullptr);
    // Returns true after either read.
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
    // The widths 1.0, 1.0, 2.0, 1.0 and 2.5, measured from 0.5, put the columns at 0.5, 1.5, 2.5,
    // 4.5 and 5.5, the x positions the row handler prints at. Change both together.
    PrintListPageHeader(page, config().printTitle, 1.6, {1.0, 1.0, 2.0, 1.0, 2.5},
                        {" Violation Date", " Case Number", " Property Name", " Apt #", " Violation Description"});
}

void TNewListOfViolationsFrm::wireRowEvents(ReportShell& shell)
{
    // Every row in one pass, without boxes.
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        Dataset* rows = listDataset();
        const double xs[] = {0.5, 1.5, 2.5, 4.5, 5.5};
        const char* fields[] = {"VIOLATION_DATE", "CASE_NUM", "PROPERTY_NAME", "APT_NUM", "VIOL_DESCR"};
        // Starts from the first row, and an empty list stops the loop at once.
        for (rows->first(); !rows->eof() && !rows->isEmpty();) {
            page.setFont(kArial, 8);
            for (int i = 0; i < 5; ++i)
                page.printLeft(rows->asString(QString::fromLatin1(fields[i])), xs[i]);
            rows->next();
            page.newLine();
            // A page is broken only when another row follows, so the last row never leaves a blank
            // page behind.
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
    // A closed or empty list ignores the double-click.
    if (!rows->isOpen() || rows->isEmpty())
        return;
    // The key is the property's, so the property screen opens on its violations page rather than
    // on the single violation. The list then closes.
    const int id = rows->asInt(config().keyColumn);
    TPropertyFrm::ShowPropertyOnPage(id, config().propertyPage);
    close();
}
