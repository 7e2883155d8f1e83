#pragma once
// A plain date picker as the screens show one: a calendar to drop down and the
// date as two-digit month, two-digit day and four-digit year.
#include <QString>

class QDateEdit;
class QWidget;

QDateEdit* newDatePicker(QWidget* parent, const QString& objectName);
