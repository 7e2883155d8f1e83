#pragma once
// Every money transaction with its member (property), type and compensation,
// filtered by the property's area, type, beat and status, and by kind (all, or
// only debits). It neither prints, exports nor opens anything on a double-click.
#include "TMembershipListScreen.h"

class TNewListOfTransactionsFrm : public TMembershipListScreen {
    Q_OBJECT
public:
    TNewListOfTransactionsFrm();
    ~TNewListOfTransactionsFrm() override;

    // The main menu's command: the open window's list read again and shown
    // normally, or a new window.
    static TNewListOfTransactionsFrm* ShowList();

    static ListScreenConfig makeConfig();
    // The list's rows before the filter: the transactions with their property's
    // keys and name, type and compensation, and the balance of their own kind.
    static QString transactionRows();

protected:
    QString listStatement() const override { return transactionRows(); }
};

// The window while it exists; null otherwise.
extern TNewListOfTransactionsFrm* NewListOfTransactionsFrm;
