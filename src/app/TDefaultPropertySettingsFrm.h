#pragma once
// "Property Default Settings": the city, state and zip that the property screen
// offers for new addresses.
#include "ChildScreen.h"

class Dataset;
class DbLineEdit;
class DbUpdateBar;
class QLabel;
class QPushButton;
class QStatusBar;

class TDefaultPropertySettingsFrm : public SingleChildScreen<TDefaultPropertySettingsFrm> {
    Q_OBJECT
public:
    TDefaultPropertySettingsFrm();

    Dataset* qDefaults = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    QPushButton* btnClose = nullptr;
    DbLineEdit* edDefaultCity = nullptr;
    QLabel* lblAgencyState = nullptr;
    DbLineEdit* edDefaultState = nullptr;
    QLabel* lblAgencyZip = nullptr;
    DbLineEdit* edDefaultZip = nullptr;
    QPushButton* btnSaveChanges = nullptr;
    QPushButton* btnCancelChanges = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Post (or cancel) and re-read, only while the row is being edited.
    void btnSaveChangesClick();
    void btnCancelChangesClick();

protected:
    void closeScreen() override;
};

// The open defaults screen; empty while it is closed.
inline constinit TDefaultPropertySettingsFrm*& DefaultPropertySettingsFrm =
    TDefaultPropertySettingsFrm::instanceVariable();
