#pragma once
// The database components' own server login dialog ("Database Login"), asked
// before each connect attempt when the settings ask for a login prompt.
#include <QDialog>

class Connection;
class QLineEdit;

class TDatabaseLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDatabaseLoginDlg(QWidget* parent = nullptr);
    QLineEdit* edUserName;
    QLineEdit* edPassword;
};

// Fills the connection's user name and password from the dialog; false when the
// person cancels. The user name is preset from the last successful login.
bool databaseLoginDialog(Connection& connection);
