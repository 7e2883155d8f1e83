#pragma once
// The activity statuses a property can have.
#include "TluLookupFrm.h"

class TActivityStatusFrm : public TLookupScreen<TActivityStatusFrm> {
public:
    TActivityStatusFrm();
    static LookupScreenConfig screenConfig();
};

// The open activity status screen; empty while it is closed.
inline constinit TActivityStatusFrm*& ActivityStatusFrm = TActivityStatusFrm::instanceVariable();
