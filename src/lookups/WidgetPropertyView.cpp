/*
 * Sets texts, colours, enabled states and tab pages of controls found by object name under one
 * root widget, and registers itself as the property view while it lives. Each method does nothing
 * when the root or the named control is absent. findChild searches the whole tree and takes the
 * first match.
 */
#include "WidgetPropertyView.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include "WrapTabWidget.h"

WidgetPropertyView::WidgetPropertyView(QWidget* root) : root_(root) { setPropertyView(this); }

WidgetPropertyView::~WidgetPropertyView()
{
    // Only a view that is still the registered one unregisters, so destroying an older view leaves
    // a newer one in place.
    if (propertyView() == this)
        setPropertyView(nullptr);
}

// Controls the screen does not have are left out quietly.

void WidgetPropertyView::setLabel(const QString& name, const QString& text)
{
    if (auto* l = root_ ? root_->findChild<QLabel*>(name) : nullptr)
        l->setText(text);
}

void WidgetPropertyView::setCountLabel(const QString& name, const QString& text, quint32 colour)
{
    auto* l = root_ ? root_->findChild<QLabel*>(name) : nullptr;
    if (!l)
        return;
    l->setText(text);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    // A QColor built from a QRgb is opaque whatever the top byte holds, and the text is set black
    // on that background.
    p.setColor(QPalette::Window, QColor(QRgb(colour)));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
}

void WidgetPropertyView::setEditText(const QString& name, const QString& text)
{
    if (auto* e = root_ ? root_->findChild<QLineEdit*>(name) : nullptr)
        e->setText(text);
}

void WidgetPropertyView::setControlEnabled(const QString& name, bool enabled)
{
    if (auto* w = root_ ? root_->findChild<QWidget*>(name) : nullptr)
        w->setEnabled(enabled);
}

namespace {

// The screen's page controls are wrapping tab widgets or plain tab widgets.
template <class F>
void withPages(QWidget* root, const QString& name, F f)
{
    if (!root)
        return;
    // A WrapTabWidget of that name is tried first; the generic lambda then serves either type.
    if (auto* w = root->findChild<WrapTabWidget*>(name))
        f(w);
    else if (auto* t = root->findChild<QTabWidget*>(name))
        f(t);
}

} // namespace

void WidgetPropertyView::showPage(const QString& pageControl, const QString& page)
{
    withPages(root_, pageControl, [&](auto* tabs) {
        // The page must be found by name and must also have an index in this control, so a widget
        // of that name that indexOf does not place there is ignored.
        if (auto* w = tabs->template findChild<QWidget*>(page); w && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    });
}

void WidgetPropertyView::showFirstPage(const QString& pageControl)
{
    withPages(root_, pageControl, [](auto* tabs) {
        if (tabs->count() > 0)
            tabs->setCurrentIndex(0);
    });
}

QString WidgetPropertyView::activePage(const QString& pageControl) const
{
    QString name;
    withPages(root_, pageControl, [&](auto* tabs) {
        if (tabs->currentWidget())
            name = tabs->currentWidget()->objectName();
    });
    // The name is empty when the control is missing or shows no page.
    return name;
}
