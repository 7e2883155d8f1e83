#include "MdiHost.h"

#include <QWidget>

namespace {
MdiHost* g_host = nullptr;
}

MdiHost::~MdiHost() = default;

MdiHost* mdiHost() { return g_host; }

void setMdiHost(MdiHost* host) { g_host = host; }

QWidget* mainWindowWidget() { return g_host ? g_host->hostWindow() : nullptr; }

void centreOnMainWindow(QWidget& window)
{
    if (QWidget* main = mainWindowWidget(); main && main != &window)
        window.move(main->geometry().center() - window.rect().center());
}
