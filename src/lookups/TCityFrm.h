#pragma once
// The areas of the jurisdiction; each user belongs to one.
#include "TluLookupFrm.h"

class TCityFrm : public TLookupScreen<TCityFrm> {
public:
    TCityFrm();
    static LookupScreenConfig screenConfig();
};

// The open "Area Names" screen; empty while it is closed.
inline constinit TCityFrm*& CityFrm = TCityFrm::instanceVariable();
