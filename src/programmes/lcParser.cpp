#include "lcParser.h"

#include "Errors.h"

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
    if (!QFileInfo(fileName_).isFile())
        throw AppError(QStringLiteral("File not found -- (") + fileName_ + QLatin1Char(')'));
    Close();
    file_.setFileName(fileName_);
    if (!file_.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("File not found -- (") + fileName_ + QLatin1Char(')'));
    BufferSize = qBound(1, BufferSize, MaxBufferSize);
    buffer_.resize(BufferSize);
    bufferCount_ = 0;
    bufferPos_ = 0;
    recNo_ = 0;
    eof_ = file_.size() == 0;
    Line.clear();
    RecordLength = 0;
    if (!eof_)
        ReadRecord(true);
}

void TlcReadStreamLine::Close()
{
    if (file_.isOpen())
        file_.close();
}

void TlcReadStreamLine::Next() { ReadRecord(true); }

bool TlcReadStreamLine::takeByte(char& c)
{
    if (bufferPos_ >= bufferCount_) {
        bufferCount_ = file_.read(buffer_.data(), BufferSize);
        bufferPos_ = 0;
        if (bufferCount_ <= 0) {
            bufferCount_ = 0;
            return false;
        }
    }
    c = buffer_[bufferPos_++];
    return true;
}

void TlcReadStreamLine::ReadRecord(bool notify)
{
    if (!file_.isOpen() || eof_)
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
        if (EnableComments && !CommentChar.isNull() && QChar::fromLatin1(c) == CommentChar)
            comment = true;
        if (comment)
            continue;
        if (lineBytes_.size() < MaxLineBytes)
            lineBytes_.append(c);
        else
            tooLong_ = true;
    }
    if (!any) {
        eof_ = true;
        return;
    }
    Line = QString::fromUtf8(lineBytes_);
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
        if (!ExcludeChars.isEmpty() && !inQuotes && ExcludeChars.contains(c))
            continue;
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
    store();
    NumFields = int(fields_.size());
}
