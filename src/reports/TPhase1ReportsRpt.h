#pragma once
// The landscape list of properties of one phase option: the title of the
// option with the page number, eleven column heads, and one row per property
// of DM2.qRptPhase1Reports2 (its statement set by the options screen) with
// its manager, latest inspection and the phase dates.
#include "QueryListReport.h"

class TPhase1ReportsRpt : public QueryListReport {
    Q_OBJECT
public:
    TPhase1ReportsRpt(QObject* owner, const QString& title);

    void ReportShell1PageHeader(ReportPage& page);
    void ReportShell1RowPrint(ReportPage& page, bool& valid);

private:
    QString title_;
};
