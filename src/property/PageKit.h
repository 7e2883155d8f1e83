#pragma once
// Small builders shared by the property screen's attachment pages.
#include <QString>

class Dataset;
class QLabel;
class QPushButton;
class QWidget;

namespace pagekit {

QLabel* label(QWidget* parent, const QString& text, const QString& name = {});
QLabel* boldLabel(QWidget* parent, const QString& text, const QString& name = {});
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
// The current row of an open, non-empty dataset exists.
bool hasRow(const Dataset* ds);

// The street list: with "Streets.txt" in the program folder and a current row
// of `ds`, the street chosen in the dialog is appended to `column` after
// `separator` (edit, no post). Nothing happens otherwise.
void appendStreet(QWidget* parent, Dataset* ds, const QString& column, const QString& separator);

} // namespace pagekit
