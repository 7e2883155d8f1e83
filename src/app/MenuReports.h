#pragma once
// The "Reports" and "Checkbacks" menus and the hidden "Status Report" item of the menu bar.
#include "MainMenu.h"

// A spacer and the hidden "Status Report" item, in menu order.
QList<MenuRow> statusReportMenuRows();
// The "Reports" menu row followed by its items, in menu order.
QList<MenuRow> reportsMenuRows();
// The hidden "Checkbacks" menu and its two items.
QList<MenuRow> checkbacksMenuRows();
