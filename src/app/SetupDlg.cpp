/*
 * Implements the "System Settings" dialog and the small dialog its connection test shows on
 * success. The constructor lays out the boxes and buttons, wires five buttons through guard, and
 * fills the boxes from DM1 via FormCreate. It then records their text as the baseline that
 * hasTyping compares against. saveStep copies the boxes into DM1's connection location and gbak
 * path and writes the settings file, restoring both if the write throws. The connection test opens
 * and closes a connection under its own numbered name, so DM1's main connection is never touched.
 */
#include "SetupDlg.h"

#include "SettingsParts.h"

#include "DM1.h"

#include "Connection.h"
#include "Errors.h"
#include "Firebird.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "Program.h"
#include "UiService.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace settingsparts;

// CustomizeWindowHint keeps only the listed hints: a title bar and a context-help button, with no
// minimise or maximise buttons.
TSetupDlg::TSetupDlg(QWidget* parent)
    : EditingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowContextHelpButtonHint)
{
    setObjectName(QStringLiteral("SetupDlg"));
    setWindowTitle(QStringLiteral("System Settings"));
    resize(927, 599);

    auto* title = new QLabel(QStringLiteral("System Settings"), this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(boldFont(QStringLiteral("Georgia"), 19));
    title->setMinimumHeight(41);

    edDBName = new QLineEdit(this);
    edDBName->setObjectName(QStringLiteral("edDBName"));
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edPass = new QLineEdit(this);
    edPass->setObjectName(QStringLiteral("edPass"));
    edPass->setEchoMode(QLineEdit::Password);
    // The style sheet takes the mask character as a Unicode code point.
    edPass->setStyleSheet(QStringLiteral("lineedit-password-character: 36;")); // '$'
    edGBak = new QLineEdit(this);
    edGBak->setObjectName(QStringLiteral("edGBak"));

    btnWebSuggestions =
        button(QStringLiteral("btnWebSuggestions"), QStringLiteral("Suggestions from our Website "), this);
    btnTestConnection =
        button(QStringLiteral("btnTestConnection"), QStringLiteral("Test Connection to wmmain.gdb"), this);
    btnBrowseFor_wmmaingdb = button(QStringLiteral("btnBrowseFor_wmmaingdb"),
                                    QStringLiteral("Browse for wmmain.gdb          "), this);
    btnAutoFind_gbak =
        button(QStringLiteral("btnAutoFind_gbak"), QStringLiteral("Try AutoFind gbak.exe"), this);
    btnBrowseFor_gbak =
        button(QStringLiteral("btnBrowseFor_gbak"), QStringLiteral("Browse for gbak.exe"), this);
    btnOK = button(QStringLiteral("btnOK"), QStringLiteral("Exit, Save any Changes"), this);
    btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Exit, Cancel any Changes"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(adminsOnlyBand(this));
    lay->addWidget(doNotChangeBand(this));
    lay->addWidget(supportBand(this));
    lay->addSpacing(8);
    lay->addWidget(
        bold(QStringLiteral("Network Example:     PD1:h:\\Program Files\\Tarnwick\\Wardmere\\Quorvane\\"
                            "Multi-User\\OnServer\\wmmain.gdb"),
             this));
    lay->addWidget(
        bold(QStringLiteral("Single PC Example:   C:\\Program Files\\Tarnwick\\Wardmere\\Quorvane\\"
                            "Single-User\\wmmain.gdb"),
             this));
    lay->addSpacing(8);
    lay->addWidget(new QLabel(QStringLiteral("Database Path (see Examples above and \"Suggestions from our "
                                             "Website\" button to the right)"),
                              this));
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(edDBName, 1);
    dbRow->addWidget(btnWebSuggestions);
    lay->addLayout(dbRow);
    auto* dbButtons = new QHBoxLayout;
    dbButtons->addStretch();
    dbButtons->addWidget(btnTestConnection);
    dbButtons->addWidget(btnBrowseFor_wmmaingdb);
    lay->addLayout(dbButtons);
    lay->addSpacing(8);
    auto* notes = new QHBoxLayout;
    notes->addWidget(bold(QStringLiteral("These are Database Settings, Not User Settings"), this));
    notes->addWidget(bold(QStringLiteral(" (Do NOT change these)"), this));
    notes->addStretch();
    lay->addLayout(notes);
    auto* account = new QHBoxLayout;
    auto* userCol = new QVBoxLayout;
    userCol->addWidget(new QLabel(QStringLiteral("Database User name"), this));
    userCol->addWidget(edUser);
    auto* passCol = new QVBoxLayout;
    passCol->addWidget(new QLabel(QStringLiteral("Database Password"), this));
    passCol->addWidget(edPass);
    account->addLayout(userCol);
    account->addLayout(passCol);
    account->addStretch();
    lay->addLayout(account);
    lay->addSpacing(8);
    // No notes are passed, so the two default lines about gbak.exe are shown.
    addGbakAndButtons(lay, this, edGBak, btnAutoFind_gbak, btnBrowseFor_gbak, btnOK, btnCancel);

    // The five tool buttons each run through guard; OK and Cancel are instead handed to
    // EditingDialog below.
    connect(btnBrowseFor_wmmaingdb, &QPushButton::clicked, this,
            guard([this] { btnBrowseFor_wmmaingdbClick(); }));
    connect(btnBrowseFor_gbak, &QPushButton::clicked, this, guard([this] { btnBrowseFor_gbakClick(); }));
    connect(btnAutoFind_gbak, &QPushButton::clicked, this, guard([this] { btnAutoFind_gbakClick(); }));
    connect(btnTestConnection, &QPushButton::clicked, this, guard([this] { btnTestConnectionClick(); }));
    connect(btnWebSuggestions, &QPushButton::clicked, this, guard([this] { btnWebSuggestionsClick(); }));
    setSaveButton(btnOK);
    setDiscardButton(btnCancel);

    // Centred once at construction, after every widget is added and before any loading.
    centreOnMainWindow(this);
    // shown_ is taken only after FormCreate, so text loaded from DM1 does not count as typing.
    runGuarded([this] { FormCreate(); });
    shown_ = shown();
}

QStringList TSetupDlg::shown() const
{
    // Compared element by element with shown_, so a change in any one of the four boxes makes the
    // lists differ.
    return {edDBName->text(), edUser->text(), edPass->text(), edGBak->text()};
}

// Compares text, not edit history. Typing a character and deleting it again leaves the lists
// equal, so this returns false.
bool TSetupDlg::hasTyping() const { return shown() != shown_; }

void TSetupDlg::FormCreate()
{
    // Settings are read from the file only while the main connection is down. A live connection's
    // own location is shown as it stands.
    if (!DM1->dbMain->connected())
        DM1->LoadConnectionSettings();
    edDBName->setText(DM1->connectString());
    edUser->setText(DM1->dbMain->location.user);
    edPass->setText(DM1->dbMain->location.password);
    edGBak->setText(DM1->GbakLocation);
    // Browsing for another database file is offered only while the main connection is not open.
    btnBrowseFor_wmmaingdb->setEnabled(!DM1->dbMain->connected());
}

void TSetupDlg::btnBrowseFor_wmmaingdbClick()
{
    const QString file =
        ui().chooseOpenFile(QStringLiteral("Open"), QDir::currentPath(), QStringLiteral("Database (*.gdb)"));
    if (!file.isEmpty())
        edDBName->setText(QDir::toNativeSeparators(file));
    restoreCurrentFolder();
}

void TSetupDlg::btnBrowseFor_gbakClick() { browseForGbak(edGBak); }

void TSetupDlg::btnAutoFind_gbakClick() { autoFindGbak(edGBak); }

void TSetupDlg::btnTestConnectionClick()
{
    // The function-level counter gives each test a fresh name, SetupDlgTest1, then SetupDlgTest2
    // and so on, so no test reuses an earlier test's connection name.
    static int counter = 0;
    const QString name = QStringLiteral("SetupDlgTest%1").arg(++counter);
    try {
        // Built from the boxes as typed, not from DM1, so unsaved edits can be tested before
        // saving.
        fb::Location loc = fb::Location::fromDbName(edDBName->text());
        loc.user = edUser->text();
        loc.password = edPass->text();
        fb::open(name, loc);
        fb::close(name);
    } catch (...) {
        // Closed on failure too, so no half-opened connection stays under that name. The error
        // text is then shown and the success dialog is skipped.
        fb::close(name);
        ui().message(currentExceptionText(), appTitle(), MsgIcon::None);
        return;
    }
    // Reached only when both the open and the close returned without throwing.
    TConnectionSuccessMessageDlg success(this);
    execModal(success);
}

void TSetupDlg::btnWebSuggestionsClick() { ui().openUrl(QUrl(QString::fromLatin1(kSettingsHelpUrl))); }

void TSetupDlg::saveStep()
{
    // Copies are taken before any change, so the catch below can put back the connection location
    // and the gbak path.
    const fb::Location before = DM1->dbMain->location;
    const QString gbakBefore = DM1->GbakLocation;
    // DM1's fields are changed before the write because SaveConnectionSettings saves the values
    // DM1 holds.
    DM1->setConnectString(edDBName->text());
    DM1->dbMain->location.user = edUser->text();
    // The box is filled from the live connection: only what is typed into it here changes the password.
    const bool typed = edPass->isModified();
    if (typed)
        DM1->dbMain->location.password = edPass->text();
    DM1->GbakLocation = edGBak->text();
    try {
        DM1->SaveConnectionSettings(typed);
    } catch (...) {
        DM1->dbMain->location = before;
        DM1->GbakLocation = gbakBefore;
        // Rethrown after restoring, so the failure still reaches the caller.
        throw;
    }
    // After a successful write the boxes become the new baseline, and hasTyping stays false until
    // the next edit.
    shown_ = shown();
}

TConnectionSuccessMessageDlg::TConnectionSuccessMessageDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectionSuccessMessageDlg"));
    setWindowTitle(QStringLiteral("Test Database Connection"));
    auto* title = new QLabel(QStringLiteral("Test Database Connection"), this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(boldFont(QStringLiteral("Georgia"), 16));
    title->setMinimumHeight(41);
    auto* ok = new QLabel(QStringLiteral("Your Connection Test Was Successful"), this);
    ok->setObjectName(QStringLiteral("pnlSuccess"));
    ok->setAlignment(Qt::AlignCenter);
    ok->setMinimumHeight(60);
    ok->setStyleSheet(QStringLiteral("background-color: #00FF00;"));
    QFont f = ok->font();
    f.setBold(true);
    ok->setFont(f);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Close rejects the dialog; the test handler ignores execModal's result.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(ok);
    lay->addWidget(close, 0, Qt::AlignHCenter);
    resize(420, 180);
    // resize comes before centring because centreOnMainWindow uses the widget's rect to place its
    // centre.
    centreOnMainWindow(this);
}
