#include "NewRowFocus.h"

#include "Dataset.h"
#include "DbControls.h"
#include "DbGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace newrow {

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

QWidget* firstField(QWidget* within)
{
    if (!within)
        return nullptr;
    for (QWidget* w = within->nextInFocusChain(); w && w != within; w = w->nextInFocusChain()) {
        if (!within->isAncestorOf(w) || !w->isVisibleTo(within) || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (takesTyping(w))
            return w;
        if (auto* g = qobject_cast<DbGrid*>(w); g && g->editTriggers() != QAbstractItemView::NoEditTriggers)
            return g;
    }
    return nullptr;
}

namespace {

const char* const kWatched = "wmNewRowWatched";

// Where the focus may be taken from: nowhere, a button, a grid with no cell
// open, the screen's frame: anything but a box being typed into.
bool mayTakeFrom(QWidget* f)
{
    if (!f || qobject_cast<QAbstractButton*>(f))
        return true;
    if (qobject_cast<DbGrid*>(f))
        return true; // the grid itself: an open cell would have the focus
    for (QWidget* w = f->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<DbGrid*>(w))
            return false; // an open cell
    return !takesTyping(f) && !qobject_cast<QComboBox*>(f);
}

} // namespace

bool focusFirstField(Dataset* ds, QWidget* from)
{
    if (!ds || ds->state() != Dataset::Insert)
        return false;
    if (!from)
        from = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    // The screen of the command: its own frame inside the main window, or its window.
    QWidget* win = nullptr;
    for (QWidget* w = from; w && !win; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w) || w->isWindow())
            win = w;
    if (!win || !mayTakeFrom(win->window()->focusWidget()))
        return false;
    QWidget* w = win;
    do {
        w = w->nextInFocusChain();
        if (!w->isVisible() || !w->isEnabled() || !win->isAncestorOf(w))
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
