#pragma once
// Small pieces shared by the violation screens. Their key/description combos
// stand in for data-aware lookups: they are filled from a two-column statement
// and copy the chosen key into a column of the screen's row.
#include "DatasetDef.h"

#include <QString>

class Dataset;
class QLabel;
class QWidget;
class TLcComboBox;

namespace violations {

// Refills `combo` from `sql` (key = first column, text = second), selecting the
// earlier choice again. `loading` is set meanwhile (also on failure).
void refillCombo(TLcComboBox* combo, const QString& sql, bool& loading);
// Selects the key held in `column` (a null, or a key no item carries, clears the
// selection) with `loading` set.
void rowToCombo(TLcComboBox* combo, Dataset* ds, const QString& column, bool& loading);
// A choice: writes the combo's key into `column`, putting the row into edit.
// Nothing happens while loading, on a closed dataset, or when the row holds it.
void comboToRow(TLcComboBox* combo, Dataset* ds, const QString& column, bool loading);

// The raised heading panel of the violation screens.
QLabel* headingPanel(QWidget* parent, const QString& text);

// A 1/0 column shown as a check box.
ColumnDef flagColumn(const QString& column);
// A date or timestamp column shown as a date.
ColumnDef dateColumn(const QString& column);

} // namespace violations
