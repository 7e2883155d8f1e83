/*
 * Builds the fixed-size dialog shown after a backup: a raised panel with a bold green message
 * naming the backup file, and two centred buttons below it. The message comes from messageText,
 * filled with the main form's LastBackupFileName. That name is read only in the constructor, so it
 * has to be set before the dialog is built. One button opens the program folder and then accepts.
 * The other only rejects.
 */
#include "BackupCompletedMssgDlg.h"

#include "MainForm.h"
#include "MenuHelp.h"
#include "SettingsParts.h"

#include "Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the default title-bar
// buttons.
TBackupCompletedMssgDlg::TBackupCompletedMssgDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("BackupCompletedMssgDlg"));
    setWindowTitle(QStringLiteral("Backup Completed Message"));
    setFixedSize(694, 297);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // With no main form the message shows an empty file name. The text is fixed here and not
    // refreshed if the name changes later.
    Label1 = new QLabel(messageText(MainForm ? MainForm->LastBackupFileName : QString()), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = Label1->font();
    f.setPixelSize(13);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: #008000;"));
    auto* panelLay = new QVBoxLayout(panel);
    panelLay->addWidget(Label1);

    btnShowLocation = settingsparts::button(QStringLiteral("btnShowLocation"),
                                            QStringLiteral("Yes, Show me the backup file location"), this);
    btnExit = settingsparts::button(QStringLiteral("btnExit"), QStringLiteral("No thanks, just exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnShowLocation);
    buttons->addWidget(btnExit);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel, 1);
    lay->addLayout(buttons);

    // The program folder is opened before accept, so the dialog stays up until the folder has been
    // asked for.
    connect(btnShowLocation, &QPushButton::clicked, this, guard([this] {
                openProgramFolder();
                accept();
            }));
    // Both buttons end the dialog; which one was pressed only decides whether the folder is
    // opened.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Centred last, once the fixed size and layout are set.
    settingsparts::centreOnMainWindow(this);
}

QString TBackupCompletedMssgDlg::messageText(const QString& backupFileName)
{
    // Every line after the first break starts with ten spaces; for example, the last line reads
    // ten spaces, then "The file name of the backup is : " and the name, then three line breaks.
    const QString indent(10, QLatin1Char(' '));
    return QStringLiteral("\n") + indent +
           QStringLiteral("Success!  Your Wardmere Database has been successfully backed up.\n\n") + indent +
           QStringLiteral("Click below if you want to locate the backed-up file in order to\n") + indent +
           QStringLiteral("copy it/store it somewhere else.\n\n") + indent +
           QStringLiteral("The file name of the backup is : ") + backupFileName + QStringLiteral("\n\n\n");
}
