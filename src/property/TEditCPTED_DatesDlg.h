#pragma once
// "Edit CPTED Dates for This Inspection": the current inspection's title,
// inspector and dates, bound to the shared inspection list. The caller posts or
// cancels the edit by the result (EditDates).
#include <QDialog>

class QPushButton;

class TEditCPTED_DatesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEditCPTED_DatesDlg(QWidget* parent = nullptr);

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the dialog; OK posts an inspection in edit, anything else cancels the
    // edit. A new inspection (insert) is left as it is.
    static void EditDates(QWidget* parent);
};
