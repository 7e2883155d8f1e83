#pragma once
// The CPTED dates report: every property with its latest inspection's dates
// (latest by start date) and its manager, filtered by area, beat, type, status
// and a report type about the annual renewal date; three grids on one list,
// a landscape print, an export, and a double-click to the property's page of
// all inspections.
#include "TListScreen.h"

#include <QDate>

class DbGrid;
class QTabWidget;

class TNewCPTED_Renewals_ReportFrm : public TListScreen {
    Q_OBJECT
public:
    TNewCPTED_Renewals_ReportFrm();
    ~TNewCPTED_Renewals_ReportFrm() override;

    // The main menu's "CPTED Report": the open window's list read again, shown
    // normally; or a new one.
    static TNewCPTED_Renewals_ReportFrm* ShowList();
    static ListScreenConfig makeConfig();

    // The day the renewal ranges are worked out from; tests pin it.
    static std::function<QDate()>& todayProvider();

    QTabWidget* PageControl1 = nullptr;
    DbGrid* IB_Grid2 = nullptr; // "CPTED Dates"
    DbGrid* IB_Grid3 = nullptr; // "Manager Info"

protected:
    QString listStatement() const override;
    void extraFilterTerms(QStringList& terms, QVariantMap* params) const override;
    void printPageHeader(ReportPage& page) override;
    void printRow(ReportPage& page) override;
    void wireRowEvents(ReportShell& shell) override;

private:
    void setRowTabs(ReportPage& page) const;
};

// The window while it exists; null otherwise.
extern TNewCPTED_Renewals_ReportFrm* NewCPTED_Renewals_ReportFrm;
