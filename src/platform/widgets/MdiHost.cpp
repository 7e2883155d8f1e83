/*
 * Keeps the one process-wide host pointer, which is null until setMdiHost is called. It also
 * places windows over the host's window while keeping them inside the available screen.
 */
#include "MdiHost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
MdiHost* g_host = nullptr;
}

MdiHost::~MdiHost() = default;

void MdiHost::showWaitReason(const QString&) {}

MdiHost* mdiHost() { return g_host; }

void setMdiHost(MdiHost* host) { g_host = host; }

QWidget* mainWindowWidget() { return g_host ? g_host->hostWindow() : nullptr; }

void centreOnMainWindow(QWidget& window)
{
    QWidget* main = mainWindowWidget();
    if (main == &window)
        return;
    // With no main window the window keeps its own place, but it is still moved onto the screen.
    const QPoint at = main ? main->geometry().center() - window.rect().center() : window.pos();
    keepOnScreen(window, at, main);
}

void keepOnScreen(QWidget& window, const QPoint& topLeft, QWidget* near)
{
    const QScreen* sc = near ? near->screen() : window.screen();
    if (!sc)
        sc = QGuiApplication::primaryScreen();
    if (!sc) {
        window.move(topLeft);
        return;
    }
    const QRect avail = sc->availableGeometry();
    // Before it is shown a window's frame is not known: its title bar is taken
    // as at least 30 pixels, the frame's sides as 4.
    const int title = qMax(30, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const int side = 4;
    // With an available width of 1920 from 0 and a window 400 wide, x is at most 1920-400-8=1512.
    // qMax pins a window wider than the screen to the left edge.
    const int x = qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() + 1 - window.width() - 2 * side));
    const int y = qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() + 1 - window.height() - title - side));
    window.move(x, y);
}
