// Signing on to a database on the Firebird server (multi-user mode): the
// settings file decides whether the server login is asked for. Skipped when no
// server is provided (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "IniFile.h"
#include "Program.h"
#include "RecordingUi.h"
#include "SignOnData.h"
#include "WmTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSignOnServer : public QObject {
    Q_OBJECT

    QTemporaryDir programDir_;
    RecordingUi ui_;
    fb::Location where_;
    QString password_;

    void writeSettings(bool withLoginPrompt, bool loginPrompt, const QString& password)
    {
        QFile::remove(settingsFilePath());
        IniFile ini(settingsFilePath());
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("DBName"), where_.connectString());
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("Username"), QStringLiteral("SYSDBA"));
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("Password"), password);
        if (withLoginPrompt)
            ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("LoginPrompt"),
                            loginPrompt ? QStringLiteral("1") : QStringLiteral("0"));
        ini.save();
    }

private slots:
    void initTestCase()
    {
        const QString server = qEnvironmentVariable("WM_TEST_FB_HOST");
        password_ = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
        WM_REQUIRE(!server.isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
        QVERIFY(programDir_.isValid());
        setProgramFolder(programDir_.path() + QLatin1Char('/'));
        setSingleUserMode(false);

        const QString dbDir = QDir::tempPath();
        where_.host = server;
        where_.path = dbDir + QStringLiteral("/wm-signon-%1.fdb").arg(QCoreApplication::applicationPid());
        where_.user = QStringLiteral("SYSDBA");
        where_.password = password_;
        QFile::remove(where_.path);
        schema::createDatabase(where_, QStringLiteral("admin"), QStringLiteral("s3cret"));
    }

    // The recorder lives as long as the class: each test answers for what it left.
    void cleanup() { ui_.finish(); }
    void cleanupTestCase()
    {
        if (!where_.path.isEmpty())
            QFile::remove(where_.path);
    }

    // LoginPrompt=0: the password comes from the settings file; no login asked.
    void loginPromptOff()
    {
        writeSettings(true, false, password_);
        TDM1 dm1;
        int asked = 0;
        dm1.dbMain->loginDialog = [&](Connection&) {
            ++asked;
            return false;
        };
        const auto user = signon::lookupUser(*dm1.qUsers, QStringLiteral("ADMIN"), QStringLiteral("s3cret"));
        QVERIFY(user);
        QCOMPARE(user->userName, QStringLiteral("admin"));
        QCOMPARE(asked, 0);
        QVERIFY(dm1.dbMain->connected());
        QVERIFY(!dm1.dbMain->location.host.isEmpty());
    }

    // No LoginPrompt: the login is asked for and the file's password ignored.
    void loginPromptOn()
    {
        writeSettings(false, true, QStringLiteral("not-the-password"));
        TDM1 dm1;
        int asked = 0;
        dm1.dbMain->loginDialog = [&](Connection& c) {
            ++asked;
            c.location.user = QStringLiteral("SYSDBA");
            c.location.password = password_;
            return true;
        };
        const auto user = signon::lookupUser(*dm1.qUsers, QStringLiteral("admin"), QStringLiteral("s3cret"));
        QVERIFY(user);
        QCOMPARE(asked, 1);
        // Connected: a later attempt uses the open connection and asks nothing.
        QVERIFY(!signon::lookupUser(*dm1.qUsers, QStringLiteral("admin"), QStringLiteral("wrong")));
        QCOMPARE(asked, 1);
    }

    // A refused login is asked again, three times in all, then "Login failed";
    // a right password at the third prompt connects.
    void refusedLoginIsAskedAgain_data()
    {
        QTest::addColumn<int>("rightAt"); // prompt that gives the right password; 0: none
        QTest::addColumn<bool>("connected");
        QTest::newRow("three refusals") << 0 << false;
        QTest::newRow("right at the third") << 3 << true;
    }
    void refusedLoginIsAskedAgain()
    {
        QFETCH(int, rightAt);
        QFETCH(bool, connected);
        writeSettings(false, true, QString());
        TDM1 dm1;
        int asked = 0;
        dm1.dbMain->loginDialog = [&](Connection& c) {
            ++asked;
            c.location.user = QStringLiteral("SYSDBA");
            c.location.password = asked == rightAt ? password_ : QStringLiteral("wrong");
            return true;
        };
        QString error;
        try {
            signon::lookupUser(*dm1.qUsers, QStringLiteral("admin"), QStringLiteral("s3cret"));
        } catch (const AppError& e) {
            error = e.message();
        }
        QCOMPARE(asked, connected ? rightAt : 3);
        QCOMPARE(error, connected ? QString() : QStringLiteral("Login failed"));
        QCOMPARE(dm1.dbMain->connected(), connected);
    }

    // Cancelling the server login ends the attempt quietly.
    void loginPromptCancelled()
    {
        writeSettings(false, true, QString());
        TDM1 dm1;
        dm1.dbMain->loginDialog = [](Connection&) { return false; };
        QVERIFY_THROWS_EXCEPTION(
            Abort, signon::lookupUser(*dm1.qUsers, QStringLiteral("admin"), QStringLiteral("s3cret")));
        QVERIFY(!dm1.dbMain->connected());
    }
};

WM_TEST_MAIN(TestSignOnServer)
#include "tst_signon_server.moc"
