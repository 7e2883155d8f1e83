#pragma once
// A small editable XML tree for the parts of a letter: read with
// QXmlStreamReader and written back with every prefix, namespace declaration,
// attribute and text kept as it was, so only what the merge changes differs.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>
#include <memory>
#include <vector>

inline const QString kWordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

struct XmlAttr {
    QString qname, ns, local, value;
};

struct XmlNode {
    enum Kind { Document, Element, Text, CData, Comment, Instruction };
    Kind kind = Element;
    QString qname;      // element: prefixed name as written; instruction: target
    QString ns, local;  // element: resolved namespace and local name
    QXmlStreamNamespaceDeclarations nsDecls;
    QList<XmlAttr> attrs;
    QString text;       // text, comment, instruction data
    XmlNode* parent = nullptr;
    std::vector<std::unique_ptr<XmlNode>> children;

    bool is(const QString& nsUri, const QString& name) const
    {
        return kind == Element && local == name && ns == nsUri;
    }
    bool isW(const QString& name) const { return is(kWordNs, name); }

    // First child element with the given Word name, or null.
    XmlNode* childW(const QString& name) const;
    // The value of the attribute with this local name in the Word namespace
    // (or without namespace when `nsUri` is empty).
    QString attr(const QString& name, const QString& nsUri = kWordNs) const;
    void setAttr(const QString& qualifiedName, const QString& nsUri, const QString& name, const QString& value);
    void removeAttrs(const std::function<bool(const XmlAttr&)>& pred);

    std::unique_ptr<XmlNode> clone() const;
    XmlNode* append(std::unique_ptr<XmlNode> child);
    XmlNode* insert(size_t index, std::unique_ptr<XmlNode> child);
    size_t indexInParent() const;
    std::unique_ptr<XmlNode> detach();  // removes this node from its parent
    // All text below this node.
    QString innerText() const;

    // A Word element with the given local name, using this node's prefix for the
    // Word namespace ("w" when unknown).
    static std::unique_ptr<XmlNode> wordElement(const QString& prefix, const QString& name);
    static std::unique_ptr<XmlNode> textNode(const QString& text);
};

// Elements nested deeper than this are no letter: every walk of the tree is
// recursive, and this keeps it far from the end of the stack.
constexpr int kMaxXmlDepth = 1000;

// Parses a part; throws AppError naming `partName` when it is not well-formed,
// carries a document type declaration or nests deeper than kMaxXmlDepth, and
// when it holds more nodes than `nodesLeft`, which it lowers by those it holds.
std::unique_ptr<XmlNode> parseXml(const QByteArray& data, const QString& partName, qint64& nodesLeft);

// Writes the tree. `hole`, when given, is an element of the tree whose
// children `fill` writes instead. Throws AppError when the writer fails.
void writeXml(const XmlNode& document, QIODevice& out, const XmlNode* hole = nullptr,
              const std::function<void(QXmlStreamWriter&)>& fill = {});
QByteArray writeXml(const XmlNode& document);
void writeXmlNode(QXmlStreamWriter& w, const XmlNode& n);

// Calls `fn` for every element below `root` in document order (root included).
// Returning false from `fn` skips that element's children.
void forEachElement(XmlNode& root, const std::function<bool(XmlNode&)>& fn);
// The prefix the Word namespace is written with in this tree ("w" when unknown).
QString wordPrefixOf(const XmlNode& root);
