#pragma once
// What the backup and restore tests share: a populated program database, the
// program started on it in either mode, the "Backup" menu clicked as a person
// does, what a database holds, and the program run again in a child process.
#include "AppMain.h"
#include "BackupCompletedMssgDlg.h"
#include "BackupRestore.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "MainForm.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "TestProgramFolder.h"
#include "WmTest.h"

#include "BackupMsgDlg.h"
#include "Errors.h"
#include "Firebird.h"
#include "Program.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace backuptest {

const QString kAdmin = QStringLiteral("admin");
const QString kSecret = QStringLiteral("secret");
inline const QString kRestored = QStringLiteral(
    "Success!  Your Wardmere Database has been successfully restored. See \"Restore Log\" for details.");

// A program database with a table of awkward values besides the schema's seed rows.
inline void createPopulated(const fb::Location& loc)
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
            QByteArray pic(i == 7 ? 400000 : 64 * i,
                           Qt::Uninitialized); // one large enough to span many writes
            for (char& c : pic)
                c = char(rnd.bounded(256));
            q.addBindValue(i);
            q.addBindValue(i % 5 == 0 ? QVariant()
                                      : QVariant(QStringLiteral("M\u00fcller \u2013 \u014cta '%1'").arg(i)));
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

// Adds `count` properties to a program database, each with three addresses, a
// manager and the manager's phone, as an agency's file holds them.
inline void addProperties(const fb::Location& loc, int count)
{
    const QString name = QStringLiteral("properties");
    {
        QSqlDatabase db = fb::open(name, loc);
        fb::executeImmediateBatch(
            db, {
                    "INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (901, 'South')",
                    "INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (911, 901, 'South 1')",
                    "INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (921, 'Apartments')",
                    "INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (931, "
                    "'Active')",
                });
        fb::executeImmediate(db, QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 0; DECLARE P INTEGER; DECLARE A INTEGER; DECLARE FIRST_A INTEGER;
DECLARE E INTEGER; DECLARE PH INTEGER; DECLARE K INTEGER;
BEGIN
  WHILE (I < %1) DO BEGIN
    P = GEN_ID(GEN_PROPERTY_ID, 1);
    INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID, NUM_UNITS)
      VALUES (:P, 'Property ' || LPAD(:I, 6, '0'), 901, 911, 921, 931, MOD(:I, 300));
    K = 0;
    WHILE (K < 3) DO BEGIN
      A = GEN_ID(GEN_PROP_ADDRESS_ID, 1);
      IF (K = 0) THEN FIRST_A = A;
      INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE)
        VALUES (:A, :P, (100 + :K * 2) || ' Street ' || LPAD(:I, 6, '0'), 'Springfield', 'IL', '62701');
      K = K + 1;
    END
    E = GEN_ID(GEN_ENTITY_ID, 1);
    PH = GEN_ID(GEN_PHONE_ID, 1);
    INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, PRIMARY_PHONE_ID)
      VALUES (:E, 'Pat', 'Manager ' || LPAD(:I, 6, '0'), 3, :PH);
    INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER)
      VALUES (:PH, 2, :E, 'Office', '555-' || LPAD(:I, 6, '0'));
    INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3);
    UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :FIRST_A, PRIMARY_MANAGER_ID = :E WHERE PROPERTY_ID = :P;
    I = I + 1;
  END
END)")
                                     .arg(count));
    }
    fb::close(name);
}

// Every user table's row count and a checksum over all its rows (in any order),
// and every generator's value.
inline QMap<QString, QString> contents(const fb::Location& loc)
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
            result.insert(table,
                          QStringLiteral("%1 rows %2")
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
inline void chooseBackupItem(const QString& item)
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
inline QStringList childCommandLines()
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
        QFile::setPermissions(path_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
inline QString modeOf(const QString& path)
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

// Every entry of a folder, hidden ones too, sorted.
inline QStringList entriesOf(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// What a backup file holds, restored into the new database `scratch`; an
// "error" entry when it does not restore.
inline QMap<QString, QString> restoredContents(const QString& backupFile, const QString& scratch)
{
    fb::Location loc;
    loc.path = scratch;
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        return {{QStringLiteral("error"), in.errorString()}};
    try {
        fb::restoreDatabase(in, loc);
    } catch (...) {
        return {{QStringLiteral("error"), currentExceptionText()}};
    }
    return contents(loc);
}

// This process takes the ids of the account "daemon" for its lifetime (root
// gets them back at the end), as a person's program beside a server that runs
// under an account of its own; the program folder is given to that account.
class AsAnotherAccount {
public:
    explicit AsAnotherAccount(const QString& programFolder)
    {
        const passwd* pw = ::getpwnam("daemon");
        if (::geteuid() != 0 || !pw)
            return;
        bool given = ::chown(QFile::encodeName(programFolder).constData(), pw->pw_uid, pw->pw_gid) == 0;
        QDirIterator it(programFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            given = ::lchown(QFile::encodeName(it.next()).constData(), pw->pw_uid, pw->pw_gid) == 0 && given;
        switched_ = given && ::setegid(pw->pw_gid) == 0 && ::seteuid(pw->pw_uid) == 0;
    }
    ~AsAnotherAccount()
    {
        if (switched_) {
            ::seteuid(0);
            ::setegid(0);
        }
    }
    AsAnotherAccount(const AsAnotherAccount&) = delete;
    AsAnotherAccount& operator=(const AsAnotherAccount&) = delete;
    bool holds() const { return switched_; }

private:
    bool switched_ = false;
};

class BackupFixture {
public:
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

    // The same with `properties` properties added (addProperties), made once.
    QString templateDb(int properties)
    {
        if (properties == 0)
            return templateDb();
        const QString path = templateDir.filePath(QStringLiteral("properties-%1.gdb").arg(properties));
        if (!QFile::exists(path)) {
            if (!QFile::copy(templateDb(), path))
                wmtest::fail(QStringLiteral("cannot copy the populated database"));
            fb::Location loc;
            loc.path = path;
            addProperties(loc, properties);
        }
        return path;
    }

    // Starts the program in the mode asked for, on a copy of the populated
    // database with `properties` properties added; the database it works on.
    fb::Location startOn(bool server, int properties = 0)
    {
        const fb::Location loc = placeOn(server, properties);
        startShown();
        return loc;
    }

    // The same without starting the program: the settings file names the
    // copy, on the server in `serverFolder` of a folder of the test's own.
    fb::Location placeOn(bool server, int properties = 0, const QString& serverFolder = {})
    {
        fb::Location loc;
        if (server) {
            serverDir = std::make_unique<QTemporaryDir>();
            if (!serverFolder.isEmpty() && !QDir(serverDir->path()).mkdir(serverFolder))
                wmtest::fail(QStringLiteral("cannot make the server's folder"));
            loc.host = testServerHost();
            loc.password = testServerPassword();
            loc.path = QDir(serverDir->path())
                           .filePath(serverFolder.isEmpty() ? QStringLiteral("wmmain.gdb")
                                                            : serverFolder + QStringLiteral("/wmmain.gdb"));
            folder->write(
                QStringLiteral("Wardmere.ini"),
                QStringLiteral("[DATABASE]\nDBName=%1\nUsername=SYSDBA\nLoginPrompt=0\nPassword=%2\n")
                    .arg(loc.connectString(), loc.password)
                    .toUtf8());
        } else {
            folder->write(QStringLiteral("gds32.dll"));
            folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\n");
            loc.path = folder->file(QStringLiteral("wmmain.gdb"));
        }
        if (!QFile::copy(templateDb(properties), loc.path))
            wmtest::fail(QStringLiteral("cannot copy the populated database"));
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

    void initFixture()
    {
        folder = std::make_unique<TestProgramFolder>();
        folder->writeLogo();
        rec = std::make_unique<RecordingUi>();
    }
    void cleanupFixture()
    {
        if (MainForm)
            stopProgram();
        rec.reset();
        folder.reset();
        serverDir.reset();
    }

    // Starts this test program again as a child that runs the slot `function`
    // of its child class (BACKUP_TEST_MAIN), in this test's program folder,
    // with `env` added to its environment.
    void startChild(QProcess& child, const QString& function, const QMap<QString, QString>& env = {}) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("WM_CHILD_RUN"), QStringLiteral("1"));
        e.insert(QStringLiteral("WM_CHILD_FOLDER"), folder->path());
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {function});
        if (!child.waitForStarted())
            wmtest::fail(QStringLiteral("the child program did not start"));
    }
};

// The program as a child process of a test runs it: in the parent's program
// folder, in the mode asked for, shown and active, its prompts answered "No".
struct ChildProgram {
    RecordingUi rec;
    explicit ChildProgram(bool singleUser = false)
    {
        const QString dir = qEnvironmentVariable("WM_CHILD_FOLDER");
        setProgramFolder(dir);
        setSingleUserMode(singleUser);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QDir(dir).filePath(QStringLiteral(".config")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QDir(dir).filePath(QStringLiteral(".config")));
        rec.defaultAnswer = int(Btn::No);
        rec.expectPrompts();
        BackupFixture::startShown();
    }
    ~ChildProgram()
    {
        if (MainForm)
            stopProgram();
    }
};

} // namespace backuptest

// The test program's main: a child started by startChild runs its child class instead.
#define BACKUP_TEST_MAIN(TestObject, ChildObject)                                                            \
    WM_TEST_MAIN_WITH(                                                                                       \
        TestObject, QTEST_MAIN_SETUP() if (qEnvironmentVariableIsSet("WM_CHILD_RUN")) {                      \
            ChildObject child;                                                                               \
            return QTest::qExec(&child, argc, argv);                                                         \
        })
