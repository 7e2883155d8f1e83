#include "MdiHost.h"

namespace {
MdiHost* g_host = nullptr;
}

MdiHost::~MdiHost() = default;

MdiHost* mdiHost() { return g_host; }

void setMdiHost(MdiHost* host) { g_host = host; }

QWidget* mainWindowWidget() { return g_host ? g_host->hostWindow() : nullptr; }
