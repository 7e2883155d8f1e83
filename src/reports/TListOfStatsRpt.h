#pragma once
// The landscape calls-for-service list of all properties (DM2.qRptListOfStats2):
// each property's latest statistics month beside its baselines, "No Stats"
// for a property without one, and a totals line with the change of the sums.
#include "ReportShell.h"
#include "ReportSystem.h"
#include "StatsRows.h"

#include <QObject>

class Dataset;

class TListOfStatsRpt : public QObject {
    Q_OBJECT
public:
    explicit TListOfStatsRpt(QObject* owner);

    ReportSystem ListOfStatsReportSystem1;
    ReportShell ListOfStatsReportShell1;

    // The setup dialog, then the pages; false when the dialog was cancelled.
    bool run();

    // A percent change of the totals line: "%3.1f".
    static QString TotalChangeText(double percent);

    void ReportShell1ReportBefore(ReportPage& page);
    void ReportShell1PageHeader(ReportPage& page);
    void ReportShell1RowPrint(ReportPage& page, bool& valid);

private:
    Dataset* rows() const;
};
