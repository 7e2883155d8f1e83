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

// A person of a people page on the way to a training class ("Select Training"):
// the person's name, address, e-mail and key, the current property and the
// person's primary phone.
struct TrainingPerson {
    QString firstName;
    QString lastName;
    QString propertyId; // as text, as the class picker takes it
    QString propertyName;
    QString address;
    QString city;
    QString state;
    QString zip;
    QString phone;
    QString email;
    int entityId = 0;
};

// The class picker the people pages open; the programmes register it at start-up.
void registerSelectTraining(std::function<void(const TrainingPerson&)> select);
// Opens the registered picker for `person`; nothing happens while none is registered.
void selectTraining(const TrainingPerson& person);
