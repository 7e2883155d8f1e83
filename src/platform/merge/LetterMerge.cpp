#include "LetterMerge.h"

#include "DocxPackage.h"
#include "Errors.h"
#include "MergeFields.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <set>

namespace {

// The merged text is held in memory: one letter's text times the rows.
constexpr qint64 kMaxMergedBytes = 512ll << 20;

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

// Drawing ids must be unique in the document: copies get new ones.
void renumberDrawings(XmlNode& body)
{
    std::set<qlonglong> used;
    qlonglong next = 1;
    forEachElement(body, [&](XmlNode& e) {
        if (e.local == QLatin1String("docPr"))
            next = std::max(next, e.attr(QStringLiteral("id"), QString()).toLongLong() + 1);
        return true;
    });
    forEachElement(body, [&](XmlNode& e) {
        if (e.local != QLatin1String("docPr"))
            return true;
        const qlonglong id = e.attr(QStringLiteral("id"), QString()).toLongLong();
        if (!used.insert(id).second) {
            e.setAttr(QStringLiteral("id"), QString(), QStringLiteral("id"), QString::number(next));
            used.insert(next++);
        }
        return true;
    });
}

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

} // namespace

QStringList mergeFieldsOf(const QString& letterPath)
{
    DocxPackage pkg(letterPath);
    QStringList names;
    const auto record = [&](const QString& name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        return QString();
    };
    fillMergeFields(pkg.xml(pkg.mainPart()), record);
    for (const PartLink& l : headersAndFooters(pkg))
        if (pkg.has(l.part))
            fillMergeFields(pkg.xml(l.part), record);
    return names;
}

void mergeLetters(const QString& letterPath, const MergeTable& data, const QString& outPath)
{
    if (data.rows.isEmpty())
        throw AppError(QStringLiteral("There are no records to merge into the letter."));
    const QFileInfo letter(letterPath), out(outPath);
    if (out.exists() && out.canonicalFilePath() == letter.canonicalFilePath())
        throw AppError(QStringLiteral("The merged letters cannot be written over the letter itself."));

    DocxPackage pkg(letterPath);
    if (pkg.sizeOf(pkg.mainPart()) * data.rows.size() > kMaxMergedBytes)
        throw AppError(QStringLiteral("The letter is too long to merge %1 records into one document.")
                           .arg(data.rows.size()));
    pkg.removeMacros();
    pkg.removeMailMergeSource();

    // Headers and footers with merge fields: one copy per record.
    const auto rowCount = data.rows.size();
    std::vector<QHash<QString, QString>> headerIds(static_cast<size_t>(rowCount));
    for (const PartLink& l : headersAndFooters(pkg)) {
        if (!pkg.has(l.part) || !hasMergeFields(pkg.xml(l.part)))
            continue;
        const auto original = pkg.xml(l.part).clone();
        const QFileInfo name(l.part);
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
            QString copy;
            for (int n = int(k) + 1; copy.isEmpty() || pkg.has(copy); n += int(rowCount))
                copy = l.part.left(l.part.size() - name.fileName().size()) + name.completeBaseName()
                    + QStringLiteral("_%1.").arg(n) + name.suffix();
            headerIds[static_cast<size_t>(k)].insert(l.id, pkg.addCopy(pkg.mainPart(), l.part, copy, *filled));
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
        for (auto& c : record.children)
            body.append(std::move(c));
        if (k + 1 == rowCount)
            body.append(std::move(sect));
    }
    renumberDrawings(body);
    pkg.write(outPath);
}

QString mergeLettersToTemp(const QString& letterPath, const MergeTable& data)
{
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("wardmere-letters-XXXXXX")));
    if (!dir.isValid())
        throw AppError(QStringLiteral("No temporary folder can be made for the merged letters."));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString out = dir.filePath(QFileInfo(letterPath).completeBaseName() + QStringLiteral(" - letters.docx"));
    mergeLetters(letterPath, data, out);  // on failure the folder goes with `dir`
    dir.setAutoRemove(false);
    return out;
}
