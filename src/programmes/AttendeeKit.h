#pragma once
// What the training screen and its two attendee dialogs share: the attendee
// statements (every value bound, so "O'Hara" is stored as typed) and the title
// lists of their combos.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class TLcComboBox;

// The texts and title of one attendee as the dialogs edit them.
struct AttendeeFields {
    QString firstName;
    QString lastName;
    QString propertyName;
    QString address;
    QString city;
    QString state;
    QString zip;
    QString phone;
    QString comment;
    QString email;
    int titleId = 0;
};

// Tells an open training screen that attendees were added elsewhere (a class
// picker opened from a property's people page), so that it reads its lists again.
class AttendeeNews : public QObject {
    Q_OBJECT
signals:
    void added();
};

namespace attendees {

AttendeeNews& news();

// A new attendee of class `classId`; `entityId` 0 leaves the person link empty
// (an attendee typed in by hand). Adding and removing store the class's count.
void insert(int classId, const AttendeeFields& a, int propertyId, int entityId);
// The texts and title of attendee `attendeeId`; its property, person and class stay.
void update(int attendeeId, const AttendeeFields& a);
void remove(int attendeeId);
// The date of class `classId` as phase-1 date of each person in `entityIds`.
void updatePhase1(int classId, const QList<int>& entityIds);

// (key, title) of every attendee title, in table order.
QList<QPair<int, QString>> titles();
// The titles into `combo`, after "All" (key -1) when `withAll`; the first entry selected.
void fillTitles(TLcComboBox* combo, bool withAll);

} // namespace attendees
