#pragma once
// The hidden "Import" menu.
#include "MainMenu.h"

QList<MenuRow> importMenuRows();
