#pragma once
// Labels of every property (or one label per property for managers and owners)
// from the property procedures, from the main menu's "Labels" command.
#include "ChildScreen.h"
#include "LabelControls.h"
#include "ReportShell.h"
#include "ReportSystem.h"

class Dataset;
class QComboBox;
class QPushButton;

class TrptPropertyLabels : public SingleChildScreen<TrptPropertyLabels> {
    Q_OBJECT
public:
    TrptPropertyLabels();

    CaptionPanel* Panel1 = nullptr;
    QPushButton* btnClose = nullptr;
    QComboBox* cbxReportType = nullptr;
    // cbxLabelStyle, edLabelsAcross, edLabelsDown, BitBtn4, Label3, FontDialog1
    LabelStockControls* stock = nullptr;
    QPushButton* Button1 = nullptr;  // "Set Font", hidden
    QPushButton* BitBtn1 = nullptr;

    ReportSystem ReportSystem1;
    LabelShell LabelShell1;
    Dataset* IB_Cursor1 = nullptr;

    QString reportType() const { return reportType_; }

    void cbxReportTypeChange();
    void BitBtn1Click();
    void LabelShell1LabelPrint(ReportPage& page, bool& valid);

private:
    QString reportType_ = QStringLiteral("Property Labels");
};

// The open labels screen; empty while it is closed.
inline constinit TrptPropertyLabels*& rptPropertyLabels = TrptPropertyLabels::instanceVariable();
