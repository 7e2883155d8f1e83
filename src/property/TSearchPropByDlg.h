#pragma once
// The choice of how to search for a property: by the start of its name, by the
// start of a person's or company's name, or by the start of a name within one
// property type.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSearchPropByDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchPropByDlg(QWidget* parent = nullptr);

    // "Create List of Properties based on..."
    QRadioButton* rbPropertyName = nullptr;       // default
    QRadioButton* rbPersonOrCompanyName = nullptr;
    // "Name Starting with... (leave blank for ALL)"
    QLineEdit* edNameStartingWith = nullptr;
    // "With a Property Type of...."
    QRadioButton* rbAllPropertyTypes = nullptr;   // default
    QRadioButton* rbSpecificPropertyType = nullptr;
    QComboBox* lucSearchByPropTypeOf = nullptr;   // the names of DM2.qRptPropType
    QPushButton* btnOK = nullptr;                 // "Create List of Properties to Search"
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClose = nullptr;              // in the top panel; cancels

    // Centred on the main window, modal.
    int ShowModal();
    // Entering the type combo chooses a specific type.
    void lucSearchByPropTypeOfEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
