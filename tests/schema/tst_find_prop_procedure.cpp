// The property search procedure: its set-based body returns exactly the rows
// and values of the older row-by-row body for the search's prefix and type, and
// a prefix is found through the index rather than a walk of every property.
#include "OldPropertySearch.h"
#include "SchemaFixture.h"
#include "WmTest.h"

#include <QDate>
#include <QTest>
#include <memory>

namespace {
// Appended after a procedure call or a view name, it adds two positional parameters: the prefix,
// matched without regard to case by STARTING WITH, then the type. Calls to SP_FIND_PROP_INFO(?, ?)
// therefore bind prefix and type twice, first as procedure inputs and then for this filter.
const QString kSearch = QStringLiteral(" where upper(PROPERTY_NAME) starting with upper(?) AND TYPE_ID = ?");
}

// One SchemaDb is shared by every slot: initTestCase creates it and adds all rows once, and
// cleanupTestCase frees it.
class TestPropertySearch : public QObject {
    Q_OBJECT
    std::unique_ptr<SchemaDb> s;

    int addProperty(const QVariant& name, const QVariant& type, const QVariant& units = 12)
    {
        // The id is drawn from the generator before the insert so the caller can refer to it.
        // PRIMARY_OWNER_ID is set to id * 10 (id 3 gives 30); area, beat and activity are fixed.
        const int id = s->scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE").toInt();
        s->exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, "
                "NUM_UNITS, PRIMARY_OWNER_ID) VALUES (?, ?, 1, 2, ?, 4, ?, ?)",
                {id, name, type, units, id * 10});
        return id;
    }
    int addAddress(int property, const QVariant& line, const QVariant& city, bool primary)
    {
        // State and zip become NULL when city is null, so an address can have all three empty.
        const int id = s->scalar("SELECT GEN_ID(GEN_PROP_ADDRESS_ID, 1) FROM RDB$DATABASE").toInt();
        s->exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, "
                "PROP_ZIPCODE) VALUES (?, ?, ?, ?, ?, ?)",
                {id, property, line, city, city.isNull() ? QVariant() : QVariant("CA"),
                 city.isNull() ? QVariant() : QVariant("90001")});
        // Marking an address primary happens after its insert; marking a second one later
        // overwrites the pointer.
        if (primary)
            s->exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = ? WHERE PROPERTY_ID = ?", {id, property});
        return id;
    }
    void addInspection(int property, const QDate& start)
    {
        s->exec("INSERT INTO CPTED_INSPECS (PROPERTY_ID, INSPEC_BY_ID, TITLE, START_DATE) VALUES (?, 1, 'I', ?)",
                {property, start});
    }
    // Sequential reads of PROPERTY by this attachment so far (with `indexed`, the
    // reads through an index too).
    qint64 propertyScans(bool indexed = false)
    {
        // The counters are cumulative for this attachment, so callers take the difference between
        // two readings. With indexed, the value is sequential plus index reads.
        return s->scalar(QStringLiteral("SELECT R.MON$RECORD_SEQ_READS%1 FROM MON$TABLE_STATS T ")
                             .arg(indexed ? QStringLiteral(" + R.MON$RECORD_IDX_READS") : QString()) +
                         "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                         "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
                         "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'PROPERTY'")
            .toLongLong();
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<SchemaDb>();
        // The older body is installed under its own name so both bodies run against the same rows.
        s->execImmediate(oldFindPropInfoText(QStringLiteral("OLD_FIND_PROP_INFO")));
        for (int t : {10, 20, 30})
            s->exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (?, ?)", {t, QStringLiteral("Type %1").arg(t)});
        // A typed null, bound as an SQL NULL, for columns that must stay empty.
        const QVariant noInt = QVariant(QMetaType::fromType<int>());
        // No address, several inspections.
        const int alpha = addProperty("Alpha", 10);
        addInspection(alpha, QDate(2021, 1, 1));
        addInspection(alpha, QDate(2022, 1, 1));
        // Several addresses, the second primary; no inspection.
        const int lower = addProperty("alpha lower", 10, noInt);
        addAddress(lower, "1 First St", "Fresno", false);
        addAddress(lower, "2 Second St", "Tulare", true);
        addAddress(lower, "3 Third St", "Visalia", false);
        // A primary address whose city, state and zip are empty stays empty (not '').
        addAddress(addProperty("ALPHA upper", 20), "4 Null Ave", QVariant(), true);
        // A pointer to an address that is gone; and the same name twice.
        const int beta = addProperty("Beta", 10);
        const int gone = addAddress(beta, "5 Gone Rd", "Merced", true);
        // Beta keeps the id of the deleted address as its primary pointer.
        s->exec("DELETE FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = ?", {gone});
        addAddress(addProperty("Beta", 10), "6 Twin Rd", "Madera", true);
        // Another property's address as the primary.
        const int borrowed = addProperty("Borrow", 10);
        // Borrow's pointer is copied from "alpha lower", so it names that property's "2 Second St"
        // address.
        s->exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = (SELECT PRIMARY_PROP_ADDRESS_ID FROM PROPERTY "
                "WHERE PROPERTY_ID = ?) WHERE PROPERTY_ID = ?",
                {lower, borrowed});
        addAddress(addProperty(QStringLiteral("Ölmühle"), 10), "7 Mühlweg", "Köln", true);
        addProperty(QVariant(QMetaType::fromType<QString>()), 10);
        addProperty("Alpha no type", noInt);
        addProperty("50% O'Brien", 10);
        // Forty properties "Zeta 00" to "Zeta 39" of type 30, each with a primary address, give
        // the index test a known match count.
        for (int i = 0; i < 40; ++i)
            addAddress(addProperty(QStringLiteral("Zeta %1").arg(i, 2, 10, QLatin1Char('0')), 30), "9 Filler",
                       "Reno", true);
    }
    void cleanupTestCase() { s.reset(); }

    void sameRowsAsTheOlderBody_data()
    {
        QTest::addColumn<QVariant>("prefix");
        QTest::addColumn<QVariant>("type");
        const QVariant noText = QVariant(QMetaType::fromType<QString>());
        const QVariant noInt = QVariant(QMetaType::fromType<int>());
        QTest::newRow("prefix of several, any case") << QVariant("a") << QVariant(10);
        QTest::newRow("upper-case prefix, other type") << QVariant("AL") << QVariant(20);
        QTest::newRow("longer prefix") << QVariant("alpha l") << QVariant(10);
        QTest::newRow("empty prefix") << QVariant("") << QVariant(10);
        QTest::newRow("same name twice, pointers gone or borrowed") << QVariant("b") << QVariant(10);
        QTest::newRow("accented") << QVariant(QStringLiteral("ö")) << QVariant(10);
        QTest::newRow("quote and percent") << QVariant("50% o'") << QVariant(10);
        QTest::newRow("no match") << QVariant("zzz") << QVariant(10);
        QTest::newRow("many of another type") << QVariant("ze") << QVariant(30);
        // Eighty 'A's are longer than any name added here, so no row can start with them.
        QTest::newRow("prefix longer than a name") << QVariant(QString(80, QLatin1Char('A'))) << QVariant(10);
        // Comparing with NULL is never true in the filter, so both bodies yield no rows; these
        // rows check that null inputs do not make the procedure fail.
        QTest::newRow("no type") << QVariant("a") << noInt;
        QTest::newRow("no prefix") << noText << QVariant(10);
    }
    void sameRowsAsTheOlderBody()
    {
        QFETCH(QVariant, prefix);
        QFETCH(QVariant, type);
        // rows keeps server order, so the comparison also requires both bodies to return their
        // rows in the same order.
        const auto expected = s->rows("SELECT * FROM OLD_FIND_PROP_INFO" + kSearch, {prefix, type});
        const auto got = s->rows("SELECT * FROM SP_FIND_PROP_INFO(?, ?)" + kSearch, {prefix, type, prefix, type});
        QCOMPARE(got, expected);
    }

    void everyPropertyWithoutInputs()
    {
        // With no inputs, both bodies must list every property, including the one with no name and
        // the one with no type.
        const auto expected = s->rows("SELECT * FROM OLD_FIND_PROP_INFO");
        QCOMPARE(expected.size(), s->count("PROPERTY"));
        QCOMPARE(s->rows("SELECT * FROM SP_FIND_PROP_INFO"), expected);
        // Spot checks of what "the same" means here.
        const QVariantMap twoAddr = s->row("SELECT * FROM SP_FIND_PROP_INFO WHERE PROPERTY_NAME = 'alpha lower'");
        // The primary address, the second one added, is reported rather than the first.
        QCOMPARE(twoAddr.value("ADDRESS").toString(), QStringLiteral("2 Second St"));
        QVERIFY(twoAddr.value("NUM_UNITS").isNull());
        const QVariantMap none = s->row("SELECT * FROM SP_FIND_PROP_INFO WHERE PROPERTY_NAME = 'Alpha'");
        // A property with no address shows an empty string, not NULL, while the city of "ALPHA
        // upper" stays NULL.
        QCOMPARE(none.value("ADDRESS"), QVariant(QStringLiteral("")));
        const QVariantMap nulls = s->row("SELECT * FROM SP_FIND_PROP_INFO WHERE PROPERTY_NAME = 'ALPHA upper'");
        QVERIFY(nulls.value("CITY").isNull());
    }

    void prefixIsFoundThroughTheIndex()
    {
        const qint64 before = propertyScans();
        const qint64 readsBefore = propertyScans(true);
        const auto rows = s->rows("SELECT PROPERTY_NAME FROM SP_FIND_PROP_INFO(?, ?)" + kSearch,
                                  {QStringLiteral("ze"), 30, QStringLiteral("ze"), 30});
        QCOMPARE(rows.size(), 40);
        // No sequential reads of PROPERTY means the search did not walk the table. At most 40
        // index reads means about one read per matching property.
        QCOMPARE(propertyScans() - before, 0);
        QVERIFY(propertyScans(true) - readsBefore <= 40);
        // The older body reads the whole table for the same search (in name order
        // through the name and key index, where there is one).
        const qint64 oldBefore = propertyScans(true);
        s->rows("SELECT PROPERTY_NAME FROM OLD_FIND_PROP_INFO" + kSearch, {QStringLiteral("ze"), 30});
        // The older body must read at least as many records as the table holds, which shows the
        // gap the check above measures.
        QVERIFY(propertyScans(true) - oldBefore >= s->count("PROPERTY"));
    }
};

WM_TEST_GUILESS_MAIN(TestPropertySearch)
#include "tst_find_prop_procedure.moc"
