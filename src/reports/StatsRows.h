#pragma once
// What the statistics lists share about a row of the statistics procedures:
// a property without statistics (month 0) prints "No Stats", and every row,
// with or without statistics, adds its baselines and counts to the totals.
#include <QString>
#include <QStringList>
#include <functional>

class Dataset;
class ReportPage;

// The month text of a property that has no statistics month.
bool IsNoStatsMonth(const QString& month);

// (current - baseline) * 100 / baseline, 0 unless the baseline is above 0.
double StatsPercentChange(double baseline, double current);

// The running sums of the listed rows.
struct StatsTotals {
    double baselineCalls = 0, calls = 0;
    double baselineReports = 0, reports = 0;
    double baselineArrests = 0, arrests = 0;

    // Adds a row of a statistics list (SP_BASELINE_*, SP_STATS_*); `number`
    // gives a column of the row (NULL as 0).
    void add(const std::function<double(const QString&)>& number);
    // The current row of a dataset.
    void add(const Dataset& row);
};

// The twelve cells of a statistics list line from x 0.5 (name, address, date,
// then baseline, count and change of calls, reports and arrests), margin 1,
// shade 5; the name and address left-justified on a row with all borders, the
// rest centred.
void SetStatsColumns(ReportPage& page, int borders);
// Texts into the next cells of the line.
void PrintCells(ReportPage& page, const QStringList& cells);
// The two head lines in Arial 6 bold, at `top` and `top` + 0.1, then a new line
// in Arial 8.
void PrintStatsHeads(ReportPage& page, double top);
