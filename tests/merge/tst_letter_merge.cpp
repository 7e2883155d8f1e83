/*
 * Tests the letter merge end to end: each test builds a letter as zip parts under the test's
 * temporary folder, runs it through mergeLetters, mergeError, mergeFieldsOf or mergeLettersToTemp,
 * and checks the merged parts' XML and the text that readWithDocxLibrary reads back. FirstOpenGate
 * lets one test replace the letter between the moment the merge checks it and the moment it reads
 * it. main also serves as the child process that one test starts to see that merged-letter folders
 * are gone once the program ends.
 */
#include "LetterFixture.h"
#include "WmTest.h"
#include "XmlTree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace {

// Returns the SHA-256 of the file's whole contents; tests compare it before and after a merge to
// show the source letter was left unchanged.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Two records under two columns; the first value holds `&`, `<`, `>` and quotes so the tests can
// see escaping, and the column names differ from the letter's field names in letter case only.
const MergeTable kTwoOwners{{QStringLiteral("OWNER_NAME"), QStringLiteral("street address")},
                            {{QStringLiteral("Ann & <Bob> \"Q\""), QStringLiteral("1 High St")},
                             {QStringLiteral("Carol"), QStringLiteral("2 Low Rd")}}};


// Holds the first open of a file until `onOpen` has run (through the system's
// permission events on that file; root only): the program's first open has
// found the file then, and what it opens by the name afterwards sees what
// `onOpen` did.
class FirstOpenGate {
public:
    // Setup runs in order: init, then mark, then the stop pipe, then the thread. Any failure
    // before the thread starts leaves `fd_` at -1, so holds() is false and the destructor does
    // nothing.
    FirstOpenGate(const QString& path, std::function<void()> onOpen) : onOpen_(std::move(onOpen))
    {
        // FAN_CLASS_CONTENT is required for permission events such as FAN_OPEN_PERM. FAN_NONBLOCK
        // keeps the read in answer() from blocking. The flags given for event files are used for
        // the descriptor each event carries.
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        // The mark is placed on the file the path names at this moment, so an open of whatever is
        // later renamed onto the path is not held.
        if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, QFile::encodeName(path).constData()) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::pipe2(stop_, O_CLOEXEC);
        // The thread is started last, once `fd_` and `stop_` are set, because answer() uses both.
        thread_ = std::thread([this] { answer(); });
    }
    ~FirstOpenGate()
    {
        if (fd_ < 0)
            return;
        ::write(stop_[1], "x", 1);
        thread_.join();
        ::close(stop_[0]);
        ::close(stop_[1]);
        ::close(fd_);
    }
    FirstOpenGate(const FirstOpenGate&) = delete;
    FirstOpenGate& operator=(const FirstOpenGate&) = delete;
    bool holds() const { return fd_ >= 0; }
    bool opened() const { return opened_; }

private:
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    std::function<void()> onOpen_;
    // Atomic because the answering thread sets it while the test thread reads it through opened().
    std::atomic<bool> opened_{false};

    // Every open is allowed; the first only after `onOpen` ran.
    void answer()
    {
        for (;;) {
            // Waits with no timeout on both the event descriptor and the stop pipe. A stop byte
            // makes the thread return even if events are waiting.
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            ::poll(fds, 2, -1);
            if (fds[1].revents)
                return;
            // The buffer is aligned for the event struct so it can be walked through the cast
            // below; one read may return several events.
            alignas(fanotify_event_metadata) char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            auto* m = reinterpret_cast<fanotify_event_metadata*>(buf);
            for (ssize_t left = n; left > 0 && FAN_EVENT_OK(m, left); m = FAN_EVENT_NEXT(m, left)) {
                // exchange lets only the first event of the gate's life run `onOpen`, and it runs
                // before that open is answered, so the opener waits until `onOpen` has finished.
                if (!opened_.exchange(true))
                    onOpen_();
                // Each event carries its own open descriptor for the file. The answer names that
                // descriptor, and it is then closed so none leak.
                const fanotify_response allow{m->fd, FAN_ALLOW};
                ::write(fd_, &allow, sizeof allow);
                ::close(m->fd);
            }
        }
    }
};
} // namespace

class TestLetterMerge : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // Writes `parts` as a zip named `name` in the temporary folder and returns its path.
    QString letter(const QString& name, const Parts& parts)
    {
        const QString path = tmp.filePath(name);
        writeZip(path, parts);
        return path;
    }

private slots:
    // Fields come back in the order the letter uses them, with the letter's own spelling,
    // including "Missing", which no data column fills.
    void fieldsOfTheLetterInOrder()
    {
        const QString path = letter(QStringLiteral("fields.docx"), letterParts());
        QCOMPARE(mergeFieldsOf(path), QStringList({"Owner_Name", "Street Address", "Missing"}));
    }

    void oneLetterPerRowSeparatedBySections()
    {
        const QString path = letter(QStringLiteral("letter.docx"), letterParts());
        // The hash taken before the merge shows that the merge writes only to `out` and never into
        // the letter.
        const QByteArray before = fileHash(path);
        const QString out = tmp.filePath(QStringLiteral("merged.docx"));
        mergeLetters(path, kTwoOwners, out);
        QCOMPARE(fileHash(path), before);

        const Parts parts = readZip(out);
        const QString doc = QString::fromUtf8(parts.value("word/document.xml"));
        // One section per record: two records give two section properties, the first ending letter
        // one and the body's own closing the last.
        QCOMPARE(doc.count(QStringLiteral("<w:sectPr")), 2);
        // The first record's section break sits in a paragraph's properties before the second
        // record's text begins.
        QVERIFY(doc.indexOf(QStringLiteral("<w:pPr><w:sectPr")) < doc.indexOf(QStringLiteral("Carol")));
        QVERIFY(!doc.contains(QStringLiteral("MERGEFIELD")));
        QVERIFY(!doc.contains(QStringLiteral("«")));
        QCOMPARE(doc.count(QStringLiteral(" PAGE ")), 2);  // other fields stay fields
        // The letter has one bookmark of this name; after two copies there is still only one.
        QCOMPARE(doc.count(QStringLiteral("_GoBack")), 1);  // bookmarks stay unique
        // Values escaped; each field's result formatting kept.
        QVERIFY(doc.contains(QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Ann &amp; &lt;Bob&gt;")));
        QVERIFY(doc.contains(QStringLiteral("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">2 Low Rd</w:t></w:r>")));

        // No data-source link: the result opens without asking for it.
        QVERIFY(!parts.value("word/settings.xml").contains("mailMerge"));
        // Only the merge link is removed from settings; other settings such as the tab stop stay.
        QVERIFY(parts.value("word/settings.xml").contains("defaultTabStop"));
        QVERIFY(!parts.value("word/_rels/settings.xml.rels").contains("mailMergeSource"));

        // Each record has its own header, showing its own value.
        QVERIFY(parts.value("word/header1.xml").contains("Re: </w:t></w:r><w:r><w:t xml:space=\"preserve\">Ann &amp;"));
        // The header is copied for the second record under a new part name, so each section shows
        // its own value.
        QVERIFY(parts.value("word/header1_2.xml").contains(">Carol<"));

        // The library reads plain runs only (not the kept page number field), so
        // the values it shows are plain text.
        QCOMPARE(readWithDocxLibrary(out),
                 QStringLiteral("SECTION 2 Re: Ann & <Bob> \"Q\"\n"
                                "SECTION 2 Re: Carol\n"
                                "Dear Ann & <Bob> \"Q\",\nProperty: 1 High St.\n[]\nPage \n"
                                "Dear Carol,\nProperty: 2 Low Rd.\n[]\nPage \n"));
    }

    // Swaps the letter's page-number paragraph for a table whose cell holds a complex field that
    // begins inside a hyperlink and ends after it. The section type is also made continuous.
    void letterEndingInTableWithContinuousSection()
    {
        Parts p = letterParts();
        p["word/document.xml"].replace(
            R"(<w:p><w:r><w:t xml:space="preserve">Page </w:t></w:r><w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>)",
            R"(<w:tbl><w:tr><w:tc><w:p><w:hyperlink r:id="rId7"><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
            R"(<w:r><w:instrText> MERGEFIELD street_address </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
            R"(<w:r><w:t>x</w:t></w:r></w:hyperlink><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p></w:tc></w:tr></w:tbl>)");
        p["word/document.xml"].replace("<w:sectPr>", "<w:sectPr><w:type w:val=\"continuous\"/>");
        const QString path = letter(QStringLiteral("table.docx"), p);
        const QString out = tmp.filePath(QStringLiteral("table-merged.docx"));
        // One column and two records; the column name differs from the field's `street_address`
        // only in letter case, and it still fills the field.
        mergeLetters(path, {{"Street_Address"}, {{"1 High St"}, {"2 Low Rd"}}}, out);
        const QString doc = QString::fromUtf8(readZip(out).value("word/document.xml"));
        // A section break cannot sit in a table: it gets a paragraph of its own.
        QVERIFY(doc.contains(QStringLiteral("</w:tbl><w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/>")));
        // The continuous type given in the letter is replaced by nextPage, so each record starts
        // on a new page.
        QVERIFY(!doc.contains(QStringLiteral("continuous")));
        // The field's runs straddled the hyperlink's end: the value takes the field's place.
        QVERIFY(doc.contains(QStringLiteral("<w:hyperlink r:id=\"rId7\"><w:r><w:t xml:space=\"preserve\">2 Low Rd</w:t></w:r></w:hyperlink>")));
        QVERIFY(!doc.contains(QStringLiteral("fldChar")));
        // This data has no owner column, so each header's field is left empty.
        QVERIFY(readWithDocxLibrary(out).startsWith(QStringLiteral("SECTION 2 Re: \nSECTION 2 Re: \n")));
    }

    void valuesWithLineBreaksAndUnusableCharacters()
    {
        const QString path = letter(QStringLiteral("lines.docx"), letterParts());
        const QString out = tmp.filePath(QStringLiteral("lines-merged.docx"));
        // Half a surrogate pair cannot be written as XML: it shows as U+FFFD; a whole pair is kept.
        const QString value = QStringLiteral("Ann\r\nFlat 2\x01 ") + QChar(0xd800) + QStringLiteral("x ")
            + QChar(0xdc00) + QChar(0xffff) + QStringLiteral(" \U0001F3E0");
        mergeLetters(path, {{"Owner_Name"}, {{value}}}, out);
        const QString doc = QString::fromUtf8(readZip(out).value("word/document.xml"));
        QVERIFY(doc.contains(QStringLiteral(">Ann</w:t><w:br/><w:t xml:space=\"preserve\">Flat 2 \uFFFDx \uFFFD\uFFFD \U0001F3E0</w:t></w:r>")));
        // A single record gives a single section, so no break is added.
        QCOMPARE(doc.count(QStringLiteral("<w:sectPr")), 1);
        QVERIFY(readWithDocxLibrary(out).contains(QStringLiteral("Dear Ann\nFlat 2 \uFFFDx \uFFFD\uFFFD \U0001F3E0,")));
    }

    // What the writer cannot write is an error, never a part with a piece missing.
    void writerErrorIsAnError()
    {
        // `nodes` is passed by reference into parseXml; 100 is ample for this small tree.
        qint64 nodes = 100;
        auto tree = parseXml("<a>text</a>", QStringLiteral("part.xml"), nodes);
        QCOMPARE(writeXml(*tree), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a>text</a>\n"));
        // Puts a lone low surrogate into the element's text node, which has no valid encoding, so
        // writeXml must throw rather than write.
        tree->children[0]->children[0]->text = QStringLiteral("bad ") + QChar(0xdc00);
        try {
            writeXml(*tree);
            QFAIL("an unwritable text was written");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("The merged letters could not be written."));
        }
    }

    // The switches of a merge field shape its value as the word processor's
    // own merge does; one paragraph per case, read back by the library.
    void fieldSwitches()
    {
        // The test builds one fldSimple paragraph per case, with field `F<i>` holding `value`, and
        // expects line i of the read-back text to equal `shown`.
        struct Case {
            const char* instruction;  // after "MERGEFIELD F<n> "
            QString value, shown;
        };
        // Worked cases: in `$###`, each unused `#` becomes a space, so 5 gives "$  5". `x##` drops
        // digits left of the x (222492 gives 492). `0.00x` rounds at the x (3.142). A section
        // after the second `;` is used for zero. Values that do not parse, such as "soon" and
        // "n/a", are shown as they are.
        const QList<Case> cases = {
            {"\\@ \"MMMM d, yyyy\"", "3/5/2026", "March 5, 2026"},
            {"\\@ \"dddd, d MMMM yyyy\"", "3/5/2026", "Thursday, 5 March 2026"},
            {"\\@ \"MM/dd/yy\"", "3/5/2026", "03/05/26"},
            {"\\@ d-MMM-yyyy", "3/5/2026", "5-Mar-2026"},
            {"\\@ \"ddd h:mm am/pm\"", "3/5/2026 2:07 PM", "Thu 2:07 pm"},
            {"\\@ \"HH:mm 'on' MMM d\"", "3/5/2026 2:07 PM", "14:07 on Mar 5"},
            {"\\@ \"MMMM d, yyyy\"", "soon", "soon"},
            {"\\# \"$#,##0.00\"", "1234.5", "$1,234.50"},
            {"\\# \"$,0.00\"", "1234567", "$1,234,567.00"},
            {"\\# \"$###\"", "15", "$ 15"},
            {"\\# \"$###\"", "5", "$  5"},
            {"\\# \"#,##0.00;(#,##0.00)\"", "-1234.567", "(1,234.57)"},
            {"\\# \"0.00;(0.00);'nil'\"", "0", "nil"},
            {"\\# 0.00", "-5", "-5.00"},
            {"\\# 0.##", "5.1", "5.1 "},
            {"\\# x##", "222492", "492"},
            {"\\# 0.00x", "3.14159", "3.142"},
            {"\\# +0", "12", "+12"},
            {"\\# +0", "-12", "-12"},
            {"\\# \"00%\"", "7", "07%"},
            {"\\# 0", "1,234", "1234"},
            {"\\# 0.00", "n/a", "n/a"},
            {"\\* Upper \\* MERGEFORMAT", "mary ann smith", "MARY ANN SMITH"},
            {"\\* Lower", "MARY Smith", "mary smith"},
            {"\\* Caps", "mary ann smith", "Mary Ann Smith"},
            {"\\* FirstCap", "mary ann smith", "Mary ann smith"},
            {"\\b \", \" \\f \".\"", "Flat 2", ", Flat 2."},
            {"\\b \", \" \\f \".\"", "", ""},
            {"\\b \"Apt \\\"A\\\" \" \\* Upper", "3b", "Apt \"A\" 3B"},
            {"\\@ \"MMMM d\" \\b \"on \"", "3/5/2026", "on March 5"},
        };
        QByteArray body;
        MergeTable data;
        // All cases share one record: the loop adds one column and one value per case to this row,
        // so the merge yields one letter.
        data.rows.append(QStringList());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QString name = QStringLiteral("F%1").arg(i);
            const QString instr = QStringLiteral(" MERGEFIELD %1 %2 ").arg(name, QString::fromUtf8(cases[i].instruction));
            // The instruction contains quotes, so it is HTML-escaped before going into the XML
            // attribute.
            body += "<w:p><w:fldSimple w:instr=\"" + instr.toHtmlEscaped().toUtf8() + "\"><w:r><w:t>x</w:t></w:r></w:fldSimple></w:p>";
            data.columns.append(name);
            data.rows[0].append(cases[i].value);
        }
        // A complex field with the picture split over runs.
        body += "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD F0 \\@ \"MMMM</w:instrText></w:r>"
                "<w:r><w:instrText xml:space=\"preserve\"> d, yyyy\" \\* Upper </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                R"(<w:r><w:t>x</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)";
        Parts p = letterParts();
        // The body is replaced by the case paragraphs and a bare section property; the other
        // letter parts stay as letterParts gives them.
        p["word/document.xml"] = kDecl + "<w:document " + kNs + "><w:body>" + body + "<w:sectPr/></w:body></w:document>";
        const QString path = letter(QStringLiteral("switches.docx"), p);
        const QString out = tmp.filePath(QStringLiteral("switches-merged.docx"));
        mergeLetters(path, data, out);
        // The first line is dropped because it is the header's line. The expected count of cases
        // plus 2 adds the complex field's line and the empty string after the final newline.
        const QStringList lines = readWithDocxLibrary(out).split(QLatin1Char('\n')).mid(1);
        QCOMPARE(lines.size(), cases.size() + 2);
        for (qsizetype i = 0; i < cases.size(); ++i)
            QVERIFY2(lines[i] == cases[i].shown, qPrintable(QStringLiteral("%1 %2: \"%3\"").arg(
                                                     QString::fromUtf8(cases[i].instruction), cases[i].value, lines[i])));
        // The complex field's date picture is split across two instrText runs, and it still
        // formats F0 and applies `\* Upper`.
        QCOMPARE(lines[cases.size()], QStringLiteral("MARCH 5, 2026"));
    }

    // A field that begins in one paragraph and ends in another is merged, and
    // its paragraphs become one as the word processor's merge makes them.
    void fieldAcrossParagraphs()
    {
        Parts p = letterParts();
        // The first field's result "«Owner_Name»" is spread over three paragraphs. The second
        // field's instruction starts in one paragraph and ends in the next, and it names a quoted
        // field with a space and the Upper switch.
        p["word/document.xml"] = kDecl + "<w:document " + kNs + "><w:body>"
            R"(<w:p><w:r><w:t xml:space="preserve">Dear </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
            R"(<w:r><w:instrText xml:space="preserve"> MERGEFIELD Owner_Name </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
            R"(<w:r><w:t>«Owner</w:t></w:r></w:p><w:p><w:r><w:t>_</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t>Name»</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t xml:space="preserve">, welcome.</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t xml:space="preserve">At </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
            R"(<w:r><w:instrText xml:space="preserve"> MERGEFIELD </w:instrText></w:r></w:p>)"
            "<w:p><w:r><w:instrText xml:space=\"preserve\">\"Street Address\" \\* Upper </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
            R"(<w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t>.</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t>Yours,</w:t></w:r></w:p><w:sectPr/></w:body></w:document>)";
        const QString path = letter(QStringLiteral("across.docx"), p);
        // The field name split across paragraphs is still read whole, quotes removed.
        QCOMPARE(mergeFieldsOf(path), QStringList({"Owner_Name", "Street Address"}));
        const QString out = tmp.filePath(QStringLiteral("across-merged.docx"));
        mergeLetters(path, kTwoOwners, out);
        QVERIFY(readWithDocxLibrary(out).endsWith(QStringLiteral(
            "Dear Ann & <Bob> \"Q\", welcome.\nAt 1 HIGH ST.\nYours,\n"
            "Dear Carol, welcome.\nAt 2 LOW RD.\nYours,\n")));
    }

    void macrosAreNotCarried()
    {
        Parts p = letterParts();
        // The content type and a default for `.bin` are made macro-enabled, a vbaProject
        // relationship is added, and the project part and its rels are added, so every place a
        // macro could be kept is covered.
        p["[Content_Types].xml"].replace("wordprocessingml.document.main+xml", "ms-word.document.macroEnabled.main+xml");
        p["[Content_Types].xml"].replace("<Default Extension=\"xml\"",
                                         "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
                                         "<Default Extension=\"xml\"");
        p["word/_rels/document.xml.rels"].replace(
            "</Relationships>",
            "<Relationship Id=\"rId9\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
            "Target=\"vbaProject.bin\"/></Relationships>");
        p["word/vbaProject.bin"] = "Sub AutoOpen()\nShell \"calc\"\nEnd Sub";
        p["word/_rels/vbaProject.bin.rels"] = "<Relationships/>";
        const QString path = letter(QStringLiteral("macro.docm"), p);
        const QString out = tmp.filePath(QStringLiteral("macro-merged.docx"));
        mergeLetters(path, kTwoOwners, out);
        const Parts parts = readZip(out);
        // Checks every part of the result: no part is named after the project, and none refers to
        // it, to its macro, or to the macro-enabled type.
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            QVERIFY2(!it.key().contains("vba", Qt::CaseInsensitive), qPrintable(it.key()));
            QVERIFY2(!it.value().contains("vbaProject") && !it.value().contains("AutoOpen"), qPrintable(it.key()));
            QVERIFY2(!it.value().contains("macroEnabled"), qPrintable(it.key()));
        }
        QVERIFY(readWithDocxLibrary(out).contains("Dear Carol,"));
    }

    void lettersThatAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // a file as it is, or empty for `parts` zipped
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QString>("message");
        // The same bytes serve both .doc rows; only the file name tells them apart, and each
        // expects a different message.
        const QByteArray ole = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
        QTest::newRow(".doc") << "old.doc" << ole << Parts() << "(.doc)";
        QTest::newRow(".doc named .docx") << "renamed.docx" << ole << Parts() << "save it as a Word Document (.docx)";
        QTest::newRow("text file") << "notes.docx" << QByteArray("Dear owner") << Parts()
                                   << "is not a Word document (.docx)";
        QTest::newRow("zip without document") << "other.docx" << QByteArray() << Parts{{"readme.txt", "hello"}}
                                              << "is not a Word document (.docx)";
        Parts dtd = letterParts();
        dtd["word/document.xml"].replace("<w:document ", "<!DOCTYPE w:document [<!ENTITY a \"aaaa\">]><w:document ");
        QTest::newRow("document type declaration") << "dtd.docx" << QByteArray() << dtd << "is damaged";
        Parts oneBig = letterParts();
        // A single part of 65 MiB.
        oneBig["word/media/image1.png"] = QByteArray(65 << 20, '\0');
        QTest::newRow("one part too large") << "bomb.docx" << QByteArray() << oneBig << "too large";
        Parts manyBig = letterParts();
        // Each part is 60 MiB, smaller than the single part of the previous row, but the five
        // together total 300 MiB.
        const QByteArray big(60 << 20, '\0');
        for (int i = 0; i < 5; ++i)
            manyBig[QStringLiteral("word/media/image%1.png").arg(i)] = big;
        QTest::newRow("all parts too large") << "bombs.docx" << QByteArray() << manyBig << "too large";
        // Refused at once: opening it as a file would wait for a writer.
        QTest::newRow("a pipe") << "pipe.docx" << QByteArray("<pipe>") << Parts() << "is not a regular file";
    }
    void lettersThatAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(Parts, parts);
        QFETCH(QString, message);
        const QString path = tmp.filePath(name);
        // Empty content means zip `parts`; "<pipe>" means make a FIFO at the path; anything else
        // is written as the raw file.
        if (content.isEmpty()) {
            writeZip(path, parts);
        } else if (content == "<pipe>") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString out = tmp.filePath(name + QStringLiteral("-out.docx"));
        const QString error = mergeError(path, kTwoOwners, out);
        QVERIFY2(error.contains(message), qPrintable(error));
        // A refused letter leaves no output file at all.
        QVERIFY(!QFileInfo::exists(out));
        // Reading fields from a refused letter fails with exactly the merge's message.
        try {
            mergeFieldsOf(path);
            QFAIL("fields read from a refused letter");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), error);
        }
    }

    // The letter swapped for a link to a pipe once it was checked, before it is
    // read: the merge reads the letter it checked, through the same handle,
    // and never waits for a writer on the pipe (a writer that finds the merge
    // reading the pipe ends the wait and marks the round blocked).
    void letterSwappedForAPipeAfterItsCheck()
    {
        const QString path = tmp.filePath(QStringLiteral("swapped.docx"));
        const QString pipe = tmp.filePath(QStringLiteral("swapped.fifo"));
        const QString link = tmp.filePath(QStringLiteral("swapped.link"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The swap races the merge's own opens, so it is repeated over 20 rounds, each with a
        // fresh letter and link.
        for (int round = 0; round < 20; ++round) {
            QFile::remove(path);
            writeZip(path, letterParts());
            // A new link to the pipe is made each round because the gate's rename moves it onto
            // `path`.
            QVERIFY(QFile::link(pipe, link));
            // The gate marks the regular letter now at `path`. On the merge's first open it
            // renames the link over `path`, so any later open by name would reach the pipe.
            FirstOpenGate gate(path, [&] { ::rename(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()); });
            if (!gate.holds())
                WM_SKIP("the system's file permission events are not open to this process here");
            std::atomic<bool> finished{false};
            std::atomic<bool> wasBlocked{false};
            std::thread writer([&] {
                // A write-only open of a FIFO blocks until some reader opens it, so this returns
                // early only if the merge opened the pipe.
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY); // until someone reads it
                // If the merge has not finished when the open returns, the reader can only have
                // been the merge.
                if (!finished)
                    wasBlocked = true;
                if (fd >= 0) {
                    ::write(fd, "not a letter", 12);
                    ::close(fd);
                }
            });
            const QString out = tmp.filePath(QStringLiteral("swapped-%1.docx").arg(round));
            const QString error = mergeError(path, kTwoOwners, out);
            finished = true;
            // After the merge, a nonblocking reader is opened so the writer's blocking open
            // returns and the thread can be joined; it is closed only after the join.
            const int release = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
            writer.join();
            ::close(release);
            QVERIFY(gate.opened());
            QVERIFY2(!wasBlocked, qPrintable(QStringLiteral("round %1 waited for a writer on the pipe").arg(round)));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(readWithDocxLibrary(out).contains("Dear Carol,"));
        }
    }

    void docxContentNamedDocIsMerged()
    {
        // A letter saved as Word 2007 content under the old ".doc" name merges like any other.
        const QString path = letter(QStringLiteral("really-docx.doc"), letterParts());
        const QString out = tmp.filePath(QStringLiteral("really-merged.docx"));
        QCOMPARE(mergeError(path, kTwoOwners, out), QString());
        const QString doc = QString::fromUtf8(readZip(out).value("word/document.xml"));
        QCOMPARE(doc.count(QStringLiteral("<w:sectPr")), 2);
        QVERIFY(!doc.contains(QStringLiteral("MERGEFIELD")));
        const QString text = readWithDocxLibrary(out);
        QVERIFY2(text.contains("Dear Ann & <Bob> \"Q\",\nProperty: 1 High St.") &&
                     text.contains("Dear Carol,\nProperty: 2 Low Rd."),
                 qPrintable(text));
    }

    void nothingToMergeOrNowhereToWrite()
    {
        const QString path = letter(QStringLiteral("keep.docx"), letterParts());
        const QByteArray before = fileHash(path);
        // No rows at all is refused before anything is written.
        QVERIFY(mergeError(path, {{"Owner_Name"}, {}}, tmp.filePath("none.docx")).contains("no records"));
        // An output path equal to the letter's path is refused, and the hash check below shows the
        // letter survived both refusals.
        QVERIFY(mergeError(path, kTwoOwners, path).contains("over the letter itself"));
        QCOMPARE(fileHash(path), before);
        QVERIFY(!QFileInfo::exists(tmp.filePath("none.docx")));
    }

    void mergesIntoPrivateTemporaryFolder()
    {
        const QString path = letter(QStringLiteral("Notice.docx"), letterParts());
        const QString out = mergeLettersToTemp(path, kTwoOwners);
        // `folder` is the directory the merged file was written into, which the checks below
        // expect to be removed later.
        const QFileInfo file(out), folder(QFileInfo(out).absolutePath());
        QVERIFY(file.isFile());
        QCOMPARE(file.fileName(), QStringLiteral("Notice - letters.docx"));
        QCOMPARE(QDir(folder.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        // All group and other bits; the folder must have none of them, and the owner must be able
        // to read it.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(folder.permissions() & others, QFile::Permissions());
        QCOMPARE(folder.permissions() & QFile::ReadOwner, QFile::ReadOwner);
        QVERIFY(readWithDocxLibrary(out).contains("Dear Carol,"));
        // Removes merged-letter folders made by this process; the folder above must be gone
        // afterwards.
        removeMergedLetterFolders();
        QVERIFY(!QFileInfo::exists(folder.absoluteFilePath()));

        // A program that merged letters leaves no folder behind when it ends.
        QProcess child;
        // Runs this same test program with the flag that main handles, so the child merges, prints
        // the path and exits.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--merge-to-temp"), path});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString childOut = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QVERIFY2(childOut.endsWith(QStringLiteral("/Notice - letters.docx")), qPrintable(childOut));
        // The folder the child printed no longer exists once the child has ended.
        QVERIFY(!QFileInfo::exists(QFileInfo(childOut).absolutePath()));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child of mergesIntoPrivateTemporaryFolder: merges, says where, and ends.
    if (argc == 3 && qstrcmp(argv[1], "--merge-to-temp") == 0) {
        const QString out = mergeLettersToTemp(QString::fromLocal8Bit(argv[2]), kTwoOwners);
        // Prints the path only if the file exists, otherwise an empty line, so the parent's suffix
        // check fails if nothing was written.
        QTextStream(stdout) << (QFileInfo::exists(out) ? out : QString()) << Qt::endl;
        return 0;
    }
    TestLetterMerge test;
    QTEST_SET_MAIN_SOURCE_PATH
    return wmtest::exitCode(QTest::qExec(&test, argc, argv));
}
#include "tst_letter_merge.moc"
