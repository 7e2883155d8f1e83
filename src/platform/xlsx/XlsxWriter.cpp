/*
 * Writes one worksheet of an xlsx workbook through libxlsxwriter in constant-memory mode. The
 * named constructor writes to a temporary file beside the target, which save renames onto it. The
 * default constructor writes to an unnamed file, which saveTemplate rewrites with libzip into a
 * given descriptor as a template. write turns each QVariant into a number, boolean, date, time or
 * text cell and records each column's longest display length. finish turns those lengths into
 * column widths and closes the workbook. Impl holds the library handles and files, and discard
 * releases them on failure paths and in the destructor.
 */
#include "XlsxWriter.h"

#include "Errors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// These are the row and column limits of one worksheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
constexpr int kMaxText = 32767;       // the most a cell holds
// This is the widest column width the workbook is given.
constexpr double kMaxWidth = 255.0;

QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

bool isWide(char32_t c)
{
    // Code points in these blocks (CJK, Hangul, fullwidth forms, and everything from U+1F000 up)
    // count as taking two columns.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x1F000;
}

// Characters of the longest line, wide characters counting twice.
int textLength(QStringView s)
{
    int longest = 0, line = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate pair is joined into one code point, so a character outside the BMP counts
        // once. A lone surrogate counts 1. For "ab\n中文x" the lines measure 2 and 5, giving 5.
        char32_t c = s[i].unicode();
        if (c == u'\n') {
            longest = std::max(longest, line);
            line = 0;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i].unicode(), s[i + 1].unicode());
            ++i;
        }
        line += isWide(c) ? 2 : 1;
    }
    return std::max(longest, line);
}

int numberLength(double v)
{
    // Whole numbers below 1e11 are measured without an exponent: 12345.0 gives "12345", length 5.
    // Anything else is measured at 10 significant digits: 0.1 gives "0.1", length 3.
    if (v == std::floor(v) && std::fabs(v) < 1e11)
        return int(QString::number(qint64(v)).size());
    return int(QString::number(v, 'g', 10).size());
}

lxw_datetime toLxw(const QDate& d, const QTime& t)
{
    // Zero-initialised, so a date with no valid time lands on midnight.
    lxw_datetime r{};
    r.year = d.year();
    r.month = d.month();
    r.day = d.day();
    if (t.isValid()) {
        r.hour = t.hour();
        r.min = t.minute();
        // Milliseconds become fractional seconds: 12:30:05.250 gives sec 5.25.
        r.sec = t.second() + t.msec() / 1000.0;
    }
    return r;
}

// Dates outside 1900 to 9999 are written as text instead of date cells.
bool excelDate(const QDate& d) { return d.isValid() && d.year() >= 1900 && d.year() <= 9999; }

// A file with no name in the temporary folder: nothing of it is left however
// the program ends. Returns -1 with errno set.
int unnamedFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    // O_TMPFILE makes a file with no name in that folder, readable only by its owner.
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // The errors listed mean the system or file system cannot make unnamed files, so the code
    // falls back. Any other error returns -1 as it is.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without unnamed files: a named one, its name removed at once.
    QByteArray name = folder + "/.wardmere-workbook-XXXXXX";
    // The name is removed at once; the open descriptor keeps the file alive until it is closed.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

// The archive libxlsxwriter wrote, read from `in`, written again into `out`
// with one part changed: libzip copies the other parts as they are.
struct Rewrite {
    int in = -1;
    zip_uint64_t inSize = 0;
    // readAt is the read cursor in `in`. writeAt is the write cursor in `out`, and written is the
    // furthest byte written, which is the output's length so far.
    zip_uint64_t readAt = 0;
    int out = -1;
    zip_uint64_t writeAt = 0;
    zip_uint64_t written = 0;
    zip_error_t error;
};

zip_int64_t rewriteSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    Rewrite& r = *static_cast<Rewrite*>(state);
    const auto failed = [&](int zipError) {
        zip_error_set(&r.error, zipError, errno);
        return zip_int64_t(-1);
    };
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Every open starts reading again from the start of the input.
        r.readAt = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t n;
        // pread is retried when a signal interrupts it; a return of 0 is the end of the input.
        do
            n = ::pread(r.in, data, len, off_t(r.readAt));
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return failed(ZIP_ER_READ);
        r.readAt += zip_uint64_t(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    // These need no work: the descriptors belong to the caller, and the output is written in
    // place.
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = r.inSize;
        st->valid |= ZIP_STAT_SIZE;
        // Only the size is reported in the stat.
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&r.error, data, len);
    case ZIP_SOURCE_SEEK: {
        // libzip computes the target from the cursor and the input size; a seek outside the input
        // fails with r.error set.
        const zip_int64_t at = zip_source_seek_compute_offset(r.readAt, r.inSize, data, len, &r.error);
        if (at < 0)
            return -1;
        r.readAt = zip_uint64_t(at);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(r.readAt);
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // Beginning or abandoning a write empties the output and resets both cursors.
        r.writeAt = r.written = 0;
        return ::ftruncate(r.out, 0) == 0 ? 0 : failed(ZIP_ER_WRITE);
    case ZIP_SOURCE_WRITE:
        // Short writes loop until the whole buffer is out. A return of 0 counts as failure, so the
        // loop cannot spin forever.
        for (zip_uint64_t done = 0; done < len;) {
            const ssize_t n =
                ::pwrite(r.out, static_cast<const char*>(data) + done, len - done, off_t(r.writeAt + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failed(ZIP_ER_WRITE);
            done += zip_uint64_t(n);
        }
        r.writeAt += len;
        // A write-seek may move back, so `written` keeps the furthest end reached.
        r.written = std::max(r.written, r.writeAt);
        return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t at = zip_source_seek_compute_offset(r.writeAt, r.written, data, len, &r.error);
        if (at < 0)
            return -1;
        r.writeAt = zip_uint64_t(at);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(r.writeAt);
    case ZIP_SOURCE_SUPPORTS:
        // This declares the read, seek and write commands handled above.
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        zip_error_set(&r.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The workbook in `in` as a template into `out`: the package says so in its
// content types, which is what spreadsheet programs go by.
void writeAsTemplate(int in, int out)
{
    const auto fail = [](const QString& why) {
        return AppError(QStringLiteral("Cannot write the workbook: %1").arg(why));
    };
    struct stat st {};
    // The finished workbook's size comes from its descriptor.
    if (::fstat(in, &st) != 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    Rewrite r;
    r.in = in;
    r.inSize = zip_uint64_t(st.st_size);
    r.out = out;
    zip_error_init(&r.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(rewriteSource, &r, &error);
    zip_t* z = source ? zip_open_from_source(source, 0, &error) : nullptr;
    // On success zip_open_from_source takes the source; it is freed here only when opening failed.
    if (!z) {
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        zip_error_fini(&r.error);
        throw fail(why);
    }
    zip_error_fini(&error);
    QByteArray types;
    QString why;
    const zip_int64_t index = zip_name_locate(z, "[Content_Types].xml", 0);
    if (zip_file_t* f = index < 0 ? nullptr : zip_fopen_index(z, zip_uint64_t(index), 0)) {
        char buffer[16384];
        zip_int64_t n;
        // Reading stops at the end of the part or once 1 << 20 bytes or more are held.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0 && types.size() < (1 << 20))
            types.append(buffer, qsizetype(n));
        zip_fclose(f);
    }
    static const QByteArray sheet = "spreadsheetml.sheet.main+xml";
    // The main-sheet type must occur exactly once; none or several means the package is refused.
    if (types.count(sheet) != 1) {
        why = QStringLiteral("its content types are not those of a workbook");
    } else {
        types.replace(sheet, "spreadsheetml.template.main+xml");
        // `types` outlives the archive, which reads it when closed.
        zip_source_t* part = zip_source_buffer(z, types.constData(), zip_uint64_t(types.size()), 0);
        // A part the archive did not accept is still owned here and is freed.
        if (!part || zip_file_replace(z, zip_uint64_t(index), part, 0) < 0) {
            if (part)
                zip_source_free(part);
            why = QString::fromUtf8(zip_strerror(z));
        } else if (zip_close(z) != 0) {
            why = QString::fromUtf8(zip_strerror(z));
        } else {
            z = nullptr;
        }
    }
    // Discarding abandons the archive without writing anything.
    if (z)
        zip_discard(z);
    zip_error_fini(&r.error);
    if (!why.isEmpty())
        throw fail(why);
}

}  // namespace

struct XlsxWriter::Impl {
    QString tempPath;
    int unnamed = -1; // the file the workbook is built in, when it has no name
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* dateTimeFormat = nullptr;
    lxw_format* timeFormat = nullptr;
    std::vector<int> lengths;  // per column; -1 = nothing written
    int lastRow = -1;          // rows before it are on disk already

    void check(lxw_error e)
    {
        // Any library error becomes an AppError carrying the library's message.
        if (e != LXW_NO_ERROR)
            throw AppError(QStringLiteral("Cannot write the workbook: %1").arg(lxwText(e)));
    }

    void note(int col, int length)
    {
        // The list grows with -1 for the columns in between: column 5 on an empty list gives 6
        // entries.
        if (size_t(col) >= lengths.size())
            lengths.resize(size_t(col) + 1, -1);
        lengths[size_t(col)] = std::max(lengths[size_t(col)], length);
    }

    // Each handle is reset after release, so a second call does nothing. The workbook is freed
    // before its file's name is removed or its descriptor closed.
    void discard()
    {
        if (book) {
            lxw_workbook_free(book);
            book = nullptr;
        }
        if (!tempPath.isEmpty()) {
            QFile::remove(tempPath);
            tempPath.clear();
        }
        if (unnamed >= 0) {
            ::close(unnamed);
            unnamed = -1;
        }
    }
};

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName) : d(new Impl), path_(path)
{
    QFileInfo target(path);
    // The library writes the file by name; reserve a unique one beside the target.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".XXXXXX"));
    // The file must outlive this object, because the library opens it again by name.
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), reserve.errorString()));
    d->tempPath = reserve.fileName();
    reserve.close();
    // If start fails, discard removes this reserved file.
    start(QFile::encodeName(d->tempPath), sheetName);
}

XlsxWriter::XlsxWriter() : d(new Impl)
{
    d->unnamed = unnamedFile();
    if (d->unnamed < 0)
        throw AppError(QStringLiteral("Cannot start the workbook: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // The library writes the file by name: the name the system gives this one.
    start("/proc/self/fd/" + QByteArray::number(d->unnamed), QStringLiteral("Sheet1"));
}

void XlsxWriter::start(const QByteArray& file, const QString& sheetName)
{
    lxw_workbook_options options{};
    // In constant-memory mode the library flushes each row once a later row begins. This is why
    // write refuses rows that go backwards.
    options.constant_memory = LXW_TRUE;
    d->book = workbook_new_opt(file.constData(), &options);
    if (!d->book) {
        d->discard();
        throw AppError(
            QStringLiteral("Cannot start the workbook \"%1\"").arg(QDir::toNativeSeparators(path_)));
    }
    const QByteArray name = sheetName.toUtf8();
    d->sheet = workbook_add_worksheet(d->book, name.constData());
    if (!d->sheet) {
        d->discard();
        throw AppError(QStringLiteral("Invalid worksheet name \"%1\"").arg(sheetName));
    }
    // These are three number formats, for dates, date-times and times.
    d->dateFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateFormat, "mm/dd/yyyy");
    d->dateTimeFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateTimeFormat, "mm/dd/yyyy hh:mm:ss");
    d->timeFormat = workbook_add_format(d->book);
    format_set_num_format(d->timeFormat, "hh:mm:ss");
}

// A workbook never saved has its temporary file removed and its descriptor closed here.
XlsxWriter::~XlsxWriter() { d->discard(); }

int XlsxWriter::displayLength(const QVariant& v)
{
    // Null gives -1, the same mark that lengths uses for "nothing written".
    if (v.isNull())
        return -1;
    switch (v.typeId()) {
    case QMetaType::Bool:
        // The lengths are those of TRUE and FALSE.
        return v.toBool() ? 4 : 5;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        return numberLength(v.toDouble());
    case QMetaType::QDate:
        return 10;
    case QMetaType::QDateTime:
        // A date-time at midnight is shown as a date only, so it measures like a date.
        return v.toDateTime().time() == QTime(0, 0) ? 10 : 19;
    case QMetaType::QTime:
        return 8;
    case QMetaType::QByteArray:
        return textLength(QString::fromUtf8(v.toByteArray()));
    default:
        return textLength(v.toString());
    }
}

void XlsxWriter::write(int row, int col, const QVariant& v)
{
    if (!d->book)
        throw AppError(QStringLiteral("The workbook is already closed"));
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols)
        throw AppError(QStringLiteral("The data do not fit on one worksheet"));
    // Writing to the same row again is allowed; only an earlier row is refused. The message counts
    // rows from 1: row 3 after row 7 reads "Row 4 ... after row 8".
    if (row < d->lastRow)
        throw AppError(QStringLiteral("Row %1 of the workbook was written after row %2").arg(row + 1).arg(d->lastRow + 1));
    // A null leaves the cell empty and does not move lastRow or any width.
    if (v.isNull())
        return;
    d->lastRow = row;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(col);
    // Text is cut to the cell limit before it is measured, then written as UTF-8.
    auto text = [&](QString s) {
        if (s.size() > kMaxText)
            s.truncate(kMaxText);
        d->note(col, textLength(s));
        const QByteArray utf8 = s.toUtf8();
        d->check(worksheet_write_string(d->sheet, r, c, utf8.constData(), nullptr));
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
        d->note(col, displayLength(v));
        d->check(worksheet_write_boolean(d->sheet, r, c, v.toBool(), nullptr));
        return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float: {
        const double n = v.toDouble();
        // NaN and infinity cannot be numbers in a cell, so they are written as text.
        if (!std::isfinite(n))
            return text(v.toString());
        d->note(col, numberLength(n));
        d->check(worksheet_write_number(d->sheet, r, c, n, nullptr));
        return;
    }
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        if (!excelDate(date))
            return text(date.toString(QStringLiteral("MM/dd/yyyy")));
        lxw_datetime dt = toLxw(date, QTime());
        d->note(col, 10);
        d->check(worksheet_write_datetime(d->sheet, r, c, &dt, d->dateFormat));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime when = v.toDateTime();
        // A midnight time picks the date-only format and width.
        const bool dateOnly = when.time() == QTime(0, 0);
        if (!excelDate(when.date()))
            return text(when.toString(dateOnly ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy HH:mm:ss")));
        lxw_datetime dt = toLxw(when.date(), when.time());
        d->note(col, dateOnly ? 10 : 19);
        d->check(worksheet_write_datetime(d->sheet, r, c, &dt, dateOnly ? d->dateFormat : d->dateTimeFormat));
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        // A time is stored as a fraction of a day: 06:00 gives 21600000 / 86400000 = 0.25.
        const double fraction = t.msecsSinceStartOfDay() / 86400000.0;
        d->note(col, 8);
        d->check(worksheet_write_number(d->sheet, r, c, fraction, d->timeFormat));
        return;
    }
    case QMetaType::QByteArray:
        return text(QString::fromUtf8(v.toByteArray()));
    default:
        return text(v.toString());
    }
}

void XlsxWriter::writeRow(int row, const QVariantList& values, int firstCol)
{
    // Values go into consecutive columns from firstCol, under the same rules as write.
    for (int i = 0; i < values.size(); ++i)
        write(row, firstCol + i, values[i]);
}

double XlsxWriter::columnWidth(int col) const
{
    if (col < 0 || size_t(col) >= d->lengths.size() || d->lengths[size_t(col)] < 0)
        return 0;
    // About the width the spreadsheet's own fitting gives in its default font.
    return std::min(kMaxWidth, d->lengths[size_t(col)] * 1.1 + 1.0);
}

void XlsxWriter::finish()
{
    if (!d->book)
        throw AppError(QStringLiteral("The workbook is already closed"));
    // Only columns that got a value get a width; the rest keep the default.
    for (size_t col = 0; col < d->lengths.size(); ++col)
        if (d->lengths[col] >= 0)
            d->check(worksheet_set_column(d->sheet, lxw_col_t(col), lxw_col_t(col), columnWidth(int(col)), nullptr));

    lxw_workbook* book = d->book;
    d->book = nullptr;  // workbook_close frees it, whatever the outcome
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        // On failure the temporary file is removed along with the rest.
        d->discard();
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path_), lxwText(e)));
    }
}

void XlsxWriter::saveTemplate(int out)
{
    // Only a workbook started by the default constructor has an unnamed file to read back.
    if (d->unnamed < 0)
        throw AppError(QStringLiteral("The workbook was started for a file of its own"));
    finish();
    try {
        // The closed workbook is still in the unnamed file, which the open descriptor keeps alive.
        writeAsTemplate(d->unnamed, out);
    } catch (...) {
        d->discard();
        throw;
    }
    // Closing the descriptor makes the unnamed file disappear.
    d->discard();
}

void XlsxWriter::save()
{
    // A workbook started without a path has nothing to rename onto.
    if (path_.isEmpty())
        throw AppError(QStringLiteral("The workbook has no file to be saved in"));
    finish();
    std::error_code ec;
    // The rename replaces any existing target in one step.
    std::filesystem::rename(std::filesystem::path(d->tempPath.toStdU16String()),
                            std::filesystem::path(path_.toStdU16String()), ec);
    if (ec) {
        d->discard();
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path_), QString::fromLocal8Bit(ec.message())));
    }
    // The temporary name no longer exists, so discard must not try to remove it.
    d->tempPath.clear();
}
