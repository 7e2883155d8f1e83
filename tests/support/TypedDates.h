#pragma once
// Dates typed into a bound date box the way a person types them: a click into
// the box, Ctrl+A over a date already there, the keys, then Tab to leave it.
#include <QDate>
#include <QList>
#include <QString>

class DbDateEdit;

struct TypedDate {
    const char* name;
    QDate before;   // the stored date when the box is entered (invalid: none)
    QString keys;   // typed; an empty text presses Delete
    QDate stored;   // what the database holds after the save (invalid: NULL)
    bool refused;   // one message, the text kept and the focus back in the box
};

// Empty box, full box, digits only, an impossible date, a cleared box.
QList<TypedDate> typedDateCases();

// Clicks into `box`, selects what it shows, types the keys and presses Tab.
void typeDate(DbDateEdit* box, const TypedDate& c);
