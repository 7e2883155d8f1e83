#pragma once
// One violation of a property with its violators, notes and documents. Every
// query here is the screen's own; every post is committed at once. "Close" and
// "Save Changes, Stay" save through the dialog's save step, which insists on
// the required fields (refused: "Save Changes, Stay" tells why and stays;
// Close, as Escape, asks whether to discard the changes); other posts only warn.
#include "Leaving.h"

class Dataset;
class DbGrid;
class QLabel;
class QPushButton;
class QTabWidget;
class TLcComboBox;
struct MergeTable;
class MergeLetter;

class TViolationsFrm : public EditingDialog {
    Q_OBJECT
public:
    // Centred on the main window unless another parent is given.
    explicit TViolationsFrm(QWidget* parent = nullptr);

    // Starts a new violation of the property (type and planned action 0, not
    // evictable); its violators, notes and documents stay closed until added.
    void NewViolation(int propertyId, const QString& propertyName);
    // Opens the violation `violationId` with its violators, notes and documents.
    void OpenViolation(int violationId);
    void setPropertyName(const QString& name);

    static int NextViolationID();
    void LoadViolationTypes();
    void LoadPlannedActions();
    void LoadPoliceActions();
    // Warns about empty required fields; true when none is empty.
    bool CheckRequiredFields();
    // The warning about empty required fields; empty when none is.
    QString missingRequiredFields() const;
    // The names of the violators of the current violation, joined by ", "
    // (only those living there now when `residentsOnly`).
    QString GetViolatorNames(bool residentsOnly) const;
    // Writes the mail-merge workbook at `path` and returns the same rows;
    // when `letter` is given, refuses (before writing) rows it cannot take.
    MergeTable WriteMergeData(const QString& path, MergeLetter* letter = nullptr);
    // The mail-merge workbook beside the program.
    static QString mergeDataPath();

    bool Loading = false;
    bool RequiredFieldsOK = false;

    Dataset* qViolation = nullptr;
    Dataset* qViolators = nullptr;
    Dataset* qActions = nullptr;
    Dataset* qDocuments = nullptr;
    QLabel* lbPropertyName = nullptr;
    TLcComboBox* cbTypes = nullptr;
    TLcComboBox* cbActions = nullptr;
    TLcComboBox* cbPoliceActions = nullptr;
    QTabWidget* PageControl1 = nullptr;
    DbGrid* IB_Grid1 = nullptr;
    DbGrid* IB_Grid2 = nullptr;
    DbGrid* IB_Grid9 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton6 = nullptr;

    void btnCancelClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton8Click();
    void SpeedButton4Click();
    void SpeedButton6Click();
    void btnAddViolatorClick();
    void IB_Grid1CellDblClick();
    void btnAddActionClick();
    void IB_Grid2CellDblClick();
    void btnNewViolationClick();
    void IB_Grid9DblClick();

protected:
    // "Close" and "Save Changes, Stay": refused while a required field is
    // empty, else the violation is saved.
    void saveStep() override;

private:
    void buildFields(QWidget* box);
    QWidget* buildPages();
    void openDetails();
    int violationId() const;
    bool postViolation();
};
