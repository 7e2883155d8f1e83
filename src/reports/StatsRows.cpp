#include "StatsRows.h"

#include "Dataset.h"

bool IsNoStatsMonth(const QString& month) { return month.isEmpty() || month == QLatin1String("0"); }

double StatsPercentChange(double baseline, double current)
{
    return baseline > 0 ? (current - baseline) * 100.0 / baseline : 0.0;
}

void StatsTotals::add(const Dataset& r)
{
    // A row printed as "No Stats" counts too: its zero counts beside its baselines.
    baselineCalls += r.asDouble(QStringLiteral("SP_BASELINE_CALLS"));
    calls += r.asDouble(QStringLiteral("SP_STATS_CALLS"));
    baselineReports += r.asDouble(QStringLiteral("SP_BASELINE_REPORTS"));
    reports += r.asDouble(QStringLiteral("SP_STATS_REPORTS"));
    baselineArrests += r.asDouble(QStringLiteral("SP_BASELINE_ARRESTS"));
    arrests += r.asDouble(QStringLiteral("SP_STATS_ARRESTS"));
}
