// The index statistics run of the program when the program is ended while the
// run goes on. The real program (its binary in a program folder of the test's
// own, signed on by a person loaded into it: statistics_person) is ended as the
// system ends it (SIGTERM, which leaves as "Sign Off and Exit" does), on the
// embedded engine (single-user mode) and on the loopback server: the run is
// stopped, not finished or left behind, and the program ends cleanly within a
// second of the end request. On the server it is ended in the middle of an
// index whose statistics take about a second (a wide key over 300,000 rows):
// the server ends that statement and nothing of it is kept. A program whose
// application object goes with no quit before (statistics_child) has the run
// stopped by that object.
// In single-user mode, programs are ended at moments spread over the run until
// as many as WM_STATISTICS_QUIT_ROUNDS says (10 by default; 1000 by hand) have
// found it going, on WM_STATISTICS_QUIT_ROWS transactions (300,000 by default), e.g.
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
#include "TestProgramFolder.h"
#include "WmTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <unistd.h>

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

// A table of `rows` rows with two indexes, one on its key (WIDE_KEYS_ID) and
// the next one the run takes with a key about 1,000 bytes wide
// (WIDE_KEYS_WIDE), grown row by row (its pages then about half full): its
// statistics take about as long as those of all the program's other indexes.
// Both are made on the empty table, with its figures.
void wideIndex(Connection& c, int rows)
{
    c.executeImmediate(QStringLiteral("CREATE TABLE WIDE_KEYS (ID INTEGER)"));
    c.executeImmediate(QStringLiteral("CREATE INDEX WIDE_KEYS_ID ON WIDE_KEYS (ID)"));
    c.executeImmediate(QStringLiteral("CREATE INDEX WIDE_KEYS_WIDE ON WIDE_KEYS COMPUTED BY "
                                      "(CAST(RPAD(MOD(ID * 7919, 1000003), 1000, '-') AS VARCHAR(1000) CHARACTER SET NONE))"));
    c.executeImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
                                      "  WHILE (I < %1) DO BEGIN INSERT INTO WIDE_KEYS VALUES (:I); I = I + 1; END\n"
                                      "END")
                           .arg(rows));
}

double figures(Connection& c, const char* index)
{
    return Dataset::scalar(c, QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I"),
                           {{QStringLiteral("I"), QString::fromLatin1(index)}})
        .toDouble();
}

QVariant lastRun(Connection& c)
{
    return Dataset::scalar(c, QStringLiteral("SELECT MAX(COMPUTED_AT) FROM INDEX_STATISTICS_RUN"));
}

// The real program in a folder of its own: single-user mode with its database
// there, or signed on to the server's database its settings name.
class RealProgram {
public:
    explicit RealProgram(const fb::Location& server = {})
    {
        dir_.writeLogo();
        const QString program = dir_.file(QStringLiteral("Wardmere"));
        // The program folder is the binary's own: a link of the file itself.
        if (::link(WM_PROGRAM, program.toLocal8Bit().constData()) != 0)
            QFile::copy(QStringLiteral(WM_PROGRAM), program);
        if (server.host.isEmpty()) {
            QFile::link(QFileInfo(QFileInfo(QStringLiteral(WM_PROGRAM)).absolutePath() + QStringLiteral("/gds32.dll"))
                            .symLinkTarget(),
                        dir_.file(QStringLiteral("gds32.dll")));
            database.path = dir_.file(QStringLiteral("wmmain.gdb"));
            dir_.write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        } else {
            database = server;
            dir_.write(QStringLiteral("Wardmere.ini"),
                       QStringLiteral("[DATABASE]\nDBName=%1\nUsername=SYSDBA\nLoginPrompt=0\nPassword=%2\n")
                           .arg(server.connectString(), server.password)
                           .toUtf8());
        }
    }
    ~RealProgram()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }

    // Starts it and signs on; false (with what it said) when it did not. With
    // `endMs` the person ends it that long after the sign-on.
    bool signOn(QString* said, int endMs = -1)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (endMs >= 0)
            env.insert(QStringLiteral("WM_PERSON_END_MS"), QString::number(endMs));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(WM_STATISTICS_PERSON));
        env.insert(QStringLiteral("WM_PERSON_USER"), QStringLiteral("admin"));
        env.insert(QStringLiteral("WM_PERSON_PASSWORD"), QStringLiteral("pw"));
        // Its user settings stay in the folder.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        // A sanitized build: the person is loaded ahead of the sanitizer's runtime.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        p_.setProcessEnvironment(env);
        p_.setWorkingDirectory(dir_.path());
        p_.start(dir_.file(QStringLiteral("Wardmere")), {});
        QElapsedTimer t;
        t.start();
        while (!out_.contains("SIGNED ON\n") && p_.state() != QProcess::NotRunning && t.elapsed() < testbounds::time(60000)) {
            p_.waitForReadyRead(100);
            out_ += p_.readAllStandardOutput();
        }
        *said = QString::fromLocal8Bit(out_ + p_.readAllStandardError());
        return out_.contains("SIGNED ON\n");
    }
    qint64 pid() const { return p_.processId(); }

    // Once the person ended it: how long it took to end from then, -1 when it did not.
    qint64 ended()
    {
        if (!p_.waitForFinished(int(testbounds::time(60000))))
            return -1;
        QElapsedTimer now;
        now.start();
        out_ += p_.readAllStandardOutput();
        const int at = out_.indexOf("ENDING ");
        if (at < 0)
            return -1;
        return now.msecsSinceReference() - out_.mid(at + 7).split('\n').value(0).toLongLong();
    }

    // Ends it as the system does; how long it took to end, -1 when it did not.
    qint64 end()
    {
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(p_.processId()), SIGTERM);
        if (!p_.waitForFinished(int(testbounds::time(10000))))
            return -1;
        return t.elapsed();
    }
    bool endedCleanly() const { return p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0; }
    QString errors() { return QString::fromLocal8Bit(p_.readAllStandardError()); }

    fb::Location database;

private:
    TestProgramFolder dir_;
    QProcess p_;
    QByteArray out_;
};

} // namespace

class TestStatisticsRun : public QObject {
    Q_OBJECT
    const int rounds_ = envInt("WM_STATISTICS_QUIT_ROUNDS", 10);
    const int rows_ = envInt("WM_STATISTICS_QUIT_ROWS", 300000);

private slots:
    // Single-user mode: the embedded engine is in the program, and a run left
    // going would meet the engine's exit handlers. Programs are ended at
    // moments spread from 20 ms after their sign-on to the run's length, until
    // `rounds` of them have been ended with the run going (its end never
    // noted); one ended after the run's end brings the latest moment in.
    void quitDuringRunSingleUser()
    {
        RealProgram folder;
        const fb::Location where = folder.database;
        schema::createDatabase(where, QStringLiteral("admin"), QStringLiteral("pw"));
        Connection c(QStringLiteral("fill"));
        c.location = where;
        fill(c, rows_);
        c.disconnect(); // the embedded engine gives the file to one program at a time
        int lastMs = qMax(60, rows_ / 1200);
        int stopped = 0, attempts = 0;
        QList<qint64> times;
        QStringList faults;
        double spread = 0;
        while (stopped < rounds_ && attempts < 4 * rounds_ + 10) {
            ++attempts;
            spread = std::fmod(spread + 0.618034, 1.0);
            const int quitMs = 20 + int((lastMs - 20) * spread);
            RealProgram program;
            QFile::remove(program.database.path);
            QVERIFY(QFile::copy(where.path, program.database.path)); // never noted: the sign-on starts the run
            QString said;
            QVERIFY2(program.signOn(&said, quitMs), qPrintable(said));
            const qint64 ms = program.ended();
            const QString errors = program.errors();
            c.location = program.database;
            const bool noted = !lastRun(c).isNull();
            c.disconnect();
            if (noted)
                lastMs = qMax(30, quitMs * 9 / 10);
            else
                ++stopped;
            times << ms;
            if (!program.endedCleanly() || ms < 0 || ms >= testbounds::time(1000) || errors.contains(QStringLiteral("not recomputed")))
                faults << QStringLiteral("ended %1 ms after sign-on: %2 ms to end, %3, run %4; %5")
                              .arg(quitMs)
                              .arg(ms)
                              .arg(program.endedCleanly() ? QStringLiteral("clean") : QStringLiteral("not clean"),
                                   noted ? QStringLiteral("done") : QStringLiteral("stopped"), errors.trimmed());
        }
        std::sort(times.begin(), times.end());
        qInfo("%d programs ended, %d of them with the run going; to end: median %lld ms, longest %lld ms; "
              "latest moment %d ms",
              attempts, stopped, times.value(times.size() / 2), times.value(times.size() - 1), lastMs);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(stopped, rounds_);
        QFile::remove(where.path);
    }

    // On the server, where each program has an attachment of its own. The
    // program is ended once the server reports its run in the wide index's
    // statistics (those of the index before it stored, its own not yet): the
    // server ends that statement (the index keeps the figures it had), the
    // run's end is not noted, and the program ends cleanly within a second.
    // The same for a program whose application object goes while the run goes
    // on; a run of another program under way is left alone.
    void quitDuringRunOnServer()
    {
        WM_REQUIRE(!qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
        otherusers::ServerDatabase db(QStringLiteral("statistics"), false);
        Connection c(QStringLiteral("server"));
        c.location = db.loc;
        wideIndex(c, rows_);
        const double stale = figures(c, "WIDE_KEYS_WIDE");
        QCOMPARE(figures(c, "WIDE_KEYS_ID"), stale);
        const QVariant before = lastRun(c);
        RealProgram program(db.loc);
        QString said;
        QVERIFY2(program.signOn(&said), qPrintable(said));
        // The server is asked until the index the run takes before the wide one has its figures.
        QElapsedTimer t;
        t.start();
        bool ahead = true;
        while (ahead && t.elapsed() < testbounds::time(60000))
            ahead = figures(c, "WIDE_KEYS_ID") == stale;
        QVERIFY2(!ahead, "the run never reached the wide index");
        QVERIFY2(figures(c, "WIDE_KEYS_WIDE") == stale, "the run was past the wide index before the program was ended");
        const qint64 ms = program.end();
        const QString errors = program.errors();
        qInfo("ended %lld ms after the end request, in the wide index's statistics", ms);
        QVERIFY2(program.endedCleanly(), qPrintable(errors));
        QVERIFY2(ms >= 0 && ms < testbounds::time(1000), qPrintable(QString::number(ms)));
        QCOMPARE(figures(c, "WIDE_KEYS_WIDE"), stale);
        QCOMPARE(lastRun(c), before);

        // A program whose application object goes with no quit before (a test
        // program or a tool ends so): the object stops the run as it goes.
        QProcess child;
        child.start(QStringLiteral(WM_STATISTICS_CHILD), {db.loc.host, db.loc.password, db.loc.path, QStringLiteral("100")});
        QVERIFY(child.waitForFinished(int(testbounds::time(20000))));
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && lines.size() == 2,
                 qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
        QCOMPARE(lines[0], QByteArray("going 1"));
        const QList<QByteArray> ended = lines[1].split(' ');
        QCOMPARE(ended.value(1), QByteArray("stopped"));
        QVERIFY2(ended.value(2).toLongLong() < testbounds::time(1000), lines[1].constData());
        QCOMPARE(lastRun(c), before);

        fbx::Attachment other(db.loc);
        fbx::Transaction held(other, fbx::Transaction::Write, {QStringLiteral("INDEX_STATISTICS_RUN")});
        indexstats::recompute(db.loc);
        QCOMPARE(lastRun(c), before);
        held.rollback();
        c.disconnect();
    }
};

WM_TEST_GUILESS_MAIN(TestStatisticsRun)
#include "tst_statistics_run.moc"
