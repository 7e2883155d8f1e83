/*
 * Works out the start and end dates of the report screens' named ranges from a supplied today, and
 * writes dates as month/day/year text. namedDateRange holds the rules; GetNamedDateRange only
 * formats its result.
 */
#include "NamedDateRanges.h"

void DaysInMonth(int month, int year, int& days)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        days = 31;
        break;
    case 4: case 6: case 9: case 11:
        days = 30;
        break;
    case 2:
        days = QDate::isLeapYear(year) ? 29 : 28;
        break;
    default:
        break;
    }
}

namespace {

// days starts at 1, so a month outside 1..12 gives day 1 of that month number, which QDate treats
// as an invalid date.
QDate lastDayOf(int month, int year)
{
    int days = 1;
    DaysInMonth(month, year, days);
    return QDate(year, month, days);
}

} // namespace

std::optional<NamedDateRange> namedDateRange(const QString& name, const QDate& today)
{
    const int month = today.month(), year = today.year();
    // The month before January is December of the previous year, and the month after December is
    // January of the next year.
    const int lastMonth = month == 1 ? 12 : month - 1;
    const int lastMonthYear = month == 1 ? year - 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    const int nextMonthYear = month == 12 ? year + 1 : year;
    const QDate since(1985, 1, 1);

    if (name == QLatin1String("This Month"))
        return NamedDateRange{QDate(year, month, 1), lastDayOf(month, year)};
    if (name == QLatin1String("Last Month"))
        return NamedDateRange{QDate(lastMonthYear, lastMonth, 1), lastDayOf(lastMonth, lastMonthYear)};
    // The range starts on the first of last month, one year back. On any day in July of year N, it
    // runs from June 1 of year N-1 through today.
    if (name == QLatin1String("Past 12 Months"))
        return NamedDateRange{QDate(lastMonthYear - 1, lastMonth, 1), today};
    if (name == QLatin1String("All With") || name == QLatin1String("This Month And Past Months"))
        return NamedDateRange{since, today};
    if (name == QLatin1String("Past Months"))
        return NamedDateRange{since, lastDayOf(lastMonth, lastMonthYear)};
    if (name == QLatin1String("Next Month"))
        return NamedDateRange{QDate(nextMonthYear, nextMonth, 1), lastDayOf(nextMonth, nextMonthYear)};
    return std::nullopt;
}

QString rangeDateText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

bool GetNamedDateRange(const QString& name, const QDate& today, QString& start, QString& end)
{
    const std::optional<NamedDateRange> r = namedDateRange(name, today);
    if (!r)
        return false;
    start = rangeDateText(r->start);
    end = rangeDateText(r->end);
    return true;
}
