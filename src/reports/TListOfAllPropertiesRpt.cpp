/*
 * Prints a portrait table of the properties in the dataset passed in, with seven bordered columns
 * per row. The constructor names the report, wires each shell event to its member handler, and
 * then runs the report straight away. The before event opens DM2's agency query, and the after
 * event closes it. Each page header prints the title and the column heads. The row event prints
 * every row in one call, starting new pages itself. kWidths is shared by the heads and the rows so
 * their cells line up.
 */
#include "TListOfAllPropertiesRpt.h"

#include "DM2.h"
#include "Dataset.h"
#include "rptTools.h"

namespace {

const QString kArial = QStringLiteral("Arial");
const double kWidths[] = {1.75, 1.75, 0.65, 0.95, 0.65, 1.0, 0.75};

void setColumns(ReportPage& page, Justify justify)
{
    page.clearTabs();
    // The first cell is placed at 0.5, and each later cell starts where the one before ends.
    page.addTab(0.5, justify, kWidths[0], 1, Border::All, 5);
    for (int i = 1; i < 7; ++i)
        page.addTab(TabCell::AfterPrevious, justify, kWidths[i], 1, Border::All, 5);
}

// A column as its text, without a leading blank; a date as the system's short date.
QString cellText(const Dataset& ds, const QString& column)
{
    const QVariant v = ds.value(column);
    // A date value goes through reportDateText at midnight. Any other value is its string with
    // leading whitespace removed, for example "  Main St" becomes "Main St". Trailing blanks are
    // kept.
    if (v.typeId() == QMetaType::QDate)
        return reportDateText(QDateTime(v.toDate(), QTime(0, 0)));
    QString t = ds.asString(column);
    qsizetype i = 0;
    while (i < t.size() && t[i].isSpace())
        ++i;
    return t.mid(i);
}

void setRowLayout(ReportPage& page)
{
    setColumns(page, Justify::Left);
    page.setFont(kArial, 8);
}

} // namespace

const QStringList& TListOfAllPropertiesRpt::columns()
{
    // The order must match the heads printed in PrintListOfAllPropertiesReportTitle and the widths
    // in kWidths.
    static const QStringList c = {"SP_FP_PROPERTY_NAME", "SP_FP_ADDRESS",     "SP_FP_MGR_FIRST_NAME",
                                  "SP_FP_MGR_LAST_OR_COMPANY_NAME", "SP_FP_MGR_PH_TYPE", "SP_FP_MGR_PHONE",
                                  "SP_FP_INSP_RENEWAL_DATE"};
    return c;
}

TListOfAllPropertiesRpt::TListOfAllPropertiesRpt(QObject* owner, Dataset* dataset)
    : QObject(owner), dataset_(dataset)
{
    setObjectName(QStringLiteral("ListOfAllPropertiesRpt"));
    ReportSystem& rs = ListOfAllPropertiesReportSystem1;
    rs.setupCaption = QStringLiteral("Report Setup");
    rs.title = QStringLiteral("List of all properties");
    ReportShell& shell = ListOfAllPropertiesReportShell1;
    // All handlers are set before execute, which raises these events.
    shell.onReportBefore = [this](ReportPage& p) { ListOfAllPropertiesReportShell1ReportBefore(p); };
    shell.onReportHeader = [this](ReportPage& p) { ListOfAllPropertiesReportShell1ReportHeader(p); };
    shell.onPageHeader = [this](ReportPage& p) { ListOfAllPropertiesReportShell1PageHeader(p); };
    shell.onRowPrint = [this](ReportPage& p, bool& valid) { ListOfAllPropertiesReportShell1RowPrint(p, valid); };
    shell.onPageFooter = [this](ReportPage& p) { ListOfAllPropertiesReportShell1PageFooter(p); };
    shell.onReportAfter = [this](ReportPage& p) { ListOfAllPropertiesReportShell1ReportAfter(p); };

    // The dataset's controls stay still while the rows are walked, and the
    // dataset ends on its first row however the run ends.
    Dataset::ControlsGuard still(dataset_);
    // Declared after the controls guard, so it is destroyed first. The dataset is therefore moved
    // to its first row while its controls are still disabled, on a normal return and when an
    // exception leaves.
    struct FirstRowAfter {
        Dataset* ds;
        ~FirstRowAfter()
        {
            if (ds && ds->isOpen())
                ds->first();
        }
    } firstAfter{dataset_};
    try {
        // printed_ keeps execute's result. An exception leaves printed_ false.
        printed_ = rs.execute(shell);
    } catch (...) {
        // When the run fails, the after event may not have closed the agency query, so it is
        // closed here before the error is passed on.
        if (DM2 && DM2->qRptAgency->isOpen())
            DM2->qRptAgency->close();
        throw;
    }
}

void TListOfAllPropertiesRpt::ListOfAllPropertiesReportShell1ReportBefore(ReportPage&)
{
    // Opens the query only if it is closed, and ReportAfter closes it only if it is open, so
    // repeated runs do not clash.
    if (DM2 && !DM2->qRptAgency->isOpen())
        DM2->qRptAgency->open();
}

void TListOfAllPropertiesRpt::ListOfAllPropertiesReportShell1ReportHeader(ReportPage& page)
{
    PrintAgencyHeaderPortrait(page);
}

void TListOfAllPropertiesRpt::ListOfAllPropertiesReportShell1PageHeader(ReportPage& page)
{
    PrintListOfAllPropertiesReportTitle(page);
}

void TListOfAllPropertiesRpt::PrintListOfAllPropertiesReportTitle(ReportPage& page)
{
    // The first page puts everything 1.0 lower than later pages (title 1.6 against 0.6, heads 1.9
    // against 0.9, rows 2.05 against 1.05), leaving space for the report header printed on that
    // page.
    const bool first = page.pageNumber() == 1;
    page.clearTabs();
    page.setFont(kArial, 12);
    page.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
    page.moveTo(0.5, first ? 1.6 : 0.6);
    page.setBold(true);
    page.printTab(QStringLiteral("List of All Properties Report  (Page #%1)").arg(page.pageNumber()));
    page.setBold(false);
    // Heads use the same columns as the rows, but centred.
    setColumns(page, Justify::Center);
    page.setFont(kArial, 8);
    page.moveTo(0.5, first ? 1.9 : 0.9);
    page.setBold(true);
    for (const char* h :
         {"Property Name", "Street Address", "Mgr First", "Mgr Last Name", "MgrPhType", "Manager Phone", "Renewal Due"})
        page.printTab(QString::fromLatin1(h));
    page.setBold(false);
    page.newPara();
}

void TListOfAllPropertiesRpt::ListOfAllPropertiesReportShell1RowPrint(ReportPage& page, bool& valid)
{
    // valid false tells the shell there are no more rows, because this one call prints them all.
    valid = false; // every row in this one call
    setRowLayout(page);
    page.moveTo(0.5, page.pageNumber() == 1 ? 2.05 : 1.05);
    Dataset* ds = dataset_;
    if (!ds)
        return;
    // Checking isEmpty first means an empty dataset prints no rows.
    for (ds->first(); !ds->isEmpty() && !ds->eof(); ds->next()) {
        // A new page runs the page header, which leaves centred cells behind. The left-aligned row
        // layout is therefore set again, and rows resume at 1.05, the row start of later pages.
        if (page.linesLeft() < 10) {
            page.newPage();
            setRowLayout(page);
            page.moveTo(0.5, 1.05);
        }
        for (const QString& c : columns())
            page.printTab(cellText(*ds, c));
        page.newPara();
    }
}

void TListOfAllPropertiesRpt::ListOfAllPropertiesReportShell1PageFooter(ReportPage& page)
{
    PrintFooterPortrait(page);
}

void TListOfAllPropertiesRpt::ListOfAllPropertiesReportShell1ReportAfter(ReportPage&)
{
    if (DM2 && DM2->qRptAgency->isOpen())
        DM2->qRptAgency->close();
}
