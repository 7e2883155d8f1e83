/*
 * Creates a new database file in a temporary folder with the schema creation function, opens a
 * named connection to it, and gives tests small query helpers. Every helper except failure goes
 * through prepared, which throws DbError carrying the server text and the SQL. failure runs a
 * statement and returns the error text instead of throwing. Each instance takes a unique
 * connection name from a shared counter, so several fixtures can be open at once. The destructor
 * drops its handle before closing the connection by name.
 */
#include "SchemaFixture.h"

#include "CreateDatabase.h"
#include "Errors.h"
#include "Firebird.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {
// Shared by all instances; fetchAndAddRelaxed hands out 0, 1, 2, … so connection names never
// repeat within a process.
QAtomicInt g_counter;

// Binds are positional and added in list order; the returned query sits before its first row, so
// callers must call next().
QSqlQuery prepared(QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql, 0, long(q.lastError().nativeErrorCode().toLongLong()));
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql, 0, long(q.lastError().nativeErrorCode().toLongLong()));
    return q;
}
} // namespace

SchemaDb::SchemaDb(const QString& user, const QString& password)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    // The file lives inside dir_, which QTemporaryDir removes with its contents when the fixture
    // is destroyed.
    path_ = dir_.filePath(QStringLiteral("wmmain.gdb"));
    fb::Location loc;
    loc.path = path_;
    QElapsedTimer t;
    t.start();
    schema::createDatabase(loc, user, password);
    // createMs_ times the creation alone; opening the connection is not counted.
    createMs_ = t.elapsed();
    name_ = QStringLiteral("schemadb_%1").arg(g_counter.fetchAndAddRelaxed(1));
    db_ = fb::open(name_, loc);
}

SchemaDb::~SchemaDb()
{
    // The member's handle is released first, so no copy held here is still in use when fb::close
    // gets the name.
    db_ = QSqlDatabase();
    fb::close(name_);
}

void SchemaDb::exec(const QString& sql, const QVariantList& binds) { prepared(db_, sql, binds); }

QVariant SchemaDb::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = prepared(db_, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

QList<QVariantList> SchemaDb::rows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = prepared(db_, sql, binds);
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

QVariantMap SchemaDb::row(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = prepared(db_, sql, binds);
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

int SchemaDb::count(const QString& table, const QString& where)
{
    // table and where are pasted into the SQL, not bound; count("PROPERTY") runs SELECT COUNT(*)
    // FROM PROPERTY.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql).toInt();
}

void SchemaDb::execImmediate(const QString& sql) { fb::executeImmediate(db_, sql); }

QString SchemaDb::failure(const QString& sql, const QVariantList& binds, long* gdsCode)
{
    QSqlQuery q(db_);
    // The result of prepare is not checked; success or failure is judged only by exec.
    q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (q.exec())
        return {};
    // gdsCode is optional and left untouched when the statement succeeds.
    if (gdsCode)
        *gdsCode = long(q.lastError().nativeErrorCode().toLongLong());
    return q.lastError().text();
}
