// SIGTERM and SIGINT reach the program's own exit also after the embedded
// database engine attached (it sets handlers of its own then).
#include "Connection.h"
#include "Dataset.h"
#include "ExitSignals.h"
#include "TestDb.h"
#include "WmTest.h"

#include <QTest>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

class TestExitSignals : public QObject {
    Q_OBJECT
private slots:
    void signalsEndTheProgramInOrder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signalsEndTheProgramInOrder()
    {
        QFETCH(int, signal);
        int exits = 0;
        installExitSignals([&] { ++exits; });
        TestDb db;
        Connection conn(QStringLiteral("signals"));
        conn.location.path = db.path();
        keepExitSignals(&conn);
        conn.connect();
        QCOMPARE(Dataset::scalar(conn, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
        ::kill(::getpid(), signal); // as the system sends it: to the process
        QTRY_COMPARE(exits, 1);
        // The connection still works: the engine was not told to shut down.
        QCOMPARE(Dataset::scalar(conn, QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toInt(), 2);
        conn.disconnect();
    }

    // A signal sent to the process never lands in a thread started after the
    // program armed its exit (the engine's waits broke on it and the last detach
    // spun for good): such threads keep it blocked, and it still ends the program.
    void laterThreadsNeverTakeTheSignals()
    {
        int exits = 0;
        installExitSignals([&] { ++exits; });
        bool termBlocked = false, intBlocked = false;
        std::thread([&] {
            sigset_t now;
            pthread_sigmask(SIG_BLOCK, nullptr, &now);
            termBlocked = sigismember(&now, SIGTERM) == 1;
            intBlocked = sigismember(&now, SIGINT) == 1;
        }).join();
        QVERIFY(termBlocked);
        QVERIFY(intBlocked);
        ::kill(::getpid(), SIGTERM);
        QTRY_COMPARE(exits, 1);
    }
};

WM_TEST_MAIN(TestExitSignals)
#include "tst_exit_signals.moc"
