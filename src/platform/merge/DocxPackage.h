#pragma once
// A word-processing package (.docx and its macro-enabled and template kinds)
// held in memory: its parts, their relationships and content types, edited as
// XML trees and written out as a new .docx.
#include "XmlTree.h"
#include "ZipPackage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>

struct PartLink {
    QString id;    // relationship id in the source part's relationships
    QString part;  // target part name
};

class DocxPackage {
public:
    // Reads the letter; throws AppError for an old binary .doc, a file that is
    // no word-processing package, or one too large to unpack or to hold.
    // `beforeParse` sees the package once its parts are read and its main part
    // is known, before any part of the letter text is parsed.
    explicit DocxPackage(const QString& path, const std::function<void(const DocxPackage&)>& beforeParse = {});

    // Nodes all parsed parts together may hold: about 100 MB of trees, twice
    // that while a record is filled; a letter of some 10 MB of text.
    static constexpr qint64 kMaxNodes = 500'000;

    const QString& mainPart() const { return main_; }
    bool has(const QString& part) const;
    qint64 sizeOf(const QString& part) const;
    // The part as an XML tree, parsed on first use; edits are written out.
    XmlNode& xml(const QString& part);
    // Internal parts `source` refers to with a relationship whose type ends in "/<type>".
    QList<PartLink> related(const QString& source, const QString& type);

    // Adds a copy of `part` (and of its own relationships) named `newName`,
    // with the content `xml` (written), related to `source` as `part` is.
    // Returns the new relationship's id.
    QString addCopy(const QString& source, const QString& part, const QString& newName, const QByteArray& xml);
    // A name for a new part like `part` that no part has ("word/header1_7.xml"),
    // numbered from `next`, which moves past it.
    QString freeName(const QString& part, qsizetype& next);
    // The part's content is to be read from `file` when the package is written.
    void setPartFile(const QString& part, const QString& file);

    // Drops macro projects and everything tied to them; the main part becomes
    // that of a plain document.
    void removeMacros();
    // Drops the mail-merge data-source link, so the result opens without asking for it.
    void removeMailMergeSource();

    void write(const QString& path);

private:
    int indexOf(const QString& part) const;
    void reindex();
    QString contentTypeOf(const QString& part);
    XmlNode* typesRoot();
    void removeParts(const QStringList& names);
    // The part's current content, its tree (if any) written out and dropped.
    const QByteArray& freeze(const QString& part);

    // Relationships of one part, kept while copies are added to it.
    struct RelsIndex {
        XmlNode* list = nullptr;
        QSet<QString> ids;
        QHash<QString, QString> typeByTarget;  // by key of the target part
    };

    QList<ZipPart> parts_;
    QHash<QString, int> index_;  // by key of the part name
    std::map<QString, std::unique_ptr<XmlNode>> trees_;  // by key of the part name
    QHash<QString, QString> overrides_, defaults_;  // content types by key of part name / by extension
    bool typesIndexed_ = false;
    std::map<QString, RelsIndex> relsIndex_;  // by key of the relationships part
    qint64 nodesLeft_ = kMaxNodes;
    QString main_;
};

// The relationships part of `part` ("word/document.xml" -> "word/_rels/document.xml.rels").
QString relsPartOf(const QString& part);
