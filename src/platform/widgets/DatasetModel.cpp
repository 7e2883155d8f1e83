// The grid's model of a dataset, and the editors of its cells.
#include "DbGrid.h"

#include "ColourScheme.h"
#include "DbControls.h"
#include "Errors.h"
#include "FieldLabels.h"
#include "TextCap.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

#include <exception>

namespace {

// While a save of its row writes an open cell (the row's flushEditors), a value
// the cell's write refuses is kept here, for the save to throw: its caller
// tells it once or asks with it. Typed and left by the person, the cell tells
// it itself.
std::exception_ptr* g_cellRefusal = nullptr;

// Outside a save's writing of open cells, the call goes through guarded like any other write.
// While a save collects (g_cellRefusal set), the first exception is kept in the save's slot and
// later ones are dropped, so the save has one refusal to throw. Either way the result is true only
// when fn ran to its end.
bool cellGuarded(const std::function<void()>& fn)
{
    if (!g_cellRefusal)
        return guarded(fn);
    try {
        fn();
        return true;
    } catch (...) {
        if (!*g_cellRefusal)
            *g_cellRefusal = std::current_exception();
        return false;
    }
}

} // namespace

// ======================= DatasetModel =======================

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent) { setDataset(ds); }

// The whole switch sits inside one model reset, so no view sees the old rows under the new
// columns. The old connections are dropped first, so signals from the previous dataset no longer
// reach this model.
void DatasetModel::setDataset(Dataset* ds)
{
    beginResetModel();
    for (const auto& c : conns_)
        disconnect(c);
    conns_.clear();
    ds_ = ds;
    if (ds) {
        // The dataset reports each change after it happened, with an "about to"
        // signal before it; model notifications pair them.
        conns_ << connect(ds, &Dataset::aboutToReset, this, [this] {
            // resetting_ pairs this begin with the end in dataReset. A dataReset that comes with
            // no aboutToReset begins its own reset, so each endResetModel has a begin.
            if (!resetting_)
                beginResetModel();
            resetting_ = true;
        });
        conns_ << connect(ds, &Dataset::dataReset, this, [this] {
            if (!resetting_)
                beginResetModel();
            rebuildColumns();
            // rows_ is the model's own row count. It changes only between a begin and an end call,
            // so the views' count never runs ahead of their notifications.
            rows_ = ds_ ? ds_->fetchedCount() : 0;
            resetting_ = false;
            endResetModel();
        });
        conns_ << connect(ds, &Dataset::aboutToInsertRow, this, [this](int row) {
            // changing_ marks that an insert notification is open until rowInserted closes it.
            changing_ = true;
            beginInsertRows({}, row, row);
        });
        conns_ << connect(ds, &Dataset::rowInserted, this, [this](int) {
            rows_ = ds_->fetchedCount();
            endInsertRows();
            changing_ = false;
        });
        conns_ << connect(ds, &Dataset::aboutToRemoveRow, this, [this](int row) {
            changing_ = true;
            beginRemoveRows({}, row, row);
        });
        conns_ << connect(ds, &Dataset::rowRemoved, this, [this](int) {
            rows_ = ds_->fetchedCount();
            endRemoveRows();
            changing_ = false;
        });
        // Rows read on demand are added at the end.
        conns_ << connect(ds, &Dataset::rowsFetched, this, [this](int, int last) {
            // During a reset the rows are counted again by dataReset, so they are skipped here.
            // Rows already counted (last < rows_) are skipped too. For example, with rows_ = 200
            // and rows 200..399 read, rows 200..399 are inserted and rows_ becomes 400.
            if (resetting_ || last < rows_)
                return;
            beginInsertRows({}, rows_, last);
            rows_ = last + 1;
            endInsertRows();
        });
        conns_ << connect(ds, &Dataset::rowValuesChanged, this, [this](int row) {
            // Rows past rows_ are not in the model yet, so their change is ignored. A counted row
            // is repainted across all of its shown columns.
            if (row >= 0 && row < rows_ && !cols_.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(cols_.size()) - 1));
        });
        conns_ << connect(ds, &Dataset::valueChanged, this, [this](int row, int col) {
            if (row < 0 || row >= rows_)
                return;
            // col is a dataset column. indexOf maps it to the model column, and gives -1 when the
            // column is not shown, in which case nothing is emitted.
            const int mc = int(cols_.indexOf(col));
            if (mc >= 0)
                emit dataChanged(index(row, mc), index(row, mc));
        });
        conns_ << connect(ds, &Dataset::stateChanged, this, [this] {
            // A state change alters only the colour of the current row, so only its BackgroundRole
            // is reported.
            const int row = ds_ ? ds_->row() : -1;
            if (row >= 0 && row < rows_ && !cols_.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(cols_.size()) - 1), {Qt::BackgroundRole});
        });
        conns_ << connect(ds, &Dataset::currentRowChanged, this, &DatasetModel::currentRowChanged);
        conns_ << connect(ds, &QObject::destroyed, this, [this] {
            // Once its dataset is gone the model shows no rows or columns. resetting_ is cleared
            // so that a reset left open does not swallow the next begin.
            beginResetModel();
            rows_ = 0;
            cols_.clear();
            looks_.clear();
            resetting_ = false;
            endResetModel();
        });
    }
    rebuildColumns();
    rows_ = ds && ds->isOpen() ? ds->fetchedCount() : 0;
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    cols_.clear();
    looks_.clear();
    if (!ds_)
        return;
    // A visible list, when set, decides both the columns and their order. Names the dataset lacks
    // are dropped, and hidden_ and the column definitions' hidden flags are ignored.
    if (!visible_.isEmpty()) {
        for (const QString& c : visible_) {
            const int i = ds_->columnIndex(c);
            if (i >= 0)
                cols_ << i;
        }
    } else {
        for (int i = 0; i < ds_->columnCount(); ++i) {
            const QString n = ds_->column(i).name;
            const ColumnDef* cd = ds_->columnDef(n);
            // hidden_ holds upper-case names, so hiding a column by name ignores case. A
            // definition marked hidden, or with a width of 0, also keeps the column out.
            if (hidden_.contains(n.toUpper()) || (cd && (cd->hidden || cd->width == 0)))
                continue;
            cols_ << i;
        }
    }
    // looks_ runs parallel to cols_ and is indexed by model column. A column shows as a check when
    // its definition names a true text or its type is Bool.
    for (int c : cols_) {
        const ColumnDef* cd = ds_->columnDef(ds_->column(c).name);
        ColumnLook look;
        look.boolTrue = cd ? cd->boolTrue : QString();
        look.check = !look.boolTrue.isEmpty() || ds_->column(c).type == QMetaType::Bool;
        look.centred = cd && cd->centred;
        looks_ << look;
    }
}

void DatasetModel::setVisibleColumns(const QStringList& columns)
{
    // The number of columns can change, so the views need a full reset rather than a data change.
    beginResetModel();
    visible_ = columns;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::setCaption(const QString& column, const QString& caption)
{
    // Captions are keyed in upper case so that headerData finds them whatever case the name has.
    // Only the header is refreshed.
    captions_.insert(column.toUpper(), caption);
    if (!cols_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(cols_.size()) - 1);
}

void DatasetModel::setColumnHidden(const QString& column, bool hidden)
{
    beginResetModel();
    if (hidden)
        hidden_.insert(column.toUpper());
    else
        hidden_.remove(column.toUpper());
    rebuildColumns();
    endResetModel();
}

int DatasetModel::datasetColumn(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < cols_.size() ? cols_[modelColumn] : -1;
}

int DatasetModel::modelColumn(const QString& datasetColumn) const
{
    if (!ds_)
        return -1;
    // cols_ only ever receives non-negative indexes, so a name the dataset does not know (a
    // negative index) gives -1 here.
    return int(cols_.indexOf(ds_->columnIndex(datasetColumn)));
}

QString DatasetModel::columnName(int modelColumn) const
{
    const int c = datasetColumn(modelColumn);
    return c >= 0 && ds_ ? ds_->column(c).name : QString();
}

bool DatasetModel::isBoolColumn(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < looks_.size() && ds_ && looks_[modelColumn].check;
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && ds_ && ds_->isOpen() && ds_->hasMoreRows();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    // Rows are read 200 at a time as the view scrolls. A failed read goes through guarded, and the
    // model then waits for rowsFetched before it grows.
    if (canFetchMore(parent))
        guarded([&] { ds_->fetchMore(200); });
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!ds_ || !index.isValid() || index.row() >= rows_)
        return {};
    const int c = datasetColumn(index.column());
    // The fetchedCount check keeps a row that the dataset no longer holds from being read before
    // the model hears of its removal.
    if (c < 0 || index.row() >= ds_->fetchedCount() || index.column() >= looks_.size())
        return {};
    const ColumnLook& look = looks_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A check column shows no text, only its check state.
        if (look.check)
            return {};
        return ds_->displayText(index.row(), c);
    case Qt::EditRole:
        return ds_->rowValue(index.row(), c);
    case Qt::CheckStateRole: {
        if (!look.check)
            return {};
        const QVariant v = ds_->rowValue(index.row(), c);
        // A Bool value is taken as it is. Any other value is checked only when it equals the
        // definition's true text, ignoring case: with true text "Y", a value of "y" is checked. A
        // null value is unchecked.
        bool on = false;
        if (v.typeId() == QMetaType::Bool)
            on = v.toBool();
        else if (!look.boolTrue.isEmpty())
            on = v.toString().compare(look.boolTrue, Qt::CaseInsensitive) == 0;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (centredAll_ || look.centred)
            return int(Qt::AlignCenter);
        return int(Qt::AlignVCenter | Qt::AlignLeft);
    case Qt::BackgroundRole:
        // Only the current row is coloured, and only while it is in Edit or Insert.
        if (index.row() == ds_->row()) {
            if (ds_->state() == Dataset::Edit)
                return ColourScheme::instance().editing();
            if (ds_->state() == Dataset::Insert)
                return ColourScheme::instance().inserting();
        }
        return {};
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() applies every editing rule here as well: read-only columns, columns
    // outside the editable list, and a dataset that cannot be modified.
    if (!ds_ || !index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int c = datasetColumn(index.column());
    if (c < 0)
        return false;
    const QString name = ds_->column(c).name;
    return cellGuarded([&] {
        // The write needs its row to be current. If the move does not land there, the write stops
        // quietly through Abort and the result is false.
        if (ds_->row() != index.row())
            ds_->moveTo(index.row());
        if (ds_->row() != index.row())
            throw Abort();
        if (role == Qt::CheckStateRole)
            ds_->setBool(name, value.toInt() == Qt::Checked);
        else if (role == Qt::EditRole)
            ds_->setValue(name, value);
        else
            throw Abort();
    });
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Row headers are numbered from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString n = columnName(section);
    if (n.isEmpty())
        return {};
    // A caption set on the model is used before the dataset's own caption.
    if (captions_.contains(n.toUpper()))
        return captions_.value(n.toUpper());
    return ds_->caption(n);
}

void DatasetModel::setEditableColumns(const QStringList& columns)
{
    // An empty list leaves every column editable. Otherwise only the listed names can be edited,
    // ignoring case.
    editableOnly_.clear();
    for (const QString& c : columns)
        editableOnly_.insert(c.toUpper());
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !ds_)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int c = datasetColumn(index.column());
    if (c < 0)
        return f;
    const ColumnDef* cd = ds_->columnDef(ds_->column(c).name);
    // Columns outside a non-empty editable list stay selectable, but can be neither edited nor
    // ticked.
    if (!editableOnly_.isEmpty() && !editableOnly_.contains(ds_->column(c).name.toUpper()))
        return f;
    if (ds_->canModify() && !(cd && cd->readOnly)) {
        // A check column is made checkable instead of editable, so the view toggles it through
        // CheckStateRole and opens no editor for it.
        if (isBoolColumn(index.column()))
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// ======================= DatasetDelegate =======================

DatasetDelegate::DatasetDelegate(DatasetModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

namespace {

// The pointers read as null once their object is deleted, so a stale entry can be recognised and
// skipped.
struct OpenCell {
    QPointer<Dataset> ds;
    QPointer<QAbstractItemDelegate> delegate;
    QPointer<QWidget> editor;
};

QList<OpenCell>& openCells()
{
    // One list, shared by every delegate and grid.
    static QList<OpenCell> cells;
    return cells;
}

} // namespace

void dropCellEditors(const Dataset* ds)
{
    // The list is copied because the closeEditor handler below removes entries from it while this
    // loop runs. RevertModelCache closes the editors without committing what they hold.
    const QList<OpenCell> cells = openCells();
    for (const OpenCell& c : cells)
        if (c.ds == ds && c.delegate && c.editor)
            emit c.delegate->closeEditor(c.editor, QAbstractItemDelegate::RevertModelCache);
}

void watchCellEditor(QAbstractItemDelegate* delegate, Dataset* ds, QWidget* editor)
{
    if (!delegate || !ds || !editor)
        return;
    // Entries whose editor is already gone are pruned first, so the list does not grow without
    // bound.
    openCells().removeIf([](const OpenCell& c) { return !c.editor; });
    openCells().append({ds, delegate, editor});
    ds->addEditor(editor,
                  [delegate = QPointer<QAbstractItemDelegate>(delegate), ed = QPointer<QWidget>(editor)] {
                      // A hidden editor is not committed.
                      if (!delegate || !ed || !ed->isVisible())
                          return;
                      std::exception_ptr refused;
                      // commitData makes the view call setModelData, whose writes go through
                      // cellGuarded. Pointing g_cellRefusal at a local slot keeps a refusal there
                      // instead of reporting it, and the refusal is then rethrown to the save. The
                      // outer pointer is restored, so a commit nested in another keeps its own
                      // slot.
                      std::exception_ptr* const outer = g_cellRefusal;
                      g_cellRefusal = &refused;
                      emit delegate->commitData(ed);
                      g_cellRefusal = outer;
                      if (refused)
                          std::rethrow_exception(refused);
                  });
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, editor,
                     [ds = QPointer<Dataset>(ds), editor](QWidget* e) {
                         // The handler is tied to the editor, so it ends with it. It reacts only
                         // to the closing of its own editor, which then leaves both the list and
                         // the dataset's editors.
                         if (e != editor)
                             return;
                         openCells().removeIf([editor](const OpenCell& c) { return c.editor == editor; });
                         if (ds)
                             ds->removeEditor(editor);
                     });
}

namespace {
// The property holding the persistent index of the cell the editor is open on; holdsTyping reads
// it.
const char* const kCell = "wmCell"; // the cell an editor is open on
}

QWidget* DatasetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QWidget* w = makeEditor(parent, option, index);
    // makeEditor gives null for check and binary columns. watchCellEditor ignores null, and so
    // does the property step below.
    watchCellEditor(const_cast<DatasetDelegate*>(this), model_->dataset(), w);
    if (w)
        w->setProperty(kCell, QVariant::fromValue(QPersistentModelIndex(index)));
    return w;
}

bool DatasetDelegate::holdsTyping(QWidget* editor) const
{
    const QModelIndex index = editor->property(kCell).value<QPersistentModelIndex>();
    if (!index.isValid())
        return true; // nothing to compare with: kept as typing
    const QString name = model_->columnName(index.column());
    if (auto* cb = qobject_cast<QComboBox*>(editor); cb && lookupFor(name)) {
        Dataset* ds = model_->dataset();
        const QVariant key = ds ? ds->rowValue(index.row(), lookupFor(name)->sourceKeyColumn()) : QVariant();
        // A combo with no selection holds typing only when the row has a key. With a selection, it
        // holds typing when the row's key is null or differs from the chosen entry's key, compared
        // as text.
        return cb->currentIndex() < 0 ? !key.isNull() : key.isNull() || cb->currentData().toString() != key.toString();
    }
    if (auto* de = qobject_cast<DbDateEdit*>(editor)) {
        const QVariant v = index.data(Qt::EditRole);
        if (de->isNull())
            return !v.isNull();
        // A null date differs only from a stored value that is not null. A set date differs from a
        // null or a different stored date.
        return v.isNull() || de->value() != v.toDate();
    }
    // The text is compared with editText, the same formatting setEditorData put in, so an
    // untouched cell never counts as typed.
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        return le->text() != editText(index);
    // Editors of any other kind are assumed to hold typing.
    return true;
}

bool DatasetDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        auto* view = qobject_cast<QAbstractItemView*>(parent());
        // Only a plain Escape on a cell with nothing to revert is taken here. Escape with typing,
        // or with modifiers, goes to the base filter.
        if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier && view && !holdsTyping(editor)) {
            // An open cell with nothing typed (or all of it saved) has nothing
            // to revert: it closes, and the same key goes on from the grid, as
            // from a cell not open (to the row's cancel, or the screen's Close).
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The Escape is sent again, this time to the view itself, once the editor is closed.
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &again);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget* DatasetDelegate::makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    Dataset* ds = model_->dataset();
    const QString name = model_->columnName(index.column());
    if (!ds || name.isEmpty())
        return nullptr;
    if (Dataset* l = lookupFor(name)) {
        auto* cb = new QComboBox(parent);
        cb->setObjectName(QStringLiteral("lookupEditor"));
        // Entries show the lookup's description and carry its key as data. When no description
        // column is found, the key is shown.
        const int kc = l->columnIndex(l->lookupKeyColumn());
        int dc = l->columnIndex(l->lookupDescriptionColumn());
        if (dc < 0)
            dc = kc;
        for (int r = 0; r < l->recordCount(); ++r)
            cb->addItem(l->displayText(r, dc), l->rowValue(r, kc));
        // A hook registered under the column's upper-case name can adjust the filled combo.
        if (const auto hook = lookupHooks_.value(name.toUpper()))
            hook(cb);
        return cb;
    }
    const int c = ds->columnIndex(name);
    const QMetaType::Type t = ds->column(c).type;
    if (t == QMetaType::QDate) {
        auto* de = new DbDateEdit(parent);
        de->setObjectName(QStringLiteral("dateEditor"));
        return de;
    }
    // Check and binary columns get no editor: checks toggle through CheckStateRole.
    if (model_->isBoolColumn(index.column()) || ds->column(c).binaryBlob)
        return nullptr;
    // Text for every other kind: the dataset converts and refuses bad values.
    Q_UNUSED(option);
    auto* le = new QLineEdit(parent);
    le->setFrame(false);
    // A text cell takes no more than its column holds, as a bound box does.
    const int length =
        ds->column(c).type == QMetaType::QString && !ds->column(c).textBlob && ds->column(c).size > 0
            ? ds->column(c).size
            : 0;
    // An upper-case column gets its text in upper case as typed, and the length
    // counted is that of what it will store.
    textcap::Shape shape;
    // With an upper-case column of size 30, typing "abc" shows "ABC", and the count is of those 30
    // places. Text blobs and columns with no size get a length of 0.
    if (upper_.contains(name.toUpper()))
        shape = UpperAsDatabase;
    textcap::watch(
        le, [length] { return length; },
        [ds = QPointer<Dataset>(ds), name] { return ds ? fieldlabels::of(*ds, name) : QString(); }, shape);
    // The first key typed puts the row into Edit, so Save and Cancel are offered
    // while the cell is still open.
    QObject::connect(le, &QLineEdit::textEdited, le, [ds = QPointer<Dataset>(ds), row = QPersistentModelIndex(index)] {
        // Typing puts the row into Edit only from Browse, and only while the cell's index is still
        // valid.
        if (!ds || ds->isEditing() || ds->state() != Dataset::Browse || !row.isValid())
            return;
        guarded([&] {
            // The cell's row is made current first. edit() runs only if the move landed on that
            // row.
            if (ds->row() != row.row())
                ds->moveTo(row.row());
            if (ds->row() == row.row())
                ds->edit();
        });
    });
    return le;
}

void DatasetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    Dataset* ds = model_->dataset();
    const QString name = model_->columnName(index.column());
    if (auto* cb = qobject_cast<QComboBox*>(editor); cb && lookupFor(name)) {
        Dataset* l = lookupFor(name);
        // The row's key decides the entry shown.
        const QVariant key = ds ? ds->rowValue(index.row(), l->sourceKeyColumn()) : QVariant();
        int idx = -1;
        // The loop does not stop at a match, so the last entry with the key wins. A null key
        // leaves the index at -1, so no entry is shown.
        for (int i = 0; i < cb->count() && !key.isNull(); ++i)
            if (cb->itemData(i).toString() == key.toString())
                idx = i;
        cb->setCurrentIndex(idx);
        return;
    }
    if (auto* de = qobject_cast<DbDateEdit*>(editor)) {
        const QVariant v = index.data(Qt::EditRole);
        de->setValue(v.isNull() ? QDate() : v.toDate());
        return;
    }
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        // isModified is true once the user has typed, so a repaint of the row calling this again
        // does not wipe the typing.
        if (le->isModified())
            return; // what the user typed stands over a repaint of the row
        le->setText(editText(index));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DatasetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    Dataset* ds = model_->dataset();
    const QString name = model_->columnName(index.column());
    if (auto* cb = qobject_cast<QComboBox*>(editor); cb && lookupFor(name)) {
        Dataset* l = lookupFor(name);
        const int i = cb->currentIndex();
        // A combo with no entry chosen writes nothing.
        if (i < 0 || !ds)
            return;
        cellGuarded([&] {
            if (ds->row() != index.row())
                ds->moveTo(index.row());
            // When the lookup takes its keys from this dataset, choosing its row i sets them.
            // Items were added in the lookup's row order, so the combo index is used as the row.
            if (l->keySource() == ds) {
                l->chooseLookupRow(i);
            } else {
                ds->setValue(name, cb->itemData(i));
            }
        });
        return;
    }
    if (auto* de = qobject_cast<DbDateEdit*>(editor)) {
        const QVariant old = index.data(Qt::EditRole);
        const QDate d = de->value();
        // Text that is not a date is refused through cellGuarded, so it is either shown to the
        // user or kept for the save to throw. Nothing is written.
        if (!de->isNull() && !d.isValid()) {
            cellGuarded([&] {
                throw AppError(notADateText(de->text().trimmed(), ds ? fieldlabels::of(*ds, name) : QString()));
            });
            return; // the cell keeps its stored date
        }
        // A date equal to the stored one, or null over null, writes nothing, so the row is not put
        // into Edit.
        if ((old.isNull() && !d.isValid()) || (!old.isNull() && old.toDate() == d))
            return;
        model->setData(index, d.isValid() ? QVariant(d) : QVariant(), Qt::EditRole);
        return;
    }
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        if (le->text() == editText(index))
            return; // an untouched cell does not put the row into edit
        const QString t = le->text();
        // Emptied text is written as null, not as an empty string.
        model->setData(index, t.isEmpty() ? QVariant() : QVariant(t), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

QString DatasetDelegate::editText(const QModelIndex& index)
{
    const QVariant v = index.data(Qt::EditRole);
    if (v.isNull())
        return {};
    // Doubles use up to 15 significant digits: 1234.5 gives "1234.5" and 1e16 gives "1e+16". This
    // is the same text that holdsTyping and setModelData compare against.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    // Date-times always use this fixed month/day/year pattern, whatever the locale, so the
    // comparison in setModelData stays stable.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss"));
    return v.toString();
}
