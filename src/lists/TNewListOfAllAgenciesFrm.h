#pragma once
// The partner agencies with their addresses, by country and by state or
// province. Unlike the other lists its grid edits the agencies in place; it
// prints, exports, and a double-click opens the agency with its contacts.
#include "TListScreen.h"

class TNewListOfAllAgenciesFrm : public TListScreen {
    Q_OBJECT
public:
    TNewListOfAllAgenciesFrm();
    ~TNewListOfAllAgenciesFrm() override;

    // The main menu's command: the open window maximised, or a new one; its list
    // read again.
    static TNewListOfAllAgenciesFrm* ShowFromMenu();
    // The agency screen's button: the open window in the normal state, or a new
    // one; its list read again.
    static TNewListOfAllAgenciesFrm* ShowFromContacts();

    static ListScreenConfig makeConfig();
    // Every agency with its address, the table's own columns (the contact list shows them too).
    static QString AgencyRows();

    void gridDoubleClick() override;

    // The agency screen's rows read again after this grid saved agency `id`.
    static void rereadAgency(const QVariant& id);

protected:
    QString listStatement() const override;
    void printPageHeader(ReportPage& page) override;
};

// The window while it exists; null otherwise.
extern TNewListOfAllAgenciesFrm* NewListOfAllAgenciesFrm;
