#include "LetterMerge.h"

#include "DocxPackage.h"
#include "Errors.h"
#include "MergeFields.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <set>

namespace {

// The merged text: one letter's text times the records. Beyond this a merge
// takes long and the word processor longer.
constexpr qint64 kMaxMergedBytes = 64ll << 20;

const QString kW14Ns = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml");

// Header and footer parts of the main part.
QList<PartLink> headersAndFooters(DocxPackage& pkg)
{
    return pkg.related(pkg.mainPart(), QStringLiteral("header")) + pkg.related(pkg.mainPart(), QStringLiteral("footer"));
}

XmlNode& bodyOf(DocxPackage& pkg)
{
    for (const auto& root : pkg.xml(pkg.mainPart()).children)
        if (root->isW(QStringLiteral("document")))
            return *root->childW(QStringLiteral("body"));
    throw AppError(QStringLiteral("The letter has no text."));
}

bool hasMergeFields(XmlNode& part)
{
    bool found = false;
    auto copy = part.clone();
    fillMergeFields(*copy, [&](const QString&) {
        found = true;
        return QString();
    });
    return found;
}

// A record's section must start on a new page, as a merge to a new document does.
void startOnNewPage(XmlNode& sectPr)
{
    if (XmlNode* type = sectPr.childW(QStringLiteral("type"))) {
        const QString v = type->attr(QStringLiteral("val"));
        if (v != QLatin1String("oddPage") && v != QLatin1String("evenPage"))
            type->setAttr(wordPrefixOf(*type) + QStringLiteral(":val"), kWordNs, QStringLiteral("val"),
                          QStringLiteral("nextPage"));
    }
}

// Points a record's header and footer references at that record's copies.
void redirectHeaders(XmlNode& root, const QHash<QString, QString>& ids)
{
    if (ids.isEmpty())
        return;
    forEachElement(root, [&](XmlNode& e) {
        if (e.isW(QStringLiteral("headerReference")) || e.isW(QStringLiteral("footerReference"))) {
            const QString id = e.attr(QStringLiteral("id"), kRelNs);
            if (ids.contains(id))
                for (auto& a : e.attrs)
                    if (a.local == QLatin1String("id") && a.ns == kRelNs)
                        a.value = ids.value(id);
        }
        return true;
    });
}

XmlNode* firstSectPr(XmlNode& root)
{
    XmlNode* found = nullptr;
    forEachElement(root, [&](XmlNode& e) {
        if (!found && e.isW(QStringLiteral("sectPr")))
            found = &e;
        return !found;
    });
    return found;
}

// Later records drop what must be unique in a document: bookmarks, comment
// anchors and paragraph ids.
void dropUniqueMarks(XmlNode& root)
{
    forEachElement(root, [&](XmlNode& e) {
        std::erase_if(e.children, [](const std::unique_ptr<XmlNode>& c) {
            return c->isW(QStringLiteral("bookmarkStart")) || c->isW(QStringLiteral("bookmarkEnd"))
                || c->isW(QStringLiteral("commentRangeStart")) || c->isW(QStringLiteral("commentRangeEnd"))
                || (c->isW(QStringLiteral("r")) && c->childW(QStringLiteral("commentReference")));
        });
        e.removeAttrs([](const XmlAttr& a) {
            return a.ns == kW14Ns && (a.local == QLatin1String("paraId") || a.local == QLatin1String("textId"));
        });
        return true;
    });
}

// Drawing ids must be unique in the document: copies get new ones. Records
// are shown in order; the first to use an id keeps it.
class DrawingIds {
public:
    explicit DrawingIds(const std::vector<std::unique_ptr<XmlNode>>& content)
    {
        for (const auto& c : content)
            forEachElement(*c, [&](XmlNode& e) {
                if (e.local == QLatin1String("docPr"))
                    next_ = std::max(next_, e.attr(QStringLiteral("id"), QString()).toLongLong() + 1);
                return true;
            });
    }
    void renumber(XmlNode& record)
    {
        forEachElement(record, [&](XmlNode& e) {
            if (e.local != QLatin1String("docPr"))
                return true;
            const qlonglong id = e.attr(QStringLiteral("id"), QString()).toLongLong();
            if (!used_.insert(id).second) {
                e.setAttr(QStringLiteral("id"), QString(), QStringLiteral("id"), QString::number(next_));
                used_.insert(next_++);
            }
            return true;
        });
    }

private:
    std::set<qlonglong> used_;
    qlonglong next_ = 1;
};

// Ends a record with a section break carrying `sectPr`: in its last paragraph's
// properties, or in a paragraph of its own after a table.
void endRecord(std::vector<std::unique_ptr<XmlNode>>& blocks, std::unique_ptr<XmlNode> sectPr, const QString& prefix)
{
    XmlNode* last = nullptr;
    for (auto it = blocks.rbegin(); it != blocks.rend() && !last; ++it)
        if ((*it)->kind == XmlNode::Element)
            last = it->get();
    if (!last || !last->isW(QStringLiteral("p")) || firstSectPr(*last)) {
        blocks.push_back(XmlNode::wordElement(prefix, QStringLiteral("p")));
        last = blocks.back().get();
    }
    XmlNode* pPr = last->childW(QStringLiteral("pPr"));
    if (!pPr)
        pPr = last->insert(0, XmlNode::wordElement(prefix, QStringLiteral("pPr")));
    // Section properties come before a tracked change of the paragraph's properties.
    size_t at = pPr->children.size();
    if (XmlNode* change = pPr->childW(QStringLiteral("pPrChange")))
        at = change->indexInParent();
    pPr->insert(at, std::move(sectPr));
}

QString valueFor(const MergeTable& data, const QStringList& row, const QString& name)
{
    for (qsizetype i = 0; i < data.columns.size(); ++i)
        if (data.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return row.value(i);
    return {};  // a field the data does not have shows nothing
}

// Merged-letter folders, removed when the program ends.
struct MergedFolders {
    QStringList paths;
    ~MergedFolders() { removeAll(); }
    void removeAll()
    {
        for (const QString& p : std::as_const(paths))
            QDir(p).removeRecursively();
        paths.clear();
    }
};

MergedFolders& mergedFolders()
{
    static MergedFolders folders;
    return folders;
}

QString tooLong(qsizetype records)
{
    return QStringLiteral("The letter is too long to merge %1 records into one document.").arg(records);
}

} // namespace

MergeLetter::MergeLetter(const QString& path, qsizetype records)
    : path_(path), pkg_(std::make_unique<DocxPackage>(path, [records](const DocxPackage& pkg) {
          if (pkg.sizeOf(pkg.mainPart()) * records > kMaxMergedBytes)
              throw AppError(tooLong(records));
      }))
{
    // Reads the header and footer parts too: whatever is wrong shows now.
    fields();
}

MergeLetter::~MergeLetter() = default;

QStringList MergeLetter::fields()
{
    DocxPackage& pkg = *pkg_;
    QStringList names;
    const auto record = [&](const QString& name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        return QString();
    };
    // On copies: the letter's own fields stay for the merge.
    fillMergeFields(*pkg.xml(pkg.mainPart()).clone(), record);
    for (const PartLink& l : headersAndFooters(pkg))
        if (pkg.has(l.part))
            fillMergeFields(*pkg.xml(l.part).clone(), record);
    return names;
}

void MergeLetter::checkRecords(qsizetype records)
{
    DocxPackage& pkg = *pkg_;
    // Each record writes the main part again, and its own copy of each header
    // or footer with merge fields.
    qint64 perRecord = pkg.sizeOf(pkg.mainPart());
    for (const PartLink& l : headersAndFooters(pkg))
        if (pkg.has(l.part) && hasMergeFields(pkg.xml(l.part)))
            perRecord += pkg.sizeOf(l.part);
    if (perRecord * records > kMaxMergedBytes)
        throw AppError(tooLong(records));
}

void MergeLetter::merge(const MergeTable& data, const QString& outPath)
{
    if (data.rows.isEmpty())
        throw AppError(QStringLiteral("There are no records to merge into the letter."));
    const QFileInfo letter(path_), out(outPath);
    if (out.exists() && out.canonicalFilePath() == letter.canonicalFilePath())
        throw AppError(QStringLiteral("The merged letters cannot be written over the letter itself."));
    checkRecords(data.rows.size());
    if (merged_)
        throw AppError(QStringLiteral("The letter has already been merged."));
    merged_ = true;

    DocxPackage& pkg = *pkg_;
    pkg.removeMacros();
    pkg.removeMailMergeSource();

    // Headers and footers with merge fields: one copy per record, written at once.
    const auto rowCount = data.rows.size();
    std::vector<QHash<QString, QString>> headerIds(static_cast<size_t>(rowCount));
    for (const PartLink& l : headersAndFooters(pkg)) {
        if (!pkg.has(l.part) || !hasMergeFields(pkg.xml(l.part)))
            continue;
        const auto original = pkg.xml(l.part).clone();
        qsizetype next = 2;
        for (qsizetype k = 0; k < rowCount; ++k) {
            auto filled = original->clone();
            fillMergeFields(*filled, [&](const QString& f) { return valueFor(data, data.rows[k], f); });
            if (k == 0) {
                XmlNode& part = pkg.xml(l.part);
                part.children.clear();
                for (auto& child : filled->children)
                    part.append(std::move(child));
                continue;
            }
            const QString copy = pkg.freeName(l.part, next);
            headerIds[static_cast<size_t>(k)].insert(l.id, pkg.addCopy(pkg.mainPart(), l.part, copy, writeXml(*filled)));
        }
    }

    XmlNode& body = bodyOf(pkg);
    const QString prefix = wordPrefixOf(body);
    std::unique_ptr<XmlNode> finalSect;
    std::vector<std::unique_ptr<XmlNode>> content;
    for (auto& c : body.children) {
        if (c->isW(QStringLiteral("sectPr")))
            finalSect = std::move(c);
        else if (c)
            content.push_back(std::move(c));
    }
    body.children.clear();
    if (!finalSect)
        finalSect = XmlNode::wordElement(prefix, QStringLiteral("sectPr"));
    DrawingIds drawings(content);

    // The records are written one at a time into a file: only one is held.
    QTemporaryFile part(QDir::temp().filePath(QStringLiteral("wardmere-merge-XXXXXX.xml")));
    if (!part.open())
        throw AppError(QStringLiteral("No temporary file can be made for the merged letters."));
    writeXml(pkg.xml(pkg.mainPart()), part, &body, [&](QXmlStreamWriter& w) {
        for (qsizetype k = 0; k < rowCount; ++k) {
            const QStringList& row = data.rows[k];
            XmlNode record;
            record.kind = XmlNode::Document;
            for (const auto& c : content)
                record.append(c->clone());
            fillMergeFields(record, [&](const QString& f) { return valueFor(data, row, f); });
            const auto& ids = headerIds[static_cast<size_t>(k)];
            redirectHeaders(record, ids);
            if (k > 0) {
                dropUniqueMarks(record);
                if (XmlNode* s = firstSectPr(record))
                    startOnNewPage(*s);
            }
            auto sect = finalSect->clone();
            redirectHeaders(*sect, ids);
            if (rowCount > 1)
                startOnNewPage(*sect);
            if (k + 1 < rowCount)
                endRecord(record.children, std::move(sect), prefix);
            drawings.renumber(record);
            for (const auto& c : record.children)
                writeXmlNode(w, *c);
            if (k + 1 == rowCount)
                writeXmlNode(w, *sect);
            // Long values can make the letters longer than the letter foretold.
            if (part.pos() > 2 * kMaxMergedBytes)
                throw AppError(tooLong(rowCount));
        }
    });
    if (!part.flush())
        throw AppError(QStringLiteral("The merged letters could not be written."));
    pkg.setPartFile(pkg.mainPart(), part.fileName());
    pkg.write(outPath);
}

QString MergeLetter::mergeToTemp(const MergeTable& data)
{
    checkRecords(data.rows.size());
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("wardmere-letters-XXXXXX")));
    if (!dir.isValid())
        throw AppError(QStringLiteral("No temporary folder can be made for the merged letters."));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString out = dir.filePath(QFileInfo(path_).completeBaseName() + QStringLiteral(" - letters.docx"));
    merge(data, out);  // on failure the folder goes with `dir`
    dir.setAutoRemove(false);
    mergedFolders().paths.append(dir.path());
    return out;
}

QStringList mergeFieldsOf(const QString& letterPath) { return MergeLetter(letterPath).fields(); }

void mergeLetters(const QString& letterPath, const MergeTable& data, const QString& outPath)
{
    MergeLetter(letterPath, data.rows.size()).merge(data, outPath);
}

QString mergeLettersToTemp(const QString& letterPath, const MergeTable& data)
{
    return MergeLetter(letterPath, data.rows.size()).mergeToTemp(data);
}

void removeMergedLetterFolders() { mergedFolders().removeAll(); }
