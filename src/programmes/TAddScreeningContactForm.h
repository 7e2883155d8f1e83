#pragma once
// One follow-up contact of a screening sheet: its date, study number and
// outcome. "Exit" saves, "Cancel, Do NOT Save" drops the change
// (Escape too, asking first when something was typed).
#include "Leaving.h"

class Dataset;
class QPushButton;

class TAddScreeningContactForm : public EditingDialog {
    Q_OBJECT
public:
    explicit TAddScreeningContactForm(QWidget* parent = nullptr);

    // A new contact of the screening sheet `sheetId`, dated now, flags and keys 0.
    void NewContact(int sheetId);
    void OpenContact(int contactId);

    Dataset* qlocalAddContact = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnCancel = nullptr;
};
