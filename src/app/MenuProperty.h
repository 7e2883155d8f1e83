#pragma once
// The "&Property" command of the main menu and the link between the main window
// and the property screen.
#include "MainMenu.h"

class TMainForm;

// The "&Property" item with the two spacers on each side, in menu order.
QList<MenuRow> propertyMenuRows();
// Gives the property screen the signed-on user and the main window's area and
// country lookups (through MainForm, while it exists).
void connectPropertyScreen();
// The Property command.
void Property1Click(TMainForm& form);
