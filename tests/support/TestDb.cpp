/*
 * Creates each test's database file in a temporary folder and opens it under a connection name
 * unique within the process. exec and scalar throw DbError carrying the failing SQL, and
 * execImmediate hands work to fb::executeImmediate.
 */
#include "TestDb.h"

#include "Errors.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <stdexcept>

namespace {
QAtomicInt g_counter;
}

TestDb::TestDb(const QString& fileName)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.filePath(fileName);
    // The atomic counter yields testdb_0, testdb_1 and so on, even across threads.
    name_ = QStringLiteral("testdb_%1").arg(g_counter.fetchAndAddRelaxed(1));
    fb::Location loc;
    loc.path = path_;
    fb::createDatabase(loc);
    db_ = fb::open(name_, loc);
}

TestDb::~TestDb()
{
    // This object's handle is released before the named connection is closed.
    db_ = QSqlDatabase();
    fb::close(name_);
}

void TestDb::exec(const QString& sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql))
        throw DbError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql);
}

void TestDb::execImmediate(const QString& sql) { fb::executeImmediate(db_, sql); }

QVariant TestDb::scalar(const QString& sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql) || !q.next())
        throw DbError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql);
    return q.value(0);
}

QString testProgramDir() { return qEnvironmentVariable("WM_PROGRAM_DIR"); }
