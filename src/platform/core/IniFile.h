#pragma once
// A small INI reader/writer in the manner of the classic profile-string API:
// sections and keys match without regard to case, values are trimmed, every
// other line of the file (comments, unknown sections and keys, blank lines) is
// kept as it stands, byte for byte (a UTF-8 byte order mark, or a file in a
// Windows code page, too), and values are written exactly as given (backslashes
// too).
#include <QString>
#include <QStringList>

class IniFile {
public:
    // Reads `path` whole when it exists; a missing file reads as empty. A file
    // that exists but cannot be read whole (no read permission, not a regular
    // file, too large) reads as empty too, but requireReadable() says why and
    // save() refuses to write over it.
    explicit IniFile(QString path);

    // Throws AppError saying why, when the existing file could not be read.
    void requireReadable() const;

    QString path() const { return path_; }
    bool fileExists() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // An integer value: "0" is false, any other number true; a missing or
    // non-numeric value gives `def`.
    bool readBool(const QString& section, const QString& key, bool def) const;
    int readInteger(const QString& section, const QString& key, int def) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file. Call save() to write.
    void writeString(const QString& section, const QString& key, const QString& value);

    // Removes every line of the key from every section of that name. Call save() to write.
    void deleteKey(const QString& section, const QString& key);

    // Writes the file (creating it when missing) readable and writable by its
    // owner only. Throws AppError when it cannot be written, and without
    // writing when the existing file could not be read.
    void save() const;

    QString text() const;

private:
    QString path_;
    QString readError_;
    QStringList lines_;
    QString eol_;          // the file's line end ("\r\n", "\n" or "\r"); empty: "\n"
    bool bom_ = false;    // the file began with a UTF-8 byte order mark
    bool latin1_ = false; // the file was not UTF-8: read and written as Latin-1

    // Index of the section header line, or -1.
    int findSection(const QString& section) const;
    // Index of the key line within the section starting after `header`, or -1.
    int findKey(int header, const QString& key) const;
    // Index one past the last line of the section whose header is at `header`.
    int sectionEnd(int header) const;
};
