/*
 * Finds the words a screen shows beside a control and reduces label text to what a message quotes.
 * shownLabel tries, in turn, the button's own text, a label whose buddy the control is, a label
 * next to it in its layout, and a group title; every candidate passes through plainText.
 */
#include "FieldLabel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTextDocumentFragment>
#include <QWidget>

namespace fieldlabel {

namespace {

const QLabel* labelOf(QLayoutItem* item)
{
    return item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
}

// The layout that holds the control itself (nested layouts searched).
QLayout* holder(QLayout* layout, const QWidget* control)
{
    if (!layout)
        return nullptr;
    // indexOf sees only direct items, so nested layouts are searched depth first;
    // itemAt(i)->layout() is null for widgets and spacers, which the null check on entry absorbs.
    if (layout->indexOf(const_cast<QWidget*>(control)) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = holder(layout->itemAt(i)->layout(), control))
            return inner;
    return nullptr;
}

const QLabel* besideInLayout(const QWidget* control)
{
    QLayout* lay = holder(control->parentWidget() ? control->parentWidget()->layout() : nullptr, control);
    if (!lay)
        return nullptr;
    // A form layout knows the label of the row directly, so no position search is needed.
    if (auto* form = qobject_cast<QFormLayout*>(lay))
        return qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(control)));
    const int at = lay->indexOf(const_cast<QWidget*>(control));
    if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(at, &row, &col, &rows, &cols);
        // The cell to the left is tried before the cell above: a control at row 2, column 1 looks
        // at (2,0), then at (1,1).
        if (col > 0)
            if (const QLabel* l = labelOf(grid->itemAtPosition(row, col - 1)))
                return l;
        if (row > 0)
            return labelOf(grid->itemAtPosition(row - 1, col));
        return nullptr;
    }
    if (qobject_cast<QBoxLayout*>(lay)) {
        // Only the nearest item before the control that is not a spacer counts; when it is not a
        // label, the result is null.
        for (int i = at - 1; i >= 0; --i) {
            QLayoutItem* item = lay->itemAt(i);
            if (item->spacerItem())
                continue;
            return labelOf(item);
        }
    }
    return nullptr;
}

} // namespace

QString plainText(const QString& labelText)
{
    QString t = Qt::mightBeRichText(labelText) ? QTextDocumentFragment::fromHtml(labelText).toPlainText()
                                                : labelText;
    // "&&" is a shown ampersand; a single "&" marks the mnemonic.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // Once each "&&" is parked as \x01, every remaining "&" is a mnemonic marker: "Save &&
    // &Close:" becomes "Save & Close".
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    t = t.simplified();
    // Repeated colons with blanks go too: "Amount : :" gives "Amount".
    while (t.endsWith(QLatin1Char(':')))
        t = t.chopped(1).trimmed();
    return t;
}

QString shownLabel(const QWidget* control)
{
    if (!control)
        return {};
    // A check box carries its own words.
    if (auto* b = qobject_cast<const QAbstractButton*>(control); b && !plainText(b->text()).isEmpty())
        return plainText(b->text());
    if (const QWidget* top = control->window())
        for (const QLabel* l : top->findChildren<const QLabel*>())
            if (l->buddy() == control) {
                // A buddy label with empty text is passed over, so another buddy or the layout
                // search can still name the control.
                const QString t = plainText(l->text());
                if (!t.isEmpty())
                    return t;
            }
    if (const QLabel* l = besideInLayout(control))
        return plainText(l->text());
    // The only box of a titled group is named by the title.
    if (auto* group = qobject_cast<const QGroupBox*>(control->parentWidget()); group && !group->title().isEmpty()) {
        // This counts the direct child widgets that are neither labels nor windows; only with
        // exactly one does the title name the control.
        int boxes = 0;
        for (const QWidget* w : group->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<const QLabel*>(w) && !w->isWindow())
                ++boxes;
        if (boxes == 1)
            return plainText(group->title());
    }
    return {};
}

} // namespace fieldlabel
