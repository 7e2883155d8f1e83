#pragma once
// The program body.

// Creates the main window, then the data modules DM1, DM2 and DM3 in that order,
// and connects the data modules to the dialogs they use. Nothing connects.
void startProgram();
// Destroys the work screens, the data modules, then the main window (which saves
// its position).
void stopProgram();

// Runs the whole program: application object, title, fonts, the user interface
// service, start, message loop until the main window closes, stop.
int runApplication(int& argc, char** argv);
// The same in an application object made already (runApplication's, a test's).
int runProgram();
