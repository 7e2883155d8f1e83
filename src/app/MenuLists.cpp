/*
 * Builds the "Lists" menu rows and connects the list screens to the main window. listsMenuRows
 * sends each item to a list screen's call, to notBuiltHere or to nothing. connectListScreens
 * installs callbacks into TListScreen, the property host and TContactFrm, so those screens reach
 * MainForm and each other through them. Those callbacks read MainForm only when called and return
 * defaults while it is null.
 */
#include "MenuLists.h"

#include "MainForm.h"
#include "PropertyHost.h"
#include "TEmailListFrm.h"
#include "DM1.h"
#include "Dataset.h"
#include "TContactFrm.h"
#include "TNewListOfAllAgenciesFrm.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "TNewListOfNotesFrm.h"
#include "TNewListOfPeopleFrm.h"
#include "TNewListOfViolationsFrm.h"
#include "TViolationCalculatorDlg.h"

namespace {

// The calculator over every property; the current property goes along unused
// (none while the property list is closed).
void showAllViolators()
{
    // DM1 may be null, and the property dataset may be closed or empty; in each of these cases the
    // id is 0.
    Dataset* p = DM1 ? DM1->qProperty : nullptr;
    // Example: an open dataset whose current row has PROPERTY_ID 42 passes 42; a closed dataset
    // passes 0.
    const int id = p && p->isOpen() && !p->isEmpty() ? p->asInt(QStringLiteral("PROPERTY_ID")) : 0;
    TViolationCalculatorDlg::ShowFor(QStringLiteral("All Properties"), true, id);
}

} // namespace

QList<MenuRow> listsMenuRows()
{
    using K = MenuRow::Kind;
    // One lambda serves both the visible list item and the hidden "include Multiple Addresses"
    // item, so both open the same list.
    const auto properties = [](TMainForm&) { TNewListOfAllPropertiesFrm::ShowList(); };
    // The violations and violators items show only when "Streets.txt" is in the program folder.
    // FaxLists1 has no handler, so it would do nothing even if shown.
    return {
        {K::Menu, QStringLiteral("Lists1"), {}, QStringLiteral("Lists"), {}, MenuShown::Yes, MenuEnabled::SignedOn,
         {}, {}},
        {K::Item, QStringLiteral("ListofAllProperties1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All Properties"), {}, MenuShown::Yes, MenuEnabled::Yes, {}, properties},
        {K::Item, QStringLiteral("Li1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All Properties (include Multiple Addresses)"), {}, MenuShown::Hidden,
         MenuEnabled::Yes, {}, properties},
        {K::Item, QStringLiteral("ListofPeopleCompanies1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All People / Companies"), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         [](TMainForm&) { TNewListOfPeopleFrm::ShowList(); }},
        {K::Item, QStringLiteral("ListofAllNotes1"), QStringLiteral("Lists1"), QStringLiteral("List of All Notes"), {},
         MenuShown::Yes, MenuEnabled::Yes, {}, [](TMainForm&) { TNewListOfNotesFrm::ShowList(); }},
        menuItem("ListofAllDocuments1", "Lists1", "List of All Documents", notBuiltHere("List of All Documents"),
                 MenuShown::Hidden),
        menuItem("ListofAllPropertiesbyType1", "Lists1", "Summary of Properties -- by Property Type",
                 notBuiltHere("Summary of Properties -- by Property Type"), MenuShown::Hidden, MenuEnabled::No),
        menuItem("SummaryofPropertiesbyBeat1", "Lists1", "Summary of Properties -- by Beat",
                 notBuiltHere("Summary of Properties -- by Beat"), MenuShown::Hidden, MenuEnabled::No),
        {K::Item, QStringLiteral("EmailLists1"), QStringLiteral("Lists1"), QStringLiteral("E-mail Lists"), {},
         MenuShown::Hidden, MenuEnabled::Yes, {}, [](TMainForm&) { TEmailListFrm::launch(); }},
        menuItem("FaxLists1", "Lists1", "Fax # Lists", {}, MenuShown::Hidden, MenuEnabled::No),
        {K::Item, QStringLiteral("ListofAllViolations1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All Violations"), {}, MenuShown::WhenStreetsFile, MenuEnabled::Yes, {},
         [](TMainForm&) { TNewListOfViolationsFrm::ShowList(); }},
        {K::Item, QStringLiteral("ListofAllViolators1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All Violators"), {}, MenuShown::WhenStreetsFile, MenuEnabled::Yes, {},
         [](TMainForm&) { showAllViolators(); }},
        menuItem("ListofAllTransactions1", "Lists1", "List of All Transactions",
                 notBuiltHere("List of All Transactions")),
        menuItem("ListofAllMemberBalances1", "Lists1", "List of All Member Balances",
                 notBuiltHere("List of All Member Balances")),
    };
}

void connectListScreens()
{
    // Calls LookupUserArea on each request, so the area is read afresh each time. With no main
    // window the provider returns a default-constructed ListUserArea.
    TListScreen::userAreaProvider() = [] {
        ListUserArea a;
        if (MainForm) {
            MainForm->LookupUserArea();
            a.id = MainForm->UserAreaID;
            a.name = MainForm->UserAreaName;
        }
        return a;
    };
    // The property screen's "Go To Another Property" and "Go To Another Person".
    PropertyHost& h = propertyHost();
    // The property screen's hook uses GoToList, while the menu item uses ShowList.
    h.showPropertyList = [] { TNewListOfAllPropertiesFrm::GoToList(); };
    h.showPeopleList = [] { TNewListOfPeopleFrm::ShowList(); };
    // The agency screen's "   List of All Agencies".
    TContactFrm::agencyListHook() = [] { TNewListOfAllAgenciesFrm::ShowFromContacts(); };
}
