#include "ChildScreen.h"

#include "DbBars.h"
#include "DbControls.h"
#include "Leaving.h"
#include "MdiHost.h"
#include "NewRowFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>

ChildScreen::ChildScreen()
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A press on a button that takes no focus hands the focus to the nearest
    // parent that does: never the frame, or the field being typed into would be
    // left (and its text written) before the button acts.
    setFocusPolicy(Qt::NoFocus);
    // Closing: what is typed is saved first (a refusal asks, and going back
    // keeps the screen), then the screen's own closing work; the welcome panel
    // shows behind the screens left (a missing logo is reported, the screen
    // freed all the same).
    leaving::Steps steps;
    steps.closing = [this] { closeScreen(); };
    steps.closed = [] {
        if (MdiHost* host = mdiHost())
            host->ShowWelcomePanel();
    };
    leaving::leaveBy(this, std::move(steps));
    if (MdiHost* host = mdiHost()) {
        host->HideWelcomePanel();
        host->mdiArea()->addSubWindow(this);
    }
}

ChildScreen::~ChildScreen()
{
    // A screen freed while a field of it has the focus: the field gives the
    // focus up now, writing nothing of what it holds (nothing of the screen's
    // own is left to run for it).
    const DataLink::LeaveScope scope;
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
}

void ChildScreen::openMaximised()
{
    showMaximized();
    // Left to itself the area gives the focus to the first control that takes
    // it, often a data bar's button, and what is typed at once is lost (a blank
    // presses the button). A focus the screen chose itself stays.
    QWidget* f = widget() ? widget()->focusWidget() : nullptr;
    if (!f || qobject_cast<DbBarBase*>(f->parentWidget()))
        if (QWidget* first = newrow::firstField(widget()))
            first->setFocus(Qt::OtherFocusReason);
}

void ChildScreen::bringBack()
{
    if (MdiHost* host = mdiHost()) {
        host->HideWelcomePanel();
        host->mdiArea()->setActiveSubWindow(this);
    }
    showMaximized();
    raise();
}

void ChildScreen::setEscapeButton(QAbstractButton* button) { escapeButton_ = button; }

void ChildScreen::keyPressEvent(QKeyEvent* event)
{
    // Controls that have no use for Escape pass it up to here: the screen's
    // Close, which saves or asks; a row's other fields are never wiped.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && escapeButton_) {
        event->accept();
        if (escapeButton_->isEnabled())
            escapeButton_->click();
        return;
    }
    QMdiSubWindow::keyPressEvent(event);
}
