#pragma once
// The label a screen shows for a control, so that messages name a field as
// the person sees it.
#include <QString>

class QWidget;

namespace fieldlabel {

// A label whose buddy the control is, the label of its form row, or the label
// just left of it or just above it in its layout; without mnemonics, a closing
// colon or extra blanks. Empty when the control has none.
QString shownLabel(const QWidget* control);

// Label text as a message quotes it: "&Amount:" gives "Amount".
QString plainText(const QString& labelText);

} // namespace fieldlabel
