/*
 * Reads a Firebird database's user-defined schema from its RDB$ system tables into a Catalogue,
 * and lists the differences between two catalogues as readable lines. readCatalogue runs one query
 * per object kind through run(), which throws DbError on failure. It normalises every value with
 * str() and typeText(), so a catalogue read from a live database can be compared textually with an
 * expected one. compareCatalogues first checks which names exist on each side, then compares the
 * details of objects present on both sides. Indexes and constraints with system-made names are
 * matched by what they cover.
 */
#include "SchemaCatalogue.h"

#include "Errors.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace schema {

namespace {

// Every result is read once from front to back, hence forward-only. A failed statement throws
// DbError carrying the engine's message and the SQL text, so callers never check errors
// themselves.
QSqlQuery run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql);
    return q;
}

// Null becomes an empty string, and byte-array values are decoded as UTF-8. Every result is
// trimmed, so names and sources compare without surrounding blanks.
QString str(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray()).trimmed();
    return v.toString().trimmed();
}

// Type text from RDB$FIELDS columns.
QString typeText(int type, int subType, int length, int precision, int scale, int charLength, bool computed)
{
    // Computed columns are reported only as COMPUTED, so their expressions and result types never
    // take part in a comparison.
    if (computed)
        return QStringLiteral("COMPUTED");
    // An integer type is shown as NUMERIC, or DECIMAL for subtype 2, when its scale is negative or
    // its subtype is 1 or 2; the scale is negated. Type 8 with subtype 1, precision 9 and scale -2
    // gives NUMERIC(9,2), while subtype 0 with scale 0 stays INTEGER.
    auto exact = [&](const char* base) {
        if (scale < 0 || subType == 1 || subType == 2)
            return QStringLiteral("%1(%2,%3)")
                .arg(subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
                .arg(precision)
                .arg(-scale);
        return QString::fromLatin1(base);
    };
    // Codes not listed fall through to "TYPE" followed by the number, so an unknown type still
    // yields a stable text that two catalogues can compare.
    switch (type) {
    case 7: return exact("SMALLINT");
    case 8: return exact("INTEGER");
    case 16: return exact("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    // Character lengths use the character count and fall back to the byte length when that count
    // is zero or null. For example, charLength 0 and length 10 give CHAR(10).
    case 14: return QStringLiteral("CHAR(%1)").arg(charLength > 0 ? charLength : length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(charLength > 0 ? charLength : length);
    case 261: return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    default: return QStringLiteral("TYPE%1").arg(type);
    }
}

// Drops a leading DEFAULT keyword in any case, so "DEFAULT 0" and "default 0" both become "0";
// mid(7) skips exactly the seven letters of the keyword.
QString stripDefault(const QString& source)
{
    QString s = source.trimmed();
    if (s.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        s = s.mid(7).trimmed();
    return s;
}

// These are the seven RDB$FIELDS columns that typeAt() reads, in order. Both type-describing
// queries splice this text in, so the offsets agree.
const char* kFieldCols = "F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_PRECISION, "
                         "F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH, F.RDB$COMPUTED_BLR";

// Reads seven consecutive columns starting at `first` in the order of kFieldCols. Null numbers
// read as 0, and a non-null computed BLR marks the column as computed.
QString typeAt(const QSqlQuery& q, int first)
{
    return typeText(q.value(first).toInt(), q.value(first + 1).toInt(), q.value(first + 2).toInt(),
                    q.value(first + 3).toInt(), q.value(first + 4).toInt(), q.value(first + 5).toInt(),
                    !q.value(first + 6).isNull());
}

} // namespace

// Decodes after adding one to the value. Bit 0 of the sum chooses AFTER when set, and each two-bit
// field at bits 1-2, 3-4 and 5-6 names INSERT, UPDATE or DELETE for 1, 2 or 3. Value 1 gives 2,
// which is BEFORE INSERT. Value 17 gives 18 (binary 10010), which is BEFORE INSERT OR UPDATE.
QString triggerTypeText(qint64 value)
{
    static const char* const actions[] = {"", "INSERT", "UPDATE", "DELETE"};
    QString s = ((value + 1) & 1) ? QStringLiteral("AFTER") : QStringLiteral("BEFORE");
    QStringList acts;
    for (int slot = 1; slot <= 3; ++slot) {
        // A zero field is skipped, so unused slots add no action.
        const qint64 a = ((value + 1) >> (slot * 2 - 1)) & 3;
        if (a)
            acts << QString::fromLatin1(actions[a]);
    }
    return s + QLatin1Char(' ') + acts.join(QStringLiteral(" OR "));
}

namespace {

// Names with these prefixes count as system-made. compareCatalogues keys such indexes and
// constraints by signature alone, so generated names that differ between two databases are not
// reported.
bool systemName(const QString& name)
{
    return name.startsWith(QLatin1String("RDB$")) || name.startsWith(QLatin1String("INTEG_"));
}

} // namespace

// Only the argument is upper-cased before comparing it with the stored names, so a lower-case
// request finds an upper-case column. The search is linear, returns null when nothing matches, and
// the pointer stays valid only while `columns` is unchanged.
const CatalogueColumn* CatalogueTable::column(const QString& columnName) const
{
    for (const CatalogueColumn& c : columns)
        if (c.name == columnName.toUpper())
            return &c;
    return nullptr;
}

// Views are left out. Names come in the order of the tables container, and viewNames() keeps the
// same order for views.
QStringList Catalogue::tableNames() const
{
    QStringList r;
    for (const CatalogueTable& t : tables)
        if (!t.isView)
            r << t.name;
    return r;
}

QStringList Catalogue::viewNames() const
{
    QStringList r;
    for (const CatalogueTable& t : tables)
        if (t.isView)
            r << t.name;
    return r;
}

// Each block below runs one query and fills one member of the catalogue. A DbError from run()
// aborts the whole read. The filter COALESCE(RDB$SYSTEM_FLAG, 0) = 0 keeps user objects and counts
// a null flag as user-made.
Catalogue readCatalogue(QSqlDatabase& db)
{
    Catalogue c;
    {
        QSqlQuery q = run(db, QStringLiteral("SELECT RDB$RELATION_NAME, IIF(RDB$VIEW_BLR IS NULL, 0, 1) FROM RDB$RELATIONS "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        // Relations are read first because the column pass below attaches columns only to
        // relations already in the map.
        while (q.next()) {
            CatalogueTable t;
            t.name = str(q.value(0));
            t.isView = q.value(1).toInt() == 1;
            c.tables.insert(t.name, t);
        }
    }
    {
        // Rows are ordered by relation and position, so appending keeps each table's columns in
        // their defined order. NOT NULL and the default come from the column itself, or from its
        // domain when the column leaves them null.
        QSqlQuery q = run(db, QStringLiteral("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, RF.RDB$FIELD_POSITION, "
                                             "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
                                             "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE), %1 "
                                             "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                             "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                             "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 "
                                             "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION")
                                  .arg(QLatin1String(kFieldCols)));
        while (q.next()) {
            const QString table = str(q.value(0));
            auto it = c.tables.find(table);
            // Columns of relations that the first pass did not read are skipped.
            if (it == c.tables.end())
                continue;
            CatalogueColumn col;
            col.name = str(q.value(1));
            col.position = q.value(2).toInt();
            col.notNull = q.value(3).toInt() != 0;
            col.defaultValue = stripDefault(str(q.value(4)));
            col.type = typeAt(q, 5);
            it->columns.append(col);
        }
    }
    {
        QSqlQuery q = run(db, QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, "
                                             "RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE "
                                             "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (q.next()) {
            CatalogueTrigger t;
            t.name = str(q.value(0));
            t.table = str(q.value(1));
            t.type = triggerTypeText(q.value(2).toLongLong());
            t.position = q.value(3).toInt();
            // A trigger counts as active when its inactive flag is 0 or null.
            t.active = q.value(4).toInt() == 0;
            t.source = str(q.value(5));
            c.triggers.insert(t.name, t);
        }
    }
    {
        // Packaged procedures are left out here and in the parameter query, so parameters only
        // ever attach to stand-alone procedures.
        QSqlQuery q = run(db, QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"));
        while (q.next()) {
            CatalogueProcedure p;
            p.name = str(q.value(0));
            p.source = str(q.value(1));
            c.procedures.insert(p.name, p);
        }
    }
    {
        // Rows are ordered by parameter kind, then by parameter number, so inputs and outputs each
        // keep their declared order.
        QSqlQuery q = run(db, QStringLiteral("SELECT PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_NAME, PP.RDB$PARAMETER_TYPE, "
                                             "%1 FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F "
                                             "ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
                                             "WHERE PP.RDB$PACKAGE_NAME IS NULL "
                                             "ORDER BY PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER")
                                  .arg(QLatin1String(kFieldCols)));
        while (q.next()) {
            auto it = c.procedures.find(str(q.value(0)));
            if (it == c.procedures.end())
                continue;
            // The type starts at column 3, after the procedure name, parameter name and kind. Kind
            // 0 goes to inputs and any other value to outputs.
            CatalogueParameter p{str(q.value(1)), typeAt(q, 3)};
            (q.value(2).toInt() == 0 ? it->inputs : it->outputs).append(p);
        }
    }
    {
        // All names are collected before any GEN_ID query runs, so the listing query is fully read
        // before another statement uses the connection. GEN_ID with 0 reads the current value
        // without changing it, and a missing row is recorded as 0.
        QStringList names;
        QSqlQuery q = run(db, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (q.next())
            names << str(q.value(0));
        for (const QString& n : names) {
            QSqlQuery v = run(db, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(n));
            c.generators.insert(n, v.next() ? v.value(0).toLongLong() : 0);
        }
    }
    {
        QSqlQuery q = run(db, QStringLiteral("SELECT RDB$EXCEPTION_NAME, RDB$MESSAGE FROM RDB$EXCEPTIONS "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (q.next())
            c.exceptions.insert(str(q.value(0)), str(q.value(1)));
    }
    {
        // The LEFT JOIN yields one row per key segment, or one row with a null field for an index
        // without segments. Ordering by index name keeps each index's rows together, in field
        // order.
        QSqlQuery q = run(db, QStringLiteral("SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, COALESCE(I.RDB$UNIQUE_FLAG, 0), "
                                             "COALESCE(I.RDB$INDEX_TYPE, 0), S.RDB$FIELD_NAME "
                                             "FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S "
                                             "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                             "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                                             "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
        while (q.next()) {
            const QString name = str(q.value(0));
            // operator[] creates the entry on an index's first row and reuses it afterwards, so
            // the table and flags are rewritten with the same values while the fields accumulate.
            CatalogueIndex& ix = c.indexes[name];
            ix.name = name;
            ix.table = str(q.value(1));
            ix.unique = q.value(2).toInt() != 0;
            // Index type 1 means descending, and a null type counts as 0.
            ix.descending = q.value(3).toInt() == 1;
            if (!q.value(4).isNull())
                ix.fields << str(q.value(4));
        }
    }
    {
        // Indexes must be read before this pass, because a constraint's fields are copied from its
        // backing index and stay empty when that index was not read. For a foreign key, REF
        // supplies the delete rule and RU supplies the table that owns the referenced unique
        // constraint. For other kinds both joins give nulls, which str() turns into empty strings.
        QSqlQuery q = run(db, QStringLiteral("SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_TYPE, "
                                             "RC.RDB$INDEX_NAME, RU.RDB$RELATION_NAME, REF.RDB$DELETE_RULE "
                                             "FROM RDB$RELATION_CONSTRAINTS RC "
                                             "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                                             "LEFT JOIN RDB$RELATION_CONSTRAINTS RU ON RU.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
                                             "WHERE RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE')"));
        while (q.next()) {
            CatalogueConstraint k;
            k.name = str(q.value(0));
            k.table = str(q.value(1));
            k.type = str(q.value(2));
            k.indexName = str(q.value(3));
            k.refTable = str(q.value(4));
            k.deleteRule = str(q.value(5));
            k.fields = c.indexes.value(k.indexName).fields;
            c.constraints.insert(k.name, k);
        }
    }
    return c;
}

// Returns one line per difference, or an empty list when the catalogues agree. Generator values,
// trigger sources and procedure sources are read but not compared here.
QStringList compareCatalogues(const Catalogue& expected, const Catalogue& actual)
{
    QStringList out;
    // Lists names that appear only in `e` as missing and names that appear only in `a` as not
    // expected, each in its own list's order. A name listed twice is reported twice.
    auto keysDiff = [&out](const QString& what, const QStringList& e, const QStringList& a) {
        const QSet<QString> es(e.begin(), e.end()), as(a.begin(), a.end());
        for (const QString& n : e)
            if (!as.contains(n))
                out << QStringLiteral("%1 %2 is missing").arg(what, n);
        for (const QString& n : a)
            if (!es.contains(n))
                out << QStringLiteral("%1 %2 is not expected").arg(what, n);
    };
    // A relation that is a table on one side and a view on the other appears as a missing table
    // and an unexpected view, and its columns are skipped below.
    keysDiff(QStringLiteral("table"), expected.tableNames(), actual.tableNames());
    keysDiff(QStringLiteral("view"), expected.viewNames(), actual.viewNames());
    for (const CatalogueTable& et : expected.tables) {
        const auto at = actual.tables.constFind(et.name);
        if (at == actual.tables.constEnd() || at->isView != et.isView)
            continue;
        QStringList ec, ac;
        for (const CatalogueColumn& col : et.columns)
            ec << col.name;
        for (const CatalogueColumn& col : at->columns)
            ac << col.name;
        keysDiff(QStringLiteral("column of %1:").arg(et.name), ec, ac);
        // Column types compare as exact strings. Defaults compare after collapsing whitespace and
        // upper-casing, so "current_date" matches "CURRENT_DATE".
        for (const CatalogueColumn& col : et.columns) {
            const CatalogueColumn* other = at->column(col.name);
            if (!other)
                continue;
            if (other->type != col.type)
                out << QStringLiteral("column %1.%2 has type %3, expected %4").arg(et.name, col.name, other->type, col.type);
            if (other->notNull != col.notNull)
                out << QStringLiteral("column %1.%2 NOT NULL differs").arg(et.name, col.name);
            if (other->defaultValue.simplified().toUpper() != col.defaultValue.simplified().toUpper())
                out << QStringLiteral("column %1.%2 has default '%3', expected '%4'")
                           .arg(et.name, col.name, other->defaultValue, col.defaultValue);
        }
    }
    keysDiff(QStringLiteral("trigger"), expected.triggers.keys(), actual.triggers.keys());
    for (const CatalogueTrigger& t : expected.triggers) {
        const auto a = actual.triggers.constFind(t.name);
        if (a == actual.triggers.constEnd())
            continue;
        // Table, type, position and active state are compared. A trigger whose body changed while
        // its header matches produces no line.
        if (a->table != t.table || a->type != t.type || a->position != t.position || a->active != t.active)
            out << QStringLiteral("trigger %1 is %2 %3 POSITION %4%5, expected %6 %7 POSITION %8%9")
                       .arg(t.name, a->table, a->type)
                       .arg(a->position)
                       .arg(a->active ? QString() : QStringLiteral(" INACTIVE"), t.table, t.type)
                       .arg(t.position)
                       .arg(t.active ? QString() : QStringLiteral(" INACTIVE"));
    }
    keysDiff(QStringLiteral("procedure"), expected.procedures.keys(), actual.procedures.keys());
    for (const CatalogueProcedure& p : expected.procedures) {
        const auto a = actual.procedures.constFind(p.name);
        if (a == actual.procedures.constEnd())
            continue;
        // Inputs and outputs compare as whole ordered lists, so a renamed, retyped or reordered
        // parameter is reported as different inputs or outputs.
        if (a->inputs != p.inputs)
            out << QStringLiteral("procedure %1 has different inputs").arg(p.name);
        if (a->outputs != p.outputs)
            out << QStringLiteral("procedure %1 has different outputs").arg(p.name);
    }
    // Generators are compared by name only; their current values are ignored.
    keysDiff(QStringLiteral("generator"), expected.generators.keys(), actual.generators.keys());
    keysDiff(QStringLiteral("exception"), expected.exceptions.keys(), actual.exceptions.keys());
    // Only the actual message goes into the text; exceptions missing on either side were already
    // reported by keysDiff.
    for (auto it = expected.exceptions.constBegin(); it != expected.exceptions.constEnd(); ++it)
        if (actual.exceptions.contains(it.key()) && actual.exceptions.value(it.key()) != it.value())
            out << QStringLiteral("exception %1 has message '%2'").arg(it.key(), actual.exceptions.value(it.key()));

    // Indexes and constraints: named ones by name, system-named ones by what they cover.
    auto indexSig = [](const CatalogueIndex& i) {
        // Example: a unique descending index on T over A and B gives "T(A,B) UNIQUE DESC".
        return QStringLiteral("%1(%2)%3%4")
            .arg(i.table, i.fields.join(QLatin1Char(',')), i.unique ? QStringLiteral(" UNIQUE") : QString(),
                 i.descending ? QStringLiteral(" DESC") : QString());
    };
    QStringList ei, ai;
    // A named index is keyed by its name plus its signature, so renaming it or changing its fields
    // shows as one missing and one unexpected entry.
    for (const CatalogueIndex& i : expected.indexes)
        ei << (systemName(i.name) ? indexSig(i) : i.name + QLatin1Char(' ') + indexSig(i));
    for (const CatalogueIndex& i : actual.indexes)
        ai << (systemName(i.name) ? indexSig(i) : i.name + QLatin1Char(' ') + indexSig(i));
    keysDiff(QStringLiteral("index"), ei, ai);
    auto constraintSig = [](const CatalogueConstraint& k) {
        // Example: a foreign key on T(A) referencing a unique key of U with delete rule CASCADE
        // gives "FOREIGN KEY T(A) -> U ON DELETE CASCADE". Primary and unique keys have no arrow
        // part, since their refTable is empty.
        QString s = QStringLiteral("%1 %2(%3)").arg(k.type, k.table, k.fields.join(QLatin1Char(',')));
        if (!k.refTable.isEmpty())
            s += QStringLiteral(" -> %1 ON DELETE %2").arg(k.refTable, k.deleteRule);
        return s;
    };
    QStringList ek, ak;
    for (const CatalogueConstraint& k : expected.constraints)
        ek << (systemName(k.name) ? constraintSig(k) : k.name + QLatin1Char(' ') + constraintSig(k));
    for (const CatalogueConstraint& k : actual.constraints)
        ak << (systemName(k.name) ? constraintSig(k) : k.name + QLatin1Char(' ') + constraintSig(k));
    keysDiff(QStringLiteral("constraint"), ek, ak);
    return out;
}

} // namespace schema
