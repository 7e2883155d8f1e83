/*
 * Sets up the transactions list on the membership list base: transactionRows supplies the rows,
 * makeConfig the columns and filters, and the constructor adds a date range, a comment search and
 * three buttons. Those additions are placed and handed to settle but get no handlers here, so they
 * never change the statement. The kind filter is the only transaction-specific filter that narrows
 * the rows: key 1 adds DEBIT_OR_CREDIT = 1, and key 0 adds nothing. Two combos, cxTransactionType
 * and cxCompensationType, are moved out of the selections box into a row above the buttons.
 * NewListOfTransactionsFrm lets ShowList reuse an open window.
 */
#include "TNewListOfTransactionsFrm.h"

#include "DatePicker.h"
#include "DbGrid.h"
#include "TLcComboBox.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewListOfTransactionsFrm* NewListOfTransactionsFrm = nullptr;

namespace {

// A group box whose title doubles as its object name, with a horizontal layout and tight margins.
// Callers add widgets through layout().
QGroupBox* box(QWidget* parent, const QString& title)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(title);
    auto* l = new QHBoxLayout(g);
    l->setContentsMargins(4, 0, 4, 2);
    return g;
}

} // namespace

// LEFT JOINs keep every transaction even without a matching property, description or compensation
// type; those columns then come back null. BALANCE follows DOLLARS_OR_POINTS: 1 gives
// BALANCE_DOLLARS, 2 gives BALANCE_POINTS, and any other value gives null, because the CASE has no
// ELSE.
QString TNewListOfTransactionsFrm::transactionRows()
{
    return QStringLiteral(
        "SELECT\n"
        "  T.TRANSACTIONS_ID, T.PROPERTY_ID,\n"
        "  P.AREA_ID AS PROP_AREA_ID, P.BEAT_ID AS PROP_BEAT_ID, P.TYPE_ID AS PROP_TYPE_ID,\n"
        "  P.ACTIVITY_STATUS_ID AS PROP_ACTIVITY_ID, T.DEBIT_OR_CREDIT,\n"
        "  T.DATETIME_ENTERED, T.ENTERED_BY, P.PROPERTY_NAME AS PROP_NAME,\n"
        "  D.DESCRIPTION_NAME AS T_TYPE_DESCR, C.COMPENSATION_DESCRIPTION AS C_TYPE_DESCR,\n"
        "  T.COMMENT, T.AMOUNT,\n"
        "  CASE T.DOLLARS_OR_POINTS WHEN 1 THEN T.BALANCE_DOLLARS WHEN 2 THEN T.BALANCE_POINTS END AS BALANCE\n"
        "FROM TRANSACTIONS T\n"
        "LEFT JOIN PROPERTY P ON (P.PROPERTY_ID = T.PROPERTY_ID)\n"
        "LEFT JOIN TRANSACTION_DESCRIPTIONS D ON (D.DESCRIPTION_ID = T.DESCRIPTION_ID)\n"
        "LEFT JOIN COMPENSATION_TYPES C ON (C.COMPENSATION_TYPE_ID = T.DOLLARS_OR_POINTS)");
}

ListScreenConfig TNewListOfTransactionsFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfTransactionsFrm");
    c.caption = QStringLiteral("List Of Transactions");
    c.panelCaption = QStringLiteral("List of All Transactions");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Transactions");
    c.gridBoxCaption = QStringLiteral("List Of Selected Transactions");
    setMembershipListControls(c, QStringLiteral("Total Transactions Selected"));
    c.keyColumn = QStringLiteral("TRANSACTIONS_ID");
    c.defaultOrder = QStringLiteral("TRANSACTIONS_ID");
    // Property keys come aliased as PROP_*, and those aliases are the names the area, type, beat
    // and status filters test.
    c.selectColumns = {"TRANSACTIONS_ID", "PROPERTY_ID",     "PROP_AREA_ID",     "PROP_BEAT_ID", "PROP_TYPE_ID",
                       "PROP_ACTIVITY_ID", "DEBIT_OR_CREDIT", "DATETIME_ENTERED", "ENTERED_BY",   "PROP_NAME",
                       "T_TYPE_DESCR",    "C_TYPE_DESCR",    "COMMENT",          "AMOUNT",       "BALANCE"};
    c.columns = {
        {"DATETIME_ENTERED", "Date Entered", 83},
        {"ENTERED_BY", "Entered By", 80},
        {"PROP_NAME", "Member Name", 126},
        {"T_TYPE_DESCR", "Transaction Type", 184},
        {"C_TYPE_DESCR", "Compensation Type", 104},
        {"COMMENT", "Transaction Comment/Information", 200, true},
        {"AMOUNT", "Amount", 84},
        {"BALANCE", "Balance", 61},
    };
    c.displayFormats = {{QStringLiteral("DATETIME_ENTERED"), QStringLiteral("mm/dd/yyyy")}};
    // Every area and every beat for every user.
    c.filters = {areaFilter(QStringLiteral("PROP_AREA_ID")), typeFilter(QStringLiteral("PROP_TYPE_ID")),
                 beatFilter(QStringLiteral("PROP_BEAT_ID")), statusFilter(QStringLiteral("PROP_ACTIVITY_ID")),
                 listFilter(QStringLiteral("cxReportType"), QStringLiteral("Type of Transactions List"), {}, {},
                            QStringLiteral("DEBIT_OR_CREDIT")),
                 unusedFilter(QStringLiteral("cxTransactionType"), QStringLiteral("Transaction Type")),
                 unusedFilter(QStringLiteral("cxCompensationType"), QStringLiteral("Compensation Method"))};
    c.filters[2].role = ListFilterDef::Beats;
    ListFilterDef& kind = c.filters[4];
    kind.items = {{0, QStringLiteral("Show ALL Transactions (sorted in order by Date Entered)")},
                  {1, QStringLiteral("Show All Debit Transactions")}};
    // Only key 1 has a term, so choosing key 0 leaves the statement unfiltered by kind.
    kind.keyTerms = {{1, QStringLiteral("DEBIT_OR_CREDIT = 1")}};
    kind.inScope = false;
    c.scopePartial = QStringLiteral("  Only the Selected Transactions are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL Transactions are Displayed Below  ");
    return c;
}

TNewListOfTransactionsFrm::TNewListOfTransactionsFrm() : TMembershipListScreen(makeConfig())
{
    NewListOfTransactionsFrm = this;
    // build() must come first, because combo(), rowAboveButtons(), GroupBox1 and buttonRow() all
    // come from it.
    build();
    // Shown, but without effect: the two unfilled combos, the dates, the comment
    // search and the three buttons.
    QList<QWidget*> unused = {combo(QStringLiteral("cxTransactionType")), combo(QStringLiteral("cxCompensationType"))};
    QGroupBox* dates = box(this, QStringLiteral("Dates Entered"));
    for (const char* name : {"Start Date", "End Date"}) {
        dates->layout()->addWidget(new QLabel(QLatin1String(name), dates));
        // The label text picks the object name: "Start Date" becomes dtStartDate, and anything
        // else becomes dtEndDate.
        QDateEdit* d = newDatePicker(dates, QLatin1String(name) == QLatin1String("Start Date")
                                                ? QStringLiteral("dtStartDate")
                                                : QStringLiteral("dtEndDate"));
        dates->layout()->addWidget(d);
        unused << d;
    }
    QGroupBox* search = box(this, QStringLiteral("Search for a specific word  (within the Transaction COMMENT....)"));
    auto* edit = new QLineEdit(search);
    edit->setObjectName(QStringLiteral("edSearchComment"));
    search->layout()->addWidget(edit);
    unused << edit;
    for (const char* text : {"Clear", "Show All", "Refresh List"}) {
        auto* b = new QPushButton(QLatin1String(text), search);
        b->setAutoDefault(false);
        search->layout()->addWidget(b);
        unused << b;
    }
    settle(unused);
    // The dates on a row of their own above the buttons, the search beside them.
    QHBoxLayout* row = rowAboveButtons();
    // The two unfilled combos go there too, so that the kinds read in full.
    auto* selections = findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    // The first item of GroupBox1's layout is taken as the layout holding the combos. Each of the
    // two combos is moved out with its parent widget, so its caption box goes along.
    QLayout* combos = selections->layout()->itemAt(0)->layout();
    for (const char* name : {"cxTransactionType", "cxCompensationType"}) {
        QWidget* g = combo(QLatin1String(name))->parentWidget();
        combos->removeWidget(g);
        row->addWidget(g);
    }
    row->addWidget(dates);
    row->addStretch(1);
    // Position 3 with stretch 1 places the search box after the first three items and lets it take
    // the row's spare width.
    buttonRow()->insertWidget(3, search, 1);
    // Comments and types read over two lines; the current row in light cyan.
    grid()->setWrappedRows(2);
    grid()->setCurrentRowColour(QColor(128, 255, 255));
    start();
    // The kinds read in full.
    TLcComboBox* kind = combo(QStringLiteral("cxReportType"));
    kind->setMinimumWidth(kind->sizeHint().width());
}

TNewListOfTransactionsFrm::~TNewListOfTransactionsFrm()
{
    if (NewListOfTransactionsFrm == this)
        NewListOfTransactionsFrm = nullptr;
}

TNewListOfTransactionsFrm* TNewListOfTransactionsFrm::ShowList()
{
    // An open window reads its list again first. With no window open, showListWindow receives a
    // null pointer.
    if (NewListOfTransactionsFrm)
        NewListOfTransactionsFrm->rereadList();
    return showListWindow(NewListOfTransactionsFrm);
}
