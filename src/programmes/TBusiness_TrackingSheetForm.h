#pragma once
// A call tracking sheet of the current property: the date of the call and who
// called. "Close" saves it.
#include "Leaving.h"

class Dataset;
class DbDateEdit;
class DbLineEdit;
class QPushButton;

class TBusiness_TrackingSheetForm : public EditingDialog {
    Q_OBJECT
public:
    explicit TBusiness_TrackingSheetForm(QWidget* parent = nullptr);

    // A new sheet of the current property, dated now, no contact name.
    void NewTrackingSheet();
    void OpenTrackingSheet(int sheetId);

    Dataset* qTrackingSheet = nullptr;
    DbDateEdit* edContactDate = nullptr;
    DbLineEdit* edContactName = nullptr;
    QPushButton* btnClose = nullptr;
};
