#pragma once
// The list of people and companies: one row per link of a name to a property,
// filtered by the property's area, beat, type and status, the name's title and
// a text contained in the last or company name. It prints a landscape list,
// exports, prints people labels and gathers the listed e-mail addresses; a
// double-click opens the property on its page of names.
#include "TListScreen.h"

class QPushButton;

class TNewListOfPeopleFrm : public TListScreen {
    Q_OBJECT
public:
    TNewListOfPeopleFrm();
    ~TNewListOfPeopleFrm() override;

    // The main menu's command and the property screen's "Go To Another Person":
    // the open window's list read again with its filter, shown normally; or a new one.
    static TNewListOfPeopleFrm* ShowList();

    static ListScreenConfig makeConfig();

    // "Create E-mail List": the listed addresses, first then second of each row,
    // blank ones left out and repeats kept, joined by ", ", in the e-mail list dialog.
    void BitBtn4Click();

    QPushButton* BitBtn4 = nullptr; // "Create E-mail List"
    QPushButton* BitBtn6 = nullptr; // "Create Fax List" (no action)
    QPushButton* BitBtn8 = nullptr; // "Mail Merge Letter" (no action)

protected:
    QString listStatement() const override;
    void printPageHeader(ReportPage& page) override;
    void printRow(ReportPage& page) override;
    void wireRowEvents(ReportShell& shell) override;

private:
    void setRowTabs(ReportPage& page) const;
};

// The window while it exists; null otherwise.
extern TNewListOfPeopleFrm* NewListOfPeopleFrm;
