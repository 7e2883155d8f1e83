#pragma once
// Reads a workbook back for checks, through openpyxl (see read_workbook.py).
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ReadCell {
    QString type;     // "s" text, "n" number, "d" date, "b" boolean, "f" formula
    QVariant value;   // dates as ISO text
    QString format;   // number format
};

struct ReadWorkbook {
    QStringList sheets;
    QHash<QString, QHash<QString, ReadCell>> cells;  // sheet -> "B7" -> cell
    QHash<QString, QHash<QString, double>> widths;   // sheet -> "B" -> width
    QHash<QString, int> maxRow;
    bool formulas = false;
    bool isTemplate = false; // a spreadsheet program opens it as a new, untitled workbook

    // The cell of the first sheet (or `sheet`); type empty when the cell is empty.
    ReadCell cell(const QString& ref, const QString& sheet = {}) const;
    QVariant value(const QString& ref, const QString& sheet = {}) const { return cell(ref, sheet).value; }
    // Values of a row of the first sheet from column A to the last stored cell,
    // empty cells as null.
    QVariantList row(int row, const QString& sheet = {}) const;
};

// Throws std::runtime_error when the file cannot be read as a workbook.
ReadWorkbook readWorkbook(const QString& path);
