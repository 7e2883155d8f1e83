#include "Connection.h"

#include "Errors.h"
#include "HeldDatabase.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>

Connection::Connection(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

Connection::~Connection() { disconnect(); }

bool Connection::connected() const { return db_.isValid() && db_.isOpen(); }

namespace {

// Marks the connection as attaching for a scope (nested scopes keep the mark).
struct Attaching {
    explicit Attaching(bool& flag) : f(flag), was(flag) { f = true; }
    ~Attaching() { f = was; }
    bool& f;
    bool was;
};

} // namespace

void Connection::connect()
{
    if (connected() || connecting_)
        return;
    const Attaching attaching(connecting_);

    if (beforeConnect)
        beforeConnect(*this);
    const int attempts = loginPrompt ? 3 : 1;
    for (int attempt = 1;; ++attempt) {
        if (loginPrompt && loginDialog && !loginDialog(*this))
            throw Abort();
        try {
            openWaitingWhileHeld(true, true);
            break;
        } catch (const DbError& e) {
            // Only a refused login is worth another prompt; any other error
            // keeps the server's own message.
            if (!loginPrompt || !fb::isLoginRefused(e))
                throw;
            if (attempt >= attempts)
                throw AppError(QStringLiteral("Login failed"));
        }
    }
    if (loginPrompt && loginDialog)
        rememberLogin();
    emit connectedChanged(true);
    if (afterConnect)
        afterConnect(*this);
}

void Connection::disconnect()
{
    if (!db_.isValid())
        return;
    const bool was = db_.isOpen();
    if (was)
        emit aboutToDetach();
    db_ = QSqlDatabase();
    fb::close(name_);
    if (was)
        emit connectedChanged(false);
}

namespace {

// True when the database's header says it is shut down (held by an update);
// false also when the header cannot be read (the attach then tells).
bool headerShutDown(const fb::Location& where)
{
    try {
        return fb::headerShutdown(where) != fb::Shutdown::Online;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

void Connection::openWaitingWhileHeld(bool firstTryDirect, bool gated)
{
    QElapsedTimer waited;
    // Told once when the wait starts, and once when it ends however it ends
    // (the program's end cuts it short).
    struct Told {
        const std::function<void(bool)>& tell;
        bool on = false;
        void start()
        {
            on = true;
            if (tell)
                tell(true);
        }
        ~Told()
        {
            if (on && tell)
                tell(false);
        }
    } told{whileHeld};
    for (bool first = true;; first = false) {
        // A program waiting for another's update does not attach while the
        // database is shut down: it would take the one attachment the update
        // needs between its parts.
        if (!gated || (first && firstTryDirect) || !headerShutDown(location)) {
            try {
                db_ = fb::open(name_, location);
                return;
            } catch (const DbError& e) {
                if (!fb::isShutDown(e))
                    throw;
            }
        }
        // What the server tells without attaching decides whether it is worth
        // waiting for, and what the person is told.
        const held::Refusal why = held::whyRefused(location);
        heldReason_ = why.line;
        if (!why.worthWaiting)
            throw AppError(why.text);
        if (!told.on) {
            waited.start();
            told.start();
        } else if (waited.elapsed() >= heldWaitMs) {
            throw AppError(why.text);
        }
        waiting::pause(heldPollMs);
    }
}

void Connection::reopen(Reattach how)
{
    // The wait answers the windows: nothing may attach meanwhile through db().
    const Attaching attaching(connecting_);
    disconnect();
    openWaitingWhileHeld(false, how == Reattach::WhenOnline);
    emit connectedChanged(true);
}

bool Connection::tryReopen()
{
    const Attaching attaching(connecting_);
    disconnect();
    try {
        db_ = fb::open(name_, location);
    } catch (const DbError& e) {
        if (fb::isShutDown(e))
            return false;
        throw;
    }
    emit connectedChanged(true);
    return true;
}

QSqlDatabase& Connection::db()
{
    if (lost_ && !connecting_)
        reattach();
    connect();
    return db_;
}

void Connection::reattach()
{
    lost_ = false;
    disconnect(); // statements prepared on the dead attachment are let go
    try {
        db_ = fb::open(name_, location);
    } catch (const DbError& e) {
        lost_ = true;
        throw DbError(QStringLiteral("The connection to the database was lost and cannot be restored now. "
                                     "Your changes are kept on screen; try again when the server is back.\n\n")
                          + e.message(),
                      e.sqlCode(), e.gdsCode(), DbError::ConnectionLost);
    }
    emit connectedChanged(true);
}

void Connection::executeImmediate(const QString& sql) { fb::executeImmediate(db(), sql); }

void Connection::rememberLogin()
{
    QSettings s(QStringLiteral("Apps"),
                QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    s.beginGroup(QStringLiteral("Settings"));
    s.setValue(QStringLiteral("Database"), location.connectString());
    s.setValue(QStringLiteral("LastUser"), location.user);
    s.setValue(QStringLiteral("LastRole"), QString());
}
