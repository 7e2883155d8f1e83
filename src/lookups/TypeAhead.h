#pragma once
// The type-ahead of the pickers: keys typed into the window build an upper-case
// prefix that selects the first entry beginning with it.
#include <QString>

namespace typeahead {

// Applies one typed key to `prefix`: a printable character (codes 32 to 126) is
// appended upper-cased, Backspace (8 or 127) removes the last character. False
// for any other key, which leaves the prefix alone.
bool applyKey(QString& prefix, const QString& text);

// `value` begins with the (upper-case) prefix, in any case.
bool matches(const QString& value, const QString& prefix);

// `base` followed by a blank and the prefix; `base` alone for an empty prefix.
QString caption(const QString& base, const QString& prefix);

} // namespace typeahead
