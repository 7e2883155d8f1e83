/*
 * A landscape list over DM2's qRptPhase1Reports2 through QueryListReport. Each page header prints
 * the given title with the page number, then the date column heads. The row event prints every row
 * in one call and rewinds the dataset afterwards.
 */
#include "TPhase1ReportsRpt.h"

#include "CptedDateColumns.h"
#include "DM2.h"
#include "Dataset.h"

TPhase1ReportsRpt::TPhase1ReportsRpt(QObject* owner, const QString& title)
    : QueryListReport(owner, QStringLiteral("Phase1ReportsRpt"), title, DM2 ? DM2->qRptPhase1Reports2 : nullptr),
      title_(title)
{
    ReportShell1.onPageHeader = [this](ReportPage& p) { ReportShell1PageHeader(p); };
    ReportShell1.onRowPrint = [this](ReportPage& p, bool& valid) { ReportShell1RowPrint(p, valid); };
}

void TPhase1ReportsRpt::ReportShell1PageHeader(ReportPage& page)
{
    const bool first = page.pageNumber() == 1;
    page.clearTabs();
    page.setFont(QStringLiteral("Arial"), 12);
    page.addTab(0.5, Justify::Center, 10.0, 5, Border::All, 10);
    // The first page starts 1.0 lower (1.5 against 0.5, heads 1.75 against 0.75).
    page.moveTo(0.5, first ? 1.5 : 0.5);
    page.setBold(true);
    page.printTab(QStringLiteral("%1  (Page #%2)").arg(title_).arg(page.pageNumber()));
    page.setBold(false);
    PrintCptedDateHeads(page, first ? 1.75 : 0.75);
}

void TPhase1ReportsRpt::ReportShell1RowPrint(ReportPage& page, bool& valid)
{
    valid = false; // every row in this one call
    Dataset* r = rows();
    if (!r)
        return;
    for (r->first(); !r->isEmpty() && !r->eof(); r->next()) {
        // A row needs fewer than 7 lines left before it starts a new page.
        if (page.linesLeft() < 7)
            page.newPage(); // its header sets the row cells and font again
        PrintCptedDateRow(page, [r](const QString& column) { return r->value(column); });
        page.newLine();
    }
    r->first();
}
