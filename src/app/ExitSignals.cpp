#include "ExitSignals.h"

#include "Connection.h"

#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};
std::function<void()> g_onSignal;

void onExitSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_fds[0], &c, 1);
}

void armHandlers()
{
    struct sigaction sa {};
    sa.sa_handler = onExitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace

void installExitSignals(std::function<void()> onSignal)
{
    g_onSignal = std::move(onSignal);
    if (g_fds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
            return;
        // Threads started from here on (the database engine's) keep the two
        // signals blocked: one arriving while the engine waits in such a
        // thread broke its wait and left the final detach spinning. One
        // thread of our own takes them instead.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) == 0)
                    onExitSignal(sig);
            }
        }).detach();
        auto* notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char c = 0;
            [[maybe_unused]] const auto n = ::read(g_fds[1], &c, 1);
            if (g_onSignal)
                g_onSignal();
        });
    }
    armHandlers();
}

void keepExitSignals(Connection* connection)
{
    if (!connection)
        return;
    QObject::connect(connection, &Connection::connectedChanged, connection, [](bool on) {
        if (on && g_fds[0] >= 0)
            armHandlers();
    });
}
