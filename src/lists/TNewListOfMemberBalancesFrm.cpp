/*
 * Builds the member balances list on TMembershipListScreen. makeConfig sets three columns and five
 * filters; only the last, the kind of list, has an effect, and it orders the rows instead of
 * filtering them. The constructor adds two radio groups, dollars or points and the sort, whose
 * clicks refresh the list. It also adds a net balance box, which it gives to settle together with
 * the four property combos. listStatement builds its SQL from the dollars or points choice through
 * Load_qProperty_sql, and listOrder maps the kind combo's key through orderOfKind.
 */
#include "TNewListOfMemberBalancesFrm.h"

#include "DM1.h"
#include "Errors.h"
#include "Guard.h"
#include "TLcComboBox.h"
#include "UpgradeSteps.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Set by the constructor. The destructor clears it only while it still points at that window.
TNewListOfMemberBalancesFrm* NewListOfMemberBalancesFrm = nullptr;

namespace {

// Makes a titled group of two radio buttons, the first checked, and hands both back through the
// reference parameters so the caller's members are set. A QButtonGroup owned by the box ties the
// two together, so exactly one stays checked.
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& title, QRadioButton*& first,
                      const QString& firstText, QRadioButton*& second, const QString& secondText)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    auto* l = new QHBoxLayout(g);
    l->setContentsMargins(4, 0, 4, 2);
    first = new QRadioButton(firstText, g);
    second = new QRadioButton(secondText, g);
    first->setChecked(true);
    l->addWidget(first);
    l->addWidget(second);
    auto* group = new QButtonGroup(g);
    group->addButton(first);
    group->addButton(second);
    return g;
}

} // namespace

ListScreenConfig TNewListOfMemberBalancesFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfMemberBalancesFrm");
    c.caption = QStringLiteral("List Of Member Balances");
    c.panelCaption = QStringLiteral("List of All Member Balances");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Member Balances");
    c.gridBoxCaption = QStringLiteral("List Of Selected Transactions");
    setMembershipListControls(c, QStringLiteral("Number of Member Balances Selected"));
    // There is one row per member, so the member's property key identifies a row.
    c.keyColumn = QStringLiteral("PROPERTY_ID");
    c.columns = {
        {"PROPERTY_NAME", "Member Name", 300},
        {"COMPENSATION_DESCRIPTION", "Compensation Type", 200},
        {"MEMBER_BALANCE", "Balance", 120},
    };
    // The kind of list must stay fifth, at index 4. Lines below and listOrder's combo lookup rely
    // on that position and on the name cxReportType.
    c.filters = {unusedFilter(QStringLiteral("cxArea"), QStringLiteral("Area")),
                 unusedFilter(QStringLiteral("cxType"), QStringLiteral("Property Type")),
                 unusedFilter(QStringLiteral("cxBeat"), QStringLiteral("Beat")),
                 unusedFilter(QStringLiteral("cxActivity"), QStringLiteral("Activity Status")),
                 unusedFilter(QStringLiteral("cxReportType"), QStringLiteral("Type of Transactions List"))};
    // The kind decides the order of the statement (the screen reads it itself);
    // a title clicked since orders the rows until the next kind.
    c.filters[4].ordersRows = true;
    const QString quote = QStringLiteral("\"");
    // The item keys feed orderOfKind. Key 0 sorts by name and key 1 by compensation description;
    // keys 2, 3 and 4 all sort by the largest balance first.
    c.filters[4].items = {
        {0, QStringLiteral("Show All Member Balances, Sorted Alphabetically")},
        {1, QStringLiteral("Show All Member Balances, Sorted Dollars or Points")},
        {2, QStringLiteral("Show All Member Balances, Sorted by Largest Balance")},
        {3, QStringLiteral("Show ONLY ") + quote + QStringLiteral("Dollars") + quote +
                QStringLiteral(" Member Balances, Sorted by Dollars Balance")},
        {4, QStringLiteral("Show ONLY ") + quote + QStringLiteral("Points") + quote +
                QStringLiteral(" Member Balances, Sorted by Points Balance")}};
    return c;
}

TNewListOfMemberBalancesFrm::TNewListOfMemberBalancesFrm() : TMembershipListScreen(makeConfig())
{
    NewListOfMemberBalancesFrm = this;
    build();
    scopeLabelWidget()->hide();

    QGroupBox* money = radioGroup(this, QStringLiteral("rgDollarsOrPoints"), QStringLiteral("Compensation Type"),
                                  rbDollars, QStringLiteral("Dollars"), rbPoints, QStringLiteral("Points"));
    QGroupBox* sort = radioGroup(this, QStringLiteral("rgAlphaOrLargestBalance"), QStringLiteral("Sort by"),
                                 rbAlphabetical, QStringLiteral("Alphabetical"), rbLargestBalance,
                                 QStringLiteral("Largest Balance"));
    // Each of the four buttons rereads the list, passing no sender.
    for (QRadioButton* b : {rbDollars, rbPoints, rbAlphabetical, rbLargestBalance})
        connect(b, &QRadioButton::clicked, this, guard([this] { refreshList(nullptr); }));
    // The two groups and the net balance on a row of their own above the buttons.
    QHBoxLayout* row = rowAboveButtons();
    row->addWidget(money);
    row->addWidget(sort);
    row->addStretch(1);

    // Shown, but without effect: the property combos, the net balance and the
    // three buttons.
    QList<QWidget*> unused;
    for (const char* name : {"cxArea", "cxType", "cxBeat", "cxActivity"})
        unused << combo(QLatin1String(name));
    auto* net = new QLineEdit(this);
    net->setObjectName(QStringLiteral("edNetBalance"));
    net->setFixedWidth(90);
    unused << net;
    row->addWidget(new QLabel(QStringLiteral("Net Balance of Selected Member Balances "), this));
    row->addWidget(net);
    // settle receives the unused widgets before start().
    settle(unused);
    start();
}

TNewListOfMemberBalancesFrm::~TNewListOfMemberBalancesFrm()
{
    if (NewListOfMemberBalancesFrm == this)
        NewListOfMemberBalancesFrm = nullptr;
}

TNewListOfMemberBalancesFrm* TNewListOfMemberBalancesFrm::ShowList()
{
    // An open window's rows are read again before it is shown; otherwise showListWindow gets null.
    if (NewListOfMemberBalancesFrm)
        NewListOfMemberBalancesFrm->rereadList();
    return showListWindow(NewListOfMemberBalancesFrm);
}

// One row per member with a transaction of the kind: the sums the triggers keep
// per member (TRANSACTION_TOTALS), so the list does not group every transaction.
// Until the ledger's step is recorded those sums are not read: the member's
// transactions are grouped instead. The sum is null when none of the member's
// amounts is filled in, as SUM gives.
QString TNewListOfMemberBalancesFrm::Load_qProperty_sql(Connection& db, int compensation)
{
    const bool keptTotals = upgrade::ledgerCurrent(db);
    // Any compensation other than 2 counts as dollars. For example, 0 or 3 gives kind 1.
    const bool points = compensation == 2;
    const int kind = points ? 2 : 1;
    // Both uses of %1 take the kind number, so it serves as both the compensation type key and the
    // DOLLARS_OR_POINTS value. The inner joins leave out any member without a transaction of that
    // kind.
    if (!keptTotals)
        return QStringLiteral("SELECT P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION,"
                              " CAST(SUM(T.AMOUNT) AS NUMERIC(18,2)) AS MEMBER_BALANCE\n"
                              "FROM TRANSACTIONS T\n"
                              "JOIN PROPERTY P ON (P.PROPERTY_ID = T.PROPERTY_ID)\n"
                              "JOIN COMPENSATION_TYPES C ON (C.COMPENSATION_TYPE_ID = %1)\n"
                              "WHERE T.DOLLARS_OR_POINTS = %1\n"
                              "GROUP BY P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION")
            .arg(kind);
    // .arg(a, b) fills %1 and %2, then .arg(kind) fills %3. For points this reads POINT_AMOUNTS,
    // POINTS and POINT_ROWS. A member has a row once POINT_ROWS > 0, and the balance is null while
    // POINT_AMOUNTS is 0.
    return QStringLiteral("SELECT P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION,"
                          " CAST(IIF(B.%1_AMOUNTS > 0, B.%2, NULL) AS NUMERIC(18,2)) AS MEMBER_BALANCE\n"
                          "FROM TRANSACTION_TOTALS B\n"
                          "JOIN PROPERTY P ON (P.PROPERTY_ID = B.PROPERTY_ID)\n"
                          "JOIN COMPENSATION_TYPES C ON (C.COMPENSATION_TYPE_ID = %3)\n"
                          "WHERE B.%1_ROWS > 0")
        .arg(points ? QStringLiteral("POINT") : QStringLiteral("DOLLAR"),
             points ? QStringLiteral("POINTS") : QStringLiteral("DOLLARS"))
        .arg(kind);
}

QString TNewListOfMemberBalancesFrm::orderOfKind(int kind)
{
    // The member's name and key settle ties, so that the order is the same each time.
    switch (kind) {
    // The kind keys are 0 to 4. Every key other than 0 and 1, for example 3 or -1, takes the
    // balance order.
    case 0: return QStringLiteral("PROPERTY_NAME, PROPERTY_ID");
    case 1: return QStringLiteral("COMPENSATION_DESCRIPTION, PROPERTY_NAME, PROPERTY_ID");
    default: return QStringLiteral("MEMBER_BALANCE DESC, PROPERTY_NAME, PROPERTY_ID");
    }
}

QString TNewListOfMemberBalancesFrm::listStatement() const
{
    // The statement needs the main connection of the data module, so without it an AppError is
    // thrown instead.
    if (!DM1 || !DM1->dbMain)
        throw AppError(QStringLiteral("The data module does not exist"));
    // Before the radio buttons exist, rbPoints is null and the statement is the dollars one.
    return Load_qProperty_sql(*DM1->dbMain, rbPoints && rbPoints->isChecked() ? 2 : 1);
}

QString TNewListOfMemberBalancesFrm::listOrder() const
{
    TLcComboBox* kind = combo(QStringLiteral("cxReportType"));
    // A missing combo counts as kind 0, the alphabetical order.
    return orderOfKind(kind ? kind->Key() : 0);
}
