/*
 * A calls-for-service list built on QueryListReport over DM2's qRptListOfStats2, or on no dataset
 * when DM2 is absent. The page header prints the title and the column heads, then sets the row
 * cells. The row event prints every row and a totals line in one call. As it goes, it adds each
 * row into a StatsTotals, then rewinds the dataset to its first row.
 */
#include "TListOfStatsRpt.h"

#include "DM2.h"
#include "Dataset.h"
#include "rptTools.h"

#include <cmath>

namespace {

const QString kArial = QStringLiteral("Arial");
// Each measure gives three columns (baseline, latest month, the row's own percent), printed in
// this order: calls, reports, arrests.
const char* const kMeasures[][3] = {
    {"SP_BASELINE_CALLS", "SP_STATS_CALLS", "SP_STATS_CALLS_PCT"},
    {"SP_BASELINE_REPORTS", "SP_STATS_REPORTS", "SP_STATS_REPORTS_PCT"},
    {"SP_BASELINE_ARRESTS", "SP_STATS_ARRESTS", "SP_STATS_ARRESTS_PCT"},
};

// "%3.0f" of a row's own percentage.
QString rowChangeText(double v) { return WholeNumberText(v, 3); }

} // namespace

TListOfStatsRpt::TListOfStatsRpt(QObject* owner)
    : QueryListReport(owner, QStringLiteral("ListOfStatsRpt"), QStringLiteral("Stats Report"),
                      DM2 ? DM2->qRptListOfStats2 : nullptr)
{
    ReportShell1.onPageHeader = [this](ReportPage& p) { ReportShell1PageHeader(p); };
    ReportShell1.onRowPrint = [this](ReportPage& p, bool& valid) { ReportShell1RowPrint(p, valid); };
}

QString TListOfStatsRpt::TotalChangeText(double percent)
{
    // A non-finite percent prints as 0.0. Otherwise the value is rounded to one decimal, so 12.345
    // gives 12.3 and prints "12.3", while -0.04 rounds to -0.0 and is made plain 0.0 below.
    double v = std::isfinite(percent) ? std::round(percent * 10.0) / 10.0 : 0.0;
    if (v == 0.0)
        v = 0.0; // never "-0.0"
    return QString::number(v, 'f', 1).rightJustified(3, QLatin1Char(' '));
}

void TListOfStatsRpt::ReportShell1PageHeader(ReportPage& page)
{
    // The first page sits 1.0 lower than later pages.
    const double top = page.pageNumber() == 1 ? 1.0 : 0.0;
    page.clearTabs();
    page.setFont(kArial, 12);
    page.addTab(0.5, Justify::Center, 9.98, 5, Border::All, 10);
    page.moveTo(0.5, 0.6 + top);
    page.setBold(true);
    page.printTab(QStringLiteral("Stats Report: Calls-for-Service   (Page #%1)").arg(page.pageNumber()));
    page.setBold(false);
    PrintStatsHeads(page, 0.9 + top);
    SetStatsColumns(page, Border::All);
}

void TListOfStatsRpt::ReportShell1RowPrint(ReportPage& page, bool& valid)
{
    valid = false; // every row and the totals in this one call
    Dataset* r = rows();
    if (!r)
        return;
    StatsTotals sums;
    for (r->first(); !r->isEmpty() && !r->eof(); r->next()) {
        if (page.linesLeft() < 10)
            page.newPage(); // its header sets the row cells and font again
        page.printTab(r->asString(QStringLiteral("SP_PROPERTY_NAME")));
        page.printTab(r->asString(QStringLiteral("SP_ADDRESS")));
        const QString month = r->asString(QStringLiteral("SP_STATS_MONTH"));
        if (IsNoStatsMonth(month)) {
            // "No Stats" plus nine dashes fills the same ten cells as a dated row: the month and 3
            // measures × 3 columns.
            PrintCells(page, QStringList{QStringLiteral("No Stats")} + QStringList(9, QStringLiteral("---")));
        } else {
            page.printTab(month + QLatin1Char('/') + r->asString(QStringLiteral("SP_STATS_YEAR")));
            for (const auto& m : kMeasures) {
                page.printTab(WholeNumberText(r->asDouble(QString::fromLatin1(m[0])), 5));
                page.printTab(WholeNumberText(r->asDouble(QString::fromLatin1(m[1])), 5));
                page.printTab(rowChangeText(r->asDouble(QString::fromLatin1(m[2]))));
            }
        }
        // Every row is added to the sums, including "No Stats" ones.
        sums.add(*r);
        page.newLine();
    }
    // Leaves the dataset on its first row after the walk.
    r->first();
    // The totals take a single line, so a page break is made only when fewer than 2 lines are
    // left.
    if (page.linesLeft() < 2)
        page.newPage();
    // Two blank cells sit under name and address, and "Totals :" under the month. Each change is
    // computed from the summed baseline and month columns, not from the rows' percentages.
    PrintCells(page, {"", "", "Totals :", WholeNumberText(sums.baselineCalls, 5), WholeNumberText(sums.calls, 5),
                      TotalChangeText(StatsPercentChange(sums.baselineCalls, sums.calls)),
                      WholeNumberText(sums.baselineReports, 5), WholeNumberText(sums.reports, 5),
                      TotalChangeText(StatsPercentChange(sums.baselineReports, sums.reports)),
                      WholeNumberText(sums.baselineArrests, 5), WholeNumberText(sums.arrests, 5),
                      TotalChangeText(StatsPercentChange(sums.baselineArrests, sums.arrests))});
    page.newLine();
}
