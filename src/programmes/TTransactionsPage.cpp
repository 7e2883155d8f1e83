/*
 * Builds the property screen's transactions page: one dataset holds the property's membership with
 * its looked-up descriptions, and another holds its ledger of transactions. Both follow
 * DM1->qProperty by PROPERTY_ID. The membership fields and the two balances are read-only boxes
 * bound to qMemberships, and the grid over qTransactions can only delete. Settings and new entries
 * first save the property row, then run a modal dialog and read the datasets again afterwards. A
 * reversal calls the PERFORM_CORRECTION procedure inside memberkit::changeLedger, then reads both
 * datasets again through rereadAfterChange so that the balances match the ledger.
 */
#include "TTransactionsPage.h"

#include "DM1.h"
#include "MemberKit.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TCorrectionDlg.h"
#include "TMemberSettingsDlg.h"
#include "TMemberTransactionsDlg.h"
#include "UiService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each membership row gets the names of its agency, compensation type, trainer and membership type
// from correlated subselects. A reference that matches no row therefore gives a null column, and
// the membership row is still listed.
DatasetDef membershipsDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qMemberships");
    def.select = QStringLiteral(
        "SELECT M.*,"
        " (SELECT A.MEMBER_AGENCIES_NAME FROM MEMBER_AGENCIES A WHERE A.MEMBER_AGENCIES_ID = M.MEMBER_AGENCY_ID)"
        " AS M_AGENCY_DESCR,"
        " (SELECT C.COMPENSATION_DESCRIPTION FROM COMPENSATION_TYPES C"
        " WHERE C.COMPENSATION_TYPE_ID = M.COMPENSATION_TYPE_ID) AS COMP_DESCR,"
        " (SELECT T.TRAINERS_FULLNAME FROM TRAINERS T WHERE T.TRAINERS_ID = M.TRAINERS_ID) AS T_FULLNAME,"
        " (SELECT MT.MEMBERSHIP_DESCRIPTION FROM MEMBERSHIP_TYPES MT"
        " WHERE MT.MEMBERSHIP_TYPE_ID = M.MEMBERSHIP_TYPE_ID) AS M_TYPE_DESC"
        " FROM MEMBERSHIPS M");
    def.orderBy = QStringLiteral("M.MEMBERSHIPS_ID");
    def.keyColumns = {QStringLiteral("MEMBERSHIPS_ID")};
    def.fetchAll = true;
    // The names array and the dates array must both hold three entries. Each date column is given
    // the same display format and appended in turn.
    ColumnDef dates[3];
    const char* names[] = {"MEMBER_START_DATE", "MEMBER_EXPIRE_DATE", "DATE_FIRST_JOINED"};
    for (int i = 0; i < 3; ++i) {
        dates[i].name = QLatin1String(names[i]);
        dates[i].displayFormat = QStringLiteral("mm/dd/yyyy");
        def.columns << dates[i];
    }
    return def;
}

// The dollars-or-points label comes from matching COMPENSATION_TYPE_ID against the row's
// DOLLARS_OR_POINTS column. Rows are kept in TRANSACTIONS_ID order, and rereadAfterChange relies
// on that order when it moves to the last row.
DatasetDef transactionsDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qTransactions");
    def.select = QStringLiteral(
        "SELECT T.*,"
        " (SELECT D.DESCRIPTION_NAME FROM TRANSACTION_DESCRIPTIONS D WHERE D.DESCRIPTION_ID = T.DESCRIPTION_ID)"
        " AS T_TYPE_DESCR,"
        " (SELECT C.COMPENSATION_DESCRIPTION FROM COMPENSATION_TYPES C"
        " WHERE C.COMPENSATION_TYPE_ID = T.DOLLARS_OR_POINTS) AS C_TYPE_DESCR"
        " FROM TRANSACTIONS T");
    def.orderBy = QStringLiteral("T.TRANSACTIONS_ID");
    def.keyColumns = {QStringLiteral("TRANSACTIONS_ID")};
    def.updateTable = QStringLiteral("TRANSACTIONS");
    def.recordName = QStringLiteral("transaction");
    def.live = true; // for the delete button only: the grid is read-only
    def.waitForLocks = true; // a delete takes the member's turn, as posts do
    def.fetchAll = true;
    ColumnDef entered;
    entered.name = QStringLiteral("DATETIME_ENTERED");
    entered.displayFormat = QStringLiteral("mm/dd/yyyy hh:nn");
    def.columns = {entered};
    // This is the question shown before the update bar's Delete action removes the current row.
    def.deletePrompt = {QStringLiteral("Delete this Transaction?  ")};
    return def;
}

// Both the data link and the box itself are set read-only, so the box shows the column but takes
// no typing.
DbLineEdit* readOnlyEdit(QWidget* parent, const QString& name, Dataset* ds, const QString& column)
{
    DbLineEdit* e = propbars::edit(parent, name, ds, column);
    e->link()->setReadOnly(true);
    e->setReadOnly(true);
    return e;
}

} // namespace

// This is the message shown when PERFORM_CORRECTION returns 0 for the chosen row.
QString TTransactionsPage::alreadyCorrectedText()
{
    return QStringLiteral("This Transaction Item that has already been Corrected once.");
}

TTransactionsPage::TTransactionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TransactionsTab"));
    // DM1->qProperty is the master of both datasets. The PROPERTY_ID of its current row fills
    // M.PROPERTY_ID and T.PROPERTY_ID, so moving to another property changes what both datasets
    // show.
    qMemberships = new Dataset(membershipsDef(), DM1->dbMain, this, DM1->datasets);
    qMemberships->setMaster(DM1->qProperty, {{QStringLiteral("M.PROPERTY_ID"), QStringLiteral("PROPERTY_ID")}});
    qTransactions = new Dataset(transactionsDef(), DM1->dbMain, this, DM1->datasets);
    qTransactions->setMaster(DM1->qProperty, {{QStringLiteral("T.PROPERTY_ID"), QStringLiteral("PROPERTY_ID")}});
    // A delete changes the balances of the later rows and of the member.
    qTransactions->afterDelete += [this](Dataset&) { rereadAfterChange(); };

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    // ---- the membership ----
    auto* settings = new QGroupBox(QStringLiteral("Member Settings"), this);
    settings->setObjectName(QStringLiteral("gbMemberSettings"));
    auto* g = new QGridLayout(settings);
    g->setContentsMargins(6, 2, 6, 4);
    g->setVerticalSpacing(2);
    // Each field takes two grid columns: the caption goes at col*2 and the box at col*2+1. For
    // example, col 1 puts the caption in column 2 and the box in column 3, which is why only
    // columns 1 and 3 are stretched further down.
    const auto field = [&](int row, int col, const QString& caption, const char* name, const char* column) {
        g->addWidget(pagekit::label(settings, caption), row, col * 2);
        DbLineEdit* e = readOnlyEdit(settings, QLatin1String(name), qMemberships, QLatin1String(column));
        // A text longer than the box shows its beginning.
        connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
        g->addWidget(e, row, col * 2 + 1);
    };
    field(0, 0, QStringLiteral("Member's Agency (if any)"), "edMemberAgency", "M_AGENCY_DESCR");
    field(0, 1, QStringLiteral("Trainer Name (if any)"), "edTrainerName", "T_FULLNAME");
    field(1, 0, QStringLiteral("Membership Type"), "edMembershipType", "M_TYPE_DESC");
    field(1, 1, QStringLiteral("Membership Rate"), "edMemberRate", "MEMBER_RATE");
    field(2, 0, QStringLiteral("Compensation Method"), "edCompensationMethod", "COMP_DESCR");
    field(2, 1, QStringLiteral("Date When Became Member"), "edDateFirstJoined", "DATE_FIRST_JOINED");
    field(3, 0, QStringLiteral("Membership Start Date"), "edMemberStartDate", "MEMBER_START_DATE");
    field(3, 1, QStringLiteral("Memebership Expires Date"), "edMemberExpireDate", "MEMBER_EXPIRE_DATE");
    field(4, 0, QStringLiteral("Comments / Misc Information"), "edMemberComment", "COMMENT");
    btnEditMemberSettings = pagekit::button(settings, QStringLiteral("btnEditMemberSettings"),
                                            QStringLiteral("Edit Member Settings"));
    // The button sits in row 4, columns 2 and 3, beside the comment field that fills columns 0 and
    // 1 of the same row.
    g->addWidget(btnEditMemberSettings, 4, 2, 1, 2);
    for (int c : {1, 3})
        g->setColumnStretch(c, 1);
    lay->addWidget(settings);

    // ---- the transactions ----
    // The balances and the four actions stand above the grid, so that the grid
    // has the page's whole width: its amount and balance columns in sight at the
    // main window's least size.
    auto* box = new QGroupBox(QStringLiteral("All Transactions for this Member"), this);
    box->setObjectName(QStringLiteral("gbAllTransactions"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(6, 2, 6, 4);
    v->setSpacing(3);
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(box, QStringLiteral("nbTransactions"), qTransactions));
    DbUpdateBar* ub = propbars::updateBar(box, QStringLiteral("ubTransactions"), qTransactions);
    // Only Delete is offered, because new entries come from the three transaction dialogs and the
    // grid is read-only.
    ub->setButtons(DbUpdateBar::Delete);
    // A delete is refused in the ledger's words, as a post or a reversal is.
    ub->setAction(ub->button(DbUpdateBar::Delete),
                  [](Dataset& d) { memberkit::changeLedger([&d] { d.remove(); }); });
    bars->addWidget(ub);
    bars->addStretch(1);
    // The box is returned so that the caller can keep it in edPointsBalance or edDollarsBalance.
    const auto balance = [&](const QString& caption, const char* name, const char* column) {
        bars->addWidget(pagekit::boldLabel(box, caption));
        DbLineEdit* e = readOnlyEdit(box, QLatin1String(name), qMemberships, QLatin1String(column));
        e->setFixedWidth(150);
        bars->addWidget(e);
        return e;
    };
    edPointsBalance = balance(QStringLiteral("Points Balance"), "edPointsBalance", "BALANCE_POINTS");
    bars->addSpacing(12);
    edDollarsBalance = balance(QStringLiteral("Dollars Balance"), "edDollarsBalance", "BALANCE_DOLLARS");
    v->addLayout(bars);

    auto* actions = new QHBoxLayout;
    // Each action is a sunken caption label stacked above its button in a column of its own; the
    // button is returned so that it can be stored and connected.
    const auto action = [&](const QString& caption, const char* name, const QString& text) {
        auto* column = new QVBoxLayout;
        column->setSpacing(1);
        auto* l = pagekit::boldLabel(box, caption);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        column->addWidget(l);
        QPushButton* b = pagekit::button(box, QLatin1String(name), text);
        column->addWidget(b);
        actions->addLayout(column);
        return b;
    };
    btnAddNewDebit = action(QStringLiteral("       Earn Cash, Points       "), "btnAddNewDebit",
                            QStringLiteral("Debit Transaction"));
    AddNewCredit = action(QStringLiteral("    Redeem Cash, Points     "), "AddNewCredit",
                          QStringLiteral("Credit Transaction"));
    BitBtn78 = action(QStringLiteral("      Misc Item, Comment     "), "BitBtn78", QStringLiteral("Misc Transaction"));
    btnPerformCorrection = action(QStringLiteral("      Make a Correction        "), "btnPerformCorrection",
                                  QStringLiteral("Reverse Transaction"));
    actions->addStretch(1);
    v->addLayout(actions);

    IB_Grid14 = propbars::grid(box, QStringLiteral("IB_Grid14"), qTransactions,
                               {{QStringLiteral("TRANSACTIONS_ID"), QStringLiteral("ID#"), 39, {}},
                                {QStringLiteral("DATETIME_ENTERED"), QStringLiteral("Date/Time Entered"), 128, {}},
                                // Titled as the transaction dialog labels it.
                                {QStringLiteral("ENTERED_BY"), QStringLiteral("Entered by"), 59, {}},
                                {QStringLiteral("T_TYPE_DESCR"), QStringLiteral("Transaction Type"), 134, {}},
                                {QStringLiteral("DEBIT_OR_CREDIT"), QStringLiteral("DB/CR"), 40, {}},
                                {QStringLiteral("C_TYPE_DESCR"), QStringLiteral("$ or Pts"), 59, {}},
                                {QStringLiteral("IS_A_CORRECTION"), QStringLiteral("Corr?"), 33, {}},
                                {QStringLiteral("CORRECTION_OPPOSITE_ID"), QStringLiteral("Opp ID"), 41, {}},
                                // Narrower where the page is narrow; it takes what the others leave.
                                {QStringLiteral("COMMENT"), QStringLiteral("Comment / Misc Information"), 150, {}},
                                {QStringLiteral("AMOUNT"), QStringLiteral("Amount"), 53, {}},
                                {QStringLiteral("BALANCE_POINTS"), QStringLiteral("Pts Balance"), 66, {}},
                                {QStringLiteral("BALANCE_DOLLARS"), QStringLiteral("$ Balance"), 55, {}}});
    // Only the COMMENT column grows or shrinks with the grid's width; every other column keeps its
    // set width.
    IB_Grid14->setEditable(false);
    IB_Grid14->setStretchColumn(QStringLiteral("COMMENT"));
    v->addWidget(IB_Grid14, 1);
    lay->addWidget(box, 1);

    connect(btnEditMemberSettings, &QPushButton::clicked, this, guard([this] { btnEditMemberSettingsClick(); }));
    connect(btnAddNewDebit, &QPushButton::clicked, this, guard([this] { btnAddNewDebitClick(); }));
    connect(AddNewCredit, &QPushButton::clicked, this, guard([this] { AddNewCreditClick(); }));
    connect(BitBtn78, &QPushButton::clicked, this, guard([this] { BitBtn78Click(); }));
    connect(btnPerformCorrection, &QPushButton::clicked, this, guard([this] { btnPerformCorrectionClick(); }));
}

// A dataset is opened only when it is closed, so coming back to the page keeps the current row
// instead of reading everything again.
void TTransactionsPage::pageEntered()
{
    if (!qMemberships->isOpen())
        qMemberships->open();
    if (!qTransactions->isOpen())
        qTransactions->open();
}

// If the property row cannot be saved, nothing is opened. Otherwise the dialog either opens the
// stored membership or starts a new one for the property, and afterwards the membership is read
// again.
void TTransactionsPage::btnEditMemberSettingsClick()
{
    Dataset* p = DM1->qProperty;
    if (!p->saveForDetail())
        return;
    const int property = p->asInt(QStringLiteral("PROPERTY_ID"));
    // The pointer as stored (the screen's row may hold a change not yet saved).
    const int membership = Dataset::scalar(*DM1->dbMain,
                                           QStringLiteral("SELECT MEMBERSHIPS_ID FROM PROPERTY WHERE PROPERTY_ID = :P"),
                                           {{QStringLiteral("P"), property}})
                               .toInt();
    // A pointer at a membership that is gone counts as none: saving makes a new one.
    const bool exists = membership > 0 &&
                        Dataset::scalar(*DM1->dbMain,
                                        QStringLiteral("SELECT COUNT(*) FROM MEMBERSHIPS WHERE MEMBERSHIPS_ID = :M"),
                                        {{QStringLiteral("M"), membership}})
                                .toInt() > 0;
    {
        // The dialog lives in its own block, so it is destroyed before the membership is read
        // again. For example, a stored pointer of 0 makes exists false without running the count
        // query, and the dialog starts a new membership.
        TMemberSettingsDlg dlg(this);
        if (exists)
            dlg.OpenMembership(membership);
        else
            dlg.NewMembership(property);
        execModal(dlg);
    }
    // Closing and reopening runs the query again, so a membership the dialog has just created
    // shows up as well. The ledger is left as it is.
    qMemberships->close();
    qMemberships->open();
}

// kind is one of the dialog's Debit, Credit or Misc values. The datasets are read again whether
// the dialog saved anything or was cancelled.
void TTransactionsPage::newTransaction(int kind)
{
    Dataset* p = DM1->qProperty;
    if (!p->saveForDetail())
        return;
    {
        TMemberTransactionsDlg dlg(this);
        dlg.NewRecord(p->asInt(QStringLiteral("PROPERTY_ID")), kind);
        execModal(dlg);
    }
    rereadAfterChange();
}

// This is called both after the dialogs and from afterDelete. The ledger is read first and moved
// to its highest TRANSACTIONS_ID, the newest entry. The membership is read next so that its
// balance columns show the totals after the change.
void TTransactionsPage::rereadAfterChange()
{
    if (qTransactions->isOpen())
        qTransactions->refresh();
    else
        qTransactions->open();
    qTransactions->last();
    if (qMemberships->isOpen())
        qMemberships->refresh();
    else
        qMemberships->open();
}

void TTransactionsPage::btnAddNewDebitClick() { newTransaction(TMemberTransactionsDlg::Debit); }

void TTransactionsPage::AddNewCreditClick() { newTransaction(TMemberTransactionsDlg::Credit); }

void TTransactionsPage::BitBtn78Click() { newTransaction(TMemberTransactionsDlg::Misc); }

// With no current transaction nothing happens. The row's id is taken before the dialog opens, and
// the dialog starts with the row's comment. Cancelling leaves the ledger untouched.
void TTransactionsPage::btnPerformCorrectionClick()
{
    if (!pagekit::hasRow(qTransactions))
        return;
    const int id = qTransactions->asInt(QStringLiteral("TRANSACTIONS_ID"));
    QString comment;
    {
        TCorrectionDlg dlg(this);
        dlg.edComment->setText(qTransactions->asString(QStringLiteral("COMMENT")));
        if (execModal(dlg) != QDialog::Accepted)
            return;
        comment = dlg.edComment->text();
    }
    // Key and comment go as bound values: any text reaches the procedure as typed.
    // The reversal takes the member's turn: it may wait for another user's post.
    int result = 0;
    memberkit::changeLedger([&] {
        result = Dataset::scalar(QStringLiteral("transaction"), *DM1->dbMain, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, :C)"),
                                 {{QStringLiteral("ID"), id}, {QStringLiteral("C"), comment}}, true)
                     .toInt();
    });
    // A result of 0 makes the already-corrected message appear, and so does an empty result, since
    // toInt turns it into 0. Both datasets are read again in every case.
    if (result == 0)
        ui().message(alreadyCorrectedText());
    rereadAfterChange();
}
