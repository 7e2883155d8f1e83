/*
 * Builds and runs the dataset's SQL: the select with its master, search and ordering clauses and
 * the values for its parameters, one-off statements and scalars run on a connection that
 * reconnects when lost, and the order, search and client-filter changes that re-read the rows.
 * buildSelect and selectValues work as a pair: the clause names its parameters __M<i> for master
 * links and __S<i> for search criteria, and selectValues maps each name recorded when
 * fbx::positional prepared the statement back to a value. Each such change sets d->dirty, so the
 * next read rebuilds the statement.
 */
#include "DatasetStatement.h"

#include "Connection.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "DatasetPrivate.h"
#include "DatasetTransactions.h"
#include "DatasetValues.h"
#include "Errors.h"
#include "SqlScan.h"

#include <QRegularExpression>

using namespace dsvalue;
using namespace dssql;
using dstx::withReconnect;

// ======================= parameters =======================

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names are stored upper-cased without a leading colon, the form selectValues looks them up
    // by; param() only upper-cases, so it expects the bare name.
    QString n = name.toUpper();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    params_[n] = value;
}

QVariant Dataset::param(const QString& name) const { return params_.value(name.toUpper()); }

QStringList Dataset::paramNames() const { return d->sqlParamNames; }

void Dataset::clearParams() { params_.clear(); }


// The table is found in this order: the one the definition names, then the table the server
// reports for the first key column that has one, then the word after FROM when the select has no
// JOIN, upper-cased. "SELECT * FROM orders o" gives "ORDERS"; when none of these applies, the
// result is empty.
QString Dataset::updateTable() const
{
    if (!def_.updateTable.isEmpty())
        return def_.updateTable;
    // The table of the key column, as the server describes it.
    for (const QString& k : effectiveKeys()) {
        const int i = columnIndex(k);
        if (i >= 0 && !columns_[size_t(i)].table.isEmpty())
            return columns_[size_t(i)].table;
    }
    // A plain "SELECT ... FROM <table>" without joins.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression join(QStringLiteral("\\bJOIN\\b|,\\s*[A-Za-z_]+\\s*(\\bWHERE\\b|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(def_.select);
    if (m.hasMatch() && !def_.select.contains(QRegularExpression(QStringLiteral("\\bJOIN\\b"),
                                                               QRegularExpression::CaseInsensitiveOption)))
        return m.captured(1).toUpper();
    return {};
}

QStringList Dataset::effectiveKeys() const
{
    QStringList keys;
    // The generator column serves as the key only when the definition lists no key columns.
    for (const QString& k : def_.keyColumns) {
        // "TABLE.COL" or "TABLE.COL=OTHER.COL" (a lookup's key)
        const QString left = k.section(QLatin1Char('='), 0, 0);
        keys << stripQualifier(left);
    }
    if (keys.isEmpty() && !def_.generatorColumn.isEmpty())
        keys << stripQualifier(def_.generatorColumn);
    return keys;
}

// The column is writable only when its table is the update table, compared without regard to case.
// An empty update table, or a column with no table (a computed one), makes it read-only.
bool Dataset::isWritable(int column) const
{
    const DatasetColumn& c = columns_[size_t(column)];
    const ColumnDef* cd = columnDef(c.name);
    // A generator column marked read-only is closed to typing, yet its key must
    // reach the server (else a trigger takes another value and the row is lost).
    if (cd && cd->readOnly
        && stripQualifier(def_.generatorColumn).compare(c.name, Qt::CaseInsensitive) != 0)
        return false;
    const QString t = updateTable();
    if (t.isEmpty() || c.table.isEmpty())
        return false;
    return c.table.compare(stripQualifier(t), Qt::CaseInsensitive) == 0;
}

// The column as it can be named in a WHERE clause of the select.
QString Dataset::columnSqlExpr(int column) const
{
    const DatasetColumn& c = columns_[size_t(column)];
    // A computed column, or one with no base name, is referred to by its own quoted name.
    if (c.table.isEmpty() || c.baseName.isEmpty())
        return quoteIdent(c.name);
    // The table's name whole: "DB_USERS" is not the start of "DB_USERS_LEVEL".
    const QRegularExpression re(QStringLiteral("\\b(?:FROM|JOIN)\\s+%1\\b(?:\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_$]*))?")
                                    .arg(QRegularExpression::escape(c.table)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(def_.select);
    // For "FROM DB_USERS u" this gives u and the quoted base name. For "FROM DB_USERS WHERE ..."
    // the word after the table is WHERE, which the keyword list rejects, so the quoted table name
    // is used instead.
    if (m.hasMatch()) {
        const QString alias = m.captured(1);
        static const QStringList keywords = {QStringLiteral("WHERE"), QStringLiteral("JOIN"), QStringLiteral("LEFT"),
                                             QStringLiteral("RIGHT"), QStringLiteral("INNER"), QStringLiteral("OUTER"),
                                             QStringLiteral("FULL"), QStringLiteral("ON"), QStringLiteral("ORDER"),
                                             QStringLiteral("GROUP"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"),
                                             QStringLiteral("UNION"), QStringLiteral("PLAN"), QStringLiteral("ROWS")};
        if (!alias.isEmpty() && !keywords.contains(alias.toUpper()))
            return alias + QLatin1Char('.') + quoteIdent(c.baseName);
        return quoteIdent(c.table) + QLatin1Char('.') + quoteIdent(c.baseName);
    }
    // A table that no FROM or JOIN names is left out: only the base name is returned.
    return quoteIdent(c.baseName);
}

// ======================= SQL =======================

namespace dssql {
bool hasTopLevelWhere(const QString& sql)
{
    return sqlscan::findTopLevel(sql, [&](qsizetype i) { return sqlscan::wordAt(sql, i, QLatin1StringView("WHERE")); }) >= 0;
}
} // namespace dssql

QString Dataset::buildSelect(QVariantList* values) const
{
    QString sql = def_.select.trimmed();
    // Predicates come in this order: the definition's where in brackets, one per master link, one
    // per search criterion; they are joined with AND.
    QStringList preds;
    if (!def_.where.trimmed().isEmpty())
        preds << QLatin1Char('(') + def_.where.trimmed() + QLatin1Char(')');
    QVariantList extra;
    Dataset* m = master();
    if (m) {
        const QVariantList mv = masterValues();
        for (int i = 0; i < masterLinks_.size(); ++i) {
            // The left side is this dataset's column as the link gives it; selectValues supplies
            // the value under __M<i>.
            preds << masterLinks_[i].column.trimmed() + QStringLiteral(" = :__M%1").arg(i);
        }
        Q_UNUSED(mv);
    }
    int si = 0;
    // si counts every criterion, including skipped ones, so each __S number matches that
    // criterion's place in selectValues' critValues, which walks the same map in the same order.
    for (auto it = criteria_.constBegin(); it != criteria_.constEnd(); ++it, ++si) {
        const int idx = columnIndex(it.key());
        if (idx < 0)
            continue;
        const DatasetColumn& c = columns_[size_t(idx)];
        if (c.type == QMetaType::QString)
            // Both sides upper-cased by the database, so that they agree ("ß" stays "ß").
            preds << QStringLiteral("UPPER(%1) STARTING WITH UPPER(:__S%2)").arg(columnSqlExpr(idx)).arg(si);
        else
            preds << QStringLiteral("%1 = :__S%2").arg(columnSqlExpr(idx)).arg(si);
    }
    if (!preds.isEmpty()) {
        // A whole statement set by setSqlText may have its own WHERE; one inside
        // a sub-select (brackets) or a quoted text does not count.
        const bool hasWhere = def_.where.trimmed().isEmpty() && hasTopLevelWhere(sql);
        sql += (hasWhere ? QStringLiteral("\nAND ") : QStringLiteral("\nWHERE ")) + preds.join(QStringLiteral("\nAND "));
    }
    QString order = def_.orderBy.trimmed();
    // order_ is 1-based into the orderings, and 0 means the default orderBy. An ordering with no
    // text for the chosen direction also falls back to the default.
    if (order_ > 0 && order_ <= def_.orderings.size()) {
        const OrderingDef& o = def_.orderings[order_ - 1];
        const QString t = orderDesc_ ? o.descending : o.ascending;
        if (!t.trimmed().isEmpty())
            order = t.trimmed();
    }
    if (!order.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + order;
    Q_UNUSED(values);
    return sql;
}


// Each name recorded at prepare is mapped to its value: "__M2" takes master value 2, "__S0" the
// first criterion, and anything else takes the parameter of that name. An index out of range or an
// unknown name gives a null QVariant. readRowsOnce passes the master values it already holds, so
// master() is not read twice.
QVariantList Dataset::selectValues(const QVariantList* master) const
{
    const QVariantList mv = master ? *master : masterValues();
    QVariantList critValues;
    for (auto it = criteria_.constBegin(); it != criteria_.constEnd(); ++it)
        critValues << it.value();
    QVariantList values;
    for (const QString& n : d->selectNames) {
        if (n.startsWith(QLatin1String("__M")))
            values << mv.value(n.mid(3).toInt());
        else if (n.startsWith(QLatin1String("__S")))
            values << critValues.value(n.mid(3).toInt());
        else
            values << params_.value(n);
    }
    return values;
}


// ======================= statements =======================

int Dataset::execSql()
{
    if (!conn_)
        throw AppError(QStringLiteral("No connection"));
    QStringList names;
    const QString sql = buildSelect(nullptr);
    const QString pos = fbx::positional(sql, &names);
    // Values come from params_ alone.
    QVariantList values;
    for (const QString& n : names)
        values << params_.value(n);
    return runWrite(pos, values);
}

namespace dssql {
QString positionalWithValues(const QString& sql, const QVariantMap& params, QVariantList& values)
{
    // Keys are normalised as setParam does, so ":id" and "Id" both fill :ID; a name that is not
    // among the params binds null.
    QVariantMap up;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        QString k = it.key().toUpper();
        if (k.startsWith(QLatin1Char(':')))
            k.remove(0, 1);
        up.insert(k, it.value());
    }
    QStringList names;
    const QString pos = fbx::positional(sql, &names);
    for (const QString& n : names)
        values << up.value(n);
    return pos;
}
} // namespace dssql

QString Dataset::conflictText()
{
    return QStringLiteral("Another user is changing this record right now, so your change could not be "
                          "saved. Your changes are kept on screen; please try again in a moment.");
}

QString Dataset::lockWaitText()
{
    return QStringLiteral("Please wait: saving, and waiting up to %1 seconds for another user "
                          "changing the same records ...")
        .arg(fbx::Transaction::kLockWaitMs / 1000);
}

DbError Dataset::conflictInUserWords(const DbError& e)
{
    // Only conflicts are reworded; the codes and the server's text are kept.
    if (e.kind() != DbError::Conflict)
        return e;
    // The server says "deadlock"; the user needs to know who holds the row.
    return DbError(conflictText(), e.sqlCode(), e.gdsCode(), e.kind(), e.serverText());
}

namespace {

// The statement's first word, upper-cased ("DELETE", "SELECT", "EXECUTE").
QString firstWord(const QString& sql)
{
    static const QRegularExpression word(QStringLiteral("^\\s*(\\w+)"));
    return word.match(sql).captured(1).toUpper();
}

// Whether a statement writes is judged by its first word alone.
bool writes(const QString& sql)
{
    static const QStringList words = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("MERGE"), QStringLiteral("EXECUTE")};
    return words.contains(firstWord(sql));
}

} // namespace

int Dataset::execute(Connection& c, const QString& sql, const QVariantMap& params, bool waitForLocks)
{
    return execute(QString(), c, sql, params, waitForLocks);
}

int Dataset::execute(const QString& record, Connection& c, const QString& sql, const QVariantMap& params,
                     bool waitForLocks)
{
    try {
        // After a lost connection, withReconnect runs the statement again; each try prepares its
        // own statement and transaction. A failure is reworded, and a DELETE is marked as such.
        return withReconnect(&c, [&] { return executeOnce(c, sql, params, waitForLocks); });
    } catch (const DbError& e) {
        throw refusalInUserWords(e, record, firstWord(sql) == QLatin1String("DELETE"), false);
    }
}

int Dataset::executeOnce(Connection& c, const QString& sql, const QVariantMap& params, bool waitForLocks)
{
    QVariantList values;
    const QString pos = positionalWithValues(sql, params, values);
    QSqlDatabase& db = c.db();
    fbx::Statement st;
    st.prepare(db, pos);
    // Nothing of a failed statement stays: the transaction is rolled back.
    fbx::Transaction tr(db, waitForLocks ? fbx::Transaction::WaitingWrite : fbx::Transaction::Write);
    st.execute(tr, values);
    // The count is taken before any rows are read; a select's rows are read to the end before the
    // commit.
    const int n = st.rowsAffected();
    if (st.isSelect()) {
        QVector<QVariant> row;
        while (st.fetch(tr, row)) {
        }
    }
    tr.commit();
    return n;
}

QVariant Dataset::scalar(Connection& c, const QString& sql, const QVariantMap& params, bool waitForLocks)
{
    return scalar(QString(), c, sql, params, waitForLocks);
}

QVariant Dataset::scalar(const QString& record, Connection& c, const QString& sql, const QVariantMap& params,
                         bool waitForLocks)
{
    try {
        return withReconnect(&c, [&] { return scalarOnce(c, sql, params, waitForLocks); });
    } catch (const DbError& e) {
        // A write (a procedure that changes rows) is refused in the program's
        // words as execute's are; a failing read keeps its own.
        if (writes(sql))
            throw refusalInUserWords(e, record, firstWord(sql) == QLatin1String("DELETE"), false);
        throw conflictInUserWords(e);
    }
}

QVariant Dataset::scalarOnce(Connection& c, const QString& sql, const QVariantMap& params, bool waitForLocks)
{
    QVariantList values;
    const QString pos = positionalWithValues(sql, params, values);
    QSqlDatabase& db = c.db();
    fbx::Statement st;
    st.prepare(db, pos);
    // Selects may call procedures that write (generators): a write transaction.
    fbx::Transaction tr(db, waitForLocks ? fbx::Transaction::WaitingWrite : fbx::Transaction::Write);
    st.execute(tr, values);
    QVector<QVariant> row;
    QVariant result;
    // The result is the first column of the first row, or null when no row comes back; any other
    // rows are read and dropped before the commit.
    if (st.fetch(tr, row) && !row.isEmpty())
        result = row[0];
    while (st.fetch(tr, row)) {
    }
    tr.commit();
    return result;
}

qint64 Dataset::nextGeneratorValue(Connection& c, const QString& generator)
{
    // A generator is an identifier and cannot be bound: accept only a plain name.
    if (!isIdentifier(generator.trimmed()))
        throw AppError(QStringLiteral("Invalid generator name: %1").arg(generator));
    // GEN_ID with step 1 advances the generator and returns the new value; the step is not undone
    // by a rollback.
    return scalar(c, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator.trimmed()))
        .toLongLong();
}


// ======================= ordering =======================

void Dataset::setOrder(int entry, bool descending)
{
    // 0 restores the default order; an entry past the orderings is ignored. The first
    // checkBrowseMode runs before order_ changes, so a refused post leaves the old order in place.
    if (entry < 0 || entry > def_.orderings.size())
        return;
    // The row being typed is posted before anything changes, so a refusal changes nothing.
    if (isOpen() && state_ != Search)
        checkBrowseMode();
    order_ = entry;
    orderDesc_ = descending;
    d->dirty = true;
    if (isOpen()) {
        checkBrowseMode();
        requery(true);
        fireAfterScroll();
    }
}

int Dataset::orderingForColumn(const QString& column) const
{
    for (int i = 0; i < def_.orderings.size(); ++i)
        if (stripQualifier(def_.orderings[i].column).compare(stripQualifier(column), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool Dataset::toggleOrderByColumn(const QString& column)
{
    const int e = orderingForColumn(column);
    if (!e)
        return false;
    // Picking the current ascending column turns it descending; any other case gives ascending.
    // With order_ 2 ascending, a click on that column gives 2 descending, the next click 2
    // ascending, and another column starts ascending.
    setOrder(e, e == order_ && !orderDesc_);
    return true;
}

// ======================= search =======================

void Dataset::enterSearch()
{
    checkOpen();
    if (state_ == Search)
        return;
    checkBrowseMode();
    // The search starts from the criteria in force, so the user refines them rather than starting
    // over.
    searchEdit_ = criteria_;
    setState(Search);
    emitCurrent();
}

void Dataset::applySearch()
{
    flushEditors();
    if (state_ != Search)
        return;
    criteria_.clear();
    d->dirty = true;
    // Blank entries are dropped, so clearing a field removes that criterion.
    for (auto it = searchEdit_.constBegin(); it != searchEdit_.constEnd(); ++it)
        if (!isBlank(it.value()))
            criteria_.insert(it.key(), it.value());
    searchEdit_.clear();
    // The state is set to Browse without setState while the re-read runs, then put back to Search,
    // so that setState(Browse) sees the change from Search. On failure the dataset still ends in
    // Browse, with the new criteria kept.
    state_ = Browse;
    try {
        requery(false);
    } catch (...) {
        setState(Browse);
        throw;
    }
    state_ = Search;
    setState(Browse);
    fireAfterScroll();
}

void Dataset::cancelSearch()
{
    // Clearing criteria outside search re-reads, so a row being typed is posted first.
    if (isOpen() && state_ != Search && !criteria_.isEmpty())
        checkBrowseMode();
    const bool had = !criteria_.isEmpty();
    criteria_.clear();
    d->dirty = true;
    searchEdit_.clear();
    // Leaving search re-reads only when criteria were in force; otherwise emitCurrent only redraws
    // the current row.
    if (state_ == Search) {
        state_ = Browse;
        if (had)
            requery(true);
        state_ = Search;
        setState(Browse);
        emitReset();
        if (had)
            fireAfterScroll();
        else
            emitCurrent();
    } else if (had && isOpen()) {
        checkBrowseMode();
        requery(true);
        fireAfterScroll();
    }
}

QVariant Dataset::searchValue(const QString& column) const
{
    const int i = columnIndex(column);
    // Keys are upper-cased column names. In search mode the values being typed are returned;
    // otherwise the criteria in force.
    const QString key = i >= 0 ? columns_[size_t(i)].name.toUpper() : column.toUpper();
    return state_ == Search ? searchEdit_.value(key) : criteria_.value(key);
}

void Dataset::setSearchValue(const QString& column, const QVariant& value)
{
    // An unknown column throws before search mode is entered.
    const int i = columnIndexOrThrow(column);
    if (state_ != Search)
        enterSearch();
    setValue(i, value);
}

// ======================= client filter =======================

void Dataset::setFilter(std::function<bool(const Dataset&, int)> predicate)
{
    // Same pattern as setOrder. The predicate runs in readRowsOnce over every row read, and while
    // a filter is set, reading on demand is off.
    if (isOpen() && state_ != Search)
        checkBrowseMode();
    filter_ = std::move(predicate);
    if (isOpen()) {
        checkBrowseMode();
        requery(true);
        fireAfterScroll();
    }
}

void Dataset::setFilterText(const QString& column, const QString& text, bool partial)
{
    if (text.isEmpty()) {
        setFilter(nullptr);
        return;
    }
    const bool ci = def_.caseInsensitiveFilter;
    const QString col = column;
    // The lambda captures by value, so it outlives the arguments. The case rule comes from the
    // definition.
    setFilter([col, text, partial, ci](const Dataset& ds, int row) {
        return valuesMatch(ds.rowValue(row, col), text, ci, partial);
    });
}

