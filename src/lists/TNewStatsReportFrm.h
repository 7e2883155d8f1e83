#pragma once
// The statistics report: every property's latest month of calls-for-service
// statistics beside its baselines, filtered by area, beat, type and status, with
// totals and their percent changes, a landscape print, an export and a
// double-click to the property's "Stats" page.
#include "StatsRows.h"
#include "TListScreen.h"

class QLineEdit;

class TNewStatsReportFrm : public TListScreen {
    Q_OBJECT
public:
    TNewStatsReportFrm();
    ~TNewStatsReportFrm() override;

    // The main menu's "Stats Report": the open window's list read again, shown
    // normally; or a new one.
    static TNewStatsReportFrm* ShowList();
    static ListScreenConfig makeConfig();

    // (current - baseline) * 100 / baseline, 0 unless the baseline is above 0.
    static double PercentChange(double baseline, double current);
    // "%5.0f" of a total and "%3.0f" + "%" of a change, as the edits, the print and
    // the export show them.
    static QString TotalText(double value);
    static QString ChangeText(double percent);

    // The totals of the listed rows (an empty list: not summed yet).
    void ShowTotals(const QVariantList& sums);

    QLineEdit *edTotalBaselineCalls = nullptr, *edTotalCalls = nullptr, *edTotalCallsPct = nullptr;
    QLineEdit *edTotalBaselineReports = nullptr, *edTotalReports = nullptr, *edTotalReportsPct = nullptr;
    QLineEdit *edTotalBaselineArrests = nullptr, *edTotalArrests = nullptr, *edTotalArrestsPct = nullptr;

protected:
    QString listStatement() const override;
    QStringList moreAggregates() const override;
    void showMoreAggregates(const QVariantList& values) override { ShowTotals(values); }
    QStringList exportTotals() const override;
    void printPageHeader(ReportPage& page) override;
    void printRow(ReportPage& page) override;
    void wireRowEvents(ReportShell& shell) override;

private:
    void setRowTabs(ReportPage& page) const;
    StatsTotals printed_; // the running totals of a print
};

// The window while it exists; null otherwise.
extern TNewStatsReportFrm* NewStatsReportFrm;
