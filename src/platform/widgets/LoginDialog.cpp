/*
 * Builds the database login dialog and uses it to fill a connection's user name and password. It
 * runs modally over the main window through execModal, and its user name is preset from a saved
 * setting or, when that is empty, from the connection's own user.
 */
#include "LoginDialog.h"

#include "Connection.h"
#include "MdiHost.h"
#include "ModalRunner.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

// The layout is built with the dialog as its parent, so it becomes the dialog's layout. Ok and
// Cancel end exec with Accepted or Rejected.
TDatabaseLoginDlg::TDatabaseLoginDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseLoginDlg"));
    setWindowTitle(QStringLiteral("Database Login"));
    edUserName = new QLineEdit(this);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&User Name:"), edUserName);
    form->addRow(QStringLiteral("&Password:"), edPassword);
    form->addRow(buttons);
    edUserName->setFocus();
}

bool databaseLoginDialog(Connection& connection)
{
    TDatabaseLoginDlg dlg(mainWindowWidget());
    // The settings are scoped by the executable's base name: "/usr/bin/shop.exe" gives "shop".
    QSettings s(QStringLiteral("Apps"),
                QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    const QString last = s.value(QStringLiteral("Settings/LastUser")).toString();
    dlg.edUserName->setText(last.isEmpty() ? connection.location.user : last);
    // On cancel the connection keeps its earlier user and password.
    if (execModal(dlg) != QDialog::Accepted)
        return false;
    connection.location.user = dlg.edUserName->text();
    connection.location.password = dlg.edPassword->text();
    return true;
}
