#pragma once
// How messages name a dataset's field: as a screen labels it. Bound controls
// tell the label they show beside a column; without one, the column's caption.
#include <QString>

#include <functional>

class Dataset;
class QObject;

namespace fieldlabels {

// `label(column, &visible)`: the label `control` shows for that column (empty
// for other columns), and whether its screen shows it now.
using Source = std::function<QString(const QString& column, bool* visible)>;

void add(Dataset* ds, QObject* control, Source label);
void remove(Dataset* ds, QObject* control);

// A label of a control on a visible screen first, then any other, else the
// caption of the column's settings (or its name).
QString of(const Dataset& ds, const QString& column);

} // namespace fieldlabels
