/*
 * Loads a letter into a list of zip parts, indexed case-insensitively by name, and parses parts
 * into XML trees only when xml() first asks, all parses drawing on one node budget. Edits land in
 * the trees; freeze() and write() turn trees back into bytes. addCopy, removeParts, removeMacros
 * and removeMailMergeSource keep the relationship parts and [Content_Types].xml in step with the
 * part list, using caches of content types (overrides_, defaults_) and of relationships
 * (relsIndex_) that removals reset. Part names carry no leading slash, while content-type PartName
 * values and absolute targets do.
 */
#include "DocxPackage.h"

#include "Errors.h"
#include "OutsideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kPkgRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kTypesNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kDocumentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

// Content types of macro projects and of the parts that only serve them.
const QSet<QString> kMacroTypes = {
    QStringLiteral("application/vnd.ms-office.vbaproject"),
    QStringLiteral("application/vnd.ms-word.vbadata+xml"),
    QStringLiteral("application/vnd.ms-office.vbaprojectsignature"),
    QStringLiteral("application/vnd.ms-office.vbaprojectsignatureagile"),
    QStringLiteral("application/vnd.ms-office.vbaprojectsignaturev3"),
    QStringLiteral("application/vnd.ms-word.keymapcustomizations+xml"),
};
const QStringList kMacroRelTypes = {QStringLiteral("/vbaProject"), QStringLiteral("/wordVbaData"),
                                    QStringLiteral("/keyMapCustomizations"), QStringLiteral("/vbaProjectSignature")};

// Part names match case-insensitively, so every map by part name is keyed through this.
QString key(const QString& part) { return part.toLower(); }

// "word/document.xml" gives "word/"; a top-level name gives the empty string.
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The part a relationship target names, relative to the part the relationships belong to.
QString resolveTarget(const QString& relsPart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    // "word/_rels/document.xml.rels" belongs to "word/document.xml"
    QString source = relsPart;
    source.replace(QStringLiteral("_rels/"), QString());
    // Drops the trailing ".rels".
    source.chop(5);
    return QDir::cleanPath(folderOf(source) + target);
}

bool isExternal(const XmlNode& rel)
{
    // A relationship without TargetMode reads as empty and so counts as internal.
    return rel.attr(QStringLiteral("TargetMode"), QString()).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
}

QString notDocx(const QString& path)
{
    return QStringLiteral("The letter \"%1\" is not a Word document (.docx). Please choose a letter saved as .docx.")
        .arg(QFileInfo(path).fileName());
}

} // namespace

QString relsPartOf(const QString& part)
{
    // A top-level "a.xml" gives "_rels/a.xml.rels".
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

DocxPackage::DocxPackage(const QString& path, const std::function<void(const DocxPackage&)>& beforeParse)
{
    const ZipLimits limits;
    QByteArray bytes;
    try {
        // Read once, through the handle that was checked to be a regular file
        // (a pipe would hold the program), and unpacked from those bytes.
        bytes = outsidefiles::readRegular(path, limits.maxFileBytes,
                                          QStringLiteral("It is larger than %1 MB.").arg(limits.maxFileBytes >> 20));
    } catch (const AppError& e) {
        // The inner message is kept after the path, shown in the platform's separators.
        throw AppError(QStringLiteral("The letter \"%1\" cannot be opened. %2")
                           .arg(QDir::toNativeSeparators(path), e.message()));
    }
    const QByteArray head = bytes.left(8);
    // The old binary format (and a password-protected document) is a compound file.
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        throw AppError(QStringLiteral("The letter \"%1\" is an old-format Word document (.doc), which cannot be "
                                      "merged. Please open it in your word processor, save it as a Word Document "
                                      "(.docx) without a password, and choose the .docx file.")
                           .arg(QFileInfo(path).fileName()));
    // A zip package starts with the local file header signature.
    if (!head.startsWith("PK\x03\x04"))
        throw AppError(notDocx(path));
    parts_ = readZipPackage(bytes, QFileInfo(path).fileName(), QStringLiteral("letter"), limits);
    // The raw file is released so it is not held beside the unpacked parts.
    bytes = {};
    reindex();
    // The main part is the first officeDocument target of the package relationships that the
    // package holds; with no "_rels/.rels" the list is empty and the letter is refused.
    for (const PartLink& l : related(QString(), QStringLiteral("officeDocument")))
        if (main_.isEmpty() && has(l.part))
            main_ = l.part;
    if (main_.isEmpty())
        throw AppError(notDocx(path));
    if (beforeParse)
        beforeParse(*this);
    bool body = false;
    // The main part must have a w:document root holding a w:body; this parse is the first use of
    // the node budget by the letter text.
    for (const auto& root : xml(main_).children)
        body = body || (root->isW(QStringLiteral("document")) && root->childW(QStringLiteral("body")));
    if (!body)
        throw AppError(notDocx(path));
}

int DocxPackage::indexOf(const QString& part) const { return index_.value(key(part), -1); }

void DocxPackage::reindex()
{
    index_.clear();
    // Backwards: of two parts with one name, the first is the part.
    for (int i = int(parts_.size()) - 1; i >= 0; --i)
        if (!parts_[i].isDir)
            index_[key(parts_[i].name)] = i;
}

bool DocxPackage::has(const QString& part) const { return indexOf(part) >= 0; }

qint64 DocxPackage::sizeOf(const QString& part) const
{
    const int i = indexOf(part);
    // A missing part reports size 0.
    return i < 0 ? 0 : parts_[i].data.size();
}

XmlNode& DocxPackage::xml(const QString& part)
{
    const int i = indexOf(part);
    if (i < 0)
        throw AppError(QStringLiteral("The letter cannot be read: its part \"%1\" is missing.").arg(part));
    // Keyed by the stored name's key, so any spelling of the name finds the same tree.
    auto& tree = trees_[key(parts_[i].name)];
    if (!tree)
        tree = parseXml(parts_[i].data, parts_[i].name, nodesLeft_);
    return *tree;
}

const QByteArray& DocxPackage::freeze(const QString& part)
{
    // The caller must name an existing part; the index is used unchecked. A later xml() reparses
    // from the bytes written here.
    const int i = indexOf(part);
    const auto t = trees_.find(key(part));
    if (t != trees_.end()) {
        parts_[i].data = writeXml(*t->second);
        trees_.erase(t);
    }
    return parts_[i].data;
}

void DocxPackage::setPartFile(const QString& part, const QString& file)
{
    // Same precondition as freeze(); the bytes and tree are dropped, so write() keeps the part
    // empty and the file supplies the content.
    const int i = indexOf(part);
    trees_.erase(key(part));
    parts_[i].data.clear();
    parts_[i].file = file;
}

QString DocxPackage::freeName(const QString& part, qsizetype& next)
{
    const QFileInfo name(part);
    // "word/header1.xml" gives stem "word/header1"; with next at 7 the first try is
    // "word/header1_7.xml", and next ends one past the number taken.
    const QString stem = part.left(part.size() - name.fileName().size()) + name.completeBaseName();
    QString copy;
    // The empty start forces at least one candidate to be built.
    while (copy.isEmpty() || has(copy))
        copy = stem + QStringLiteral("_%1.").arg(next++) + name.suffix();
    return copy;
}

QList<PartLink> DocxPackage::related(const QString& source, const QString& type)
{
    QList<PartLink> links;
    // An empty source stands for the package itself, whose relationships are in "_rels/.rels".
    const QString rels = source.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(source);
    if (!has(rels))
        return links;
    forEachElement(xml(rels), [&](XmlNode& e) {
        if (e.is(kPkgRelNs, QStringLiteral("Relationship")) && !isExternal(e)
            && e.attr(QStringLiteral("Type"), QString()).endsWith(QLatin1Char('/') + type))
            links.append({e.attr(QStringLiteral("Id"), QString()),
                          resolveTarget(rels, e.attr(QStringLiteral("Target"), QString()))});
        return true;
    });
    return links;
}

XmlNode* DocxPackage::typesRoot()
{
    // xml() throws when [Content_Types].xml is missing; a file without a Types root gives null.
    for (const auto& root : xml(kContentTypes).children)
        if (root->is(kTypesNs, QStringLiteral("Types")))
            return root.get();
    return nullptr;
}

QString DocxPackage::contentTypeOf(const QString& part)
{
    // Built once and reused until removeParts() resets typesIndexed_.
    if (!typesIndexed_) {
        overrides_.clear();
        defaults_.clear();
        if (XmlNode* types = typesRoot()) {
            for (const auto& e : types->children) {
                if (e->is(kTypesNs, QStringLiteral("Override")))
                    overrides_.insert(key(e->attr(QStringLiteral("PartName"), QString())),
                                      e->attr(QStringLiteral("ContentType"), QString()));
                else if (e->is(kTypesNs, QStringLiteral("Default")))
                    defaults_.insert(e->attr(QStringLiteral("Extension"), QString()).toLower(),
                                     e->attr(QStringLiteral("ContentType"), QString()));
            }
        }
        typesIndexed_ = true;
    }
    // An Override wins, looked up as "/" plus the lower-cased name; otherwise the Default for the
    // lower-cased extension, so "word/vbaProject.bin" falls back to the "bin" default.
    // Lower-casing the result lets it match kMacroTypes.
    const QString override = overrides_.value(QLatin1Char('/') + key(part));
    return (override.isEmpty() ? defaults_.value(QFileInfo(part).suffix().toLower()) : override).toLower();
}

QString DocxPackage::addCopy(const QString& source, const QString& part, const QString& newName, const QByteArray& content)
{
    ZipPart copy;
    copy.name = newName;
    copy.data = content;
    parts_.append(copy);
    // The index is extended in place; freeName() keeps newName distinct from existing parts.
    index_.insert(key(newName), int(parts_.size()) - 1);
    if (has(relsPartOf(part))) {
        ZipPart rels;
        rels.name = relsPartOf(newName);
        // freeze() writes the original's relationship tree back first, so the copy gets its
        // current relationships.
        rels.data = freeze(relsPartOf(part));  // shared, not copied
        parts_.append(rels);
        index_.insert(key(rels.name), int(parts_.size()) - 1);
    }
    // Same content type, same kind of relationship from the source.
    const QString type = contentTypeOf(part);
    if (XmlNode* types = typesRoot()) {
        auto o = std::make_unique<XmlNode>();
        o->qname = o->local = QStringLiteral("Override");
        o->ns = kTypesNs;
        o->attrs = {{QStringLiteral("PartName"), {}, QStringLiteral("PartName"), QLatin1Char('/') + newName},
                    {QStringLiteral("ContentType"), {}, QStringLiteral("ContentType"), type}};
        types->append(std::move(o));
        overrides_.insert(QLatin1Char('/') + key(newName), type);
    }
    const QString relsName = relsPartOf(source);
    // One entry per relationships part of a source, scanned on the first copy into it and reused
    // for later copies; removeParts() and removeMailMergeSource() clear the cache.
    auto [at, fresh] = relsIndex_.try_emplace(key(relsName));
    RelsIndex& rels = at->second;
    if (fresh) {
        // All ids are collected, but only internal targets are mapped, by the key of the part they
        // resolve to.
        forEachElement(xml(relsName), [&](XmlNode& e) {
            if (e.is(kPkgRelNs, QStringLiteral("Relationships")))
                rels.list = &e;
            if (e.is(kPkgRelNs, QStringLiteral("Relationship"))) {
                rels.ids.insert(e.attr(QStringLiteral("Id"), QString()));
                if (!isExternal(e))
                    rels.typeByTarget.insert(key(resolveTarget(relsName, e.attr(QStringLiteral("Target"), QString()))),
                                             e.attr(QStringLiteral("Type"), QString()));
            }
            return true;
        });
    }
    // A relationships part without a Relationships element is refused as damaged.
    if (!rels.list)
        throw AppError(QStringLiteral("The letter cannot be read: its part \"%1\" is damaged.").arg(relsName));
    QString id;
    // Numbering starts at the count of ids: with 12 ids the first try is "rIdMerge12", then 13 and
    // on until free; the id is recorded so the next copy gets another.
    for (qsizetype n = rels.ids.size(); id.isEmpty() || rels.ids.contains(id); ++n)
        id = QStringLiteral("rIdMerge%1").arg(n);
    rels.ids.insert(id);
    // Source "word/document.xml" and newName "word/header1_7.xml" give "header1_7.xml"; a new name
    // in another folder is written absolute, which resolveTarget() strips of its slash.
    const QString target = folderOf(newName) == folderOf(source) ? newName.mid(folderOf(source).size())
                                                                 : QLatin1Char('/') + newName;
    auto rel = std::make_unique<XmlNode>();
    rel->qname = rel->local = QStringLiteral("Relationship");
    rel->ns = kPkgRelNs;
    rel->attrs = {{QStringLiteral("Id"), {}, QStringLiteral("Id"), id},
                  {QStringLiteral("Type"), {}, QStringLiteral("Type"), rels.typeByTarget.value(key(part))},
                  {QStringLiteral("Target"), {}, QStringLiteral("Target"), target}};
    rels.list->append(std::move(rel));
    return id;
}

void DocxPackage::removeParts(const QStringList& names)
{
    // Each named part counts together with its own relationships part.
    QSet<QString> gone;
    for (const QString& n : names) {
        gone.insert(key(n));
        gone.insert(key(relsPartOf(n)));
    }
    // Relationships to them, anywhere in the package.
    for (const ZipPart& p : std::as_const(parts_)) {
        // Relationships parts being removed are skipped; every other one is parsed here.
        if (!p.name.endsWith(QLatin1String(".rels")) || gone.contains(key(p.name)))
            continue;
        forEachElement(xml(p.name), [&](XmlNode& e) {
            std::erase_if(e.children, [&](const std::unique_ptr<XmlNode>& r) {
                if (!r->is(kPkgRelNs, QStringLiteral("Relationship")))
                    return false;
                const QString type = r->attr(QStringLiteral("Type"), QString());
                // Macro relationship types go from every relationships part, whatever they point
                // to, external targets included.
                for (const QString& t : kMacroRelTypes)
                    if (type.endsWith(t))
                        return true;
                // An external target never counts as a removed part.
                return !isExternal(*r)
                    && gone.contains(key(resolveTarget(p.name, r->attr(QStringLiteral("Target"), QString()))));
            });
            return true;
        });
    }
    forEachElement(xml(kContentTypes), [&](XmlNode& e) {
        std::erase_if(e.children, [&](const std::unique_ptr<XmlNode>& o) {
            // PartName loses its leading slash to match the part key; a Default whose type is a
            // macro type goes whatever the named parts are.
            return (o->is(kTypesNs, QStringLiteral("Override"))
                    && gone.contains(key(o->attr(QStringLiteral("PartName"), QString()).mid(1))))
                || (o->is(kTypesNs, QStringLiteral("Default"))
                    && kMacroTypes.contains(o->attr(QStringLiteral("ContentType"), QString()).toLower()));
        });
        return true;
    });
    parts_.removeIf([&](const ZipPart& p) { return gone.contains(key(p.name)); });
    for (const QString& g : gone)
        trees_.erase(g);
    reindex();
    // Both caches may hold removed entries, so they are rebuilt on next use.
    typesIndexed_ = false;
    relsIndex_.clear();
}

void DocxPackage::removeMacros()
{
    QStringList macros;
    for (const ZipPart& p : std::as_const(parts_)) {
        // [Content_Types].xml itself is never counted among the macro parts.
        if (p.isDir || p.name == kContentTypes)
            continue;
        const QString file = QFileInfo(p.name).fileName().toLower();
        // A part counts by its content type or by a lower-cased file name starting with one of the
        // two prefixes.
        if (kMacroTypes.contains(contentTypeOf(p.name)) || file.startsWith(QLatin1String("vbaproject"))
            || file.startsWith(QLatin1String("vbadata")))
            macros.append(p.name);
    }
    removeParts(macros);
    // A macro-enabled document or a template becomes a plain document.
    forEachElement(xml(kContentTypes), [&](XmlNode& e) {
        // Matched case-insensitively as "/" plus the main part's name.
        if (e.is(kTypesNs, QStringLiteral("Override"))
            && key(e.attr(QStringLiteral("PartName"), QString())) == QLatin1Char('/') + key(main_))
            e.setAttr(QStringLiteral("ContentType"), QString(), QStringLiteral("ContentType"), kDocumentType);
        return true;
    });
}

void DocxPackage::removeMailMergeSource()
{
    // The settings relationships edited below may be those a cached RelsIndex holds.
    relsIndex_.clear();
    for (const PartLink& settings : related(main_, QStringLiteral("settings"))) {
        if (!has(settings.part))
            continue;
        QSet<QString> ids;
        forEachElement(xml(settings.part), [&](XmlNode& e) {
            // A w:mailMerge element goes from wherever it sits, after its r:id attributes are
            // collected.
            std::erase_if(e.children, [&](const std::unique_ptr<XmlNode>& c) {
                if (!c->isW(QStringLiteral("mailMerge")))
                    return false;
                forEachElement(*c, [&](XmlNode& s) {
                    const QString id = s.attr(QStringLiteral("id"), kRelNs);
                    if (!id.isEmpty())
                        ids.insert(id);
                    return true;
                });
                return true;
            });
            return true;
        });
        const QString rels = relsPartOf(settings.part);
        if (!has(rels))
            continue;
        forEachElement(xml(rels), [&](XmlNode& e) {
            std::erase_if(e.children, [&](const std::unique_ptr<XmlNode>& r) {
                // A relationship goes when one of those ids names it, or when its type contains
                // "/mailMerge" with no id naming it.
                return r->is(kPkgRelNs, QStringLiteral("Relationship"))
                    && (ids.contains(r->attr(QStringLiteral("Id"), QString()))
                        || r->attr(QStringLiteral("Type"), QString()).contains(QLatin1String("/mailMerge")));
            });
            return true;
        });
    }
}

void DocxPackage::write(const QString& path)
{
    // Works on a copy, so the trees stay and the package can go on being edited or written again;
    // a part given a file keeps its data as set.
    QList<ZipPart> out = parts_;
    for (ZipPart& p : out) {
        const auto t = trees_.find(key(p.name));
        if (t != trees_.end() && p.file.isEmpty())
            p.data = writeXml(*t->second);
    }
    writeZipPackage(path, out);
}
