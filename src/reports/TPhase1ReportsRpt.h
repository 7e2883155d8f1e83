#pragma once
// The landscape list of properties of one phase option: the title of the
// option with the page number, eleven column heads, and one row per property
// of DM2.qRptPhase1Reports2 (its statement set by the options screen) with
// its manager, latest inspection and the phase dates.
#include "ReportShell.h"
#include "ReportSystem.h"

#include <QObject>

class Dataset;

class TPhase1ReportsRpt : public QObject {
    Q_OBJECT
public:
    TPhase1ReportsRpt(QObject* owner, const QString& title);

    ReportSystem Phase1ReportsReportSystem1;
    ReportShell Phase1ReportsReportShell1;

    // The setup dialog, then the pages; false when the dialog was cancelled.
    // The report's query is closed again afterwards, whatever happened.
    bool run();

    void ReportShell1ReportBefore(ReportPage& page);
    void ReportShell1PageHeader(ReportPage& page);
    void ReportShell1RowPrint(ReportPage& page, bool& valid);
    void ReportShell1ReportAfter(ReportPage& page);

private:
    Dataset* rows() const;
    QString title_;
};
