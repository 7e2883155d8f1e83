/*
 * Covers what Qt's QIBASE driver lacks, using the Firebird client library directly. It creates,
 * drops and attaches to databases from a Location, and turns status vectors into DbError with a
 * kind. It runs statements or asks for plans on the attachment handle of an open Qt connection.
 * statusCodes and heldByAnother walk the vector layout that statusError builds on, and open uses a
 * direct attach to learn why Qt's open failed. Each function that starts a transaction commits or
 * rolls it back before it returns or throws.
 */
#include "Firebird.h"

#include "Errors.h"

#include <optional>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <ibase.h>
#include <type_traits>

namespace fb {

namespace {

// Doubles each single quote and wraps the result in quotes, so it's becomes 'it''s' as an SQL
// string literal.
QString quoted(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

} // namespace

// The header declares the status vector functions with std::intptr_t; this ties that declaration
// to the library's ISC_STATUS.
static_assert(std::is_same_v<ISC_STATUS, std::intptr_t>, "status vector type");

// Collects the entry after each isc_arg_gds tag and skips message arguments: {gds, A, string, ptr,
// gds, B, end} gives [A, B].
QList<ISC_STATUS> statusCodes(const ISC_STATUS* status)
{
    QList<ISC_STATUS> codes;
    // A string argument takes two more entries; the bound is checked before any read.
    for (int i = 0; i + 1 < ISC_STATUS_LENGTH && status[i] != isc_arg_end;) {
        if (status[i] == isc_arg_gds)
            codes << status[i + 1];
        i += status[i] == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

bool heldByAnother(const ISC_STATUS* status)
{
    // Set once an exception code appears; only strings after it are read, as the exception's name.
    bool exception = false;
    for (int i = 0; i + 1 < ISC_STATUS_LENGTH && status[i] != isc_arg_end;) {
        const ISC_STATUS arg = status[i];
        if (arg == isc_arg_gds) {
            switch (status[i + 1]) {
            case isc_deadlock:
            case isc_lock_conflict:
            case isc_update_conflict:
            case isc_lock_timeout:
                // A record or lock conflict answers at once, whatever follows in the vector.
                return true;
            case isc_except:
            case isc_except2:
                exception = true;
                break;
            default:
                break;
            }
        } else if (exception && (arg == isc_arg_string || arg == isc_arg_cstring)) {
            const bool counted = arg == isc_arg_cstring;
            // A counted string needs a length and a pointer after its tag: the walk stops rather
            // than read past the vector.
            if (counted && i + 2 >= ISC_STATUS_LENGTH)
                break;
            // The entry holds the string's address as an integer; a counted string keeps its
            // length in the entry before it.
            const auto* text = reinterpret_cast<const char*>(status[i + (counted ? 2 : 1)]);
            const QByteArray word = counted ? QByteArray(text, int(status[i + 1])) : QByteArray(text);
            // An exception named ORDER_BUSY, for example, counts as held by another.
            if (word.endsWith("_BUSY"))
                return true;
        }
        i += arg == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

DbError statusError(const ISC_STATUS* status, const QString& context)
{
    QString text;
    char buf[1024];
    const ISC_STATUS* p = status;
    // Each call writes the next message into buf and advances p, returning zero once the vector
    // has no more.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(buf);
    }
    // A vector with no messages leaves the caller's context as the text.
    if (text.isEmpty())
        text = context;
    // Any code of the vector may tell the kind (a conflict comes as "deadlock" first).
    DbError::Kind kind = heldByAnother(status) ? DbError::Conflict : DbError::Other;
    // Any network or shutdown code among them sets ConnectionLost, even over a conflict found
    // above.
    for (const ISC_STATUS code : statusCodes(status)) {
        switch (code) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
            kind = DbError::ConnectionLost;
            break;
        default:
            break;
        }
    }
    // status[1] is the first error code, after the leading isc_arg_gds tag.
    return DbError(text, int(isc_sqlcode(status)), long(status[1]), kind);
}

QString Location::connectString() const
{
    // Host "srv" with path "/db/a.fdb" gives "srv:/db/a.fdb"; an empty host gives the path alone.
    return host.isEmpty() ? path : host + QLatin1Char(':') + path;
}

Location Location::fromDbName(const QString& dbName)
{
    Location loc;
    // "C:\data\a.fdb" has its colon at 1 and stays a path; "srv:/db/a.fdb" gives host srv; no
    // colon (-1) means a path.
    const int colon = dbName.indexOf(QLatin1Char(':'));
    if (colon > 1) { // "C:\..." is a path, "server:..." a server
        loc.host = dbName.left(colon);
        loc.path = dbName.mid(colon + 1);
    } else {
        loc.path = dbName;
    }
    return loc;
}

void createDatabase(const Location& where, int pageSize)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Connect string, user and password go in as quoted literals, so a quote inside them is
    // doubled.
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(quoted(where.connectString()), quoted(where.user));
    if (!where.password.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quoted(where.password));
    sql += QStringLiteral(" PAGE_SIZE %1 DEFAULT CHARACTER SET UTF8").arg(pageSize);
    const QByteArray text = sql.toUtf8();
    // Zero handles let CREATE DATABASE attach by itself in dialect 3; db then holds the new
    // attachment, detached just after.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), 3, nullptr))
        throw statusError(status, QStringLiteral("Cannot create the database"));
    isc_detach_database(status, &db);
}

namespace {

// Attaches through the client library with an optional extra DPB item.
isc_db_handle attachWith(const Location& where, char extraTag = 0, char extraValue = 0)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto addString = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        // Each DPB item is its tag, one length byte, then the value.
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    addString(char(isc_dpb_user_name), (where.user.isEmpty() ? QStringLiteral("SYSDBA") : where.user).toUtf8());
    if (!where.password.isEmpty())
        addString(char(isc_dpb_password), where.password.toUtf8());
    addString(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
    // A zero tag adds nothing; the extra item always has a one-byte value.
    if (extraTag) {
        dpb.append(extraTag);
        dpb.append(char(1));
        dpb.append(extraValue);
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray name = where.connectString().toUtf8();
    if (isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.constData()))
        throw statusError(status, QStringLiteral("Cannot attach to the database"));
    return db;
}

} // namespace

unsigned attach(const Location& where) { return attachWith(where); }

void dropDatabase(const Location& where)
{
    isc_db_handle db = attach(where);
    ISC_STATUS_ARRAY status{};
    if (isc_drop_database(status, &db)) {
        DbError err = statusError(status, QStringLiteral("Cannot drop the database"));
        // The detach gets its own status array so the error already built is what is thrown, after
        // the handle is released.
        ISC_STATUS_ARRAY s2{};
        isc_detach_database(s2, &db);
        throw err;
    }
}

void setForcedWrites(const Location& where, bool on)
{
    // The setting is made by attaching with the force-write item; nothing else is done before the
    // detach.
    isc_db_handle db = attachWith(where, char(isc_dpb_force_write), char(on ? 1 : 0));
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &db);
}

QSqlDatabase open(const QString& connectionName, const Location& where)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setHostName(where.host);
    db.setDatabaseName(where.path);
    db.setUserName(where.user.isEmpty() ? QStringLiteral("SYSDBA") : where.user);
    db.setPassword(where.password);
    // Dialect 3 and UTF8, the same as createDatabase and attachWith use.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_DIALECT=3"));
    // Qt keeps only the SQL code, which many kinds of refusal share: the
    // client library tells a refused login, or a database shut down, from the
    // rest. When its attach goes through, the cause has passed: Qt tries again.
    for (int attempt = 1;; ++attempt) {
        if (db.open())
            return db;
        const QSqlError err = db.lastError();
        // The direct attach throws the client library's own error, which keeps the engine code
        // that isLoginRefused and isShutDown read.
        isc_db_handle probe = 0;
        try {
            probe = attach(where);
        } catch (const DbError&) {
            // The copy is dropped first so that removeDatabase finds no handle of the connection
            // still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
        ISC_STATUS_ARRAY status{};
        isc_detach_database(status, &probe);
        // After three opens failed while the probe attached each time, Qt's own text and native
        // code are thrown.
        if (attempt == 3) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DbError(err.text().trimmed(), err.nativeErrorCode().toInt());
        }
    }
}

bool isLoginRefused(const DbError& error) { return error.gdsCode() == isc_login; }

bool isShutDown(const DbError& error)
{
    // A database already shut down and one being shut down both count.
    return error.gdsCode() == isc_shutdown || error.gdsCode() == isc_shutinprog;
}

void close(const QString& connectionName)
{
    {
        // Scoped so the handle is gone before removeDatabase; false keeps database() from opening
        // the connection.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

namespace {

// The client library's handle of an open Qt connection.
isc_db_handle attachment(QSqlDatabase& db)
{
    QVariant h = db.driver()->handle();
    // Qt hands the attachment handle out as a plain integer-typed variant.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)) || !db.isOpen())
        throw DbError(QStringLiteral("Not connected to a Firebird database"));
    // The size check above makes this read exactly one handle's width from the variant's storage.
    return *static_cast<isc_db_handle*>(h.data());
}

isc_tr_handle startTransaction(isc_db_handle& dbh)
{
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    // One database and no parameter block, so the library's default transaction settings apply.
    if (isc_start_transaction(status, &tr, 1, &dbh, 0, nullptr))
        throw statusError(status, QStringLiteral("Cannot start a transaction"));
    return tr;
}

} // namespace

void executeImmediate(QSqlDatabase& db, const QString& sql)
{
    isc_db_handle dbh = attachment(db);
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = startTransaction(dbh);
    const QByteArray text = sql.toUtf8();
    // Runs the text unprepared in dialect 3, on the Qt connection's attachment but in a
    // transaction of its own.
    if (isc_dsql_execute_immediate(status, &dbh, &tr, 0, text.constData(), 3, nullptr)) {
        DbError err = statusError(status, QStringLiteral("Statement failed"));
        ISC_STATUS_ARRAY s2{};
        // The rollback's own outcome is ignored, so the statement's error is the one thrown.
        isc_rollback_transaction(s2, &tr);
        throw err;
    }
    if (isc_commit_transaction(status, &tr)) {
        // DDL is checked at commit: a refused commit still holds the transaction
        // and its metadata locks until it is rolled back.
        DbError err = statusError(status, QStringLiteral("Commit failed"));
        ISC_STATUS_ARRAY s2{};
        isc_rollback_transaction(s2, &tr);
        throw err;
    }
}

void executeImmediateBatch(QSqlDatabase& db, const QStringList& statements)
{
    isc_db_handle dbh = attachment(db);
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = startTransaction(dbh);
    for (const QString& sql : statements) {
        const QByteArray text = sql.toUtf8();
        if (isc_dsql_execute_immediate(status, &dbh, &tr, 0, text.constData(), 3, nullptr)) {
            DbError err = statusError(status, QStringLiteral("Statement failed"));
            ISC_STATUS_ARRAY s2{};
            isc_rollback_transaction(s2, &tr);
            // Only the first line of the failing statement is appended, e.g. a procedure's header
            // rather than its whole body.
            const QString first = sql.trimmed().section(QLatin1Char('\n'), 0, 0);
            throw DbError(err.message() + QStringLiteral("\nStatement: ") + first, err.sqlCode(), err.gdsCode());
        }
    }
    if (isc_commit_transaction(status, &tr)) {
        DbError err = statusError(status, QStringLiteral("Commit failed"));
        ISC_STATUS_ARRAY s2{};
        isc_rollback_transaction(s2, &tr);
        throw err;
    }
}

QString statementPlan(QSqlDatabase& db, const QString& sql)
{
    isc_db_handle dbh = attachment(db);
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = startTransaction(dbh);
    isc_stmt_handle st = 0;
    QString plan;
    // A failure is kept until the statement and transaction are released, then thrown.
    std::optional<DbError> failure;
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_allocate_statement(status, &dbh, &st) ||
        isc_dsql_prepare(status, &tr, &st, 0, text.constData(), 3, nullptr)) {
        failure = statusError(status, QStringLiteral("Statement failed"));
    } else {
        const char items[] = {isc_info_sql_get_plan};
        char buf[16384];
        // The answer is the item byte, a two-byte little-endian length, then the plan text; buf +
        // 3 skips the first three bytes.
        if (isc_dsql_sql_info(status, &st, sizeof items, items, sizeof buf, buf))
            failure = statusError(status, QStringLiteral("No plan"));
        else if (buf[0] == isc_info_sql_get_plan)
            plan = QString::fromUtf8(buf + 3, int(isc_vax_integer(buf + 1, 2))).trimmed();
    }
    ISC_STATUS_ARRAY s2{};
    // st stays zero when allocation failed, so only an allocated statement is freed.
    if (st)
        isc_dsql_free_statement(s2, &st, DSQL_drop);
    // Nothing was run, so the transaction is always rolled back, on success too.
    isc_rollback_transaction(s2, &tr);
    if (failure)
        throw *failure;
    return plan;
}

} // namespace fb
