/*
 * Reads a whole file into memory and hands out one line at a time, with a single check of all the
 * bytes deciding between UTF-8 and Windows-1252. The field parser splits each line on commas,
 * honouring quotes. Open reads and checks the file, OpenBytes resets the state and reads the first
 * record at once, and each Next reads one more. Each read fires OnAfterReadRecord, and the parser
 * then splits the line and fires OnAfterParseRecord, so callbacks must be set before Open.
 */
#include "lcParser.h"

#include "Errors.h"
#include "OutsideFiles.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>

namespace {
// A line of 4095 characters takes at most four bytes a character.
constexpr int MaxLineBytes = TlcReadStreamLine::MaxLineLength * 4;
} // namespace

TlcReadStreamLine::TlcReadStreamLine() = default;

TlcReadStreamLine::~TlcReadStreamLine() { Close(); }

void TlcReadStreamLine::Open()
{
    if (fileName_.isEmpty())
        throw AppError(QStringLiteral("No File Selected"));
    if (!QFileInfo::exists(fileName_))
        throw AppError(QStringLiteral("File not found -- (") + fileName_ + QLatin1Char(')'));
    // The size-limit message shows the limit in megabytes, which is 256 for the current
    // MaxFileBytes.
    const QByteArray bytes = outsidefiles::readRegular(
        fileName_, MaxFileBytes,
        QStringLiteral("The file \"%1\" is too large to read (%2 MB at most)")
            .arg(QDir::toNativeSeparators(fileName_))
            .arg(MaxFileBytes / (1024 * 1024)));
    // Without a byte order mark, invalid UTF-8 switches the whole file to Windows-1252. With a
    // mark, the file is refused and the first bad line's number is reported.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (const int line = firstLineNotUtf8(bytes))
            throw AppError(QStringLiteral("The file \"%1\" is marked as UTF-8, but line %2 is not UTF-8")
                               .arg(QDir::toNativeSeparators(fileName_))
                               .arg(line));
    }
    OpenBytes(bytes, decodeAsUtf8(bytes));
}

void TlcReadStreamLine::OpenBytes(const QByteArray& bytes, bool utf8)
{
    Close();
    data_ = bytes;
    utf8_ = utf8;
    // The mark is skipped only when decoding as UTF-8. A file holding nothing but the mark is at
    // its end at once and has no records.
    pos_ = utf8 && data_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    active_ = true;
    BufferSize = qBound(1, BufferSize, MaxBufferSize);
    recNo_ = 0;
    eof_ = pos_ >= data_.size();
    Line.clear();
    RecordLength = 0;
    if (!eof_)
        ReadRecord(true);
}

void TlcReadStreamLine::Close()
{
    active_ = false;
    data_.clear();
    pos_ = 0;
}

void TlcReadStreamLine::Next() { ReadRecord(true); }

bool TlcReadStreamLine::decodeAsUtf8(const QByteArray& bytes) { return QByteArrayView(bytes).isValidUtf8(); }

int TlcReadStreamLine::firstLineNotUtf8(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    if (all.isValidUtf8())
        return 0; // the common case, in one pass
    // No sequence holds a line feed, so each line can be checked alone.
    int line = 1;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = all.indexOf('\n', from);
        // The last piece runs to the end of the bytes. A trailing line feed therefore leaves an
        // empty, valid piece, while "ok\nbad" with a bad byte in the second line returns 2.
        const QByteArrayView part = all.sliced(from, (end < 0 ? all.size() : end) - from);
        if (!part.isValidUtf8())
            return line;
        if (end < 0)
            return 0;
        from = end + 1;
        ++line;
    }
}

QString TlcReadStreamLine::fromWindows1252(const QByteArray& bytes)
{
    // 0x80 to 0x9F differ from Latin-1; the five bytes the code page leaves
    // undefined keep their own value, as the system's conversion does.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte gives exactly one character, so the text is as long as the bytes. Outside 0x80 to
    // 0x9F the byte value is the code point, and byte 0x93 takes high[0x13].
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

bool TlcReadStreamLine::takeByte(char& c)
{
    if (pos_ >= data_.size())
        return false;
    c = data_[pos_++];
    return true;
}

void TlcReadStreamLine::ReadRecord(bool notify)
{
    if (!active_ || eof_)
        return;
    lineBytes_.clear();
    tooLong_ = false;
    bool any = false;
    bool comment = false;
    char c = 0;
    while (takeByte(c)) {
        any = true;
        if (c == '\n')
            break;
        if (c == '\r')
            continue; // dropped: a CR alone ends no line
        // Every byte from the comment character to the line end is dropped, but a line feed still
        // ends the line.
        if (EnableComments && !CommentChar.isNull() && QChar::fromLatin1(c) == CommentChar)
            comment = true;
        if (comment)
            continue;
        // Bytes are capped at 16380, which is four per character of MaxLineLength, and the decoded
        // text is then cut to 4095 characters. For example, 5000 ASCII bytes are all kept and then
        // truncated to 4095, and either cut sets the flag.
        if (lineBytes_.size() < MaxLineBytes)
            lineBytes_.append(c);
        else
            tooLong_ = true;
    }
    // A blank line still counts as a record, with an empty Line. Eof turns true only on a read
    // that finds no bytes, so it needs one more Next after the last record, and Line then still
    // holds that last record.
    if (!any) {
        eof_ = true;
        return;
    }
    Line = utf8_ ? QString::fromUtf8(lineBytes_) : fromWindows1252(lineBytes_);
    if (Line.size() > MaxLineLength) {
        Line.truncate(MaxLineLength);
        tooLong_ = true;
    }
    RecordLength = int(Line.size());
    ++recNo_;
    if (notify)
        DoAfterReadRecord(recNo_);
}

void TlcReadStreamLine::DoAfterReadRecord(int recNo)
{
    if (OnAfterReadRecord)
        OnAfterReadRecord(*this, recNo);
}

TlcFieldParser::TlcFieldParser() { fields_.reserve(MaxFields); }

void TlcFieldParser::ReadRecord(bool notify)
{
    TlcReadStreamLine::ReadRecord(notify);
    // Parsing follows the reader's notification, so inside OnAfterReadRecord the fields still
    // belong to the previous record. At end of file nothing is parsed, and the last fields stay.
    if (!Active() || Eof())
        return;
    Parse(Line);
    if (notify)
        DoAfterParseRecord();
}

void TlcFieldParser::DoAfterParseRecord()
{
    if (OnAfterParseRecord)
        OnAfterParseRecord(*this);
}

void TlcFieldParser::Parse(const QString& line)
{
    fields_.clear();
    tooMany_ = false;
    QString field;
    bool inQuotes = false;
    const QChar quote = QLatin1Char('"');
    const qsizetype n = line.size();
    auto store = [&] {
        if (fields_.size() < MaxFields)
            fields_.append(field);
        else
            tooMany_ = true;
        field.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        // Excluded characters are dropped only outside quotes.
        if (!ExcludeChars.isEmpty() && !inQuotes && ExcludeChars.contains(c))
            continue;
        // A quote opens only while the field holds at most one character, so ` "a,b",c` gives "
        // a,b" and "c", keeping the inner comma. Quotes are not unescaped, so a doubled quote
        // stays doubled, and an unclosed quote takes the rest of the line.
        if (QuotedStrings && c == quote) {
            if (inQuotes) {
                // Only a quote before a delimiter or at the line's end closes.
                if (i == n - 1 || line[i + 1] == FieldDelimiter) {
                    inQuotes = false;
                    continue;
                }
            } else if (field.size() <= 1) {
                inQuotes = true;
                continue;
            }
        }
        if (inQuotes || c != FieldDelimiter)
            field.append(c);
        else
            store();
    }
    // This final store always runs, so an empty line gives one empty field and "a," gives two.
    // NumFields counts only the kept fields, at most 201.
    store();
    NumFields = int(fields_.size());
}
