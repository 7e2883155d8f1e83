/*
 * Holds the numbered upgrade steps and the passes that run them. steps() builds once a list of
 * Step records, each with a number, a description, an optional check mark and an action. runSteps
 * runs those with from < number ≤ to in list order and skips a step whose check table or column
 * already exists. UpgradeSchemaPart1 runs up to step 920; UpgradeSchemaPart2 runs the rest, brings
 * the ledger up to date, adds through ensureFreshObjects whatever of the program's definition is
 * still absent, and only then records the version. Old to-do tables are spelt out as literal texts
 * of their old shapes; later objects are taken by name from the schema definition through fresh,
 * which throws when the definition has no such object.
 */
#include "UpgradeSteps.h"
#include "UpgradeNames.h"

#include "Connection.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "SchemaCatalogue.h"
#include "SchemaDdl.h"
#include "UiService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace upgrade {

using detail::fresh;
using detail::up;
using schema::Kind;

namespace {

// The standard key trigger of the historical tables.
QString keyTrigger(const QString& table, const QString& key, const QString& generator)
{
    return QStringLiteral("CREATE TRIGGER %1_BI_0 FOR %1\n"
                          "ACTIVE BEFORE INSERT POSITION 0\n"
                          "AS\nBEGIN\n"
                          "  IF (NEW.%2 IS NULL) THEN\n"
                          "    NEW.%2 = GEN_ID(%3, 1);\n"
                          "END")
        .arg(table, key, generator);
}

} // namespace

int readVersion(Connection& db)
{
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("SELECT * FROM DB_VERSION")))
        throw DbError(q.lastError().text());
    // VERSION_NUM is read by name from the first row; an empty DB_VERSION gives 0, so runSteps
    // then takes every step.
    const int v = q.next() ? q.value(QStringLiteral("VERSION_NUM")).toInt() : 0;
    q.finish();
    return v;
}

void writeVersion(Connection& db, int version)
{
    QSqlQuery q(db.db());
    // No WHERE clause: every row of DB_VERSION is set, and an empty table is left empty without an
    // error.
    q.prepare(QStringLiteral("UPDATE DB_VERSION\n  SET VERSION_NUM = ?"));
    q.addBindValue(version);
    if (!q.exec())
        throw DbError(q.lastError().text());
}

// Takes the range (from, to]: from 920 skips step 920 and starts at 921. Steps are run in list
// order, not sorted here, so buildSteps must add them in rising number.
void runSteps(Upgrader& u, int from, int to)
{
    for (const Step& s : steps()) {
        if (s.number <= from || s.number > to)
            continue;
        // Only steps with a check mark are guarded; a step without one runs every time its number
        // falls in the range.
        if (!s.check.table.isEmpty()) {
            const bool found = s.check.column.isEmpty() ? u.tableExists(s.check.table)
                                                        : u.columnExists(s.check.table, s.check.column);
            if (found)
                continue;
        }
        // A step may have no action; it then does nothing.
        if (s.run)
            s.run(u);
    }
    // Ends the pass with flush, as ensureFreshObjects does between its phases.
    u.flush();
}

namespace {

// Triggers whose names older databases chose freely on the people view: one of
// the same kind under another name does the same work, and a second one would
// do it twice. (The balance triggers are made under their names whatever the
// database has: the ledger's step is recorded only with them; a freely named
// one then stands aside.)
bool triggerPresent(Upgrader& u, const schema::DdlObject& o)
{
    // A trigger under the very name counts as present whatever its table.
    if (u.triggerExists(o.name))
        return true;
    // Captures the event clause, e.g. "BEFORE UPDATE" or "AFTER INSERT OR UPDATE".
    static const QRegularExpression header(
        QStringLiteral("\\b(BEFORE|AFTER)\\s+((INSERT|UPDATE|DELETE)(\\s+OR\\s+(INSERT|UPDATE|DELETE))*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = header.match(o.sql);
    // Only triggers on ENTITY_ENH may be stood in for by one of the same kind under another name;
    // on any other table a different name means absent.
    if (o.table != QLatin1String("ENTITY_ENH") || !m.hasMatch())
        return false;
    return u.triggerOfKindExists(o.table, m.captured(0));
}

} // namespace

// The phases run in a fixed order: deferred procedures, the four replaced procedures and the
// widened password column, then a flush; then a walk over the whole definition that queues what is
// absent; then a flush; then the freely named balance triggers are set aside; last, one message
// lists what the data refused.
void ensureFreshObjects(Upgrader& u)
{
    // Procedures put off by their step: every column they read is there now.
    for (const QString& name : u.deferredProcedures())
        u.exec(fresh(Kind::Procedure, name).sql);
    // Procedures whose body this program replaces with one statement: the older
    // bodies walk every property or note with a look-up per row.
    for (const char* name : {"SP_FIND_PROP_INFO", "SP3_ALL_NOTES", "SP_STATS_4", "SP_BY_START_DATE_ASC_4"})
        u.exec(fresh(Kind::Procedure, QString::fromLatin1(name)).sql);
    // A clear password of an older database is hashed at its next sign-on; the
    // hash needs the current width.
    u.widenColumn(QStringLiteral("DB_USERS"), QStringLiteral("DB_USER_PASSWORD"));
    u.flush();
    // Seed rows go only into tables made in this very pass, so existing tables keep their data
    // unchanged. This relies on freshSchema listing a table before its seeds.
    QSet<QString> newTables;
    for (const schema::DdlObject& o : schema::freshSchema()) {
        // What a step let pass on purpose has had its one message.
        if (u.passedOver(o.name))
            continue;
        // Starts as present, so a Kind::Other object is never made here.
        bool present = true;
        switch (o.kind) {
        case Kind::Exception: present = u.exceptionExists(o.name); break;
        case Kind::Generator: present = u.generatorExists(o.name); break;
        case Kind::Table:
        case Kind::View: present = u.tableExists(o.name); break;
        case Kind::Index: present = u.indexExists(o.name); break;
        case Kind::Constraint: present = u.constraintExists(o.name); break;
        case Kind::Trigger: present = triggerPresent(u, o); break;
        case Kind::Procedure: present = u.procedureExists(o.name); break;
        case Kind::Seed:
            // A seed is queued labelled "row " plus its name, and is never tested for presence.
            if (newTables.contains(o.table))
                u.collectRow(o.sql, QStringLiteral("row ") + o.name);
            continue;
        case Kind::Other: break;
        }
        if (present)
            continue;
        if (o.kind == Kind::Table)
            newTables.insert(o.name);
        // Balance triggers named in balanceTriggerNames are queued by name through collectTrigger;
        // every other object is queued by its text with a label such as "Table NAME".
        if (o.kind == Kind::Trigger && balanceTriggerNames().contains(o.name))
            u.collectTrigger(o.name);
        else
            u.collect(o.sql, schema::kindName(o.kind) + QLatin1Char(' ') + o.name);
    }
    u.flush();
    // Runs after the flush, so the named balance triggers exist before the freely named ones are
    // set aside.
    setAsideFreelyNamedBalanceTriggers(u);
    const QStringList refused = u.takeRefused();
    // Refusals become one message for afterwards, with a blank line between entries, rather than
    // an error that stops the upgrade.
    if (!refused.isEmpty())
        u.tellAfterwards(QStringLiteral("The data the database holds did not allow these additions to it:\n\n") +
                         refused.join(QLatin1String("\n\n")));
}

void UpgradeSchemaPart1(Upgrader& u, int storedVersion)
{
    // setStatus is optional on the host and is called only when set.
    if (u.host().setStatus)
        u.host().setStatus(QString::fromLatin1(UpgradeStatusText));
    // Part 1 runs steps up to 920. With a stored version of 535 it runs 536 to 920; with 930 the
    // range is empty.
    runSteps(u, storedVersion, 920);
}

void UpgradeSchemaPart2(Upgrader& u, int storedVersion)
{
    if (u.host().setStatus)
        u.host().setStatus(QString::fromLatin1(UpgradeStatusText));
    // Starts after max(stored, 920), so Part 2 never runs a step numbered 920 or below, even when
    // Part 1 was skipped.
    runSteps(u, std::max(storedVersion, 920), schema::RequiredSchemaVersion);
    // The ledger is brought up to date before the fresh-object pass, which tests the ledger's
    // objects by name.
    bringLedgerUpToDate(u);
    ensureFreshObjects(u);
    u.flush();
    // Written last: until here the next connect finds the update unfinished.
    recordUpdate(u.db(), schema::RequiredSchemaVersion);
    if (u.host().setStatus)
        u.host().setStatus(QString());
}

// Makes a key/name table, e.g. WMB_REC5_ENROLL with REC5_ENROLL_ID INTEGER NOT NULL as primary key
// and REC5_ENROLL_NAME VARCHAR(100). Every table made here draws its keys from
// GEN_WMB_BUS_CONTACT_ID.
void createLookupTable(Upgrader& u, const QString& table, const QString& keyColumn, const QString& nameColumn,
                       int width)
{
    u.createTable(table, QStringLiteral("CREATE TABLE %1 ( \n"
                                        "    %2  INTEGER NOT NULL, \n"
                                        "    %3   VARCHAR(%4), \n"
                                        " PRIMARY KEY (%2)\n"
                                        ")")
                             .arg(table, keyColumn, nameColumn)
                             .arg(width));
    // The trigger is named table + "_BI", the same name as in its text, and fills the key only
    // when the insert leaves it null.
    u.createTrigger(table + QLatin1String("_BI"), QStringLiteral("CREATE TRIGGER %1_BI FOR %1 \n"
                                                                 "ACTIVE BEFORE INSERT POSITION 0 \n"
                                                                 "AS BEGIN \n"
                                                                 "  IF (NEW.%2 IS NULL) THEN \n"
                                                                 "    NEW.%2 = GEN_ID(GEN_WMB_BUS_CONTACT_ID, 1); \n"
                                                                 "END")
                                                      .arg(table, keyColumn));
    // Adds the row with key -1 and name N/A; insertRow is given the table, key column and key as
    // well as the statement.
    u.insertRow(table, keyColumn, -1,
                QStringLiteral("INSERT INTO %1(%2, %3) \nVALUES(-1, 'N/A')").arg(table, keyColumn, nameColumn));
}

// ---------------------------------------------------------------- the steps

namespace {

// Historical to-do tables: only their shapes as far as later steps reshape or drop them.
const char* const kToDoDefaults105 =
    "CREATE TABLE TO_DO_DEFAULTS (\n"
    "  TO_DO_DEFAULTS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_DEFAULTS_ITEM BLOB SUB_TYPE TEXT SEGMENT SIZE 80\n"
    ")";

const char* const kToDoList108 =
    "CREATE TABLE TO_DO_LIST (\n"
    "  TO_DO_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_ITEM BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  TO_DO_COMMENT BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  TO_DO_DONE CHAR(1) DEFAULT 'N',\n"
    "  TO_DO_DONE_DATE DATE,\n"
    "  ITEM_DISPL_ORDER INTEGER DEFAULT 1,\n"
    "  CATG_DISPL_ORDER INTEGER DEFAULT 1,\n"
    "  IS_MANDATORY CHAR(1) DEFAULT 'Y'\n"
    ")";

const char* const kToDoInspections109 =
    "CREATE TABLE TO_DO_INSPECTIONS (\n"
    "  TO_DO_INSPECTIONS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  PROPERTY_ID INTEGER,\n"
    "  TO_DO_INSPECTIONS_TITLE VARCHAR(100),\n"
    "  TO_DO_INSPECTIONS_START DATE,\n"
    "  TO_DO_INSPECTIONS_FINISH DATE,\n"
    "  TO_DO_INSPECTIONS_RENEWAL DATE,\n"
    "  TO_DO_INSPECTIONS_INSPECTOR VARCHAR(50),\n"
    "  TO_DO_INSPECTIONS_MEETING DATE\n"
    ")";

// Step 110's list adds TO_DO_CATEGORY_ID to the step 108 shape.
const char* const kToDoList110 =
    "CREATE TABLE TO_DO_LIST (\n"
    "  TO_DO_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_CATEGORY_ID INTEGER,\n"
    "  TO_DO_ITEM BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  TO_DO_COMMENT BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  TO_DO_DONE CHAR(1) DEFAULT 'N',\n"
    "  TO_DO_DONE_DATE DATE,\n"
    "  ITEM_DISPL_ORDER INTEGER DEFAULT 1,\n"
    "  CATG_DISPL_ORDER INTEGER DEFAULT 1,\n"
    "  IS_MANDATORY CHAR(1) DEFAULT 'Y'\n"
    ")";

const char* const kToDoCategory110 =
    "CREATE TABLE TO_DO_CATEGORY (\n"
    "  TO_DO_CATEGORY_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_CATEGORY_NAME VARCHAR(100)\n"
    ")";

const char* const kToDoCategory118 =
    "CREATE TABLE TO_DO_CATEGORY (\n"
    "  TO_DO_CATEGORY_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_CATEGORY_NAME VARCHAR(100),\n"
    "  CATG_DISPL_ORDER INTEGER DEFAULT 1\n"
    ")";

const char* const kToDoDefaults119 =
    "CREATE TABLE TO_DO_DEFAULTS (\n"
    "  TO_DO_DEFAULTS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_DEFAULTS_CATEGORY_ID INTEGER NOT NULL,\n"
    "  TO_DO_DEFAULTS_ITEM BLOB SUB_TYPE TEXT SEGMENT SIZE 80\n"
    ")";

const char* const kToDoDefaults120 =
    "CREATE TABLE TO_DO_DEFAULTS (\n"
    "  TO_DO_DEFAULTS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_DEFAULTS_CATEGORY_ID INTEGER NOT NULL,\n"
    "  TO_DO_DEFAULTS_ITEM BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  IS_MANDATORY CHAR(1) DEFAULT 'Y',\n"
    "  ITEM_DISPL_ORDER INTEGER DEFAULT 1\n"
    ")";

// Step 121's list adds TO_DO_INSPECTIONS_ID and makes both keys NOT NULL.
const char* const kToDoList121 =
    "CREATE TABLE TO_DO_LIST (\n"
    "  TO_DO_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_INSPECTIONS_ID INTEGER NOT NULL,\n"
    "  TO_DO_CATEGORY_ID INTEGER NOT NULL,\n"
    "  TO_DO_ITEM BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  TO_DO_COMMENT BLOB SUB_TYPE TEXT SEGMENT SIZE 80,\n"
    "  TO_DO_DONE CHAR(1) DEFAULT 'N',\n"
    "  TO_DO_DONE_DATE DATE,\n"
    "  ITEM_DISPL_ORDER INTEGER DEFAULT 1,\n"
    "  CATG_DISPL_ORDER INTEGER DEFAULT 1,\n"
    "  IS_MANDATORY CHAR(1) DEFAULT 'Y'\n"
    ")";

const char* const kToDoInspections122 =
    "CREATE TABLE TO_DO_INSPECTIONS (\n"
    "  TO_DO_INSPECTIONS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  PROPERTY_ID INTEGER NOT NULL,\n"
    "  TO_DO_INSPECTIONS_TITLE VARCHAR(100),\n"
    "  TO_DO_INSPECTIONS_BY_ID INTEGER NOT NULL,\n"
    "  TO_DO_INSPECTIONS_START DATE,\n"
    "  TO_DO_INSPECTIONS_CHECK_BY DATE,\n"
    "  TO_DO_INSPECTIONS_FINISH DATE,\n"
    "  TO_DO_INSPECTIONS_MEETING DATE,\n"
    "  TO_DO_INSPECTIONS_RENEWAL DATE\n"
    ")";

const char* const kToDoDefaultGroups123 =
    "CREATE TABLE TO_DO_DEFAULT_GROUPS (\n"
    "  TO_DO_DEFAULT_GROUPS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  GROUP_NAME VARCHAR(100)\n"
    ")";

const char* const kToDoDefaultCatgs124 =
    "CREATE TABLE TO_DO_DEFAULT_CATGS (\n"
    "  TO_DO_DEFAULT_CATGS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  TO_DO_CATEGORY_ID INTEGER NOT NULL\n"
    ")";

const char* const kCptedCatgs130 =
    "CREATE TABLE CPTED_CATGS (\n"
    "  CPTED_CATGS_ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  CATG_NAME VARCHAR(100),\n"
    "  CATG_DISPL_ORDER INTEGER DEFAULT 1\n"
    ")";

// Step 404: the statistics triggers against calls and reports only (arrests come with 405/406).
const char* const kPropertyAu0Step404 =
    "CREATE OR ALTER TRIGGER PROPERTY_AU0 FOR PROPERTY\n"
    "ACTIVE AFTER UPDATE POSITION 0\n"
    "AS\n"
    "BEGIN\n"
    "  IF ((NEW.BASELINE_CALLS_FOR_SERVICE <> OLD.BASELINE_CALLS_FOR_SERVICE) OR\n"
    "      (NEW.BASELINE_REPORTS <> OLD.BASELINE_REPORTS)) THEN\n"
    "    UPDATE EVENTS SET NUM_CALLS = NUM_CALLS WHERE PROPERTY_ID = NEW.PROPERTY_ID;\n"
    "END";

// Puts the EVENTS trigger text of step 404 under a given name, event and position. With a baseline
// of 20 calls and NUM_CALLS 25, CFS_CHANGE is 5 and CFS_PCT_CHANGE 25; a baseline of 0 or NULL
// gives 100.
QString eventsTriggerStep404(const QString& name, const QString& type, int position)
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER %1 FOR EVENTS\n"
               "ACTIVE %2 POSITION %3\n"
               "AS\n"
               "DECLARE VARIABLE BASE_CALLS DOUBLE PRECISION;\n"
               "DECLARE VARIABLE BASE_REPORTS DOUBLE PRECISION;\n"
               "BEGIN\n"
               "  BASE_CALLS = 0.0;\n"
               "  BASE_REPORTS = 0.0;\n"
               "  SELECT BASELINE_CALLS_FOR_SERVICE, BASELINE_REPORTS FROM PROPERTY\n"
               "    WHERE PROPERTY_ID = NEW.PROPERTY_ID\n"
               "    INTO :BASE_CALLS, :BASE_REPORTS;\n"
               "  IF (BASE_CALLS IS NULL) THEN BASE_CALLS = 0.0;\n"
               "  IF (BASE_REPORTS IS NULL) THEN BASE_REPORTS = 0.0;\n"
               "  NEW.CFS_CHANGE = NEW.NUM_CALLS - BASE_CALLS;\n"
               "  IF (BASE_CALLS = 0) THEN NEW.CFS_PCT_CHANGE = 100.0;\n"
               "  ELSE NEW.CFS_PCT_CHANGE = NEW.CFS_CHANGE / BASE_CALLS * 100;\n"
               "  NEW.CC_CHANGE = NEW.NUM_SERIOUS - BASE_REPORTS;\n"
               "  IF (BASE_REPORTS = 0) THEN NEW.CC_PCT_CHANGE = 100.0;\n"
               "  ELSE NEW.CC_PCT_CHANGE = NEW.CC_CHANGE / BASE_REPORTS * 100;\n"
               "END")
        .arg(name, type)
        .arg(position);
}

// The to-do tables of steps 105-129 with their generator and key trigger.
void toDoTable(Upgrader& u, const QString& table, const QString& key, const QString& generator,
               const char* sql)
{
    // Table, generator, trigger in this order, because the trigger's text names the other two.
    u.createTable(table, QString::fromLatin1(sql));
    u.createGenerator(generator);
    u.createTrigger(table + QLatin1String("_BI_0"), keyTrigger(table, key, generator));
}

void recreateToDoTable(Upgrader& u, const QString& table, const QString& key, const QString& generator,
                       const char* sql)
{
    // The table is dropped and made empty in its new shape; its rows are not carried over.
    u.dropTable(table);
    toDoTable(u, table, key, generator, sql);
}

// The attendee-title block of steps 704 and 809.
void attendeeTitleBlock(Upgrader& u)
{
    // Each part is tested on its own, so a run that stopped inside the block finishes it.
    const QString table = QStringLiteral("ATTENDEE_TITLES");
    // Each part is asked for by name through the Upgrader, so the block can run again at step 809.
    u.createTable(table, fresh(Kind::Table, table).sql);
    u.createFreshConstraint(QStringLiteral("PK_ATTENDEE_TITLES"), true);
    u.createGenerator(QStringLiteral("GEN_ATTENDEE_TITLE_ID"), true);
    u.createFreshTrigger(QStringLiteral("ATTENDEE_TITLES_BI0"));
    u.insertFreshSeeds(table, true);
}

// Creates an empty Streets.txt in the program folder when none is there, then shows the violation
// lists if the host offers that. An existing file is left untouched.
void streetsFile(Upgrader& u)
{
    try {
        const QString path = QDir(u.programFolder()).filePath(QStringLiteral("Streets.txt"));
        if (!QFile::exists(path)) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                throw AppError(f.errorString());
            f.close();
            if (u.host().showViolationLists)
                u.host().showViolationLists();
        }
    } catch (...) {
        // Any failure, including the AppError above, ends as a message box; it never stops the
        // step.
        ui().message(QStringLiteral("Error while creating ''Streets.txt'' file.  Error Message: ") +
                         currentExceptionText(),
                     appTitle(), MsgIcon::None);
    }
}

// n is used both in the table and column names and in the step number, 926 + n.
struct Topic {
    int n;
    const char* name;
};
// Entry i holds topic i + 1; steps 930 and 931 to 938 index the array on this.
const Topic kTopics[12] = {{1, "CRIME"},   {2, "GROUP"}, {3, "LAWREF"},  {4, "OTHREF"},
                           {5, "ENROLL"},  {6, "VICTMZ"}, {7, "ONDUTY"}, {8, "INSURCO"},
                           {9, "PROMO"},   {10, "VOLORG"}, {11, "CONTACT"}, {12, "OTHER"}};

QString topicStem(const char* prefix, const Topic& t)
{
    // ("REC", {5, "ENROLL"}) gives "REC5_ENROLL".
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(t.n).arg(QLatin1String(t.name));
}

void lookupOfTopic(Upgrader& u, const char* prefix, const Topic& t)
{
    const QString stem = topicStem(prefix, t);
    createLookupTable(u, QLatin1String("WMB_") + stem, stem + QLatin1String("_ID"),
                      stem + QLatin1String("_NAME"), 100);
}

// Contact sheet columns that the topic steps 931-938 add.
QStringList laterContactSheetColumns()
{
    QStringList out;
    // Topics 5 to 12 give 16 columns, e.g. REC5_ENROLL_CK and REC5_ENROLL_ID, the same that the
    // loop from index 4 adds.
    for (const Topic& t : kTopics)
        if (t.n >= 5)
            out << topicStem("REC", t) + QLatin1String("_CK") << topicStem("REC", t) + QLatin1String("_ID");
    return out;
}

// A_PHOTO_CPTED and A_PHOTO_LARGE are not listed, so steps 410 and 411 add no caption or date to
// them.
const QStringList kPhotoTables410 = {QStringLiteral("A_PHOTO_PROP"), QStringLiteral("A_PHOTO_MGR"),
                                     QStringLiteral("A_PHOTO_MGMTCO"), QStringLiteral("A_PHOTO_OWNER"),
                                     QStringLiteral("A_PHOTO_PERSON")};

QStringList photoLaterColumns(const QString& table)
{
    // The same names that steps 410 and 411 add, e.g. A_PHOTO_PROP_CAPTION and A_PHOTO_PROP_DATE.
    return {table + QLatin1String("_CAPTION"), table + QLatin1String("_DATE")};
}

// Latin-1 conversion; every name and text passed here is plain ASCII.
QString s(const char* text) { return QString::fromLatin1(text); }

// A column mark skips its step when the column exists; a table mark skips it when the table
// exists.
CheckMark col(const char* table, const char* column) { return {s(table), s(column)}; }
CheckMark tab(const char* table) { return {s(table), {}}; }

QList<Step> buildSteps()
{
    QList<Step> all;
    // Appends in call order, which is the order runSteps runs in, so the calls below must keep
    // rising numbers.
    auto add = [&](int n, const char* what, CheckMark check, std::function<void(Upgrader&)> run) {
        all.append(Step{n, what, std::move(check), std::move(run)});
    };
    // The only helper with a check mark: the column's presence skips the step.
    auto addCol = [&](int n, const char* table, const char* column) {
        add(n, "add a column", col(table, column),
            [=](Upgrader& u) { u.addColumn(s(table), s(column)); });
    };
    // proc makes the procedure from the definition; procReplace uses create or alter. Neither has
    // a check mark.
    auto proc = [&](int n, const char* name) {
        add(n, "create a procedure", {}, [=](Upgrader& u) { u.createFreshProcedure(s(name)); });
    };
    auto procReplace = [&](int n, const char* name) {
        add(n, "create or alter a procedure", {}, [=](Upgrader& u) { u.replaceFreshProcedure(s(name)); });
    };
    // later names columns the definition has but later steps add, passed on to createFreshTable.
    auto table = [&](int n, const char* name, QStringList later = {}) {
        add(n, "create a table", {}, [=](Upgrader& u) { u.createFreshTable(s(name), later); });
    };

    addCol(101, "GEN_NOTES", "NOTE_TITLE");
    addCol(102, "PROPERTY", "AREA_ID");
    addCol(103, "PROPERTY", "PRIMARY_PROP_ADDRESS_ID");
    addCol(104, "PROPERTY", "PRIMARY_MANAGER_ID");
    add(105, "create TO_DO_DEFAULTS", tab("TO_DO_DEFAULTS"), [](Upgrader& u) {
        toDoTable(u, s("TO_DO_DEFAULTS"), s("TO_DO_DEFAULTS_ID"), s("GEN_TO_DO_DEFAULTS_ID"), kToDoDefaults105);
    });
    // No check mark: within range, TO_DO_LIST is dropped and made again on every run.
    add(108, "re-create TO_DO_LIST", {}, [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_LIST"), s("TO_DO_ID"), s("GEN_TO_DO_ID"), kToDoList108);
    });
    add(109, "create TO_DO_INSPECTIONS", tab("TO_DO_INSPECTIONS"), [](Upgrader& u) {
        toDoTable(u, s("TO_DO_INSPECTIONS"), s("TO_DO_INSPECTIONS_ID"), s("GEN_TO_DO_INSPECTIONS_ID"),
                  kToDoInspections109);
    });
    add(110, "re-create TO_DO_LIST, create TO_DO_CATEGORY", tab("TO_DO_CATEGORY"), [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_LIST"), s("TO_DO_ID"), s("GEN_TO_DO_ID"), kToDoList110);
        toDoTable(u, s("TO_DO_CATEGORY"), s("TO_DO_CATEGORY_ID"), s("GEN_TO_DO_CATEGORY_ID"), kToDoCategory110);
    });
    // Marked by its column, so a repeated run does not add it twice.
    add(111, "add the inspector key", col("TO_DO_INSPECTIONS", "TO_DO_INSPECTIONS_BY_ID"), [](Upgrader& u) {
        u.addColumn(s("TO_DO_INSPECTIONS"), s("TO_DO_INSPECTIONS_BY_ID"), s("TO_DO_INSPECTIONS_BY_ID INTEGER NOT NULL"),
                    s("0"));
    });
    add(112, "add the check-by date", col("TO_DO_INSPECTIONS", "TO_DO_INSPECTIONS_CHECK_BY"), [](Upgrader& u) {
        u.addColumn(s("TO_DO_INSPECTIONS"), s("TO_DO_INSPECTIONS_CHECK_BY"), s("TO_DO_INSPECTIONS_CHECK_BY DATE"));
    });
    add(113, "add the default's category", col("TO_DO_DEFAULTS", "TO_DO_DEFAULTS_CATEGORY_ID"), [](Upgrader& u) {
        u.addColumn(s("TO_DO_DEFAULTS"), s("TO_DO_DEFAULTS_CATEGORY_ID"),
                    s("TO_DO_DEFAULTS_CATEGORY_ID INTEGER NOT NULL"), s("0"));
    });
    addCol(114, "PROPERTY", "PRIMARY_MGMT_CO_ID");
    addCol(115, "PROPERTY", "PRIMARY_OWNER_ID");
    addCol(116, "PROP_ADDRESS", "PRIMARY_PHONE_ID");
    addCol(117, "ENTITY", "PRIMARY_PHONE_ID");
    add(118, "re-create TO_DO_CATEGORY", {}, [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_CATEGORY"), s("TO_DO_CATEGORY_ID"), s("GEN_TO_DO_CATEGORY_ID"),
                          kToDoCategory118);
    });
    add(119, "re-create TO_DO_DEFAULTS", {}, [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_DEFAULTS"), s("TO_DO_DEFAULTS_ID"), s("GEN_TO_DO_DEFAULTS_ID"),
                          kToDoDefaults119);
    });
    add(120, "re-create TO_DO_DEFAULTS", {}, [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_DEFAULTS"), s("TO_DO_DEFAULTS_ID"), s("GEN_TO_DO_DEFAULTS_ID"),
                          kToDoDefaults120);
    });
    add(121, "re-create TO_DO_LIST", {}, [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_LIST"), s("TO_DO_ID"), s("GEN_TO_DO_ID"), kToDoList121);
    });
    add(122, "re-create TO_DO_INSPECTIONS", {}, [](Upgrader& u) {
        recreateToDoTable(u, s("TO_DO_INSPECTIONS"), s("TO_DO_INSPECTIONS_ID"), s("GEN_TO_DO_INSPECTIONS_ID"),
                          kToDoInspections122);
    });
    add(123, "create TO_DO_DEFAULT_GROUPS", tab("TO_DO_DEFAULT_GROUPS"), [](Upgrader& u) {
        toDoTable(u, s("TO_DO_DEFAULT_GROUPS"), s("TO_DO_DEFAULT_GROUPS_ID"), s("GEN_TO_DO_DEFAULT_GROUPS_ID"),
                  kToDoDefaultGroups123);
    });
    add(124, "create TO_DO_DEFAULT_CATGS", tab("TO_DO_DEFAULT_CATGS"), [](Upgrader& u) {
        toDoTable(u, s("TO_DO_DEFAULT_CATGS"), s("TO_DO_DEFAULT_CATGS_ID"), s("GEN_TO_DO_DEFAULT_CATGS_ID"),
                  kToDoDefaultCatgs124);
    });
    // The old key column is dropped before the new one is added; this step has no check mark.
    add(125, "defaults: category key to default category", {}, [](Upgrader& u) {
        u.dropColumn(s("TO_DO_DEFAULTS"), s("TO_DO_DEFAULTS_CATEGORY_ID"));
        u.addColumn(s("TO_DO_DEFAULTS"), s("TO_DO_DEFAULT_CATGS_ID"), s("TO_DO_DEFAULT_CATGS_ID INTEGER"));
    });
    add(126, "defaults: category display order", {}, [](Upgrader& u) {
        u.addColumn(s("TO_DO_DEFAULTS"), s("CATG_DISPL_ORDER"), s("CATG_DISPL_ORDER INTEGER DEFAULT 1"));
    });
    add(127, "default categories: group key", {}, [](Upgrader& u) {
        u.addColumn(s("TO_DO_DEFAULT_CATGS"), s("TO_DO_DEFAULT_GROUPS_ID"), s("TO_DO_DEFAULT_GROUPS_ID INTEGER"));
    });
    add(128, "default categories: category name", {}, [](Upgrader& u) {
        u.dropColumn(s("TO_DO_DEFAULT_CATGS"), s("TO_DO_CATEGORY_ID"));
        u.addColumn(s("TO_DO_DEFAULT_CATGS"), s("CATG_NAME"), s("CATG_NAME VARCHAR(100)"));
    });
    add(129, "default categories: display order", {}, [](Upgrader& u) {
        u.addColumn(s("TO_DO_DEFAULT_CATGS"), s("CATG_DISPL_ORDER"), s("CATG_DISPL_ORDER INTEGER DEFAULT 1"));
    });
    // CPTED_CATGS is made before TO_DO_CATEGORY is dropped.
    add(130, "create CPTED_CATGS, drop TO_DO_CATEGORY", {}, [](Upgrader& u) {
        toDoTable(u, s("CPTED_CATGS"), s("CPTED_CATGS_ID"), s("GEN_CPTED_CATGS_ID"), kCptedCatgs130);
        u.dropTable(s("TO_DO_CATEGORY"));
    });
    // Each of steps 131 to 135 makes the program's table first and only then drops the to-do table
    // it takes the place of.
    add(131, "create DEFAULT_GROUPS", {}, [](Upgrader& u) {
        u.createFreshTable(s("DEFAULT_GROUPS"));
        u.dropTable(s("TO_DO_DEFAULT_GROUPS"));
    });
    add(132, "create DEFAULT_CATGS", {}, [](Upgrader& u) {
        u.createFreshTable(s("DEFAULT_CATGS"), {s("CATG_DISPL_ORDER")});
        u.dropTable(s("TO_DO_DEFAULT_CATGS"));
    });
    add(133, "create DEFAULT_ITEMS", {}, [](Upgrader& u) {
        u.createFreshTable(s("DEFAULT_ITEMS"));
        u.dropTable(s("TO_DO_DEFAULTS"));
    });
    add(134, "create CPTED_ITEMS", {}, [](Upgrader& u) {
        u.createFreshTable(s("CPTED_ITEMS"), {s("CATG_NAME")});
        u.dropTable(s("TO_DO_LIST"));
    });
    add(135, "create CPTED_INSPECS", {}, [](Upgrader& u) {
        u.createFreshTable(s("CPTED_INSPECS"), {s("NOTE")});
        u.dropTable(s("TO_DO_INSPECTIONS"));
    });
    add(136, "DEFAULT_CATGS display order", {}, [](Upgrader& u) {
        u.addColumn(s("DEFAULT_CATGS"), s("CATG_DISPL_ORDER"));
    });
    add(137, "create PRIMARY_CATGS, drop CPTED_CATGS", {}, [](Upgrader& u) {
        u.createFreshTable(s("PRIMARY_CATGS"));
        u.dropTable(s("CPTED_CATGS"));
    });
    table(138, "PRIMARY_ITEMS");

    proc(203, "SP_FIND_PROP_MGR7");
    proc(204, "SP_FIND_PROP_COMBO3");
    proc(205, "SP_FIND_INSPEC_INFO3");

    add(303, "property: former name, name change, signs", {}, [](Upgrader& u) {
        u.addColumn(s("PROPERTY"), s("FORMER_PROP_NAME"));
        u.addColumn(s("PROPERTY"), s("DATE_OF_NAME_CHANGE"));
        u.addColumn(s("PROPERTY"), s("NUMBER_OF_SIGNS"));
    });
    // Two steps may share a number; both run whenever that number is in the range.
    proc(304, "SP_PROP_MGR_INSPEC_1");
    proc(304, "SP_FIND_INSPEC_INFO_4");
    add(305, "contact phone date", {}, [](Upgrader& u) { u.addColumn(s("CONTACT"), s("CONTACT_PH1_DATE")); });
    add(306, "inspection note", {}, [](Upgrader& u) { u.addColumn(s("CPTED_INSPECS"), s("NOTE")); });
    proc(307, "SP_STATS_1");
    proc(308, "SP_PROP_MGR_INSPEC_3");
    proc(309, "SP_PROP_MGR_INSPEC_4_ASC");
    proc(310, "SP_BY_RENEWAL_ASC");
    proc(310, "SP_BY_START_DATE_ASC");
    proc(311, "SP_BY_START_DATE_ASC_2");
    proc(312, "SP_BY_START_DATE_ASC_3");
    table(313, "PROP_PHOTOS");
    table(314, "CLASSES");
    table(315, "ATTENDEES", {s("ATTENDEES_PHONE"), s("ATTENDEE_TITLE_ID"), s("ATTENDEES_EMAIL"), s("ENTITY_ID")});
    add(316, "attendee phone", {}, [](Upgrader& u) { u.addColumn(s("ATTENDEES"), s("ATTENDEES_PHONE")); });
    table(317, "A_PHOTO_PROP", photoLaterColumns(s("A_PHOTO_PROP")));
    table(318, "A_PHOTO_MGR", photoLaterColumns(s("A_PHOTO_MGR")));
    table(319, "A_PHOTO_MGMTCO", photoLaterColumns(s("A_PHOTO_MGMTCO")));
    table(320, "A_PHOTO_OWNER", photoLaterColumns(s("A_PHOTO_OWNER")));
    table(321, "A_PHOTO_PERSON", photoLaterColumns(s("A_PHOTO_PERSON")));
    table(321, "NEW_CPTED_ITEMS");
    table(321, "NEW_DEFAULT_ITEMS");
    // The column is added without NOT NULL so existing users can keep it empty until step 325.
    add(324, "user area", {}, [](Upgrader& u) {
        // Made NOT NULL by step 325 once every user has an area.
        u.addColumn(s("DB_USERS"), s("DB_USER_AREA_ID"));
    });
    add(325, "give every user an area", {}, [](Upgrader& u) {
        // Only users still without an area: a repeated run keeps the areas given since.
        if (u.exists(s("SELECT FIRST 1 1 FROM DB_USERS WHERE DB_USER_AREA_ID IS NULL"))) {
            // Takes AREA_ID of the first row of AREA; no row, or a null key, throws AppError with
            // the message below.
            const QVariant area = u.firstValue(s("SELECT * FROM AREA"), s("AREA_ID"));
            if (!area.isValid() || area.isNull())
                throw AppError(s("The users cannot be given an area because the AREA table is empty. "
                                 "Add an area and sign on again"));
            u.dml(s("UPDATE DB_USERS SET DB_USER_AREA_ID = ? WHERE DB_USER_AREA_ID IS NULL"), {area});
        }
        // Only after every user has an area can the column become NOT NULL.
        u.setNotNull(s("DB_USERS"), s("DB_USER_AREA_ID"));
    });

    add(404, "statistics triggers on calls and reports", {}, [](Upgrader& u) {
        // Step 406 always follows and puts in the bodies with arrests.
        u.createTrigger(s("PROPERTY_AU0"), s(kPropertyAu0Step404));
        u.exec(eventsTriggerStep404(s("EVENTS_BI2"), s("BEFORE INSERT"), 1));
        u.exec(eventsTriggerStep404(s("EVENTS_BU"), s("BEFORE UPDATE"), 0));
    });
    add(405, "arrests", {}, [](Upgrader& u) {
        u.addColumn(s("PROPERTY"), s("BASELINE_ARRESTS"));
        u.addColumn(s("EVENTS"), s("NUM_ARRESTS"));
        u.addColumn(s("EVENTS"), s("ARR_CHANGE"));
        u.addColumn(s("EVENTS"), s("ARR_PCT_CHANGE"));
    });
    add(406, "statistics triggers with arrests", {}, [](Upgrader& u) {
        // Puts the program's current definitions in place of the bodies from step 404.
        u.replaceFreshTrigger(s("PROPERTY_AU0"));
        u.replaceFreshTrigger(s("EVENTS_BI2"));
        u.replaceFreshTrigger(s("EVENTS_BU"));
    });
    proc(407, "SP_STATS_2");
    table(408, "A_PHOTO_CPTED");
    add(410, "photo captions", {}, [](Upgrader& u) {
        for (const QString& t : kPhotoTables410)
            u.addColumn(t, t + QLatin1String("_CAPTION"));
    });
    add(411, "photo dates", {}, [](Upgrader& u) {
        for (const QString& t : kPhotoTables410)
            u.addColumn(t, t + QLatin1String("_DATE"));
    });
    table(412, "A_PHOTO_LARGE");
    table(413, "DEFAULT_SETTINGS");
    add(414, "people view update", {}, [](Upgrader& u) { u.replaceFreshTrigger(s("ENTITY_ENH_BU")); });
    add(416, "primary pointers from new links", {}, [](Upgrader& u) { u.createFreshTrigger(s("E_LINK_AI")); });
    procReplace(419, "SP_PROP_MGR_INSPEC_4_ASC");
    proc(424, "SP_STATS_3");

    proc(507, "SP_STATS_4");
    proc(508, "SP_FIND_PERSON_NAME_2");
    proc(509, "SP_BY_START_DATE_ASC_4");
    table(525, "SIMPLE_CPTED_GROUPS");
    table(526, "SIMPLE_CPTED_CATGS");
    table(527, "SIMPLE_CPTED_ITEMS");
    add(528, "item category name", {}, [](Upgrader& u) { u.addColumn(s("CPTED_ITEMS"), s("CATG_NAME")); });
    // C.CATG_NAME <> '' is false for an empty name and unknown for NULL, so items whose category
    // has no name stay NULL.
    add(529, "copy category names into the items", {}, [](Upgrader& u) {
        // Items already named (by this step before, or by a screen since) keep their name.
        u.dml(s("UPDATE CPTED_ITEMS I\n"
                "  SET I.CATG_NAME = (SELECT C.CATG_NAME FROM PRIMARY_CATGS C\n"
                "                     WHERE C.PRIMARY_CATGS_ID = I.CATEGORY_ID)\n"
                "  WHERE I.CATG_NAME IS NULL\n"
                "    AND EXISTS (SELECT 1 FROM PRIMARY_CATGS C\n"
                "                WHERE C.PRIMARY_CATGS_ID = I.CATEGORY_ID AND C.CATG_NAME <> '')"));
    });
    add(533, "user defaults", {}, [](Upgrader& u) {
        u.addColumn(s("DB_USERS"), s("DB_USER_DEFAULT_CITY"));
        u.addColumn(s("DB_USERS"), s("DB_USER_DEFAULT_STATE"));
        u.addColumn(s("DB_USERS"), s("DB_USER_DEFAULT_ZIP"));
    });
    table(535, "CPTED_DOCUMENT_PATHS", {s("DOCUMENT_SOURCE_TABLE"), s("DOCUMENT_SOURCE_KEY")});
    proc(536, "SP_DUPLICATE_CPTED_GROUP");
    add(542, "document owner kind", {}, [](Upgrader& u) {
        u.addColumn(s("CPTED_DOCUMENT_PATHS"), s("DOCUMENT_SOURCE_TABLE"));
    });
    add(543, "existing documents are inspection documents", {}, [](Upgrader& u) {
        // Rows that already have an owner kind keep it.
        u.dml(s("UPDATE CPTED_DOCUMENT_PATHS SET DOCUMENT_SOURCE_TABLE = 1 WHERE DOCUMENT_SOURCE_TABLE IS NULL"));
        u.setNotNull(s("CPTED_DOCUMENT_PATHS"), s("DOCUMENT_SOURCE_TABLE"));
    });
    add(544, "document owner key", {}, [](Upgrader& u) {
        u.addColumn(s("CPTED_DOCUMENT_PATHS"), s("DOCUMENT_SOURCE_KEY"));
    });
    add(545, "document owner key from the inspection", {}, [](Upgrader& u) {
        // INSPECTION_ID becomes the owner key where none is set, and the column then becomes NOT
        // NULL.
        u.dml(s("UPDATE CPTED_DOCUMENT_PATHS SET DOCUMENT_SOURCE_KEY = INSPECTION_ID "
                "WHERE DOCUMENT_SOURCE_KEY IS NULL"));
        u.setNotNull(s("CPTED_DOCUMENT_PATHS"), s("DOCUMENT_SOURCE_KEY"));
    });
    proc(546, "SP_ALL_NOTES");
    proc(547, "SP_ALL_DOCUMENTS");
    proc(550, "SP_FIND_PERSON_NAME_3");
    add(551, "APN and ID number", {}, [](Upgrader& u) {
        u.addColumn(s("PROPERTY"), s("APN"));
        u.addColumn(s("PROPERTY"), s("ID_NUM"));
    });
    add(552, "APN index", {}, [](Upgrader& u) { u.createFreshIndex(s("PROPERTY_IDX1")); });
    table(553, "AUTHORIZATIONS");
    proc(554, "SP_PROP_MGR_OWNER_AUTH_1_ASC");
    add(555, "duplicate APN exception", {}, [](Upgrader& u) { u.createFreshException(s("DUPE_APN")); });
    add(556, "duplicate APN trigger", {}, [](Upgrader& u) { u.createFreshTrigger(s("PROPERTY_BI")); });
    proc(563, "SP_PROP_MGR_OWNER_AUTH_2_ASC");
    table(566, "SLO_INFO");
    table(567, "DIV_INFO");
    table(573, "AUTH_MESSAGES");

    add(704, "attendee title, e-mail and person", {}, [](Upgrader& u) {
        u.addColumn(s("ATTENDEES"), s("ATTENDEE_TITLE_ID"), {}, {}, true);
        u.addColumn(s("ATTENDEES"), s("ATTENDEES_EMAIL"), {}, {}, true);
        u.addColumn(s("ATTENDEES"), s("ENTITY_ID"), {}, {}, true);
        // Rows given a title or a person since keep them on a repeated run.
        u.tolerant(s("UPDATE ATTENDEES SET ATTENDEE_TITLE_ID = 0 WHERE ATTENDEE_TITLE_ID IS NULL"), false);
        u.tolerant(s("UPDATE ATTENDEES SET ENTITY_ID = 0 WHERE ENTITY_ID IS NULL"), false);
        attendeeTitleBlock(u);
    });
    add(705, "attendee title key", {}, [](Upgrader& u) {
        // A refusal (titles the table does not hold) is shown and the upgrade goes on.
        u.createFreshConstraint(s("FK_ATTENDEES_1"), true);
        u.flush();
    });
    add(808, "user e-mail", {}, [](Upgrader& u) { u.addColumn(s("DB_USERS"), s("DB_USER_EMAIL")); });
    // Two steps under 809: the title block again, for databases without it, and the Streets.txt
    // file.
    add(809, "attendee titles when missing", {}, [](Upgrader& u) { attendeeTitleBlock(u); });
    add(809, "Streets.txt", {}, [](Upgrader& u) { streetsFile(u); });

    add(901, "violations", tab("VIOLATIONS"), [](Upgrader& u) {
        // The step runs only while VIOLATIONS is missing, so VIOLATIONS comes last:
        // once it stands, the rest of the step stands too, and a step cut short is
        // taken up again at the next attempt (the end pass adds what it then lacks).
        auto build = [&u](const QStringList& tables) {
            for (const QString& t : tables) {
                const schema::DdlObject& def = fresh(Kind::Table, t);
                // VIOLATORS is made without VIOLATOR_COMMENT, which step 910 adds.
                u.createTable(t, t == s("VIOLATORS") ? withoutColumns(def.sql, {s("VIOLATOR_COMMENT")}) : def.sql);
            }
            // Only the PRIMARY KEY constraints of the tables being built are made here.
            for (const schema::DdlObject* c : schema::objectsOf(Kind::Constraint))
                if (tables.contains(up(c->table)) && c->sql.contains(s("PRIMARY KEY"), Qt::CaseInsensitive))
                    u.createFreshConstraint(c->name, true);
            // GEN_VIOLATION_ID is asked for in both builds.
            u.createGenerator(s("GEN_VIOLATION_ID"), true);
            for (const schema::DdlObject* trig : schema::objectsOf(Kind::Trigger))
                if (tables.contains(up(trig->table)))
                    u.createFreshTrigger(trig->name);
            for (const QString& t : tables)
                u.insertFreshSeeds(t);
            u.flush();
        };
        build({s("VIOLATORS"), s("VIOLATION_TYPES"), s("VIOLATION_ACTIONS"), s("VIOLATION_POLICE_ACTIONS"),
               s("RESIDENT_STATUS")});
        // A build of its own, so VIOLATIONS is made only after the first build's flush.
        build({s("VIOLATIONS")});
    });
    add(910, "violator comment", {}, [](Upgrader& u) { u.addColumn(s("VIOLATORS"), s("VIOLATOR_COMMENT")); });
    procReplace(911, "CHECK_LOSERS");
    procReplace(912, "CHECK_PREVIOUS_VIOLATIONS");
    procReplace(913, "CHECK_VIOLATOR_COUNT");
    procReplace(914, "CHECK_ALL_VIOLATOR_COUNT");
    procReplace(915, "CHECK_PROP_VIOLATOR_COUNT");

    procReplace(921, "SP2_ALL_NOTES");
    procReplace(926, "SP3_ALL_NOTES");
    // Made without the topic 5 to 12 columns; steps 931 to 938 add them.
    table(928, "WMB_BUS_CONTACT_SHEET", laterContactSheetColumns());
    add(930, "contact lookups of topics 1-4", {}, [](Upgrader& u) {
        // Only the lookups of topics 1 to 4; their columns are not among those left to later
        // steps.
        for (int i = 0; i < 4; ++i)
            lookupOfTopic(u, "REC", kTopics[i]);
    });
    // Indexes 4 to 11 give topics 5 to 12 and steps 931 to 938; the topic is captured by value.
    for (int i = 4; i < 12; ++i) {
        const Topic topic = kTopics[i];
        add(926 + topic.n, "contact topic", {}, [topic](Upgrader& u) {
            lookupOfTopic(u, "REC", topic);
            const QString stem = topicStem("REC", topic);
            u.addColumn(s("WMB_BUS_CONTACT_SHEET"), stem + QLatin1String("_CK"), {}, {}, true);
            u.addColumn(s("WMB_BUS_CONTACT_SHEET"), stem + QLatin1String("_ID"), {}, {}, true);
        });
    }
    // The screening lookups cover all 12 topics with the SCR prefix, e.g. WMB_SCR1_CRIME.
    add(939, "screening sheet", {}, [](Upgrader& u) {
        u.createFreshTable(s("WMB_BUS_SCREENING_SHEET"));
        for (const Topic& topic : kTopics)
            lookupOfTopic(u, "SCR", topic);
    });
    table(940, "WMB_BUS_SCREENING_CONTACTS");
    table(941, "WMB_CALL_TRACKING_SHEET");
    add(942, "pre-defined lists take their categories and items along", {}, [](Upgrader& u) {
        // Categories and items of lists deleted before were left behind, out of
        // reach of every screen; the keys cannot be added while they are there.
        u.dml(s("DELETE FROM SIMPLE_CPTED_ITEMS I WHERE NOT EXISTS (SELECT 1 FROM SIMPLE_CPTED_CATGS C\n"
                "  WHERE C.SIMPLE_CPTED_CATGS_ID = I.SIMPLE_CPTED_CATGS_ID AND EXISTS (SELECT 1 FROM\n"
                "  SIMPLE_CPTED_GROUPS G WHERE G.SIMPLE_CPTED_GROUPS_ID = C.SIMPLE_CPTED_GROUPS_ID))"));
        u.dml(s("DELETE FROM SIMPLE_CPTED_CATGS C WHERE NOT EXISTS (SELECT 1 FROM SIMPLE_CPTED_GROUPS G\n"
                "  WHERE G.SIMPLE_CPTED_GROUPS_ID = C.SIMPLE_CPTED_GROUPS_ID)"));
        // The keys are added only after both deletes have left no orphan rows.
        u.createFreshConstraint(s("FK_SIMPLE_CPTED_CATGS_GROUP"));
        u.createFreshConstraint(s("FK_SIMPLE_CPTED_ITEMS_CATG"));
    });
    return all;
}

} // namespace

const QList<Step>& steps()
{
    // Built once, on the first call, and shared by every later call.
    static const QList<Step> table = buildSteps();
    return table;
}

} // namespace upgrade

