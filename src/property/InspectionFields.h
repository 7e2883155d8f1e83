#pragma once
// The fields of one CPTED inspection (title, inspector, the five dates) as the
// "All CPTEDs" page and the "Edit Dates" dialog show them.
#include <QString>

class Dataset;
class QGridLayout;
class QWidget;

namespace cpted {

// Adds the labelled, data-aware fields of the current row of `inspections` to
// `grid` from `row` on (two columns of label and field); the inspector picker
// lists `users`. Returns the next free row.
int addInspectionFields(QWidget* parent, QGridLayout* grid, int row, Dataset* inspections, Dataset* users);

} // namespace cpted
