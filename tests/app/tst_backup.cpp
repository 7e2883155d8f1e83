// The "Backup" menu: backups through the server's services, embedded and on
// the test server, two programs backing up into one folder, the logs, the
// settings dialog and the completed message.
#include "BackupFixture.h"
#include "BackupSettingsDlg.h"
#include "Connection.h"
#include "ScreenFit.h"
#include "TestBounds.h"
#include "Typing.h"
#include "WriteOnlyFile.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace backuptest;

namespace {

// A file system of `bytes` mounted over a folder for its lifetime (root only):
// what is written there meanwhile goes with it.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0,
                           QByteArray("size=" + QByteArray::number(bytes)).constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool holds() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace

class TestBackup : public QObject, public BackupFixture {
    Q_OBJECT

private slots:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("single-user, embedded") << false;
        QTest::newRow("multi-user, test server") << true;
    }
    // Backup then restore: the new database holds every row of every table.
    void roundTrip()
    {
        QFETCH(bool, server);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const fb::Location loc = startOn(server);
        QVERIFY(!MainForm->menuAction(QStringLiteral("Setup1"))->isEnabled()); // nobody signed on
        const QMap<QString, QString> before = contents(loc);
        // Whatever the umask, the backup and the restored database are the owner's only.
        Umask umask022(022);
        // Files named as older builds named their unfinished backups, of an
        // earlier day or of now: no run recorded them, and they stay.
        folder->write(QStringLiteral("Wardmere20200101.gbk.part"), "cut short");
        {
            QFile old(folder->file(QStringLiteral("Wardmere20200101.gbk.part")));
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(23, 0)), QFileDevice::FileModificationTime));
        }
        folder->write(QStringLiteral("Wardmere20200102.gbk.part"), "being written");
        folder->write(QStringLiteral("notes.part"), "someone's");
        // A log grown large is moved aside, whole, and a new one begun.
        const QByteArray earlierLog = "an earlier run's line\r\n" + QByteArray(8 << 20, '.');
        folder->write(backup::kBackupLog, earlierLog);
        const QStringList programBefore = entriesOf(folder->path());

        QStringList shown;
        QStringList partModes;
        QTimer watchPart;
        watchPart.setInterval(1);
        connect(&watchPart, &QTimer::timeout, this, [&] {
            for (const QString& name : entriesOf(folder->path()))
                if (!programBefore.contains(name) && name != backup::backupFileName() &&
                    name != backup::backupFileName() + QStringLiteral(".check") &&
                    name != backup::kBackupLog && name != backup::kBackupLog + QStringLiteral(".old"))
                    partModes << name.left(17) + QLatin1Char(' ') + modeOf(folder->file(name));
        });
        watchPart.start();
        const QString file = backupThroughMenu(&shown);
        watchPart.stop();
        QVERIFY(QFile::exists(file));
        QCOMPARE(modeOf(file), QStringLiteral("600"));
        QCOMPARE(modeOf(file + QStringLiteral(".check")), QStringLiteral("600"));
        partModes.removeDuplicates();
        QCOMPARE(partModes, QStringList{QStringLiteral(".Wardmere-backup- 600")}); // seen while the backup ran
        QStringList programAfter = programBefore;
        programAfter << backup::backupFileName() << backup::backupFileName() + QStringLiteral(".check")
                     << backup::kBackupLog << backup::kBackupLog + QStringLiteral(".old");
        programAfter.removeDuplicates();
        programAfter.sort();
        QCOMPARE(entriesOf(folder->path()), programAfter); // no temporary file is left
        QCOMPARE(MainForm->LastBackupFileName, backup::backupFileName());
        QCOMPARE(shown, (QStringList{QStringLiteral("BackupCompletedMssgDlg"),
                                     TBackupCompletedMssgDlg::messageText(backup::backupFileName())}));
        QVERIFY(!BackupMsgDlg);
        const QString backupLog = QString::fromUtf8(folder->read(backup::kBackupLog));
        QVERIFY2(backupLog.startsWith(QStringLiteral("Backup of ")) &&
                     backupLog.contains(QStringLiteral("Backup completed")),
                 qPrintable(backupLog.left(2000)));
        QVERIFY(folder->read(backup::kBackupLog + QStringLiteral(".old")) == earlierLog);
        if (!server) // the embedded service's own verbose output
            QVERIFY2(backupLog.contains(QStringLiteral("gbak:")), qPrintable(backupLog));

        // Restore it, watching the children of this process and the menu meanwhile,
        // and, every millisecond, what appears in the folder of the new database.
        const QString targetFolder = server ? serverDir->path() + QLatin1Char('/') : folder->path();
        const QString target = targetFolder + QFileInfo(file).completeBaseName() + QStringLiteral(".gdb");
        const auto entries = [&] {
            QStringList names = QDir(targetFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot);
            names.removeAll(backup::kRestoreLog); // the log, written in the program folder
            names.sort();
            return names;
        };
        const QStringList entriesBefore = entries();
        QStringList newModes;
        bool targetSeen = false;
        QTimer watchFolder;
        watchFolder.setInterval(1);
        connect(&watchFolder, &QTimer::timeout, this, [&] {
            if (!BackupMsgDlg)
                return;
            targetSeen = targetSeen || QFileInfo::exists(target);
            for (const QString& name : entries())
                if (!entriesBefore.contains(name))
                    newModes << modeOf(targetFolder + name);
        });
        watchFolder.start();
        QStringList children;
        bool disabledMeanwhile = false;
        int looks = 0;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!BackupMsgDlg)
                return;
            ++looks;
            children << childCommandLines();
            disabledMeanwhile = !MainForm->menuAction(QStringLiteral("BackupDatabase1"))->isEnabled() &&
                                !MainForm->menuAction(QStringLiteral("RestoreDatabase1"))->isEnabled();
        });
        watch.start();
        rec->files << file;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        watch.stop();
        watchFolder.stop();
        // Nothing under the finished name until it is whole; in single-user mode
        // nothing in the folder open to others while it is written.
        QVERIFY(!newModes.isEmpty());
        newModes.removeDuplicates();
        if (!server)
            for (const QString& mode : newModes)
                QVERIFY2(mode == QLatin1String("600") || mode == QLatin1String("700") ||
                             mode == QLatin1String("missing"),
                         qPrintable(newModes.join(',')));
        QVERIFY(!targetSeen);
        QStringList entriesAfter = QStringList(entriesBefore) << QFileInfo(target).fileName();
        entriesAfter.sort();
        QCOMPARE(entries(), entriesAfter); // no temporary file or folder is left
        QCOMPARE(rec->promptTexts(), QStringList{QStringLiteral("Success!  Your Wardmere Database has been successfully "
                                                               "restored. See \"Restore Log\" for details.")});
        QVERIFY(looks > 0);
        QVERIFY(disabledMeanwhile);
        QVERIFY(MainForm->menuAction(QStringLiteral("BackupDatabase1"))->isEnabled());
        QVERIFY(MainForm->menuAction(QStringLiteral("RestoreDatabase1"))->isEnabled());
        for (const QString& line : children)
            QVERIFY2(!line.contains(loc.password) || loc.password.isEmpty(), qPrintable(line));
        const QString restoreLog = QString::fromUtf8(folder->read(backup::kRestoreLog));
        QVERIFY2(restoreLog.contains(QStringLiteral("gbak:")), qPrintable(restoreLog));

        fb::Location restored = loc;
        restored.path = (server ? serverDir->path() + QLatin1Char('/') : folder->path()) +
                        QFileInfo(file).completeBaseName() + QStringLiteral(".gdb");
        QVERIFY(QFile::exists(restored.path));
        QCOMPARE(modeOf(restored.path), QStringLiteral("600"));
        const QMap<QString, QString> after = contents(restored);
        QVERIFY(before.contains(QStringLiteral("ROUNDTRIP_T")));
        QCOMPARE(after, before);
    }

    void failedBackupKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("words"); // the system's, for a disk that fills up
        QTest::newRow("single-user, folder not writable") << false << "read-only"
                                                          << "";
        QTest::newRow("multi-user, folder not writable") << true << "read-only"
                                                         << "";
        // (The embedded engine's own files would outgrow a limit on this process's files.)
        QTest::newRow("multi-user, file size limit part-way") << true << "limit"
                                                              << "File too large";
        QTest::newRow("multi-user, disk full part-way") << true << "full"
                                                        << "No space left on device";
    }
    // A second backup the same day replaces the first only when it completes,
    // and a failed one leaves nothing of its own. A disk that fills up is told
    // in the system's words, and the backup stops there: it does not read the
    // rest of the server's backup first.
    void failedBackupKeepsTheEarlierFile()
    {
        QFETCH(bool, server);
        QFETCH(QString, fault);
        QFETCH(QString, words);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        // A disk that fills up: a backup of some megabytes, many of the server's answers.
        startOn(server, words.isEmpty() ? 0 : 3000);
        // The server's answers while a backup runs (each one lets the windows work).
        int answers = 0;
        QTimer count;
        count.setInterval(0);
        connect(&count, &QTimer::timeout, this, [&] { answers += BackupMsgDlg ? 1 : 0; });
        count.start();
        const QString file = backupThroughMenu();
        const int wholeAnswers = answers;
        const QByteArray earlier = folder->read(QFileInfo(file).fileName());
        QVERIFY(earlier.size() > 200000);
        const QStringList entriesBefore = entriesOf(folder->path());
        std::unique_ptr<ReadOnlyFolder> locked;
        std::unique_ptr<SmallDisk> disk;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        if (fault == QLatin1String("limit")) {
            // No file of this process may grow past 64 KB.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        } else if (fault == QLatin1String("full")) {
            // The program folder on a disk of 64 KB, for the backup only.
            disk = std::make_unique<SmallDisk>(folder->path(), 64 * 1024);
            if (!disk->holds())
                WM_SKIP("cannot mount a small file system here (root only)");
        } else {
            locked = std::make_unique<ReadOnlyFolder>(folder->path());
            if (!locked->holds())
                WM_SKIP("cannot make a folder read-only here");
        }
        rec->answers << Btn::Yes; // see the log
        QStringList shown;
        answers = 0;
        backupThroughMenu(&shown);
        const int failedAnswers = answers;
        setrlimit(RLIMIT_FSIZE, &old);
        const QString log = QString::fromUtf8(folder->read(backup::kBackupLog));
        locked.reset();
        disk.reset();
        QVERIFY(shown.isEmpty()); // no success message
        QCOMPARE(rec->prompts.size(), 1);
        if (words.isEmpty())
            QVERIFY2(rec->prompts[0].text.startsWith(QStringLiteral("The backup did not complete.")),
                     qPrintable(rec->prompts[0].text));
        else
            QCOMPARE(rec->prompts[0].text,
                     QStringLiteral("The backup did not complete.\n\nThe backup could not be "
                                    "written: %1\n\nDo you want to see the \"Backup Log\"?")
                         .arg(words));
        QVERIFY(rec->prompts[0].text.endsWith(QStringLiteral("Do you want to see the \"Backup Log\"?")));
        QCOMPARE(rec->opened, QList<QUrl>{QUrl::fromLocalFile(folder->file(backup::kBackupLog))});
        QVERIFY(folder->read(QFileInfo(file).fileName()) == earlier);
        QCOMPARE(entriesOf(folder->path()), entriesBefore);
        QVERIFY2(log.contains(QStringLiteral("The backup failed")), qPrintable(log));
        QVERIFY(!BackupMsgDlg);
        if (!words.isEmpty()) // 64 KB of a backup of some megabytes
            QVERIFY2(failedAnswers * 2 < wholeAnswers,
                     qPrintable(QStringLiteral("%1 answers after a write failed, %2 "
                                               "for a whole backup")
                                    .arg(failedAnswers)
                                    .arg(wholeAnswers)));
    }

    // Two programs back up into one program folder at once. Each writes under a
    // name of its own, which the other's clean-up leaves alone: both complete,
    // and when a program says it completed, the file in place is a whole
    // backup. The first is held part-way until the second is writing too, and
    // the second until the first has been told.
    void twoBackupsAtOnce()
    {
        WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const fb::Location loc = startOn(true);
        const QMap<QString, QString> before = contents(loc);
        backupThroughMenu(); // the earlier backup of the day
        QTemporaryDir meet;
        QProcess first, second;
        startChild(first, QStringLiteral("backUpBesideAnother"), {{QStringLiteral("WM_CHILD_MEET"), meet.path()}});
        startChild(second, QStringLiteral("backUpBesideAnother"), {{QStringLiteral("WM_CHILD_MEET"), meet.path()}});
        QVERIFY(first.waitForFinished(testbounds::time(120000)));
        QVERIFY(second.waitForFinished(testbounds::time(120000)));
        const QString output = QString::fromUtf8(first.readAll() + second.readAll());
        QVERIFY2(first.exitCode() == 0 && second.exitCode() == 0, qPrintable(output));
        QStringList told;
        for (const QString& role : {QStringLiteral("first"), QStringLiteral("second")}) {
            QFile f(meet.filePath(role + QStringLiteral(".told")));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(output));
            told << QString::fromUtf8(f.readAll());
            QCOMPARE(told.last(), QStringLiteral("completed"));
            // What was in place then.
            QCOMPARE(restoredContents(meet.filePath(role + QStringLiteral(".gbk")),
                                      templateDir.filePath(role + QStringLiteral(".gdb"))),
                     before);
        }
        QCOMPARE(restoredContents(folder->file(backup::backupFileName()), templateDir.filePath(QStringLiteral("now.gdb"))),
                 before);
        for (const QString& name : entriesOf(folder->path()))
            QVERIFY2(!name.startsWith(QLatin1String(".Wardmere-backup-")), qPrintable(name));
        // The log holds every run's lines: the three runs' starts and ends.
        const QString log = QString::fromUtf8(folder->read(backup::kBackupLog));
        QCOMPARE(log.count(QStringLiteral("Backup of ")), 3);
        QCOMPARE(log.count(QStringLiteral("Backup completed")) +
                     log.count(QStringLiteral("The backup failed")),
                 3);
    }
    // Opening the menu captions the logs by their time, or disables them.
    void logCaptions()
    {
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        startProgram();
        auto* menu = MainForm->findChild<QMenu*>(QStringLiteral("Backup1"));
        QAction* backupLog = MainForm->menuAction(QStringLiteral("BackupLog1"));
        QAction* restoreLog = MainForm->menuAction(QStringLiteral("RestoreLog1"));
        emit menu->aboutToShow();
        QCOMPARE(backupLog->text(), QStringLiteral("Backup Log"));
        QCOMPARE(restoreLog->text(), QStringLiteral("Restore Log"));
        QVERIFY(!backupLog->isEnabled());
        QVERIFY(!restoreLog->isEnabled());

        folder->write(backup::kBackupLog, "x");
        QFile f(folder->file(backup::kBackupLog));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 59)), QFileDevice::FileModificationTime));
        f.close();
        emit menu->aboutToShow();
        QCOMPARE(backupLog->text(), QStringLiteral("Backup Log 03/07/2025 14:05"));
        QVERIFY(backupLog->isEnabled());
        QCOMPARE(restoreLog->text(), QStringLiteral("Restore Log"));

        backupLog->trigger(); // through the desktop's handler, never a command line
        MainForm->menuAction(QStringLiteral("BackupFileLocationforBackups1"))->trigger();
        QCOMPARE(rec->opened, (QList<QUrl>{QUrl::fromLocalFile(folder->file(backup::kBackupLog)),
                                           QUrl::fromLocalFile(folder->path())}));
        QVERIFY(rec->started.isEmpty());
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->isVisible() ? a->text() : QStringLiteral("?"));
        QCOMPARE(captions, (QStringList{"Backup Database", "Restore Database", "-", "Backup Log 03/07/2025 14:05",
                                        "Restore Log", "-", "Database Backup Settings", "-", "?",
                                        "Location of Your Backup File "}));
    }

    void connectStrings_data()
    {
        QTest::addColumn<bool>("singleUser");
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("service");       // host of the service ("" embedded)
        QTest::addColumn<QString>("restoreTarget"); // for the backup "/home/u/Wardmere20250307.gbk"
        QTest::newRow("server and path") << false << "PD1:/srv/db/wmmain.gdb"
                                         << "PD1"
                                         << "PD1:/srv/db/Wardmere20250307.gdb";
        QTest::newRow("server and drive path") << false << "PD1:h:\\Program Files\\wm\\wmmain.gdb"
                                               << "PD1"
                                               << "PD1:h:\\Program Files\\wm\\Wardmere20250307.gdb";
        QTest::newRow("server with port") << false << "10.0.0.5/3051:/data/wmmain.gdb"
                                          << "10.0.0.5/3051"
                                          << "10.0.0.5/3051:/data/Wardmere20250307.gdb";
        QTest::newRow("bare drive path") << false << "C:\\wm\\wmmain.gdb"
                                         << "localhost"
                                         << "localhost:C:\\wm\\Wardmere20250307.gdb";
        QTest::newRow("bare path") << false << "/srv/wmmain.gdb"
                                   << "localhost"
                                   << "localhost:/srv/Wardmere20250307.gdb";
        QTest::newRow("single-user") << true << "/opt/wm/wmmain.gdb"
                                     << ""
                                     << "/home/u/Wardmere20250307.gdb";
    }
    void connectStrings()
    {
        QFETCH(bool, singleUser);
        QFETCH(QString, dbName);
        QFETCH(QString, service);
        QFETCH(QString, restoreTarget);
        const fb::Location svc = backup::serviceLocation(fb::Location::fromDbName(dbName), singleUser);
        QCOMPARE(svc.host, service);
        QCOMPARE(backup::restoreTarget(QStringLiteral("/home/u/Wardmere20250307.gbk"), svc, singleUser)
                     .connectString(),
                 restoreTarget);
        QCOMPARE(backup::backupFileName(QDate(2025, 3, 7)), QStringLiteral("Wardmere20250307.gbk"));
    }

    void settingsDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("saves");
        QTest::newRow("OK, Save Changes") << "btnOK" << true;
        QTest::newRow("title's Close") << "btnClose" << true;
        QTest::newRow("Exit, Cancel any Changes") << "btnCancel" << false;
    }
    // The dialog writes the backup tool's place, and only when saved.
    void settingsDialog()
    {
        QFETCH(QString, button);
        QFETCH(bool, saves);
        const QByteArray before =
            "[DATABASE]\nDBName=PD1:/db/wmmain.gdb\nUsername=SYSDBA\nLoginPrompt=1\n[BACKUP]\nGbakLocation=/old/gbak\n";
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startShown();
        // A password typed at the login prompt is held in memory; the saved
        // settings must not carry it.
        DM1->dbMain->location.password = QStringLiteral("typed at the login prompt");
        QStringList seen;
        ModalScope modal([&](QDialog& d) {
            auto* dlg = qobject_cast<TBackupSettingsDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            showModal(d);
            seen << dlg->windowTitle() << QStringLiteral("%1x%2").arg(dlg->width()).arg(dlg->height())
                 << screenfit::controlsOutside(dlg) << screenfit::truncatedTexts(dlg) << dlg->edGBak->text();
            // It says what the tool's location is for now.
            QStringList labels;
            for (QLabel* l : dlg->findChildren<QLabel*>())
                labels << l->text();
            const bool says = labels.contains(QStringLiteral("Backups and Restores are made through the Database "
                                                             "Server itself")) &&
                              labels.contains(QStringLiteral("The location of gbak.exe below is kept only for other "
                                                             "tools (this Program does not use it)")) &&
                              !labels.contains(QStringLiteral("gbak.exe is the Program to backup your Database"));
            seen << (says ? QStringLiteral("says backups go through the server") : QStringLiteral("old notes"));
            retype(dlg->edGBak, QStringLiteral("/usr/bin/gbak"));
            QTest::mouseClick(dlg->findChild<QPushButton*>(button), Qt::LeftButton);
            return d.result();
        });
        chooseBackupItem(QStringLiteral("BackupSettings1"));
        QCOMPARE(seen, (QStringList{"Database Backup Settings", "928x437", "/old/gbak",
                                    "says backups go through the server"}));
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")),
                 saves ? QByteArray("[DATABASE]\nDBName=PD1:/db/wmmain.gdb\nUsername=SYSDBA\nLoginPrompt=1\n"
                                    "[BACKUP]\nGbakLocation=/usr/bin/gbak\n")
                       : before);
        QCOMPARE(DM1->GbakLocation, saves ? QStringLiteral("/usr/bin/gbak") : QStringLiteral("/old/gbak"));
    }

    // "OK, Save Changes" when this account may write the settings file but not
    // read it: the dialog's read and the save each say why, the dialog stays
    // open, and the file is left as it was.
    void settingsDialogLeavesAnUnreadableFile()
    {
        const QByteArray before =
            "[DATABASE]\nDBName=PD1:/db/wmmain.gdb\nUsername=SYSDBA\nLoginPrompt=1\n[BACKUP]\nGbakLocation=/old/gbak\n";
        folder->write(QStringLiteral("Wardmere.ini"), before);
        startShown();
        bool stayedOpen = false;
        {
            WriteOnlyFile writeOnly(folder->file(QStringLiteral("Wardmere.ini")));
            if (!writeOnly.holds())
                WM_SKIP("cannot make a file write-only for this process here");
            ModalScope modal([&](QDialog& d) {
                auto* dlg = qobject_cast<TBackupSettingsDlg*>(&d);
                if (!dlg)
                    return int(QDialog::Rejected);
                showModal(d);
                retype(dlg->edGBak, QStringLiteral("/usr/bin/gbak"));
                QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
                stayedOpen = dlg->isVisible();
                QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
                return d.result();
            });
            chooseBackupItem(QStringLiteral("BackupSettings1"));
        }
        QVERIFY(stayedOpen);
        QCOMPARE(rec->errors.size(), 2);
        for (const QString& e : rec->errors.all())
            QVERIFY2(e.contains(QStringLiteral("could not be read")), qPrintable(e));
        QCOMPARE(folder->read(QStringLiteral("Wardmere.ini")), before);
        QCOMPARE(DM1->GbakLocation, QStringLiteral("/old/gbak")); // the discarded location is not kept
    }

    void completedMessage()
    {
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
        startProgram();
        MainForm->LastBackupFileName = QStringLiteral("Wardmere20250307.gbk");
        TBackupCompletedMssgDlg dlg(MainForm);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Backup Completed Message"));
        QCOMPARE(dlg.size(), QSize(694, 297));
        QVERIFY(dlg.Label1->text().contains(QStringLiteral("The file name of the backup is : Wardmere20250307.gbk")));
        showModal(dlg);
        QVERIFY(screenfit::truncatedTexts(&dlg).isEmpty());
        QTest::mouseClick(dlg.btnShowLocation, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(rec->opened, QList<QUrl>{QUrl::fromLocalFile(folder->path())});
    }
};

// The program in a child process of a test (startChild).
class BackupChildren : public QObject {
    Q_OBJECT

    // Waits, within the bound, for the other program to make `path`.
    static bool waitFor(const QString& path)
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(path)) {
            if (waited.elapsed() > testbounds::time(60000))
                return false;
            QThread::msleep(5);
        }
        return true;
    }

private slots:
    // One of the two programs of twoBackupsAtOnce. It writes what it was told
    // into "first.told" or "second.told" in the folder WM_CHILD_MEET, and the
    // backup in place when it was told it completed into "first.gbk" or "second.gbk".
    void backUpBesideAnother()
    {
        ChildProgram program;
        const QDir meet(qEnvironmentVariable("WM_CHILD_MEET"));
        QString role;
        bool met = false;
        int answers = 0; // of the service, while the backup runs
        QTimer hold;
        hold.setInterval(0);
        connect(&hold, &QTimer::timeout, this, [&] {
            if (!BackupMsgDlg || !role.isEmpty() || ++answers < 5)
                return;
            // Part-way: the first here waits for the second to be writing too,
            // the second for the first to be told.
            if (QFile(meet.filePath(QStringLiteral("first"))).open(QIODevice::NewOnly)) {
                role = QStringLiteral("first");
                met = waitFor(meet.filePath(QStringLiteral("second")));
            } else {
                role = QStringLiteral("second");
                met = QFile(meet.filePath(QStringLiteral("second"))).open(QIODevice::NewOnly) &&
                      waitFor(meet.filePath(QStringLiteral("first.told")));
            }
        });
        hold.start();
        QString told;
        {
            ModalScope modal([&](QDialog& d) {
                auto* done = qobject_cast<TBackupCompletedMssgDlg*>(&d);
                if (!done)
                    return int(QDialog::Rejected);
                QFile::copy(programFolder() + backup::backupFileName(), meet.filePath(role + QStringLiteral(".gbk")));
                told = QStringLiteral("completed");
                showModal(d);
                QTest::mouseClick(done->btnExit, Qt::LeftButton);
                return d.result();
            });
            chooseBackupItem(QStringLiteral("BackupDatabase1"));
        }
        hold.stop();
        if (told.isEmpty())
            told = program.rec.promptTexts().join(QLatin1Char('|'));
        QVERIFY2(!role.isEmpty(), qPrintable(told));
        QVERIFY2(met, qPrintable(role));
        QSaveFile out(meet.filePath(role + QStringLiteral(".told")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(told.toUtf8());
        QVERIFY(out.commit());
    }
};

BACKUP_TEST_MAIN(TestBackup, BackupChildren)
#include "tst_backup.moc"
