/*
 * Builds the main menu as one list of MenuRow values, which TMainForm's constructor takes by
 * default. Three small builders fill rows from Latin-1 strings. mainMenuRows writes the sign-on
 * menu rows out directly, then appends each menu group's rows in menu order.
 */
#include "MainMenu.h"

#include "MainForm.h"
#include "MenuBackup.h"
#include "MenuHelp.h"
#include "MenuImport.h"
#include "MenuLabels.h"
#include "MenuLists.h"
#include "MenuLookups.h"
#include "MenuPlatinum.h"
#include "MenuProperty.h"
#include "MenuReports.h"
#include "MenuTraining.h"
#include "SetupDlg.h"
#include "SignOn.h"

#include "ModalRunner.h"

// Each C string goes through fromLatin1, so names and captions must be Latin-1. Shortcut and hint
// stay empty, and an empty handler leaves an item that does nothing.
MenuRow menuItem(const char* name, const char* parent, const char* caption, MenuHandler handler, MenuShown shown,
                 MenuEnabled enabled)
{
    MenuRow r;
    r.kind = MenuRow::Item;
    r.name = QString::fromLatin1(name);
    r.parent = QString::fromLatin1(parent);
    r.caption = QString::fromLatin1(caption);
    r.shown = shown;
    r.enabled = enabled;
    r.handler = std::move(handler);
    return r;
}

// Reuses menuItem with no handler and only changes the kind; the header's default makes a submenu
// enabled only while signed on.
MenuRow subMenu(const char* name, const char* parent, const char* caption, MenuShown shown, MenuEnabled enabled)
{
    MenuRow r = menuItem(name, parent, caption, {}, shown, enabled);
    r.kind = MenuRow::Menu;
    return r;
}

// A spacer is shown but disabled, with an empty caption; inside a menu it becomes a separator.
MenuRow menuSeparator(const char* name, const char* parent)
{
    MenuRow r = menuItem(name, parent, "", {}, MenuShown::Yes, MenuEnabled::No);
    r.kind = MenuRow::Spacer;
    return r;
}

QList<MenuRow> mainMenuRows()
{
    using K = MenuRow::Kind;
    // Rows are brace-initialised in MenuRow field order: kind, name, parent, caption, shortcut,
    // shown, enabled, hint, handler. "mnuSignOn" uses Always so it is never disabled, and System
    // Settings hides in single-user mode.
    QList<MenuRow> rows = {
        // The first menu; its shortcut Ctrl+L does nothing.
        {K::Menu, QStringLiteral("mnuSignOn"), {}, QStringLiteral("&Sign On"), QKeySequence(Qt::CTRL | Qt::Key_L),
         MenuShown::Yes, MenuEnabled::Always, {}, {}},
        signOnMenuRow(),
        {K::Item, QStringLiteral("SignOff1"), QStringLiteral("mnuSignOn"),
         QStringLiteral("Sign Off and Exit  \"Quorvane\""), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         [](TMainForm& f) { f.SignOff1Click(); }},
        {K::Item, QStringLiteral("SystemSettings"), QStringLiteral("mnuSignOn"), QStringLiteral("System Settings"),
         {}, MenuShown::MultiUserOnly, MenuEnabled::Yes, {}, [](TMainForm& f) { f.SystemSettingsClick(); }},
    };
    // Append order is menu order, so moving a line moves that whole group's menus and items.
    rows += setupLookupMenuRows();
    rows += statusReportMenuRows();
    rows += propertyMenuRows();
    rows += listsMenuRows();
    rows += reportsMenuRows();
    rows += labelsMenuRows();
    rows += trainingMenuRows();
    rows += checkbacksMenuRows();
    rows += contactsLookupMenuRows();
    rows += backupMenuRows();
    rows += importMenuRows();
    rows += softwareHelpMenuRows();
    rows += platinumMenuRows();
    return rows;
}
