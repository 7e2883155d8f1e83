#include "MenuLists.h"

#include "MainForm.h"
#include "TEmailListFrm.h"
#include "TNewListOfAllPropertiesFrm.h"

QList<MenuRow> listsMenuRows()
{
    using K = MenuRow::Kind;
    const auto properties = [](TMainForm&) { TNewListOfAllPropertiesFrm::ShowList(); };
    return {
        {K::Menu, QStringLiteral("Lists1"), {}, QStringLiteral("Lists"), {}, MenuShown::Yes, MenuEnabled::SignedOn,
         {}, {}},
        {K::Item, QStringLiteral("ListofAllProperties1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All Properties"), {}, MenuShown::Yes, MenuEnabled::Yes, {}, properties},
        {K::Item, QStringLiteral("Li1"), QStringLiteral("Lists1"),
         QStringLiteral("List of All Properties (include Multiple Addresses)"), {}, MenuShown::Hidden,
         MenuEnabled::Yes, {}, properties},
        {K::Item, QStringLiteral("EmailLists1"), QStringLiteral("Lists1"), QStringLiteral("E-mail Lists"), {},
         MenuShown::Hidden, MenuEnabled::Yes, {}, [](TMainForm&) { TEmailListFrm::launch(); }},
    };
}

void connectListScreens()
{
    TListScreen::userAreaProvider() = [] {
        ListUserArea a;
        if (MainForm) {
            MainForm->LookupUserArea();
            a.id = MainForm->UserAreaID;
            a.name = MainForm->UserAreaName;
        }
        return a;
    };
}
