#pragma once
// The hidden "Import" menu.
#include "MainMenu.h"

// "Import" with "Import Property Data".
QList<MenuRow> importMenuRows();
