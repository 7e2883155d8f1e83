#pragma once
// The property screen's "Transactions" page: the property's membership (read
// only; changed in its settings dialog) and its debits, credits and
// miscellaneous entries with the running balances the database keeps.
#include "PropertyPages.h"

#include <QWidget>

class Dataset;
class DbGrid;
class DbLineEdit;
class QPushButton;

class TTransactionsPage : public QWidget, public PropertyPage {
    Q_OBJECT
public:
    explicit TTransactionsPage(QWidget* parent);

    // Opens qMemberships and qTransactions when they are not open.
    void pageEntered() override;

    Dataset* qMemberships = nullptr;
    Dataset* qTransactions = nullptr;
    DbGrid* IB_Grid14 = nullptr;
    DbLineEdit* edPointsBalance = nullptr;
    DbLineEdit* edDollarsBalance = nullptr;
    QPushButton* btnEditMemberSettings = nullptr;
    QPushButton* btnAddNewDebit = nullptr;
    QPushButton* AddNewCredit = nullptr;
    QPushButton* BitBtn78 = nullptr;
    QPushButton* btnPerformCorrection = nullptr;

    void btnEditMemberSettingsClick();
    void btnAddNewDebitClick();
    void AddNewCreditClick();
    void BitBtn78Click();
    void btnPerformCorrectionClick();

    // The text of the message when a transaction was already reversed.
    static QString alreadyCorrectedText();

private:
    void newTransaction(int kind);
    void rereadAfterChange();
};
