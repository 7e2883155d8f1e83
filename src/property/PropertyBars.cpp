/*
 * Builds the named, dataset-bound widgets that the property pages lay out: navigation and update
 * bars, a grid whose columns come from a GridColumn list, and single data-aware controls. Each
 * builder creates its widget under the given parent, sets the object name, then binds the widget
 * to the dataset. The grid also limits itself to the listed columns and gives any column with
 * picks an editable combo editor. textCombo puts a bound DbLineEdit inside a QComboBox, so the
 * edit does the storing and a pick from the list is written through the edit's link.
 */
#include "PropertyBars.h"

#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace propbars {

DbNavigationBar* navigationBar(QWidget* parent, const QString& name, Dataset* ds)
{
    auto* bar = new DbNavigationBar(parent);
    bar->setObjectName(name);
    bar->setDataset(ds);
    return bar;
}

DbUpdateBar* updateBar(QWidget* parent, const QString& name, Dataset* ds)
{
    auto* bar = new DbUpdateBar(parent);
    bar->setObjectName(name);
    // The bar offers only delete, post and cancel, with no insert or edit button.
    bar->setButtons(DbUpdateBar::Delete | DbUpdateBar::Post | DbUpdateBar::Cancel);
    bar->setDataset(ds);
    return bar;
}

namespace {

// A drop-down of fixed values that still takes typed text.
class PickDelegate : public QStyledItemDelegate {
public:
    // Parenting the delegate to the grid lets the grid delete it; grid_ is kept so each new editor
    // can reach the grid's dataset.
    PickDelegate(QStringList picks, DbGrid* grid) : QStyledItemDelegate(grid), picks_(std::move(picks)), grid_(grid)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(picks_);
        // Every editor the delegate creates is handed to watchCellEditor, together with the
        // delegate and the grid's current dataset.
        watchCellEditor(const_cast<PickDelegate*>(this), grid_->dataset(), box);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        // Because the box is editable, the cell's stored text is shown even when it is not among
        // the picks.
        static_cast<QComboBox*>(editor)->setCurrentText(i.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        // Whatever the box holds, picked or typed, is written back under the edit role.
        m->setData(i, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList picks_;
    DbGrid* grid_;
};

} // namespace

DbGrid* grid(QWidget* parent, const QString& name, Dataset* ds, const QList<GridColumn>& columns)
{
    auto* g = new DbGrid(parent);
    g->setObjectName(name);
    g->setDataset(ds);
    DatasetModel* m = g->datasetModel();
    QStringList visible;
    for (const GridColumn& c : columns)
        visible << c.column;
    // The whole list is made visible before the loop, because the delegate below goes on view
    // column i, which must be the column of columns[i].
    m->setVisibleColumns(visible);
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns[i];
        m->setCaption(c.column, c.caption);
        g->setColumnWidthFor(c.column, c.width);
        // Columns without picks keep the grid's default editor.
        if (!c.picks.isEmpty())
            g->setItemDelegateForColumn(i, new PickDelegate(c.picks, g));
    }
    g->setStyleSheet(QStringLiteral("QTableView::item:selected { background: #80FFFF; color: black; }"));
    return g;
}

namespace {

// A data-aware control named `name`, bound with `args`.
template <class Control, class... Args>
Control* bound(QWidget* parent, const QString& name, Args&&... args)
{
    auto* c = new Control(parent);
    c->setObjectName(name);
    // The trailing arguments go unchanged to the control's bind, so each wrapper below passes
    // exactly what that control's bind takes.
    c->bind(std::forward<Args>(args)...);
    return c;
}

} // namespace

DbLineEdit* edit(QWidget* parent, const QString& name, Dataset* ds, const QString& column)
{
    return bound<DbLineEdit>(parent, name, ds, column);
}

DbLookupCombo* lookup(QWidget* parent, const QString& name, Dataset* ds, const QString& column, Dataset* lu,
                      const QString& key, const QString& display)
{
    return bound<DbLookupCombo>(parent, name, ds, column, lu, key, display);
}

DbDateEdit* dateEdit(QWidget* parent, const QString& name, Dataset* ds, const QString& column)
{
    return bound<DbDateEdit>(parent, name, ds, column);
}

QComboBox* textCombo(QWidget* parent, const QString& name, Dataset* ds, const QString& column,
                     const QStringList& picks)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(picks);
    // NoInsert keeps typed text out of the list, and index -1 starts the box with no entry
    // selected.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCurrentIndex(-1);
    auto* edit = new DbLineEdit(box);
    edit->setObjectName(name + QStringLiteral("Edit"));
    box->setLineEdit(edit);
    box->setCompleter(nullptr); // what is typed is what is stored
    // Binding happens after setLineEdit, so the column is tied to the edit the box actually uses.
    edit->bind(ds, column);
    QObject::connect(box, &QComboBox::textActivated, edit, [edit](const QString& text) {
        edit->setText(text);
        // A pick is written through the link at once, as if it had been typed, instead of waiting
        // for the edit to be left.
        edit->link()->write(text);
    });
    // The list stands on the entry shown, so the arrow keys go on from there.
    QObject::connect(edit, &QLineEdit::textChanged, box, [box, edit](const QString& text) {
        // findText gives -1 for text that is not in the list, which clears the list's selection.
        const int i = box->findText(text);
        if (i == box->currentIndex())
            return;
        // Both widgets' signals are held so that the index change does not re-enter this handler.
        // The box replaces the edit's text on an index change, so the text and cursor are put
        // back. Example: with picks {"North","South"}, typing "South" gives i=1, and the cursor
        // stays at position 5.
        const QSignalBlocker holdBox(box), holdEdit(edit);
        const int pos = edit->cursorPosition();
        box->setCurrentIndex(i);
        edit->setText(text);
        edit->setCursorPosition(pos);
    });
    return box;
}

} // namespace propbars
