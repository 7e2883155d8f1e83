#pragma once
// Pages of the property screen that come from the libraries above this one (the
// programmes' "Violations" page): registered by name at start-up, built when the
// screen builds its tabs, told when brought to the front.
#include <QString>
#include <functional>

class QWidget;

// A registered page that wants to know when the screen shows it in front.
class PropertyPage {
public:
    virtual ~PropertyPage() = default;
    virtual void pageEntered() = 0;
};

using PropertyPageMaker = std::function<QWidget*(QWidget* parent)>;

// From now on the page named `name` is built by `make` (a later maker replaces it).
void registerPropertyPage(const QString& name, PropertyPageMaker make);

// The registered page named `name` built under `parent`; null when none is.
QWidget* registeredPropertyPage(const QString& name, QWidget* parent);
