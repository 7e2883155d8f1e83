/*
 * Wraps the Firebird client API for the dataset layer. `positional` turns :NAME parameters into ?
 * markers and collects their names. Statement prepares SQL on an attachment, describes its output
 * columns into DatasetColumn entries with buffers of their own, binds QVariant parameters by
 * converting each to a wire type, executes, and fetches rows back as QVariants. Statement::P owns
 * the statement handle, both descriptor areas and the buffers those descriptors point into. The
 * call order is prepare, then execute in a Transaction, then fetch until it returns false.
 * Execution in a transaction that takes turns goes through takingTurns, which reruns a statement
 * after pauses while another transaction holds its row.
 */
#include "DatasetFb.h"

#include <cmath>

#include "DatasetValues.h"
#include "Errors.h"
#include "Firebird.h"
#include "UiService.h"
#include "Waiting.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ibase.h>
#include <optional>

// Handles are passed around as plain unsigned values (prepareOn takes the attachment that way).
// This stops the build if the transaction handle type has another size.
static_assert(sizeof(isc_tr_handle) == sizeof(unsigned), "handle size");

namespace fbx {

namespace {

// The pause before a statement that met another user's row runs again: short
// the first time (a post holds a member for milliseconds); then the longer a
// statement has waited, the more often it tries, so that among several users
// waiting for one member those that waited longest tend to get their turn
// first. Never past what is left of the transaction's bound.
int turnPauseMs(int tries, std::chrono::steady_clock::duration lost, std::chrono::steady_clock::duration left)
{
    using std::chrono::milliseconds;
    // The first retry waits 5 ms. Later retries wait 20 ms while under 200 ms has been lost, then
    // 10 ms, so long waiters retry more often.
    const int ms = tries == 0 ? 5 : lost < milliseconds(200) ? 20 : 10;
    // Capped at the time left plus 1 ms. With 3 ms left, min(10, 4) gives 4. With under 1 ms left,
    // the count is 0 and the pause is 1 ms, so it is never zero.
    return int(std::min<long long>(ms, std::chrono::duration_cast<milliseconds>(left).count() + 1));
}

// Runs `attempt`, a statement's execution in `tr`, and returns its status. In
// a waiting write, a statement that met a row another transaction holds (the
// server undid it at once, leaving the transaction's earlier work) runs again
// after a pause, until it no longer meets one or the time lost so in the
// transaction reaches the bound: its conflict is then returned. The wait's
// reason is on show only while such a pause is due.
template <class Attempt>
ISC_STATUS takingTurns(Transaction& tr, ISC_STATUS* st, Attempt&& attempt)
{
    // A transaction that does not take turns runs the attempt once, so a held row is reported at
    // once.
    if (!tr.takesTurns())
        return attempt();
    using clock = std::chrono::steady_clock;
    // The bound is per transaction: lostToOthers accumulates across every statement in it, so all
    // of them share one budget of kLockWaitMs.
    const auto bound = std::chrono::milliseconds(Transaction::kLockWaitMs);
    // The wait message is created on the first pause and destroyed when the function returns or
    // throws, so it shows only while a retry is pending.
    std::optional<UiWait> shown;
    for (int tries = 0;; ++tries) {
        const auto began = clock::now();
        const ISC_STATUS rc = attempt();
        // Success, or any error other than a row held by another transaction, returns at once with
        // that status.
        if (!rc || !fb::heldByAnother(st))
            return rc;
        // Only the time of the failed attempt counts as lost, together with the pauses below. Time
        // spent on successful attempts is not charged.
        tr.addLostToOthers(clock::now() - began);
        // Once the program is asked to end, a held row is told at once.
        if (tr.lostToOthers() >= bound || waiting::ending())
            return rc;
        if (!shown)
            shown.emplace(Dataset::lockWaitText());
        const auto paused = clock::now();
        // If waiting::pause throws, the time already paused is still charged before rethrowing, so
        // the transaction's budget stays exact.
        try {
            waiting::pause(turnPauseMs(tries, tr.lostToOthers(), bound - tr.lostToOthers()));
        } catch (...) {
            tr.addLostToOthers(clock::now() - paused);
            throw;
        }
        tr.addLostToOthers(clock::now() - paused);
        // The status array is cleared so that the next attempt's status is not mixed with the
        // conflict just seen.
        std::fill(st, st + ISC_STATUS_LENGTH, 0);
    }
}

// Requests below 1 are raised to 1, so there is always room for one variable. Callers describe
// into this area first and grow it when sqld exceeds sqln.
XSQLDA* allocDa(int n)
{
    if (n < 1)
        n = 1;
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

// At the client's precision of 10000 ticks a second, 00:00:01.500 is 1500 ms × 10 = 15000 ticks.
// decodeTime divides back, dropping any sub-millisecond ticks.
const ISC_TIME kTicksPerSecond = ISC_TIME_SECONDS_PRECISION;

// Goes through struct tm so the client library does the date encoding. tm_year counts from 1900
// and tm_mon from 0, so 2024-03-05 becomes year 124, month 2, day 5.
ISC_DATE encodeDate(const QDate& d)
{
    struct tm t{};
    t.tm_year = d.year() - 1900;
    t.tm_mon = d.month() - 1;
    t.tm_mday = d.day();
    ISC_DATE r;
    isc_encode_sql_date(&t, &r);
    return r;
}

QDate decodeDate(ISC_DATE v)
{
    struct tm t{};
    isc_decode_sql_date(&v, &t);
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

ISC_TIME encodeTime(const QTime& tm)
{
    return ISC_TIME(tm.msecsSinceStartOfDay()) * (kTicksPerSecond / 1000);
}

QTime decodeTime(ISC_TIME v) { return QTime::fromMSecsSinceStartOfDay(int(v / (kTicksPerSecond / 1000))); }

} // namespace

// Example: "UPDATE T SET A = :a WHERE ID = :OLD.id" becomes "UPDATE T SET A = ? WHERE ID = ?" with
// names ["A", "OLD.ID"]. Each occurrence adds a name, so a name used twice appears twice, and
// callers supply a value for each position. Names are upper-cased. A colon not followed by a
// letter or underscore is copied unchanged.
QString positional(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // Quoted text is copied whole so that a colon inside it is not taken as a parameter. A
        // doubled quote is an escaped quote and does not end the text. An unclosed quote runs to
        // the end of the string.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            QString name = sql.mid(i + 1, j - i - 1).toUpper();
            // ":OLD.COL" becomes one name, "OLD.COL". A bare ":OLD" with no dot stays "OLD".
            if (name == QLatin1String("OLD") && j < n && sql[j] == QLatin1Char('.')) {
                int k = j + 1;
                while (k < n && (sql[k].isLetterOrNumber() || sql[k] == QLatin1Char('_') || sql[k] == QLatin1Char('$')))
                    ++k;
                name = QStringLiteral("OLD.") + sql.mid(j + 1, k - j - 1).toUpper();
                j = k;
            }
            if (names)
                names->append(name);
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---- Statement ----

struct Statement::P {
    // Handle of the attachment the statement was prepared on; validFor compares it with the
    // database's current one.
    isc_db_handle db = 0;
    isc_stmt_handle stmt = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    // XSQLVAR.sqldata and sqlind point into these vectors, so their elements must stay in place
    // between bind and execute, and between execute and fetch.
    std::vector<QByteArray> inBuf;   // per input: data
    std::vector<short> inInd;
    std::vector<QByteArray> outBuf;
    std::vector<short> outInd;
    // Statement type from isc_dsql_sql_info; it stays 0 if that query fails.
    int type = 0;
    bool cursorOpen = false;
    // An executed procedure's outputs: one row, already in the output buffers.
    bool procRowPending = false;
    // When set, fetch leaves binary blobs as BlobRef values instead of reading their content.
    bool deferBlobs = false;

    // Only the descriptor areas are freed here. The server statement is dropped by release, which
    // ~Statement calls first.
    ~P()
    {
        std::free(in);
        std::free(out);
    }
};

Statement::Statement() : p(new P) {}

Statement::~Statement()
{
    release();
    delete p;
}

bool Statement::prepared() const { return p->stmt != 0; }

// True only when the statement is prepared on the attachment the open database uses now. If
// attachment() throws, the answer is false, so after a reconnect the statement must be prepared
// again.
bool Statement::validFor(QSqlDatabase& db) const
{
    if (!p->stmt || !db.isOpen())
        return false;
    try {
        return attachment(db) == p->db;
    } catch (...) {
        return false;
    }
}

// Drops the server statement and ignores errors from the drop. Repeated calls do nothing more: the
// handle is zeroed, and free of a null pointer is a no-op.
void Statement::release()
{
    if (p->stmt) {
        ISC_STATUS_ARRAY st{};
        isc_dsql_free_statement(st, &p->stmt, DSQL_drop);
        p->stmt = 0;
    }
    std::free(p->in);
    std::free(p->out);
    p->in = p->out = nullptr;
    p->cursorOpen = false;
    p->procRowPending = false;
    cols_.clear();
}

void Statement::prepare(QSqlDatabase& db, const QString& sql) { prepareOn(attachment(db), sql); }

void Statement::prepare(Attachment& db, const QString& sql) { prepareOn(db.handle(), sql); }

// release comes first so that the handles and buffers of an earlier preparation are gone before
// new ones are made.
void Statement::prepareOn(unsigned db, const QString& sql)
{
    release();
    p->db = db;
    ISC_STATUS_ARRAY st{};
    if (isc_dsql_allocate_statement(st, &p->db, &p->stmt))
        throw fb::statusError(st, QStringLiteral("Cannot allocate a statement"));
    // Prepare needs a transaction; a short read one does.
    isc_tr_handle tr = 0;
    // Preparing only reads metadata, so a read-only, read-committed, no-wait transaction is
    // enough. It is committed right after.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_nowait};
    if (isc_start_transaction(st, &tr, 1, &p->db, short(sizeof tpb), tpb))
        throw fb::statusError(st, QStringLiteral("Cannot start a transaction"));
    p->out = allocDa(1);
    const QByteArray text = sql.toUtf8();
    // Passes dialect 3 and a one-slot output area. The server fills in sqld, and the area is grown
    // below if more columns exist.
    if (isc_dsql_prepare(st, &tr, &p->stmt, 0, text.constData(), 3, p->out)) {
        DbError e = fb::statusError(st, QStringLiteral("Cannot prepare the statement"));
        ISC_STATUS_ARRAY s2{};
        isc_rollback_transaction(s2, &tr);
        // On failure, release frees the statement allocated above, leaving the object unprepared.
        release();
        throw e;
    }
    isc_commit_transaction(st, &tr);

    // Statement type
    char item = isc_info_sql_stmt_type;
    char buf[16];
    // The info reply is the item byte, a 2-byte length, then the value, read with isc_vax_integer
    // in the client's portable byte order.
    if (!isc_dsql_sql_info(st, &p->stmt, 1, &item, sizeof buf, buf) && buf[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(buf + 1, 2));
        p->type = int(isc_vax_integer(buf + 3, len));
    }

    // Output columns
    if (p->out->sqld > p->out->sqln) {
        const int n = p->out->sqld;
        std::free(p->out);
        p->out = allocDa(n);
        if (isc_dsql_describe(st, &p->stmt, 1, p->out))
            throw fb::statusError(st, QStringLiteral("Cannot describe the statement"));
    }
    const int nOut = p->out->sqld;
    p->outBuf.assign(size_t(nOut), QByteArray());
    p->outInd.assign(size_t(nOut), 0);
    cols_.clear();
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR& v = p->out->sqlvar[i];
        DatasetColumn c;
        c.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        c.table = QString::fromUtf8(v.relname, v.relname_length);
        c.baseName = QString::fromUtf8(v.sqlname, v.sqlname_length);
        c.nullable = (v.sqltype & 1) != 0;
        // The scale is stored positive: a NUMERIC(10,2) column has sqlscale -2, so c.scale is 2.
        c.scale = -v.sqlscale;
        const int t = v.sqltype & ~1;
        switch (t) {
        case SQL_TEXT:
        case SQL_VARYING:
            c.type = (v.sqlsubtype & 0xFF) == 1 ? QMetaType::QByteArray : QMetaType::QString; // 1 = OCTETS
            // A UTF8 column's sqllen counts 4 bytes per character, so a VARCHAR(10) with sqllen 40
            // gives size 10.
            c.size = v.sqllen / ((v.sqlsubtype & 0xFF) == 4 ? 4 : 1);                           // 4 = UTF8
            break;
        case SQL_SHORT:
        case SQL_LONG:
            c.type = v.sqlscale ? QMetaType::Double : QMetaType::Int;
            break;
        case SQL_INT64:
            c.type = v.sqlscale ? QMetaType::Double : QMetaType::LongLong;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.type = QMetaType::Double;
            break;
        case SQL_TYPE_DATE:
            c.type = QMetaType::QDate;
            break;
        case SQL_TYPE_TIME:
            c.type = QMetaType::QTime;
            break;
        case SQL_TIMESTAMP:
            c.type = QMetaType::QDateTime;
            break;
        case SQL_BLOB:
            c.textBlob = v.sqlsubtype == 1;
            c.binaryBlob = !c.textBlob;
            c.type = c.textBlob ? QMetaType::QString : QMetaType::QByteArray;
            break;
        case SQL_BOOLEAN:
            c.type = QMetaType::Bool;
            break;
        default:
            c.type = QMetaType::QString;
            break;
        }
        int len = v.sqllen;
        if (t == SQL_VARYING)
            len += 2;
        // VARYING gets 2 extra bytes for its length prefix. Every buffer is at least 8 bytes plus
        // 8 spare: an INTEGER (sqllen 4) gets 16, and a VARCHAR with sqllen 40 gets 50.
        p->outBuf[size_t(i)].resize(qMax(len, 8) + 8);
        v.sqldata = p->outBuf[size_t(i)].data();
        v.sqlind = &p->outInd[size_t(i)];
        cols_.push_back(c);
    }

    // Input parameters
    p->in = allocDa(1);
    if (isc_dsql_describe_bind(st, &p->stmt, 1, p->in))
        throw fb::statusError(st, QStringLiteral("Cannot describe the parameters"));
    if (p->in->sqld > p->in->sqln) {
        const int n = p->in->sqld;
        std::free(p->in);
        p->in = allocDa(n);
        if (isc_dsql_describe_bind(st, &p->stmt, 1, p->in))
            throw fb::statusError(st, QStringLiteral("Cannot describe the parameters"));
    }
    // sqln is set to exactly sqld, so the area describes only the statement's parameters; a
    // statement with none has 0.
    p->in->sqln = p->in->sqld;
    p->inBuf.assign(size_t(p->in->sqld), QByteArray());
    p->inInd.assign(size_t(p->in->sqld), 0);
}

int Statement::paramCount() const { return p->in ? p->in->sqld : 0; }

bool Statement::isSelect() const
{
    return p->type == isc_info_sql_stmt_select || p->type == isc_info_sql_stmt_select_for_upd;
}

void Statement::execute(Transaction& tr, const QVariantList& params)
{
    if (!p->stmt)
        throw DbError(QStringLiteral("Statement not prepared"));
    ISC_STATUS_ARRAY st{};
    auto* trh = static_cast<isc_tr_handle*>(tr.handle());
    // A cursor left open from the previous execution must be closed before the statement can run
    // again.
    if (p->cursorOpen) {
        isc_dsql_free_statement(st, &p->stmt, DSQL_close);
        p->cursorOpen = false;
    }
    const int n = p->in->sqld;
    // Extra values beyond the parameter count are ignored; too few throw before anything is sent.
    if (params.size() < n)
        throw DbError(QStringLiteral("Missing statement parameters"));
    p->procRowPending = false;
    // EXECUTE PROCEDURE hands its outputs back with the execution, not through a cursor.
    const bool procedureRow = p->type == isc_info_sql_stmt_exec_procedure && !cols_.empty();
    // Bound afresh for each try: a blob the undone try stored went with it.
    const ISC_STATUS rc = takingTurns(tr, st, [&] {
        bind(tr, params);
        return procedureRow ? isc_dsql_execute2(st, trh, &p->stmt, 1, n ? p->in : nullptr, p->out)
                            : isc_dsql_execute(st, trh, &p->stmt, 1, n ? p->in : nullptr);
    });
    if (rc)
        throw fb::statusError(st, QStringLiteral("Statement failed"));
    if (procedureRow)
        p->procRowPending = true;
    else
        p->cursorOpen = isSelect() || !cols_.empty();
}

// Each parameter's XSQLVAR is rewritten to the value's own type on every bind. Or-ing sqltype with
// 1 marks it nullable, so the server reads the indicator.
void Statement::bind(Transaction& tr, const QVariantList& params)
{
    ISC_STATUS_ARRAY st{};
    auto* trh = static_cast<isc_tr_handle*>(tr.handle());
    const int n = p->in->sqld;
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = p->in->sqlvar[i];
        // The described type tells blob and boolean targets apart; the value's own
        // type is sent otherwise and the server converts it.
        const int target = v.sqltype & ~1;
        QByteArray& buf = p->inBuf[size_t(i)];
        short& ind = p->inInd[size_t(i)];
        v.sqlind = &ind;
        const QVariant& val = params[i];
        // An invalid date is no date; a number that is not finite has no stored form
        // (the server would turn it into an arbitrary value).
        const bool noDate = (val.typeId() == QMetaType::QDate && !val.toDate().isValid())
            || (val.typeId() == QMetaType::QDateTime && !val.toDateTime().isValid());
        if ((val.typeId() == QMetaType::Double || val.typeId() == QMetaType::Float) && !std::isfinite(val.toDouble()))
            throw AppError(QStringLiteral("'%1' is not a valid number").arg(val.toString()));
        // Null, invalid and invalid-date values send indicator -1. The buffer is still sized to
        // the described length, at least 8 bytes, so sqldata points at valid memory.
        if (val.isNull() || !val.isValid() || noDate) {
            ind = -1;
            v.sqltype = short(target | 1);
            buf.resize(qMax(int(v.sqllen), 8) + 2);
            v.sqldata = buf.data();
            continue;
        }
        ind = 0;
        // The blob is created and written in the current transaction, in segments of at most 32000
        // bytes (70000 bytes go as 32000, 32000 and 6000). The parameter then carries only the
        // blob's id.
        if (target == SQL_BLOB) {
            const QByteArray data = val.typeId() == QMetaType::QByteArray ? val.toByteArray()
                                                                          : val.toString().toUtf8();
            isc_blob_handle bh = 0;
            ISC_QUAD id{};
            if (isc_create_blob2(st, &p->db, trh, &bh, &id, 0, nullptr))
                throw fb::statusError(st, QStringLiteral("Cannot create a blob"));
            for (qsizetype off = 0; off < data.size(); off += 32000) {
                const auto len = static_cast<unsigned short>(qMin<qsizetype>(32000, data.size() - off));
                if (isc_put_segment(st, &bh, len, data.constData() + off))
                    throw fb::statusError(st, QStringLiteral("Cannot write a blob"));
            }
            if (isc_close_blob(st, &bh))
                throw fb::statusError(st, QStringLiteral("Cannot write a blob"));
            buf = QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
            v.sqltype = SQL_BLOB | 1;
            v.sqllen = sizeof(ISC_QUAD);
        } else if (target == SQL_BOOLEAN && val.typeId() == QMetaType::Bool) {
            buf = QByteArray(1, val.toBool() ? 1 : 0);
            v.sqltype = SQL_BOOLEAN | 1;
            v.sqllen = 1;
        } else {
            switch (val.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::Bool: {
                const ISC_INT64 x = val.toLongLong();
                buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = sizeof x;
                v.sqlscale = 0;
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double x = val.toDouble();
                buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = sizeof x;
                v.sqlscale = 0;
                break;
            }
            case QMetaType::QDate: {
                const ISC_DATE x = encodeDate(val.toDate());
                buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
                v.sqltype = SQL_TYPE_DATE | 1;
                v.sqllen = sizeof x;
                break;
            }
            case QMetaType::QTime: {
                const ISC_TIME x = encodeTime(val.toTime());
                buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
                v.sqltype = SQL_TYPE_TIME | 1;
                v.sqllen = sizeof x;
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = val.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date = encodeDate(dt.date());
                x.timestamp_time = encodeTime(dt.time());
                buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
                v.sqltype = SQL_TIMESTAMP | 1;
                v.sqllen = sizeof x;
                break;
            }
            default: {
                const QByteArray text = val.typeId() == QMetaType::QByteArray ? val.toByteArray()
                                                                              : val.toString().toUtf8();
                // Text longer than 32765 bytes is cut to 32765. The first 2 bytes hold the length
                // in native byte order, as VARYING expects.
                const short len = short(qMin<qsizetype>(text.size(), 32765));
                buf.resize(len + 2);
                std::memcpy(buf.data(), &len, 2);
                std::memcpy(buf.data() + 2, text.constData(), size_t(len));
                v.sqltype = SQL_VARYING | 1;
                v.sqllen = len;
                v.sqlscale = 0;
                v.sqlsubtype = val.typeId() == QMetaType::QByteArray ? 1 : 0;
                break;
            }
            }
        }
        // Points at inBuf's current data; the buffer stays until the next bind replaces it.
        v.sqldata = buf.data();
    }
}

bool Statement::fetch(Transaction& tr, QVector<QVariant>& row)
{
    ISC_STATUS_ARRAY st{};
    ISC_STATUS r = 0;
    // An executed procedure's single row is already in the output buffers, so it is returned once
    // without a fetch. The next call finds no open cursor and returns false.
    if (p->procRowPending)
        p->procRowPending = false;
    else if (!p->cursorOpen)
        return false;
    else
        r = isc_dsql_fetch(st, &p->stmt, 1, p->out);
    // 100 is the fetch status for no more rows; the cursor is closed so that execute does not try
    // to close it again.
    if (r == 100) {
        isc_dsql_free_statement(st, &p->stmt, DSQL_close);
        p->cursorOpen = false;
        return false;
    }
    if (r)
        throw fb::statusError(st, QStringLiteral("Fetch failed"));
    const int n = p->out->sqld;
    row.resize(n);
    for (int i = 0; i < n; ++i) {
        const XSQLVAR& v = p->out->sqlvar[i];
        // Only nullable columns have an indicator to read; a negative one means NULL.
        if ((v.sqltype & 1) && *v.sqlind < 0) {
            row[i] = QVariant();
            continue;
        }
        const char* d = v.sqldata;
        const int t = v.sqltype & ~1;
        // Exact numerics arrive as decimal text: a double would round them.
        auto scaled = [&](qint64 x) { return dsvalue::decimalFromScaled(x, -v.sqlscale); };
        switch (t) {
        case SQL_TEXT: {
            if ((v.sqlsubtype & 0xFF) == 1) {
                row[i] = QByteArray(d, v.sqllen);
            } else {
                int len = v.sqllen;
                while (len > 0 && d[len - 1] == ' ')
                    --len; // padding of fixed-length text
                row[i] = QString::fromUtf8(d, len);
            }
            break;
        }
        case SQL_VARYING: {
            short len;
            std::memcpy(&len, d, 2);
            // The first 2 bytes are the actual length; the bytes after it are not cleared between
            // rows, so only that many are read.
            if ((v.sqlsubtype & 0xFF) == 1)
                row[i] = QByteArray(d + 2, len);
            else
                row[i] = QString::fromUtf8(d + 2, len);
            break;
        }
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, d, sizeof x);
            // A scaled column, for example a raw SQL_LONG of 12345 with sqlscale -2, becomes
            // decimalFromScaled(12345, 2). Unscaled columns stay integers.
            row[i] = v.sqlscale ? QVariant(scaled(x)) : QVariant(int(x));
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, d, sizeof x);
            row[i] = v.sqlscale ? QVariant(scaled(x)) : QVariant(int(x));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, d, sizeof x);
            row[i] = v.sqlscale ? QVariant(scaled(x)) : QVariant(qlonglong(x));
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, d, sizeof x);
            row[i] = double(x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, d, sizeof x);
            row[i] = x;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, d, sizeof x);
            row[i] = decodeDate(x);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, d, sizeof x);
            row[i] = decodeTime(x);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, d, sizeof x);
            row[i] = QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
            break;
        }
        case SQL_BOOLEAN:
            row[i] = bool(*d);
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            const BlobRef ref{quint32(id.gds_quad_high), quint32(id.gds_quad_low)};
            // With deferral on, binary blobs stay as references to be read later through readBlob
            // in a transaction. Text blobs are always read, because the row needs their text.
            if (v.sqlsubtype != 1 && p->deferBlobs) {
                row[i] = QVariant::fromValue(ref);
                break;
            }
            const QByteArray data = readBlob(tr, ref);
            if (v.sqlsubtype == 1)
                row[i] = QString::fromUtf8(data);
            else
                row[i] = data;
            break;
        }
        default:
            row[i] = QVariant();
            break;
        }
    }
    return true;
}

void Statement::setDeferBinaryBlobs(bool on) { p->deferBlobs = on; }

// Reads in segments of up to 16384 bytes. isc_segment means only part of a larger segment came
// back, and it is still appended. Any other non-zero status ends the loop, end of blob included.
QByteArray readBlob(Transaction& tr, const BlobRef& blob)
{
    ISC_STATUS_ARRAY st{};
    ISC_QUAD id;
    id.gds_quad_high = ISC_LONG(blob.high);
    id.gds_quad_low = ISC_ULONG(blob.low);
    isc_db_handle db = tr.dbHandle();
    isc_blob_handle bh = 0;
    auto* trh = static_cast<isc_tr_handle*>(tr.handle());
    if (isc_open_blob2(st, &db, trh, &bh, &id, 0, nullptr))
        throw fb::statusError(st, QStringLiteral("Cannot read a blob"));
    QByteArray data;
    char seg[16384];
    unsigned short got = 0;
    for (;;) {
        const ISC_STATUS s = isc_get_segment(st, &bh, &got, sizeof seg, seg);
        if (s && s != isc_segment)
            break;
        data.append(seg, got);
    }
    ISC_STATUS_ARRAY s2{};
    // Errors from closing are ignored; the data already read is returned.
    isc_close_blob(s2, &bh);
    return data;
}

// Runs SQL with no parameters and no prepared statement. It goes through takingTurns, so it waits
// for held rows the way execute does.
void executeImmediate(Transaction& tr, const QString& sql)
{
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = tr.dbHandle();
    const QByteArray text = sql.toUtf8();
    const ISC_STATUS rc = takingTurns(tr, st, [&] {
        return isc_dsql_execute_immediate(st, &db, static_cast<isc_tr_handle*>(tr.handle()), 0, text.constData(), 3,
                                          nullptr);
    });
    if (rc)
        throw fb::statusError(st, QStringLiteral("Statement failed"));
}

// Sums the insert, update and delete counts the server reports for the last execution; selected
// rows are not counted. Returns -1 when not prepared or when the info query fails.
int Statement::rowsAffected()
{
    if (!p->stmt)
        return -1;
    ISC_STATUS_ARRAY st{};
    char item = isc_info_sql_records;
    char buf[64];
    if (isc_dsql_sql_info(st, &p->stmt, 1, &item, sizeof buf, buf) || buf[0] != isc_info_sql_records)
        return -1;
    int total = 0;
    // Skips the reply's item byte and 2-byte length. Each nested entry is then a kind byte, a
    // 2-byte length and its count, up to isc_info_end.
    const char* q = buf + 3;
    while (*q != isc_info_end) {
        const char kind = *q++;
        const short len = short(isc_vax_integer(q, 2));
        q += 2;
        const int count = int(isc_vax_integer(q, len));
        q += len;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count
            || kind == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

} // namespace fbx
