#include "Firebird.h"

#include "Errors.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <ibase.h>

namespace fb {

namespace {

DbError statusError(const ISC_STATUS* status, const QString& context)
{
    QString text;
    char buf[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(buf);
    }
    if (text.isEmpty())
        text = context;
    return DbError(text, int(isc_sqlcode(status)), long(status[1]));
}

QString quoted(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

} // namespace

QString Location::connectString() const
{
    return host.isEmpty() ? path : host + QLatin1Char(':') + path;
}

Location Location::fromDbName(const QString& dbName)
{
    Location loc;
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
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(quoted(where.connectString()), quoted(where.user));
    if (!where.password.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quoted(where.password));
    sql += QStringLiteral(" PAGE_SIZE %1 DEFAULT CHARACTER SET UTF8").arg(pageSize);
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), 3, nullptr))
        throw statusError(status, QStringLiteral("Cannot create the database"));
    isc_detach_database(status, &db);
}

QSqlDatabase open(const QString& connectionName, const Location& where)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setHostName(where.host);
    db.setDatabaseName(where.path);
    db.setUserName(where.user.isEmpty() ? QStringLiteral("SYSDBA") : where.user);
    db.setPassword(where.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_DIALECT=3"));
    if (!db.open()) {
        const QSqlError err = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(err.text().trimmed(), err.nativeErrorCode().toInt());
    }
    return db;
}

void close(const QString& connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void executeImmediate(QSqlDatabase& db, const QString& sql)
{
    QVariant h = db.driver()->handle();
    // Qt hands the attachment handle out as a plain integer-typed variant.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)) || !db.isOpen())
        throw DbError(QStringLiteral("Not connected to a Firebird database"));
    isc_db_handle dbh = *static_cast<isc_db_handle*>(h.data());
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &dbh, 0, nullptr))
        throw statusError(status, QStringLiteral("Cannot start a transaction"));
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_execute_immediate(status, &dbh, &tr, 0, text.constData(), 3, nullptr)) {
        DbError err = statusError(status, QStringLiteral("Statement failed"));
        ISC_STATUS_ARRAY s2{};
        isc_rollback_transaction(s2, &tr);
        throw err;
    }
    if (isc_commit_transaction(status, &tr))
        throw statusError(status, QStringLiteral("Commit failed"));
}

} // namespace fb
