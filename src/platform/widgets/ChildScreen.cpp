#include "ChildScreen.h"

#include "Guard.h"
#include "MdiHost.h"

#include <QCloseEvent>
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
