#pragma once
// "New Transaction": one debit, credit or miscellaneous entry of a member on a
// query of its own. A credit is typed as a positive amount and stored negated;
// a miscellaneous entry has no amount. The database keeps the balances.
#include "DatasetDef.h"
#include "Leaving.h"

class Dataset;
class QLabel;
class QPushButton;
class TLcComboBox;
class DbLineEdit;

class TMemberTransactionsDlg : public EditingDialog {
    Q_OBJECT
public:
    enum TransactionKind { Misc = 0, Debit = 1, Credit = 2 };

    explicit TMemberTransactionsDlg(QWidget* parent = nullptr);

    // Starts a new entry of `kind` for the property: now, the signed-on user, the
    // member's compensation method, no type, amount or comment; the captions and
    // the amount controls follow the kind.
    void NewRecord(int propertyId, int kind);

    void LoadCompensationTypes();
    void LoadTransactionTypes();

    bool Loading = false;
    int Kind = Misc;

    Dataset* qTransaction = nullptr;
    QLabel* Panel1 = nullptr;
    TLcComboBox* cbTransactionTypes = nullptr;
    TLcComboBox* cbCompensationTypes = nullptr;
    QLabel* lblCompensation = nullptr;
    QLabel* lblAmount = nullptr;
    DbLineEdit* edAmount = nullptr;
    QPushButton* btnEditTransactionTypes = nullptr;
    QPushButton* btnEditCompensationTypes = nullptr; // not shown
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnEditTransactionTypesClick();

    // The panel and editor captions of a kind.
    // The dataset the dialog posts through (one TRANSACTIONS row by key :TID).
    static DatasetDef datasetDef();
    static QString panelCaption(int kind);
    static QString editorCaption(int kind);

protected:
    // "Exit, Save": a credit is negated, then the row is posted.
    void saveStep() override;

private:
    void rowToCombos();
};
