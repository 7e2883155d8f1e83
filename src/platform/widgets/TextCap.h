#pragma once
// Text boxes over a column of limited length: what goes past the column is cut
// (what came last goes, as a line edit's length limit does), and when more
// than one character came at once (a paste, a drop) the person is told.
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace textcap {

using Limit = std::function<int()>;       // the column's length; 0 or less: none
using Label = std::function<QString()>;   // the field as the screen names it

void watch(QLineEdit* edit, Limit limit, Label label);
void watch(QPlainTextEdit* memo, Limit limit, Label label);

// What the person is told.
QString cutMessage(const QString& label, int limit);

} // namespace textcap
