#include "Connection.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

Connection::Connection(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

Connection::~Connection() { disconnect(); }

bool Connection::connected() const { return db_.isValid() && db_.isOpen(); }

void Connection::connect()
{
    if (connected() || connecting_)
        return;
    connecting_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{connecting_};

    if (beforeConnect)
        beforeConnect(*this);
    const int attempts = loginPrompt ? 3 : 1;
    for (int attempt = 1;; ++attempt) {
        if (loginPrompt && loginDialog && !loginDialog(*this))
            throw Abort();
        try {
            db_ = fb::open(name_, location);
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
