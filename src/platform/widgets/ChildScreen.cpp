#include "ChildScreen.h"

#include "Guard.h"
#include "Leaving.h"
#include "MdiHost.h"

#include "Dataset.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>

ChildScreen::ChildScreen()
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (MdiHost* host = mdiHost()) {
        host->HideWelcomePanel();
        host->mdiArea()->addSubWindow(this);
    }
}

ChildScreen::~ChildScreen() = default;

void ChildScreen::openMaximised() { showMaximized(); }

void ChildScreen::bringBack()
{
    if (MdiHost* host = mdiHost()) {
        host->HideWelcomePanel();
        host->mdiArea()->setActiveSubWindow(this);
    }
    showMaximized();
    raise();
}

void ChildScreen::closeEvent(QCloseEvent* event)
{
    // What is typed is saved first; a refusal asks, and going back keeps the screen.
    if (!leaving::saveOrAsk(this)) {
        event->ignore();
        return;
    }
    bool ok = false;
    runGuarded([&] {
        closeScreen();
        ok = true;
    });
    if (!ok) { // the closing work failed: the screen stays open
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    // A missing logo is reported; the screen is freed all the same.
    runGuarded([] {
        if (MdiHost* host = mdiHost())
            host->ShowWelcomePanel();
    });
}

void ChildScreen::setEscapeButton(QAbstractButton* button, Dataset* editing)
{
    escapeButton_ = button;
    escapeEditing_ = editing;
}

void ChildScreen::keyPressEvent(QKeyEvent* event)
{
    // Controls that have no use for Escape pass it up to here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && escapeButton_) {
        event->accept();
        if (escapeEditing_ && escapeEditing_->isEditing())
            runGuarded([this] { escapeEditing_->cancel(); });
        else if (escapeButton_->isEnabled())
            escapeButton_->click();
        return;
    }
    QMdiSubWindow::keyPressEvent(event);
}
