#pragma once
// "Current Classes": assigns a person to a training class. Offers the classes
// still to come (latest first), or every class with "Display Previous Class
// Dates Also". Opened by the training screen's "Copy This Person to a
// Different Class" and the "Select Training" buttons of the people pages.
#include "PropertyPages.h"

#include <QDialog>

class Dataset;
class DbGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TLcComboBox;

class TCurrentClassesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCurrentClassesDlg(QWidget* parent = nullptr);
    ~TCurrentClassesDlg() override;

    // The person to assign (read-only boxes) and the title to preselect.
    void setPerson(const TrainingPerson& person);
    void setTitle(int titleId);
    // Modal; true when the person was assigned.
    bool ShowModal();

    Dataset* qClasses = nullptr;
    DbGrid* grClasses = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QLineEdit* edFirstName = nullptr;
    QLineEdit* edLastName = nullptr;
    QLineEdit* edPropName = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edCity = nullptr;
    QLineEdit* edState = nullptr;
    QLineEdit* edZip = nullptr;
    QLineEdit* edPhone = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edComment = nullptr;
    TLcComboBox* cbxTitle = nullptr;
    QPushButton* btnAssign = nullptr;
    QPushButton* btnCancel = nullptr;

    void cbShowAllClick();
    void btnAssignClick();

    // The picker for a person of the people pages (registered at start-up).
    static void SelectFor(const TrainingPerson& person);

private:
    TrainingPerson person_;
};
