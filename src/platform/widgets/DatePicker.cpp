/*
 * Makes a calendar drop-down date edit showing dates as two-digit month, day and four-digit year.
 */
#include "DatePicker.h"

#include <QDateEdit>

QDateEdit* newDatePicker(QWidget* parent, const QString& objectName)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return d;
}
