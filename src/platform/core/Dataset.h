#pragma once
// A dataset: the rows of one query held in memory, with an edit state, the
// events the program's rules bind to, master/detail and lookup links, ordering
// and search mode. Screens and data modules use it for shared and own queries.
//
// Events come in two kinds:
//  - Rule events (DatasetEvent members such as `afterPost`, `onNewRecord`): bind a
//    handler with `ds->afterPost = [](Dataset& ds) { ... };` (replaces) or `+=` (adds).
//    Handlers may throw; the exception leaves the operation that fired the event
//    (Abort = quiet cancel). Handlers may re-enter: post, refresh or locate other
//    datasets, the master included.
//  - Qt signals (below) for bound controls and grid models; they are not sent while
//    controls are disabled (one `dataReset` follows the last enableControls).
//
// Every value reaches the server as a bound parameter. Reading runs in a short
// read-committed transaction, each post, delete and executed statement is
// committed at once, so no reader sees a stale snapshot.
//
// Column names match without regard to case. Rows are 0-based (`row()`); `recNo()`
// is 1-based.
//
// The class is one face over pieces that each own one part of the work:
// Dataset.cpp (state, navigation, values, controls), DatasetStatement (SQL text,
// parameters, order, search, filter), DatasetReader (open, reading on demand),
// DatasetWriter (edit, post, delete), DatasetLinks.cpp (master/detail, key
// source), with DatasetValues and DatasetTransactions as their shared helpers.
#include "DatasetDef.h"
#include "Errors.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class Dataset;
namespace fbx {
class Statement;
class Transaction;
}
class DatasetRegistry;

// A list of handlers of one dataset event, run in the order they were bound.
class DatasetEvent {
public:
    using Handler = std::function<void(Dataset&)>;
    DatasetEvent& operator=(Handler h)
    {
        handlers_.clear();
        if (h)
            handlers_.push_back(std::move(h));
        return *this;
    }
    DatasetEvent& operator+=(Handler h)
    {
        if (h)
            handlers_.push_back(std::move(h));
        return *this;
    }
    void clear() { handlers_.clear(); }
    explicit operator bool() const { return !handlers_.empty(); }
    void operator()(Dataset& ds) const
    {
        // A copy: a handler may rebind the event while it runs.
        const auto copy = handlers_;
        for (const auto& h : copy)
            h(ds);
    }

private:
    std::vector<Handler> handlers_;
};

// Column metadata of an open dataset.
struct DatasetColumn {
    QString name;            // as the server returns it (upper case unless quoted)
    QString table;           // table (or view) the column comes from; empty = expression
    QString baseName;        // the column's name in that table
    QMetaType::Type type = QMetaType::UnknownType; // QString, Int, LongLong, Double, QDate, QDateTime, QTime, QByteArray, Bool
    bool textBlob = false;   // memo
    bool binaryBlob = false; // image / bytes
    int size = 0;            // characters of text columns
    int scale = 0;           // digits after the point of exact numerics
    bool nullable = true;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert, Search };
    Q_ENUM(State)

    // A dataset built from its definition. `connection` may be null until set.
    Dataset(const DatasetDef& def, Connection* connection, QObject* parent = nullptr,
            DatasetRegistry* registry = nullptr);
    // A scratch query (SQL set later with setSql / setSqlText).
    explicit Dataset(Connection* connection, QObject* parent = nullptr);
    ~Dataset() override;

    // ---- definition ----
    const DatasetDef& def() const { return def_; }
    QString name() const { return def_.name; }
    Connection* connection() const { return conn_; }
    void setConnection(Connection* c);
    // Names of master and key source resolve through the registry (lazily).
    DatasetRegistry* registry() const { return registry_; }
    void setRegistry(DatasetRegistry* r) { registry_ = r; }

    // Replaces the SQL (closes the dataset first, so a pending edit is posted or
    // the call throws and nothing changes). setSqlText takes a whole
    // statement; the master, search and order predicates are then appended
    // after it (so it must not end in ORDER BY when such predicates are used).
    void setSql(const QString& select, const QString& where = {}, const QString& orderBy = {});
    void setSqlText(const QString& sql);
    QString sqlText() const;             // the statement as it would run now (with ? for values)
    void setWhere(const QString& where); // closes the dataset
    void setOrderBy(const QString& orderBy);
    void setKeyColumns(const QStringList& keys) { def_.keyColumns = keys; }
    void setGenerator(const QString& column, const QString& generator);
    void setColumnDefs(const QList<ColumnDef>& columns);
    void setLive(bool live) { def_.live = live; }
    void setDeletePrompt(const QStringList& lines) { def_.deletePrompt = lines; }
    void setRecordName(const QString& name) { def_.recordName = name; }
    // What a person calls one row, for messages ("property"; from the table when not set).
    QString recordName() const;

    // ---- parameters (":NAME" in the SQL) ----
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames() const; // as found in the SQL
    void clearParams();

    // ---- open and close ----
    void open();                 // no-op when open; connects on demand
    // A pending edit (of this dataset or a detail) is posted first, or cancelled
    // when nothing was written; a refused post throws and the dataset stays open
    // with the typed values. To drop typing, cancel() first.
    void close();
    void reopen() { close(); open(); }
    // Re-runs with the same parameters and keeps the current key when still there.
    void refresh();
    // Re-reads the current row alone by its key (a post first when editing); the
    // other rows and the position stay as they are, the refresh and scroll events
    // fire and the details follow as after refresh(). A row gone from the server
    // is dropped. Other users' changes to other rows show at the next refresh().
    void refreshCurrentRow();
    // Reads the current row again from the database (browsing only, no events), so
    // that a write by code starts from what the database holds.
    void rereadBeforeWrite();
    bool isOpen() const { return state_ != Inactive; }
    bool active() const { return isOpen(); }

    // Runs the SQL as a statement without rows (DML); committed at once.
    // Returns the number of rows affected (-1 when unknown).
    int execSql();
    // One-off statements on a connection, values bound by name (":NAME"), committed
    // at once. Statements with procedure or trigger bodies (whose own ":name"
    // references must stay) go through Connection::executeImmediate instead.
    // A row another user holds is told at once; with `waitForLocks` the statement
    // takes turns with other users first, at most 10 seconds lost to them in all
    // (shown through the UI service while one is waited for), as the member
    // ledger's do; its own work is never cut short.
    // A refused write is told in the program's words naming `record` (what a
    // person calls what the statement writes: "property", "attendee"); the
    // server's text stays in DbError::serverText() for code that tells errors apart.
    static int execute(const QString& record, Connection& c, const QString& sql, const QVariantMap& params = {},
                       bool waitForLocks = false);
    static int execute(Connection& c, const QString& sql, const QVariantMap& params = {}, bool waitForLocks = false);
    // The first column of the first row. A statement that writes (a procedure
    // that changes rows) is refused as execute's are; a failing read keeps its text.
    static QVariant scalar(const QString& record, Connection& c, const QString& sql, const QVariantMap& params = {},
                           bool waitForLocks = false);
    static QVariant scalar(Connection& c, const QString& sql, const QVariantMap& params = {},
                           bool waitForLocks = false);
    // What a person is told when another user's change holds the row.
    static QString conflictText();
    // Why a write that waits for another user keeps the window waiting (shown
    // only while one is waited for).
    static QString lockWaitText();
    // The next value of a generator ("SELECT GEN_ID(<gen>, 1) FROM RDB$DATABASE").
    static qint64 nextGeneratorValue(Connection& c, const QString& generator);

    // ---- state ----
    State state() const { return state_; }
    bool isEditing() const { return state_ == Edit || state_ == Insert; }
    bool modified() const;          // the current edit changed a value
    bool canModify() const;         // live and has somewhere to write
    // A row may be being typed: in Edit or Insert, or with bound editors whose
    // typed text checkBrowseMode() writes first.
    bool hasPendingEdit() const { return isEditing() || !editors_.isEmpty(); }

    // ---- navigation ----
    // A dataset without fetch-all reads its first rows on open and the rest as
    // they are needed (a move past them, a locate, a grid scrolling down); the
    // read stays open in a read-only read-committed transaction meanwhile.
    // The number of rows: exact, so it reads every row not read yet. Screens
    // that only show a count use exactCount().
    int recordCount() const;
    // Rows read so far, and whether the server holds more.
    int fetchedCount() const { return int(rows_.size()); }
    bool hasMoreRows() const;
    // Reads up to `count` more rows (grids, as they scroll).
    void fetchMore(int count);
    // The number of rows as recordCount() gives it, without reading them: while
    // rows remain unread, a count statement once per read tells how many.
    int exactCount();
    // Hands every row's values to `fn` in order without keeping the rows not read
    // yet (exports): those in memory first, then the rest through a read of its
    // own, so that the rows, the open read and the position stay as they are.
    void forEachRow(const std::function<void(const QVariantList&)>& fn) const;
    bool isEmpty() const { return rows_.empty(); }
    int row() const { return cur_; }                  // -1 when empty
    int recNo() const { return cur_ + 1; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int delta);
    void moveTo(int row);
    // Moves to the first row whose column equals the value; false (and no move)
    // when none. Options: text compared without regard to case, or as a prefix.
    bool locate(const QString& column, const QVariant& value, bool caseInsensitive = false,
                bool partial = false);
    bool locate(const QStringList& columns, const QVariantList& values, bool caseInsensitive = false,
                bool partial = false);
    int findRow(const QString& column, const QVariant& value) const; // -1 when none

    // ---- columns ----
    int columnCount() const { return int(columns_.size()); }
    const DatasetColumn& column(int index) const { return columns_[size_t(index)]; }
    QStringList columnNames() const;
    int columnIndex(const QString& name) const;       // -1 when none
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    // Settings of a column from the definition, or null.
    const ColumnDef* columnDef(const QString& name) const;
    QString caption(const QString& column) const;     // the settings' caption or the name

    // ---- values of the current row ----
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    QVariant oldValue(const QString& column) const;   // before the current edit
    bool isNull(const QString& column) const;
    QString asString(const QString& column) const;    // null = ""
    static QString textOf(const QVariant& v);         // a value as asString gives it
    int asInt(const QString& column) const;           // null = 0
    qint64 asInt64(const QString& column) const;
    double asDouble(const QString& column) const;
    QDate asDate(const QString& column) const;
    QDateTime asDateTime(const QString& column) const;
    bool asBool(const QString& column) const;         // "Y"/"1"/true, or the column's boolTrue
    QByteArray asBytes(const QString& column) const;
    // Writes a value; a browsing row enters Edit first. Throws AppError on an
    // unknown column, a read-only dataset or an inactive one. In Search state the
    // value becomes a search criterion.
    void setValue(const QString& column, const QVariant& value);
    void setValue(int column, const QVariant& value);
    void setNull(const QString& column) { setValue(column, QVariant()); }
    void setBool(const QString& column, bool on);     // stores the column's true/false text
    // A value code has just written to the database for the current row by a
    // statement of its own: the row and, while it is being edited, its original
    // value take it, so that the next post neither writes it again nor finds it
    // changed by another user. Other typed values stay pending.
    void setStoredValue(const QString& column, const QVariant& value);

    // Values of any row (grids, exports) without moving.
    QVariant rowValue(int row, int column) const;
    QVariant rowValue(int row, const QString& column) const;
    // Display text of a value by the column's display format.
    QString displayText(int row, int column) const;
    // A value as a grid shows it under a column's display format (dates MM/dd/yyyy);
    // an exact numeric comes as its decimal text.
    static QString displayTextOf(const QVariant& v, const QString& format = {}, bool exactNumeric = false);

    // ---- editing ----
    void edit();
    void insert();                  // the new row goes before the current one
    void append();                  // the new row goes at the end
    void post();
    void cancel();
    // Deletes the current row: the delete prompt (if any) first, No = Abort.
    void remove();
    // The two ways of settling the row being typed (bound editors' text written
    // first). checkBrowseMode: leaving the row keeps what was typed; a changed
    // row is saved, a new or edited row nobody wrote into is dropped.
    void checkBrowseMode();
    // saveForDetail: the row is to have rows added under it, so a new row is
    // saved even untouched; otherwise as checkBrowseMode. True when there is a
    // saved row to add under. Throws when refused. insert() and append() of a
    // detail do this for its masters; code adding rows that refer to this one
    // by other means calls it.
    bool saveForDetail();

    // ---- events for rules ----
    DatasetEvent beforeOpen, afterOpen, beforeClose, afterClose;
    DatasetEvent beforeInsert, onNewRecord, afterInsert;
    DatasetEvent beforeEdit, afterEdit;
    DatasetEvent beforePost, afterPost;
    DatasetEvent beforeCancel, afterCancel;
    DatasetEvent beforeDelete, afterDelete;
    DatasetEvent beforeScroll, afterScroll;
    DatasetEvent beforeRefresh, afterRefresh;

    // ---- master / detail ----
    Dataset* master() const;        // resolves def().master by name
    void setMaster(Dataset* master, const QList<LinkPair>& links);
    QList<Dataset*> details() const;

    // ---- lookup link (this dataset serves a lookup combo of the key source) ----
    Dataset* keySource() const;
    void setKeySource(Dataset* source, const QList<LinkPair>& links, const QString& description = {});
    QString lookupKeyColumn() const;       // this dataset's key column of the link
    QString sourceKeyColumn() const;       // the key source's column it fills
    QString lookupDescriptionColumn() const;
    QString sourceDescriptionColumn() const;
    // Moves to the row matching the key source's current key (no move when none).
    void syncToKeySource();
    // Writes the key (and description) of `row` into the key source's current row.
    void chooseLookupRow(int row);

    // ---- controls ----
    // A bound control with typed text not yet written registers a flush; post,
    // checkBrowseMode and search flush every editor first.
    void addEditor(QObject* editor, std::function<void()> flush);
    void removeEditor(QObject* editor);
    void flushEditors();
    // True while a row is being deleted (from the prompt to the end of the delete).
    bool deleting() const { return deleting_; }
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }
    // Disables for its lifetime. A failure of the re-sync at the end (a detail
    // that cannot be read) goes to the standard error box: a destructor cannot throw.
    class ControlsGuard {
    public:
        explicit ControlsGuard(Dataset* ds) : ds_(ds) { if (ds_) ds_->disableControls(); }
        ~ControlsGuard();
        ControlsGuard(const ControlsGuard&) = delete;
        ControlsGuard& operator=(const ControlsGuard&) = delete;
    private:
        QPointer<Dataset> ds_;
    };

    // ---- ordering (grid titles) ----
    const QList<OrderingDef>& orderings() const { return def_.orderings; }
    int currentOrder() const { return order_; }       // 1-based entry, 0 = none
    bool orderDescending() const { return orderDesc_; }
    // Applies an ordering entry (re-reads, keeps the current key).
    void setOrder(int entry, bool descending = false);
    // The entry whose column is `column` (1-based), 0 when none.
    int orderingForColumn(const QString& column) const;
    // A title click: ascending, or descending when already ascending on it.
    bool toggleOrderByColumn(const QString& column);

    // ---- search mode ----
    void enterSearch();               // Search state; controls show the criteria
    void applySearch();               // re-reads with the criteria, Browse
    void cancelSearch();              // clears the criteria, re-reads the full set
    void clearSearch() { cancelSearch(); }
    bool hasSearchCriteria() const { return !criteria_.isEmpty(); }
    QVariant searchValue(const QString& column) const;
    void setSearchValue(const QString& column, const QVariant& value);

    // ---- client filter (case-insensitive when the definition says so) ----
    // Rows for which the predicate is false are hidden; null clears it.
    void setFilter(std::function<bool(const Dataset&, int row)> predicate);
    // Keeps rows whose column starts with (or equals) the text.
    void setFilterText(const QString& column, const QString& text, bool partial = true);
    void clearFilter() { setFilter(nullptr); }
    bool isFiltered() const { return bool(filter_); }

signals:
    void stateChanged(Dataset::State state);
    void currentRowChanged(int row);          // moved to another row
    void rowValuesChanged(int row);           // values of a row changed (edit, post, cancel)
    void valueChanged(int row, int column);   // one value written
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowsFetched(int first, int last);    // rows read on demand, added at the end
    void dataReset();                         // open, close, refresh, order, search, enable
    // Sent before the change that the signal above reports (grid models).
    void aboutToInsertRow(int row);
    void aboutToRemoveRow(int row);
    void aboutToReset();
    void deletingChanged(bool deleting);

private:
    friend class DatasetRegistry;
    struct Impl;
    std::unique_ptr<Impl> d;

    using Row = QVector<QVariant>;

    DatasetDef def_;
    Connection* conn_ = nullptr;
    DatasetRegistry* registry_ = nullptr;
    State state_ = Inactive;
    std::vector<Row> rows_;
    std::vector<DatasetColumn> columns_;
    QHash<QString, int> colIndex_; // upper-case name -> index
    std::vector<const ColumnDef*> colDefs_; // settings per column (null when none)
    void indexColumnDefs();
    const ColumnDef* columnDefAt(int column) const
    {
        return column >= 0 && size_t(column) < colDefs_.size() ? colDefs_[size_t(column)] : nullptr;
    }
    QVariantMap params_;           // upper-case name -> value
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    Row editOld_;                  // values before the current edit
    QVector<bool> editChanged_;    // columns written during the current edit
    bool modified_ = false;        // written since the edit began (new-row defaults excluded)
    bool initializing_ = false;    // inside the making of a new row
    int disabled_ = 0;
    bool pendingReset_ = false;
    bool pendingSync_ = false;
    bool pendingSyncAll_ = false;  // a re-read of the details (not only on a new key) is due
    int order_ = 0;
    bool orderDesc_ = false;
    QVariantMap criteria_;         // column (upper) -> search value
    QVariantMap searchEdit_;       // criteria being typed in Search state
    QVariantList lastMasterValues_;

    mutable QPointer<Dataset> master_;
    mutable bool masterExplicit_ = false;
    bool masterLost_ = false;
    mutable QList<LinkPair> masterLinks_;
    QList<QPointer<Dataset>> details_;
    mutable QPointer<Dataset> keySource_;
    mutable bool keySourceExplicit_ = false;
    mutable QList<LinkPair> lookupLinks_;
    mutable QString lookupDescription_;
    QList<QPointer<Dataset>> lookups_;    // datasets for which this is the key source
    std::function<bool(const Dataset&, int)> filter_;
    QList<QPair<QPointer<QObject>, std::function<void()>>> editors_;
    bool deleting_ = false;
    bool flushing_ = false;
    // Rows are being added or taken away: views told of it may move their current
    // index meanwhile, and such moves must not reach this dataset.
    int shaping_ = 0;
    struct Shaping;

    void init();
    void watchConnection();
    void releaseStatements();
    QMetaObject::Connection connWatch_;
    QMetaObject::Connection detachWatch_;
    void setState(State s);
    void emitReset();
    void emitAboutToReset();
    void emitCurrent();
    void emitRowValues(int row);
    void fireAfterScroll();
    void syncDetails(bool onlyIfKeyChanged);
    void syncLookups(int changedColumn = -1);
    void masterChanged(bool onlyIfKeyChanged);
    QVariantList masterValues() const;
    void readRows();
    // The values of the select's parameters, in order (`master`: the master's
    // values when the caller has them already).
    QVariantList selectValues(const QVariantList* master = nullptr) const;
    // Reads on until `count` rows are in memory (all with -1) or none remain;
    // `notify` sends rowsFetched for them.
    void fetchRows(int count, bool notify = true) const;
    void endFetch() const;
    // Ends the read as a lost connection does: the next fetch reads on anew.
    void cutFetch() const;
    void fetchOn(int count) const;
    void readAgain() const;
    bool startReadPast(fbx::Statement& st, fbx::Transaction& tr, QSet<QString>* inMemory) const;
    QList<int> keyColumnIndexes() const;
    static QString rowKeyText(const Row& row, const QList<int>& keyCols);
    int countRows();
    void readRowsOnce();
    static int executeOnce(Connection& c, const QString& sql, const QVariantMap& params, bool waitForLocks);
    static QVariant scalarOnce(Connection& c, const QString& sql, const QVariantMap& params, bool waitForLocks);
    // A conflict with another user's write, in the user's words (other errors as they are).
    static DbError conflictInUserWords(const DbError& e);
    // Any server error of a write, in the program's words naming the record (the
    // server's own text never reaches a person).
    DbError writeErrorInUserWords(const DbError& e) const;
    static DbError refusalInUserWords(const DbError& e, const QString& record, bool deleting, bool typingKept);
    QString buildSelect(QVariantList* values) const;
    QString columnSqlExpr(int column) const;
    QString updateTable() const;
    QStringList effectiveKeys() const;
    bool isWritable(int column) const;
    int columnIndexOrThrow(const QString& name) const;
    void insertAt(bool append);
    void postInsert();
    void postUpdate();
    void refetchRow(int row);
    QVariant cell(int row, int column) const;
    QVariant loadedBlob(const QVariant& v) const;
    enum class KeyRead { Found, Gone, Unknown };
    KeyRead readRowByKey(int row, Row& out);
    int runWrite(const QString& positionalSql, const QVariantList& values);
    int runNamedWrite(const QString& namedSql, const Row& current, const Row& old);
    bool masterBlocksRows() const;
    QVariant toStored(int column, const QVariant& v) const;
    void leaveRow();
    void moveToRow(int row, bool adjustForCancel);
    void requery(bool keepKey);
    void refreshBy(const std::function<void()>& reread);
    void rereadCurrentRow();
    void checkOpen() const;
    void checkWritable() const;
};

#include "DatasetRegistry.h"
