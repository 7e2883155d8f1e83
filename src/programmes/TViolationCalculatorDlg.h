#pragma once
// Who keeps violating: the people named as violators in a date window, each
// with the number of violations counted for that person (same names, comment
// and apartment in any letter case), for one property or for all of them,
// filtered by name, apartment, comment and a minimum count. The counting is the
// server's (CHECK_PROP_VIOLATOR_COUNT / CHECK_ALL_VIOLATOR_COUNT); the dialog
// only reads. Leaving it closes its query.
#include "Leaving.h"

class Dataset;
class DbGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TViolationCalculatorDlg : public EditingDialog {
    Q_OBJECT
public:
    // Centred on the main window unless another parent is given.
    explicit TViolationCalculatorDlg(QWidget* parent = nullptr);

    // What each caller does: the property-name box, the mode and the property,
    // then the dialog modally; it frees itself when closed.
    static void ShowFor(const QString& propertyName, bool allProperties, int propertyId, QWidget* parent = nullptr);

    void SetAllProperties(bool all);
    void SetPropertyID(int id);
    bool AllProperties = false;
    int CalcPropertyID = 0;
    int MinCount = 0;

    // Builds the list anew; a minimum count that is not a whole number is refused
    // (AppError) with the list left closed.
    void RefreshList();
    // Every box back to its start, then the list anew.
    void ShowAllViolators();
    // The arrows of "At least N Violations": +1 or -1 from MinCount, then the list.
    void stepMinCount(int delta);
    void PrintReport();
    void SendToExcel();
    // Builds the list, then runs the dialog modally.
    int ShowModal();

    QLabel* Panel1 = nullptr;
    QLineEdit* edPropertyName = nullptr;
    QDateEdit* dtpStartDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QLineEdit* edLast = nullptr;
    QLineEdit* edFirst = nullptr;
    QLineEdit* edMiddle = nullptr;
    QLineEdit* edApartmentNumber = nullptr;
    QLineEdit* edAtLeast_N_Violations = nullptr;
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QLineEdit* edComment = nullptr;
    QPushButton* btnRefreshList = nullptr;
    QPushButton* btnShowAll = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExcel = nullptr;
    QPushButton* btnClose = nullptr;
    Dataset* IB_Query1 = nullptr;
    DbGrid* IB_Grid1 = nullptr;

protected:
    void leaveScreen() override;

private:
    void reset();
    QWidget* buildSearchBox();
};
