/*
 * Holds the handlers of the property-file datasets: the property, its addresses and address
 * phones, the manager, management-company and owner lists with their phones, all names and their
 * phones, notes, photos and documents. The handlers sit in handlers_ keyed by dataset name plus
 * event name and are bound through bind(). A new row on one list disables the add and navigation
 * controls of its neighbours until the row is posted or cancelled. After posts and deletes, the
 * "primary" pointers of the property, address or entity are kept in step with the number of rows:
 * one row becomes the primary, none clears it, and with more the choice is left alone. The labels
 * on the property screen then show the counts and the primary status of the current rows.
 */
#include "DM1Rules.h"

#include "DM1Datasets.h"
#include "Dataset.h"
#include "Errors.h"
#include "PropertyView.h"
#include "RuleSupport.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>

using labels::Role;
using namespace rulestep;

namespace {

// Set by the constructor and read through dm1Rules(); being a QPointer it reads null once the
// instance it holds is destroyed.
QPointer<TDM1Rules> g_rules;

// Controls the property screen locks while a new row of a neighbouring list is entered.
const QStringList kPropertyNewLocks = {"ubPropAddr",      "nbPropAddr",      "btnAddPropAddr",
                                       "ubPropAddrPhone", "nbPropAddrPhone", "btnAddPropAddrPhone"};
// A new address locks the property's and the phone's controls.
const QStringList kAddressNewLocks = {"ubProperty",      "nbProperty",      "btnAddProperty",
                                      "ubPropAddrPhone", "nbPropAddrPhone", "btnAddPropAddrPhone"};
// A new phone locks the property's and the address's controls.
const QStringList kPhoneNewLocks = {"ubProperty", "nbProperty", "btnAddProperty",
                                    "ubPropAddr", "nbPropAddr", "btnAddPropAddr"};

// The names tied to one role: its list and phone datasets, the PROPERTY column that points at the
// role's primary, the screen labels, the tab, and the phone bars locked while a new role row is
// entered.
struct RoleInfo {
    const char* list;
    const char* phones;
    const char* pointer; // column of PROPERTY
    const char* countLabel;
    const char* statusLabel;
    const char* phoneLabel;
    const char* tab;
    QStringList phoneBars;
};

// Returns one of three static tables; the references stay valid for the whole run.
const RoleInfo& info(Role role)
{
    static const RoleInfo mgr{"qNewMgr",
                              "qNewMgrPhone",
                              "PRIMARY_MANAGER_ID",
                              "lbl_New_NumMgrsThisProperty",
                              "lbl_New_MgrPrimaryStatus",
                              "lbl_New_MgrPhonePrimaryStatus",
                              "NewMgrTab",
                              {"ubMgrPhone", "nbMgrPhone"}};
    static const RoleInfo co{"qNewMgmtCo",
                             "qNewMgmtCoPhone",
                             "PRIMARY_MGMT_CO_ID",
                             "lbl_New_NumMgmtsThisProperty",
                             "lbl_New_MgmtCoPrimaryStatus",
                             "lbl_New_MgmtCoPhonePrimaryStatus",
                             "NewMgmtCoTab",
                             {"ubMgmtCoPhone", "nbMgmtCoPhone"}};
    static const RoleInfo owner{"qNewOwner",
                                "qNewOwnerPhone",
                                "PRIMARY_OWNER_ID",
                                "lbl_New_NumOwnersThisProperty",
                                "lbl_New_OwnerPrimaryStatus",
                                "lbl_New_OwnerPhonePrimaryStatus",
                                "NewOwnerTab",
                                {"ubOwnerPhone", "nbOwnerPhone"}};
    // The switch covers the three roles; any value outside the enum falls through to the manager's
    // table below.
    switch (role) {
    case Role::Manager:
        return mgr;
    case Role::MgmtCo:
        return co;
    case Role::Owner:
        return owner;
    }
    // Returns the manager table for a role value outside the three cases.
    return mgr;
}

// Enables screen controls when it goes out of scope, also when a rule step threw.
class UnlockOnExit {
public:
    // The names are copied, so the list passed in may go out of scope before this object does.
    explicit UnlockOnExit(const QStringList& names) : names_(names) {}
    ~UnlockOnExit()
    {
        // Does nothing when the property screen has already gone at exit.
        if (PropertyView* v = propertyView())
            v->setControlsEnabled(names_, true);
    }
    UnlockOnExit(const UnlockOnExit&) = delete;
    UnlockOnExit& operator=(const UnlockOnExit&) = delete;

private:
    QStringList names_;
};

// Disables the named controls; does nothing without the property screen.
void lock(const QStringList& names)
{
    if (PropertyView* v = propertyView())
        v->setControlsEnabled(names, false);
}

// The counterpart of lock() for handlers that do not need to unlock on exit.
void unlock(const QStringList& names)
{
    if (PropertyView* v = propertyView())
        v->setControlsEnabled(names, true);
}

// Two nulls never match, so a missing pointer never marks a row as primary; keys are compared as
// 64-bit integers, so an int 5 and a string "5" are the same key.
bool sameKey(const QVariant& a, const QVariant& b)
{
    return !a.isNull() && !b.isNull() && a.toLongLong() == b.toLongLong();
}

// With one row in `rows` the property's `pointer` column names it, with none
// it is cleared; with more the choice is the user's.
void setPropertyPointer(Dataset& rows, Dataset& prop, const QString& rowKey, const QString& pointer)
{
    // Example: after a delete leaves 1 of 2 addresses, n is 1 and the pointer is set to that
    // address's key; with 0 it is set to null; with 3 nothing is written.
    const int n = rows.recordCount();
    if (n >= 2)
        return;
    // A closed or empty property has no row to point from.
    if (!prop.isOpen() || prop.isEmpty())
        return;
    // For n == 1 the key is read from the current row, which is the only row.
    const QVariant value = n == 1 ? rows.value(rowKey) : QVariant();
    {
        // The property's controls stay still during the write, so the screens do not follow
        // intermediate states.
        Dataset::ControlsGuard guard(&prop);
        prop.rereadBeforeWrite(); // a delete's cascade may have changed the pointer
        prop.edit();
        prop.setValue(pointer, value);
        prop.post();
    }
    // Only this property changed: re-reading the whole list would cost as much
    // as the list is long. The position stays, so no re-locate is needed.
    prop.refreshCurrentRow();
}

// Moves a lookup dataset to its first row and reads a column of it.
QVariant firstValue(Dataset& q, const QString& column)
{
    // Opened on demand, because a new record may come before the lookup list has ever been shown.
    if (!q.isOpen())
        q.open();
    // This moves the lookup dataset's cursor, so any screen bound to it shows its first row
    // afterwards.
    q.first();
    return currentValue(q, column);
}

} // namespace

// Null until an instance is built and again after it is destroyed; the programme rules read the
// user through here.
TDM1Rules* dm1Rules() { return g_rules.data(); }

TDM1Rules* bindDM1Rules(DatasetRegistry& registry, const QList<ModuleDatasetDef>& defs, QObject* owner)
{
    // `owner` becomes the QObject parent and deletes the rules; the names left unbound by bind()
    // are dropped here.
    auto* rules = new TDM1Rules(registry, owner);
    rules->bind(defs);
    return rules;
}

// defineHandlers runs before the instance is published, so no caller finds an empty handler table.
TDM1Rules::TDM1Rules(DatasetRegistry& registry, QObject* parent) : QObject(parent), reg_(registry)
{
    defineHandlers();
    g_rules = this;
}

TDM1Rules::~TDM1Rules() = default;

// The registry's result is dereferenced without a check, so every name passed in must be
// registered.
Dataset& TDM1Rules::ds(const char* name) const { return *reg_.get(QString::fromLatin1(name)); }

// userName is a callable that may be unset; in that case the user is an empty string.
QString TDM1Rules::user() const { return userName ? userName() : QString(); }

QStringList TDM1Rules::bind(const QList<ModuleDatasetDef>& defs) { return bindAll(reg_, defs); }

// ---------------------------------------------------------------------------
// Labels

void TDM1Rules::ShowAddressCount()
{
    // The label exists only on the property screen; without it nothing is read.
    PropertyView* v = propertyView();
    if (!v)
        return;
    // A property being entered has no address yet, whatever the address list
    // still holds of the row before it.
    const bool entering = ds("qProperty").state() == Dataset::Insert;
    // Example: while a new property is inserted, the count passed is 0 even if qPropAddr still has
    // 3 rows of the previous property.
    const labels::Look look = labels::addressCount(entering ? 0 : ds("qPropAddr").recordCount());
    v->setCountLabel("lblNumAddressesThisProperty", look.text, look.colour);
}

void TDM1Rules::ShowPropAddrPrimaryStatus()
{
    PropertyView* v = propertyView();
    if (!v)
        return;
    Dataset& addr = ds("qPropAddr");
    // The current address is the primary when its key equals the property's
    // PRIMARY_PROP_ADDRESS_ID; with no address both sides cannot match.
    const bool primary = sameKey(currentValue(addr, "PROP_ADDRESS_ID"),
                                 currentValue(ds("qProperty"), "PRIMARY_PROP_ADDRESS_ID"));
    v->setLabel("lblPropAddrPrimaryStatus", labels::addressStatus(addr.recordCount(), primary));
}

void TDM1Rules::ShowPropPhonePrimaryStatus()
{
    PropertyView* v = propertyView();
    if (!v)
        return;
    // The phone is primary when its key equals the current address's PRIMARY_PHONE_ID.
    Dataset& phones = ds("qPropPhone");
    const bool primary =
        sameKey(currentValue(phones, "PHONE_ID"), currentValue(ds("qPropAddr"), "PRIMARY_PHONE_ID"));
    v->setLabel("lblPropPhonePrimaryStatus", labels::addressPhoneStatus(phones.recordCount(), primary));
}

void TDM1Rules::showRoleCount(Role role)
{
    PropertyView* v = propertyView();
    if (!v)
        return;
    // The text and the colour both come from labels::roleCount and depend on the role and the row
    // count of the role's list.
    const labels::Look look = labels::roleCount(role, ds(info(role).list).recordCount());
    v->setCountLabel(info(role).countLabel, look.text, look.colour);
}

void TDM1Rules::showRoleStatus(Role role)
{
    PropertyView* v = propertyView();
    if (!v)
        return;
    // The current link row's ENTITY_ID is compared with the property column named in the role's
    // table, for example PRIMARY_OWNER_ID for owners.
    Dataset& list = ds(info(role).list);
    const bool primary =
        sameKey(currentValue(list, "ENTITY_ID"), currentValue(ds("qProperty"), info(role).pointer));
    v->setLabel(info(role).statusLabel, labels::roleStatus(role, list.recordCount(), primary));
}

void TDM1Rules::ShowEntityPhonePrimaryStatus(Role role)
{
    PropertyView* v = propertyView();
    if (!v)
        return;
    // The phone is primary when its key equals PRIMARY_PHONE_ID of the current row of the role's
    // list.
    Dataset& phones = ds(info(role).phones);
    const bool primary =
        sameKey(currentValue(phones, "PHONE_ID"), currentValue(ds(info(role).list), "PRIMARY_PHONE_ID"));
    v->setLabel(info(role).phoneLabel, labels::rolePhoneStatus(phones.recordCount(), primary));
}

// ---------------------------------------------------------------------------
// Primary rows

void TDM1Rules::SetPrimaryPropAddress()
{
    // The property's primary address follows the address count: one address becomes the primary,
    // none clears it.
    setPropertyPointer(ds("qPropAddr"), ds("qProperty"), "PROP_ADDRESS_ID", "PRIMARY_PROP_ADDRESS_ID");
}

void TDM1Rules::setPrimaryRole(Role role)
{
    // The same rule for a role: the single link of the role becomes the property's pointer for
    // that role, no link clears it.
    setPropertyPointer(ds(info(role).list), ds("qProperty"), "ENTITY_ID", info(role).pointer);
}

void TDM1Rules::SetPrimaryAddressPhone()
{
    // The same count rule as setPropertyPointer, but the pointer lives on the current address and
    // not on the property.
    Dataset& phones = ds("qPropPhone");
    const int n = phones.recordCount();
    if (n >= 2)
        return;
    Dataset& addr = ds("qPropAddr");
    // Without a current address there is no row to write to.
    if (!addr.isOpen() || addr.isEmpty())
        return;
    const QVariant value = n == 1 ? phones.value("PHONE_ID") : QVariant();
    {
        Dataset::ControlsGuard guard(&addr);
        addr.rereadBeforeWrite();
        addr.edit();
        addr.setValue("PRIMARY_PHONE_ID", value);
        addr.post();
    }
    // The whole address list is re-read after the write; the position is not restored here.
    addr.refresh();
}

void TDM1Rules::SetPrimaryEntityPhone(Role role)
{
    // The entity id is read from the current list row, so there must be one before the phones are
    // counted.
    Dataset& list = ds(info(role).list);
    if (!list.isOpen() || list.isEmpty())
        return;
    const QVariant entityId = list.value("ENTITY_ID");
    Dataset& phones = ds(info(role).phones);
    const int n = phones.recordCount();
    // With two or more phones the primary stays the user's choice.
    if (n >= 2)
        return;
    {
        // The list's controls stay still while the scratch query runs.
        Dataset::ControlsGuard guard(&list);
        // The person's own row, so the change shows under every property it is linked to.
        Dataset& temp = ds("qTemp");
        // qTemp is shared scratch: it is closed and its old parameters cleared before new SQL is
        // set, so nothing from an earlier use is carried over.
        temp.close();
        temp.clearParams();
        // With no phone, a statement with a literal NULL is used, so no PID parameter has to carry
        // a null value.
        if (n == 0) {
            temp.setSqlText("UPDATE ENTITY SET PRIMARY_PHONE_ID = NULL WHERE ENTITY_ID = :EID");
        } else {
            temp.setSqlText("UPDATE ENTITY SET PRIMARY_PHONE_ID = :PID WHERE ENTITY_ID = :EID");
            temp.setParam("PID", phones.value("PHONE_ID"));
        }
        temp.setParam("EID", entityId);
        // Writes straight to ENTITY, outside the link list's row, and the list is then re-read to
        // show the change.
        temp.execSql();
    }
    // entityId was taken before the update, so the re-read can return to the same person.
    refreshAndRelocate(list, "ENTITY_ID", entityId);
}

// After a link changes its title from `fromType` to `toType`, the property pointers of the roles
// involved are recomputed from the database. Roles with any other type id are skipped.
void TDM1Rules::linkTitleChanged(int fromType, int toType)
{
    Dataset& prop = ds("qProperty");
    // Needs a current property and a connection, because every count below runs as its own
    // statement.
    if (!prop.isOpen() || prop.isEmpty() || !prop.connection())
        return;
    Connection& db = *prop.connection();
    // Taken once: every statement below is bound to this property's id.
    const QVariant propertyId = prop.value("PROPERTY_ID");
    for (Role role : {Role::Manager, Role::MgmtCo, Role::Owner}) {
        const int type = labels::roleTypeId(role);
        if (type != fromType && type != toType)
            continue;
        const QString pointer = QLatin1String(info(role).pointer);
        // The column name comes from the role table, never from input.
        const QVariant now = Dataset::scalar(
            db, QStringLiteral("SELECT %1 FROM PROPERTY WHERE PROPERTY_ID = :P").arg(pointer),
            {{QStringLiteral("P"), propertyId}});
        // The role's links: with one it is the primary; with none, or when the
        // primary is no longer among them, there is none.
        const QVariantMap params{{QStringLiteral("P"), propertyId}, {QStringLiteral("T"), type}};
        // Example: two manager links and a pointer to a person still among them keeps the pointer;
        // the pointer is cleared when that person's link moved to owners.
        const int n = Dataset::scalar(db, QStringLiteral("SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = :P AND E_TYPE_ID = :T"),
                                      params).toInt();
        QVariant wanted = now;
        // Exactly one link makes that entity the primary, whatever the pointer was before.
        if (n == 1) {
            wanted = Dataset::scalar(db, QStringLiteral("SELECT ENTITY_ID FROM E_LINK WHERE PROPERTY_ID = :P AND E_TYPE_ID = :T"),
                                     params);
        } else if (!now.isNull()) {
            QVariantMap withNow = params;
            withNow.insert(QStringLiteral("E"), now);
            if (Dataset::scalar(db,
                                QStringLiteral("SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = :P AND E_TYPE_ID = :T"
                                               " AND ENTITY_ID = :E"),
                                withNow).toInt() == 0)
                wanted = QVariant();
        }
        // Skips the write when both are null or both hold the same key, so no post and no refresh
        // happen without a change.
        if (wanted.isNull() == now.isNull() && (wanted.isNull() || sameKey(wanted, now)))
            continue;
        {
            // The same write path as setPropertyPointer: controls off, re-read, edit, set, post.
            Dataset::ControlsGuard guard(&prop);
            prop.rereadBeforeWrite();
            prop.edit();
            prop.setValue(pointer, wanted);
            prop.post();
        }
        prop.refreshCurrentRow();
        // The role's list is re-read and put back on its current person, so its status label reads
        // fresh values.
        Dataset& list = ds(info(role).list);
        if (list.isOpen())
            refreshAndRelocate(list, "ENTITY_ID", currentValue(list, "ENTITY_ID"));
        // Labels are updated only for roles whose pointer actually changed.
        showRoleStatus(role);
        showRoleCount(role);
    }
}

// ---------------------------------------------------------------------------
// Handlers

void TDM1Rules::propertyNewRecord(Dataset& q)
{
    // Both stamps are made at creation; the modified stamp is renewed again by before-post.
    stampNow(q, "DATE_ENTERED_WMMHP");
    stampNow(q, "DATE_LAST_MODIFIED");
    q.setValue("MODIFIED_LAST_BY", user());
    // Baselines start at 0 and not empty.
    q.setValue("BASELINE_CALLS_FOR_SERVICE", 0);
    q.setValue("BASELINE_REPORTS", 0);
    q.setValue("BASELINE_ARRESTS", 0);
    // The first row of each lookup is the default, which also moves that lookup's cursor to its
    // first row.
    q.setValue("ACTIVITY_STATUS_ID", firstValue(ds("qActivityStatus"), "ACTIVITY_STATUS_ID"));

    Dataset& areas = ds("qPropArea");
    QVariant area;
    // Users whose area name is "ALL" get the first area; other users get their own area id, or
    // null when userAreaId is not set.
    if (userAreaName && userAreaName() == QLatin1String("ALL"))
        area = firstValue(areas, "AREA_ID");
    else
        area = userAreaId ? QVariant(userAreaId()) : QVariant();
    q.setValue("AREA_ID", area);
    // The beats on offer are those of the area the property now stands in.
    if (!areas.isOpen())
        areas.open();
    // The areas dataset is moved to the chosen area before the beat is read, so the first beat is
    // taken from that area's beats.
    if (!area.isNull())
        areas.locate("AREA_ID", area);
    q.setValue("BEAT_ID", firstValue(ds("qPropBeat"), "BEAT_ID"));
    q.setValue("TYPE_ID", firstValue(ds("qPropType"), "TYPE_ID"));

    // The screen part is skipped without the view; the data defaults above are set either way.
    if (PropertyView* v = propertyView()) {
        const labels::Look look = labels::newPropertyAddressCount();
        v->setCountLabel("lblNumAddressesThisProperty", look.text, look.colour);
        v->showPage("PageControl1", "PropInfoTab");
        // Locked until the property is posted or cancelled; propertyAfterPost and the cancel
        // handler unlock the controls.
        v->setControlsEnabled(kPropertyNewLocks, false);
    }
}

void TDM1Rules::propertyAfterPost(Dataset& q)
{
    // Declared first, so the controls come back on even when a later step throws.
    UnlockOnExit unlock(kPropertyNewLocks);
    // Finds the saved property again by its key, so the count below is taken for that row.
    relocate(q, "PROPERTY_ID", q.value("PROPERTY_ID"));
    ShowAddressCount();
    // exactCount gives the total that the property-count field shows.
    if (PropertyView* v = propertyView())
        v->setEditText("edTotalNumProperties", labels::totalPropertiesText(q.exactCount()));
}

void TDM1Rules::propertyAfterScroll(Dataset&)
{
    // The address count is shown for each property the user moves to.
    ShowAddressCount();
    PropertyView* v = propertyView();
    if (!v)
        return;
    // Each new property starts on the first page of PageControl4.
    v->showFirstPage("PageControl4");
    const QString page = v->activePage("PageControl1");
    // A role count is refreshed only when that role's tab is the one showing, so hidden tabs are
    // not recounted.
    for (Role role : {Role::Manager, Role::MgmtCo, Role::Owner}) {
        if (page == QLatin1String(info(role).tab))
            showRoleCount(role);
    }
}

void TDM1Rules::addrAfterPost(Dataset&)
{
    // Declared first, so the property and phone controls are re-enabled after every step below,
    // including on a throw.
    UnlockOnExit unlock(kAddressNewLocks);
    Dataset& prop = ds("qProperty");
    // Read before the guard, so the property can be found again after the pointer is written.
    const QVariant propertyId = currentValue(prop, "PROPERTY_ID");
    {
        // The property's screens stay still while its primary-address pointer is written and the
        // labels are read.
        Dataset::ControlsGuard guard(&prop);
        SetPrimaryPropAddress();
        ShowPropAddrPrimaryStatus();
        ShowAddressCount();
    }
    // Relocates after the guard is gone, so the screen ends on the same property.
    relocate(prop, "PROPERTY_ID", propertyId);
}

void TDM1Rules::roleNewRecord(Role role, Dataset& q)
{
    // The role is stored as its type id from labels::roleTypeId.
    q.setValue("E_TYPE_ID", labels::roleTypeId(role));
    // Only manager rows get the property id here; the other roles' new rows do not set it in this
    // handler.
    if (role == Role::Manager)
        q.setValue("PROPERTY_ID", currentValue(ds("qProperty"), "PROPERTY_ID"));
    // The role's phone bars stay locked until roleAfterPost unlocks them on exit, or until a
    // cancel does.
    lock(info(role).phoneBars);
}

void TDM1Rules::roleAfterPost(Role role, Dataset& q)
{
    // The phone bars are released when the handler ends, even if a step throws.
    UnlockOnExit unlock(info(role).phoneBars);
    // Taken before the refresh, because the refresh can move the current row.
    const QVariant entityId = q.value("ENTITY_ID");
    q.refresh();
    // The pointer is set from the refreshed list, so the count it uses includes the saved row.
    setPrimaryRole(role);
    showRoleStatus(role);
    showRoleCount(role);
    // Relocating happens last, so the screen ends on the saved person.
    relocate(q, "ENTITY_ID", entityId);
}

void TDM1Rules::roleAfterDelete(Role role)
{
    // After a delete the remaining links decide the pointer: one becomes primary, none clears it.
    setPrimaryRole(role);
    showRoleStatus(role);
    showRoleCount(role);
}

void TDM1Rules::phoneOfRoleNewRecord(Role role, Dataset& q)
{
    // Source 2 with SOURCE_KEY holding the entity id; property phones use source 1 and access
    // codes use source 3.
    q.setValue("SOURCE_TABLE", 2);
    q.setValue("SOURCE_KEY", currentValue(ds(info(role).list), "ENTITY_ID"));
    stampNow(q, "ENTERED_DATE");
}

// Writes `phoneId` into the current entity's PRIMARY_PHONE_ID; a null variant clears it.
void TDM1Rules::setEntityPrimaryPhone(const QVariant& phoneId)
{
    Dataset& entity = ds("qEntity");
    // Without a current entity there is no row to write to.
    if (!entity.isOpen() || entity.isEmpty())
        return;
    const QVariant entityId = entity.value("ENTITY_ID");
    {
        Dataset::ControlsGuard guard(&entity);
        // Re-read first, so the write is made against the row as it is stored.
        entity.rereadBeforeWrite();
        entity.edit();
        entity.setValue("PRIMARY_PHONE_ID", phoneId);
        entity.post();
    }
    // Re-reads the entities and returns to the same one by its id.
    refreshAndRelocate(entity, "ENTITY_ID", entityId);
}

void TDM1Rules::nameInfoPhoneShowStatus(Dataset& q)
{
    if (PropertyView* v = propertyView()) {
        // The phone is primary when its key equals the current entity's PRIMARY_PHONE_ID.
        const bool primary =
            sameKey(currentValue(q, "PHONE_ID"), currentValue(ds("qEntity"), "PRIMARY_PHONE_ID"));
        v->setLabel("lblNameInfoPhonePrimaryStatus", labels::nameInfoPhoneStatus(q.recordCount(), primary));
    }
}

// The other names' phones follow the property screen only.
void TDM1Rules::nameInfoPhoneAfterPost(Dataset& q)
{
    // The whole rule is skipped without the property screen, data part included.
    if (!propertyView())
        return;
    // A single phone becomes the entity's primary; the label is then set with count 0 and primary
    // true, and not from the current row.
    if (q.recordCount() == 1) {
        setEntityPrimaryPhone(q.value("PHONE_ID"));
        if (PropertyView* v = propertyView())
            v->setLabel("lblNameInfoPhonePrimaryStatus", labels::nameInfoPhoneStatus(0, true));
    } else {
        // With two or more phones the label shows the status of the current row.
        nameInfoPhoneShowStatus(q);
    }
}

void TDM1Rules::nameInfoPhoneAfterDelete(Dataset& q)
{
    if (!propertyView())
        return;
    // Only the last phone's delete clears the primary; other deletes leave it and the label as
    // they were.
    if (q.recordCount() == 0) {
        setEntityPrimaryPhone(QVariant());
        if (PropertyView* v = propertyView())
            v->setLabel("lblNameInfoPhonePrimaryStatus", labels::nameInfoPhoneStatus(0, true));
    }
}

void TDM1Rules::photoCount(Dataset& q, const QString& edit)
{
    // The count is the row count of the photo dataset, shown in the edit named by the caller.
    if (PropertyView* v = propertyView())
        v->setEditText(edit, QString::number(q.recordCount()));
}

void TDM1Rules::defineHandlers()
{
    // Each key is the dataset name followed by the event name.
    auto& h = handlers_;

    // ---- property ----
    h["qPropertyNewRecord"] = [this](Dataset& q) { propertyNewRecord(q); };
    // Every save stamps the time and the user of the last change.
    h["qPropertyBeforePost"] = [this](Dataset& q) {
        stampNow(q, "DATE_LAST_MODIFIED");
        q.setValue("MODIFIED_LAST_BY", user());
    };
    h["qPropertyAfterPost"] = [this](Dataset& q) { propertyAfterPost(q); };
    // Unlocks the neighbours; the new-property count label is replaced by the saved property's
    // count.
    h["qPropertyAfterCancel"] = [this](Dataset&) {
        unlock(kPropertyNewLocks);
        // Back on a saved property: its own count again.
        ShowAddressCount();
    };
    // Handled by propertyAfterScroll: the address count, the first page of PageControl4, and the
    // count of the role on the active tab.
    h["qPropertyAfterScroll"] = [this](Dataset& q) { propertyAfterScroll(q); };
    // Dependent rows are the database's to remove.
    h["qPropertyBeforeDelete"] = [](Dataset&) {};

    // ---- addresses ----
    // A new or changed property is saved before any address is added or edited.
    h["qPropAddrBeforeInsert"] = [this](Dataset&) {
        // Posting a property that is still being edited first gives the address a saved property
        // to belong to.
        Dataset& prop = ds("qProperty");
        if (prop.isEditing())
            prop.post();
    };
    // A new address locks the property and phone controls until addrAfterPost or the cancel
    // unlocks them.
    h["qPropAddrNewRecord"] = [](Dataset&) { lock(kAddressNewLocks); };
    // Handled by addrAfterPost: primary address, status label, count, then back to the same
    // property.
    h["qPropAddrAfterPost"] = [this](Dataset& q) { addrAfterPost(q); };
    // A dropped new row leaves another current: its label follows it.
    h["qPropAddrAfterCancel"] = [this](Dataset&) {
        // Unlocks the neighbours of a dropped new address.
        unlock(kAddressNewLocks);
        ShowPropAddrPrimaryStatus();
    };
    // Each address the user moves to gets its own primary-status label.
    h["qPropAddrAfterScroll"] = [this](Dataset&) { ShowPropAddrPrimaryStatus(); };
    // Deleting an address leaves the pointer and the labels until the next post or scroll.
    h["qPropAddrAfterDelete"] = [](Dataset&) {};

    // ---- address phones and access codes ----
    h["qPropPhoneNewRecord"] = [](Dataset& q) {
        // Property phones are source 1; the phone is stamped and the address and property controls
        // are locked.
        q.setValue("SOURCE_TABLE", 1);
        stampNow(q, "ENTERED_DATE");
        lock(kPhoneNewLocks);
    };
    // Address phones get their entered date stamped again on every save.
    h["qPropPhoneBeforePost"] = [](Dataset& q) { stampNow(q, "ENTERED_DATE"); };
    // Releases the locks on exit, then applies the one-phone-is-primary rule to the current
    // address.
    h["qPropPhoneAfterPost"] = [this](Dataset&) {
        UnlockOnExit unlock(kPhoneNewLocks);
        SetPrimaryAddressPhone();
        ShowPropPhonePrimaryStatus();
    };
    // After a delete the remaining phones decide the address's primary.
    h["qPropPhoneAfterDelete"] = [this](Dataset&) {
        SetPrimaryAddressPhone();
        ShowPropPhonePrimaryStatus();
    };
    // A cancel only releases the locks and updates the status label.
    h["qPropPhoneAfterCancel"] = [this](Dataset&) {
        unlock(kPhoneNewLocks);
        ShowPropPhonePrimaryStatus();
    };
    // Each phone the user moves to gets its own primary-status label.
    h["qPropPhoneAfterScroll"] = [this](Dataset&) { ShowPropPhonePrimaryStatus(); };
    // Access codes are source 3 and are stamped only at creation.
    h["qAccessCodeNewRecord"] = [](Dataset& q) {
        q.setValue("SOURCE_TABLE", 3);
        stampNow(q, "ENTERED_DATE");
    };

    // ---- the three roles and their phones ----
    const QList<QPair<Role, QString>> roles = {
        {Role::Manager, "Mgr"}, {Role::MgmtCo, "MgmtCo"}, {Role::Owner, "Owner"}};
    // Builds the handler names from the role word: "Mgr" gives qNewMgrNewRecord,
    // qNewMgrPhoneAfterPost and so on.
    for (const auto& [role, word] : roles) {
        // The role is copied into a plain variable because a structured binding cannot be captured
        // by a lambda before C++20.
        const Role r = role;
        // The list name is built the same way as the list names in the role table.
        const QString list = "qNew" + word;
        // Each lambda holds its own copy of the role, so all handlers of one role keep the right
        // value after the loop ends.
        h[list + "NewRecord"] = [this, r](Dataset& q) { roleNewRecord(r, q); };
        h[list + "AfterPost"] = [this, r](Dataset& q) { roleAfterPost(r, q); };
        h[list + "AfterDelete"] = [this, r](Dataset&) { roleAfterDelete(r); };
        // A dropped role row releases its phone bars and updates the status for the row that
        // becomes current.
        h[list + "AfterCancel"] = [this, r](Dataset&) {
            unlock(info(r).phoneBars);
            showRoleStatus(r);
        };
        // Each link the user moves to gets its own status label.
        h[list + "AfterScroll"] = [this, r](Dataset&) { showRoleStatus(r); };
        // A new role phone belongs to the current person of that role's list.
        h[list + "PhoneNewRecord"] = [this, r](Dataset& q) { phoneOfRoleNewRecord(r, q); };
        // Role phones keep the date of entry: no before-post stamp.
        const auto primaryPhone = [this, r](Dataset&) {
            // Posts and deletes of a role phone apply the count rule to the person's primary
            // phone.
            SetPrimaryEntityPhone(r);
            ShowEntityPhonePrimaryStatus(r);
        };
        // Posts and deletes share the same primary-phone handler.
        h[list + "PhoneAfterPost"] = primaryPhone;
        h[list + "PhoneAfterDelete"] = primaryPhone;
        // Each phone the user moves to gets its own status label.
        h[list + "PhoneAfterScroll"] = [this, r](Dataset&) { ShowEntityPhonePrimaryStatus(r); };
        // A dropped new phone leaves another current, or none: the label follows.
        h[list + "PhoneAfterCancel"] = [this, r](Dataset&) { ShowEntityPhonePrimaryStatus(r); };
    }

    // ---- all names of the property ----
    const auto entityNew = [this](Dataset& q) {
        // Both name datasets attach new names to the current property.
        q.setValue("PROPERTY_ID", currentValue(ds("qProperty"), "PROPERTY_ID"));
        q.setValue("E_TYPE_ID", 0); // no title chosen yet
    };
    // The same new-record defaults serve both name datasets.
    h["qEntityNewRecord"] = entityNew;
    h["qEntity_SimpleNewRecord"] = entityNew;
    // Re-reads the entity dataset and returns to the current entity, whichever dataset fired the
    // event.
    h["qEntityAfterPost"] = [this](Dataset&) {
        Dataset& entity = ds("qEntity");
        // The id is read before the refresh runs, so the same row is looked for afterwards.
        refreshAndRelocate(entity, "ENTITY_ID", currentValue(entity, "ENTITY_ID"));
    };
    // CurrentTitleID follows the title of each entity the user moves to.
    h["qEntityAfterScroll"] = [this](Dataset&) {
        // The title is converted with toInt, so a missing title becomes 0, the same as a name with
        // no title chosen.
        CurrentTitleID = currentValue(ds("qEntity"), "E_TYPE_ID").toInt();
    };
    // A new link belongs to the current property.
    h["qELinkNewRecord"] = [this](Dataset& q) {
        q.setValue("PROPERTY_ID", currentValue(ds("qProperty"), "PROPERTY_ID"));
    };
    // Name phones are source 2 with the current entity as key, the same source as role phones.
    h["qNameInfoPhoneNewRecord"] = [this](Dataset& q) {
        q.setValue("SOURCE_TABLE", 2);
        q.setValue("SOURCE_KEY", currentValue(ds("qEntity"), "ENTITY_ID"));
        // Stamped at creation; before-post stamps it again.
        stampNow(q, "ENTERED_DATE");
    };
    // Name phones get their entered date stamped again on every save.
    h["qNameInfoPhoneBeforePost"] = [](Dataset& q) { stampNow(q, "ENTERED_DATE"); };
    // Each phone the user moves to gets its own status label.
    h["qNameInfoPhoneAfterScroll"] = [this](Dataset& q) { nameInfoPhoneShowStatus(q); };
    // One phone makes it the entity's primary; with more, only the label is updated.
    h["qNameInfoPhoneAfterPost"] = [this](Dataset& q) { nameInfoPhoneAfterPost(q); };
    // Deleting the last phone clears the entity's primary.
    h["qNameInfoPhoneAfterDelete"] = [this](Dataset& q) { nameInfoPhoneAfterDelete(q); };

    // ---- notes ----
    h["qPropNotesNewRecord"] = [this](Dataset& q) {
        // Notes are source 1 with the property as key, stamped with the time and user of entry.
        q.setValue("SOURCE_TABLE", 1);
        q.setValue("SOURCE_KEY", currentValue(ds("qProperty"), "PROPERTY_ID"));
        stampNow(q, "ENTERED_DATE");
        q.setValue("ENTERED_BY", user());
        // A new note starts as not done.
        q.setValue("NOTES_ITEM_DONE", "N");
    };
    // A note saved with an empty flag counts as done.
    h["qPropNotesBeforePost"] = [](Dataset& q) {
        // Only an empty flag is changed; any other value is saved as it stands.
        if (q.asString("NOTES_ITEM_DONE").isEmpty())
            q.setValue("NOTES_ITEM_DONE", "Y");
    };
    // Re-reads the notes and returns to the saved one by its key.
    h["qPropNotesAfterPost"] = [](Dataset& q) { refreshAndRelocate(q, "NOTES_ID", q.value("NOTES_ID")); };

    // ---- photos ----
    struct Photo {
        // The dataset name, the date column stamped on a new photo, and the edit that shows the
        // count.
        const char* dataset;
        const char* dateColumn;
        const char* countEdit;
    };
    // The four person-photo datasets share one date column; the property and large photos each use
    // their own.
    const Photo photos[] = {
        {"qAPhotoProp", "A_PHOTO_PROP_DATE", "edNumPhotosProp"},
        {"qAPhotoMgr", "A_PHOTO_PERSON_DATE", "edNumPhotosMgr"},
        {"qAPhotoMgmtCo", "A_PHOTO_PERSON_DATE", "edNumPhotosMgmtCo"},
        {"qAPhotoOwner", "A_PHOTO_PERSON_DATE", "edNumPhotosOwner"},
        {"qAPhotoPerson", "A_PHOTO_PERSON_DATE", "edNumPhotosNameInfo"},
        {"qAPhotoLarge", "A_PHOTO_LARGE_DATE_TAKEN", "edNumAPhotoLarge"},
    };
    // For each entry, four handlers are built from the dataset name, for example
    // qAPhotoPropNewRecord.
    for (const Photo& p : photos) {
        // Converted once per entry; the lambdas capture the strings by value, so they outlive the
        // loop.
        const QString name = QString::fromLatin1(p.dataset);
        const QString date = QString::fromLatin1(p.dateColumn);
        const QString edit = QString::fromLatin1(p.countEdit);
        // A new photo is stamped with the time of entry.
        h[name + "NewRecord"] = [date](Dataset& q) { stampNow(q, date); };
        // The count edit is updated on each scroll and post.
        h[name + "AfterScroll"] = [this, edit](Dataset& q) { photoCount(q, edit); };
        // A post updates the same count edit as a scroll.
        h[name + "AfterPost"] = [this, edit](Dataset& q) { photoCount(q, edit); };
        // The refresh scrolls, which sets the count.
        h[name + "AfterDelete"] = [](Dataset& q) { q.refresh(); };
    }

    // ---- property documents ----
    h["qPropertyDocNewRecord"] = [this](Dataset& q) {
        // INSPECTION_ID starts at 0 for property documents.
        q.setValue("INSPECTION_ID", 0);
        q.setValue("DOCUMENT_BY", user());
        q.setValue("DOCUMENT_DATE", QDate::currentDate());
        // Property documents are source 2 with the property's id as key; inspection documents use
        // source 1.
        q.setValue("DOCUMENT_SOURCE_TABLE", 2);
        // The document's source key is the id of the current property.
        q.setValue("DOCUMENT_SOURCE_KEY", currentValue(ds("qProperty"), "PROPERTY_ID"));
    };
}
