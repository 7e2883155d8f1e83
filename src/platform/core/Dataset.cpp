// The face of Dataset: construction, state and signals, controls, columns,
// navigation and the values of rows; the other pieces are listed in Dataset.h.
#include "Dataset.h"

#include "Connection.h"
#include "DatasetFb.h"
#include "DatasetPrivate.h"
#include "DatasetTransactions.h"
#include "DatasetValues.h"
#include "Errors.h"

using namespace dsvalue;
using namespace dstx;
using namespace dsread;

// ======================= construction =======================

Dataset::Dataset(const DatasetDef& def, Connection* connection, QObject* parent, DatasetRegistry* registry)
    : QObject(parent), d(std::make_unique<Impl>()), def_(def), conn_(connection), registry_(registry)
{
    // init() runs before watchConnection() and before the registry learns of the dataset, so the
    // statements already defer pictures and the parameter names are known by the time either can
    // reach this dataset.
    init();
    watchConnection();
    if (registry)
        registry->add(this);
}

// The scratch dataset has no registry and an empty definition: no name, no parameter names and no
// master until setSql or setSqlText supplies the SQL and init() runs again.
Dataset::Dataset(Connection* connection, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), conn_(connection)
{
    init();
    watchConnection();
}

void Dataset::watchConnection()
{
    // A second call (from setConnection) first drops the handlers bound to the previous
    // connection, so one dataset never reacts twice to a connection's signals.
    disconnect(connWatch_);
    disconnect(detachWatch_);
    if (!conn_)
        return;
    // Prepared statements die with the attachment they were prepared on.
    connWatch_ = connect(conn_, &Connection::connectedChanged, this, [this](bool on) {
        // Only a detach matters here; a connect needs nothing, because the statements are prepared
        // again on their next use.
        if (!on)
            releaseStatements();
    });
    // An open read would keep the old attachment from detaching cleanly; the
    // rows it had still to bring are read at the next fetch on the new one.
    detachWatch_ = connect(conn_, &Connection::aboutToDetach, this, [this] { cutFetch(); });
}

void Dataset::releaseStatements()
{
    // The open read is cut before the statements go, so the rows it had still to bring are read
    // anew at the next fetch rather than through a released statement; dirty is set as init() and
    // setOrderBy() set it.
    cutFetch();
    d->count.release();
    d->select.release();
    d->refetch.release();
    d->writes.clear();
    d->dirty = true;
}

Dataset::~Dataset()
{
    // Details lose their master quietly.
    for (const auto& det : details_)
        if (det && det->master_ == this) {
            // Only details still pointing at this dataset are touched; masterLost_ records that
            // the master went away, which a null QPointer alone would not tell apart from never
            // having had one.
            det->master_ = nullptr;
            det->masterLost_ = true;
        }
}

void Dataset::init()
{
    // Pictures are read for the row that shows them (or a report or export).
    d->select.setDeferBinaryBlobs(true);
    // The re-read of single rows defers pictures as the select does, so refreshing a row never
    // loads a picture that its grid only marks.
    d->refetch.setDeferBinaryBlobs(true);
    d->dirty = true;
    if (!def_.name.isEmpty())
        setObjectName(def_.name);
    // Each change of SQL returns to the definition's first ordering and to ascending order.
    order_ = def_.initialOrder;
    orderDesc_ = false;
    QStringList names;
    // The space keeps the last word of the select from running into the first word of the where
    // clause. Names are gathered once in order of appearance: with ":ID" in the select and ":ID
    // AND :KIND" in the where, sqlParamNames becomes ID, KIND.
    fbx::positional(def_.select + QLatin1Char(' ') + def_.where, &names);
    d->sqlParamNames.clear();
    for (const QString& n : names)
        if (!d->sqlParamNames.contains(n))
            d->sqlParamNames << n;
}

void Dataset::setConnection(Connection* c)
{
    // close() may post a pending edit on the old connection; if it throws, the connection stays as
    // it was. The statements are released because they were prepared on the old attachment.
    close();
    conn_ = c;
    releaseStatements();
    watchConnection();
}

void Dataset::setSql(const QString& select, const QString& where, const QString& orderBy)
{
    // If close() refuses (a post fails), it throws before the definition changes, so the SQL stays
    // as it was.
    close();
    def_.select = select;
    def_.where = where;
    def_.orderBy = orderBy;
    init();
}

void Dataset::setSqlText(const QString& sql) { setSql(sql); }

void Dataset::setWhere(const QString& where)
{
    close();
    def_.where = where;
    init();
}

void Dataset::setOrderBy(const QString& orderBy)
{
    // Unlike setSql, the dataset is not closed: the new order takes effect at the next read, and
    // order_ = 0 means no ordering entry from the grid titles is current any more.
    d->dirty = true;
    def_.orderBy = orderBy;
    order_ = 0;
}

void Dataset::setGenerator(const QString& column, const QString& generator)
{
    def_.generatorColumn = column;
    def_.generator = generator;
}

void Dataset::setColumnDefs(const QList<ColumnDef>& columns)
{
    def_.columns = columns;
    // The settings are matched to the open columns again at once, so columnDefAt never returns a
    // pointer into the list being replaced.
    indexColumnDefs();
}

// Settings per column, found once rather than by name for every value shown.
void Dataset::indexColumnDefs()
{
    // colDefs_ always has one slot per open column and points into def_.columns. When two settings
    // match one column, the first wins. Before the first open columns_ is empty, so columnDef()
    // falls back to its scan by name.
    colDefs_.assign(columns_.size(), nullptr);
    for (const ColumnDef& c : def_.columns) {
        const auto it = colIndex_.constFind(stripQualifier(c.name).toUpper());
        if (it != colIndex_.constEnd() && !colDefs_[size_t(*it)])
            colDefs_[size_t(*it)] = &c;
    }
}

// Passing null builds the text alone without collecting the values bound to its ? marks.
QString Dataset::sqlText() const { return buildSelect(nullptr); }


// ======================= signals =======================

void Dataset::setState(State s)
{
    // Setting the same state sends nothing. While controls are disabled, the change only marks the
    // reset pending; enableControls then sends stateChanged with whatever state is current by
    // then, so intermediate states are never seen.
    if (state_ == s)
        return;
    state_ = s;
    if (disabled_)
        pendingReset_ = true;
    else
        emit stateChanged(s);
}

void Dataset::emitReset()
{
    // Every emit helper follows one rule: while controls are disabled, the signal is folded into
    // the single reset that the last enableControls sends.
    if (disabled_)
        pendingReset_ = true;
    else
        emit dataReset();
}

void Dataset::emitAboutToReset()
{
    if (disabled_)
        pendingReset_ = true;
    else
        emit aboutToReset();
}

void Dataset::emitCurrent()
{
    if (disabled_)
        pendingReset_ = true;
    else
        emit currentRowChanged(cur_);
}

void Dataset::emitRowValues(int row)
{
    if (disabled_)
        pendingReset_ = true;
    else
        emit rowValuesChanged(row);
}

void Dataset::addEditor(QObject* editor, std::function<void()> flush)
{
    // Removing first keeps one entry per editor, so registering again replaces its flush rather
    // than running it twice.
    removeEditor(editor);
    editors_.append(qMakePair(QPointer<QObject>(editor), std::move(flush)));
}

void Dataset::removeEditor(QObject* editor)
{
    // The scan runs backwards so removeAt does not skip an entry. It also drops editors already
    // destroyed, whose QPointer has become null.
    for (int i = int(editors_.size()) - 1; i >= 0; --i)
        if (!editors_[i].first || editors_[i].first == editor)
            editors_.removeAt(i);
}

void Dataset::flushEditors()
{
    // The flag stops re-entry: a flush that writes a value can reach post or checkBrowseMode,
    // which flush again.
    if (flushing_ || editors_.isEmpty())
        return;
    flushing_ = true;
    // The guard clears the flag even when a flush throws, so a failed flush does not block every
    // later one.
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{flushing_};
    // The list is copied because a flush may add or remove editors while the loop runs.
    const auto copy = editors_;
    for (const auto& e : copy)
        if (e.first && e.second)
            e.second();
}

// Disabling is counted, so nested disables need as many enables; only the last enable sends
// anything.
void Dataset::disableControls() { ++disabled_; }

Dataset::ControlsGuard::~ControlsGuard()
{
    if (!ds_)
        return;
    try {
        // The QPointer skips a dataset already destroyed. An exception cannot leave a destructor,
        // so the failure is reported here instead.
        ds_->enableControls();
    } catch (...) {
        reportCurrentException();
    }
}

void Dataset::enableControls()
{
    // An enable without a matching disable is ignored rather than driving the count below zero.
    if (disabled_ <= 0)
        return;
    if (--disabled_ > 0)
        return;
    // showAll sends aboutToReset, dataReset, stateChanged and currentRowChanged once, and only
    // when something was held back. For example, disabling twice and enabling once sends nothing;
    // the second enable sends all four.
    auto showAll = [this] {
        if (!pendingReset_)
            return;
        pendingReset_ = false;
        emit aboutToReset();
        emit dataReset();
        emit stateChanged(state_);
        emit currentRowChanged(cur_);
    };
    if (pendingSync_) {
        // The pending flags are cleared before the sync runs, so a sync that throws is not tried
        // again at the next enable.
        pendingSync_ = false;
        // A refresh or post while disabled re-reads the details even on the same key.
        const bool all = pendingSyncAll_;
        pendingSyncAll_ = false;
        try {
            SharedRead shared(conn_);
            // With all set, the details are read again even when the master's key is unchanged;
            // otherwise they are read only when the key differs.
            syncDetails(!all);
            syncLookups();
        } catch (...) {
            showAll(); // the controls show what there is before the error goes on
            throw;
        }
    }
    showAll();
}

// ======================= checks =======================

void Dataset::checkOpen() const
{
    if (state_ == Inactive)
        throw AppError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                           .arg(def_.name.isEmpty() ? QStringLiteral("Dataset") : def_.name));
}

void Dataset::checkWritable() const
{
    if (!canModify())
        throw AppError(QStringLiteral("%1: Cannot modify a read-only dataset")
                           .arg(def_.name.isEmpty() ? QStringLiteral("Dataset") : def_.name));
}

bool Dataset::canModify() const
{
    // A dataset that is not live is read-only even when it has write statements. Any one custom
    // insert, update or delete statement makes it writable; otherwise a table to update must be
    // found.
    if (!def_.live)
        return false;
    if (!def_.insertSql.isEmpty() || !def_.updateSql.isEmpty() || !def_.deleteSql.isEmpty())
        return true;
    return !updateTable().isEmpty();
}

// modified_ can stay set after an edit ends, so it counts only while Edit or Insert lasts.
bool Dataset::modified() const { return isEditing() && modified_; }

// ======================= columns =======================

QStringList Dataset::columnNames() const
{
    QStringList r;
    for (const auto& c : columns_)
        r << c.name;
    return r;
}

int Dataset::columnIndex(const QString& name) const
{
    // The name is first looked up as given and then without its qualifier: "c.NAME" is not found
    // as "C.NAME" but then matches NAME.
    auto it = colIndex_.constFind(name.toUpper());
    if (it != colIndex_.constEnd())
        return *it;
    const QString bare = stripQualifier(name).toUpper();
    it = colIndex_.constFind(bare);
    return it == colIndex_.constEnd() ? -1 : *it;
}

int Dataset::columnIndexOrThrow(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw AppError(QStringLiteral("%1: Field '%2' not found")
                           .arg(def_.name.isEmpty() ? QStringLiteral("Dataset") : def_.name, name));
    return i;
}

const ColumnDef* Dataset::columnDef(const QString& name) const
{
    const int i = columnIndex(name);
    // For an open column the index built by indexColumnDefs decides, even when it holds null. The
    // scan by name below serves only columns that are not open.
    if (i >= 0 && size_t(i) < colDefs_.size())
        return colDefs_[size_t(i)];
    const QString n = stripQualifier(name);
    for (const ColumnDef& c : def_.columns)
        if (stripQualifier(c.name).compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString Dataset::caption(const QString& column) const
{
    const ColumnDef* c = columnDef(column);
    // A caption that is set but empty is kept; only a null caption falls back to the server's
    // name, and an unknown column falls back to the text asked for.
    if (c && !c->caption.isNull())
        return c->caption;
    const int i = columnIndex(column);
    return i >= 0 ? columns_[size_t(i)].name : column;
}

// ======================= navigation =======================

void Dataset::fireAfterScroll()
{
    {
        // Details and lookups follow the new row before currentRowChanged and afterScroll are
        // sent, so handlers and controls see details that match the row. The re-read does not
        // depend on whether the key changed.
        SharedRead shared(conn_);
        syncDetails(false);
        syncLookups();
    }
    emitCurrent();
    afterScroll(*this);
}

void Dataset::leaveRow()
{
    // The row is settled (saved or dropped) before the details being edited are settled.
    checkBrowseMode();
    for (const auto& det : details_)
        if (det && det->master_ == this && det->isEditing())
            det->leaveRow();
}

void Dataset::moveToRow(int row, bool adjustForCancel)
{
    // While rows are being added or removed, the moves that views make meanwhile are ignored.
    if (!isOpen() || shaping_)
        return;
    if (rows_.empty() && !isEditing()) {
        bof_ = eof_ = true;
        return;
    }
    const int sizeBefore = int(rows_.size());
    // Records the row being inserted, so the target can be corrected if leaving drops that row.
    const int insertRow = state_ == Insert ? cur_ : -1;
    leaveRow();
    // A dropped new row shifts every later row up by one. For example, with a row inserted at 3
    // and 10 rows in all, a move to 7 finds 9 rows after leaving and goes to 6, which is the same
    // record.
    if (adjustForCancel && insertRow >= 0 && int(rows_.size()) < sizeBefore && row > insertRow)
        --row;
    // Leaving may have dropped the only row there was.
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    row = qBound(0, row, int(rows_.size()) - 1);
    // Moving to the current row fires no scroll events. beforeScroll may throw, which stops the
    // move before cur_ changes.
    if (row == cur_)
        return;
    beforeScroll(*this);
    cur_ = row;
    fireAfterScroll();
}

void Dataset::first()
{
    moveToRow(0, true);
    bof_ = true;
    // bof is set even on a non-empty dataset; eof is set only when there are no rows.
    eof_ = rows_.empty();
}

void Dataset::last()
{
    // Reads every row not read yet, so the last row is the server's last row and not merely the
    // last one fetched.
    fetchRows(-1);
    moveToRow(int(rows_.size()) - 1, true);
    eof_ = true;
    bof_ = rows_.empty();
}

void Dataset::moveBy(int delta)
{
    if (!isOpen() || shaping_)
        return;
    leaveRow();
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    const int target = cur_ + delta;
    // Reads only as far as the target needs. With 5 rows read, cur_ at 3 and a delta of 10, this
    // asks for 14 rows; if only 8 exist, the move goes to row 7 and sets eof.
    if (target >= int(rows_.size()))
        fetchRows(target + 1);
    if (target >= int(rows_.size())) {
        moveToRow(int(rows_.size()) - 1, false);
        eof_ = true;
        bof_ = false;
    } else if (target < 0) {
        moveToRow(0, false);
        bof_ = true;
        eof_ = false;
    } else {
        moveToRow(target, false);
        bof_ = eof_ = false;
    }
}

void Dataset::next() { moveBy(1); }

void Dataset::prior() { moveBy(-1); }

void Dataset::moveTo(int row)
{
    // A negative row is clamped to 0 by moveToRow. bof and eof are both false unless there are no
    // rows.
    if (row >= int(rows_.size()))
        fetchRows(row + 1);
    moveToRow(row, true);
    bof_ = eof_ = rows_.empty();
}

int Dataset::findRow(const QString& column, const QVariant& value) const
{
    const int ci = columnIndex(column);
    if (ci < 0)
        return -1;
    // Reads on in steps of kMoreRows until a match is found or the server has no more rows. It
    // compares exactly and never moves the current row.
    for (int i = 0;; ++i) {
        if (i >= int(rows_.size()))
            fetchRows(i + kMoreRows);
        if (i >= int(rows_.size()))
            return -1;
        if (valuesMatch(rows_[size_t(i)][ci], value, false, false))
            return i;
    }
}

bool Dataset::locate(const QString& column, const QVariant& value, bool caseInsensitive, bool partial)
{
    return locate(QStringList{column}, QVariantList{value}, caseInsensitive, partial);
}

bool Dataset::locate(const QStringList& columns, const QVariantList& values, bool caseInsensitive, bool partial)
{
    if (!isOpen())
        return false;
    QList<int> idx;
    // An unknown column throws, while a missing match returns false. A value missing from the list
    // compares as an invalid QVariant.
    for (const QString& c : columns)
        idx << columnIndexOrThrow(c);
    for (int i = 0;; ++i) {
        if (i >= int(rows_.size()))
            fetchRows(i + kMoreRows);
        if (i >= int(rows_.size()))
            break;
        // The row being inserted is skipped, so a search does not find the values just typed into
        // it.
        if (state_ == Insert && i == cur_)
            continue;
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k)
            all = valuesMatch(rows_[size_t(i)][idx[k]], values.value(k), caseInsensitive, partial);
        if (all) {
            // The matched key is kept because moving may post the row and read the rows again,
            // which can shift row indexes.
            const QVariantList keyBefore = [&] {
                QVariantList r;
                for (int k : idx)
                    r << rows_[size_t(i)][k];
                return r;
            }();
            moveToRow(i, true);
            // A post on leaving may have re-read the rows: find the row again.
            if (cur_ >= 0) {
                bool same = true;
                for (int k = 0; k < idx.size() && same; ++k)
                    same = valuesMatch(rows_[size_t(cur_)][idx[k]], keyBefore[k], false, false);
                // When the row now current no longer holds the key found before, the search starts
                // over on the rows as they are now.
                if (!same)
                    return locate(columns, values, caseInsensitive, partial);
            }
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// ======================= values =======================

QVariant Dataset::value(int column) const
{
    if (column < 0 || column >= int(columns_.size()))
        throw AppError(QStringLiteral("%1: Field index %2 out of range").arg(def_.name).arg(column));
    // In Search state the value is the criterion being typed, not a row's value. With no current
    // row the result is an invalid QVariant.
    if (state_ == Search)
        return searchEdit_.value(columns_[size_t(column)].name.toUpper());
    if (cur_ < 0 || cur_ >= int(rows_.size()))
        return QVariant();
    return cell(cur_, column);
}

QVariant Dataset::value(const QString& column) const { return value(columnIndexOrThrow(column)); }

QVariant Dataset::oldValue(const QString& column) const
{
    const int i = columnIndexOrThrow(column);
    // During an edit the original value is returned, with a deferred picture loaded through
    // loadedBlob. Outside an edit the current value is returned.
    if (isEditing() && i < editOld_.size())
        return loadedBlob(editOld_[i]);
    return value(i);
}

bool Dataset::isNull(const QString& column) const
{
    const QVariant v = value(column);
    // An invalid value (no current row) counts as null, the same as a real null.
    return v.isNull() || !v.isValid();
}

QString Dataset::asString(const QString& column) const { return textOf(value(column)); }

QString Dataset::textOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3" rather than
    // 0.30000000000000004.
    if (v.typeId() == QMetaType::Double) {
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

// The value passes through a 64-bit integer and is then cut to int.
int Dataset::asInt(const QString& column) const { return int(value(column).toLongLong()); }

qint64 Dataset::asInt64(const QString& column) const { return value(column).toLongLong(); }

double Dataset::asDouble(const QString& column) const { return value(column).toDouble(); }

QDate Dataset::asDate(const QString& column) const
{
    const QVariant v = value(column);
    // A timestamp gives its date part.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Dataset::asDateTime(const QString& column) const
{
    const QVariant v = value(column);
    // A date becomes a timestamp at midnight.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

bool Dataset::asBool(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The checks run in order: null, bool, number, then text. The column's boolTrue text replaces
    // the built-in words, so with boolTrue "Yes" the text "Y" reads as false.
    if (isNumeric(v))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    const ColumnDef* cd = columnDef(column);
    if (cd && !cd->boolTrue.isEmpty())
        return s.compare(cd->boolTrue, Qt::CaseInsensitive) == 0;
    return s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
        || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

QByteArray Dataset::asBytes(const QString& column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Anything that is not bytes is returned as its UTF-8 text; a null value gives empty bytes.
    return v.toString().toUtf8();
}

QVariant Dataset::rowValue(int row, int column) const
{
    // Reads on far enough to reach the row. A negative or otherwise out-of-range row or column
    // gives an invalid QVariant.
    if (row >= int(rows_.size()))
        fetchRows(row + 1);
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        return QVariant();
    return cell(row, column);
}

QVariant Dataset::rowValue(int row, const QString& column) const { return rowValue(row, columnIndex(column)); }

QString Dataset::displayText(int row, int column) const
{
    // A picture is not read to show that there is one.
    if (column >= 0 && column < int(columns_.size()) && columns_[size_t(column)].binaryBlob
        && row >= 0 && row < int(rows_.size()) && isBlobRef(rows_[size_t(row)][column]))
        return QStringLiteral("(BLOB)");
    const ColumnDef* cd = columnDefAt(column);
    // A double column with a scale is marked exact, so its decimal text is formatted by
    // formatDecimal and not through a double.
    const bool exact = column >= 0 && column < int(columns_.size()) && columns_[size_t(column)].scale > 0
        && columns_[size_t(column)].type == QMetaType::Double;
    return displayTextOf(rowValue(row, column), cd ? cd->displayFormat : QString(), exact);
}

QString Dataset::displayTextOf(const QVariant& v, const QString& fmt, bool exactNumeric)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        // Without a display format, dates use the fixed MM/dd/yyyy form; a format given is
        // converted by qtDateFormat.
        return v.toDate().toString(fmt.isEmpty() ? QStringLiteral("MM/dd/yyyy") : qtDateFormat(fmt));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(fmt.isEmpty() ? QStringLiteral("MM/dd/yyyy hh:mm:ss") : qtDateFormat(fmt));
    case QMetaType::QTime:
        return v.toTime().toString(fmt.isEmpty() ? QStringLiteral("hh:mm:ss") : qtDateFormat(fmt));
    case QMetaType::Double:
        if (!fmt.isEmpty())
            return formatNumber(v.toDouble(), fmt);
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Integers with a display format are formatted through their double value.
        if (!fmt.isEmpty())
            return formatNumber(v.toDouble(), fmt);
        return v.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    case QMetaType::QString:
        // An exact numeric's decimal text.
        if (!fmt.isEmpty() && exactNumeric)
            return formatDecimal(v.toString(), fmt);
        return v.toString();
    default:
        return v.toString();
    }
}


void Dataset::setValue(const QString& column, const QVariant& value) { setValue(columnIndexOrThrow(column), value); }

void Dataset::setValue(int column, const QVariant& v)
{
    if (column < 0 || column >= int(columns_.size()))
        throw AppError(QStringLiteral("%1: Field index %2 out of range").arg(def_.name).arg(column));
    // In Search state a blank value removes the criterion and any other value sets it.
    // valueChanged uses -1 for the row and is dropped, not deferred, while controls are disabled.
    if (state_ == Search) {
        const QString key = columns_[size_t(column)].name.toUpper();
        if (isBlank(v))
            searchEdit_.remove(key);
        else
            searchEdit_.insert(key, v);
        if (!disabled_)
            emit valueChanged(-1, column);
        return;
    }
    checkOpen();
    // A value that cannot be stored is refused before the row goes into edit.
    const QVariant stored = toStored(column, v);
    if (!initializing_ && !isEditing()) {
        checkWritable();
        // A beforeEdit handler may leave the row browsing without throwing; the write is then
        // dropped.
        edit();
        if (!isEditing())
            return;
    }
    Row& r = rows_[size_t(cur_)];
    const QVariant& old = r[column];
    // Equality needs the same type as well: an int 1 replacing a 64-bit integer 1 counts as a
    // change.
    const bool same = (old.isNull() && stored.isNull())
        || (!old.isNull() && !stored.isNull() && old.typeId() == stored.typeId() && old == stored);
    if (editChanged_.size() != int(columns_.size()))
        editChanged_.fill(false, int(columns_.size()));
    // Writing an unchanged value still marks the edit modified, although it sends nothing.
    if (!initializing_)
        modified_ = true;
    if (same)
        return;
    r[column] = stored;
    editChanged_[column] = true;
    if (disabled_)
        pendingReset_ = true;
    else
        emit valueChanged(cur_, column);
    // Lookups served by this row follow the new value of that column.
    syncLookups(column);
}

void Dataset::setStoredValue(const QString& column, const QVariant& value)
{
    checkOpen();
    const int i = columnIndexOrThrow(column);
    // Search state and a missing row are ignored quietly rather than thrown.
    if (state_ == Search || cur_ < 0 || cur_ >= int(rows_.size()))
        return;
    const QVariant stored = toStored(i, value);
    rows_[size_t(cur_)][i] = stored;
    if (isEditing()) {
        // The original value also takes the new value and the column is unmarked, so the post
        // neither writes it again nor sees it as changed by another user.
        if (i < editOld_.size())
            editOld_[i] = stored;
        if (i < editChanged_.size())
            editChanged_[i] = false;
    }
    if (disabled_)
        pendingReset_ = true;
    else
        emit valueChanged(cur_, i);
    syncLookups(i);
}

void Dataset::setBool(const QString& column, bool on)
{
    const ColumnDef* cd = columnDef(column);
    const int i = columnIndexOrThrow(column);
    // With boolTrue set, the boolFalse text is written as it is for false. Otherwise text columns
    // get "Y" or "N" and all other columns get 1 or 0.
    if (cd && !cd->boolTrue.isEmpty())
        setValue(i, on ? cd->boolTrue : cd->boolFalse);
    else if (columns_[size_t(i)].type == QMetaType::QString)
        setValue(i, on ? QStringLiteral("Y") : QStringLiteral("N"));
    else
        setValue(i, on ? 1 : 0);
}

