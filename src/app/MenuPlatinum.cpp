/*
 * Builds the "Platinum" menu as a flat list of rows. The submenu row "Platinum1" has no parent and
 * comes first. Each item names "Platinum1" as its parent, and its command is whatever notBuiltHere
 * returns for its caption.
 */
#include "MenuPlatinum.h"

QList<MenuRow> platinumMenuRows()
{
    // Only the "Compensation Types" row is passed MenuShown::Hidden and MenuEnabled::No; the other
    // items keep menuItem's own states.
    return {
        subMenu("Platinum1", "", "Platinum"),
        menuItem("AgencyLsit1", "Platinum1", "Member Agencies", notBuiltHere("Member Agencies")),
        menuItem("rainersAgents1", "Platinum1", "Trainer Names", notBuiltHere("Trainer Names")),
        // The caption's spelling is the one users know.
        menuItem("Membersip1", "Platinum1", "Memebership Descriptions", notBuiltHere("Memebership Descriptions")),
        menuItem("CompensationTypes1", "Platinum1", "Compensation Types", notBuiltHere("Compensation Types"),
                 MenuShown::Hidden, MenuEnabled::No),
        menuItem("TransactionTypes1", "Platinum1", "Debit Transaction Descriptions",
                 notBuiltHere("Debit Transaction Descriptions")),
        menuItem("CreditTransactionDescriptions1", "Platinum1", "Credit Transaction Descriptions",
                 notBuiltHere("Credit Transaction Descriptions")),
        menuItem("MiscTransactionDescriptions1", "Platinum1", "Misc Transaction Descriptions",
                 notBuiltHere("Misc Transaction Descriptions")),
    };
}
