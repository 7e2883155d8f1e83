// The statements behind the large lists: the procedures' set-based bodies give
// the rows of their older row-by-row bodies, in order, and so do the statements
// the screens read with their filters; the counts agree; the people statement
// gives the rows of the joins it replaced; and a list's first page is read
// through an index, not by a walk of the notes or statistics.
#include "WmTest.h"
#include "ListStatements.h"
#include "OldListProcedures.h"
#include "SchemaFixture.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// The three procedures under test: initTestCase gives each an OLD_ copy, each becomes one data row
// of proceduresGiveTheOlderRows, and rowsOf must map each to its statement.
const char* const kProcedures[] = {"SP3_ALL_NOTES", "SP_STATS_4", "SP_BY_START_DATE_ASC_4"};

// The people list's statement as it stood before (the links drive the joins).
const QString kOldPeople = QStringLiteral(
    "SELECT EL.PROPERTY_ID, P.AREA_ID, P.BEAT_ID, P.TYPE_ID, E.E_TYPE_ID, P.ACTIVITY_STATUS_ID, E.ENTITY_ID,\n"
    "  E.PRIMARY_PHONE_ID, P.PROPERTY_NAME, E.FIRST_NAME, E.LAST_OR_COMPANY_NAME, ET.DESCRIPTION,\n"
    "  GP1.PHONE_TYPE AS ENTITY_PHONE_TYPE, GP1.PHONE_NUMBER AS ENTITY_PHONE_NUMBER, E.P1_DATE, E.ENTITY_ADDR1,\n"
    "  E.ENTITY_ADDR2, E.ENTITY_CITY, E.ENTITY_STATE, E.ENTITY_ZIPCODE, P.PROPERTY_NAME AS FROM_PROPERTY_NAME,\n"
    "  E.ENTITY_EMAIL1, E.ENTITY_EMAIL2, EL.E_TYPE_ID AS LINK_E_TYPE_ID\n"
    "FROM E_LINK EL\n"
    "  JOIN ENTITY E ON EL.ENTITY_ID = E.ENTITY_ID\n"
    "  JOIN E_TYPE ET ON ET.E_TYPE_ID = EL.E_TYPE_ID\n"
    "  JOIN PROPERTY P ON EL.PROPERTY_ID = P.PROPERTY_ID\n"
    "  LEFT JOIN GEN_PHONES GP1 ON GP1.PHONE_ID = E.PRIMARY_PHONE_ID");

// Any name other than the first two falls through to byStartDateRows, so a procedure added to
// kProcedures needs its own branch here, or it is checked against the start-date statement.
schema::RowStatement rowsOf(const QString& procedure)
{
    if (procedure == QLatin1String("SP3_ALL_NOTES"))
        return schema::allNotesRows();
    if (procedure == QLatin1String("SP_STATS_4"))
        return schema::statsRows();
    return schema::byStartDateRows();
}

// Null becomes "<null>" so that a null and an empty string stay different after the rows are
// turned into text; a property with no name and one named '' would otherwise compare equal.
QString textOf(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// Turns each row into a list of texts and sorts the rows, so two results match whatever order the
// server gave rows that tie in the ORDER BY, such as the two people named Lee Smith.
QList<QStringList> sortedTexts(const QList<QVariantList>& rows)
{
    QList<QStringList> out;
    for (const QVariantList& r : rows) {
        QStringList t;
        for (const QVariant& v : r)
            t << textOf(v);
        out << t;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// One SchemaDb is filled once in initTestCase and only read by the tests. The monitoring counters
// in sequentialReads add up over the whole run, so tests compare them before and after a
// statement.
class TestListStatements : public QObject {
    Q_OBJECT
    std::unique_ptr<SchemaDb> s;
    // Null values of a stated type, unlike a default QVariant, which is invalid; the helpers read
    // an invalid argument as "not given" and swap in their own typed null or default.
    const QVariant noInt = QVariant(QMetaType::fromType<int>());
    const QVariant noText = QVariant(QMetaType::fromType<QString>());
    const QVariant noDate = QVariant(QMetaType::fromType<QDate>());

    // Takes the next value of the named generator and advances it; the name is pasted into the
    // SQL, so only the literal generator names used here should be passed.
    int next(const char* generator)
    {
        return s->scalar(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(generator))).toInt();
    }
    // BEAT_ID is area * 10, so area 2 gives beat 20, which the "cpted, beat" row filters on. The
    // status is always 4, which "notes, type and status" relies on. The baseline is null when id
    // is a multiple of 3; the training day is id % 28 + 1, e.g. id 30 gives 3 January.
    int addProperty(const QVariant& name, int type, int area, const QVariant& units = 12)
    {
        const int id = next("GEN_PROPERTY_ID");
        s->exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, "
                "NUM_UNITS, BASELINE_CALLS_FOR_SERVICE, P1_TRAINING_DATE) VALUES (?, ?, ?, ?, ?, 4, ?, ?, ?)",
                {id, name, area, area * 10, type, units, id % 3 ? QVariant(7.0) : QVariant(), QDate(2020, 1, id % 28 + 1)});
        return id;
    }
    // An address becomes primary only through the update of PROPERTY below; without that update it
    // exists but is not primary, which spotChecks uses to tell the newest address from the primary
    // one.
    int addAddress(int property, const QVariant& line, bool primary)
    {
        const int id = next("GEN_PROP_ADDRESS_ID");
        s->exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, "
                "PROP_ZIPCODE) VALUES (?, ?, ?, 'Fresno', NULL, '93701')",
                {id, property, line});
        if (primary)
            s->exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = ? WHERE PROPERTY_ID = ?", {id, property});
        return id;
    }
    // A valid phone first stores a GEN_PHONES row and uses its key as PRIMARY_PHONE_ID; otherwise
    // that column gets a typed null. P1_DATE is set only for odd ids.
    int addPerson(const QVariant& first, const QVariant& last, const QVariant& phone = {})
    {
        const int id = next("GEN_ENTITY_ID");
        QVariant phoneId = QVariant(QMetaType::fromType<int>());
        if (phone.isValid()) {
            phoneId = next("GEN_PHONE_ID");
            s->exec("INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) "
                    "VALUES (?, 2, ?, 'Cell', ?)",
                    {phoneId, id, phone});
        }
        s->exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, PRIMARY_PHONE_ID, P1_DATE) "
                "VALUES (?, ?, ?, 1, ?, ?)",
                {id, first, last, phoneId, id % 2 ? QVariant(QDate(2019, 5, 5)) : noDate});
        return id;
    }
    // One E_LINK row per call; the same person may be linked to one property under two titles,
    // which gives two rows in the people list.
    void link(int property, int person, int type)
    {
        s->exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (?, ?, ?)", {property, person, type});
    }
    // The title is "Title " plus the first 12 characters of the text, e.g. "violation lighting"
    // gives "Title violation li", the key spotChecks searches by. With no follow-up the date is a
    // typed null, and done defaults to 'N'.
    void addNote(const QVariant& table, const QVariant& key, const QVariant& entered, const QString& text,
                 const QVariant& followUp = {}, const QVariant& done = QStringLiteral("N"))
    {
        s->exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, ENTERED_BY, NOTE, NOTES_FOLLOW_UP_DATE, "
                "NOTES_ITEM_DONE, NOTE_TITLE) VALUES (?, ?, ?, 'officer', ?, ?, ?, ?)",
                {table, key, entered, text, followUp.isValid() ? followUp : QVariant(QMetaType::fromType<QDateTime>()),
                 done, QStringLiteral("Title ") + text.left(12)});
    }
    // Year and month may be typed nulls, which gives a line without a date. The serious count and
    // the percent change are fixed, so rows differ only in their calls and dates.
    void addEvent(int property, const QVariant& year, const QVariant& month, double calls)
    {
        s->exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS, CFS_PCT_CHANGE, "
                "BLANK_COL) VALUES (?, ?, ?, ?, 1, NULL, 12.5, NULL)",
                {property, year, month, calls});
    }
    // A renewal that is not given is stored as a null date; a null start gives an undated
    // inspection.
    void addInspection(int property, const QString& title, const QVariant& start, const QVariant& renewal = {})
    {
        s->exec("INSERT INTO CPTED_INSPECS (PROPERTY_ID, INSPEC_BY_ID, TITLE, START_DATE, RENEWAL_DATE) "
                "VALUES (?, 1, ?, ?, ?)",
                {property, title, start, renewal.isValid() ? renewal : noDate});
    }
    // Reads of a table by this attachment so far: sequential ones, or all.
    qint64 sequentialReads(const char* table, bool indexed = false)
    {
        // Sums this attachment's sequential reads of the table, plus index reads when asked. The
        // counts only grow, so callers take differences. The table name is quoted into the SQL as
        // it stands.
        return s->scalar(QStringLiteral(
                             "SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS%2), 0) FROM MON$TABLE_STATS T "
                             "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                             "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
                             "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = '%1'")
                             .arg(QLatin1String(table), indexed ? QStringLiteral(" + R.MON$RECORD_IDX_READS") : QString()))
            .toLongLong();
    }

private slots:
    // The OLD_ procedures and the lookup rows come first, then properties chosen for edge cases,
    // then filler rows so that a walk of a whole table shows in the counts.
    void initTestCase()
    {
        s = std::make_unique<SchemaDb>();
        // Each OLD_ copy is created from oldListProcedureText under the name that the tests later
        // read.
        for (const char* p : kProcedures)
            s->execImmediate(oldListProcedureText(QString::fromLatin1(p), QStringLiteral("OLD_") + p));
        // Types 10 and 20 exist; link titles 31 and 32 exist, and the 99 used below has no E_TYPE
        // row, so the inner join on E_TYPE in the people statement drops that link.
        for (int t : {10, 20})
            s->exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (?, ?)", {t, QStringLiteral("Type %1").arg(t)});
        for (int t : {31, 32})
            s->exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (?, ?)", {t, QStringLiteral("Title %1").arg(t)});
        // A fixed instant, so that note dates and their order are the same in every run; the
        // filler notes count back from it an hour at a time.
        const QDateTime day(QDate(2024, 3, 1), QTime(9, 0));

        // No address; inspections dated, undated and equal; a manager with a phone;
        // statistics lines with an undated one and two of the same month.
        const int alpha = addProperty("Alpha", 10, 1);
        const int pat = addPerson("Pat", "O'Neil", "555-0100");
        // The manager pointer is set only after both rows exist; spotChecks reads this manager's
        // phone through it.
        s->exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = ? WHERE PROPERTY_ID = ?", {pat, alpha});
        link(alpha, pat, 31);
        // The same person under a second title, so Alpha gives two rows in the people list.
        link(alpha, pat, 32);
        addInspection(alpha, "First", QDate(2021, 1, 1), QDate(2022, 1, 1));
        addInspection(alpha, "Same day older", QDate(2022, 6, 1));
        // Same start date as the row before; spotChecks expects this one, the later row, as
        // Alpha's inspection.
        addInspection(alpha, "Same day newer", QDate(2022, 6, 1), QDate(2023, 6, 1));
        addInspection(alpha, "Undated", noDate);
        addEvent(alpha, 2024, 5, 3);
        // A second line for May 2024 with 4 calls after one with 3; spotChecks expects 4.0, the
        // newer line.
        addEvent(alpha, 2024, 5, 4);
        addEvent(alpha, noInt, noInt, 9);
        addEvent(alpha, 2023, 12, 1);
        addNote(1, alpha, day, "lighting at the gate", day.addDays(30), "Y");
        // Same entered time as the note before, so only the key decides their order.
        addNote(1, alpha, day, "same time, higher key");

        // Several addresses, the second primary, no units; a manager without a phone;
        // only an undated inspection; statistics without a date at all.
        const int lower = addProperty("alpha lower", 10, 2, noInt);
        addAddress(lower, "1 First St", false);
        addAddress(lower, "2 Second St", true);
        addAddress(lower, "3 Third St", false);
        // No first name and an accented last name; the people filter on "ÉMILE" must find it
        // through UPPER.
        const int noPhone = addPerson(noText, "Émile Zola");
        s->exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = ? WHERE PROPERTY_ID = ?", {noPhone, lower});
        link(lower, noPhone, 31);
        addInspection(lower, "Undated only", noDate);
        addEvent(lower, noInt, noInt, 2);
        // A note with no entered date.
        addNote(1, lower, noText, "no date at all");
        // Its follow-up falls forty years before day, before 1990, so "notes, open check-backs"
        // leaves it out; the apostrophe and quotes are matched by the MÜLLER'S filter.
        addNote(1, lower, day.addDays(-3), QStringLiteral("Müller's fence, \"quoted\""), day.addYears(-40));

        // The same name twice; pointers to an address, a manager and a phone that are gone.
        const int beta = addProperty("Beta", 20, 1);
        const int gone = addAddress(beta, "5 Gone Rd", true);
        // The address is deleted while PROPERTY still points to it as primary; spotChecks finds
        // this Beta by its empty city.
        s->exec("DELETE FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = ?", {gone});
        // A manager key with no ENTITY row behind it.
        s->exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = 987654 WHERE PROPERTY_ID = ?", {beta});
        // A second property also named Beta, in area 2, so name alone does not identify a row.
        const int beta2 = addProperty("Beta", 20, 2);
        addAddress(beta2, "6 Twin Rd", true);
        const int lostPhone = addPerson("Lee", "Smith");
        // A phone key with no GEN_PHONES row, so the left join gives null phone columns.
        s->exec("UPDATE ENTITY SET PRIMARY_PHONE_ID = 876543 WHERE ENTITY_ID = ?", {lostPhone});
        s->exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = ? WHERE PROPERTY_ID = ?", {lostPhone, beta2});
        link(beta, lostPhone, 31);
        link(beta2, lostPhone, 31);
        link(beta2, addPerson("Lee", "Smith", "555-0199"), 32); // a namesake: a tie in the order
        link(beta2, addPerson("Kim", "Nobody"), 99);            // a title that is gone
        // A person with no link, who must not appear in the people list.
        addPerson("Unlinked", "Person");

        // Accents, quotes, no name.
        const int mill = addProperty(QStringLiteral("Ölmühle"), 10, 1);
        addAddress(mill, QStringLiteral("7 Mühlweg"), true);
        // A name with % and an apostrophe; spotChecks reaches it through the violation's note.
        const int brien = addProperty("50% O'Brien", 20, 2);
        // A property whose name is null.
        const int nameless = addProperty(noText, 10, 1);
        link(nameless, addPerson("No", "Name"), 31);

        // A violation's note, one whose violation is gone, one of another kind, one
        // without a kind, one of a property that is gone.
        const int violation = next("GEN_VIOLATION_ID");
        s->exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID) VALUES (?, ?)", {violation, brien});
        // A note keyed by the violation rather than the property; spotChecks expects it to carry
        // this property's name and the type "Violation".
        addNote(6, violation, day.addDays(1), "violation lighting");
        // A violation key with no VIOLATIONS row behind it.
        addNote(6, 424242, day.addDays(2), "violation gone");
        addNote(3, mill, day.addDays(3), "another kind");
        // A note with a null kind; spotChecks expects the type "U" for it.
        addNote(noInt, mill, day.addDays(4), "no kind");
        // A property key with no PROPERTY row behind it.
        addNote(1, 313131, day.addDays(5), "property gone");
        // A follow-up after 1990 that is not done, so an open check-back; its accented text is
        // matched by the ÖLMÜHLE filter on titles.
        addNote(1, mill, day.addDays(-1), QStringLiteral("Ölmühle visit"), day.addDays(10), "N");

        // Enough rows that a walk of a table shows in the monitoring counts.
        for (int i = 0; i < 150; ++i) {
            // Zero-padded numbers ("Zeta 007") keep the names in number order; type and area
            // alternate between 10/20 and 1/2.
            const int p = addProperty(QStringLiteral("Zeta %1").arg(i, 3, 10, QLatin1Char('0')), 10 + (i % 2) * 10, 1 + i % 2);
            addAddress(p, "9 Filler", true);
            addEvent(p, 2024, 1 + i % 12, i);
            // (i + 5) % 12 never equals i % 12, so the two lines of each filler property fall in
            // different months.
            addEvent(p, 2024, 1 + (i + 5) % 12, i + 1);
            // Every third filler property has no renewal, which feeds the "cpted, in progress"
            // filter.
            addInspection(p, "Filler", QDate(2023, 1, 1).addDays(i), i % 3 ? QVariant(QDate(2025, 1, 1).addDays(i)) : noDate);
            addNote(1, p, day.addSecs(-3600 * i), QStringLiteral("filler %1 lighting").arg(i));
            // A minute before the first note, so each property has two notes close in time, and
            // only the first contains "lighting".
            addNote(1, p, day.addSecs(-3600 * i - 60), QStringLiteral("filler %1").arg(i));
        }
    }
    void cleanupTestCase() { s.reset(); }

    void proceduresGiveTheOlderRows_data()
    {
        QTest::addColumn<QString>("procedure");
        for (const char* p : kProcedures)
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    // The OLD_ procedure gives the expected rows, and the new one must give the same rows in the
    // same order.
    void proceduresGiveTheOlderRows()
    {
        QFETCH(QString, procedure);
        const auto expected = s->rows("SELECT * FROM OLD_" + procedure);
        // More than 150 rows shows the filler was read, so two empty results cannot pass the
        // comparison.
        QVERIFY(expected.size() > 150);
        QCOMPARE(s->rows("SELECT * FROM " + procedure), expected);
        // The outputs, their order and types stay those of the older body.
        const QString outputs = QStringLiteral(
            "SELECT RDB$PARAMETER_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SUB_TYPE "
            "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
            "WHERE RDB$PROCEDURE_NAME = ? ORDER BY RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER");
        // Comparing the counts first gives a plainer failure when a parameter is added or dropped.
        QCOMPARE(s->rows(outputs, {procedure}).size(), s->rows(outputs, {"OLD_" + procedure}).size());
        QCOMPARE(s->rows(outputs, {procedure}), s->rows(outputs, {"OLD_" + procedure}));
    }

    // The screens read the statement in a derived table with their filters and
    // order: the same rows as the older procedure under the same filter.
    void screenStatementsGiveTheOlderRows_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("values");
        const QString notes = QStringLiteral("SP3_ALL_NOTES");
        // Each row is a filter on the named procedure's output columns, with its parameters; an
        // empty filter means no WHERE.
        QTest::newRow("notes, every one") << notes << "PROP_ID > 0" << QVariantList{};
        QTest::newRow("notes, area") << notes << "PROP_ID > 0 AND PROP_AREA_ID = ?" << QVariantList{2};
        QTest::newRow("notes, type and status") << notes << "PROP_ID > 0 AND PROP_TYPE_ID = ? AND PROP_ACTIVITY_STATUS_ID = ?"
                                                << QVariantList{20, 4};
        // The cast gives the parameter a type and length on the server.
        QTest::newRow("notes, word") << notes << "PROP_ID > 0 AND UPPER(NOTE) CONTAINING CAST(? AS VARCHAR(250))"
                                     << QVariantList{"LIGHTING"};
        QTest::newRow("notes, accented word and quotes")
            << notes << "UPPER(NOTE) CONTAINING CAST(? AS VARCHAR(250)) OR UPPER(NOTE_TITLE) CONTAINING CAST(? AS VARCHAR(250))"
            << QVariantList{QStringLiteral("MÜLLER'S"), QStringLiteral("ÖLMÜHLE")};
        QTest::newRow("notes, open check-backs")
            << notes << "NOTES_FOLLOW_UP_DATE > DATE '1990-01-01' AND UPPER(NOTES_ITEM_DONE) = 'N'" << QVariantList{};
        QTest::newRow("notes, any kind") << notes << "" << QVariantList{};
        const QString stats = QStringLiteral("SP_STATS_4");
        QTest::newRow("stats, every one") << stats << "" << QVariantList{};
        QTest::newRow("stats, area and type") << stats << "SP_AREA_ID = ? AND SP_TYPE_ID = ?" << QVariantList{1, 10};
        const QString cpted = QStringLiteral("SP_BY_START_DATE_ASC_4");
        QTest::newRow("cpted, every one") << cpted << "" << QVariantList{};
        QTest::newRow("cpted, renewals in a range")
            << cpted << "SP_FP_INSP_RENEWAL_DATE >= ? AND SP_FP_INSP_RENEWAL_DATE <= ?"
            << QVariantList{QDate(2023, 1, 1), QDate(2025, 3, 1)};
        QTest::newRow("cpted, in progress")
            << cpted << "SP_FP_INSP_START_DATE IS NOT NULL AND SP_FP_INSP_RENEWAL_DATE IS NULL" << QVariantList{};
        QTest::newRow("cpted, beat") << cpted << "SP_FP_BEAT_ID = ?" << QVariantList{20};
    }
    void screenStatementsGiveTheOlderRows()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, where);
        QFETCH(QVariantList, values);
        const schema::RowStatement r = rowsOf(procedure);
        // The same filter and the RowStatement's order are applied to both sides, so any
        // difference comes from the statements alone.
        const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
        const QString order = QStringLiteral(" ORDER BY ") + r.order;
        const auto expected = s->rows("SELECT * FROM OLD_" + procedure + filter + order, values);
        // Wrapping the statement as derived table L lets the filter name its output columns just
        // as it names the procedure's.
        const QString screen = QStringLiteral("SELECT * FROM (\n%1\n) L").arg(r.select) + filter;
        QCOMPARE(s->rows(screen + order, values), expected);
        // The count over the same filter, as one aggregate.
        QCOMPARE(s->scalar("SELECT COUNT(*) FROM (" + screen + ")", values).toInt(), expected.size());
        // Counting the OLD_ procedure as well checks that the expected rows are all the rows the
        // filter selects.
        QCOMPARE(s->scalar("SELECT COUNT(*) FROM (SELECT * FROM OLD_" + procedure + filter + ")", values).toInt(),
                 expected.size());
    }

    // Each check reads a single row from the new procedure, found by a condition that matches one
    // row only.
    void spotChecks()
    {
        auto row = [&](const QString& proc, const QString& where) {
            return s->row("SELECT * FROM " + proc + " WHERE " + where);
        };
        const QVariantMap alpha = row("SP_STATS_4", "SP_PROPERTY_NAME = 'Alpha'");
        QCOMPARE(alpha.value("SP_ADDRESS"), QVariant(QString()));
        QCOMPARE(alpha.value("SP_STATS_CALLS").toDouble(), 4.0); // the newer of two lines of one month
        const QVariantMap lower = row("SP_STATS_4", "SP_PROPERTY_NAME = 'alpha lower'");
        QCOMPARE(lower.value("SP_ADDRESS").toString(), QStringLiteral("3 Third St")); // the newest, not the primary
        QVERIFY(lower.value("SP_STATS_MONTH").isNull());                            // a line without a date
        const QVariantMap first = row("SP_BY_START_DATE_ASC_4", "SP_FP_PROPERTY_NAME = 'Alpha'");
        QCOMPARE(first.value("SP_FP_INSP_TITLE").toString(), QStringLiteral("Same day newer"));
        QCOMPARE(first.value("SP_FP_MGR_PHONE").toString(), QStringLiteral("555-0100"));
        // The Beta with an empty city is the one whose primary address was deleted; it has no
        // manager and no inspection.
        const QVariantMap gone = row("SP_BY_START_DATE_ASC_4", "SP_FP_PROPERTY_NAME = 'Beta' AND SP_FP_CITY = ''");
        QCOMPARE(gone.value("SP_FP_MGR_LAST_OR_COMPANY_NAME"), QVariant(QString()));
        QCOMPARE(gone.value("SP_FP_INSP_TITLE").toString(), QStringLiteral("No Inspections"));
        const QVariantMap note = row("SP3_ALL_NOTES", "NOTE_TITLE = 'Title violation li'");
        QCOMPARE(note.value("NOTE_TYPE").toString(), QStringLiteral("Violation"));
        QCOMPARE(note.value("PROP_NAME").toString(), QStringLiteral("50% O'Brien"));
        QCOMPARE(row("SP3_ALL_NOTES", "NOTE_TITLE = 'Title no kind'").value("NOTE_TYPE").toString(), QStringLiteral("U"));
    }

    void peopleStatementGivesTheOlderRows_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("every link") << "" << QVariantList{};
        QTest::newRow("area") << "AREA_ID = ?" << QVariantList{1};
        QTest::newRow("title of the link") << "LINK_E_TYPE_ID = ?" << QVariantList{32};
        QTest::newRow("name containing, accented")
            << "UPPER(LAST_OR_COMPANY_NAME) CONTAINING CAST(? AS VARCHAR(250))" << QVariantList{QStringLiteral("ÉMILE")};
        QTest::newRow("name containing a quote")
            << "UPPER(LAST_OR_COMPANY_NAME) CONTAINING CAST(? AS VARCHAR(250))" << QVariantList{"O'N"};
    }
    void peopleStatementGivesTheOlderRows()
    {
        QFETCH(QString, where);
        QFETCH(QVariantList, values);
        const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
        const QString order = QStringLiteral(" ORDER BY LAST_OR_COMPANY_NAME, FIRST_NAME");
        // The expected rows come from kOldPeople under the same filter and order.
        const auto expected = s->rows("SELECT * FROM (" + kOldPeople + ") L" + filter + order, values);
        const auto got = s->rows("SELECT * FROM (" + schema::peopleLinkRows() + ") L" + filter + order, values);
        // Namesakes may come in either order: the same rows, and each in name order.
        QCOMPARE(sortedTexts(got), sortedTexts(expected));
        for (int i = 1; i < got.size(); ++i) {
            // Columns 10 and 9 are LAST_OR_COMPANY_NAME and FIRST_NAME; the zero character between
            // them makes the last name decide first, e.g. "Smith" before "Smithe".
            const QString a = got[i - 1][10].toString() + QChar(0) + got[i - 1][9].toString();
            const QString b = got[i][10].toString() + QChar(0) + got[i][9].toString();
            // Pairs in which either last name is null are not checked, so the place of null names
            // in the order is left open.
            QVERIFY2(got[i - 1][10].isNull() || a <= b || got[i][10].isNull(), qPrintable(a + " > " + b));
        }
        QCOMPARE(s->scalar("SELECT COUNT(*) FROM (" + schema::peopleLinkRows() + ") L" + filter, values).toInt(),
                 expected.size());
    }

    // A list's first page comes through the index in its order: neither the
    // notes nor the statistics nor the properties are read from end to end.
    void firstPageReadsNoWholeTable_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("notes") << schema::allNotesRows().select + "\nWHERE P.PROPERTY_ID > 0"
                               << schema::allNotesRows().order << QStringList{"GEN_NOTES", "PROPERTY"};
        QTest::newRow("stats") << schema::statsRows().select << schema::statsRows().order
                               << QStringList{"EVENTS", "PROPERTY", "PROP_ADDRESS"};
        QTest::newRow("cpted") << schema::byStartDateRows().select << schema::byStartDateRows().order
                               << QStringList{"CPTED_INSPECS", "PROPERTY"};
        QTest::newRow("people") << schema::peopleLinkRows() << "LAST_OR_COMPANY_NAME, FIRST_NAME"
                                << QStringList{"E_LINK", "ENTITY"};
    }
    void firstPageReadsNoWholeTable()
    {
        QFETCH(QString, statement);
        QFETCH(QString, order);
        QFETCH(QStringList, tables);
        // Counts before the read, per table, since the monitoring counts only grow.
        QList<qint64> before;
        for (const QString& t : tables)
            before << sequentialReads(qPrintable(t));
        // The first page of five rows, read from the statement as the screens read it.
        const auto page = s->rows(QStringLiteral("SELECT FIRST 5 * FROM (\n%1\n) L ORDER BY %2").arg(statement, order));
        QCOMPARE(page.size(), 5);
        // No table may gain a sequential read from the first page.
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(sequentialReads(qPrintable(tables[i])) - before[i], 0);
        // The older body reads every note for the same page; this reads a few.
        if (QTest::currentDataTag() == QLatin1String("notes")) {
            // Here the counts take in index reads as well, so all reads of the notes are counted.
            qint64 notes = sequentialReads("GEN_NOTES", true);
            s->rows(QStringLiteral("SELECT FIRST 5 * FROM (\n%1\n) L ORDER BY %2").arg(statement, order));
            // The new statement reads fewer than 20 notes for five rows.
            QVERIFY(sequentialReads("GEN_NOTES", true) - notes < 20);
            notes = sequentialReads("GEN_NOTES", true);
            s->rows("SELECT FIRST 5 * FROM OLD_SP3_ALL_NOTES WHERE PROP_ID > 0 ORDER BY ENTERED_DATE DESC, NOTES_ID DESC");
            // The OLD_ procedure reads at least as many notes as the table holds, that is, the
            // whole table, for the same page.
            QVERIFY(sequentialReads("GEN_NOTES", true) - notes >= s->count("GEN_NOTES"));
        }
    }
};

WM_TEST_GUILESS_MAIN(TestListStatements)
#include "tst_list_statements.moc"
