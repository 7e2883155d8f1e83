#pragma once
// "Database Backup Settings": where the server's backup tool lies. Backups go
// through the server's services; the location is kept for other tools.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TBackupSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBackupSettingsDlg(QWidget* parent = nullptr);

    QLineEdit* edGBak;
    QPushButton* btnClose; // the title panel's "Close": saves, like "OK, Save Changes"
    QPushButton* btnAutoFind_gbak;
    QPushButton* btnBrowseFor_gbak;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void done(int result) override;
};
