#pragma once
// Builders of the property screen's bars, grids and controls over shared datasets.
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbNavigationBar;
class DbUpdateBar;
class QComboBox;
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

// Data-aware controls of the pages, named (labels and buttons: PageKit).
DbLineEdit* edit(QWidget* parent, const QString& name, Dataset* ds, const QString& column);
DbLookupCombo* lookup(QWidget* parent, const QString& name, Dataset* ds, const QString& column, Dataset* lu,
                      const QString& key, const QString& display);
DbDateEdit* dateEdit(QWidget* parent, const QString& name, Dataset* ds, const QString& column);
// An editable combo over a text column: its edit is a bound edit, and a pick
// from the list is written like typing (free text stays possible).
QComboBox* textCombo(QWidget* parent, const QString& name, Dataset* ds, const QString& column,
                     const QStringList& picks);

} // namespace propbars
