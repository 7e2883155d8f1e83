#include "MenuLabels.h"

#include "TEmailListFrm.h"
#include "TrptPropertyLabels.h"

QList<MenuRow> listsMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Menu, QStringLiteral("Lists1"), {}, QStringLiteral("Lists"), {}, MenuShown::Yes, MenuEnabled::SignedOn,
         {}, {}},
        {K::Item, QStringLiteral("EmailLists1"), QStringLiteral("Lists1"), QStringLiteral("E-mail Lists"), {},
         MenuShown::Hidden, MenuEnabled::Yes, {}, [](TMainForm&) { TEmailListFrm::launch(); }},
    };
}

QList<MenuRow> labelsMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Item, QStringLiteral("Labels1"), {}, QStringLiteral("Labels"), {}, MenuShown::Hidden,
         MenuEnabled::SignedOn, {}, [](TMainForm&) { TrptPropertyLabels::launch(); }},
    };
}
