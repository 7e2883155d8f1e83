/*
 * Parses a part into a tree of nodes, lets callers edit it, and writes it back. parseXml keeps one
 * copy of each repeated name and charges every node it builds to a budget that the caller holds
 * across parts. Callers walk the result with forEachElement and reshape it with insert, detach and
 * clone. writeXml writes the tree out with each prefix and namespace declaration as it was read.
 * Each node owns its children through unique_ptr and points back to its parent, which insert sets
 * and detach clears.
 */
#include "XmlTree.h"

#include "Errors.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

XmlNode* XmlNode::childW(const QString& name) const
{
    for (const auto& c : children)
        if (c->isW(name))
            return c.get();
    return nullptr;
}

// Matches by namespace URI and local name, never by prefix. A missing attribute and an empty one
// both give an empty string.
QString XmlNode::attr(const QString& name, const QString& nsUri) const
{
    for (const auto& a : attrs)
        if (a.local == name && a.ns == nsUri)
            return a.value;
    return {};
}

// An existing attribute keeps its qualified name and its place and only takes the new value; a new
// attribute goes last.
void XmlNode::setAttr(const QString& qualifiedName, const QString& nsUri, const QString& name, const QString& value)
{
    for (auto& a : attrs) {
        if (a.local == name && a.ns == nsUri) {
            a.value = value;
            return;
        }
    }
    attrs.append({qualifiedName, nsUri, name, value});
}

void XmlNode::removeAttrs(const std::function<bool(const XmlAttr&)>& pred)
{
    attrs.removeIf(pred);
}

// The copy's root has no parent until it is inserted somewhere; append parents each copied child
// to the copy.
std::unique_ptr<XmlNode> XmlNode::clone() const
{
    auto n = std::make_unique<XmlNode>();
    n->kind = kind;
    n->qname = qname;
    n->ns = ns;
    n->local = local;
    n->nsDecls = nsDecls;
    n->attrs = attrs;
    n->text = text;
    n->children.reserve(children.size());
    for (const auto& c : children)
        n->append(c->clone());
    return n;
}

XmlNode* XmlNode::append(std::unique_ptr<XmlNode> child)
{
    return insert(children.size(), std::move(child));
}

XmlNode* XmlNode::insert(size_t index, std::unique_ptr<XmlNode> child)
{
    // The returned pointer stays valid after the move, since moving a unique_ptr does not move the
    // node it owns.
    child->parent = this;
    XmlNode* raw = child.get();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    return raw;
}

size_t XmlNode::indexInParent() const
{
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return i;
    return parent->children.size();
}

std::unique_ptr<XmlNode> XmlNode::detach()
{
    XmlNode* p = parent;
    const size_t i = indexInParent();
    std::unique_ptr<XmlNode> self = std::move(p->children[i]);
    p->children.erase(p->children.begin() + static_cast<std::ptrdiff_t>(i));
    self->parent = nullptr;
    return self;
}

// Comments and instructions keep their text in `text` but have no children, so they add nothing. A
// run holding <w:t>Dear </w:t><w:t>Sir</w:t> gives "Dear Sir".
QString XmlNode::innerText() const
{
    if (kind == Text || kind == CData)
        return text;
    QString s;
    for (const auto& c : children)
        s += c->innerText();
    return s;
}

// No namespace declaration is added. The prefix, usually from wordPrefixOf, must already be
// declared on an ancestor or the written part will not read back.
std::unique_ptr<XmlNode> XmlNode::wordElement(const QString& prefix, const QString& name)
{
    auto n = std::make_unique<XmlNode>();
    n->kind = Element;
    n->ns = kWordNs;
    n->local = name;
    n->qname = prefix.isEmpty() ? name : prefix + QLatin1Char(':') + name;
    return n;
}

std::unique_ptr<XmlNode> XmlNode::textNode(const QString& text)
{
    auto n = std::make_unique<XmlNode>();
    n->kind = Text;
    n->text = text;
    return n;
}

namespace {

// Element and attribute names repeat throughout a part: one copy of each.
class Names {
public:
    // fromRawData wraps the reader's characters without copying, just for the lookup. Only a name
    // not seen before is copied with toString, because the reader reuses its buffer. Repeated
    // names then share one implicitly shared QString.
    QString operator()(QStringView v)
    {
        const QString raw = QString::fromRawData(v.data(), v.size());
        const auto it = names_.constFind(raw);
        return it != names_.cend() ? *it : *names_.insert(v.toString());
    }

private:
    QSet<QString> names_;
};

} // namespace

std::unique_ptr<XmlNode> parseXml(const QByteArray& data, const QString& partName, qint64& nodesLeft)
{
    const auto bad = [&](const QString& why) {
        return AppError(QStringLiteral("The letter cannot be read: its part \"%1\" is damaged (%2).").arg(partName, why));
    };
    const auto tooLarge = [&] {
        return AppError(QStringLiteral("The letter is too large to merge: its part \"%1\" holds more than a letter "
                                       "can.").arg(partName));
    };
    // Every element takes one or two tags: refuse before building anything.
    if (data.count('<') / 2 > nodesLeft)
        throw tooLarge();
    auto doc = std::make_unique<XmlNode>();
    doc->kind = XmlNode::Document;
    XmlNode* cur = doc.get();
    int depth = 0;
    Names names;
    QXmlStreamReader r(data);
    // Every kept node is charged here, text and comments included, so nodesLeft ends lowered by
    // exactly the nodes built. With nodesLeft at 3, the fourth node of a part throws.
    const auto add = [&](std::unique_ptr<XmlNode> n) {
        if (--nodesLeft < 0)
            throw tooLarge();
        return cur->append(std::move(n));
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxXmlDepth)
                throw bad(QStringLiteral("elements nested too deeply"));
            auto n = std::make_unique<XmlNode>();
            n->kind = XmlNode::Element;
            // The writer emits qname as it is, while lookups go by ns and local, so all three are
            // kept.
            n->qname = names(r.qualifiedName());
            n->ns = names(r.namespaceUri());
            n->local = names(r.name());
            n->nsDecls = r.namespaceDeclarations();
            for (const auto& a : r.attributes())
                n->attrs.append({names(a.qualifiedName()), names(a.namespaceUri()), names(a.name()),
                                 a.value().toString()});
            cur = add(std::move(n));
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            cur = cur->parent;
            break;
        case QXmlStreamReader::Characters: {
            // Text outside the root element is only layout; the writer makes its own.
            if (cur == doc.get())
                break;
            // CDATA arrives as Characters too. The kind is changed so that the writer puts it back
            // as CDATA rather than as escaped text.
            auto n = XmlNode::textNode(r.text().toString());
            if (r.isCDATA())
                n->kind = XmlNode::CData;
            add(std::move(n));
            break;
        }
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: {
            auto n = std::make_unique<XmlNode>();
            const bool comment = r.tokenType() == QXmlStreamReader::Comment;
            n->kind = comment ? XmlNode::Comment : XmlNode::Instruction;
            n->qname = r.processingInstructionTarget().toString();
            n->text = comment ? r.text().toString() : r.processingInstructionData().toString();
            add(std::move(n));
            break;
        }
        case QXmlStreamReader::DTD:
            // Packages never need one; refusing it keeps entity expansion out.
            throw bad(QStringLiteral("unexpected document type declaration"));
        default:
            break;
        }
    }
    // A reader error ends the loop through atEnd, so it is reported only here. The partly built
    // tree is freed as the exception leaves.
    if (r.hasError())
        throw bad(r.errorString());
    return doc;
}

namespace {

void writeNode(QXmlStreamWriter& w, const XmlNode& n, const XmlNode* hole,
               const std::function<void(QXmlStreamWriter&)>& fill)
{
    switch (n.kind) {
    case XmlNode::Document:
        for (const auto& c : n.children)
            writeNode(w, *c, hole, fill);
        break;
    case XmlNode::Element:
        w.writeStartElement(n.qname);
        // Elements are written by qualified name only, so the writer declares nothing itself. Each
        // stored declaration goes back as an xmlns or xmlns:p attribute on the element where it
        // was read.
        for (const auto& d : n.nsDecls) {
            const QString p = d.prefix().toString();
            w.writeAttribute(p.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + p,
                             d.namespaceUri().toString());
        }
        for (const auto& a : n.attrs)
            w.writeAttribute(a.qname, a.value);
        // The hole keeps its tags and attributes; only its stored children are replaced by what
        // fill writes.
        if (&n == hole)
            fill(w);
        else
            for (const auto& c : n.children)
                writeNode(w, *c, hole, fill);
        w.writeEndElement();
        break;
    case XmlNode::Text:
        w.writeCharacters(n.text);
        break;
    case XmlNode::CData:
        w.writeCDATA(n.text);
        break;
    case XmlNode::Comment:
        w.writeComment(n.text);
        break;
    case XmlNode::Instruction:
        w.writeProcessingInstruction(n.qname, n.text);
        break;
    }
}

} // namespace

void writeXmlNode(QXmlStreamWriter& w, const XmlNode& n) { writeNode(w, n, nullptr, {}); }

void writeXml(const XmlNode& document, QIODevice& out, const XmlNode* hole,
              const std::function<void(QXmlStreamWriter&)>& fill)
{
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    writeNode(w, document, hole, fill);
    w.writeEndDocument();
    // A text the encoder refused or a failed write: never a corrupt part.
    if (w.hasError())
        throw AppError(QStringLiteral("The merged letters could not be written."));
}

QByteArray writeXml(const XmlNode& document)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    writeXml(document, buffer);
    return out;
}

// The Document node is descended into but never passed to fn. Text and other non-element nodes are
// skipped.
void forEachElement(XmlNode& root, const std::function<bool(XmlNode&)>& fn)
{
    if (root.kind == XmlNode::Element && !fn(root))
        return;
    // Index-based: `fn` may replace the children it is shown.
    for (size_t i = 0; i < root.children.size(); ++i)
        if (root.children[i]->kind == XmlNode::Element || root.children[i]->kind == XmlNode::Document)
            forEachElement(*root.children[i], fn);
}

// The first Word element in document order decides. Written as w:body it gives "w", and written as
// a bare body in the default Word namespace it gives an empty prefix. With no Word element the
// result stays "w".
QString wordPrefixOf(const XmlNode& root)
{
    QString found = QStringLiteral("w");
    bool done = false;
    std::function<void(const XmlNode&)> walk = [&](const XmlNode& n) {
        if (done)
            return;
        if (n.kind == XmlNode::Element && n.ns == kWordNs) {
            const qsizetype colon = n.qname.indexOf(QLatin1Char(':'));
            found = colon < 0 ? QString() : n.qname.left(colon);
            done = true;
            return;
        }
        for (const auto& c : n.children)
            walk(*c);
    };
    walk(root);
    return found;
}
