#pragma once
// The go-to picker: every property of every area, with its count and units
// total; closing it (or a double-click) goes to the highlighted property.
#include <QDialog>

class Dataset;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class TLcComboBox;

class TGoToAnotherPropertyFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGoToAnotherPropertyFrm(QWidget* parent = nullptr);

    Dataset* qProperty = nullptr;
    DbGrid* IB_Grid1 = nullptr;
    QLineEdit* edNumPropsListed = nullptr;  // "Total Properties Selected"
    QLineEdit* edNumUnitsListed = nullptr;  // "Total Units Listed Selected"
    QLabel* lblAllOrPartialPropertyListMessage = nullptr;
    QPushButton* btnClose = nullptr;        // ends the dialog with OK
    TLcComboBox* cxArea = nullptr;
    TLcComboBox* cxType = nullptr;
    TLcComboBox* cxBeat = nullptr;
    TLcComboBox* cxActivity = nullptr;

    // The highlighted property's key; 0 when the list is empty.
    int currentPropertyId() const;
    void CountListedUnits();
    void ShowListScopeLabel();
    // Centred on the main window, modal.
    int ShowModal();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* panel_ = nullptr;
    void placeCloseButton();
};
