/*
 * Helpers working on a prefix string: applyKey edits it, matches compares the start of a value
 * against it in any case, and caption appends it to a window title.
 */
#include "TypeAhead.h"

namespace typeahead {

bool applyKey(QString& prefix, const QString& text)
{
    if (text.size() != 1)
        return false;
    const ushort c = text.at(0).unicode();
    if (c >= 32 && c <= 126) {
        prefix += text.toUpper();
        return true;
    }
    if (c == 8 || c == 127) {
        prefix.chop(1);
        return true;
    }
    return false;
}

bool matches(const QString& value, const QString& prefix)
{
    return value.left(prefix.size()).toUpper() == prefix;
}

QString caption(const QString& base, const QString& prefix)
{
    return prefix.isEmpty() ? base : base + QLatin1Char(' ') + prefix;
}

} // namespace typeahead
