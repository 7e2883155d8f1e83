#include "DbGrid.h"

#include "DbGridHeader.h"
#include "FieldLabels.h"
#include "NewRowFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <QFontMetrics>
#include <QMouseEvent>

// ======================= DbGrid =======================

namespace {
// A click on the current cell edits at once (mouseReleaseEvent), not after the
// view's double-click delay: keys typed during that delay were lost.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
}

namespace {

// The width the values of rows `first` to `last` of a column need: the text
// not elided within the cell's text margins and its grid line.
int neededWidth(const DbGrid* g, int mc, int first, int last)
{
    const QAbstractItemModel* m = g->model();
    const QFontMetrics fm(g->font());
    const QFontMetricsF fmf(g->font());
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1)
        + (g->showGrid() ? 1 : 0);
    int need = 0;
    for (int r = qMax(0, first); r <= last && r < m->rowCount(); ++r) {
        const QString text = m->index(r, mc).data(Qt::DisplayRole).toString();
        int room = int(std::ceil(fmf.horizontalAdvance(text)));
        while (room < 4096 && fm.elidedText(text, Qt::ElideRight, room) != text)
            ++room;
        need = qMax(need, room + margins + 1); // one pixel for rounding in the layout of the text
    }
    return need;
}

// The widths columns gave up for the others to stay in view (a property of the grid).
constexpr const char* kGiven = "wmColumnsGiven";

// The longest word of a column's title, which a wrapping title cannot break.
int titleWordWidth(const DbGrid* g, int mc)
{
    const QFontMetrics hfm(g->horizontalHeader()->font());
    int word = 0;
    for (const QString& w : g->model()->headerData(mc, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char(' ')))
        word = qMax(word, hfm.horizontalAdvance(w));
    return word + 12;
}

bool isMoneyColumn(const DbGrid* g, int mc)
{
    const Dataset* ds = g->dataset();
    const int c = g->datasetModel()->datasetColumn(mc);
    return ds && c >= 0 && ds->column(c).type == QMetaType::Double && ds->column(c).scale > 0;
}

bool isDateColumn(const DbGrid* g, int mc)
{
    const Dataset* ds = g->dataset();
    const int c = g->datasetModel()->datasetColumn(mc);
    if (!ds || c < 0)
        return false;
    const int t = ds->column(c).type;
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Amounts and dates are never shown cut ("-999...", "12/13/20..."): such a
// column widens to its widest value among rows `first` to `last`. Dates of one
// form are alike in width, so the first hundred of them tell. True when one widened.
bool widenWholeValueColumns(DbGrid* g, int first, int last)
{
    Dataset* ds = g->dataset();
    DatasetModel* m = g->datasetModel();
    if (!ds || last < first)
        return false;
    bool widened = false;
    for (int mc = 0; mc < m->columnCount(); ++mc) {
        if (g->isColumnHidden(mc) || g->columnWidth(mc) <= 0)
            continue;
        const bool date = isDateColumn(g, mc);
        if (!date && !isMoneyColumn(g, mc))
            continue;
        const int need = neededWidth(g, mc, first, date ? qMin(last, first + 99) : last);
        if (need > g->columnWidth(mc)) {
            g->setColumnWidth(mc, need);
            widened = true;
        }
    }
    return widened;
}

} // namespace

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    model_ = new DatasetModel(nullptr, this);
    delegate_ = new DatasetDelegate(model_, this);
    setHorizontalHeader(new DbGridHeader(this));
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(kEditTriggers);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(21);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        Dataset* ds = model_->dataset();
        if (!ds)
            return;
        const QString name = model_->columnName(section);
        guarded([&] { ds->toggleOrderByColumn(name); });
        // The header moved its arrow to the clicked title; it goes where the rows' order is.
        showOrderArrow();
    });
    // A title hidden (its width goes to 0) or shown again takes the arrow away or back.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int oldSize, int newSize) {
        if (oldSize == 0 || newSize == 0)
            showOrderArrow();
    });
    connect(model_, &DatasetModel::currentRowChanged, this, &DbGrid::followDataset);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnSettings();
        if (Dataset* ds = model_->dataset())
            followDataset(ds->row());
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
    // New and changed rows may hold a wider amount or date.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (widenWholeValueColumns(this, first, last))
            fitStretchColumn();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                if (from.isValid() && to.isValid() && widenWholeValueColumns(this, from.row(), to.row()))
                    fitStretchColumn();
            });
}

void DbGrid::setDataset(Dataset* ds)
{
    disconnect(insertWatch_);
    if (Dataset* old = model_->dataset())
        fieldlabels::remove(old, this);
    // A cell's message names the column by its title here.
    if (ds)
        fieldlabels::add(ds, this, [this](const QString& column, bool* visible) {
            const int mc = model_->modelColumn(column);
            if (mc < 0 || isColumnHidden(mc))
                return QString();
            *visible = isVisible();
            return model_->headerData(mc, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
        });
    // Watched before the grid's own start of a row, which takes the focus.
    newrow::watch(ds);
    if (ds)
        insertWatch_ = connect(ds, &Dataset::stateChanged, this, [this](Dataset::State st) {
            if (st == Dataset::Insert)
                rowStarted();
        });
    model_->setDataset(ds);
    horizontalHeader()->setSortIndicatorShown(ds && !ds->orderings().isEmpty());
    applyColumnSettings();
    if (ds)
        followDataset(ds->row());
}

void DbGrid::setColumnWidthFor(const QString& column, int width)
{
    widths_.insert(column.toUpper(), width);
    const int mc = model_->modelColumn(column);
    if (mc >= 0)
        setColumnWidth(mc, width);
}

void DbGrid::setStretchColumn(const QString& column)
{
    stretch_ = column.toUpper();
    applyColumnSettings();
}

// The stretched column takes the room the others leave, and its own width at
// least while there is room for it. Where the others fill the grid it gives up
// width, down to the longest word of its title, when that keeps every column
// in view; otherwise it keeps its own width and the grid scrolls.
void DbGrid::fitStretchColumn()
{
    Dataset* ds = model_->dataset();
    const int sc = stretch_.isEmpty() ? -1 : model_->modelColumn(stretch_);
    if (!ds || sc < 0 || isColumnHidden(sc))
        return;
    // What the columns gave up the last time comes back first: the room is
    // shared out again from their own widths.
    const QVariantMap given = property(kGiven).toMap();
    for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
        const QVariantList was = it.value().toList(); // {own width, width after giving}
        const int mc = it.key().toInt();
        if (mc < model_->columnCount() && was.size() == 2 && columnWidth(mc) == was[1].toInt())
            setColumnWidth(mc, was[0].toInt());
    }
    setProperty(kGiven, QVariant());
    int others = 0;
    for (int mc = 0; mc < model_->columnCount(); ++mc)
        if (mc != sc && !isColumnHidden(mc))
            others += columnWidth(mc);
    int own = widths_.value(stretch_, 0);
    if (own <= 0)
        if (const ColumnDef* cd = ds->columnDef(stretch_))
            own = cd->width;
    const int room = viewport()->width() - others;
    if (room >= own) {
        setColumnWidth(sc, room);
        return;
    }
    // Narrower than its own width only where that brings every column into view.
    const int least = qMin(own, titleWordWidth(this, sc));
    const int width = room >= least ? room : own;
    setColumnWidth(sc, width);
    // Still too wide for amounts and dates widened to show whole: the other
    // columns of text give up what their title and values leave unused, the
    // widest first, as much as those took.
    int widened = 0;
    QList<int> givers;
    for (int mc = 0; mc < model_->columnCount(); ++mc) {
        if (mc == sc || isColumnHidden(mc))
            continue;
        if (isMoneyColumn(this, mc) || isDateColumn(this, mc)) {
            const QString n = model_->columnName(mc).toUpper();
            int design = widths_.value(n, 0);
            if (design <= 0)
                if (const ColumnDef* cd = ds->columnDef(n))
                    design = cd->width;
            if (design > 0)
                widened += qMax(0, columnWidth(mc) - design);
        } else {
            givers << mc;
        }
    }
    int over = qMin(widened, others + width - viewport()->width());
    std::sort(givers.begin(), givers.end(), [this](int a, int b) { return columnWidth(a) > columnWidth(b); });
    QVariantMap gave;
    for (int mc : givers) {
        if (over <= 0)
            break;
        const int keeps = qMax(titleWordWidth(this, mc), neededWidth(this, mc, 0, model_->rowCount() - 1));
        const int give = qMin(over, columnWidth(mc) - keeps);
        if (give > 0) {
            gave.insert(QString::number(mc), QVariantList{columnWidth(mc), columnWidth(mc) - give});
            setColumnWidth(mc, columnWidth(mc) - give);
            over -= give;
        }
    }
    if (!gave.isEmpty())
        setProperty(kGiven, gave);
}

void DbGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitStretchColumn();
}

void DbGrid::setRowHeight(int h) { verticalHeader()->setDefaultSectionSize(h); }

void DbGrid::setWrappedRows(int lines)
{
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setDefaultSectionSize(qMax(1, lines) * fontMetrics().lineSpacing() + 4);
}

void DbGrid::setCurrentRowColour(const QColor& colour)
{
    QPalette p = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, colour);
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    setPalette(p);
}

void DbGrid::setEditable(bool on)
{
    editable_ = on;
    setEditTriggers(on ? (kEditTriggers)
                       : QAbstractItemView::NoEditTriggers);
}

void DbGrid::setEditableColumns(const QStringList& columns)
{
    model_->setEditableColumns(columns);
    columnsOnly_ = !columns.isEmpty();
    editable_ = true;
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void DbGrid::applyColumnSettings()
{
    Dataset* ds = model_->dataset();
    if (!ds)
        return;
    for (int mc = 0; mc < model_->columnCount(); ++mc) {
        const QString n = model_->columnName(mc);
        int width = 0;
        if (widths_.contains(n.toUpper()))
            width = widths_.value(n.toUpper());
        else if (const ColumnDef* cd = ds->columnDef(n); cd && cd->width > 0)
            width = cd->width;
        if (width > 0)
            setColumnWidth(mc, width);
    }
    widenWholeValueColumns(this, 0, model_->rowCount() - 1);
    fitStretchColumn();
    showOrderArrow();
}

// An arrow only on the shown column the rows are ordered by: none while the
// statement's own order holds, or when that column is on another grid.
void DbGrid::showOrderArrow()
{
    Dataset* ds = model_->dataset();
    int section = -1;
    if (ds && ds->currentOrder() > 0) {
        const int mc = model_->modelColumn(ds->orderings().value(ds->currentOrder() - 1).column);
        if (mc >= 0 && !isColumnHidden(mc) && columnWidth(mc) > 0)
            section = mc;
    }
    horizontalHeader()->setSortIndicator(section, ds && ds->orderDescending() ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder);
}

void DbGrid::followDataset(int row)
{
    if (syncing_)
        return;
    syncing_ = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        const QModelIndex idx = model_->index(row, qMin(col, model_->columnCount() - 1));
        if (currentIndex() != idx) {
            setCurrentIndex(idx);
            scrollTo(idx);
        }
    }
    syncing_ = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Dataset* ds = model_->dataset();
    // While rows come and go the view moves its index on its own; the dataset
    // reports its row once the change is done.
    if (syncing_ || model_->changingRows() || !ds || !current.isValid() || current.row() == ds->row())
        return;
    syncing_ = true;
    guarded([&] { ds->moveTo(current.row()); });
    syncing_ = false;
    if (ds->row() != current.row())
        followDataset(ds->row()); // the move was refused: back to the dataset's row
}

void DbGrid::keyPressEvent(QKeyEvent* e)
{
    Dataset* ds = model_->dataset();
    if (ds && editable_ && state() != QAbstractItemView::EditingState) {
        if (columnsOnly_ && e->key() != Qt::Key_Escape) {
            QTableView::keyPressEvent(e);
            return;
        }
        if (e->key() == Qt::Key_Insert) {
            guarded([&] { ds->insert(); });
            if (ds->state() == Dataset::Insert)
                focusFirstEditableCell();
            return;
        }
        if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
            guarded([&] { ds->remove(); });
            return;
        }
        if (e->key() == Qt::Key_Escape && ds->isEditing()) {
            // A row with changes, or a new one, drops them. A row only opened
            // by a key that was then reverted has nothing to drop: the key
            // goes on, to the screen's Close.
            const bool changes = ds->modified() || ds->state() == Dataset::Insert;
            guarded([&] { ds->cancel(); });
            if (changes || ds->isEditing())
                return;
        }
        if (e->key() == Qt::Key_Down && ds->canModify() && !ds->hasMoreRows() && ds->row() == ds->fetchedCount() - 1
            && !(ds->state() == Dataset::Insert && !ds->modified())) {
            guarded([&] { ds->append(); });
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void DbGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    pressedOnCurrent_ = e->button() == Qt::LeftButton && at.isValid() && at == currentIndex()
        && state() != QAbstractItemView::EditingState;
    QTableView::mousePressEvent(e);
}

void DbGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    if (pressedOnCurrent_ && clickToEdit_ && editable_ && at.isValid() && at == currentIndex()
        && state() != QAbstractItemView::EditingState && (model_->flags(at) & Qt::ItemIsEditable))
        edit(at);
    pressedOnCurrent_ = false;
}

void DbGrid::focusFirstEditableCell()
{
    Dataset* ds = model_->dataset();
    if (!ds || ds->row() < 0 || ds->row() >= model_->rowCount())
        return;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QModelIndex idx = model_->index(ds->row(), c);
        if (isColumnHidden(c) || !(model_->flags(idx) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            continue;
        syncing_ = true;
        setCurrentIndex(idx);
        syncing_ = false;
        scrollTo(idx);
        setFocus(Qt::OtherFocusReason);
        return;
    }
}

// A new row: typing goes into it. The focus moves only from where typing would
// be lost (a button, nothing, or this grid), never out of another editor.
void DbGrid::rowStarted()
{
    if (!editable_ || !isVisible() || !isEnabled())
        return;
    QWidget* f = QApplication::focusWidget();
    if (f && f != this && !qobject_cast<QAbstractButton*>(f))
        return;
    if (f && f != this && f->window() != window())
        return;
    focusFirstEditableCell();
}
