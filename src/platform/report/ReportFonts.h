#pragma once
// Fonts of the report engine. Reports ask for "Arial", "Times New Roman" and
// "Courier New"; they resolve to the metric-compatible Liberation families.
// All measuring is done on one fixed high-resolution metric (pixel-sized fonts
// at ReportFonts::Dpi), so preview, printer, PDF and HTML lay out identically.
#include <QFont>
#include <QString>
#include <QStringList>

struct ReportFont {
    QString name = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const ReportFont&) const = default;
};

namespace ReportFonts {
// Device-independent layout resolution, in units per inch.
inline constexpr double Dpi = 1200.0;

// Adds the font substitutions once; every engine entry point calls it.
void install();
// The Liberation families that the substitutions need but that are not installed.
QStringList missingFamilies();
// The family a report font name resolves to ("Arial" -> "Liberation Sans").
QString resolvedFamily(const QString& name);

// A QFont sized in pixels at Dpi, the one the engine paints and measures with.
QFont layoutFont(const ReportFont& font);

// Metrics in inches.
double lineHeight(const ReportFont& font);
double ascent(const ReportFont& font);
double descent(const ReportFont& font);
double textWidth(const ReportFont& font, const QString& text);
}  // namespace ReportFonts
