// The member ledger with several users at once on the loopback server:
// reversals of one transaction, posts on one member whose commits interleave, a
// reversal that meets another user's change; the time lost to other users
// bounded in all, however many hold the member in turn (and no wait for
// statements that take no member's turn), the work itself never; a member
// without its kept totals. Skipped without a test server (WM_TEST_FB_HOST,
// WM_TEST_FB_PASSWORD).
#include "Connection.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "OtherUsers.h"
#include "RecordingUi.h"
#include "TestBounds.h"
#include "WmTest.h"

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using otherusers::OpenWrite;

const char* kInsert = "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY, DESCRIPTION_ID, "
                      "DEBIT_OR_CREDIT, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, COMMENT, AMOUNT) "
                      "VALUES (:ID, :P, CURRENT_TIMESTAMP, 'admin', 0, 1, 'N', 0, :C, '', :A)";

// What the window says while a write waits for another user.
const char* kWaitLine = "Please wait: saving, and waiting up to 10 seconds for another user changing the same "
                        "records ...";

} // namespace

class TestLedgerConcurrency : public QObject {
    Q_OBJECT
    std::unique_ptr<otherusers::ServerDatabase> db_;
    fb::Location where_;
    std::unique_ptr<Connection> conn_;
    RecordingUi ui_;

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
        db_ = std::make_unique<otherusers::ServerDatabase>(QStringLiteral("ledger"));
        where_ = db_->loc;
        conn_ = std::make_unique<Connection>(QStringLiteral("main"));
        conn_->location = where_;
    }
    void cleanup()
    {
        ui_.whileWaiting = nullptr;
        ui_.waits.clear();
        ui_.finish();
    }
    void cleanupTestCase()
    {
        if (conn_)
            conn_->disconnect();
        conn_.reset();
        db_.reset();
    }

    // Both reverse the same transaction at once: one reversal is stored, the
    // other user is told it was already corrected. The second waits its turn,
    // saying so, and the first commits meanwhile.
    void reversalAtOnceStoredOnce()
    {
        const int p = addProperty(true);
        const int t = post(p, 50);
        OpenWrite first(where_);
        const int firstResult =
            first.run(QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'first')"), {{"ID", t}}).toInt();
        QVERIFY(firstResult > t);
        ui_.whileWaiting = [&](const QString&) { first.commit(); };
        QCOMPARE(Dataset::scalar(*conn_, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'second')"),
                                 {{"ID", t}}, true)
                     .toInt(),
                 0);
        QCOMPARE(ui_.waits, QStringList{QString::fromLatin1(kWaitLine)});
        QCOMPARE(ui_.waitsOpen, 0);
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

    // A reversal that meets another user's open change of the same row waits
    // for it, then reverses the row as that user stored it: nothing of the
    // first try stays, nothing twice.
    void reversalBehindAnEditReversesWhatIsStored()
    {
        const int p = addProperty(true);
        const int t = post(p, 20);
        OpenWrite editor(where_);
        editor.run(QStringLiteral("UPDATE TRANSACTIONS SET AMOUNT = 25, COMMENT = 'edited' WHERE TRANSACTIONS_ID = :ID"),
                   {{"ID", t}});
        ui_.whileWaiting = [&](const QString&) { editor.commit(); };
        const int reversal =
            Dataset::scalar(*conn_, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'undo')"), {{"ID", t}}, true)
                .toInt();
        QVERIFY(reversal > t);
        QCOMPARE(ui_.waits.size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT AMOUNT FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"), {{"ID", reversal}})
                     .toString(),
                 QStringLiteral("-25"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE PROPERTY_ID = :P"), {{"P", p}}).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT CORRECTION_OPPOSITE_ID FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"),
                        {{"ID", t}})
                     .toInt(),
                 reversal);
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
        const auto largerPost = [&] {
            Dataset::execute(*conn_, QString::fromLatin1(kInsert), {{"ID", larger}, {"P", p}, {"C", 1}, {"A", 7.25}}, true);
        };
        OpenWrite h(where_);
        if (smallerHeld) {
            // The other user commits once this post says it waits for them.
            h.run(QString::fromLatin1(kInsert), {{"ID", smaller}, {"P", p}, {"C", 1}, {"A", 30}});
            ui_.whileWaiting = [&](const QString&) { h.commit(); };
            largerPost();
            QCOMPARE(ui_.waits.size(), 1);
        } else {
            largerPost();
            QVERIFY(ui_.waits.isEmpty());
            h.run(QString::fromLatin1(kInsert), {{"ID", smaller}, {"P", p}, {"C", 1}, {"A", 30}});
            h.commit();
        }
        post(p, -3.5);
        checkLedger(p);
    }

    // Two first posts on a member at once: the one that makes the member's
    // kept totals holds them, the other waits its turn, and both are kept.
    void firstPostsOnAMemberTakeTurns()
    {
        const int p = addProperty(true);
        OpenWrite h(where_);
        h.run(QString::fromLatin1(kInsert), {{"ID", newKey()}, {"P", p}, {"C", 1}, {"A", 8}});
        ui_.whileWaiting = [&](const QString&) { h.commit(); };
        post(p, 2.5);
        QCOMPARE(ui_.waits.size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT DOLLAR_ROWS FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = :P"), {{"P", p}}).toInt(),
                 2);
        checkLedger(p);
    }

    // A statement that takes no member's turn meets another user's open edit:
    // told at once, in the user's words.
    void otherStatementToldAtOnce()
    {
        const int p = addProperty(true);
        OpenWrite editor(where_);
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
        QVERIFY2(t.elapsed() < testbounds::time(1000), qPrintable(QString::number(t.elapsed())));
    }

    // A post behind another user's post that stays open: the message comes
    // within the bound, by this program's count (the server's own wait would
    // let it through: the other user lets go after 12 seconds), and nothing is
    // stored. A statement the connection runs next runs whole.
    void postBehindOpenPostToldWithinBound()
    {
        const int p = addProperty(true);
        post(p, 10);
        auto h = std::make_unique<OpenWrite>(where_);
        h->run(QString::fromLatin1(kInsert), {{"ID", newKey()}, {"P", p}, {"C", 1}, {"A", 1}});
        std::mutex m;
        std::condition_variable cv;
        bool told = false;
        std::thread letGo([&] {
            std::unique_lock<std::mutex> lock(m);
            if (!cv.wait_for(lock, std::chrono::seconds(12), [&] { return told; }))
                h->rollback();
        });
        const int id = newKey();
        QElapsedTimer t;
        t.start();
        QString message;
        try {
            Dataset::execute(*conn_, QString::fromLatin1(kInsert), {{"ID", id}, {"P", p}, {"C", 1}, {"A", 2}}, true);
        } catch (const DbError& e) {
            message = e.message();
        }
        const qint64 ms = t.elapsed();
        {
            std::lock_guard<std::mutex> lock(m);
            told = true;
        }
        cv.notify_all();
        letGo.join();
        qInfo("post behind an open post: told after %lld ms", ms);
        QVERIFY2(message.startsWith(QStringLiteral("Another user is changing this record right now")), qPrintable(message));
        QVERIFY2(ms >= 9500 && ms <= testbounds::time(10500), qPrintable(QString::number(ms)));
        QCOMPARE(ui_.waits, QStringList{QString::fromLatin1(kWaitLine)});
        QCOMPARE(ui_.waitsOpen, 0);
        // A count the server takes a while over, whole.
        const qint64 fields = scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS")).toLongLong();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A CROSS JOIN RDB$FIELDS B CROSS JOIN "
                                       "(SELECT FIRST 40 1 X FROM RDB$FIELDS) C"))
                     .toLongLong(),
                 fields * fields * 40);
        h->rollback();
        h.reset();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"), {{"ID", id}}).toInt(), 0);
        checkLedger(p);
    }

    // A write that waits for nobody is never cut short, however long its own
    // work takes, and says nothing of other users.
    void longWriteWaitingForNobodyGoesThrough()
    {
        const int p = addProperty(true);
        const int id = newKey();
        QElapsedTimer t;
        t.start();
        {
            fbx::Transaction tr(conn_->db(), fbx::Transaction::WaitingWrite);
            // 12 seconds of the server's own work, then a post.
            fbx::executeImmediate(
                tr, QStringLiteral("EXECUTE BLOCK AS DECLARE T TIMESTAMP; BEGIN T = CAST('NOW' AS TIMESTAMP);\n"
                                   "WHILE (DATEDIFF(MILLISECOND FROM T TO CAST('NOW' AS TIMESTAMP)) < 12000) DO T = T;\n"
                                   "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT)\n"
                                   "VALUES (%1, %2, 1, 4.5); END")
                        .arg(id)
                        .arg(p));
            tr.commit();
        }
        QVERIFY2(t.elapsed() >= 12000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(ui_.waits.isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT AMOUNT FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"), {{"ID", id}}).toString(),
                 QStringLiteral("4.5"));
        checkLedger(p);
    }

    // Five other users hold what a post needs in turn, each for 3 seconds, well
    // within the server's lock timeout: the member's turn (an open post), then
    // four later rows the post rebalances (open edits of their comments). The
    // post is told within the bound in all, nothing of it is stored, and the
    // connection goes on as before.
    void postBehindUsersInTurnToldWithinBound()
    {
        const int p = addProperty(true);
        const int id = newKey(); // the post comes before the rows below
        std::vector<int> later;
        for (int i = 0; i < 4; ++i)
            later.push_back(post(p, 1));
        std::vector<std::unique_ptr<OpenWrite>> users;
        users.push_back(std::make_unique<OpenWrite>(where_, QString::fromLatin1(kInsert),
                                                    QVariantMap{{"ID", newKey()}, {"P", p}, {"C", 1}, {"A", 1}}));
        for (int row : later)
            users.push_back(std::make_unique<OpenWrite>(
                where_, QStringLiteral("UPDATE TRANSACTIONS SET COMMENT = 'held' WHERE TRANSACTIONS_ID = :ID"),
                QVariantMap{{"ID", row}}));
        // Each user lets go 3 seconds after the one before; all at once when the post is through.
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        std::thread release([&] {
            std::unique_lock<std::mutex> lock(m);
            for (size_t k = 0; k < users.size(); ++k) {
                cv.wait_until(lock, start + std::chrono::seconds(3 * (k + 1)), [&] { return done; });
                users[k]->rollback();
            }
        });
        QElapsedTimer t;
        t.start();
        QString told;
        try {
            Dataset::execute(*conn_, QString::fromLatin1(kInsert), {{"ID", id}, {"P", p}, {"C", 1}, {"A", 2}}, true);
        } catch (const DbError& e) {
            told = e.message();
        }
        const qint64 ms = t.elapsed();
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_all();
        release.join();
        qInfo("post behind five users in turn: told after %lld ms", ms);
        QVERIFY2(told.startsWith(QStringLiteral("Another user is changing this record right now")), qPrintable(told));
        QVERIFY2(ms >= 9500 && ms <= testbounds::time(10500), qPrintable(QString::number(ms)));
        QCOMPARE(ui_.waits, QStringList{QString::fromLatin1(kWaitLine)});
        QCOMPARE(ui_.waitsOpen, 0);
        // Nothing of it stays open on the connection, which goes on as before.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                       "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :ID"), {{"ID", id}}).toInt(), 0);
        checkLedger(p);
        post(p, 3);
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
        OpenWrite h(where_);
        h.run(QString::fromLatin1(kInsert), {{"ID", newKey()}, {"P", p}, {"C", 1}, {"A", 1}});
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(Dataset::scalar(*conn_, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'two')"), {{"ID", t}}, true)
                     .toInt(),
                 0);
        QVERIFY2(timer.elapsed() < testbounds::time(1000), qPrintable(QString::number(timer.elapsed())));
        h.commit();
        checkLedger(p);
    }

};

WM_TEST_GUILESS_MAIN(TestLedgerConcurrency)
#include "tst_ledger_concurrency.moc"
