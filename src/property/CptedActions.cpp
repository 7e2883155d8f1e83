/*
 * Applies the CPTED screens' bulk item and date changes to the datasets passed in, and deletes all
 * items of an inspection through the items' connection. Only MarkAllItemsDone posts; the date
 * setters leave their changes unposted.
 */
#include "CptedActions.h"

#include "Dataset.h"

#include <QVariantList>

namespace cpted {

namespace {

const QString kDone = QStringLiteral("ITEM_DONE");
const QString kDoneDate = QStringLiteral("DONE_DATE");
const QString kItemId = QStringLiteral("CPTED_ITEMS_ID");

// A date counts as empty whenever asDate gives no valid QDate.
bool emptyDate(const Dataset& ds, const QString& column) { return !ds.asDate(column).isValid(); }

} // namespace

void MarkAllItemsDone(Dataset& inspections, Dataset& items, const QDate& chosen)
{
    if (!inspections.isOpen() || inspections.isEmpty())
        return;
    Dataset* property = inspections.master();
    Dataset::ControlsGuard g1(property);
    Dataset::ControlsGuard g2(&inspections);
    Dataset::ControlsGuard g3(&items);

    if (items.isOpen()) {
        items.checkBrowseMode();
        // The keys first: a posted item may leave a not-done view, and the rules
        // re-read the list as they go.
        QVariantList keys;
        const int key = items.columnIndex(kItemId);
        for (int r = 0; r < items.recordCount(); ++r)
            keys << items.rowValue(r, key);
        // Each saved key is located again before its item is changed. A key no longer listed is
        // skipped, and an item already done with a date is not posted.
        for (const QVariant& k : keys) {
            if (!items.locate(kItemId, k))
                continue;
            const bool done = items.asString(kDone) == QLatin1String("Y");
            const bool noDate = emptyDate(items, kDoneDate);
            if (done && !noDate)
                continue;
            // Only the missing half is written, so an item already marked Y but without a date
            // gets just the date.
            if (!done)
                items.setValue(kDone, QStringLiteral("Y"));
            if (noDate)
                items.setValue(kDoneDate, chosen);
            items.post();
        }
        items.first();
    }

    // Finish and renewal dates are always overwritten. Renewal is chosen plus 365 days rather than
    // NextRenewal, so across a 29 February it lands a day before the same calendar date.
    inspections.edit();
    if (emptyDate(inspections, QStringLiteral("CK_BACK_DATE")))
        inspections.setValue(QStringLiteral("CK_BACK_DATE"), chosen);
    inspections.setValue(QStringLiteral("FINISH_DATE"), chosen);
    inspections.setValue(QStringLiteral("RENEWAL_DATE"), chosen.addDays(365));
    inspections.post();
    inspections.refresh();
}

void MarkInspectionDatesDone(Dataset& inspections, const QDate& chosen)
{
    if (!inspections.isOpen() || inspections.isEmpty())
        return;
    // The meeting date is filled before the renewal check, so an empty renewal becomes the meeting
    // date plus 365 days, including a meeting date just set to chosen.
    for (const char* column : {"CK_BACK_DATE", "FINISH_DATE", "MEETING_DATE"})
        if (emptyDate(inspections, QLatin1String(column)))
            inspections.setValue(QLatin1String(column), chosen);
    if (emptyDate(inspections, QStringLiteral("RENEWAL_DATE")))
        inspections.setValue(QStringLiteral("RENEWAL_DATE"),
                             inspections.asDate(QStringLiteral("MEETING_DATE")).addDays(365));
}

QDate NextRenewal(const QDate& meeting) { return meeting.addYears(1); }

QString NoMeetingDateText()
{
    return QStringLiteral("You need to enter a Meeting Date before you can set a Next Renewal Date");
}

bool SetExpirationDate(Dataset& inspections)
{
    // A closed or empty inspection list returns true, because there is nothing to set, which is
    // different from the missing-meeting case.
    if (!inspections.isOpen() || inspections.isEmpty())
        return true;
    const QDate meeting = inspections.asDate(QStringLiteral("MEETING_DATE"));
    if (!meeting.isValid())
        return false;
    inspections.setValue(QStringLiteral("RENEWAL_DATE"), NextRenewal(meeting));
    return true;
}

void ClearAllItems(Dataset& items, int inspectionId)
{
    Connection* c = items.connection();
    if (!c)
        return;
    // Every item row of the inspection is deleted in one statement, and the items dataset is then
    // re-read. Without a connection, nothing happens.
    Dataset::execute(QStringLiteral("CPTED item"), *c, QStringLiteral("DELETE FROM CPTED_ITEMS WHERE INSPECTION_ID = :CIID"),
                     {{QStringLiteral("CIID"), inspectionId}});
    items.refresh();
}

} // namespace cpted
