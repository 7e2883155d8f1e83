#pragma once
// Text boxes over a column of limited length: what goes past the column is cut
// (what came last goes, as a line edit's length limit does, so a key typed into
// a full box is refused), and when more than one character came at once (a
// paste, a drop) the person is told. A box whose column keeps its text in
// another form (upper case) is given that form as it is typed, and the length
// counted is that of the text the column will hold.
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace textcap {

using Limit = std::function<int()>;       // the column's length; 0 or less: none
using Label = std::function<QString()>;   // the field as the screen names it
using Shape = std::function<QString(const QString&)>; // the form the column keeps typed text in

void watch(QLineEdit* edit, Limit limit, Label label, Shape shape = {});
void watch(QPlainTextEdit* memo, Limit limit, Label label);

// What the person is told.
QString cutMessage(const QString& label, int limit);

} // namespace textcap
