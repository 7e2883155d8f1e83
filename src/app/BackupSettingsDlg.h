#pragma once
// "Database Backup Settings": where the server's backup tool lies. Backups go
// through the server's services; the location is kept for other tools.
// "OK, Save Changes" and the title panel's "Close" write the settings file;
// "Exit, Cancel any Changes" leaves it as it is.
#include "Leaving.h"

class QLineEdit;
class QPushButton;

class TBackupSettingsDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TBackupSettingsDlg(QWidget* parent = nullptr);

    QLineEdit* edGBak;
    QPushButton* btnClose; // the title panel's "Close": saves, like "OK, Save Changes"
    QPushButton* btnAutoFind_gbak;
    QPushButton* btnBrowseFor_gbak;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    bool hasTyping() const override;

protected:
    // A settings file that cannot be written keeps the dialog open.
    void saveStep() override;

private:
    QString shown_; // the location as read
};
