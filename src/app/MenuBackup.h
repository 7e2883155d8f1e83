#pragma once
// The "Backup" menu: usable before sign-on.
#include "MainMenu.h"

QList<MenuRow> backupMenuRows();
