/*
 * Adds one TRANSACTIONS row for a property through a live dataset keyed by :TID that waits for
 * locks when posting. The constructor lays out read-only entry stamps, a transaction-type combo
 * whose list depends on the kind, a compensation combo, the amount and a comment, and fills only
 * the compensation list. NewRecord has to run before the dialog is used. It reduces the kind to
 * Debit, Credit or Misc and inserts a row with defaults. It then loads that kind's transaction
 * types, changes the captions, and for Misc hides the compensation and amount fields. saveStep
 * stores a credit's amount negated as text and posts through memberkit::changeLedger, putting the
 * typed amount back if the post throws.
 */
#include "TMemberTransactionsDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "MemberKit.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "PropertyHost.h"
#include "TLcComboBox.h"
#include "TMembershipLookupEditor.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The amount column, read and written in saveStep and hidden for Misc transactions.
const QString kAmount = QStringLiteral("AMOUNT");
// The transaction's kind column, which holds Debit, Credit or Misc as set by NewRecord.
const QString kKind = QStringLiteral("DEBIT_OR_CREDIT");

DatasetDef transactionDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qTransaction");
    def.select = QStringLiteral("SELECT * FROM TRANSACTIONS");
    def.where = QStringLiteral("TRANSACTIONS_ID = :TID");
    def.keyColumns = {QStringLiteral("TRANSACTIONS_ID")};
    def.updateTable = QStringLiteral("TRANSACTIONS");
    def.recordName = QStringLiteral("transaction");
    def.generatorColumn = QStringLiteral("TRANSACTIONS_ID");
    def.generator = QStringLiteral("GEN_TRANSACTIONS_ID");
    def.live = true;
    // Posts on one member take turns in the database: a post waits for the one before.
    def.waitForLocks = true;
    def.fetchAll = true;
    ColumnDef entered;
    entered.name = QStringLiteral("DATETIME_ENTERED");
    entered.displayFormat = QStringLiteral("mm/dd/yyyy hh:nn:ss");
    def.columns = {entered};
    return def;
}

} // namespace

DatasetDef TMemberTransactionsDlg::datasetDef() { return transactionDef(); }

// Any kind other than Debit or Credit, including a number outside the three, gets the Misc
// caption; editorCaption maps kinds the same way.
QString TMemberTransactionsDlg::panelCaption(int kind)
{
    switch (kind) {
    case Debit: return QStringLiteral("Add a New DEBIT (DB) Transaction for this Member");
    case Credit: return QStringLiteral("Add a New CREDIT (CR) Transaction for this Member");
    default: return QStringLiteral("Add a New MISC Transaction for this Member");
    }
}

QString TMemberTransactionsDlg::editorCaption(int kind)
{
    switch (kind) {
    case Debit: return QStringLiteral("Edit Debit Transaction Type List");
    case Credit: return QStringLiteral("Edit Credit Transaction Type List");
    default: return QStringLiteral("Edit Misc Transaction Type List");
    }
}

TMemberTransactionsDlg::TMemberTransactionsDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("MemberTransactionsDlg"));
    setWindowTitle(QStringLiteral("New Transaction"));
    setModal(true);
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qTransaction = new Dataset(transactionDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    // Starts with the Misc caption; NewRecord replaces it with the caption of the real kind.
    Panel1 = violations::headingPanel(this, panelCaption(Misc));
    lay->addWidget(Panel1);
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    const auto label = [box](const QString& text) { return pagekit::label(box, text); };
    const auto combo = [this, box](const char* name, const char* column) {
        return memberkit::combo(box, name, qTransaction, column, Loading);
    };

    int r = 0;
    auto* entered = propbars::edit(box, QStringLiteral("edDateTimeEntered"), qTransaction,
                                   QStringLiteral("DATETIME_ENTERED"));
    auto* by = propbars::edit(box, QStringLiteral("edEnteredBy"), qTransaction, QStringLiteral("ENTERED_BY"));
    // The entry date/time and user are set by NewRecord and can only be read here.
    for (DbLineEdit* e : {entered, by}) {
        e->link()->setReadOnly(true);
        e->setReadOnly(true);
    }
    g->addWidget(label(QStringLiteral("Date/Time of Transaction")), r, 0);
    g->addWidget(entered, r++, 1);
    g->addWidget(label(QStringLiteral("Entered by")), r, 0);
    g->addWidget(by, r++, 1);

    cbTransactionTypes = combo("cbTransactionTypes", "DESCRIPTION_ID");
    btnEditTransactionTypes = pagekit::button(box, QStringLiteral("btnEditTransactionTypes"), editorCaption(Misc));
    g->addWidget(label(QStringLiteral("Transaction Type")), r, 0);
    g->addWidget(cbTransactionTypes, r, 1);
    g->addWidget(btnEditTransactionTypes, r++, 2);

    cbCompensationTypes = combo("cbCompensationTypes", "DOLLARS_OR_POINTS");
    btnEditCompensationTypes = pagekit::button(box, QStringLiteral("btnEditCompensationTypes"),
                                               QStringLiteral("Edit Compensation Types"));
    btnEditCompensationTypes->hide();
    lblCompensation = label(QStringLiteral("Compensation Method (if any)"));
    lblCompensation->setObjectName(QStringLiteral("lblCompensation"));
    g->addWidget(lblCompensation, r, 0);
    g->addWidget(cbCompensationTypes, r, 1);
    g->addWidget(btnEditCompensationTypes, r++, 2);

    lblAmount = label(QStringLiteral("Amount"));
    lblAmount->setObjectName(QStringLiteral("lblAmount"));
    edAmount = propbars::edit(box, QStringLiteral("edAmount"), qTransaction, kAmount);
    g->addWidget(lblAmount, r, 0);
    g->addWidget(edAmount, r++, 1);

    memberkit::addComment(g, r, qTransaction, QStringLiteral("Comments / Additional Information"));
    g->setColumnStretch(1, 1);
    lay->addWidget(box);
    std::tie(btnSave, btnCancel) = memberkit::addExitButtons(this, lay);

    connect(btnEditTransactionTypes, &QPushButton::clicked, this, guard([this] { btnEditTransactionTypesClick(); }));
    connect(btnEditCompensationTypes, &QPushButton::clicked, this, guard([this] {
                TMembershipLookupEditor::show(TMembershipLookupEditor::CompensationTypes, this);
                LoadCompensationTypes();
            }));
    setSaveButton(btnSave);
    setDiscardButton(btnCancel);

    qTransaction->afterScroll += [this](Dataset&) { rowToCombos(); };
    qTransaction->afterCancel += [this](Dataset&) { rowToCombos(); };

    // Only the compensation list can be filled here; the transaction types depend on Kind and are
    // loaded in NewRecord.
    LoadCompensationTypes();
    resize(620, 380);
    centreOnMainWindow(*this);
}

void TMemberTransactionsDlg::rowToCombos()
{
    violations::rowToCombo(cbCompensationTypes, qTransaction, QStringLiteral("DOLLARS_OR_POINTS"), Loading);
    violations::rowToCombo(cbTransactionTypes, qTransaction, QStringLiteral("DESCRIPTION_ID"), Loading);
}

void TMemberTransactionsDlg::LoadCompensationTypes()
{
    violations::refillCombo(cbCompensationTypes, QStringLiteral("SELECT * FROM COMPENSATION_TYPES"), Loading);
}

void TMemberTransactionsDlg::LoadTransactionTypes()
{
    // The kind is one of three numbers of this dialog, never typed text.
    violations::refillCombo(cbTransactionTypes,
                            QStringLiteral("SELECT * FROM TRANSACTION_DESCRIPTIONS\n WHERE DEBIT_OR_CREDIT = %1\n"
                                           "ORDER BY DESCRIPTION_NAME")
                                .arg(Kind == Debit || Kind == Credit ? Kind : int(Misc)),
                            Loading);
}

void TMemberTransactionsDlg::NewRecord(int propertyId, int kind)
{
    // For example, a kind of 7 is stored as Misc, and so are Misc's own value and any other
    // unknown number.
    Kind = kind == Debit || kind == Credit ? kind : int(Misc);
    // The member's compensation method is the first offered.
    const int compensation =
        Dataset::scalar(*DM1->dbMain,
                        QStringLiteral("SELECT FIRST 1 COMPENSATION_TYPE_ID FROM MEMBERSHIPS WHERE PROPERTY_ID = :P"
                                       " ORDER BY MEMBERSHIPS_ID"),
                        {{QStringLiteral("P"), propertyId}})
            .toInt();
    qTransaction->close();
    // Setting TID to -1 and reopening prepares the dataset for the insert, so the new row is the
    // one edited.
    qTransaction->setParam(QStringLiteral("TID"), -1);
    qTransaction->open();
    qTransaction->insert();
    qTransaction->setValue(QStringLiteral("PROPERTY_ID"), propertyId);
    qTransaction->setValue(QStringLiteral("DATETIME_ENTERED"), QDateTime::currentDateTime());
    qTransaction->setValue(QStringLiteral("ENTERED_BY"), host::userName());
    qTransaction->setValue(QStringLiteral("DESCRIPTION_ID"), 0);
    qTransaction->setValue(kKind, Kind);
    qTransaction->setValue(QStringLiteral("IS_A_CORRECTION"), QStringLiteral("N"));
    qTransaction->setValue(QStringLiteral("CORRECTION_OPPOSITE_ID"), 0);
    qTransaction->setValue(QStringLiteral("DOLLARS_OR_POINTS"), compensation);
    // The comment and amount start as null rather than empty or 0; saveStep leaves a null amount
    // alone.
    qTransaction->setNull(QStringLiteral("COMMENT"));
    qTransaction->setNull(kAmount);
    qTransaction->setValue(QStringLiteral("BALANCE_DOLLARS"), 0);
    qTransaction->setValue(QStringLiteral("BALANCE_POINTS"), 0);
    // Runs after Kind and the row are set, so the type list is filtered for this kind before the
    // combos are synced.
    LoadTransactionTypes();
    rowToCombos();

    Panel1->setText(panelCaption(Kind));
    btnEditTransactionTypes->setText(editorCaption(Kind));
    // For Misc the compensation and amount widgets are hidden, but the row keeps the defaults set
    // above.
    const bool amounts = Kind != Misc;
    for (QWidget* w : {static_cast<QWidget*>(cbCompensationTypes), static_cast<QWidget*>(lblCompensation),
                       static_cast<QWidget*>(lblAmount), static_cast<QWidget*>(edAmount)})
        w->setVisible(amounts);
}

void TMemberTransactionsDlg::btnEditTransactionTypesClick()
{
    // descriptionsOf picks the lookup editor for the current kind, and the type list is reloaded
    // afterwards to show its changes.
    TMembershipLookupEditor::show(TMembershipLookupEditor::descriptionsOf(Kind), this);
    LoadTransactionTypes();
}

void TMemberTransactionsDlg::saveStep()
{
    qTransaction->flushEditors();
    // With nothing pending, the save step neither negates anything nor posts.
    if (!qTransaction->isEditing())
        return;
    // A credit is typed positive and stored negated; a refused save puts the typed
    // amount back, so that a second "Exit, Save" does not turn it round again.
    const QVariant typed = qTransaction->value(kAmount);
    // Only a credit that has an amount is negated, so a null amount is never turned into text.
    const bool credit = qTransaction->asInt(kKind) == Credit && !qTransaction->isNull(kAmount);
    if (credit) {
        // Negated as text: the amount stays exact.
        QString amount = qTransaction->asString(kAmount);
        // For example, "12.50" becomes "-12.50", and a credit typed as "-3" is stored as "3".
        if (amount.startsWith(QLatin1Char('-')))
            amount.remove(0, 1);
        else
            amount.prepend(QLatin1Char('-'));
        qTransaction->setValue(kAmount, amount);
    }
    try {
        // The post runs inside memberkit::changeLedger rather than on its own.
        memberkit::changeLedger([this] { qTransaction->post(); });
    } catch (...) {
        // The typed value is put back only while the row is still in edit, and the exception is
        // then rethrown so the save still counts as failed.
        if (credit && qTransaction->isEditing())
            qTransaction->setValue(kAmount, typed);
        throw;
    }
}
