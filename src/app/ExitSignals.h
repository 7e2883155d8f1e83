#pragma once
// SIGTERM and SIGINT end the program in order, as "Sign Off and Exit" does:
// the handler only wakes the event loop, which then runs `onSignal`.
#include <functional>

class Connection;

// Installs the handlers; `onSignal` runs on the GUI thread, once per signal.
void installExitSignals(std::function<void()> onSignal);
// The embedded database engine sets handlers of its own when it attaches; this
// takes both signals back each time `connection` connects.
void keepExitSignals(Connection* connection);
