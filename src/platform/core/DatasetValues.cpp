/*
 * Converts and compares cell values for the dataset layer: quoting and naming helpers, blank and
 * numeric tests, the match rule used to compare values, pattern-based number formatting, and exact
 * decimals handled as text so no binary rounding creeps in. Dataset::toStored turns a value typed
 * by a user or set by code into the form its column stores. On the way it uses numberFromTyped to
 * strip display punctuation and toDecimal for scaled columns. toDecimal checks digit limits
 * against declaredPrecision, which asks the system tables once per connection, table and column
 * and caches the answer under a mutex.
 */
#include "DatasetValues.h"

#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "FieldLabels.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cmath>

namespace dsvalue {

QString stripQualifier(const QString& c)
{
    // "T.NAME" gives "NAME"; a name without a dot comes back whole, trimmed.
    const int i = int(c.lastIndexOf(QLatin1Char('.')));
    return (i < 0 ? c : c.mid(i + 1)).trimmed();
}

bool isIdentifier(const QString& s)
{
    // Lower case is accepted here, while quoteIdent leaves only upper-case names bare.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

QString quoteIdent(const QString& s)
{
    // Only upper-case plain names stay unquoted: "Name" becomes "\"Name\"", and an embedded quote
    // is doubled, so a"b becomes "a""b".
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    if (plain.match(s).hasMatch())
        return s;
    QString r = s;
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

bool isBlank(const QVariant& v)
{
    // Zero, false and whitespace are not blank; only null, invalid or an empty string are.
    if (v.isNull() || !v.isValid())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

bool isNumeric(const QVariant& v)
{
    // Bool, Char and the other small or unsigned widths not listed count as non-numeric.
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

// The checks run in order: null only equals null, numbers compare as doubles, a number against
// numeric text compares numerically (5 and "5.0" match), and dates compare as dates unless one
// side is text. Everything else falls to text, where `partial` means a prefix match ("Smith"
// matches "Sm").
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

namespace {

struct NumberFormat {
    QString prefix, suffix;
    int maxDec = 0, minDec = 0;
    bool grouped = false;
};

// "$#,##0.00 USD" gives prefix "$", suffix " USD", grouping on, maxDec 2 and minDec 2. "0.0#"
// gives maxDec 2 and minDec 1, since each '0' lifts minDec up to the count so far.
bool readFormat(const QString& fmt, NumberFormat& f)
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
    // A format with no digit pattern is no number format; the callers then return the format text
    // itself.
    if (first < 0)
        return false;
    const QString body = fmt.mid(first, last - first + 1);
    f.prefix = fmt.left(first);
    f.suffix = fmt.mid(last + 1);
    f.grouped = body.contains(QLatin1Char(','));
    const int dot = int(body.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        for (int i = dot + 1; i < body.size(); ++i) {
            if (body[i] == QLatin1Char('0')) { ++f.maxDec; f.minDec = f.maxDec; }
            else if (body[i] == QLatin1Char('#')) ++f.maxDec;
        }
    return true;
}

// `num` has exactly maxDec digits after the point.
QString finishNumber(QString num, const NumberFormat& f)
{
    // Optional decimals are dropped down to minDec: "1.50" under "0.0#" shows "1.5", and "2.00"
    // under "0.##" shows "2".
    if (f.maxDec > f.minDec && num.contains(QLatin1Char('.'))) {
        while (num.endsWith(QLatin1Char('0')) && num.size() - num.indexOf(QLatin1Char('.')) - 1 > f.minDec)
            num.chop(1);
        if (num.endsWith(QLatin1Char('.')))
            num.chop(1);
    }
    if (f.grouped) {
        const int p = int(num.indexOf(QLatin1Char('.')));
        QString intPart = p < 0 ? num : num.left(p);
        const QString frac = p < 0 ? QString() : num.mid(p);
        // The sign comes off first so that "-123" cannot become "-,123".
        const bool neg = intPart.startsWith(QLatin1Char('-'));
        if (neg)
            intPart.remove(0, 1);
        // Commas go in from the right every three digits: "1234567" becomes "1234,567" and then
        // "1,234,567".
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
        num = (neg ? QStringLiteral("-") : QString()) + intPart + frac;
    }
    return f.prefix + num + f.suffix;
}

} // namespace

QString formatNumber(double v, const QString& fmt)
{
    NumberFormat f;
    if (!readFormat(fmt, f))
        return fmt;
    // Halves round away from zero, as the format strings expect.
    const double scale = std::pow(10.0, f.maxDec);
    // The nudge pushes values stored just under a half across it: 1.005*100 is 100.4999... in
    // binary, and with 1e-9 added it rounds to 101, giving "1.01".
    const double rounded = std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
    return finishNumber(QString::number(rounded, 'f', f.maxDec), f);
}

QString formatDecimal(const QString& decimal, const QString& fmt)
{
    NumberFormat f;
    if (!readFormat(fmt, f))
        return fmt;
    const QString num = roundDecimal(decimal, f.maxDec);
    // Text that is no decimal is shown unchanged rather than as an empty cell.
    return num.isEmpty() ? decimal : finishNumber(num, f);
}

bool parseDecimal(const QString& text, bool* negative, QString* whole, QString* fraction)
{
    // "+.5", "12." and "-007.10" are accepted, while ".", "" and exponent forms such as "1e5" are
    // refused. Leading zeros go ("007" becomes "7", "000" becomes "0"), but the fraction keeps its
    // trailing zeros.
    static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    QString w = m.captured(2);
    while (w.size() > 1 && w.startsWith(QLatin1Char('0')))
        w.remove(0, 1);
    if (w.isEmpty())
        w = QStringLiteral("0");
    *negative = m.captured(1) == QLatin1String("-");
    *whole = w;
    *fraction = m.captured(3);
    return true;
}

QString roundDecimal(const QString& text, int decimals)
{
    bool neg = false;
    QString whole, frac;
    if (!parseDecimal(text, &neg, &whole, &frac))
        return {};
    // Only the first dropped digit decides, so halves round away from zero by magnitude. "2.345"
    // to 2 places gives digits "234", which carries to "235" and shows as "2.35".
    const bool up = frac.size() > decimals && frac[decimals] >= QLatin1Char('5');
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = whole + frac;
    if (up) {
        int i = int(digits.size()) - 1;
        // The carry runs through nines; when every digit was 9 a leading 1 is added. "9.99" to 1
        // place gives "99", then "00", then "100", shown as "10.0".
        for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    QString out = digits.left(digits.size() - decimals);
    if (decimals > 0)
        out += QLatin1Char('.') + digits.right(decimals);
    // Grids format every exact value they paint through here: no pattern is built per call.
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    // A negative value that rounds to all zeros loses its sign: "-0.001" to 2 places gives "0.00".
    return (neg && !zero ? QStringLiteral("-") : QString()) + out;
}

QString trimDecimal(const QString& text)
{
    // Unparseable text is returned as is. Otherwise "12.500" becomes "12.5" and "-0.00" becomes
    // "0".
    bool neg = false;
    QString whole, frac;
    if (!parseDecimal(text, &neg, &whole, &frac))
        return text;
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    const bool zero = whole == QLatin1String("0") && frac.isEmpty();
    return (neg && !zero ? QStringLiteral("-") : QString()) + whole
        + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
}

QString decimalFromScaled(qint64 scaled, int scale)
{
    // Every exact value of every row read passes here: the digits are written
    // from the last into a buffer, the fraction's trailing zeros left out.
    const bool neg = scaled < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    quint64 m = neg ? quint64(0) - quint64(scaled) : quint64(scaled);
    // A negative scale counts as zero; the value is never multiplied up.
    scale = qMax(scale, 0);
    // Trailing fraction zeros are removed arithmetically. For -12340 at scale 3, m becomes 1234 at
    // scale 2 and the output is "-12.34".
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    // Twenty digits of a 64-bit magnitude plus sign and point fit in the 24 spare places; the rest
    // covers fraction digits.
    QVarLengthArray<char, 48> buf(scale + 24);
    char* const end = buf.data() + buf.size();
    char* p = end;
    for (int i = 0; i < scale; ++i, m /= 10)
        *--p = char('0' + m % 10);
    if (scale > 0)
        *--p = '.';
    // At least one whole digit is always written: 5 at scale 3 gives "005", then ".005", then
    // "0.005".
    do {
        *--p = char('0' + m % 10);
        m /= 10;
    } while (m);
    if (neg)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString qtDateFormat(const QString& pattern)
{
    QString f = pattern;
    // The order matters: month "mm" must become "MM" before minutes "nn" become "mm", or the
    // minutes would then be read as months. "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm".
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

namespace {

// Declared ahead because toDecimal checks limits with it before its definition.
int declaredPrecision(const Dataset& ds, int column);

// An exact numeric (an amount of money): typed text, a number set by code or a
// stored decimal, as decimal text rounded to the column's scale; refused when
// it is no amount or does not fit.
QVariant toDecimal(const Dataset& ds, int column, const QVariant& v, const QString& shown)
{
    const DatasetColumn& c = ds.column(column);
    const auto notAnAmount = [&] {
        return AppError(QStringLiteral("'%1' is not a valid amount for '%2': type it as 1234.50 or 1,234.50")
                            .arg(shown, fieldlabels::of(ds, c.name)));
    };
    QString in;
    // A double is written in fixed notation at the column's scale, so no exponent form reaches
    // roundDecimal; other values are taken as trimmed text.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        if (!std::isfinite(v.toDouble()))
            throw notAnAmount();
        in = QString::number(v.toDouble(), 'f', c.scale);
    } else {
        in = v.toString().trimmed();
    }
    const QString rounded = dsvalue::roundDecimal(in, c.scale);
    if (rounded.isEmpty())
        throw notAnAmount();
    const int precision = declaredPrecision(ds, column);
    // The whole digits exclude the sign. For NUMERIC(15,2) at most 13 are allowed, so
    // "12345678901234.00" is refused, naming "9999999999999.99" as the largest.
    const int wholeDigits = int(rounded.indexOf(QLatin1Char('.')) < 0 ? rounded.size()
                                                                     : rounded.indexOf(QLatin1Char('.')))
        - (rounded.startsWith(QLatin1Char('-')) ? 1 : 0);
    // Leading zeros were stripped when the text was read, so a leading "0" means the whole part is
    // zero, and such a value always fits.
    const bool zeroWhole = rounded.startsWith(QLatin1String("0")) || rounded.startsWith(QLatin1String("-0"));
    if (!zeroWhole && wholeDigits > precision - c.scale) {
        const QString largest = QString(precision - c.scale, QLatin1Char('9'))
            + (c.scale > 0 ? QLatin1Char('.') + QString(c.scale, QLatin1Char('9')) : QString());
        throw AppError(QStringLiteral("Field '%1' takes numbers of at most %2 digits before the decimal point "
                                      "and %3 after it (largest %4); '%5' does not fit")
                           .arg(fieldlabels::of(ds, c.name))
                           .arg(precision - c.scale)
                           .arg(c.scale)
                           .arg(largest, shown));
    }
    return dsvalue::trimDecimal(rounded);
}

// Typed numbers may carry what a display format added ("1,234.50", "12 %"):
// commas only between groups of three digits before the point ("1,50" and
// "1 000" are no numbers). False when the text is not such a number.
bool numberFromTyped(const QString& typed, QString* out)
{
    // The percent sign is only removed; the number is not divided by 100.
    QString s = typed.trimmed();
    if (s.endsWith(QLatin1Char('%'))) {
        s.chop(1);
        s = s.trimmed();
    }
    for (const QChar ch : s)
        if (ch.isSpace())
            return false;
    if (s.contains(QLatin1Char(','))) {
        static const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
        if (!grouped.match(s).hasMatch())
            return false;
        s.remove(QLatin1Char(','));
    }
    *out = s;
    return true;
}

// The digits a column was declared with (NUMERIC(15,2): 15); the storage holds
// more, and the engine stores them without a word. Read once per column.
int declaredPrecision(const Dataset& ds, int column)
{
    constexpr int kStorageDigits = 18;
    const DatasetColumn& c = ds.column(column);
    // Columns that come from no table, or a dataset without a connection, get the full storage
    // width.
    if (c.table.isEmpty() || c.baseName.isEmpty() || !ds.connection())
        return kStorageDigits;
    static QMutex lock;
    static QHash<QString, int> known;
    QMutexLocker locked(&lock);
    // The cache is static and shared, so the key includes the connection's address and access is
    // locked.
    const QString key = QString::number(quintptr(ds.connection())) + QLatin1Char('.') + c.table + QLatin1Char('.')
        + c.baseName;
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        const int declared =
            Dataset::scalar(*ds.connection(),
                            QStringLiteral("SELECT F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS R "
                                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                           "WHERE R.RDB$RELATION_NAME = :T AND R.RDB$FIELD_NAME = :C"),
                            {{QStringLiteral("T"), c.table}, {QStringLiteral("C"), c.baseName}})
                .toInt();
        // A precision the query reports as zero, missing or above 18 is stored as 18.
        it = known.insert(key, declared > 0 && declared <= kStorageDigits ? declared : kStorageDigits);
    }
    return *it;
}

} // namespace

// A value as the column stores it; typed text is read by the column's type.
QVariant Dataset::toStored(int column, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const DatasetColumn& c = columns_[size_t(column)];
    const ColumnDef* cd = columnDef(c.name);
    // A checkbox value for a column whose definition names true and false values stores those
    // values instead of a bool.
    if (v.typeId() == QMetaType::Bool && cd && !cd->boolTrue.isEmpty())
        return v.toBool() ? cd->boolTrue : cd->boolFalse;
    const bool text = v.typeId() == QMetaType::QString;
    // Clearing a non-text field stores null; a text column keeps the empty string.
    if (text && v.toString().isEmpty() && c.type != QMetaType::QString)
        return QVariant();
    QString numText;
    const bool numberOk = !text || numberFromTyped(v.toString(), &numText);
    // fail always throws; the QVariant return type lets it be used in the return statements below.
    auto fail = [&](const char* kind) -> QVariant {
        throw AppError(QStringLiteral("'%1' is not a valid %2 for '%3'")
                           .arg(v.toString(), QLatin1String(kind), fieldlabels::of(*this, c.name)));
    };
    switch (c.type) {
    case QMetaType::Int: {
        if (v.typeId() == QMetaType::Bool)
            return int(v.toBool());
        // Infinite or NaN doubles are refused before the integer conversion.
        if (!text && !std::isfinite(v.toDouble()))
            return fail("whole number");
        bool ok = false;
        const qlonglong x = text ? numText.toLongLong(&ok) : v.toLongLong(&ok);
        // Text such as "3000000000" reads as a long long but is refused as outside the int range.
        if (!numberOk || !ok || x < INT_MIN || x > INT_MAX)
            return fail("whole number");
        return int(x);
    }
    case QMetaType::LongLong: {
        if (!text && !std::isfinite(v.toDouble()))
            return fail("whole number");
        bool ok = false;
        const qlonglong x = text ? numText.toLongLong(&ok) : v.toLongLong(&ok);
        if (!numberOk || !ok)
            return fail("whole number");
        return x;
    }
    case QMetaType::Double: {
        // A scaled column stores exact decimal text, not a double. Text that is no number is
        // passed as empty so that toDecimal reports the amount message.
        if (c.scale > 0)
            return toDecimal(*this, column, !text ? v : numberOk ? QVariant(numText) : QVariant(QString()),
                             v.toString());
        bool ok = false;
        const double x = text ? numText.toDouble(&ok) : v.toDouble(&ok);
        // "nan" and "inf" read as numbers but have no stored form.
        if (!numberOk || !ok || !std::isfinite(x))
            return fail("number");
        return x;
    }
    case QMetaType::QDate: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
            return QVariant(); // a date set by code that is no date stores as none
        if (text) {
            // Typed dates are read month first, then as ISO.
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
            // Typed date-times try the full month-first form, then a date alone at midnight, then
            // ISO.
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
    case QMetaType::QString: {
        // A date put into a text column is written month first, and the length check counts UTF-16
        // units.
        const QString s = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("MM/dd/yyyy"))
                                                          : v.toString();
        // Refused here with the limit named, not by the engine's truncation error.
        if (!c.textBlob && c.size > 0 && s.size() > c.size)
            throw AppError(QStringLiteral("Field '%1' takes at most %2 characters (%3 given)")
                               .arg(fieldlabels::of(*this, c.name))
                               .arg(c.size)
                               .arg(s.size()));
        return s;
    }
    case QMetaType::QByteArray:
        // Other values become their text in UTF-8.
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default:
        // Other column types store the value as given.
        return v;
    }
}

