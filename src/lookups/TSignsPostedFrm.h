#pragma once
// The statuses of the programme's signs on a property.
#include "TluLookupFrm.h"

class TSignsPostedFrm : public TLookupScreen<TSignsPostedFrm> {
public:
    TSignsPostedFrm();
    static LookupScreenConfig screenConfig();
};

// The open signs posted screen; empty while it is closed.
inline constinit TSignsPostedFrm*& SignsPostedFrm = TSignsPostedFrm::instanceVariable();
