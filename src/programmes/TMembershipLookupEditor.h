#pragma once
// The editors of the membership lookup tables (membership types, trainers,
// compensation types, member agencies and the three lists of transaction
// descriptions): one grid dialog configured per table. New keys come from the
// memberships' generator; the caller reloads its combo afterwards.
#include "TGenericListForm.h"

class TMembershipLookupEditor : public TGenericListForm {
    Q_OBJECT
public:
    enum Kind {
        MembershipTypes,
        Trainers,
        CompensationTypes,
        MemberAgencies,
        MiscDescriptions,
        DebitDescriptions,
        CreditDescriptions,
    };

    TMembershipLookupEditor(Kind kind, QWidget* owner);
    // Shows the editor of `kind` modally; it frees itself on closing.
    static void show(Kind kind, QWidget* owner = nullptr);
    // The editor of the transaction descriptions of a transaction kind (0 misc,
    // 1 debit, 2 credit).
    static Kind descriptionsOf(int transactionKind);
};
