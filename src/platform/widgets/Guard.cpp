/*
 * Sends exceptions from guarded calls, and any that escape an event's delivery, to the shared
 * error report; that event then counts as unhandled.
 */
#include "Guard.h"

#include "Errors.h"

void runGuarded(const std::function<void()>& fn) { guarded(fn); }

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
