/*
 * Holds the handlers of the programme datasets in handlers_, keyed by dataset name plus event name
 * (for example "qEventsNewRecord"), and binds them to the registry's datasets through bind().
 * Handlers reach other datasets by name through ds() and read the signed-on user from the
 * property-file rules when those exist. Most handlers fill defaults on a new row, stamp dates
 * before a post, or refresh and relocate after one. The inspection handlers derive an inspection's
 * finish, renewal and check-back dates from the done flags of its items. The constructor fills the
 * table before publishing the instance through a guarded pointer.
 */
#include "DM1ProgrammeRules.h"

#include "DM1Datasets.h"
#include "DM1Rules.h"
#include "Dataset.h"
#include "ProgrammeViews.h"

#include <QDate>
#include <QPointer>

#include <memory>
#include <vector>

using namespace rulestep;

namespace {

// Set by the constructor; a later instance replaces an earlier one, and being a QPointer it reads
// null once the instance it holds is destroyed.
QPointer<TDM1ProgrammeRules> g_programmeRules;

// The value every "Y"/"N" flag here is compared with; the comparisons are exact, so a lowercase
// "y" does not count as done.
const QString kDone = QStringLiteral("Y");

// Controls of the pre-defined lists screen, by level.
const QStringList kListControls = {"nbNewSimpleCptedList", "btnNewSimpleCptedList", "ubNewSimpleCptedList"};
// The three levels lock each other: a new row on one level disables the controls of the other two,
// as set up in defineHandlers.
const QStringList kCatgControls = {"nbNewSimpleCptedCatg", "btnNewSimpleCptedCatg", "ubNewSimpleCptedCatg"};
const QStringList kItemControls = {"nbNewSimpleCptedItem", "btnNewSimpleCptedItem", "ubNewSimpleCptedItem"};

// Enables the controls when `locked` is false; does nothing while the CPTED lists screen does not
// exist.
void lockLists(const QStringList& names, bool locked)
{
    if (CptedListsView* v = cptedListsView())
        v->setControlsEnabled(names, !locked);
}

// An unset date, or one not after day zero of the old date scale.
bool emptyDate(const QVariant& v)
{
    // A null or invalid variant counts as empty before any conversion is tried.
    if (v.isNull() || !v.isValid())
        return true;
    const QDate d = v.toDate();
    // The bound itself is included: 1899-12-30 counts as empty, while the day after it is a real
    // date.
    return !d.isValid() || d <= QDate(1899, 12, 30);
}

// "Y"/"N" flags: an unknown value (any case) becomes "Y".
void normaliseMandatory(Dataset& q)
{
    // Only the comparison ignores case: "y" or "n" passes and is kept exactly as typed, while ""
    // or "X" is replaced by "Y".
    const QString m = q.asString("IS_MANDATORY").toUpper();
    if (m != QLatin1String("Y") && m != QLatin1String("N"))
        q.setValue("IS_MANDATORY", kDone);
}

// Shared by the before-post of the pre-defined and the default item lists: mandatory is
// normalised, and a missing display order becomes 1.
void listItemBeforePost(Dataset& q)
{
    normaliseMandatory(q);
    if (q.isNull("ITEM_DISPL_ORDER"))
        q.setValue("ITEM_DISPL_ORDER", 1);
}

// Disables several datasets' controls for its lifetime, enabling them in the
// reverse order (masters last, so their details are read once).
class ControlsOff {
public:
    // The guards are created in the order given, so each dataset's controls go off in that order.
    explicit ControlsOff(std::initializer_list<Dataset*> sets)
    {
        for (Dataset* d : sets)
            guards_.emplace_back(std::make_unique<Dataset::ControlsGuard>(d));
    }
    // pop_back destroys the last guard first: with {qProperty, inspection, items}, items is
    // re-enabled first and qProperty last.
    ~ControlsOff()
    {
        while (!guards_.empty())
            guards_.pop_back();
    }
    // Copying would release the same guards twice, so the type can only be moved into place by
    // construction.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    // Each guard is held by unique_ptr, which lets the vector own guards that are themselves
    // neither copied nor moved.
    std::vector<std::unique_ptr<Dataset::ControlsGuard>> guards_;
};

} // namespace

// One UPDATE with a correlated COUNT(*) over ATTENDEES, so the stored number is the database's own
// count and not the count of any open dataset; :C selects the single class.
void storeAttendeeCount(Connection& db, int classId)
{
    Dataset::execute(QStringLiteral("training class"), db,
                     QStringLiteral("UPDATE CLASSES C SET C.CLASSES_NUM_ATTENDEES ="
                                    " (SELECT COUNT(*) FROM ATTENDEES A WHERE A.ATTENDEES_CLASS_ID = C.CLASSES_ID)"
                                    " WHERE C.CLASSES_ID = :C"),
                     {{QStringLiteral("C"), classId}});
}

// Null before the first instance is built and again after the current one is destroyed.
TDM1ProgrammeRules* dm1ProgrammeRules() { return g_programmeRules.data(); }

// The names that bind() leaves unbound are dropped here; call bind() on the result to get them.
TDM1ProgrammeRules* bindDM1ProgrammeRules(DatasetRegistry& registry, const QList<ModuleDatasetDef>& defs,
                                          QObject* owner)
{
    // `owner` becomes the QObject parent, so the rules are deleted along with it.
    auto* rules = new TDM1ProgrammeRules(registry, owner);
    rules->bind(defs);
    return rules;
}

TDM1ProgrammeRules::TDM1ProgrammeRules(DatasetRegistry& registry, QObject* parent)
    : QObject(parent), reg_(registry)
{
    // The handler table has to be filled before bind() runs, because bind() looks the handlers up
    // by name.
    defineHandlers();
    g_programmeRules = this;
}

TDM1ProgrammeRules::~TDM1ProgrammeRules() = default;

// bindAll receives the registry of this instance, so handlers only ever reach datasets of that
// registry.
QStringList TDM1ProgrammeRules::bind(const QList<ModuleDatasetDef>& defs) { return bindAll(reg_, defs); }

// The registry's result is dereferenced without a check, so every name passed in must already be
// registered.
Dataset& TDM1ProgrammeRules::ds(const char* name) const { return *reg_.get(QString::fromLatin1(name)); }

// The signed-on user is kept by the property-file rules.
QString TDM1ProgrammeRules::user() const
{
    // Empty when no property-file rules exist or when their userName callable is not set.
    TDM1Rules* r = dm1Rules();
    return r && r->userName ? r->userName() : QString();
}

// With an earlier line, the month after it; an earlier line in month 12 of year Y gives month 1 of
// Y+1, and month 5 of Y gives month 6 of Y.
TDM1ProgrammeRules::YearMonth TDM1ProgrammeRules::proposedStatsMonth(int lastMonth, int lastYear,
                                                                     const QDate& today)
{
    // Any nonzero part means an earlier line was recorded; lastMonth 0 with a year Y set gives
    // month 1 of Y.
    if (lastMonth != 0 || lastYear != 0) {
        if (lastMonth + 1 > 12)
            return {lastYear + 1, 1};
        return {lastYear, lastMonth + 1};
    }
    // Without an earlier line, a `today` in January gives December of the previous year; any other
    // month gives the month before it in the same year.
    if (today.month() == 1)
        return {today.year() - 1, 12};
    return {today.year(), today.month() - 1};
}

// ---------------------------------------------------------------------------
// CPTED inspections and items

void TDM1ProgrammeRules::inspectionNewRecord(Dataset& q)
{
    // The user-id query is closed before its parameter is set, so opening it runs again for the
    // current user and does not reuse an earlier result.
    Dataset& who = ds("qGetDBUserID");
    who.close();
    who.setParam("DBUN", user());
    who.open();
    // Read before the query is closed again at the end; the id is null when the user name matches
    // no row.
    const QVariant userId = currentValue(who, "DB_USER_ID");
    q.setValue("TITLE", yearTitle(QStringLiteral(" Inspection")));
    q.setValue("START_DATE", QDate::currentDate());
    q.setValue("INSPEC_BY_ID", userId);
    who.close();
}

// An open item: check back in a week unless a date is set; not finished.
void TDM1ProgrammeRules::markInspectionOpen(Dataset& inspection)
{
    // The edit is put in place first, so the date changes and the post act on the current
    // inspection row.
    inspection.edit();
    if (emptyDate(inspection.value("CK_BACK_DATE")))
        inspection.setValue("CK_BACK_DATE", QDate::currentDate().addDays(7));
    // Reopening clears both dates, so an inspection with a pending item has no finish date and no
    // renewal date.
    inspection.setNull("FINISH_DATE");
    inspection.setNull("RENEWAL_DATE");
    inspection.post();
}

// Runs before an item is saved; the inspection is reopened from here only when an item that is not
// done is saved.
void TDM1ProgrammeRules::itemBeforePost(Dataset& q)
{
    // A cleared flag counts as done.
    if (q.asString("ITEM_DONE").isEmpty())
        q.setValue("ITEM_DONE", kDone);
    // An item already done keeps the done date it has; only a missing done date is stamped with
    // today.
    if (q.asString("ITEM_DONE") == kDone) {
        if (q.isNull("DONE_DATE"))
            q.setValue("DONE_DATE", QDate::currentDate());
        return;
    }
    // An item that is not done has no done date, and its inspection goes back to open.
    q.setNull("DONE_DATE");
    Dataset& inspection = ds("qCptedInspecs");
    if (inspection.isOpen() && !inspection.isEmpty())
        markInspectionOpen(inspection);
}

// After an item post, all items are read and the current inspection is either finished or
// reopened; the item being worked on is found again afterwards by `keyColumn`.
void TDM1ProgrammeRules::inspectionCompletion(Dataset& items, const QString& keyColumn)
{
    // Taken before the scan, because the loop reads rows by index and the position has to be
    // restored afterwards.
    const QVariant itemId = items.value(keyColumn);
    Dataset& inspection = ds("qCptedInspecs");
    {
        // Screens of the property, the inspection and the items stay still while rows are read and
        // the inspection is written.
        ControlsOff off({&ds("qProperty"), &inspection, &items});
        // Starts true, so an item list with no rows counts as all done and finishes the
        // inspection.
        bool allDone = true;
        const int done = items.columnIndex("ITEM_DONE");
        // The loop stops at the first row whose flag is not exactly "Y".
        for (int i = 0; i < items.recordCount() && allDone; ++i)
            allDone = items.rowValue(i, done).toString() == kDone;
        if (inspection.isOpen() && !inspection.isEmpty()) {
            if (allDone) {
                // Finished today, and the renewal date is 365 days later.
                const QDate today = QDate::currentDate();
                inspection.edit();
                inspection.setValue("FINISH_DATE", today);
                inspection.setValue("RENEWAL_DATE", today.addDays(365));
                inspection.post();
            } else {
                markInspectionOpen(inspection);
            }
        }
    }
    // Relocating happens after the guards are released, so the screens show the item that was
    // saved.
    relocate(items, keyColumn, itemId);
}

// ---------------------------------------------------------------------------
// Statistics

void TDM1ProgrammeRules::eventsBeforeInsert(Dataset& q)
{
    // Captures the month and year of the row that is current before the insert, which
    // eventsNewRecord then uses; with no current row both are 0.
    if (q.isEmpty() || q.row() < 0) {
        LastStatsMonth = 0;
        LastStatsYear = 0;
    } else {
        LastStatsMonth = q.asInt("E_MONTH");
        LastStatsYear = q.asInt("E_YEAR");
    }
}

void TDM1ProgrammeRules::eventsNewRecord(Dataset& q)
{
    // The new statistics line belongs to the current property; currentValue is used, so the
    // property dataset's row is taken as it stands.
    q.setValue("PROPERTY_ID", currentValue(ds("qProperty"), "PROPERTY_ID"));
    // The proposal is built from the values captured in before-insert; for example, a current line
    // in month 12 of year Y proposes month 1 of Y+1.
    const YearMonth ym = proposedStatsMonth(LastStatsMonth, LastStatsYear, QDate::currentDate());
    q.setValue("E_YEAR", ym.year);
    q.setValue("E_MONTH", ym.month);
}

// Empty baselines are stored as 0 before the line reaches the triggers that
// compare against them.
void TDM1ProgrammeRules::eventsBeforePost(Dataset&)
{
    Dataset& prop = ds("qProperty");
    // Without a current property there is nothing to write, and the line is posted as it is.
    if (!prop.isOpen() || prop.isEmpty())
        return;
    static const char* const baselines[] = {"BASELINE_CALLS_FOR_SERVICE", "BASELINE_REPORTS",
                                            "BASELINE_ARRESTS"};
    // Checks first whether any baseline reads as 0, so a property whose three baselines are all
    // set is not edited at all.
    bool anyZero = false;
    for (const char* b : baselines)
        anyZero = anyZero || prop.asDouble(QLatin1String(b)) == 0.0;
    if (!anyZero)
        return;
    // Taken before the writes, so the property can be found again after them.
    const QVariant propertyId = prop.value("PROPERTY_ID");
    {
        Dataset::ControlsGuard guard(&prop);
        for (const char* b : baselines) {
            const QString column = QLatin1String(b);
            // Only the baselines that read as 0 are written, each one with its own edit and post.
            if (prop.asDouble(column) != 0.0)
                continue;
            prop.edit();
            prop.setValue(column, 0);
            prop.post();
        }
    }
    // The property is relocated after its controls come back on, so the screen ends on the same
    // property.
    relocate(prop, "PROPERTY_ID", propertyId);
}

// ---------------------------------------------------------------------------
// Training, agencies

void TDM1ProgrammeRules::attendeesAfterPost(Dataset& q)
{
    // The count shown is the number of rows in the attendee dataset, and the same number is put
    // into the class row further down.
    const int count = q.recordCount();
    if (TrainingView* v = trainingView())
        v->setEditText("edAttendeesCount", QString::number(count));
    const QVariant cls = q.value("ATTENDEES_CLASS_ID");
    // Without a class id or a connection there is nothing to store; the on-screen count has
    // already been set.
    if (cls.isNull() || !q.connection())
        return;
    // Stored by a statement of its own: a change being typed into the class
    // stays pending, neither saved here nor taking the count with it when it
    // is discarded. The class row shows the count as stored.
    storeAttendeeCount(*q.connection(), cls.toInt());
    // The class row is patched only when it is the current row and is the same class the attendee
    // belongs to.
    Dataset& classes = ds("qClasses");
    if (classes.isOpen() && !classes.isEmpty()
        && currentValue(classes, "CLASSES_ID").toInt() == cls.toInt())
        classes.setStoredValue("CLASSES_NUM_ATTENDEES", count);
}

// Only the labels change; the row is not read unless the contact screen exists.
void TDM1ProgrammeRules::showAgencyCaptions(Dataset& q)
{
    ContactView* v = contactView();
    if (!v)
        return;
    // The comparison is exact and case-sensitive: only "USA" gets state and zip-code wording, and
    // every other value, empty included, gets province and postal code.
    const bool usa = currentValue(q, "GROUP_COUNTRY").toString() == QLatin1String("USA");
    v->setLabel("lblContactAgencyState", usa ? QStringLiteral("State") : QStringLiteral("Province"));
    v->setLabel("lblContactAgencyZip", usa ? QStringLiteral("Zip Code") : QStringLiteral("Postal Code"));
}

// ---------------------------------------------------------------------------

void TDM1ProgrammeRules::defineHandlers()
{
    // Each key is the dataset name followed by the event name, which is how bind() finds the
    // handler for an event.
    auto& h = handlers_;

    // ---- CPTED inspections, items, photos, documents ----
    h["qCptedInspecsNewRecord"] = [this](Dataset& q) { inspectionNewRecord(q); };
    // Re-reads the inspections after a save, so values the database set become visible.
    h["qCptedInspecsAfterPost"] = [](Dataset& q) { q.refresh(); };
    // Shared defaults of a new CPTED item: not done, first in order, mandatory.
    const auto newItem = [](Dataset& q) {
        q.setValue("ITEM_DONE", "N");
        q.setValue("ITEM_DISPL_ORDER", 1);
        q.setValue("IS_MANDATORY", kDone);
    };
    // The plain item list also starts in category 1 with category order 1; the new-item list takes
    // only the shared defaults.
    h["qCptedItemsNewRecord"] = [newItem](Dataset& q) {
        newItem(q);
        // Starts every new row in category 1; the user changes it when needed.
        q.setValue("CATEGORY_ID", 1);
        q.setValue("CATG_DISPL_ORDER", 1);
    };
    h["qCptedItemsBeforePost"] = [this](Dataset& q) { itemBeforePost(q); };
    // Each item list passes its own key column, so the row being worked on can be found again
    // after the completion check.
    h["qCptedItemsAfterPost"] = [this](Dataset& q) { inspectionCompletion(q, "CPTED_ITEMS_ID"); };
    // Bound, but deliberately does nothing.
    h["qCptedItemsAfterInsert"] = [](Dataset&) {};
    h["qNewCptedItemsNewRecord"] = newItem;
    h["qNewCptedItemsAfterPost"] = [this](Dataset& q) { inspectionCompletion(q, "NEW_CPTED_ITEMS_ID"); };
    h["qAPhotoCptedNewRecord"] = [this](Dataset& q) {
        q.setValue("A_PHOTO_CPTED_DATE", QDate::currentDate());
        q.setValue("A_PHOTO_CPTED_TAKEN_BY", user());
    };
    h["qCptedDocNewRecord"] = [this](Dataset& q) {
        // Starts at 0; as noted, the master link then puts the inspection's key into this column.
        q.setValue("INSPECTION_ID", 0); // the master link puts the inspection's key here
        q.setValue("DOCUMENT_BY", user());
        q.setValue("DOCUMENT_DATE", QDate::currentDate());
        // Inspection documents use source 1, property documents use source 2, and
        // DOCUMENT_SOURCE_KEY holds the key within that source.
        q.setValue("DOCUMENT_SOURCE_TABLE", 1);
        q.setValue("DOCUMENT_SOURCE_KEY", currentValue(ds("qCptedInspecs"), "CPTED_INSPECS_ID"));
    };

    // ---- pre-defined lists: a new row locks the other two levels ----
    const QStringList catgAndItem = kCatgControls + kItemControls;
    // Each level locks the two levels other than its own.
    const QStringList listAndItem = kListControls + kItemControls;
    const QStringList listAndCatg = kListControls + kCatgControls;
    // A new group takes the group dataset's row count as its display order, and the category and
    // item controls are locked until the row is posted or dropped.
    h["qSimpleCptedGroupsNewRecord"] = [catgAndItem](Dataset& q) {
        q.setValue("GROUP_DISPL_ORDER", q.recordCount());
        lockLists(catgAndItem, true);
    };
    // Posting and cancelling both unlock the same controls.
    h["qSimpleCptedGroupsAfterPost"] = [catgAndItem](Dataset&) { lockLists(catgAndItem, false); };
    // The AfterPost handler is copied here, so it must already be assigned at this point.
    h["qSimpleCptedGroupsAfterCancel"] = h["qSimpleCptedGroupsAfterPost"];
    // A new category takes the row count as its display order and locks the list and item
    // controls.
    h["qSimpleCptedCatgsNewRecord"] = [listAndItem](Dataset& q) {
        q.setValue("CATG_DISPL_ORDER", q.recordCount());
        lockLists(listAndItem, true);
    };
    // The lock is released before the refresh, and the saved category is found again by its key.
    h["qSimpleCptedCatgsAfterPost"] = [listAndItem](Dataset& q) {
        lockLists(listAndItem, false);
        // The key is read before the refresh, so the refresh cannot change which row is looked
        // for.
        refreshAndRelocate(q, "SIMPLE_CPTED_CATGS_ID", q.value("SIMPLE_CPTED_CATGS_ID"));
    };
    // A dropped category only releases the lock; there is nothing to refresh.
    h["qSimpleCptedCatgsAfterCancel"] = [listAndItem](Dataset&) { lockLists(listAndItem, false); };
    // A new item takes the row count as its display order, is mandatory, and locks the list and
    // category controls.
    h["qSimpleCptedItemsNewRecord"] = [listAndCatg](Dataset& q) {
        q.setValue("ITEM_DISPL_ORDER", q.recordCount());
        q.setValue("IS_MANDATORY", kDone);
        lockLists(listAndCatg, true);
    };
    // A missing display order becomes 1 and the mandatory flag is normalised.
    h["qSimpleCptedItemsBeforePost"] = listItemBeforePost;
    // Unlocks first, then re-reads and returns to the saved item.
    h["qSimpleCptedItemsAfterPost"] = [listAndCatg](Dataset& q) {
        lockLists(listAndCatg, false);
        // The item's key is taken from the row that was just posted.
        refreshAndRelocate(q, "SIMPLE_CPTED_ITEMS_ID", q.value("SIMPLE_CPTED_ITEMS_ID"));
    };
    // A dropped item only unlocks the list and category controls.
    h["qSimpleCptedItemsAfterCancel"] = [listAndCatg](Dataset&) { lockLists(listAndCatg, false); };

    // ---- older lists ----
    h["qPrimaryItemsNewRecord"] = [this](Dataset& q) {
        // The new item takes its category and the category's display order from the current
        // category row.
        Dataset& catgs = ds("qPrimaryCatgs");
        q.setValue("IS_MANDATORY", kDone);
        q.setValue("CATG_ID", currentValue(catgs, "PRIMARY_CATGS_ID"));
        q.setValue("CATG_DISPL_ORDER", currentValue(catgs, "CATG_DISPL_ORDER"));
        // The item's display order is the row count of the item dataset.
        q.setValue("ITEM_DISPL_ORDER", q.recordCount());
    };
    // Re-reads the items and returns to the saved one by its key.
    h["qPrimaryItemsAfterPost"] = [](Dataset& q) {
        refreshAndRelocate(q, "PRIMARY_ITEMS_ID", q.value("PRIMARY_ITEMS_ID"));
    };
    // A new default category starts at CATG_ID 1 under the current group, first in order.
    h["qDefaultCatgsNewRecord"] = [this](Dataset& q) {
        q.setValue("CATG_ID", 1);
        q.setValue("GROUP_ID", currentValue(ds("qDefaultGroups"), "DEFAULT_GROUPS_ID"));
        q.setValue("CATG_DISPL_ORDER", 1);
    };
    // Re-reads the default categories after a save.
    h["qDefaultCatgsAfterPost"] = [](Dataset& q) { q.refresh(); };
    // A new default item takes the category id and the category order of the current default
    // category.
    h["qDefaultItemsNewRecord"] = [this](Dataset& q) {
        Dataset& catgs = ds("qDefaultCatgs");
        q.setValue("CATG_ID", currentValue(catgs, "CATG_ID"));
        q.setValue("CATG_DISPL_ORDER", currentValue(catgs, "CATG_DISPL_ORDER"));
        q.setValue("ITEM_DISPL_ORDER", q.recordCount());
        q.setValue("IS_MANDATORY", kDone);
    };
    // The same rule as the pre-defined items: a missing order becomes 1 and the mandatory flag is
    // normalised.
    h["qDefaultItemsBeforePost"] = listItemBeforePost;
    // Re-reads the default items and returns to the saved one by its key.
    h["qDefaultItemsAfterPost"] = [](Dataset& q) {
        refreshAndRelocate(q, "DEFAULT_ITEMS_ID", q.value("DEFAULT_ITEMS_ID"));
    };
    // Re-reads the new default items after a save.
    h["qNewDefaultItemsAfterPost"] = [](Dataset& q) { q.refresh(); };

    // ---- statistics ----
    h["qEventsBeforeInsert"] = [this](Dataset& q) { eventsBeforeInsert(q); };
    // Depends on before-insert having captured the previous line's month and year.
    h["qEventsNewRecord"] = [this](Dataset& q) { eventsNewRecord(q); };
    // Handled by eventsBeforePost, which writes 0 into empty property baselines before the line is
    // saved.
    h["qEventsBeforePost"] = [this](Dataset& q) { eventsBeforePost(q); };
    // Re-reads the statistics lines after a save.
    h["qEventsAfterPost"] = [](Dataset& q) { q.refresh(); };

    // ---- training ----
    h["qClassesNewRecord"] = [this](Dataset& q) { q.setValue("CLASSES_LEAD_BY", user()); };
    // On each class change the shown count is the attendee dataset's row count, or 0 while that
    // dataset is closed.
    h["qClassesAfterScroll"] = [this](Dataset&) {
        if (TrainingView* v = trainingView()) {
            const Dataset& attendees = ds("qAttendees");
            v->setEditText("edAttendeesCount", QString::number(attendees.isOpen() ? attendees.recordCount() : 0));
        }
    };
    // A new attendee belongs to the current class.
    h["qAttendeesNewRecord"] = [this](Dataset& q) {
        q.setValue("ATTENDEES_CLASS_ID", currentValue(ds("qClasses"), "CLASSES_ID"));
    };
    // Handled by attendeesAfterPost, which updates the on-screen count and the class's stored
    // count.
    h["qAttendeesAfterPost"] = [this](Dataset& q) { attendeesAfterPost(q); };

    // ---- agencies and contacts ----
    const auto captions = [this](Dataset& q) { showAgencyCaptions(q); };
    // The agency labels follow the current row after a post, an insert or a delete.
    h["qGroupNamesAfterPost"] = captions;
    h["qGroupNamesAfterInsert"] = captions;
    h["qGroupNamesAfterDelete"] = captions;
    // A new contact starts with title id 0.
    h["qContactNewRecord"] = [](Dataset& q) { q.setValue("CONTACT_TITLE_ID", 0); };
    // A new phone belongs to the current contact and is stamped with the time of entry.
    h["qContactPhonesNewRecord"] = [this](Dataset& q) {
        q.setValue("CONTACT_PHONE_CONTACT_ID", currentValue(ds("qContact"), "CONTACT_ID"));
        stampNow(q, "CONTACT_PHONE_ENTERED_DATE");
    };
    // The date is stamped again before every save, so a contact phone keeps the time of its last
    // change and not the time of its first entry.
    h["qContactPhonesBeforePost"] = [](Dataset& q) { stampNow(q, "CONTACT_PHONE_ENTERED_DATE"); };

    // ---- authorizations ----
    h["qAuthorizationsNewRecord"] = [](Dataset& q) {
        // New authorizations get a title made by yearTitle with " Authorization" appended.
        q.setValue("AUTH_TITLE", yearTitle(QStringLiteral(" Authorization")));
    };
    // Re-reads the authorizations after a save.
    h["qAuthorizationsAfterPost"] = [](Dataset& q) { q.refresh(); };

    // ---- access rights: the first "Y" of read-and-change, read-only, deny wins ----
    h["qAccessRightsNewRecord"] = [](Dataset& q) {
        // A new right starts as read-and-change, with the other two flags off.
        q.setValue("READ_AND_CHANGE", "Y");
        q.setValue("READ_ONLY", "N");
        q.setValue("DENY_ACCESS", "N");
    };
    // An empty flag becomes "N" first. Then each flag equal to "Y", taken in list order, turns the
    // others off, so the earliest one wins: READ_ONLY "Y" with DENY_ACCESS "Y" leaves only
    // READ_ONLY set.
    h["qAccessRightsBeforePost"] = [](Dataset& q) {
        // The order of this list is the order of precedence.
        const QStringList flags = {"READ_AND_CHANGE", "READ_ONLY", "DENY_ACCESS"};
        for (const QString& f : flags)
            if (q.asString(f).isEmpty())
                q.setValue(f, "N");
        // Once a winner has cleared the flags after it, those flags read "N" and cannot win in
        // later passes; a lowercase "y" never wins.
        for (const QString& winner : flags) {
            if (q.asString(winner) != kDone)
                continue;
            for (const QString& other : flags)
                if (other != winner)
                    q.setValue(other, "N");
        }
    };
    // Re-reads the access rights and returns to the saved one by its key.
    h["qAccessRightsAfterPost"] = [](Dataset& q) {
        refreshAndRelocate(q, "ACCESS_RIGHTS_ID", q.value("ACCESS_RIGHTS_ID"));
    };
}
