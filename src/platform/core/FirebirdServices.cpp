// The server's backup and restore services, over the client library's
// services API (the same calls for the embedded engine and a server).
#include "Firebird.h"

#include "Errors.h"
#include "Waiting.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <ibase.h>

namespace fb {

namespace {

void appendSpbString(QByteArray& spb, char tag, const QByteArray& value, bool wide)
{
    spb.append(tag);
    if (wide) {
        spb.append(char(value.size() & 0xff));
        spb.append(char((value.size() >> 8) & 0xff));
    } else {
        spb.append(char(value.size()));
    }
    spb.append(value);
}

void appendSpbInt(QByteArray& spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

// An attachment to the service manager of the location's server, detached when it goes.
class Service {
public:
    explicit Service(const Location& where)
    {
        QByteArray spb;
        spb.append(char(isc_spb_version));
        spb.append(char(isc_spb_current_version));
        // File names go as UTF-8, as the program names its files, whatever the
        // locale: the client would otherwise take them for text of the
        // locale's character set (ASCII under a C locale) and refuse any other.
        spb.append(char(isc_spb_utf8_filename));
        spb.append(char(0));
        appendSpbString(spb, char(isc_spb_user_name),
                        (where.user.isEmpty() ? QStringLiteral("SYSDBA") : where.user).toUtf8(), false);
        if (!where.password.isEmpty())
            appendSpbString(spb, char(isc_spb_password), where.password.toUtf8(), false);
        const QByteArray name = (where.host.isEmpty() ? QStringLiteral("service_mgr")
                                                      : where.host + QStringLiteral(":service_mgr"))
                                    .toUtf8();
        ISC_STATUS_ARRAY status{};
        if (isc_service_attach(status, 0, name.constData(), &handle_, short(spb.size()), spb.constData()))
            throw statusError(status, QStringLiteral("Cannot reach the backup service"));
    }
    ~Service()
    {
        ISC_STATUS_ARRAY status{};
        if (handle_)
            isc_service_detach(status, &handle_);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void start(const QByteArray& request, const QString& context)
    {
        ISC_STATUS_ARRAY status{};
        if (isc_service_start(status, &handle_, nullptr, short(request.size()), request.constData()))
            fail(status, context);
    }

    // One query: `send` items go to the service, `items` are asked for; the
    // answer is in `answer`. A failure of the service comes back here.
    void query(const QByteArray& send, const QByteArray& items, QByteArray& answer, const QString& context)
    {
        ISC_STATUS_ARRAY status{};
        answer.fill('\0', 32768);
        if (isc_service_query(status, &handle_, nullptr, short(send.size()), send.constData(), short(items.size()),
                              items.constData(), short(answer.size()), answer.data()))
            fail(status, context);
    }

    // Every error code of the last failure (its first code alone is in the DbError).
    bool failedWith(ISC_STATUS code) const { return codes_.contains(code); }

private:
    [[noreturn]] void fail(const ISC_STATUS* status, const QString& context)
    {
        codes_ = statusCodes(status);
        const DbError e = statusError(status, context);
        // A database shut down refuses the service's attachment: told apart
        // whatever code the service put first.
        if (codes_.contains(isc_shutdown) || codes_.contains(isc_shutinprog))
            throw DbError(e.message(), e.sqlCode(), isc_shutdown, e.kind());
        if (codes_.contains(isc_gbak_db_exists))
            throw DbError(e.message(), e.sqlCode(), isc_gbak_db_exists, e.kind());
        throw e;
    }

    isc_svc_handle handle_ = 0;
    QList<ISC_STATUS> codes_;
};

int length2(const char* p) { return int(isc_vax_integer(p, 2)); }

// What one answer held.
struct Answer {
    QList<QByteArray> lines; // text lines, or chunks of the streamed backup
    quint32 stdinWanted = 0; // bytes of the backup the service asks for next
    bool more = false;       // output is not at its end yet
};

Answer parse(const QByteArray& buf, const QString& context)
{
    Answer a;
    const char* p = buf.constData();
    const char* end = p + buf.size();
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        switch (item) {
        case isc_info_svc_line:
        case isc_info_svc_to_eof: {
            const int len = length2(p);
            p += 2;
            if (len > 0) {
                a.lines << QByteArray(p, len);
                a.more = true;
            }
            p += len;
            break;
        }
        case isc_info_svc_stdin:
            a.stdinWanted = quint32(isc_vax_integer(p, 4));
            p += 4;
            break;
        case isc_info_truncated:
        case isc_info_data_not_ready:
        case isc_info_svc_timeout:
            a.more = true;
            break;
        default:
            throw DbError(QStringLiteral("%1: unexpected answer of the service").arg(context));
        }
    }
    return a;
}

// The start of a request for `action` on the database at `where`.
QByteArray actionOn(char action, const Location& where)
{
    QByteArray start;
    start.append(action);
    appendSpbString(start, char(isc_spb_dbname), where.path.toUtf8(), true);
    return start;
}

// Reads a started service's lines to their end: the service reports a failure
// there, and one left half-read stays stuck on the server.
void readLines(Service& svc, const QString& context, const std::function<void(const QString&)>& line = {},
               const std::function<void()>& tick = {})
{
    const QByteArray items(1, char(isc_info_svc_line));
    QByteArray buf;
    for (;;) {
        svc.query({}, items, buf, context);
        const Answer a = parse(buf, context);
        if (tick)
            tick();
        if (line)
            for (const QByteArray& l : a.lines)
                line(QString::fromUtf8(l));
        if (!a.more)
            break;
    }
}

} // namespace

void backupDatabase(const Location& where, const QString& backupFile, const ServiceOutput& output)
{
    const QString context = QStringLiteral("The backup failed");
    Service svc(where);
    QByteArray start = actionOn(char(isc_action_svc_backup), where);
    appendSpbString(start, char(isc_spb_bkp_file), backupFile.toUtf8(), true);
    start.append(char(isc_spb_verbose));
    svc.start(start, QStringLiteral("The backup could not be started"));
    QString lastLine;
    readLines(
        svc, context,
        [&](const QString& l) {
            lastLine = l;
            if (output.line)
                output.line(l);
        },
        output.tick);
    if (QFileInfo(backupFile).size() <= 0 && where.host.isEmpty())
        throw DbError(QStringLiteral("The backup file %1 was not written. %2").arg(backupFile, lastLine));
}

void backupDatabaseTo(const Location& where, QIODevice& out, const ServiceOutput& output)
{
    const QString context = QStringLiteral("The backup failed");
    Service svc(where);
    QByteArray start = actionOn(char(isc_action_svc_backup), where);
    appendSpbString(start, char(isc_spb_bkp_file), QByteArrayLiteral("stdout"), true);
    svc.start(start, QStringLiteral("The backup could not be started"));

    const QByteArray items(1, char(isc_info_svc_to_eof));
    QByteArray buf;
    for (;;) {
        svc.query({}, items, buf, context);
        const Answer a = parse(buf, context);
        if (output.tick)
            output.tick();
        for (const QByteArray& chunk : a.lines) {
            // A write may take part of a chunk (the disk filling up); the next
            // one says why. The service is then left at once: detaching ends it.
            for (qsizetype done = 0; done < chunk.size();) {
                const qint64 n = out.write(chunk.constData() + done, chunk.size() - done);
                if (n <= 0)
                    throw DbError(
                        QStringLiteral("The backup could not be written: %1").arg(out.errorString()));
                done += n;
            }
        }
        if (!a.more)
            break;
    }
}

bool isRestoreTargetTaken(const DbError& error) { return error.gdsCode() == isc_gbak_db_exists; }

void bringOnline(const Location& where)
{
    const QString context = QStringLiteral("The database could not be brought online");
    Service svc(where);
    QByteArray start = actionOn(char(isc_action_svc_properties), where);
    appendSpbInt(start, char(isc_spb_options), isc_spb_prp_db_online);
    svc.start(start, context);
    readLines(svc, context);
}

namespace {

HoldResult holdOutcome(const Service& svc)
{
    if (svc.failedWith(isc_shutfail))
        return HoldResult::OthersStayed;
    if (svc.failedWith(isc_bad_shutdown_mode))
        return HoldResult::AlreadyShut;
    if (svc.failedWith(isc_shutdown) || svc.failedWith(isc_shutinprog))
        return HoldResult::Busy;
    throw;
}

} // namespace

HoldResult holdForOneAttachment(const Location& where, int waitSeconds)
{
    const QString context = QStringLiteral("The database could not be kept for the update");
    Service svc(where);
    QByteArray start = actionOn(char(isc_action_svc_properties), where);
    start.append(char(isc_spb_prp_shutdown_mode));
    start.append(char(isc_spb_prp_sm_single));
    appendSpbInt(start, char(isc_spb_prp_deny_new_attachments), quint32(std::max(0, waitSeconds)));
    try {
        // The start returns once the server is through with the request.
        svc.start(start, context);
        readLines(svc, context);
    } catch (const DbError&) {
        return holdOutcome(svc);
    }
    return HoldResult::Held;
}

// The request runs on a thread of its own: the server answers it only once it
// is through (the attachments gone or the wait over).
struct HoldRequest::P {
    Location where;
    int waitSeconds = 0;
    std::thread thread;
    std::atomic<bool> finished{false};
    bool taken = false; // result() handed the answer on
    HoldResult result = HoldResult::Held;
    std::exception_ptr failure;
};

HoldRequest::HoldRequest(const Location& where, int waitSeconds) : p_(std::make_unique<P>())
{
    P* p = p_.get();
    p->where = where;
    p->waitSeconds = waitSeconds;
    p->thread = std::thread([p] {
        try {
            p->result = holdForOneAttachment(p->where, p->waitSeconds);
        } catch (...) {
            p->failure = std::current_exception();
        }
        p->finished = true;
    });
}

HoldRequest::~HoldRequest()
{
    // The server cannot be asked to drop a request it is working on: its
    // answer is awaited, and a hold nobody took (the program's end cut the
    // wait for it short) is given back, so that the database is not left shut
    // with nobody to open it.
    if (p_->thread.joinable())
        p_->thread.join();
    if (!p_->taken && !p_->failure && p_->result == HoldResult::Held) {
        try {
            bringOnline(p_->where);
        } catch (const DbError&) {
            // Another program's hold by now: not this one's to end.
        }
    }
}

HoldResult HoldRequest::result()
{
    // The server gives the attachments their seconds, then answers; a server
    // that does not answer within a minute more is taken as gone.
    if (!waiting::until([this] { return p_->finished.load(); }, (p_->waitSeconds + 60) * 1000, 50))
        throw DbError(QStringLiteral("The database could not be kept for the update: the server did not answer"));
    if (p_->thread.joinable())
        p_->thread.join();
    if (p_->failure)
        std::rethrow_exception(p_->failure);
    p_->taken = true;
    return p_->result;
}

Shutdown headerShutdown(const Location& where)
{
    const QString context = QStringLiteral("The database's header could not be read");
    Service svc(where);
    QByteArray start = actionOn(char(isc_action_svc_db_stats), where);
    appendSpbInt(start, char(isc_spb_options), isc_spb_sts_hdr_pages);
    svc.start(start, context);
    QString attributes;
    bool found = false;
    readLines(svc, context, [&](const QString& l) {
        if (l.trimmed().startsWith(QLatin1String("Attributes"))) {
            attributes = l.trimmed();
            found = true;
        }
    });
    if (!found)
        throw DbError(context);
    if (attributes.contains(QLatin1String("full shutdown")))
        return Shutdown::Full;
    if (attributes.contains(QLatin1String("single-user maintenance")))
        return Shutdown::Single;
    if (attributes.contains(QLatin1String("multi-user maintenance")))
        return Shutdown::Multi;
    return Shutdown::Online;
}

void restoreDatabase(QIODevice& in, const Location& target, const ServiceOutput& output, const QByteArray& fileName)
{
    const QString context = QStringLiteral("The restore failed");
    Service svc(target);
    QByteArray start;
    start.append(char(isc_action_svc_restore));
    appendSpbString(start, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"), true);
    appendSpbString(start, char(isc_spb_dbname), fileName.isEmpty() ? target.path.toUtf8() : fileName, true);
    start.append(char(isc_spb_verbose));
    appendSpbInt(start, char(isc_spb_options), isc_spb_res_create); // never over an existing file
    start.append(char(isc_spb_res_access_mode));
    start.append(char(isc_spb_res_am_readwrite));
    svc.start(start, QStringLiteral("The restore could not be started"));

    const char request[] = {isc_info_svc_stdin, isc_info_svc_line};
    const QByteArray items(request, sizeof request);
    QByteArray buf;
    QByteArray send;
    quint32 wanted = 0;
    bool cancelled = false;
    for (;;) {
        send.clear();
        if (wanted > 0) {
            // The send buffer's length is a 16-bit count: the backup goes in chunks.
            QByteArray chunk;
            if (!cancelled && output.cancelled && output.cancelled())
                cancelled = true;
            if (!cancelled) {
                chunk = in.read(qint64(std::min<quint32>(wanted, 32000)));
                if (chunk.isNull() && in.bytesAvailable() > 0)
                    throw DbError(QStringLiteral("The backup could not be read: %1").arg(in.errorString()));
            }
            // An empty chunk is the end of the stream (a cancel cuts it short).
            send.append(char(isc_info_svc_line));
            send.append(char(chunk.size() & 0xff));
            send.append(char((chunk.size() >> 8) & 0xff));
            send.append(chunk);
        }
        try {
            svc.query(send, items, buf, context);
        } catch (const DbError&) {
            if (cancelled)
                throw Cancelled();
            throw;
        }
        const Answer a = parse(buf, context);
        if (output.tick)
            output.tick();
        for (const QByteArray& l : a.lines)
            if (output.line)
                output.line(QString::fromUtf8(l));
        wanted = a.stdinWanted;
        if (!a.more && wanted == 0)
            break;
    }
    if (cancelled)
        throw Cancelled();
}

} // namespace fb
