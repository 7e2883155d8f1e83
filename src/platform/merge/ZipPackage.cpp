/*
 * Unpacks a zip package held in memory into named parts, and packs parts into a file, both through
 * libzip. Reading checks the entry count first, then counts the bytes each part really unpacks
 * against ZipLimits and throws AppError as soon as a limit is passed. Writing adds the parts in
 * list order, taking each part's content from memory or from a named file. Every source must stay
 * alive until the archive is closed.
 */
#include "ZipPackage.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <zip.h>

#include <memory>

namespace {

struct ZipCloser {
    // zip_discard frees the archive without writing anything, which is also what an unfinished
    // write needs.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString tooLarge(const QString& what)
{
    return QStringLiteral("The %1 is too large to unpack safely; it cannot be used.").arg(what);
}

} // namespace

QList<ZipPart> readZipPackage(const QByteArray& bytes, const QString& name, const QString& what,
                              const ZipLimits& limits)
{
    const auto notZip = [&] {
        return AppError(QStringLiteral("The %1 \"%2\" cannot be opened as a zip package.").arg(what, name));
    };
    zip_error_t error;
    zip_error_init(&error);
    // The source reads `bytes`, which outlive the package.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!src)
        throw notZip();
    zip_error_init(&error);
    // On success the archive owns src and frees it along with itself. On failure src stays the
    // caller's, hence the free below.
    ZipPtr z(zip_open_from_source(src, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(src);
        throw notZip();
    }
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count > limits.maxParts)
        throw AppError(tooLarge(what));
    QList<ZipPart> parts;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipPart part;
        // Entries whose name libzip cannot give are skipped. A name ending in '/' is taken as a
        // folder and no data is read for it.
        const char* entry = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!entry)
            continue;
        part.name = QString::fromUtf8(entry);
        part.isDir = part.name.endsWith(QLatin1Char('/'));
        if (!part.isDir) {
            std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0));
            if (!f)
                throw AppError(QStringLiteral("The %1 cannot be read: its part \"%2\" is damaged or encrypted.")
                                   .arg(what, part.name));
            char buf[1 << 16];
            for (;;) {
                const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
                if (n < 0)
                    throw AppError(QStringLiteral("The %1 cannot be read: its part \"%2\" is damaged.")
                                       .arg(what, part.name));
                if (n == 0)
                    break;
                total += n;
                // Checked before appending, so no part grows past its limit. With 64 MiB allowed
                // per part, a part already holding 64 MiB less 10 bytes is refused on its next
                // full 64 KiB read.
                if (part.data.size() + n > limits.maxPartBytes || total > limits.maxTotalBytes)
                    throw AppError(tooLarge(what));
                part.data.append(buf, static_cast<qsizetype>(n));
            }
        }
        parts.append(std::move(part));
    }
    return parts;
}

void writeZipPackage(const QString& path, const QList<ZipPart>& parts)
{
    int err = 0;
    // libzip writes to a temporary file and renames it on close: no half-written result.
    ZipPtr z(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    const auto fail = [&] {
        return AppError(QStringLiteral("The file \"%1\" cannot be written.").arg(QDir::toNativeSeparators(path)));
    };
    if (!z)
        throw fail();
    for (const ZipPart& p : parts) {
        const QByteArray name = p.name.toUtf8();
        if (p.isDir) {
            if (zip_dir_add(z.get(), name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw fail();
            continue;
        }
        // The source reads `p.data` (or the file) until zip_close; `parts` outlives it.
        zip_source_t* src = p.file.isEmpty()
            ? zip_source_buffer(z.get(), p.data.constData(), static_cast<zip_uint64_t>(p.data.size()), 0)
            : zip_source_file(z.get(), QFile::encodeName(p.file).constData(), 0, 0);
        if (!src)
            throw fail();
        // ZIP_FL_OVERWRITE lets a later part with the same name replace an earlier one. A source
        // the archive did not take must be freed here.
        if (zip_file_add(z.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            throw fail();
        }
    }
    // A successful zip_close frees the archive, so the pointer is released instead of discarded.
    // After a failed close, ZipPtr still holds the archive and discards it.
    if (zip_close(z.get()) < 0)
        throw fail();
    (void)z.release();
}
