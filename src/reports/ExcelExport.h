#pragma once
// Copies the rows of a dataset into a workbook: the titled export of the list
// and report screens, the plain export of a query, and the data workbook that
// the violation mail-merge letters read.
//
// Each export leaves the dataset on its first row and closes it again when it
// was closed on entry. Errors (a file that cannot be written, a failing read)
// are thrown as AppError for the caller's standard error box; a failed export
// leaves no file behind and opens nothing.
#include <QString>
#include <QStringList>

class Dataset;

// The spreadsheet name of a 1-based column number: "A".."Z", "AA".."ZZ", "AAA"...
QString ColumnLetter(int n);

// Rows: " ", title, " ", the criteria lines, " ", the totals lines, " ", then the
// headings from column B, an empty row, one row per dataset row (column A " ",
// fields `firstField` to the last from column B) and two rows of " " across the
// width. Writes a new workbook into the private export folder as a template,
// which the desktop's spreadsheet program, handed it, opens as a new, unsaved
// workbook (its Save asks where); returns its path.
QString ExportReportToExcel(Dataset& ds, int firstField, const QString& title, const QStringList& headings,
                            const QStringList& criteria, const QStringList& totals);

// Row 1 the column names ("COLUMN" + number for a column without one), then
// one row per dataset row. Opened like ExportReportToExcel; returns the path.
QString ExportQueryToExcel(Dataset& ds);

// The mail-merge data workbook, saved at `path` (an existing file is replaced)
// with the one sheet "Violation Data": row 1 the column names, "VIOLATORS" and
// "RESIDENTS", then one row per dataset row followed by the two texts.
// Opens nothing.
void ExportViolationMergeData(Dataset& ds, const QString& path, const QString& violators,
                              const QString& residents);

// The folder, private to this user and run, that receives the new workbooks.
QString excelExportFolder();

// Removes from the export folders of this program's earlier runs in the
// temporary folder, once the program that made one has ended (never another
// running one's), the workbooks it recorded there, as it left them: a workbook
// changed since, one a program has open, and any other file stay, and so does
// the folder while anything is left in it. Returns the paths removed. Called
// at start.
QStringList removeFinishedExportFolders();
