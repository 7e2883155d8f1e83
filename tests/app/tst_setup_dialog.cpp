/*
 * Tests the system settings dialog (TSetupDlg) against a settings file written into a temporary
 * program folder. Each test writes the ini file, starts the program, opens the dialog over
 * MainForm, then types or clicks. It then checks the widgets, the file's exact bytes, and what DM1
 * will connect with afterwards. init gives every test and data row a fresh folder and RecordingUi,
 * and cleanup stops the program and clears the modal handler and server install roots, so no state
 * carries between rows. Prompts, errors, browse results and opened links pass through the
 * RecordingUi; modal dialogs pass through a handler that either records and rejects them or drives
 * them.
 */
#include "AppMain.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "LoginDialog.h"
#include "MainForm.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "SetupDlg.h"
#include "SignOn.h"
#include "TLoginDlg.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "WmTest.h"
#include "WriteOnlyFile.h"

#include "Connection.h"
#include "Firebird.h"
#include "Program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A program database: connecting through the program runs the schema check on it.
void createDatabaseFile(const fb::Location& loc)
{
    // The admin/secret program account made here is what typedServerPasswordIsNeverSaved types at
    // the user login dialog.
    schema::createDatabase(loc, QStringLiteral("admin"), QStringLiteral("secret"));
}

// Only the path is set; host and password keep their defaults, which the embedded tests use for a
// plain local file.
fb::Location localFile(const QString& path)
{
    fb::Location loc;
    loc.path = path;
    return loc;
}

} // namespace

class TestSetupDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    // Stands in for message boxes, file pickers and link opening: prompts, errors and opened URLs
    // are recorded, answers holds the replies given to coming prompts, and files holds the paths
    // the next browse returns.
    std::unique_ptr<RecordingUi> rec;
    QStringList dialogs; // object names of the modal dialogs shown

    // Every modal dialog shown after this is named into dialogs and rejected at once, so a click
    // that opens one returns without waiting for input.
    void recordDialogs()
    {
        setModalHandler([this](QDialog& d) {
            dialogs << d.objectName();
            return int(QDialog::Rejected);
        });
    }

private slots:
    // Runs before each test function and each data row, so each row starts with an empty folder,
    // no recorded prompts and no recorded dialogs.
    void init()
    {
        folder = std::make_unique<TestProgramFolder>();
        folder->writeLogo();
        rec = std::make_unique<RecordingUi>();
        dialogs.clear();
    }
    void cleanup()
    {
        // Cleared first, because some handlers capture locals of the finished test by reference
        // and must not run while the program stops.
        setModalHandler({});
        // MainForm is null when a test never started the program, as in successDialog.
        if (MainForm)
            stopProgram();
        rec.reset();
        folder.reset();
        // autoFindGbak points the search at a temporary folder that is deleted when it ends;
        // clearing keeps later tests from searching it.
        setServerInstallRoots({});
    }

    // Each edit shows the matching key from the DATABASE and BACKUP sections, the password is
    // masked, and the dialog keeps a fixed size at which every control fits.
    void showsTheSettings()
    {
        folder->write(QStringLiteral("Wardmere.ini"),
                      "[DATABASE]\nDBName=PD1:h:\\wm\\wmmain.gdb\nUsername=ADMIN\n"
                      "LoginPrompt=0\nPassword=pw\n[BACKUP]\nGbakLocation=/x/gbak\n");
        startProgram();
        TSetupDlg dlg(MainForm);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("System Settings"));
        QCOMPARE(dlg.size(), QSize(927, 599));
        QCOMPARE(dlg.edDBName->text(), QStringLiteral("PD1:h:\\wm\\wmmain.gdb"));
        QCOMPARE(dlg.edUser->text(), QStringLiteral("ADMIN"));
        QCOMPARE(dlg.edPass->text(), QStringLiteral("pw"));
        QCOMPARE(dlg.edGBak->text(), QStringLiteral("/x/gbak"));
        QCOMPARE(dlg.edPass->echoMode(), QLineEdit::Password);
        // The echo mode alone would pass with any mask; the style hint checks that the mask
        // character is '$'.
        QCOMPARE(dlg.edPass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dlg.edPass),
                 int('$'));
        QVERIFY(dlg.btnBrowseFor_wmmaingdb->isEnabled());
        QCOMPARE(dlg.btnTestConnection->text(), QStringLiteral("Test Connection to wmmain.gdb"));
        QCOMPARE(dlg.btnAutoFind_gbak->text(), QStringLiteral("Try AutoFind gbak.exe"));
        QCOMPARE(dlg.btnOK->text(), QStringLiteral("Exit, Save any Changes"));
        QCOMPARE(dlg.btnCancel->text(), QStringLiteral("Exit, Cancel any Changes"));
        // Shown first so the layout has run; the helper returns descriptions of controls lying
        // outside, printed in the failure message.
        dlg.show();
        const QStringList outside = screenfit::controlsOutsideOnEveryPage(&dlg);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    }

    void saveAndCancel_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Exit, Save any Changes") << true;
        QTest::newRow("Exit, Cancel any Changes") << false;
    }
    // OK must write all four typed values to the file and to DM1; Cancel must leave the file bytes
    // and the connect string as they were.
    void saveAndCancel()
    {
        QFETCH(bool, save);
        const QByteArray before = "[DATABASE]\nDBName=old:/db\nUsername=OLD\nLoginPrompt=0\nPassword=oldpw\n";
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startProgram();
        TSetupDlg dlg(MainForm);
        dlg.show();
        // Waiting for the active window makes the typed keys reach the edits.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        retype(dlg.edDBName, QStringLiteral("PD1:h:\\Program Files\\wmmain.gdb"));
        retype(dlg.edUser, QStringLiteral("SYSDBA"));
        retype(dlg.edPass, QStringLiteral("newpw"));
        retype(dlg.edGBak, QStringLiteral("/usr/bin/gbak"));
        QTest::mouseClick(save ? dlg.btnOK : dlg.btnCancel, Qt::LeftButton);
        QCOMPARE(dlg.result(), save ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!save) {
            QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), before);
            QCOMPARE(DM1->connectString(), QStringLiteral("old:/db"));
            return;
        }
        // BACKUP is appended after DATABASE because the file had none; the Password line stays,
        // with the typed value, because LoginPrompt=0.
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")),
                 QByteArray(
                     "[DATABASE]\nDBName=PD1:h:\\Program Files\\wmmain.gdb\nUsername=SYSDBA\nLoginPrompt=0\n"
                     "Password=newpw\n[BACKUP]\nGbakLocation=/usr/bin/gbak\n"));
        QCOMPARE(DM1->connectString(), QStringLiteral("PD1:h:\\Program Files\\wmmain.gdb"));
        QCOMPARE(DM1->dbMain->location.password, QStringLiteral("newpw"));
        QCOMPARE(DM1->GbakLocation, QStringLiteral("/usr/bin/gbak"));
        // Reopening shows the same text.
        TSetupDlg again(MainForm);
        QCOMPARE(again.edDBName->text(), QStringLiteral("PD1:h:\\Program Files\\wmmain.gdb"));
    }

    // Escape and the close box with something typed ask "Discard the
    // changes?": No keeps the dialog and the typing, Yes closes it and the file
    // stays as it was; with nothing typed they close at once.
    void escapeAndCloseBoxAskBeforeDroppingTyping_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Escape") << false;
        QTest::newRow("close box") << true;
    }
    // The same two-step check runs for Escape and for the close box: first No, then Yes, then a
    // fresh untouched dialog.
    void escapeAndCloseBoxAskBeforeDroppingTyping()
    {
        QFETCH(bool, closeBox);
        const QByteArray before = "[DATABASE]\nDBName=old:/db\nUsername=OLD\nLoginPrompt=1\n";
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startProgram();
        TSetupDlg dlg(MainForm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Focus starts on the database name, so the Escape at 190 is sent to an edit with nothing
        // typed.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.edDBName));
        // Only the gbak edit changes, which is enough to count as typing.
        retype(dlg.edGBak, QStringLiteral("/srv/esc/gbak"));
        const auto leave = [&] {
            if (closeBox)
                dlg.close();
            else
                QTest::keyClick(dlg.edGBak, Qt::Key_Escape);
        };
        // A No reply must keep the dialog open and the typed text in place.
        rec->answers = {int(Btn::No)};
        leave();
        QCOMPARE(rec->prompts.size(), 1);
        QCOMPARE(rec->prompts[0].text, QStringLiteral("Discard the changes?"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.edGBak->text(), QStringLiteral("/srv/esc/gbak"));
        rec->answers = {int(Btn::Yes)};
        leave();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(rec->prompts.size(), 2);
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), before);
        // Empty because the file had no BACKUP section and nothing was saved.
        QCOMPARE(DM1->GbakLocation, QString());

        // The prompt count stays at 2, showing that Escape with nothing typed closes without
        // asking.
        TSetupDlg untouched(MainForm);
        untouched.show();
        QVERIFY(QTest::qWaitForWindowActive(&untouched));
        QTest::keyClick(untouched.edDBName, Qt::Key_Escape);
        QVERIFY(!untouched.isVisible());
        QCOMPARE(rec->prompts.size(), 2);
    }

    // "Exit, Save any Changes" with a settings file the program cannot read: the
    // save says why, the dialog stays open, and neither the file nor what the
    // program connects with takes the typed values.
    void refusedSaveKeepsTheConnection()
    {
        // The BACKUP section lets the test show that the old gbak location survives the refused
        // save too.
        const QByteArray before =
            "[DATABASE]\nDBName=old:/db\nUsername=OLD\nLoginPrompt=1\n[BACKUP]\nGbakLocation=/old/gbak\n";
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startProgram();
        TSetupDlg dlg(MainForm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        retype(dlg.edDBName, QStringLiteral("srv:/db/wmmain.gdb"));
        retype(dlg.edUser, QStringLiteral("SYSDBA"));
        retype(dlg.edGBak, QStringLiteral("/usr/bin/gbak"));
        {
            WriteOnlyFile writeOnly(folder->file(QStringLiteral("Wardmere.ini")));
            if (!writeOnly.holds())
                WM_SKIP("cannot make a file write-only for this process here");
            // OK is clicked inside the block so the save runs while the file is unreadable.
            QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        }
        QVERIFY(dlg.isVisible());
        // Exactly one error, and its text must give the reason.
        QCOMPARE(rec->errors.size(), 1);
        QVERIFY2(rec->errors.all().first().contains(QStringLiteral("could not be read")),
                 qPrintable(rec->errors.all().first()));
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), before);
        QCOMPARE(DM1->connectString(), QStringLiteral("old:/db"));
        // User and gbak location stay old too, not just the connect string.
        QCOMPARE(DM1->dbMain->location.user, QStringLiteral("OLD"));
        QCOMPARE(DM1->GbakLocation, QStringLiteral("/old/gbak"));
    }

    // Values typed into the dialog and "Exit, Save any Changes": the file gets
    // them and keeps every other line; a Password line stays only where the
    // password is read from the file (LoginPrompt=0), then as typed: not a
    // second one, not one in a second section of that name, not where
    // LoginPrompt is missing (which counts as true). A line ends with LF, CRLF
    // or a lone CR alike, and the file keeps its kind.
    void savedFileHoldsWhatWasTyped_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The comment line and the [LOCAL] section are kept byte for byte; the Password line stays
        // with the typed value because LoginPrompt=0.
        QTest::newRow("login prompt off")
            << QByteArray("; site notes\n[DATABASE]\nDBName=old\nUsername=old\nLoginPrompt=0\nPassword=old\n"
                          "[LOCAL]\nPrinter=\\\\print\\hall\n[BACKUP]\nGbakLocation=old\n")
            << QByteArray(
                   "; site notes\n[DATABASE]\nDBName=srv:/db/wmmain.gdb\nUsername=SYSDBA\nLoginPrompt=0\n"
                   "Password=s3cret\n[LOCAL]\nPrinter=\\\\print\\hall\n[BACKUP]\nGbakLocation=/usr/bin/"
                   "gbak\n");
        // With no LoginPrompt line the password is not read from the file, so the Password line
        // goes and no LoginPrompt line is added.
        QTest::newRow("no LoginPrompt line")
            << QByteArray("[DATABASE]\nDBName=old\nUsername=old\nPassword=old\n[BACKUP]\nGbakLocation=old\n")
            << QByteArray("[DATABASE]\nDBName=srv:/db/wmmain.gdb\nUsername=SYSDBA\n[BACKUP]\nGbakLocation=/"
                          "usr/bin/gbak\n");
        // Keys match case-insensitively and with spaces around '=': "password = two" is removed
        // like "Password=one", and Username keeps its place.
        QTest::newRow("two Password lines")
            << QByteArray(
                   "[DATABASE]\nPassword=one\nDBName=old\nLoginPrompt=1\npassword = two\nUsername=old\n")
            << QByteArray("[DATABASE]\nDBName=srv:/db/wmmain.gdb\nLoginPrompt=1\nUsername=SYSDBA\n"
                          "[BACKUP]\nGbakLocation=/usr/bin/gbak\n");
        // Section names match case-insensitively, so both [DATABASE] and [Database] lose their
        // Password lines, while the one in [LOCAL] stays; the missing Username goes at the end of
        // the first section.
        QTest::newRow("two DATABASE sections")
            << QByteArray("[DATABASE]\nDBName=old\nPassword=one\n[LOCAL]\nPassword=kept\n[Database]\n"
                          "LoginPrompt=1\nPassword=two\n")
            << QByteArray("[DATABASE]\nDBName=srv:/db/wmmain.gdb\nUsername=SYSDBA\n[LOCAL]\nPassword=kept\n"
                          "[Database]\nLoginPrompt=1\n[BACKUP]\nGbakLocation=/usr/bin/gbak\n");
        // A lone CR counts as a line end, and the rewritten file, including the added BACKUP
        // section, keeps CR.
        QTest::newRow("CR line ends")
            << QByteArray("[DATABASE]\rDBName=old\rUsername=old\rLoginPrompt=1\rPassword=old\r[BACKUP]"
                          "\rGbakLocation=old\r")
            << QByteArray("[DATABASE]\rDBName=srv:/db/wmmain.gdb\rUsername=SYSDBA\rLoginPrompt=1\r"
                          "[BACKUP]\rGbakLocation=/usr/bin/gbak\r");
        // The last line had no line end; after saving every line ends in CR, and Username is
        // appended after Password at the end of DATABASE.
        QTest::newRow("CR line ends, login prompt off")
            << QByteArray("[DATABASE]\rDBName=old\rLoginPrompt=0\rPassword=old\r[BACKUP]\rGbakLocation=old")
            << QByteArray(
                   "[DATABASE]\rDBName=srv:/db/wmmain.gdb\rLoginPrompt=0\rPassword=s3cret\rUsername=SYSDBA\r"
                   "[BACKUP]\rGbakLocation=/usr/bin/gbak\r");
        // CRLF file with no BACKUP section: the appended section also uses CRLF.
        QTest::newRow("CRLF line ends")
            << QByteArray("[DATABASE]\r\nDBName=old\r\nLoginPrompt=1\r\nPassword=old\r\n")
            << QByteArray("[DATABASE]\r\nDBName=srv:/db/wmmain.gdb\r\nLoginPrompt=1\r\nUsername=SYSDBA\r\n"
                          "[BACKUP]\r\nGbakLocation=/usr/bin/gbak\r\n");
    }
    void savedFileHoldsWhatWasTyped()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startProgram();
        TSetupDlg dlg(MainForm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Every row has DBName=old, so this shows each line-end kind is read correctly before
        // anything is saved.
        QCOMPARE(dlg.edDBName->text(), QStringLiteral("old")); // read line by line
        retype(dlg.edDBName, QStringLiteral("srv:/db/wmmain.gdb"));
        retype(dlg.edUser, QStringLiteral("SYSDBA"));
        // Typed in every row, even where the expected file has no Password line, so a typed
        // password is dropped whenever LoginPrompt isn't 0.
        retype(dlg.edPass, QStringLiteral("s3cret"));
        retype(dlg.edGBak, QStringLiteral("/usr/bin/gbak"));
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), after);
        const auto perms = QFile::permissions(folder->file(QStringLiteral("Wardmere.ini")));
        // The saved file must be readable neither by the group nor by others.
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther)));
        QVERIFY(rec->errors.isEmpty());
    }

    // Signed on by typing the server password at the login prompt, then "Exit, Save
    // any Changes" untouched: the password typed at the prompt stays out of the file,
    // and so does the server's default one.
    void typedServerPasswordIsNeverSaved()
    {
        // Needs the test database server; without it the test is skipped.
        WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        // Holds the server-side database file and is deleted when the test ends.
        QTemporaryDir serverDir;
        fb::Location loc;
        loc.host = testServerHost();
        loc.password = testServerPassword();
        loc.path = serverDir.filePath(QStringLiteral("wmmain.gdb"));
        createDatabaseFile(loc);
        // LoginPrompt=1 with a stale Password line: the expected file at 334 has neither the stale
        // password nor the one typed at sign-on.
        const QByteArray before = "[DATABASE]\nDBName=" + loc.connectString().toUtf8() +
                                  "\nUsername=SYSDBA\nLoginPrompt=1\nPassword=stale\n";
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startProgram();
        MainForm->show();
        QStringList seen;
        // Drives each dialog the sign-on opens: server login with the server password, user login
        // with admin/secret, and the settings dialog with an untouched OK.
        ModalScope modal([&](QDialog& d) {
            seen << d.objectName();
            d.show();
            if (auto* server = qobject_cast<TDatabaseLoginDlg*>(&d)) {
                retype(server->edUserName, QStringLiteral("SYSDBA"));
                retype(server->edPassword, testServerPassword());
                QTest::keyClick(server->edPassword, Qt::Key_Return);
            } else if (auto* user = qobject_cast<TLoginDlg*>(&d)) {
                retype(user->edUserName, QStringLiteral("admin"));
                retype(user->edPassword, QStringLiteral("secret"));
                QTest::keyClick(user->edPassword, Qt::Key_Return);
            } else if (auto* setup = qobject_cast<TSetupDlg*>(&d)) {
                QTest::mouseClick(setup->btnOK, Qt::LeftButton);
            }
            return d.result();
        });
        // Runs the sign-on through the handler above; on failure the message lists every recorded
        // error and prompt.
        FileLogonExecute(*MainForm);
        QVERIFY2(MainForm->AppUser->SignedOn,
                 qPrintable(rec->errors.join('|') + rec->promptTexts().join('|')));
        // The connection holds the password typed at the server login, which must not reach the
        // file.
        QCOMPARE(DM1->dbMain->location.password, testServerPassword());
        MainForm->menuAction(QStringLiteral("SystemSettings"))->trigger();
        QVERIFY(seen.contains(QStringLiteral("SetupDlg")));
        // Password line dropped, and BACKUP appended with an empty GbakLocation because DM1 has no
        // gbak location.
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")),
                 QByteArray("[DATABASE]\nDBName=" + loc.connectString().toUtf8() +
                            "\nUsername=SYSDBA\nLoginPrompt=1\n[BACKUP]\nGbakLocation=\n"));
        const auto perms = QFile::permissions(folder->file(QStringLiteral("Wardmere.ini")));
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther)));

        // Login prompt off: the file keeps its own password unless one is typed into the dialog.
        const QByteArray off = "[DATABASE]\nDBName=x:/y.gdb\nUsername=SYSDBA\nLoginPrompt=0\nPassword=kept\n";
        folder->write(QStringLiteral("Wardmere.ini"), off);
        // DBName takes the connection's connect string, not x:/y.gdb, while Password=kept stays
        // because LoginPrompt=0 and nothing was typed into the dialog's password.
        MainForm->SystemSettingsClick(); // the password typed at the prompt is still the connection's
        QCOMPARE(
            folder->read(QStringLiteral("Wardmere.ini")),
            QByteArray(QByteArray(off).replace("DBName=x:/y.gdb", "DBName=" + loc.connectString().toUtf8()) +
                       "[BACKUP]\nGbakLocation=\n"));
    }

    void browseSetsPathAndRestoresFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        // An empty string stands for a cancelled file picker.
        QTest::newRow("chosen") << "/data/wm/wmmain.gdb";
        QTest::newRow("cancelled") << "";
    }
    void browseSetsPathAndRestoresFolder()
    {
        QFETCH(QString, chosen);
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\nDBName=before\n");
        startProgram();
        TSetupDlg dlg(MainForm);
        // Both browse buttons are checked the same way within one dialog.
        for (QPushButton* b : {dlg.btnBrowseFor_wmmaingdb, dlg.btnBrowseFor_gbak}) {
            // The working folder is moved away first, so the check below proves the browse set it
            // back to the program folder.
            QDir::setCurrent(QDir::tempPath());
            // Queues the path the next file picker returns.
            rec->files << chosen;
            b->click();
            // canonicalPath resolves links in the program folder path, and the trailing '/' on
            // both sides keeps the comparison exact.
            QCOMPARE(QDir::currentPath() + QLatin1Char('/'),
                     QDir(programFolder()).canonicalPath() + QLatin1Char('/'));
        }
        // A cancelled browse leaves the database name as loaded; the gbak edit started empty, so
        // it equals chosen either way.
        QCOMPARE(dlg.edDBName->text(), chosen.isEmpty() ? QStringLiteral("before") : chosen);
        QCOMPARE(dlg.edGBak->text(), chosen);
    }

    void browseDisabledWhileConnected()
    {
        folder->write(QStringLiteral("gds32.dll"));
        // No DBName: the connect below opens the wmmain.gdb in the program folder, as
        // singleUserFirstConnectWithoutSettingsFile also shows.
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        createDatabaseFile(localFile(folder->file(QStringLiteral("wmmain.gdb"))));
        startProgram();
        DM1->CheckDatabaseVersion = {}; // an empty database: no schema to check
        DM1->dbMain->connect();
        TSetupDlg dlg(MainForm);
        // While dbMain is connected, browsing for another database is disabled.
        QVERIFY(!dlg.btnBrowseFor_wmmaingdb->isEnabled());
    }

    void autoFindGbak_data()
    {
        QTest::addColumn<QString>("layout"); // "tool": root/bin/gbak exists; "root": root only; "none"
        QTest::addColumn<QString>("field");  // relative to the temporary folder
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        const QString warning = QStringLiteral("The Backup program file called \"gbak.exe\" was not found. "
                                               "Click \"OK\" here and Use the \"Browse\" "
                                               "button to locate for file \"gbak.exe\" \nbutton.");
        // bin/gbak exists under the root, so the field gets its full path and nothing is shown.
        QTest::newRow("found") << "tool"
                               << "fb/bin/gbak"
                               << ""
                               << "";
        // The root exists but holds no gbak: one warning prompt, field left empty, no error.
        QTest::newRow("root without tool") << "root"
                                           << "" << warning << "";
        // The root itself is absent: one error and no prompt.
        QTest::newRow("no root") << "none"
                                 << ""
                                 << ""
                                 << "Can't find gbak.exe.";
    }
    void autoFindGbak()
    {
        QFETCH(QString, layout);
        QFETCH(QString, field);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("fb"));
        // mkpath creates both the root and its bin folder.
        if (layout != QLatin1String("none"))
            QDir().mkpath(root + QStringLiteral("/bin"));
        if (layout == QLatin1String("tool"))
            QFile(root + QStringLiteral("/bin/gbak")).open(QIODevice::WriteOnly);
        // Only this root is searched, so the three layouts decide the outcome.
        setServerInstallRoots({root});
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        startProgram();
        TSetupDlg dlg(MainForm);
        dlg.btnAutoFind_gbak->click();
        QCOMPARE(dlg.edGBak->text(), field.isEmpty() ? QString() : dir.filePath(field));
        QCOMPARE(rec->promptTexts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (!warning.isEmpty()) {
            // The warning has a warning icon and an OK button only.
            QCOMPARE(rec->prompts[0].icon, MsgIcon::Warning);
            QCOMPARE(rec->prompts[0].buttons, int(Btn::Ok));
        }
        QCOMPARE(rec->errors, error.isEmpty() ? QStringList() : QStringList{error});
    }

    void testConnectionEmbedded_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }
    // Test Connection to a local file with no password: success shows the success dialog, failure
    // one plain prompt. Neither connects DM1 or saves the typed values.
    void testConnectionEmbedded()
    {
        QFETCH(bool, exists);
        const QByteArray settings = "[DATABASE]\nDBName=elsewhere\n";
        folder->write(QStringLiteral("Wardmere.ini"), settings);
        const QString path = folder->file(QStringLiteral("test.gdb"));
        if (exists)
            createDatabaseFile(localFile(path));
        startProgram();
        // Set after startProgram, so only dialogs opened by the button are recorded.
        recordDialogs();
        TSetupDlg dlg(MainForm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        retype(dlg.edDBName, path);
        retype(dlg.edUser, QStringLiteral("SYSDBA"));
        QTest::mouseClick(dlg.btnTestConnection, Qt::LeftButton);
        if (exists) {
            QCOMPARE(dialogs, QStringList{"ConnectionSuccessMessageDlg"});
            QVERIFY(rec->prompts.isEmpty());
        } else {
            QVERIFY(dialogs.isEmpty());
            QCOMPARE(rec->prompts.size(), 1);
            // The failure prompt has no icon but does carry text.
            QCOMPARE(rec->prompts[0].icon, MsgIcon::None);
            QVERIFY(!rec->prompts[0].text.isEmpty());
        }
        QVERIFY(rec->errors.isEmpty());
        // Testing leaves dbMain disconnected, the connect string unchanged and the file untouched.
        QVERIFY(!DM1->dbMain->connected());
        QCOMPARE(DM1->connectString(), QStringLiteral("elsewhere"));
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), settings);
    }

    void testConnectionServer_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("success") << true;
        QTest::newRow("wrong password") << false;
    }
    // Same button against the server: the right password shows the success dialog, a wrong one a
    // prompt that mentions the password.
    void testConnectionServer()
    {
        QFETCH(bool, rightPassword);
        WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        fb::Location loc;
        loc.host = testServerHost();
        loc.path = folder->file(QStringLiteral("onserver.gdb"));
        loc.password = testServerPassword();
        createDatabaseFile(loc);
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        startProgram();
        recordDialogs();
        TSetupDlg dlg(MainForm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        retype(dlg.edDBName, loc.connectString());
        retype(dlg.edUser, QStringLiteral("SYSDBA"));
        // The password edit is what the test uses, not a login dialog.
        retype(dlg.edPass, rightPassword ? testServerPassword() : QStringLiteral("wrong"));
        QTest::mouseClick(dlg.btnTestConnection, Qt::LeftButton);
        if (rightPassword) {
            QCOMPARE(dialogs, QStringList{"ConnectionSuccessMessageDlg"});
            QVERIFY(rec->prompts.isEmpty());
        } else {
            QVERIFY(dialogs.isEmpty());
            QCOMPARE(rec->prompts.size(), 1);
            QVERIFY2(rec->prompts[0].text.contains(QStringLiteral("password"), Qt::CaseInsensitive),
                     qPrintable(rec->prompts[0].text));
        }
        QVERIFY(rec->errors.isEmpty());
    }

    // Built without starting the program: title, message label and a Close button named btnClose.
    void successDialog()
    {
        TConnectionSuccessMessageDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Test Database Connection"));
        QStringList texts;
        // Every label is collected because the message label is found by its text, not by name.
        for (auto* l : dlg.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Your Connection Test Was Successful")));
        auto* close = dlg.findChild<QPushButton*>(QStringLiteral("btnClose"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
    }

    void suggestionsOpenTheHelpPage()
    {
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        startProgram();
        TSetupDlg dlg(MainForm);
        // The link is recorded in rec->opened instead of being opened.
        dlg.btnWebSuggestions->click();
        QCOMPARE(rec->opened, QList<QUrl>{QUrl(QString::fromLatin1(kSettingsHelpUrl))});
    }

    // With no settings file, the first connect shows the settings dialog filled with the folder's
    // wmmain.gdb and user sysdba; OK creates the file, and a second connect shows nothing.
    void singleUserFirstConnectWithoutSettingsFile()
    {
        folder->write(QStringLiteral("gds32.dll"));
        createDatabaseFile(localFile(folder->file(QStringLiteral("wmmain.gdb"))));
        startProgram();
        DM1->CheckDatabaseVersion = {}; // an empty database: no schema to check
        QStringList shown;
        // Only the settings dialog is accepted; any other modal dialog is rejected.
        setModalHandler([&](QDialog& d) {
            auto* dlg = qobject_cast<TSetupDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            // Records the prefilled database name and user as "name|user" for the check at 544.
            shown << dlg->edDBName->text() + QLatin1Char('|') + dlg->edUser->text();
            // OK saves the settings file that makes the second connect skip the dialog.
            dlg->btnOK->click();
            return dlg->result();
        });
        DM1->dbMain->connect();
        QVERIFY(DM1->dbMain->connected());
        QCOMPARE(shown, QStringList{folder->file(QStringLiteral("wmmain.gdb")) + QStringLiteral("|sysdba")});
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Wardmere.ini"))));
        DM1->dbMain->disconnect();
        // Reconnecting now reads the new file, so shown keeps its single entry.
        DM1->dbMain->connect();
        QCOMPARE(shown.size(), 1); // the file exists now
    }
};

WM_TEST_MAIN(TestSetupDialog)
#include "tst_setup_dialog.moc"
