#pragma once
// The beats, each in one area chosen from a drop-down of the area names.
#include "TluLookupFrm.h"

class QComboBox;

class TBeatFrm : public TLookupScreen<TBeatFrm> {
public:
    TBeatFrm();
    static LookupScreenConfig screenConfig();
    // The look of the area column's drop-down.
    static void dressAreaDropDown(QComboBox* box);

    // The areas offered in the grid's area column.
    Dataset* qArea = nullptr;
};

// The open beats screen; empty while it is closed.
inline constinit TBeatFrm*& BeatFrm = TBeatFrm::instanceVariable();
