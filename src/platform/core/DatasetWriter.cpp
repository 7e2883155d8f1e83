#include "DatasetWriter.h"

#include "Connection.h"
#include "Dataset.h"
#include "DatasetPrivate.h"
#include "DatasetTransactions.h"
#include "DatasetValues.h"
#include "Errors.h"
#include "FieldLabels.h"
#include "UiService.h"

using namespace dsvalue;
using namespace dstx;
using dssql::hasTopLevelWhere;

// ======================= editing =======================

void Dataset::checkBrowseMode()
{
    flushEditors();
    if (state_ == Search) {
        cancelSearch();
        return;
    }
    if (!isEditing())
        return;
    if (modified_)
        post();
    else
        cancel();
}

bool Dataset::saveForDetail()
{
    if (state_ == Insert)
        post();
    else if (state_ != Search && hasPendingEdit())
        checkBrowseMode();
    return state_ == Browse && cur_ >= 0 && !rows_.empty();
}

void Dataset::edit()
{
    if (isEditing())
        return;
    checkOpen();
    if (state_ == Search)
        throw AppError(QStringLiteral("%1: Cannot edit in search mode").arg(def_.name));
    checkWritable();
    if (rows_.empty()) {
        append();
        return;
    }
    beforeEdit(*this);
    if (isEditing() || rows_.empty() || cur_ < 0)
        return;
    editOld_ = rows_[size_t(cur_)];
    editChanged_.fill(false, int(columns_.size()));
    modified_ = false;
    setState(Edit);
    afterEdit(*this);
}

void Dataset::insert() { insertAt(false); }

void Dataset::append() { insertAt(true); }

void Dataset::insertAt(bool append)
{
    checkOpen();
    // A detail row needs its master's row: with none there is nothing to add to.
    if (Dataset* m = master(); m && (!m->isOpen() || m->rows_.empty() || m->cur_ < 0))
        return;
    // A row added under one not saved yet saves that one first (its own master
    // before it), as leaving it would; a refusal throws and no new row starts. A
    // new master row is saved even untouched: the new row is to belong to it.
    {
        QList<Dataset*> chain;
        for (Dataset* m = master(); m && !chain.contains(m); m = m->master())
            chain.prepend(m);
        for (Dataset* m : chain)
            m->saveForDetail();
        if (Dataset* m = master(); m && (!m->isOpen() || m->rows_.empty() || m->cur_ < 0))
            return;
    }
    if (state_ == Search)
        throw AppError(QStringLiteral("%1: Cannot insert in search mode").arg(def_.name));
    checkWritable();
    // Only a row being edited is settled first: in browse the one pending editor is
    // the control whose typing starts this row (an empty list's edit() appends),
    // and flushing it here would post its first character as a row of its own.
    if (state_ != Browse)
        checkBrowseMode();
    beforeInsert(*this);
    checkOpen();
    if (state_ != Browse)
        checkBrowseMode(); // a handler may have left this dataset editing
    if (append)
        fetchRows(-1); // the end of the list
    const int pos = append || cur_ < 0 ? int(rows_.size()) : cur_;
    const int oldCur = cur_;
    {
        Shaping shaping(this);
        if (!disabled_)
            emit aboutToInsertRow(pos);
        rows_.insert(rows_.begin() + pos, Row(int(columns_.size())));
        cur_ = pos;
        editOld_ = Row(int(columns_.size()));
        editChanged_.fill(false, int(columns_.size()));
        modified_ = false;
        initializing_ = true;
        state_ = Insert;
        if (disabled_)
            pendingReset_ = true;
        else
            emit rowInserted(pos);
    }
    try {
        if (!def_.generatorColumn.isEmpty() && !def_.generator.isEmpty() && conn_) {
            const int gi = columnIndex(def_.generatorColumn);
            if (gi >= 0)
                setValue(gi, nextGeneratorValue(*conn_, def_.generator));
        }
        onNewRecord(*this);
        // The master's key wins over what the new-row handler wrote.
        if (Dataset* m = master()) {
            const QVariantList mv = masterValues();
            for (int i = 0; i < masterLinks_.size(); ++i) {
                const int ci = columnIndex(stripQualifier(masterLinks_[i].column));
                if (ci >= 0 && m->cur_ >= 0)
                    setValue(ci, mv.value(i));
            }
        }
    } catch (...) {
        initializing_ = false;
        if (state_ == Insert && cur_ >= 0 && cur_ < int(rows_.size())) {
            Shaping shaping(this);
            if (!disabled_)
                emit aboutToRemoveRow(cur_);
            rows_.erase(rows_.begin() + cur_);
            const int removed = cur_;
            cur_ = rows_.empty() ? -1 : qBound(0, oldCur, int(rows_.size()) - 1);
            state_ = Browse;
            if (disabled_)
                pendingReset_ = true;
            else
                emit rowRemoved(removed);
        }
        throw;
    }
    initializing_ = false;
    modified_ = false;
    state_ = Browse; // so that setState reports the change
    setState(Insert);
    afterInsert(*this);
    fireAfterScroll();
}

void Dataset::post()
{
    flushEditors();
    if (state_ == Search) {
        applySearch();
        return;
    }
    if (!isEditing())
        return;
    // A row whose own rules post or move its master is posted once: the master's
    // leaving of its row must not post (and re-run the rules of) this row again.
    if (d->posting)
        return;
    struct Posting {
        bool& f;
        ~Posting() { f = false; }
    } posting{d->posting};
    d->posting = true;
    // Required columns are checked here, before anything reaches the server.
    for (const ColumnDef& c : def_.columns) {
        if (!c.required)
            continue;
        const int i = columnIndex(c.name);
        if (i >= 0 && isBlank(rows_[size_t(cur_)][i]))
            throw AppError(QStringLiteral("Field '%1' must have a value").arg(fieldlabels::of(*this, c.name)));
    }
    beforePost(*this);
    if (!isEditing())
        return;
    const bool wasInsert = state_ == Insert;
    if (wasInsert)
        postInsert();
    else
        postUpdate();
    editOld_.clear();
    modified_ = false;
    setState(Browse);
    d->posting = false; // the after-post rules may edit and post this row again
    emitRowValues(cur_);
    {
        SharedRead shared(conn_);
        syncDetails(!wasInsert);
        syncLookups();
    }
    afterPost(*this);
}

void Dataset::postInsert()
{
    const Row& r = rows_[size_t(cur_)];
    if (!def_.insertSql.isEmpty()) {
        runNamedWrite(def_.insertSql, r, editOld_);
    } else {
        const QString table = updateTable();
        if (table.isEmpty())
            throw AppError(QStringLiteral("%1: No table to insert into").arg(def_.name));
        QStringList cols, marks;
        QVariantList values;
        for (int i = 0; i < int(columns_.size()); ++i) {
            if (!isWritable(i))
                continue;
            if (r[i].isNull() && !(i < editChanged_.size() && editChanged_[i]))
                continue;
            cols << quoteIdent(columns_[size_t(i)].baseName);
            marks << QStringLiteral("?");
            values << r[i];
        }
        QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(table.toUpper()))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdent(table.toUpper()), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        runWrite(sql, values);
    }
    refetchRow(cur_);
}

void Dataset::postUpdate()
{
    const Row& r = rows_[size_t(cur_)];
    if (!def_.updateSql.isEmpty()) {
        runNamedWrite(def_.updateSql, r, editOld_);
    } else {
        const QString table = updateTable();
        if (table.isEmpty())
            throw AppError(QStringLiteral("%1: No table to update").arg(def_.name));
        QStringList sets, stillAsRead;
        QVariantList values, oldValues;
        for (int i = 0; i < int(columns_.size()); ++i) {
            if (!isWritable(i) || !(i < editChanged_.size() && editChanged_[i]))
                continue;
            const QVariant& o = editOld_.value(i);
            if ((o.isNull() && r[i].isNull()) || (!o.isNull() && !r[i].isNull() && o == r[i]))
                continue; // written back to what it was
            const QString col = quoteIdent(columns_[size_t(i)].baseName);
            sets << col + QStringLiteral(" = ?");
            values << r[i];
            // Optimistic: a column another user changed since it was read is not
            // overwritten. Blobs cannot be compared and are written as they are.
            if (!columns_[size_t(i)].textBlob && !columns_[size_t(i)].binaryBlob) {
                stillAsRead << col + QStringLiteral(" IS NOT DISTINCT FROM ?");
                oldValues << o;
            }
        }
        if (sets.isEmpty()) {
            refetchRow(cur_); // nothing to write, but the row shows what the database holds
            return;
        }
        QStringList where;
        for (const QString& k : effectiveKeys()) {
            const int ki = columnIndex(k);
            if (ki < 0)
                throw AppError(QStringLiteral("%1: Key column %2 not found").arg(def_.name, k));
            const QVariant kv = editOld_.value(ki);
            if (kv.isNull()) {
                where << quoteIdent(columns_[size_t(ki)].baseName) + QStringLiteral(" IS NULL");
            } else {
                where << quoteIdent(columns_[size_t(ki)].baseName) + QStringLiteral(" = ?");
                values << kv;
            }
        }
        if (where.isEmpty())
            throw AppError(QStringLiteral("%1: No key to update by").arg(def_.name));
        where << stillAsRead;
        values << oldValues;
        const int n = runWrite(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(quoteIdent(table.toUpper()), sets.join(QStringLiteral(", ")),
                                        where.join(QStringLiteral(" AND "))),
                               values);
        // No row matched: another user changed one of these columns, or deleted the
        // row. Saying so keeps the typed values instead of dropping them as if saved.
        if (n == 0)
            throw AppError(QStringLiteral("This record was changed by another user. Your changes are kept on "
                                          "screen; refresh to see theirs."));
    }
    refetchRow(cur_);
}

void Dataset::rereadBeforeWrite()
{
    if (state_ != Browse || cur_ < 0)
        return;
    refetchRow(cur_);
    emitRowValues(cur_);
}

// Reads the posted row back so that values written by triggers show.
void Dataset::refetchRow(int row)
{
    // While the read goes on it may bring the posted row a second time.
    if (hasMoreRows() && row >= 0) {
        const QList<int> keyCols = keyColumnIndexes();
        if (!keyCols.isEmpty())
            d->postedKeys.insert(rowKeyText(rows_[size_t(row)], keyCols));
    }
    try {
        Row r;
        if (readRowByKey(row, r) == KeyRead::Found)
            rows_[size_t(row)] = r;
    } catch (const Abort&) {
        throw;
    } catch (...) {
        // The client values stand when the row cannot be read back.
    }
}

// The row with the key of `row` as the server holds it now; Unknown when there
// is no key to read by or the key matches several rows. Throws on a failed read.
Dataset::KeyRead Dataset::readRowByKey(int row, Row& out)
{
    const QStringList keys = effectiveKeys();
    if (keys.isEmpty() || row < 0 || !conn_)
        return KeyRead::Unknown;
    QStringList preds;
    QVariantList values;
    for (const QString& k : keys) {
        const int ki = columnIndex(k);
        if (ki < 0 || rows_[size_t(row)][ki].isNull())
            return KeyRead::Unknown;
        preds << columnSqlExpr(ki) + QStringLiteral(" = ?");
        values << rows_[size_t(row)][ki];
    }
    QString sql = def_.select.trimmed();
    QStringList all;
    if (!def_.where.trimmed().isEmpty())
        all << QLatin1Char('(') + def_.where.trimmed() + QLatin1Char(')');
    all << preds;
    // As in buildSelect: a WHERE of a sub-select (a computed column) does not count.
    const bool hasWhere = def_.where.trimmed().isEmpty() && hasTopLevelWhere(sql);
    sql += (hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + all.join(QStringLiteral(" AND "));
    QStringList names;
    const QString pos = fbx::positional(sql, &names);
    // Parameters of the where part come first; key values follow their "?".
    QVariantList bound;
    for (const QString& n : names)
        bound << params_.value(n);
    bound << values;
    QSqlDatabase& db = conn_->db();
    if (pos != d->refetchSql || !d->refetch.validFor(db)) {
        d->refetch.prepare(db, pos);
        d->refetchSql = pos;
    }
    if (int(d->refetch.columns().size()) != int(columns_.size()))
        return KeyRead::Unknown;
    fbx::Transaction tr(db, fbx::Transaction::Read);
    d->refetch.execute(tr, bound);
    Row extra;
    const bool got = d->refetch.fetch(tr, out);
    const bool more = got && d->refetch.fetch(tr, extra);
    while (more && d->refetch.fetch(tr, extra)) {
    }
    tr.commit();
    if (!got)
        return KeyRead::Gone;
    return more ? KeyRead::Unknown : KeyRead::Found;
}

void Dataset::cancel()
{
    if (state_ == Search) {
        cancelSearch();
        return;
    }
    if (!isEditing())
        return;
    beforeCancel(*this);
    if (!isEditing())
        return;
    if (state_ == Insert) {
        const int removed = cur_;
        {
            Shaping shaping(this);
            if (!disabled_)
                emit aboutToRemoveRow(removed);
            rows_.erase(rows_.begin() + removed);
            cur_ = rows_.empty() ? -1 : qMin(removed, int(rows_.size()) - 1);
            editOld_.clear();
            modified_ = false;
            state_ = Browse;
            if (disabled_)
                pendingReset_ = true;
            else
                emit rowRemoved(removed);
        }
        state_ = Insert; // so that setState reports the change
        setState(Browse);
        emitCurrent();
        {
            SharedRead shared(conn_);
            syncDetails(false);
            syncLookups();
        }
    } else {
        rows_[size_t(cur_)] = editOld_;
        editOld_.clear();
        modified_ = false;
        setState(Browse);
        emitRowValues(cur_);
        syncLookups();
    }
    afterCancel(*this);
}

void Dataset::remove()
{
    if (!isOpen() || rows_.empty() || cur_ < 0)
        return;
    if (state_ == Search)
        return;
    if (state_ == Insert) {
        cancel();
        return;
    }
    checkWritable();
    deleting_ = true;
    emit deletingChanged(true);
    struct EndDeleting {
        Dataset* ds;
        ~EndDeleting()
        {
            ds->deleting_ = false;
            emit ds->deletingChanged(false);
        }
    } endDeleting{this};
    if (!def_.deletePrompt.isEmpty()
        && !ui().confirmYesNo(def_.deletePrompt.join(QLatin1Char('\n')), appTitle()))
        throw Abort();
    if (state_ == Edit)
        cancel();
    beforeDelete(*this);
    if (!isOpen() || rows_.empty() || cur_ < 0)
        return;
    const Row r = rows_[size_t(cur_)];
    if (!def_.deleteSql.isEmpty()) {
        runNamedWrite(def_.deleteSql, r, r);
    } else {
        const QString table = updateTable();
        if (table.isEmpty())
            throw AppError(QStringLiteral("%1: No table to delete from").arg(def_.name));
        QStringList where;
        QVariantList values;
        for (const QString& k : effectiveKeys()) {
            const int ki = columnIndex(k);
            if (ki < 0)
                throw AppError(QStringLiteral("%1: Key column %2 not found").arg(def_.name, k));
            where << quoteIdent(columns_[size_t(ki)].baseName) + QStringLiteral(" = ?");
            values << r[ki];
        }
        if (where.isEmpty())
            throw AppError(QStringLiteral("%1: No key to delete by").arg(def_.name));
        runWrite(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(table.toUpper()), where.join(QStringLiteral(" AND "))),
                 values);
    }
    const int removed = cur_;
    {
        Shaping shaping(this);
        if (!disabled_)
            emit aboutToRemoveRow(removed);
        rows_.erase(rows_.begin() + removed);
        cur_ = rows_.empty() ? -1 : qMin(removed, int(rows_.size()) - 1);
        eof_ = rows_.empty();
        if (disabled_)
            pendingReset_ = true;
        else
            emit rowRemoved(removed);
    }
    afterDelete(*this);
    fireAfterScroll();
}


int Dataset::runWrite(const QString& positionalSql, const QVariantList& values)
{
    if (!conn_)
        throw AppError(QStringLiteral("%1: No connection").arg(def_.name));
    try {
        return withReconnect(conn_, [&] {
            QSqlDatabase& db = conn_->db();
            auto& st = d->writes[positionalSql];
            if (!st)
                st = std::make_unique<fbx::Statement>();
            if (!st->validFor(db))
                st->prepare(db, positionalSql);
            fbx::Transaction tr(db, def_.waitForLocks ? fbx::Transaction::WaitingWrite : fbx::Transaction::Write);
            st->execute(tr, values);
            const int n = st->rowsAffected();
            tr.commit();
            return n;
        });
    } catch (const DbError& e) {
        throw writeErrorInUserWords(e);
    }
}

int Dataset::runNamedWrite(const QString& namedSql, const Row& current, const Row& old)
{
    QStringList names;
    const QString pos = fbx::positional(namedSql, &names);
    QVariantList values;
    for (const QString& n : names) {
        if (n.startsWith(QLatin1String("OLD."))) {
            const int i = columnIndex(n.mid(4));
            values << (i >= 0 && i < old.size() ? loadedBlob(old[i]) : QVariant());
        } else {
            const int i = columnIndex(n);
            if (i >= 0 && i < current.size())
                values << loadedBlob(current[i]);
            else
                values << params_.value(n);
        }
    }
    return runWrite(pos, values);
}

