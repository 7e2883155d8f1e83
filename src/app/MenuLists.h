#pragma once
// The "Lists" menu and the link between the main window and the list screens.
#include "MainMenu.h"

// The "Lists" menu row followed by its items, in menu order.
QList<MenuRow> listsMenuRows();
// Gives the list screens the signed-on user's area (read afresh through MainForm).
void connectListScreens();
