#pragma once
// The "Platinum" menu: the editors of the membership lookup lists.
#include "MainMenu.h"

QList<MenuRow> platinumMenuRows();
