#pragma once
// Menu rows of the "Setup" menu (agency, defaults, lookups, authorized users)
// and the "Contacts" menu's items.
#include "MainMenu.h"

// The "Setup" menu row followed by its items, in menu order.
QList<MenuRow> setupLookupMenuRows();
// The "Contacts" menu row followed by "Contact Titles  (Coordinator, etc)".
QList<MenuRow> contactsLookupMenuRows();

// Gives the shared datasets' rules the signed-on user's name and area.
void wireDM1RulesToMainForm();
