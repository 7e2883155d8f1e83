// The "Backup" menu: backup and restore through the server's services, embedded
// and on the test server, with the logs, the settings dialog and the refusals.
#include "AppMain.h"
#include "BackupCompletedMssgDlg.h"
#include "BackupRestore.h"
#include "BackupSettingsDlg.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "MainForm.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "WmTest.h"
#include "WriteOnlyFile.h"

#include "BackupMsgDlg.h"
#include "Connection.h"
#include "Firebird.h"
#include "Program.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kSecret = QStringLiteral("secret");
const QString kRestored = QStringLiteral("Success!  Your Wardmere Database has been successfully restored. See \"Restore Log\" for details.");

// A program database with a table of awkward values besides the schema's seed rows.
void createPopulated(const fb::Location& loc)
{
    schema::createDatabase(loc, kAdmin, kSecret);
    const QString name = QStringLiteral("populate");
    {
        QSqlDatabase db = fb::open(name, loc);
        fb::executeImmediate(db, QStringLiteral("CREATE TABLE ROUNDTRIP_T (ID INTEGER NOT NULL PRIMARY KEY, "
                                                "NAME VARCHAR(60), NOTE BLOB SUB_TYPE TEXT, PIC BLOB, "
                                                "AMOUNT NUMERIC(15,2), AT_TIME TIMESTAMP)"));
        fb::executeImmediate(db, QStringLiteral("CREATE GENERATOR GEN_ROUNDTRIP_T_ID"));
        fb::executeImmediate(db, QStringLiteral("SET GENERATOR GEN_ROUNDTRIP_T_ID TO 4711"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ROUNDTRIP_T VALUES (?, ?, ?, ?, ?, ?)"));
        QRandomGenerator rnd(43);
        for (int i = 1; i <= 40; ++i) {
            QByteArray pic(i == 7 ? 400000 : 64 * i, Qt::Uninitialized); // one large enough to span many writes
            for (char& c : pic)
                c = char(rnd.bounded(256));
            q.addBindValue(i);
            q.addBindValue(i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("M\u00fcller \u2013 \u014cta '%1'").arg(i)));
            q.addBindValue(QStringLiteral("line one\r\nline two %1").arg(i).repeated(i));
            q.addBindValue(pic);
            q.addBindValue(QStringLiteral("%1.25").arg(i * 1000));
            q.addBindValue(QDateTime(QDate(2025, 3, 7), QTime(14, 5, i)));
            if (!q.exec())
                QFAIL(qPrintable(q.lastError().text()));
        }
        db.commit();
    }
    fb::close(name);
}

// Every user table's row count and a checksum over all its rows (in any order),
// and every generator's value.
QMap<QString, QString> contents(const fb::Location& loc)
{
    QMap<QString, QString> result;
    const QString name = QStringLiteral("contents");
    {
        QSqlDatabase db = fb::open(name, loc);
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& table : names) {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            if (!rows.exec(QStringLiteral("SELECT * FROM %1").arg(table))) {
                result.insert(table, rows.lastError().text());
                continue;
            }
            QStringList hashes;
            while (rows.next()) {
                QCryptographicHash h(QCryptographicHash::Sha256);
                for (int c = 0; c < rows.record().count(); ++c) {
                    const QVariant v = rows.value(c);
                    h.addData(v.isNull() ? QByteArray("<null>")
                                         : (v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                                : v.toString().toUtf8()));
                    h.addData(QByteArray("\x1f", 1));
                }
                hashes << QString::fromLatin1(h.result().toHex());
            }
            hashes.sort();
            result.insert(table, QStringLiteral("%1 rows %2")
                                     .arg(hashes.size())
                                     .arg(QString::fromLatin1(QCryptographicHash::hash(hashes.join(',').toLatin1(),
                                                                                       QCryptographicHash::Sha256)
                                                                  .toHex())));
        }
        QSqlQuery gens(db);
        gens.exec(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        QStringList generators;
        while (gens.next())
            generators << gens.value(0).toString();
        for (const QString& g : generators) {
            QSqlQuery v(db);
            v.exec(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g));
            v.next();
            result.insert(QStringLiteral("generator ") + g, v.value(0).toString());
        }
    }
    fb::close(name);
    return result;
}

// Opens the main menu's "Backup" menu with the mouse and clicks the item, as a person does.
void chooseBackupItem(const QString& item)
{
    QMenuBar* bar = MainForm->menuBar();
    auto* menu = MainForm->findChild<QMenu*>(QStringLiteral("Backup1"));
    QVERIFY(menu);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QAction* action = MainForm->menuAction(item);
    QVERIFY(action && action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

// The command lines of this process's children.
QStringList childCommandLines()
{
    QStringList lines;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.value(1) != self)
            continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmd.open(QIODevice::ReadOnly))
            lines << QString::fromLocal8Bit(cmd.readAll().replace('\0', ' '));
    }
    return lines;
}

// Takes new files from a folder for its lifetime: by its permissions, or, for
// root, by the immutable attribute. Files already in it stay writable.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!takesNewFiles())
            return;
        chattr_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (chattr_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool holds() const { return !takesNewFiles(); }

private:
    QString path_;
    bool chattr_ = false;
    bool takesNewFiles() const
    {
        QFile probe(QDir(path_).filePath(QStringLiteral("probe.tmp")));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }
};

// The permission bits of a file, as octal text ("600").
QString modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QString::number(st.st_mode & 0777, 8);
}

// Sets the process's umask for its lifetime.
struct Umask {
    mode_t old;
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<RecordingUi> rec;
    std::unique_ptr<QTemporaryDir> serverDir;
    QTemporaryDir templateDir;

    // The populated database every test starts from, made once.
    QString templateDb()
    {
        const QString path = templateDir.filePath(QStringLiteral("populated.gdb"));
        if (!QFile::exists(path)) {
            fb::Location loc;
            loc.path = path;
            createPopulated(loc);
        }
        return path;
    }

    // Starts the program in the mode asked for; the database it works on.
    fb::Location startOn(bool server)
    {
        fb::Location loc;
        if (server) {
            serverDir = std::make_unique<QTemporaryDir>();
            loc.host = testServerHost();
            loc.password = testServerPassword();
            loc.path = serverDir->filePath(QStringLiteral("wmmain.gdb"));
            folder->write(QStringLiteral("Wardmere.ini"),
                          QStringLiteral("[DATABASE]\nDBName=%1\nUsername=SYSDBA\nLoginPrompt=0\nPassword=%2\n")
                              .arg(loc.connectString(), loc.password)
                              .toUtf8());
        } else {
            folder->write(QStringLiteral("gds32.dll"));
            folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
            loc.path = folder->file(QStringLiteral("wmmain.gdb"));
        }
        if (!QFile::copy(templateDb(), loc.path))
            wmtest::fail(QStringLiteral("cannot copy the populated database"));
        startShown();
        return loc;
    }

    static void startShown()
    {
        startProgram();
        MainForm->show();
        MainForm->activateWindow();
        if (!QTest::qWaitForWindowActive(MainForm))
            wmtest::fail(QStringLiteral("the main window did not become active"));
    }

    // Runs a backup from the menu; the completed message is closed with "No thanks, just exit".
    QString backupThroughMenu(QStringList* shown = nullptr)
    {
        ModalScope modal([&](QDialog& d) {
            if (shown)
                *shown << d.objectName();
            auto* done = qobject_cast<TBackupCompletedMssgDlg*>(&d);
            if (!done)
                return int(QDialog::Rejected);
            if (shown)
                *shown << done->Label1->text();
            showModal(d);
            QTest::mouseClick(done->btnExit, Qt::LeftButton);
            return d.result();
        });
        chooseBackupItem(QStringLiteral("BackupDatabase1"));
        return folder->file(backup::backupFileName());
    }

private slots:
    void init()
    {
        folder = std::make_unique<TestProgramFolder>();
        folder->writeLogo();
        rec = std::make_unique<RecordingUi>();
    }
    void cleanup()
    {
        if (MainForm)
            stopProgram();
        rec.reset();
        folder.reset();
        serverDir.reset();
    }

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
        // A backup of an earlier day that never completed goes at the next backup.
        folder->write(QStringLiteral("Wardmere20200101.gbk.part"), "cut short");
        folder->write(QStringLiteral("notes.part"), "someone's");

        QStringList shown;
        QStringList partModes;
        QTimer watchPart;
        watchPart.setInterval(1);
        connect(&watchPart, &QTimer::timeout, this, [&] {
            const QString part = folder->file(backup::backupFileName() + QStringLiteral(".part"));
            if (QFile::exists(part))
                partModes << modeOf(part);
        });
        watchPart.start();
        const QString file = backupThroughMenu(&shown);
        watchPart.stop();
        QVERIFY(QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
        QCOMPARE(modeOf(file), QStringLiteral("600"));
        partModes.removeDuplicates();
        QCOMPARE(partModes, QStringList{QStringLiteral("600")}); // seen while the backup ran
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("Wardmere20200101.gbk.part"))));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("notes.part"))));
        QCOMPARE(MainForm->LastBackupFileName, backup::backupFileName());
        QCOMPARE(shown, (QStringList{QStringLiteral("BackupCompletedMssgDlg"),
                                     TBackupCompletedMssgDlg::messageText(backup::backupFileName())}));
        QVERIFY(!BackupMsgDlg);
        const QString backupLog = QString::fromUtf8(folder->read(backup::kBackupLog));
        QVERIFY2(backupLog.contains(QStringLiteral("Backup completed")), qPrintable(backupLog));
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
        // "part folder": the temporary name is taken by a folder, so the backup
        // cannot be written but the earlier file could still be deleted.
        QTest::newRow("single-user, part name taken by a folder") << false << "part folder";
        QTest::newRow("multi-user, part name taken by a folder") << true << "part folder";
        QTest::newRow("multi-user, folder not writable") << true << "read-only";
        QTest::newRow("multi-user, disk full part-way") << true << "part-way";
    }
    // A second backup the same day replaces the first only when it completes.
    void failedBackupKeepsTheEarlierFile()
    {
        QFETCH(bool, server);
        QFETCH(QString, fault);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        startOn(server);
        const QString file = backupThroughMenu();
        const QByteArray earlier = folder->read(QFileInfo(file).fileName());
        QVERIFY(earlier.size() > 200000);
        const QString part = file + QStringLiteral(".part");
        std::unique_ptr<ReadOnlyFolder> locked;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        if (fault == QLatin1String("part-way")) {
            // No file of this process may grow past 64 KB.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        } else if (fault == QLatin1String("part folder")) {
            QVERIFY(QDir().mkdir(part));
        } else {
            locked = std::make_unique<ReadOnlyFolder>(folder->path());
            if (!locked->holds())
                WM_SKIP("cannot make a folder read-only here");
        }
        rec->answers << Btn::Yes; // see the log
        QStringList shown;
        backupThroughMenu(&shown);
        setrlimit(RLIMIT_FSIZE, &old);
        locked.reset();
        QVERIFY(shown.isEmpty()); // no success message
        QCOMPARE(rec->prompts.size(), 1);
        QVERIFY2(rec->prompts[0].text.startsWith(QStringLiteral("The backup did not complete.")),
                 qPrintable(rec->prompts[0].text));
        QVERIFY(rec->prompts[0].text.endsWith(QStringLiteral("Do you want to see the \"Backup Log\"?")));
        QCOMPARE(rec->opened, QList<QUrl>{QUrl::fromLocalFile(folder->file(backup::kBackupLog))});
        QVERIFY(folder->read(QFileInfo(file).fileName()) == earlier);
        if (fault == QLatin1String("part folder")) {
            QVERIFY(QFileInfo(part).isDir());
            QVERIFY(QDir().rmdir(part)); // still empty
        }
        QVERIFY(!QFile::exists(part));
        QVERIFY(QString::fromUtf8(folder->read(backup::kBackupLog)).contains(QStringLiteral("The backup failed")));
        QVERIFY(!BackupMsgDlg);
    }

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
        QTest::newRow("existing file on the server") << true << "Wardmere20250307.gbk"
                                                     << "Wardmere20250307.gdb"
                                                     << "already exists. A restore never writes over an existing file";
        QTest::newRow("the database in use on the server") << true << "wmmain.gbk"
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
            return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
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
            QCOMPARE(rec->prompts[0].text, QStringLiteral("The restore was cancelled; no database was created."));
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
            for (const QFileInfo& f : QDir(serverDir->path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                if (f.fileName() != QLatin1String("wmmain.gdb"))
                    bytes += f.size();
            return bytes;
        };
        QTimer press;
        press.setInterval(0);
        connect(&press, &QTimer::timeout, this, [&] {
            // Pressed once the service has begun writing the new database.
            if (BackupMsgDlg && BackupMsgDlg->btnCancel->isVisible() && BackupMsgDlg->btnCancel->isEnabled() &&
                written() > 0)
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
        QVERIFY2(rec->prompts[0].text.startsWith(cancel ? QStringLiteral("The restore was cancelled; no database")
                                                        : QStringLiteral("The restore did not complete.")),
                 qPrintable(rec->prompts[0].text));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(written(), 0); // nothing of the restore's is left under any name
        QVERIFY2(QString::fromUtf8(folder->read(backup::kRestoreLog)).contains(QStringLiteral("was removed from the "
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
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(rec->prompts.size(), 1);
        QVERIFY2(rec->prompts[0].text.contains(QStringLiteral("is not a regular file")), qPrintable(rec->prompts[0].text));
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("pipe.gdb"))));
        QVERIFY(!BackupMsgDlg);
    }

    // A backup whose name, or whose folder's name, is not valid UTF-8 restores
    // (the program gets the name with replacement characters; the file and the
    // folder are found by their own bytes).
    void restoreOfANameThatIsNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("folderName"); // made in the program folder; empty: the program folder
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("restoredName");
        QTest::newRow("file name") << QByteArray() << QByteArray("Wardm\xe9re.gbk")
                                   << QByteArray("Wardm\xef\xbf\xbdre.gdb");
        QTest::newRow("folder name") << QByteArray("b\xe9k") << QByteArray("Lat.gbk") << QByteArray("Lat.gdb");
    }
    void restoreOfANameThatIsNotUtf8()
    {
        QFETCH(QByteArray, folderName);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, restoredName);
        Umask umask022(022);
        startOn(false);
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
        struct stat st {};
        QCOMPARE(::stat((rawFolder + restoredName).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // A file that appears at the target while the restore runs (another user's
    // database) is left as it is and named; the restore keeps nothing of its own.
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
        startOn(server);
        const QString made = backupThroughMenu();
        const QString targetFolder = server ? serverDir->path() + QLatin1Char('/') : folder->path();
        const QString target = targetFolder + QFileInfo(made).completeBaseName() + QStringLiteral(".gdb");
        const QStringList before = QDir(targetFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                QDir::NoDotAndDotDot);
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
        QCOMPARE(rec->prompts.size(), 1);
        const QString text = rec->prompts[0].text;
        QVERIFY2(text.contains(QStringLiteral("appeared while the restore ran")) &&
                     text.contains(QDir::toNativeSeparators(server ? QStringLiteral("%1:%2").arg(testServerHost(), target)
                                                                   : target)),
                 qPrintable(text));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("another user's database"));
        QStringList after = QDir(targetFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot);
        after.removeAll(QFileInfo(target).fileName());
        after.removeAll(backup::kRestoreLog);
        QStringList expected = before;
        expected.removeAll(backup::kRestoreLog);
        QCOMPARE(after, expected); // nothing of the restore's own is left
        QVERIFY(!BackupMsgDlg);
    }

    // The child half of restoreKilledPartWay: a slowed restore of the backup
    // named in its environment, in the program folder named there. In a normal
    // run it does nothing.
    void childRestore()
    {
        const QString backupFile = qEnvironmentVariable("WM_CHILD_RESTORE");
        if (backupFile.isEmpty())
            return;
        setProgramFolder(qEnvironmentVariable("WM_CHILD_FOLDER"));
        startShown();
        QTimer slow;
        slow.setInterval(0);
        connect(&slow, &QTimer::timeout, this, [] {
            if (BackupMsgDlg)
                QThread::msleep(20);
        });
        slow.start();
        rec->files << backupFile;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
    }

    // A restore killed part-way leaves nothing under the finished name, and the
    // next restore of the backup succeeds.
    void restoreKilledPartWay()
    {
        startOn(false);
        const QString made = backupThroughMenu();
        const QString target = folder->file(QFileInfo(made).completeBaseName() + QStringLiteral(".gdb"));
        // The bytes of new databases anywhere in the folder, wherever the restore writes.
        const auto restoredBytes = [&] {
            qint64 bytes = 0;
            QDirIterator it(folder->path(), {QStringLiteral("*.gdb")}, QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                if (it.fileName() != QLatin1String("wmmain.gdb"))
                    bytes += it.fileInfo().size();
            }
            return bytes;
        };
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WM_CHILD_RESTORE"), made);
        env.insert(QStringLiteral("WM_CHILD_FOLDER"), folder->path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRestore")});
        QVERIFY(child.waitForStarted());
        bool killed = false;
        QElapsedTimer waited;
        waited.start();
        while (!killed && waited.elapsed() < 60000 && child.state() == QProcess::Running) {
            if (restoredBytes() > 1024 * 1024) {
                ::kill(pid_t(child.processId()), SIGKILL);
                killed = true;
            }
            QThread::msleep(2);
        }
        child.waitForFinished();
        QVERIFY2(killed, child.readAll().constData());
        QVERIFY(!QFile::exists(target));

        MainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        rec->files << made;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
        QCOMPARE(modeOf(target), QStringLiteral("600"));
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

WM_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
