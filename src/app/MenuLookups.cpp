#include "MenuLookups.h"

#include "DM1Rules.h"
#include "MainForm.h"
#include "TActivityStatusFrm.h"
#include "TAgencyFrm.h"
#include "TAuthUsersFrm.h"
#include "TBeatFrm.h"
#include "TCityFrm.h"
#include "TDefaultPropertySettingsFrm.h"
#include "TContactFrm.h"
#include "TContactTypeFrm.h"
#include "TEntityType.h"
#include "TNewListOfAllAgenciesFrm.h"
#include "TPropTypeFrm.h"
#include "TSignsPostedFrm.h"

namespace {
MenuRow item(const char* name, const char* parent, const char* caption,
             std::function<void(TMainForm&)> handler)
{
    MenuRow r;
    r.kind = MenuRow::Item;
    r.name = QString::fromLatin1(name);
    r.parent = QString::fromLatin1(parent);
    r.caption = QString::fromLatin1(caption);
    r.handler = std::move(handler);
    return r;
}

MenuRow hidden(MenuRow r)
{
    r.shown = MenuShown::Hidden;
    return r;
}

MenuRow menu(const char* name, const char* caption)
{
    MenuRow r;
    r.kind = MenuRow::Menu;
    r.name = QString::fromLatin1(name);
    r.caption = QString::fromLatin1(caption);
    r.enabled = MenuEnabled::SignedOn;
    return r;
}
} // namespace

QList<MenuRow> setupLookupMenuRows()
{
    return {
        menu("Setup1", "Setup"),
        item("InitialInstall1", "Setup1", "Your Agency Information", [](TMainForm&) { TAgencyFrm::launch(); }),
        hidden(item("DefaultSettings2", "Setup1", "Default Settings",
                    [](TMainForm&) { TDefaultPropertySettingsFrm::launch(); })),
        item("SetupArea", "Setup1", "Areas ", [](TMainForm&) { TCityFrm::launch(); }),
        item("SetupBeat", "Setup1", "Beats", [](TMainForm&) { TBeatFrm::launch(); }),
        item("Type1", "Setup1", "Types (of Properties)", [](TMainForm&) { TPropTypeFrm::launch(); }),
        item("EntityType1", "Setup1", "Titles  (Mgr, Owner, etc.) ",
             [](TMainForm&) { TEntityType::launch(); }),
        item("ActivieStatus", "Setup1", "Activity Status", [](TMainForm&) { TActivityStatusFrm::launch(); }),
        item("SignsPostedStatus1", "Setup1", "Signs Posted Status",
             [](TMainForm&) { TSignsPostedFrm::launch(); }),
        item("AuthorizedUsers2", "Setup1", "Authorized Users", [](TMainForm&) { TAuthUsersFrm::launch(); }),
    };
}

QList<MenuRow> contactsLookupMenuRows()
{
    return {
        menu("Contacts1", "Contacts"),
        item("IndividualAgencywithContactNames1", "Contacts1", "Individual Agency (with Contact Names)",
             [](TMainForm&) { TContactFrm::launch(); }),
        item("ListofAllAgencies1", "Contacts1", "List of All Agencies",
             [](TMainForm&) { TNewListOfAllAgenciesFrm::ShowFromMenu(); }),
        item("ContactTitlesCoordinatoretc1", "Contacts1", "Contact Titles  (Coordinator, etc)",
             [](TMainForm&) { TContactTypeFrm::launch(); }),
    };
}

void wireDM1RulesToMainForm()
{
    TDM1Rules* rules = dm1Rules();
    if (!rules)
        return;
    rules->userName = [] { return MainForm && MainForm->AppUser ? MainForm->AppUser->UserName : QString(); };
    rules->userAreaId = [] { return MainForm ? MainForm->UserAreaID : 0; };
    rules->userAreaName = [] { return MainForm ? MainForm->UserAreaName : QString(); };
}
