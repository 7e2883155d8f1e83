// The member ledger with two users at once on the loopback server: reversals of
// one transaction, posts on one member whose commits interleave, a reversal that
// meets another user's change; bounded waits (and none for statements that take
// no member's turn); a member without its kept totals; the statistics run of a
// program that quits. Skipped without a test server (WM_TEST_FB_HOST,
// WM_TEST_FB_PASSWORD).
#include "Connection.h"
#include "CreateDatabase.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "WmTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <thread>

namespace {

const char* kInsert = "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY, DESCRIPTION_ID, "
                      "DEBIT_OR_CREDIT, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, COMMENT, AMOUNT) "
                      "VALUES (:ID, :P, CURRENT_TIMESTAMP, 'admin', 0, 1, 'N', 0, :C, '', :A)";

// A user's statement run on a thread of its own (it may wait for the other
// user), with the result or the error's text.
struct OtherUser {
    QVariant result;
    QString error;
    std::thread thread;

    OtherUser(const fb::Location& where, std::function<QVariant(Connection&)> work)
    {
        thread = std::thread([this, where, work] {
            Connection c(QStringLiteral("other_%1").arg(quintptr(this)));
            c.location = where;
            try {
                result = work(c);
            } catch (const AppError& e) {
                error = e.message();
            }
            c.disconnect();
        });
    }
    void join() { thread.join(); }
};

// A user in the middle of a write: the transaction stays open until commit().
struct Holder {
    QString name;
    QSqlDatabase db;
    std::unique_ptr<fbx::Transaction> tr;

    Holder(const fb::Location& where, const QString& tag) : name(QStringLiteral("holder_") + tag)
    {
        db = fb::open(name, where);
        tr = std::make_unique<fbx::Transaction>(db, fbx::Transaction::WaitingWrite);
    }
    ~Holder()
    {
        tr.reset();
        db = QSqlDatabase();
        fb::close(name);
    }
    QVariant run(const QString& sql, const QVariantMap& params = {})
    {
        QVariantList values;
        QStringList names;
        const QString pos = fbx::positional(sql, &names);
        for (const QString& n : names)
            values << params.value(n);
        fbx::Statement st;
        st.prepare(db, pos);
        st.execute(*tr, values);
        QVector<QVariant> row;
        return st.fetch(*tr, row) && !row.isEmpty() ? row[0] : QVariant();
    }
    void commit() { tr->commit(); }
};

// Ends the holder's write once the monitoring tables show the other user's
// statement (its text holds `part`) running, held by the holder's lock.
bool commitAfterTheOtherWaits(Holder& h, Connection& watcher, const QString& part)
{
    QElapsedTimer t;
    t.start();
    bool seen = false;
    while (!seen && t.elapsed() < 8000) {
        seen = Dataset::scalar(watcher, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S "
                                                       "WHERE S.MON$STATE = 1 AND S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                                       "AND S.MON$SQL_TEXT CONTAINING :T"),
                               {{QStringLiteral("T"), part}})
                   .toInt() > 0;
        if (!seen)
            QThread::msleep(20);
    }
    h.commit();
    return seen;
}

} // namespace

class TestLedgerConcurrency : public QObject {
    Q_OBJECT
    fb::Location where_;
    std::unique_ptr<Connection> conn_;

    QVariant scalar(const QString& sql, const QVariantMap& params = {}) { return Dataset::scalar(*conn_, sql, params); }
    int newKey() { return scalar(QStringLiteral("SELECT GEN_ID(GEN_TRANSACTIONS_ID, 1) FROM RDB$DATABASE")).toInt(); }
    int addProperty(bool withMembership)
    {
        const int p = scalar(QStringLiteral("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE")).toInt();
        Dataset::execute(*conn_, QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (:P, 'Member')"),
                         {{"P", p}});
        if (withMembership)
            Dataset::execute(*conn_, QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (:P)"), {{"P", p}});
        return p;
    }
    int post(int property, double amount, int compensation = 1)
    {
        const int id = newKey();
        Dataset::execute(*conn_, QString::fromLatin1(kInsert), {{"ID", id}, {"P", property}, {"C", compensation}, {"A", amount}},
                         true);
        return id;
    }
    // Rows whose running balance is not the sum of the member's rows up to them,
    // and whether the membership and the kept totals hold the sums.
    void checkLedger(int property)
    {
        Dataset q(conn_.get());
        q.setSqlText(QStringLiteral("SELECT TRANSACTIONS_ID, DOLLARS_OR_POINTS, AMOUNT, BALANCE_DOLLARS, BALANCE_POINTS "
                                    "FROM TRANSACTIONS WHERE PROPERTY_ID = :P ORDER BY TRANSACTIONS_ID"));
        q.setParam(QStringLiteral("P"), property);
        q.open();
        qint64 d = 0, p = 0; // cents
        for (q.first(); !q.eof(); q.next()) {
            const qint64 cents = qRound64(q.value(QStringLiteral("AMOUNT")).toDouble() * 100);
            (q.asInt(QStringLiteral("DOLLARS_OR_POINTS")) == 1 ? d : p) += cents;
            QCOMPARE(qRound64(q.value(QStringLiteral("BALANCE_DOLLARS")).toDouble() * 100), d);
            QCOMPARE(qRound64(q.value(QStringLiteral("BALANCE_POINTS")).toDouble() * 100), p);
        }
        QCOMPARE(qRound64(scalar(QStringLiteral("SELECT DOLLARS FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = :P"),
                                 {{"P", property}}).toDouble() * 100), d);
        const QVariant member =
            scalar(QStringLiteral("SELECT BALANCE_DOLLARS FROM MEMBERSHIPS WHERE PROPERTY_ID = :P"), {{"P", property}});
        if (member.isValid())
            QCOMPARE(qRound64(member.toDouble() * 100), d);
    }

private slots:
    void initTestCase()
    {
        WM_REQUIRE(!qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
        where_.host = qEnvironmentVariable("WM_TEST_FB_HOST");
        where_.password = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
        where_.path = QDir::tempPath() + QStringLiteral("/wm-ledger-%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(where_.path);
        schema::createDatabase(where_, QStringLiteral("admin"), QStringLiteral("pw"));
        conn_ = std::make_unique<Connection>(QStringLiteral("main"));
        conn_->location = where_;
    }
    void cleanupTestCase()
    {
        if (conn_)
            conn_->disconnect();
        conn_.reset();
        QFile::remove(where_.path);
    }

    // Both reverse the same transaction at once: one reversal is stored, the
    // other user is told it was already corrected.
    void reversalAtOnceStoredOnce()
    {
        const int p = addProperty(true);
        const int t = post(p, 50);
        Holder first(where_, QStringLiteral("rev"));
        const int firstResult =
            first.run(QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'first')"), {{"ID", t}}).toInt();
        QVERIFY(firstResult > t);
        OtherUser second(where_, [t](Connection& c) {
            return Dataset::scalar(c, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'second')"), {{"ID", t}},
                                   true);
        });
        QVERIFY(commitAfterTheOtherWaits(first, *conn_, QStringLiteral("'second'")));
        second.join();
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));
        QCOMPARE(second.result.toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE CORRECTION_OPPOSITE_ID = :T"), {{"T", t}})
                     .toInt(),
                 1);
        checkLedger(p);

        // Whoever writes a second reversal row, the database refuses it.
        const int again = newKey();
        try {
            Dataset::execute(*conn_,
                             QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, IS_A_CORRECTION, "
                                            "CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, AMOUNT) VALUES (:ID, :P, 'Y', :T, 1, -50)"),
                             {{"ID", again}, {"P", p}, {"T", t}});
            QFAIL("a second reversal row was stored");
        } catch (const DbError& e) {
            QVERIFY2(e.serverText().contains(QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX")), qPrintable(e.serverText()));
        }
    }

    // A reversal that meets another user's change of the same row: the user's
    // words, and nothing of the reversal stays.
    void reversalConflictToldAndUndone()
    {
        const int p = addProperty(true);
        const int t = post(p, 20);
        Holder editor(where_, QStringLiteral("edit"));
        editor.run(QStringLiteral("UPDATE TRANSACTIONS SET COMMENT = 'edited' WHERE TRANSACTIONS_ID = :ID"), {{"ID", t}});
        OtherUser reverser(where_, [t](Connection& c) {
            return Dataset::scalar(c, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'undo')"), {{"ID", t}}, true);
        });
        QVERIFY(commitAfterTheOtherWaits(editor, *conn_, QStringLiteral("'undo'")));
        reverser.join();
        QVERIFY2(reverser.error.startsWith(QStringLiteral("Another user is changing this record right now")),
                 qPrintable(reverser.error));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE PROPERTY_ID = :P"), {{"P", p}}).toInt(), 1);
        checkLedger(p);
        // Once the other user is through, the reversal goes.
        QVERIFY(Dataset::scalar(*conn_, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'undo')"), {{"ID", t}}, true)
                    .toInt() > t);
        checkLedger(p);
    }

    // Two posts on one member whose commits interleave: the one with the smaller
    // key is written first and committed after the other has started; or the
    // larger key is committed before the smaller is written. Every running
    // balance is the sum so far, with or without a membership row.
    void interleavedPostsKeepRunningBalances_data()
    {
        QTest::addColumn<bool>("membership");
        QTest::addColumn<bool>("smallerHeld");
        QTest::newRow("smaller key held, membership") << true << true;
        QTest::newRow("smaller key held, no membership") << false << true;
        QTest::newRow("larger key committed first") << true << false;
    }
    void interleavedPostsKeepRunningBalances()
    {
        QFETCH(bool, membership);
        QFETCH(bool, smallerHeld);
        const int p = addProperty(membership);
        post(p, 100);
        post(p, 5, 2);
        const int smaller = newKey();
        const int larger = newKey();
        const fb::Location where = where_;
        auto otherPost = [=](Connection& c) {
            return Dataset::execute(c, QString::fromLatin1(kInsert), {{"ID", larger}, {"P", p}, {"C", 1}, {"A", 7.25}}, true);
        };
        Holder h(where_, QStringLiteral("post"));
        if (smallerHeld) {
            h.run(QString::fromLatin1(kInsert), {{"ID", smaller}, {"P", p}, {"C", 1}, {"A", 30}});
            OtherUser other(where, otherPost);
            QVERIFY(commitAfterTheOtherWaits(h, *conn_, QStringLiteral("INSERT INTO TRANSACTIONS")));
            other.join();
            QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
        } else {
            OtherUser other(where, otherPost);
            other.join();
            QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
            h.run(QString::fromLatin1(kInsert), {{"ID", smaller}, {"P", p}, {"C", 1}, {"A", 30}});
            h.commit();
        }
        post(p, -3.5);
        checkLedger(p);
    }

    // A statement that takes no member's turn meets another user's open edit:
    // told at once, in the user's words.
    void otherStatementToldAtOnce()
    {
        const int p = addProperty(true);
        Holder editor(where_, QStringLiteral("prop"));
        editor.run(QStringLiteral("UPDATE PROPERTY SET PROPERTY_NAME = 'Edited' WHERE PROPERTY_ID = :P"), {{"P", p}});
        QElapsedTimer t;
        t.start();
        try {
            Dataset::execute(*conn_, QStringLiteral("UPDATE PROPERTY SET MEMBERSHIPS_ID = 1 WHERE PROPERTY_ID = :P"), {{"P", p}});
            QFAIL("the held row was changed");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Another user is changing this record right now")),
                     qPrintable(e.message()));
        }
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    }

    // A post behind another user's post that stays open: the message comes
    // within the bound (one wait, not one per retry) and nothing is stored.
    void postBehindOpenPostToldWithinBound()
    {
        const int p = addProperty(true);
        post(p, 10);
        Holder h(where_, QStringLiteral("open"));
        h.run(QString::fromLatin1(kInsert), {{"ID", newKey()}, {"P", p}, {"C", 1}, {"A", 1}});
        const int id = newKey();
        QElapsedTimer t;
        t.start();
        try {
            Dataset::execute(*conn_, QString::fromLatin1(kInsert), {{"ID", id}, {"P", p}, {"C", 1}, {"A", 2}}, true);
            QFAIL("the post went through a held member");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Another user is changing this record right now")),
                     qPrintable(e.message()));
        }
        const qint64 ms = t.elapsed();
        qInfo("post behind an open post: told after %lld ms", ms);
        QVERIFY2(ms >= 8000 && ms <= 10500, qPrintable(QString::number(ms)));
        h.tr->rollback();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"), {{"ID", id}}).toInt(), 0);
        checkLedger(p);
    }

    // A member whose kept totals row is gone gets it back from its rows, on a
    // post and on a delete.
    void memberWithoutTotalsRow()
    {
        const int p = addProperty(true);
        post(p, 40);
        const int second = post(p, 2.5);
        Dataset::execute(*conn_, QStringLiteral("DELETE FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = :P"), {{"P", p}});
        post(p, 1);
        checkLedger(p);
        Dataset::execute(*conn_, QStringLiteral("DELETE FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = :P"), {{"P", p}});
        Dataset::execute(*conn_, QStringLiteral("DELETE FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"), {{"ID", second}},
                         true);
        checkLedger(p);
        QCOMPARE(scalar(QStringLiteral("SELECT DOLLAR_ROWS FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = :P"), {{"P", p}}).toInt(),
                 2);
    }

    // A reversal of a transaction already reversed is told without waiting for
    // another user's open post on the member.
    void secondReversalToldWithoutWaiting()
    {
        const int p = addProperty(true);
        const int t = post(p, 5);
        QVERIFY(Dataset::scalar(*conn_, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'one')"), {{"ID", t}}, true)
                    .toInt() > t);
        Holder h(where_, QStringLiteral("member"));
        h.run(QString::fromLatin1(kInsert), {{"ID", newKey()}, {"P", p}, {"C", 1}, {"A", 1}});
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(Dataset::scalar(*conn_, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'two')"), {{"ID", t}}, true)
                     .toInt(),
                 0);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        h.commit();
        checkLedger(p);
    }

    // A program that quits while its statistics run goes on (300,000
    // transactions) ends at once and cleanly; a run of another program under
    // way is left alone quietly.
    void statisticsRunEndsWithTheProgram()
    {
        conn_->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE P INTEGER; BEGIN\n"
            "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
            "  P = GEN_ID(GEN_PROPERTY_ID, 1);\n"
            "  INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (:P, 'Bulk');\n"
            "  WHILE (I < 300000) DO BEGIN\n"
            "    INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT, CORRECTION_OPPOSITE_ID)\n"
            "      VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, 1, 1, :I);\n"
            "    I = I + 1;\n"
            "  END\n"
            "END"));
        const QVariant before = scalar(QStringLiteral("SELECT MAX(COMPUTED_AT) FROM INDEX_STATISTICS_RUN"));
        QProcess child;
        child.start(QStringLiteral(WM_STATISTICS_CHILD), {where_.host, where_.password, where_.path, QStringLiteral("50")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(20000));
        const QByteArray said = child.readLine().trimmed();
        QElapsedTimer t;
        t.start();
        QVERIFY(child.waitForFinished(10000));
        const qint64 ms = t.elapsed();
        qInfo("statistics run going at quit: %s; program ended %lld ms after", said.constData(), ms);
        QCOMPARE(said, QByteArray("quit 1"));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        // Nothing of the stopped run was noted.
        QCOMPARE(scalar(QStringLiteral("SELECT MAX(COMPUTED_AT) FROM INDEX_STATISTICS_RUN")), before);

        fb::RawAttachment other(where_);
        QVERIFY(other.holdTable(QStringLiteral("INDEX_STATISTICS_RUN")));
        indexstats::recompute(where_);
        QCOMPARE(scalar(QStringLiteral("SELECT MAX(COMPUTED_AT) FROM INDEX_STATISTICS_RUN")), before);
    }
};

WM_TEST_GUILESS_MAIN(TestLedgerConcurrency)
#include "tst_ledger_concurrency.moc"
