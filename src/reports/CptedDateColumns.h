#pragma once
// The eleven columns of the lists of properties with their manager and latest
// inspection dates (the CPTED dates report and the phase lists): cells from
// x 0.5, margin 1, all borders, shade 5; heads in Arial 6 bold; rows in Arial 8
// with dates as mm/dd/yyyy (empty when there is none).
#include "ReportPage.h"

#include <QVariant>
#include <functional>

class Dataset;

void SetCptedDateColumns(ReportPage& page, Justify justify);
// The heads at y `top` in centred cells, then a new line, Arial 8 and the
// left-justified row cells.
void PrintCptedDateHeads(ReportPage& page, double top);
// A row of a SP_FP_ list into the next eleven cells; `value` gives a column of the row.
void PrintCptedDateRow(ReportPage& page, const std::function<QVariant(const QString&)>& value);
