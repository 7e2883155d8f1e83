/*
 * Builds the fixture for the merge tests: a small letter held as a map from part name to bytes, a
 * writer and a reader for the zipped package through libzip, a call to an outside Python reader,
 * and a wrapper that turns a merge failure into its message. Tests take letterParts or an edit of
 * it, write it with writeZip, run mergeLetters on the file, then open the output with readZip or
 * readWithDocxLibrary to check it. The functions and constants are inline, so several test sources
 * can include the header without duplicate definitions.
 */
#pragma once
// Letters for the merge tests: the parts of a small letter as a word processor
// writes one, zipped and read back, and what an independent reader makes of it.
#include "Errors.h"
#include "LetterMerge.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <zip.h>

using Parts = QMap<QString, QByteArray>;


using Parts = QMap<QString, QByteArray>;

// Namespace declarations for the w and r prefixes, spliced into the root element of each XML part;
// the blank at the end of the first piece separates the two attributes.
inline const QByteArray kNs = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
// XML declaration put in front of each part.
inline const QByteArray kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// A letter as a word processor writes one: a simple field, a complex field
// whose instruction is split over runs, a complex field in a single run, an
// unrelated field, a header with a merge field, and a link to its data source.
inline Parts letterParts()
{
    // The parts form a complete package: content types for each XML part, the root relationship to
    // the document, and the document's relationships to the settings and the header.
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
    // The settings hold a mail merge block. Its data source is named by rId1 in settings.xml.rels
    // as an external link.
    p["word/settings.xml"] = kDecl + "<w:settings " + kNs + R"(><w:zoom w:percent="100"/>)"
        R"(<w:mailMerge><w:mainDocumentType w:val="formLetters"/><w:linkToQuery/><w:dataType w:val="native"/>)"
        R"(<w:connectString w:val="Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\Prog\ViolationDataDoc.xlsx"/>)"
        R"(<w:query w:val="SELECT * FROM `Sheet1$`"/><w:dataSource r:id="rId1"/></w:mailMerge>)"
        R"(<w:defaultTabStop w:val="720"/></w:settings>)";
    p["word/_rels/settings.xml.rels"] = kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeSource" Target="file:///C:\Prog\ViolationDataDoc.xlsx" TargetMode="External"/>)"
        R"(</Relationships>)";
    // The header carries its own simple field, so header merging is exercised apart from the body.
    p["word/header1.xml"] = kDecl + "<w:hdr " + kNs + R"(><w:p><w:r><w:t xml:space="preserve">Re: </w:t></w:r>)"
        R"(<w:fldSimple w:instr=" MERGEFIELD Owner_Name "><w:r><w:t>«Owner_Name»</w:t></w:r></w:fldSimple></w:p></w:hdr>)";
    // The body has merge fields of three shapes. The first is a simple field whose instruction has
    // a double blank and a format switch. The second is a complex field whose instruction is split
    // across three runs, once inside the keyword and once inside the quoted name. In the third,
    // the begin, instruction, separate and end marks all sit in one run. PAGE is not a merge
    // field, and sectPr ties the header in through rId2.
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

// Writes each part as a zip entry deflated at level 1, replacing any file at path. The source
// buffers point into parts without copying or taking ownership (last argument 0), and libzip reads
// them only when zip_close writes the archive, so parts must outlive that call; it does, being
// held by reference for the whole function.
inline void writeZip(const QString& path, const Parts& parts)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // On failure QVERIFY marks the running test failed and returns from this function.
    QVERIFY(z);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
        // Entry names are stored as UTF-8; the returned index is needed to set the entry's
        // compression.
        const zip_int64_t i = zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        QVERIFY(i >= 0);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
    }
    QVERIFY(zip_close(z) == 0);
}

// Reads every entry into a map keyed by its name, sizing each buffer from the entry's stat. An
// archive that cannot be opened gives an empty map, which a test then sees as missing parts.
inline Parts readZip(const QString& path)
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
    // zip_discard closes the archive without writing, since nothing was changed.
    zip_discard(z);
    return parts;
}

// What an independent reader of word processing files makes of the document.
inline QString readWithDocxLibrary(const QString& path)
{
    // Runs read_docx.py under python3 on the file and returns what it prints. The script is looked
    // up under WM_SOURCE_DIR when that is set, else under the source folder fixed at build time.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QDir(qEnvironmentVariable("WM_SOURCE_DIR", QStringLiteral(WM_TEST_SOURCE_DIR))).filePath(QStringLiteral("tests/merge/read_docx.py")), path});
    // Waits up to 60 seconds for the reader.
    p.waitForFinished(60000);
    // A failing reader gives its error output behind a marker, so the returned text still explains
    // what went wrong.
    if (p.exitCode() != 0)
        return QStringLiteral("READER FAILED: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs a merge and returns the message of any AppError it throws, or an empty string when it
// succeeds; other exceptions pass through.
inline QString mergeError(const QString& letter, const MergeTable& data, const QString& out)
{
    try {
        mergeLetters(letter, data, out);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
