/*
 * Builds every membership lookup editor from one row of a constant table chosen by the Kind value.
 * The constructor reads that row and passes its key, description column, label, widths, order and
 * table name to the generic list form, then opens the table. The three transaction-description
 * editors share one table and differ only by a row filter on DEBIT_OR_CREDIT. descriptionsOf turns
 * a transaction kind number into the matching editor kind, and show creates an editor and hands it
 * to showAndFree.
 */
#include "TMembershipLookupEditor.h"

#include "MdiHost.h"

namespace {

// One editor's settings: the table and its key and description columns, the caption and label
// shown, the sort order and whether the dialog is centred.
struct EditorConfig {
    const char* objectName;
    const char* caption;
    const char* table;
    const char* key;
    const char* description;
    const char* label;
    const char* order;  // empty: the table's own order
    int transactionKind; // -1: not a list of transaction descriptions
    bool centred;
};

// The rows follow the order of the Kind enum because the constructor indexes this array by kind,
// so a new kind needs a row at the same position. Kinds 0, 1 and 2 of the description rows match
// Misc, Debit and Credit of the transactions dialog.
const EditorConfig kEditors[] = {
    {"MembershipTypesDlg", "Membership Types", "MEMBERSHIP_TYPES", "MEMBERSHIP_TYPE_ID", "MEMBERSHIP_DESCRIPTION",
     "Membership Description", "MEMBERSHIP_DESCRIPTION", -1, true},
    {"TrainersDlg", "Trainers", "TRAINERS", "TRAINERS_ID", "TRAINERS_FULLNAME", "Trainers Full Name",
     "TRAINERS_FULLNAME", -1, true},
    {"CompensationTypesDlg", "Compensation Types", "COMPENSATION_TYPES", "COMPENSATION_TYPE_ID",
     "COMPENSATION_DESCRIPTION", "Compensation Description", "COMPENSATION_DESCRIPTION", -1, true},
    {"MemberAgenciesDlg", "Member Agencies", "MEMBER_AGENCIES", "MEMBER_AGENCIES_ID", "MEMBER_AGENCIES_NAME",
     "Member Agency Names", "", -1, false},
    {"TransactionTypesMiscDlg", "Misc Transactions Description", "TRANSACTION_DESCRIPTIONS", "DESCRIPTION_ID",
     "DESCRIPTION_NAME", "Misc Transactions Description", "DESCRIPTION_NAME", 0, true},
    {"TransactionTypesDebitsDlg", "Debit Transactions Description", "TRANSACTION_DESCRIPTIONS", "DESCRIPTION_ID",
     "DESCRIPTION_NAME", "Debit Transactions Description", "DESCRIPTION_NAME", 1, true},
    {"TransactionTypesCreditsDlg", "Credit Transactions Description", "TRANSACTION_DESCRIPTIONS", "DESCRIPTION_ID",
     "DESCRIPTION_NAME", "Credit Transactions Description", "DESCRIPTION_NAME", 2, true},
};

} // namespace

TMembershipLookupEditor::TMembershipLookupEditor(Kind kind, QWidget* owner) : TGenericListForm(owner)
{
    const EditorConfig& c = kEditors[kind];
    const QString key = QLatin1String(c.key);
    const QString desc = QLatin1String(c.description);
    setObjectName(QLatin1String(c.objectName));
    setWindowTitle(QLatin1String(c.caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Every editor takes its new keys from the same generator, whatever its table.
    SetGeneratorLinks({key + QStringLiteral("=GEN_MEMBERSHIP_GENERIC_ID")});
    SetFieldsDisplayLabel({desc + QLatin1Char('=') + QLatin1String(c.label)});
    // Width 0 hides the key column; the description column is 200 wide.
    QStringList widths = {key + QStringLiteral("=0"), desc + QStringLiteral("=200")};
    // Only the description lists filter. For example, the debits row has kind 1, so only rows with
    // DEBIT_OR_CREDIT = 1 are listed, and that column is hidden with width 0.
    if (c.transactionKind >= 0) {
        SetRowFilter(QStringLiteral("DEBIT_OR_CREDIT"), c.transactionKind);
        widths << QStringLiteral("DEBIT_OR_CREDIT=0");
    }
    SetFieldsDisplayWidth(widths);
    OpenTable(QLatin1String(c.table), QLatin1String(c.order));
    if (c.centred)
        centreOnMainWindow(*this);
}

// Any value other than 1 or 2, including 0 and out-of-range numbers, gives the misc descriptions.
TMembershipLookupEditor::Kind TMembershipLookupEditor::descriptionsOf(int transactionKind)
{
    switch (transactionKind) {
    case 1: return DebitDescriptions;
    case 2: return CreditDescriptions;
    default: return MiscDescriptions;
    }
}

void TMembershipLookupEditor::show(Kind kind, QWidget* owner)
{
    showAndFree(new TMembershipLookupEditor(kind, owner));
}
