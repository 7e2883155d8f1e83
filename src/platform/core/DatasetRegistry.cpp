/*
 * Keeps a list of datasets, held through QPointer, and resolves the names that master and
 * key-source links use; a name not found here is passed on to the fallback registry. A dataset
 * made by create gets the registry as its QObject parent and as its registry, while add only
 * records an existing dataset and claims it only when it has no registry yet. closeAll orders the
 * datasets by how many masters lie above them and keeps at each one until it is closed.
 */
#include "DatasetRegistry.h"

#include "DatasetValues.h"
#include "Errors.h"

#include <algorithm>

using dsvalue::stripQualifier;

DatasetRegistry::DatasetRegistry(Connection* connection, QObject* parent, DatasetRegistry* fallback)
    : QObject(parent), conn_(connection), fallback_(fallback)
{
}

Dataset* DatasetRegistry::create(const DatasetDef& def)
{
    auto* ds = new Dataset(def, conn_, this, this);
    return ds;
}

void DatasetRegistry::add(Dataset* ds)
{
    if (!ds)
        return;
    if (!sets_.contains(ds))
        sets_.append(ds);
    // An existing registry is kept, so a dataset added to a second registry still resolves its
    // links through the first one.
    if (!ds->registry_)
        ds->registry_ = this;
}

void DatasetRegistry::remove(Dataset* ds) { sets_.removeAll(ds); }

Dataset* DatasetRegistry::find(const QString& name) const
{
    const QString n = stripQualifier(name);
    if (n.isEmpty())
        return nullptr;
    // The first match in the order of adding wins. The stripped name is compared, so
    // "DM1.dsProperty" finds "dsProperty"; the fallback gets the name as given.
    for (const auto& ds : sets_)
        if (ds && (ds->def_.name.compare(n, Qt::CaseInsensitive) == 0
                   || (!ds->def_.dataSource.isEmpty() && ds->def_.dataSource.compare(n, Qt::CaseInsensitive) == 0)))
            return ds;
    return fallback_ ? fallback_->find(name) : nullptr;
}

Dataset* DatasetRegistry::get(const QString& name) const
{
    Dataset* ds = find(name);
    if (!ds)
        throw AppError(QStringLiteral("Dataset %1 not found").arg(name));
    return ds;
}

QList<Dataset*> DatasetRegistry::all() const
{
    QList<Dataset*> r;
    for (const auto& ds : sets_)
        if (ds)
            r << ds;
    return r;
}

void DatasetRegistry::closeAll()
{
    // Details first, so that none re-reads for a closing master.
    QList<Dataset*> list = all();
    // The depth counts master hops and stops at 50, so a chain of masters that loops back cannot
    // loop forever. stable_sort keeps the order of adding among datasets of equal depth.
    std::stable_sort(list.begin(), list.end(), [](Dataset* a, Dataset* b) {
        auto depth = [](Dataset* x) {
            int n = 0;
            for (Dataset* m = x->master(); m && n < 50; m = m->master())
                ++n;
            return n;
        };
        return depth(a) > depth(b);
    });
    for (Dataset* ds : list) {
        try {
            ds->close();
        } catch (...) {
            for (Dataset* det : ds->details())
                det->cancel();
            ds->cancel();
            ds->close();
        }
    }
}

