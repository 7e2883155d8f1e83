#pragma once
// Internal: assembles the object list of SchemaDdl.h.
#include "SchemaDdl.h"

#include <QMap>
#include <QPair>

namespace schema::detail {

struct Column {
    QString name;
    QString definition; // "NAME TYPE ..." as written in CREATE TABLE
};

class Builder {
public:
    QList<DdlObject> objects;
    QMap<QString, QList<Column>> columns; // by table

    void add(Kind kind, const QString& name, const QString& table, const QString& sql)
    {
        objects.append(DdlObject{kind, name.toUpper(), table.toUpper(), sql.trimmed()});
    }
    void generator(const QString& name) { add(Kind::Generator, name, {}, QStringLiteral("CREATE GENERATOR %1").arg(name)); }

    // `cols`: one "NAME TYPE ..." per entry; `extra`: table constraints
    // ("PRIMARY KEY (X)"), appended after the columns.
    void table(const QString& name, const QStringList& cols, const QStringList& extra);

    // A table whose key is `key` INTEGER NOT NULL PRIMARY KEY, filled by the
    // standard key trigger <TABLE>_BI_0 from `gen` (created here unless shared).
    void keyedTable(const QString& name, const QString& key, const QString& gen, const QStringList& cols,
                    bool createGenerator = true);

    // Before-insert trigger that fills a null key from a generator.
    void keyTrigger(const QString& triggerName, const QString& table, const QString& key, const QString& gen,
                    const QString& positionClause = QStringLiteral("POSITION 0"), int increment = 1);

    void trigger(const QString& name, const QString& table, const QString& header, const QString& body)
    {
        add(Kind::Trigger, name, table,
            QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 %3\nAS\n%4").arg(name, table, header, body.trimmed()));
    }
    // `modifiers`: "", "UNIQUE", "DESCENDING"...
    void index(const QString& name, const QString& table, const QString& cols, const QString& modifiers = {})
    {
        const QString mod = modifiers.isEmpty() ? QString() : modifiers + QLatin1Char(' ');
        add(Kind::Index, name, table, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)").arg(mod, name, table, cols));
    }
    void constraint(const QString& name, const QString& table, const QString& clause)
    {
        add(Kind::Constraint, name, table, QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(table, name, clause));
    }
    void procedure(const QString& name, const QString& text) { add(Kind::Procedure, name, {}, text); }
    void seed(const QString& table, const QString& key, const QString& sql)
    {
        add(Kind::Seed, table + QLatin1Char(':') + key, table, sql);
    }
};

void addTables(Builder& b);
void addTriggers(Builder& b);
void addProcedures(Builder& b);
void addSeeds(Builder& b);

// The twelve business topics: (n, name) in order.
QList<QPair<int, QString>> businessTopics();

} // namespace schema::detail
