#pragma once
// Builders of the property screen's bars and grids over shared datasets.
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class DbGrid;
class DbNavigationBar;
class DbUpdateBar;
class QWidget;

namespace propbars {

// First, prior, next, last.
DbNavigationBar* navigationBar(QWidget* parent, const QString& name, Dataset* ds);
// Delete, post, cancel.
DbUpdateBar* updateBar(QWidget* parent, const QString& name, Dataset* ds);

struct GridColumn {
    QString column;
    QString caption;
    int width = 100;
    QStringList picks; // values offered by the cell editor (free text still allowed)
};
// An editable grid over `ds` showing `columns`, the current row light cyan.
DbGrid* grid(QWidget* parent, const QString& name, Dataset* ds, const QList<GridColumn>& columns);

} // namespace propbars
