// The "Backup" menu's restore through the server's services, embedded and on a
// server: refusals, failures and cancels that leave nothing, any legal name, a
// file that appears meanwhile, a restore killed part-way, a server under an
// account of its own, and a restore that cannot start.
#include "BackupFixture.h"
#include "PrivateServer.h"
#include "TestBounds.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>

using namespace backuptest;

class TestRestore : public QObject, public BackupFixture {
    Q_OBJECT

private slots:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void restoreRefusals_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("backupName");
        QTest::addColumn<QString>("existing"); // a file already where the restore would write
        QTest::addColumn<QString>("message");
        QTest::newRow("existing file") << false << "Wardmere20250307.gbk"
                                       << "Wardmere20250307.gdb"
                                       << "already exists. A restore never writes over an existing file";
        QTest::newRow("the database in use") << false << "wmmain.gbk"
                                             << ""
                                             << "is the database in use. A restore never writes over it";
        QTest::newRow("existing file on the server")
            << true << "Wardmere20250307.gbk"
            << "Wardmere20250307.gdb"
            << "already exists. A restore never writes over an existing file";
        QTest::newRow("the database in use on the server")
            << true << "wmmain.gbk"
            << ""
            << "is the database in use. A restore never writes over it";
    }
    // A restore never writes over an existing file or the database in use.
    void restoreRefusals()
    {
        QFETCH(bool, server);
        QFETCH(QString, backupName);
        QFETCH(QString, existing);
        QFETCH(QString, message);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const fb::Location loc = startOn(server);
        const QString made = backupThroughMenu();
        QVERIFY(QFile::rename(made, folder->file(backupName)));
        const QString targetFolder = server ? serverDir->path() + QLatin1Char('/') : folder->path();
        if (!existing.isEmpty()) {
            QFile f(targetFolder + existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone's file");
        }
        const QByteArray inUse = [&] {
            QFile f(loc.path);
            return f.open(QIODevice::ReadOnly)
                       ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                       : QByteArray();
        }();
        rec->files << folder->file(backupName);
        if (message.startsWith(QStringLiteral("The restore did not complete")))
            rec->answers << Btn::No; // the log is not wanted
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->prompts.size(), 1);
        QVERIFY2(rec->prompts[0].text.contains(message), qPrintable(rec->prompts[0].text));
        if (!existing.isEmpty()) {
            QFile f(targetFolder + existing);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("someone's file"));
        }
        QFile db(loc.path);
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(db.readAll(), QCryptographicHash::Sha256), inUse);
        QVERIFY(!BackupMsgDlg);
    }

    // A file that is no backup, and a restore cancelled part-way: a clear message, no database left.
    void restoreOfBadFileAndCancel_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("not a backup") << false;
        QTest::newRow("cancelled") << true;
    }
    void restoreOfBadFileAndCancel()
    {
        QFETCH(bool, cancel);
        startOn(false);
        QString file;
        if (cancel) {
            file = backupThroughMenu();
        } else {
            file = folder->file(QStringLiteral("holiday.gbk"));
            folder->write(QStringLiteral("holiday.gbk"), QByteArray(100000, 'x'));
            rec->answers << Btn::No;
        }
        QTimer press;
        press.setInterval(0);
        connect(&press, &QTimer::timeout, this, [&] {
            if (BackupMsgDlg && BackupMsgDlg->btnCancel->isVisible() && BackupMsgDlg->btnCancel->isEnabled())
                QTest::mouseClick(BackupMsgDlg->btnCancel, Qt::LeftButton);
        });
        if (cancel)
            press.start();
        rec->files << file;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        press.stop();
        QCOMPARE(rec->prompts.size(), 1);
        if (cancel)
            QCOMPARE(rec->prompts[0].text,
                     QStringLiteral("The restore was cancelled; no database was created."));
        else
            QVERIFY2(rec->prompts[0].text.startsWith(QStringLiteral("The restore did not complete.")),
                     qPrintable(rec->prompts[0].text));
        QVERIFY(!QFile::exists(folder->file(QFileInfo(file).completeBaseName() + QStringLiteral(".gdb"))));
        QVERIFY(!BackupMsgDlg);
        QVERIFY(MainForm->menuAction(QStringLiteral("RestoreDatabase1"))->isEnabled());
    }

    void failedServerRestoreLeavesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("backup cut at 50 %") << false;
        QTest::newRow("cancelled") << true;
    }
    // On the server a failed restore drops what it created: the good backup then
    // restores under the same name.
    void failedServerRestoreLeavesNothing()
    {
        QFETCH(bool, cancel);
        WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const fb::Location loc = startOn(true);
        const QString made = backupThroughMenu();
        const QByteArray whole = folder->read(QFileInfo(made).fileName());
        const QString name = QStringLiteral("Wardmere20250307.gbk");
        folder->write(name, cancel ? whole : whole.left(whole.size() / 2));
        const QString target = serverDir->filePath(QStringLiteral("Wardmere20250307.gdb"));
        // What the server writes besides the database in use, wherever it writes it.
        const auto written = [&] {
            qint64 bytes = 0;
            for (const QFileInfo& f :
                 QDir(serverDir->path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                if (f.fileName() != QLatin1String("wmmain.gdb"))
                    bytes += f.size();
            return bytes;
        };
        QTimer press;
        press.setInterval(0);
        connect(&press, &QTimer::timeout, this, [&] {
            // Pressed once the service has begun writing the new database.
            if (BackupMsgDlg && BackupMsgDlg->btnCancel->isVisible() &&
                BackupMsgDlg->btnCancel->isEnabled() && written() > 0)
                QTest::mouseClick(BackupMsgDlg->btnCancel, Qt::LeftButton);
        });
        if (cancel)
            press.start();
        else
            rec->answers << Btn::No; // the log is not wanted
        rec->files << folder->file(name);
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        press.stop();
        QCOMPARE(rec->prompts.size(), 1);
        QVERIFY2(
            rec->prompts[0].text.startsWith(cancel ? QStringLiteral("The restore was cancelled; no database")
                                                   : QStringLiteral("The restore did not complete.")),
            qPrintable(rec->prompts[0].text));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(written(), 0); // nothing of the restore's is left under any name
        QVERIFY2(QString::fromUtf8(folder->read(backup::kRestoreLog))
                     .contains(QStringLiteral("was removed from the "
                                              "server")),
                 qPrintable(QString::fromUtf8(folder->read(backup::kRestoreLog))));
        rec->clear();

        folder->write(name, whole);
        rec->files << folder->file(name);
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
        fb::Location restored = loc;
        restored.path = target;
        QCOMPARE(contents(restored).value(QStringLiteral("ROUNDTRIP_T")),
                 contents(loc).value(QStringLiteral("ROUNDTRIP_T")));
    }

    // A pipe chosen as the backup file: refused at once, nothing waits for a writer.
    void restoreRefusesAPipe()
    {
        startOn(false);
        const QString fifo = folder->file(QStringLiteral("pipe.gbk"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        rec->files << fifo;
        QElapsedTimer took;
        took.start();
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QVERIFY2(took.elapsed() < testbounds::time(1000), qPrintable(QString::number(took.elapsed())));
        QCOMPARE(rec->prompts.size(), 1);
        QVERIFY2(rec->prompts[0].text.contains(QStringLiteral("is not a regular file")),
                 qPrintable(rec->prompts[0].text));
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("pipe.gdb"))));
        QVERIFY(!BackupMsgDlg);
    }

    // Any name a backup may have restores, and the restored database has its
    // name byte for byte: one that is not valid UTF-8, or in a folder whose
    // name is not (the program gets the name with replacement characters; the
    // file and the folder are found by their own bytes), and the longest a
    // file may have.
    void restoreOfAnyLegalName_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QByteArray>("folderName"); // made in the program folder; empty: the program folder
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("restoredName");
        QTest::newRow("file name not UTF-8") << false << QByteArray() << QByteArray("Wardm\xe9re.gbk")
                                             << QByteArray("Wardm\xe9re.gdb");
        QTest::newRow("file name not UTF-8, test server")
            << true << QByteArray() << QByteArray("Wardm\xe9re.gbk") << QByteArray("Wardm\xe9re.gdb");
        QTest::newRow("folder name not UTF-8")
            << false << QByteArray("b\xe9k") << QByteArray("Lat.gbk") << QByteArray("Lat.gdb");
        const QByteArray longest(240, 'W'); // with ".gbk" or ".gdb", 244 of the 255 bytes a name may have
        QTest::newRow("240 characters") << false << QByteArray() << longest + ".gbk" << longest + ".gdb";
        QTest::newRow("240 characters, test server")
            << true << QByteArray() << longest + ".gbk" << longest + ".gdb";
    }
    void restoreOfAnyLegalName()
    {
        QFETCH(bool, server);
        QFETCH(QByteArray, folderName);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, restoredName);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        Umask umask022(022);
        startOn(server);
        const QByteArray whole = folder->read(QFileInfo(backupThroughMenu()).fileName());
        QByteArray rawFolder = QFile::encodeName(folder->path());
        if (!folderName.isEmpty()) {
            rawFolder += folderName + '/';
            QCOMPARE(::mkdir(rawFolder.constData(), 0700), 0);
        }
        const QByteArray raw = rawFolder + fileName;
        {
            FILE* f = std::fopen(raw.constData(), "wb");
            QVERIFY(f);
            std::fwrite(whole.constData(), 1, size_t(whole.size()), f);
            std::fclose(f);
        }
        rec->files << QFile::decodeName(raw);
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
        const QByteArray restored =
            (server ? QFile::encodeName(serverDir->path()) + '/' : rawFolder) + restoredName;
        struct stat st {};
        QCOMPARE(::stat(restored.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // A file that appears at the target while the restore runs (another user's
    // database) is left as it is; the restored database is never thrown away:
    // it stays where it was written, and the message says where.
    void fileAppearingAtTheTargetIsKept_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("single-user") << false;
        QTest::newRow("multi-user, test server") << true;
    }
    void fileAppearingAtTheTargetIsKept()
    {
        QFETCH(bool, server);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const fb::Location loc = startOn(server);
        const QString made = backupThroughMenu();
        const QString targetFolder = server ? serverDir->path() + QLatin1Char('/') : folder->path();
        const QString target = targetFolder + QFileInfo(made).completeBaseName() + QStringLiteral(".gdb");
        const QStringList before = entriesOf(targetFolder);
        bool placed = false;
        QTimer appear;
        appear.setInterval(0);
        connect(&appear, &QTimer::timeout, this, [&] {
            if (!BackupMsgDlg || placed)
                return;
            const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                return;
            placed = ::write(fd, "another user's database", 23) == 23;
            ::close(fd);
        });
        appear.start();
        rec->files << made;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        appear.stop();
        QVERIFY(placed);
        QFile other(target);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("another user's database"));
        // Besides that file (and the log), one new entry: where the restored database is kept.
        QStringList added = entriesOf(targetFolder);
        for (const QString& name : before + QStringList{QFileInfo(target).fileName(), backup::kRestoreLog})
            added.removeAll(name);
        QCOMPARE(added.size(), 1);
        fb::Location kept = loc;
        kept.path = targetFolder + added[0];
        if (!server) // a folder of this account's only, holding the database under the target's name
            kept.path += QLatin1Char('/') + QFileInfo(target).fileName();
        QCOMPARE(rec->promptTexts(),
                 QStringList{
                     QStringLiteral("The file \"%1\" appeared while the restore ran. It was left as it is, "
                                    "and the restored database is kept as \"%2\": move or rename that file, "
                                    "then give the restored database its name.")
                         .arg(QDir::toNativeSeparators(
                                  server ? QStringLiteral("%1:%2").arg(testServerHost(), target) : target),
                              QDir::toNativeSeparators(kept.connectString()))});
        QCOMPARE(modeOf(kept.path), QStringLiteral("600"));
        QCOMPARE(contents(kept), contents(loc));
        QVERIFY(!BackupMsgDlg);

        // Kept: the next restore's clean-up leaves it alone.
        rec->clear();
        QFile::remove(target);
        rec->files << made;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
        QVERIFY(QFile::exists(kept.path));
    }

    void restoreKilledPartWay_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("single-user") << false;
        QTest::newRow("multi-user, test server") << true;
    }
    // A restore killed part-way (in a child process) leaves nothing under the
    // finished name; what it left is removed by the next backup and restore,
    // and the restore succeeds.
    void restoreKilledPartWay()
    {
        QFETCH(bool, server);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        startOn(server);
        const QString made = backupThroughMenu();
        const QString targetFolder = server ? serverDir->path() + QLatin1Char('/') : folder->path();
        const QString target = targetFolder + QFileInfo(made).completeBaseName() + QStringLiteral(".gdb");
        const auto hidden = [](const QString& dir) {
            QStringList names = entriesOf(dir);
            names.removeIf([](const QString& n) { return !n.startsWith(QLatin1Char('.')); });
            return names;
        };
        const QStringList programBefore = hidden(folder->path());
        const QStringList targetBefore = hidden(targetFolder);
        QTemporaryDir meet;
        const QString held = meet.filePath(QStringLiteral("held"));
        QProcess child;
        startChild(
            child, QStringLiteral("restoreUntilKilled"),
            {{QStringLiteral("WM_CHILD_RESTORE"), made}, {QStringLiteral("WM_CHILD_MEET"), meet.path()}});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(held) || child.state() != QProcess::Running,
                                 testbounds::time(60000));
        QVERIFY2(QFile::exists(held), child.readAll().constData());
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QVERIFY(!QFile::exists(target));
        QVERIFY(hidden(targetFolder) != targetBefore); // the killed restore left its files

        MainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        backupThroughMenu();
        rec->files << made;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
        QCOMPARE(modeOf(target), QStringLiteral("600"));
        QCOMPARE(hidden(folder->path()), programBefore);
        QCOMPARE(hidden(targetFolder), targetBefore);
    }

    // A server under an account of its own with its data folder that account's
    // only (0770), as a packaged server keeps it, and the program under another
    // account: the program cannot rename in that folder, so the server writes
    // the restored database under its name itself.
    void restoreThroughAServerOfItsOwnAccount()
    {
        if (::geteuid() != 0)
            WM_SKIP("only root can run the server and the program under two other accounts here");
        PrivateServer server;
        QVERIFY(server.start(QStringLiteral("nobody")));
        fb::Location loc;
        loc.host = server.host;
        loc.password = server.password;
        loc.path = server.data + QStringLiteral("/wmmain.gdb");
        QVERIFY(QFile::copy(templateDb(), loc.path));
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody &&
                ::chown(QFile::encodeName(loc.path).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        folder->write(QStringLiteral("Wardmere.ini"),
                      QStringLiteral("[DATABASE]\nDBName=%1\nUsername=SYSDBA\nLoginPrompt=0\nPassword=%2\n")
                          .arg(loc.connectString(), loc.password)
                          .toUtf8());
        const QMap<QString, QString> before = contents(loc);
        QString made;
        {
            AsAnotherAccount program(folder->path());
            QVERIFY(program.holds());
            QVERIFY(::euidaccess(QFile::encodeName(server.data).constData(), W_OK) != 0);
            startShown();
            made = backupThroughMenu();
            rec->files << made;
            chooseBackupItem(QStringLiteral("RestoreDatabase1"));
            QCOMPARE(rec->promptTexts(), QStringList{kRestored});
            stopProgram();
        }
        fb::Location restored = loc;
        restored.path =
            server.data + QLatin1Char('/') + QFileInfo(made).completeBaseName() + QStringLiteral(".gdb");
        QCOMPARE(contents(restored), before);
        QCOMPARE(entriesOf(server.data),
                 (QStringList{QFileInfo(restored.path).fileName(), QStringLiteral("wmmain.gdb")}));
    }

    void restoreThatCannotStartLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the restore log cannot be written") << "log";
        QTest::newRow("the backup's folder takes no new files") << "folder";
    }
    // A restore that cannot start says why in plain words and leaves nothing behind.
    void restoreThatCannotStartLeavesNothing()
    {
        QFETCH(QString, fault);
        startOn(false);
        const QString made = backupThroughMenu();
        QString backupFolder = folder->path();
        std::unique_ptr<ReadOnlyFolder> locked;
        if (fault == QLatin1String("log")) {
            QVERIFY(QDir().mkdir(folder->file(backup::kRestoreLog))); // a folder where the log goes
        } else {
            backupFolder = folder->file(QStringLiteral("backups/"));
            QVERIFY(QDir().mkdir(backupFolder));
            QVERIFY(QFile::rename(made, backupFolder + QFileInfo(made).fileName()));
            locked = std::make_unique<ReadOnlyFolder>(backupFolder);
            if (!locked->holds())
                WM_SKIP("cannot make a folder read-only here");
        }
        const QStringList programBefore = entriesOf(folder->path());
        const QStringList backupBefore = entriesOf(backupFolder);
        rec->files << backupFolder + QFileInfo(made).fileName();
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        locked.reset();
        if (fault == QLatin1String("log")) {
            QCOMPARE(rec->errors.size(), 1);
            const QString start = QStringLiteral("Cannot write the log \"%1\".")
                                      .arg(QDir::toNativeSeparators(folder->file(backup::kRestoreLog)));
            QVERIFY2(rec->errors[0].startsWith(start), qPrintable(rec->errors[0]));
        } else {
            QCOMPARE(rec->prompts.size(), 1);
            const QString text = rec->prompts[0].text;
            const QString start =
                QStringLiteral(
                    "The restore cannot make a folder of its own in \"%1\", the folder of the backup file "
                    "where the restored database goes (")
                    .arg(QDir::toNativeSeparators(folder->file(QStringLiteral("backups"))));
            QVERIFY2(text.startsWith(start) &&
                         text.endsWith(
                             QStringLiteral("). Please copy the backup file into a folder you may write in, "
                                            "and restore it from there.")),
                     qPrintable(text));
        }
        QCOMPARE(entriesOf(folder->path()), programBefore);
        QCOMPARE(entriesOf(backupFolder), backupBefore);
        QVERIFY(!BackupMsgDlg);
    }
};

// The program in a child process of a test (startChild).
class RestoreChildren : public QObject {
    Q_OBJECT

private slots:
    // The child half of restoreKilledPartWay: a restore of the backup named in
    // WM_CHILD_RESTORE, held part-way (the new database made and being filled)
    // until the parent kills it.
    void restoreUntilKilled()
    {
        ChildProgram program;
        const QDir meet(qEnvironmentVariable("WM_CHILD_MEET"));
        int answers = -1; // of the service, since it said it created the database
        QTimer hold;
        hold.setInterval(0);
        connect(&hold, &QTimer::timeout, this, [&] {
            if (!BackupMsgDlg)
                return;
            if (answers < 0) {
                QFile log(programFolder() + backup::kRestoreLog);
                if (log.open(QIODevice::ReadOnly) && log.readAll().contains("created database"))
                    answers = 0;
                return;
            }
            if (++answers < 5)
                return;
            QFile(meet.filePath(QStringLiteral("held"))).open(QIODevice::WriteOnly);
            for (;;)
                ::pause(); // until killed
        });
        hold.start();
        program.rec.files << qEnvironmentVariable("WM_CHILD_RESTORE");
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QFAIL(qPrintable(QStringLiteral("the restore ended before it was held part-way: ") +
                         program.rec.promptTexts().join(QLatin1Char('|'))));
    }
};

BACKUP_TEST_MAIN(TestRestore, RestoreChildren)
#include "tst_restore.moc"
