/*
 * Reads a workbook file back for test checks by running a Python helper script and parsing the
 * JSON it prints into a ReadWorkbook. readWorkbook fills the sheet list, the per-sheet cell map
 * keyed by references such as "B7", column widths, last rows and two workbook-wide flags. cell and
 * row then look values up, falling back to the first listed sheet when no sheet name is given.
 */
#include "WorkbookReader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

ReadCell ReadWorkbook::cell(const QString& ref, const QString& sheet) const
{
    // An empty sheet name picks the first sheet; with no sheets, or an unknown name, the lookup
    // yields a default ReadCell with an empty type and a null value.
    const QString s = sheet.isEmpty() ? sheets.value(0) : sheet;
    return cells.value(s).value(ref);
}

QVariantList ReadWorkbook::row(int r, const QString& sheet) const
{
    const QString s = sheet.isEmpty() ? sheets.value(0) : sheet;
    // Splits a reference into its column letters and row number, e.g. "AB12" into "AB" and "12".
    static const QRegularExpression re(QStringLiteral("^([A-Z]+)(\\d+)$"));
    int last = 0;
    // Letters to a 1-based column number: "AB" gives 1*26 + 2 = 28.
    auto colNumber = [](const QString& letters) {
        int n = 0;
        for (QChar ch : letters)
            n = n * 26 + (ch.unicode() - 'A' + 1);
        return n;
    };
    const auto& sheetCells = cells.value(s);
    // Finds the rightmost stored column in row r, so the result runs from A to that column; a row
    // with no stored cells gives an empty list.
    for (auto it = sheetCells.begin(); it != sheetCells.end(); ++it) {
        const auto m = re.match(it.key());
        if (m.captured(2).toInt() == r)
            last = std::max(last, colNumber(m.captured(1)));
    }
    QVariantList out;
    for (int c = 1; c <= last; ++c) {
        QString letters;
        // Number to letters without a zero digit: for 28, (28-1)%26 = 1 gives "B", then n = 27/26
        // = 1 gives "A", so "AB".
        for (int n = c; n > 0; n = (n - 1) / 26)
            letters.prepend(QChar(u'A' + (n - 1) % 26));
        // Cells missing from the map within that span come out as null values.
        out << sheetCells.value(letters + QString::number(r)).value;
    }
    return out;
}

ReadWorkbook readWorkbook(const QString& path)
{
    // WM_SOURCE_DIR overrides the source tree that was compiled in as WM_TEST_SOURCE_DIR.
    const QString script = qEnvironmentVariable("WM_SOURCE_DIR", QStringLiteral(WM_TEST_SOURCE_DIR)) +
                           QStringLiteral("/tests/xlsx/read_workbook.py");
    // The system interpreter carries openpyxl.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess p;
    p.start(python, {script, path});
    // A run that takes more than 60 seconds, crashes or exits non-zero is an error, and the
    // script's standard error is carried in the message.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("cannot read workbook " + path + ": " + QString::fromUtf8(p.readAllStandardError()))
                                     .toStdString());
    // Any key missing from the JSON leaves its field empty, or false for the two flags.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    ReadWorkbook wb;
    for (const auto& s : o.value(QStringLiteral("sheets")).toArray())
        wb.sheets << s.toString();
    const QJsonObject cells = o.value(QStringLiteral("cells")).toObject();
    for (auto s = cells.begin(); s != cells.end(); ++s) {
        const QJsonObject sheetCells = s.value().toObject();
        for (auto c = sheetCells.begin(); c != sheetCells.end(); ++c) {
            const QJsonObject jc = c.value().toObject();
            // Each cell's JSON has "t" for the type, "v" for the value and "fmt" for the number
            // format.
            wb.cells[s.key()][c.key()] = {jc.value(QStringLiteral("t")).toString(),
                                          jc.value(QStringLiteral("v")).toVariant(),
                                          jc.value(QStringLiteral("fmt")).toString()};
        }
    }
    const QJsonObject widths = o.value(QStringLiteral("widths")).toObject();
    for (auto s = widths.begin(); s != widths.end(); ++s) {
        const QJsonObject w = s.value().toObject();
        for (auto c = w.begin(); c != w.end(); ++c)
            wb.widths[s.key()][c.key()] = c.value().toDouble();
    }
    const QJsonObject maxRow = o.value(QStringLiteral("maxRow")).toObject();
    for (auto s = maxRow.begin(); s != maxRow.end(); ++s)
        wb.maxRow[s.key()] = s.value().toInt();
    wb.formulas = o.value(QStringLiteral("formulas")).toBool();
    wb.isTemplate = o.value(QStringLiteral("template")).toBool();
    return wb;
}
