/*
 * Shared pieces of the statistics lists: the no-stats test, the percent change, running totals of
 * each row's baselines and counts, and the twelve-column layout with its two-line head.
 */
#include "StatsRows.h"

#include "Dataset.h"
#include "ReportPage.h"

bool IsNoStatsMonth(const QString& month) { return month.isEmpty() || month == QLatin1String("0"); }

// E.g. baseline 40 with current 50 gives 25, and with current 30 gives -25; a baseline of 0 or
// below gives 0, so no division by zero happens.
double StatsPercentChange(double baseline, double current)
{
    return baseline > 0 ? (current - baseline) * 100.0 / baseline : 0.0;
}

void StatsTotals::add(const std::function<double(const QString&)>& number)
{
    // A row printed as "No Stats" counts too: its zero counts beside its baselines.
    baselineCalls += number(QStringLiteral("SP_BASELINE_CALLS"));
    calls += number(QStringLiteral("SP_STATS_CALLS"));
    baselineReports += number(QStringLiteral("SP_BASELINE_REPORTS"));
    reports += number(QStringLiteral("SP_STATS_REPORTS"));
    baselineArrests += number(QStringLiteral("SP_BASELINE_ARRESTS"));
    arrests += number(QStringLiteral("SP_STATS_ARRESTS"));
}

void StatsTotals::add(const Dataset& r)
{
    add([&r](const QString& column) { return r.asDouble(column); });
}

void SetStatsColumns(ReportPage& page, int borders)
{
    static const double widths[] = {2.28, 2.0, 0.75, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55};
    page.clearTabs();
    // The columns run back to back from 0.5: name to 2.78, address to 4.78, date to 5.53, then
    // nine 0.55 columns ending at 10.48.
    double x = 0.5;
    for (int i = 0; i < 12; ++i) {
        // Only a row with exactly Border::All left-justifies name and address; the head rows pass
        // other borders and stay centred.
        const Justify j = borders == Border::All && i < 2 ? Justify::Left : Justify::Center;
        page.addTab(x, j, widths[i], 1, borders, 5);
        x += widths[i];
    }
}

void PrintCells(ReportPage& page, const QStringList& cells)
{
    for (const QString& c : cells)
        page.printTab(c);
}

void PrintStatsHeads(ReportPage& page, double top)
{
    page.setFont(QStringLiteral("Arial"), 6);
    page.setBold(true);
    // The top line has no bottom border and the second no top border, so each head reads as one
    // two-line cell.
    SetStatsColumns(page, Border::Left | Border::Right | Border::Top);
    page.moveTo(0.5, top);
    PrintCells(page, {"", "", "Date of", "Baseline", "This Month's", "", "Baseline", "This Month's", "", "Baseline",
                      "This Month's", ""});
    SetStatsColumns(page, Border::Left | Border::Right | Border::Bottom);
    page.moveTo(0.5, top + 0.1);
    PrintCells(page, {"Property Name", "Street Address", "Last Stats", "Calls", "Calls", "% Change", "Reports",
                      "Reports", "% Change", "Arrests", "Arrests", "% Change"});
    page.setBold(false);
    page.newLine();
    page.setFont(QStringLiteral("Arial"), 8);
}
