#pragma once
// The main menu as one table: every item with its caption, shortcut, visibility,
// enabling rule and handler. Later work adds its rows here, in menu order.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class TMainForm;

enum class MenuShown {
    Yes,
    Hidden,
    MultiUserOnly,   // hidden in single-user mode
    WhenStreetsFile, // shown when "Streets.txt" lies in the program folder
    WhileSignedOff,  // shown only while nobody is signed on
};

enum class MenuEnabled {
    Always,   // never disabled
    Yes,      // enabled, not touched by the sign-on
    SignedOn, // enabled only while a user is signed on
    No,       // disabled
};

struct MenuRow {
    enum Kind { Item, Menu, Spacer };
    Kind kind = Item;
    QString name;   // object name of the item (QAction) or menu (QMenu)
    QString parent; // object name of the menu that holds it; empty: the menu bar
    QString caption;
    QKeySequence shortcut; // items only; a menu's own shortcut has no effect
    MenuShown shown = MenuShown::Yes;
    MenuEnabled enabled = MenuEnabled::Yes;
    QString hint;
    // Items: the command (empty: the item does nothing). Menus: run each time the
    // menu opens. A spacer inside a menu is a separator.
    std::function<void(TMainForm&)> handler;
};

using MenuHandler = std::function<void(TMainForm&)>;

// Builders for the menu groups.
MenuRow menuItem(const char* name, const char* parent, const char* caption, MenuHandler handler = {},
                 MenuShown shown = MenuShown::Yes, MenuEnabled enabled = MenuEnabled::Yes);
MenuRow subMenu(const char* name, const char* parent, const char* caption, MenuShown shown = MenuShown::Yes,
                MenuEnabled enabled = MenuEnabled::SignedOn);
MenuRow menuSeparator(const char* name, const char* parent);

// The rows in menu order.
QList<MenuRow> mainMenuRows();
