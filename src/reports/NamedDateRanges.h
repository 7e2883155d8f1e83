#pragma once
// Named date ranges of the report screens ("This Month", "Past Months", ...):
// a start and an end date worked out from the day given as today, so that a
// report and its tests agree on what "this month" is.
#include <QDate>
#include <QString>
#include <optional>

// The days of `month` in `year` (Gregorian: 2100 is no leap year). A month
// outside 1..12 leaves `days` as it was.
void DaysInMonth(int month, int year, int& days);

struct NamedDateRange {
    QDate start;
    QDate end;
};

// The range of an exact, case-sensitive name on `today`; none for any other name.
std::optional<NamedDateRange> namedDateRange(const QString& name, const QDate& today);

// The same as month/day/year texts without leading zeros ("7/1/2009"). An
// unknown name leaves `start` and `end` as they were and returns false.
bool GetNamedDateRange(const QString& name, const QDate& today, QString& start, QString& end);

// A date as the ranges write it: "7/1/2009".
QString rangeDateText(const QDate& date);
