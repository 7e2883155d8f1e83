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
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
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

// The steps a window leaves by (leaveBy): its close runs them in order.
class WindowSteps : public QObject {
public:
    WindowSteps(QWidget* window, Steps steps) : QObject(window), window_(window), steps_(std::move(steps))
    {
        window->installEventFilter(this);
    }
    void setSteps(Steps steps) { steps_ = std::move(steps); }
    bool leave() { return steps_.leave ? steps_.leave() : saveOrAsk(window_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::Close)
            return false;
        bool ok = leave();
        if (ok && steps_.closing)
            ok = guarded(steps_.closing); // the closing work failed: the window stays
        if (!ok) {
            event->ignore();
            return true;
        }
        if (steps_.closed)
            runGuarded(steps_.closed);
        return false; // the window's own close goes on
    }

private:
    QWidget* window_;
    Steps steps_;
};

WindowSteps* stepsOf(const QWidget* w)
{
    if (!w)
        return nullptr;
    for (QObject* c : w->children())
        if (auto* s = dynamic_cast<WindowSteps*>(c))
            return s;
    return nullptr;
}

QList<QPointer<QWidget>>& stopping()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

bool goesLater(const QWidget* w)
{
    stopping().removeAll(nullptr);
    return std::any_of(stopping().begin(), stopping().end(),
                       [w](const QPointer<QWidget>& p) { return p == w; });
}

// The end of the program is tried again once `window` has closed.
void endWhenGone(QWidget* window, QWidget* mainWindow)
{
    const QPointer<QWidget> main = mainWindow;
    const auto again = [main] {
        if (main)
            QTimer::singleShot(0, main, [main] {
                if (main)
                    main->close();
            });
    };
    if (auto* dlg = qobject_cast<QDialog*>(window))
        QObject::connect(dlg, &QDialog::finished, main, again, Qt::SingleShotConnection);
    else
        QObject::connect(window, &QObject::destroyed, main, again, Qt::SingleShotConnection);
}

// Leaves one window for the end of the program by its own rule; false when it stays.
bool leaveByOwnRule(QWidget* w)
{
    if (auto* dlg = qobject_cast<EditingDialog*>(w))
        return dlg->leaveForExit();
    WindowSteps* steps = stepsOf(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && !steps)
        steps = stepsOf(sub->widget());
    if (steps)
        return steps->leave();
    if (!saveOrAsk(w))
        return false;
    // A dialog that edits nothing of its own (a chooser, a message) is closed as
    // Escape closes it; screens and windows go with the program.
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
        return !dlg->isVisible();
    }
    return true;
}

// The same; one that goes once its work has stopped ends the program then.
bool leaveForExit(QWidget* w, QWidget* mainWindow)
{
    if (leaveByOwnRule(w))
        return true;
    if (w->isVisible() && goesLater(w))
        endWhenGone(w, mainWindow);
    return false;
}

} // namespace

QList<Dataset*> shownBy(const QWidget* screen, const QWidget* apartFrom)
{
    QList<Dataset*> out;
    if (!screen)
        return out;
    const auto counts = [apartFrom](const QObject* o) {
        const auto* w = qobject_cast<const QWidget*>(o);
        return !apartFrom || !w || (w != apartFrom && !apartFrom->isAncestorOf(w));
    };
    for (DataLink* link : screen->findChildren<DataLink*>())
        if (counts(link->parent()))
            addOnce(out, link->dataset());
    for (DbGrid* g : screen->findChildren<DbGrid*>())
        if (counts(g))
            addOnce(out, g->dataset());
    for (DbUpdateBar* b : screen->findChildren<DbUpdateBar*>())
        if (counts(b))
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
    return ui().ask(text, appTitle(), MsgIcon::Warning, Btn::Yes | Btn::No | Btn::DefaultNo) == Btn::Yes;
}

bool saveOrAsk(const QList<Dataset*>& datasets, QWidget* screen)
{
    // A value a control refuses is told once, as the question's reason, and
    // focus moved by bringing the screen to the front writes nothing.
    const DataLink::LeaveScope scope;
    QList<Dataset*> ordered = datasets;
    mastersFirst(ordered);
    const QList<QPointer<Dataset>> sets(ordered.begin(), ordered.end());
    for (const QPointer<Dataset>& ds : sets) {
        if (!ds || !ds->hasPendingEdit() || ds->state() == Dataset::Search)
            continue;
        QString reason;
        try {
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
        QWidget* shown = screen ? screen : controlShowing(ds);
        bringToFront(shown);
        if (!askDiscard(reason)) {
            // Back to the screen, in the field whose text was refused.
            if (shown)
                DataLink::focusRefused(shown->window());
            return false;
        }
        if (ds)
            runGuarded([&] {
                dropCellEditors(ds);
                ds->cancel();
            });
    }
    return true;
}

bool saveOrAsk(QWidget* screen) { return saveOrAsk(shownBy(screen), screen); }

void leaveBy(QWidget* window, Steps steps)
{
    if (WindowSteps* s = stepsOf(window))
        s->setSteps(std::move(steps));
    else
        new WindowSteps(window, std::move(steps));
}

void goesWhenStopped(QWidget* window)
{
    if (!goesLater(window))
        stopping() << window;
}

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
    const DataLink::LeaveScope scope;

    // The modal dialogs, the topmost first: each one left uncovers the next.
    QList<QWidget*> tried;
    while (QWidget* m = QApplication::activeModalWidget()) {
        if (tried.contains(m))
            return false;
        tried << m;
        if (!leaveForExit(m, mainWindow))
            return false;
    }
    // The screens from the front, then the other windows.
    QList<QPointer<QWidget>> windows;
    if (QMdiArea* area = mainWindow ? mainWindow->findChild<QMdiArea*>() : nullptr) {
        const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stacked.crbegin(); it != stacked.crend(); ++it)
            windows << *it;
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != mainWindow && top->isVisible() && !qobject_cast<QMenu*>(top))
            windows << top;
    for (const QPointer<QWidget>& w : windows)
        if (w && !leaveForExit(w, mainWindow))
            return false;
    return !mainWindow || saveOrAsk(mainWindow);
}

} // namespace leaving

// ============================ EditingDialog ============================

EditingDialog::EditingDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

EditingDialog::~EditingDialog()
{
    // Freed while a field of it has the focus: the field writes nothing as it goes.
    const DataLink::LeaveScope scope;
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
}

void EditingDialog::setSaveButton(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] { save(); });
}

void EditingDialog::setSaveAndStayButton(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] { saveAndStay(); });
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

void EditingDialog::setEscapeIsClose()
{
    escapeIsClose_ = true;
    // The dialog's fields let Escape through at once: Close writes their typing.
    setProperty("escapeIsClose", true);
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
        dropCellEditors(ds);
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

bool EditingDialog::saveOrTell()
{
    try {
        saveStep();
        markSaved();
        return true;
    } catch (...) {
        reportCurrentException(); // a rule's quiet stop tells nothing
        DataLink::focusRefused(this);
        return false;
    }
}

bool EditingDialog::saveOrAskDiscard()
{
    // A refused value is told by the question alone.
    const DataLink::LeaveScope scope;
    QString reason;
    try {
        saveStep();
        markSaved();
        return true;
    } catch (const Abort&) {
        // A rule's quiet stop: the question without a reason.
    } catch (...) {
        reason = currentExceptionText();
    }
    leaving::bringToFront(this);
    if (!leaving::askDiscard(reason)) {
        DataLink::focusRefused(this);
        return false;
    }
    return guarded([this] { discardStep(); });
}

void EditingDialog::save()
{
    if (saveOrTell())
        finish(QDialog::Accepted);
}

void EditingDialog::saveAndStay() { saveOrTell(); }

void EditingDialog::discard()
{
    if (guarded([this] { discardStep(); }))
        finish(QDialog::Rejected);
}

void EditingDialog::leave()
{
    if (saveOrAskDiscard())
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
    // Escape as Close with nothing typed leaves as the discard button does:
    // an untouched new row is not stored.
    if (escapeIsClose_ && discardButton_ && !hasTyping()) {
        discard();
        return;
    }
    if (escapeIsClose_ || !discardButton_) {
        leave();
        return;
    }
    if (hasTyping() && !leaving::askDiscard(QString()))
        return;
    discard();
}

bool EditingDialog::leaveForExit()
{
    const DataLink::LeaveScope scope;
    if (!discardButton_ || hasTyping())
        leave();
    else
        discard();
    return !isVisible();
}

bool EditingDialog::revertField(QWidget*) { return false; }

void EditingDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape in a field of the dialog's own with typing reverts that field first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !escapeIsClose_) {
        QWidget* f = focusWidget();
        if (f && isAncestorOf(f) && revertField(f)) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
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
