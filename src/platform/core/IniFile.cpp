/*
 * Loads a settings file into a list of lines and keeps its line end, any UTF-8 byte order mark and
 * whether its bytes were UTF-8, so that save() writes every untouched line back as it was read.
 * Each lookup scans the lines afresh: findSection finds a header, sectionEnd the next header, and
 * findKey a key between the two, all without regard to case. writeString and deleteKey change only
 * the list in memory. save() then writes the whole list through a QSaveFile, and refuses when the
 * constructor could not read the existing file.
 */
#include "IniFile.h"

#include "Errors.h"
#include "OutsideFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

bool isSectionHeader(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // Only the text up to the first ']' is the name, so "[ Main ] ; note" names the section
    // "Main".
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits "key=value"; false for comments and lines without '='.
bool splitKey(const QString& line, QString* key, QString* value = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    // The key may have spaces before it, because '=' is sought in the untrimmed line; the key is
    // trimmed below.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // Only a pair of outer quotes is removed: "\"a b\"" gives a b, while a lone '"' stays as
        // it is.
        if (v.size() >= 2 && v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"'))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// Far above any settings file; a bound all the same, the file comes from outside.
constexpr qint64 kMaxIniBytes = 64LL * 1024 * 1024;

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    // A missing file leaves no lines and no read error, so save() creates it.
    if (!outsidefiles::entryExists(path_))
        return;
    QByteArray bytes;
    try {
        bytes = outsidefiles::readRegular(path_, kMaxIniBytes,
                                          QStringLiteral("The settings file \"%1\" is too large (%2 MB at most).")
                                              .arg(QDir::toNativeSeparators(path_))
                                              .arg(kMaxIniBytes / (1024 * 1024)));
    } catch (const AppError& e) {
        // Read whole or not at all: a part, or nothing, written back would lose the rest.
        readError_ = QStringLiteral("The settings file \"%1\" could not be read, so nothing was taken from it "
                                    "and it is left as it is.\n\n%2")
                         .arg(QDir::toNativeSeparators(path_), e.message());
        return;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom_ = true;
        bytes.remove(0, 3);
    }
    // A file written on another system may hold other than UTF-8 (a Windows code
    // page); it is then kept byte for byte as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString all = utf8.decode(bytes);
    // On a decoding error the whole file is taken as Latin-1, one character for each byte, so the
    // bytes can be written back unchanged.
    if (utf8.hasError()) {
        latin1_ = true;
        all = QString::fromLatin1(bytes);
    }
    // CRLF, a lone LF and a lone CR each end a line (files come from several
    // systems); the file is written back with the first kind it holds.
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // For "a\r\nb\rc" this gives the lines a, b and c, and eol_ becomes "\r\n".
        const bool pair = c == QLatin1Char('\r') && i + 1 < all.size() && all.at(i + 1) == QLatin1Char('\n');
        if (eol_.isEmpty())
            eol_ = pair ? QStringLiteral("\r\n") : QString(c);
        lines_.append(all.mid(start, i - start));
        if (pair)
            ++i;
        start = i + 1;
    }
    // A file that ends with a line break gives no empty last line.
    if (start < all.size())
        lines_.append(all.mid(start)); // a last line without its line break
}

bool IniFile::fileExists() const { return outsidefiles::entryExists(path_); }

void IniFile::requireReadable() const
{
    if (!readError_.isEmpty())
        throw AppError(readError_);
}

int IniFile::findSection(const QString& section) const
{
    QString name;
    // When a section appears twice, only the first one is read and written.
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i]))
        ++i;
    return i;
}

int IniFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i)
        if (splitKey(lines_[i], &k) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int header = findSection(section);
    if (header < 0)
        return def;
    const int line = findKey(header, key);
    if (line < 0)
        return def;
    QString k, v;
    splitKey(lines_[line], &k, &v);
    return v;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    // "$1F" and "0x1F" both give 31. An empty value, or one like "12abc", fails to parse and gives
    // def.
    QString s = readString(section, key).trimmed();
    bool ok = false;
    int n = 0;
    if (s.startsWith(QLatin1Char('$')))
        n = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = s.mid(2).toInt(&ok, 16);
    else
        n = s.toInt(&ok, 10);
    return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // A missing key gives def itself, because def is passed on as 1 or 0.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + QLatin1Char('=') + value;
    int header = findSection(section);
    if (header < 0) {
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(entry);
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        QString k;
        splitKey(lines_[line], &k);
        // Only the key's spelling is kept: spaces around '=' and any quotes around the old value
        // are lost.
        lines_[line] = k + QLatin1Char('=') + value; // keeps the key's own spelling
        return;
    }
    // After the section's last non-blank line.
    int at = sectionEnd(header);
    // For example, with the header at 3, a key at 4, a blank line at 5 and the next header at 6,
    // the entry goes in at 5, so the blank line still comes before the next header.
    while (at > header + 1 && lines_[at - 1].trimmed().isEmpty())
        --at;
    lines_.insert(at, entry);
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // A key written twice, or a section written twice, leaves no copy behind.
    QString name, k;
    bool inSection = false;
    for (int i = 0; i < lines_.size();) {
        if (isSectionHeader(lines_[i], &name)) {
            // The flag is set again at every header, so keys are removed from every section that
            // has the name.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inSection && splitKey(lines_[i], &k) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines_.removeAt(i);
            continue;
        }
        ++i;
    }
}

QString IniFile::text() const
{
    const QString eol = eol_.isEmpty() ? QStringLiteral("\n") : eol_;
    QString out;
    for (const QString& l : lines_)
        out += l + eol;
    return out;
}

void IniFile::save() const
{
    // Checked before the file is opened, so a file that could not be read is never replaced.
    requireReadable();
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path_, f.errorString()));
    if (bom_)
        f.write("\xEF\xBB\xBF");
    const QString all = text();
    const bool latin1 =
        latin1_ && std::all_of(all.cbegin(), all.cend(), [](QChar c) { return c.unicode() < 256; });
    f.write(latin1 ? all.toLatin1() : all.toUtf8());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!f.commit())
        throw AppError(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, f.errorString()));
    // The permissions are set again on the path after commit, so the file left in place is
    // owner-only even if it existed before.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
