#pragma once
// Signing on: the "Database Login" dialog, the user lookup (which makes the
// shared connection connect the first time), the signed-on user, the agency's
// country and the user's area, and the menus that follow.
#include "MainMenu.h"

#include <QString>

class TMainForm;

// The sign-on command ("Sign On", action FileLogon): the "Database Login"
// dialog (run through execModal), then signOnWith; Cancel only updates the menus.
void FileLogonExecute(TMainForm& form);

// Steps after the dialog: clears the user, shows the please-wait text, looks
// the user up and fills AppUser, the country and the area. Returns true when
// signed on. "Invalid User Name or Password" for no match. Errors of the
// connect pass through to the caller, which clears the status line.
bool signOnWith(TMainForm& form, const QString& userName, const QString& password);

// Why the typed pair cannot be the first user of a new database (empty, or the
// dialog's pre-filled text); empty when it can.
QString firstUserProblem(const QString& userName, const QString& password);

// The status line while the user is looked up.
inline const QString kVerifyingText =
    QStringLiteral("Please wait while the Username and Password are being verified ... ");

// The menu row of the sign-on command: in the first menu, shown while nobody
// is signed on.
MenuRow signOnMenuRow();
