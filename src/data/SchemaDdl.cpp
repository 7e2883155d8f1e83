/*
 * Builds the schema's statement list once, on first use, by letting the table, trigger, procedure
 * and seed builders append to one Builder, then stable-sorting the objects into creation phases so
 * each phase keeps the order its objects were added in. The public lookups all read that cached
 * list, or the per-table column map that table() filled while the tables were added. createText
 * and alterText rewrite the stored "CREATE OR ALTER" head of procedures and triggers into the form
 * an upgrade step needs.
 */
#include "SchemaDdl.h"

#include "SchemaBuild.h"

#include <QRegularExpression>
#include <algorithm>

namespace schema {

namespace detail {

// Each column is recorded under the upper-cased table name, its name taken as the first word of
// the whitespace-collapsed definition: "note_title   varchar(100)" gives name NOTE_TITLE and
// definition "note_title varchar(100)". Lines in extra, such as keys, go into the statement but
// not into the column list.
void Builder::table(const QString& name, const QStringList& cols, const QStringList& extra)
{
    QList<Column>& list = columns[name.toUpper()];
    QStringList lines;
    for (const QString& c : cols) {
        const QString def = c.simplified();
        list.append(Column{def.section(QLatin1Char(' '), 0, 0).toUpper(), def});
        lines << QStringLiteral("    ") + def;
    }
    for (const QString& e : extra)
        lines << QStringLiteral("    ") + e;
    add(Kind::Table, name, {}, QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(name, lines.join(QStringLiteral(",\n"))));
}

// The key is prepended as "INTEGER NOT NULL" and declared the primary key, and a "<name>_BI_0"
// trigger fills it from gen. The generator is added here only when createGenerator is set.
void Builder::keyedTable(const QString& name, const QString& key, const QString& gen, const QStringList& cols,
                         bool createGenerator)
{
    if (createGenerator)
        generator(gen);
    QStringList all;
    all << key + QStringLiteral(" INTEGER NOT NULL");
    all << cols;
    table(name, all, {QStringLiteral("PRIMARY KEY (%1)").arg(key)});
    keyTrigger(name + QStringLiteral("_BI_0"), name, key, gen);
}

// The first arg() fills %1 and %2 with key and gen, the second fills the remaining %3 with
// increment. Key EVENT_ID, gen GEN_EVENT_ID and increment 1 give "NEW.EVENT_ID =
// GEN_ID(GEN_EVENT_ID, 1)", run only when the insert left the key null, so an explicit key is
// kept.
void Builder::keyTrigger(const QString& triggerName, const QString& table, const QString& key, const QString& gen,
                         const QString& positionClause, int increment)
{
    QString header = QStringLiteral("ACTIVE BEFORE INSERT");
    if (!positionClause.isEmpty())
        header += QLatin1Char(' ') + positionClause;
    trigger(triggerName, table, header,
            QStringLiteral("BEGIN\n  IF (NEW.%1 IS NULL) THEN\n    NEW.%1 = GEN_ID(%2, %3);\nEND").arg(key, gen).arg(increment));
}

} // namespace detail

namespace {

// Creation order differs from the enum order: constraints (3) come before indexes (4), procedures
// (6) before triggers (7), and seeds and Other statements come last.
int phase(Kind k)
{
    switch (k) {
    case Kind::Exception: return 0;
    case Kind::Generator: return 1;
    case Kind::Table: return 2;
    case Kind::Constraint: return 3;
    case Kind::Index: return 4;
    case Kind::View: return 5;
    case Kind::Procedure: return 6;
    case Kind::Trigger: return 7;
    case Kind::Seed: return 8;
    case Kind::Other: return 9;
    }
    // Reached only for a value outside the enum, which then sorts after every real kind.
    return 10;
}

struct Schema {
    QList<DdlObject> objects;
    QMap<QString, QList<detail::Column>> columns;
};

const Schema& built()
{
    // The lambda runs once, at the first call, and the static keeps the result for the life of the
    // program. Every pointer and reference handed out below points into it.
    static const Schema s = [] {
        detail::Builder b;
        detail::addTables(b);
        detail::addTriggers(b);
        detail::addProcedures(b);
        detail::addSeeds(b);
        // A stable sort keeps the order in which the builders added the objects within each phase.
        std::stable_sort(b.objects.begin(), b.objects.end(),
                         [](const DdlObject& x, const DdlObject& y) { return phase(x.kind) < phase(y.kind); });
        return Schema{b.objects, b.columns};
    }();
    return s;
}

} // namespace

const QList<DdlObject>& freshSchema() { return built().objects; }

// Only the query is upper-cased, so a match relies on the stored names being upper case. The
// search is linear over every object.
const DdlObject* find(Kind kind, const QString& name)
{
    const QString n = name.toUpper();
    for (const DdlObject& o : built().objects)
        if (o.kind == kind && o.name == n)
            return &o;
    return nullptr;
}

QList<const DdlObject*> objectsOf(Kind kind)
{
    QList<const DdlObject*> r;
    for (const DdlObject& o : built().objects)
        if (o.kind == kind)
            r.append(&o);
    return r;
}

// The definition comes back as recorded, collapsed but not upper-cased. An unknown table or column
// gives an empty string.
QString columnDefinition(const QString& table, const QString& column)
{
    const auto it = built().columns.constFind(table.toUpper());
    if (it == built().columns.constEnd())
        return {};
    for (const detail::Column& c : *it)
        if (c.name == column.toUpper())
            return c.definition;
    return {};
}

QStringList columnNames(const QString& table)
{
    QStringList r;
    // value() yields an empty list for an unknown table, so the result is then empty.
    for (const detail::Column& c : built().columns.value(table.toUpper()))
        r << c.name;
    return r;
}

QString createText(const DdlObject& object)
{
    if (object.kind != Kind::Procedure && object.kind != Kind::Trigger)
        return object.sql;
    QString s = object.sql;
    // The pattern is anchored at the start, so a text that does not begin with "CREATE OR ALTER"
    // comes back unchanged.
    static const QRegularExpression re(QStringLiteral("^CREATE OR ALTER\\s+"));
    return s.replace(re, QStringLiteral("CREATE "));
}

QString alterText(const DdlObject& object)
{
    if (object.kind != Kind::Procedure && object.kind != Kind::Trigger)
        return object.sql;
    QString s = object.sql;
    static const QRegularExpression re(QStringLiteral("^CREATE OR ALTER\\s+"));
    s.replace(re, QStringLiteral("ALTER "));
    // ALTER TRIGGER takes no table.
    static const QRegularExpression forTable(QStringLiteral("^(ALTER TRIGGER \\S+) FOR \\S+"));
    // The FOR clause can only be dropped after the head has become "ALTER TRIGGER". "CREATE OR
    // ALTER TRIGGER X FOR T ACTIVE ..." becomes "ALTER TRIGGER X ACTIVE ...", and procedures never
    // match this pattern.
    return s.replace(forTable, QStringLiteral("\\1"));
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Exception: return QStringLiteral("EXCEPTION");
    case Kind::Generator: return QStringLiteral("GENERATOR");
    case Kind::Table: return QStringLiteral("TABLE");
    case Kind::Index: return QStringLiteral("INDEX");
    case Kind::Constraint: return QStringLiteral("CONSTRAINT");
    case Kind::View: return QStringLiteral("VIEW");
    case Kind::Trigger: return QStringLiteral("TRIGGER");
    case Kind::Procedure: return QStringLiteral("PROCEDURE");
    case Kind::Seed: return QStringLiteral("SEED");
    case Kind::Other: return QStringLiteral("OTHER");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace schema
