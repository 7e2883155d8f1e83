// Creating a fresh database: seed rows, the first user, refusals, the command-line
// tool, the missing-database question and the catalogue of named objects.
#include "CreateDatabase.h"
#include "Errors.h"
#include "PasswordHash.h"
#include "RecordingUi.h"
#include "SchemaCatalogue.h"
#include "SchemaDdl.h"
#include "SchemaFixture.h"
#include "WmTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Qt test class over one shared database, built once in initTestCase and used by every slot in
// declaration order. Some slots write to it: generatorsStartPastSeeds adds one row to each of five
// tables, and ddlTextsForTheUpgrade alters a procedure and a trigger. So checks such as the single
// DB_USERS row, 'ALL' being the only area and the expected new keys hold only because nothing
// earlier added rows to those tables. Moving or adding slots can change what later slots see.
class TestSchemaCreate : public QObject {
    Q_OBJECT
    std::unique_ptr<SchemaDb> s;

private slots:
    // The first user's name has a non-ASCII letter and the password has a space.
    // firstUserIsHashedInAreaAll checks both came through unchanged, so changing them here means
    // changing that slot too.
    void initTestCase() { s = std::make_unique<SchemaDb>(QStringLiteral("Zoë Admin"), QStringLiteral("s3cret pass")); }
    void cleanupTestCase() { s.reset(); }

    void creationIsFast()
    {
        // createMs is the time the fixture spent creating the shared database. It is logged so
        // slow runs show up in the output even when they pass.
        qInfo("fresh database created in %lld ms", static_cast<long long>(s->createMs()));
        // Fails only when creation takes 5000 ms or more.
        QVERIFY2(s->createMs() < 5000, "creation of a fresh database took far too long");
    }

    void seedRows()
    {
        // The stored schema version must equal the one the program requires, and the next line
        // checks it is the only version row.
        QCOMPARE(s->scalar("SELECT VERSION_NUM FROM DB_VERSION").toInt(), schema::RequiredSchemaVersion);
        QCOMPARE(s->count("DB_VERSION"), 1);
        // Ordered by id, so the index of each description below follows its key order.
        const auto types = s->rows("SELECT E_TYPE_ID, DESCRIPTION FROM E_TYPE ORDER BY E_TYPE_ID");
        QCOMPARE(types.size(), 3);
        QCOMPARE(types[0][1].toString(), QStringLiteral("Manager"));
        QCOMPARE(types[1][1].toString(), QStringLiteral("Management Company"));
        QCOMPARE(types[2][1].toString(), QStringLiteral("Owner"));
        const QVariantMap agency = s->row("SELECT * FROM AGENCY WHERE AGENCY_ID = 1");
        // The seeded agency has no name yet, but its country is already filled in.
        QCOMPARE(agency.value("AGENCY_NAME").toString(), QString());
        QCOMPARE(agency.value("AGENCY_COUNTRY").toString(), QStringLiteral("USA"));
        // Exactly one area named 'ALL'. The first user is placed in it, and
        // generatorsStartPastSeeds expects the next area key to follow it.
        QCOMPARE(s->count("AREA", "AREA_NAME = 'ALL'"), 1);
        QCOMPARE(s->scalar("SELECT DESCRIPTION FROM VIOLATION_TYPES WHERE VIOLATION_TYPE_ID = 0").toString(),
                 QStringLiteral("Unknown"));
        QCOMPARE(s->scalar("SELECT VIOLATION_ACTION_DESC FROM VIOLATION_ACTIONS WHERE VIOLATION_ACTION_ID = 0").toString(),
                 QStringLiteral("Unknown"));
        QCOMPARE(s->scalar("SELECT VIOLATION_ACTION_DESC FROM VIOLATION_POLICE_ACTIONS WHERE VIOLATION_ACTION_ID = 0")
                     .toString(),
                 QStringLiteral("Unknown"));
        QCOMPARE(s->scalar("SELECT DESCRIPTION FROM RESIDENT_STATUS WHERE RESIDENT_STATUS_ID = 0").toString(),
                 QStringLiteral("Resident"));
        QCOMPARE(s->scalar("SELECT ATTENDEE_TITLE FROM ATTENDEE_TITLES WHERE ATTENDEE_TITLE_ID = 0").toString(),
                 QStringLiteral("No Title"));
        QCOMPARE(s->scalar("SELECT COMPENSATION_DESCRIPTION FROM COMPENSATION_TYPES WHERE COMPENSATION_TYPE_ID = 1").toString(),
                 QStringLiteral("Dollars"));
        QCOMPARE(s->scalar("SELECT COMPENSATION_DESCRIPTION FROM COMPENSATION_TYPES WHERE COMPENSATION_TYPE_ID = 2").toString(),
                 QStringLiteral("Points"));
        // Every business lookup starts with (-1, 'N/A').
        int lookups = 0;
        // Walks the tables of the DDL list, not the database, and keeps only the WMB_REC and
        // WMB_SCR lookup tables.
        for (const schema::DdlObject* t : schema::objectsOf(schema::Kind::Table)) {
            if (!t->name.startsWith(QLatin1String("WMB_REC")) && !t->name.startsWith(QLatin1String("WMB_SCR")))
                continue;
            ++lookups;
            // mid(4) drops the "WMB_" prefix to get the column stem. For WMB_REC7_ONDUTY the stem
            // is REC7_ONDUTY, so the query reads REC7_ONDUTY_NAME where REC7_ONDUTY_ID = -1.
            const QString base = t->name.mid(4);
            QCOMPARE(s->scalar(QStringLiteral("SELECT %1_NAME FROM %2 WHERE %1_ID = -1").arg(base, t->name)).toString(),
                     QStringLiteral("N/A"));
        }
        // 24 is the twelve REC tables plus the twelve SCR tables, the same tables listed in
        // catalogueHoldsEveryNamedObject. A table added to or dropped from the DDL list changes
        // this count.
        QCOMPARE(lookups, 24);
    }

    // Each row inserts without giving a key, then reads the table's highest key. The expected
    // value is the key the database assigned to that new row, which must lie past the seeded rows.
    void generatorsStartPastSeeds_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<int>("expected");
        QTest::newRow("e_type") << "INSERT INTO E_TYPE (DESCRIPTION) VALUES ('Resident Manager')"
                                << "SELECT MAX(E_TYPE_ID) FROM E_TYPE" << 6;
        QTest::newRow("membership generic") << "INSERT INTO TRAINERS (TRAINERS_FULLNAME) VALUES ('T')"
                                            << "SELECT MAX(TRAINERS_ID) FROM TRAINERS" << 3;
        QTest::newRow("compensation") << "INSERT INTO COMPENSATION_TYPES (COMPENSATION_DESCRIPTION) VALUES ('Hours')"
                                      << "SELECT MAX(COMPENSATION_TYPE_ID) FROM COMPENSATION_TYPES" << 4;
        QTest::newRow("area") << "INSERT INTO AREA (AREA_NAME) VALUES ('North')" << "SELECT MAX(AREA_ID) FROM AREA" << 2;
        // AGENCY's key comes from a generator that some settings name in lower case; gen_agency_id
        // is one of the lower-case names checked in catalogueHoldsEveryNamedObject.
        QTest::newRow("lower-case generator") << "INSERT INTO AGENCY (AGENCY_NAME) VALUES ('Second')"
                                              << "SELECT MAX(AGENCY_ID) FROM AGENCY" << 2;
    }
    // Runs once per data row against the shared database. Each row touches a different table, so
    // one row's insert does not move another row's expected key. Running a row twice would.
    void generatorsStartPastSeeds()
    {
        QFETCH(QString, insert);
        QFETCH(QString, newKey);
        QFETCH(int, expected);
        s->exec(insert);
        QCOMPARE(s->scalar(newKey).toInt(), expected);
    }

    void firstUserIsHashedInAreaAll()
    {
        // Reads without a WHERE clause. The count on the next line confirms there is only one
        // user, so this is that user.
        const QVariantMap u = s->row("SELECT * FROM DB_USERS");
        QCOMPARE(s->count("DB_USERS"), 1);
        QCOMPARE(u.value("DB_USER_NAME").toString(), QStringLiteral("Zoë Admin"));
        // The user's area id is looked up to its name, which must be 'ALL'.
        QCOMPARE(s->scalar("SELECT AREA_NAME FROM AREA WHERE AREA_ID = ?", {u.value("DB_USER_AREA_ID")}).toString(),
                 QStringLiteral("ALL"));
        const QString stored = u.value("DB_USER_PASSWORD").toString();
        // The plain password must not appear anywhere in the stored value.
        QVERIFY(!stored.contains(QLatin1String("s3cret")));
        QVERIFY(looksLikeHash(stored));
        QVERIFY(verifyPassword(QStringLiteral("s3cret pass"), stored));
        // Changing only the case of one letter must fail verification.
        QVERIFY(!verifyPassword(QStringLiteral("s3cret Pass"), stored));
        QVERIFY(!looksLikeHash(QStringLiteral("plain text")));
        // A stored value that is not a hash never verifies, even against the identical text.
        // Plain-text passwords therefore cannot be used to log in.
        QVERIFY(!verifyPassword(QStringLiteral("plain text"), QStringLiteral("plain text")));
    }

    // An empty message means only that some AppError must be thrown; its text is not checked.
    void refusalsLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Each refusal gets its own file name, although each run also gets its own temporary
        // folder.
        QTest::newRow("empty password") << "a.fdb" << "admin" << "" << "A password is needed for the first user.";
        QTest::newRow("blank user") << "b.fdb" << "   " << "pw" << "A user name is needed for the first user.";
        // The schema is built before the user row fails (name too long for its column):
        // the half-made database must be dropped.
        QTest::newRow("failure after the schema") << "c.fdb" << QString(60, QLatin1Char('n')) << "pw" << "";
        // The target's folder does not exist, so creation fails before any schema exists.
        QTest::newRow("missing folder") << "no/such/dir/d.fdb" << "admin" << "pw" << "";
    }
    // After every refusal, neither the target file nor any other file may remain in the temporary
    // folder. This includes the case where the schema was already built before the failure.
    void refusalsLeaveNothingBehind()
    {
        QFETCH(QString, file);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QTemporaryDir dir;
        fb::Location loc;
        loc.path = dir.filePath(file);
        bool threw = false;
        // Only AppError is caught. Any other exception escapes, fails this row, and leaves threw
        // unchecked.
        try {
            schema::createDatabase(loc, user, password);
        } catch (const AppError& e) {
            threw = true;
            if (!message.isEmpty())
                QCOMPARE(e.message(), message);
        }
        QVERIFY(threw);
        // For the missing-folder row this path is inside folders that were never created, so it
        // cannot exist. The next line then checks that nothing was written to the temporary folder
        // itself.
        QVERIFY(!QFileInfo::exists(loc.path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // Aims creation at the shared database's own file. The refusal must leave its size and its
    // single user exactly as they were.
    void refusesToOverwrite()
    {
        const qint64 size = QFileInfo(s->path()).size();
        fb::Location loc;
        loc.path = s->path();
        QVERIFY_THROWS_EXCEPTION(AppError, schema::createDatabase(loc, QStringLiteral("other"), QStringLiteral("pw")));
        QCOMPARE(QFileInfo(s->path()).size(), size);
        QCOMPARE(s->count("DB_USERS"), 1);
    }

    // First the user answers No: no database, one question recorded, and a Yes button offered.
    // Then the user answers Yes: the file is created with the given first user and password.
    void missingDatabaseQuestion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wmmain.gdb"));
        RecordingUi ui;
        ui.answers = {Btn::No};
        QVERIFY(!schema::offerToCreateMissingDatabase(path, QStringLiteral("chief"), QStringLiteral("pw")));
        QCOMPARE(ui.prompts.size(), 1);
        // The path in the question uses the platform's native separators, and the text names the
        // would-be first user.
        QCOMPARE(ui.prompts[0].text, QStringLiteral("No database was found at %1. Create a new, empty database with "
                                                     "chief as its first user?")
                                         .arg(QDir::toNativeSeparators(path)));
        QVERIFY(ui.prompts[0].buttons & Btn::Yes);
        // Declining must leave no file behind.
        QVERIFY(!QFileInfo::exists(path));

        ui.answers = {Btn::Yes};
        QVERIFY(schema::offerToCreateMissingDatabase(path, QStringLiteral("chief"), QStringLiteral("pw")));
        QVERIFY(QFileInfo::exists(path));
        fb::Location loc;
        loc.path = path;
        {
            // The block destroys the database handle and query before fb::close drops the
            // connection by the same name. While they are alive the connection is still in use.
            QSqlDatabase db = fb::open(QStringLiteral("question_check"), loc);
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT DB_USER_NAME, DB_USER_PASSWORD FROM DB_USERS")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("chief"));
            // The new user's stored password must verify against "pw", which also shows it was
            // stored as a hash.
            QVERIFY(verifyPassword(QStringLiteral("pw"), q.value(1).toString()));
        }
        fb::close(QStringLiteral("question_check"));
    }

    // Runs the real wardmere-db program, found in the folder named by WM_PROGRAM_DIR, and feeds
    // the password on standard input.
    void commandLineTool()
    {
        const QString tool = QDir(testProgramDirOrEnv()).filePath(QStringLiteral("wardmere-db"));
        QVERIFY2(QFileInfo::exists(tool), qPrintable(tool));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tool.fdb"));
        struct Run {
            int code;
            QString err;
        };
        // Writes the input, then closes standard input so the tool sees end of input, and waits up
        // to 30 seconds. A crash gives code -1 instead of an exit code.
        auto run = [&](const QStringList& args, const QByteArray& input) {
            QProcess p;
            p.start(tool, args);
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(30000);
            return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
        };

        // An empty line as the password is refused as "no password", and no file is made.
        Run r = run({"create", path, "admin"}, "\n");
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(QLatin1String("no password")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path));

        // Without the user argument the tool prints its usage and fails.
        r = run({"create", path}, "pw\n");
        QVERIFY(r.code != 0);
        QVERIFY(r.err.contains(QLatin1String("Usage")));

        // The password has a space in it and is read as the whole line.
        r = run({"create", path, "admin"}, "tool pw\n");
        QCOMPARE(r.code, 0);
        QVERIFY(QFileInfo::exists(path));
        // The size is kept to prove later that a second run does not touch the file.
        const qint64 size = QFileInfo(path).size();
        // The owner's alone: it holds people's details and the password hashes.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // Running the same create again must fail with "already exists" and leave the file's size
        // unchanged.
        r = run({"create", path, "admin"}, "tool pw\n");
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(QLatin1String("already exists")), qPrintable(r.err));
        QCOMPARE(QFileInfo(path).size(), size);

        // Only requires some error text on standard error, not a particular message.
        r = run({"create", dir.filePath("missing/x.fdb"), "admin"}, "pw\n");
        QVERIFY(r.code != 0);
        QVERIFY(!r.err.isEmpty());
    }

    // Every table, view, procedure, trigger, generator and exception that the
    // schema names exists, with the trigger kinds and positions it gives.
    void catalogueHoldsEveryNamedObject()
    {
        // Reads the catalogue of the shared database. That database has no object added by earlier
        // slots, only rows and the altered procedure and trigger.
        const schema::Catalogue c = schema::readCatalogue(s->db());
        const QStringList tables = {
            "PROPERTY", "PROP_ADDRESS", "GEN_PHONES", "ENTITY", "E_LINK", "E_TYPE", "EVENTS", "AREA", "BEAT", "PROP_TYPE",
            "ACTIVITY_STATUS", "SIGNS_POSTED", "GEN_NOTES", "CPTED_DOCUMENT_PATHS", "A_PHOTO_PROP", "A_PHOTO_PERSON",
            "A_PHOTO_LARGE", "A_PHOTO_CPTED", "PROP_PHOTOS", "A_PHOTO_MGR", "A_PHOTO_MGMTCO", "A_PHOTO_OWNER",
            "GROUP_NAMES", "CONTACT", "CONTACT_PHONES", "CONTACT_TYPE", "AGENCY", "DB_USERS", "DB_USERS_LEVEL",
            "ACCESS_RIGHTS", "DEFAULT_SETTINGS", "DB_VERSION", "SLO_INFO", "DIV_INFO", "CPTED_INSPECS", "CPTED_ITEMS",
            "PRIMARY_CATGS", "PRIMARY_ITEMS", "DEFAULT_GROUPS", "DEFAULT_CATGS", "DEFAULT_ITEMS", "SIMPLE_CPTED_GROUPS",
            "SIMPLE_CPTED_CATGS", "SIMPLE_CPTED_ITEMS", "NEW_CPTED_ITEMS", "NEW_DEFAULT_ITEMS", "CLASSES", "ATTENDEES",
            "ATTENDEE_TITLES", "AUTHORIZATIONS", "AUTH_MESSAGES", "VIOLATIONS", "VIOLATORS", "VIOLATION_TYPES",
            "VIOLATION_ACTIONS", "VIOLATION_POLICE_ACTIONS", "RESIDENT_STATUS", "MEMBERSHIPS", "TRANSACTIONS",
            "TRANSACTION_DESCRIPTIONS", "MEMBERSHIP_TYPES", "MEMBER_AGENCIES", "TRAINERS", "COMPENSATION_TYPES",
            "WMB_BUS_CONTACT_SHEET", "WMB_BUS_SCREENING_SHEET", "WMB_BUS_SCREENING_CONTACTS", "WMB_CALL_TRACKING_SHEET",
            "WMB_REC1_CRIME", "WMB_REC2_GROUP", "WMB_REC3_LAWREF", "WMB_REC4_OTHREF", "WMB_REC5_ENROLL",
            "WMB_REC6_VICTMZ", "WMB_REC7_ONDUTY", "WMB_REC8_INSURCO", "WMB_REC9_PROMO", "WMB_REC10_VOLORG",
            "WMB_REC11_CONTACT", "WMB_REC12_OTHER", "WMB_SCR1_CRIME", "WMB_SCR2_GROUP", "WMB_SCR3_LAWREF",
            "WMB_SCR4_OTHREF", "WMB_SCR5_ENROLL", "WMB_SCR6_VICTMZ", "WMB_SCR7_ONDUTY", "WMB_SCR8_INSURCO",
            "WMB_SCR9_PROMO", "WMB_SCR10_VOLORG", "WMB_SCR11_CONTACT", "WMB_SCR12_OTHER"};
        // Each listed name must be a real table, not a view. ENTITY_ENH, checked next, must be a
        // view.
        for (const QString& t : tables)
            QVERIFY2(c.tables.contains(t) && !c.tables[t].isView, qPrintable(t));
        QVERIFY(c.tables.value("ENTITY_ENH").isView);

        const QStringList procedures = {
            "SP_FIND_PROP_MGR7", "SP_FIND_PROP_COMBO3", "SP_FIND_INSPEC_INFO3", "SP_PROP_MGR_INSPEC_1",
            "SP_FIND_INSPEC_INFO_4", "SP_STATS_1", "SP_PROP_MGR_INSPEC_3", "SP_PROP_MGR_INSPEC_4_ASC", "SP_BY_RENEWAL_ASC",
            "SP_BY_START_DATE_ASC", "SP_BY_START_DATE_ASC_2", "SP_BY_START_DATE_ASC_3", "SP_STATS_2", "SP_STATS_3",
            "SP_STATS_4", "SP_FIND_PERSON_NAME_2", "SP_BY_START_DATE_ASC_4", "SP_DUPLICATE_CPTED_GROUP", "SP_ALL_NOTES",
            "SP_ALL_DOCUMENTS", "SP_FIND_PERSON_NAME_3", "SP_PROP_MGR_OWNER_AUTH_1_ASC", "SP_PROP_MGR_OWNER_AUTH_2_ASC",
            "CHECK_LOSERS", "CHECK_PREVIOUS_VIOLATIONS", "CHECK_VIOLATOR_COUNT", "CHECK_ALL_VIOLATOR_COUNT",
            "CHECK_PROP_VIOLATOR_COUNT", "SP2_ALL_NOTES", "SP3_ALL_NOTES", "SP_FIND_PERSON_NAME", "SP_FIND_PROP_INFO",
            "SP_FIND_GROUP", "SP_FIND_CONTACT_NAME", "SP2_ALL_DOCUMENTS", "PERFORM_CORRECTION"};
        for (const QString& p : procedures)
            QVERIFY2(c.procedures.contains(p), qPrintable(p));

        // One expected trigger: its name, the table it fires on, its type text as the catalogue
        // gives it, and its position.
        struct T {
            const char* name;
            const char* table;
            const char* type;
            int position;
        };
        const T triggers[] = {
            {"E_LINK_AI", "E_LINK", "AFTER INSERT", 0},
            {"EVENTS_BI2", "EVENTS", "BEFORE INSERT", 1},
            {"EVENTS_BU", "EVENTS", "BEFORE UPDATE", 0},
            {"PROPERTY_AU0", "PROPERTY", "AFTER UPDATE", 0},
            {"PROPERTY_BI", "PROPERTY", "BEFORE INSERT", 0},
            {"ENTITY_ENH_BU", "ENTITY_ENH", "BEFORE UPDATE", 0},
            {"ATTENDEE_TITLES_BI0", "ATTENDEE_TITLES", "BEFORE INSERT", 0},
            {"CPTED_INSPECS_BI_0", "CPTED_INSPECS", "BEFORE INSERT", 0},
            {"SLO_INFO_BI_0", "SLO_INFO", "BEFORE INSERT", 0},
            {"DIV_INFO_BI_0", "DIV_INFO", "BEFORE INSERT", 0},
            {"VIOLATIONS_BI", "VIOLATIONS", "BEFORE INSERT", 0},
            {"VIOLATIONS_BU", "VIOLATIONS", "BEFORE UPDATE", 0},
            {"VIOLATIONS_BD", "VIOLATIONS", "BEFORE DELETE", 0},
            {"VIOLATORS_BI", "VIOLATORS", "BEFORE INSERT", 0},
            {"RESIDENT_STATUS_BI", "RESIDENT_STATUS", "BEFORE INSERT", 0},
            {"WMB_REC1_CRIME_BI", "WMB_REC1_CRIME", "BEFORE INSERT", 0},
            {"WMB_SCR12_OTHER_BI", "WMB_SCR12_OTHER", "BEFORE INSERT", 0},
        };
        for (const T& t : triggers) {
            QVERIFY2(c.triggers.contains(t.name), t.name);
            const schema::CatalogueTrigger& ct = c.triggers[t.name];
            QCOMPARE(ct.table, QString::fromLatin1(t.table));
            QCOMPARE(ct.type, QString::fromLatin1(t.type));
            QCOMPARE(ct.position, t.position);
            // Every listed trigger must also be active.
            QVERIFY(ct.active);
        }
        // GEN_ID with a step of 0 reads the generator's current value without advancing it.
        QVERIFY(c.triggers["ATTENDEE_TITLES_BI0"].source.contains(QLatin1String("GEN_ID(GEN_ATTENDEE_TITLE_ID, 0)")));

        const QStringList generators = {
            "GEN_PROPERTY_ID", "GEN_PROP_ADDRESS_ID", "GEN_PHONE_ID", "GEN_ENTITY_ID", "GEN_E_TYPE_ID", "GEN_EVENT_ID",
            "GEN_NOTES_ID", "GEN_AREA_ID", "GEN_BEAT_ID", "GEN_TYPE_ID", "GEN_ACTIVITY_STATUS_ID", "GEN_SIGNS_POSTED_ID",
            "GEN_GROUP_NAMES_ID", "GEN_CONTACT_ID", "GEN_CONTACT_PHONES_ID", "GEN_CONTACT_TYPE_ID", "GEN_AGENCY_ID",
            "GEN_DB_USER_ID", "GEN_DB_USER_LEVEL_ID", "GEN_ACCESS_RIGHTS_ID", "GEN_MEMBERSHIP_GENERIC_ID",
            "GEN_TRANSACTIONS_ID", "GEN_CPTED_DOCUMENT_PATHS_ID", "GEN_A_PHOTO_PROP_ID", "GEN_A_PHOTO_PERSON_ID",
            "GEN_A_PHOTO_LARGE_ID", "GEN_A_PHOTO_CPTED_ID", "GEN_CPTED_INSPECS_ID", "GEN_CPTED_ITEMS_ID",
            "GEN_PRIMARY_CATGS_ID", "GEN_PRIMARY_ITEMS_ID", "GEN_DEFAULT_GROUPS_ID", "GEN_DEFAULT_CATGS_ID",
            "GEN_DEFAULT_ITEMS_ID", "GEN_SIMPLE_CPTED_GROUPS_ID", "GEN_SIMPLE_CPTED_CATGS_ID",
            "GEN_SIMPLE_CPTED_ITEMS_ID", "GEN_NEW_CPTED_ITEMS_ID", "GEN_NEW_DEFAULT_ITEMS_ID", "GEN_CLASSES_ID",
            "GEN_ATTENDEES_ID", "GEN_ATTENDEE_TITLE_ID", "GEN_AUTHORIZATIONS_ID", "GEN_SLO_ID", "GEN_DIV_ID",
            "GEN_VIOLATION_ID", "GEN_WMB_BUS_CONTACT_ID", "GEN_DEFAULT_SETTINGS_ID", "GEN_PROP_PHOTOS_ID",
            "GEN_A_PHOTO_MGR_ID", "GEN_A_PHOTO_MGMTCO_ID", "GEN_A_PHOTO_OWNER_ID", "GEN_WMB_BUS_SCREENING_ID",
            "GEN_WMB_BUS_SCR_CONT_ID", "GEN_WMB_CALL_TRACKING_ID"};
        for (const QString& g : generators)
            QVERIFY2(c.generators.contains(g), qPrintable(g));
        // Lower-case names used by some settings are the same generators.
        for (const char* lower : {"gen_event_id", "gen_activity_status_id", "gen_agency_id", "gen_signs_posted_id"})
            QVERIFY(s->scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(lower))).isValid());

        QCOMPARE(c.exceptions.value("DUPE_APN"), QStringLiteral("This is a duplicate APN and Duplicates are not allowed"));
        // The index PROPERTY_IDX1 covers APN alone.
        QCOMPARE(c.indexes.value("PROPERTY_IDX1").fields, QStringList{"APN"});
        // Each entry is "constraint/index". section('/', 0, 0) takes the constraint name and
        // section('/', 1) the index it must use. For example, PK_VIOLATIONS must be a primary key
        // through index VIOLATIONS_PK.
        const QStringList pks = {"PK_VIOLATIONS/VIOLATIONS_PK", "PK_VIOLATORS/VIOLATORS_PK",
                                 "PK_VIOLATION_TYPES/VIOLATION_TYPES_PK", "PK_VIOLATION_ACTION/VIOLATION_ACTIONS_PK",
                                 "PK_VIOLATION_POLICE_ACTION/VIOLATION_POLICE_ACTIONS_PK",
                                 "PK_RESIDENT_STATUS/RESIDENT_STATUS_PK"};
        for (const QString& pk : pks) {
            const QString name = pk.section('/', 0, 0);
            QVERIFY2(c.constraints.contains(name), qPrintable(name));
            QCOMPARE(c.constraints[name].type, QStringLiteral("PRIMARY KEY"));
            QCOMPARE(c.constraints[name].indexName, pk.section('/', 1));
        }
        QCOMPARE(c.constraints.value("PK_ATTENDEE_TITLES").type, QStringLiteral("PRIMARY KEY"));
        QCOMPARE(c.constraints.value("FK_ATTENDEES_1").refTable, QStringLiteral("ATTENDEE_TITLES"));
        QCOMPARE(c.constraints.value("E_LINK_UNQ").type, QStringLiteral("UNIQUE"));

        // Column details the Parts fix.
        QCOMPARE(c.tables["DB_USERS"].column("DB_USER_PASSWORD")->type, QStringLiteral("VARCHAR(128)"));
        // AMOUNT and the balances are fixed-point with two decimals. The balances test relies on
        // this when ten additions of 0.1 must sum exactly.
        QCOMPARE(c.tables["TRANSACTIONS"].column("AMOUNT")->type, QStringLiteral("NUMERIC(15,2)"));
        QCOMPARE(c.tables["MEMBERSHIPS"].column("BALANCE_POINTS")->type, QStringLiteral("NUMERIC(15,2)"));
        QCOMPARE(c.tables["CPTED_ITEMS"].column("ITEM_DONE")->defaultValue, QStringLiteral("'N'"));
        QCOMPARE(c.tables["VIOLATORS"].column("VIOLATOR_LIVINGTHERENOW")->defaultValue, QStringLiteral("1"));
        QVERIFY(c.tables["VIOLATIONS"].column("EVICTABLE")->notNull);
        QCOMPARE(c.tables["WMB_REC7_ONDUTY"].column("REC7_ONDUTY_NAME")->type, QStringLiteral("VARCHAR(100)"));
        // Collects the output parameter names of SP_STATS_4 in their declared order.
        QStringList stats4;
        for (const schema::CatalogueParameter& o : c.procedures["SP_STATS_4"].outputs)
            stats4 << o.name;
        // Requires SP_BLANK_COL to come directly after SP_STATS_YEAR. The next line requires the
        // same of SP_BASELINE_ARRESTS after SP_BASELINE_REPORTS.
        QCOMPARE(stats4.indexOf("SP_BLANK_COL"), stats4.indexOf("SP_STATS_YEAR") + 1);
        QCOMPARE(stats4.indexOf("SP_BASELINE_ARRESTS"), stats4.indexOf("SP_BASELINE_REPORTS") + 1);

        // Every object of the DDL list is in the database, and two fresh databases match.
        for (const schema::DdlObject& o : schema::freshSchema()) {
            // Tables and views share one map in the catalogue. Kinds not listed here are not
            // checked in this loop.
            switch (o.kind) {
            case schema::Kind::Table:
            case schema::Kind::View: QVERIFY2(c.tables.contains(o.name), qPrintable(o.name)); break;
            case schema::Kind::Procedure: QVERIFY2(c.procedures.contains(o.name), qPrintable(o.name)); break;
            case schema::Kind::Trigger: QVERIFY2(c.triggers.contains(o.name), qPrintable(o.name)); break;
            case schema::Kind::Generator: QVERIFY2(c.generators.contains(o.name), qPrintable(o.name)); break;
            case schema::Kind::Index: QVERIFY2(c.indexes.contains(o.name), qPrintable(o.name)); break;
            case schema::Kind::Constraint: QVERIFY2(c.constraints.contains(o.name), qPrintable(o.name)); break;
            default: break;
            }
        }
        // A second fresh database, made by the default constructor, must give a catalogue that
        // compareCatalogues finds no difference in.
        SchemaDb other;
        QCOMPARE(schema::compareCatalogues(c, schema::readCatalogue(other.db())), QStringList());
    }

    // columnDefinition takes names in any case and returns the definition with upper-case names.
    // An unknown table gives an empty string.
    void ddlTextsForTheUpgrade()
    {
        QCOMPARE(schema::columnDefinition("gen_notes", "note_title"), QStringLiteral("NOTE_TITLE VARCHAR(100)"));
        QCOMPARE(schema::columnDefinition("ATTENDEES", "ATTENDEE_TITLE_ID"),
                 QStringLiteral("ATTENDEE_TITLE_ID INTEGER DEFAULT 0"));
        QVERIFY(schema::columnDefinition("NOPE", "X").isEmpty());
        // find also matches names regardless of case, as the lower-case procedure and generator
        // names show.
        const schema::DdlObject* p = schema::find(schema::Kind::Procedure, "sp_stats_4");
        QVERIFY(p);
        QVERIFY(schema::createText(*p).startsWith(QLatin1String("CREATE PROCEDURE SP_STATS_4")));
        QVERIFY(schema::alterText(*p).startsWith(QLatin1String("ALTER PROCEDURE SP_STATS_4")));
        const schema::DdlObject* t = schema::find(schema::Kind::Trigger, "EVENTS_BU");
        QVERIFY(t);
        // The ALTER text of a trigger keeps its ACTIVE state and its firing type.
        QVERIFY(schema::alterText(*t).startsWith(QLatin1String("ALTER TRIGGER EVENTS_BU ACTIVE BEFORE UPDATE")));
        QVERIFY(schema::find(schema::Kind::Generator, "gen_event_id"));
        // Running the ALTER forms against a database that has the objects works.
        s->execImmediate(schema::alterText(*p));
        s->execImmediate(schema::alterText(*t));
    }

private:
    // Empty when WM_PROGRAM_DIR is not set.
    static QString testProgramDirOrEnv() { return qEnvironmentVariable("WM_PROGRAM_DIR"); }
};

// Builds the test's main function from the class.
WM_TEST_GUILESS_MAIN(TestSchemaCreate)
#include "tst_schema_create.moc"
