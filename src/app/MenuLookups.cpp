/*
 * Builds the "Setup" and "Contacts" menu rows and connects the data module's rules to the main
 * window's user and area. Both submenus take subMenu's default, enabled only while signed on.
 * Their items launch lookup-table screens or call notBuiltHere.
 */
#include "MenuLookups.h"

#include "DM1Rules.h"
#include "MainForm.h"
#include "TActivityStatusFrm.h"
#include "TBeatFrm.h"
#include "TCityFrm.h"
#include "TContactFrm.h"
#include "TContactTypeFrm.h"
#include "TEntityType.h"
#include "TNewListOfAllAgenciesFrm.h"
#include "TPropTypeFrm.h"
#include "TSignsPostedFrm.h"


QList<MenuRow> setupLookupMenuRows()
{
    // Items keep menuItem's default Yes enabling, so only the submenu's SignedOn rule gates them.
    return {
        subMenu("Setup1", "", "Setup"),
        menuItem("InitialInstall1", "Setup1", "Your Agency Information", notBuiltHere("Your Agency Information")),
        menuItem("DefaultSettings2", "Setup1", "Default Settings", notBuiltHere("Default Settings"), MenuShown::Hidden),
        menuItem("SetupArea", "Setup1", "Areas ", [](TMainForm&) { TCityFrm::launch(); }),
        menuItem("SetupBeat", "Setup1", "Beats", [](TMainForm&) { TBeatFrm::launch(); }),
        menuItem("Type1", "Setup1", "Types (of Properties)", [](TMainForm&) { TPropTypeFrm::launch(); }),
        menuItem("EntityType1", "Setup1", "Titles  (Mgr, Owner, etc.) ",
             [](TMainForm&) { TEntityType::launch(); }),
        menuItem("ActivieStatus", "Setup1", "Activity Status", [](TMainForm&) { TActivityStatusFrm::launch(); }),
        menuItem("SignsPostedStatus1", "Setup1", "Signs Posted Status",
             [](TMainForm&) { TSignsPostedFrm::launch(); }),
        menuItem("AuthorizedUsers2", "Setup1", "Authorized Users", notBuiltHere("Authorized Users")),
    };
}

// The menu item calls ShowFromMenu, while the agency screen's list hook calls ShowFromContacts.
QList<MenuRow> contactsLookupMenuRows()
{
    return {
        subMenu("Contacts1", "", "Contacts"),
        menuItem("IndividualAgencywithContactNames1", "Contacts1", "Individual Agency (with Contact Names)",
             [](TMainForm&) { TContactFrm::launch(); }),
        menuItem("ListofAllAgencies1", "Contacts1", "List of All Agencies",
             [](TMainForm&) { TNewListOfAllAgenciesFrm::ShowFromMenu(); }),
        menuItem("ListofAllContacts1", "Contacts1", "List of All Contacts", notBuiltHere("List of All Contacts"),
                 MenuShown::Hidden),
        // Hidden and disabled; it never had a command.
        menuItem("AllContactsReport1", "Contacts1", "All Contacts Report", {}, MenuShown::Hidden, MenuEnabled::No),
        menuItem("ContactTitlesCoordinatoretc1", "Contacts1", "Contact Titles  (Coordinator, etc)",
             [](TMainForm&) { TContactTypeFrm::launch(); }),
    };
}

void wireDM1RulesToMainForm()
{
    TDM1Rules* rules = dm1Rules();
    // With no rules object nothing is wired.
    if (!rules)
        return;
    // Each callback reads MainForm when called, so a new sign-on or area shows at once. Without
    // MainForm or AppUser the name is empty; without MainForm the area id is 0 and its name empty.
    rules->userName = [] { return MainForm && MainForm->AppUser ? MainForm->AppUser->UserName : QString(); };
    rules->userAreaId = [] { return MainForm ? MainForm->UserAreaID : 0; };
    rules->userAreaName = [] { return MainForm ? MainForm->UserAreaName : QString(); };
}
