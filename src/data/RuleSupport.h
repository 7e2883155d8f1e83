#pragma once
// What the rule sets of the data module share: a table of handlers bound to
// dataset events by name, and the small steps many rules take.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Dataset;
class DatasetRegistry;
struct ModuleDatasetDef;

class RuleHandlers {
public:
    using Handler = std::function<void(Dataset&)>;
    virtual ~RuleHandlers() = default;

    // Binds one handler by name to one event of one dataset; false when either is unknown.
    bool bindHandler(Dataset& ds, const QString& event, const QString& handler);
    // Every handler name this set provides, sorted.
    QStringList handlerNames() const;

protected:
    // Binds every known handler named in `defs` to the datasets of `registry`;
    // returns the names left unbound (they belong to other rule sets).
    QStringList bindAll(DatasetRegistry& registry, const QList<ModuleDatasetDef>& defs);

    QHash<QString, Handler> handlers_;
};

namespace rulestep {

// The current row's value; null when the dataset is closed or empty.
QVariant currentValue(const Dataset& q, const QString& column);
// Today for a date column, the moment for a time stamp.
QVariant nowFor(const Dataset& q, const QString& column);
void stampNow(Dataset& q, const QString& column);
// Re-reads and goes back to the row with `key`; stays where the refresh put it
// when the row is gone.
void refreshAndRelocate(Dataset& q, const QString& column, const QVariant& key);
void relocate(Dataset& q, const QString& column, const QVariant& key);
// The current year as four digits followed by `suffix`.
QString yearTitle(const QString& suffix);

} // namespace rulestep
