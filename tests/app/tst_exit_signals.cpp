// SIGTERM and SIGINT reach the program's own exit also after the embedded
// database engine attached (it sets handlers of its own then).
#include "Connection.h"
#include "Dataset.h"
#include "ExitSignals.h"
#include "TestDb.h"
#include "WmTest.h"

#include <QTest>
#include <csignal>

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
        std::raise(signal);
        QTRY_COMPARE(exits, 1);
        // The connection still works: the engine was not told to shut down.
        QCOMPARE(Dataset::scalar(conn, QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toInt(), 2);
        conn.disconnect();
    }
};

WM_TEST_MAIN(TestExitSignals)
#include "tst_exit_signals.moc"
