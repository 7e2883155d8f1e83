#pragma once
// What the programme rules may touch on the three screens other than the
// property screen, by control name. Each screen installs its view while it
// exists; with none installed the rules do their data part only.
#include <QString>
#include <QStringList>

// The pre-defined CPTED lists screen: bars and add buttons locked while a new
// list, category or item is entered.
class CptedListsView {
public:
    virtual ~CptedListsView() = default;
    virtual void setControlEnabled(const QString& name, bool enabled) = 0;
    void setControlsEnabled(const QStringList& names, bool enabled)
    {
        for (const QString& n : names)
            setControlEnabled(n, enabled);
    }
};

// The agency screen: the state and zip captions of the agency's address.
class ContactView {
public:
    virtual ~ContactView() = default;
    virtual void setLabel(const QString& name, const QString& text) = 0;
};

// The training screen: the attendee count of the current class.
class TrainingView {
public:
    virtual ~TrainingView() = default;
    virtual void setEditText(const QString& name, const QString& text) = 0;
};

CptedListsView* cptedListsView();
void setCptedListsView(CptedListsView* view);
ContactView* contactView();
void setContactView(ContactView* view);
TrainingView* trainingView();
void setTrainingView(TrainingView* view);
