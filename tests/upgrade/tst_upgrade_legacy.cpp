// The upgrade of databases that hold what real older installations hold: rows
// that refuse a key, objects under other names, deleted seed rows, narrow
// columns; the backup taken before the first step; and the steps on their own
// against a fresh database.
#include "OtherUsers.h"
#include "RecordingUi.h"
#include "UpgradeFixture.h"
#include "WmTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

int count(DbFile& f, const QString& sql) { return f.scalar(sql).toInt(); }

bool hasTrigger(DbFile& f, const QString& name)
{
    return count(f, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'").arg(name)) == 1;
}

// What the end pass adds to a database that went through every step: objects
// the steps leave to it, each with the reason.
const QList<Deliberate> kEndPassBrings = {
    {"CPTED_INSPECS_AD", "trigger that reaches columns of later steps, added by the end pass"},
    {"PROPERTY_AD", "trigger that reaches columns of later steps, added by the end pass"},
    {"TRANSACTIONS_AIUD_BALANCE", "trigger that reaches columns of later steps, added by the end pass"},
    {"SP_STATS_1", "procedure that reads columns of later steps, created at the end"},
    {"TRANSACTIONS_REBALANCE", "procedure that reads columns of later steps, created at the end"},
    {"PROPERTY_NAME_UPPER_IDX", "expression index for the property search, added by the end pass"},
    {"ATTENDEES_CLASS_IDX", "index on a link column, added by the end pass"},
    {"A_PHOTO_MGMTCO_OWNER_IDX", "index on a link column, added by the end pass"},
    {"A_PHOTO_MGR_OWNER_IDX", "index on a link column, added by the end pass"},
    {"A_PHOTO_OWNER_OWNER_IDX", "index on a link column, added by the end pass"},
    {"CPTED_DOC_INSPECTION_IDX", "index on a link column, added by the end pass"},
    {"CPTED_DOC_SOURCE_IDX", "index on a link column, added by the end pass"},
    {"CPTED_DOC_DATE_IDX", "index of the documents list, newest first, added by the end pass"},
    {"DEFAULT_CATGS_GROUP_IDX", "index on a link column, added by the end pass"},
    {"DEFAULT_ITEMS_CATG_IDX", "index on a link column, added by the end pass"},
    {"FK_AUTHORIZATIONS_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_A_PHOTO_CPTED_ITEM", "index on a link column, added by the end pass"},
    {"FK_A_PHOTO_LARGE_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_A_PHOTO_PERSON_ENTITY", "index on a link column, added by the end pass"},
    {"FK_A_PHOTO_PROP_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_CPTED_INSPECS_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_CPTED_ITEMS_INSPECTION", "index on a link column, added by the end pass"},
    {"FK_NEW_CPTED_ITEMS_INSPECTION", "index on a link column, added by the end pass"},
    {"FK_PROP_PHOTOS_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_VIOLATIONS_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_WMB_CALL_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_WMB_CONTACT_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_WMB_SCREENING_PROPERTY", "index on a link column, added by the end pass"},
    {"FK_WMB_SCR_CONT_SHEET", "index on a link column, added by the end pass"},
    {"NEW_DEFAULT_ITEMS_GROUP_IDX", "index on a link column, added by the end pass"},
    {"PRIMARY_ITEMS_CATG_IDX", "index on a link column, added by the end pass"},
    {"PROPERTY_AREA_IDX", "index on a link column, added by the end pass"},
    {"SIMPLE_CPTED_CATGS_GROUP_IDX", "index on a link column, added by the end pass"},
    {"SIMPLE_CPTED_ITEMS_CATG_IDX", "index on a link column, added by the end pass"},
    {"VIOLATIONS_DATE_IDX", "index on a link column, added by the end pass"},
    {"VIOLATORS_VIOLATION_IDX", "index on a link column, added by the end pass"},
    {"TRANSACTION_TOTALS", "member ledger's totals and lock, brought with the ledger after the steps"},
    {"TRANSACTIONS_LOCK_MEMBER", "member ledger's lock, brought with the ledger after the steps"},
    {"INDEX_STATISTICS_RUN", "time of the last statistics run, brought with the ledger after the steps"},
    {"DB_VERSION_STEPS", "record of the ledger's step, brought with the ledger after the steps"},
    {"DB_UPDATE_UNDER_WAY", "record of an update under way, made before the update holds the database"},
    {"LEDGER_AMOUNT_TOO_LARGE", "the ledger's refusal of a balance past the largest amount, brought with the ledger"},
    {"LEDGER_MEMBER_BUSY", "the ledger's word for a member another user holds, brought with the ledger"},
};

} // namespace

class TestUpgradeLegacy : public QObject {
    Q_OBJECT
private slots:
    void legacyRowsRefuseOnlyTheirKeys();
    void freelyNamedViewTriggerIsNotDoubled();
    void seedRowsOnlyInTablesMadeNow();
    void database941GetsOnlyWhatItLacks();
    void checkListsLoseTheirLeftoversAndCascade();
    void narrowPasswordColumnIsWidened();
    void stepsAloneMatchFreshButForTheEndPass();
    void backupFailureLeavesDatabaseAsItWas();
    void backupOnServer();
};

// Orphan rows refuse their foreign keys: one message names exactly those keys,
// everything else (cascades, PROPERTY_AD) is in place, and a property delete
// takes along all that hangs on it except through the refused keys.
void TestUpgradeLegacy::legacyRowsRefuseOnlyTheirKeys()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    addUsers(f);
    const QStringList refusedKeys = {QStringLiteral("FK_PROP_ADDRESS_PROPERTY"), QStringLiteral("FK_EVENTS_PROPERTY"),
                                     QStringLiteral("FK_E_LINK_ENTITY")};
    for (const QString& k : refusedKeys)
        f.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                   .arg(k == refusedKeys[0] ? QStringLiteral("PROP_ADDRESS")
                        : k == refusedKeys[1] ? QStringLiteral("EVENTS")
                                              : QStringLiteral("E_LINK"),
                        k));
    f.exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, 'Elm Court')"));
    f.exec(QStringLiteral("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID) VALUES (1, 99)"));
    f.exec(QStringLiteral("INSERT INTO EVENTS (EVENT_ID, PROPERTY_ID, NUM_CALLS) VALUES (1, 99, 3)"));
    f.exec(QStringLiteral("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (1, 555, 3)"));
    f.closeScratch();

    Program program(f.loc);
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    qInfo("Upgrade with three refused keys: %lld ms", timer.elapsed());
    program.conn.disconnect();
    QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    QCOMPARE(ui.prompts.size(), 1);
    const QString text = ui.prompts.first().text;
    for (const QString& k : refusedKeys)
        QVERIFY2(text.count(QStringLiteral("CONSTRAINT %1:").arg(k)) == 1, qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("deadlock")) && !text.contains(QLatin1String("in use")), qPrintable(text));
    QCOMPARE(count(f, QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")), 942);

    DbFile fresh(false);
    createFresh(fresh);
    QStringList left = unexplained(schema::compareCatalogues(fresh.catalogue(), f.catalogue()));
    // Each refused key is missing with its index, and nothing else is.
    QCOMPARE(left.size(), 2 * refusedKeys.size());
    for (const QString& k : refusedKeys)
        QVERIFY2(left.filter(k).size() == 2, qPrintable(left.join(QLatin1Char('\n'))));
    QVERIFY(hasTrigger(f, QStringLiteral("PROPERTY_AD")));

    // A property with something in every table that hangs on it.
    const QStringList rowsOfTwo = {
        "INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (2, 'Oak')",
        "INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID) VALUES (2, 2)",
        "INSERT INTO EVENTS (EVENT_ID, PROPERTY_ID, NUM_CALLS) VALUES (2, 2, 1)",
        "INSERT INTO ENTITY (ENTITY_ID, LAST_OR_COMPANY_NAME) VALUES (7, 'Lee')",
        "INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (2, 7, 3)",
        "INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, INSPEC_BY_ID) VALUES (20, 2, 1)",
        "INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID) VALUES (21, 20, 1)",
        "INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID) VALUES (30, 2)",
        "INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY) VALUES (40, 1, 2)",
    };
    for (const QString& sql : rowsOfTwo)
        f.exec(sql);
    f.exec(QStringLiteral("DELETE FROM PROPERTY WHERE PROPERTY_ID = 2"));
    struct Left {
        const char* sql;
        int expected;
    };
    const Left after[] = {
        {"SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = 2", 0},
        {"SELECT COUNT(*) FROM CPTED_INSPECS WHERE PROPERTY_ID = 2", 0},
        {"SELECT COUNT(*) FROM CPTED_ITEMS WHERE INSPECTION_ID = 20", 0},
        {"SELECT COUNT(*) FROM VIOLATIONS WHERE PROPERTY_ID = 2", 0},
        {"SELECT COUNT(*) FROM GEN_NOTES WHERE SOURCE_KEY = 2", 0},
        // Only the refused keys leave rows behind.
        {"SELECT COUNT(*) FROM PROP_ADDRESS WHERE PROPERTY_ID = 2", 1},
        {"SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = 2", 1},
    };
    for (const Left& l : after)
        QVERIFY2(count(f, QString::fromLatin1(l.sql)) == l.expected, l.sql);
}

// An older database whose people-view insert trigger has another name keeps
// it alone: a person added through the view is added once.
void TestUpgradeLegacy::freelyNamedViewTriggerIsNotDoubled()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    addUsers(f);
    const schema::DdlObject* bi = schema::find(schema::Kind::Trigger, QStringLiteral("ENTITY_ENH_BI"));
    QVERIFY(bi);
    f.exec(QStringLiteral("DROP TRIGGER ENTITY_ENH_BI"));
    f.exec(QString(bi->sql).replace(QLatin1String("ENTITY_ENH_BI"), QLatin1String("ENTITY_ENH_INSERT")));
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    QVERIFY(!hasTrigger(f, QStringLiteral("ENTITY_ENH_BI")));
    // The update and delete triggers under their own names are still added.
    QVERIFY(hasTrigger(f, QStringLiteral("ENTITY_ENH_BD")));

    f.exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, 'Elm')"));
    f.exec(QStringLiteral("INSERT INTO ENTITY_ENH (PROPERTY_ID, E_TYPE_ID, LAST_OR_COMPANY_NAME) VALUES (1, 3, 'Lee')"));
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM ENTITY")), 1);
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM E_LINK")), 1);
}

// A database at 808 that already has the attendee titles skips the block: a
// seed row deleted since stays deleted; the missing "Streets.txt" is made and
// the violation lists shown. The lookup helper on an existing table likewise.
void TestUpgradeLegacy::seedRowsOnlyInTablesMadeNow()
{
    RecordingUi ui;
    DbFile f;
    upgradeTo(f, 808);
    f.exec(QStringLiteral("DELETE FROM ATTENDEE_TITLES"));
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM ATTENDEE_TITLES")), 0);
    QVERIFY(QFile::exists(program.streets()));
    QCOMPARE(program.violationListsShown, 1);
    QCOMPARE(count(f, QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")), 942);

    f.exec(QStringLiteral("DELETE FROM WMB_REC1_CRIME"));
    f.closeScratch();
    Connection c(QStringLiteral("legacy_lookup"));
    c.location = f.loc;
    CreateLookupTable(c, QStringLiteral("WMB_REC1_CRIME"), QStringLiteral("REC1_CRIME_ID"),
                      QStringLiteral("REC1_CRIME_NAME"), 100);
    c.disconnect();
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM WMB_REC1_CRIME")), 0);
}

// A database at 941 runs only the last steps; the end pass makes what it lacks
// (here the call-tracking sheet and a lost lookup table, with its seed row) and
// leaves alone what it has.
void TestUpgradeLegacy::database941GetsOnlyWhatItLacks()
{
    RecordingUi ui;
    DbFile f;
    upgradeTo(f, 940);
    f.exec(QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = 941"));
    f.exec(QStringLiteral("DROP TABLE WMB_REC1_CRIME"));
    f.exec(QStringLiteral("DELETE FROM WMB_REC2_GROUP"));
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    QCOMPARE(count(f, QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")), 942);
    QCOMPARE(rows(f, QStringLiteral("SELECT REC1_CRIME_ID, REC1_CRIME_NAME FROM WMB_REC1_CRIME")),
             (QList<QVariantList>{{-1, QStringLiteral("N/A")}}));
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM WMB_REC2_GROUP")), 0);
    DbFile fresh(false);
    createFresh(fresh);
    const QStringList left = unexplained(schema::compareCatalogues(fresh.catalogue(), f.catalogue()));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// Categories and items left behind by lists deleted before go, so that the keys
// that take them along from now on are added without a message; the lists that
// exist keep everything.
void TestUpgradeLegacy::checkListsLoseTheirLeftoversAndCascade()
{
    RecordingUi ui;
    DbFile f;
    upgradeTo(f, 941);
    const QStringList rowsBefore = {
        "INSERT INTO SIMPLE_CPTED_GROUPS (SIMPLE_CPTED_GROUPS_ID, GROUP_NAME) VALUES (1, 'Apartments')",
        "INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME) VALUES (10, 1, 'Doors')",
        "INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_ITEMS_ID, SIMPLE_CPTED_CATGS_ID, ITEM) VALUES (100, 10, 'Locks')",
        // A category of a deleted list, with its item, and an item of a deleted category.
        "INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME) VALUES (11, 99, 'Gone')",
        "INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_ITEMS_ID, SIMPLE_CPTED_CATGS_ID, ITEM) VALUES (101, 11, 'Gone')",
        "INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_ITEMS_ID, SIMPLE_CPTED_CATGS_ID, ITEM) VALUES (102, 77, 'Gone')",
    };
    for (const QString& sql : rowsBefore)
        f.exec(sql);
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join(QLatin1Char('\n'))));
    QCOMPARE(rows(f, QStringLiteral("SELECT SIMPLE_CPTED_CATGS_ID FROM SIMPLE_CPTED_CATGS")), (QList<QVariantList>{{10}}));
    QCOMPARE(rows(f, QStringLiteral("SELECT SIMPLE_CPTED_ITEMS_ID FROM SIMPLE_CPTED_ITEMS")), (QList<QVariantList>{{100}}));
    DbFile fresh(false);
    createFresh(fresh);
    const QStringList left = unexplained(schema::compareCatalogues(fresh.catalogue(), f.catalogue()));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));

    f.exec(QStringLiteral("DELETE FROM SIMPLE_CPTED_GROUPS WHERE SIMPLE_CPTED_GROUPS_ID = 1"));
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM SIMPLE_CPTED_CATGS")), 0);
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM SIMPLE_CPTED_ITEMS")), 0);
}

// A clear password column narrower than a hash is widened, so the hash that
// replaces a clear password at sign-on fits.
void TestUpgradeLegacy::narrowPasswordColumnIsWidened()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    f.exec(QStringLiteral("ALTER TABLE DB_USERS DROP DB_USER_PASSWORD"));
    f.exec(QStringLiteral("ALTER TABLE DB_USERS ADD DB_USER_PASSWORD VARCHAR(20)"));
    addUsers(f);
    f.closeScratch();

    Program program(f.loc);
    QVERIFY2(program.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
    program.conn.disconnect();
    const QString width = QStringLiteral(
        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
        "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = 'DB_USERS' AND RF.RDB$FIELD_NAME = 'DB_USER_PASSWORD'");
    QCOMPARE(count(f, width), 128);
    QCOMPARE(rows(f, QStringLiteral("SELECT DB_USER_PASSWORD FROM DB_USERS ORDER BY DB_USER_ID")),
             (QList<QVariantList>{{QStringLiteral("a")}, {QStringLiteral("b")}}));
    f.exec(QStringLiteral("UPDATE DB_USERS SET DB_USER_PASSWORD = '%1' WHERE DB_USER_ID = 1")
               .arg(QString(100, QLatin1Char('h'))));
}

// The steps alone, without the end pass, bring everything a fresh database has
// except an explicit list: a step that forgets its object shows up here.
void TestUpgradeLegacy::stepsAloneMatchFreshButForTheEndPass()
{
    DbFile f;
    const Version100 v100 = buildVersion100(f.scratch());
    addUsers(f);
    f.closeScratch();
    {
        Connection c(QStringLiteral("steps_only"));
        c.location = f.loc;
        c.connect();
        upgrade::Upgrader u(c, f.dir.path(), {});
        upgrade::runSteps(u, 100, schema::RequiredSchemaVersion);
        c.disconnect();
    }
    DbFile fresh(false);
    createFresh(fresh);
    const QStringList diffs = unexplained(schema::compareCatalogues(fresh.catalogue(), f.catalogue()));
    QStringList unlisted;
    for (const QString& d : diffs) {
        // Base objects that could not exist at version 100 come with the end pass.
        bool listed = false;
        for (const QString& name : v100.leftOut)
            listed = listed || d.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name)));
        for (const Deliberate& k : kEndPassBrings)
            listed = listed || d.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(k.object)));
        if (!listed)
            unlisted << d;
    }
    if (qEnvironmentVariableIsSet("WM_DUMP_DIFFS"))
        qInfo("%s", qPrintable(unlisted.join(QLatin1Char('\n'))));
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(QLatin1Char('\n'))));
    // The list holds nothing the steps already bring.
    for (const Deliberate& k : kEndPassBrings)
        QVERIFY2(!diffs.filter(QRegularExpression(QStringLiteral("\\b%1\\b").arg(k.object))).isEmpty(),
                 qPrintable(k.object));
}

// No backup, no upgrade: the database is left as it was, in use again (two
// users attached at once), without the update's record.
void TestUpgradeLegacy::backupFailureLeavesDatabaseAsItWas()
{
    RecordingUi ui;
    DbFile f;
    buildVersion100(f.scratch());
    addUsers(f);
    f.closeScratch();
    Program program(f.loc);
    QVERIFY(QDir(program.folder.path()).removeRecursively());
    QVERIFY(!program.signOn());
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY2(ui.errors.first().contains(QLatin1String("could not be backed up")), qPrintable(ui.errors.first()));
    QVERIFY(otherusers::onlineForTwo(f.loc));
    QCOMPARE(count(f, QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")), 100);
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CPTED_ITEMS'")), 0);
    QCOMPARE(count(f, QStringLiteral("SELECT COUNT(*) FROM DB_UPDATE_UNDER_WAY")), 0);
}

// On the server: the server streams the backup into the program folder, and a
// failing step's message names it.
void TestUpgradeLegacy::backupOnServer()
{
    const QString server = qEnvironmentVariable("WM_TEST_FB_HOST");
    WM_REQUIRE(!server.isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
    QTemporaryDir dbDir;
    fb::Location where;
    where.host = server;
    where.path = dbDir.filePath(QStringLiteral("legacy.fdb"));
    where.password = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
    fb::createDatabase(where);
    {
        QSqlDatabase db = fb::open(QStringLiteral("legacy_server"), where);
        buildVersion100(db);
        fb::executeImmediate(db, QStringLiteral("DELETE FROM AREA")); // step 325 fails
        fb::executeImmediate(db, QStringLiteral("INSERT INTO DB_USERS (DB_USER_ID, DB_USER_NAME) VALUES (1, 'ann')"));
    }
    fb::close(QStringLiteral("legacy_server"));

    RecordingUi ui;
    Program program(where);
    QVERIFY(!program.signOn());
    const QStringList backups = QDir(program.folder.path()).entryList({QStringLiteral("Wardmere_v100_*.gbk")});
    QCOMPARE(backups.size(), 1);
    QVERIFY(QFileInfo(QDir(program.folder.path()).filePath(backups.first())).size() > 0);
    // The data of the database is this account's only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(QDir(program.folder.path()).filePath(backups.first())).permissions() & others,
             QFileDevice::Permissions());
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY2(ui.errors.first().contains(backups.first()), qPrintable(ui.errors.first()));
    fb::dropDatabase(where);
}

WM_TEST_GUILESS_MAIN(TestUpgradeLegacy)
#include "tst_upgrade_legacy.moc"
