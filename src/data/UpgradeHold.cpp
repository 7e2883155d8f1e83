#include "UpgradeHold.h"

#include "Connection.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "UpgradeSteps.h"
#include "Waiting.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <memory>

namespace upgrade {

namespace {

// MON$SHUTDOWN_MODE of a database shut down to a single attachment.
constexpr int kSingleAttachment = 2;
// The work done while nobody is attached tries again this often, this long,
// while another program has the attachment.
constexpr int kRetryMs = 200;
constexpr int kTakenBackMs = 10000;
// A request to hold the database refuses new attachments within this.
constexpr int kTakesEffectMs = 3000;

void bringOnlineQuietly(const fb::Location& where)
{
    try {
        fb::bringOnline(where);
    } catch (const DbError&) {
        // Online already, or another program holds it now and ends that itself.
    }
}

// The lock of the version row, in a transaction of its own; none when another
// program has it.
std::unique_ptr<fbx::Transaction> takeTurn(Connection& db)
{
    auto tr = std::make_unique<fbx::Transaction>(db.db(), fbx::Transaction::Write);
    try {
        fbx::Statement st;
        st.prepare(db.db(), QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = VERSION_NUM"));
        st.execute(*tr, {});
    } catch (const DbError& e) {
        if (e.kind() == DbError::Conflict)
            return nullptr;
        throw;
    }
    return tr;
}

// Until the server refuses a new attachment (a request to hold the database
// has taken effect), or a short while.
void untilAttachRefused(const fb::Location& where)
{
    const QString name = QStringLiteral("wm_hold_probe");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kTakesEffectMs) {
        try {
            {
                QSqlDatabase probe = fb::open(name, where);
                probe.close();
            }
            fb::close(name);
        } catch (const DbError& e) {
            if (fb::isShutDown(e))
                return;
            throw;
        }
        waiting::pause(20);
    }
}

} // namespace

QList<OtherAttachment> otherAttachments(Connection& db)
{
    QSqlQuery q = runQuery(
        db.db(), QStringLiteral("SELECT TRIM(MON$USER), TRIM(COALESCE(MON$REMOTE_HOST, '')),\n"
                                "  TRIM(COALESCE(MON$REMOTE_ADDRESS, '')), MON$REMOTE_PROTOCOL\n"
                                "FROM MON$ATTACHMENTS\n"
                                "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0\n"
                                "ORDER BY MON$ATTACHMENT_ID"));
    QList<OtherAttachment> out;
    while (q.next()) {
        OtherAttachment a;
        a.user = q.value(0).toString();
        a.machine = q.value(1).toString();
        if (a.machine.isEmpty())
            a.machine = q.value(2).toString();
        // No protocol: the embedded engine of a program on the database's own machine.
        if (a.machine.isEmpty())
            a.machine = q.isNull(3) ? QStringLiteral("the database's own computer")
                                    : QStringLiteral("an unknown computer");
        out << a;
    }
    return out;
}

bool heldByThisConnection(Connection& db)
{
    QSqlQuery q = runQuery(db.db(), QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"));
    return q.next() && q.value(0).toInt() == kSingleAttachment;
}

bool takeHold(Connection& db, int leaveSeconds, const WhileAlone& alone, bool abandoned,
              QList<OtherAttachment>* others)
{
    const fb::Location where = db.location;
    const bool needed = alone.needed && alone.needed();
    // Held already (taken over from a program ended during its update): only
    // the work that needs nobody attached is left.
    if (abandoned && heldByThisConnection(db) && !needed)
        return true;
    std::unique_ptr<fbx::Transaction> turn;
    if (abandoned) {
        db.disconnect();
    } else {
        // One program at a time asks for the hold: it keeps the lock of the
        // version row (its turn) until the server refuses new attachments, so
        // a second program asks only once the first one's request holds.
        turn = takeTurn(db);
        if (!turn) {
            db.disconnect();
            waiting::pause(kRetryMs);
            db.reopen(Connection::Reattach::WhenOnline);
            return false;
        }
    }
    fb::HoldRequest request(where, leaveSeconds);
    if (turn) {
        untilAttachRefused(where);
        turn.reset();
        db.disconnect();
    }
    switch (request.result()) {
    case fb::HoldResult::OthersStayed:
        db.reopen(Connection::Reattach::WhenOnline);
        if (others)
            *others = otherAttachments(db);
        return false;
    case fb::HoldResult::AlreadyShut:
        if (abandoned)
            break;
        [[fallthrough]];
    case fb::HoldResult::Busy:
        // Another program's update: attached again once it let go.
        db.reopen(Connection::Reattach::WhenOnline);
        return false;
    case fb::HoldResult::Held:
        break;
    }
    // Granted: a failure from here on must not leave the database shut to
    // everyone with nobody attached to finish or release it (nothing of the
    // update is made yet).
    bool takenBack = false;
    try {
        // A program signing on meanwhile may take the one attachment for a
        // moment (it gives it back at once, see isAbandoned): the work tries again.
        for (QElapsedTimer t; needed;) {
            try {
                alone.run();
                break;
            } catch (const DbError& e) {
                if (!fb::isShutDown(e))
                    throw;
                if (!t.isValid()) {
                    t.start();
                } else if (t.elapsed() > kTakenBackMs) {
                    // Another program has it now: its update.
                    takenBack = true;
                    break;
                }
                waiting::pause(kRetryMs);
            }
        }
        if (!takenBack) {
            db.reopen(Connection::Reattach::Direct);
            return heldByThisConnection(db);
        }
    } catch (...) {
        db.disconnect();
        bringOnlineQuietly(where);
        throw;
    }
    db.reopen(Connection::Reattach::WhenOnline);
    return false;
}

bool isAbandoned(Connection& db, int ms)
{
    db.disconnect();
    waiting::pause(ms);
    if (db.tryReopen())
        return heldByThisConnection(db);
    db.reopen(Connection::Reattach::WhenOnline);
    return false;
}

void releaseHold(Connection& db)
{
    releaseHoldDetached(db);
    db.reopen(Connection::Reattach::WhenOnline);
}

void releaseHoldDetached(Connection& db)
{
    db.disconnect();
    bringOnlineQuietly(db.location);
}

} // namespace upgrade
