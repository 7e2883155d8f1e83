#pragma once
// Menu row of the label screen.
#include "MainMenu.h"

// The hidden top-level "Labels" command.
QList<MenuRow> labelsMenuRows();
