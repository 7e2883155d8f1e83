#include "MergeFields.h"

#include <map>
#include <vector>

namespace {

const QString kXmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");

QString prefixOf(const XmlNode& n)
{
    const qsizetype colon = n.qname.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : n.qname.left(colon);
}

// Control characters XML 1.0 cannot carry are dropped, and a character it
// cannot carry otherwise (half a surrogate pair, U+FFFE, U+FFFF) becomes
// U+FFFD; line ends become \n.
QString cleanValue(const QString& value)
{
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || c.unicode() >= 0xfffe)
            s[i] = QChar::ReplacementCharacter;
    }
    return s;
}

std::unique_ptr<XmlNode> textElement(const QString& prefix, const QString& name, const QString& text)
{
    auto t = XmlNode::wordElement(prefix, name);
    t->attrs.append({QStringLiteral("xml:space"), kXmlNs, QStringLiteral("space"), QStringLiteral("preserve")});
    if (!text.isEmpty())
        t->append(XmlNode::textNode(text));
    return t;
}

// Fills `run` (an empty w:r) with the value: text, with line breaks and tabs as
// their own elements. Inside another field's instruction the value is
// instruction text, as a word processor passes a nested field's result on.
void fillRun(XmlNode& run, const XmlNode* rPr, const QString& value, bool asInstruction)
{
    const QString prefix = prefixOf(run);
    if (rPr)
        run.append(rPr->clone());
    const QString v = cleanValue(value);
    if (asInstruction) {
        QString flat = v;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        run.append(textElement(prefix, QStringLiteral("instrText"), flat));
        return;
    }
    QString chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            run.append(textElement(prefix, QStringLiteral("t"), chunk));
        chunk.clear();
    };
    for (QChar c : v) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
            flush();
            run.append(XmlNode::wordElement(prefix, c == QLatin1Char('\n') ? QStringLiteral("br") : QStringLiteral("tab")));
        } else {
            chunk += c;
        }
    }
    flush();
    if (v.isEmpty())
        run.append(textElement(prefix, QStringLiteral("t"), QString()));
}

std::unique_ptr<XmlNode> newRun(const XmlNode& like)
{
    return XmlNode::wordElement(prefixOf(like), QStringLiteral("r"));
}

// A run with more than one piece of content becomes one run per piece, so that
// field characters, instruction text and result text each sit in a run of their own.
void splitRuns(XmlNode& container)
{
    for (size_t i = 0; i < container.children.size(); ++i) {
        XmlNode& c = *container.children[i];
        if (c.kind != XmlNode::Element)
            continue;
        if (!c.isW(QStringLiteral("r"))) {
            if (!c.isW(QStringLiteral("fldSimple")))
                splitRuns(c);
            continue;
        }
        const XmlNode* rPr = c.childW(QStringLiteral("rPr"));
        std::vector<size_t> content;
        for (size_t k = 0; k < c.children.size(); ++k)
            if (c.children[k]->kind == XmlNode::Element && c.children[k].get() != rPr)
                content.push_back(k);
        if (content.size() < 2)
            continue;
        std::vector<std::unique_ptr<XmlNode>> pieces;
        for (size_t k : content) {
            auto r = c.clone();
            r->children.clear();
            if (rPr)
                r->append(rPr->clone());
            r->append(c.children[k]->clone());
            pieces.push_back(std::move(r));
        }
        c.detach();  // its pieces take its place
        for (size_t k = 0; k < pieces.size(); ++k)
            container.insert(i + k, std::move(pieces[k]));
        i += pieces.size() - 1;
    }
}

// Runs and simple fields of a paragraph (or of a simple field's result), in
// document order, looking through hyperlinks, content controls, tracked
// insertions and the like.
void gatherItems(XmlNode& container, std::vector<XmlNode*>& items)
{
    for (const auto& c : container.children) {
        if (c->kind != XmlNode::Element)
            continue;
        if (c->isW(QStringLiteral("r")) || c->isW(QStringLiteral("fldSimple")))
            items.push_back(c.get());
        else if (!c->isW(QStringLiteral("p")))
            gatherItems(*c, items);
    }
}

const XmlNode* contentOf(const XmlNode& run)
{
    for (const auto& c : run.children)
        if (c->kind == XmlNode::Element && !c->isW(QStringLiteral("rPr")))
            return c.get();
    return nullptr;
}

const XmlNode* firstRunProps(const XmlNode& n)
{
    for (const auto& c : n.children) {
        if (c->kind != XmlNode::Element)
            continue;
        if (c->isW(QStringLiteral("r")))
            return c->childW(QStringLiteral("rPr"));
        if (const XmlNode* r = firstRunProps(*c))
            return r;
    }
    return nullptr;
}

class FieldFiller {
public:
    explicit FieldFiller(const std::function<QString(const QString&)>& valueOf) : valueOf_(valueOf) {}

    void paragraph(XmlNode& p)
    {
        bool complex = false;
        forEachElement(p, [&](XmlNode& e) {
            complex = complex || e.isW(QStringLiteral("fldChar"));
            return !complex;
        });
        if (complex)
            splitRuns(p);
        std::vector<XmlNode*> items;
        gatherItems(p, items);
        sequence(items, open_);
    }

    // Paragraphs that a merge field began and ended in become one, as the
    // value replaces the paragraph marks between (when they are neighbours).
    void joinParagraphs()
    {
        std::map<XmlNode*, XmlNode*> into;
        const auto target = [&](XmlNode* p) {
            for (auto it = into.find(p); it != into.end(); it = into.find(p))
                p = it->second;
            return p;
        };
        for (auto [from, to] : joins_) {
            XmlNode* first = target(from);
            to = target(to);  // an inner field may have joined it already
            if (first == to || !to->parent || first->parent != to->parent)
                continue;
            const size_t a = first->indexInParent(), b = to->indexInParent();
            bool neighbours = a < b;
            for (size_t k = a + 1; neighbours && k <= b; ++k)
                neighbours = first->parent->children[k]->isW(QStringLiteral("p"));
            if (!neighbours)
                continue;
            for (auto& c : to->children)
                if (!c->isW(QStringLiteral("pPr")))
                    first->append(std::move(c));
            XmlNode* parent = first->parent;
            for (size_t k = a + 1; k <= b; ++k)
                into[parent->children[k].get()] = first;
            parent->children.erase(parent->children.begin() + std::ptrdiff_t(a + 1),
                                   parent->children.begin() + std::ptrdiff_t(b + 1));
        }
    }

private:
    struct Open {
        XmlNode* begin = nullptr;
        QString instruction;
        bool inResult = false;
        XmlNode* firstResult = nullptr;  // its properties are the value's
        std::vector<XmlNode*> runs;      // begin to end, for removal
    };

    static XmlNode* paragraphOf(XmlNode* n)
    {
        while (n && !n->isW(QStringLiteral("p")))
            n = n->parent;
        return n;
    }

    void sequence(const std::vector<XmlNode*>& items, std::vector<Open>& open)
    {
        for (XmlNode* item : items) {
            if (item->isW(QStringLiteral("fldSimple"))) {
                if (open.empty())
                    simple(*item);
                else
                    open.back().runs.push_back(item);
                continue;
            }
            const XmlNode* c = contentOf(*item);
            const QString type = c && c->isW(QStringLiteral("fldChar")) ? c->attr(QStringLiteral("fldCharType")) : QString();
            if (type == QLatin1String("begin")) {
                open.push_back({item, {}, false, nullptr, {item}});
                continue;
            }
            if (open.empty())
                continue;  // the rest of a field begun before the part or the simple field
            Open& top = open.back();
            top.runs.push_back(item);
            if (type == QLatin1String("separate")) {
                top.inResult = true;
            } else if (type == QLatin1String("end")) {
                Open done = std::move(open.back());
                open.pop_back();
                const bool inInstruction = !open.empty() && !open.back().inResult;
                XmlNode* replacement = close(done, inInstruction);
                if (!open.empty()) {
                    auto& runs = open.back().runs;
                    if (replacement)
                        runs.push_back(replacement);
                    else
                        runs.insert(runs.end(), done.runs.begin(), done.runs.end());
                }
            } else if (!top.inResult) {
                if (c && c->isW(QStringLiteral("instrText")))
                    top.instruction += c->innerText();
            } else if (!top.firstResult && c) {
                top.firstResult = item;
            }
        }
    }

    // A closed complex field: replaced when it is a merge field. Returns the new run.
    XmlNode* close(const Open& f, bool inInstruction)
    {
        const auto field = parseMergeField(f.instruction);
        if (!field)
            return nullptr;
        const XmlNode* props = (f.firstResult ? f.firstResult : f.begin)->childW(QStringLiteral("rPr"));
        auto run = newRun(*f.begin);
        fillRun(*run, props, field->show(valueOf_(field->name)), inInstruction);
        XmlNode* const beginPara = paragraphOf(f.begin);
        XmlNode* const endPara = paragraphOf(f.runs.back());
        if (beginPara && endPara && beginPara != endPara)
            joins_.emplace_back(beginPara, endPara);
        XmlNode* raw = f.begin->parent->insert(f.begin->indexInParent(), std::move(run));
        for (XmlNode* r : f.runs)
            r->detach();
        return raw;
    }

    // A simple field becomes a run in place when it is a merge field; other
    // simple fields keep their result, which may hold merge fields of its own.
    void simple(XmlNode& field)
    {
        const auto merge = parseMergeField(field.attr(QStringLiteral("instr")));
        if (!merge) {
            std::vector<XmlNode*> items;
            gatherItems(field, items);
            std::vector<Open> open;
            sequence(items, open);
            return;
        }
        std::unique_ptr<XmlNode> props;
        if (const XmlNode* p = firstRunProps(field))
            props = p->clone();
        const QString value = merge->show(valueOf_(merge->name));
        field.children.clear();
        field.attrs.clear();
        field.local = QStringLiteral("r");
        const QString prefix = prefixOf(field);
        field.qname = prefix.isEmpty() ? field.local : prefix + QStringLiteral(":r");
        fillRun(field, props.get(), value, false);
    }

    const std::function<QString(const QString&)>& valueOf_;
    std::vector<Open> open_;  // complex fields begun and not yet ended, across paragraphs
    std::vector<std::pair<XmlNode*, XmlNode*>> joins_;
};

} // namespace

void fillMergeFields(XmlNode& root, const std::function<QString(const QString&)>& valueOf)
{
    FieldFiller filler(valueOf);
    forEachElement(root, [&](XmlNode& e) {
        if (e.isW(QStringLiteral("p")))
            filler.paragraph(e);
        // Paragraphs in text boxes sit inside runs: keep walking.
        return true;
    });
    filler.joinParagraphs();
}
