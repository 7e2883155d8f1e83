#pragma once
// What a database actually holds, read from its system tables: used to check a
// fresh database and to compare an upgraded database with a fresh one.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace schema {

struct CatalogueColumn {
    QString name;
    QString type;         // "INTEGER", "VARCHAR(50)", "NUMERIC(15,2)", "BLOB SUB_TYPE 1", "COMPUTED"...
    bool notNull = false;
    QString defaultValue; // source text after DEFAULT, trimmed; empty when none
    int position = 0;
    bool operator==(const CatalogueColumn&) const = default;
};

struct CatalogueTable {
    QString name;
    bool isView = false;
    QList<CatalogueColumn> columns; // in declaration order
    const CatalogueColumn* column(const QString& columnName) const;
};

struct CatalogueTrigger {
    QString name;
    QString table;
    QString type;     // "BEFORE INSERT", "AFTER UPDATE", "BEFORE INSERT OR UPDATE", ...
    int position = 0;
    bool active = true;
    QString source;   // body text as stored
    bool operator==(const CatalogueTrigger&) const = default;
};

struct CatalogueParameter {
    QString name;
    QString type;
    bool operator==(const CatalogueParameter&) const = default;
};

struct CatalogueProcedure {
    QString name;
    QList<CatalogueParameter> inputs;  // in order
    QList<CatalogueParameter> outputs; // in order
    QString source;
};

struct CatalogueIndex {
    QString name;
    QString table;
    QStringList fields;
    bool unique = false;
    bool descending = false;
    bool operator==(const CatalogueIndex&) const = default;
};

struct CatalogueConstraint {
    QString name;
    QString table;
    QString type;      // "PRIMARY KEY", "FOREIGN KEY", "UNIQUE", "CHECK", "NOT NULL"
    QString indexName;
    QStringList fields;
    QString refTable;  // foreign keys
    QString deleteRule; // foreign keys: "CASCADE", "RESTRICT", ...
    bool operator==(const CatalogueConstraint&) const = default;
};

struct Catalogue {
    QMap<QString, CatalogueTable> tables;          // tables and views by name
    QMap<QString, CatalogueTrigger> triggers;      // user triggers only
    QMap<QString, CatalogueProcedure> procedures;
    QMap<QString, qint64> generators;              // name -> current value
    QMap<QString, QString> exceptions;             // name -> message
    QMap<QString, CatalogueIndex> indexes;         // user indexes (also those behind constraints)
    QMap<QString, CatalogueConstraint> constraints; // PK, FK, UNIQUE (NOT NULL ones left out)

    QStringList tableNames() const;                // tables only, sorted
    QStringList viewNames() const;                 // views only, sorted
};

// "BEFORE INSERT", "AFTER UPDATE OR DELETE", ... of an RDB$TRIGGER_TYPE value.
QString triggerTypeText(qint64 value);

// Reads the user objects of the open database (system objects left out).
// Throws DbError when a catalogue query fails.
Catalogue readCatalogue(QSqlDatabase& db);

// Differences between two catalogues, one readable line each; empty when they
// match. Compares tables and columns (type, nullability, default), views,
// triggers (table, type, position, activity), procedures (parameters),
// generators (names only), exceptions, indexes and constraints (fields and kind;
// names of system-named indexes and constraints are not compared).
QStringList compareCatalogues(const Catalogue& expected, const Catalogue& actual);

} // namespace schema
