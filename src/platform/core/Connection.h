#pragma once
// One database connection with connect events, in the manner the program's
// data modules expect: opening a dataset connects on demand; before-connect may
// adjust the settings (or abort quietly), after-connect runs the schema check.
#include "Firebird.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString& name, QObject* parent = nullptr);
    ~Connection() override;

    QString name() const { return name_; }

    // Settings used by the next connect.
    fb::Location location;
    bool loginPrompt = false;

    // Events. Throwing Abort from any of them cancels the connect quietly.
    std::function<void(Connection&)> beforeConnect;
    // Asked before each attempt when loginPrompt is set (three attempts at a
    // refused login, then "Login failed"; other errors end the connect at once); fills location.user and location.password; returns false
    // when the person cancels. After a successful login the connect string and
    // user are remembered in the settings "Apps/<executable>/Settings".
    std::function<bool(Connection&)> loginDialog;
    std::function<void(Connection&)> afterConnect;

    // While the database is shut down the server refuses to attach. When it may
    // be back online soon (another program's update holds it) the connect tries
    // again every heldPollMs until heldWaitMs have passed in all by this
    // machine's clock (through the program's one way to wait: the windows are
    // painted meanwhile, and the program's end ends it), then fails saying why
    // it was refused; a shutdown that is not waited for (the administrator's)
    // fails so at once (HeldDatabase.h). `whileHeld` is told when such a wait
    // starts (true) and ends (false), however it ends.
    std::function<void(bool waiting)> whileHeld;
    int heldWaitMs = 120000;
    int heldPollMs = 250;
    // Why the last attach was refused, in words short enough for the status
    // line while the connect waits.
    QString heldReason() const { return heldReason_; }

    // Connects when not connected (before-connect, login, open, after-connect).
    // Throws DbError / AppError on failure, Abort on a cancel.
    void connect();
    void disconnect();
    bool connected() const;
    // Attaches again with the same location and credentials, without the
    // connect events (an update detaches while it shuts the database down).
    // While the database is held: WhenOnline waits until it is back online
    // (not taking the one attachment it allows meanwhile), as a connect does
    // after its first try; Direct tries to attach again and again (the update
    // that shut it down takes that attachment).
    enum class Reattach { WhenOnline, Direct };
    void reopen(Reattach how);
    // One try, without waiting: false (detached) when the database is held.
    bool tryReopen();

    // A statement failed because the server went away: the next db() attaches
    // again with the same location and credentials (held in memory only), without
    // the connect events, so the session goes on where it was.
    void markLost() { lost_ = true; }
    bool lost() const { return lost_; }

    // The Qt connection; connects first when needed.
    QSqlDatabase& db();

    // Executes a statement exactly as written (bodies of procedures and triggers).
    void executeImmediate(const QString& sql);

signals:
    void connectedChanged(bool connected);
    // Sent while the attachment is still there, so reads held open can end first.
    void aboutToDetach();

private:
    QString name_;
    QSqlDatabase db_;
    bool connecting_ = false;
    bool lost_ = false;
    QString heldReason_;
    void rememberLogin();
    void reattach();
    void openWaitingWhileHeld(bool firstTryDirect, bool gated);
};
