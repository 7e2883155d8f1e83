#include "PropertyPages.h"

#include <QHash>

namespace {
QHash<QString, PropertyPageMaker>& makers()
{
    static QHash<QString, PropertyPageMaker> m;
    return m;
}
} // namespace

void registerPropertyPage(const QString& name, PropertyPageMaker make) { makers().insert(name, std::move(make)); }

QWidget* registeredPropertyPage(const QString& name, QWidget* parent)
{
    const auto it = makers().constFind(name);
    return it != makers().constEnd() && *it ? (*it)(parent) : nullptr;
}
