#pragma once
// The beats, each in one area chosen from a drop-down of the area names.
#include "TluLookupFrm.h"

class TBeatFrm : public TLookupScreen<TBeatFrm> {
public:
    TBeatFrm();
    static LookupScreenConfig screenConfig();

    // The areas offered in the grid's area column.
    Dataset* qArea = nullptr;
};
