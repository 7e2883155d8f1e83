#pragma once
// Low-level Firebird access that Qt's driver lacks: creating a database file,
// and opening Qt connections with the character set the program uses.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

class DbError;

namespace fb {

// Where a database lives: a local file (embedded engine) when `host` is empty,
// otherwise a server.
struct Location {
    QString host;     // empty: embedded
    QString path;     // file path (on the server's side when host is set)
    QString user = QStringLiteral("SYSDBA");
    QString password; // not needed by the embedded engine

    // "host:path" or "path", as the client library and gbak take it.
    QString connectString() const;
    // Splits "server:path" (a single drive letter before ':' is a path).
    static Location fromDbName(const QString& dbName);
};

// Creates an empty database (dialect 3, default character set UTF8).
// Throws DbError when the server refuses.
void createDatabase(const Location& where, int pageSize = 8192);

// Attaches to the database and drops it (deletes the file). Throws DbError.
void dropDatabase(const Location& where);

// Switches synchronous ("forced") writes of the database on or off; needs the
// owner or SYSDBA and no other attachment. Off speeds up bulk DDL a lot.
void setForcedWrites(const Location& where, bool on);

// Attaches through the client library alone (no Qt connection), with the
// character set the program uses; the handle is the caller's to detach
// (fbx::Attachment does). Throws DbError.
unsigned attach(const Location& where);

// Adds and opens a QIBASE connection named `connectionName` (UTF8).
// Throws DbError when the connection fails (with the engine's error code); the
// named connection is then removed.
QSqlDatabase open(const QString& connectionName, const Location& where);

// True when the server refused the user name or password (as opposed to a
// missing file, an unreachable server and the like).
bool isLoginRefused(const DbError& error);

// Removes a connection by name after closing it.
void close(const QString& connectionName);

// Runs one statement outside Qt's prepare, exactly as written (procedure and
// trigger bodies keep their :name references). Uses the client library directly
// on its own attachment-less path: the given Qt connection's handle.
void executeImmediate(QSqlDatabase& db, const QString& sql);

// Runs several statements like executeImmediate, all in one transaction that is
// committed at the end; on the first failure everything is rolled back and a
// DbError naming the failing statement's first line is thrown. Firebird applies
// DDL at commit, so a statement may not insert into a table created in the same batch.
void executeImmediateBatch(QSqlDatabase& db, const QStringList& statements);

// What a backup or restore service reports while it runs.
struct ServiceOutput {
    std::function<void(const QString&)> line; // each line of the verbose output
    std::function<bool()> cancelled;          // asked between chunks of a restore
    std::function<void()> tick;               // after each answer of the service
};

// Backs the database up into `backupFile` through the server's backup service
// ("service_mgr" of the embedded engine, or "host:service_mgr"); the file name is
// the server's. Other attachments may stay open. Throws DbError on failure.
void backupDatabase(const Location& where, const QString& backupFile, const ServiceOutput& output = {});

// Backs the database up through the backup service and writes the backup into
// `out` on this machine (the server streams it; it gives no verbose output
// then). Throws DbError on failure; `out` may hold part of a backup.
void backupDatabaseTo(const Location& where, QIODevice& out, const ServiceOutput& output = {});

// Restores the backup read from `in` (streamed to the service, so the file may
// lie on this machine whatever the server) into a new database `target`; the
// service refuses a file that exists. Throws DbError on failure and Cancelled
// when `output.cancelled` said so (the service then fails on the cut stream).
// `fileName`, when given, is the new file's name as the system takes it (a
// folder whose name is not UTF-8); otherwise `target.path` is.
struct Cancelled {};
void restoreDatabase(QIODevice& in, const Location& target, const ServiceOutput& output = {},
                     const QByteArray& fileName = {});
// True when the restore service refused because a file is at the target.
bool isRestoreTargetTaken(const DbError& error);

// Brings a database that a cut restore or an update left shut down back online
// (through the service manager). Throws DbError (also when it is online already).
void bringOnline(const Location& where);

// How a request to keep the database for one attachment ended.
enum class HoldResult {
    Held,        // shut down: the next attachment of its owner or SYSDBA is the only one
    OthersStayed, // attachments were still there after the wait: it stays online
    AlreadyShut, // it was shut down already, with nobody attached
    Busy,        // it is shut down and someone holds it, or another shutdown is under way
};
// Shuts the database down to a single attachment (the owner or SYSDBA only; the
// server refuses every other one, whatever program makes it): new attachments are
// refused at once, and those there get `waitSeconds` to end. Needs the owner or
// SYSDBA. Throws DbError on any other failure.
HoldResult holdForOneAttachment(const Location& where, int waitSeconds);
// The same, asked on a thread of its own from the object's making (new
// attachments are refused soon after); result() waits for the server's answer
// (the program's end cuts that wait short). The server cannot drop a request
// it works on: the object waits for its answer when it goes, and gives back a
// hold that result() did not hand on.
class HoldRequest {
public:
    HoldRequest(const Location& where, int waitSeconds);
    ~HoldRequest();
    HoldRequest(const HoldRequest&) = delete;
    HoldRequest& operator=(const HoldRequest&) = delete;
    HoldResult result();

private:
    struct P;
    std::unique_ptr<P> p_;
};

// True when an attach was refused because the database is shut down (held by an
// update) or being shut down.
bool isShutDown(const DbError& error);

// A database's shutdown as its header records it: online; shut down to its
// owner and SYSDBA (several attachments); to one attachment of either; or to
// every attachment.
enum class Shutdown { Online, Multi, Single, Full };
// The shutdown the database's header records, read through the service manager
// without attaching (so without taking the one attachment a shut-down database
// allows); any server user may read it. Throws DbError when the header cannot be read.
Shutdown headerShutdown(const Location& where);

// The server's plan for a statement (prepared, not run), e.g. "PLAN (T INDEX (I))".
// Throws DbError when the statement does not prepare.
QString statementPlan(QSqlDatabase& db, const QString& sql);

// The client library's status vector as a DbError: its messages joined by
// line breaks (`context` when it has none), SQLCODE and engine error code.
DbError statusError(const std::intptr_t* status, const QString& context);
// The error codes of a status vector, in order.
QList<std::intptr_t> statusCodes(const std::intptr_t* status);
// True when a status vector says that another transaction holds what the
// statement needs: a row it changed and has not ended yet, or a database
// exception whose name ends in "_BUSY" (a procedure's word for the same).
bool heldByAnother(const std::intptr_t* status);

} // namespace fb
