#include "Dataset.h"

#include "Connection.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "SqlScan.h"
#include "UiService.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

QString stripQualifier(const QString& c)
{
    const int i = int(c.lastIndexOf(QLatin1Char('.')));
    return (i < 0 ? c : c.mid(i + 1)).trimmed();
}

bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

QString quoteIdent(const QString& s)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    if (plain.match(s).hasMatch())
        return s;
    QString r = s;
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

bool isBlank(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool valuesMatch(const QVariant& a, const QVariant& b, bool ci, bool partial)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumeric(a) && isNumeric(b))
        return a.toDouble() == b.toDouble();
    if (isNumeric(a) || isNumeric(b)) {
        bool ok1 = false, ok2 = false;
        const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
        if (ok1 && ok2)
            return x == y;
    }
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
            return a.toDate() == b.toDate();
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    const QString x = a.toString(), y = b.toString();
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return partial ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
}

constexpr long kReadOnlyTransaction = 335544361L; // "attempted update during read-only transaction"

// A read transaction that ends (committed) when its last holder lets go: a
// dataset reading on demand holds the one it started its read in.
using ReadTr = std::shared_ptr<fbx::Transaction>;

ReadTr startRead(QSqlDatabase& db)
{
    return ReadTr(new fbx::Transaction(db, fbx::Transaction::Read), [](fbx::Transaction* tr) {
        try {
            tr->commit();
        } catch (...) {
            // a read-only transaction: nothing is lost when it cannot end cleanly
        }
        delete tr;
    });
}

// The read transaction shared by the datasets re-read in one go (a master's
// details), so a move costs one transaction rather than one per detail. A
// detail whose read goes on past its first rows keeps it until that read ends.
ReadTr g_read;

// The shared read when there is one on this attachment, else a new one.
ReadTr readOn(QSqlDatabase& db)
{
    if (g_read && g_read->dbHandle() == fbx::attachment(db))
        return g_read;
    return startRead(db);
}

struct ReadScope {
    ReadTr own;
    fbx::Transaction* tr;
    explicit ReadScope(QSqlDatabase& db)
    {
        if (g_read && g_read->dbHandle() == fbx::attachment(db)) {
            tr = g_read.get();
        } else {
            own = std::make_shared<fbx::Transaction>(db, fbx::Transaction::Read);
            tr = own.get();
        }
    }
    void done()
    {
        if (own)
            own->commit();
    }
};

// Opens one read transaction for the duration of a sync of details.
struct SharedRead {
    ReadTr tr;
    explicit SharedRead(Connection* c)
    {
        if (g_read || !c || !c->connected())
            return;
        try {
            tr = startRead(c->db());
            g_read = tr;
        } catch (...) {
            tr.reset();
        }
    }
    ~SharedRead()
    {
        if (tr && g_read == tr)
            g_read.reset();
    }
};

// Runs a database action; when it failed because the server went away, the
// connection attaches again and the action runs once more. Rows in memory and a
// pending edit are untouched by either try.
template <class F>
auto withReconnect(Connection* c, F&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const DbError& e) {
        if (!c || e.kind() != DbError::ConnectionLost || c->lost())
            throw;
        c->markLost();
        g_read = nullptr; // the shared read died with the attachment
    }
    return fn();
}

// Numeric display formats of the column settings ("#,##0.00", "#0.0", "#0. %").
QString formatNumber(double v, const QString& fmt)
{
    int first = -1, last = -1;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return fmt;
    const QString body = fmt.mid(first, last - first + 1);
    const QString prefix = fmt.left(first), suffix = fmt.mid(last + 1);
    const int dot = int(body.indexOf(QLatin1Char('.')));
    int maxDec = 0, minDec = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < body.size(); ++i) {
            if (body[i] == QLatin1Char('0')) { ++maxDec; minDec = maxDec; }
            else if (body[i] == QLatin1Char('#')) ++maxDec;
        }
    // Halves round away from zero, as the format strings expect.
    const double scale = std::pow(10.0, maxDec);
    const double rounded = std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
    QString num = QString::number(rounded, 'f', maxDec);
    if (maxDec > minDec && num.contains(QLatin1Char('.'))) {
        while (num.endsWith(QLatin1Char('0')) && num.size() - num.indexOf(QLatin1Char('.')) - 1 > minDec)
            num.chop(1);
        if (num.endsWith(QLatin1Char('.')))
            num.chop(1);
    }
    if (body.contains(QLatin1Char(','))) {
        const int p = int(num.indexOf(QLatin1Char('.')));
        QString intPart = p < 0 ? num : num.left(p);
        const QString frac = p < 0 ? QString() : num.mid(p);
        const bool neg = intPart.startsWith(QLatin1Char('-'));
        if (neg)
            intPart.remove(0, 1);
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
        num = (neg ? QStringLiteral("-") : QString()) + intPart + frac;
    }
    return prefix + num + suffix;
}

QString qtDateFormat(const QString& pattern)
{
    QString f = pattern;
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
    f.replace(QStringLiteral("ampm"), QStringLiteral("AP"));
    return f;
}

} // namespace

struct Dataset::Impl {
    fbx::Statement select;
    QString selectSql;
    QStringList selectNames;
    fbx::Statement refetch;
    QString refetchSql;
    std::map<QString, std::unique_ptr<fbx::Statement>> writes;
    QStringList sqlParamNames; // user parameters found in the SQL
    bool dirty = true;         // the select text must be built again
    bool selectWrites = false; // the select changes data (a generator, a procedure)
    Dataset* builtFor = nullptr; // the master the text was built with
    // The open read of a dataset without fetch-all: rows remain while it is set.
    std::shared_ptr<fbx::Transaction> fetchTr;
    QSet<QString> postedKeys;  // rows posted meanwhile, which the read may bring again
    int unread = -1;           // rows the read has still to bring; -1 = not counted yet
    QVariantList readValues;   // the values the read runs with
    int readRows = 0;          // rows the read has brought (skipped ones included)
    bool cut = false;          // the attachment went with the read: the next fetch reads on anew
    fbx::Statement count;
    QString countSql;
    bool posting = false;      // inside post(): its rules may move the master
};

namespace {
constexpr int kFirstRows = 100; // rows read on open: a screenful and more
constexpr int kMoreRows = 200;
}

// ======================= construction =======================

Dataset::Dataset(const DatasetDef& def, Connection* connection, QObject* parent, DatasetRegistry* registry)
    : QObject(parent), d(std::make_unique<Impl>()), def_(def), conn_(connection), registry_(registry)
{
    init();
    watchConnection();
    if (registry)
        registry->add(this);
}

Dataset::Dataset(Connection* connection, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), conn_(connection)
{
    init();
    watchConnection();
}

void Dataset::watchConnection()
{
    disconnect(connWatch_);
    disconnect(detachWatch_);
    if (!conn_)
        return;
    // Prepared statements die with the attachment they were prepared on.
    connWatch_ = connect(conn_, &Connection::connectedChanged, this, [this](bool on) {
        if (!on)
            releaseStatements();
    });
    // An open read would keep the old attachment from detaching cleanly; the
    // rows it had still to bring are read at the next fetch on the new one.
    detachWatch_ = connect(conn_, &Connection::aboutToDetach, this, [this] { cutFetch(); });
}

void Dataset::releaseStatements()
{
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
            det->master_ = nullptr;
            det->masterLost_ = true;
        }
}

void Dataset::init()
{
    // Pictures are read for the row that shows them (or a report or export).
    d->select.setDeferBinaryBlobs(true);
    d->refetch.setDeferBinaryBlobs(true);
    d->dirty = true;
    if (!def_.name.isEmpty())
        setObjectName(def_.name);
    order_ = def_.initialOrder;
    orderDesc_ = false;
    QStringList names;
    fbx::positional(def_.select + QLatin1Char(' ') + def_.where, &names);
    d->sqlParamNames.clear();
    for (const QString& n : names)
        if (!d->sqlParamNames.contains(n))
            d->sqlParamNames << n;
}

void Dataset::setConnection(Connection* c)
{
    close();
    conn_ = c;
    releaseStatements();
    watchConnection();
}

void Dataset::setSql(const QString& select, const QString& where, const QString& orderBy)
{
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
    indexColumnDefs();
}

// Settings per column, found once rather than by name for every value shown.
void Dataset::indexColumnDefs()
{
    colDefs_.assign(columns_.size(), nullptr);
    for (const ColumnDef& c : def_.columns) {
        const auto it = colIndex_.constFind(stripQualifier(c.name).toUpper());
        if (it != colIndex_.constEnd() && !colDefs_[size_t(*it)])
            colDefs_[size_t(*it)] = &c;
    }
}

QString Dataset::sqlText() const { return buildSelect(nullptr); }

// ======================= parameters =======================

void Dataset::setParam(const QString& name, const QVariant& value)
{
    QString n = name.toUpper();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    params_[n] = value;
}

QVariant Dataset::param(const QString& name) const { return params_.value(name.toUpper()); }

QStringList Dataset::paramNames() const { return d->sqlParamNames; }

void Dataset::clearParams() { params_.clear(); }

// ======================= signals =======================

void Dataset::setState(State s)
{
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
    removeEditor(editor);
    editors_.append(qMakePair(QPointer<QObject>(editor), std::move(flush)));
}

void Dataset::removeEditor(QObject* editor)
{
    for (int i = int(editors_.size()) - 1; i >= 0; --i)
        if (!editors_[i].first || editors_[i].first == editor)
            editors_.removeAt(i);
}

void Dataset::flushEditors()
{
    if (flushing_ || editors_.isEmpty())
        return;
    flushing_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{flushing_};
    const auto copy = editors_;
    for (const auto& e : copy)
        if (e.first && e.second)
            e.second();
}

void Dataset::disableControls() { ++disabled_; }

Dataset::ControlsGuard::~ControlsGuard()
{
    if (!ds_)
        return;
    try {
        ds_->enableControls();
    } catch (...) {
        reportCurrentException();
    }
}

void Dataset::enableControls()
{
    if (disabled_ <= 0)
        return;
    if (--disabled_ > 0)
        return;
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
        pendingSync_ = false;
        // A refresh or post while disabled re-reads the details even on the same key.
        const bool all = pendingSyncAll_;
        pendingSyncAll_ = false;
        try {
            SharedRead shared(conn_);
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
    if (!def_.live)
        return false;
    if (!def_.insertSql.isEmpty() || !def_.updateSql.isEmpty() || !def_.deleteSql.isEmpty())
        return true;
    return !updateTable().isEmpty();
}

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
    if (c && !c->caption.isNull())
        return c->caption;
    const int i = columnIndex(column);
    return i >= 0 ? columns_[size_t(i)].name : column;
}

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
    for (const QString& k : def_.keyColumns) {
        // "TABLE.COL" or "TABLE.COL=OTHER.COL" (a lookup's key)
        const QString left = k.section(QLatin1Char('='), 0, 0);
        keys << stripQualifier(left);
    }
    if (keys.isEmpty() && !def_.generatorColumn.isEmpty())
        keys << stripQualifier(def_.generatorColumn);
    return keys;
}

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
    if (c.table.isEmpty() || c.baseName.isEmpty())
        return quoteIdent(c.name);
    const QRegularExpression re(QStringLiteral("\\b(?:FROM|JOIN)\\s+%1(?:\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_$]*))?")
                                    .arg(QRegularExpression::escape(c.table)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(def_.select);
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
    return quoteIdent(c.baseName);
}

// ======================= SQL =======================

namespace {
// True when `sql` has the keyword WHERE outside brackets and quotes.
bool hasTopLevelWhere(const QString& sql)
{
    return sqlscan::findTopLevel(sql, [&](qsizetype i) { return sqlscan::wordAt(sql, i, QLatin1StringView("WHERE")); }) >= 0;
}
} // namespace

QString Dataset::buildSelect(QVariantList* values) const
{
    QString sql = def_.select.trimmed();
    QStringList preds;
    if (!def_.where.trimmed().isEmpty())
        preds << QLatin1Char('(') + def_.where.trimmed() + QLatin1Char(')');
    QVariantList extra;
    Dataset* m = master();
    if (m) {
        const QVariantList mv = masterValues();
        for (int i = 0; i < masterLinks_.size(); ++i) {
            preds << masterLinks_[i].column.trimmed() + QStringLiteral(" = :__M%1").arg(i);
        }
        Q_UNUSED(mv);
    }
    int si = 0;
    for (auto it = criteria_.constBegin(); it != criteria_.constEnd(); ++it, ++si) {
        const int idx = columnIndex(it.key());
        if (idx < 0)
            continue;
        const DatasetColumn& c = columns_[size_t(idx)];
        if (c.type == QMetaType::QString)
            preds << QStringLiteral("UPPER(%1) STARTING WITH :__S%2").arg(columnSqlExpr(idx)).arg(si);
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

QVariantList Dataset::masterValues() const
{
    QVariantList r;
    Dataset* m = master();
    if (!m)
        return r;
    for (const LinkPair& l : masterLinks_) {
        // The row's own value, also while the master shows search criteria.
        const int ci = m->columnIndex(stripQualifier(l.otherColumn));
        r << (m->cur_ >= 0 && m->cur_ < int(m->rows_.size()) && ci >= 0 ? m->rows_[size_t(m->cur_)][ci] : QVariant());
    }
    return r;
}

bool Dataset::masterBlocksRows() const
{
    Dataset* m = master();
    if (!m) // a master named but not found (or gone) shows nothing rather than everything
        return masterLost_ || (!def_.master.isEmpty() && !masterExplicit_);
    return !m->isOpen() || m->rows_.empty() || m->cur_ < 0 || m->state_ == Insert;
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
    const QVariantList values = selectValues();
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
QVariantList Dataset::selectValues() const
{
    const QVariantList mv = masterValues();
    QVariantList critValues;
    for (auto it = criteria_.constBegin(); it != criteria_.constEnd(); ++it) {
        const int idx = columnIndex(it.key());
        QVariant v = it.value();
        if (idx >= 0 && columns_[size_t(idx)].type == QMetaType::QString)
            v = v.toString().toUpper();
        critValues << v;
    }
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

namespace {
QString keyText(const QVariantList& key)
{
    QStringList parts;
    for (const QVariant& v : key)
        parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
    return parts.join(QChar(u'\x02'));
}
} // namespace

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
                g_read = nullptr;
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
            fbx::Transaction tr(db, fbx::Transaction::Write);
            st->execute(tr, values);
            const int n = st->rowsAffected();
            tr.commit();
            return n;
        });
    } catch (const DbError& e) {
        if (e.kind() != DbError::Conflict)
            throw;
        // The server says "deadlock"; the user needs to know who holds the row.
        throw DbError(QStringLiteral("Another user is changing this record right now, so your change could not be "
                                     "saved. Your changes are kept on screen; please try again in a moment.\n\n"
                                     "Details from the server:\n")
                          + e.message(),
                      e.sqlCode(), e.gdsCode(), e.kind());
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
    const QStringList keys = effectiveKeys();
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
        switch (readRowByKey(cur_, r)) {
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

// ======================= statements =======================

int Dataset::execSql()
{
    if (!conn_)
        throw AppError(QStringLiteral("No connection"));
    QStringList names;
    const QString sql = buildSelect(nullptr);
    const QString pos = fbx::positional(sql, &names);
    QVariantList values;
    for (const QString& n : names)
        values << params_.value(n);
    return runWrite(pos, values);
}

namespace {
// `sql` with "?" marks in place of its :names, and in `values` the parameter
// for each mark; names match in any case, with or without the ':'.
QString positionalWithValues(const QString& sql, const QVariantMap& params, QVariantList& values)
{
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
} // namespace

int Dataset::execute(Connection& c, const QString& sql, const QVariantMap& params)
{
    return withReconnect(&c, [&] { return executeOnce(c, sql, params); });
}

int Dataset::executeOnce(Connection& c, const QString& sql, const QVariantMap& params)
{
    QVariantList values;
    const QString pos = positionalWithValues(sql, params, values);
    QSqlDatabase& db = c.db();
    fbx::Statement st;
    st.prepare(db, pos);
    fbx::Transaction tr(db, fbx::Transaction::Write);
    st.execute(tr, values);
    const int n = st.rowsAffected();
    if (st.isSelect()) {
        QVector<QVariant> row;
        while (st.fetch(tr, row)) {
        }
    }
    tr.commit();
    return n;
}

QVariant Dataset::scalar(Connection& c, const QString& sql, const QVariantMap& params)
{
    return withReconnect(&c, [&] { return scalarOnce(c, sql, params); });
}

QVariant Dataset::scalarOnce(Connection& c, const QString& sql, const QVariantMap& params)
{
    QVariantList values;
    const QString pos = positionalWithValues(sql, params, values);
    QSqlDatabase& db = c.db();
    fbx::Statement st;
    st.prepare(db, pos);
    // Selects may call procedures that write (generators): a write transaction.
    fbx::Transaction tr(db, fbx::Transaction::Write);
    st.execute(tr, values);
    QVector<QVariant> row;
    QVariant result;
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
    return scalar(c, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator.trimmed()))
        .toLongLong();
}

// ======================= navigation =======================

void Dataset::fireAfterScroll()
{
    {
        SharedRead shared(conn_);
        syncDetails(false);
        syncLookups();
    }
    emitCurrent();
    afterScroll(*this);
}

void Dataset::leaveRow()
{
    checkBrowseMode();
    for (const auto& det : details_)
        if (det && det->master_ == this && det->isEditing())
            det->leaveRow();
}

struct Dataset::Shaping {
    Dataset* ds;
    explicit Shaping(Dataset* d) : ds(d) { ++ds->shaping_; }
    ~Shaping() { --ds->shaping_; }
};

void Dataset::moveToRow(int row, bool adjustForCancel)
{
    if (!isOpen() || shaping_)
        return;
    if (rows_.empty() && !isEditing()) {
        bof_ = eof_ = true;
        return;
    }
    const int sizeBefore = int(rows_.size());
    const int insertRow = state_ == Insert ? cur_ : -1;
    leaveRow();
    if (adjustForCancel && insertRow >= 0 && int(rows_.size()) < sizeBefore && row > insertRow)
        --row;
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    row = qBound(0, row, int(rows_.size()) - 1);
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
    eof_ = rows_.empty();
}

void Dataset::last()
{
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
    for (const QString& c : columns)
        idx << columnIndexOrThrow(c);
    for (int i = 0;; ++i) {
        if (i >= int(rows_.size()))
            fetchRows(i + kMoreRows);
        if (i >= int(rows_.size()))
            break;
        if (state_ == Insert && i == cur_)
            continue;
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k)
            all = valuesMatch(rows_[size_t(i)][idx[k]], values.value(k), caseInsensitive, partial);
        if (all) {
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
    if (isEditing() && i < editOld_.size())
        return loadedBlob(editOld_[i]);
    return value(i);
}

namespace {
bool isBlobRef(const QVariant& v) { return v.metaType() == QMetaType::fromType<fbx::BlobRef>(); }
} // namespace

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

bool Dataset::isNull(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() || !v.isValid();
}

QString Dataset::asString(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

int Dataset::asInt(const QString& column) const { return int(value(column).toLongLong()); }

qint64 Dataset::asInt64(const QString& column) const { return value(column).toLongLong(); }

double Dataset::asDouble(const QString& column) const { return value(column).toDouble(); }

QDate Dataset::asDate(const QString& column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Dataset::asDateTime(const QString& column) const
{
    const QVariant v = value(column);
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
    return v.toString().toUtf8();
}

QVariant Dataset::rowValue(int row, int column) const
{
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
    const QVariant v = rowValue(row, column);
    if (v.isNull() || !v.isValid())
        return {};
    const ColumnDef* cd = columnDefAt(column);
    const QString fmt = cd ? cd->displayFormat : QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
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
        if (!fmt.isEmpty())
            return formatNumber(v.toDouble(), fmt);
        return v.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QVariant Dataset::toStored(int column, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const DatasetColumn& c = columns_[size_t(column)];
    const ColumnDef* cd = columnDef(c.name);
    if (v.typeId() == QMetaType::Bool && cd && !cd->boolTrue.isEmpty())
        return v.toBool() ? cd->boolTrue : cd->boolFalse;
    const bool text = v.typeId() == QMetaType::QString;
    if (text && v.toString().isEmpty() && c.type != QMetaType::QString)
        return QVariant();
    // Typed numbers may carry what a display format added ("1,234.50", "12 %").
    QString numText;
    if (text) {
        numText = v.toString().trimmed();
        numText.remove(QLatin1Char(','));
        numText.remove(QLatin1Char(' '));
        if (numText.endsWith(QLatin1Char('%')))
            numText.chop(1);
    }
    auto fail = [&](const char* kind) -> QVariant {
        throw AppError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(kind)));
    };
    switch (c.type) {
    case QMetaType::Int: {
        if (v.typeId() == QMetaType::Bool)
            return int(v.toBool());
        if (!text && !std::isfinite(v.toDouble()))
            return fail("integer");
        bool ok = false;
        const qlonglong x = text ? numText.toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok || x < INT_MIN || x > INT_MAX)
            return fail("integer");
        return int(x);
    }
    case QMetaType::LongLong: {
        if (!text && !std::isfinite(v.toDouble()))
            return fail("integer");
        bool ok = false;
        const qlonglong x = text ? numText.toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok)
            return fail("integer");
        return x;
    }
    case QMetaType::Double: {
        bool ok = false;
        double x = text ? numText.toDouble(&ok) : v.toDouble(&ok);
        if (!ok && text)
            x = QLocale().toDouble(numText, &ok);
        // "nan" and "inf" read as numbers but have no stored form.
        if (!ok || !std::isfinite(x))
            return fail("floating point");
        return x;
    }
    case QMetaType::QDate: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
            return QVariant(); // a date set by code that is no date stores as none
        if (text) {
            QDate dt = QDate::fromString(v.toString().trimmed(), QStringLiteral("M/d/yyyy"));
            if (!dt.isValid())
                dt = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!dt.isValid())
                return fail("date");
            return dt;
        }
        return v.toDate();
    }
    case QMetaType::QDateTime: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(QDateTime(v.toDate(), QTime(0, 0))) : QVariant();
        if (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid())
            return QVariant();
        if (text) {
            QDateTime dt = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("M/d/yyyy h:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(v.toString().trimmed(), QStringLiteral("M/d/yyyy")), QTime(0, 0));
            if (!dt.isValid())
                dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!dt.isValid())
                return fail("date and time");
            return dt;
        }
        return v.toDateTime();
    }
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        return v.toString();
    case QMetaType::QByteArray:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default:
        return v;
    }
}

void Dataset::setValue(const QString& column, const QVariant& value) { setValue(columnIndexOrThrow(column), value); }

void Dataset::setValue(int column, const QVariant& v)
{
    if (column < 0 || column >= int(columns_.size()))
        throw AppError(QStringLiteral("%1: Field index %2 out of range").arg(def_.name).arg(column));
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
    if (!initializing_ && !isEditing()) {
        checkWritable();
        edit();
        if (!isEditing())
            return;
    }
    const QVariant stored = toStored(column, v);
    Row& r = rows_[size_t(cur_)];
    const QVariant& old = r[column];
    const bool same = (old.isNull() && stored.isNull())
        || (!old.isNull() && !stored.isNull() && old.typeId() == stored.typeId() && old == stored);
    if (editChanged_.size() != int(columns_.size()))
        editChanged_.fill(false, int(columns_.size()));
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
    syncLookups(column);
}

void Dataset::setBool(const QString& column, bool on)
{
    const ColumnDef* cd = columnDef(column);
    const int i = columnIndexOrThrow(column);
    if (cd && !cd->boolTrue.isEmpty())
        setValue(i, on ? cd->boolTrue : cd->boolFalse);
    else if (columns_[size_t(i)].type == QMetaType::QString)
        setValue(i, on ? QStringLiteral("Y") : QStringLiteral("N"));
    else
        setValue(i, on ? 1 : 0);
}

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
    if (state_ == Search)
        throw AppError(QStringLiteral("%1: Cannot insert in search mode").arg(def_.name));
    checkWritable();
    checkBrowseMode();
    beforeInsert(*this);
    checkOpen();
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
            throw AppError(QStringLiteral("Field '%1' must have a value").arg(caption(c.name).trimmed()));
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

// ======================= master / detail =======================

Dataset* Dataset::master() const
{
    if (master_)
        return master_;
    if (masterExplicit_ || def_.master.isEmpty() || !registry_)
        return nullptr;
    Dataset* m = registry_->find(def_.master);
    if (!m || m == this)
        return nullptr;
    master_ = m;
    masterLinks_ = def_.masterLinks;
    auto* self = const_cast<Dataset*>(this);
    if (!m->details_.contains(self))
        m->details_.append(self);
    return m;
}

void Dataset::setMaster(Dataset* m, const QList<LinkPair>& links)
{
    if (master_)
        master_->details_.removeAll(this);
    master_ = m;
    masterExplicit_ = true;
    masterLost_ = false;
    masterLinks_ = links;
    d->dirty = true;
    if (m && !m->details_.contains(this))
        m->details_.append(this);
    if (isOpen())
        masterChanged(false);
}

QList<Dataset*> Dataset::details() const
{
    QList<Dataset*> r;
    for (const auto& det : details_)
        if (det && det->master_ == this)
            r << det;
    return r;
}

void Dataset::syncDetails(bool onlyIfKeyChanged)
{
    if (details_.isEmpty())
        return;
    if (disabled_) {
        pendingSync_ = true;
        if (!onlyIfKeyChanged)
            pendingSyncAll_ = true;
        return;
    }
    const auto copy = details_;
    for (const auto& det : copy)
        if (det && det->master_ == this && det->isOpen())
            det->masterChanged(onlyIfKeyChanged);
}

void Dataset::masterChanged(bool onlyIfKeyChanged)
{
    // An edit in progress is never dropped by a master's refresh.
    if (isEditing() || state_ == Search)
        return;
    const QVariantList mv = masterBlocksRows() ? QVariantList() : masterValues();
    const bool same = mv == lastMasterValues_ && !(mv.isEmpty() && !rows_.empty());
    if (onlyIfKeyChanged && same)
        return;
    requery(same);
    fireAfterScroll();
}

// ======================= lookup link =======================

Dataset* Dataset::keySource() const
{
    if (keySource_)
        return keySource_;
    if (keySourceExplicit_ || def_.keySource.isEmpty() || !registry_)
        return nullptr;
    Dataset* s = registry_->find(def_.keySource);
    if (!s || s == this)
        return nullptr;
    keySource_ = s;
    lookupLinks_ = def_.lookupLinks;
    lookupDescription_ = def_.lookupDescription;
    auto* self = const_cast<Dataset*>(this);
    if (!s->lookups_.contains(self))
        s->lookups_.append(self);
    return s;
}

void Dataset::setKeySource(Dataset* source, const QList<LinkPair>& links, const QString& description)
{
    if (keySource_)
        keySource_->lookups_.removeAll(this);
    keySource_ = source;
    keySourceExplicit_ = true;
    lookupLinks_ = links;
    lookupDescription_ = description;
    if (source && !source->lookups_.contains(this))
        source->lookups_.append(this);
}

QString Dataset::lookupKeyColumn() const
{
    keySource();
    return lookupLinks_.isEmpty() ? QString() : stripQualifier(lookupLinks_.first().column);
}

QString Dataset::sourceKeyColumn() const
{
    keySource();
    return lookupLinks_.isEmpty() ? QString() : stripQualifier(lookupLinks_.first().otherColumn);
}

QString Dataset::lookupDescriptionColumn() const
{
    keySource();
    return stripQualifier(lookupDescription_.section(QLatin1Char('='), 0, 0));
}

QString Dataset::sourceDescriptionColumn() const
{
    keySource();
    if (lookupDescription_.contains(QLatin1Char('=')))
        return stripQualifier(lookupDescription_.section(QLatin1Char('='), 1, 1));
    return stripQualifier(lookupDescription_);
}

void Dataset::syncLookups(int changedColumn)
{
    if (lookups_.isEmpty())
        return;
    if (disabled_) {
        pendingSync_ = true;
        return;
    }
    const QString changed = changedColumn >= 0 ? columns_[size_t(changedColumn)].name : QString();
    const auto copy = lookups_;
    for (const auto& l : copy) {
        if (!l || l->keySource_ != this || !l->isOpen() || l->isEditing())
            continue;
        if (!changed.isEmpty()) {
            bool linked = false;
            for (const LinkPair& p : l->lookupLinks_)
                linked = linked || stripQualifier(p.otherColumn).compare(changed, Qt::CaseInsensitive) == 0;
            if (!linked)
                continue;
        }
        l->syncToKeySource();
    }
}

void Dataset::syncToKeySource()
{
    Dataset* s = keySource();
    if (!s || !s->isOpen() || s->cur_ < 0 || !isOpen() || isEditing() || lookupLinks_.isEmpty())
        return;
    for (int i = 0; i < int(rows_.size()); ++i) {
        bool all = true;
        for (const LinkPair& p : lookupLinks_) {
            const int ci = columnIndex(stripQualifier(p.column));
            const int si = s->columnIndex(stripQualifier(p.otherColumn));
            all = all && ci >= 0 && si >= 0 && valuesMatch(rows_[size_t(i)][ci], s->rows_[size_t(s->cur_)][si], false, false);
        }
        if (all) {
            if (i != cur_)
                moveToRow(i, false);
            return;
        }
    }
}

void Dataset::chooseLookupRow(int row)
{
    Dataset* s = keySource();
    if (!s)
        throw AppError(QStringLiteral("%1: No key source").arg(def_.name));
    if (row < 0 || row >= int(rows_.size()))
        return;
    const Row r = rows_[size_t(row)];
    for (const LinkPair& p : lookupLinks_) {
        const int ci = columnIndex(stripQualifier(p.column));
        if (ci >= 0)
            s->setValue(stripQualifier(p.otherColumn), r[ci]);
    }
    const QString ld = lookupDescriptionColumn(), sd = sourceDescriptionColumn();
    if (!ld.isEmpty() && !sd.isEmpty() && s->hasColumn(sd) && hasColumn(ld))
        s->setValue(sd, r[columnIndex(ld)]);
    if (row != cur_ && isOpen() && !isEditing())
        moveToRow(row, false);
}

// ======================= ordering =======================

void Dataset::setOrder(int entry, bool descending)
{
    if (entry < 0 || entry > def_.orderings.size())
        return;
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
    for (auto it = searchEdit_.constBegin(); it != searchEdit_.constEnd(); ++it)
        if (!isBlank(it.value()))
            criteria_.insert(it.key(), it.value());
    searchEdit_.clear();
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
    const bool had = !criteria_.isEmpty();
    criteria_.clear();
    d->dirty = true;
    searchEdit_.clear();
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
    const QString key = i >= 0 ? columns_[size_t(i)].name.toUpper() : column.toUpper();
    return state_ == Search ? searchEdit_.value(key) : criteria_.value(key);
}

void Dataset::setSearchValue(const QString& column, const QVariant& value)
{
    const int i = columnIndexOrThrow(column);
    if (state_ != Search)
        enterSearch();
    setValue(i, value);
}

// ======================= client filter =======================

void Dataset::setFilter(std::function<bool(const Dataset&, int)> predicate)
{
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
    setFilter([col, text, partial, ci](const Dataset& ds, int row) {
        return valuesMatch(ds.rowValue(row, col), text, ci, partial);
    });
}

// ======================= registry =======================

DatasetRegistry::DatasetRegistry(Connection* connection, QObject* parent, DatasetRegistry* fallback)
    : QObject(parent), conn_(connection), fallback_(fallback)
{
}

Dataset* DatasetRegistry::create(const DatasetDef& def)
{
    auto* ds = new Dataset(def, conn_, this, this);
    return ds;
}

void DatasetRegistry::add(Dataset* ds)
{
    if (!ds)
        return;
    if (!sets_.contains(ds))
        sets_.append(ds);
    if (!ds->registry_)
        ds->registry_ = this;
}

void DatasetRegistry::remove(Dataset* ds) { sets_.removeAll(ds); }

Dataset* DatasetRegistry::find(const QString& name) const
{
    const QString n = stripQualifier(name);
    if (n.isEmpty())
        return nullptr;
    for (const auto& ds : sets_)
        if (ds && (ds->def_.name.compare(n, Qt::CaseInsensitive) == 0
                   || (!ds->def_.dataSource.isEmpty() && ds->def_.dataSource.compare(n, Qt::CaseInsensitive) == 0)))
            return ds;
    return fallback_ ? fallback_->find(name) : nullptr;
}

Dataset* DatasetRegistry::get(const QString& name) const
{
    Dataset* ds = find(name);
    if (!ds)
        throw AppError(QStringLiteral("Dataset %1 not found").arg(name));
    return ds;
}

QList<Dataset*> DatasetRegistry::all() const
{
    QList<Dataset*> r;
    for (const auto& ds : sets_)
        if (ds)
            r << ds;
    return r;
}

void DatasetRegistry::closeAll()
{
    // Details first, so that none re-reads for a closing master.
    QList<Dataset*> list = all();
    std::stable_sort(list.begin(), list.end(), [](Dataset* a, Dataset* b) {
        auto depth = [](Dataset* x) {
            int n = 0;
            for (Dataset* m = x->master(); m && n < 50; m = m->master())
                ++n;
            return n;
        };
        return depth(a) > depth(b);
    });
    for (Dataset* ds : list)
        ds->close();
}
