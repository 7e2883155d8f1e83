// The switches of a merge field, applied to its value as the word processor's
// own merge applies them.
#include "MergeFields.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The words of an instruction: quoted text is one word (\" and \\ inside
// quotes stand for " and \), a switch "\x" is a word of its own.
QStringList instructionWords(QStringView s)
{
    // For `MERGEFIELD "Due Date" \@ "MMMM d, yyyy"` the words are MERGEFIELD, Due Date, \@ and
    // MMMM d, yyyy. A quote ends an unquoted word, so `abc"def"` gives abc and def.
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        QString w;
        if (s[i] == QLatin1Char('"')) {
            // An unclosed quote takes the rest of the instruction.
            for (++i; i < n && s[i] != QLatin1Char('"'); ++i) {
                if (s[i] == QLatin1Char('\\') && i + 1 < n && (s[i + 1] == QLatin1Char('"') || s[i + 1] == QLatin1Char('\\')))
                    ++i;
                w += s[i];
            }
            // Steps past the closing quote.
            ++i;
            words.append(w);
            continue;
        }
        // A switch is exactly two characters, so `\*Upper` gives \* and Upper; a backslash that
        // ends the text falls through to the plain-word loop.
        if (s[i] == QLatin1Char('\\') && i + 1 < n) {
            words.append(s.mid(i, 2).toString());
            i += 2;
            continue;
        }
        while (i < n && !s[i].isSpace() && s[i] != QLatin1Char('"'))
            w += s[i++];
        words.append(w);
    }
    return words;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// A value as the letters' data gives dates ("3/5/2026", "3/5/2026 2:30 PM") or as ISO text.
std::optional<QDateTime> dateOf(const QString& value)
{
    // Whitespace is collapsed before matching; formats are tried in order and the first valid one
    // wins, month first, so "3/5/2026" is March 5.
    const QString v = value.simplified();
    for (const char* f : {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy",
                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(v, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

// 7 gives "07".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString applyDatePicture(const QString& value, const QString& picture)
{
    const auto when = dateOf(value);
    // A value that is no date is shown unchanged.
    if (!when)
        return value;
    const QDate d = when->date();
    const QTime t = when->time();
    QString out;
    const qsizetype n = picture.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = picture[i];
        // Quoted text is copied as is; an unclosed quote takes the rest of the picture.
        if (c == QLatin1Char('\'')) {
            const qsizetype end = picture.indexOf(QLatin1Char('\''), i + 1);
            out += picture.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QStringView rest = QStringView(picture).mid(i);
        if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
            const QString ap = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            // The case of the picture's first letter chooses the case: "am/pm" gives "pm".
            out += rest[0].isLower() ? ap.toLower() : ap;
            i += 5;
            continue;
        }
        if (rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
            const QString ap = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += rest[0].isLower() ? ap.toLower() : ap;
            i += 3;
            continue;
        }
        qsizetype run = 1;
        // Runs of one character choose the form: "dddd, MMMM d, yyyy" on "3/5/2026" gives
        // "Thursday, March 5, 2026".
        while (i + run < n && picture[i + run] == c)
            ++run;
        // Hour 0 shows as 12, hour 13 as 1.
        const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        switch (c.unicode()) {
        case 'M':
            out += run == 1 ? QString::number(d.month())
                : run == 2  ? twoDigits(d.month())
                : run == 3  ? QString::fromLatin1(kMonths[d.month() - 1]).left(3)
                            : QString::fromLatin1(kMonths[d.month() - 1]);
            break;
        case 'd':
            out += run == 1 ? QString::number(d.day())
                : run == 2  ? twoDigits(d.day())
                : run == 3  ? QString::fromLatin1(kDays[d.dayOfWeek() - 1]).left(3)
                            : QString::fromLatin1(kDays[d.dayOfWeek() - 1]);
            break;
        case 'y':
        case 'Y':
            // One or two y give two digits (2026 gives "26"), three or more the full year.
            out += run <= 2 ? twoDigits(d.year() % 100) : QString::number(d.year());
            break;
        case 'h':
            out += run == 1 ? QString::number(h12) : twoDigits(h12);
            break;
        case 'H':
            out += run == 1 ? QString::number(t.hour()) : twoDigits(t.hour());
            break;
        // Lower-case m is minutes; upper-case M is the month.
        case 'm':
            out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            break;
        case 's':
        case 'S':
            out += run == 1 ? QString::number(t.second()) : twoDigits(t.second());
            break;
        default:
            // Any other character is copied with its whole run.
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

namespace {

// A number as the letters' data gives one: grouping commas and a currency sign allowed.
std::optional<double> numberOf(const QString& value)
{
    // "$1,234.50" gives 1234.5; commas are removed wherever they stand and the C locale reads '.'
    // as the decimal point.
    QString v = value.trimmed();
    v.remove(QLatin1Char(','));
    v.remove(QLatin1Char('$'));
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    // Infinity and NaN are refused, so the value is shown as given.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('x'); }

// The sections of a numeric picture ("positive;negative;zero"), quotes kept.
QStringList sectionsOf(const QString& picture)
{
    // "0.00;(0.00);'zero'" gives three sections; a ';' inside quotes stays in its section.
    QStringList sections{QString()};
    bool quoted = false;
    for (QChar c : picture) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted)
            sections.append(QString());
        else
            sections.last() += c;
    }
    return sections;
}

} // namespace

QString applyNumberPicture(const QString& value, const QString& picture)
{
    const auto number = numberOf(value);
    if (!number)
        return value;
    double x = *number;
    const QStringList sections = sectionsOf(picture);
    QString pic = sections[0];
    // With one section a negative value keeps its sign and gets a '-' in front at the end unless
    // the picture places a sign; a negative section gets the value made positive, so "(0.00)" on
    // -5 gives "(5.00)".
    bool autoMinus = x < 0;
    if (x < 0 && sections.size() > 1) {
        pic = sections[1];
        autoMinus = false;
        x = -x;
    } else if (x == 0 && sections.size() > 2) {
        pic = sections[2];
    }
    // Items: placeholders (0 # x), the decimal point, literals.
    struct Item {
        QChar kind;  // '0', '#', 'x', '.', or 0 for a literal
        QString text;
    };
    std::vector<Item> items;
    bool grouping = false, signShown = false;
    for (qsizetype i = 0; i < pic.size(); ++i) {
        const QChar c = pic[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype end = pic.indexOf(QLatin1Char('\''), i + 1);
            items.push_back({QChar(), pic.mid(i + 1, (end < 0 ? pic.size() : end) - i - 1)});
            // The index lands on the closing quote; the loop's increment steps past it.
            i = end < 0 ? pic.size() : end;
        } else if (isPlaceholder(c) || c == QLatin1Char('.')) {
            items.push_back({c, {}});
        } else if (c == QLatin1Char(',')) {
            // A comma anywhere turns on grouping but adds no item.
            grouping = true;
        } else if (c == QLatin1Char('-')) {
            // When the negative section was chosen x is already positive, so a '-' there prints a
            // space.
            items.push_back({QChar(), x < 0 ? QStringLiteral("-") : QStringLiteral(" ")});
            signShown = true;
        } else if (c == QLatin1Char('+')) {
            items.push_back({QChar(), x > 0 ? QStringLiteral("+") : x < 0 ? QStringLiteral("-") : QStringLiteral(" ")});
            signShown = true;
        } else {
            items.push_back({QChar(), QString(c)});
        }
    }
    // The first '.' is the point; with none it equals the item count and every placeholder is
    // integer.
    size_t point = items.size();
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].kind == QLatin1Char('.') && point == items.size())
            point = k;
    // Decimal places: the placeholders after the point, up to an x.
    int decimals = 0;
    // "#.00" gives 2 decimals; "0.0#x#" gives 3, stopping at the x.
    for (size_t k = point + 1; k < items.size(); ++k) {
        if (isPlaceholder(items[k].kind)) {
            ++decimals;
            if (items[k].kind == QLatin1Char('x'))
                break;
        }
    }
    // Rounds once: 1234.567 with 2 decimals gives "1234.57", integer "1234", fraction "57"; with 0
    // decimals the fraction is empty.
    const QString fixed = QString::number(std::fabs(x), 'f', decimals);
    QString intDigits = fixed.section(QLatin1Char('.'), 0, 0);
    const QString fraction = fixed.section(QLatin1Char('.'), 1);
    // "#.00" on 0.5 then shows " .50", while "0.00" shows "0.50".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();  // shown by a 0 placeholder only

    // first and last bound the integer placeholders; first stays at point when there are none.
    size_t first = point, last = 0;
    bool dropLeft = false;
    for (size_t k = 0; k < point; ++k) {
        if (isPlaceholder(items[k].kind)) {
            first = std::min(first, k);
            last = k;
            dropLeft = dropLeft || items[k].kind == QLatin1Char('x');
        }
    }
    // The integer part, filled from the right; digits beyond the placeholders
    // go to the leftmost one, unless an x drops them.
    QString whole;
    qsizetype next = intDigits.size();  // digits not yet placed are [0, next)
    int placed = 0;
    // A comma goes before every fourth digit placed, filler zeros counted and spaces not.
    const auto putDigit = [&](QChar d) {
        if (grouping && placed > 0 && placed % 3 == 0)
            whole.prepend(QLatin1Char(','));
        whole.prepend(d);
        ++placed;
    };
    if (first < point) {
        // Right to left: "#,##0" on 1234567 places 7, 6, 5, 4, and at the leftmost placeholder the
        // remaining 3, 2, 1, giving "1,234,567". "x0" on 123 gives "23", the x dropping the rest.
        for (size_t k = last + 1; k-- > first;) {
            const Item& it = items[k];
            if (!isPlaceholder(it.kind)) {
                whole.prepend(it.text);
                continue;
            }
            if (next > 0)
                putDigit(intDigits[--next]);
            else if (it.kind == QLatin1Char('#'))
                whole.prepend(QLatin1Char(' '));
            else
                putDigit(QLatin1Char('0'));
            if (k == first && !dropLeft)
                while (next > 0)
                    putDigit(intDigits[--next]);
        }
    }
    QString out;
    for (size_t k = 0; k < items.size(); ++k) {
        // The integer block, literals between its placeholders included, is written at first and
        // the loop jumps to last.
        if (k == first && first < point) {
            out += whole;
            k = last;
            continue;
        }
        const Item& it = items[k];
        if (k == point) {
            out += QLatin1Char('.');
        } else if (k > point && isPlaceholder(it.kind)) {
            // Decimal places: a # shows a space for a trailing zero.
            const qsizetype place = [&] {
                qsizetype p = 0;
                for (size_t j = point + 1; j < k; ++j)
                    p += isPlaceholder(items[j].kind) ? 1 : 0;
                return p;
            }();
            // Placeholders past the x have no decimal place to show.
            if (place >= decimals)
                continue;
            // True when every fraction digit from this place on is '0': "0.##" on 1.5 gives "1.5
            // ".
            const bool trailingZero = fraction.mid(place).count(QLatin1Char('0')) == fraction.size() - place;
            out += it.kind == QLatin1Char('#') && trailingZero ? QStringLiteral(" ") : QString(fraction[place]);
        } else if (!isPlaceholder(it.kind)) {
            out += it.text;
        }
    }
    // Read from the rounded text, so -0.001 under "0.00" shows "0.00" with no minus.
    const bool nonZero = std::any_of(fixed.begin(), fixed.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (autoMinus && !signShown && nonZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

std::optional<MergeField> parseMergeField(QStringView instruction)
{
    const QStringList words = instructionWords(instruction);
    // The keyword matches in any case.
    if (words.isEmpty() || words[0].compare(QLatin1String("MERGEFIELD"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    MergeField f;
    qsizetype i = 1;
    // The name is the second word unless that word is a switch.
    if (i < words.size() && !words[i].startsWith(QLatin1Char('\\')))
        f.name = words[i++].trimmed();
    for (; i < words.size(); ++i) {
        const QString sw = words[i].toLower();
        // A switch whose argument is missing sets an empty string; switches compare lower-cased,
        // so \B works like \b.
        const QString arg = i + 1 < words.size() ? words[i + 1] : QString();
        if (sw == QLatin1String("\\b"))
            f.before = arg;
        else if (sw == QLatin1String("\\f"))
            f.after = arg;
        else if (sw == QLatin1String("\\@"))
            f.date = arg;
        else if (sw == QLatin1String("\\#"))
            f.number = arg;
        else if (sw == QLatin1String("\\*"))
            f.formats.append(arg);
        else
            continue;  // \m, \v and whatever else: no argument
        // Steps over the argument just taken.
        ++i;
    }
    return f;
}

std::optional<QString> mergeFieldName(QStringView instruction)
{
    const auto f = parseMergeField(instruction);
    // The name is empty when the instruction has only switches.
    return f ? std::optional<QString>(f->name) : std::nullopt;
}

QString MergeField::show(const QString& value) const
{
    // An empty value yields nothing, before and after text included.
    if (value.isEmpty())
        return value;
    QString v = value;
    // A date picture takes precedence over a number picture.
    if (date)
        v = applyDatePicture(v, *date);
    else if (number)
        v = applyNumberPicture(v, *number);
    for (const QString& format : formats) {
        if (format.compare(QLatin1String("Upper"), Qt::CaseInsensitive) == 0) {
            v = v.toUpper();
        } else if (format.compare(QLatin1String("Lower"), Qt::CaseInsensitive) == 0) {
            v = v.toLower();
        } else if (format.compare(QLatin1String("Caps"), Qt::CaseInsensitive) == 0) {
            // A letter at the start or after whitespace is raised: "o'neil smith" gives "O'neil
            // Smith".
            for (qsizetype k = 0; k < v.size(); ++k)
                if (v[k].isLetter() && (k == 0 || v[k - 1].isSpace()))
                    v[k] = v[k].toUpper();
        } else if (format.compare(QLatin1String("FirstCap"), Qt::CaseInsensitive) == 0) {
            // Only the first letter anywhere in the value is raised.
            for (qsizetype k = 0; k < v.size(); ++k) {
                if (v[k].isLetter()) {
                    v[k] = v[k].toUpper();
                    break;
                }
            }
        }
    }
    return before + v + after;
}
