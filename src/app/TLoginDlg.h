#pragma once
// The sign-on dialog "Database Login": a user name and a password.
#include <QDialog>
#include <QString>

class QLineEdit;

class TLoginDlg : public QDialog {
    Q_OBJECT
public:
    // Both edits start with "********"; when the developer marker file
    // "HOLLENVAR.TXT" lies in the current folder the user name reads "vor"
    // and the password is left empty. The user name has the focus.
    explicit TLoginDlg(QWidget* parent = nullptr);

    // The pre-filled text of both edits.
    static QString placeholderText() { return QStringLiteral("********"); }

    QLineEdit* edUserName;
    QLineEdit* edPassword;
};
