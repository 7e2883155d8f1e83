/*
 * Keeps each dataset's label sources in one mutex-guarded map and answers how a column is named.
 * add replaces a control's earlier entry, remove also drops entries whose control is gone, and a
 * dataset's destruction drops its whole list. of copies the list under the lock, then asks each
 * live source in turn.
 */
#include "FieldLabels.h"

#include "Dataset.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>

namespace fieldlabels {

namespace {

struct Entry {
    QPointer<QObject> control;
    Source label;
};

QMutex g_lock;
QHash<const Dataset*, QList<Entry>> g_sources;

void forget(const Dataset* ds)
{
    QMutexLocker locked(&g_lock);
    g_sources.remove(ds);
}

} // namespace

void add(Dataset* ds, QObject* control, Source label)
{
    if (!ds || !control)
        return;
    // Called before the lock is taken, since remove locks the same non-recursive mutex.
    remove(ds, control);
    QMutexLocker locked(&g_lock);
    auto it = g_sources.find(ds);
    if (it == g_sources.end()) {
        it = g_sources.insert(ds, {});
        // The lambda keeps only the pointer; forget uses it as a key and never dereferences it.
        QObject::connect(ds, &QObject::destroyed, [ds] { forget(ds); });
    }
    it->append({control, std::move(label)});
}

void remove(Dataset* ds, QObject* control)
{
    QMutexLocker locked(&g_lock);
    auto it = g_sources.find(ds);
    if (it == g_sources.end())
        return;
    for (int i = int(it->size()) - 1; i >= 0; --i)
        if (!(*it)[i].control || (*it)[i].control == control)
            it->removeAt(i);
}

QString of(const Dataset& ds, const QString& column)
{
    QList<Entry> entries;
    {
        QMutexLocker locked(&g_lock);
        // Sources then run without the lock, so one of them may call add or remove.
        entries = g_sources.value(&ds);
    }
    QString hidden;
    for (const Entry& e : entries) {
        if (!e.control)
            continue;
        bool visible = false;
        const QString text = e.label(column, &visible);
        if (text.isEmpty())
            continue;
        if (visible)
            return text;
        if (hidden.isEmpty())
            hidden = text;
    }
    return hidden.isEmpty() ? ds.caption(column).trimmed() : hidden;
}

} // namespace fieldlabels
