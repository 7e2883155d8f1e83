/*
 * Tests the data-module rules behind the property screen against a fresh database. Each test
 * builds a DbFixture with lookups and a property, and most also build a RecordingView. It then
 * drives the shared datasets through append, post, remove and cancel. Stored pointers and stamps
 * are checked with direct SQL, and screen writes through the view's hashes. Where a view is
 * checked, it is created before the lists open, so it also records what the rules write on open
 * and on moving between rows. RecordingUi answers prompts and collects reported errors.
 */
#include "DbFixture.h"
#include "Errors.h"
#include "RecordingUi.h"
#include "RecordingView.h"
#include "RuleLabels.h"
#include "WmTest.h"

#include <QDate>
#include <QTest>

namespace {

// Controls that appending an address disables and that post or cancel enables again. They are
// checked as a set with allDisabled and allEnabled.
const QStringList kAddressLocks = {"ubProperty",      "nbProperty",      "btnAddProperty",
                                   "ubPropAddrPhone", "nbPropAddrPhone", "btnAddPropAddrPhone"};
// Controls locked while a new property row is being entered. The phone trio is shared with the
// address set.
const QStringList kPropertyLocks = {"ubPropAddr",      "nbPropAddr",      "btnAddPropAddr",
                                    "ubPropAddrPhone", "nbPropAddrPhone", "btnAddPropAddrPhone"};

// Reads the stored primary-address pointer straight from the table, so the check does not depend
// on what the open property list holds. The result is null when the pointer was never set.
QVariant primaryAddress(DbFixture& f, int propertyId)
{
    return f.scalar("SELECT PRIMARY_PROP_ADDRESS_ID FROM PROPERTY WHERE PROPERTY_ID = :ID",
                    {{"ID", propertyId}});
}

// Appends and posts one address through the shared address list, so that list's rules run. Returns
// the key the row holds after the post.
int addAddress(DbFixture& f, const QString& line1)
{
    Dataset& a = f.q("qPropAddr");
    a.append();
    a.setValue("PROP_ADDRESS1", line1);
    a.post();
    return a.asInt("PROP_ADDRESS_ID");
}

// Appends and posts a phone through whichever phone list is passed in, so that list's own rules
// set the source and primary pointer. Returns the new key.
int addPhone(Dataset& phones, const QString& number)
{
    phones.append();
    phones.setValue("PHONE_TYPE", "Office");
    phones.setValue("PHONE_NUMBER", number);
    phones.post();
    return phones.asInt("PHONE_ID");
}

} // namespace

// Each slot builds its own UI recorder, fixture and view, so no rows or registrations carry from
// one test to the next.
class TestDm1Rules : public QObject {
    Q_OBJECT
private slots:
    // First address becomes primary with the stamps; a second leaves the pointer;
    // deletes never move it; the next save with one address left does.
    void addressChain()
    {
        RecordingUi ui;
        ui.expectPrompts(); // the deletes' confirmations, answered Yes; the rules are what is checked
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Maple Court");
        RecordingView view;
        f.openProperty(pid);
        // Opening the address list while the property has none writes the empty-count text in red
        // and the no-primary status.
        f.q("qPropAddr").open();
        QCOMPARE(view.labels["lblNumAddressesThisProperty"], QString(" This Property has NO Addresses "));
        QCOMPARE(view.colours["lblNumAddressesThisProperty"], labels::Red);
        QCOMPARE(view.labels["lblPropAddrPrimaryStatus"], QString("No Primary Address"));

        // The first address sets the pointer. It also restamps the property with the fixture's
        // user and today's date, replacing the 'old' / 2001-02-03 stamp that addProperty wrote.
        const int a1 = addAddress(f, "100 MAIN ST");
        QCOMPARE(primaryAddress(f, pid).toInt(), a1);
        QCOMPARE(view.labels["lblNumAddressesThisProperty"], QString("  This Property has One Address  "));
        QCOMPARE(view.colours["lblNumAddressesThisProperty"], labels::Silver);
        QCOMPARE(view.labels["lblPropAddrPrimaryStatus"], QString("  Primary Address"));
        QCOMPARE(f.scalar("SELECT MODIFIED_LAST_BY FROM PROPERTY WHERE PROPERTY_ID = :ID", {{"ID", pid}})
                     .toString(),
                 QString("tester"));
        QCOMPARE(f.scalar("SELECT DATE_LAST_MODIFIED FROM PROPERTY WHERE PROPERTY_ID = :ID", {{"ID", pid}})
                     .toDate(),
                 QDate::currentDate());
        // The rule posts the property row, yet the list stays on the same property.
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), pid);
        // The post releases every lock that the append set.
        QVERIFY(view.allEnabled(kAddressLocks));

        // A second address leaves the pointer on a1 and turns the count yellow. Moving onto the
        // non-primary row shows it as secondary.
        const int a2 = addAddress(f, "102 MAIN ST");
        QCOMPARE(primaryAddress(f, pid).toInt(), a1);
        QCOMPARE(view.labels["lblNumAddressesThisProperty"], QString("  This Property has 2 Addresses  "));
        QCOMPARE(view.colours["lblNumAddressesThisProperty"], labels::Yellow);
        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a2));
        QCOMPARE(view.labels["lblPropAddrPrimaryStatus"], QString("Secondary Address"));

        const int a3 = addAddress(f, "104 MAIN ST");
        // Deleting the primary of three leaves the pointer on the deleted key.
        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a1));
        f.q("qPropAddr").remove();
        // The pointer still names a1, even though that row is gone.
        QCOMPARE(primaryAddress(f, pid).toInt(), a1);
        // Neither survivor matches the stale pointer, so both read as secondary.
        for (int id : {a2, a3}) {
            QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", id));
            QCOMPARE(view.labels["lblPropAddrPrimaryStatus"], QString("Secondary Address"));
        }
        // Removing a2 leaves a3 as the only address, but this delete does not move the pointer
        // either.
        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a2));
        f.q("qPropAddr").remove();
        QCOMPARE(primaryAddress(f, pid).toInt(), a1);
        // The next save with one address left makes it primary.
        f.q("qPropAddr").setValue("PROP_ADDRESS2", "Unit B");
        f.q("qPropAddr").post();
        QCOMPARE(primaryAddress(f, pid).toInt(), a3);
    }

    // The primary rule re-reads the current property alone: the list keeps its
    // rows and position until a full refresh shows what others changed meanwhile.
    void primaryRuleRereadsTheCurrentPropertyOnly()
    {
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        // Three properties: Aspen at row 0, Birch (pid) at row 1 and Cedar at row 2, which the row
        // checks below rely on.
        f.addProperty("Aspen");
        const int pid = f.addProperty("Birch");
        const int other = f.addProperty("Cedar");
        RecordingView view;
        f.openProperty(pid);
        Dataset& prop = f.q("qProperty");
        f.q("qPropAddr").open();
        // Changes made behind the open list: a new row and a rename. The rule's re-read must not
        // pull these in.
        f.addProperty("Added meanwhile");
        f.exec("UPDATE PROPERTY SET PROPERTY_NAME = 'Cedar 2' WHERE PROPERTY_ID = :ID", {{"ID", other}});

        const int a1 = addAddress(f, "100 MAIN ST");
        // After the rule's post, the list keeps its three rows, its position on Birch and Cedar's
        // old name. Only Birch's own row shows the new pointer and stamp.
        QCOMPARE(prop.row(), 1);
        QCOMPARE(prop.asInt("PROPERTY_ID"), pid);
        QCOMPARE(prop.asInt("PRIMARY_PROP_ADDRESS_ID"), a1);
        QCOMPARE(prop.asString("MODIFIED_LAST_BY"), QString("tester"));
        QCOMPARE(prop.recordCount(), 3);
        QCOMPARE(prop.rowValue(2, "PROPERTY_NAME").toString(), QString("Cedar"));
        QCOMPARE(view.labels["lblPropAddrPrimaryStatus"], QString("  Primary Address"));

        // Only a full refresh brings in the fourth row and the rename, and it keeps the position
        // on Birch.
        prop.refresh();
        QCOMPARE(prop.recordCount(), 4);
        QCOMPARE(prop.asInt("PROPERTY_ID"), pid);
        QVERIFY(prop.locate("PROPERTY_ID", other));
        QCOMPARE(prop.asString("PROPERTY_NAME"), QString("Cedar 2"));
    }

    // Appending an address disables the property and phone navigators and add buttons, and cancel
    // enables them again. An append also posts any pending edit on the property row.
    void newAddressLocksTheNeighboursUntilPostOrCancel()
    {
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Birch Row");
        RecordingView view;
        f.openProperty(pid);
        Dataset& a = f.q("qPropAddr");
        a.open();
        a.append();
        QVERIFY(view.allDisabled(kAddressLocks));
        a.cancel();
        QVERIFY(view.allEnabled(kAddressLocks));
        // A pending property change is saved before an address is added.
        f.q("qProperty").setValue("PROPERTY_NAME", "Birch Row East");
        a.append();
        // The property row is back in browse, and the new name is in the table.
        QCOMPARE(f.q("qProperty").state(), Dataset::Browse);
        QCOMPARE(
            f.scalar("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = :ID", {{"ID", pid}}).toString(),
            QString("Birch Row East"));
        a.cancel();
    }

    // A step of a rule that fails leaves nothing locked.
    void failedRuleStepUnlocksControls()
    {
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Cedar Flats");
        // This trigger rejects any property update that sets the primary pointer. So the rule's
        // property post fails after the address row itself is stored.
        f.exec("CREATE EXCEPTION TEST_REFUSED 'refused by test'");
        f.dm->dbMain->executeImmediate(
            "CREATE TRIGGER TEST_PROPERTY_BU FOR PROPERTY BEFORE UPDATE POSITION 9 AS BEGIN"
            " IF (NEW.PRIMARY_PROP_ADDRESS_ID IS NOT NULL) THEN EXCEPTION TEST_REFUSED; END");
        RecordingView view;
        f.openProperty(pid);
        f.q("qPropAddr").open();
        bool threw = false;
        // The failure surfaces from the address post as a DbError.
        try {
            addAddress(f, "1 ELM ST");
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        // Despite the exception, both the view's controls and the property list's own
        // control-disabling are released.
        QVERIFY(view.allEnabled(kAddressLocks));
        QVERIFY(!f.q("qProperty").controlsDisabled());
        // The address itself was saved; the failed property row stays in edit.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PROP_ADDRESS WHERE PROPERTY_ID = :ID", {{"ID", pid}}).toInt(),
                 1);
        QCOMPARE(f.q("qProperty").state(), Dataset::Edit);
        // Cancelling discards the refused pointer change left pending in the property row.
        f.q("qProperty").cancel();
    }

    // Phones of a property address. The first phone sets PROP_ADDRESS.PRIMARY_PHONE_ID. Deleting a
    // non-primary phone of three leaves the pointer alone. Deleting down to one phone hands the
    // pointer to the survivor. Deleting the last phone clears it.
    void addressPhones()
    {
        RecordingUi ui;
        ui.expectPrompts(); // the deletes' confirmations, answered Yes; the rules are what is checked
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Dove Lane");
        RecordingView view;
        f.openProperty(pid);
        f.q("qPropAddr").open();
        const int addr = addAddress(f, "5 DOVE LN");
        // The phones are stored against addr, the only address, as the SOURCE_KEY check below
        // shows.
        Dataset& phones = f.q("qPropPhone");
        phones.open();
        const auto primary = [&] {
            return f.scalar("SELECT PRIMARY_PHONE_ID FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :ID",
                            {{"ID", addr}});
        };
        const int p1 = addPhone(phones, "555-0101");
        QCOMPARE(primary().toInt(), p1);
        // Address phones carry source table 1 and the address key as their source key.
        QCOMPARE(f.scalar("SELECT SOURCE_TABLE FROM GEN_PHONES WHERE PHONE_ID = :ID", {{"ID", p1}}).toInt(),
                 1);
        QCOMPARE(f.scalar("SELECT SOURCE_KEY FROM GEN_PHONES WHERE PHONE_ID = :ID", {{"ID", p1}}).toInt(),
                 addr);
        QCOMPARE(f.scalar("SELECT ENTERED_DATE FROM GEN_PHONES WHERE PHONE_ID = :ID", {{"ID", p1}}).toDate(),
                 QDate::currentDate());
        QVERIFY(phones.locate("PHONE_ID", p1));
        QCOMPARE(view.labels["lblPropPhonePrimaryStatus"], QString("  Primary Phone #"));

        const int p2 = addPhone(phones, "555-0102");
        const int p3 = addPhone(phones, "555-0103");
        QCOMPARE(primary().toInt(), p1);
        QVERIFY(phones.locate("PHONE_ID", p2));
        QCOMPARE(view.labels["lblPropPhonePrimaryStatus"], QString("Secondary Phone #"));
        phones.remove(); // one of three: nothing changes
        QCOMPARE(primary().toInt(), p1);
        // Removing p1, the primary, leaves p3 alone, and p3 takes the pointer. Address deletes
        // never do this.
        QVERIFY(phones.locate("PHONE_ID", p1));
        phones.remove(); // one left: it becomes primary
        QCOMPARE(primary().toInt(), p3);
        QVERIFY(phones.locate("PHONE_ID", p3));
        // Removing the last phone nulls the pointer and writes the no-primary status.
        phones.remove();
        QVERIFY(primary().isNull());
        QCOMPARE(view.labels["lblPropPhonePrimaryStatus"], QString("NO Primary Phone #"));
    }

    // Each row gives a people list, the PROPERTY column that holds its primary pointer, and the
    // role that selects the expected type id and count text.
    void roles_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<int>("role");
        QTest::newRow("manager") << "qNewMgr"
                                 << "PRIMARY_MANAGER_ID" << int(labels::Role::Manager);
        QTest::newRow("mgmt co") << "qNewMgmtCo"
                                 << "PRIMARY_MGMT_CO_ID" << int(labels::Role::MgmtCo);
        QTest::newRow("owner") << "qNewOwner"
                               << "PRIMARY_OWNER_ID" << int(labels::Role::Owner);
    }
    // One of two deleted: the other becomes primary. The primary of three deleted:
    // the pointer stays. Labels follow.
    void roles()
    {
        QFETCH(QString, list);
        QFETCH(QString, pointer);
        QFETCH(int, role);
        const auto r = labels::Role(role);
        RecordingUi ui;
        ui.expectPrompts(); // the deletes' confirmations, answered Yes; the rules are what is checked
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Elm Gardens");
        RecordingView view;
        f.openProperty(pid);
        // The list is fetched by name from the data module's dataset registry, so one test body
        // serves all three roles.
        Dataset& people = *f.dm->datasets->get(list);
        people.open();
        const auto add = [&](const QString& name) {
            people.append();
            people.setValue("LAST_OR_COMPANY_NAME", name);
            people.post();
            return people.asInt("ENTITY_ID");
        };
        const auto primaryId = [&] {
            return f.scalar("SELECT " + pointer + " FROM PROPERTY WHERE PROPERTY_ID = :ID", {{"ID", pid}});
        };
        // The count label name for each role. The expected text itself comes from
        // labels::roleCount.
        const QString countLabel = r == labels::Role::Manager  ? "lbl_New_NumMgrsThisProperty"
                                   : r == labels::Role::MgmtCo ? "lbl_New_NumMgmtsThisProperty"
                                                               : "lbl_New_NumOwnersThisProperty";

        const int e1 = add("Adams");
        // The new row gets the role's entity type id without the test setting it.
        QCOMPARE(people.asInt("E_TYPE_ID"), labels::roleTypeId(r));
        QCOMPARE(primaryId().toInt(), e1);
        QCOMPARE(view.labels[countLabel], labels::roleCount(r, 1).text);
        const int e2 = add("Baker");
        QCOMPARE(primaryId().toInt(), e1);
        QCOMPARE(view.labels[countLabel], labels::roleCount(r, 2).text);
        QCOMPARE(view.colours[countLabel], labels::Yellow);

        // Deleting the primary of two moves the pointer to the survivor, e2.
        QVERIFY(people.locate("ENTITY_ID", e1));
        people.remove();
        QCOMPARE(primaryId().toInt(), e2);
        QCOMPARE(view.labels[countLabel], labels::roleCount(r, 1).text);

        // With e2, Clark and Davis present, deleting the primary e2 leaves the pointer on its
        // deleted key. This holds both in the table and in the property list's current row.
        add("Clark");
        add("Davis");
        QVERIFY(people.locate("ENTITY_ID", e2));
        people.remove();
        QCOMPARE(primaryId().toInt(), e2);
        QCOMPARE(f.q("qProperty").asInt(pointer), e2);
    }

    // A role person's phones keep ENTITY.PRIMARY_PHONE_ID directly.
    void managerPhones()
    {
        RecordingUi ui;
        ui.expectPrompts(); // the deletes' confirmations, answered Yes; the rules are what is checked
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Fir Park");
        RecordingView view;
        f.openProperty(pid);
        Dataset& mgr = f.q("qNewMgr");
        mgr.open();
        mgr.append();
        mgr.setValue("LAST_OR_COMPANY_NAME", "Garcia");
        mgr.post();
        const int eid = mgr.asInt("ENTITY_ID");
        // The manager phones are stored against eid, the manager just posted.
        Dataset& phones = f.q("qNewMgrPhone");
        phones.open();
        const auto primary = [&] {
            return f.scalar("SELECT PRIMARY_PHONE_ID FROM ENTITY WHERE ENTITY_ID = :ID", {{"ID", eid}});
        };
        const int p1 = addPhone(phones, "555-0201");
        QCOMPARE(f.scalar("SELECT SOURCE_KEY FROM GEN_PHONES WHERE PHONE_ID = :ID", {{"ID", p1}}).toInt(),
                 eid);
        // Entity phones use source table 2, where address phones use 1.
        QCOMPARE(f.scalar("SELECT SOURCE_TABLE FROM GEN_PHONES WHERE PHONE_ID = :ID", {{"ID", p1}}).toInt(),
                 2);
        QCOMPARE(primary().toInt(), p1);
        QCOMPARE(view.labels["lbl_New_MgrPhonePrimaryStatus"], QString("  Primary Phone #"));
        const int p2 = addPhone(phones, "555-0202");
        QCOMPARE(primary().toInt(), p1);
        QVERIFY(phones.locate("PHONE_ID", p2));
        // This secondary text starts with a space that the address-phone status lacks.
        QCOMPARE(view.labels["lbl_New_MgrPhonePrimaryStatus"], QString(" Secondary Phone #"));
        // Deleting p2, the non-primary of two, leaves p1 as primary.
        phones.remove();
        QCOMPARE(primary().toInt(), p1);
        QVERIFY(phones.locate("PHONE_ID", p1));
        // Removing the last phone clears the entity's pointer.
        phones.remove();
        QVERIFY(primary().isNull());
        QCOMPARE(view.labels["lbl_New_MgrPhonePrimaryStatus"], QString("NO Primary Phone #"));
    }

    // Phones of an other name: the first becomes primary, a single one left by a
    // delete does not, the last deleted clears the pointer.
    void otherNamePhones()
    {
        RecordingUi ui;
        ui.expectPrompts(); // the deletes' confirmations, answered Yes; the rules are what is checked
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Gum Tree Villas");
        RecordingView view;
        f.openProperty(pid);
        // A new name starts with type id 0. Posting it with type 3 sets the rules' CurrentTitleID
        // to 3.
        Dataset& names = f.q("qEntity");
        names.open();
        names.append();
        QCOMPARE(names.asInt("E_TYPE_ID"), 0);
        names.setValue("LAST_OR_COMPANY_NAME", "Hughes");
        names.setValue("E_TYPE_ID", 3);
        names.post();
        const int eid = names.asInt("ENTITY_ID");
        QCOMPARE(f.rules->CurrentTitleID, 3);
        Dataset& phones = f.q("qNameInfoPhone");
        phones.open();
        const auto primary = [&] {
            return f.scalar("SELECT PRIMARY_PHONE_ID FROM ENTITY WHERE ENTITY_ID = :ID", {{"ID", eid}});
        };
        const int p1 = addPhone(phones, "555-0301");
        QCOMPARE(primary().toInt(), p1);
        QCOMPARE(view.labels["lblNameInfoPhonePrimaryStatus"], QString("  Primary Phone #"));
        const int p2 = addPhone(phones, "555-0302");
        QCOMPARE(primary().toInt(), p1);
        QCOMPARE(view.labels["lblNameInfoPhonePrimaryStatus"], QString("Secondary Phone #"));
        // Deleting p1, the primary, leaves p2 alone, yet the pointer stays on p1.
        QVERIFY(phones.locate("PHONE_ID", p1));
        phones.remove();
        QCOMPARE(primary().toInt(), p1);
        QVERIFY(phones.locate("PHONE_ID", p2));
        phones.remove();
        QVERIFY(primary().isNull());
    }

    // Each row sets the user's area name and id, and gives the area and beat a new property should
    // default to.
    void newPropertyDefaults_data()
    {
        QTest::addColumn<QString>("areaName");
        QTest::addColumn<int>("areaId");
        QTest::addColumn<int>("expectedArea");
        QTest::addColumn<int>("expectedBeat");
        // "ALL": the first area by name and its first beat by name.
        QTest::newRow("ALL user") << "ALL" << 0 << 902 << 914;
        // 'AAA North' (902) sorts before 'AAB South', and its beat 'AA North 3' (914) sorts before
        // 'AA North 9', which gives the ALL row. A one-area user keeps 901 and gets that area's
        // first beat by name, 'AA South 1' (912).
        QTest::newRow("one-area user") << "AAB South" << 901 << 901 << 912;
    }
    void newPropertyDefaults()
    {
        QFETCH(QString, areaName);
        QFETCH(int, areaId);
        QFETCH(int, expectedArea);
        QFETCH(int, expectedBeat);
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        // These fields are set before the rules run, because the fixture's callbacks return them
        // as the current user's area.
        f.areaName = areaName;
        f.areaId = areaId;
        const int pid = f.addProperty("Holly Court");
        RecordingView view;
        // A different outer page is preset so that the switch to PropInfoTab on append can be
        // observed.
        view.pages["PageControl1"] = "NewOwnerTab";
        f.openProperty(pid);
        Dataset& p = f.q("qProperty");
        // An inner page is preset so that its reset to the first page can be observed.
        view.pages["PageControl4"] = "inner page 3";
        p.append();
        QCOMPARE(view.pages["PageControl4"], view.firstPageName);
        QCOMPARE(p.asInt("AREA_ID"), expectedArea);
        QCOMPARE(p.asInt("BEAT_ID"), expectedBeat);
        // The type and status defaults are the lookups whose names sort first: 'AA Apartments'
        // (922) and 'AA Active' (932).
        QCOMPARE(p.asInt("TYPE_ID"), 922);
        QCOMPARE(p.asInt("ACTIVITY_STATUS_ID"), 932);
        // Each baseline starts at zero rather than null.
        for (const char* c : {"BASELINE_CALLS_FOR_SERVICE", "BASELINE_REPORTS", "BASELINE_ARRESTS"}) {
            QVERIFY(!p.isNull(c));
            QCOMPARE(p.asDouble(c), 0.0);
        }
        QCOMPARE(p.asString("MODIFIED_LAST_BY"), QString("tester"));
        QCOMPARE(p.asDate("DATE_ENTERED_WMMHP"), QDate::currentDate());
        // The blank the new-row rule writes gives way to the new row's own count.
        QCOMPARE(view.labels["lblNumAddressesThisProperty"], QString(" This Property has NO Addresses "));
        QCOMPARE(view.colours["lblNumAddressesThisProperty"], labels::Red);
        QCOMPARE(view.pages["PageControl1"], QString("PropInfoTab"));
        QVERIFY(view.allDisabled(kPropertyLocks));

        p.setValue("PROPERTY_NAME", "Ivy Terrace");
        p.post();
        QVERIFY(view.allEnabled(kPropertyLocks));
        QCOMPARE(p.asString("PROPERTY_NAME"), QString("Ivy Terrace"));
        // After the post, the total text is rebuilt from the list's record count.
        QCOMPARE(view.edits["edTotalNumProperties"], labels::totalPropertiesText(p.recordCount()));
        // The stored row carries the defaulted area.
        QCOMPARE(
            f.scalar("SELECT AREA_ID FROM PROPERTY WHERE PROPERTY_ID = :ID", {{"ID", p.asInt("PROPERTY_ID")}})
                .toInt(),
            expectedArea);

        // A second append locks the controls again, and cancel releases them just as post does.
        p.append();
        QVERIFY(view.allDisabled(kPropertyLocks));
        p.cancel();
        QVERIFY(view.allEnabled(kPropertyLocks));
    }

    // New notes and documents are filled in from the current property, the fixture's user and
    // today's date.
    void notesAndDocuments()
    {
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Juniper House");
        f.openProperty(pid);
        Dataset& notes = f.q("qPropNotes");
        notes.open();
        notes.append();
        // Property notes use source table 1 with the property key.
        QCOMPARE(notes.asInt("SOURCE_TABLE"), 1);
        QCOMPARE(notes.asInt("SOURCE_KEY"), pid);
        QCOMPARE(notes.asString("ENTERED_BY"), QString("tester"));
        QCOMPARE(notes.asString("NOTES_ITEM_DONE"), QString("N"));
        QCOMPARE(notes.asDateTime("ENTERED_DATE").date(), QDate::currentDate());
        // A done flag blanked before posting is stored as 'Y'.
        notes.setValue("NOTES_ITEM_DONE", "");
        notes.post();
        const int nid = notes.asInt("NOTES_ID");
        QCOMPARE(
            f.scalar("SELECT NOTES_ITEM_DONE FROM GEN_NOTES WHERE NOTES_ID = :ID", {{"ID", nid}}).toString(),
            QString("Y"));
        // A new note posted untouched keeps its default 'N'.
        notes.append();
        notes.post();
        QCOMPARE(f.scalar("SELECT NOTES_ITEM_DONE FROM GEN_NOTES WHERE NOTES_ID = :ID",
                          {{"ID", notes.asInt("NOTES_ID")}})
                     .toString(),
                 QString("N"));

        Dataset& docs = f.q("qPropertyDoc");
        docs.open();
        docs.append();
        // Property documents have no inspection (0) and use source table 2, where notes use 1.
        QCOMPARE(docs.asInt("INSPECTION_ID"), 0);
        QCOMPARE(docs.asString("DOCUMENT_BY"), QString("tester"));
        QCOMPARE(docs.asDate("DOCUMENT_DATE"), QDate::currentDate());
        QCOMPARE(docs.asInt("DOCUMENT_SOURCE_TABLE"), 2);
        QCOMPARE(docs.asInt("DOCUMENT_SOURCE_KEY"), pid);
        docs.setValue("DOCUMENT_PATH", "/tmp/plan.pdf");
        docs.post();
    }

    // The photo count follows each post and remove, starting from '0' when the list opens.
    void photoCounts()
    {
        RecordingUi ui;
        ui.expectPrompts(); // the deletes' confirmations, answered Yes; the rules are what is checked
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Kauri Lodge");
        RecordingView view;
        f.openProperty(pid);
        Dataset& photos = f.q("qAPhotoProp");
        photos.open();
        QCOMPARE(view.edits["edNumPhotosProp"], QString("0"));
        for (int i = 0; i < 2; ++i) {
            photos.append();
            QCOMPARE(photos.asDate("A_PHOTO_PROP_DATE"), QDate::currentDate());
            photos.post();
        }
        QCOMPARE(view.edits["edNumPhotosProp"], QString("2"));
        photos.remove();
        QCOMPARE(view.edits["edNumPhotosProp"], QString("1"));
    }

    // Without the property screen the data part runs and nothing fails.
    void withoutScreenDataOnly()
    {
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Larch Yard");
        // No view exists here, since every earlier RecordingView cleared its registration on
        // destruction. So the rules run their data part with no screen.
        QVERIFY(!propertyView());
        f.openProperty(pid);
        f.q("qProperty").refresh();
        f.q("qPropAddr").open();
        const int a1 = addAddress(f, "9 LARCH YD");
        QCOMPARE(primaryAddress(f, pid).toInt(), a1);
        // The rules reported nothing through the UI recorder.
        QVERIFY(ui.errors.isEmpty());
    }
};

WM_TEST_GUILESS_MAIN(TestDm1Rules)
#include "tst_dm1_rules.moc"
