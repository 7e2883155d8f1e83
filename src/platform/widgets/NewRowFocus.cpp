#include "NewRowFocus.h"

#include "Dataset.h"
#include "DbControls.h"
#include "DbGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace newrow {

namespace {

const char* const kWatched = "wmNewRowWatched";

// Where the focus may be taken from: nowhere, a button, or a grid of the row
// that has no cell open.
bool mayTakeFrom(QWidget* f, Dataset* ds)
{
    if (!f || qobject_cast<QAbstractButton*>(f))
        return true;
    auto* g = qobject_cast<DbGrid*>(f);
    return g && g->dataset() == ds; // the grid itself has the focus: no cell is open
}

bool takesTyping(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return !le->isReadOnly();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return !pe->isReadOnly();
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return !te->isReadOnly();
    return false;
}

} // namespace

bool focusFirstField(Dataset* ds, QWidget* from)
{
    if (!ds || ds->state() != Dataset::Insert)
        return false;
    if (!from)
        from = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QWidget* win = from ? from->window() : nullptr;
    if (!win || !mayTakeFrom(win->focusWidget(), ds))
        return false;
    QWidget* w = win;
    do {
        w = w->nextInFocusChain();
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* g = qobject_cast<DbGrid*>(w)) {
            if (g->dataset() != ds || g->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            g->focusFirstEditableCell();
            const QModelIndex cell = g->currentIndex();
            if (cell.isValid() && (cell.flags() & Qt::ItemIsEditable))
                g->edit(cell);
            return true;
        }
        if (!(w->focusPolicy() & Qt::TabFocus) || !takesTyping(w))
            continue;
        const DataLink* link = w->findChild<DataLink*>(QString(), Qt::FindDirectChildrenOnly);
        if (link && link->dataset() == ds && link->bound() && !link->readOnly() && link->canEdit()) {
            w->setFocus(Qt::OtherFocusReason);
            // A proposed value is selected, so that what is typed replaces it.
            if (auto* le = qobject_cast<QLineEdit*>(w))
                le->selectAll();
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
                pe->selectAll();
            return true;
        }
    } while (w != win);
    return false;
}

void watch(Dataset* ds)
{
    if (!ds || ds->property(kWatched).toBool())
        return;
    ds->setProperty(kWatched, true);
    QObject::connect(ds, &Dataset::stateChanged, ds, [ds](Dataset::State s) {
        QWidget* f = QApplication::focusWidget();
        if (s != Dataset::Insert || (f && !qobject_cast<QAbstractButton*>(f)))
            return;
        // Once the command is done: its page or dialog may show the fields only
        // then, and they show the new row's proposed values by then.
        QTimer::singleShot(0, ds, [p = QPointer<Dataset>(ds)] {
            if (p)
                focusFirstField(p);
        });
    });
}

} // namespace newrow
