/*
 * Runs single statements for the data layer on the connection's database handle, without opening a
 * transaction of its own, and turns any failure to prepare or execute into a DbError.
 */
#include "Transaction.h"

#include "Connection.h"
#include "Errors.h"

#include <QSqlError>

Transaction::Transaction(Connection* connection, QObject* parent) : QObject(parent), connection_(connection)
{
}

QSqlQuery Transaction::exec(const QString& sql, const QVariantList& params)
{
    // Without an explicit transaction the driver commits each statement itself.
    QSqlQuery q(connection_->db());
    // The driver's native error code goes with the trimmed text, read as a number (0 when it is
    // not numeric).
    if (!q.prepare(sql))
        throw DbError(q.lastError().text().trimmed(), q.lastError().nativeErrorCode().toInt());
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw DbError(q.lastError().text().trimmed(), q.lastError().nativeErrorCode().toInt());
    return q;
}
