// The upgrade of older databases: a version-100 database and an intermediate one
// end like a fresh database, the migrations keep and fill the data, a failed step
// can be retried, and a repeated run changes nothing.
#include "Connection.h"
#include "CreateDatabase.h"
#include "Errors.h"
#include "Firebird.h"
#include "OldPropertySearch.h"
#include "OtherUsers.h"
#include "RecordingUi.h"
#include "SchemaCatalogue.h"
#include "SchemaDdl.h"
#include "Upgrade.h"
#include "UpgradeSteps.h"
#include "UpgradeFixture.h"
#include "Version100.h"
#include "WmTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The copy of the database a failed update's message names.
QString copyNamedIn(const QString& error)
{
    const QString lead = QStringLiteral("A copy of the database as it was before the update: ");
    const int at = error.lastIndexOf(lead);
    return at < 0 ? QString() : error.mid(at + lead.size()).trimmed();
}

// The names of the properties a backup holds, in key order: the backup restored
// into a database of its own.
QStringList propertiesIn(const QString& backup)
{
    QTemporaryDir dir;
    fb::Location restored;
    restored.path = dir.filePath(QStringLiteral("restored.fdb"));
    QFile in(backup);
    if (!in.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file %1>").arg(backup)};
    fb::restoreDatabase(in, restored);
    QStringList names;
    const QString name = QStringLiteral("restored_%1").arg(++g_names);
    {
        QSqlDatabase db = fb::open(name, restored);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT PROPERTY_NAME FROM PROPERTY ORDER BY PROPERTY_ID"));
        while (q.next())
            names << q.value(0).toString();
    }
    fb::close(name);
    return names;
}

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void version100EndsLikeFresh();
    void intermediateVersionMigratesRows();
    void failedStepIsRetriedAtNextSignOn();
    void everyUpdateCopiesItsDatabaseAsItIsThen();
    void refusedTitleKeyIsShownAndUpgradeGoesOn();
    void existingViolationsSkipStep901();
    void repeatedRunKeepsDataAndSchema();
    void currentDatabaseIsLeftAlone();
    void lookupTableHelper();
    void streetsFileErrorIsShownAndUpgradeGoesOn();
};

// The backbone: a version-100 database upgraded through the connect path has
// the catalogue of a fresh database.
void TestUpgrade::version100EndsLikeFresh()
{
    RecordingUi ui;
    DbFile old;
    const Version100 v100 = buildVersion100(old.scratch());
    addUsers(old);
    old.closeScratch();

    Program program(old.loc);
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    const qint64 ms = timer.elapsed();
    qInfo("Upgrade of the version-100 database to %d: %lld ms", schema::RequiredSchemaVersion, ms);
    QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    QCOMPARE(DatabaseVersion(), 100);
    // The status line says what the update does meanwhile, and is cleared at its end.
    QVERIFY(program.statuses.size() >= 4);
    for (qsizetype i = 0; i + 1 < program.statuses.size(); ++i)
        QVERIFY2(program.statuses[i].startsWith(QLatin1String(UpgradeStatusText)), qPrintable(program.statuses[i]));
    QCOMPARE(program.statuses.last(), QString());
    // The copy taken before the first step, named with the old version, the day and the database.
    QCOMPARE(QDir(program.folder.path()).entryList({QStringLiteral("*.gbk"), QStringLiteral(".Wardmere-*")},
                                                    QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Wardmere_v100_%1_wm.gbk")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))});
    program.conn.disconnect();

    // "Streets.txt" was missing: created empty, and the violation lists shown.
    QVERIFY(QFile::exists(program.streets()));
    QCOMPARE(QFileInfo(program.streets()).size(), 0);
    QCOMPARE(program.violationListsShown, 1);

    QCOMPARE(old.scalar(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")).toInt(), 942);
    // Step 325: every user has the area of the first AREA row.
    const int firstArea = old.scalar(QStringLiteral("SELECT FIRST 1 AREA_ID FROM AREA")).toInt();
    QCOMPARE(old.scalar(QStringLiteral("SELECT COUNT(*) FROM DB_USERS WHERE DB_USER_AREA_ID = %1").arg(firstArea)).toInt(), 2);
    // The historical to-do tables came and went.
    QCOMPARE(old.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'TO_DO'")).toInt(), 0);

    DbFile fresh(false);
    createFresh(fresh);
    const schema::Catalogue upgraded = old.catalogue();
    const QStringList diffs = schema::compareCatalogues(fresh.catalogue(), upgraded);
    const QStringList left = unexplained(diffs);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    // Only the listed generators differ, and each of them does.
    QCOMPARE(diffs.size(), kDeliberate.size());
    // Base objects that could not exist at version 100 were added at the end.
    QVERIFY(!v100.leftOut.isEmpty());
    for (const QString& name : v100.leftOut)
        QVERIFY2(upgraded.procedures.contains(name) || upgraded.triggers.contains(name), qPrintable(name));
}

// A database at an intermediate version (541) with inspection items and documents
// of the old layouts upgrades, and the migrations fill the new columns.
void TestUpgrade::intermediateVersionMigratesRows()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    addUsers(f);
    f.exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, 'Elm Court')"));
    f.closeScratch();
    {
        Connection c(QStringLiteral("upgrade_partial"));
        c.location = f.loc;
        c.connect();
        upgrade::Upgrader u(c, QString(), {});
        upgrade::runSteps(u, 100, 528);
        c.disconnect();
    }
    // Items before step 529: one category with an apostrophe, one without a name.
    f.exec(QStringLiteral("INSERT INTO PRIMARY_CATGS (PRIMARY_CATGS_ID, CATG_NAME) VALUES (1, 'Owner''s yard')"));
    f.exec(QStringLiteral("INSERT INTO PRIMARY_CATGS (PRIMARY_CATGS_ID, CATG_NAME) VALUES (2, '')"));
    f.exec(QStringLiteral("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, INSPEC_BY_ID) VALUES (40, 1, 1)"));
    f.exec(QStringLiteral("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID) VALUES (1, 40, 1)"));
    f.exec(QStringLiteral("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID) VALUES (2, 40, 2)"));
    f.exec(QStringLiteral("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID) VALUES (3, 40, 99)"));
    f.closeScratch();
    {
        Connection c(QStringLiteral("upgrade_partial2"));
        c.location = f.loc;
        c.connect();
        upgrade::Upgrader u(c, QString(), {});
        upgrade::runSteps(u, 528, 541);
        upgrade::writeVersion(c, 541);
        c.disconnect();
    }
    // Documents before steps 542-545: no owner columns yet.
    QVERIFY(!rows(f, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CPTED_DOCUMENT_PATHS' "
                                    "AND RDB$FIELD_NAME = 'DOCUMENT_SOURCE_KEY'")).size());
    f.exec(QStringLiteral("INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, INSPECTION_ID, DOCUMENT_PATH) "
                          "VALUES (1, 40, 'a.pdf')"));
    f.exec(QStringLiteral("INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, INSPECTION_ID, DOCUMENT_PATH) "
                          "VALUES (2, 41, 'b.pdf')"));
    f.exec(QStringLiteral("INSERT INTO ATTENDEES (ATTENDEES_ID, ATTENDEES_CLASS_ID, ATTENDEES_LAST_NAME) VALUES (5, 1, 'Lee')"));
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QCOMPARE(DatabaseVersion(), 541);
    QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();

    QCOMPARE(f.scalar(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")).toInt(), 942);
    // Step 529: the name is copied, apostrophe included; no name or no category leaves null.
    QCOMPARE(rows(f, QStringLiteral("SELECT CPTED_ITEMS_ID, CATG_NAME FROM CPTED_ITEMS ORDER BY 1")),
             (QList<QVariantList>{{1, QStringLiteral("Owner's yard")}, {2, QVariant()}, {3, QVariant()}}));
    // Steps 543 and 545: old documents belong to their inspection, and the columns are NOT NULL.
    QCOMPARE(rows(f, QStringLiteral("SELECT CPTED_DOCUMENT_PATHS_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY "
                                    "FROM CPTED_DOCUMENT_PATHS ORDER BY 1")),
             (QList<QVariantList>{{1, 1, 40}, {2, 1, 41}}));
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                     "'CPTED_DOCUMENT_PATHS' AND RDB$FIELD_NAME STARTING WITH 'DOCUMENT_SOURCE' "
                                     "AND RDB$NULL_FLAG = 1")).toInt(), 2);
    // Step 704: an existing attendee gets title 0 and person 0.
    QCOMPARE(rows(f, QStringLiteral("SELECT ATTENDEE_TITLE_ID, ENTITY_ID FROM ATTENDEES")),
             (QList<QVariantList>{{0, 0}}));

    DbFile fresh(false);
    createFresh(fresh);
    const QStringList left = unexplained(schema::compareCatalogues(fresh.catalogue(), f.catalogue()));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// A step that fails shows the server's message, keeps the stored version and
// closes the connection; the next sign-on retries and completes.
void TestUpgrade::failedStepIsRetriedAtNextSignOn()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    addUsers(f);
    f.exec(QStringLiteral("DELETE FROM AREA")); // step 325 cannot give the users an area
    f.closeScratch();

    Program program(f.loc);
    QVERIFY(!program.signOn());
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY2(ui.errors.first().contains(QLatin1String("AREA")), qPrintable(ui.errors.first()));
    QVERIFY(!program.conn.connected());
    QCOMPARE(program.statuses.last(), QString::fromLatin1(UpgradeStatusText));
    QCOMPARE(f.scalar(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")).toInt(), 100);
    // The steps before the failure stay applied.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CPTED_ITEMS'")).toInt(), 1);

    f.exec(QStringLiteral("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (3, 'SOUTH')"));
    f.closeScratch();
    ui.clear();
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QCOMPARE(f.scalar(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")).toInt(), 942);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DB_USERS WHERE DB_USER_AREA_ID = 3")).toInt(), 2);

    DbFile fresh(false);
    createFresh(fresh);
    const QStringList left = unexplained(schema::compareCatalogues(fresh.catalogue(), f.catalogue()));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// Every update copies its database as it is then, into a file of its own: a
// failed update, a post, a second update (the copy its message names holds the
// post); then another database of the same name and version updated from the
// same program folder. No copy is written over; each failure leaves the
// database in use, without the update's record.
void TestUpgrade::everyUpdateCopiesItsDatabaseAsItIsThen()
{
    RecordingUi ui;
    QTemporaryDir folder;
    DbFile first, second; // both "wm.fdb", in folders of their own
    for (DbFile* f : {&first, &second}) {
        buildVersion100(f->scratch());
        addUsers(*f);
        f->exec(QStringLiteral("DELETE FROM AREA")); // step 325 fails, after the copy
        f->exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, '%1')")
                    .arg(f == &first ? QStringLiteral("First") : QStringLiteral("Second")));
        f->closeScratch();
    }
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const auto failedUpdateCopy = [&](DbFile& f) -> QString {
        ui.clear();
        Program program(f.loc, folder.path());
        if (program.signOn() || ui.errors.size() != 1)
            return QStringLiteral("<no failure: %1>").arg(ui.errors.join(QLatin1Char('\n')));
        // Back in use, the update's record gone with it.
        if (!otherusers::onlineForTwo(f.loc))
            return QStringLiteral("<left shut down>");
        const int records = f.scalar(QStringLiteral("SELECT COUNT(*) FROM DB_UPDATE_UNDER_WAY")).toInt();
        f.closeScratch();
        if (records != 0)
            return QStringLiteral("<%1 records left>").arg(records);
        return copyNamedIn(ui.errors.first());
    };
    const QString morning = failedUpdateCopy(first);
    QCOMPARE(QFileInfo(morning).fileName(), QStringLiteral("Wardmere_v100_%1_wm.gbk").arg(day));
    first.exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (2, 'Posted since')"));
    first.closeScratch();
    const QString later = failedUpdateCopy(first);
    QCOMPARE(QFileInfo(later).fileName(), QStringLiteral("Wardmere_v100_%1_wm_2.gbk").arg(day));
    QCOMPARE(propertiesIn(later), (QStringList{QStringLiteral("First"), QStringLiteral("Posted since")}));
    QCOMPARE(propertiesIn(morning), QStringList{QStringLiteral("First")});
    const QString other = failedUpdateCopy(second);
    QCOMPARE(QFileInfo(other).fileName(), QStringLiteral("Wardmere_v100_%1_wm_3.gbk").arg(day));
    QCOMPARE(propertiesIn(other), QStringList{QStringLiteral("Second")});
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.gbk"), QStringLiteral(".Wardmere-*")},
                                           QDir::Files | QDir::Hidden).size(), 3);
}

// Step 705's key is refused by an attendee whose title is not in the table: the
// server's message is shown and the upgrade completes without the key.
void TestUpgrade::refusedTitleKeyIsShownAndUpgradeGoesOn()
{
    RecordingUi ui;
    DbFile f;
    upgradeTo(f, 704);
    f.exec(QStringLiteral("INSERT INTO ATTENDEES (ATTENDEES_ID, ATTENDEES_CLASS_ID, ATTENDEE_TITLE_ID) VALUES (1, 1, 9)"));
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    // One message: the end pass does not try the key a second time.
    QCOMPARE(ui.prompts.size(), 1);
    QVERIFY2(ui.prompts.first().text.contains(QLatin1String("FK_ATTENDEES_1")), qPrintable(ui.prompts.first().text));
    QCOMPARE(f.scalar(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")).toInt(), 942);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                                     "WHERE RDB$CONSTRAINT_NAME = 'FK_ATTENDEES_1'")).toInt(), 0);
}

// A database at 900 that already has VIOLATIONS skips the whole of step 901:
// a lookup row deleted since is not put back.
void TestUpgrade::existingViolationsSkipStep901()
{
    RecordingUi ui;
    DbFile f;
    upgradeTo(f, 901);
    f.exec(QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = 900"));
    f.exec(QStringLiteral("DELETE FROM VIOLATION_TYPES"));
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QVERIFY2(ui.errors.isEmpty() && ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    QCOMPARE(f.scalar(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")).toInt(), 942);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM VIOLATION_TYPES")).toInt(), 0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM RESIDENT_STATUS")).toInt(), 1);
}

// Every step tests for what it brings: running them all again over a finished
// database keeps its schema and the data written since.
void TestUpgrade::repeatedRunKeepsDataAndSchema()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    addUsers(f);
    f.closeScratch();
    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    const schema::Catalogue before = f.catalogue();

    // Data written by the screens since, which the migrations must not touch.
    f.exec(QStringLiteral("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (8, 'EAST')"));
    f.exec(QStringLiteral("UPDATE DB_USERS SET DB_USER_AREA_ID = 8 WHERE DB_USER_ID = 2"));
    f.exec(QStringLiteral("INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, INSPECTION_ID, DOCUMENT_PATH, "
                          "DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY) VALUES (1, 0, 'v.pdf', 6, 77)"));
    f.exec(QStringLiteral("INSERT INTO ATTENDEE_TITLES (ATTENDEE_TITLE_ID, ATTENDEE_TITLE) VALUES (4, 'Owner')"));
    f.exec(QStringLiteral("INSERT INTO ATTENDEES (ATTENDEES_ID, ATTENDEES_CLASS_ID, ATTENDEE_TITLE_ID, ENTITY_ID) "
                          "VALUES (1, 1, 4, 12)"));
    // The property search as older databases hold it: replaced, and its index added.
    f.exec(oldFindPropInfoText());
    f.exec(QStringLiteral("DROP INDEX PROPERTY_NAME_UPPER_IDX"));
    f.exec(QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = 100"));
    f.closeScratch();
    QFile streets(program.streets());
    QVERIFY(streets.open(QIODevice::WriteOnly));
    streets.write("MAIN ST\n");
    streets.close();
    program.violationListsShown = 0;

    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    program.conn.disconnect();

    QCOMPARE(f.scalar(QStringLiteral("SELECT DB_USER_AREA_ID FROM DB_USERS WHERE DB_USER_ID = 2")).toInt(), 8);
    QCOMPARE(rows(f, QStringLiteral("SELECT DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY FROM CPTED_DOCUMENT_PATHS")),
             (QList<QVariantList>{{6, 77}}));
    QCOMPARE(rows(f, QStringLiteral("SELECT ATTENDEE_TITLE_ID, ENTITY_ID FROM ATTENDEES")), (QList<QVariantList>{{4, 12}}));
    // "Streets.txt" was there: left as it was, menu items left alone.
    QCOMPARE(QFileInfo(program.streets()).size(), 8);
    QCOMPARE(program.violationListsShown, 0);
    // The statistics triggers compute against all three baselines after the repeated run.
    f.exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, BASELINE_CALLS_FOR_SERVICE, "
                          "BASELINE_REPORTS, BASELINE_ARRESTS) VALUES (50, 'Oak', 10, 0, 4)"));
    f.exec(QStringLiteral("INSERT INTO EVENTS (PROPERTY_ID, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS) VALUES (50, 15, 3, 2)"));
    QCOMPARE(rows(f, QStringLiteral("SELECT CFS_PCT_CHANGE, CC_PCT_CHANGE, ARR_PCT_CHANGE FROM EVENTS")),
             (QList<QVariantList>{{50.0, 100.0, -50.0}}));
    f.exec(QStringLiteral("DELETE FROM PROPERTY WHERE PROPERTY_ID = 50"));
    const QStringList diffs = schema::compareCatalogues(before, f.catalogue());
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));
}

// A database at the required version runs no step and writes nothing.
void TestUpgrade::currentDatabaseIsLeftAlone()
{
    RecordingUi ui;
    DbFile f(false);
    createFresh(f);
    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QCOMPARE(DatabaseVersion(), 942);
    QVERIFY(program.statuses.isEmpty());
    QVERIFY(!QFile::exists(program.streets()));
    QVERIFY(program.conn.connected());
}

// The business lookup routine: the layout and seed row, and a second call that
// finds everything in place.
void TestUpgrade::lookupTableHelper()
{
    RecordingUi ui;
    DbFile f;
    f.exec(QStringLiteral("CREATE GENERATOR GEN_WMB_BUS_CONTACT_ID"));
    f.closeScratch();
    Connection c(QStringLiteral("upgrade_lookup"));
    c.location = f.loc;
    CreateLookupTable(c, QStringLiteral("WMB_REC1_CRIME"), QStringLiteral("REC1_CRIME_ID"),
                      QStringLiteral("REC1_CRIME_NAME"), 100);
    CreateLookupTable(c, QStringLiteral("WMB_REC1_CRIME"), QStringLiteral("REC1_CRIME_ID"),
                      QStringLiteral("REC1_CRIME_NAME"), 100);
    QVERIFY(TableExists(c, QStringLiteral("wmb_rec1_crime")));
    QVERIFY(!TableExists(c, QStringLiteral("WMB_REC1")));
    c.disconnect();
    f.exec(QStringLiteral("INSERT INTO WMB_REC1_CRIME (REC1_CRIME_NAME) VALUES ('Theft')"));
    QCOMPARE(rows(f, QStringLiteral("SELECT REC1_CRIME_ID, REC1_CRIME_NAME FROM WMB_REC1_CRIME ORDER BY 1")),
             (QList<QVariantList>{{-1, QStringLiteral("N/A")}, {1, QStringLiteral("Theft")}}));
    const schema::Catalogue cat = f.catalogue();
    QCOMPARE(cat.tables.value(QStringLiteral("WMB_REC1_CRIME")).column(QStringLiteral("REC1_CRIME_NAME"))->type,
             QStringLiteral("VARCHAR(100)"));
    QCOMPARE(cat.triggers.value(QStringLiteral("WMB_REC1_CRIME_BI")).type, QStringLiteral("BEFORE INSERT"));
}

// Step 809 with a program folder where no file can be made: the message names
// the file and the error, and the upgrade goes on.
void TestUpgrade::streetsFileErrorIsShownAndUpgradeGoesOn()
{
    RecordingUi ui;
    DbFile f(false);
    createFresh(f);
    Connection c(QStringLiteral("upgrade_streets"));
    c.location = f.loc;
    c.connect();
    int shown = 0;
    UpgradeHost host;
    host.showViolationLists = [&] { ++shown; };
    upgrade::Upgrader u(c, f.dir.filePath(QStringLiteral("missing/folder")), host);
    upgrade::runSteps(u, 808, 809);
    c.disconnect();
    QCOMPARE(ui.prompts.size(), 1);
    QVERIFY2(ui.prompts.first().text.startsWith(
                 QLatin1String("Error while creating ''Streets.txt'' file.  Error Message: ")) &&
                 ui.prompts.first().text.size() > 60,
             qPrintable(ui.prompts.first().text));
    QCOMPARE(shown, 0);
}

WM_TEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
