/*
 * Computes a count over a list on a worker thread, using its own attachment, and keeps only the
 * latest request. start bumps ticket_, stores the statement and parameters, and starts the thread
 * on its first call. loop waits for a ticket it has not taken, runs read outside the lock, and
 * keeps the result only if no newer ticket arrived. It then posts deliver to context_'s thread.
 * finish blocks until the latest result exists and delivers it at once. deliver hands each ticket
 * to onValues or onFailure at most once, and the destructor stops, cancels and joins the worker.
 */
#include "ListCounter.h"

#include "DatasetFb.h"
#include "Errors.h"

#include <ibase.h>

ListCounter::ListCounter(const fb::Location& where, QObject* context) : where_(where), context_(context) {}

// Setting stop_ under the lock makes loop exit at its next wait, and it also drops any result that
// is still in flight.
ListCounter::~ListCounter()
{
    {
        std::lock_guard lk(m_);
        stop_ = true;
        // A sum over a large file need not run to its end when nobody waits for it.
        if (running_) {
            ISC_STATUS_ARRAY status;
            isc_db_handle h = running_;
            fb_cancel_operation(status, &h, fb_cancel_raise);
        }
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ListCounter::start(const QString& sql, const QVariantMap& params)
{
    {
        std::lock_guard lk(m_);
        ++ticket_;
        sql_ = sql;
        params_ = params;
        if (!thread_.joinable())
            thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_all();
}

bool ListCounter::pending() const
{
    std::lock_guard lk(m_);
    return delivered_ != ticket_;
}

// With nothing pending this returns at once; otherwise it waits for the result of the current
// ticket and delivers it on the calling thread.
void ListCounter::finish()
{
    quint64 ticket = 0;
    {
        std::unique_lock lk(m_);
        if (delivered_ == ticket_)
            return;
        ticket = ticket_;
        doneCv_.wait(lk, [&] { return result_.ticket == ticket && result_.done; });
    }
    deliver(ticket);
}

void ListCounter::deliver(quint64 ticket)
{
    Result r;
    {
        std::lock_guard lk(m_);
        // A stale ticket, one already delivered (for example by both finish and the queued call)
        // or an unfinished result delivers nothing.
        if (ticket != ticket_ || delivered_ == ticket || result_.ticket != ticket || !result_.done)
            return;
        delivered_ = ticket;
        r = result_;
    }
    if (!r.error.isEmpty()) {
        if (onFailure)
            onFailure(r.error);
    } else if (onValues) {
        onValues(r.values);
    }
}

void ListCounter::loop()
{
    const QString connection = QStringLiteral("wm_list_counts_%1").arg(quintptr(this));
    std::unique_lock lk(m_);
    for (;;) {
        // Wakes for stop or for a ticket newer than the last one taken; several starts made during
        // one read collapse into one run of the latest.
        wake_.wait(lk, [&] { return stop_ || taken_ != ticket_; });
        if (stop_)
            break;
        const quint64 ticket = ticket_;
        const QString sql = sql_;
        const QVariantMap params = params_;
        taken_ = ticket;
        lk.unlock();
        Result r = read(sql, params, connection);
        r.ticket = ticket;
        r.done = true;
        lk.lock();
        if (ticket != ticket_ || stop_)
            continue; // a later statement replaces it
        result_ = r;
        doneCv_.notify_all();
        if (context_)
            QMetaObject::invokeMethod(context_.data(), [this, ticket] { deliver(ticket); }, Qt::QueuedConnection);
    }
}

ListCounter::Result ListCounter::read(const QString& sql, const QVariantMap& params, const QString& connection)
{
    Result r;
    try {
        // An attachment per read: none is left open while the list stands idle.
        QSqlDatabase db = fb::open(connection, where_);
        // Names are written to and read from running_ under m_; Attached zeroes it on every exit,
        // so the destructor never cancels an attachment that has already gone.
        struct Attached {
            ListCounter* c;
            ~Attached()
            {
                std::lock_guard lk(c->m_);
                c->running_ = 0;
            }
        } attached{this};
        {
            std::lock_guard lk(m_);
            running_ = fbx::attachment(db);
        }
        QStringList names;
        // Named parameters are matched without regard to case; a name with no value binds an
        // invalid QVariant. Only the first row is kept.
        const QString positional = fbx::positional(sql, &names);
        QVariantMap byName;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            byName.insert(it.key().toUpper(), it.value());
        QVariantList values;
        for (const QString& n : names)
            values << byName.value(n);
        fbx::Transaction tr(db, fbx::Transaction::Read);
        {
            fbx::Statement st;
            st.prepare(db, positional);
            st.execute(tr, values);
            QVector<QVariant> row;
            if (st.fetch(tr, row))
                r.values = QVariantList(row.cbegin(), row.cend());
        }
        tr.commit();
    } catch (...) {
        r.error = currentExceptionText();
        if (r.error.isEmpty())
            r.error = QStringLiteral("The count failed.");
    }
    fb::close(connection);
    return r;
}
