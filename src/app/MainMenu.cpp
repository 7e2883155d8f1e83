#include "MainMenu.h"

#include "MainForm.h"
#include "MenuBackup.h"
#include "MenuLabels.h"
#include "MenuLists.h"
#include "MenuLookups.h"
#include "MenuProperty.h"
#include "MenuReports.h"
#include "MenuTraining.h"
#include "SetupDlg.h"
#include "SignOn.h"

#include "ModalRunner.h"

QList<MenuRow> mainMenuRows()
{
    using K = MenuRow::Kind;
    QList<MenuRow> rows = {
        // The first menu; its shortcut Ctrl+L does nothing.
        {K::Menu, QStringLiteral("mnuSignOn"), {}, QStringLiteral("&Sign On"), {}, MenuShown::Yes,
         MenuEnabled::Always, {}, {}},
        signOnMenuRow(),
        {K::Item, QStringLiteral("SignOff1"), QStringLiteral("mnuSignOn"),
         QStringLiteral("Sign Off and Exit  \"Quorvane\""), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         [](TMainForm& f) { f.SignOff1Click(); }},
        {K::Item, QStringLiteral("SystemSettings"), QStringLiteral("mnuSignOn"), QStringLiteral("System Settings"),
         {}, MenuShown::MultiUserOnly, MenuEnabled::Yes, {}, [](TMainForm& f) { f.SystemSettingsClick(); }},
    };
    rows += setupLookupMenuRows();
    rows += statusReportMenuRows();
    rows += propertyMenuRows();
    rows += listsMenuRows();
    rows += reportsMenuRows();
    rows += labelsMenuRows();
    rows += trainingMenuRows();
    rows += contactsLookupMenuRows();
    rows += backupMenuRows();
    return rows;
}
