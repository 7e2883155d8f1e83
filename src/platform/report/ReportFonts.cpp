/*
 * Maps report font names to Liberation families through Qt's font substitution table, and measures
 * text with pixel-sized fonts at ReportFonts::Dpi, giving results in inches. install() registers
 * the substitutions once, and every other entry point calls it first. layoutFont() builds the font
 * that both painting and measuring use. metrics() keeps one QFontMetricsF per name, size, bold and
 * italic, along with its line spacing, ascent and descent, so repeated measuring reuses it.
 */
#include "ReportFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <mutex>

namespace {
struct Substitution {
    const char* name;
    const char* family;
};
// "MS Sans Serif" is the label screens' starting font.
constexpr Substitution kSubstitutions[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "Liberation Sans"},
};

// Cache key, for example Arial at 10 points, bold and not italic, gives "Arial|10|10".
QString key(const ReportFont& f)
{
    return QStringLiteral("%1|%2|%3%4").arg(f.name).arg(f.size).arg(int(f.bold)).arg(int(f.italic));
}

struct Metrics {
    double lineHeight;
    double ascent;
    double descent;
    QFontMetricsF fm;
};
}  // namespace

namespace ReportFonts {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& s : kSubstitutions)
            QFont::insertSubstitution(QString::fromLatin1(s.name), QString::fromLatin1(s.family));
    });
}

QStringList missingFamilies()
{
    install();
    const QStringList installed = QFontDatabase::families();
    QStringList missing;
    for (const auto& s : kSubstitutions) {
        const QString family = QString::fromLatin1(s.family);
        // Liberation Sans serves both "Arial" and "MS Sans Serif", so the list check stops it
        // being listed twice.
        if (!installed.contains(family, Qt::CaseInsensitive) && !missing.contains(family))
            missing << family;
    }
    return missing;
}

QString resolvedFamily(const QString& name)
{
    install();
    // Matching ignores case; a name with no entry is returned unchanged and left to Qt's own font
    // matching.
    for (const auto& s : kSubstitutions)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.family);
    return name;
}

QFont layoutFont(const ReportFont& f)
{
    install();
    QFont font(resolvedFamily(f.name));
    // Points become pixels at Dpi: 10 pt gives 10 * 1200 / 72 = 166.67, rounded to 167 px; qMax
    // keeps at least 1 px for tiny or zero sizes.
    font.setPixelSize(qMax(1, qRound(f.size * Dpi / 72.0)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    // Hinting and kerning are off, so widths come from plain glyph advances at this single size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

static const Metrics& metrics(const ReportFont& f)
{
    static QHash<QString, Metrics> cache;
    const QString k = key(f);
    auto it = cache.find(k);
    if (it == cache.end()) {
        QFontMetricsF fm(layoutFont(f));
        // Pixel metrics divided by Dpi give inches; a line spacing of 200 px is 0.1667 in.
        it = cache.insert(k, Metrics{fm.lineSpacing() / Dpi, fm.ascent() / Dpi, fm.descent() / Dpi, fm});
    }
    return *it;
}

double lineHeight(const ReportFont& f) { return metrics(f).lineHeight; }
double ascent(const ReportFont& f) { return metrics(f).ascent; }
double descent(const ReportFont& f) { return metrics(f).descent; }

double textWidth(const ReportFont& f, const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Underline and strike-out do not change widths; the cache key leaves them out.
    return metrics(f).fm.horizontalAdvance(text) / Dpi;
}

}  // namespace ReportFonts
