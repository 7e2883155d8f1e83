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

} // namespace pagekit
