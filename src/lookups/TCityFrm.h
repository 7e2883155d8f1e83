#pragma once
// The areas of the jurisdiction; each user belongs to one.
#include "TluLookupFrm.h"

class TCityFrm : public TLookupScreen<TCityFrm> {
public:
    TCityFrm();
    static LookupScreenConfig screenConfig();
};
