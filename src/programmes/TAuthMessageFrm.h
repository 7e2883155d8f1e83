#pragma once
// "Authorization Letter Custom Message": the two lines every form letter
// carries in bold after its fixed text (the table's first row).
#include "Leaving.h"

#include <QDialog>

class CaptionPanel;
class Dataset;
class DbLineEdit;
class QPushButton;

class TAuthMessageFrm : public EditingDialog {
    Q_OBJECT
public:
    explicit TAuthMessageFrm(QWidget* owner = nullptr);
    ~TAuthMessageFrm() override;

    CaptionPanel* Panel1 = nullptr;
    Dataset* qAuthMessages = nullptr;
    DbLineEdit* edLine1 = nullptr;
    DbLineEdit* edLine2 = nullptr;
    DbLineEdit* edLine3 = nullptr; // kept, not shown
    QPushButton* btnSaveChanges = nullptr;
    QPushButton* btnClose = nullptr;

    // Created, shown modally and freed.
    static void ShowModal(QWidget* owner);

protected:
    void leaveScreen() override;
};
