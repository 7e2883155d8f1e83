#pragma once
// The parts of a zip package held in memory, read and written with libzip.
#include <QByteArray>
#include <QList>
#include <QString>

struct ZipPart {
    QString name;     // path inside the package, as stored
    QByteArray data;
    QString file;  // when set, the part's content is this file's, read when written
    bool isDir = false;
};

struct ZipLimits {
    qint64 maxPartBytes = 64ll << 20;   // uncompressed size of one part
    qint64 maxTotalBytes = 256ll << 20; // of all parts together
    qint64 maxParts = 65535;            // entries (a plain zip's own limit)
    qint64 maxFileBytes = 256ll << 20;  // the package file itself
};

// Reads every part of the package held in `bytes` (read once from the file
// the user chose, named `name` in messages). Refuses (AppError, naming `what`
// for the user) what is not a zip package or whose parts unpack beyond the
// limits; the actual unpacked bytes are counted, not the sizes the package claims.
QList<ZipPart> readZipPackage(const QByteArray& bytes, const QString& name, const QString& what,
                              const ZipLimits& limits = {});

// Writes the parts, in order, into `path` (replaced only once complete). Throws AppError.
void writeZipPackage(const QString& path, const QList<ZipPart>& parts);
