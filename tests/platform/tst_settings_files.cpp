/*
 * Checks the settings-file reader and writer and the folder lookups around them. An IniFile is
 * built from a path, read with readString or readBool, and changed with writeString; nothing
 * reaches disk until save, so each write test calls save before reading the bytes back. Reads
 * ignore the case of section and key, and writes keep the file's other lines, line endings and
 * encoding. tempFolder and findServerRootFolder depend on environment variables and a root list,
 * which the tests set and restore around each call; runExternalProgram is observed through
 * RecordingUi.
 */
#include "Errors.h"
#include "IniFile.h"
#include "Program.h"
#include "RecordingUi.h"
#include "WmTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsFiles : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // Writes text to name inside tmp and returns the full path; the QFile closes when it leaves
    // scope, so the bytes are on disk before the caller reads them.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(tmp.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void readsValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Blanks around keys and values are dropped, so the padded DBName line reads as the bare
        // path; backslashes stay literal.
        const QByteArray ini = "; comment\n[Database]\n DBName = PD1:h:\\Data\\wmmain.gdb \nusername=Admin\n"
                               "Quoted=\"a b\"\n[BACKUP]\nGbakLocation=C:\\fb\\bin\\gbak.exe\n";
        QTest::newRow("section and key without case") << ini << "DATABASE"
                                                      << "DBNAME"
                                                      << "PD1:h:\\Data\\wmmain.gdb";
        QTest::newRow("lower-case key") << ini << "database"
                                        << "Username"
                                        << "Admin";
        QTest::newRow("quotes stripped") << ini << "DATABASE"
                                         << "Quoted"
                                         << "a b";
        QTest::newRow("other section") << ini << "BACKUP"
                                       << "GbakLocation"
                                       << "C:\\fb\\bin\\gbak.exe";
        // A key that is only in another section, or a section absent from the file, reads as an
        // empty string.
        QTest::newRow("missing key") << ini << "BACKUP"
                                     << "DBName"
                                     << "";
        QTest::newRow("missing section") << ini << "NONE"
                                         << "DBName"
                                         << "";
        QTest::newRow("CRLF file") << QByteArray("[A]\r\nk=v\r\n") << "A"
                                   << "k"
                                   << "v";
    }
    void readsValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniFile ini(writeFile(QStringLiteral("read.ini"), text));
        QCOMPARE(ini.readString(section, key), value);
    }

    void readsFlags_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("value");
        // The third argument of readBool, true here, is returned when the key is missing, empty or
        // not a number; only zero, written as 0 or $0, gives false, and any other number gives
        // true.
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("0") << QByteArray("LoginPrompt=0") << false;
        QTest::newRow("1") << QByteArray("LoginPrompt=1") << true;
        QTest::newRow("2") << QByteArray("LoginPrompt=2") << true;
        QTest::newRow("empty") << QByteArray("LoginPrompt=") << true;
        QTest::newRow("not a number") << QByteArray("LoginPrompt=False") << true;
        QTest::newRow("hex zero") << QByteArray("LoginPrompt=$0") << false;
    }
    void readsFlags()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, value);
        IniFile ini(writeFile(QStringLiteral("flag.ini"), "[DATABASE]\n" + line + "\n"));
        QCOMPARE(ini.readBool(QStringLiteral("DATABASE"), QStringLiteral("LoginPrompt"), true), value);
    }

    // Keys match without case but keep their stored spelling, so DBNAME replaces the DBName line
    // in place; a new key in an existing section goes after its last key and before the blank
    // line, and a new section with its key is added at the end of the file.
    void writeKeepsOtherLinesAndBackslashes()
    {
        const QString path =
            writeFile(QStringLiteral("write.ini"),
                      "; kept comment\n[DATABASE]\nDBName=old\nLoginPrompt=0\nExtra=\\\\srv\\x\n\n"
                      "[OTHER]\nKey=Value\n");
        IniFile ini(path);
        ini.writeString(QStringLiteral("database"), QStringLiteral("DBNAME"),
                        QStringLiteral("PD1:h:\\Program Files\\wm.gdb"));
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("Password"), QStringLiteral("p\\w"));
        ini.writeString(QStringLiteral("BACKUP"), QStringLiteral("GbakLocation"),
                        QStringLiteral("/usr/bin/gbak"));
        ini.save();
        QCOMPARE(readFile(path),
                 QByteArray("; kept comment\n[DATABASE]\nDBName=PD1:h:\\Program Files\\wm.gdb\n"
                            "LoginPrompt=0\nExtra=\\\\srv\\x\nPassword=p\\w\n\n[OTHER]\nKey=Value\n"
                            "[BACKUP]\nGbakLocation=/usr/bin/gbak\n"));
        // After save the file has no read or write bits for group or others.
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Read back through a fresh reader.
        IniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("DATABASE"), QStringLiteral("DBName")),
                 QStringLiteral("PD1:h:\\Program Files\\wm.gdb"));
    }

    // A CRLF file keeps its CRLF endings after a value changes, while a file that does not exist
    // yet is written with LF endings and its section header first.
    void writeCreatesFileWithCrlfKept()
    {
        const QString crlf = writeFile(QStringLiteral("crlf.ini"), "[A]\r\nk=v\r\n");
        IniFile a(crlf);
        a.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("w"));
        a.save();
        QCOMPARE(readFile(crlf), QByteArray("[A]\r\nk=w\r\n"));

        const QString fresh = tmp.filePath(QStringLiteral("fresh.ini"));
        IniFile b(fresh);
        QVERIFY(!b.fileExists());
        b.writeString(QStringLiteral("DATABASE"), QStringLiteral("DBName"), QStringLiteral("x"));
        b.save();
        QCOMPARE(readFile(fresh), QByteArray("[DATABASE]\nDBName=x\n"));
    }

    // Each row writes one value and expects every other byte unchanged: a UTF-8 byte order mark, a
    // comment byte outside ASCII in a single-byte code page, and the same comment in UTF-8.
    void writeKeepsTheFilesEncoding_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xEF\xBB\xBF[DATABASE]\nDBName=old\n")
            << QByteArray("\xEF\xBB\xBF[DATABASE]\nDBName=C:\\wm.gdb\n");
        QTest::newRow("Windows code page") << QByteArray("; Polic\xED" "a\n[DATABASE]\nDBName=old\n")
                                           << QByteArray("; Polic\xED" "a\n[DATABASE]\nDBName=C:\\wm.gdb\n");
        QTest::newRow("UTF-8") << QByteArray("; Polic\xC3\xAD" "a\n[DATABASE]\nDBName=old\n")
                               << QByteArray("; Polic\xC3\xAD" "a\n[DATABASE]\nDBName=C:\\wm.gdb\n");
    }
    void writeKeepsTheFilesEncoding()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = writeFile(QStringLiteral("enc.ini"), before);
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("DATABASE"), QStringLiteral("DBName")), QStringLiteral("old"));
        ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("DBName"), QStringLiteral("C:\\wm.gdb"));
        ini.save();
        QCOMPARE(readFile(path), after);
    }

    // The rows expect TEMP to win, then TMP when TEMP is empty, then TMPDIR, then the system
    // folder; a trailing slash is added only when missing, as the /t2/ row shows.
    void tempFolder_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("tmpVar");
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TEMP") << "/t1"
                              << "/t2"
                              << "/t3"
                              << "/t1/";
        QTest::newRow("TMP when TEMP is empty") << ""
                                                << "/t2/"
                                                << "/t3"
                                                << "/t2/";
        QTest::newRow("TMPDIR") << ""
                                << ""
                                << "/t3"
                                << "/t3/";
        // None set: the system's folder, /tmp here.
        QTest::newRow("system") << ""
                                << ""
                                << ""
                                << "/tmp/";
    }
    void tempFolder()
    {
        QFETCH(QString, temp);
        QFETCH(QString, tmpVar);
        QFETCH(QString, tmpdir);
        QFETCH(QString, expected);
        // Only TMPDIR is saved, because the test sets TEMP and TMP itself and removes them
        // afterwards; qputenv with an empty value leaves TMPDIR defined, so it is unset when
        // nothing was saved.
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TEMP", temp.toUtf8());
        qputenv("TMP", tmpVar.toUtf8());
        if (tmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir.toUtf8());
        const QString got = ::tempFolder();
        qunsetenv("TEMP");
        qunsetenv("TMP");
        qputenv("TMPDIR", saved);
        if (saved.isEmpty())
            qunsetenv("TMPDIR");
        QCOMPARE(got, expected);
    }

    // The rows expect bin/ appended to the first root that exists; a root already ending in bin
    // only gains the slash, the match is case-sensitive so fb4/BIN still gets bin/ appended, and a
    // trailing slash is not doubled.
    void findServerRootFolder_data()
    {
        QTest::addColumn<QStringList>("roots"); // relative to the temporary folder; "-" prefix: not created
        QTest::addColumn<QString>("expected");  // relative; empty: "Can't find gbak.exe"
        QTest::newRow("first root") << QStringList{"opt/firebird", "usr"} << "opt/firebird/bin/";
        QTest::newRow("second when first missing") << QStringList{"-none", "usr"} << "usr/bin/";
        QTest::newRow("trailing slash kept") << QStringList{"fb/"} << "fb/bin/";
        QTest::newRow("already bin") << QStringList{"fb3/bin"} << "fb3/bin/";
        QTest::newRow("upper-case BIN") << QStringList{"fb4/BIN"} << "fb4/BIN/bin/";
        QTest::newRow("none") << QStringList{"-a", "-b"} << "";
    }
    void findServerRootFolder()
    {
        QFETCH(QStringList, roots);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QStringList abs;
        for (const QString& r : roots) {
            if (r.startsWith(QLatin1Char('-'))) {
                abs << dir.filePath(r.mid(1));
            } else {
                QDir(dir.path()).mkpath(r);
                abs << dir.path() + QLatin1Char('/') + r;
            }
        }
        // The list is cleared again before any comparison, so a failing row does not leave its
        // temporary roots set for later tests.
        setServerInstallRoots(abs);
        QString got;
        QString error;
        try {
            // When no root exists the lookup throws AppError instead of returning, so its message
            // is caught and compared.
            got = ::findServerRootFolder();
        } catch (const AppError& e) {
            error = e.message();
        }
        setServerInstallRoots({});
        if (expected.isEmpty()) {
            QCOMPARE(error, QStringLiteral("Can't find gbak.exe"));
        } else {
            QCOMPARE(error, QString());
            QCOMPARE(got, dir.path() + QLatin1Char('/') + expected);
        }
    }

    // This runs after findServerRootFolder, which leaves an empty list set, so it expects an empty
    // list to restore the default roots.
    void defaultRootsAreTheServersPlaces()
    {
        QCOMPARE(serverInstallRoots(), (QStringList{"/opt/firebird", "/usr"}));
    }

    // In both rows the program is started once with its arguments; only a failed start adds the
    // not-found message, built from the program and its argument.
    void runExternalProgram_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("started") << true << QStringList();
        QTest::newRow("not found") << false << QStringList{"notepad backup.txt not found!"};
    }
    void runExternalProgram()
    {
        QFETCH(bool, starts);
        QFETCH(QStringList, messages);
        RecordingUi rec;
        rec.startResult = starts;
        ::runExternalProgram(QStringLiteral("notepad"), {QStringLiteral("backup.txt")});
        QCOMPARE(rec.started, (QList<QStringList>{{"notepad", "backup.txt"}}));
        QCOMPARE(rec.promptTexts(), messages);
    }
};

WM_TEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settings_files.moc"
