#pragma once
// What the program knows of a backup it wrote, kept beside it in a small file
// of its own ("<backup>.check"): the backup's size and digest, and the rows of
// each table when the backup's own output told them. The database engine
// cannot tell a damaged backup: one byte changed can restore without a word
// and with rows missing. A restore refuses a backup that differs from its
// check before it starts, and compares the rows it restored with it after.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace fb {
struct Location;
} // namespace fb

namespace outsidefiles {

// The rows of each table that a backup's or a restore's verbose output reports
// ("... data for table T", then "N records written" or "N records restored").
class TableRows {
public:
    void line(const QString& text);
    const QMap<QString, qint64>& rows() const { return rows_; }

private:
    QString table_;
    qint64 before_ = 0; // the table's rows from an earlier run of its data
    QMap<QString, qint64> rows_;
};

// A BLAKE2b digest (32 bytes) of bytes given in pieces.
class Digest {
public:
    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;
    void add(const char* data, qsizetype size);
    QByteArray result();

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct BackupCheck {
    qint64 size = 0;
    QByteArray digest;          // BLAKE2b of the whole file, 32 bytes
    QMap<QString, qint64> rows; // empty when the backup's output told none (a server's streamed backup)

    QByteArray text() const;
    // Empty when `text` is not a check this program wrote.
    static std::optional<BackupCheck> fromText(const QByteArray& text);
};

// "<backup>.check"
QString checkFileName(const QString& backup);

// Holds a lock on a folder (exclusive or shared) while it lives: a backup puts
// itself and its check in place under the exclusive one, and a restore opens a
// backup and reads its check under the shared one, so that it never pairs one
// backup with another's check. Where the file system has no such locks, or
// another holds it for more than a second, none is held.
class FolderLock {
public:
    FolderLock(const QByteArray& folder, bool exclusive);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// Writes the check of the backup `backup` (as the system names it, still under
// its temporary name `part`, whose descriptor `fd` is read from its start)
// under a temporary name of its own beside it, owner-only. place() puts it in
// place of the backup's check once the backup is in place; a check that
// stays unplaced is removed when the object goes.
class CheckPart {
public:
    CheckPart(int fd, const QByteArray& backup, const QMap<QString, qint64>& rows); // throws AppError
    ~CheckPart();
    CheckPart(const CheckPart&) = delete;
    CheckPart& operator=(const CheckPart&) = delete;

    // Before the backup replaces the file at its name: that file's check goes
    // with it (only a check this account wrote, and never through a link), so
    // that no check stands beside a backup it was not written for.
    void removeEarlierCheck();
    // Never over another file: a file at the check's name that is not this
    // program's check stays, and the backup is then left without one.
    void place();
    // The same beside `backup`, the name the backup took in the end (a new
    // one, which no earlier check belongs to).
    void placeFor(const QByteArray& backup);

private:
    QByteArray checkName_;
    QByteArray name_;
    int fd_ = -1;
};

// What a restore finds out of a backup's check.
struct CheckFound {
    std::optional<BackupCheck> check;
    QString note; // for the log: a check file that is there but could not be used
};
// Reads the check beside `backup` (the name the person chose), when there is one.
CheckFound readCheck(const QString& backup);

// True when `in`, read from its start to its end, has the check's size and
// digest; `in` is then at its start again. `tick` is called between pieces;
// throws what `tick` throws.
bool matches(QIODevice& in, const BackupCheck& check, const std::function<void()>& tick = {});

// A reader of another device that digests what is read through it, so that a
// restore can tell that the bytes it restored are the ones it checked.
std::unique_ptr<QIODevice> digestingReader(QIODevice& in, Digest& digest);

// The rows of the given tables in the database at `where`. Throws DbError.
QMap<QString, qint64> countRows(const fb::Location& where, const QStringList& tables);

// Lines "TABLE: n of m rows" for each table holding fewer rows than expected.
QStringList missingRows(const QMap<QString, qint64>& expected, const QMap<QString, qint64>& restored);

} // namespace outsidefiles
