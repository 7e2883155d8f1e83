#pragma once
// The base of lookup screens: a maintenance screen whose query is editable in
// a grid that fills the window below the bar.
#include "TBaseFrm.h"

class DbGrid;

class TluBaseFrm : public TBaseFrm {
    Q_OBJECT
public:
    DbGrid* IB_Grid1 = nullptr;

protected:
    explicit TluBaseFrm(DatasetDef def);
    // Opens the query unless it is open already.
    void showEvent(QShowEvent* event) override;
};
