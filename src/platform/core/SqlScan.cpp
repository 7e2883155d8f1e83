/*
 * Scans SQL text for keywords that stand outside quotes and brackets. wordAt and orderByAt test a
 * single position, while findTopLevel walks the text and asks a visitor about each top-level
 * position.
 */
#include "SqlScan.h"

namespace sqlscan {

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

bool wordAt(const QString& s, qsizetype i, QLatin1StringView word)
{
    // A word glued to a preceding name character does not count: in "XORDER", no ORDER starts at
    // 1.
    if (i > 0 && isIdentChar(s.at(i - 1)))
        return false;
    if (s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = i + word.size();
    return end >= s.size() || !isIdentChar(s.at(end));
}

qsizetype orderByAt(const QString& s, qsizetype i)
{
    if (!wordAt(s, i, QLatin1StringView("ORDER")))
        return 0;
    qsizetype j = i + 5;
    while (j < s.size() && s.at(j).isSpace())
        ++j;
    // At least one blank must separate the two words: "ORDER  BY" gives 9, while "ORDERBY" gives
    // 0.
    if (j == i + 5 || !wordAt(s, j, QLatin1StringView("BY")))
        return 0;
    return j + 2 - i;
}

qsizetype findTopLevel(const QString& sql, const std::function<bool(qsizetype)>& visit)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (quoted) {
            // A quote inside quotes ends them, and a doubled '' ends and reopens them, so the text
            // stays skipped; quotes and brackets themselves are never visited, and after a stray
            // ')' depth stays below zero and nothing more is visited.
            quoted = c != QLatin1Char('\'');
            continue;
        }
        if (c == QLatin1Char('\''))
            quoted = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && visit(i))
            return i;
    }
    return -1;
}

} // namespace sqlscan
