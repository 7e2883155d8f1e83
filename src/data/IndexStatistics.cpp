#include "IndexStatistics.h"

#include "Connection.h"
#include "Dataset.h"
#include "Errors.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtGlobal>
#include <mutex>
#include <thread>

namespace indexstats {

namespace {

std::mutex g_mutex;
std::thread g_thread;
QAtomicInteger<int> g_running = 0;
QAtomicInteger<int> g_serial = 0;

// Joins the last run before the client library goes away at exit.
struct Joiner {
    ~Joiner() { waitForBackgroundRun(); }
} g_joiner;

// The run's connection is closed through the SQL module, whose own statics may
// be gone by the time the one above is destroyed: the application's end joins
// it first, while they are still there.
void joinAtApplicationEnd()
{
    static const bool added = [] {
        qAddPostRoutine(&waitForBackgroundRun);
        return true;
    }();
    Q_UNUSED(added);
}

QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

void recompute(const fb::Location& where)
{
    struct Closer {
        QString name;
        ~Closer() { fb::close(name); }
    } closer{QStringLiteral("wm_index_statistics_%1").arg(g_serial.fetchAndAddOrdered(1))};
    {
        QSqlDatabase db = fb::open(closer.name, where);
        QStringList indexes;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES\n"
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0\n"
                                       "ORDER BY RDB$RELATION_NAME, RDB$INDEX_NAME")))
                throw DbError(q.lastError().text());
            while (q.next())
                indexes << q.value(0).toString();
        }
        // The time is noted first, so that a second sign-on meanwhile starts no second run.
        fb::executeImmediate(db, QStringLiteral("DELETE FROM INDEX_STATISTICS_RUN"));
        fb::executeImmediate(db, QStringLiteral("INSERT INTO INDEX_STATISTICS_RUN (COMPUTED_AT) VALUES (CURRENT_TIMESTAMP)"));
        for (const QString& index : indexes)
            fb::executeImmediate(db, QStringLiteral("SET STATISTICS INDEX %1").arg(quotedName(index)));
        db.close();
    }
}

void recomputeInBackground(const fb::Location& where)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_running.loadAcquire())
        return;
    if (g_thread.joinable())
        g_thread.join();
    joinAtApplicationEnd();
    g_running.storeRelease(1);
    g_thread = std::thread([where] {
        try {
            recompute(where);
        } catch (const std::exception& e) {
            qWarning("Index statistics were not recomputed: %s", e.what());
        } catch (...) {
            qWarning("Index statistics were not recomputed");
        }
        g_running.storeRelease(0);
    });
}

void waitForBackgroundRun()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_thread.joinable())
        g_thread.join();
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
