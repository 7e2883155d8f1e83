#pragma once
// The editors of the violation lookup tables (types, planned actions, police
// actions, resident status codes): one grid dialog configured per table. New
// keys come from the violations' generator. The caller refills its combo after.
#include "TGenericListForm.h"

class TViolationLookupEditor : public TGenericListForm {
    Q_OBJECT
public:
    enum Kind { ViolationTypes, PlannedActions, PoliceActions, ResidentStatus };

    TViolationLookupEditor(Kind kind, QWidget* owner);
    // Shows the editor of `kind` modally; it frees itself on closing.
    static void show(Kind kind, QWidget* owner);
};
