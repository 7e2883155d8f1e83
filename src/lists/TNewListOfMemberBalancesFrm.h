#pragma once
// The summed transaction amounts of every member per compensation kind, in
// dollars or in points, in the order the kind of list asks for. It neither
// prints, exports nor opens anything on a double-click.
#include "TMembershipListScreen.h"

class QRadioButton;

class Connection;

class TNewListOfMemberBalancesFrm : public TMembershipListScreen {
    Q_OBJECT
public:
    TNewListOfMemberBalancesFrm();
    ~TNewListOfMemberBalancesFrm() override;

    // The main menu's command: the open window's list read again and shown
    // normally, or a new window.
    static TNewListOfMemberBalancesFrm* ShowList();

    static ListScreenConfig makeConfig();

    // "Compensation Type" and "Sort by".
    QRadioButton* rbDollars = nullptr;
    QRadioButton* rbPoints = nullptr;
    QRadioButton* rbAlphabetical = nullptr;
    QRadioButton* rbLargestBalance = nullptr;

    // The statement of the chosen compensation (1 dollars, 2 points) on `db`,
    // and its order by the kind of list. It reads the totals the ledger keeps
    // per member once the ledger's step is recorded there; until then it sums
    // the members' transactions.
    static QString Load_qProperty_sql(Connection& db, int compensation);
    static QString orderOfKind(int kind);

protected:
    QString listStatement() const override;
    QString listOrder() const override;
};

// The window while it exists; null otherwise.
extern TNewListOfMemberBalancesFrm* NewListOfMemberBalancesFrm;
