#include "Errors.h"
#include "LetterMerge.h"
#include "WmTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {

using Parts = QMap<QString, QByteArray>;

const QByteArray kNs = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
const QByteArray kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// A letter as a word processor writes one: a simple field, a complex field
// whose instruction is split over runs, a complex field in a single run, an
// unrelated field, a header with a merge field, and a link to its data source.
Parts letterParts()
{
    Parts p;
    p["[Content_Types].xml"] = kDecl + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
        R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)"
        R"(</Types>)";
    p["_rels/.rels"] = kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)";
    p["word/_rels/document.xml.rels"] = kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
        R"(</Relationships>)";
    p["word/settings.xml"] = kDecl + "<w:settings " + kNs + R"(><w:zoom w:percent="100"/>)"
        R"(<w:mailMerge><w:mainDocumentType w:val="formLetters"/><w:linkToQuery/><w:dataType w:val="native"/>)"
        R"(<w:connectString w:val="Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\Prog\ViolationDataDoc.xlsx"/>)"
        R"(<w:query w:val="SELECT * FROM `Sheet1$`"/><w:dataSource r:id="rId1"/></w:mailMerge>)"
        R"(<w:defaultTabStop w:val="720"/></w:settings>)";
    p["word/_rels/settings.xml.rels"] = kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeSource" Target="file:///C:\Prog\ViolationDataDoc.xlsx" TargetMode="External"/>)"
        R"(</Relationships>)";
    p["word/header1.xml"] = kDecl + "<w:hdr " + kNs + R"(><w:p><w:r><w:t xml:space="preserve">Re: </w:t></w:r>)"
        R"(<w:fldSimple w:instr=" MERGEFIELD Owner_Name "><w:r><w:t>«Owner_Name»</w:t></w:r></w:fldSimple></w:p></w:hdr>)";
    p["word/document.xml"] = kDecl + "<w:document " + kNs + "><w:body>"
        R"(<w:p><w:bookmarkStart w:id="0" w:name="_GoBack"/><w:bookmarkEnd w:id="0"/><w:r><w:t xml:space="preserve">Dear </w:t></w:r>)"
        R"(<w:fldSimple w:instr=" MERGEFIELD  Owner_Name \* MERGEFORMAT "><w:r><w:rPr><w:b/></w:rPr><w:t>«Owner_Name»</w:t></w:r></w:fldSimple>)"
        R"(<w:r><w:t>,</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t xml:space="preserve">Property: </w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
        R"(<w:r><w:instrText xml:space="preserve"> MERGE</w:instrText></w:r>)"
        R"(<w:r><w:instrText>FIELD "Street</w:instrText></w:r>)"
        R"(<w:r><w:instrText xml:space="preserve"> Address" \* MERGEFORMAT </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
        R"(<w:r><w:rPr><w:i/></w:rPr><w:t>«Street Address»</w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)"
        R"(<w:r><w:t>.</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t xml:space="preserve">[</w:t><w:fldChar w:fldCharType="begin"/><w:instrText> MERGEFIELD Missing </w:instrText>)"
        R"(<w:fldChar w:fldCharType="separate"/><w:t>«Missing»</w:t><w:fldChar w:fldCharType="end"/><w:t>]</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t xml:space="preserve">Page </w:t></w:r><w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>)"
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rId2"/><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)"
        "</w:body></w:document>";
    return p;
}

void writeZip(const QString& path, const Parts& parts)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
        const zip_int64_t i = zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        QVERIFY(i >= 0);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
    }
    QVERIFY(zip_close(z) == 0);
}

Parts readZip(const QString& path)
{
    Parts parts;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts.insert(QString::fromUtf8(st.name), data);
    }
    zip_discard(z);
    return parts;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What an independent reader of word processing files makes of the document.
QString readWithDocxLibrary(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QDir(qEnvironmentVariable("WM_SOURCE_DIR")).filePath(QStringLiteral("tests/merge/read_docx.py")), path});
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        return QStringLiteral("READER FAILED: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString mergeError(const QString& letter, const MergeTable& data, const QString& out)
{
    try {
        mergeLetters(letter, data, out);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

const MergeTable kTwoOwners{{QStringLiteral("OWNER_NAME"), QStringLiteral("street address")},
                            {{QStringLiteral("Ann & <Bob> \"Q\""), QStringLiteral("1 High St")},
                             {QStringLiteral("Carol"), QStringLiteral("2 Low Rd")}}};

} // namespace

class TestLetterMerge : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    QString letter(const QString& name, const Parts& parts)
    {
        const QString path = tmp.filePath(name);
        writeZip(path, parts);
        return path;
    }

private slots:
    void fieldsOfTheLetterInOrder()
    {
        const QString path = letter(QStringLiteral("fields.docx"), letterParts());
        QCOMPARE(mergeFieldsOf(path), QStringList({"Owner_Name", "Street Address", "Missing"}));
    }

    void oneLetterPerRowSeparatedBySections()
    {
        const QString path = letter(QStringLiteral("letter.docx"), letterParts());
        const QByteArray before = fileHash(path);
        const QString out = tmp.filePath(QStringLiteral("merged.docx"));
        mergeLetters(path, kTwoOwners, out);
        QCOMPARE(fileHash(path), before);

        const Parts parts = readZip(out);
        const QString doc = QString::fromUtf8(parts.value("word/document.xml"));
        QCOMPARE(doc.count(QStringLiteral("<w:sectPr")), 2);
        QVERIFY(doc.indexOf(QStringLiteral("<w:pPr><w:sectPr")) < doc.indexOf(QStringLiteral("Carol")));
        QVERIFY(!doc.contains(QStringLiteral("MERGEFIELD")));
        QVERIFY(!doc.contains(QStringLiteral("«")));
        QCOMPARE(doc.count(QStringLiteral(" PAGE ")), 2);  // other fields stay fields
        QCOMPARE(doc.count(QStringLiteral("_GoBack")), 1);  // bookmarks stay unique
        // Values escaped; each field's result formatting kept.
        QVERIFY(doc.contains(QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Ann &amp; &lt;Bob&gt;")));
        QVERIFY(doc.contains(QStringLiteral("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">2 Low Rd</w:t></w:r>")));

        // No data-source link: the result opens without asking for it.
        QVERIFY(!parts.value("word/settings.xml").contains("mailMerge"));
        QVERIFY(parts.value("word/settings.xml").contains("defaultTabStop"));
        QVERIFY(!parts.value("word/_rels/settings.xml.rels").contains("mailMergeSource"));

        // Each record has its own header, showing its own value.
        QVERIFY(parts.value("word/header1.xml").contains("Re: </w:t></w:r><w:r><w:t xml:space=\"preserve\">Ann &amp;"));
        QVERIFY(parts.value("word/header1_2.xml").contains(">Carol<"));

        // The library reads plain runs only (not the kept page number field), so
        // the values it shows are plain text.
        QCOMPARE(readWithDocxLibrary(out),
                 QStringLiteral("SECTION 2 Re: Ann & <Bob> \"Q\"\n"
                                "SECTION 2 Re: Carol\n"
                                "Dear Ann & <Bob> \"Q\",\nProperty: 1 High St.\n[]\nPage \n"
                                "Dear Carol,\nProperty: 2 Low Rd.\n[]\nPage \n"));
    }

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
        mergeLetters(path, {{"Street_Address"}, {{"1 High St"}, {"2 Low Rd"}}}, out);
        const QString doc = QString::fromUtf8(readZip(out).value("word/document.xml"));
        // A section break cannot sit in a table: it gets a paragraph of its own.
        QVERIFY(doc.contains(QStringLiteral("</w:tbl><w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/>")));
        QVERIFY(!doc.contains(QStringLiteral("continuous")));
        // The field's runs straddled the hyperlink's end: the value takes the field's place.
        QVERIFY(doc.contains(QStringLiteral("<w:hyperlink r:id=\"rId7\"><w:r><w:t xml:space=\"preserve\">2 Low Rd</w:t></w:r></w:hyperlink>")));
        QVERIFY(!doc.contains(QStringLiteral("fldChar")));
        QVERIFY(readWithDocxLibrary(out).startsWith(QStringLiteral("SECTION 2 Re: \nSECTION 2 Re: \n")));
    }

    void valuesWithLineBreaksAndUnusableCharacters()
    {
        const QString path = letter(QStringLiteral("lines.docx"), letterParts());
        const QString out = tmp.filePath(QStringLiteral("lines-merged.docx"));
        mergeLetters(path, {{"Owner_Name"}, {{QStringLiteral("Ann\r\nFlat 2\x01")}}}, out);
        const QString doc = QString::fromUtf8(readZip(out).value("word/document.xml"));
        QVERIFY(doc.contains(QStringLiteral(">Ann</w:t><w:br/><w:t xml:space=\"preserve\">Flat 2</w:t></w:r>")));
        QCOMPARE(doc.count(QStringLiteral("<w:sectPr")), 1);
    }

    void macrosAreNotCarried()
    {
        Parts p = letterParts();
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
        oneBig["word/media/image1.png"] = QByteArray(65 << 20, '\0');
        QTest::newRow("one part too large") << "bomb.docx" << QByteArray() << oneBig << "too large";
        Parts manyBig = letterParts();
        const QByteArray big(60 << 20, '\0');
        for (int i = 0; i < 5; ++i)
            manyBig[QStringLiteral("word/media/image%1.png").arg(i)] = big;
        QTest::newRow("all parts too large") << "bombs.docx" << QByteArray() << manyBig << "too large";
    }
    void lettersThatAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(Parts, parts);
        QFETCH(QString, message);
        const QString path = tmp.filePath(name);
        if (content.isEmpty()) {
            writeZip(path, parts);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString out = tmp.filePath(name + QStringLiteral("-out.docx"));
        const QString error = mergeError(path, kTwoOwners, out);
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
        try {
            mergeFieldsOf(path);
            QFAIL("fields read from a refused letter");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), error);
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
        QVERIFY(mergeError(path, {{"Owner_Name"}, {}}, tmp.filePath("none.docx")).contains("no records"));
        QVERIFY(mergeError(path, kTwoOwners, path).contains("over the letter itself"));
        QCOMPARE(fileHash(path), before);
        QVERIFY(!QFileInfo::exists(tmp.filePath("none.docx")));
    }

    void mergesIntoPrivateTemporaryFolder()
    {
        const QString path = letter(QStringLiteral("Notice.docx"), letterParts());
        const QString out = mergeLettersToTemp(path, kTwoOwners);
        const QFileInfo file(out), folder(QFileInfo(out).absolutePath());
        QVERIFY(file.isFile());
        QCOMPARE(file.fileName(), QStringLiteral("Notice - letters.docx"));
        QCOMPARE(QDir(folder.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(folder.permissions() & others, QFile::Permissions());
        QCOMPARE(folder.permissions() & QFile::ReadOwner, QFile::ReadOwner);
        QVERIFY(readWithDocxLibrary(out).contains("Dear Carol,"));
        QDir(folder.absoluteFilePath()).removeRecursively();
    }
};

WM_TEST_GUILESS_MAIN(TestLetterMerge)
#include "tst_letter_merge.moc"
