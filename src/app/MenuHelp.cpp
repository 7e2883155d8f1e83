/*
 * Builds the support mail link and the "S&oftware Help" rows. It also holds openProgramFolder and
 * openRemoteMeeting, which the help and backup menus both call; they go through ui().openUrl.
 */
#include "MenuHelp.h"

#include "Maker.h"
#include "TAboutBox.h"
#include "TTarnwickSupportFrm.h"

#include "Program.h"
#include "UiService.h"

#include <QUrl>

QUrl maker::supportMailUrl()
{
    // Built from encoded parts: an empty body still reads "&body=".
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(supportMail());
    // Only the subject is percent-encoded by hand, and StrictMode makes setQuery take the string
    // as already encoded. For example, "Request for Help" becomes "Request%20for%20Help".
    url.setQuery(QStringLiteral("subject=%1&body=")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(supportSubject()))),
                 QUrl::StrictMode);
    return url;
}

// The shell reports nothing when it cannot open them.
void openProgramFolder() { ui().openUrl(QUrl::fromLocalFile(programFolder())); }
void openRemoteMeeting() { ui().openUrl(QUrl(maker::remoteMeetingSite())); }
// Returned as const char* so menuItem can take it; RemoteMeeting1 and RemoteMeeting2 share this
// caption.
const char* remoteMeetingCaption() { return "Remote Support Session with Tarnwick (web meeting)"; }

QList<MenuRow> softwareHelpMenuRows()
{
    MenuRow help = subMenu("SoftwareHelp1", "", "S&oftware Help", MenuShown::Yes, MenuEnabled::Always);
    help.hint = QStringLiteral("Help topics");
    // "About" and this spacer both have an empty parent, so they sit on the menu bar itself;
    // "About" is enabled only while signed on.
    MenuRow spacer = menuSeparator("AboutSpacer", "");
    return {
        help,
        menuItem("TarnwickFREEsoftwaresupport1", "SoftwareHelp1", "Tarnwick (FREE Quorvane Software Support)",
                 [](TMainForm&) { TTarnwickSupportFrm::Show(); }),
        menuItem("WardmereexeLocationforUpdates1", "SoftwareHelp1", "Location of Your Wardmere.exe File  (for Updates)",
                 [](TMainForm&) { openProgramFolder(); }),
        menuItem("RemoteMeeting1", "SoftwareHelp1", remoteMeetingCaption(), [](TMainForm&) { openRemoteMeeting(); }),
        menuItem("About1", "", "About", [](TMainForm&) { TAboutBox::Show(); }, MenuShown::Yes, MenuEnabled::SignedOn),
        spacer,
    };
}
