#pragma once
// The datasets of a data module by name: finds a master, a key source or a
// report's dataset by dataset or data source name, and closes them all.
#include "Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>

// Owns a set of datasets and finds them by name or by data source name
// ("qProperty", "dsProperty", "DM1.dsProperty"). A registry may fall back on
// another (a report module naming the shared module's datasets).
class DatasetRegistry : public QObject {
    Q_OBJECT
public:
    explicit DatasetRegistry(Connection* connection = nullptr, QObject* parent = nullptr,
                             DatasetRegistry* fallback = nullptr);

    Connection* connection() const { return conn_; }
    void setFallback(DatasetRegistry* r) { fallback_ = r; }

    // Creates a dataset owned by the registry (on the registry's connection).
    Dataset* create(const DatasetDef& def);
    // Adds an existing dataset (ownership unchanged).
    void add(Dataset* ds);
    void remove(Dataset* ds);
    // By dataset name or data source name, without regard to case; null when none.
    Dataset* find(const QString& name) const;
    // As find, but throws AppError naming the missing dataset.
    Dataset* get(const QString& name) const;
    QList<Dataset*> all() const;

    // Closes every dataset (details first), as when the data module goes away:
    // a row being edited is posted when it can be and dropped when it cannot,
    // so that the closing always ends.
    void closeAll();

private:
    Connection* conn_;
    DatasetRegistry* fallback_;
    QList<QPointer<Dataset>> sets_;
};
