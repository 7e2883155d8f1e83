// The definition tables themselves: the statement split, names that must
// resolve, and handler events that must exist. No database needed.
#include "DM1Datasets.h"
#include "Dataset.h"
#include "WmTest.h"

#include <QSet>
#include <QTest>

// Checks the dataset definition tables without opening a database. The split test feeds whole
// statements to dsdef::splitSql and compares the select, where and order-by parts it returns.
// namesResolve walks the DM1 and DM2 definition lists and checks several things: names are unique,
// master and key-source names point at real definitions, links agree with those names, editable
// datasets know where to write, and every handler names an existing dataset event. The remaining
// two tests read fixed facts from DM1's list: the alias used by a few master links, and the write
// statements of the people datasets.
class TestDatasetDefs : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a whole statement and its three expected parts. The where part drops its
    // WHERE keyword and the order-by part drops ORDER BY. An empty expected part means the
    // statement has no such clause.
    void split_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("orderBy");
        QTest::newRow("lines")
            << "SELECT * FROM PROPERTY\nWHERE AREA_ID>=:SAID\nAND AREA_ID<=:EAID\nORDER BY PROPERTY_NAME"
            << "SELECT * FROM PROPERTY"
            << "AREA_ID>=:SAID\nAND AREA_ID<=:EAID"
            << "PROPERTY_NAME";
        QTest::newRow("one line, lower case") << "select * from e_type order by description"
                                              << "select * from e_type"
                                              << ""
                                              << "description";
        // The expected where part has neither the WHERE line nor the line break after it, so a
        // keyword alone on its line takes its own line ending with it.
        QTest::newRow("keyword alone on its line") << "SELECT AREA_NAME\nFROM AREA\nWHERE\nAREA_ID=:AID"
                                                   << "SELECT AREA_NAME\nFROM AREA"
                                                   << "AREA_ID=:AID"
                                                   << "";
        // A WHERE inside the parenthesised sub-select must stay in the select part. The outer
        // statement has no where clause here, so the expected where part is empty.
        QTest::newRow("sub-select keeps its WHERE")
            << "SELECT\nCI.TITLE,\n(SELECT U.DB_USER_NAME FROM DB_USERS U\nWHERE U.DB_USER_ID = "
               "CI.INSPEC_BY_ID) AS\n"
               "INSPECTION_BY_NAME\nFROM CPTED_INSPECS CI\nORDER BY CI.START_DATE DESC"
            << "SELECT\nCI.TITLE,\n(SELECT U.DB_USER_NAME FROM DB_USERS U\nWHERE U.DB_USER_ID = "
               "CI.INSPEC_BY_ID) AS\n"
               "INSPECTION_BY_NAME\nFROM CPTED_INSPECS CI"
            << ""
            << "CI.START_DATE DESC";
        QTest::newRow("ORDER BY on its own line, blanks kept inside")
            << "SELECT * FROM PRIMARY_CATGS\nORDER BY CATG_DISPL_ORDER  ASC"
            << "SELECT * FROM PRIMARY_CATGS"
            << ""
            << "CATG_DISPL_ORDER  ASC";
        // The quoted 'WHERE' is text, not a clause, so the whole statement stays in the select
        // part.
        QTest::newRow("quoted keyword") << "SELECT 'WHERE' AS W FROM RDB$DATABASE"
                                        << "SELECT 'WHERE' AS W FROM RDB$DATABASE"
                                        << ""
                                        << "";
        // STARTING WITH and the parameter named STARTINGWITH stay inside the where part, line
        // break included, rather than ending it.
        QTest::newRow("STARTING WITH stays")
            << "select * from sp_find_group\nwhere upper(GROUP_NAME)\nstarting with upper(:STARTINGWITH)"
            << "select * from sp_find_group"
            << "upper(GROUP_NAME)\nstarting with upper(:STARTINGWITH)"
            << "";
    }

    void split()
    {
        QFETCH(QString, sql);
        QFETCH(QString, select);
        QFETCH(QString, where);
        QFETCH(QString, orderBy);
        const dsdef::SplitSql s = dsdef::splitSql(sql);
        QCOMPARE(s.select, select);
        QCOMPARE(s.where, where);
        QCOMPARE(s.orderBy, orderBy);
    }

    // Names are unique per module; masters and key sources name datasets that
    // exist (DM2 may name DM1's); every handler's event is a dataset event.
    void namesResolve()
    {
        // DM1's names are gathered first because DM2 definitions may name DM1 datasets as master
        // or key source. The size comparison catches a name used twice in DM1.
        const QList<ModuleDatasetDef> dm1 = dm1DatasetDefs();
        const QList<ModuleDatasetDef> dm2 = dm2DatasetDefs();
        QSet<QString> dm1Names, names;
        for (const ModuleDatasetDef& m : dm1)
            dm1Names.insert(m.def.name);
        QCOMPARE(dm1Names.size(), dm1.size());
        for (const auto* module : {&dm1, &dm2}) {
            QSet<QString> own, sources;
            for (const ModuleDatasetDef& m : *module) {
                own.insert(m.def.name);
                // Within one module, no two definitions may share a dataSource name.
                if (!m.def.dataSource.isEmpty()) {
                    QVERIFY2(!sources.contains(m.def.dataSource), qPrintable(m.def.dataSource));
                    sources.insert(m.def.dataSource);
                }
            }
            QCOMPARE(own.size(), module->size());
            for (const ModuleDatasetDef& m : *module) {
                for (const QString& other : {m.def.master, m.def.keySource})
                    if (!other.isEmpty())
                        QVERIFY2(own.contains(other) || dm1Names.contains(other),
                                 qPrintable(m.def.name + QStringLiteral(" -> ") + other));
                // A definition has master links exactly when it names a master. It has lookup
                // links exactly when it names a key source.
                QCOMPARE(m.def.masterLinks.isEmpty(), m.def.master.isEmpty());
                QCOMPARE(m.def.lookupLinks.isEmpty(), m.def.keySource.isEmpty());
                // A live dataset without its own insert statement must name an update table and
                // key columns. Selects mentioning SP_ in any case are exempt, as are definitions
                // with no select.
                if (m.def.live && m.def.insertSql.isEmpty() && !m.def.select.isEmpty() &&
                    !m.def.select.contains(QLatin1String("SP_"), Qt::CaseInsensitive))
                    QVERIFY2(!m.def.updateTable.isEmpty() && !m.def.keyColumns.isEmpty(),
                             qPrintable(m.def.name));
                // The probe is built with a null argument only so that datasetEvent can be asked
                // whether an event name exists. Each listed event must belong to its own
                // definition and carry a handler name.
                Dataset probe(nullptr);
                for (const DatasetHandlerName& e : m.events) {
                    QCOMPARE(e.dataset, m.def.name);
                    QVERIFY2(datasetEvent(probe, e.event),
                             qPrintable(m.def.name + QLatin1Char('.') + e.event));
                    QVERIFY(!e.handler.isEmpty());
                }
            }
        }
    }

    // Links written with a table's name use the alias the statement gives it.
    void linksUseAliases()
    {
        // Returns the first master link's column of the named DM1 definition. value(0) gives a
        // default link, and so an empty column, when the list is empty; an unknown name also
        // yields an empty string.
        auto link = [](const QString& name) {
            for (const ModuleDatasetDef& m : dm1DatasetDefs())
                if (m.def.name == name)
                    return m.def.masterLinks.value(0).column;
            return QString();
        };
        QCOMPARE(link(QStringLiteral("qCptedItems")), QStringLiteral("CI.INSPECTION_ID"));
        QCOMPARE(link(QStringLiteral("qContact")), QStringLiteral("C.CONTACT_GROUP_ID"));
        QCOMPARE(link(QStringLiteral("qPropAddr")), QStringLiteral("PROP_ADDRESS.PROPERTY_ID"));
        // qEntity's link has no alias prefix, so the bare column name is expected.
        QCOMPARE(link(QStringLiteral("qEntity")), QStringLiteral("PROPERTY_ID"));
    }

    // The people datasets write through the view, keyed by property too.
    void peopleStatements()
    {
        QStringList checked;
        for (const ModuleDatasetDef& m : dm1DatasetDefs()) {
            const DatasetDef& d = m.def;
            // Only live definitions whose select mentions ENTITY_ENH are checked, so read-only
            // lists of people are skipped.
            if (!d.select.contains(QLatin1String("ENTITY_ENH")) || !d.live)
                continue;
            checked << d.name;
            // Delete and update statements are checked by fragments: both carry an extra condition
            // beyond the entity key, on PROPERTY_ID and on the old E_TYPE_ID.
            QVERIFY2(d.deleteSql.contains(QLatin1String("AND PROPERTY_ID = :PROPERTY_ID")),
                     qPrintable(d.name));
            QVERIFY2(d.updateSql.contains(QLatin1String("AND E_TYPE_ID = :OLD.E_TYPE_ID")),
                     qPrintable(d.name));
            QVERIFY2(d.insertSql.startsWith(QLatin1String("INSERT INTO ENTITY_ENH")), qPrintable(d.name));
        }
        // The editable people datasets: the page's list, the simple list and the three roles.
        checked.sort();
        // Sorting makes the comparison independent of the order of the definition list. The list
        // must match exactly, so a new or a dropped editable people dataset fails here.
        QCOMPARE(checked, (QStringList{"qEntity", "qEntity_Simple", "qNewMgmtCo", "qNewMgr", "qNewOwner"}));
    }
};

WM_TEST_MAIN(TestDatasetDefs)
#include "tst_dataset_defs.moc"
