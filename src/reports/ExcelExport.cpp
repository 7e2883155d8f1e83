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

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each export folder holds this file, locked by the program that made the folder
// for as long as it runs: the system lets go of the lock however the program
// ends, and a program started later knows the folder's maker has ended.
const QString kLockName = QStringLiteral(".wardmere-export.lock");
const QString kFolderPrefix = QStringLiteral("wardmere-export-");

int g_lockFd = -1;

int openNoFollow(const QString& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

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
int lockFolder(const QString& folder)
{
    const QString fresh = folder + QStringLiteral("/.wardmere-export.new");
    const int fd = openNoFollow(fresh, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return -1;
    if (!lockNow(fd) || ::rename(QFile::encodeName(fresh).constData(),
                                 QFile::encodeName(folder + QLatin1Char('/') + kLockName).constData()) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// What this program writes into an export folder: the lock file, workbooks, and
// a workbook's file while it is being written (".<name>.xlsx.XXXXXX").
bool writtenByExport(const QString& name)
{
    if (name == kLockName)
        return true;
    if (!name.startsWith(QLatin1Char('.')))
        return name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.size() - dot == 7 && name.left(dot).endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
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

// A name for a new workbook in the export folder that no earlier export took.
QString newWorkbookPath(const QString& title)
{
    QString base;
    for (const QChar c : title.trimmed())
        base += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : QChar(u'_');
    base = base.simplified().left(60);
    if (base.isEmpty())
        base = QStringLiteral("Export");
    const QDir dir(excelExportFolder());
    QString path = dir.filePath(base + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
    return path;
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
    static QString folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // Created with owner-only access; kept after the run, since the
        // spreadsheet program may still have the workbooks open, and removed
        // by a later start (removeFinishedExportFolders).
        QTemporaryDir dir(QDir::temp().filePath(kFolderPrefix + QStringLiteral("XXXXXX")));
        if (!dir.isValid())
            throw AppError(QStringLiteral("Cannot create a folder for the workbook: %1").arg(dir.errorString()));
        const int fd = lockFolder(dir.path());
        if (fd < 0)
            throw AppError(QStringLiteral("Cannot create a folder for the workbook: %1")
                               .arg(outsidefiles::systemErrorText(errno)));
        if (g_lockFd >= 0)
            ::close(g_lockFd);
        g_lockFd = fd;
        dir.setAutoRemove(false);
        folder = dir.path();
    }
    return folder;
}

void removeFinishedExportFolders()
{
    const QDir temp = QDir::temp();
    const QStringList names = temp.entryList({kFolderPrefix + QLatin1Char('*')},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = temp.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        // Without the lock file the folder is not one this program made (or is
        // still being made), and with its lock held the program that made it
        // is still running: left alone.
        const int fd = outsidefiles::takeUnclaimedFile(outsidefiles::nativeName(folder + QLatin1Char('/') + kLockName));
        if (fd < 0)
            continue;
        const QStringList files =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Any other file is the spreadsheet program's (its own lock file, a
        // copy saved there): it may still need the folder.
        if (std::all_of(files.cbegin(), files.cend(), writtenByExport))
            QDir(folder).removeRecursively();
        ::close(fd);
    }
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
        path = newWorkbookPath(title);
        XlsxWriter book(path);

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
        book.save();
    });
    handToSpreadsheet(path);
    return path;
}

QString ExportQueryToExcel(Dataset& ds)
{
    QString path;
    withDataset(ds, [&] {
        const int fields = ds.columnCount();
        path = newWorkbookPath(QString());
        XlsxWriter book(path);
        for (int f = 0; f < fields; ++f)
            book.write(0, f, columnName(ds, f));
        int row = 1;
        ds.forEachRow([&](const QVariantList& values) {
            for (int f = 0; f < fields; ++f)
                book.write(row, f, cellValue(ds, f, values[f]));
            ++row;
        });
        book.save();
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
