#pragma once
// A word-processing package (.docx and its macro-enabled and template kinds)
// held in memory: its parts, their relationships and content types, edited as
// XML trees and written out as a new .docx.
#include "XmlTree.h"
#include "ZipPackage.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>

struct PartLink {
    QString id;    // relationship id in the source part's relationships
    QString part;  // target part name
};

class DocxPackage {
public:
    // Reads the letter; throws AppError for an old binary .doc, a file that is
    // no word-processing package, or one too large to unpack.
    explicit DocxPackage(const QString& path);

    const QString& mainPart() const { return main_; }
    bool has(const QString& part) const;
    qint64 sizeOf(const QString& part) const;
    // The part as an XML tree, parsed on first use; edits are written out.
    XmlNode& xml(const QString& part);
    // Internal parts `source` refers to with a relationship whose type ends in "/<type>".
    QList<PartLink> related(const QString& source, const QString& type);

    // Adds a copy of `part` (and of its own relationships) named `newName`,
    // with the content `xml`, related to `source` as `part` is. Returns the new
    // relationship's id.
    QString addCopy(const QString& source, const QString& part, const QString& newName, const XmlNode& xml);

    // Drops macro projects and everything tied to them; the main part becomes
    // that of a plain document.
    void removeMacros();
    // Drops the mail-merge data-source link, so the result opens without asking for it.
    void removeMailMergeSource();

    void write(const QString& path);

private:
    int indexOf(const QString& part) const;
    QString contentTypeOf(const QString& part);
    void removeParts(const QStringList& names);

    QList<ZipPart> parts_;
    std::map<QString, std::unique_ptr<XmlNode>> trees_;  // by part name
    QString main_;
};

// The relationships part of `part` ("word/document.xml" -> "word/_rels/document.xml.rels").
QString relsPartOf(const QString& part);
