#pragma once
// The hidden and disabled items of the "Reports" menu that reach the older
// report screens: the all-properties report and export, and the phase and
// statistics report options.
#include "MainMenu.h"

// The rows, in menu order, to sit inside the "Reports" menu.
QList<MenuRow> hiddenReportsMenuRows();
