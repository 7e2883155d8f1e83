/*
 * Writes, reads and compares the small check file kept beside a backup. CheckPart digests the
 * finished backup part from offset 0 with Digest, writes BackupCheck::text() under a claimed
 * temporary name, and renames it into place after the backup; if it is never placed, its
 * destructor removes it. A restore calls readCheck, which parses with BackupCheck::fromText. It
 * then compares bytes through matches() or a digestingReader, and row counts through countRows and
 * missingRows against what TableRows gathered from verbose output. FolderLock keeps placing and
 * reading in one folder apart.
 */
#include "BackupCheck.h"

#include "BackupPart.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"
#include "OutsideFiles.h"
#include "Waiting.h"

#include <QIODevice>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outsidefiles {

namespace {

// First line of every check: fromText rejects any text whose first line differs, so changing it
// makes every earlier check unreadable.
const QByteArray kHeader = QByteArrayLiteral("Wardmere backup check 1");
// A check file larger than 1 MiB (1 << 20 = 1048576 bytes) is refused before anything is read.
constexpr qint64 kMaxCheckBytes = 1 << 20;
// Backups are read and digested in 1 MiB pieces, so memory use stays the same whatever the
// backup's size.
constexpr qint64 kPiece = 1 << 20;

// Reads the check file open at `fd` (at most kMaxCheckBytes). Returns false
// with errno set when it is no regular file or cannot be read.
bool readCheckFd(int fd, QByteArray& text, struct stat* st = nullptr)
{
    // Zeroed so that the caller's stat is defined even when fstat fails.
    struct stat own {};
    // Besides oversize files, this rejects folders, devices and FIFOs.
    bool ok = ::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && own.st_size <= kMaxCheckBytes;
    if (ok) {
        text.resize(qsizetype(own.st_size));
        qsizetype got = 0;
        while (got < text.size()) {
            // Loops because one pread may return fewer bytes than asked; end of file (0) or an
            // error ends the loop early.
            const ssize_t n = ::pread(fd, text.data() + got, size_t(text.size() - got), off_t(got));
            if (n <= 0)
                break;
            got += n;
        }
        // After a short read, only the bytes actually read are kept, and fromText then judges
        // them.
        text.truncate(got);
    } else {
        errno = EINVAL;
    }
    if (st)
        *st = own;
    return ok;
}

// Reads a check file by the name the system uses, never through a link.
// Returns false with errno set when there is none or it cannot be read.
bool readCheckFile(const QByteArray& name, QByteArray& text)
{
    // O_NOFOLLOW makes the open fail on a symbolic link; O_NONBLOCK keeps a FIFO at that name from
    // blocking the open before readCheckFd rejects it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = readCheckFd(fd, text);
    // close may change errno, so the read's errno is saved and restored for the caller.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// For "/b/x.fbk" this gives "x.fbk"; with no slash, lastIndexOf is -1 and the whole path is
// returned.
QByteArray leafOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// For "/b/x.fbk" this gives "/b/", keeping the slash so that a prefix can be appended; with no
// slash it is empty.
QByteArray folderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

} // namespace

void TableRows::line(const QString& text)
{
    static const QRegularExpression table(QStringLiteral("data for table (.+)$"));
    static const QRegularExpression records(QStringLiteral("^gbak:\\s*(\\d+) records (written|restored)"));
    const QString trimmed = text.trimmed();
    // Example: table T comes in two runs reporting 10 and then 5 records; the second table line
    // sets before_ to 10, and the second count stores 10 + 5 = 15.
    if (const auto m = table.match(trimmed); m.hasMatch()) {
        table_ = m.captured(1).trimmed();
        // A table's data may come in more than one run: they add up.
        before_ = rows_.value(table_);
        rows_.insert(table_, before_);
        return;
    }
    // A count before any table line is ignored. Each count stores before_ plus the count, so a
    // second count line within one run replaces the first rather than adding to it.
    if (const auto m = records.match(trimmed); m.hasMatch() && !table_.isEmpty())
        rows_.insert(table_, before_ + m.captured(1).toLongLong());
}

struct Digest::State {
    crypto_generichash_state state;
};

Digest::Digest() : state_(std::make_unique<State>())
{
    // sodium_init runs once per process; a failure is remembered, and every later Digest throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("The digest library could not be started"));
    // Unkeyed BLAKE2b with an output of crypto_generichash_BYTES (32) bytes.
    crypto_generichash_init(&state_->state, nullptr, 0, crypto_generichash_BYTES);
}

Digest::~Digest() = default;

void Digest::add(const char* data, qsizetype size)
{
    crypto_generichash_update(&state_->state, reinterpret_cast<const unsigned char*>(data),
                              static_cast<unsigned long long>(size));
}

// Finalises the hash state; each caller here calls it once, after its last add.
QByteArray Digest::result()
{
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash_final(&state_->state, reinterpret_cast<unsigned char*>(out.data()),
                             size_t(out.size()));
    return out;
}

QByteArray BackupCheck::text() const
{
    // Layout: the header, "size N", "blake2b" with 64 hex digits, then one tab-separated rows line
    // per table in key order, each line ending in a newline.
    QByteArray t = kHeader + '\n';
    t += "size " + QByteArray::number(size) + '\n';
    t += "blake2b " + digest.toHex() + '\n';
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        t += "rows\t" + it.key().toUtf8() + '\t' + QByteArray::number(it.value()) + '\n';
    return t;
}

std::optional<BackupCheck> BackupCheck::fromText(const QByteArray& text)
{
    // The final newline leaves an empty last element, which the loop accepts; any other unknown
    // line rejects the whole text.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != kHeader)
        return std::nullopt;
    BackupCheck check;
    // -1 marks the size as not seen, so text without a size line is rejected below.
    check.size = -1;
    for (const QByteArray& line : lines.mid(1)) {
        bool ok = true;
        if (line.startsWith("size ")) {
            check.size = line.mid(5).toLongLong(&ok);
        } else if (line.startsWith("blake2b ")) {
            check.digest = QByteArray::fromHex(line.mid(8));
            ok = check.digest.size() == crypto_generichash_BYTES;
        } else if (line.startsWith("rows\t")) {
            // The count follows the last tab, so a name holding a tab still parses:
            // "rows\tA\tB\t7" gives the name "A\tB" and the count 7. cut > 5 requires a non-empty
            // name.
            const qsizetype cut = line.lastIndexOf('\t');
            const qint64 n = line.mid(cut + 1).toLongLong(&ok);
            ok = ok && cut > 5 && n >= 0;
            if (ok)
                check.rows.insert(QString::fromUtf8(line.mid(5, cut - 5)), n);
        } else {
            ok = line.isEmpty();
        }
        if (!ok)
            return std::nullopt;
    }
    // A size and a digest are both required; rows lines may be absent.
    if (check.size < 0 || check.digest.isEmpty())
        return std::nullopt;
    return check;
}

QString checkFileName(const QString& backup) { return backup + QStringLiteral(".check"); }

FolderLock::FolderLock(const QByteArray& folder, bool exclusive)
{
    // Only a real folder is locked, never a link; if it cannot be opened, no lock is held and the
    // constructor returns quietly.
    fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // This program holds it for a few milliseconds: one held for long is
    // someone else's (anyone who may read the folder may lock it), and is not
    // waited for.
    int error = 0;
    // Each try is non-blocking. Only EWOULDBLOCK (held by another) keeps the wait going; any other
    // error ends it at once with `error` set.
    const bool taken = waiting::until(
        [&] {
            if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
                error = 0;
                return true;
            }
            error = errno;
            return error != EWOULDBLOCK;
        },
        1000, 10);
    // On timeout or error, fd_ becomes -1, so the caller goes on without a lock and the destructor
    // has nothing to close.
    if (!taken || error != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

CheckPart::CheckPart(int fd, const QByteArray& backup, const QMap<QString, qint64>& rows)
    : checkName_(backup + ".check")
{
    // check.size starts at 0 and doubles as the read offset, so the digest covers the file from
    // its first byte whatever fd's position is.
    BackupCheck check;
    check.rows = rows;
    Digest digest;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::pread(fd, piece.data(), size_t(piece.size()), off_t(check.size));
        if (n < 0) {
            const int error = errno;
            throw AppError(QStringLiteral("Cannot read the backup back \"%1\". %2")
                               .arg(shownPath(backup), systemErrorText(error)));
        }
        // End of file ends the loop; a short read only moves the offset on.
        if (n == 0)
            break;
        digest.add(piece.constData(), n);
        check.size += n;
    }
    check.digest = digest.result();

    // Under the prefix of a backup's part: left by a run that ended, it goes with those.
    fd_ = claimNewFile(folderOf(backup) + kBackupPrefix, name_);
    const QByteArray text = check.text();
    // errno is taken right after claimNewFile, so a failed claim (fd_ < 0) reports its own error.
    int error = errno;
    bool written = fd_ >= 0;
    // Looped because write may take only part of the text; a result of n <= 0 stops it, keeping
    // errno for the message.
    for (qsizetype done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd_, text.constData() + done, size_t(text.size() - done));
        written = n > 0;
        error = errno;
        done += n;
    }
    // The check's bytes reach the disk before place() gives it its final name.
    if (written && ::fdatasync(fd_) != 0) {
        written = false;
        error = errno;
    }
    if (!written)
        throw AppError(QStringLiteral("Cannot write the check of the backup \"%1\". %2")
                           .arg(shownPath(checkName_), systemErrorText(error)));
}

CheckPart::~CheckPart()
{
    // Still locked: no other program takes it meanwhile.
    if (!name_.isEmpty()) {
        // A non-empty name_ means the check was never placed; it is removed through its freshly
        // opened folder, together with fd_.
        const int folder = openFolder(folderOf(name_));
        if (folder >= 0) {
            removeIfSame(folder, leafOf(name_), fd_);
            ::close(folder);
        }
    }
    if (fd_ >= 0)
        ::close(fd_);
}

void CheckPart::removeEarlierCheck()
{
    const int folder = openFolder(folderOf(checkName_));
    if (folder < 0)
        return;
    const QByteArray leaf = leafOf(checkName_);
    // Opened relative to the folder's descriptor and without following links; readCheckFd then
    // refuses anything that is not a regular file of at most 1 MiB.
    const int fd = ::openat(folder, leaf.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    QByteArray text;
    struct stat st {};
    // Only a check this account wrote, still the file that was read.
    if (fd >= 0 && readCheckFd(fd, text, &st) && st.st_uid == ::geteuid() && BackupCheck::fromText(text))
        removeIfSame(folder, leaf, fd);
    if (fd >= 0)
        ::close(fd);
    ::close(folder);
}

void CheckPart::place()
{
    // Only on success is name_ cleared, so the destructor leaves the placed check alone; on
    // failure the temporary one is removed when the object goes.
    if (renameNoReplace(name_, checkName_) == 0)
        name_.clear();
}

void CheckPart::placeFor(const QByteArray& backup)
{
    // For "day_2.fbk" the check becomes "day_2.fbk.check".
    checkName_ = backup + ".check";
    place();
}

CheckFound readCheck(const QString& backup)
{
    CheckFound found;
    // The same native name that CheckPart writes beside the backup.
    const QByteArray name = nativeName(backup) + ".check";
    QByteArray text;
    // A missing check (ENOENT) is no error, so the result has neither a check nor a note. errno is
    // the reader's own, restored after close.
    if (!readCheckFile(name, text)) {
        if (errno != ENOENT)
            found.note =
                QStringLiteral("The check file \"%1\" could not be read (%2); the backup was restored "
                               "without it.")
                    .arg(shownPath(name), systemErrorText(errno));
        return found;
    }
    // A file that is there but does not parse gives an empty check and a note.
    found.check = BackupCheck::fromText(text);
    if (!found.check)
        found.note =
            QStringLiteral("The file \"%1\" is not a check this program wrote; the backup was restored "
                           "without it.")
                .arg(shownPath(name));
    return found;
}

bool matches(QIODevice& in, const BackupCheck& check, const std::function<void()>& tick)
{
    // A size mismatch is decided without reading; seek(0) rewinds in case the device was read
    // before.
    if (in.size() != check.size || !in.seek(0))
        return false;
    Digest digest;
    qint64 total = 0;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0)
            throw AppError(QStringLiteral("The backup could not be read: %1").arg(in.errorString()));
        if (n == 0)
            break;
        digest.add(piece.constData(), n);
        total += n;
        // Called after each 1 MiB piece, so about 100 times for a 100 MiB backup; an exception
        // from it passes out before the rewind.
        if (tick)
            tick();
    }
    // Rewound so that the restore can read the device again from its start.
    if (!in.seek(0))
        throw AppError(QStringLiteral("The backup could not be read: %1").arg(in.errorString()));
    // The bytes actually read are checked as well as the size the device reported at the start.
    return total == check.size && digest.result() == check.digest;
}

namespace {

class DigestingReader : public QIODevice {
public:
    DigestingReader(QIODevice& in, Digest& digest) : in_(in), digest_(digest)
    {
        // Unbuffered, so every read goes straight to readData and each byte the consumer takes is
        // digested once, in order.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // It cannot seek, because a seek would skip bytes that the digest must see.
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return in_.bytesAvailable(); }

protected:
    // An error from the wrapped device is copied into this one's error string, and nothing is
    // digested.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = in_.read(data, maxSize);
        if (n < 0)
            setErrorString(in_.errorString());
        else
            digest_.add(data, n);
        return n;
    }
    // Read-only: a write always fails with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& in_;
    Digest& digest_;
};

} // namespace

// The reader refers to `in` and `digest` without owning them, so both must outlive it.
std::unique_ptr<QIODevice> digestingReader(QIODevice& in, Digest& digest)
{
    return std::make_unique<DigestingReader>(in, digest);
}

QMap<QString, qint64> countRows(const fb::Location& where, const QStringList& tables)
{
    // Through the client library, which takes the name as UTF-8 in any locale.
    fbx::Attachment db(where);
    fbx::Transaction tr(db, fbx::Transaction::Read);
    QMap<QString, qint64> rows;
    for (const QString& table : tables) {
        fbx::Statement count;
        // The name is double-quoted with any embedded quotes doubled, so a"b becomes "a""b" and
        // keeps its case.
        count.prepare(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"")
                              .arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        count.execute(tr, {});
        QVector<QVariant> row;
        // COUNT(*) yields one row; a missing or empty row throws DbError naming the table.
        if (!count.fetch(tr, row) || row.isEmpty())
            throw DbError(QStringLiteral("The rows of %1 could not be counted.").arg(table));
        rows.insert(table, row.constFirst().toLongLong());
    }
    return rows;
}

QStringList missingRows(const QMap<QString, qint64>& expected, const QMap<QString, qint64>& restored)
{
    QStringList lines;
    // A table missing from `restored` counts as 0, and tables found only in `restored` are
    // ignored. Expected T=100 with T=97 restored gives "T: 97 of 100 rows".
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (restored.value(it.key()) < it.value())
            lines << QStringLiteral("%1: %2 of %3 rows")
                         .arg(it.key())
                         .arg(restored.value(it.key()))
                         .arg(it.value());
    return lines;
}

} // namespace outsidefiles
