// The upgrade's piece of work: the catalogue as found, and statements run
// in groups, each object made only where it is missing.
#include "UpgradeNames.h"
#include "UpgradeSteps.h"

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

// Finds each GEN_ID(name, ...) call in the SQL text and returns the generator names after up, in
// order of first appearance, with no duplicates.
QStringList generatorsUsedBy(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("GEN_ID\\s*\\(\\s*([A-Za-z0-9_$]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QString g = up(it.next().captured(1));
        if (!out.contains(g))
            out << g;
    }
    return out;
}

// The items between the outer parentheses of a CREATE TABLE, split at top-level commas.
QStringList tableBody(const QString& createSql)
{
    // The body is bounded by the first '(' and the last ')', so column types with their own
    // parentheses stay inside it.
    const int open = createSql.indexOf(QLatin1Char('('));
    const int close = createSql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        throw AppError(QStringLiteral("Not a CREATE TABLE statement: %1").arg(createSql.left(60)));
    const QString body = createSql.mid(open + 1, close - open - 1);
    QStringList items;
    int depth = 0, start = 0;
    // Only commas at depth zero split the body. For example, "A INT, B NUMERIC(15,2), PRIMARY KEY
    // (A)" gives " A INT", " B NUMERIC(15,2)" and " PRIMARY KEY (A)", untrimmed.
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            items << body.mid(start, i - start);
            start = i + 1;
        }
    }
    // The text after the last top-level comma is the final item; an empty body yields one empty
    // item.
    items << body.mid(start);
    return items;
}

// Returns the leading identifier of an item after any whitespace, passed through up; an item with
// no leading identifier gives an empty string.
QString firstWordOf(const QString& item)
{
    static const QRegularExpression firstWord(QStringLiteral("^\\s*([A-Za-z0-9_$]+)"));
    return up(firstWord.match(item).captured(1));
}

// A table's key trigger is named after the table plus one of the suffixes _BI_0, _BI or _BI0,
// compared after up.
bool isKeyTriggerOf(const QString& trigger, const QString& table)
{
    const QString t = up(trigger), base = up(table);
    return t == base + QLatin1String("_BI_0") || t == base + QLatin1String("_BI") ||
           t == base + QLatin1String("_BI0");
}

} // namespace

// ---------------------------------------------------------------- Upgrader

namespace {

// Lists the column names of a CREATE TABLE: the first word of each top-level item, leaving out
// items that open a table-level clause. The example above gives A and B.
QStringList columnsOfCreate(const QString& createSql)
{
    static const QStringList clauses = {QStringLiteral("PRIMARY"), QStringLiteral("CONSTRAINT"),
                                        QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"),
                                        QStringLiteral("CHECK")};
    QStringList out;
    for (const QString& item : tableBody(createSql)) {
        const QString w = firstWordOf(item);
        if (!w.isEmpty() && !clauses.contains(w))
            out << w;
    }
    return out;
}

// Builds the "TABLE.COLUMN" key used in fields_, the same shape that loadCatalogue stores.
QString field(const QString& table, const QString& column)
{
    return up(table) + QLatin1Char('.') + up(column);
}

// Matches statements the server checks against rows already present (an added constraint or SET
// NOT NULL); flush sends held seed rows ahead of them.
bool checksRows(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\bADD\\s+CONSTRAINT\\b|\\bSET\\s+NOT\\s+NULL\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return sql.contains(re);
}

} // namespace

// Prepares the statement, binds the values positionally in order and executes it forward-only; a
// failed prepare or exec throws DbError with the driver's text. The returned query is positioned
// before its first row.
QSqlQuery runQuery(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}

// Reads the catalogue once at construction; after that, the existence checks answer from these
// sets plus the changes this upgrader records as it queues work.
Upgrader::Upgrader(Connection& db, QString programFolder, UpgradeHost host)
    : db_(db), programFolder_(std::move(programFolder)), host_(std::move(host))
{
    loadCatalogue();
}

Upgrader::~Upgrader() = default;

void Upgrader::loadCatalogue()
{
    QSqlQuery q(db_.db());
    // Names from the system tables are trimmed and upper-cased, so the lookups below compare
    // against one spelling; q is finished before each reuse.
    auto read = [&](const char* sql, const std::function<void(const QString&, const QString&)>& take) {
        if (!q.exec(QString::fromLatin1(sql)))
            throw DbError(q.lastError().text());
        while (q.next())
            take(q.value(0).toString().trimmed().toUpper(), q.value(1).toString().trimmed().toUpper());
        q.finish();
    };
    read("SELECT RDB$RELATION_NAME, '' FROM RDB$RELATIONS",
         [&](const QString& n, const QString&) { tables_.insert(n); });
    read("SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS",
         [&](const QString& t, const QString& c) { fields_.insert(t + QLatin1Char('.') + c); });
    read("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME FROM RDB$TRIGGERS",
         [&](const QString& n, const QString& t) { triggers_.insert(n, t); });
    // Trigger types, sources and activity come from a separate query that skips system triggers,
    // so triggerKinds_ holds user triggers only. A NULL inactive flag counts as active.
    if (!q.exec(QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SOURCE, "
                               "COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS "
                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        throw DbError(q.lastError().text());
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed().toUpper();
        triggerKinds_.insert(name, {q.value(1).toInt(), q.value(2).toString().toUpper()});
        if (q.value(3).toInt() != 0)
            inactiveTriggers_.insert(name);
    }
    q.finish();
    read("SELECT RDB$PROCEDURE_NAME, '' FROM RDB$PROCEDURES",
         [&](const QString& n, const QString&) { procedures_.insert(n); });
    read("SELECT RDB$GENERATOR_NAME, '' FROM RDB$GENERATORS",
         [&](const QString& n, const QString&) { generators_.insert(n); });
    read("SELECT RDB$EXCEPTION_NAME, '' FROM RDB$EXCEPTIONS",
         [&](const QString& n, const QString&) { exceptions_.insert(n); });
    read("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME FROM RDB$INDICES",
         [&](const QString& n, const QString& t) { indexes_.insert(n, t); });
    read("SELECT RDB$INDEX_NAME, '' FROM RDB$INDICES WHERE COALESCE(RDB$INDEX_INACTIVE, 0) <> 0",
         [&](const QString& n, const QString&) { inactiveIndexes_.insert(n); });
    read("SELECT RDB$CONSTRAINT_NAME, RDB$RELATION_NAME FROM RDB$RELATION_CONSTRAINTS",
         [&](const QString& n, const QString& t) { constraints_.insert(n, t); });
    loadRights();
}

// Flushes first so the query sees every queued statement; true when at least one row comes back.
bool Upgrader::exists(const QString& sql, const QVariantList& values)
{
    flush();
    QSqlQuery q = runQuery(db_.db(), sql, values);
    const bool found = q.next();
    q.finish();
    return found;
}

// Flushes first; returns the named column of the first row, or an invalid QVariant when there is
// no row.
QVariant Upgrader::firstValue(const QString& sql, const QString& column)
{
    flush();
    QSqlQuery q(db_.db());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
    const QVariant v = q.next() ? q.value(column) : QVariant();
    q.finish();
    return v;
}

// These lookups never touch the database: they read the cached sets, which already include objects
// queued but not yet run.
bool Upgrader::tableExists(const QString& table) { return tables_.contains(up(table)); }
bool Upgrader::columnExists(const QString& table, const QString& column)
{
    return fields_.contains(field(table, column));
}
bool Upgrader::triggerExists(const QString& name) { return triggers_.contains(up(name)); }
bool Upgrader::triggerOfKindExists(const QString& relation, const QString& type, const QString& bodyWord)
{
    return !triggersOfKind(relation, type, bodyWord).isEmpty();
}

// A trigger matches when it belongs to the relation, has the same phase (the first word, such as
// BEFORE) and shares at least one event. Its source must also contain bodyWord when that is given.
// For "BEFORE INSERT OR UPDATE", a "BEFORE UPDATE" trigger matches and an "AFTER INSERT" one does
// not.
QStringList Upgrader::triggersOfKind(const QString& relation, const QString& type, const QString& bodyWord,
                                     bool activeOnly)
{
    static const QRegularExpression event(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"));
    auto phase = [](const QString& t) { return t.section(QLatin1Char(' '), 0, 0).toUpper(); };
    auto events = [](const QString& t) {
        QSet<QString> out;
        for (auto it = event.globalMatch(t.toUpper()); it.hasNext();)
            out.insert(it.next().captured(1));
        return out;
    };
    const QSet<QString> wanted = events(type);
    QStringList found;
    for (auto it = triggers_.constBegin(); it != triggers_.constEnd(); ++it) {
        // Triggers added through createTrigger have no entry in triggerKinds_, so they are never
        // reported here.
        if (it.value() != up(relation) || !triggerKinds_.contains(it.key()))
            continue;
        if (activeOnly && inactiveTriggers_.contains(it.key()))
            continue;
        const auto& [code, source] = triggerKinds_.value(it.key());
        const QString have = schema::triggerTypeText(code);
        if (phase(have) != phase(type) || !events(have).intersects(wanted))
            continue;
        if (bodyWord.isEmpty() || source.contains(up(bodyWord)))
            found << it.key();
    }
    return found;
}

bool Upgrader::procedureExists(const QString& name) { return procedures_.contains(up(name)); }
bool Upgrader::generatorExists(const QString& name) { return generators_.contains(up(name)); }
bool Upgrader::indexExists(const QString& name) { return indexes_.contains(up(name)); }
bool Upgrader::indexInactive(const QString& name) { return inactiveIndexes_.contains(up(name)); }
bool Upgrader::constraintExists(const QString& name) { return constraints_.contains(up(name)); }
bool Upgrader::exceptionExists(const QString& name) { return exceptions_.contains(up(name)); }

bool Upgrader::rowExists(const QString& table, const QString& keyColumn, const QVariant& key)
{
    // A seed already queued for this key counts as present, because pending rows are not yet in
    // the table.
    if (queuedSeeds_.contains(up(table) + QLatin1Char(':') + key.toString()))
        return true;
    if (newTables_.contains(up(table)))
        return false; // created since the last commit: still empty
    return exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
}

// A column is nullable unless NOT NULL is set on the column itself or on its domain; the query
// flushes first.
bool Upgrader::columnNullable(const QString& table, const QString& column)
{
    return !exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS RF "
                                  "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                  "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ? "
                                  "AND (RF.RDB$NULL_FLAG = 1 OR F.RDB$NULL_FLAG = 1)"),
                   {up(table), up(column)});
}

// A table created since the last commit is known to be empty, which avoids a flush; otherwise one
// row is fetched.
bool Upgrader::hasRows(const QString& table)
{
    if (newTables_.contains(up(table)))
        return false;
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(table));
}

// Statements only collect in pending_ here; flush runs them. DDL also carries the grants that
// grantsForCreate derives for it.
void Upgrader::queue(const QString& sql, bool ddl, Mode mode, std::function<void()> onFailure)
{
    if (!ddl)
        newTables_.clear(); // rows may follow: what was new is committed before them
    Pending p{sql, ddl, mode, std::move(onFailure), false, {}};
    if (ddl)
        p.grants = grantsForCreate(sql);
    pending_.append(std::move(p));
}

// Queued, not run: a failure surfaces at the next flush and, in Strict mode, rethrows from there.
void Upgrader::exec(const QString& sql) { queue(sql, true, Mode::Strict); }

// Commits everything queued, then runs the statement on its own; a failure propagates to the
// caller.
void Upgrader::execNow(const QString& sql)
{
    flush();
    trace(sql, [&] { fb::executeImmediate(db_.db(), sql); });
}

// Whether WM_UPGRADE_TRACE is set is read once per process; when it is, each run is logged with
// its elapsed milliseconds and up to 70 characters of SQL. A run that throws is not logged.
void Upgrader::trace(const QString& sql, const std::function<void()>& run)
{
    static const bool on = qEnvironmentVariableIsSet("WM_UPGRADE_TRACE");
    QElapsedTimer t;
    t.start();
    run();
    if (on)
        qInfo("%lld ms  %s", t.elapsed(), qPrintable(sql.left(70).simplified()));
}

void Upgrader::flush()
{
    // Consecutive DDL statements share one transaction; rows are written in a
    // transaction of their own after the DDL they need is committed. Seed rows
    // of new tables wait past further DDL until other rows are written.
    while (!pending_.isEmpty()) {
        // The kind of the first pending statement decides the group. For example, [CREATE T, seed
        // T:1, ALTER U, ADD CONSTRAINT on T, UPDATE] runs CREATE T and ALTER U first. It then runs
        // the seed, then the constraint, then the UPDATE.
        QList<Pending> group, seeds;
        const bool ddl = pending_.first().ddl;
        while (!pending_.isEmpty()) {
            const Pending& p = pending_.first();
            if (ddl && !seeds.isEmpty() && checksRows(p.sql))
                break; // a key or NOT NULL checks the rows: the seeds go first
            if (ddl && p.seed)
                seeds << p;
            else if (p.ddl == ddl)
                group << p;
            else
                break;
            pending_.removeFirst();
        }
        // Held seeds go back to the front, so they form the next row group before any further DDL.
        pending_ = seeds + pending_;
        runGroup(group);
    }
    // Everything is committed now, so no table counts as new and no seed is pending any longer.
    newTables_.clear();
    queuedSeeds_.clear();
}

void Upgrader::runGroup(QList<Pending> group)
{
    while (!group.isEmpty()) {
        QStringList sql;
        for (const Pending& p : group)
            sql << withGrants(p);
        int failed = -1;
        try {
            // The whole group goes as one batch with its grants, and a success returns at once.
            trace(sql.join(QLatin1String(" | ")), [&] { fb::executeImmediateBatch(db_.db(), sql); });
            return;
        } catch (const DbError& e) {
            // Nothing of the group stayed. The batch names the failing statement
            // by its first line: the statements before it go again as a group.
            const QString first = e.message().section(QStringLiteral("\nStatement: "), -1);
            // The failing statement is found by comparing its first trimmed line with the text
            // after the last "\nStatement: " in the message.
            for (int i = 0; i < group.size() && failed < 0; ++i)
                if (group.at(i).sql.trimmed().section(QLatin1Char('\n'), 0, 0) == first)
                    failed = i;
        }
        // When no statement matches, each runs alone so that its own mode decides what its failure
        // does.
        if (failed < 0) {
            for (const Pending& p : group)
                runOne(p);
            return;
        }
        // For a group of five where the third fails: the first two run again as a group, the third
        // runs alone, then the loop continues with the last two.
        if (failed > 0)
            runGroup(group.mid(0, failed));
        runOne(group.at(failed));
        group = group.mid(failed + 1);
    }
}

// Runs one statement (as a batch when it has grants). On DbError it calls onFailure first, then
// acts by mode.
void Upgrader::runOne(const Pending& p)
{
    try {
        trace(p.sql, [&] {
            if (p.grants.isEmpty())
                fb::executeImmediate(db_.db(), p.sql);
            else
                fb::executeImmediateBatch(db_.db(), withGrants(p));
        });
    } catch (const DbError& e) {
        if (p.onFailure)
            p.onFailure();
        switch (p.mode) {
        case Mode::Strict:
            // A strict failure drops all queued work and the new-table and seed records before
            // rethrowing, so nothing half-queued runs later.
            pending_.clear();
            newTables_.clear();
            queuedSeeds_.clear();
            throw;
        case Mode::Tolerant:
            ui().message(e.message(), appTitle(), MsgIcon::None);
            break;
        case Mode::Collect:
            // The collect helpers' onFailure has already appended what was refused, so refused_
            // grows in pairs of name and message.
            refused_ << e.message();
            break;
        case Mode::Deferrable:
            break;
        }
    }
}

// Flushes, then runs the parameterised statement immediately; an error propagates as DbError.
void Upgrader::dml(const QString& sql, const QVariantList& values)
{
    flush();
    trace(sql, [&] { runQuery(db_.db(), sql, values); });
}

void Upgrader::tolerant(const QString& sql, bool ddl) { queue(sql, ddl, Mode::Tolerant); }

void Upgrader::collect(const QString& sql, const QString& what)
{
    queue(sql, true, Mode::Collect, [this, what] { refused_ << what; });
}

// Appended as a seed row rather than through queue, so newTables_ survives and flush may hold the
// row past later DDL.
void Upgrader::collectRow(const QString& sql, const QString& what)
{
    pending_.append(Pending{sql, false, Mode::Collect, [this, what] { refused_ << what; }, true, {}});
}

// Only widens: the target width comes from the schema's VARCHAR(n), and a definition that is not
// VARCHAR or a missing column changes nothing. With 40 in the database and 60 in the schema,
// VARCHAR(60) is queued; with 80 in the database, nothing is.
void Upgrader::widenColumn(const QString& table, const QString& column)
{
    static const QRegularExpression varchar(QStringLiteral("\\bVARCHAR\\s*\\((\\d+)\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = varchar.match(schema::columnDefinition(table, column));
    if (!m.hasMatch() || !columnExists(table, column))
        return;
    const int width = m.captured(1).toInt();
    const QVariant have = firstValue(
        QStringLiteral(
            "SELECT F.RDB$CHARACTER_LENGTH AS W FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2' AND F.RDB$FIELD_TYPE = 37")
            .arg(up(table), up(column)),
        QStringLiteral("W"));
    if (have.isValid() && !have.isNull() && have.toInt() < width)
        exec(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)").arg(table, column).arg(width));
}

// Flushes so that collected failures are recorded, then joins each pair as "what: message"; an
// unpaired last entry is dropped.
QStringList Upgrader::takeRefused()
{
    flush();
    QStringList out;
    for (int i = 0; i + 1 < refused_.size(); i += 2)
        out << refused_.at(i) + QLatin1String(": ") + refused_.at(i + 1);
    refused_.clear();
    return out;
}

// The table, its new and created-here marks and the columns parsed from the SQL are recorded
// before the statement runs, so later checks see them.
void Upgrader::createTable(const QString& table, const QString& sql)
{
    if (tableExists(table))
        return;
    exec(sql);
    tables_.insert(up(table));
    newTables_.insert(up(table));
    createdHere_.insert(up(table));
    for (const QString& c : columnsOfCreate(sql))
        fields_.insert(field(table, c));
}

// Columns in laterColumns are left out so that addColumn can add them afterwards. The schema's key
// triggers for the table follow, each after the generators it uses, and then the table's seed
// rows.
void Upgrader::createFreshTable(const QString& table, const QStringList& laterColumns)
{
    const schema::DdlObject& t = fresh(Kind::Table, table);
    createTable(table, laterColumns.isEmpty() ? t.sql : withoutColumns(t.sql, laterColumns));
    for (const schema::DdlObject* trig : schema::objectsOf(Kind::Trigger)) {
        if (up(trig->table) != up(table) || !isKeyTriggerOf(trig->name, table))
            continue;
        for (const QString& g : generatorsUsedBy(trig->sql))
            createGenerator(g);
        createFreshTrigger(trig->name);
    }
    insertFreshSeeds(table);
}

// Uses the schema's text when the generator is listed there, else a plain CREATE GENERATOR. It is
// marked as existing at once; a failure removes the mark and, in a tolerant run, records the name
// in passedOver_.
void Upgrader::createGenerator(const QString& name, bool tolerantRun)
{
    if (generatorExists(name))
        return;
    const schema::DdlObject* g = schema::find(Kind::Generator, name);
    const QString sql = g ? g->sql : QStringLiteral("CREATE GENERATOR %1").arg(name);
    generators_.insert(up(name));
    queue(sql, true, tolerantRun ? Mode::Tolerant : Mode::Strict, [this, name, tolerantRun] {
        generators_.remove(up(name));
        if (tolerantRun)
            passedOver_.insert(up(name));
    });
}

// The table is read from the "FOR name" clause of the SQL so that dropTable can forget the trigger
// with its table.
void Upgrader::createTrigger(const QString& name, const QString& sql)
{
    if (triggerExists(name))
        return;
    static const QRegularExpression forTable(QStringLiteral("\\bFOR\\s+([A-Za-z0-9_$]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    triggers_.insert(up(name), up(forTable.match(sql).captured(1)));
    exec(sql);
}

void Upgrader::createFreshTrigger(const QString& name)
{
    if (!triggerExists(name))
        createTrigger(name, fresh(Kind::Trigger, name).sql);
}

void Upgrader::createFreshProcedure(const QString& name)
{
    if (!procedureExists(name))
        replaceFreshProcedure(name);
}

// A failure raises no error: the name is added to deferred_ once, and procedures_ keeps the name.
void Upgrader::replaceFreshProcedure(const QString& name)
{
    procedures_.insert(up(name));
    queue(fresh(Kind::Procedure, name).sql, true, Mode::Deferrable, [this, name] {
        if (!deferred_.contains(name))
            deferred_ << name;
    });
}

void Upgrader::replaceFreshTrigger(const QString& name)
{
    // Its text makes it active.
    inactiveTriggers_.remove(up(name));
    exec(fresh(Kind::Trigger, name).sql);
}

// Marked as existing while queued; a failure removes the mark, records the name in passedOver_ and
// adds the trigger's kind and name to refused_.
void Upgrader::collectTrigger(const QString& name)
{
    if (triggerExists(name))
        return;
    const schema::DdlObject& o = fresh(Kind::Trigger, name);
    triggers_.insert(up(name), up(o.table));
    const QString what = schema::kindName(Kind::Trigger) + QLatin1Char(' ') + o.name;
    queue(o.sql, true, Mode::Collect, [this, name, what] {
        triggers_.remove(up(name));
        passedOver_.insert(up(name));
        refused_ << what;
    });
}

// No-ops when the trigger is absent or already inactive; the cached state changes before the
// statement is queued.
void Upgrader::deactivateTrigger(const QString& name)
{
    if (!triggerExists(name) || inactiveTriggers_.contains(up(name)))
        return;
    inactiveTriggers_.insert(up(name));
    exec(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(up(name)));
}

void Upgrader::activateTrigger(const QString& name)
{
    if (!triggerExists(name) || !inactiveTriggers_.contains(up(name)))
        return;
    inactiveTriggers_.remove(up(name));
    exec(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(up(name)));
}

void Upgrader::activateIndex(const QString& name)
{
    if (!indexExists(name) || !inactiveIndexes_.contains(up(name)))
        return;
    inactiveIndexes_.remove(up(name));
    exec(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(up(name)));
}

// Forgets the index and its inactive mark before queuing the drop; an unknown name does nothing.
void Upgrader::dropIndex(const QString& name)
{
    if (!indexExists(name))
        return;
    indexes_.remove(up(name));
    inactiveIndexes_.remove(up(name));
    exec(QStringLiteral("DROP INDEX %1").arg(up(name)));
}

void Upgrader::createFreshIndex(const QString& name)
{
    if (indexExists(name))
        return;
    const schema::DdlObject& o = fresh(Kind::Index, name);
    indexes_.insert(up(name), up(o.table));
    exec(o.sql);
}

// Same bookkeeping as collectTrigger, with "index NAME" as the refused entry.
void Upgrader::collectIndex(const QString& name, const QString& table, const QString& sql)
{
    if (indexExists(name))
        return;
    indexes_.insert(up(name), up(table));
    const QString what = QStringLiteral("index ") + up(name);
    queue(sql, true, Mode::Collect, [this, name, what] {
        indexes_.remove(up(name));
        passedOver_.insert(up(name));
        refused_ << what;
    });
}

// A strict failure rethrows from flush; a tolerant one removes the mark and records the name in
// passedOver_.
void Upgrader::createFreshConstraint(const QString& name, bool tolerantRun)
{
    if (constraintExists(name))
        return;
    const schema::DdlObject& o = fresh(Kind::Constraint, name);
    constraints_.insert(up(name), up(o.table));
    queue(o.sql, true, tolerantRun ? Mode::Tolerant : Mode::Strict, [this, name, tolerantRun] {
        constraints_.remove(up(name));
        if (tolerantRun)
            passedOver_.insert(up(name));
    });
}

void Upgrader::createFreshException(const QString& name)
{
    if (exceptionExists(name))
        return;
    exceptions_.insert(up(name));
    exec(fresh(Kind::Exception, name).sql);
}

// Each seed's key is the part of its name after the first ':' and is bound to the table's first
// schema column. For example, "T:3" gives the key 3. A table with no schema columns gets no seeds.
void Upgrader::insertFreshSeeds(const QString& table, bool tolerantRun)
{
    const QStringList cols = schema::columnNames(table);
    for (const schema::DdlObject* s : schema::objectsOf(Kind::Seed)) {
        if (up(s->table) != up(table) || cols.isEmpty())
            continue;
        const QString key = s->name.section(QLatin1Char(':'), 1);
        insertRow(table, cols.first(), key.toInt(), s->sql, tolerantRun);
    }
}

// Only tables created in this run receive seeds. The "TABLE:key" mark lets rowExists answer true
// before the row is written.
void Upgrader::insertRow(const QString& table, const QString& keyColumn, const QVariant& key,
                         const QString& sql, bool tolerantRun)
{
    if (!createdHere(table) || rowExists(table, keyColumn, key))
        return;
    queuedSeeds_.insert(up(table) + QLatin1Char(':') + key.toString());
    pending_.append(Pending{sql, false, tolerantRun ? Mode::Tolerant : Mode::Strict, {}, true, {}});
}

void Upgrader::addColumn(const QString& table, const QString& column, const QString& definition,
                         const QString& fill, bool tolerantRun)
{
    if (columnExists(table, column))
        return;
    // An explicit definition wins over the schema's; without either, it throws AppError.
    QString def = definition.isEmpty() ? schema::columnDefinition(table, column) : definition;
    if (def.isEmpty())
        throw AppError(QStringLiteral("The upgrade has no definition of column %1.%2").arg(table, column));
    // The server refuses a NOT NULL column on a table that holds rows: add it
    // nullable, fill it, then make it NOT NULL.
    static const QRegularExpression notNull(QStringLiteral("\\s+NOT\\s+NULL\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // For example, "X INTEGER NOT NULL" on a table with rows queues "X INTEGER"; with fill "0" the
    // NULLs become 0, then SET NOT NULL follows. Without a fill the column stays nullable.
    const bool deferNotNull = def.contains(notNull) && hasRows(table);
    if (deferNotNull)
        def.remove(notNull);
    fields_.insert(field(table, column));
    queue(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, def), true,
          tolerantRun ? Mode::Tolerant : Mode::Strict,
          [this, table, column] { fields_.remove(field(table, column)); });
    if (deferNotNull && !fill.isEmpty()) {
        // dml flushes, so the ADD is committed before the UPDATE runs.
        dml(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(table, column, fill));
        setNotNull(table, column);
    }
}

void Upgrader::setNotNull(const QString& table, const QString& column)
{
    const QString def = schema::columnDefinition(table, column);
    // NOT NULL is wanted when the schema says so or has no definition of the column; an absent or
    // already NOT NULL column is left alone.
    const bool wanted = def.isEmpty() || def.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive);
    if (!wanted || !columnExists(table, column) || !columnNullable(table, column))
        return;
    exec(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL").arg(table, column));
}

void Upgrader::dropTable(const QString& table)
{
    if (!tableExists(table))
        return;
    const QString t = up(table);
    // A table may not be dropped in the transaction that created it.
    if (newTables_.contains(t))
        flush();
    exec(QStringLiteral("DROP TABLE %1").arg(table));
    tables_.remove(t);
    older_.remove(QStringLiteral("TABLE:") + t); // made again, it is granted as new
    const QString prefix = t + QLatin1Char('.');
    // The table's cached columns, and the triggers, indexes and constraints recorded for it, are
    // forgotten with it.
    for (auto it = fields_.begin(); it != fields_.end();)
        it = it->startsWith(prefix) ? fields_.erase(it) : std::next(it);
    for (QHash<QString, QString>* owned : {&triggers_, &indexes_, &constraints_})
        for (auto it = owned->begin(); it != owned->end();)
            it = it.value() == t ? owned->erase(it) : std::next(it);
}

void Upgrader::dropColumn(const QString& table, const QString& column)
{
    if (!columnExists(table, column))
        return;
    // Runs at once after a flush rather than being queued.
    execNow(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column));
    fields_.remove(field(table, column));
}

// Rebuilds a CREATE TABLE without the named columns and throws AppError unless every one is found.
// "CREATE TABLE T (A INT, B INT, C INT)" without B becomes "CREATE TABLE T (\n  A INT,\n  C
// INT\n)".
QString withoutColumns(const QString& createSql, const QStringList& columns)
{
    QStringList wanted;
    for (const QString& c : columns)
        wanted << up(c);
    QStringList kept, removed;
    for (const QString& item : tableBody(createSql)) {
        const QString name = firstWordOf(item);
        if (wanted.contains(name))
            removed << name;
        else
            kept << item.trimmed();
    }
    if (removed.size() != wanted.size())
        throw AppError(QStringLiteral("Columns %1 not found in: %2")
                           .arg(columns.join(QLatin1String(", ")), createSql.left(60)));
    const int open = createSql.indexOf(QLatin1Char('('));
    const int close = createSql.lastIndexOf(QLatin1Char(')'));
    return createSql.left(open + 1) + QLatin1String("\n  ") + kept.join(QLatin1String(",\n  ")) +
           QLatin1String("\n") + createSql.mid(close);
}

} // namespace upgrade
