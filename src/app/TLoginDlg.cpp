/*
 * Builds the modal "Database Login" dialog with a user-name edit, a masked password edit limited
 * to kPasswordMaxLength characters, and OK and Cancel buttons that accept or reject it. Both edits
 * are pre-filled unless the marker file exists. The caller reads edUserName and edPassword after
 * the dialog returns.
 */
#include "TLoginDlg.h"

#include "PasswordHash.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TLoginDlg::TLoginDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDlg"));
    setWindowTitle(QStringLiteral("Database Login"));
    setModal(true);

    edUserName = new QLineEdit(this);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    // The same limit that PasswordHash imposes, so no password can be typed that is longer than
    // the hash code accepts.
    edPassword->setMaxLength(kPasswordMaxLength);
    // An asterisk per character, whatever the style's own mask character.
    edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    const QString placeholder = placeholderText();
    // The name is relative, so it is looked up in the process's current folder, not in the program
    // folder.
    if (QFile::exists(QStringLiteral("HOLLENVAR.TXT"))) {
        // The developer's account name only: no password is built in.
        edUserName->setText(QStringLiteral("vor"));
    } else {
        edUserName->setText(placeholder);
        edPassword->setText(placeholder);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Name"), edUserName);
    form->addRow(QStringLiteral("Password"), edPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The whole user name is selected, so the first keystroke replaces the pre-filled text.
    edUserName->selectAll();
    edUserName->setFocus();
    // Centred on the main window, at the size the layout gives.
    adjustSize();
    // This comes after adjustSize, so rect() already has the final size. Without a parent the
    // dialog keeps its default position.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}
