/*
 * Binds named rule handlers to dataset events and supplies small dataset steps that many rules
 * share. A subclass fills handlers_ first. Then bindAll() walks the module's dataset definitions,
 * attaches each handler it knows, and returns the names it could not bind.
 */
#include "RuleSupport.h"

#include "DM1Datasets.h"
#include "Dataset.h"

#include <QDate>
#include <QDateTime>

// Nothing is bound when either the handler name or the event name is unknown.
bool RuleHandlers::bindHandler(Dataset& target, const QString& event, const QString& handler)
{
    const auto it = handlers_.constFind(handler);
    DatasetEvent* ev = datasetEvent(target, event);
    if (it == handlers_.constEnd() || !ev)
        return false;
    *ev += it.value();
    return true;
}

QStringList RuleHandlers::handlerNames() const
{
    QStringList names = handlers_.keys();
    names.sort();
    return names;
}

QStringList RuleHandlers::bindAll(DatasetRegistry& registry, const QList<ModuleDatasetDef>& defs)
{
    QStringList left;
    for (const ModuleDatasetDef& m : defs) {
        // When the dataset is not registered, every handler named for it is returned as unbound. A
        // name given for several events can appear more than once.
        Dataset* target = registry.find(m.def.name);
        for (const DatasetHandlerName& e : m.events) {
            if (!target || !bindHandler(*target, e.event, e.handler))
                left << e.handler;
        }
    }
    return left;
}

namespace rulestep {

QVariant currentValue(const Dataset& q, const QString& column)
{
    // A dataset positioned before its first row (row < 0) also yields null.
    if (!q.isOpen() || q.isEmpty() || q.row() < 0)
        return {};
    return q.value(column);
}

QVariant nowFor(const Dataset& q, const QString& column)
{
    const int i = q.columnIndex(column);
    // An unknown column (index -1) also gets the full date-time.
    if (i >= 0 && q.column(i).type == QMetaType::QDate)
        return QDate::currentDate();
    return QDateTime::currentDateTime();
}

void stampNow(Dataset& q, const QString& column) { q.setValue(column, nowFor(q, column)); }

void refreshAndRelocate(Dataset& q, const QString& column, const QVariant& key)
{
    if (!q.isOpen())
        return;
    q.refresh();
    // A null key means the dataset is refreshed but not repositioned.
    if (!key.isNull())
        q.locate(column, key);
}

void relocate(Dataset& q, const QString& column, const QVariant& key)
{
    if (q.isOpen() && !key.isNull())
        q.locate(column, key);
}

QString yearTitle(const QString& suffix)
{
    // The year is padded with leading zeros to four digits, and the suffix follows with no
    // separator.
    return QString::number(QDate::currentDate().year()).rightJustified(4, QLatin1Char('0')) + suffix;
}

} // namespace rulestep
