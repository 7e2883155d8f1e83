#pragma once
// The landscape calls-for-service list of all properties (DM2.qRptListOfStats2):
// each property's latest statistics month beside its baselines, "No Stats"
// for a property without one, and a totals line with the change of the sums.
#include "QueryListReport.h"
#include "StatsRows.h"

class TListOfStatsRpt : public QueryListReport {
    Q_OBJECT
public:
    explicit TListOfStatsRpt(QObject* owner);

    // A percent change of the totals line: "%3.1f".
    static QString TotalChangeText(double percent);

    void ReportShell1PageHeader(ReportPage& page);
    void ReportShell1RowPrint(ReportPage& page, bool& valid);
};
