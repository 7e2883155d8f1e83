#pragma once
// A one-sheet workbook written through libxlsxwriter.
//
// Cells take their type from the value: numbers stay numbers, dates and times
// get a date format, everything else is written as text (a text starting with
// "=" is never a formula). A null value leaves the cell empty. Column widths
// follow the longest content of each column, since the library cannot fit
// them itself. The workbook is built in a temporary file beside the target and
// renamed onto it only when complete, so a failure never leaves part of a file;
// or, without a target, in an unnamed temporary file, written out as a
// template (which a spreadsheet program opens as a new, untitled workbook).
//
// Each row goes to disk once a later row is started, so memory stays flat
// whatever the size: rows must be written in ascending order (cells of the
// current row in any order); writing to an earlier row throws AppError.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class XlsxWriter {
public:
    // Starts a workbook for `path`; throws AppError when the folder cannot take it.
    explicit XlsxWriter(const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
    // A workbook for saveTemplate, built where nothing of it outlives the program.
    XlsxWriter();
    ~XlsxWriter();  // discards the workbook when save() did not run to the end
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // 0-based row and column. Throws AppError on a value the sheet cannot hold
    // and on a row before the last one written.
    void write(int row, int col, const QVariant& value);
    // Writes `values` from `firstCol` onwards.
    void writeRow(int row, const QVariantList& values, int firstCol = 0);

    // Fits the column widths, writes the file and puts it at path().
    // Replaces an existing file. Throws AppError.
    void save();
    // Fits the column widths and writes the workbook as a template into `out`,
    // an empty file open for reading and writing. Throws AppError.
    void saveTemplate(int out);

    QString path() const { return path_; }
    // Width of a column as save() will set it; 0 when nothing was written to it.
    double columnWidth(int col) const;

    // Display length of a value as counted for the column width.
    static int displayLength(const QVariant& value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString path_;
    void start(const QByteArray& file, const QString& sheetName);
    void finish();
};
