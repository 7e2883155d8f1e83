#pragma once
// The property screen's side of PropertyView: finds the named controls under a
// root widget. Constructing it installs it as the current view; destroying it
// removes it, so the rules touch the screen exactly while it exists.
#include "PropertyView.h"

#include <QPointer>
#include <QWidget>

class WidgetPropertyView : public PropertyView {
public:
    explicit WidgetPropertyView(QWidget* root);
    ~WidgetPropertyView() override;

    void setLabel(const QString& name, const QString& text) override;
    void setCountLabel(const QString& name, const QString& text, quint32 colour) override;
    void setEditText(const QString& name, const QString& text) override;
    void setControlEnabled(const QString& name, bool enabled) override;
    void showPage(const QString& pageControl, const QString& page) override;
    void showFirstPage(const QString& pageControl) override;
    QString activePage(const QString& pageControl) const override;

private:
    QPointer<QWidget> root_;
};
