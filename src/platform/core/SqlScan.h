#pragma once
// Finding keywords in a SELECT's own text: quoted texts and bracketed
// sub-selects are passed over so their words do not count.
#include <QLatin1StringView>
#include <QString>
#include <functional>

namespace sqlscan {

// A letter, digit, '_' or '$': a character that continues a name.
bool isIdentChar(QChar c);

// True when the whole word `word` (any case) starts at `i`.
bool wordAt(const QString& s, qsizetype i, QLatin1StringView word);

// "ORDER" followed by blanks and "BY" at `i`; the length matched, or 0.
qsizetype orderByAt(const QString& s, qsizetype i);

// Calls `visit` with each position outside quotes and brackets, in order, until
// it returns true; returns that position, or -1 when it never does.
qsizetype findTopLevel(const QString& sql, const std::function<bool(qsizetype)>& visit);

} // namespace sqlscan
