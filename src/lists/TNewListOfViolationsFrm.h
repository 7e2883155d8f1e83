#pragma once
// The list of violations of a date window, newest first, filtered by the
// property's area, beat, type and status and by the violation's type and
// planned action. It is modal and made anew for each opening; a double-click
// shows the property on its violations page and closes the list.
#include "TListScreen.h"

#include <QDate>

class QDateEdit;

class TNewListOfViolationsFrm : public TListScreen {
    Q_OBJECT
public:
    explicit TNewListOfViolationsFrm(QWidget* parent = nullptr);

    // The main menu's command: a new modal window over the main window.
    static TNewListOfViolationsFrm* ShowList();

    static ListScreenConfig makeConfig();

    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QPushButton* btnRefreshList = nullptr;
    QPushButton* BitBtn8 = nullptr; // "Display Highlighted Violation" (no action)

    // The window of the creation, for the scope label.
    QDate ShownFromDate;
    QDate ShownToDate;

    bool showAll() override;
    bool partialSelection() const override;
    void printReport() override;
    void exportList() override;
    void gridDoubleClick() override;

protected:
    QString listStatement() const override;
    void extraFilterTerms(QStringList& terms, QVariantMap* params) const override;
    void printPageHeader(ReportPage& page) override;
    void wireRowEvents(ReportShell& shell) override;

private:
    bool resettingDates_ = false;
};
