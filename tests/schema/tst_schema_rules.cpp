// Rules the database keeps by itself: duplicate APNs, statistics against
// baselines, primary pointers, key triggers, foreign keys, cascading deletes,
// violation triggers and the people view.
#include "Errors.h"
#include "Firebird.h"
#include "SchemaFixture.h"
#include "WmTest.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <memory>

class TestSchemaRules : public QObject {
    Q_OBJECT
    std::unique_ptr<SchemaDb> s;
    // Property type used by every row newProperty inserts. It is set once in initTestCase, so it
    // must run before any test adds a property.
    int typeId = 0;

    // Inserts one property and returns its key. The key is drawn from GEN_PROPERTY_ID first and
    // passed in explicitly. Area, beat and status are fixed at 1, and the type is typeId. The
    // baselines default to 0.0, so a statistics row for such a property falls into the
    // zero-baseline case unless the caller overrides them.
    int newProperty(const QString& name, const QVariant& apn = {}, const QVariant& baselineCalls = 0.0,
                    const QVariant& baselineReports = 0.0, const QVariant& baselineArrests = 0.0)
    {
        // GEN_ID with step 1 advances the generator and returns the new value, so repeated calls
        // give distinct keys.
        const int id = s->scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE").toInt();
        s->exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, APN, "
                "BASELINE_CALLS_FOR_SERVICE, BASELINE_REPORTS, BASELINE_ARRESTS) VALUES (?, ?, 1, 1, ?, 1, ?, ?, ?, ?)",
                {id, name, typeId, apn, baselineCalls, baselineReports, baselineArrests});
        return id;
    }
    // Advances the named generator by one and returns the value. Tests use it to know a row's key
    // before inserting with that key explicitly. The name is pasted into the SQL text, so it must
    // be a generator identifier, not user data.
    int key(const QString& generator) { return s->scalar(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator)).toInt(); }

private slots:
    void initTestCase()
    {
        // One database serves every test function in this class. Rows left by one test stay
        // visible to the next, which is why names, APNs and keys differ from test to test.
        s = std::make_unique<SchemaDb>();
        s->exec("INSERT INTO PROP_TYPE (TYPE_NAME) VALUES ('Apartments')");
        // MAX picks the type just inserted, since type keys are assigned in rising order.
        typeId = s->scalar("SELECT MAX(TYPE_ID) FROM PROP_TYPE").toInt();
    }
    void cleanupTestCase() { s.reset(); }

    // Moving to another property re-reads every detail by its link columns:
    // none of these may read a whole table.
    void detailQueriesUseIndexes_data()
    {
        // Each row is named by its own query text, so a failing row shows which statement scanned
        // a table.
        QTest::addColumn<QString>("sql");
        const char* const queries[] = {
            "SELECT * FROM PROPERTY WHERE PROPERTY_ID = 7",
            "SELECT * FROM PROPERTY WHERE AREA_ID >= 0 AND AREA_ID <= 9999999 ORDER BY PROPERTY_NAME",
            "SELECT * FROM PROP_ADDRESS WHERE PROPERTY_ID = 7",
            "SELECT * FROM GEN_PHONES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = 7",
            "SELECT * FROM GEN_NOTES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = 7 ORDER BY ENTERED_DATE DESC",
            "SELECT * FROM CPTED_DOCUMENT_PATHS WHERE DOCUMENT_SOURCE_TABLE = 2 AND DOCUMENT_SOURCE_KEY = 7",
            "SELECT * FROM CPTED_DOCUMENT_PATHS WHERE DOCUMENT_SOURCE_TABLE = 1 AND INSPECTION_ID = 7",
            "SELECT * FROM EVENTS WHERE PROPERTY_ID = 7 ORDER BY E_YEAR DESC, E_MONTH DESC",
            "SELECT E.*, G.PHONE_TYPE || ' ' || G.PHONE_NUMBER AS CONTACT FROM ENTITY_ENH E "
            "LEFT JOIN GEN_PHONES G ON (E.PRIMARY_PHONE_ID = G.PHONE_ID) WHERE E.PROPERTY_ID = 7",
            "SELECT * FROM ENTITY_ENH WHERE E_TYPE_ID = 3 AND PROPERTY_ID = 7",
            "SELECT * FROM E_LINK WHERE ENTITY_ID = 7",
            "SELECT * FROM A_PHOTO_PROP WHERE A_PHOTO_PROP_PROP_ID = 7",
            "SELECT * FROM A_PHOTO_LARGE WHERE A_PHOTO_LARGE_PROP_ID = 7",
            "SELECT * FROM A_PHOTO_PERSON WHERE A_PHOTO_PERSON_PERSON_ID = 7",
            "SELECT * FROM A_PHOTO_CPTED WHERE A_PHOTO_CPTED_ITEM_ID = 7",
            "SELECT * FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = 7",
            "SELECT * FROM CPTED_INSPECS WHERE PROPERTY_ID = 7",
            "SELECT * FROM CPTED_ITEMS WHERE INSPECTION_ID = 7",
            "SELECT * FROM NEW_CPTED_ITEMS WHERE INSPECTION_ID = 7",
            "SELECT * FROM VIOLATIONS WHERE PROPERTY_ID = 7",
            "SELECT * FROM VIOLATORS WHERE VIOLATION_ID = 7",
            "SELECT * FROM MEMBERSHIPS WHERE PROPERTY_ID = 7",
            "SELECT * FROM TRANSACTIONS WHERE PROPERTY_ID = 7",
            "SELECT * FROM WMB_BUS_CONTACT_SHEET WHERE PROPERTY_ID = 7",
            "SELECT * FROM WMB_BUS_SCREENING_SHEET WHERE PROPERTY_ID = 7",
            "SELECT * FROM WMB_BUS_SCREENING_CONTACTS WHERE SCREENING_SHEET_ID = 7",
            "SELECT * FROM WMB_CALL_TRACKING_SHEET WHERE PROPERTY_ID = 7",
        };
        // The query text doubles as the row name and as the data the test reads.
        for (const char* q : queries)
            QTest::newRow(q) << QString::fromLatin1(q);
    }
    void detailQueriesUseIndexes()
    {
        QFETCH(QString, sql);
        // Asks Firebird for the access plan without running the query. A plan that reads a table
        // without an index shows NATURAL.
        const QString plan = fb::statementPlan(s->db(), sql);
        // The plan must name an index and must not show a natural scan anywhere. This also covers
        // joins and ORDER BY clauses, where a single unindexed table would spoil the plan. On
        // failure the plan text is printed.
        QVERIFY2(plan.contains(QLatin1String("INDEX")) && !plan.contains(QLatin1String("NATURAL")), qPrintable(plan));
    }

    void duplicateApn_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<bool>("refused");
        // Only equal, non-empty APNs are expected to be refused.
        QTest::newRow("same APN") << QVariant("123-45") << QVariant("123-45") << true;
        QTest::newRow("different APN") << QVariant("200-1") << QVariant("200-2") << false;
        // Two empty strings are allowed, so empty APNs are not treated as duplicates.
        QTest::newRow("empty APNs") << QVariant("") << QVariant("") << false;
        // Null APNs never count as equal to each other.
        QTest::newRow("null APNs") << QVariant() << QVariant() << false;
        // Non-ASCII text must still match exactly and be refused.
        QTest::newRow("non-ASCII APN") << QVariant("Ñ-9") << QVariant("Ñ-9") << true;
    }
    void duplicateApn()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(bool, refused);
        // The first insert must always succeed. Every row uses APNs that no other row or test
        // uses, because properties accumulate in the shared database.
        newProperty("First", first);
        bool threw = false;
        try {
            // Only a DbError is caught. Any other exception fails the test outright.
            newProperty("Second", second);
        } catch (const DbError& e) {
            threw = true;
            // A refusal must come with the trigger's own message, not some other database error.
            QVERIFY2(e.message().contains(QLatin1String("This is a duplicate APN and Duplicates are not allowed")),
                     qPrintable(e.message()));
        }
        // A refusal that was not expected, or an insert that went through when it should not, both
        // fail here.
        QCOMPARE(threw, refused);
    }

    void apnUpdateIsNotChecked()
    {
        const int a = newProperty("Upd A", QString("U-1"));
        newProperty("Upd B", QString("U-2"));
        // Gives property A the APN that B already has. The duplicate check runs on insert only, so
        // this update goes through.
        s->exec("UPDATE PROPERTY SET APN = 'U-2' WHERE PROPERTY_ID = ?", {a});
        // Exactly two rows now share the APN.
        QCOMPARE(s->count("PROPERTY", "APN = 'U-2'"), 2);
    }

    void statisticsPercentages_data()
    {
        QTest::addColumn<QVariant>("baseline");
        QTest::addColumn<double>("calls");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("pct");
        // With a zero baseline, the change equals the month's count (7 - 0 = 7), and the
        // percentage is taken as 100 rather than dividing by zero.
        QTest::newRow("baseline 0") << QVariant(0.0) << 7.0 << 7.0 << 100.0;
        // A null baseline behaves like zero.
        QTest::newRow("baseline null") << QVariant() << 7.0 << 7.0 << 100.0;
        // Worked case: baseline 10 and 15 calls give a change of 5, and 5 / 10 gives 50 percent.
        QTest::newRow("rise") << QVariant(10.0) << 15.0 << 5.0 << 50.0;
        // Worked case: baseline 8 and 6 calls give a change of -2, and -2 / 8 gives -25 percent.
        QTest::newRow("fall") << QVariant(8.0) << 6.0 << -2.0 << -25.0;
    }
    void statisticsPercentages()
    {
        QFETCH(QVariant, baseline);
        QFETCH(double, calls);
        QFETCH(double, change);
        QFETCH(double, pct);
        // All three baselines get the same value, so one expected change and percentage hold for
        // calls, serious reports and arrests alike.
        const int p = newProperty("Stats", {}, baseline, baseline, baseline);
        // The same count goes into all three measures, so the CFS, CC and ARR columns should all
        // come out equal.
        s->exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS) "
                "VALUES (?, 2024, 1, ?, ?, ?)",
                {p, calls, calls, calls});
        // The stored change columns are read back. They are filled by the database itself, not by
        // this code.
        const QVariantMap e = s->row("SELECT * FROM EVENTS WHERE PROPERTY_ID = ?", {p});
        // Each prefix names one measure's pair of derived columns: _CHANGE and _PCT_CHANGE.
        for (const char* prefix : {"CFS", "CC", "ARR"}) {
            QCOMPARE(e.value(QString::fromLatin1(prefix) + "_CHANGE").toDouble(), change);
            QCOMPARE(e.value(QString::fromLatin1(prefix) + "_PCT_CHANGE").toDouble(), pct);
        }
        // An update recomputes too.
        s->exec("UPDATE EVENTS SET NUM_CALLS = NUM_CALLS + 1 WHERE PROPERTY_ID = ?", {p});
        // Adding one call raises the change by one. For example, the rise row goes from 5 to 6.
        // Only the calls measure is bumped, so only CFS_CHANGE is checked.
        QCOMPARE(s->scalar("SELECT CFS_CHANGE FROM EVENTS WHERE PROPERTY_ID = ?", {p}).toDouble(), change + 1);
    }

    void baselineChangeRecomputesEveryLine_data()
    {
        QTest::addColumn<QVariant>("from");
        // Starts the baselines at 4, so the later update is a real change of value.
        QTest::newRow("from a value") << QVariant(4.0);
        // Imported properties have no baseline: setting one must recompute as well.
        QTest::newRow("from null") << QVariant();
    }
    void baselineChangeRecomputesEveryLine()
    {
        QFETCH(QVariant, from);
        // All three baselines start from the row's value. Only calls and reports are changed
        // later.
        const int p = newProperty("Baseline", {}, from, from, from);
        // A second property with its own event line. Its figures must not move when the first
        // property's baselines change.
        const int other = newProperty("Untouched", {}, 4.0, 4.0, 4.0);
        // Three months with 30 of each measure, so every line should end up with the same
        // recomputed figures.
        for (int m = 1; m <= 3; ++m)
            s->exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS) "
                    "VALUES (?, 2024, ?, 30, 30, 30)",
                    {p, m});
        s->exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS) "
                "VALUES (?, 2024, 1, 30, 30, 30)",
                {other});
        // New baselines are 20 for calls and 60 for reports. Calls give 30 - 20 = 10, which is 50
        // percent. Reports give (30 - 60) / 60, which is -50 percent. Arrests keep their old
        // baseline and are not checked.
        s->exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 20, BASELINE_REPORTS = 60 WHERE PROPERTY_ID = ?", {p});
        const auto lines = s->rows("SELECT CFS_CHANGE, CFS_PCT_CHANGE, CC_PCT_CHANGE FROM EVENTS WHERE PROPERTY_ID = ?", {p});
        QCOMPARE(lines.size(), 3);
        for (const QVariantList& l : lines) {
            QCOMPARE(l[0].toDouble(), 10.0);
            QCOMPARE(l[1].toDouble(), 50.0);
            QCOMPARE(l[2].toDouble(), -50.0);
        }
        // The untouched property still uses its baseline of 4. (30 - 4) / 4 * 100 gives 650
        // percent, which shows that the update recomputed only the first property's lines.
        QCOMPARE(s->scalar("SELECT CFS_PCT_CHANGE FROM EVENTS WHERE PROPERTY_ID = ?", {other}).toDouble(), 650.0);
    }

    void linkInsertSetsPrimaryOnlyWhenNull_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("pointer");
        // Role 3 is the manager role, and its link fills PRIMARY_MANAGER_ID.
        QTest::newRow("manager") << 3 << "PRIMARY_MANAGER_ID";
        QTest::newRow("management company") << 4 << "PRIMARY_MGMT_CO_ID";
        QTest::newRow("owner") << 5 << "PRIMARY_OWNER_ID";
    }
    void linkInsertSetsPrimaryOnlyWhenNull()
    {
        QFETCH(int, role);
        QFETCH(QString, pointer);
        const int p = newProperty("Links");
        // Two fresh entity keys are drawn so the ENTITY rows can be inserted with known keys.
        const int e1 = key("GEN_ENTITY_ID");
        const int e2 = key("GEN_ENTITY_ID");
        s->exec("INSERT INTO ENTITY (ENTITY_ID, LAST_OR_COMPANY_NAME) VALUES (?, 'One')", {e1});
        s->exec("INSERT INTO ENTITY (ENTITY_ID, LAST_OR_COMPANY_NAME) VALUES (?, 'Two')", {e2});
        // The first link of this role fills the property's matching primary pointer, because that
        // pointer is still null.
        s->exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (?, ?, ?)", {p, e1, role});
        // A second link of the same role must not overwrite a pointer that is already set.
        s->exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (?, ?, ?)", {p, e2, role});
        const QVariantMap prop = s->row("SELECT * FROM PROPERTY WHERE PROPERTY_ID = ?", {p});
        // The pointer still names the first entity, so it is only set while it is null.
        QCOMPARE(prop.value(pointer).toInt(), e1);
        // A link of one role leaves the other two primary pointers null.
        for (const char* other : {"PRIMARY_MANAGER_ID", "PRIMARY_MGMT_CO_ID", "PRIMARY_OWNER_ID"})
            if (pointer != QLatin1String(other))
                QVERIFY(prop.value(QString::fromLatin1(other)).isNull());
        // A repeated link is refused.
        QVERIFY(!s->failure("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (?, ?, ?)", {p, e1, role})
                     .isEmpty());
    }

    void attendeeTitleIncrementZero()
    {
        // Sets the generator to 7 so the trigger's value is known in advance.
        s->exec("SET GENERATOR GEN_ATTENDEE_TITLE_ID TO 7");
        s->exec("INSERT INTO ATTENDEE_TITLES (ATTENDEE_TITLE) VALUES ('Manager')");
        // The row gets 7, the generator's current value.
        QCOMPARE(s->scalar("SELECT ATTENDEE_TITLE_ID FROM ATTENDEE_TITLES WHERE ATTENDEE_TITLE = 'Manager'").toInt(), 7);
        // Reading with step 0 shows that the generator stayed at 7. The insert trigger therefore
        // does not advance it, and every keyless insert would receive the same key.
        QCOMPARE(s->scalar("SELECT GEN_ID(GEN_ATTENDEE_TITLE_ID, 0) FROM RDB$DATABASE").toInt(), 7);
        // A second keyless row gets the same value: the key is refused.
        QVERIFY(!s->failure("INSERT INTO ATTENDEE_TITLES (ATTENDEE_TITLE) VALUES ('Owner')").isEmpty());
        // An attendee without a title refers to title 0, which the foreign key needs.
        s->exec("INSERT INTO CLASSES (CLASSES_LOCATION) VALUES ('Hall')");
        s->exec("INSERT INTO ATTENDEES (ATTENDEES_CLASS_ID, ATTENDEES_LAST_NAME) "
                "VALUES ((SELECT MAX(CLASSES_ID) FROM CLASSES), 'Peña')");
        // No title was given, so the attendee's title key is 0. The foreign key accepts 0, which
        // means a title row with key 0 exists.
        QCOMPARE(s->scalar("SELECT ATTENDEE_TITLE_ID FROM ATTENDEES WHERE ATTENDEES_LAST_NAME = 'Peña'").toInt(), 0);
        // Title 99 does not exist, so the foreign key refuses the update. The update has no WHERE
        // clause, so it targets every attendee row.
        QVERIFY(!s->failure("UPDATE ATTENDEES SET ATTENDEE_TITLE_ID = 99").isEmpty());
    }

    void keyTriggersFillMissingKeys_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("check");
        // The row name marks a table whose key trigger has the plain naming form.
        QTest::newRow("standard _BI_0") << "INSERT INTO SLO_INFO (SLO_BEAT_ID, SLO_NAME) VALUES (1, 'Officer')"
                                        << "SELECT SLO_ID FROM SLO_INFO WHERE SLO_NAME = 'Officer'";
        // The row name marks a lookup whose key comes from a generator it shares with other
        // violation tables.
        QTest::newRow("shared violation generator") << "INSERT INTO VIOLATION_TYPES (DESCRIPTION) VALUES ('Noise')"
                                                    << "SELECT VIOLATION_TYPE_ID FROM VIOLATION_TYPES WHERE DESCRIPTION = 'Noise'";
        QTest::newRow("business lookup") << "INSERT INTO WMB_REC3_LAWREF (REC3_LAWREF_NAME) VALUES ('Code')"
                                         << "SELECT REC3_LAWREF_ID FROM WMB_REC3_LAWREF WHERE REC3_LAWREF_NAME = 'Code'";
    }
    void keyTriggersFillMissingKeys()
    {
        QFETCH(QString, insert);
        QFETCH(QString, check);
        s->exec(insert);
        // Each insert leaves out the key column. A positive key shows that a trigger filled it.
        QVERIFY(s->scalar(check).toInt() > 0);
    }

    void usedPropertyTypeCannotBeDeleted()
    {
        newProperty("Typed");
        // Filled by failure with the SQL error code when the statement is refused.
        long code = 0;
        // This type is referenced by the property just inserted, and by every property inserted
        // earlier in the run.
        const QString err = s->failure("DELETE FROM PROP_TYPE WHERE TYPE_ID = ?", {typeId}, &code);
        QVERIFY2(err.contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive), qPrintable(err));
        QCOMPARE(code, -530L); // SQL code of 335544466, foreign-key violation
        // A type with no properties can still be deleted. This shows the refusal comes from the
        // reference, not from a blanket rule on the table.
        s->exec("INSERT INTO PROP_TYPE (TYPE_NAME) VALUES ('Unused')");
        s->exec("DELETE FROM PROP_TYPE WHERE TYPE_NAME = 'Unused'");
    }

    // Everything that hangs on a property goes with it, nothing else does.
    void propertyDeleteLeavesNoOrphans()
    {
        // Keys of the rows build creates that later steps need to refer to.
        struct Built {
            int property, address, entity, inspection, item, violation;
        };
        // Hangs one row on a new property in every detail table, including second-level details
        // such as phones on addresses, items on inspections and violators on violations. The
        // counts checked later depend on exactly how many rows one call adds per table.
        auto build = [&](const QString& name) {
            Built b{};
            b.property = newProperty(name);
            b.address = key("GEN_PROP_ADDRESS_ID");
            s->exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1) VALUES (?, ?, '1 Main')",
                    {b.address, b.property});
            // Two address phones, under source tables 1 and 3, both keyed by the address key.
            s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY, PHONE_NUMBER) VALUES (1, ?, '555')", {b.address});
            s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY, PHONE_NUMBER) VALUES (3, ?, '1234')", {b.address});
            b.entity = key("GEN_ENTITY_ID");
            // Inserting through the ENTITY_ENH view creates both the ENTITY row and its E_LINK to
            // the property, with role 3.
            s->exec("INSERT INTO ENTITY_ENH (ENTITY_ID, PROPERTY_ID, E_TYPE_ID, LAST_OR_COMPANY_NAME) VALUES (?, ?, 3, ?)",
                    {b.entity, b.property, name + " Mgr"});
            // A phone under source table 2, keyed by the entity.
            s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY, PHONE_NUMBER) VALUES (2, ?, '777')", {b.entity});
            s->exec("INSERT INTO A_PHOTO_PERSON (A_PHOTO_PERSON_PERSON_ID) VALUES (?)", {b.entity});
            b.inspection = key("GEN_CPTED_INSPECS_ID");
            s->exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, INSPEC_BY_ID, TITLE) VALUES (?, ?, 1, 'I')",
                    {b.inspection, b.property});
            b.item = key("GEN_CPTED_ITEMS_ID");
            s->exec("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID) VALUES (?, ?, 1)",
                    {b.item, b.inspection});
            // NEW_CPTED_ITEMS hangs on the inspection directly, not on an item.
            s->exec("INSERT INTO NEW_CPTED_ITEMS (INSPECTION_ID) VALUES (?)", {b.inspection});
            s->exec("INSERT INTO A_PHOTO_CPTED (A_PHOTO_CPTED_ITEM_ID) VALUES (?)", {b.item});
            // A document under source table 1 is keyed by the inspection, and it also carries
            // INSPECTION_ID.
            s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) "
                    "VALUES (?, 1, ?)",
                    {b.inspection, b.inspection});
            // A document under source table 2 is keyed by the property, with INSPECTION_ID 0.
            s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) "
                    "VALUES (0, 2, ?)",
                    {b.property});
            s->exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS) VALUES (?, 2024, 1, 1, 1)",
                    {b.property});
            s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, NOTE_TITLE) VALUES (1, ?, 'n')", {b.property});
            s->exec("INSERT INTO A_PHOTO_PROP (A_PHOTO_PROP_PROP_ID) VALUES (?)", {b.property});
            s->exec("INSERT INTO A_PHOTO_LARGE (A_PHOTO_LARGE_PROP_ID) VALUES (?)", {b.property});
            s->exec("INSERT INTO PROP_PHOTOS (PROP_PHOTOS_PROP_ID) VALUES (?)", {b.property});
            s->exec("INSERT INTO AUTHORIZATIONS (AUTH_PROPERTY_ID) VALUES (?)", {b.property});
            b.violation = key("GEN_VIOLATION_ID");
            s->exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID) VALUES (?, ?)", {b.violation, b.property});
            s->exec("INSERT INTO VIOLATORS (VIOLATION_ID, VIOLATOR_LAST_NAME) VALUES (?, 'V')", {b.violation});
            // A note and a document under source table 6 are keyed by the violation. They must go
            // when the violation goes.
            s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, NOTE_TITLE) VALUES (6, ?, 'v')", {b.violation});
            s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) "
                    "VALUES (0, 6, ?)",
                    {b.violation});
            s->exec("INSERT INTO WMB_BUS_CONTACT_SHEET (PROPERTY_ID) VALUES (?)", {b.property});
            s->exec("INSERT INTO WMB_BUS_SCREENING_SHEET (PROPERTY_ID) VALUES (?)", {b.property});
            // MAX picks the screening sheet inserted just above, so the contact hangs on this
            // property's sheet.
            s->exec("INSERT INTO WMB_BUS_SCREENING_CONTACTS (SCREENING_SHEET_ID) "
                    "VALUES ((SELECT MAX(WMB_BUS_SCREENING_ID) FROM WMB_BUS_SCREENING_SHEET))");
            s->exec("INSERT INTO WMB_CALL_TRACKING_SHEET (PROPERTY_ID) VALUES (?)", {b.property});
            s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (?)", {b.property});
            s->exec("INSERT INTO TRANSACTIONS (PROPERTY_ID, DEBIT_OR_CREDIT, DOLLARS_OR_POINTS, AMOUNT) VALUES (?, 1, 1, 10)",
                    {b.property});
            return b;
        };
        // Every table that build touches. Each one is counted before and after the deletes.
        const QStringList tables = {"PROPERTY", "PROP_ADDRESS", "GEN_PHONES", "ENTITY", "E_LINK", "A_PHOTO_PERSON",
                                    "CPTED_INSPECS", "CPTED_ITEMS", "NEW_CPTED_ITEMS", "A_PHOTO_CPTED",
                                    "CPTED_DOCUMENT_PATHS", "EVENTS", "GEN_NOTES", "A_PHOTO_PROP", "A_PHOTO_LARGE",
                                    "PROP_PHOTOS", "AUTHORIZATIONS", "VIOLATIONS", "VIOLATORS", "WMB_BUS_CONTACT_SHEET",
                                    "WMB_BUS_SCREENING_SHEET", "WMB_BUS_SCREENING_CONTACTS", "WMB_CALL_TRACKING_SHEET",
                                    "MEMBERSHIPS", "TRANSACTIONS"};
        // Snapshot of row counts for every listed table.
        auto counts = [&] {
            QMap<QString, int> m;
            for (const QString& t : tables)
                m[t] = s->count(t);
            return m;
        };
        const QMap<QString, int> before = counts();
        const Built doomed = build("Doomed");
        const QMap<QString, int> withDoomed = counts();
        // The kept property gets its own full set of rows. These must all survive the doomed
        // property's delete.
        const Built kept = build("Kept");
        // A person shared with the kept property stays.
        s->exec("INSERT INTO ENTITY_ENH (ENTITY_ID, PROPERTY_ID, E_TYPE_ID) VALUES (?, ?, 5)", {doomed.entity, kept.property});
        const QMap<QString, int> withBoth = counts();

        s->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = ?", {doomed.property});
        const QMap<QString, int> after = counts();
        for (const QString& t : tables) {
            // Starts from the rows one build added to this table and expects all of them to go.
            // For example, in EVENTS one line was added, so after equals withBoth - 1.
            int expected = withBoth[t] - (withDoomed[t] - before[t]);
            // The shared person keeps its ENTITY row and its photo, so one row is added back to
            // each of these tables.
            if (t == QLatin1String("ENTITY") || t == QLatin1String("A_PHOTO_PERSON"))
                expected += 1; // the shared person keeps its row and photo
            // The person's phone under source 2 stays. The address phones under sources 1 and 3 go
            // with the address, so the net loss is 2 of the 3 phones build added.
            if (t == QLatin1String("GEN_PHONES"))
                expected += 1; // and its phone
            // The doomed build added one link and the share added one more. Only the link to the
            // doomed property goes.
            if (t == QLatin1String("E_LINK"))
                expected = withBoth[t] - 1; // the doomed property's one link goes; the shared one stays
            QVERIFY2(after[t] == expected,
                     qPrintable(QStringLiteral("%1: %2 rows, expected %3").arg(t).arg(after[t]).arg(expected)));
        }
        // The kept property keeps two links: its own manager and the shared person.
        QCOMPARE(s->count("E_LINK", QStringLiteral("PROPERTY_ID = %1").arg(kept.property)), 2);
        // The shared person's row is still there.
        QCOMPARE(s->count("ENTITY", QStringLiteral("ENTITY_ID = %1").arg(doomed.entity)), 1);

        // Deleting the kept property now removes the shared person, with its phones and photos.
        s->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = ?", {kept.property});
        // Deleting the person's last property removes the person as well. Every table returns to
        // its count before either build, which also shows that no rows were left over from the
        // first delete.
        QCOMPARE(counts(), before);
    }

    void addressAndInspectionDeletes()
    {
        const int p = newProperty("Parts");
        const int a = key("GEN_PROP_ADDRESS_ID");
        s->exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID) VALUES (?, ?)", {a, p});
        s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY) VALUES (1, ?)", {a});
        s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY) VALUES (3, ?)", {a});
        // A source-2 row keyed by the same number as the address. The address delete must match on
        // the source table as well as the key.
        s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY) VALUES (2, ?)", {a}); // a person's phone, same key
        s->exec("DELETE FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = ?", {a});
        // Only the source-2 phone is left, so the address delete removed the phones under sources
        // 1 and 3.
        QCOMPARE(s->count("GEN_PHONES", QStringLiteral("SOURCE_KEY = %1").arg(a)), 1);

        const int i = key("GEN_CPTED_INSPECS_ID");
        s->exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, INSPEC_BY_ID) VALUES (?, ?, 1)", {i, p});
        s->exec("INSERT INTO CPTED_ITEMS (INSPECTION_ID, CATEGORY_ID) VALUES (?, 1)", {i});
        // MAX picks the item just inserted, so the photo hangs on this inspection's item.
        s->exec("INSERT INTO A_PHOTO_CPTED (A_PHOTO_CPTED_ITEM_ID) VALUES ((SELECT MAX(CPTED_ITEMS_ID) FROM CPTED_ITEMS))");
        s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) "
                "VALUES (?, 1, ?)",
                {i, i});
        // Uses the same key number under source table 2. The inspection delete must not match it
        // by key alone.
        s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) "
                "VALUES (0, 2, ?)",
                {i}); // a property document whose property key equals the inspection key
        // Counted before the delete, because photos from other tests are still in the table.
        const int photos = s->count("A_PHOTO_CPTED");
        // The delete must cascade to the inspection's items, then to their photos and to its
        // source-1 documents.
        s->exec("DELETE FROM CPTED_INSPECS WHERE CPTED_INSPECS_ID = ?", {i});
        QCOMPARE(s->count("CPTED_ITEMS", QStringLiteral("INSPECTION_ID = %1").arg(i)), 0);
        // Exactly the one photo on the deleted item went.
        QCOMPARE(s->count("A_PHOTO_CPTED"), photos - 1);
        // Of the two documents keyed by this number, only the one under source table 2 remains.
        QCOMPARE(s->count("CPTED_DOCUMENT_PATHS", QStringLiteral("DOCUMENT_SOURCE_KEY = %1").arg(i)), 1);
    }

    void violationTriggers()
    {
        const int p = newProperty("Violations");
        const int v = key("GEN_VIOLATION_ID");
        const int other = key("GEN_VIOLATION_ID");
        // Both dates are given an old value. The insert trigger must replace them with the current
        // time.
        s->exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID, ENTERED_DATE, LAST_CHANGE_DATE) "
                "VALUES (?, ?, '2001-01-01', '2001-01-01')",
                {v, p});
        // A second violation on the same property. Its details must survive when the first
        // violation is deleted.
        s->exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID) VALUES (?, ?)", {other, p});
        const QVariantMap row = s->row("SELECT * FROM VIOLATIONS WHERE VIOLATION_ID = ?", {v});
        // A year after the given one shows that the supplied date was overwritten rather than
        // kept.
        QVERIFY(row.value("ENTERED_DATE").toDateTime().date().year() > 2001);
        QVERIFY(row.value("LAST_CHANGE_DATE").toDateTime().date().year() > 2001);
        // VIOLATION_TYPE and EVICTABLE were left out, and the database fills both with 0.
        QCOMPARE(row.value("VIOLATION_TYPE").toInt(), 0);
        QCOMPARE(row.value("EVICTABLE").toInt(), 0);
        // The pause makes the update's timestamp differ from the insert's, so the strict
        // greater-than below can hold.
        QThread::msleep(20);
        s->exec("UPDATE VIOLATIONS SET CASE_NUM = 'C1' WHERE VIOLATION_ID = ?", {v});
        // The update trigger refreshes LAST_CHANGE_DATE, so it must come out later than the value
        // stored at insert.
        QVERIFY(s->scalar("SELECT LAST_CHANGE_DATE FROM VIOLATIONS WHERE VIOLATION_ID = ?", {v}).toDateTime() >
                row.value("LAST_CHANGE_DATE").toDateTime());

        // Gives both violations a violator, a source-6 note and a source-6 document, so the delete
        // can be checked against a neighbour.
        for (int id : {v, other}) {
            s->exec("INSERT INTO VIOLATORS (VIOLATION_ID, VIOLATOR_LAST_NAME) VALUES (?, 'X')", {id});
            s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY) VALUES (6, ?)", {id});
            s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) "
                    "VALUES (0, 6, ?)",
                    {id});
        }
        // VIOLATOR_LIVINGTHERENOW was not given, and the database sets it to 1.
        QCOMPARE(s->scalar("SELECT VIOLATOR_LIVINGTHERENOW FROM VIOLATORS WHERE VIOLATION_ID = ?", {v}).toInt(), 1);
        // A note under source table 1 with the same key as the violation. It must survive, because
        // the cleanup matches source table 6 only.
        s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY) VALUES (1, ?)", {v}); // a property note, same key
        s->exec("DELETE FROM VIOLATIONS WHERE VIOLATION_ID = ?", {v});
        // The violator and the source-6 note and document of the deleted violation are gone.
        QCOMPARE(s->count("VIOLATORS", QStringLiteral("VIOLATION_ID = %1").arg(v)), 0);
        QCOMPARE(s->count("GEN_NOTES", QStringLiteral("SOURCE_TABLE = 6 AND SOURCE_KEY = %1").arg(v)), 0);
        QCOMPARE(s->count("CPTED_DOCUMENT_PATHS", QStringLiteral("DOCUMENT_SOURCE_TABLE = 6 AND DOCUMENT_SOURCE_KEY = %1").arg(v)), 0);
        // The same-key note under another source table is kept.
        QCOMPARE(s->count("GEN_NOTES", QStringLiteral("SOURCE_TABLE = 1 AND SOURCE_KEY = %1").arg(v)), 1);
        // The other violation's details are untouched.
        QCOMPARE(s->count("VIOLATORS", QStringLiteral("VIOLATION_ID = %1").arg(other)), 1);
        QCOMPARE(s->count("GEN_NOTES", QStringLiteral("SOURCE_TABLE = 6 AND SOURCE_KEY = %1").arg(other)), 1);
    }

    void peopleViewInsertUpdateDelete()
    {
        const int a = newProperty("View A");
        const int b = newProperty("View B");
        const int e = key("GEN_ENTITY_ID");
        // An insert through the view. The supplied DESCRIPTION and PRIMARY_PHONE_ID are not what
        // the view shows afterwards: DESCRIPTION reads back as the role name.
        s->exec("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, ENTITY_CITY, "
                "DESCRIPTION, PRIMARY_PHONE_ID) VALUES (?, ?, 'Zoë', 'Peña', 3, 'Málaga', 'ignored', 0)",
                {a, e});
        // The first manager link fills the property's primary manager, as a direct E_LINK insert
        // does.
        QCOMPARE(s->scalar("SELECT PRIMARY_MANAGER_ID FROM PROPERTY WHERE PROPERTY_ID = ?", {a}).toInt(), e);
        QVariantMap v = s->row("SELECT * FROM ENTITY_ENH WHERE PROPERTY_ID = ?", {a});
        // Non-ASCII names must survive the round trip through the view and its trigger.
        QCOMPARE(v.value("FIRST_NAME").toString(), QStringLiteral("Zoë"));
        QCOMPARE(v.value("LAST_OR_COMPANY_NAME").toString(), QStringLiteral("Peña"));
        // DESCRIPTION comes from role 3, not from the value inserted.
        QCOMPARE(v.value("DESCRIPTION").toString(), QStringLiteral("Manager"));

        // The same person is also the manager of property B.
        s->exec("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, LAST_OR_COMPANY_NAME, E_TYPE_ID) VALUES (?, ?, 'Peña', 3)",
                {b, e});
        // The existing ENTITY_ID means no second person row is created. Only a link is added.
        QCOMPARE(s->count("ENTITY", QStringLiteral("ENTITY_ID = %1").arg(e)), 1);
        QCOMPARE(s->scalar("SELECT PRIMARY_MANAGER_ID FROM PROPERTY WHERE PROPERTY_ID = ?", {b}).toInt(), e);

        // Update changes the person and the role of this property's link only.
        s->exec("UPDATE ENTITY_ENH SET ENTITY_CITY = 'Zürich', E_TYPE_ID = 4 "
                "WHERE ENTITY_ID = ? AND PROPERTY_ID = ? AND E_TYPE_ID = 3",
                {e, a});
        QCOMPARE(s->scalar("SELECT E_TYPE_ID FROM E_LINK WHERE PROPERTY_ID = ? AND ENTITY_ID = ?", {a, e}).toInt(), 4);
        // Property B's link keeps role 3.
        QCOMPARE(s->scalar("SELECT E_TYPE_ID FROM E_LINK WHERE PROPERTY_ID = ? AND ENTITY_ID = ?", {b, e}).toInt(), 3);
        // The city is stored once on the person, so property B's row shows it too.
        QCOMPARE(s->scalar("SELECT ENTITY_CITY FROM ENTITY_ENH WHERE PROPERTY_ID = ?", {b}).toString(),
                 QStringLiteral("Zürich"));
        // Resets A's role to 3 so the deletes below, which filter on role 3, match both rows.
        s->exec("UPDATE ENTITY_ENH SET E_TYPE_ID = 3 WHERE ENTITY_ID = ? AND PROPERTY_ID = ? AND E_TYPE_ID = 4", {e, a});

        // A link the person already has is refused.
        QVERIFY(!s->failure("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (?, ?, 3)", {b, e}).isEmpty());

        // Deleting the manager of one property leaves the same manager of the other;
        // the person goes with the last link.
        s->exec("DELETE FROM ENTITY_ENH WHERE ENTITY_ID = ? AND E_TYPE_ID = 3 AND PROPERTY_ID = ?", {e, a});
        QCOMPARE(s->count("ENTITY_ENH", QStringLiteral("PROPERTY_ID = %1").arg(a)), 0);
        QCOMPARE(s->count("ENTITY_ENH", QStringLiteral("PROPERTY_ID = %1").arg(b)), 1);
        // A phone and a photo are added now, so the next delete can show they go with the person.
        s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY) VALUES (2, ?)", {e});
        s->exec("INSERT INTO A_PHOTO_PERSON (A_PHOTO_PERSON_PERSON_ID) VALUES (?)", {e});
        // B's link is the person's last one. Deleting it removes the ENTITY row together with its
        // source-2 phones and its photos.
        s->exec("DELETE FROM ENTITY_ENH WHERE ENTITY_ID = ? AND E_TYPE_ID = 3 AND PROPERTY_ID = ?", {e, b});
        QCOMPARE(s->count("ENTITY", QStringLiteral("ENTITY_ID = %1").arg(e)), 0);
        QCOMPARE(s->count("GEN_PHONES", QStringLiteral("SOURCE_TABLE = 2 AND SOURCE_KEY = %1").arg(e)), 0);
        QCOMPARE(s->count("A_PHOTO_PERSON", QStringLiteral("A_PHOTO_PERSON_PERSON_ID = %1").arg(e)), 0);

        // A keyless insert takes the key from the generator.
        s->exec("INSERT INTO ENTITY_ENH (PROPERTY_ID, LAST_OR_COMPANY_NAME, E_TYPE_ID) VALUES (?, 'Keyless', 0)", {a});
        // The generator only moves upward, so the new key is larger than any key drawn earlier, e
        // among them.
        QVERIFY(s->scalar("SELECT ENTITY_ID FROM ENTITY_ENH WHERE LAST_OR_COMPANY_NAME = 'Keyless'").toInt() > e);
    }
};

// WM_TEST_GUILESS_MAIN is used as the entry point for this test class.
WM_TEST_GUILESS_MAIN(TestSchemaRules)
#include "tst_schema_rules.moc"
