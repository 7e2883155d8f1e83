#include "TPhase1ReportsRpt.h"

#include "DM2.h"
#include "Dataset.h"

#include <QWidget>

namespace {

const QString kArial = QStringLiteral("Arial");
const double kWidths[] = {1.75, 1.45, 1.1, 1.1, 0.65, 0.95, 0.6, 0.6, 0.6, 0.6, 0.6};
const char* const kDates[] = {"SP_FP_INSP_START_DATE", "SP_FP_INSP_CK_BACK_DATE", "SP_FP_INSP_FINISH_DATE",
                              "SP_FP_INSP_MEETING_DATE", "SP_FP_INSP_RENEWAL_DATE"};

void setColumns(ReportPage& page, Justify justify)
{
    page.clearTabs();
    double x = 0.5;
    for (double w : kWidths) {
        page.addTab(x, justify, w, 1, Border::All, 5);
        x += w;
    }
}

} // namespace

TPhase1ReportsRpt::TPhase1ReportsRpt(QObject* owner, const QString& title) : QObject(owner), title_(title)
{
    setObjectName(QStringLiteral("Phase1ReportsRpt"));
    ReportSystem& rs = Phase1ReportsReportSystem1;
    rs.setupCaption = QStringLiteral("Report Setup");
    rs.title = title;
    rs.orientation = ReportOrientation::Landscape;
    rs.parent = qobject_cast<QWidget*>(owner);
    ReportShell& shell = Phase1ReportsReportShell1;
    shell.onReportBefore = [this](ReportPage& p) { ReportShell1ReportBefore(p); };
    shell.onPageHeader = [this](ReportPage& p) { ReportShell1PageHeader(p); };
    shell.onRowPrint = [this](ReportPage& p, bool& valid) { ReportShell1RowPrint(p, valid); };
    shell.onReportAfter = [this](ReportPage& p) { ReportShell1ReportAfter(p); };
}

Dataset* TPhase1ReportsRpt::rows() const { return DM2 ? DM2->qRptPhase1Reports2 : nullptr; }

bool TPhase1ReportsRpt::run()
{
    struct CloseAfter {
        Dataset* ds;
        ~CloseAfter()
        {
            if (ds)
                ds->close();
        }
    } closeAfter{rows()};
    return Phase1ReportsReportSystem1.execute(Phase1ReportsReportShell1);
}

void TPhase1ReportsRpt::ReportShell1ReportBefore(ReportPage&)
{
    if (Dataset* ds = rows(); ds && !ds->isOpen())
        ds->open();
}

void TPhase1ReportsRpt::ReportShell1PageHeader(ReportPage& page)
{
    const bool first = page.pageNumber() == 1;
    page.clearTabs();
    page.setFont(kArial, 12);
    page.addTab(0.5, Justify::Center, 10.0, 5, Border::All, 10);
    page.moveTo(0.5, first ? 1.5 : 0.5);
    page.setBold(true);
    page.printTab(QStringLiteral("%1  (Page #%2)").arg(title_).arg(page.pageNumber()));
    page.setBold(false);
    setColumns(page, Justify::Center);
    page.setFont(kArial, 6);
    page.moveTo(0.5, first ? 1.75 : 0.75);
    page.setBold(true);
    for (const char* h : {"Property Name", "Street Address", "Manager Name", "Manager Phone", "MgrPh1Train'g",
                          "Latest Inspection", "Ph2 Started", "Ph2 Chk Back", "Ph2 Finished", "Ph3 Meeting",
                          "Next Renewal"})
        page.printTab(QString::fromLatin1(h));
    page.setBold(false);
    page.newLine();
    setColumns(page, Justify::Left);
    page.setFont(kArial, 8);
}

void TPhase1ReportsRpt::ReportShell1RowPrint(ReportPage& page, bool& valid)
{
    valid = false; // every row in this one call
    Dataset* r = rows();
    if (!r)
        return;
    auto text = [r](const char* column) { return r->asString(QString::fromLatin1(column)); };
    auto date = [r](const char* column) {
        const QDate d = r->asDate(QString::fromLatin1(column));
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    };
    for (r->first(); !r->isEmpty() && !r->eof(); r->next()) {
        if (page.linesLeft() < 7)
            page.newPage(); // its header sets the row cells and font again
        page.printTab(text("SP_FP_PROPERTY_NAME"));
        page.printTab(text("SP_FP_ADDRESS"));
        page.printTab(text("SP_FP_MGR_FIRST_NAME") + QLatin1Char(' ') + text("SP_FP_MGR_LAST_OR_COMPANY_NAME"));
        page.printTab(text("SP_FP_MGR_PH_TYPE") + QLatin1Char(' ') + text("SP_FP_MGR_PHONE"));
        page.printTab(date("SP_FP_MGR_P1_DT"));
        page.printTab(text("SP_FP_INSP_TITLE"));
        for (const char* column : kDates)
            page.printTab(date(column));
        page.newLine();
    }
    r->first();
}

void TPhase1ReportsRpt::ReportShell1ReportAfter(ReportPage&) {}
