#include "PageKit.h"

#include "Dataset.h"

#include <QLabel>
#include <QPushButton>

namespace pagekit {

QLabel* label(QWidget* parent, const QString& text, const QString& name)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLabel* boldLabel(QWidget* parent, const QString& text, const QString& name)
{
    QLabel* l = label(parent, text, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

bool hasRow(const Dataset* ds) { return ds && ds->isOpen() && ds->row() >= 0 && !ds->isEmpty(); }

} // namespace pagekit
