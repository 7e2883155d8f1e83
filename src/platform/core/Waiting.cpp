/*
 * Keeps one process-wide ending flag under a mutex, with a condition variable that wakes threads
 * sleeping in pause() when it changes. On the window thread a wait instead runs a nested event
 * loop that takes no input, listed in g_loops so endRequested() can quit it at once. until() polls
 * through pause(), and tick(), tickCancellable() and paint() handle the pending events once. Every
 * public wait checks the flag before and after and throws Ended, and g_depth counts window-thread
 * waits for active().
 */
#include "Waiting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace waiting {

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_ending = false;        // under g_mutex
// Changed only by code that has checked onWindowThread(), so neither is guarded by g_mutex.
int g_depth = 0;              // waits running on the window thread
QList<QEventLoop*> g_loops;   // their event loops, innermost last

bool onWindowThread()
{
    // With no application instance no thread counts as the window thread, so pause() sleeps on the
    // condition variable.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void throwIfEnding()
{
    if (ending())
        throw Ended();
}

void setEnding(bool on)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_ending = on;
    }
    // Notified after the lock is released, so woken waiters can take the mutex at once.
    g_changed.notify_all();
}

struct Running {
    Running() { ++g_depth; }
    ~Running() { --g_depth; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// The window thread's events, input aside, for `ms`.
void runEventsFor(int ms)
{
    const Running running;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    // timedOut tells the timer's quit apart from any other reason exec() returns.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(ms);
    g_loops.append(&loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    g_loops.removeOne(&loop);
    // Ended by nobody here: the application is leaving its event loop, which
    // makes every nested loop return at once from now on.
    if (!timedOut && !ending())
        setEnding(true);
}

} // namespace

void pause(int ms)
{
    throwIfEnding();
    if (ms > 0) {
        if (onWindowThread()) {
            runEventsFor(ms);
        } else {
            std::unique_lock<std::mutex> lock(g_mutex);
            // The predicate returns early once g_ending is set, and makes a spurious wake or an
            // earlier notify harmless.
            g_changed.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_ending; });
        }
    }
    throwIfEnding();
}

bool until(const std::function<bool()>& done, int boundMs, int pollMs)
{
    // With boundMs 1000 and pollMs 300, done() is asked at about 0, 300, 600, 900 and 1000 ms, the
    // last pause shortened to the 100 ms left; a bound of zero or less still asks once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        throwIfEnding();
        if (done())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pause(int(std::min<long long>(left, pollMs)));
    }
}

void tick()
{
    throwIfEnding();
    paint();
    throwIfEnding();
}

void tickCancellable()
{
    throwIfEnding();
    if (onWindowThread()) {
        const Running running;
        // AllEvents, input included: the modal progress window is what limits that input to its
        // Cancel.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    throwIfEnding();
}

void paint()
{
    if (!onWindowThread())
        return;
    const Running running;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endRequested()
{
    // The flag is set before the loops quit, so runEventsFor sees ending() and does not take the
    // quit for the application leaving its loop.
    setEnding(true);
    for (QEventLoop* loop : std::as_const(g_loops))
        loop->quit();
}

// Waits that already threw stay ended; only later ones run normally again.
void goOn() { setEnding(false); }

bool ending()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_ending;
}

bool active() { return g_depth > 0; }

} // namespace waiting
