#pragma once
// The CPTED inspection report: landscape pages with the agency header and two
// logos on page 1, a heading with the page number and the property's name, the
// inspection's block and the table of its items as the item list shows them
// (with the not-done filter on, only those). Drawn once per run; the same drawing
// goes to the preview, the printer or a PDF file.
#include "ReportShell.h"

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class QWidget;

class TCPTED_ItemsRpt {
public:
    // Reads the current inspection of `inspections`, the rows of `items` and the
    // property's name now; the datasets are not moved.
    TCPTED_ItemsRpt(const Dataset* inspections, const Dataset* items, const QString& propertyName);

    ReportShell shell() const;
    // The setup dialog, then preview, printer or file. False when cancelled.
    bool print(QWidget* parent) const;
    // Writes the landscape PDF; throws AppError when it cannot be written.
    void writePdf(const QString& fileName) const;

private:
    struct Item {
        QString category, item, comment, required, done, doneDate;
    };
    QString propertyName_;
    QStringList inspection_; // title, inspector, the five dates
    QList<Item> items_;
};
