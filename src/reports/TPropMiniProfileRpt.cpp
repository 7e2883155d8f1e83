/*
 * Prints a one-page profile of the current property, read from DM1 and DM2. PrintPropertyProfile
 * creates an instance and calls run. run titles the report with the property's name and executes
 * it. The before event opens the agency and person queries, the row event prints the single page,
 * and the after event closes the report queries. On a failure run closes them itself.
 */
#include "TPropMiniProfileRpt.h"

#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "PropertyProfileData.h"
#include "PropertyProfilePage.h"

#include <QWidget>
#include <memory>

TPropMiniProfileRpt::TPropMiniProfileRpt(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("PropMiniProfileRpt"));
    ReportSystem& rs = PropMiniProfileReportSystem1;
    rs.setupCaption = QStringLiteral("Report Setup");
    rs.previewZoom = 100;
    rs.previewZoomStep = 20;
    rs.orientation = ReportOrientation::Portrait;
    // qobject_cast gives null when the owner is not a widget.
    rs.parent = qobject_cast<QWidget*>(owner);

    ReportShell& shell = PropMiniProfileReportShell1;
    shell.onReportBefore = [this](ReportPage& p) { PropMiniProfileReportShell1ReportBefore(p); };
    shell.onRowPrint = [this](ReportPage& p, bool& valid) { PropMiniProfileReportShell1RowPrint(p, valid); };
    shell.onReportAfter = [this](ReportPage& p) { PropMiniProfileReportShell1ReportAfter(p); };
}

TPropMiniProfileRpt::~TPropMiniProfileRpt() = default;

void TPropMiniProfileRpt::PropMiniProfileReportShell1ReportBefore(ReportPage&)
{
    if (!DM2)
        return;
    for (Dataset* ds : {DM2->qRptAgency, DM2->qRptPerson})
        if (ds && !ds->isOpen())
            ds->open();
}

void TPropMiniProfileRpt::PropMiniProfileReportShell1RowPrint(ReportPage& page, bool& valid)
{
    // valid false ends the report after this single page.
    valid = false;  // the whole report is this one page
    if (!DM1 || !DM2)
        return;
    PrintPropertyProfilePage(page, readPropertyProfile(*DM1, *DM2));
}

void TPropMiniProfileRpt::PropMiniProfileReportShell1ReportAfter(ReportPage&) { closeReportDatasets(); }

void TPropMiniProfileRpt::closeReportDatasets()
{
    if (!DM2)
        return;
    // Also closes qRptPersonPhone, which the before step does not open. Each query is closed only
    // if it is open.
    for (Dataset* ds : {DM2->qRptAgency, DM2->qRptPerson, DM2->qRptPersonPhone})
        if (ds && ds->isOpen())
            ds->close();
}

bool TPropMiniProfileRpt::run()
{
    const Dataset* prop = DM1 ? DM1->qProperty : nullptr;
    const QString name =
        prop && prop->isOpen() && !prop->isEmpty() ? prop->asString(QStringLiteral("PROPERTY_NAME")) : QString();
    // An empty name, or no open, non-empty property query, leaves the report's title unchanged.
    if (!name.isEmpty())
        PropMiniProfileReportSystem1.title = name;
    try {
        return PropMiniProfileReportSystem1.execute(PropMiniProfileReportShell1);
    } catch (...) {
        // A failed page leaves no report dataset open behind it.
        closeReportDatasets();
        throw;
    }
}

bool TPropMiniProfileRpt::PrintPropertyProfile(QWidget* owner)
{
    // The preview keeps its own copy of the pages, so the report goes at once.
    auto report = std::make_unique<TPropMiniProfileRpt>(owner);
    return report->run();
}
