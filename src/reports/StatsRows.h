#pragma once
// What the statistics lists share about a row of the statistics procedures:
// a property without statistics (month 0) prints "No Stats", and every row,
// with or without statistics, adds its baselines and counts to the totals.
#include <QString>

class Dataset;

// The month text of a property that has no statistics month.
bool IsNoStatsMonth(const QString& month);

// (current - baseline) * 100 / baseline, 0 unless the baseline is above 0.
double StatsPercentChange(double baseline, double current);

// The running sums of the listed rows.
struct StatsTotals {
    double baselineCalls = 0, calls = 0;
    double baselineReports = 0, reports = 0;
    double baselineArrests = 0, arrests = 0;

    // Adds the current row of a statistics list (SP_BASELINE_*, SP_STATS_*).
    void add(const Dataset& row);
};
