/*
 * Supplies the "&Property" item between two pairs of spacers and links the property screen to the
 * signed-on user and the main window. connectPropertyScreen fills PropertyHost's callbacks with
 * lambdas that read MainForm each time they run. While MainForm is null they return empty text or
 * do nothing. registerProgrammePages runs last, after every callback is set.
 */
#include "MenuProperty.h"

#include "MainForm.h"
#include "ProgrammePages.h"
#include "PropertyHost.h"
#include "TPropertyFrm.h"

QList<MenuRow> propertyMenuRows()
{
    using K = MenuRow::Kind;
    // Rows are written as full aggregates in MenuRow's field order. Spacers carry only a name,
    // stay shown and are never enabled.
    return {
        {K::Spacer, QStringLiteral("PropertySpacer1"), {}, {}, {}, MenuShown::Yes, MenuEnabled::No, {}, {}},
        {K::Spacer, QStringLiteral("PropertySpacer2"), {}, {}, {}, MenuShown::Yes, MenuEnabled::No, {}, {}},
        {K::Item,
         QStringLiteral("Property1"),
         {},
         QStringLiteral("&Property"),
         {},
         MenuShown::Yes,
         MenuEnabled::SignedOn,
         {},
         [](TMainForm& f) { Property1Click(f); }},
        {K::Spacer, QStringLiteral("PropertySpacer3"), {}, {}, {}, MenuShown::Yes, MenuEnabled::No, {}, {}},
        {K::Spacer, QStringLiteral("PropertySpacer4"), {}, {}, {}, MenuShown::Yes, MenuEnabled::No, {}, {}},
    };
}

namespace {
// Null while there is no main window, so every lookup below yields an empty string instead of
// dereferencing it.
const TAppUser* appUser() { return MainForm ? MainForm->AppUser : nullptr; }
// `field` is a pointer to a QString member of TAppUser, so one helper serves every user field. For
// example, &TAppUser::DefaultZip yields the signed-on user's zip, or an empty string when there is
// no form or user.
QString userText(QString TAppUser::*field)
{
    const TAppUser* u = appUser();
    return u ? u->*field : QString();
}
} // namespace

void connectPropertyScreen()
{
    PropertyHost& h = propertyHost();
    h.userName = [] { return userText(&TAppUser::UserName); };
    h.agencyCountry = [] { return userText(&TAppUser::AgencyCountry); };
    h.defaultCity = [] { return userText(&TAppUser::DefaultCity); };
    h.defaultState = [] { return userText(&TAppUser::DefaultState); };
    h.defaultZip = [] { return userText(&TAppUser::DefaultZip); };
    h.userEmail = [] { return userText(&TAppUser::EMailAddress); };
    // The two loaders act on the main window only while it exists; with no MainForm the call does
    // nothing.
    h.loadAgencyCountry = [] {
        if (MainForm)
            MainForm->LoadAgencyCountry();
    };
    h.lookupUserArea = [] {
        if (MainForm)
            MainForm->LookupUserArea();
    };
    h.mainUserAreaName = [] { return MainForm ? MainForm->UserAreaName : QString(); };
    registerProgrammePages();
}

void Property1Click(TMainForm&) { TPropertyFrm::PropertyCommand(); }
