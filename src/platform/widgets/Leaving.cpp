#include "Leaving.h"

#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "NewRowFocus.h"
#include "UiService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace leaving {

namespace {

int depth(const Dataset* ds)
{
    int n = 0;
    QList<const Dataset*> seen;
    for (const Dataset* m = ds->master(); m && !seen.contains(m); m = m->master()) {
        seen << m;
        ++n;
    }
    return n;
}

void addOnce(QList<Dataset*>& out, Dataset* ds)
{
    if (ds && !out.contains(ds))
        out << ds;
}

void mastersFirst(QList<Dataset*>& sets)
{
    std::stable_sort(sets.begin(), sets.end(), [](Dataset* a, Dataset* b) { return depth(a) < depth(b); });
}

// A visible control bound to `ds`, the screen's first choice to show.
QWidget* controlShowing(Dataset* ds)
{
    QWidget* hidden = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (DataLink* link : top->findChildren<DataLink*>()) {
            auto* w = qobject_cast<QWidget*>(link->parent());
            if (link->dataset() != ds || !w)
                continue;
            if (w->isVisible())
                return w;
            if (!hidden)
                hidden = w;
        }
        for (DbGrid* g : top->findChildren<DbGrid*>()) {
            if (g->dataset() != ds)
                continue;
            if (g->isVisible())
                return g;
            if (!hidden)
                hidden = g;
        }
    }
    return hidden;
}

// Leaves one window for the end of the program; false when it stays.
bool leaveWindow(QWidget* w)
{
    if (auto* dlg = qobject_cast<EditingDialog*>(w))
        return dlg->leaveForExit();
    if (!saveOrAsk(w))
        return false;
    // A dialog that edits nothing of its own (a chooser, a message) is closed as
    // Escape closes it; screens and windows go with the program.
    if (auto* dlg = qobject_cast<QDialog*>(w))
        dlg->reject();
    return true;
}

} // namespace

QList<Dataset*> shownBy(const QWidget* screen)
{
    QList<Dataset*> out;
    if (!screen)
        return out;
    for (DataLink* link : screen->findChildren<DataLink*>())
        addOnce(out, link->dataset());
    for (DbGrid* g : screen->findChildren<DbGrid*>())
        addOnce(out, g->dataset());
    for (DbUpdateBar* b : screen->findChildren<DbUpdateBar*>())
        addOnce(out, b->dataset());
    mastersFirst(out);
    return out;
}

void bringToFront(QWidget* w)
{
    if (!w)
        return;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
            if (sub->isMinimized())
                sub->showNormal();
        }
    }
    QWidget* top = w->window();
    top->raise();
    top->activateWindow();
}

bool askDiscard(const QString& reason)
{
    QString text = errorBoxText(reason.trimmed());
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    text += QStringLiteral("Discard the changes?");
    return ui().ask(text, appTitle(), MsgIcon::Warning, Btn::Yes | Btn::No) == Btn::Yes;
}

bool saveOrAsk(const QList<Dataset*>& datasets, QWidget* screen)
{
    const QList<QPointer<Dataset>> sets(datasets.begin(), datasets.end());
    for (const QPointer<Dataset>& ds : sets) {
        if (!ds || !ds->hasPendingEdit() || ds->state() == Dataset::Search)
            continue;
        QString reason;
        try {
            // A value a control refuses is told once, as the question's reason.
            const DataLink::RefusalsAsked asked;
            ds->checkBrowseMode();
            continue;
        } catch (const Abort&) {
            // A rule's own quiet stop: the screen stays, in front.
            bringToFront(screen ? screen : controlShowing(ds));
            return false;
        } catch (...) {
            reason = currentExceptionText();
        }
        if (!ds)
            continue;
        bringToFront(screen ? screen : controlShowing(ds));
        if (!askDiscard(reason))
            return false;
        if (ds)
            runGuarded([&] { ds->cancel(); });
    }
    return true;
}

bool saveOrAsk(QWidget* screen) { return saveOrAsk(shownBy(screen), screen); }

bool leaveEveryWindow(QWidget* mainWindow)
{
    // A stop request while the leaving asks its question waits for the answer.
    static bool busy = false;
    if (busy)
        return false;
    busy = true;
    const struct Done {
        ~Done() { busy = false; }
    } done;

    // The modal dialogs, the topmost first: each one left uncovers the next.
    QList<QWidget*> tried;
    while (QWidget* m = QApplication::activeModalWidget()) {
        if (tried.contains(m) || !leaveWindow(m))
            return false;
        tried << m;
    }
    QList<QPointer<QWidget>> windows;
    if (mainWindow)
        for (QMdiSubWindow* s : mainWindow->findChildren<QMdiSubWindow*>())
            windows << s;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != mainWindow && top->isVisible() && !qobject_cast<QMenu*>(top))
            windows << top;
    for (const QPointer<QWidget>& w : windows)
        if (w && !leaveWindow(w))
            return false;
    return !mainWindow || saveOrAsk(mainWindow);
}

} // namespace leaving

// ============================ EditingDialog ============================

EditingDialog::EditingDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void EditingDialog::setSaveButton(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] { save(); });
}

void EditingDialog::setDiscardButton(QAbstractButton* button)
{
    discardButton_ = button;
    connect(button, &QAbstractButton::clicked, this, [this] { discard(); });
}

void EditingDialog::setCloseButton(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] { leave(); });
}

void EditingDialog::alsoHolds(Dataset* ds) { extra_ << ds; }

QList<Dataset*> EditingDialog::held() const
{
    QList<Dataset*> sets = leaving::shownBy(this);
    for (const QPointer<Dataset>& ds : extra_)
        if (ds && !sets.contains(ds.data()))
            sets << ds.data();
    leaving::mastersFirst(sets);
    return sets;
}

void EditingDialog::saveStep()
{
    for (Dataset* ds : held())
        if (ds->hasPendingEdit() && ds->state() != Dataset::Search)
            ds->checkBrowseMode();
}

void EditingDialog::discardStep()
{
    QList<Dataset*> sets = held();
    std::reverse(sets.begin(), sets.end());
    // What is typed into a control and not yet written goes with the row.
    for (DataLink* link : findChildren<DataLink*>())
        if (link->pending() && sets.contains(link->dataset()))
            link->setPending(false);
    for (Dataset* ds : sets) {
        if (!ds->isEditing())
            continue;
        // A row of another screen that was being typed into when the dialog
        // opened gets back what it held then: that screen's typing is not the
        // dialog's to drop.
        bool own = false;
        for (const QObject* o = ds; o && !own; o = o->parent())
            own = o == this;
        const auto it = marks_.constFind(ds);
        if (own || it == marks_.constEnd() || it->state != int(ds->state()) || it->row != ds->row()) {
            ds->cancel();
            continue;
        }
        for (int c = 0; c < ds->columnCount() && c < it->values.size(); ++c)
            if (ds->value(c) != it->values[c])
                runGuarded([&] { ds->setValue(c, it->values[c]); });
    }
    for (DataLink* link : findChildren<DataLink*>())
        link->reload();
}

void EditingDialog::markSaved()
{
    marks_.clear();
    for (Dataset* ds : held()) {
        Mark m;
        m.state = int(ds->state());
        m.row = ds->row();
        if (ds->isOpen() && ds->row() >= 0)
            for (int c = 0; c < ds->columnCount(); ++c)
                m.values << ds->value(c);
        marks_.insert(ds, m);
    }
}

bool EditingDialog::typedInto(const Dataset* ds) const
{
    if (!ds->isEditing())
        return false;
    const auto it = marks_.constFind(ds);
    if (it == marks_.constEnd() || it->row != ds->row() || it->state != int(ds->state()))
        return ds->modified();
    for (int c = 0; c < ds->columnCount() && c < it->values.size(); ++c)
        if (ds->value(c) != it->values[c])
            return true;
    return false;
}

bool EditingDialog::hasTyping() const
{
    const QList<Dataset*> sets = held();
    for (DataLink* link : findChildren<DataLink*>())
        if (link->pending() && sets.contains(link->dataset()))
            return true;
    return std::any_of(sets.begin(), sets.end(), [this](const Dataset* ds) { return typedInto(ds); });
}

void EditingDialog::finish(int result)
{
    if (!guarded([this] { leaveScreen(); }))
        return;
    QDialog::done(result);
}

bool EditingDialog::saveOrAskDiscard(bool ask)
{
    QString reason;
    try {
        if (ask) {
            const DataLink::RefusalsAsked asked;
            saveStep();
        } else {
            saveStep();
        }
        markSaved();
        return true;
    } catch (const Abort&) {
        // A refused value the control told (Save), or a rule's quiet stop.
        if (!ask)
            return false;
    } catch (...) {
        if (!ask) {
            reportCurrentException();
            return false;
        }
        reason = currentExceptionText();
    }
    leaving::bringToFront(this);
    if (!leaving::askDiscard(reason))
        return false;
    return guarded([this] { discardStep(); });
}

void EditingDialog::save()
{
    if (saveOrAskDiscard(false))
        finish(QDialog::Accepted);
}

void EditingDialog::discard()
{
    if (guarded([this] { discardStep(); }))
        finish(QDialog::Rejected);
}

void EditingDialog::leave()
{
    if (saveOrAskDiscard(true))
        finish(QDialog::Accepted);
}

void EditingDialog::reject()
{
    if (leaving_)
        return;
    leaving_ = true;
    const struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{leaving_};
    if (!discardButton_) {
        leave();
        return;
    }
    if (hasTyping() && !leaving::askDiscard(QString()))
        return;
    discard();
}

bool EditingDialog::leaveForExit()
{
    if (!discardButton_ || hasTyping())
        leave();
    else
        discard();
    return !isVisible();
}

void EditingDialog::setVisible(bool visible)
{
    // Enter in a field presses only a button the dialog names as its default:
    // Qt would otherwise make the first button the default when the dialog
    // shows (a typed amount and Enter would open a calculator).
    if (visible && !shown_)
        for (QPushButton* b : findChildren<QPushButton*>())
            if (!b->isDefault())
                b->setAutoDefault(false);
    QDialog::setVisible(visible);
}

void EditingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    markSaved();
    // The cursor in the first field, never on a button a typed blank or Enter
    // would press.
    QWidget* f = focusWidget();
    if (!f || !newrow::takesTyping(f))
        if (QWidget* first = newrow::firstField(this))
            first->setFocus(Qt::OtherFocusReason);
}
