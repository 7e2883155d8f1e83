#pragma once
// The "Platinum" menu: the membership lookups.
#include "MainMenu.h"

QList<MenuRow> platinumMenuRows();
