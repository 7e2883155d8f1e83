#pragma once
// What the data module's rules may touch on the property screen, by control
// name. The property screen installs an implementation while it exists and
// removes it when it goes; with none installed the rules do their data part only.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class PropertyView {
public:
    virtual ~PropertyView() = default;

    // A plain label's text.
    virtual void setLabel(const QString& name, const QString& text) = 0;
    // A count label: text, background colour (0xRRGGBB), black bold text.
    virtual void setCountLabel(const QString& name, const QString& text, quint32 colour) = 0;
    // A read-only edit's text.
    virtual void setEditText(const QString& name, const QString& text) = 0;
    virtual void setControlEnabled(const QString& name, bool enabled) = 0;
    // Makes `page` the active page of the page control `pageControl`.
    virtual void showPage(const QString& pageControl, const QString& page) = 0;
    virtual void showFirstPage(const QString& pageControl) = 0;
    // Object name of the active page; empty when none.
    virtual QString activePage(const QString& pageControl) const = 0;

    void setControlsEnabled(const QStringList& names, bool enabled)
    {
        for (const QString& n : names)
            setControlEnabled(n, enabled);
    }
};

// The installed view; null while no property screen exists.
PropertyView* propertyView();
void setPropertyView(PropertyView* view);
