// The "Backup" menu's restore through the server's services, embedded and on a
// server: refusals, failures and cancels that leave nothing, any legal name, a
// file that appears meanwhile, a restore killed part-way, a server under an
// account of its own, and a restore that cannot start.
#include "BackupFixture.h"
#include "OutsideFiles.h"
#include "PrivateServer.h"
#include "TestBounds.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

using namespace backuptest;

namespace {

// Another account ("nobody") in a child process, in a folder it shares with
// this one: it may first plant a look-alike of a restore's leftovers there (a
// lock file and a folder beside it holding `files`), and, when told, swaps the
// folder `swap` for a link to `target`.
class OtherAccount {
public:
    OtherAccount(const QByteArray& plant, const QList<QByteArray>& files, const QByteArray& swap,
                 const QByteArray& target)
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::pipe2(ask_, O_CLOEXEC) != 0 || ::pipe2(answer_, O_CLOEXEC) != 0)
            return;
        QList<QByteArray> planted;
        for (const QByteArray& name : files)
            planted << plant + ".d/" + name;
        const QByteArray moved = swap + "-moved";
        const QByteArray folder = plant + ".d";
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        pid_ = ::fork();
        // Each end only where it is used: the child ends once this one closes its end.
        int& unused1 = pid_ != 0 ? ask_[0] : ask_[1];
        int& unused2 = pid_ != 0 ? answer_[1] : answer_[0];
        for (int* fd : {&unused1, &unused2}) {
            ::close(*fd);
            *fd = -1;
        }
        if (pid_ != 0)
            return;
        // The child: system calls only.
        char c = 'r';
        bool ok = ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, gid, gid, gid) == 0 &&
                  ::syscall(SYS_setresuid, uid, uid, uid) == 0;
        if (ok && !plant.isEmpty()) {
            const int lock = ::open(plant.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ok = lock >= 0 && ::close(lock) == 0 && ::mkdir(folder.constData(), 0777) == 0;
            for (const QByteArray& file : planted) {
                const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ok = ok && fd >= 0 && ::close(fd) == 0;
            }
        }
        if (!ok)
            c = 'e';
        if (::write(answer_[1], &c, 1) != 1 || !ok)
            ::_exit(1);
        while (::read(ask_[0], &c, 1) == 1) {
            c = ::rename(swap.constData(), moved.constData()) == 0 &&
                        ::symlink(target.constData(), swap.constData()) == 0
                    ? 'k'
                    : 'e';
            if (::write(answer_[1], &c, 1) != 1)
                break;
        }
        ::_exit(0);
    }
    ~OtherAccount()
    {
        for (int fd : {ask_[0], ask_[1], answer_[0], answer_[1]})
            if (fd >= 0)
                ::close(fd);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    OtherAccount(const OtherAccount&) = delete;
    OtherAccount& operator=(const OtherAccount&) = delete;

    // True once the child has planted what it was to plant.
    bool ready() { return pid_ > 0 && answer() == 'r'; }
    // Asks for the swap and waits for it.
    bool swapNow()
    {
        const char c = 's';
        return ::write(ask_[1], &c, 1) == 1 && answer() == 'k';
    }

private:
    int ask_[2] = {-1, -1};
    int answer_[2] = {-1, -1};
    pid_t pid_ = -1;

    char answer()
    {
        pollfd p{answer_[0], POLLIN, 0};
        char c = 0;
        if (::poll(&p, 1, testbounds::time(10000)) != 1 || ::read(answer_[0], &c, 1) != 1)
            return 0;
        return c;
    }
};

// Runs the hook before each removal of a leftover for its lifetime.
struct BeforeRemoval {
    explicit BeforeRemoval(std::function<void(const QByteArray&)> hook)
    {
        outsidefiles::setBeforeRemovalForTests(std::move(hook));
    }
    ~BeforeRemoval() { outsidefiles::setBeforeRemovalForTests({}); }
};

} // namespace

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
        // What the restore writes besides the database in use, wherever it
        // writes it (or only the databases: what the server writes).
        const auto written = [&](bool databases = false) {
            qint64 bytes = 0;
            for (const QFileInfo& f :
                 QDir(serverDir->path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                if (f.fileName() != QLatin1String("wmmain.gdb") &&
                    (!databases || f.fileName().endsWith(QLatin1String(".gdb"))))
                    bytes += f.size();
            return bytes;
        };
        QTimer press;
        press.setInterval(0);
        connect(&press, &QTimer::timeout, this, [&] {
            // Pressed once the service has begun writing the new database.
            if (BackupMsgDlg && BackupMsgDlg->btnCancel->isVisible() &&
                BackupMsgDlg->btnCancel->isEnabled() && written(true) > 0)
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

    void damagedBackupIsNeverASuccess_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("damage");
        // One byte changed: the engine restores some of these without a word and with rows missing.
        QTest::newRow("a byte at the start") << false << "byte at 64";
        QTest::newRow("a byte in the middle") << false << "byte in the middle";
        QTest::newRow("a byte of PROPERTY's data") << false << "byte in Property 001500";
        QTest::newRow("a byte of PROP_ADDRESS's data") << false << "byte in 104 Street 002250";
        QTest::newRow("a byte of ENTITY's data") << false << "byte in Manager 001750";
        QTest::newRow("a byte of GEN_PHONES's data")
            << false << "byte in -002468"; // "555-" is stored as a run
        QTest::newRow("a byte in the middle, test server") << true << "byte in the middle";
        QTest::newRow("truncated") << false << "cut";
        QTest::newRow("zero length") << false << "empty";
        // The file as written, but its check says the backup held a row more
        // than the restore brings back.
        QTest::newRow("fewer rows restored than its check holds") << false << "check";
    }
    // A backup of a few thousand properties, damaged after the program wrote
    // it: refused before its restore, or, when the rows restored are fewer
    // than the backup's, told so and not kept; never "successfully restored".
    void damagedBackupIsNeverASuccess()
    {
        QFETCH(bool, server);
        QFETCH(QString, damage);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        startOn(server, 3000);
        const QString made = backupThroughMenu();
        QByteArray bytes = folder->read(QFileInfo(made).fileName());
        const QString check = made + QStringLiteral(".check");
        if (damage.startsWith(QLatin1String("byte"))) {
            qsizetype at = bytes.size() / 2;
            if (damage == QLatin1String("byte at 64"))
                at = 64;
            else if (damage.startsWith(QLatin1String("byte in ")) &&
                     damage != QLatin1String("byte in the middle"))
                at = bytes.indexOf(damage.mid(8).toLatin1());
            QVERIFY(at > 0); // a row's text is found in its table's data
            at += 5;
            bytes[at] = char(bytes[at] ^ 0x5a);
        } else if (damage == QLatin1String("cut")) {
            bytes.truncate(bytes.size() * 2 / 3);
        } else if (damage == QLatin1String("empty")) {
            bytes.clear();
        } else {
            QByteArray text = folder->read(QFileInfo(check).fileName());
            QVERIFY2(text.contains("\nrows\tPROPERTY\t3000\n"), text.constData());
            folder->write(QFileInfo(check).fileName(),
                          text.replace("\nrows\tPROPERTY\t3000\n", "\nrows\tPROPERTY\t3001\n"));
        }
        folder->write(QFileInfo(made).fileName(), bytes);
        const QString targetFolder = server ? serverDir->path() + QLatin1Char('/') : folder->path();
        const QString target = targetFolder + QFileInfo(made).completeBaseName() + QStringLiteral(".gdb");
        rec->files << made;
        rec->answers << Btn::No; // the log is not wanted
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        if (damage == QLatin1String("check"))
            QCOMPARE(rec->promptTexts(),
                     QStringList{
                         QStringLiteral(
                             "The restore did not complete.\n\nThe restored database would not be whole, so "
                             "it was not kept. Tables with rows missing:\n\nPROPERTY: 3000 of 3001 rows\n\n"
                             "The backup file \"%1\" may be damaged; please restore another backup.\n\n"
                             "Do you want to see the \"Restore Log\"?")
                             .arg(QDir::toNativeSeparators(made))});
        else
            QCOMPARE(rec->promptTexts(),
                     QStringList{
                         QStringLiteral("The backup file \"%1\" is damaged: it is no longer as this program "
                                        "wrote it (it differs from its check, \"%2\"). It was not restored; "
                                        "please restore another backup.")
                             .arg(QDir::toNativeSeparators(made), QDir::toNativeSeparators(check))});
        QVERIFY(!QFile::exists(target));
        QVERIFY(!BackupMsgDlg);
    }

    void backupAndRestoreUnderACLocale_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("single-user") << false;
        QTest::newRow("multi-user, the database in a folder \"caf\u00e9\", test server") << true;
    }
    // Under a C locale names that are not plain ASCII reach the engine and the
    // server as they are: the program backs up a database whose folder has
    // one, and restores a backup named "café.gbk" into "café.gdb".
    void backupAndRestoreUnderACLocale()
    {
        QFETCH(bool, server);
        if (server)
            WM_REQUIRE(!testServerHost().isEmpty(), "no test database server (run ./test)");
        const fb::Location loc = placeOn(server, 0, QStringLiteral("caf\u00e9"));
        QTemporaryDir meet;
        QProcess child;
        startChild(
            child, QStringLiteral("backUpAndRestoreUnderCLocale"),
            {{QStringLiteral("LC_ALL"), QStringLiteral("C")},
             {QStringLiteral("LANG"), QStringLiteral("C")},
             {QStringLiteral("WM_CHILD_SINGLE_USER"), server ? QStringLiteral("0") : QStringLiteral("1")},
             {QStringLiteral("WM_CHILD_MEET"), meet.path()}});
        QVERIFY(child.waitForFinished(testbounds::time(120000)));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitCode() == 0, output.constData());
        QFile told(meet.filePath(QStringLiteral("told")));
        QVERIFY2(told.open(QIODevice::ReadOnly), output.constData());
        QCOMPARE(QString::fromUtf8(told.readAll()), QStringLiteral("completed|") + kRestored);
        fb::Location restored = loc;
        restored.path = QFileInfo(loc.path).absolutePath() + QStringLiteral("/caf\u00e9.gdb");
        QCOMPARE(contents(restored), contents(loc));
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
        QTest::newRow("file name not UTF-8")
            << false << QByteArray() << QByteArray("Wardm\xe9re.gbk") << QByteArray("Wardm\xe9re.gdb");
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

    void anotherAccountsSwapInTheCleanUp_data()
    {
        QTest::addColumn<bool>("plant");
        // A folder shared by a group, as a team keeps backups: sticky, so each keeps its own files.
        QTest::newRow("another account's look-alike of a leftover, its folder swapped") << true;
        // Not sticky: another member may rename this account's files there.
        QTest::newRow("this account's leftover, its folder swapped by another account") << false;
    }
    // The clean-up before a restore in a folder another account may write in:
    // another account's look-alike of a leftover (a lock file and a folder of
    // files beside it) is left as it is, and when the other account swaps a
    // leftover's folder for a link to this account's private folder at the
    // first removal, nothing outside the leftover's own folder is removed. The
    // restore goes on, and the log names nothing it did not remove.
    void anotherAccountsSwapInTheCleanUp()
    {
        QFETCH(bool, plant);
        if (::geteuid() != 0)
            WM_SKIP("only root can run a child under another account here");
        startOn(false);
        const QString made = backupThroughMenu();
        QTemporaryDir shared;
        const group* nogroup = ::getgrgid(::getpwnam("nobody")->pw_gid);
        QVERIFY(nogroup);
        const QByteArray sharedPath = QFile::encodeName(shared.path()) + '/';
        QCOMPARE(::chown(sharedPath.constData(), 0, nogroup->gr_gid), 0);
        QCOMPARE(::chmod(sharedPath.constData(), plant ? 01770 : 0770), 0);
        const QString backupFile = shared.filePath(QFileInfo(made).fileName());
        QVERIFY(QFile::copy(made, backupFile));
        // The name a restore's database has in its own folder while it is written.
        const QByteArray database = "restore.gdb";

        // This account's private folder, holding files of the names the
        // leftover's folder holds.
        QTemporaryDir own;
        QList<QByteArray> names{database};
        for (int i = 0; i < 50; ++i)
            names << "f" + QByteArray::number(i);
        for (const QByteArray& name : names) {
            QFile f(own.filePath(QFile::decodeName(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the person's " + name);
        }
        const auto ownIntact = [&] {
            for (const QByteArray& name : names) {
                QFile f(own.filePath(QFile::decodeName(name)));
                if (!f.open(QIODevice::ReadOnly) || f.readAll() != "the person's " + name)
                    return false;
            }
            return true;
        };

        QByteArray leftover;
        if (plant) {
            leftover = sharedPath + ".Wardmere-restore-Plant0";
        } else {
            // A restore of this account's killed part-way leaves its files there.
            QTemporaryDir meet;
            QProcess child;
            startChild(child, QStringLiteral("restoreUntilKilled"),
                       {{QStringLiteral("WM_CHILD_RESTORE"), backupFile},
                        {QStringLiteral("WM_CHILD_MEET"), meet.path()}});
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(meet.filePath(QStringLiteral("held"))) ||
                                         child.state() != QProcess::Running,
                                     testbounds::time(60000));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            for (const QString& name : entriesOf(shared.path()))
                if (name.endsWith(QLatin1String(".d")))
                    leftover = sharedPath + QFile::encodeName(name.chopped(2));
            QVERIFY(!leftover.isEmpty());
            QVERIFY(QFileInfo::exists(QFile::decodeName(leftover + ".d/" + database)));
            MainForm->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(MainForm));
        }
        OtherAccount other(plant ? leftover : QByteArray(), names, leftover + ".d",
                           QFile::encodeName(own.path()));
        QVERIFY(other.ready());
        bool swapped = false;
        BeforeRemoval swapAtTheFirst([&](const QByteArray& name) {
            if (!swapped && names.contains(name.mid(name.lastIndexOf('/') + 1)))
                swapped = other.swapNow();
        });
        rec->files << backupFile;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
        QVERIFY(ownIntact());
        const QString log = QString::fromUtf8(folder->read(backup::kRestoreLog));
        if (plant) {
            QVERIFY(!swapped);
            QVERIFY(QFileInfo(QFile::decodeName(leftover)).isFile());
            QStringList planted = entriesOf(QFile::decodeName(leftover + ".d"));
            QStringList expected;
            for (const QByteArray& name : names)
                expected << QFile::decodeName(name);
            expected.sort();
            QCOMPARE(planted, expected);
            QVERIFY2(!log.contains(QStringLiteral("Removed")), qPrintable(log));
        } else {
            QVERIFY(swapped);
        }
        QFile::remove(QFile::decodeName(leftover + ".d")); // the link, before the folder goes
    }

    // A server under an account of its own with its data folder that account's
    // only (0770), as a packaged server keeps it, and the program under another
    // account: the program cannot rename in that folder, so the server writes
    // the restored database under its name itself. A restore of a cut backup
    // leaves nothing there; a database an unfinished restore left at the name
    // is told in the program's words and left as it is; the backup then
    // restores once it is gone.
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
        const QString made = folder->file(QStringLiteral("Wardmere20250307.gbk"));
        fb::Location restored = loc;
        restored.path = server.data + QStringLiteral("/Wardmere20250307.gdb");
        // Runs the program under the other account for one step.
        const auto asTheProgram = [&](const std::function<void()>& step) {
            AsAnotherAccount program(folder->path());
            QVERIFY(program.holds());
            QVERIFY(::euidaccess(QFile::encodeName(server.data).constData(), W_OK) != 0);
            startShown();
            step();
            stopProgram();
        };

        QByteArray whole;
        asTheProgram([&] {
            const QString written = backupThroughMenu();
            QVERIFY(QFile::rename(written, made));
            QVERIFY(QFile::rename(written + QStringLiteral(".check"), made + QStringLiteral(".check")));
            whole = folder->read(QFileInfo(made).fileName());
            folder->write(QStringLiteral("Cut.gbk"), whole.left(whole.size() / 2));
            rec->files << folder->file(QStringLiteral("Cut.gbk"));
            rec->answers << Btn::No; // the log is not wanted
            chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        });
        QCOMPARE(rec->prompts.size(), 1);
        QVERIFY2(rec->prompts[0].text.startsWith(QStringLiteral("The restore did not complete.")),
                 qPrintable(rec->prompts[0].text));
        QCOMPARE(entriesOf(server.data), QStringList{QStringLiteral("wmmain.gdb")});
        rec->clear();

        // What a restore that never finished leaves at the name: the server's
        // half-made database.
        {
            QBuffer cut;
            cut.setData(whole.left(whole.size() / 2));
            QVERIFY(cut.open(QIODevice::ReadOnly));
            bool failed = false;
            try {
                fb::restoreDatabase(cut, restored);
            } catch (const DbError&) {
                failed = true;
            }
            QVERIFY(failed);
        }
        const qint64 unfinishedSize = QFileInfo(restored.path).size();
        QVERIFY(unfinishedSize > 0);
        asTheProgram([&] {
            rec->files << made;
            chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        });
        QCOMPARE(
            rec->promptTexts(),
            QStringList{QStringLiteral("The server already has a database \"%1\", shut down: most likely one "
                                       "left by a restore that did not finish, which is not whole. A restore "
                                       "never writes over a database: have that file removed on the server, "
                                       "then restore again.")
                            .arg(restored.connectString())});
        // Left as it was: there, and still shut down.
        QCOMPARE(QFileInfo(restored.path).size(), unfinishedSize);
        QVERIFY(fb::headerShutdown(restored) != fb::Shutdown::Online);
        QVERIFY(QFile::remove(restored.path));
        rec->clear();

        asTheProgram([&] {
            rec->files << made;
            chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        });
        QCOMPARE(rec->promptTexts(), QStringList{kRestored});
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

    // The child half of backupAndRestoreUnderACLocale: the program, under the
    // environment's C locale, backs up, copies the backup (and its check) to
    // "café.gbk" and restores that; what it was told goes into "told" in the
    // folder WM_CHILD_MEET.
    void backUpAndRestoreUnderCLocale()
    {
        ChildProgram program(qEnvironmentVariable("WM_CHILD_SINGLE_USER") == QLatin1String("1"));
        QStringList told;
        {
            ModalScope modal([&](QDialog& d) {
                auto* done = qobject_cast<TBackupCompletedMssgDlg*>(&d);
                if (!done)
                    return int(QDialog::Rejected);
                told << QStringLiteral("completed");
                showModal(d);
                QTest::mouseClick(done->btnExit, Qt::LeftButton);
                return d.result();
            });
            chooseBackupItem(QStringLiteral("BackupDatabase1"));
        }
        told << program.rec.promptTexts();
        program.rec.clear();
        const QString made = programFolder() + backup::backupFileName();
        const QString name = programFolder() + QStringLiteral("caf\u00e9.gbk");
        QVERIFY(QFile::copy(made, name));
        QVERIFY(QFile::copy(made + QStringLiteral(".check"), name + QStringLiteral(".check")));
        program.rec.files << name;
        chooseBackupItem(QStringLiteral("RestoreDatabase1"));
        told << program.rec.promptTexts();
        QSaveFile out(QDir(qEnvironmentVariable("WM_CHILD_MEET")).filePath(QStringLiteral("told")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(told.join(QLatin1Char('|')).toUtf8());
        QVERIFY(out.commit());
    }
};

BACKUP_TEST_MAIN(TestRestore, RestoreChildren)
#include "tst_restore.moc"
