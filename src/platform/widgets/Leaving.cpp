#include "Leaving.h"

#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "UiService.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// Brings the screen (and the page) that shows `ds` to the front.
void showScreenOf(Dataset* ds)
{
    QWidget* w = controlShowing(ds);
    if (!w)
        return;
    // (Pages are not switched: a page change runs work of its own.)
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
    std::stable_sort(out.begin(), out.end(), [](Dataset* a, Dataset* b) { return depth(a) < depth(b); });
    return out;
}

bool askDiscard(const QString& reason)
{
    QString text = errorBoxText(reason.trimmed());
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    text += QStringLiteral("Discard the changes?");
    return ui().ask(text, appTitle(), MsgIcon::Warning, Btn::Yes | Btn::No) == Btn::Yes;
}

bool saveOrAsk(const QList<Dataset*>& datasets)
{
    const QList<QPointer<Dataset>> sets(datasets.begin(), datasets.end());
    for (const QPointer<Dataset>& ds : sets) {
        if (!ds || !ds->hasPendingEdit() || ds->state() == Dataset::Search)
            continue;
        QString reason;
        try {
            ds->checkBrowseMode();
            continue;
        } catch (const Abort&) {
            // A typed value the control refused has shown its message: only the
            // question is left. Any other quiet stop keeps the screen.
            if (!DataLink::refusing())
                return false;
        } catch (...) {
            reason = currentExceptionText();
        }
        if (!ds)
            continue;
        showScreenOf(ds);
        if (!askDiscard(reason))
            return false;
        if (ds)
            runGuarded([&] { ds->cancel(); });
    }
    return true;
}

bool saveOrAsk(const QWidget* screen) { return saveOrAsk(shownBy(screen)); }

} // namespace leaving

void EditingDialog::leaveAlsoSaves(Dataset* ds) { extra_ << ds; }

void EditingDialog::done(int result)
{
    QList<Dataset*> sets = leaving::shownBy(this);
    for (const QPointer<Dataset>& ds : extra_)
        if (ds && !sets.contains(ds.data()))
            sets << ds.data();
    if (!leaving::saveOrAsk(sets))
        return;
    if (!guarded([this] { leaveScreen(); }))
        return;
    QDialog::done(result);
}
