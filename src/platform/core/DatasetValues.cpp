#include "DatasetValues.h"

#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <climits>
#include <cmath>

namespace dsvalue {

QString stripQualifier(const QString& c)
{
    const int i = int(c.lastIndexOf(QLatin1Char('.')));
    return (i < 0 ? c : c.mid(i + 1)).trimmed();
}

bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

QString quoteIdent(const QString& s)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    if (plain.match(s).hasMatch())
        return s;
    QString r = s;
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

bool isBlank(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool valuesMatch(const QVariant& a, const QVariant& b, bool ci, bool partial)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumeric(a) && isNumeric(b))
        return a.toDouble() == b.toDouble();
    if (isNumeric(a) || isNumeric(b)) {
        bool ok1 = false, ok2 = false;
        const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
        if (ok1 && ok2)
            return x == y;
    }
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
            return a.toDate() == b.toDate();
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    const QString x = a.toString(), y = b.toString();
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return partial ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
}

QString formatNumber(double v, const QString& fmt)
{
    int first = -1, last = -1;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return fmt;
    const QString body = fmt.mid(first, last - first + 1);
    const QString prefix = fmt.left(first), suffix = fmt.mid(last + 1);
    const int dot = int(body.indexOf(QLatin1Char('.')));
    int maxDec = 0, minDec = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < body.size(); ++i) {
            if (body[i] == QLatin1Char('0')) { ++maxDec; minDec = maxDec; }
            else if (body[i] == QLatin1Char('#')) ++maxDec;
        }
    // Halves round away from zero, as the format strings expect.
    const double scale = std::pow(10.0, maxDec);
    const double rounded = std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
    QString num = QString::number(rounded, 'f', maxDec);
    if (maxDec > minDec && num.contains(QLatin1Char('.'))) {
        while (num.endsWith(QLatin1Char('0')) && num.size() - num.indexOf(QLatin1Char('.')) - 1 > minDec)
            num.chop(1);
        if (num.endsWith(QLatin1Char('.')))
            num.chop(1);
    }
    if (body.contains(QLatin1Char(','))) {
        const int p = int(num.indexOf(QLatin1Char('.')));
        QString intPart = p < 0 ? num : num.left(p);
        const QString frac = p < 0 ? QString() : num.mid(p);
        const bool neg = intPart.startsWith(QLatin1Char('-'));
        if (neg)
            intPart.remove(0, 1);
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
        num = (neg ? QStringLiteral("-") : QString()) + intPart + frac;
    }
    return prefix + num + suffix;
}

QString qtDateFormat(const QString& pattern)
{
    QString f = pattern;
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
    f.replace(QStringLiteral("ampm"), QStringLiteral("AP"));
    return f;
}

QString keyText(const QVariantList& key)
{
    QStringList parts;
    for (const QVariant& v : key)
        parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
    return parts.join(QChar(u'\x02'));
}

bool isBlobRef(const QVariant& v) { return v.metaType() == QMetaType::fromType<fbx::BlobRef>(); }

} // namespace dsvalue

// A value as the column stores it; typed text is read by the column's type.
QVariant Dataset::toStored(int column, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const DatasetColumn& c = columns_[size_t(column)];
    const ColumnDef* cd = columnDef(c.name);
    if (v.typeId() == QMetaType::Bool && cd && !cd->boolTrue.isEmpty())
        return v.toBool() ? cd->boolTrue : cd->boolFalse;
    const bool text = v.typeId() == QMetaType::QString;
    if (text && v.toString().isEmpty() && c.type != QMetaType::QString)
        return QVariant();
    // Typed numbers may carry what a display format added ("1,234.50", "12 %").
    QString numText;
    if (text) {
        numText = v.toString().trimmed();
        numText.remove(QLatin1Char(','));
        numText.remove(QLatin1Char(' '));
        if (numText.endsWith(QLatin1Char('%')))
            numText.chop(1);
    }
    auto fail = [&](const char* kind) -> QVariant {
        throw AppError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(kind)));
    };
    switch (c.type) {
    case QMetaType::Int: {
        if (v.typeId() == QMetaType::Bool)
            return int(v.toBool());
        if (!text && !std::isfinite(v.toDouble()))
            return fail("integer");
        bool ok = false;
        const qlonglong x = text ? numText.toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok || x < INT_MIN || x > INT_MAX)
            return fail("integer");
        return int(x);
    }
    case QMetaType::LongLong: {
        if (!text && !std::isfinite(v.toDouble()))
            return fail("integer");
        bool ok = false;
        const qlonglong x = text ? numText.toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok)
            return fail("integer");
        return x;
    }
    case QMetaType::Double: {
        bool ok = false;
        double x = text ? numText.toDouble(&ok) : v.toDouble(&ok);
        if (!ok && text)
            x = QLocale().toDouble(numText, &ok);
        // "nan" and "inf" read as numbers but have no stored form.
        if (!ok || !std::isfinite(x))
            return fail("floating point");
        return x;
    }
    case QMetaType::QDate: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
            return QVariant(); // a date set by code that is no date stores as none
        if (text) {
            QDate dt = QDate::fromString(v.toString().trimmed(), QStringLiteral("M/d/yyyy"));
            if (!dt.isValid())
                dt = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!dt.isValid())
                return fail("date");
            return dt;
        }
        return v.toDate();
    }
    case QMetaType::QDateTime: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(QDateTime(v.toDate(), QTime(0, 0))) : QVariant();
        if (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid())
            return QVariant();
        if (text) {
            QDateTime dt = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("M/d/yyyy h:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(v.toString().trimmed(), QStringLiteral("M/d/yyyy")), QTime(0, 0));
            if (!dt.isValid())
                dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!dt.isValid())
                return fail("date and time");
            return dt;
        }
        return v.toDateTime();
    }
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        return v.toString();
    case QMetaType::QByteArray:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default:
        return v;
    }
}

