#pragma once
// Values as the dataset layer compares, converts and shows them: names without
// their table, quoted identifiers, blank and numeric tests, the match used by
// locate, lookups and filters, display formats, and a row's key as one text.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dsvalue {

QString stripQualifier(const QString& c);
bool isIdentifier(const QString& s);
QString quoteIdent(const QString& s);
bool isBlank(const QVariant& v);
bool isNumeric(const QVariant& v);
bool valuesMatch(const QVariant& a, const QVariant& b, bool ci, bool partial);
// Numeric display formats of the column settings ("#,##0.00", "#0.0", "#0. %").
QString formatNumber(double v, const QString& fmt);
QString formatDecimal(const QString& decimal, const QString& fmt);

// Exact decimals (NUMERIC and DECIMAL columns) are held as text such as
// "-1234.5": no binary fraction comes between what is typed and what is stored.
// Splits "[+-]digits[.digits]" into its parts (integer digits without leading
// zeros); false when the text is no plain decimal number.
bool parseDecimal(const QString& text, bool* negative, QString* whole, QString* fraction);
// Rounded (halves away from zero) to `decimals` digits after the point, and
// written with exactly that many; "" when the text is no decimal number.
QString roundDecimal(const QString& text, int decimals);
// The shortest text of a decimal: no trailing zeros after the point, "0" for zero.
QString trimDecimal(const QString& text);
// The text of a scaled integer: 123450 with scale 2 gives "1234.5".
QString decimalFromScaled(qint64 scaled, int scale);
QString qtDateFormat(const QString& pattern);
QString keyText(const QVariantList& key);
// A picture not read yet (fbx::BlobRef).
bool isBlobRef(const QVariant& v);

} // namespace dsvalue
