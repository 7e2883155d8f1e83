#include "TListOfStatsRpt.h"

#include "DM2.h"
#include "Dataset.h"
#include "rptTools.h"

#include <QWidget>
#include <cmath>

namespace {

const QString kArial = QStringLiteral("Arial");
const double kWidths[] = {2.28, 2.0, 0.75, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55};
const char* const kMeasures[][3] = {
    {"SP_BASELINE_CALLS", "SP_STATS_CALLS", "SP_STATS_CALLS_PCT"},
    {"SP_BASELINE_REPORTS", "SP_STATS_REPORTS", "SP_STATS_REPORTS_PCT"},
    {"SP_BASELINE_ARRESTS", "SP_STATS_ARRESTS", "SP_STATS_ARRESTS_PCT"},
};

void setColumns(ReportPage& page, int borders)
{
    page.clearTabs();
    double x = 0.5;
    for (int i = 0; i < 12; ++i) {
        const Justify j = borders == Border::All && i < 2 ? Justify::Left : Justify::Center;
        page.addTab(x, j, kWidths[i], 1, borders, 5);
        x += kWidths[i];
    }
}

void printCells(ReportPage& page, const QStringList& cells)
{
    for (const QString& c : cells)
        page.printTab(c);
}

// "%3.0f" of a row's own percentage.
QString rowChangeText(double v) { return WholeNumberText(v, 3); }

} // namespace

TListOfStatsRpt::TListOfStatsRpt(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ListOfStatsRpt"));
    ReportSystem& rs = ListOfStatsReportSystem1;
    rs.setupCaption = QStringLiteral("Report Setup");
    rs.title = QStringLiteral("Stats Report");
    rs.orientation = ReportOrientation::Landscape;
    rs.parent = qobject_cast<QWidget*>(owner);
    ReportShell& shell = ListOfStatsReportShell1;
    shell.onReportBefore = [this](ReportPage& p) { ReportShell1ReportBefore(p); };
    shell.onPageHeader = [this](ReportPage& p) { ReportShell1PageHeader(p); };
    shell.onRowPrint = [this](ReportPage& p, bool& valid) { ReportShell1RowPrint(p, valid); };
}

Dataset* TListOfStatsRpt::rows() const { return DM2 ? DM2->qRptListOfStats2 : nullptr; }

QString TListOfStatsRpt::TotalChangeText(double percent)
{
    double v = std::isfinite(percent) ? std::round(percent * 10.0) / 10.0 : 0.0;
    if (v == 0.0)
        v = 0.0; // never "-0.0"
    return QString::number(v, 'f', 1).rightJustified(3, QLatin1Char(' '));
}

bool TListOfStatsRpt::run()
{
    struct CloseAfter {
        Dataset* ds;
        ~CloseAfter()
        {
            if (ds)
                ds->close();
        }
    } closeAfter{rows()};
    return ListOfStatsReportSystem1.execute(ListOfStatsReportShell1);
}

void TListOfStatsRpt::ReportShell1ReportBefore(ReportPage&)
{
    if (Dataset* ds = rows(); ds && !ds->isOpen())
        ds->open();
}

void TListOfStatsRpt::ReportShell1PageHeader(ReportPage& page)
{
    const double top = page.pageNumber() == 1 ? 1.0 : 0.0;
    page.clearTabs();
    page.setFont(kArial, 12);
    page.addTab(0.5, Justify::Center, 9.98, 5, Border::All, 10);
    page.moveTo(0.5, 0.6 + top);
    page.setBold(true);
    page.printTab(QStringLiteral("Stats Report: Calls-for-Service   (Page #%1)").arg(page.pageNumber()));
    page.setFont(kArial, 6);
    page.setBold(true);
    setColumns(page, Border::Left | Border::Right | Border::Top);
    page.moveTo(0.5, 0.9 + top);
    printCells(page, {"", "", "Date of", "Baseline", "This Month's", "", "Baseline", "This Month's", "", "Baseline",
                      "This Month's", ""});
    setColumns(page, Border::Left | Border::Right | Border::Bottom);
    page.moveTo(0.5, 1.0 + top);
    printCells(page, {"Property Name", "Street Address", "Last Stats", "Calls", "Calls", "% Change", "Reports",
                      "Reports", "% Change", "Arrests", "Arrests", "% Change"});
    page.setBold(false);
    page.newLine();
    setColumns(page, Border::All);
    page.setFont(kArial, 8);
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
            printCells(page, QStringList{QStringLiteral("No Stats")} + QStringList(9, QStringLiteral("---")));
        } else {
            page.printTab(month + QLatin1Char('/') + r->asString(QStringLiteral("SP_STATS_YEAR")));
            for (const auto& m : kMeasures) {
                page.printTab(WholeNumberText(r->asDouble(QString::fromLatin1(m[0])), 5));
                page.printTab(WholeNumberText(r->asDouble(QString::fromLatin1(m[1])), 5));
                page.printTab(rowChangeText(r->asDouble(QString::fromLatin1(m[2]))));
            }
        }
        sums.add(*r);
        page.newLine();
    }
    r->first();
    if (page.linesLeft() < 2)
        page.newPage();
    printCells(page, {"", "", "Totals :", WholeNumberText(sums.baselineCalls, 5), WholeNumberText(sums.calls, 5),
                      TotalChangeText(StatsPercentChange(sums.baselineCalls, sums.calls)),
                      WholeNumberText(sums.baselineReports, 5), WholeNumberText(sums.reports, 5),
                      TotalChangeText(StatsPercentChange(sums.baselineReports, sums.reports)),
                      WholeNumberText(sums.baselineArrests, 5), WholeNumberText(sums.arrests, 5),
                      TotalChangeText(StatsPercentChange(sums.baselineArrests, sums.arrests))});
    page.newLine();
}
