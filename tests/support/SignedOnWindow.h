#pragma once
// The main window as a signed-on person has it (without the sign-on dialog):
// shown, its user's agency, area and menus loaded, and active.
#include "MainForm.h"
#include "WmTest.h"

#include <QTest>

inline void showSignedOn(TMainForm& form, const QString& user = QStringLiteral("admin"))
{
    form.show();
    form.AppUser->SignedOn = true;
    form.AppUser->UserName = user;
    form.LoadAgencyCountry();
    form.LookupUserArea();
    form.UpdateMenusForSignOn();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        wmtest::fail(QStringLiteral("the main window is not active"));
}
