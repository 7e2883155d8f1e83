#include "IndexStatistics.h"

#include "Connection.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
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

struct Stopped {};

// A run's state shared with whoever stops it.
struct Control {
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;                 // under m
    fbx::Attachment* attachment = nullptr; // under m, while the run has one
};

std::atomic<Outcome> g_outcome{Outcome::None};

// Runs the statements; with `control`, stops (Stopped) when asked.
Outcome work(const fb::Location& where, Control* control)
{
    fbx::Attachment db(where);
    struct Registered {
        Control* control;
        explicit Registered(Control* c, fbx::Attachment* a) : control(c)
        {
            if (!control)
                return;
            std::lock_guard<std::mutex> lock(control->m);
            control->attachment = a;
        }
        // Before the attachment goes: nobody asks it to cancel once it is detaching.
        ~Registered()
        {
            if (!control)
                return;
            std::lock_guard<std::mutex> lock(control->m);
            control->attachment = nullptr;
        }
    } registered(control, &db);
    const auto check = [control] {
        if (control && control->stop.load())
            throw Stopped{};
    };
    check();
    // Another program's run under way holds the table: that one is left alone.
    std::unique_ptr<fbx::Transaction> held;
    try {
        held = std::make_unique<fbx::Transaction>(db, fbx::Transaction::Write,
                                                  QStringList{QStringLiteral("INDEX_STATISTICS_RUN")});
    } catch (const DbError& e) {
        if (e.kind() == DbError::Conflict)
            return Outcome::LeftToOther;
        throw;
    }
    QStringList indexes;
    {
        fbx::Transaction read(db, fbx::Transaction::Read);
        fbx::Statement st;
        st.prepare(db, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES\n"
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0\n"
                                      "ORDER BY RDB$RELATION_NAME, RDB$INDEX_NAME"));
        st.execute(read, {});
        QVector<QVariant> row;
        while (st.fetch(read, row))
            indexes << row.value(0).toString();
        read.commit();
    }
    for (const QString& index : indexes) {
        check();
        fbx::Transaction tr(db, fbx::Transaction::Write);
        fbx::executeImmediate(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(quotedName(index)));
        tr.commit();
    }
    check();
    fbx::executeImmediate(*held, QStringLiteral("DELETE FROM INDEX_STATISTICS_RUN"));
    fbx::executeImmediate(*held, QStringLiteral("INSERT INTO INDEX_STATISTICS_RUN (COMPUTED_AT) VALUES (CURRENT_TIMESTAMP)"));
    held->commit();
    return Outcome::Done;
}

// The background run of the application. It belongs to the application
// object (a child of it): stopped when the application quits, and joined at
// the latest when the application object goes, before the process's exit
// handlers unload the database engine.
class Owner : public QObject {
public:
    explicit Owner(QCoreApplication* app) : QObject(app)
    {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stop(); });
    }
    ~Owner() override { stop(); }

    void start(const fb::Location& where)
    {
        std::lock_guard<std::mutex> lock(m_);
        if (thread_.joinable()) {
            if (!finished())
                return; // a run already going is not doubled
            thread_.join();
        }
        control_ = std::make_shared<Control>();
        g_outcome = Outcome::Going;
        thread_ = std::thread([where, control = control_] {
            Outcome outcome = Outcome::Failed;
            try {
                outcome = work(where, control.get());
            } catch (const Stopped&) {
                outcome = Outcome::Stopped;
            } catch (const std::exception& e) {
                if (control->stop.load())
                    outcome = Outcome::Stopped;
                else
                    qWarning("Index statistics were not recomputed: %s", e.what());
            } catch (...) {
                if (control->stop.load())
                    outcome = Outcome::Stopped;
                else
                    qWarning("Index statistics were not recomputed");
            }
            g_outcome = outcome;
            std::lock_guard<std::mutex> l(control->m);
            control->finished = true;
            control->cv.notify_all();
        });
    }

    bool going()
    {
        std::lock_guard<std::mutex> lock(m_);
        return thread_.joinable() && !finished();
    }

    void wait()
    {
        std::lock_guard<std::mutex> lock(m_);
        if (thread_.joinable())
            thread_.join();
    }

    void stop()
    {
        std::lock_guard<std::mutex> lock(m_);
        if (!thread_.joinable())
            return;
        Control& c = *control_;
        c.stop = true;
        {
            // A request that reaches the server between two statements ends
            // nothing: it is made again until the run has ended.
            std::unique_lock<std::mutex> l(c.m);
            while (!c.finished) {
                if (c.attachment)
                    c.attachment->cancel();
                c.cv.wait_for(l, std::chrono::milliseconds(50));
            }
        }
        thread_.join();
    }

private:
    bool finished()
    {
        std::lock_guard<std::mutex> l(control_->m);
        return control_->finished;
    }

    std::mutex m_;
    std::thread thread_;                // under m_
    std::shared_ptr<Control> control_;  // under m_
};

// The application's owner of the run: made by the first run, never by a
// question about one. None without an application.
Owner* owner(bool make)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    static QPointer<Owner> current;
    if (make && (!current || current->parent() != app))
        current = new Owner(app);
    return current && current->parent() == app ? current.data() : nullptr;
}

} // namespace

void recompute(const fb::Location& where) { work(where, nullptr); }

void recomputeInBackground(const fb::Location& where)
{
    if (Owner* o = owner(true)) {
        o->start(where);
        return;
    }
    try {
        g_outcome = work(where, nullptr);
    } catch (const std::exception& e) {
        g_outcome = Outcome::Failed;
        qWarning("Index statistics were not recomputed: %s", e.what());
    }
}

bool backgroundRunGoing()
{
    Owner* o = owner(false);
    return o && o->going();
}

void waitForBackgroundRun()
{
    if (Owner* o = owner(false))
        o->wait();
}

void stopBackgroundRun()
{
    if (Owner* o = owner(false))
        o->stop();
}

Outcome lastOutcome() { return g_outcome.load(); }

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
