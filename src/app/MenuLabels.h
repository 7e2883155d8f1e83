#pragma once
// Menu rows of the label and e-mail list screens.
#include "MainMenu.h"

// The "Lists" menu row followed by its hidden "E-mail Lists" item.
QList<MenuRow> listsMenuRows();
// The hidden top-level "Labels" command.
QList<MenuRow> labelsMenuRows();
