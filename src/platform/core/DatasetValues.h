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
QString qtDateFormat(const QString& pattern);
QString keyText(const QVariantList& key);
// A picture not read yet (fbx::BlobRef).
bool isBlobRef(const QVariant& v);

} // namespace dsvalue
