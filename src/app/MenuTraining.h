#pragma once
// The "Training" menu.
#include "MainMenu.h"

// "Training" with "Classes" and "Attendee Titles".
QList<MenuRow> trainingMenuRows();
