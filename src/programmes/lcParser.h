#pragma once
// The program's own line reader and comma-separated field parser, as the
// property import reads its files. Lines end at CR LF or a lone LF (a lone CR
// is dropped); a last line without a line end is still a record. The file is
// read once, whole, and the records are taken from those bytes: valid UTF-8
// (a byte order mark dropped) is read as UTF-8, anything else as Windows-1252;
// a file that begins with a byte order mark declares UTF-8, and one that is then
// not UTF-8 throughout is refused (see firstLineNotUtf8). A line longer
// than the line buffer, or with more fields than the parser holds, is read to
// its end and flagged, so that the caller can set it aside and go on.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TlcReadStreamLine {
public:
    // Only lines ended by CR LF (or LF) are read; the other kinds of record no
    // caller uses.
    enum TRecType { dlCrLf };

    static constexpr int MaxBufferSize = 25000;
    static constexpr int MaxLineLength = 4095; // characters, after the line end is dropped

    TlcReadStreamLine();
    virtual ~TlcReadStreamLine();
    TlcReadStreamLine(const TlcReadStreamLine&) = delete;
    TlcReadStreamLine& operator=(const TlcReadStreamLine&) = delete;

    int BufferSize = MaxBufferSize;
    QChar CommentChar;
    bool EnableComments = false;
    TRecType RecordType = dlCrLf;
    int RecordLength = 0; // the length of the line read last
    QString Line;         // the record read last
    // Set with the record number after each notified read.
    std::function<void(TlcReadStreamLine&, int)> OnAfterReadRecord;

    QString FileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name.trimmed(); }

    // Files above this size are not read.
    static constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;

    // "No File Selected" / "File not found -- (name)"; reads the file whole
    // (a regular file of at most MaxFileBytes) and then its first record.
    void Open();
    // Works on bytes already read and checked (see decodeAsUtf8); reads the first record.
    void OpenBytes(const QByteArray& bytes, bool utf8);
    void Close();
    bool Active() const { return active_; }

    // True when the bytes are read as UTF-8 (valid UTF-8, with or without a
    // byte order mark); otherwise they are Windows-1252.
    static bool decodeAsUtf8(const QByteArray& bytes);
    // For bytes that begin with a UTF-8 byte order mark: the number (from 1) of
    // the first line that is not valid UTF-8, or 0 when every line is.
    static int firstLineNotUtf8(const QByteArray& bytes);
    // One line's bytes as text in the Windows code page 1252.
    static QString fromWindows1252(const QByteArray& bytes);
    void setActive(bool on) { on ? Open() : Close(); }
    void Next();

    int RecNo() const { return recNo_; }
    bool Eof() const { return eof_; }
    // The line read last did not fit the line buffer: `Line` holds its start.
    bool LineTooLong() const { return tooLong_; }

protected:
    virtual void ReadRecord(bool notify);
    virtual void DoAfterReadRecord(int recNo);

private:
    QString fileName_;
    QByteArray data_;
    qint64 pos_ = 0;
    bool active_ = false;
    bool utf8_ = true;
    int recNo_ = 0;
    bool eof_ = false;
    bool tooLong_ = false;
    QByteArray lineBytes_;

    bool takeByte(char& c);
};

class TlcFieldParser : public TlcReadStreamLine {
public:
    static constexpr int MaxFields = 201;

    TlcFieldParser();

    QString ExcludeChars;
    QChar FieldDelimiter = QLatin1Char(',');
    bool QuotedStrings = true;
    std::function<void(TlcFieldParser&)> OnAfterParseRecord;

    int NumFields = 0;
    // Fields 0 to 200; a field past the record's last is empty.
    QString Fields(int index) const
    {
        return index >= 0 && index < fields_.size() ? fields_[index] : QString();
    }
    // The line read last held more than 201 fields (only the first 201 are kept).
    bool TooManyFields() const { return tooMany_; }

    // Splits one line by the parser's rules (the import's settings unless changed).
    void Parse(const QString& line);

protected:
    void ReadRecord(bool notify) override;
    virtual void DoAfterParseRecord();

private:
    QStringList fields_;
    bool tooMany_ = false;
};
