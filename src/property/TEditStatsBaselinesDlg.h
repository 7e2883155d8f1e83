#pragma once
// Edits the three statistics baselines of the current property (DM1.qProperty).
// "Save Changes" saves the property row; Cancel puts the baselines back as they
// were when the dialog opened, cancelling an edit the dialog started and
// keeping any other pending property change.
#include "Leaving.h"

class DbLineEdit;
class QPushButton;
class QStatusBar;

class TEditStatsBaselinesDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TEditStatsBaselinesDlg(QWidget* owner = nullptr);

    DbLineEdit* edBaselineCalls = nullptr;
    DbLineEdit* edBaselineReports = nullptr;
    DbLineEdit* edBaselineArrests = nullptr;
    QPushButton* btnSaveChanges = nullptr;
    QPushButton* btnCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    static const QStringList& baselineColumns();

protected:
    void saveStep() override;
};
