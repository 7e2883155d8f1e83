/*
 * Reads label-sheet templates from XML files in a folder and turns a stock name into a
 * LabelGeometry. The store is filled on the first lookup or count, and setFolder empties it so the
 * next call reads the new folder. Every *-templates.xml file there is scanned in name order, and
 * each Template element becomes one entry keyed by lower-case brand and part. find splits the
 * stock name and follows equiv links between parts of one brand; once a link has been followed, a
 * registered preset wins over the template.
 */
#include "LabelTemplates.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>

namespace {
struct Template {
    QString brand;
    QString part;
    QString equiv;            // another part of the same brand
    bool usable = false;      // paper, shape and grid all understood
    LabelGeometry geometry;
};

// Stocks whose template is filed under another part name.
struct SubName {
    const char* stock;
    const char* part;
};
// These are stock names of three words that splitStock cannot split by spaces alone, mapped to the
// part name their template is filed under.
constexpr SubName kSubNames[] = {
    {"Avery 5199 FACE", "5199-Face"},
    {"Avery 5199 SPINE", "5199-Spine"},
    {"Avery 5895 BADGE", "5895"},
};

struct Store {
    QString folder = LabelTemplates::defaultFolder();
    bool loaded = false;
    QHash<QString, Template> byKey;  // "brand|part", lower case
};

Store& store()
{
    static Store s;
    return s;
}

// Lower-casing makes every lookup ignore case in both brand and part.
QString keyOf(const QString& brand, const QString& part) { return brand.toLower() + QLatin1Char('|') + part.toLower(); }

// A length of the templates in inches; points when no unit is written.
std::optional<double> inches(const QString& text)
{
    // Accepts a signed number with an optional unit; anything else, an unknown unit included,
    // gives nullopt. Each of "0.5in", "36", "12.7mm" and "3pc" comes to 0.5 inch.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+))\s*(pt|in|mm|cm|pc)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == QLatin1String("in"))
        return v;
    if (unit == QLatin1String("mm"))
        return v / 25.4;
    if (unit == QLatin1String("cm"))
        return v / 2.54;
    if (unit == QLatin1String("pc"))
        return v / 6.0;
    return v / 72.0;
}

std::optional<QSizeF> paper(const QString& id)
{
    // Only these two paper ids are known. Any other id makes the template unusable, though it is
    // still read.
    if (id == QLatin1String("US-Letter"))
        return QSizeF(8.5, 11.0);
    if (id == QLatin1String("A4"))
        return QSizeF(210 / 25.4, 297 / 25.4);
    return std::nullopt;
}

// The label's size from its shape element; false for a shape we do not know.
bool readShape(const QXmlStreamAttributes& a, QStringView tag, LabelGeometry& g)
{
    auto get = [&](const char* name) { return inches(a.value(QLatin1String(name)).toString()); };
    std::optional<double> w, h;
    if (tag == QLatin1String("Label-rectangle") || tag == QLatin1String("Label-ellipse")) {
        w = get("width");
        h = get("height");
    } else if (tag == QLatin1String("Label-round") || tag == QLatin1String("Label-cd")) {
        const auto r = get("radius");
        // A round shape takes its diameter from radius unless width or height is written, so
        // radius 0.75 gives 1.5 by 1.5.
        w = a.hasAttribute(QLatin1String("width")) ? get("width") : (r ? std::optional(*r * 2) : std::nullopt);
        h = a.hasAttribute(QLatin1String("height")) ? get("height") : (r ? std::optional(*r * 2) : std::nullopt);
    }
    if (!w || !h || *w <= 0 || *h <= 0)
        return false;
    g.labelWidth = *w;
    g.labelHeight = *h;
    return true;
}

bool readLayout(const QXmlStreamAttributes& a, LabelGeometry& g)
{
    auto get = [&](const char* name) { return inches(a.value(QLatin1String(name)).toString()); };
    const auto x0 = get("x0"), y0 = get("y0"), dx = get("dx"), dy = get("dy");
    bool okX = false, okY = false;
    const int nx = a.value(QLatin1String("nx")).toInt(&okX);
    const int ny = a.value(QLatin1String("ny")).toInt(&okY);
    // All four lengths and both counts must read, with at least one label each way. The pitches
    // may still be zero here.
    if (!x0 || !y0 || !dx || !dy || !okX || !okY || nx < 1 || ny < 1)
        return false;
    g.leftMargin = *x0;
    g.topMargin = *y0;
    g.hPitch = *dx;
    g.vPitch = *dy;
    g.sheetAcross = nx;
    g.sheetDown = ny;
    return true;
}

// Reads one <Template> (the reader stands on its start element).
Template readTemplate(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    Template t;
    t.brand = a.value(QLatin1String("brand")).toString();
    t.part = a.value(QLatin1String("part")).toString();
    t.equiv = a.value(QLatin1String("equiv")).toString();
    const auto sheet = paper(a.value(QLatin1String("size")).toString());
    // The first shape element and its first grid; the rest is ignored.
    enum { BeforeShape, InShape, Done } phase = BeforeShape;
    bool shape = false, layout = false, layoutSeen = false;
    // Depth 1 is the Template element itself, shapes sit at depth 2 and their Layout at depth 3.
    // The loop ends on the Template's own end tag, which leaves readFile's scan just past it. An
    // end tag at depth 2 while InShape closes the first shape, so later shapes are ignored.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && phase == InShape)
                phase = Done;
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (depth == 2 && phase == BeforeShape && name.startsWith(QLatin1String("Label-"))) {
                phase = InShape;
                shape = readShape(xml.attributes(), name, t.geometry);
            } else if (depth == 3 && phase == InShape && !layoutSeen && name == QLatin1String("Layout")) {
                layoutSeen = true;
                layout = readLayout(xml.attributes(), t.geometry);
            }
        }
    }
    // A template that names an equivalent only redirects and is never used for its own figures.
    // The page size is set even when the template is unusable.
    t.usable = sheet && shape && layout && t.equiv.isEmpty();
    if (sheet)
        t.geometry.pageSize = *sheet;
    return t;
}

void readFile(const QString& path, QHash<QString, Template>& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Template"))
            continue;
        Template t = readTemplate(xml);
        // Templates without a brand or part are dropped. A later template with the same key, in
        // this file or in a file later by name, replaces the earlier one.
        if (!t.brand.isEmpty() && !t.part.isEmpty())
            out.insert(keyOf(t.brand, t.part), std::move(t));
    }
    // A damaged file keeps the templates read before the damage.
}

void load()
{
    Store& s = store();
    if (s.loaded)
        return;
    // The store is marked loaded before reading, so a folder that cannot be read or holds no files
    // is not scanned again until setFolder.
    s.loaded = true;
    s.byKey.clear();
    const QDir dir(s.folder);
    const QStringList files = dir.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        readFile(dir.filePath(f), s.byKey);
}

// The template part a stock name asks for; empty when the name has a sub-name
// that the table does not know.
bool splitStock(const QString& stock, QString& brand, QString& part)
{
    for (const SubName& sub : kSubNames)
        if (stock == QLatin1String(sub.stock)) {
            brand = stock.section(QLatin1Char(' '), 0, 0);
            part = QString::fromLatin1(sub.part);
            return true;
        }
    // Otherwise a name must be exactly two words, brand then part, as in "brand 5160"; one word or
    // three words give false.
    const QStringList words = stock.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2)
        return false;
    brand = words[0];
    part = words[1];
    return true;
}
}  // namespace

namespace LabelTemplates {

QString defaultFolder() { return QStringLiteral("/usr/share/libglabels-3.0/templates"); }

QString folder() { return store().folder; }

void setFolder(const QString& folder)
{
    Store& s = store();
    s.folder = folder;
    s.loaded = false;
    s.byKey.clear();
}

int templateCount()
{
    load();
    return int(store().byKey.size());
}

bool find(const QString& stock, LabelGeometry& out)
{
    QString brand, part;
    if (!splitStock(stock, brand, part))
        return false;
    load();
    const auto& all = store().byKey;
    // Follow equivalents a few steps; a registered preset of the same sheet wins.
    for (int step = 0; step < 8; ++step) {
        if (step > 0) {
            LabelGeometry registered;
            if (LabelGeometry::registeredPreset(brand + QLatin1Char(' ') + part, registered)) {
                registered.stock = stock;
                out = registered;
                return true;
            }
        }
        const auto it = all.constFind(keyOf(brand, part));
        if (it == all.constEnd())
            return false;
        if (it->equiv.isEmpty()) {
            if (!it->usable)
                return false;
            out = it->geometry;
            // The requested stock name is kept, not the name of the part the figures came from.
            out.stock = stock;
            return true;
        }
        part = it->equiv;
    }
    return false;
}

}  // namespace LabelTemplates
