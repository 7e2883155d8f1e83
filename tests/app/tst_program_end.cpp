// The program asked to end (its main window's close, a stop signal) during
// each of its waits on the loopback server: a connect to a database another
// program's update holds, a post behind another user's open post, an update
// waiting for another program to let go. The program runs as its executable
// runs it (runProgram); it ends within its bound of the request, its processor
// idle meanwhile, and leaves the database open to others. Skipped without a
// test server (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
#include "AppMain.h"
#include "Connection.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "Firebird.h"
#include "IniFile.h"
#include "MainForm.h"
#include "OtherUsers.h"
#include "Program.h"
#include "SchemaDdl.h"
#include "TestBounds.h"
#include "TestProgramFolder.h"
#include "Upgrade.h"
#include "Waiting.h"
#include "WmTest.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Processor time this process used so far, in seconds.
double processorSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const char* kPost = "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                    "VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, 1, 5)";

} // namespace

class TestProgramEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder_;

    void writeSettings(const fb::Location& where)
    {
        QFile::remove(settingsFilePath());
        IniFile ini(settingsFilePath());
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("DBName"), where.connectString());
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("Username"), where.user);
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("Password"), where.password);
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("LoginPrompt"), QStringLiteral("0"));
        ini.save();
    }

private slots:
    void initTestCase()
    {
        WM_REQUIRE(!qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
        folder_ = std::make_unique<TestProgramFolder>();
        folder_->writeLogo();
        setSingleUserMode(false);
    }

    void cleanupTestCase() { folder_.reset(); }

    void endDuringAWait_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<int>("boundMs");
        for (const bool signal : {false, true}) {
            const char* how = signal ? ", stop signal" : ", close box";
            QTest::newRow(qPrintable(QStringLiteral("connect to a held database") + how))
                << QStringLiteral("connect") << signal << 1000;
            QTest::newRow(qPrintable(QStringLiteral("post behind another user") + how))
                << QStringLiteral("post") << signal << 1000;
        }
        // The server cannot drop a request to hold the database once it works
        // on it: its answer (within the seconds the others get to leave) comes
        // first, so that a hold granted meanwhile is given back.
        QTest::newRow("update waiting for another program, close box") << QStringLiteral("update") << false << 8000;
    }
    void endDuringAWait()
    {
        QFETCH(QString, wait);
        QFETCH(bool, signal);
        QFETCH(int, boundMs);
        otherusers::ServerDatabase db(QStringLiteral("end"));
        writeSettings(db.loc);
        int member = 0;
        {
            Connection setup(QStringLiteral("setup"));
            setup.location = db.loc;
            member = Dataset::scalar(setup, QStringLiteral("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE")).toInt();
            Dataset::execute(setup, QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (:P, 'Member')"),
                             {{"P", member}});
            // The ledger's step not recorded: the sign-on updates the database.
            if (wait == QLatin1String("update"))
                Dataset::execute(setup, QStringLiteral("DELETE FROM DB_VERSION_STEPS WHERE STEP_NAME = :S"),
                                 {{"S", schema::LedgerStepName}});
            setup.disconnect();
        }

        // The other program, and what the window says while the program waits for it.
        std::unique_ptr<otherusers::OpenWrite> other;
        QString waitLine;
        std::function<void()> work = [] { DM1->dbMain->connect(); };
        if (wait == QLatin1String("connect")) {
            // Held as an update holds it, its one attachment taken.
            QCOMPARE(fb::holdForOneAttachment(db.loc, 0), fb::HoldResult::Held);
            other = std::make_unique<otherusers::OpenWrite>(db.loc);
            waitLine = QStringLiteral("The database is being updated, or the database server's administrator has "
                                      "it to itself for now; please try again in a minute.");
        } else if (wait == QLatin1String("post")) {
            other = std::make_unique<otherusers::OpenWrite>(db.loc, QString::fromLatin1(kPost), QVariantMap{{"P", member}});
            work = [member] {
                DM1->dbMain->connect();
                Dataset::execute(*DM1->dbMain, QString::fromLatin1(kPost), {{"P", member}}, true);
            };
            waitLine = QStringLiteral("Please wait: saving, and waiting up to 10 seconds for another user changing the "
                                      "same records ...");
        } else {
            other = std::make_unique<otherusers::OpenWrite>(db.loc);
            waitLine = QString::fromLatin1(UpgradeStatusText) + QStringLiteral("(waiting for other programs to let go of it)");
        }

        // Once the program is up, the work that waits; once the window says
        // it waits, the program is asked to end.
        QString failure;
        QTimer start;
        start.setInterval(20);
        QObject::connect(&start, &QTimer::timeout, [&] {
            if (!MainForm || !MainForm->isVisible() || !DM1 || QApplication::activeModalWidget())
                return;
            start.stop();
            try {
                work();
                failure = QStringLiteral("the work did not wait");
            } catch (const Abort&) {
            } catch (...) {
                failure = currentExceptionText();
            }
        });
        start.start();
        QElapsedTimer sinceAsked;
        double processorWhenAsked = 0;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (sinceAsked.isValid() || !MainForm || MainForm->lblPropertyLoadingMessage->text() != waitLine)
                return;
            sinceAsked.start();
            processorWhenAsked = processorSeconds();
            if (signal)
                ::kill(::getpid(), SIGTERM);
            else
                MainForm->close();
        });
        watch.start();
        // Whatever the program does, the other program lets go in the end.
        QTimer letGo;
        letGo.setSingleShot(true);
        QObject::connect(&letGo, &QTimer::timeout, [&] { other.reset(); });
        letGo.start(int(testbounds::time(15000)));

        runProgram();
        const qint64 ms = sinceAsked.isValid() ? sinceAsked.elapsed() : -1;
        const double processor = processorSeconds() - processorWhenAsked;
        start.stop();
        watch.stop();
        letGo.stop();
        QVERIFY2(ms >= 0, "the window never said it waits");
        qInfo("%s: ended %lld ms after the request, %.2f s of processor", qPrintable(wait), ms, processor);
        QVERIFY2(ms <= testbounds::time(boundMs), qPrintable(QString::number(ms)));
        QVERIFY2(processor <= testbounds::time(0.5), qPrintable(QString::number(processor)));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!waiting::ending());

        // Nothing of the waiting work stays, and the database is open to others.
        const bool wasHeld = wait == QLatin1String("connect");
        other.reset();
        if (wasHeld)
            fb::bringOnline(db.loc);
        QCOMPARE(fb::headerShutdown(db.loc), fb::Shutdown::Online);
        Connection after(QStringLiteral("after"));
        after.location = db.loc;
        QCOMPARE(Dataset::scalar(after, QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS")).toInt(), 0);
        after.disconnect();
    }
};

WM_TEST_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
