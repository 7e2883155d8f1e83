// The index statistics run of a program that quits while the run goes on, on
// the embedded engine (single-user mode) and on the loopback server: the run is
// stopped, not finished or left behind, and the program ends cleanly within a
// second of the quit. Quits spread over the run until as many as
// WM_STATISTICS_QUIT_ROUNDS says (10 by default; 1000 by hand) have found the
// run going, on WM_STATISTICS_QUIT_ROWS transactions (300,000 by default), e.g.
//   FIREBIRD_LOCK=$(mktemp -d) QTEST_FUNCTION_TIMEOUT=7200000 WM_STATISTICS_QUIT_ROUNDS=1000
//     WM_STATISTICS_QUIT_ROWS=1200000 build/tests/test_statistics_run quitDuringRunSingleUser
// (one command line)
#include "Connection.h"
#include "CreateDatabase.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "IndexStatistics.h"
#include "OtherUsers.h"
#include "TestBounds.h"
#include "WmTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// `rows` transactions of one member, written without the ledger's triggers' work.
void fill(Connection& c, int rows)
{
    c.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE P INTEGER; BEGIN\n"
        "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
        "  P = GEN_ID(GEN_PROPERTY_ID, 1);\n"
        "  INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (:P, 'Bulk');\n"
        "  WHILE (I < %1) DO BEGIN\n"
        "    INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT, CORRECTION_OPPOSITE_ID)\n"
        "      VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, 1, 1, :I);\n"
        "    I = I + 1;\n"
        "  END\n"
        "END").arg(rows));
}

// One program that starts the run and quits `quitMs` after: what it said, how
// it ended, and how long after its quit.
struct Quit {
    QByteArray said;  // "quit 1": the run was going at the quit
    QByteArray ended; // "ended stopped", "ended done", ...
    bool crashed = false;
    int exitCode = -1;
    qint64 ms = -1;   // from the quit to the program's end
};

Quit quitDuringRun(const fb::Location& where, int quitMs)
{
    Quit q;
    QProcess child;
    child.start(QStringLiteral(WM_STATISTICS_CHILD),
                {where.host, where.password, where.path, QString::number(quitMs)});
    if (!child.waitForStarted() || !child.waitForReadyRead(int(testbounds::time(20000))))
        return q;
    q.said = child.readLine().trimmed();
    QElapsedTimer t;
    t.start();
    if (!child.waitForFinished(int(testbounds::time(10000))))
        child.kill();
    q.ms = t.elapsed();
    child.waitForFinished();
    q.ended = child.readAll().trimmed();
    q.crashed = child.exitStatus() != QProcess::NormalExit;
    q.exitCode = child.exitCode();
    return q;
}

// Programs that quit at moments spread from 20 ms to the run's length, until
// `rounds` of them have quit while the run was going (a quit that finds the run
// ended brings the latest moment in). Every program ends cleanly within a
// second of its quit, and a run going at the quit is stopped: one that still
// ends done may only have been in its last step.
void quitsAcrossTheRun(const fb::Location& where, int rounds, int rows)
{
    int lastMs = qMax(60, rows / 1200);
    int going = 0, attempts = 0, crashes = 0, doneAfterQuit = 0;
    QList<qint64> times;
    QStringList faults;
    double spread = 0;
    while (going < rounds && attempts < 4 * rounds + 10) {
        ++attempts;
        spread = std::fmod(spread + 0.618034, 1.0);
        const int quitMs = 20 + int((lastMs - 20) * spread);
        const Quit q = quitDuringRun(where, quitMs);
        const bool wasGoing = q.said == "quit 1";
        if (wasGoing) {
            ++going;
            if (q.ended == "ended done")
                ++doneAfterQuit;
        } else {
            lastMs = qMax(30, quitMs * 9 / 10);
        }
        if (q.crashed)
            ++crashes;
        times << q.ms;
        const bool endedRight = wasGoing ? (q.ended == "ended stopped" || q.ended == "ended done")
                                         : (q.said == "quit 0" && q.ended == "ended done");
        if (q.crashed || q.exitCode != 0 || !endedRight || q.ms < 0 || q.ms >= testbounds::time(1000))
            faults << QStringLiteral("quit at %1 ms: said '%2', then '%3', %4, exit code %5, ended %6 ms after the quit")
                          .arg(quitMs)
                          .arg(QString::fromLatin1(q.said), QString::fromLatin1(q.ended),
                               q.crashed ? QStringLiteral("crashed") : QStringLiteral("no crash"))
                          .arg(q.exitCode)
                          .arg(q.ms);
    }
    std::sort(times.begin(), times.end());
    qInfo("%d programs quit, %d of them with the run going (%d of those ended done, the rest stopped), %d crashes; "
          "after the quit: median %lld ms, longest %lld ms; latest quit moment %d ms",
          attempts, going, doneAfterQuit, crashes, times.value(times.size() / 2), times.value(times.size() - 1), lastMs);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(going, rounds);
    // A run left to finish at the quit ends done every time.
    QVERIFY2(doneAfterQuit * 10 <= going, qPrintable(QString::number(doneAfterQuit)));
}

} // namespace

class TestStatisticsRun : public QObject {
    Q_OBJECT
    const int rounds_ = envInt("WM_STATISTICS_QUIT_ROUNDS", 10);
    const int rows_ = envInt("WM_STATISTICS_QUIT_ROWS", 300000);

private slots:
    // Single-user mode: the embedded engine is in the program, and a run left
    // going would meet the engine's exit handlers.
    void quitDuringRunSingleUser()
    {
        fb::Location where;
        where.path = QDir::tempPath() + QStringLiteral("/wm-statistics-%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(where.path);
        schema::createDatabase(where, QStringLiteral("admin"), QStringLiteral("pw"));
        {
            Connection c(QStringLiteral("fill"));
            c.location = where;
            fill(c, rows_);
            c.disconnect(); // the embedded engine gives the file to one program at a time
        }
        quitsAcrossTheRun(where, rounds_, rows_);
        QFile::remove(where.path);
    }

    // On the server, as each program has its own attachment there; nothing of a
    // stopped run is noted, and a run of another program under way is left alone.
    void quitDuringRunOnServer()
    {
        WM_REQUIRE(!qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
        otherusers::ServerDatabase db(QStringLiteral("statistics"));
        Connection c(QStringLiteral("server"));
        c.location = db.loc;
        fill(c, rows_);
        const auto lastRun = [&] { return Dataset::scalar(c, QStringLiteral("SELECT MAX(COMPUTED_AT) FROM INDEX_STATISTICS_RUN")); };
        const QVariant before = lastRun();
        const Quit q = quitDuringRun(db.loc, 50);
        qInfo("statistics run at quit: %s, %s; program ended %lld ms after", q.said.constData(), q.ended.constData(), q.ms);
        QCOMPARE(q.said, QByteArray("quit 1"));
        QCOMPARE(q.ended, QByteArray("ended stopped"));
        QVERIFY(!q.crashed);
        QCOMPARE(q.exitCode, 0);
        QVERIFY2(q.ms < testbounds::time(1000), qPrintable(QString::number(q.ms)));
        QCOMPARE(lastRun(), before);

        fbx::Attachment other(db.loc);
        fbx::Transaction held(other, fbx::Transaction::Write, {QStringLiteral("INDEX_STATISTICS_RUN")});
        indexstats::recompute(db.loc);
        QCOMPARE(lastRun(), before);
        held.rollback();
        c.disconnect();
    }
};

WM_TEST_GUILESS_MAIN(TestStatisticsRun)
#include "tst_statistics_run.moc"
