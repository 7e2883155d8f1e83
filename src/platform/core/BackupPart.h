#pragma once
// A backup of the database written under a temporary name of its own, owner-only
// from its first byte and locked by its writer while it is written, so that two
// programs in one folder never take each other's file; put in place of the
// finished name only when whole, with its check beside it (BackupCheck.h).
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

namespace fb {
struct Location;
struct ServiceOutput;
} // namespace fb

namespace outsidefiles {

// ".Wardmere-backup-XXXXXX": a backup being written, locked by its writer.
inline constexpr char kBackupPrefix[] = ".Wardmere-backup-";

// A backup written under a temporary name of its own beside `target`, put in
// place only when complete: in place of `target` (replacing the earlier backup
// of the day), or as a new file that never replaces another.
class BackupPart {
public:
    explicit BackupPart(const QString& target); // throws AppError
    ~BackupPart();                              // removes the file unless it was placed
    BackupPart(const BackupPart&) = delete;
    BackupPart& operator=(const BackupPart&) = delete;

    enum class Placing { Replace, New };

    QString path() const { return QFile::decodeName(name_); }
    QFile& file() { return file_; } // open for writing (unbuffered), owner-only
    // Puts the part in place of the target, with its check; `rows`: the rows of
    // each table the backup's output reported, when it did. Throws AppError.
    void place(const QMap<QString, qint64>& rows = {});
    // Puts it under the target's name or, when a file has that name, under the
    // first free one of "<name>_2<.ext>", "<name>_3<.ext>", ...; never over
    // another file. Returns the path it took. Throws AppError.
    QString placeNew(const QMap<QString, qint64>& rows = {});
    // Writes the backup of the database at `where` into this part and puts it
    // in place; returns where. On a server the backup is streamed, so the file
    // lands on this machine; the embedded engine writes into the part itself.
    QString writeFrom(const fb::Location& where, const fb::ServiceOutput& output,
                      Placing placing = Placing::Replace); // throws

private:
    void finish();
    QString target_;
    QByteArray name_;
    int folder_ = -1; // the folder the part is made in
    int lock_ = -1;
    QFile file_;
};

} // namespace outsidefiles
