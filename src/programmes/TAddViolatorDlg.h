#pragma once
// One violator of a violation on a query of its own. "Exit" (Enter) saves a
// pending change; "Cancel, Do NOT Save" drops it (Escape too, asking first when
// something was typed). "Violator Lookup"
// copies the names, IDs and date of birth of an earlier violator.
#include "Leaving.h"

class Dataset;
class QPushButton;
class TLcComboBox;

class TAddViolatorDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TAddViolatorDlg(QWidget* parent = nullptr);

    // Starts a new violator of `violationId`: empty names and comment, a
    // resident (status 0) living there now.
    void NewViolator(int violationId);
    void OpenViolator(int violatorId);
    void LoadResidentStatus();

    int PropertyID = 0; // the property whose violators the lookup can limit itself to
    bool Loading = false;
    Dataset* qViolator = nullptr;
    TLcComboBox* cbResidentStatus_Violator = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnResidentStatus = nullptr;
    QPushButton* btnViolatorLookup = nullptr;

    void btnResidentStatusClick();
    void btnViolatorLookupClick();

private:
    void openOn(int violatorId);
};
