#include "MenuPlatinum.h"

#include "TMembershipLookupEditor.h"

namespace {

MenuHandler editor(TMembershipLookupEditor::Kind kind)
{
    return [kind](TMainForm&) { TMembershipLookupEditor::show(kind); };
}

} // namespace

QList<MenuRow> platinumMenuRows()
{
    using E = TMembershipLookupEditor;
    return {
        subMenu("Platinum1", "", "Platinum"),
        menuItem("AgencyLsit1", "Platinum1", "Member Agencies", editor(E::MemberAgencies)),
        menuItem("rainersAgents1", "Platinum1", "Trainer Names", editor(E::Trainers)),
        // The caption's spelling is the one users know.
        menuItem("Membersip1", "Platinum1", "Memebership Descriptions", editor(E::MembershipTypes)),
        menuItem("CompensationTypes1", "Platinum1", "Compensation Types", editor(E::CompensationTypes),
                 MenuShown::Hidden, MenuEnabled::No),
        menuItem("TransactionTypes1", "Platinum1", "Debit Transaction Descriptions", editor(E::DebitDescriptions)),
        menuItem("CreditTransactionDescriptions1", "Platinum1", "Credit Transaction Descriptions",
                 editor(E::CreditDescriptions)),
        menuItem("MiscTransactionDescriptions1", "Platinum1", "Misc Transaction Descriptions",
                 editor(E::MiscDescriptions)),
    };
}
