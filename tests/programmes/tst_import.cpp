// The property import: the line reader and field parser, and the dialog run
// through its buttons against a real database.
#include "Dm1Fixture.h"
#include "Errors.h"
#include "MainMenu.h"
#include "ModalScope.h"
#include "PropertyImport.h"
#include "RecordingUi.h"
#include "TImportDlg.h"
#include "TestBounds.h"
#include "WmTest.h"
#include "lcParser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

namespace {

// A failed open is recorded as a test failure, but QVERIFY returns only from this helper, so the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every record of a file as the import reads it, fields joined by '|'.
QStringList readAll(const QString& path, QStringList* flags = nullptr)
{
    // Drives TlcFieldParser in the same order as the import: set the name, Open, then read Fields
    // and call Next until Eof. Joining with '|' makes a field split visible in a single string
    // compare, and an empty line gives an empty string.
    TlcFieldParser p;
    p.setFileName(path);
    p.Open();
    QStringList records;
    while (!p.Eof()) {
        QStringList f;
        for (int i = 0; i < p.NumFields; ++i)
            f << p.Fields(i);
        records << f.join(QLatin1Char('|'));
        // flags grows by one entry per record, kept in step with records: "long", "many",
        // "longmany" or empty.
        if (flags)
            *flags << QStringLiteral("%1%2").arg(p.LineTooLong() ? "long" : "",
                                                 p.TooManyFields() ? "many" : "");
        p.Next();
    }
    return records;
}

// Buttons are checked in a fixed order (file, run, stop, close), so a whole enabled state compares
// as one string such as "Select File,Close".
QString enabledButtons(TImportDlg& d)
{
    QStringList on;
    for (QPushButton* b : {d.btnFile, d.btnRun, d.btnStop, d.btnClose})
        if (b->isEnabled())
            on << b->text();
    return on.join(QLatin1Char(','));
}

// With WM_SCREENSHOT_DIR set, the widget is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// A quoted name holding a comma, then ten fields in all, with two empty ones between the units and
// the phone type, ended by CR LF.
const QByteArray acceptance = "\"Oak, Elm Apts\",12 Elm St,Springfield,OR,97477,40,,,Office,555-0100\r\n";

} // namespace

class TestImport : public QObject {
    Q_OBJECT

    std::unique_ptr<Dm1Fixture> fx;
    // Holds the file for tests that run without a database fixture.
    QTemporaryDir dir;
    // Reset by init for each test. It points either into dir or into the fixture's own directory.
    QString file;

    // The table name is pasted into the SQL text, so only fixed names from this file are passed.
    int count(const char* table)
    {
        return fx->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // The dialog with `bytes` chosen as its file, shown and active.
    std::unique_ptr<TImportDlg> dialogFor(RecordingUi& ui, const QByteArray& bytes)
    {
        // The file is written before the chooser runs, so Select File picks a path that exists.
        // The queued name in ui.files is what RecordingUi returns when the dialog asks for a file.
        // Waiting for activation lets later clicks and key presses reach the dialog; the wait's
        // result is ignored.
        writeFile(file, bytes);
        auto d = std::make_unique<TImportDlg>();
        d->show();
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d.get());
        ui.files << file;
        QTest::mouseClick(d->btnFile, Qt::LeftButton);
        return d;
    }

private slots:
    // A fresh database for the tests that write (the reader's tests need none).
    void init()
    {
        // Tests not named db_ leave fx null, so cleanup's reset does nothing for them.
        if (!QByteArray(QTest::currentTestFunction()).startsWith("db_")) {
            file = dir.filePath(QStringLiteral("props.csv"));
            return;
        }
        // The fixture signs in as "admin". Connecting the main database lets scalar and exec query
        // the tables the import writes.
        fx = std::make_unique<Dm1Fixture>(QStringLiteral("admin"));
        fx->dm->dbMain->connect();
        file = fx->dir.filePath(QStringLiteral("props.csv"));
    }
    // Runs after every test function, so each db_ test starts from a fresh database.
    void cleanup() { fx.reset(); }

    // Rows pin the quote rules. A quote opens a field only as its first or second character, so `
    // "a,b",c` with two blanks keeps the quote as text. The comma then splits it into `  "a` and
    // `b",c`. In that second part the quote follows one character, so it opens, and with no
    // closing quote it runs to the end, giving `b,c`. A quote closes only before a comma or the
    // line end, which is why `"a""b"` keeps both inner quotes.
    void parserRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fields");
        QTest::newRow("acceptance") << QString::fromUtf8(acceptance).trimmed()
                                    << "Oak, Elm Apts|12 Elm St|Springfield|OR|97477|40|||Office|555-0100";
        QTest::newRow("empty line") << ""
                                    << "";
        QTest::newRow("blanks kept") << " a , b "
                                     << " a | b ";
        QTest::newRow("trailing comma") << "a,"
                                        << "a|";
        QTest::newRow("doubled quotes kept") << "\"a\"\"b\",c"
                                             << "a\"\"b|c";
        QTest::newRow("quote after one blank opens") << " \"a,b\",c"
                                                     << " a,b|c";
        QTest::newRow("quote after two blanks is text") << "  \"a,b\",c"
                                                        << "  \"a|b,c";
        QTest::newRow("quote after one character opens") << "x\"a,b\",c"
                                                         << "xa,b|c";
        QTest::newRow("quote at the line end closes") << "a,\"b\""
                                                      << "a|b";
        QTest::newRow("quote inside stays") << "\"a\"b,c\""
                                            << "a\"b,c";
        QTest::newRow("unclosed quote runs to the end") << "\"a,b"
                                                        << "a,b";
        QTest::newRow("quoted empty field") << "\"\",x"
                                            << "|x";
    }
    // Parse takes one line directly, with no file. Asking for the field at NumFields still returns
    // an empty string rather than failing.
    void parserRules()
    {
        QFETCH(QString, line);
        QFETCH(QString, fields);
        TlcFieldParser p;
        p.Parse(line);
        QStringList got;
        for (int i = 0; i < p.NumFields; ++i)
            got << p.Fields(i);
        QCOMPARE(got.join(QLatin1Char('|')), fields);
        QCOMPARE(p.Fields(p.NumFields), QString()); // missing trailing fields are empty
        QVERIFY(!p.TooManyFields());
    }

    // 200 commas make 201 fields, which is still accepted; 201 commas make 202 and set
    // TooManyFields.
    void fieldLimit()
    {
        TlcFieldParser p;
        p.Parse(QString(200, QLatin1Char(',')));
        QCOMPARE(p.NumFields, 201);
        QVERIFY(!p.TooManyFields());
        p.Parse(QString(201, QLatin1Char(',')));
        QVERIFY(p.TooManyFields());
    }

    // CR LF and bare LF both end a line. A lone CR is dropped, so "a\rb" reads as "ab", and a CR
    // at the end of the file adds no record. An empty file has no records at all. A file that is
    // not valid UTF-8 throughout is read as Windows-1252, and that includes a UTF-8 sequence cut
    // off by the end of the file.
    void lineReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("CR LF") << QByteArray("a,b\r\nc\r\n") << QStringList{"a|b", "c"};
        QTest::newRow("LF only") << QByteArray("a\nb\nc\n") << QStringList{"a", "b", "c"};
        QTest::newRow("last line without a line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone CR dropped") << QByteArray("a\rb\r\nc\r") << QStringList{"ab", "c"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9,\xe2\x82\xac\r\n")
                               << QStringList{QString::fromUtf8("Caf\xc3\xa9|\xe2\x82\xac")};
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbf" "Caf\xc3\xa9\r\nx\r\n")
                                                      << QStringList{QString::fromUtf8("Caf\xc3\xa9"), "x"};
        QTest::newRow("Windows-1252") << QByteArray("Caf\xe9,\x80\x96\x9f\r\n")
                                      << QStringList{QString::fromUtf8("Caf\xc3\xa9|\xe2\x82\xac\xe2\x80\x93\xc5\xb8")};
        QTest::newRow("cut UTF-8 sequence: Windows-1252") << QByteArray("A\r\nB\xc3")
                                                          << QStringList{"A", QString::fromUtf8("B\xc3\x83")};
    }
    // Runs each row through a real file rather than Parse, so line ends, encodings and the byte
    // order mark are covered too.
    void lineReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        writeFile(file, bytes);
        QCOMPARE(readAll(file), records);
    }

    // A line past the buffer is flagged with its start kept; lines that cross
    // the 25000-byte buffer are whole; the next line is read as usual.
    void longLines()
    {
        // The first line is one byte over the limit. It comes back as MaxLineLength characters and
        // is flagged long.
        const QByteArray longLine(TlcReadStreamLine::MaxLineLength + 1, 'x');
        const QByteArray fits(TlcReadStreamLine::MaxLineLength, 'y');
        QByteArray bytes = longLine + "\r\n";
        // Ten lines of exactly MaxLineLength bytes are not flagged, and together they cross the
        // read buffer's boundary.
        for (int i = 0; i < 10; ++i)
            bytes += fits + "\r\n";
        // The 30000-byte line yields a single flagged record. That is why the count is 1 + 10 + 1
        // + 1 = 13: its remainder never becomes an extra record.
        bytes += QByteArray(30000, 'z') + "\r\nend\r\n";
        writeFile(file, bytes);
        QStringList flags;
        const QStringList got = readAll(file, &flags);
        QCOMPARE(got.size(), 13);
        QCOMPARE(got[0], QString(fits.size(), QLatin1Char('x')));
        QCOMPARE(flags[0], QStringLiteral("long"));
        for (int i = 1; i <= 10; ++i) {
            QCOMPARE(got[i], QString::fromLatin1(fits));
            QCOMPARE(flags[i], QString());
        }
        QCOMPARE(flags[11], QStringLiteral("long"));
        QCOMPARE(got[12], QStringLiteral("end"));
    }

    // Open with no name throws before any file access. The name is trimmed of blanks before it
    // appears in the not-found message.
    void readerErrors()
    {
        TlcFieldParser p;
        try {
            p.Open();
            QFAIL("opened without a name");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("No File Selected"));
        }
        p.setFileName(QStringLiteral("  /no/such.csv "));
        try {
            p.Open();
            QFAIL("opened a missing file");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("File not found -- (/no/such.csv)"));
        }
    }

    // The reader refuses a file marked as UTF-8 that is not, naming the line.
    void readerRefusesMarkedFileThatIsNotUtf8()
    {
        writeFile(file, QByteArray("\xef\xbb\xbf" "A\r\nB\r\nC\xe9\r\n"));
        try {
            readAll(file);
            QFAIL("read a file marked as UTF-8 with a byte that is not");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("line 3 is not UTF-8")), qPrintable(e.message()));
        }
    }

    // Only a whole integer field converts. Text, an empty field, trailing letters or a value
    // outside int all give 0, while a leading minus is accepted.
    void units_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("units");
        QTest::newRow("40") << "40" << 40;
        QTest::newRow("forty") << "forty" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("4x") << "4x" << 0;
        QTest::newRow("too large") << "99999999999" << 0;
        QTest::newRow("sign") << "-3" << -3;
    }
    void units()
    {
        QFETCH(QString, field);
        QFETCH(int, units);
        QCOMPARE(propertyimport::units(field), units);
    }

    // The acceptance line with every stored column; units, phones and the
    // failed records of one run.
    void db_importsAFile()
    {
        RecordingUi ui;
        // The settings file is not where the import's connection comes from.
        writeFile(
            fx->dir.filePath(QStringLiteral("Wardmere.ini")),
            "[DATABASE]\r\nDBName=nowhere:/x.gdb\r\nUsername=bob\r\nPassword=wrong\r\nLoginPrompt=false\r\n");
        // Seven lines in all: the acceptance line, Pine with units "forty", an empty line, Ash
        // with only a name and a phone type, a line with no name, Birch ended by LF alone, and
        // Cedar with no line end. The record label counts all seven. Memo2 shows an empty entry
        // followed by the nameless line, and five properties are stored.
        auto d = dialogFor(ui, acceptance + "Pine,1 Pine Rd,Salem,OR,97301,forty,,,,555-0101\r\n"
                                            "\r\n"
                                            "Ash,,,,,4x,,,Fax,\r\n"
                                            ",lost street,Salem\r\n"
                                            "Birch,2 Birch Ln,Eugene,OR,97401,\n"
                                            "Cedar,3 Cedar Ct,Bend,OR,97701,7");
        QCOMPARE(d->lbFileName->text(), QDir::toNativeSeparators(file));
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        QVERIFY(ui.prompts.isEmpty());
        // The label text is compared exactly as the dialog sets it.
        QCOMPARE(d->lbRecNo->text(), QStringLiteral("Reord: 7"));
        QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("\n,lost street,Salem"));
        screenshot(d.get(), QStringLiteral("import-run"));
        // Tab 2 is Failed Records and tab 1 is Instructions, as db_buttonsWithoutAFile lists them.
        d->PageControl1->setCurrentIndex(2);
        screenshot(d.get(), QStringLiteral("import-failed"));
        d->PageControl1->setCurrentIndex(1);
        screenshot(d.get(), QStringLiteral("import-instructions"));

        // Column 0 is the name and 1 the units; 9 to 12 are the address, city, state and zip, and
        // 13 and 14 the phone and address keys. Column 2 must be the ALL area. Columns 3 to 8 and
        // 15 must be null for every row.
        QSqlQuery q(fx->dm->dbMain->db());
        QVERIFY(q.exec(QStringLiteral(
            "SELECT P.PROPERTY_NAME, P.NUM_UNITS, P.AREA_ID, P.BEAT_ID, P.TYPE_ID, P.ACTIVITY_STATUS_ID, "
            "P.DATE_NEW, P.ENTERED_BY, P.PRIMARY_PROP_ADDRESS_ID, A.PROP_ADDRESS1, A.PROP_CITY, "
            "A.PROP_STATE, "
            "A.PROP_ZIPCODE, A.PRIMARY_PHONE_ID, A.PROP_ADDRESS_ID, A.PROP_ADDRESS2 "
            "FROM PROPERTY P JOIN PROP_ADDRESS A ON A.PROPERTY_ID = P.PROPERTY_ID ORDER BY P.PROPERTY_ID")));
        // Every imported property is placed in the area named 'ALL'; db_noAllArea shows what
        // happens without it.
        const int all =
            fx->scalar(QStringLiteral("SELECT AREA_ID FROM AREA WHERE AREA_NAME = 'ALL'")).toInt();
        QStringList rows;
        int oakAddress = 0, oakPhone = 0;
        while (q.next()) {
            QStringList r;
            for (int c : {0, 1, 9, 10, 11, 12})
                r << q.value(c).toString();
            QCOMPARE(q.value(2).toInt(), all);
            for (int c : {3, 4, 5, 6, 7, 8, 15})
                QVERIFY2(q.value(c).isNull(), qPrintable(r[0]));
            rows << r.join(QLatin1Char('|'));
            if (q.value(0).toString() == QStringLiteral("Oak, Elm Apts")) {
                oakPhone = q.value(13).toInt();
                oakAddress = q.value(14).toInt();
            } else {
                QCOMPARE(q.value(13).toInt(), 0); // no phone: key 0, no row
            }
        }
        // Rows come back in PROPERTY_ID order, which is file order. The unit counts show "forty"
        // and an empty field both stored as 0.
        QCOMPARE(rows,
                 (QStringList{"Oak, Elm Apts|40|12 Elm St|Springfield|OR|97477",
                              "Pine|0|1 Pine Rd|Salem|OR|97301", "Ash|0||||",
                              "Birch|0|2 Birch Ln|Eugene|OR|97401", "Cedar|7|3 Cedar Ct|Bend|OR|97701"}));
        QVERIFY(oakPhone > 0);
        // Only Oak gets a phone row. Pine has a number but no type and Ash has a type but no
        // number, so neither one alone creates a phone.
        QCOMPARE(count("GEN_PHONES"), 1);
        QSqlQuery ph(fx->dm->dbMain->db());
        QVERIFY(ph.exec(QStringLiteral("SELECT PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER, "
                                       "ENTERED_DATE FROM GEN_PHONES")));
        QVERIFY(ph.next());
        // The phone and Oak's address point at each other: PRIMARY_PHONE_ID names the phone, and
        // SOURCE_KEY names the address.
        QCOMPARE(ph.value(0).toInt(), oakPhone);
        QCOMPARE(ph.value(1).toInt(), 1);
        QCOMPARE(ph.value(2).toInt(), oakAddress);
        QCOMPARE(ph.value(3).toString(), QStringLiteral("Office"));
        QCOMPARE(ph.value(4).toString(), QStringLiteral("555-0100"));
        QCOMPARE(ph.value(5).toDate(), QDate::currentDate());
    }

    // Over-long lines and lines of more than 201 fields are set aside (their
    // start is listed) and the run goes on.
    void db_outOfBoundsLinesAreSetAside()
    {
        RecordingUi ui;
        // tooLong is MaxLineLength + 4 bytes, and Memo2 lists only its first MaxLineLength bytes.
        // tooMany is a name plus 201 commas, which makes 202 fields. It is one over the limit and
        // is listed whole.
        const QByteArray tooLong = "Long" + QByteArray(TlcReadStreamLine::MaxLineLength, 'x');
        const QByteArray tooMany = "Many" + QByteArray(201, ',');
        auto d = dialogFor(ui, tooLong + "\r\n" + tooMany + "\r\nGood,1 Main\r\n");
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        // Both set-aside lines show up in the failed list, yet no error is raised and the run
        // still stores "Good".
        QCOMPARE(d->Memo2->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{QString::fromLatin1(tooLong.left(TlcReadStreamLine::MaxLineLength)),
                              QString::fromLatin1(tooMany)}));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT LIST(PROPERTY_NAME) FROM PROPERTY")).toString(),
                 QStringLiteral("Good"));
    }

    // A file that is not text, or not a file, is refused, naming it, before anything is written.
    void db_refusesFilesThatAreNotText_data()
    {
        // Each row gives the bytes and a phrase the single error must contain, along with the
        // file's path.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("zero byte") << QByteArray("A,1\r\nB\0,2\r\n", 11) << "zero bytes";
        QTest::newRow("zero byte in a Windows-1252 file") << QByteArray("A\xe9,1\r\n\0", 7) << "zero bytes";
        // A byte order mark declares UTF-8: one bad byte is an error, not Windows-1252.
        QTest::newRow("byte order mark, then a byte that is not UTF-8")
            << QByteArray("\xef\xbb\xbf" "Oak,1 Elm\r\n" "M\xfc" "ller Apts,2 Elm\r\nLast,3 Elm\r\n")
            << "it is marked as UTF-8, but line 2 is not UTF-8";
        // Empty bytes mark the pipe case: the test swaps the chosen file for a FIFO.
        QTest::newRow("a pipe") << QByteArray() << "is not a regular file";
    }
    void db_refusesFilesThatAreNotText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        RecordingUi ui;
        auto d = dialogFor(ui, bytes);
        // The FIFO replaces the file after it was chosen, so Run meets a path that is no longer a
        // regular file. A FIFO with no writer would block an ordinary open for reading, and the
        // timer below catches that.
        if (bytes.isEmpty()) {
            QFile::remove(file);
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QVERIFY2(took.elapsed() < testbounds::time(1000), qPrintable(QString::number(took.elapsed())));
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains(QDir::toNativeSeparators(file)) && ui.errors[0].contains(why),
                 qPrintable(ui.errors[0]));
        // Nothing is stored, the import's own connection is left closed, and the buttons return to
        // their state before the run.
        QCOMPARE(count("PROPERTY"), 0);
        QVERIFY(!d->dbImport->connected());
        QCOMPARE(enabledButtons(*d), QStringLiteral("Select File,Import,Stop,Close"));
    }

    // A file saved in the Windows code page (as spreadsheet programs save CSV) is
    // read as such; a UTF-8 file's byte order mark is no part of the first name.
    void db_readsWindows1252AndUtf8()
    {
        RecordingUi ui;
        // The second line is one byte that cannot start a complete UTF-8 sequence, so the whole
        // file is read as Windows-1252 and that byte is stored as a name of its own.
        auto d = dialogFor(ui, "Caf\xe9 \x80,1 Rue\r\n\xc3\r\n");
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        // The second run reuses the chosen path without choosing again, so Run rereads the file.
        // The byte order mark switches the reading to UTF-8, and three names result in file order.
        writeFile(file, "\xef\xbb\xbf" "Caf\xc3\xa9 \xe2\x82\xac 2,2 Rue\r\n");
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(fx->scalar(QStringLiteral("SELECT LIST(PROPERTY_NAME, '|') FROM (SELECT PROPERTY_NAME FROM PROPERTY "
                                           "ORDER BY PROPERTY_ID)"))
                     .toString(),
                 QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac|\xc3\x83|Caf\xc3\xa9 \xe2\x82\xac 2"));
    }

    // The run works on the bytes it read and checked: the file cut to nothing, or
    // rewritten with a zero byte and a bad one, part-way changes nothing.
    void db_fileChangedMidRun_data()
    {
        QTest::addColumn<QByteArray>("rewrite");
        QTest::newRow("cut to 0 bytes") << QByteArray();
        // 5000 copies of a 13-byte line with a zero byte and a byte that is not UTF-8. Reading
        // these would refuse the file if the run read it again.
        QTest::newRow("rewritten after the check") << QByteArray("Bad\0name\xff,1\r\n", 13).repeated(5000);
    }
    void db_fileChangedMidRun()
    {
        QFETCH(QByteArray, rewrite);
        RecordingUi ui;
        QByteArray bytes;
        for (int i = 1; i <= 5000; ++i)
            bytes += "Prop " + QByteArray::number(i) + ",1 Main\r\n";
        auto d = dialogFor(ui, bytes);
        // recordShown fires on this thread during the click, so the file is rewritten while the
        // run is in progress. All 5000 original names are still stored afterwards, which shows the
        // run keeps the bytes it read and checked at the start.
        QObject::connect(d.get(), &TImportDlg::recordShown, d.get(), [&](int recNo) {
            if (recNo == 100)
                writeFile(file, rewrite);
        });
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(count("PROPERTY"), 5000);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME STARTING WITH 'Prop '"))
                     .toInt(),
                 5000);
        QCOMPARE(d->lbRecNo->text(), QStringLiteral("Reord: 5000"));
    }

    // The second argument of readFile is a byte limit and it is inclusive. 2048 bytes against 1024
    // throws "too large", while 2048 against 2048 returns the bytes unchanged.
    void refusesLargeFiles()
    {
        writeFile(file, QByteArray(2048, 'a'));
        try {
            propertyimport::readFile(file, 1024);
            QFAIL("a file over the limit passed");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("too large")), qPrintable(e.message()));
        }
        QCOMPARE(propertyimport::readFile(file, 2048).bytes, QByteArray(2048, 'a'));
    }

    // The file is deleted after it was chosen. The run reports exactly one message and nothing
    // else.
    void db_fileGone()
    {
        RecordingUi ui;
        auto d = dialogFor(ui, acceptance);
        QFile::remove(file);
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QCOMPARE(ui.errors.all(), QStringList{"File not found!"});
    }

    void db_noAllArea()
    {
        RecordingUi ui;
        // Renaming the ALL area makes the lookup fail. The run then prompts, rather than raising
        // an error, and writes nothing to any of the three tables.
        fx->exec(QStringLiteral("UPDATE AREA SET AREA_NAME = 'Everything' WHERE AREA_NAME = 'ALL'"));
        auto d = dialogFor(ui, acceptance);
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QCOMPARE(ui.promptTexts(), QStringList{"The All area record was not found!"});
        QCOMPARE(count("PROPERTY"), 0);
        QCOMPARE(count("PROP_ADDRESS"), 0);
        QCOMPARE(count("GEN_PHONES"), 0);
    }

    // A value too long for its column: the message names the line and the field,
    // and none of the run's rows stay.
    void db_databaseErrorRollsBack_data()
    {
        QTest::addColumn<QByteArray>("line10");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << QByteArray(51, 'N') + ",1 Main"
                              << "Line 10: the property name (field 1) is 51 characters long, but at most 50 fit";
        QTest::newRow("phone number") << "Ten,1 Main,,,,,,,Home," + QString(51, QChar(0x00e9)).toUtf8()
                                      << "Line 10: the phone number (field 10) is 51 characters long, but at most 50 fit";
    }
    void db_databaseErrorRollsBack()
    {
        QFETCH(QByteArray, line10);
        QFETCH(QString, message);
        RecordingUi ui;
        QByteArray bytes;
        for (int i = 1; i <= 9; ++i)
            bytes += "Prop " + QByteArray::number(i) + ",1 Main,Salem,OR,97301,1,,,Home,555\r\n";
        bytes += line10 + "\r\nAfter,2 Main\r\n";
        auto d = dialogFor(ui, bytes);
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].startsWith(message), qPrintable(ui.errors[0]));
        QCOMPARE(count("PROPERTY"), 0);
        QCOMPARE(count("PROP_ADDRESS"), 0);
        QCOMPARE(count("GEN_PHONES"), 0);
        QCOMPARE(enabledButtons(*d), QStringLiteral("Select File,Import,Stop,Close"));
        // The next run works on a fresh attachment.
        writeFile(file, acceptance);
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QCOMPARE(count("PROPERTY"), 1);
    }

    // Stop (and closing the window, and Escape) ends the run after the record
    // in hand; what was read is committed. Only Stop is enabled meanwhile.
    void db_stopCommitsWhatWasRead_data()
    {
        // All three ways of ending a run are expected to behave the same; they differ only in
        // whether the window stays visible.
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("close the window") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void db_stopCommitsWhatWasRead()
    {
        QFETCH(QString, how);
        RecordingUi ui;
        QByteArray bytes;
        for (int i = 1; i <= 10; ++i)
            bytes += "Prop " + QByteArray::number(i) + "\r\n";
        auto d = dialogFor(ui, bytes);
        QCOMPARE(enabledButtons(*d), QStringLiteral("Select File,Import,Stop,Close"));
        QString whileRunning;
        // At record 3 the handler records the enabled buttons, which must be Stop alone, and then
        // ends the run. Exactly three names are committed, so the record in hand is finished
        // before the run stops.
        QObject::connect(d.get(), &TImportDlg::recordShown, d.get(), [&](int recNo) {
            if (recNo != 3)
                return;
            whileRunning = enabledButtons(*d);
            if (how == QLatin1String("stop"))
                QTest::mouseClick(d->btnStop, Qt::LeftButton);
            else if (how == QLatin1String("close"))
                d->close();
            else
                QTest::keyClick(d.get(), Qt::Key_Escape);
        });
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        QCOMPARE(whileRunning, QStringLiteral("Stop"));
        // Read through the shared connection: committed by the import's own.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT LIST(PROPERTY_NAME, '/') FROM PROPERTY")).toString(),
                 QStringLiteral("Prop 1/Prop 2/Prop 3"));
        // Closing during the run closes the window once the run has ended.
        QCOMPARE(d->isVisible(), how != QLatin1String("close"));
    }

    void db_buttonsWithoutAFile()
    {
        RecordingUi ui;
        // This dialog is never shown and no file has been chosen, so only Select File and Close
        // start enabled.
        TImportDlg d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Import Dialog"));
        QCOMPARE(enabledButtons(d), QStringLiteral("Select File,Close"));
        QStringList tabs;
        for (int i = 0; i < d.PageControl1->count(); ++i)
            tabs << d.PageControl1->tabText(i);
        QCOMPARE(tabs, (QStringList{"Import properties", "Instructions", "Failed Records"}));
        QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("Garbage in Garbage out"));
        // A cancelled chooser keeps the dialog without a file.
        ui.files << QString();
        QTest::mouseClick(d.btnFile, Qt::LeftButton);
        QCOMPARE(enabledButtons(d), QStringLiteral("Select File,Close"));
    }

    // The hidden "Import" menu's item shows the dialog modally.
    void menuRow()
    {
        // The expected list requires Import1 to come before its child among mainMenuRows. The
        // child counts only if it has Import1 as its parent and has a handler.
        QStringList found;
        for (const MenuRow& r : mainMenuRows())
            if (r.name == QLatin1String("Import1"))
                found << r.caption + (r.shown == MenuShown::Hidden ? " hidden" : "")
                             + (r.enabled == MenuEnabled::SignedOn ? " signed on" : "");
            else if (r.name == QLatin1String("Importpropertydata1") && r.parent == QLatin1String("Import1")
                     && r.handler)
                found << r.caption;
        QCOMPARE(found, (QStringList{"Import hidden signed on", "Import Property Data"}));
        QString shown;
        // ModalScope receives the modal dialog, records its title and returns Rejected, so Run
        // returns without user input.
        ModalScope scope([&](QDialog& d) {
            shown = d.windowTitle();
            return int(QDialog::Rejected);
        });
        TImportDlg::Run();
        QCOMPARE(shown, QStringLiteral("Import Dialog"));
    }
};

WM_TEST_MAIN(TestImport)
#include "tst_import.moc"
