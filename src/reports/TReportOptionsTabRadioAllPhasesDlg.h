#pragma once
// "CPTED Report Options / Selections": one of 25 lists of properties by
// programme phase and date range, for all areas and beats or one of each,
// printed as a landscape list (TPhase1ReportsRpt). Reached only through the
// hidden "old CPTED Report" of the "Reports" menu.
#include "ReportOptionsScreen.h"

#include <QDate>
#include <QList>
#include <functional>

class QButtonGroup;
class QGroupBox;

class TReportOptionsTabRadioAllPhasesDlg
    : public SingleChildScreen<TReportOptionsTabRadioAllPhasesDlg, ReportOptionsScreen> {
    Q_OBJECT
public:
    TReportOptionsTabRadioAllPhasesDlg();

    // One per tab, in tab order.
    QList<QGroupBox*> RadioGroups;
    QList<QButtonGroup*> RadioButtons;
    QList<QPushButton*> PrintButtons;

    // The day the named ranges are worked out from; tests pin it.
    static std::function<QDate()>& todayProvider();

    // The area and beat lines of the last print (empty for all), with their keys bound.
    QString AreaFilterText, BeatFilterText;

    void cbAllAreasClick();
    void cxAreaChange();
    void cbAllBeatsClick();
    // "Print the Selected Report" of a tab.
    void PrintClick(int tab);
};

inline constinit TReportOptionsTabRadioAllPhasesDlg*& ReportOptionsTabRadioAllPhasesDlg =
    TReportOptionsTabRadioAllPhasesDlg::instanceVariable();
