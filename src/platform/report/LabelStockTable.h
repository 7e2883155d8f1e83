#pragma once
// Sheet layouts of label stocks that the installed label-sheet templates do
// not have, from published sheet geometry: the project's own data file
// "label-stocks.tsv" (one stock a line, with the source of its figures). Used
// after the templates. A sheet may be of any paper size, as the mini-sheets
// of 4.25 x 10 inches are; it prints on that paper.
#include "ReportShell.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace LabelStockTable {
// The layout of a stock; false when the table has none.
bool find(const QString& stock, LabelGeometry& out);
// Where the figures of a stock come from; empty when the table has none.
QString source(const QString& stock);
// How many stocks the table gives a layout.
int count();

// Reads a table's text (tab-separated, a header line naming the columns).
// Lines whose figures are missing, or do not fit on their paper, are left out.
QHash<QString, LabelGeometry> parse(const QByteArray& tsv, QHash<QString, QString>* sources = nullptr);
}  // namespace LabelStockTable
