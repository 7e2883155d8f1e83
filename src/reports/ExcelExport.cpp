#include "ExcelExport.h"

#include "Dataset.h"
#include "Errors.h"
#include "UiService.h"
#include "XlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString kBlank = QStringLiteral(" ");

class BusyCursor {
public:
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool on_;
};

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
    BusyCursor busy;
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
        // spreadsheet program may still have the workbooks open.
        QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("wardmere-export-XXXXXX")));
        if (!dir.isValid())
            throw AppError(QStringLiteral("Cannot create a folder for the workbook: %1").arg(dir.errorString()));
        dir.setAutoRemove(false);
        folder = dir.path();
    }
    return folder;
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
