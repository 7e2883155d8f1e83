#pragma once
// A grid over a dataset: the model shows the dataset's rows with the captions,
// widths, hidden and centred columns of its settings; the view follows and moves
// the current row, edits cells in place (check box, date and lookup editors) and
// orders by a click on a column title among the dataset's ordering entries.
#include "Dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class QComboBox;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* ds = nullptr, QObject* parent = nullptr);
    void setDataset(Dataset* ds);
    Dataset* dataset() const { return ds_; }

    // Shows only these columns, in this order (empty = every column not hidden).
    void setVisibleColumns(const QStringList& columns);
    void setCaption(const QString& column, const QString& caption);
    void setColumnHidden(const QString& column, bool hidden);
    void setCentred(bool all) { centredAll_ = all; }
    // Only these columns take edits (empty = every column the dataset may write).
    void setEditableColumns(const QStringList& columns);
    // Column of the model -> column index of the dataset.
    int datasetColumn(int modelColumn) const;
    int modelColumn(const QString& datasetColumn) const;
    QString columnName(int modelColumn) const;
    bool isBoolColumn(int modelColumn) const;
    // True between the "about to" and the "done" notice of a row change.
    bool changingRows() const { return changing_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The rows of a dataset without fetch-all are read as the view scrolls down.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void currentRowChanged(int row);

private:
    QPointer<Dataset> ds_;
    int rows_ = 0;
    bool resetting_ = false;
    bool changing_ = false;
    QList<int> cols_;               // dataset column per model column
    // What every cell of a model column needs, found once per layout.
    struct ColumnLook {
        bool check = false;         // a check box
        bool centred = false;
        QString boolTrue;
    };
    QList<ColumnLook> looks_;
    QStringList visible_;
    QHash<QString, QString> captions_;
    QSet<QString> hidden_;
    bool centredAll_ = false;
    QSet<QString> editableOnly_;
    QList<QMetaObject::Connection> conns_;
    void rebuildColumns();
};

// Editors by column kind: dates get a date edit, lookup columns a drop-down of
// the lookup dataset's descriptions; check box columns toggle on a click.
// An open cell editor of `delegate` over `ds`: a post (the bar's Save, a move)
// takes what it holds. Every delegate of a grid's cells calls this for its editors.
void watchCellEditor(QAbstractItemDelegate* delegate, Dataset* ds, QWidget* editor);
// Closes the open cell editors over `ds` without writing what they hold: their
// typing goes with the row's (a discard, "Discard the changes?" answered Yes).
void dropCellEditors(const Dataset* ds);

class DatasetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DatasetDelegate(DatasetModel* model, QObject* parent = nullptr);
    void setLookup(const QString& column, Dataset* lookup) { lookups_.insert(column.toUpper(), lookup); }
    // The text editor of `column` shows what is typed in upper case.
    void setUpperCase(const QString& column) { upper_.insert(column.toUpper()); }
    Dataset* lookupFor(const QString& column) const { return lookups_.value(column.toUpper()); }
    // Dresses a lookup column's drop-down once it is filled (width, alignment, colours).
    void setLookupEditorHook(const QString& column, std::function<void(QComboBox*)> hook)
    {
        lookupHooks_.insert(column.toUpper(), std::move(hook));
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The open cell `editor` holds something other than what its cell holds.
    bool holdsTyping(QWidget* editor) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DatasetModel* model_;
    QHash<QString, QPointer<Dataset>> lookups_;
    QHash<QString, std::function<void(QComboBox*)>> lookupHooks_;
    QSet<QString> upper_;
    static QString editText(const QModelIndex& index);
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    void setDataset(Dataset* ds);
    Dataset* dataset() const { return model_->dataset(); }
    DatasetModel* datasetModel() const { return model_; }
    DatasetDelegate* delegate() const { return delegate_; }

    // A column edited by choosing a row of `lookup` (its key source is the grid's dataset).
    void setLookupColumn(const QString& column, Dataset* lookup) { delegate_->setLookup(column, lookup); }
    void setColumnWidthFor(const QString& column, int width);
    // The column that takes the width the others leave.
    void setStretchColumn(const QString& column);
    void setRowHeight(int h);
    // Cells wrap their text over `lines` lines of the grid's font, each row that high.
    void setWrappedRows(int lines);
    // The current row's colour (its text black), focused or not.
    void setCurrentRowColour(const QColor& colour);
    // Read-only grids never open an editor.
    void setEditable(bool on);
    // A list whose rows are changed only in these columns: their editor opens on
    // the focused cell, and the grid itself adds and deletes no rows.
    void setEditableColumns(const QStringList& columns);
    // A click on the current cell opens its editor (the default); lists that open
    // something on a double-click turn it off and edit by typing.
    void setClickToEdit(bool on) { clickToEdit_ = on; }
    // Re-applies widths from the column settings (after the dataset opens).
    void applyColumnSettings();
    // The first cell of the current row that takes typing, made current, with the focus.
    void focusFirstEditableCell();

signals:
    void rowDoubleClicked(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DatasetModel* model_;
    DatasetDelegate* delegate_;
    QHash<QString, int> widths_;
    QString stretch_;
    void fitStretchColumn();
    void showOrderArrow();
    bool syncing_ = false;
    bool editable_ = true;
    bool columnsOnly_ = false;
    bool pressedOnCurrent_ = false;
    bool clickToEdit_ = true;
    QMetaObject::Connection insertWatch_;
    void followDataset(int row);
    void rowStarted();
};
