// The member ledger's step on a version-942 database as the earlier build left
// it, on the loopback server with other users at work: one connect brings it up
// to date; an older client's post in flight is counted; a step that failed
// part-way is finished by the next connect; two first connects at once both
// sign on; a user who may not change the structure is told and signed on.
// Skipped without a test server (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
#include "Connection.h"
#include "CreateDatabase.h"
#include "DatasetFb.h"
#include "EarlierLedger.h"
#include "Errors.h"
#include "Firebird.h"
#include "OtherUsers.h"
#include "RecordingUi.h"
#include "Upgrade.h"
#include "UpgradeSteps.h"
#include "WmTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

namespace {

int g_serial = 0;

// A database of its own on the server, with a scratch connection.
struct ServerDb : otherusers::ServerDatabase {
    QString name = QStringLiteral("ledger_scratch_%1").arg(++g_serial);
    QSqlDatabase db;

    ServerDb() : ServerDatabase(QStringLiteral("upledger"), false) { db = fb::open(name, loc); }
    ~ServerDb()
    {
        db = QSqlDatabase();
        fb::close(name);
        const QDir dir = QFileInfo(loc.path).dir();
        for (const QString& f : dir.entryList({QStringLiteral("Wardmere_v942_*.gbk")}))
            QFile::remove(dir.filePath(f));
    }
    void exec(const QString& sql) { fb::executeImmediate(db, sql); }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            throw DbError(QStringLiteral("no row: ") + sql);
        const QVariant v = q.value(0);
        q.finish();
        return v;
    }
    // Members 1 and 2 with a membership each; member 1's rows hold running
    // balances and a membership balance the earlier triggers got wrong.
    void earlierLedgerWithRows()
    {
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, 'One')"));
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (2, 'Two')"));
        exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (1)"));
        exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (2)"));
        earlier::makeEarlierLedger(db);
        for (int i = 1; i <= 4; ++i)
            exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                                "VALUES (%1, 1, 1, 25)").arg(i));
        // A running balance left wrong by posts that overlapped.
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE D INTEGER; BEGIN\n"
                            "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
                            "  UPDATE TRANSACTIONS SET BALANCE_DOLLARS = 7 WHERE TRANSACTIONS_ID = 3;\n"
                            "END"));
        exec(QStringLiteral("ALTER TRIGGER MEMBERSHIPS_BIU_BALANCE INACTIVE"));
        exec(QStringLiteral("UPDATE MEMBERSHIPS SET BALANCE_DOLLARS = 3 WHERE PROPERTY_ID = 1"));
        exec(QStringLiteral("ALTER TRIGGER MEMBERSHIPS_BIU_BALANCE ACTIVE"));
    }
    int wrongRunningBalances()
    {
        return scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM (SELECT BALANCE_DOLLARS, SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0))"
                          " OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) D FROM TRANSACTIONS)"
                          " WHERE BALANCE_DOLLARS IS DISTINCT FROM D"))
            .toInt();
    }
    double kept(int member)
    {
        return scalar(QStringLiteral("SELECT COALESCE(MAX(DOLLARS), -1) FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = %1")
                          .arg(member))
            .toDouble();
    }
    double membership(int member)
    {
        return scalar(QStringLiteral("SELECT BALANCE_DOLLARS FROM MEMBERSHIPS WHERE PROPERTY_ID = %1").arg(member)).toDouble();
    }
    bool stepRecorded()
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DB_VERSION_STEPS'"))
                   .toInt() == 1
            && scalar(QStringLiteral("SELECT COUNT(*) FROM DB_VERSION_STEPS WHERE STEP_NAME = 'MEMBER_LEDGER'")).toInt() == 1;
    }
    bool hasIndex(const char* name)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                          .arg(QLatin1String(name)))
                   .toInt() == 1;
    }
    int backups() const
    {
        return QFileInfo(loc.path).dir().entryList({QStringLiteral("Wardmere_v942_*.gbk")}).size();
    }
};

// The program's connect with its after-connect check, as a sign-on makes it.
struct Program {
    QTemporaryDir folder;
    Connection conn{QStringLiteral("dbMain_ledger_%1").arg(++g_serial)};
    QStringList statuses;

    explicit Program(const fb::Location& where)
    {
        conn.location = where;
        conn.afterConnect = [this](Connection& c) {
            UpgradeHost host;
            host.setStatus = [this](const QString& t) { statuses << t; };
            CheckDatabaseVersion(c, folder.path(), host);
        };
    }
    ~Program() { conn.disconnect(); }
    bool signOn()
    {
        try {
            conn.connect();
            return true;
        } catch (const Abort&) {
            return false;
        }
    }
};

using otherusers::OpenWrite;

// A sign-on on a thread of its own; its result once joined.
struct SignOnThread {
    std::atomic<int> result{-1};
    std::atomic<bool> waiting{false};
    std::thread thread;
    explicit SignOnThread(const fb::Location& where)
    {
        thread = std::thread([this, where] {
            Program p(where);
            result = p.signOn() ? 1 : 0;
        });
    }
    void join() { thread.join(); }
};

} // namespace

class TestUpgradeLedger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        WM_REQUIRE(!qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
    }

    // One connect: the totals, the mended balances, the reversal index and the
    // record of the step; the next connect has nothing to do.
    void oneConnectBringsItUpToDate()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        QCOMPARE(s.wrongRunningBalances(), 1);
        {
            Program p(s.loc);
            QVERIFY2(p.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
            QVERIFY(!p.statuses.isEmpty());
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.kept(1), 100.0);
        QCOMPARE(s.membership(1), 100.0);
        QVERIFY(s.hasIndex("TRANSACTIONS_REVERSED_ONCE_IDX"));
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.backups(), 1);
        Program again(s.loc);
        QVERIFY(again.signOn());
        QVERIFY2(again.statuses.isEmpty(), qPrintable(again.statuses.join(QLatin1Char('\n'))));
        QCOMPARE(s.backups(), 1);
    }

    // An older client's post is open while the step runs: once it commits, the
    // kept totals count it, and a membership created later too.
    void postInFlightIsCounted()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        OpenWrite older(s.loc, QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, "
                                              "AMOUNT) VALUES (10, 1, 1, 7)"));
        SignOnThread signOn(s.loc);
        QThread::msleep(1500);
        QCOMPARE(signOn.result.load(), -1); // waits for the open post
        older.commit();
        signOn.join();
        QCOMPARE(signOn.result.load(), 1);
        QCOMPARE(s.kept(1), 107.0);
        QCOMPARE(s.membership(1), 107.0);
        QCOMPARE(s.wrongRunningBalances(), 0);
        s.exec(QStringLiteral("DELETE FROM MEMBERSHIPS WHERE PROPERTY_ID = 1"));
        s.exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (1)"));
        QCOMPARE(s.membership(1), 107.0);
    }

    // Another user holds a membership row past the step's wait: the connect is
    // refused with the program's words and the step is not recorded; the next
    // connect, once that user is through, finishes it.
    void stepFailedPartWayIsFinishedNext()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        s.exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, IS_A_CORRECTION, "
                              "CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, AMOUNT) VALUES (20, 1, 'Y', 1, 1, -25)"));
        {
            OpenWrite holder(s.loc, QStringLiteral("UPDATE MEMBERSHIPS SET COMMENT = 'x' WHERE PROPERTY_ID = 2"));
            Program p(s.loc);
            QElapsedTimer t;
            t.start();
            QVERIFY(!p.signOn());
            QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
            QVERIFY2(ui.errors.join(QLatin1Char('\n')).contains(QStringLiteral("another user has a change")),
                     qPrintable(ui.errors.join(QLatin1Char('\n'))));
            QVERIFY(!s.stepRecorded());
            holder.commit();
        }
        ui.errors.clear();
        Program next(s.loc);
        QVERIFY2(next.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.membership(1), 75.0);
        QVERIFY(s.hasIndex("TRANSACTIONS_REVERSED_ONCE_IDX"));
    }

    // Two programs connect first at the same moment: both sign on, one backup.
    void twoFirstConnectsAtOnce()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        SignOnThread a(s.loc);
        SignOnThread b(s.loc);
        a.join();
        b.join();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QCOMPARE(a.result.load(), 1);
        QCOMPARE(b.result.load(), 1);
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.backups(), 1);
        QCOMPARE(s.kept(1), 100.0);
    }

    // A server user who may read but not change the structure: told who must
    // sign on, and signed on to the ledger as it stands.
    void userWithoutStructureRightsIsTold()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        try {
            s.exec(QStringLiteral("CREATE USER WM_READER PASSWORD 'reader-pw'"));
        } catch (const DbError&) {
            // left from an earlier run
        }
        for (const char* t : {"DB_VERSION", "TRANSACTIONS", "MEMBERSHIPS", "PROPERTY", "DB_USERS"})
            s.exec(QStringLiteral("GRANT SELECT ON %1 TO WM_READER").arg(QLatin1String(t)));
        fb::Location reader = s.loc;
        reader.user = QStringLiteral("WM_READER");
        reader.password = QStringLiteral("reader-pw");
        {
            Program p(reader);
            QVERIFY(p.signOn());
        }
        QCOMPARE(ui.promptTexts().join(QLatin1Char(0x0a)), ownerMustSignOnText());
        QVERIFY(ui.errors.isEmpty());
        QVERIFY(!s.stepRecorded());
        QCOMPARE(s.backups(), 0);
        s.exec(QStringLiteral("DROP USER WM_READER"));
    }
};

WM_TEST_GUILESS_MAIN(TestUpgradeLedger)
#include "tst_upgrade_ledger.moc"
