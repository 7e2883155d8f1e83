#pragma once
// The label stocks every label screen offers, in the order the screens list
// them (not sorted). Sheet layouts come from the report engine's presets
// (LabelGeometry::preset); some stocks have none.
#include <QStringList>

class QComboBox;

const QStringList& LabelStockList();
// Replaces the combo's items by the stock list.
void FillLabelStockList(QComboBox* combo);
