/*
 * Builds the dialog that edits the stored location of the server's backup tool. The constructor
 * lays out the panels and the location row, and gives OK, the title panel's Close and the cancel
 * button to EditingDialog's save, close and discard roles. It then fills the field from DM1 and
 * records that text in shown_; hasTyping compares against shown_, and saveStep updates it after a
 * save.
 */
#include "BackupSettingsDlg.h"

#include "SettingsParts.h"

#include "Connection.h"
#include "DM1.h"
#include "Errors.h"
#include "Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace settingsparts;

TBackupSettingsDlg::TBackupSettingsDlg(QWidget* parent)
    : EditingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("BackupSettingsDlg"));
    setWindowTitle(QStringLiteral("Database Backup Settings"));
    resize(928, 437);

    auto* titlePanel = new QFrame(this);
    titlePanel->setObjectName(QStringLiteral("pnlTitle"));
    titlePanel->setFrameShape(QFrame::Panel);
    titlePanel->setFrameShadow(QFrame::Raised);
    auto* title = new QLabel(QStringLiteral("Database Backup Settings"), titlePanel);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(boldFont(QStringLiteral("Georgia"), 19));
    btnClose = button(QStringLiteral("btnClose"), QStringLiteral("Close"), titlePanel);
    auto* titleLay = new QHBoxLayout(titlePanel);
    titleLay->addStretch();
    titleLay->addWidget(title);
    titleLay->addStretch();
    titleLay->addWidget(btnClose);

    edGBak = new QLineEdit(this);
    edGBak->setObjectName(QStringLiteral("edGBak"));
    btnAutoFind_gbak = button(QStringLiteral("btnAutoFind_gbak"), QStringLiteral("Try AutoFind gbak.exe"), this);
    btnBrowseFor_gbak = button(QStringLiteral("btnBrowseFor_gbak"), QStringLiteral("Browse for gbak.exe"), this);
    btnOK = button(QStringLiteral("btnOK"), QStringLiteral("OK, Save Changes"), this);
    btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Exit, Cancel any Changes"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(titlePanel);
    lay->addWidget(adminsOnlyBand(this));
    lay->addWidget(doNotChangeBand(this));
    lay->addWidget(supportBand(this));
    lay->addSpacing(12);
    addGbakAndButtons(lay, this, edGBak, btnAutoFind_gbak, btnBrowseFor_gbak, btnOK, btnCancel,
                      serverBackupNotes());

    connect(btnAutoFind_gbak, &QPushButton::clicked, this, guard([this] { autoFindGbak(edGBak); }));
    connect(btnBrowseFor_gbak, &QPushButton::clicked, this, guard([this] { browseForGbak(edGBak); }));
    setSaveButton(btnOK);
    setCloseButton(btnClose);
    setDiscardButton(btnCancel);

    centreOnMainWindow(this);
    runGuarded([this] {
        // Connection settings are loaded only while dbMain is not connected; otherwise
        // GbakLocation is read as it already stands.
        if (!DM1->dbMain->connected())
            DM1->LoadConnectionSettings();
        edGBak->setText(DM1->GbakLocation);
    });
    // Taken after the fill, so an untouched dialog reports no typing; if the guarded read fails,
    // shown_ is the field's empty start and hasTyping still begins false.
    shown_ = edGBak->text();
}

// Compares against the text last read or saved, so editing and then typing the old value back
// counts as unchanged.
bool TBackupSettingsDlg::hasTyping() const { return edGBak->text() != shown_; }

void TBackupSettingsDlg::saveStep()
{
    DM1->SaveBackupSettings(edGBak->text());
    // Reached only when SaveBackupSettings returns; a throwing save leaves shown_ as it was, so
    // the dialog still sees unsaved typing.
    shown_ = edGBak->text();
}
