/*
 * Holds two process-wide registries in function-local statics, filled at start-up and read later:
 * page makers keyed by name, and a single training picker.
 */
#include "PropertyPages.h"

#include <QHash>

namespace {
QHash<QString, PropertyPageMaker>& makers()
{
    static QHash<QString, PropertyPageMaker> m;
    return m;
}
} // namespace

// insert replaces an earlier maker of the same name.
void registerPropertyPage(const QString& name, PropertyPageMaker make) { makers().insert(name, std::move(make)); }

QWidget* registeredPropertyPage(const QString& name, QWidget* parent)
{
    const auto it = makers().constFind(name);
    // A name registered with an empty function also yields null.
    return it != makers().constEnd() && *it ? (*it)(parent) : nullptr;
}

namespace {
std::function<void(const TrainingPerson&)>& trainingPicker()
{
    static std::function<void(const TrainingPerson&)> f;
    return f;
}
} // namespace

void registerSelectTraining(std::function<void(const TrainingPerson&)> select)
{
    trainingPicker() = std::move(select);
}

void selectTraining(const TrainingPerson& person)
{
    // With no picker registered, the call is skipped.
    if (trainingPicker())
        trainingPicker()(person);
}
