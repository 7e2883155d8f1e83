#include "IndexStatistics.h"

#include "Connection.h"
#include "Dataset.h"
#include "Errors.h"
#include "Firebird.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace indexstats {

namespace {

QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The run going on a thread of its own. It is the application's: stopped when
// the application quits, never joined by a static destructor. A run that
// does not stop in time is left to the process's end (it holds no Qt object).
struct Run {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;               // under m
    fb::RawAttachment* attachment = nullptr; // under m, while the run has one
};

std::mutex g_mutex;
Run* g_run = nullptr; // under g_mutex
bool g_hooked = false;

struct Stopped {};

void work(const fb::Location& where, const std::atomic<bool>* stop, Run* run)
{
    fb::RawAttachment db(where);
    if (run) {
        std::lock_guard<std::mutex> lock(run->m);
        run->attachment = &db;
    }
    struct Forget {
        Run* run;
        ~Forget()
        {
            if (run) {
                std::lock_guard<std::mutex> lock(run->m);
                run->attachment = nullptr;
            }
        }
    } forget{run};
    // Another program's run under way holds the table: that one is left alone.
    if (!db.holdTable(QStringLiteral("INDEX_STATISTICS_RUN")))
        return;
    const QStringList indexes = db.texts(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES\n"
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0\n"
        "ORDER BY RDB$RELATION_NAME, RDB$INDEX_NAME"));
    for (const QString& index : indexes) {
        if (stop && stop->load())
            throw Stopped{};
        db.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(quotedName(index)));
    }
    db.executeHeld(QStringLiteral("DELETE FROM INDEX_STATISTICS_RUN"));
    db.executeHeld(QStringLiteral("INSERT INTO INDEX_STATISTICS_RUN (COMPUTED_AT) VALUES (CURRENT_TIMESTAMP)"));
    db.commitHeld();
}

} // namespace

void recompute(const fb::Location& where) { work(where, nullptr, nullptr); }

void recomputeInBackground(const fb::Location& where)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_run) {
        bool finished;
        {
            std::lock_guard<std::mutex> l(g_run->m);
            finished = g_run->finished;
        }
        if (!finished)
            return; // a run already going is not doubled
        g_run->thread.join();
        delete g_run;
        g_run = nullptr;
    }
    if (!g_hooked && QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { stopBackgroundRun(); });
        // An application that ends without its event loop's quit stops the run too.
        qAddPostRoutine([] { stopBackgroundRun(); });
        g_hooked = true;
    }
    Run* run = new Run;
    g_run = run;
    run->thread = std::thread([where, run] {
        try {
            work(where, &run->stop, run);
        } catch (const Stopped&) {
        } catch (const std::exception& e) {
            if (!run->stop.load())
                qWarning("Index statistics were not recomputed: %s", e.what());
        } catch (...) {
            if (!run->stop.load())
                qWarning("Index statistics were not recomputed");
        }
        std::lock_guard<std::mutex> l(run->m);
        run->finished = true;
        run->cv.notify_all();
    });
}

void stopBackgroundRun(int waitMs)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_run)
        return;
    Run* run = g_run;
    run->stop.store(true);
    std::unique_lock<std::mutex> l(run->m);
    if (!run->finished && run->attachment)
        run->attachment->cancel();
    if (run->cv.wait_for(l, std::chrono::milliseconds(waitMs), [run] { return run->finished; })) {
        l.unlock();
        run->thread.join();
        delete run;
    } else {
        // Left to the end of the process: nothing of it is committed.
        l.unlock();
        run->thread.detach();
    }
    g_run = nullptr;
}

bool backgroundRunGoing()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_run)
        return false;
    std::lock_guard<std::mutex> l(g_run->m);
    return !g_run->finished;
}

void waitForBackgroundRun()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_run)
        return;
    g_run->thread.join();
    delete g_run;
    g_run = nullptr;
}

bool stale(Connection& db)
{
    try {
        const QVariant last = Dataset::scalar(db, QStringLiteral("SELECT MAX(COMPUTED_AT) FROM INDEX_STATISTICS_RUN"));
        return last.isNull() || last.toDateTime() < QDateTime::currentDateTime().addDays(-1);
    } catch (const DbError&) {
        return false; // a database without the table: not this program's to maintain
    }
}

} // namespace indexstats
