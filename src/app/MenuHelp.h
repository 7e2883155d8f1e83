#pragma once
// The "S&oftware Help" menu, "About" and the folder and web openers.
#include "MainMenu.h"

// The help menu, "About" and the spacer after it, in menu order.
QList<MenuRow> softwareHelpMenuRows();

// The program folder in the desktop's file window.
void openProgramFolder();
// The remote-meeting service's web site in the default browser.
void openRemoteMeeting();
const char* remoteMeetingCaption();
