#pragma once
// The "Setup" and "Contacts" menus.
#include "MainMenu.h"

// The "Setup" menu row followed by its items, in menu order.
QList<MenuRow> setupLookupMenuRows();
// The "Contacts" menu row followed by its items, in menu order.
QList<MenuRow> contactsLookupMenuRows();

// Gives the shared datasets' rules the signed-on user's name and area.
void wireDM1RulesToMainForm();
