// What a refused write says to a person: the program's own words naming the
// record, never the server's text (constraint, key and trigger names).
#include "Dataset.h"

#include <QRegularExpression>
#include <ibase.h>

namespace {

// The message a trigger's own exception carries ("exception 1", its name, its
// text, then "At trigger ..." lines); empty when there is none.
QString exceptionText(const QString& serverText)
{
    const QStringList lines = serverText.split(QLatin1Char('\n'));
    static const QRegularExpression head(QStringLiteral("^exception\\s+\\d+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Looks for the first line that is only "exception" and a number. It starts collecting at i +
    // 2, which skips the line right after the header (the exception's name), and stops at an "At
    // ..." or "Statement:" line. For example, "exception 1\nE_FULL\nNo room left\nAt trigger T"
    // gives "No room left".
    for (int i = 0; i < lines.size(); ++i) {
        if (!head.match(lines[i].trimmed()).hasMatch())
            continue;
        QStringList text;
        for (int j = i + 2; j < lines.size(); ++j) {
            const QString l = lines[j].trimmed();
            if (l.startsWith(QLatin1String("At "), Qt::CaseInsensitive)
                || l.startsWith(QLatin1String("Statement:")))
                break;
            if (!l.isEmpty())
                text << l;
        }
        // Lines of the text are joined with single spaces. A header with nothing after it gives an
        // empty string, which the caller treats as no message of the trigger's own.
        return text.join(QLatin1Char(' '));
    }
    return {};
}

bool mentions(const QString& text, const char* words)
{
    return text.contains(QLatin1String(words), Qt::CaseInsensitive);
}

} // namespace

QString Dataset::recordName() const
{
    // An empty recordName falls back to the word "record", so every message has a noun to name.
    if (!def_.recordName.isEmpty())
        return def_.recordName;
    return QStringLiteral("record");
}

DbError Dataset::writeErrorInUserWords(const DbError& e) const
{
    // Only a failed save keeps what was typed, so only a save's message says so; a delete has no
    // typing to keep.
    return refusalInUserWords(e, recordName(), deleting_, !deleting_);
}

DbError Dataset::refusalInUserWords(const DbError& e, const QString& record, bool deleting, bool typingKept)
{
    // Callers may pass an empty name; "record" keeps sentences such as "The  could not be saved"
    // from losing their noun.
    const QString rec = record.isEmpty() ? QStringLiteral("record") : record;
    // The server's own text (a message already in the program's words keeps it beside).
    const QString t = e.serverText();
    const long code = e.gdsCode();
    const bool del = deleting;
    const QString kept = typingKept ? QStringLiteral(" What you typed is kept on screen.") : QString();
    // Each replacement keeps the original SQL code, GDS code, kind and server text, so only the
    // words shown change, not how the failure is classified.
    auto words = [&](const QString& text) { return DbError(text, e.sqlCode(), e.gdsCode(), e.kind(), t); };

    // The checks run in order and the first match wins; conflicts have their own wording and are
    // handled before any server text is read.
    if (e.kind() == DbError::Conflict)
        return conflictInUserWords(e);
    if (e.kind() == DbError::ConnectionLost)
        return words(QStringLiteral("The connection to the database was lost, so the %1 was not %2. "
                                    "Please try again.%3")
                         .arg(rec, del ? QStringLiteral("deleted") : QStringLiteral("saved"), kept));
    // A trigger's own exception comes before the constraint kinds because its text is already
    // meant for a person. The trailing space in "exception " avoids matching other words. An
    // exception with no text falls through to the checks below.
    if (code == isc_except || code == isc_except2 || mentions(t, "exception ")) {
        const QString own = exceptionText(t);
        if (!own.isEmpty())
            return words(own);
    }
    // Each kind matches on its status code or on words in the server text, so a status with a
    // different primary code still finds the right wording.
    if (code == isc_foreign_key || mentions(t, "FOREIGN KEY")) {
        if (del)
            return words(QStringLiteral("This %1 cannot be deleted because other records still refer to it.").arg(rec));
        return words(QStringLiteral("The %1 could not be saved because a record it belongs to or refers to is not "
                                    "saved yet or no longer exists.%2")
                         .arg(rec, kept));
    }
    if (code == isc_unique_key_violation || code == isc_no_dup || mentions(t, "UNIQUE KEY")
        || mentions(t, "duplicate value"))
        return words(QStringLiteral("The %1 could not be saved because another record already holds the same "
                                    "value.%2")
                         .arg(rec, kept));
    if (code == isc_not_valid || code == isc_not_valid_for || mentions(t, "validation error"))
        return words(QStringLiteral("The %1 could not be saved because a required value is missing or not "
                                    "allowed.%2")
                         .arg(rec, kept));
    if (code == isc_check_constraint || mentions(t, "CHECK constraint"))
        return words(QStringLiteral("The %1 could not be saved because a value is outside what it allows.%2")
                         .arg(rec, kept));
    if (code == isc_arith_except || code == isc_string_truncation || code == isc_numeric_out_of_range
        || mentions(t, "truncation") || mentions(t, "out of range") || mentions(t, "overflow"))
        return words(QStringLiteral("The %1 could not be saved because a value is too long or too large for "
                                    "its field.%2")
                         .arg(rec, kept));
    // Nothing recognised: a plain refusal that still names the record, never the server's text.
    if (del)
        return words(QStringLiteral("The database refused to delete this %1.").arg(rec));
    return words(QStringLiteral("The database refused to save the %1.%2").arg(rec, kept));
}
