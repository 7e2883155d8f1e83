#pragma once
// What the CPTED screens do to an inspection and its items, apart from the
// screens: the two "mark all done" forms, the next renewal date and the clearing
// of all items. Each works on the shared datasets and writes what the screen's
// button writes.
#include <QDate>
#include <QString>

class Dataset;

namespace cpted {

// The items of the current inspection (those listed, under any filter): each not
// done becomes done, each without a done date gets `chosen`; every changed item
// is posted, so the item rules run. Then the inspection gets `chosen` as check-back
// date when it has none, `chosen` as finish and `chosen` + 365 as renewal date,
// and is posted.
void MarkAllItemsDone(Dataset& inspections, Dataset& items, const QDate& chosen);

// The inspection's empty dates only: check back, finish and meeting := `chosen`,
// renewal := meeting + 365. Left in edit, unposted.
void MarkInspectionDatesDone(Dataset& inspections, const QDate& chosen);

// The meeting date one calendar year on (29 February gives 28 February).
QDate NextRenewal(const QDate& meeting);

// Writes NextRenewal of the meeting date into the renewal date (unposted).
// False, with nothing written, when the inspection has no meeting date.
bool SetExpirationDate(Dataset& inspections);
QString NoMeetingDateText();

// Deletes every item of the inspection `inspectionId` (their photos go with them).
void ClearAllItems(Dataset& items, int inspectionId);

} // namespace cpted
