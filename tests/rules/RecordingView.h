/*
 * Records every label text, colour, edit text, enabled state and page that the rules write to the
 * property screen, keyed by control name, so that tests can read back what was shown. Constructing
 * one registers it as the current property view. Destroying it clears that registration only if it
 * is still the registered view.
 */
#pragma once
// A property screen stand-in for the rules: records what they write.
#include "PropertyView.h"

#include <QHash>
#include <QString>

class RecordingView : public PropertyView {
public:
    RecordingView() { setPropertyView(this); }
    ~RecordingView() override
    {
        if (propertyView() == this)
            setPropertyView(nullptr);
    }

    QHash<QString, QString> labels;
    QHash<QString, quint32> colours;
    QHash<QString, QString> edits;
    QHash<QString, bool> enabled;  // last state written; absent = never touched
    QHash<QString, QString> pages; // page control -> active page
    QString firstPageName = QStringLiteral("(first)");

    void setLabel(const QString& name, const QString& text) override { labels[name] = text; }
    void setCountLabel(const QString& name, const QString& text, quint32 colour) override
    {
        labels[name] = text;
        colours[name] = colour;
    }
    void setEditText(const QString& name, const QString& text) override { edits[name] = text; }
    void setControlEnabled(const QString& name, bool on) override { enabled[name] = on; }
    void showPage(const QString& pageControl, const QString& page) override { pages[pageControl] = page; }
    void showFirstPage(const QString& pageControl) override { pages[pageControl] = firstPageName; }
    QString activePage(const QString& pageControl) const override { return pages.value(pageControl); }

    // A name that was never written counts as enabled, so an untouched control passes this check.
    bool allEnabled(const QStringList& names) const
    {
        for (const QString& n : names)
            if (!enabled.value(n, true))
                return false;
        return true;
    }
    // An untouched name also counts as enabled, so it fails this check. Only names explicitly
    // written false pass.
    bool allDisabled(const QStringList& names) const
    {
        for (const QString& n : names)
            if (enabled.value(n, true))
                return false;
        return true;
    }
};
