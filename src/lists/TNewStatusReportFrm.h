#pragma once
// The status summary: how many properties completed programme phases 1, 2 and
// 3 and their share of all properties, counted once when the screen opens. Its
// selections and dates filter nothing.
#include "ChildScreen.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TLcComboBox;

class TNewStatusReportFrm : public SingleChildScreen<TNewStatusReportFrm> {
    Q_OBJECT
public:
    TNewStatusReportFrm();

    // count * 100 / total, 0 unless the total is above 0.
    static double PercentOf(double count, double total);

    QPushButton* btnClose = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* cbDateRanges = nullptr; // "Use All Dates"
    QLabel *lblFrom = nullptr, *lblTo = nullptr;
    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    TLcComboBox *cxArea = nullptr, *cxType = nullptr, *cxBeat = nullptr, *cxActivity = nullptr;
    QLineEdit *edNumPhase1Completed = nullptr, *edNumPhase2Completed = nullptr, *edNumPhase3Completed = nullptr;
    QLineEdit *edPctPhase1Completed = nullptr, *edPctPhase2Completed = nullptr, *edPctPhase3Completed = nullptr;

    void cbDateRangesClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// The open status summary; empty while it is closed.
inline constinit TNewStatusReportFrm*& NewStatusReportFrm = TNewStatusReportFrm::instanceVariable();
