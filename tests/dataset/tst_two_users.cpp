// Two users on the loopback server editing the same row, and a server that goes
// away and comes back between two posts. Skipped without a test server
// (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
#include "Connection.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "PrivateServer.h"
#include "WmTest.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

DatasetDef rowsDef()
{
    DatasetDef d;
    d.name = QStringLiteral("qRows");
    d.select = QStringLiteral("SELECT * FROM ROWS_T");
    d.orderBy = QStringLiteral("ID");
    d.keyColumns = {QStringLiteral("ID")};
    d.live = true;
    return d;
}

// One user: a connection of its own and the table's dataset on it.
struct User {
    Connection conn;
    Dataset ds;
    User(const QString& name, const fb::Location& where) : conn(name), ds(rowsDef(), &conn)
    {
        conn.location = where;
        ds.open();
    }
};

QString postError(Dataset& ds)
{
    try {
        ds.post();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

fb::Location makeDatabase(const QString& host, const QString& password, const QString& tag)
{
    fb::Location where;
    where.host = host;
    where.path = QDir::tempPath() + QStringLiteral("/wm-%1-%2.fdb").arg(tag).arg(QCoreApplication::applicationPid());
    where.user = QStringLiteral("SYSDBA");
    where.password = password;
    QFile::remove(where.path);
    fb::createDatabase(where);
    QSqlDatabase db = fb::open(QStringLiteral("setup_") + tag, where);
    fb::executeImmediate(db, QStringLiteral("CREATE TABLE ROWS_T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(30), "
                                            "B VARCHAR(30), N NUMERIC(9,2))"));
    fb::executeImmediate(db, QStringLiteral("INSERT INTO ROWS_T VALUES (1, 'a', 'b', 1.25)"));
    fb::executeImmediate(db, QStringLiteral("INSERT INTO ROWS_T VALUES (2, NULL, 'b2', NULL)"));
    db = QSqlDatabase();
    fb::close(QStringLiteral("setup_") + tag);
    return where;
}

QVariant valueInDb(const fb::Location& where, const QString& column, int id)
{
    Connection c(QStringLiteral("check"));
    c.location = where;
    return Dataset::scalar(c, QStringLiteral("SELECT %1 FROM ROWS_T WHERE ID = :ID").arg(column), {{"ID", id}});
}

// Thousands of wide rows, so that the client holds only a few of them ahead and
// a read cut by a restart really has rows left on the server. IDs are even.
void addWideRows(const fb::Location& where, int rows)
{
    const QString name = QStringLiteral("setup_wide");
    {
        QSqlDatabase db = fb::open(name, where);
        fb::executeImmediate(db, QStringLiteral("CREATE TABLE WIDE_T (ID INTEGER NOT NULL PRIMARY KEY, W VARCHAR(2000))"));
        fb::executeImmediate(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO "
                                                "BEGIN INSERT INTO WIDE_T VALUES (:I * 2, RPAD(:I, 2000, 'w')); "
                                                "I = I + 1; END END")
                                     .arg(rows));
    }
    fb::close(name);
}

DatasetDef wideDef()
{
    DatasetDef d = rowsDef();
    d.name = QStringLiteral("qWide");
    d.select = QStringLiteral("SELECT * FROM WIDE_T");
    return d;
}

} // namespace

class TestTwoUsers : public QObject {
    Q_OBJECT
    fb::Location where_;

private slots:
    void initTestCase()
    {
        WM_REQUIRE(!qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
    }
    void init()
    {
        where_ = makeDatabase(qEnvironmentVariable("WM_TEST_FB_HOST"), qEnvironmentVariable("WM_TEST_FB_PASSWORD"),
                              QStringLiteral("twousers"));
    }
    void cleanup() { QFile::remove(where_.path); }

    // Both change the same column: the second post is refused, the typed value
    // stays on screen and the first user's value in the database. A null read
    // value counts as a value too.
    void sameColumnRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("value read") << 1;
        QTest::newRow("null read") << 2;
    }
    void sameColumnRefused()
    {
        QFETCH(int, id);
        User one(QStringLiteral("one"), where_), two(QStringLiteral("two"), where_);
        QVERIFY(one.ds.locate(QStringLiteral("ID"), id));
        QVERIFY(two.ds.locate(QStringLiteral("ID"), id));
        two.ds.setValue(QStringLiteral("A"), QStringLiteral("theirs"));
        two.ds.post();
        one.ds.setValue(QStringLiteral("A"), QStringLiteral("mine"));
        QCOMPARE(postError(one.ds), QStringLiteral("This record was changed by another user. Your changes are kept "
                                                   "on screen; refresh to see theirs."));
        QCOMPARE(one.ds.state(), Dataset::Edit);
        QCOMPARE(one.ds.asString(QStringLiteral("A")), QStringLiteral("mine"));
        QCOMPARE(valueInDb(where_, QStringLiteral("A"), id).toString(), QStringLiteral("theirs"));
    }

    // Different columns merge, and each screen then shows both changes.
    void differentColumnsMerge()
    {
        User one(QStringLiteral("one"), where_), two(QStringLiteral("two"), where_);
        two.ds.setValue(QStringLiteral("B"), QStringLiteral("theirs"));
        two.ds.post();
        one.ds.setValue(QStringLiteral("A"), QStringLiteral("mine"));
        one.ds.setValue(QStringLiteral("N"), QStringLiteral("7.5"));
        one.ds.post();
        QCOMPARE(one.ds.asString(QStringLiteral("B")), QStringLiteral("theirs"));
        QCOMPARE(valueInDb(where_, QStringLiteral("A || '/' || B || '/' || N"), 1).toString(),
                 QStringLiteral("mine/theirs/7.50"));
    }

    // A row held by another user's open transaction: said in the user's words
    // alone (no server text); the post works once the other ends.
    void rowHeldByAnOpenTransaction()
    {
        User one(QStringLiteral("one"), where_);
        QSqlDatabase other = fb::open(QStringLiteral("holder"), where_);
        {
            fbx::Statement st;
            st.prepare(other, QStringLiteral("UPDATE ROWS_T SET B = 'held' WHERE ID = 1"));
            auto tr = std::make_unique<fbx::Transaction>(other, fbx::Transaction::Write);
            st.execute(*tr, {});
            one.ds.setValue(QStringLiteral("A"), QStringLiteral("mine"));
            const QString err = postError(one.ds);
            QVERIFY2(err.startsWith(QStringLiteral("Another user is changing this record right now")), qPrintable(err));
            QVERIFY2(!err.contains(QStringLiteral("concurrent update")) && !err.contains(QStringLiteral("deadlock")),
                     qPrintable(err));
            QCOMPARE(one.ds.state(), Dataset::Edit);
            tr->rollback();
        }
        other = QSqlDatabase();
        fb::close(QStringLiteral("holder"));
        one.ds.post();
        QCOMPARE(valueInDb(where_, QStringLiteral("A"), 1).toString(), QStringLiteral("mine"));
    }

    // Posting the value the screen showed while another user changed it writes
    // nothing, and the screen then shows the database's value.
    void postOfTheShownValueShowsTheDatabase()
    {
        User one(QStringLiteral("one"), where_), two(QStringLiteral("two"), where_);
        two.ds.setValue(QStringLiteral("A"), QStringLiteral("theirs"));
        two.ds.post();
        one.ds.setValue(QStringLiteral("A"), QStringLiteral("a"));
        one.ds.post();
        QCOMPARE(one.ds.asString(QStringLiteral("A")), QStringLiteral("theirs"));
    }

    // The server stops and starts again between two posts: the session goes on,
    // and an edit typed meanwhile is kept and saved after the reconnect.
    void serverStopsAndComesBack()
    {
        PrivateServer server;
        QVERIFY2(server.start(), "cannot start a private Firebird server");
        const fb::Location where = makeDatabase(server.host, server.password, QStringLiteral("restart"));
        {
            User one(QStringLiteral("one"), where);
            one.ds.setValue(QStringLiteral("A"), QStringLiteral("first"));
            one.ds.post();
            server.stop();
            one.ds.setValue(QStringLiteral("A"), QStringLiteral("second"));
            const QString err = postError(one.ds);
            QVERIFY2(err.startsWith(QStringLiteral("The connection to the database was lost")), qPrintable(err));
            QCOMPARE(one.ds.state(), Dataset::Edit);
            QCOMPARE(one.ds.asString(QStringLiteral("A")), QStringLiteral("second"));
            QVERIFY(server.restart());
            one.ds.post();
            QCOMPARE(valueInDb(where, QStringLiteral("A"), 1).toString(), QStringLiteral("second"));
            // A server restart with nothing pending: the next read just works.
            server.stop();
            QVERIFY(server.restart());
            one.ds.refresh();
            QCOMPARE(one.ds.recordCount(), 2);
            // Refreshing the current row attaches again too.
            server.stop();
            QVERIFY(server.restart());
            QSqlDatabase other = fb::open(QStringLiteral("writer"), where);
            fb::executeImmediate(other, QStringLiteral("UPDATE ROWS_T SET A = 'fresh' WHERE ID = 1"));
            other = QSqlDatabase();
            fb::close(QStringLiteral("writer"));
            one.ds.refreshCurrentRow();
            QCOMPARE(one.ds.asString(QStringLiteral("A")), QStringLiteral("fresh"));
            one.ds.setValue(QStringLiteral("B"), QStringLiteral("third"));
            one.ds.post();
            QCOMPARE(valueInDb(where, QStringLiteral("B"), 1).toString(), QStringLiteral("third"));
        }
        QFile::remove(where.path);
    }

    // A list read on demand while the server stops and starts again: the rows not
    // read yet still come, once each, whether the reconnect came from a post (with
    // its row, which the read brings again) or from the read itself.
    void readOnDemandGoesOnAfterARestart()
    {
        PrivateServer server;
        QVERIFY2(server.start(), "cannot start a private Firebird server");
        const fb::Location where = makeDatabase(server.host, server.password, QStringLiteral("cut"));
        const int rows = 3000;
        addWideRows(where, rows);
        {
            Connection conn(QStringLiteral("reader"));
            conn.location = where;
            Dataset ds(wideDef(), &conn);
            ds.open();
            QVERIFY(ds.hasMoreRows());
            QVERIFY(ds.fetchedCount() < 200);

            server.stop();
            QVERIFY(server.restart());
            ds.moveTo(5);
            ds.insert();
            ds.setValue(QStringLiteral("ID"), 3001);
            ds.setValue(QStringLiteral("W"), QStringLiteral("posted"));
            ds.post(); // reattaches
            QVERIFY(ds.hasMoreRows());
            ds.fetchMore(500);
            QVERIFY(ds.fetchedCount() > 500);

            server.stop();
            QVERIFY(server.restart());
            QCOMPARE(ds.recordCount(), rows + 1);
            QVERIFY(!ds.hasMoreRows());
            QSet<int> ids;
            for (int r = 0; r < ds.recordCount(); ++r)
                ids << ds.rowValue(r, QStringLiteral("ID")).toInt();
            QCOMPARE(int(ids.size()), rows + 1);
            QCOMPARE(ds.rowValue(rows, QStringLiteral("ID")).toInt(), rows * 2);
        }
        QFile::remove(where.path);
    }
};

WM_TEST_MAIN(TestTwoUsers)
#include "tst_two_users.moc"
