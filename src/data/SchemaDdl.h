#pragma once
// The database schema as data: one statement text per object, in the order a
// fresh database creates them. The creation of a fresh database runs them all;
// the upgrade of an older database picks the objects its steps bring.
//
// Reuse by the upgrade:
// - Tables: `sql` is the full CREATE TABLE at the current layout. A step that
//   adds one column uses columnDefinition(table, column) ("NOTE_TITLE VARCHAR(100)")
//   in "ALTER TABLE <t> ADD <definition>".
// - Procedures and triggers are stored as "CREATE OR ALTER ..." and must be run
//   with fb::executeImmediate (Qt's prepare rewrites :name inside bodies).
//   createText() gives the plain CREATE form, alterText() the ALTER form.
// - Generators, exceptions, indexes, constraints and views are plain CREATE/ALTER
//   TABLE statements; seed rows are INSERTs (run them after the DDL is committed).
// - Kind::Other holds statements that belong to no single object (such as the
//   start value of a generator); they run after the seeds.
#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

enum class Kind { Exception, Generator, Table, Index, Constraint, View, Trigger, Procedure, Seed, Other };

struct DdlObject {
    Kind kind;
    QString name;  // object name, upper case (seed rows: "<TABLE>:<key>")
    QString table; // owning table for indexes, constraints, triggers, seeds; empty otherwise
    QString sql;   // one statement, no terminator
};

// Every object of a fresh database at RequiredSchemaVersion, in creation order.
const QList<DdlObject>& freshSchema();

// One statement text per object; null when there is no such object.
// Names are compared without regard to case (gen_event_id == GEN_EVENT_ID).
const DdlObject* find(Kind kind, const QString& name);

// All objects of one kind, in creation order.
QList<const DdlObject*> objectsOf(Kind kind);

// "COLUMN TYPE [DEFAULT ...] [NOT NULL]" of a table's column, as in its CREATE
// TABLE; empty when the table or column is unknown.
QString columnDefinition(const QString& table, const QString& column);

// Column names of a table in declaration order.
QStringList columnNames(const QString& table);

// For procedures and triggers: the stored "CREATE OR ALTER" text turned into a
// plain CREATE, or into an ALTER. Other kinds are returned unchanged.
QString createText(const DdlObject& object);
QString alterText(const DdlObject& object);

// Readable kind name ("TABLE", "PROCEDURE", ...).
QString kindName(Kind kind);

constexpr int RequiredSchemaVersion = 942;

// DB_VERSION_STEPS.STEP_NAME of the member ledger's step (the version stays 942
// through it). Until the row is there the ledger works from the rows alone.
inline const QString LedgerStepName = QStringLiteral("MEMBER_LEDGER_2");

} // namespace schema
