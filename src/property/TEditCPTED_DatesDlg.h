#pragma once
// "Edit CPTED Dates for This Inspection": the current inspection's title,
// inspector and dates, bound to the shared inspection list. "Save Changes"
// saves an inspection being edited; Cancel drops what was typed here. A new
// inspection (insert) stays the page's to save.
#include "Leaving.h"

class QPushButton;

class TEditCPTED_DatesDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TEditCPTED_DatesDlg(QWidget* parent = nullptr);

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    static void EditDates(QWidget* parent);

protected:
    void saveStep() override;
};
