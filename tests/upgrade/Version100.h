#pragma once
// A database as it stood at schema version 100: the base layer, without the
// columns and objects that later upgrade steps bring.
#include <QSqlDatabase>
#include <QStringList>

struct Version100 {
    // Base procedures and triggers that reach columns or tables of later steps,
    // so they could not exist yet; the upgrade has to add them.
    QStringList leftOut;
};

// Builds the layer into the empty open database `db` and stores version 100.
Version100 buildVersion100(QSqlDatabase& db);

// The columns of base tables that upgrade steps add, by table.
QStringList laterColumnsOf(const QString& table);
