#pragma once
// Menu rows of the lookup screens: the "Setup" menu with its lookup items and
// the "Contacts" menu's contact titles item.
#include "MainMenu.h"

// The "Setup" menu row followed by its lookup items, in menu order.
QList<MenuRow> setupLookupMenuRows();
// The "Contacts" menu row followed by "Contact Titles  (Coordinator, etc)".
QList<MenuRow> contactsLookupMenuRows();

// Gives the shared datasets' rules the signed-on user's name and area.
void wireDM1RulesToMainForm();
