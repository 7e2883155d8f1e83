#pragma once
// The one-page property profile of the current property: the report system
// with its setup dialog (preview, printer, PDF or HTML) over a shell that
// draws the whole page in one row. Never shown itself; it reads, never writes.
#include "ReportShell.h"
#include "ReportSystem.h"

#include <QObject>

class QWidget;

class TPropMiniProfileRpt : public QObject {
    Q_OBJECT
public:
    explicit TPropMiniProfileRpt(QObject* owner = nullptr);
    ~TPropMiniProfileRpt() override;

    ReportSystem PropMiniProfileReportSystem1;
    ReportShell PropMiniProfileReportShell1;

    void PropMiniProfileReportShell1ReportBefore(ReportPage& page);
    void PropMiniProfileReportShell1RowPrint(ReportPage& page, bool& valid);
    void PropMiniProfileReportShell1ReportAfter(ReportPage& page);

    // The "Print Property Profile" command: a report for the current property,
    // titled with its name, run through the setup dialog and freed afterwards.
    // False when the dialog was cancelled.
    static bool PrintPropertyProfile(QWidget* owner);
    // Titles the print job with the current property's name and runs the report system.
    bool run();

private:
    void closeReportDatasets();
};
