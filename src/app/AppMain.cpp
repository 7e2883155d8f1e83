#include "AppMain.h"

#include "ExitSignals.h"

#include "MainForm.h"
#include "MenuLists.h"
#include "MenuLookups.h"
#include "MenuProperty.h"
#include "SetupDlg.h"

#include "DM1.h"
#include "DM2.h"
#include "DM3.h"

#include "Connection.h"
#include "Dataset.h"
#include "ExcelExport.h"
#include "Upgrade.h"
#include "rptTools.h"
#include "Fonts.h"
#include "Guard.h"
#include "LoginDialog.h"
#include "ModalRunner.h"
#include "Program.h"
#include "QtUiService.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void startProgram()
{
    useUtf8FileNames();
    // Workbooks handed to the spreadsheet program by earlier runs, no longer needed.
    removeFinishedExportFolders();
    new TMainForm;
    new TDM1;
    wireDM1RulesToMainForm();
    connectPropertyScreen();
    connectListScreens();
    new TDM2;
    new TDM3;
    DM1->showSettingsDialog = [] {
        TSetupDlg dlg(MainForm);
        execModal(dlg);
    };
    DM1->dbMain->loginDialog = databaseLoginDialog;
    // Another program's update may hold the database: the sign-on waits for it,
    // saying why it waits, with the windows answering meanwhile.
    DM1->dbMain->whileHeld = [](bool waiting) {
        if (waiting)
            ui().beginWait(DM1->dbMain->heldReason());
        else
            ui().endWait();
    };
    DM1->CheckDatabaseVersion = [] {
        ::CheckDatabaseVersion(*DM1->dbMain, TMainForm::ProgramFolder(),
                               UpgradeHost{[](const QString& text) { MainForm->setStatusLine(text); },
                                           [] { MainForm->setStreetsItemsVisible(true); },
                                           [](bool busy) {
                                               if (busy)
                                                   ui().beginWait(QString());
                                               else
                                                   ui().endWait();
                                           }});
    };
    // The report header: the agency row and the signed-on user's area, read afresh each time.
    setAgencyHeaderProvider([] {
        AgencyHeaderInfo a;
        if (MainForm) {
            MainForm->LookupUserArea();
            a.userAreaName = MainForm->UserAreaName;
        }
        Dataset* q = DM2 ? DM2->qRptAgency : nullptr;
        if (q && q->active() && !q->isEmpty()) {
            a.name = q->asString(QStringLiteral("AGENCY_NAME"));
            a.address1 = q->asString(QStringLiteral("AGENCY_ADDR1"));
            a.address2 = q->asString(QStringLiteral("AGENCY_ADDR2"));
            a.city = q->asString(QStringLiteral("AGENCY_CITY"));
            a.state = q->asString(QStringLiteral("AGENCY_STATE"));
            a.zip = q->asString(QStringLiteral("AGENCY_ZIP"));
        }
        return a;
    });
}

void stopProgram()
{
    // Work screens go first, without their closing work, while the data
    // modules they are bound to still exist. They are all hidden first (a
    // maximised one hands its window buttons back to the menu bar), with their
    // signals off so that hiding one activates no other.
    if (MainForm) {
        const QList<QMdiSubWindow*> screens = MainForm->mdiArea()->subWindowList();
        for (QMdiSubWindow* screen : screens)
            screen->blockSignals(true);
        for (QMdiSubWindow* screen : screens)
            screen->hide();
        for (QMdiSubWindow* screen : screens)
            screen->blockSignals(false);
        qDeleteAll(screens);
    }
    delete DM3;
    delete DM2;
    delete DM1;
    delete MainForm;
}

int runApplication(int& argc, char** argv)
{
    GuardedApplication app(argc, argv);
    return runProgram();
}

int runProgram()
{
    installFontSubstitutions();
    QtUiService service;
    UiService* previous = setUi(&service);
    startProgram();
    QObject::connect(MainForm, &TMainForm::closed, qApp, &QCoreApplication::quit);
    // A stop request from the system leaves like "Sign Off and Exit": every
    // window leaves by its own rule, the topmost dialog first.
    installExitSignals([] {
        if (MainForm)
            MainForm->SignOff1Click();
        else
            QCoreApplication::quit();
    });
    keepExitSignals(DM1->dbMain);
    MainForm->show();
    const int rc = QCoreApplication::exec();
    stopProgram();
    setUi(previous);
    return rc;
}
