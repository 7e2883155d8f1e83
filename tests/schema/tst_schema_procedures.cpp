// Stored procedures: which row "the last row walked" picks, defaults that must
// not leak from one property to the next, searches, counts and the list copy.
#include "SchemaFixture.h"
#include "WmTest.h"

#include <QDate>
#include <QTest>
#include <memory>

// Qt test class that checks the rows stored procedures return over one shared database.
// initTestCase builds two properties: "A Rich", with address, manager, phones, inspections,
// statistics and authorizations, and "B Bare", with none of these. The later slots then check
// which related row each procedure picks for A Rich and which placeholders it emits for B Bare.
// The helpers key, addProperty, inspection and rowOf all go through the shared SchemaDb in s, and
// the slots read the ids saved in rich, bare and manager. Qt runs the slots in declaration order.
// Some slots add properties and delete them at the end, while others leave their rows behind, so
// later counts depend on what ran before.
class TestSchemaProcedures : public QObject {
    Q_OBJECT
    std::unique_ptr<SchemaDb> s;
    int rich = 0;  // "A Rich": address, manager with phone, inspections, statistics, authorizations
    int bare = 0;  // "B Bare": nothing at all (sorts after A)
    // ENTITY_ID of the manager row. It is the SOURCE_KEY of the three phone rows, and people()
    // uses it to look up the fax.
    int manager = 0;

    // Advances the named Firebird generator by one and returns the new value; RDB$DATABASE yields
    // exactly one row, so scalar gets one value. Every call uses up a value, so two calls never
    // return the same id. The generator name is placed into the SQL text because an identifier
    // cannot be a bound parameter.
    int key(const QString& generator)
    {
        return s->scalar(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator)).toInt();
    }
    // Takes the id from the generator first so it can return it to the caller. Every property gets
    // the same fixed values, including NUM_UNITS 12 (checked in addressAndManagerDefaults) and a
    // baseline of 10 calls. TYPE_ID stays null until propertySearch sets it.
    int addProperty(const QString& name)
    {
        const int id = key("GEN_PROPERTY_ID");
        s->exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, "
                "NUM_UNITS, BASELINE_CALLS_FOR_SERVICE, BASELINE_REPORTS, BASELINE_ARRESTS) "
                "VALUES (?, ?, 1, 2, NULL, 4, 12, 10, 10, 10)",
                {id, name});
        return id;
    }
    // Start and renewal are QVariant so a caller can pass QVariant() to store a null renewal, as
    // the "No renewal" inspection does. INSPEC_BY_ID is always 1.
    void inspection(int property, const QString& title, const QVariant& start, const QVariant& renewal)
    {
        s->exec("INSERT INTO CPTED_INSPECS (PROPERTY_ID, INSPEC_BY_ID, TITLE, START_DATE, RENEWAL_DATE) VALUES (?, 1, ?, ?, ?)",
                {property, title, start, renewal});
    }
    // Row of `procedure` for the property named `name` (column prefix given).
    QVariantMap rowOf(const QString& procedure, const QString& nameColumn, const QString& name)
    {
        // The procedure and column names are placed into the text because they are identifiers;
        // only the value being looked up is bound. This lets one helper read any selectable
        // procedure as if it were a table.
        return s->row(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(procedure, nameColumn), {name});
    }

private slots:
    // The order of inserts matters: each primary address and phone is set only after its row
    // exists, and a second row is added after it so tests can tell "primary" apart from "last".
    void initTestCase()
    {
        s = std::make_unique<SchemaDb>();
        // Names are chosen so that A Rich sorts before B Bare; procedures that order by name then
        // put A Rich at index 0.
        rich = addProperty("A Rich");
        bare = addProperty("B Bare");
        const int addr = key("GEN_PROP_ADDRESS_ID");
        s->exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE) "
                "VALUES (?, ?, '1 Calle Peña', 'Málaga', 'CA', '90001')",
                {addr, rich});
        // This second address has no explicit id and is inserted after the primary one.
        // statistics() expects it as SP_ADDRESS, while PRIMARY_PROP_ADDRESS_ID still points at "1
        // Calle Peña".
        s->exec("INSERT INTO PROP_ADDRESS (PROPERTY_ID, PROP_ADDRESS1, PROP_CITY) VALUES (?, '9 Last St', 'Later')", {rich});
        s->exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = ? WHERE PROPERTY_ID = ?", {addr, rich});
        // The manager row carries non-ASCII names and P1_DATE 2020-05-01, which several slots read
        // back.
        manager = key("GEN_ENTITY_ID");
        s->exec("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, P1_DATE) "
                "VALUES (?, ?, 'Zoë', 'Ångström', 3, '2020-05-01')",
                {rich, manager});
        const int phone = key("GEN_PHONE_ID");
        s->exec("INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) "
                "VALUES (?, 2, ?, 'Cell', '555-1')",
                {phone, manager});
        // The two fax rows differ only in the case of 'fax'/'Fax'. SP_FIND_PERSON_NAME_3 must
        // return the later one, 555-3.
        s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) VALUES (2, ?, 'fax', '555-2')",
                {manager});
        s->exec("INSERT INTO GEN_PHONES (SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) VALUES (2, ?, 'Fax', '555-3')",
                {manager});
        // The primary phone is 555-1, the first of the three rows, so procedures that return it
        // are not just taking the last phone.
        s->exec("UPDATE ENTITY SET PRIMARY_PHONE_ID = ? WHERE ENTITY_ID = ?", {phone, manager});
        // Inspections: two with renewal dates, one without (latest start).
        inspection(rich, "Early renewal", QDate(2021, 1, 1), QDate(2022, 1, 1));
        // Dates per title: Early has start 2021, renewal 2022; Late has start 2020, renewal
        // 2023-06; No renewal has start 2024 and no renewal. So latest renewal gives Late,
        // earliest renewal gives Early, latest start among rows with a renewal gives Early, latest
        // start overall gives No renewal, and earliest start gives Late.
        inspection(rich, "Late renewal", QDate(2020, 1, 1), QDate(2023, 6, 1));
        inspection(rich, "No renewal", QDate(2024, 1, 1), QVariant());
        // Statistics: latest by year then month.
        for (auto [y, m, c] : {std::tuple{2023, 12, 5}, std::tuple{2024, 2, 20}, std::tuple{2024, 1, 7}})
            s->exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS) VALUES (?, ?, ?, ?, 1, 1)",
                    {rich, y, m, c});
        // The authorizations are Old (expired 2022), Current (2025) and Undated (null expiry,
        // inserted last). authorizations() expects Current, so neither the last row nor the
        // undated row may win.
        s->exec("INSERT INTO AUTHORIZATIONS (AUTH_PROPERTY_ID, AUTH_TITLE, AUTH_EXPIRES_ON) VALUES (?, 'Old', '2022-01-01')",
                {rich});
        s->exec("INSERT INTO AUTHORIZATIONS (AUTH_PROPERTY_ID, AUTH_TITLE, AUTH_EXPIRES_ON) VALUES (?, 'Current', '2025-01-01')",
                {rich});
        s->exec("INSERT INTO AUTHORIZATIONS (AUTH_PROPERTY_ID, AUTH_TITLE) VALUES (?, 'Undated')", {rich});
    }
    // Releases the shared SchemaDb after the last slot has run.
    void cleanupTestCase() { s.reset(); }

    // Each row gives a procedure, the prefix of its output columns and the inspection title
    // expected for A Rich; the dates traced in initTestCase explain each choice.
    void inspectionChoice_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("title");
        QTest::newRow("4_ASC latest renewal") << "SP_PROP_MGR_INSPEC_4_ASC" << "SP_FP_" << "Late renewal";
        QTest::newRow("INSPEC_1 latest renewal") << "SP_PROP_MGR_INSPEC_1" << "SP_FP_" << "Late renewal";
        QTest::newRow("INSPEC_3 earliest renewal") << "SP_PROP_MGR_INSPEC_3" << "SP_FP_" << "Early renewal";
        QTest::newRow("BY_RENEWAL latest renewal") << "SP_BY_RENEWAL_ASC" << "SP_FP_" << "Late renewal";
        QTest::newRow("BY_START latest start with renewal") << "SP_BY_START_DATE_ASC" << "SP_FP_" << "Early renewal";
        QTest::newRow("BY_START_2 latest start with renewal") << "SP_BY_START_DATE_ASC_2" << "SP_FP_" << "Early renewal";
        QTest::newRow("BY_START_3 latest start") << "SP_BY_START_DATE_ASC_3" << "SP_FP_" << "No renewal";
        QTest::newRow("BY_START_4 latest start") << "SP_BY_START_DATE_ASC_4" << "SP_FP_" << "No renewal";
        QTest::newRow("INSPEC_INFO_4 latest start") << "SP_FIND_INSPEC_INFO_4" << "SP_FII_" << "No renewal";
        QTest::newRow("INSPEC_INFO3 earliest start") << "SP_FIND_INSPEC_INFO3" << "SP_FII_" << "Late renewal";
        QTest::newRow("COMBO3 earliest start") << "SP_FIND_PROP_COMBO3" << "SP_FPC_" << "Late renewal";
    }
    // Must run before any slot that adds properties, because it expects exactly the two properties
    // from initTestCase.
    void inspectionChoice()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, prefix);
        QFETCH(QString, title);
        // The prefix goes in front of each column name, so one query fits procedures whose outputs
        // start with SP_FP_, SP_FII_ or SP_FPC_.
        const auto all = s->rows(QStringLiteral("SELECT %1PROPERTY_NAME, %1INSP_TITLE, %1INSP_START_DATE FROM %2")
                                     .arg(prefix, procedure));
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0][0].toString(), QStringLiteral("A Rich")); // ordered by name
        QCOMPARE(all[0][1].toString(), title);
        // No default leaks into the next property.
        QCOMPARE(all[1][1].toString(), QStringLiteral("No Inspections"));
        QVERIFY(all[1][2].isNull());
    }

    // Both inspections have identical start and renewal dates, so only their key order can
    // separate them. 4_ASC must pick the later row, "Second", and INSPEC_3 the earlier row,
    // "First".
    void inspectionTieUsesTheKey()
    {
        const int p = addProperty("C Tie");
        inspection(p, "First", QDate(2020, 1, 1), QDate(2024, 1, 1));
        inspection(p, "Second", QDate(2020, 1, 1), QDate(2024, 1, 1));
        // The property id is passed as a string and compared with the PROPERTY_ID column; Firebird
        // converts it.
        QCOMPARE(rowOf("SP_PROP_MGR_INSPEC_4_ASC", "SP_FP_PROPERTY_ID", QString::number(p)).value("SP_FP_INSP_TITLE").toString(),
                 QStringLiteral("Second"));
        QCOMPARE(rowOf("SP_PROP_MGR_INSPEC_3", "SP_FP_PROPERTY_ID", QString::number(p)).value("SP_FP_INSP_TITLE").toString(),
                 QStringLiteral("First"));
        // Deleting the property leaves only A Rich and B Bare for slots that list every property.
        s->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = ?", {p});
    }

    // Checks the values for A Rich, then the placeholders for B Bare, whose placeholder depends on
    // the column type.
    void addressAndManagerDefaults()
    {
        const QVariantMap r = rowOf("SP_BY_START_DATE_ASC_4", "SP_FP_PROPERTY_NAME", "A Rich");
        QCOMPARE(r.value("SP_FP_ADDRESS").toString(), QStringLiteral("1 Calle Peña"));
        QCOMPARE(r.value("SP_FP_CITY").toString(), QStringLiteral("Málaga"));
        QCOMPARE(r.value("SP_FP_MGR_FIRST_NAME").toString(), QStringLiteral("Zoë"));
        QCOMPARE(r.value("SP_FP_MGR_LAST_OR_COMPANY_NAME").toString(), QStringLiteral("Ångström"));
        QCOMPARE(r.value("SP_FP_MGR_PHONE").toString(), QStringLiteral("555-1"));
        QCOMPARE(r.value("SP_FP_MGR_P1_DT").toDate(), QDate(2020, 5, 1));
        QCOMPARE(r.value("SP_FP_NUM_UNITS").toInt(), 12);
        const QVariantMap b = rowOf("SP_BY_START_DATE_ASC_4", "SP_FP_PROPERTY_NAME", "B Bare");
        // For B Bare, the text columns must be empty strings, not null; the isNull check is what
        // tells the two apart.
        for (const char* c : {"SP_FP_ADDRESS", "SP_FP_CITY", "SP_FP_STATE", "SP_FP_ZIP", "SP_FP_MGR_FIRST_NAME",
                              "SP_FP_MGR_LAST_OR_COMPANY_NAME", "SP_FP_MGR_PH_TYPE", "SP_FP_MGR_PHONE"})
            QVERIFY2(b.value(c).toString().isEmpty() && !b.value(c).isNull(), c);
        // For B Bare, a missing phone id comes back as 0, while the missing date at the next check
        // stays null.
        QCOMPARE(b.value("SP_FP_MGR_PRIMARY_PHONE_ID").toInt(), 0);
        QVERIFY(b.value("SP_FP_MGR_P1_DT").isNull());
    }

    void statistics_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("1") << "SP_STATS_1";
        QTest::newRow("2") << "SP_STATS_2";
        QTest::newRow("3") << "SP_STATS_3";
        QTest::newRow("4") << "SP_STATS_4";
    }
    // All four procedures must agree on the latest month, 2024-02. That month has 20 calls against
    // the baseline of 10 set by addProperty, and the expected percentage is 100.
    void statistics()
    {
        QFETCH(QString, procedure);
        const QVariantMap r = rowOf(procedure, "SP_PROPERTY_NAME", "A Rich");
        QCOMPARE(r.value("SP_STATS_YEAR").toInt(), 2024);
        QCOMPARE(r.value("SP_STATS_MONTH").toInt(), 2);
        QCOMPARE(r.value("SP_STATS_CALLS").toDouble(), 20.0);
        QCOMPARE(r.value("SP_STATS_CALLS_PCT").toDouble(), 100.0);
        // Address: the last address row of the property, not the primary one.
        QCOMPARE(r.value("SP_ADDRESS").toString(), QStringLiteral("9 Last St"));
        const QVariantMap b = rowOf(procedure, "SP_PROPERTY_NAME", "B Bare");
        // B Bare has no EVENTS rows, yet every statistic column must be a non-null zero.
        for (const char* c : {"SP_STATS_MONTH", "SP_STATS_YEAR", "SP_STATS_CALLS", "SP_STATS_CALLS_PCT", "SP_STATS_REPORTS",
                              "SP_STATS_REPORTS_PCT"})
            QVERIFY2(!b.value(c).isNull() && b.value(c).toDouble() == 0.0, c);
        // Comparing with QString() accepts either an empty string or null, because toString() of a
        // null QVariant is empty too.
        QCOMPARE(b.value("SP_ADDRESS").toString(), QString());
        // Only SP_STATS_4 has SP_BLANK_COL, so the check is limited to that procedure.
        if (procedure == QLatin1String("SP_STATS_4"))
            QVERIFY(!b.value("SP_BLANK_COL").isNull());
    }

    void people()
    {
        // The prefix is lower case with a non-ASCII letter, and UPPER is applied on both sides.
        // The match therefore depends on UPPER handling "å" in the column's character set.
        const QVariantMap r = s->row("SELECT * FROM SP_FIND_PERSON_NAME WHERE UPPER(LAST_OR_COMPANY_NAME) STARTING WITH UPPER(?)",
                                     {QStringLiteral("ång")});
        QCOMPARE(r.value("PROPERTY_NAME").toString(), QStringLiteral("A Rich"));
        QCOMPARE(r.value("DESCRIPTION").toString(), QStringLiteral("Manager"));
        QCOMPARE(r.value("ENTITY_PHONE_NUMBER").toString(), QStringLiteral("555-1"));
        QCOMPARE(r.value("FIRST_NAME").toString(), QStringLiteral("Zoë"));
        // The last fax of the person, whatever the case of its type.
        const QVariantMap f = s->row("SELECT * FROM SP_FIND_PERSON_NAME_3 WHERE ENTITY_ID = ?", {manager});
        QCOMPARE(f.value("ENTITY_FAX_NUMBER").toString(), QStringLiteral("555-3"));
        // SP_FIND_PERSON_NAME_2 must return one row for each row of E_LINK, whatever that table
        // holds at this point.
        QCOMPARE(s->scalar("SELECT COUNT(*) FROM SP_FIND_PERSON_NAME_2").toInt(), s->count("E_LINK"));
    }

    // Gives the new property its own type, 77, so filtering on the "zz" name prefix and on TYPE_ID
    // matches exactly that property.
    void propertySearch()
    {
        s->exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (77, 'Motel')");
        const int p = addProperty("Zz Motel");
        s->exec("UPDATE PROPERTY SET TYPE_ID = 77 WHERE PROPERTY_ID = ?", {p});
        const auto rows = s->rows("SELECT PROPERTY_ID, STATE FROM SP_FIND_PROP_INFO WHERE UPPER(PROPERTY_NAME) "
                                  "STARTING WITH UPPER(?) AND TYPE_ID = ?",
                                  {QStringLiteral("zz"), 77});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toInt(), p);
        // A Rich's STATE comes from its primary address, which is the only address row with a
        // state.
        QCOMPARE(s->row("SELECT * FROM SP_FIND_PROP_INFO WHERE PROPERTY_ID = ?", {rich}).value("STATE").toString(),
                 QStringLiteral("CA"));
        // The property is removed, but the PROP_TYPE row 77 stays in the database.
        s->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = ?", {p});
    }

    // These rows are never deleted. The searches use lower-case accented prefixes again, so they
    // too depend on UPPER for non-ASCII text.
    void agenciesAndContacts()
    {
        s->exec("INSERT INTO GROUP_NAMES (GROUP_ID, GROUP_NAME, GROUP_CITY, GROUP_COUNTRY) VALUES (5, 'Ñandú Watch', 'León', 'USA')");
        s->exec("INSERT INTO CONTACT_TYPE (CONTACT_TYPE_ID, CONTACT_TYPE_NAME) VALUES (3, 'Chief')");
        s->exec("INSERT INTO CONTACT (CONTACT_GROUP_ID, CONTACT_LAST_NAME, CONTACT_TITLE_ID) VALUES (5, 'Óscar', 3)");
        QCOMPARE(s->scalar("SELECT GROUP_CITY FROM SP_FIND_GROUP WHERE UPPER(GROUP_NAME) STARTING WITH UPPER('ñan')").toString(),
                 QStringLiteral("León"));
        const QVariantMap c = s->row("SELECT * FROM SP_FIND_CONTACT_NAME WHERE UPPER(CONTACT_LAST_NAME) STARTING WITH UPPER('ós')");
        QCOMPARE(c.value("CONTACT_TITLE_NAME").toString(), QStringLiteral("Chief"));
        QCOMPARE(c.value("CONTACT_GROUP_NAME").toString(), QStringLiteral("Ñandú Watch"));
    }

    void notesAndDocuments()
    {
        // Draws a violation id the same way key() does.
        const int v = s->scalar("SELECT GEN_ID(GEN_VIOLATION_ID, 1) FROM RDB$DATABASE").toInt();
        s->exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID) VALUES (?, ?)", {v, rich});
        // SOURCE_TABLE 1 keys a note to a property and 6 to a violation. The note with 9 reaches
        // no property, so the procedure reports type "U" and a null PROP_ID. Entry dates 01-03,
        // 01-02 and 01-01 fix the newest-first order.
        s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, NOTE) VALUES (1, ?, '2024-01-02', 'p')", {rich});
        s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, NOTE) VALUES (6, ?, '2024-01-03', 'v')", {v});
        s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE) VALUES (9, 1, '2024-01-01')");
        const auto n3 = s->rows("SELECT NOTE_TYPE, PROP_ID, PROP_NAME FROM SP3_ALL_NOTES");
        QCOMPARE(n3.size(), 3);
        QCOMPARE(n3[0][0].toString(), QStringLiteral("Violation")); // newest first
        QCOMPARE(n3[0][1].toInt(), rich);
        QCOMPARE(n3[1][0].toString(), QStringLiteral("Property"));
        QCOMPARE(n3[1][2].toString(), QStringLiteral("A Rich"));
        QCOMPARE(n3[2][0].toString(), QStringLiteral("U"));
        QVERIFY(n3[2][1].isNull());
        const auto n2 = s->rows("SELECT NOTE_TYPE, PROP_NAME FROM SP2_ALL_NOTES");
        // CHAR values reach a UTF8 client blank-padded.
        QCOMPARE(n2[0][0].toString().trimmed(), QStringLiteral("V"));
        QCOMPARE(n2[0][1].toString(), QStringLiteral("A Rich"));
        // Expects three notes in total, so GEN_NOTES must hold no notes from earlier slots.
        QCOMPARE(s->scalar("SELECT COUNT(*) FROM SP_ALL_NOTES").toInt(), 3);

        // Any one of A Rich's inspections will do; the document is then resolved to A Rich through
        // that inspection.
        const int insp = s->scalar("SELECT MIN(CPTED_INSPECS_ID) FROM CPTED_INSPECS WHERE PROPERTY_ID = ?", {rich}).toInt();
        // Each document reaches a property a different way: table 1 through the inspection, table
        // 2 directly (B Bare), and table 6 through violation v (A Rich). The dates 01-01, 02-01
        // and 03-01 fix the descending order.
        s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY, DOCUMENT_DATE, "
                "DOCUMENT_TITLE) VALUES (?, 1, ?, '2024-01-01', 'insp')",
                {insp, insp});
        s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY, DOCUMENT_DATE, "
                "DOCUMENT_TITLE) VALUES (0, 2, ?, '2024-02-01', 'prop')",
                {bare});
        s->exec("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY, DOCUMENT_DATE, "
                "DOCUMENT_TITLE) VALUES (0, 6, ?, '2024-03-01', 'viol')",
                {v});
        // The join with PROPERTY keeps only documents whose PROPERTY_ID names an existing
        // property. All three pass, so the size stays 3.
        const auto d2 = s->rows("SELECT D.DOCUMENT_TITLE, D.DOCUMENT_TYPE, D.PROPERTY_ID, D.PROPNAME FROM SP2_ALL_DOCUMENTS D "
                                "JOIN PROPERTY P ON (P.PROPERTY_ID = D.PROPERTY_ID) WHERE 1=1 ORDER BY D.DOCUMENT_DATE DESC");
        QCOMPARE(d2.size(), 3);
        QCOMPARE(d2[0][0].toString(), QStringLiteral("viol"));
        QCOMPARE(d2[0][2].toInt(), rich);
        QCOMPARE(d2[1][3].toString(), QStringLiteral("B Bare"));
        QCOMPARE(d2[2][3].toString(), QStringLiteral("A Rich"));
        const auto d1 = s->rows("SELECT DOCUMENT_TITLE, PROPNAME FROM SP_ALL_DOCUMENTS");
        // Without an ORDER BY, this relies on SP_ALL_DOCUMENTS's own row order; its first row must
        // show "---" as the property name.
        QCOMPARE(d1[0][1].toString(), QStringLiteral("---"));
        QCOMPARE(d1[2][1].toString(), QStringLiteral("A Rich"));
    }

    void authorizations()
    {
        // A Rich must get Current, the authorization with the latest expiry. The manager and
        // address come from the primary rows.
        const QVariantMap r = rowOf("SP_PROP_MGR_OWNER_AUTH_2_ASC", "SP_FP_PROPERTY_NAME", "A Rich");
        QCOMPARE(r.value("SP_FP_AUTH_TITLE").toString(), QStringLiteral("Current"));
        QCOMPARE(r.value("SP_FP_MGR_LAST_NAME").toString(), QStringLiteral("Ångström"));
        QCOMPARE(r.value("SP_FP_PROP_ADDRESS1").toString(), QStringLiteral("1 Calle Peña"));
        const QVariantMap b = rowOf("SP_PROP_MGR_OWNER_AUTH_2_ASC", "SP_FP_PROPERTY_NAME", "B Bare");
        QCOMPARE(b.value("SP_FP_AUTH_TITLE").toString(), QStringLiteral("No Authorizations"));
        // QString() accepts either an empty or a null last name for B Bare.
        QCOMPARE(b.value("SP_FP_MGR_LAST_NAME").toString(), QString());
        QCOMPARE(b.value("SP_FP_OWNER_PRIMARY_PHONE_ID").toInt(), 0);
        QCOMPARE(rowOf("SP_PROP_MGR_OWNER_AUTH_1_ASC", "SP_FP_PROPERTY_NAME", "B Bare").value("SP_FP_AUTH_TITLE").toString(),
                 QStringLiteral("No Authorizations"));
    }

    // Uses a fresh property so the counts include only the violations made here.
    void violatorCounts()
    {
        const int p = addProperty("D Counts");
        auto violation = [&](const QString& date, const QString& apt) {
            const int v = s->scalar("SELECT GEN_ID(GEN_VIOLATION_ID, 1) FROM RDB$DATABASE").toInt();
            s->exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID, VIOLATION_DATE, APT_NUM) VALUES (?, ?, ?, ?)",
                    {v, p, date, apt});
            return v;
        };
        // Every violator is 'john' 'Doe'. Only the middle name varies, including its case, and it
        // may be null.
        auto violator = [&](int v, const QVariant& middle) {
            s->exec("INSERT INTO VIOLATORS (VIOLATION_ID, VIOLATOR_FIRST_NAME, VIOLATOR_MIDDLE_NAME, VIOLATOR_LAST_NAME, "
                    "VIOLATOR_COMMENT) VALUES (?, 'john', ?, 'Doe', 'tall')",
                    {v, middle});
        };
        // The apartment numbers differ only in case ("1a" and "1A") and must still count as one.
        const int v1 = violation("2024-01-10 14:00:00", "1a");
        const int v2 = violation("2024-01-31 23:00:00", "1A"); // last day of the range, late in the day
        const int v3 = violation("2024-03-01 10:00:00", "1A"); // outside the range
        violator(v1, "Q");
        violator(v2, "q");
        violator(v3, "Q");
        // With a null middle name this violator equals no other, so it does not join the group of
        // two.
        violator(v1, QVariant()); // no middle name: matches nothing
        // The range ends on 2024-01-31 as a date, yet v2 at 23:00 that day must count. So v1 and
        // v2 make one group with count 2, returned upper-cased as JOHN and 1A; v3 in March falls
        // outside.
        const auto counts = s->rows("SELECT FIRST_NAME, MIDDLE_NAME, APT_NUM, VIOLATION_COUNT FROM CHECK_VIOLATOR_COUNT(?, ?, ?)",
                                    {v1, QDate(2024, 1, 1), QDate(2024, 1, 31)});
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts[0][0].toString(), QStringLiteral("JOHN"));
        QCOMPARE(counts[0][2].toString(), QStringLiteral("1A"));
        QCOMPARE(counts[0][3].toInt(), 2);
        // CHECK_LOSERS must return exactly the same rows as CHECK_VIOLATOR_COUNT for the same
        // arguments.
        QCOMPARE(s->rows("SELECT FIRST_NAME, MIDDLE_NAME, APT_NUM, VIOLATION_COUNT FROM CHECK_LOSERS(?, ?, ?)",
                         {v1, QDate(2024, 1, 1), QDate(2024, 1, 31)}),
                 counts);
        // Widening the range to March 31 brings v3 in, giving three rows.
        QCOMPARE(s->rows("SELECT VIOLATION_ID FROM CHECK_PREVIOUS_VIOLATIONS(?, ?, ?)", {v1, QDate(2024, 1, 1), QDate(2024, 3, 31)})
                     .size(),
                 3);
        const auto prop = s->rows("SELECT PROPERTY_NAME, VIOLATION_COUNT FROM CHECK_PROP_VIOLATOR_COUNT(?, ?, ?)",
                                  {p, QDate(2024, 1, 1), QDate(2024, 1, 31)});
        // v1 and v2 each produce a row, and each row carries the group count of 2.
        QCOMPARE(prop.size(), 2); // listed once per violation
        QCOMPARE(prop[0][0].toString(), QStringLiteral("D Counts"));
        QCOMPARE(prop[1][1].toInt(), 2);
        QCOMPARE(s->rows("SELECT * FROM CHECK_ALL_VIOLATOR_COUNT(?, ?)", {QDate(2024, 1, 1), QDate(2024, 1, 31)}).size(), 2);
        // Removes the property; the shown code deletes no violation or violator rows.
        s->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = ?", {p});
    }

    void duplicatePredefinedList()
    {
        // Into an empty list table: the copy's display order is null.
        s->exec("INSERT INTO SIMPLE_CPTED_GROUPS (SIMPLE_CPTED_GROUPS_ID, GROUP_NAME, GROUP_DISPL_ORDER) VALUES (-5, 'tmp', NULL)");
        s->exec("DELETE FROM SIMPLE_CPTED_GROUPS");
        // Group 999 does not exist, yet the procedure still creates the copy; with no groups to
        // compare against, its display order is null.
        s->exec("EXECUTE PROCEDURE SP_DUPLICATE_CPTED_GROUP(?, ?)", {999, QStringLiteral("Empty copy")});
        QVERIFY(s->scalar("SELECT GROUP_DISPL_ORDER FROM SIMPLE_CPTED_GROUPS WHERE GROUP_NAME = 'Empty copy'").isNull());
        s->exec("DELETE FROM SIMPLE_CPTED_GROUPS");

        // The source group has display order 4. Lighting has order 2 and a
        // FORMER_DEFAULT_CATGS_ID, Doors has order 1, and there are three items in all.
        s->exec("INSERT INTO SIMPLE_CPTED_GROUPS (SIMPLE_CPTED_GROUPS_ID, GROUP_NAME, GROUP_DISPL_ORDER) VALUES (1, 'Src', 4)");
        s->exec("INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME, CATG_DISPL_ORDER, "
                "FORMER_DEFAULT_CATGS_ID) VALUES (10, 1, 'Lighting', 2, 77)");
        s->exec("INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME, CATG_DISPL_ORDER) "
                "VALUES (11, 1, 'Doors', 1)");
        s->exec("INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_CATGS_ID, ITEM_DISPL_ORDER, ITEM, ITEM_COMMENT, ITEM_DONE, "
                "DONE_DATE, IS_MANDATORY) VALUES (10, 1, 'Lamp über door', 'c', 'Y', '2024-01-01', 'N')");
        s->exec("INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_CATGS_ID, ITEM_DISPL_ORDER, ITEM) VALUES (10, 2, 'Second')");
        s->exec("INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_CATGS_ID, ITEM_DISPL_ORDER, ITEM) VALUES (11, 1, 'Lock')");
        s->exec("EXECUTE PROCEDURE SP_DUPLICATE_CPTED_GROUP(?, ?)", {1, QStringLiteral("Copy of Src")});

        const QVariantMap g = s->row("SELECT * FROM SIMPLE_CPTED_GROUPS WHERE GROUP_NAME = 'Copy of Src'");
        // Src, at 4, is the only other group, and the copy must get 5.
        QCOMPARE(g.value("GROUP_DISPL_ORDER").toInt(), 5);
        const int gid = g.value("SIMPLE_CPTED_GROUPS_ID").toInt();
        QVERIFY(gid != 1);
        // Ordering by display order puts Doors (1) first, so Lighting is at index 1.
        const auto cats = s->rows("SELECT SIMPLE_CPTED_CATGS_ID, CATG_NAME, CATG_DISPL_ORDER, FORMER_DEFAULT_CATGS_ID "
                                  "FROM SIMPLE_CPTED_CATGS WHERE SIMPLE_CPTED_GROUPS_ID = ? ORDER BY CATG_DISPL_ORDER",
                                  {gid});
        QCOMPARE(cats.size(), 2);
        QCOMPARE(cats[1][1].toString(), QStringLiteral("Lighting"));
        // FORMER_DEFAULT_CATGS_ID 77 must not be carried into the copy.
        QVERIFY(cats[1][3].isNull());
        const QVariantMap item = s->row("SELECT * FROM SIMPLE_CPTED_ITEMS WHERE SIMPLE_CPTED_CATGS_ID = ? AND ITEM_DISPL_ORDER = 1",
                                        {cats[1][0]});
        QCOMPARE(item.value("ITEM").toString(), QStringLiteral("Lamp über door"));
        // ITEM_DONE and IS_MANDATORY are copied and come back blank-padded, hence trimmed().
        // ITEM_COMMENT and DONE_DATE must come back null.
        QCOMPARE(item.value("ITEM_DONE").toString().trimmed(), QStringLiteral("Y"));
        QCOMPARE(item.value("IS_MANDATORY").toString().trimmed(), QStringLiteral("N"));
        QVERIFY(item.value("ITEM_COMMENT").isNull());
        QVERIFY(item.value("DONE_DATE").isNull());
        // Both Lighting items must be copied under the new category.
        QCOMPARE(s->count("SIMPLE_CPTED_ITEMS", QStringLiteral("SIMPLE_CPTED_CATGS_ID = %1").arg(cats[1][0].toInt())), 2);
        // The total of six is the three source items plus their three copies, so the item table
        // must hold no other rows when this slot starts.
        QCOMPARE(s->count("SIMPLE_CPTED_ITEMS"), 6);
    }
};

WM_TEST_GUILESS_MAIN(TestSchemaProcedures)
#include "tst_schema_procedures.moc"
