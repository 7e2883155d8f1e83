#pragma once
// "Stats Report Options / Selections": prints the landscape calls-for-service
// list of all properties (TListOfStatsRpt). Its area and beat choices stay
// fixed to all. Reached only through the hidden "old Stats Report" of the
// "Reports" menu.
#include "ReportOptionsScreen.h"

class QButtonGroup;
class QGroupBox;

class TReportOptionsTabRadioStatsDlg
    : public SingleChildScreen<TReportOptionsTabRadioStatsDlg, ReportOptionsScreen> {
    Q_OBJECT
public:
    TReportOptionsTabRadioStatsDlg();

    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioButtons1 = nullptr;
    QPushButton* btnPrint1 = nullptr;

    // "Print the Selected Report".
    void PrintClick();
};

inline constinit TReportOptionsTabRadioStatsDlg*& ReportOptionsTabRadioStatsDlg =
    TReportOptionsTabRadioStatsDlg::instanceVariable();
