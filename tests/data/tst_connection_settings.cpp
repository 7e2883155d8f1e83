/*
 * Tests for how the TDM1 data module reads, saves and uses the Wardmere.ini settings, and for how
 * its main connection behaves. Each test writes the settings file into a fresh TestProgramFolder
 * and then constructs TDM1, which reads the file in its constructor. Single-user mode ignores most
 * file values in favour of defaults. Connecting runs hooks in a fixed order: the settings dialog
 * only when no file exists, the login dialog when prompting, and the schema check before the
 * deleting colour changes. Errors shown to the user are counted through RecordingUi.
 */
#include "ColourScheme.h"
#include "Connection.h"
#include "DM1.h"
#include "Dataset.h"
#include "DM2.h"
#include "DM3.h"
#include "Errors.h"
#include "Firebird.h"
#include "LoginDialog.h"
#include "ModalScope.h"
#include "Program.h"
#include "RecordingUi.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "Transaction.h"
#include "WmTest.h"
#include "WriteOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// Settings template in which %PROMPT% is replaced by a LoginPrompt line, or by nothing so that the
// key is absent. DBName is in server:path form.
const QByteArray kSettings =
    "[DATABASE]\nDBName=PD1:h:\\Data\\wmmain.gdb\nUsername=ADMIN\n%PROMPT%Password=from-file\n"
    "[BACKUP]\nGbakLocation=/opt/firebird/bin/gbak\n";

// For example, "LoginPrompt=0\n" gives "Username=ADMIN\nLoginPrompt=0\nPassword=from-file". An
// empty argument just deletes the placeholder.
QByteArray settingsWith(const QByteArray& promptLine)
{
    QByteArray s = kSettings;
    s.replace("%PROMPT%", promptLine);
    return s;
}

void createDatabaseFile(const QString& path)
{
    // The host is left empty, so the database is created as a local file at path.
    fb::Location loc;
    loc.path = path;
    fb::createDatabase(loc);
}

} // namespace

class TestConnectionSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<RecordingUi> rec;

private slots:
    void init()
    {
        folder = std::make_unique<TestProgramFolder>();
        rec = std::make_unique<RecordingUi>();
        // The colour scheme is a singleton, and afterConnectChecksSchemaThenDeletingIsBlue turns
        // deleting blue. Without this reset that colour would carry into later tests.
        ColourScheme::instance().reset();
    }
    void cleanup()
    {
        rec.reset();
        folder.reset();
    }

    // Constructing each module sets its global pointer, but constructing it does not connect.
    // trMain is bound to dbMain and commits each statement itself.
    void modulesAreCreatedInOrderAndNothingConnects()
    {
        folder->write(QStringLiteral("Wardmere.ini"), settingsWith("LoginPrompt=0\n"));
        TDM1 dm1;
        TDM2 dm2;
        TDM3 dm3;
        QCOMPARE(DM1, &dm1);
        QCOMPARE(DM2, &dm2);
        QCOMPARE(DM3, &dm3);
        QVERIFY(!dm1.dbMain->connected());
        QCOMPARE(dm1.trMain->connection(), dm1.dbMain);
        QVERIFY(dm1.trMain->autoCommit());
    }

    void singleUserDefaults()
    {
        // In single-user mode the file's DBName, Username, Password and LoginPrompt are
        // overridden. The database is wmmain.gdb in the program folder, the user is sysdba, the
        // server's default password is used and there is no prompt.
        setSingleUserMode(true);
        folder->write(QStringLiteral("Wardmere.ini"), settingsWith("LoginPrompt=0\n"));
        TDM1 dm;
        QCOMPARE(dm.connectString(), folder->file(QStringLiteral("wmmain.gdb")));
        QCOMPARE(dm.dbMain->location.user, QStringLiteral("sysdba"));
        QVERIFY(!dm.dbMain->loginPrompt);
        QCOMPARE(dm.dbMain->location.password, defaultServerPassword());
        QCOMPARE(dm.GbakLocation, QString()); // not read in single-user mode
    }

    void multiUserReadsFile_data()
    {
        QTest::addColumn<QByteArray>("promptLine");
        QTest::addColumn<bool>("loginPrompt");
        QTest::addColumn<QString>("password");
        // A missing or non-zero LoginPrompt means prompting, and then the file's Password is
        // ignored in favour of the default. Only LoginPrompt=0 takes "from-file".
        QTest::newRow("LoginPrompt missing") << QByteArray() << true << defaultServerPassword();
        QTest::newRow("LoginPrompt 0") << QByteArray("LoginPrompt=0\n") << false << "from-file";
        QTest::newRow("LoginPrompt 1") << QByteArray("LoginPrompt=1\n") << true << defaultServerPassword();
    }
    void multiUserReadsFile()
    {
        QFETCH(QByteArray, promptLine);
        QFETCH(bool, loginPrompt);
        QFETCH(QString, password);
        folder->write(QStringLiteral("Wardmere.ini"), settingsWith(promptLine));
        TDM1 dm;
        QCOMPARE(dm.connectString(), QStringLiteral("PD1:h:\\Data\\wmmain.gdb"));
        QCOMPARE(dm.dbMain->location.host, QStringLiteral("PD1"));
        QCOMPARE(dm.dbMain->location.path, QStringLiteral("h:\\Data\\wmmain.gdb"));
        QCOMPARE(dm.dbMain->location.user, QStringLiteral("ADMIN"));
        QCOMPARE(dm.dbMain->loginPrompt, loginPrompt);
        QCOMPARE(dm.dbMain->location.password, password);
        QCOMPARE(dm.GbakLocation, QStringLiteral("/opt/firebird/bin/gbak"));
    }

    void missingFileReadsEmpty()
    {
        TDM1 dm;
        QCOMPARE(dm.connectString(), QString());
        QCOMPARE(dm.dbMain->location.user, QString());
        QVERIFY(dm.dbMain->loginPrompt);
        QVERIFY(rec->errors.isEmpty());
    }

    void connectStringForms_data()
    {
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        // In these rows a one-letter prefix before the first colon ("C:") stays part of the path,
        // while a longer prefix ("PD1", "localhost") becomes the host.
        QTest::newRow("server and drive path") << "PD1:h:\\wm\\wmmain.gdb"
                                               << "PD1"
                                               << "h:\\wm\\wmmain.gdb";
        QTest::newRow("drive path alone") << "C:\\wm\\wmmain.gdb"
                                          << ""
                                          << "C:\\wm\\wmmain.gdb";
        QTest::newRow("server and path") << "localhost:/srv/wmmain.gdb"
                                         << "localhost"
                                         << "/srv/wmmain.gdb";
        QTest::newRow("local path") << "/home/wm/wmmain.gdb"
                                    << ""
                                    << "/home/wm/wmmain.gdb";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void connectStringForms()
    {
        QFETCH(QString, dbName);
        QFETCH(QString, host);
        QFETCH(QString, path);
        TDM1 dm;
        dm.setConnectString(dbName);
        QCOMPARE(dm.dbMain->location.host, host);
        QCOMPARE(dm.dbMain->location.path, path);
        // Joining the host and path again must give back exactly the string that was set, empty
        // string included.
        QCOMPARE(dm.connectString(), dbName); // put together again in the same form
    }

    // A settings file this account may write but not read, and a dangling link
    // in its place: nothing is taken from it, neither save writes over it, and
    // the connect is refused before it is made (the settings dialog is not
    // shown, as for a missing file); each says why.
    void unreadableFileIsLeftAsItWas_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("write-only file") << false;
        QTest::newRow("dangling link") << true;
    }
    // Two cases: a real file that the process may write but not read, and a symlink pointing at
    // gone.ini, which does not exist. If write-only permissions cannot be set for this process,
    // the test is skipped.
    void unreadableFileIsLeftAsItWas()
    {
        QFETCH(bool, link);
        const QByteArray before = settingsWith("LoginPrompt=0\n");
        const QString path = folder->file(QStringLiteral("Wardmere.ini"));
        std::unique_ptr<WriteOnlyFile> writeOnly;
        if (link) {
            QVERIFY(QFile::link(folder->file(QStringLiteral("gone.ini")), path));
        } else {
            folder->write(QStringLiteral("Wardmere.ini"), before);
            writeOnly = std::make_unique<WriteOnlyFile>(path);
            if (!writeOnly->holds())
                WM_SKIP("cannot make a file write-only for this process here");
        }
        {
            TDM1 dm; // reads the file when it is made
            // The constructor's failed read is reported once, and no settings are taken from the
            // file.
            QCOMPARE(rec->errors.size(), 1);
            QVERIFY(dm.connectString().isEmpty());
            int dialogs = 0;
            // The settings dialog hook is replaced by a counter to prove that it is never shown.
            dm.showSettingsDialog = [&] { ++dialogs; };
            dm.setConnectString(folder->file(QStringLiteral("none.gdb")));
            // The backup save fails, and GbakLocation is set only after a successful write, so it
            // stays empty.
            QVERIFY(!guarded([&] { dm.SaveBackupSettings(QStringLiteral("/usr/bin/gbak")); }));
            QVERIFY(dm.GbakLocation.isEmpty()); // taken only once written
            QVERIFY(!guarded([&] { dm.SaveConnectionSettings(true); }));
            QVERIFY(!guarded([&] { dm.dbMain->connect(); }));
            QCOMPARE(dialogs, 0);
            QVERIFY(!dm.dbMain->connected());
        }
        writeOnly.reset();
        QCOMPARE(rec->errors.size(), 4);
        for (const QString& e : rec->errors.all())
            QVERIFY2(e.contains(QStringLiteral("could not be read")) &&
                         e.contains(QDir::toNativeSeparators(settingsFilePath())),
                     qPrintable(e));
        if (link) {
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(!QFile::exists(folder->file(QStringLiteral("gone.ini"))));
        } else {
            QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), before);
        }
        QStringList expected{QStringLiteral("Wardmere.ini")};
        // Only the settings file remains in the folder. No temporary file, and no file at the
        // link's target, is left behind by the failed saves.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
    }

    void saveCreatesFileWithoutLoginPrompt()
    {
        setSingleUserMode(true);
        TDM1 dm;
        // In single-user mode with no file, saving creates one. It leaves out the Password and
        // LoginPrompt keys and writes an empty GbakLocation in [BACKUP].
        dm.SaveConnectionSettings();
        const QByteArray text = folder->read(QStringLiteral("Wardmere.ini"));
        QVERIFY(text.contains("DBName=" + folder->file(QStringLiteral("wmmain.gdb")).toUtf8() + "\n"));
        QVERIFY(text.contains("Username=sysdba\n"));
        QVERIFY(!text.contains("Password")); // the default password is not the user's to keep
        QVERIFY(text.contains("[BACKUP]\nGbakLocation=\n"));
        QVERIFY(!text.contains("LoginPrompt"));
    }

    void beforeConnectOpensSettingsDialogOnlyWhenFileMissing()
    {
        setSingleUserMode(true);
        createDatabaseFile(folder->file(QStringLiteral("wmmain.gdb")));
        TDM1 dm;
        int dialogs = 0;
        // The hook saves the settings the way the real dialog would. On the second connect the
        // file exists, so the hook is not called again.
        dm.showSettingsDialog = [&] {
            ++dialogs;
            dm.SaveConnectionSettings();
        };
        dm.dbMain->connect();
        QVERIFY(dm.dbMain->connected());
        QCOMPARE(dialogs, 1);
        QVERIFY(QFile::exists(settingsFilePath()));
        dm.dbMain->disconnect();
        dm.dbMain->connect();
        QCOMPARE(dialogs, 1);
    }

    void cancelledDialogConnectsWithEmptySettingsAndFails()
    {
        TDM1 dm; // multi-user, no settings file
        dm.dbMain->loginPrompt = false;
        // The dialog is dismissed without saving, so the connect goes ahead with empty multi-user
        // settings and fails with exactly one error.
        dm.showSettingsDialog = [] {};
        QVERIFY(!guarded([&] { dm.dbMain->connect(); }));
        QCOMPARE(rec->errors.size(), 1);
        QVERIFY(!dm.dbMain->connected());
    }

    void afterConnectChecksSchemaThenDeletingIsBlue()
    {
        setSingleUserMode(true);
        // A settings file exists, so the settings dialog is not involved. Single-user defaults
        // give the database path.
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        createDatabaseFile(folder->file(QStringLiteral("wmmain.gdb")));
        TDM1 dm;
        QStringList order;
        // The schema check runs before the deleting colour changes: during the check it is still
        // #800000, and it becomes blue only after the connect.
        dm.CheckDatabaseVersion = [&] {
            order << QStringLiteral("check") << ColourScheme::instance().deleting().name();
        };
        QCOMPARE(ColourScheme::instance().deleting(), QColor(128, 0, 0));
        dm.dbMain->connect();
        QCOMPARE(order, (QStringList{"check", "#800000"}));
        QCOMPARE(ColourScheme::instance().deleting(), QColor(0, 0, 255));
    }

    void loginPrompt_data()
    {
        QTest::addColumn<QList<bool>>("answers"); // dialog: true = OK
        QTest::addColumn<bool>("databaseExists");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("connected");
        QTest::newRow("first attempt") << QList<bool>{true} << true << 1 << QStringList() << true;
        // Only a refused login is asked again (on the server, below): a missing
        // file ends at once with the server's own message.
        QTest::newRow("missing file") << QList<bool>{true, true, true} << false << 1 << QStringList{"I/O error"}
                                      << false;
        QTest::newRow("cancel is silent") << QList<bool>{false} << true << 1 << QStringList() << false;
    }
    void loginPrompt()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, databaseExists);
        QFETCH(int, dialogs);
        QFETCH(QStringList, errors);
        QFETCH(bool, connected);
        const QString db = folder->file(QStringLiteral("login.fdb"));
        if (databaseExists)
            createDatabaseFile(db);
        folder->write(QStringLiteral("Wardmere.ini"),
                      "[DATABASE]\nDBName=" + db.toUtf8() + "\nUsername=SYSDBA\n");
        TDM1 dm;
        QVERIFY(dm.dbMain->loginPrompt);
        // The login dialog typed into as a person does: OK with Enter, Cancel with Escape.
        dm.dbMain->loginDialog = databaseLoginDialog;
        int asked = 0;
        ModalScope modal([&](QDialog& d) {
            auto* login = qobject_cast<TDatabaseLoginDlg*>(&d);
            if (!login)
                return int(QDialog::Rejected);
            // Answers are used in order, one per dialog. value() returns false, meaning Cancel,
            // once the list runs out.
            const bool ok = answers.value(asked++, false);
            // The typing helpers need the dialog to be shown first.
            showModal(d);
            retype(login->edUserName, QStringLiteral("SYSDBA"));
            retype(login->edPassword, QStringLiteral("typed"));
            // Return accepts and Escape rejects, so d.result() reports what a user's key press
            // would.
            QTest::keyClick(login->edPassword, ok ? Qt::Key_Return : Qt::Key_Escape);
            return d.result();
        });
        // The result of guarded is ignored, because the outcome is checked through the recorded
        // errors and connected().
        guarded([&] { dm.dbMain->connect(); });
        QCOMPARE(asked, dialogs);
        QCOMPARE(rec->errors.size(), errors.size());
        for (int i = 0; i < errors.size(); ++i)
            QVERIFY2(rec->errors[i].startsWith(errors[i]), qPrintable(rec->errors[i]));
        QCOMPARE(dm.dbMain->connected(), connected);
        if (connected) {
            // A successful connect stores the database and the last user in QSettings, under
            // "Apps" and the executable's base name.
            QSettings s(QStringLiteral("Apps"),
                        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
            QCOMPARE(s.value(QStringLiteral("Settings/Database")).toString(), db);
            QCOMPARE(s.value(QStringLiteral("Settings/LastUser")).toString(), QStringLiteral("SYSDBA"));
        }
    }

    void everyStatementIsCommittedAtOnce()
    {
        setSingleUserMode(true);
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        const QString path = folder->file(QStringLiteral("wmmain.gdb"));
        createDatabaseFile(path);
        TDM1 dm;
        // No commit call is made; the check that follows with a second attachment shows the row is
        // already committed.
        dm.trMain->exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        dm.trMain->exec(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (?, ?)"),
                        {1, QStringLiteral("first")});
        // Another attachment sees the row without any commit call.
        fb::Location loc;
        loc.path = path;
        {
            QSqlDatabase other = fb::open(QStringLiteral("other"), loc);
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("SELECT NAME FROM T WHERE ID = 1")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("first"));
        }
        // The connection is closed only after the QSqlDatabase and the query in the block above
        // have been destroyed.
        fb::close(QStringLiteral("other"));
        // A failing statement is reported by throwing DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, dm.trMain->exec(QStringLiteral("INSERT INTO NOWHERE VALUES (1)")));

        // A row posted through a shared dataset is there for another attachment
        // at once, and a row it commits is seen by the next read of the dataset.
        Dataset& shared = *dm.qTemp;
        shared.setSqlText(QStringLiteral("SELECT ID, NAME FROM T"));
        shared.setKeyColumns({QStringLiteral("ID")});
        // ID is set as the key column and the dataset is made live, so post() writes the appended
        // row back to T.
        shared.setLive(true);
        shared.open();
        shared.append();
        shared.setValue(QStringLiteral("ID"), 2);
        shared.setValue(QStringLiteral("NAME"), QStringLiteral("posted"));
        shared.post();
        {
            QSqlDatabase other = fb::open(QStringLiteral("other"), loc);
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("SELECT NAME FROM T WHERE ID = 2")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("posted"));
            // The second attachment adds row 3 on its own. refresh() must then see all three rows.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (3, 'elsewhere')")));
        }
        fb::close(QStringLiteral("other"));
        shared.refresh();
        QCOMPARE(shared.recordCount(), 3);
        shared.close();
    }

    void serverDatabaseByServerColonPath()
    {
        // The test is skipped when no test server host is configured.
        WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const QString path = folder->file(QStringLiteral("server.fdb"));
        fb::Location loc;
        loc.host = testServerHost();
        loc.path = path;
        loc.password = testServerPassword();
        fb::createDatabase(loc);
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\nDBName=" + loc.connectString().toUtf8() +
                                                          "\nUsername=SYSDBA\nLoginPrompt=0\nPassword=" +
                                                          testServerPassword().toUtf8() + "\n");
        TDM1 dm;
        QCOMPARE(dm.dbMain->location.host, testServerHost());
        // Checking the remote protocol of the current attachment proves that the host part made it
        // a TCP connection rather than a local attachment.
        QSqlQuery q = dm.trMain->exec(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                                     "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("TCPv4"));
    }
};

WM_TEST_MAIN(TestConnectionSettings)
#include "tst_connection_settings.moc"
