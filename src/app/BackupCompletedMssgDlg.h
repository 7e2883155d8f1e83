#pragma once
// "Backup Completed Message": shown after a successful backup, with the file's
// name and a way to its folder.
#include <QDialog>

class QLabel;
class QPushButton;

class TBackupCompletedMssgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBackupCompletedMssgDlg(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* btnShowLocation;
    QPushButton* btnExit;

    // The message for the backup file name (without folder).
    static QString messageText(const QString& backupFileName);
};
