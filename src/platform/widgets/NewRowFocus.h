#pragma once
// After a button starts a new row ("Add ...", the bar's "+"), what is typed next
// goes into that row: the cursor moves to its first field to be typed in the
// button's window, in tab order - a bound edit box, or the current cell of the
// row's grid opened for editing. The focus is only taken from a button (or from
// nowhere), never out of another editor, so the next blank types a blank and
// does not press the button again.
class Dataset;
class QWidget;

namespace newrow {

// Bound controls and grids call this for their dataset; the first call watches it.
void watch(Dataset* ds);
// Moves the focus into the current new row of `ds` now, in the window of `from`
// (or the window that has the focus); false when no field of the row shows there.
bool focusFirstField(Dataset* ds, QWidget* from = nullptr);
// A text box that takes typing (not read-only).
bool takesTyping(QWidget* w);
// The first field inside `within`, in tab order, that takes typing: a text box
// or an editable grid; null when there is none.
QWidget* firstField(QWidget* within);

} // namespace newrow
