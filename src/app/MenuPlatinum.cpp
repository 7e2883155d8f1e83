#include "MenuPlatinum.h"

#include "TMembershipLookupEditor.h"

QList<MenuRow> platinumMenuRows()
{
    using K = MenuRow::Kind;
    using E = TMembershipLookupEditor;
    const auto editor = [](E::Kind kind) { return [kind](TMainForm&) { E::show(kind); }; };
    const QString menu = QStringLiteral("Platinum1");
    return {
        {K::Menu, menu, {}, QStringLiteral("Platinum"), {}, MenuShown::Yes, MenuEnabled::SignedOn, {}, {}},
        {K::Item, QStringLiteral("AgencyLsit1"), menu, QStringLiteral("Member Agencies"), {}, MenuShown::Yes,
         MenuEnabled::Yes, {}, editor(E::MemberAgencies)},
        {K::Item, QStringLiteral("rainersAgents1"), menu, QStringLiteral("Trainer Names"), {}, MenuShown::Yes,
         MenuEnabled::Yes, {}, editor(E::Trainers)},
        {K::Item, QStringLiteral("Membersip1"), menu, QStringLiteral("Memebership Descriptions"), {}, MenuShown::Yes,
         MenuEnabled::Yes, {}, editor(E::MembershipTypes)},
        {K::Item, QStringLiteral("CompensationTypes1"), menu, QStringLiteral("Compensation Types"), {},
         MenuShown::Hidden, MenuEnabled::No, {}, editor(E::CompensationTypes)},
        {K::Item, QStringLiteral("TransactionTypes1"), menu, QStringLiteral("Debit Transaction Descriptions"), {},
         MenuShown::Yes, MenuEnabled::Yes, {}, editor(E::DebitDescriptions)},
        {K::Item, QStringLiteral("CreditTransactionDescriptions1"), menu,
         QStringLiteral("Credit Transaction Descriptions"), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         editor(E::CreditDescriptions)},
        {K::Item, QStringLiteral("MiscTransactionDescriptions1"), menu,
         QStringLiteral("Misc Transaction Descriptions"), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         editor(E::MiscDescriptions)},
    };
}
