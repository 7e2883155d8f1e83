#pragma once
// The titles of people on a property. Titles 3, 4 and 5 are the fixed roles
// (manager, management company, owner) that pages, triggers and procedures
// depend on, so they cannot be deleted.
#include "TluLookupFrm.h"

class TEntityType : public TLookupScreen<TEntityType> {
public:
    TEntityType();
    static LookupScreenConfig screenConfig();
    static bool isFixedRole(int titleId) { return titleId >= 3 && titleId <= 5; }
};

// The open titles screen; empty while it is closed.
inline constinit TEntityType*& EntityType = TEntityType::instanceVariable();
