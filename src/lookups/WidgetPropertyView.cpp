#include "WidgetPropertyView.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>

WidgetPropertyView::WidgetPropertyView(QWidget* root) : root_(root) { setPropertyView(this); }

WidgetPropertyView::~WidgetPropertyView()
{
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

void WidgetPropertyView::showPage(const QString& pageControl, const QString& page)
{
    auto* tabs = root_ ? root_->findChild<QTabWidget*>(pageControl) : nullptr;
    if (!tabs)
        return;
    if (auto* w = tabs->findChild<QWidget*>(page); w && tabs->indexOf(w) >= 0)
        tabs->setCurrentWidget(w);
}

void WidgetPropertyView::showFirstPage(const QString& pageControl)
{
    if (auto* tabs = root_ ? root_->findChild<QTabWidget*>(pageControl) : nullptr; tabs && tabs->count() > 0)
        tabs->setCurrentIndex(0);
}

QString WidgetPropertyView::activePage(const QString& pageControl) const
{
    auto* tabs = root_ ? root_->findChild<QTabWidget*>(pageControl) : nullptr;
    return tabs && tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
}
