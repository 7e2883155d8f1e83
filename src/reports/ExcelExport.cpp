#include "ExcelExport.h"

#include "Dataset.h"
#include "Errors.h"
#include "OutsideFiles.h"
#include "UiService.h"
#include "XlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each export folder holds this file, locked by the program that made the folder
// for as long as it runs: the system lets go of the lock however the program
// ends, and a program started later knows the folder's maker has ended. It
// records every workbook written into the folder, by name and identity: a
// later start removes those, unchanged, and nothing else.
const QByteArray kLockName = ".wardmere-export.lock";
const QString kFolderPrefix = QStringLiteral("wardmere-export-");

// This run's export folder, open, and its lock file.
struct ExportFolder {
    QString path;
    int fd = -1;
    int lock = -1;
} g_folder;

bool lockNow(int fd)
{
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Locks a new export folder as this program's: the lock file is locked under a
// name of its own first, so no other program finds it unlocked in between.
int lockFolder(int folder)
{
    const char* fresh = ".wardmere-export.new";
    const int fd = ::openat(folder, fresh, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (!lockNow(fd) || ::renameat(folder, fresh, folder, kLockName.constData()) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

[[noreturn]] void cannotWrite(int error)
{
    throw AppError(QStringLiteral("Cannot write the workbook in \"%1\": %2")
                       .arg(QDir::toNativeSeparators(g_folder.path), outsidefiles::systemErrorText(error)));
}

constexpr int kMaxNames = 10000;

// The name of a new workbook: the title, then " (2)", " (3)"... once taken.
QByteArray workbookName(const QString& title, int n)
{
    QString base;
    for (const QChar c : title.trimmed())
        base += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : QChar(u'_');
    base = base.simplified().left(60);
    if (base.isEmpty())
        base = QStringLiteral("Export");
    if (n > 1)
        base += QStringLiteral(" (%1)").arg(n);
    return QFile::encodeName(base + QStringLiteral(".xltx"));
}

// Writes the workbook into the export folder under a name no earlier export
// took, recorded, and only once whole: it is written without a name first.
// Returns its path.
QString writeWorkbook(XlsxWriter& book, const QString& title)
{
    excelExportFolder();
    const int folder = g_folder.fd;
    const auto taken = [folder](const QByteArray& name) {
        struct stat st {};
        return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
    };
    int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool unnamed = fd >= 0;
    if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        cannotWrite(errno);
    QByteArray name;
    int n = 1;
    if (unnamed) {
        try {
            book.saveTemplate(fd);
        } catch (...) {
            ::close(fd);
            throw;
        }
        outsidefiles::Recorded written = outsidefiles::identityOf(fd, QByteArray());
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const auto fail = [fd](int error) {
            ::close(fd);
            cannotWrite(error);
        };
        for (;; ++n) {
            if (n > kMaxNames)
                fail(EEXIST);
            name = workbookName(title, n);
            if (taken(name))
                continue;
            written.name = name;
            // Recorded before it has its name: an end in between leaves nothing unrecorded.
            if (!outsidefiles::record(g_folder.lock, written))
                fail(errno);
            if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST)
                fail(errno);
        }
    } else {
        // A file system without unnamed files: written under its name.
        for (;; ++n) {
            name = workbookName(title, n);
            fd = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0)
                break;
            if (errno != EEXIST || n >= kMaxNames)
                cannotWrite(errno);
        }
        try {
            book.saveTemplate(fd);
            if (!outsidefiles::record(g_folder.lock, outsidefiles::identityOf(fd, name)))
                cannotWrite(errno);
        } catch (...) {
            ::unlinkat(folder, name.constData(), 0);
            ::close(fd);
            throw;
        }
    }
    ::close(fd);
    return QDir(g_folder.path).filePath(QFile::decodeName(name));
}

const QString kBlank = QStringLiteral(" ");

void restoreDataset(Dataset& ds, bool wasOpen)
{
    if (!ds.isOpen())
        return;
    if (wasOpen)
        ds.first();
    else
        ds.close();
}

// Exact numerics are held as decimal text; the sheet gets them as numbers.
QVariant cellValue(const Dataset& ds, int column, const QVariant& v)
{
    const DatasetColumn& c = ds.column(column);
    if (c.type == QMetaType::Double && c.scale > 0 && v.typeId() == QMetaType::QString)
        return v.toString().toDouble();
    return v;
}

// Opens the dataset when closed and runs `fill` on its first row; afterwards,
// also on failure, the dataset is back on its first row or closed again. Rows
// are walked with forEachRow, so a long list is not held in memory for it.
template <class Fn>
void withDataset(Dataset& ds, Fn fill)
{
    const UiWait busy{QString()};
    const bool wasOpen = ds.isOpen();
    try {
        ds.open();
        ds.first();
        fill();
    } catch (...) {
        try {
            restoreDataset(ds, wasOpen);
        } catch (...) {
            // the first error is the one worth reporting
        }
        throw;
    }
    restoreDataset(ds, wasOpen);
}

QString columnName(const Dataset& ds, int i)
{
    const QString name = ds.column(i).name;
    return name.isEmpty() ? QStringLiteral("COLUMN%1").arg(i + 1) : name;
}

void handToSpreadsheet(const QString& path)
{
    if (!ui().openUrl(QUrl::fromLocalFile(path)))
        throw AppError(QStringLiteral("No program could open the workbook \"%1\"")
                           .arg(QDir::toNativeSeparators(path)));
}

}  // namespace

QString ColumnLetter(int n)
{
    QString letters;
    for (; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString excelExportFolder()
{
    struct stat st {};
    if (g_folder.fd >= 0 && ::fstat(g_folder.fd, &st) == 0 && st.st_nlink > 0)
        return g_folder.path;
    // Created with owner-only access; kept after the run, since the
    // spreadsheet program may still have the workbooks open, and removed by a
    // later start (removeFinishedExportFolders).
    QTemporaryDir dir(QDir::temp().filePath(kFolderPrefix + QStringLiteral("XXXXXX")));
    if (!dir.isValid())
        throw AppError(QStringLiteral("Cannot create a folder for the workbook: %1").arg(dir.errorString()));
    const int temp = outsidefiles::openFolder(outsidefiles::nativeName(QDir::tempPath()));
    const int fd =
        temp < 0 ? -1
                 : outsidefiles::openOwnFolder(temp, QFile::encodeName(QFileInfo(dir.path()).fileName()));
    const int lock = fd < 0 ? -1 : lockFolder(fd);
    const int error = errno;
    if (temp >= 0)
        ::close(temp);
    if (lock < 0) {
        if (fd >= 0)
            ::close(fd);
        throw AppError(QStringLiteral("Cannot create a folder for the workbook: %1")
                           .arg(outsidefiles::systemErrorText(error)));
    }
    for (int old : {g_folder.fd, g_folder.lock})
        if (old >= 0)
            ::close(old);
    dir.setAutoRemove(false);
    g_folder = {dir.path(), fd, lock};
    return g_folder.path;
}

QStringList removeFinishedExportFolders()
{
    QStringList removed;
    const int temp = outsidefiles::openFolder(outsidefiles::nativeName(QDir::tempPath()));
    if (temp < 0)
        return removed;
    const QByteArray prefix = QFile::encodeName(kFolderPrefix);
    for (const QByteArray& name : outsidefiles::entriesOf(temp)) {
        if (!name.startsWith(prefix))
            continue;
        const int folder = outsidefiles::openOwnFolder(temp, name);
        if (folder < 0)
            continue;
        // Without the lock file the folder is not one this program made (or is
        // still being made), and with its lock held the program that made it
        // is still running: left alone.
        const int lock = outsidefiles::takeClaim(folder, kLockName);
        if (lock >= 0) {
            const QString path = QDir::temp().filePath(QFile::decodeName(name));
            for (const outsidefiles::Recorded& entry : outsidefiles::recordOf(lock))
                if (entry.known && outsidefiles::removeRecordedFile(folder, entry))
                    removed << QDir(path).filePath(QFile::decodeName(entry.name));
            // Anything else (a workbook saved back or beside, a spreadsheet
            // program's own file) keeps the folder, and its record with it.
            if (outsidefiles::entriesOf(folder) == QList<QByteArray>{kLockName} &&
                outsidefiles::removeIfSame(folder, kLockName, lock) &&
                outsidefiles::removeIfSame(temp, name, folder, AT_REMOVEDIR))
                removed << path;
            ::close(lock);
        }
        ::close(folder);
    }
    ::close(temp);
    return removed;
}

QString ExportReportToExcel(Dataset& ds, int firstField, const QString& title, const QStringList& headings,
                            const QStringList& criteria, const QStringList& totals)
{
    QString path;
    withDataset(ds, [&] {
        const int fields = ds.columnCount();
        if (firstField < 0 || firstField > fields)
            throw AppError(QStringLiteral("The first exported field %1 is not a field of the list").arg(firstField));
        const int width = fields - firstField + 1;
        XlsxWriter book;

        int row = 0;
        auto columnA = [&](const QString& text) { book.write(row++, 0, text); };
        columnA(kBlank);
        columnA(title);
        columnA(kBlank);
        for (const QString& line : criteria)
            columnA(line);
        columnA(kBlank);
        for (const QString& line : totals)
            columnA(line);
        columnA(kBlank);

        book.write(row, 0, kBlank);
        for (int i = 0; i < headings.size(); ++i)
            book.write(row, i + 1, headings[i]);
        row += 2;  // the row after the headings stays empty

        ds.forEachRow([&](const QVariantList& values) {
            book.write(row, 0, kBlank);
            for (int f = firstField; f < fields; ++f)
                book.write(row, f - firstField + 1, cellValue(ds, f, values[f]));
            ++row;
        });
        for (int i = 0; i < 2; ++i, ++row)
            for (int c = 0; c < width; ++c)
                book.write(row, c, kBlank);
        path = writeWorkbook(book, title);
    });
    handToSpreadsheet(path);
    return path;
}

QString ExportQueryToExcel(Dataset& ds)
{
    QString path;
    withDataset(ds, [&] {
        const int fields = ds.columnCount();
        XlsxWriter book;
        for (int f = 0; f < fields; ++f)
            book.write(0, f, columnName(ds, f));
        int row = 1;
        ds.forEachRow([&](const QVariantList& values) {
            for (int f = 0; f < fields; ++f)
                book.write(row, f, cellValue(ds, f, values[f]));
            ++row;
        });
        path = writeWorkbook(book, QString());
    });
    handToSpreadsheet(path);
    return path;
}

void ExportViolationMergeData(Dataset& ds, const QString& path, const QString& violators,
                              const QString& residents)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("No file name given for the mail-merge data"));
    QFile old(path);
    if ((old.exists() || QFileInfo(path).isSymLink()) && !old.remove())
        throw AppError(QStringLiteral("Cannot delete the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), old.errorString()));

    withDataset(ds, [&] {
        const int fields = ds.columnCount();
        XlsxWriter book(path, QStringLiteral("Violation Data"));
        for (int f = 0; f < fields; ++f)
            book.write(0, f, columnName(ds, f));
        book.write(0, fields, QStringLiteral("VIOLATORS"));
        book.write(0, fields + 1, QStringLiteral("RESIDENTS"));
        int row = 1;
        ds.forEachRow([&](const QVariantList& values) {
            for (int f = 0; f < fields; ++f)
                book.write(row, f, cellValue(ds, f, values[f]));
            book.write(row, fields, violators);
            book.write(row, fields + 1, residents);
            ++row;
        });
        book.save();
    });
}
