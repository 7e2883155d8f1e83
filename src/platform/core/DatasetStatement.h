#pragma once
// The statement piece of Dataset (DatasetStatement.cpp): the SELECT text from
// the definition with the master, search and order parts, its parameters, the
// table and key a write goes to, ordering, search criteria and the client
// filter, and one-off statements on a connection.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class Dataset;

// What the statement piece keeps between reads.
struct DatasetStatementState {
    QStringList sqlParamNames;   // user parameters found in the SQL
    bool dirty = true;           // the select text must be built again
    bool selectWrites = false;   // the select changes data (a generator, a procedure)
    Dataset* builtFor = nullptr; // the master the text was built with
};

namespace dssql {
// True when `sql` has the keyword WHERE outside brackets and quotes.
bool hasTopLevelWhere(const QString& sql);
// `sql` with "?" marks in place of its :names, and in `values` the parameter
// for each mark; names match in any case, with or without the ':'.
QString positionalWithValues(const QString& sql, const QVariantMap& params, QVariantList& values);
} // namespace dssql
