#include "AppMain.h"

#include "MainForm.h"
#include "MenuLookups.h"
#include "MenuProperty.h"
#include "SetupDlg.h"

#include "DM1.h"
#include "DM2.h"
#include "DM3.h"

#include "Connection.h"
#include "Fonts.h"
#include "Guard.h"
#include "LoginDialog.h"
#include "ModalRunner.h"
#include "QtUiService.h"

void startProgram()
{
    new TMainForm;
    new TDM1;
    wireDM1RulesToMainForm();
    connectPropertyScreen();
    new TDM2;
    new TDM3;
    DM1->showSettingsDialog = [] {
        TSetupDlg dlg(MainForm);
        execModal(dlg);
    };
    DM1->dbMain->loginDialog = databaseLoginDialog;
}

void stopProgram()
{
    delete DM3;
    delete DM2;
    delete DM1;
    delete MainForm;
}

int runApplication(int& argc, char** argv)
{
    GuardedApplication app(argc, argv);
    installFontSubstitutions();
    QtUiService service;
    UiService* previous = setUi(&service);
    startProgram();
    QObject::connect(MainForm, &TMainForm::closed, &app, &QCoreApplication::quit);
    MainForm->show();
    const int rc = app.exec();
    stopProgram();
    setUi(previous);
    return rc;
}
