#pragma once
// The shared datasets of the data modules as data: one table of definitions per
// module, written in the notation the modules' designers used ("TABLE.COL=MASTER.COL",
// "COL=GENERATOR", one SQL piece per line) and turned into DatasetDef here.
#include "DatasetDef.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <initializer_list>

// One event handler a dataset binds by name ("AfterPost" -> "qPropertyAfterPost").
// The handlers themselves belong to the rules of the data module.
struct DatasetHandlerName {
    QString dataset;
    QString event;
    QString handler;
};

// A definition together with the names of the handlers bound to its events.
struct ModuleDatasetDef {
    DatasetDef def;
    QList<DatasetHandlerName> events;
};

// The definitions of DM1 and DM2, in the order the modules create them.
const QList<ModuleDatasetDef>& dm1DatasetDefs();
const QList<ModuleDatasetDef>& dm2DatasetDefs();

// Datasets that stay out of the modules: used by no code, or reading database
// objects that do not exist. Kept as a list so the leaving-out is visible.
QStringList dm1LeftOutDatasets();
QStringList dm2LeftOutDatasets();

class Dataset;
class DatasetEvent;

// The event of a dataset by the name the definitions use ("AfterPost",
// "OnNewRecord"; without regard to case); null when there is none.
DatasetEvent* datasetEvent(Dataset& ds, const QString& eventName);

namespace dsdef {

// Splits a statement at its top-level WHERE and ORDER BY (outside brackets and
// quotes); the keywords themselves are dropped, every other character kept.
struct SplitSql {
    QString select;
    QString where;
    QString orderBy;
};
SplitSql splitSql(const QString& sql);

// Puts the three parts back together the way the statement was written
// ("WHERE" / "ORDER BY" on lines of their own when the parts are multi-line).
QString joinSql(const QString& select, const QString& where, const QString& orderBy);

// "TABLE.COLUMN" -> "COLUMN"; a bare name stays as it is.
QString bareColumn(const QString& column);

// Fluent builder for one definition.
class Def {
public:
    explicit Def(const QString& name);

    Def& ds(const QString& dataSource);                 // a data source other than "ds" + name without 'q'
    Def& noDs();                                        // scratch and cursor queries: no data source
    Def& sql(std::initializer_list<const char*> lines); // one piece per line
    Def& key(const QString& keys);                      // "TABLE.COL" or "COL", comma-separated
    Def& table(const QString& updateTable);
    Def& gen(const QString& link); // "COL=GENERATOR"
    // "DETAIL.COL=MASTER.COL": the detail column goes into the statement (a table
    // name there becomes the statement's alias for it), the master column is bare.
    Def& master(const QString& masterDataset, std::initializer_list<const char*> links);
    // "LOOKUP.COL=MAIN.COL"; also the key (and table) of the lookup when none is set.
    Def& lookup(const QString& keySourceDataset, const QString& link);
    Def& description(const QString& link);                             // "LOOKUP.COL=MAIN_COL"
    Def& live();
    Def& fetchAll();
    Def& caseInsensitive();
    Def& required(std::initializer_list<const char*> columns);
    Def& boolYN(std::initializer_list<const char*> columns);
    Def& computed(std::initializer_list<const char*> columns); // never written
    Def& captions(std::initializer_list<QPair<const char*, const char*>> captions);
    Def& hidden(std::initializer_list<const char*> columns);
    Def& formats(std::initializer_list<QPair<const char*, const char*>> formats);
    Def& order(const QString& column, const QString& ascending, const QString& descending);
    Def& initialOrder(int n);
    Def& prompt(std::initializer_list<const char*> lines);
    Def& explicitSql(const QString& insertSql, const QString& updateSql, const QString& deleteSql);
    Def& on(const char* event, const char* handler);

    ModuleDatasetDef build() const;

private:
    ColumnDef& column(const QString& name);
    ModuleDatasetDef d_;
};

} // namespace dsdef
