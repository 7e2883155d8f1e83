#pragma once
// Mailing labels of the rows a list screen shows: people (with their address)
// or properties (with their primary address).
//
// A calling list screen:
//   auto* f = new TListOfPeopleLabelFrm(listWindow);
//   f->PrepareLabelScreen(0);                    // 1 = property labels
//   f->SetTitle("List of People / Companies Labels");
//   f->SetLabelRows(qProperty);                  // its list query, as filtered and ordered
//   f->SetPropertyMode(false);
//   f->cbIncludePropertyNameOnLabels->setVisible(true);
//   f->ShowModal();                              // frees itself when closed
#include "Dataset.h"
#include "LabelControls.h"
#include "ReportShell.h"
#include "ReportSystem.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

class TListOfPeopleLabelFrm : public QDialog {
    Q_OBJECT
public:
    explicit TListOfPeopleLabelFrm(QWidget* owner);
    ~TListOfPeopleLabelFrm() override;

    // ---- the caller's protocol ----
    void PrepareLabelScreen(int mode);
    void SetTitle(const QString& text);
    void SetLabelRows(Dataset* rows);
    void SetPropertyMode(bool on);
    // Shows the screen modally; it is freed when it closes.
    void ShowModal();

    // ---- controls ----
    CaptionPanel* Panel1 = nullptr;
    QPushButton* btnClose = nullptr;
    // cbxLabelStyle, edLabelsAcross, edLabelsDown, BitBtn4, Label3, FontDialog1
    LabelStockControls* stock = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QSpinBox* edMoveThisManySpacesToTheRight = nullptr;
    QSpinBox* edMoveThisManyLinesDown = nullptr;
    QCheckBox* cbIncludePropertyNameOnLabels = nullptr;
    QPushButton* BitBtn1 = nullptr;

    ReportSystem ReportSystem1;
    LabelShell PeopleLabels;
    LabelShell PropertyLabels;

    bool propertyMode() const { return propertyMode_; }
    Dataset* labelRows() const { return rows_; }
    // The layout of the current mode.
    LabelShell& currentLayout() { return propertyMode_ ? PropertyLabels : PeopleLabels; }

    // ---- handlers ----
    void BitBtn1Click();
    void PeopleLabelsReportBefore();
    void PeopleLabelsReportAfter();
    void PeopleLabelsLabelPrint(ReportPage& page, bool& valid);
    void PropertyLabelsLabelPrint(ReportPage& page, bool& valid);

private:
    void buildControls();
    void wireLayout(LabelShell& shell);
    // Steps shared by both kinds of label: font, position, next row.
    void printLabel(ReportPage& page, const QStringList& lines, bool& valid);

    QPointer<Dataset> rows_;
    bool propertyMode_ = false;
    bool running_ = false;  // between the run's before and after events
};

// The open label screen; empty while there is none.
extern TListOfPeopleLabelFrm* ListOfPeopleLabelFrm;
