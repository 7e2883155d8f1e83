#include "DatasetReader.h"

#include "Connection.h"
#include "Dataset.h"
#include "DatasetPrivate.h"
#include "DatasetTransactions.h"
#include "DatasetValues.h"
#include "Errors.h"

using namespace dsvalue;
using namespace dstx;
using namespace dsread;

// ======================= open / close =======================

void Dataset::open()
{
    if (isOpen())
        return;
    beforeOpen(*this);
    if (isOpen())
        return;
    Dataset* m = master();   // registers this dataset with its master
    Q_UNUSED(m);
    Dataset* ks = keySource(); // and with its key source
    emitAboutToReset();
    try {
        readRows();
    } catch (...) {
        rows_.clear();
        emitReset();
        throw;
    }
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    if (ks && ks->isOpen() && ks->cur_ >= 0 && !rows_.empty()) {
        fetchRows(-1, false);
        QStringList cols;
        QVariantList vals;
        for (const LinkPair& l : lookupLinks_) {
            cols << stripQualifier(l.column);
            vals << ks->value(stripQualifier(l.otherColumn));
        }
        for (int i = 0; i < int(rows_.size()); ++i) {
            bool all = true;
            for (int k = 0; k < cols.size() && all; ++k) {
                const int ci = columnIndex(cols[k]);
                all = ci >= 0 && valuesMatch(rows_[size_t(i)][ci], vals[k], false, false);
            }
            if (all) {
                cur_ = i;
                break;
            }
        }
    }
    setState(Browse);
    emitReset();
    afterOpen(*this);
    fireAfterScroll();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // A row being typed (here or in a detail) is posted first, as leaving it
    // would; a refusal throws and the dataset stays open with what was typed.
    if (state_ != Search) {
        leaveRow();
        if (!isOpen())
            return;
    }
    beforeClose(*this);
    if (!isOpen())
        return;
    criteria_.clear();
    d->dirty = true;
    searchEdit_.clear();
    emitAboutToReset();
    endFetch();
    rows_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    editOld_.clear();
    modified_ = false;
    setState(Inactive);
    emitReset();
    afterClose(*this);
    syncDetails(false);
}

void Dataset::requery(bool keepKey)
{
    QVariantList key;
    // Only a re-read that keeps the row looks for its key (a master's move does not).
    const QStringList keys = keepKey ? effectiveKeys() : QStringList();
    const int oldRow = cur_;
    if (keepKey && cur_ >= 0)
        for (const QString& k : keys)
            key << value(k);
    emitAboutToReset();
    try {
        readRows();
    } catch (...) {
        cur_ = rows_.empty() ? -1 : 0;
        emitReset();
        throw;
    }
    int row = rows_.empty() ? -1 : 0;
    if (keepKey && oldRow >= 0 && !rows_.empty()) {
        int found = -1;
        if (!keys.isEmpty() && columnIndex(keys.first()) >= 0) {
            for (int i = 0; found < 0; ++i) {
                if (i >= int(rows_.size()))
                    fetchRows(i + kMoreRows, false);
                if (i >= int(rows_.size()))
                    break;
                bool all = true;
                for (int k = 0; k < keys.size() && all; ++k) {
                    const int ci = columnIndex(keys[k]);
                    all = ci >= 0 && valuesMatch(rows_[size_t(i)][ci], key.value(k), false, false);
                }
                if (all)
                    found = i;
            }
        }
        row = found >= 0 ? found : qMin(oldRow, int(rows_.size()) - 1);
    }
    cur_ = row;
    bof_ = cur_ <= 0;
    eof_ = rows_.empty();
    emitReset();
}

void Dataset::refresh() { refreshBy([this] { requery(true); }); }

void Dataset::refreshCurrentRow() { refreshBy([this] { rereadCurrentRow(); }); }

// A refresh around `reread`: pending edits posted first, the refresh events, then
// the scroll with the details following.
void Dataset::refreshBy(const std::function<void()>& reread)
{
    if (!isOpen())
        return;
    if (state_ == Search)
        cancelSearch();
    checkBrowseMode();
    beforeRefresh(*this);
    reread();
    afterRefresh(*this);
    fireAfterScroll();
}

void Dataset::rereadCurrentRow()
{
    if (cur_ >= 0 && cur_ < int(rows_.size())) {
        Row r;
        // A server that went away: attach again and read once more, as every read does.
        switch (withReconnect(conn_, [&] { return readRowByKey(cur_, r); })) {
        case KeyRead::Found:
            rows_[size_t(cur_)] = r;
            emitRowValues(cur_);
            break;
        case KeyRead::Gone: {
            const int gone = cur_;
            if (!disabled_)
                emit aboutToRemoveRow(gone);
            rows_.erase(rows_.begin() + gone);
            cur_ = rows_.empty() ? -1 : qMin(gone, int(rows_.size()) - 1);
            bof_ = cur_ <= 0;
            eof_ = rows_.empty();
            if (disabled_)
                pendingReset_ = true;
            else
                emit rowRemoved(gone);
            break;
        }
        case KeyRead::Unknown:
            break;
        }
    }
}


void Dataset::readRows()
{
    endFetch();
    d->unread = -1;
    if (!conn_)
        throw AppError(QStringLiteral("%1: No connection").arg(def_.name));
    withReconnect(conn_, [this] { readRowsOnce(); });
}

void Dataset::readRowsOnce()
{
    QSqlDatabase& db = conn_->db();
    Dataset* m = master();
    if (d->dirty || m != d->builtFor || !d->select.validFor(db)) {
        const QString named = buildSelect(nullptr);
        d->dirty = false;
        d->builtFor = m;
        if (named != d->selectSql || !d->select.validFor(db)) {
            d->selectNames.clear();
            const QString pos = fbx::positional(named, &d->selectNames);
            d->select.prepare(db, pos);
            d->selectSql = named;
            d->selectWrites = false;
            columns_ = d->select.columns();
            colIndex_.clear();
            for (int i = 0; i < int(columns_.size()); ++i)
                if (!colIndex_.contains(columns_[size_t(i)].name.toUpper()))
                    colIndex_.insert(columns_[size_t(i)].name.toUpper(), i);
            indexColumnDefs();
        }
    }
    rows_.clear();
    cur_ = -1;
    if (masterBlocksRows()) {
        lastMasterValues_.clear(); // "no master row": any master row later differs
        return;
    }
    lastMasterValues_ = masterValues();
    const QVariantList values = selectValues(&lastMasterValues_);
    // Without fetch-all the first rows are read now and the rest on demand, in a
    // read transaction of the dataset's own that stays open meanwhile.
    const bool lazy = !def_.fetchAll && !filter_ && !d->selectWrites;
    if (lazy) {
        try {
            d->readValues = values;
            d->readRows = 0;
            d->fetchTr = readOn(db);
            d->select.execute(*d->fetchTr, values);
            fetchRows(kFirstRows, false);
            return;
        } catch (const DbError& e) {
            endFetch();
            rows_.clear();
            if (e.gdsCode() != kReadOnlyTransaction)
                throw;
            d->selectWrites = true;
        }
    }
    auto run = [&](fbx::Transaction& tr) {
        rows_.clear();
        d->select.execute(tr, values);
        Row r;
        while (d->select.fetch(tr, r))
            rows_.push_back(r);
    };
    // Reads run read-only; a select that writes (a generator, a procedure that
    // updates) is refused there and runs again in a write transaction.
    bool again = d->selectWrites;
    if (!again) {
        try {
            ReadScope rs(db);
            run(*rs.tr);
            rs.done();
        } catch (const DbError& e) {
            if (e.gdsCode() != kReadOnlyTransaction)
                throw;
            again = d->selectWrites = true;
        }
    }
    if (again) {
        fbx::Transaction tr(db, fbx::Transaction::Write);
        run(tr);
        tr.commit();
    }
    if (filter_) {
        std::vector<Row> kept;
        kept.reserve(rows_.size());
        for (int i = 0; i < int(rows_.size()); ++i)
            if (filter_(*this, i))
                kept.push_back(rows_[size_t(i)]);
        rows_.swap(kept);
    }
}

// The values of the select's parameters, in order.

void Dataset::fetchRows(int count, bool notify) const
{
    if (!d->fetchTr && !d->cut)
        return;
    auto* self = const_cast<Dataset*>(this);
    const int before = int(rows_.size());
    struct Tell {
        Dataset* ds;
        int before;
        bool on;
        ~Tell()
        {
            if (!on || int(ds->rows_.size()) <= before)
                return;
            if (ds->disabled_)
                ds->pendingReset_ = true;
            else
                emit ds->rowsFetched(before, int(ds->rows_.size()) - 1);
        }
    } tell{self, before, notify};
    try {
        // A read cut by a lost connection goes on, on the new attachment: the
        // statement runs again with the same values and passes the rows in memory
        // (by key; without one, by how many the first read brought). Rows others
        // added meanwhile before that point come at the end, until a refresh.
        for (bool retried = false;; retried = true) {
            try {
                fetchOn(count);
                return;
            } catch (const DbError& e) {
                if (e.kind() != DbError::ConnectionLost || !conn_)
                    throw;
                cutFetch();
                if (retried || conn_->lost())
                    throw;
                conn_->markLost();
                forgetSharedRead();
            }
        }
    } catch (const DbError& e) {
        if (e.kind() != DbError::ConnectionLost || !d->cut)
            endFetch();
        throw;
    } catch (...) {
        endFetch();
        throw;
    }
}

// Reads rows into memory until `count` (all with -1) or the end of the read.
void Dataset::fetchOn(int count) const
{
    if (!d->fetchTr)
        readAgain();
    if (!d->fetchTr)
        return;
    auto* self = const_cast<Dataset*>(this);
    QList<int> keyCols;
    if (!d->postedKeys.isEmpty())
        keyCols = keyColumnIndexes();
    Row r;
    while (count < 0 || int(rows_.size()) < count) {
        if (!d->select.fetch(*d->fetchTr, r)) {
            endFetch();
            return;
        }
        ++d->readRows;
        if (!keyCols.isEmpty() && d->postedKeys.contains(rowKeyText(r, keyCols)))
            continue; // in memory already (posted here since the read began)
        self->rows_.push_back(r);
        if (d->unread > 0)
            --d->unread;
    }
}

// The columns of the key, or none when a key column is not among the columns.
QList<int> Dataset::keyColumnIndexes() const
{
    QList<int> cols;
    for (const QString& k : effectiveKeys()) {
        const int c = columnIndex(k);
        if (c < 0)
            return {};
        cols << c;
    }
    return cols;
}

QString Dataset::rowKeyText(const Row& row, const QList<int>& keyCols)
{
    QVariantList key;
    for (int c : keyCols)
        key << row.value(c);
    return keyText(key);
}

// Runs the read's statement again with the same values in `st` and passes the
// rows the dataset holds already: by key, or without one by how many the first
// read brought. Returns false when nothing remains after them.
bool Dataset::startReadPast(fbx::Statement& st, fbx::Transaction& tr, QSet<QString>* inMemory) const
{
    st.execute(tr, d->readValues);
    const QList<int> keyCols = keyColumnIndexes();
    if (!keyCols.isEmpty()) {
        for (const Row& r : rows_)
            inMemory->insert(rowKeyText(r, keyCols));
        return true;
    }
    Row r;
    for (int i = 0; i < d->readRows; ++i)
        if (!st.fetch(tr, r))
            return false;
    return true;
}

void Dataset::readAgain() const
{
    QSqlDatabase& db = conn_->db();
    if (!d->select.validFor(db)) {
        QStringList names;
        d->select.prepare(db, fbx::positional(d->selectSql, &names));
    }
    auto tr = startRead(db);
    const bool more = startReadPast(d->select, *tr, &d->postedKeys);
    d->cut = false;
    d->fetchTr = std::move(tr);
    if (!more)
        endFetch();
}

void Dataset::forEachRow(const std::function<void(const QVariantList&)>& fn) const
{
    checkOpen();
    const int held = int(rows_.size()), cols = columnCount();
    Row values(cols);
    for (int i = 0; i < held; ++i) {
        for (int c = 0; c < cols; ++c)
            values[c] = cell(i, c);
        fn(values);
    }
    if (!hasMoreRows())
        return;
    // The rest through a read of its own: the dataset's rows and read stay as they are.
    fbx::Statement st; // pictures arrive with their row
    std::unique_ptr<fbx::Transaction> tr;
    QSet<QString> inMemory;
    const bool more = withReconnect(conn_, [&] {
        tr.reset(); // a second try: the first one's read went with the old attachment
        QSqlDatabase& db = conn_->db();
        QStringList names;
        st.prepare(db, fbx::positional(d->selectSql, &names));
        tr = std::make_unique<fbx::Transaction>(db, fbx::Transaction::Read);
        inMemory.clear();
        return startReadPast(st, *tr, &inMemory);
    });
    if (more) {
        const QList<int> keyCols = inMemory.isEmpty() ? QList<int>() : keyColumnIndexes();
        while (st.fetch(*tr, values))
            if (keyCols.isEmpty() || !inMemory.contains(rowKeyText(values, keyCols)))
                fn(values);
    }
    tr->commit();
}

void Dataset::cutFetch() const
{
    if (!d->fetchTr)
        return;
    endFetch();
    d->cut = true;
}

void Dataset::endFetch() const
{
    d->postedKeys.clear();
    d->cut = false;
    if (!d->fetchTr)
        return;
    d->fetchTr.reset(); // ends the transaction unless a sync of details still shares it
}

bool Dataset::hasMoreRows() const { return d->fetchTr || d->cut; }

int Dataset::recordCount() const
{
    fetchRows(-1);
    return int(rows_.size());
}

void Dataset::fetchMore(int count)
{
    if (count > 0)
        fetchRows(int(rows_.size()) + count);
}

int Dataset::exactCount()
{
    if (!hasMoreRows())
        return int(rows_.size());
    // Counted once per read: rows added and deleted here change the rows in
    // memory, so the count follows them, as a full read would.
    if (d->unread < 0) {
        const int pending = state_ == Insert ? 1 : 0;
        d->unread = std::max(0, countRows() - (int(rows_.size()) - pending));
    }
    return int(rows_.size()) + d->unread;
}

// The rows of the select as the server holds them now, by a count statement.
int Dataset::countRows()
{
    QString sql = buildSelect(nullptr);
    // A count needs no order: a closing ORDER BY goes (one with brackets stays,
    // since it may belong to a sub-select).
    const qsizetype order = sql.lastIndexOf(QLatin1String("\nORDER BY "));
    if (order >= 0 && !sql.mid(order).contains(QLatin1Char(')')))
        sql.truncate(order);
    QStringList names;
    const QString pos = fbx::positional(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(sql), &names);
    QSqlDatabase& db = conn_->db();
    if (pos != d->countSql || !d->count.validFor(db)) {
        d->count.prepare(db, pos);
        d->countSql = pos;
    }
    fbx::Transaction tr(db, fbx::Transaction::Read);
    d->count.execute(tr, selectValues());
    Row r;
    const int n = d->count.fetch(tr, r) ? int(r.value(0).toLongLong()) : 0;
    while (d->count.fetch(tr, r)) {
    }
    tr.commit();
    return n;
}



// The bytes of a picture not read yet (a plain value is returned as it is).
QVariant Dataset::loadedBlob(const QVariant& v) const
{
    if (!isBlobRef(v) || !conn_)
        return v;
    ReadScope rs(conn_->db());
    const QByteArray bytes = fbx::readBlob(*rs.tr, v.value<fbx::BlobRef>());
    rs.done();
    return bytes;
}

// A value of a row, a picture read now for this row alone and kept. A picture
// replaced meanwhile is gone with its old row version: the row is read again.
QVariant Dataset::cell(int row, int column) const
{
    const QVariant& v = rows_[size_t(row)][column];
    if (!isBlobRef(v))
        return v;
    auto* self = const_cast<Dataset*>(this);
    QVariant loaded;
    try {
        loaded = loadedBlob(v);
    } catch (const DbError&) {
        Row fresh;
        if (self->readRowByKey(row, fresh) != KeyRead::Found)
            throw;
        self->rows_[size_t(row)] = fresh;
        loaded = loadedBlob(fresh.value(column));
    }
    self->rows_[size_t(row)][column] = loaded;
    return loaded;
}

