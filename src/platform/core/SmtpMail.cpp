/*
 * Sends a plain-text mail with an optional attachment through libcurl's SMTP support, and reads
 * and writes the relay and recipient settings. sendBlocking runs checkMessage first, then builds a
 * curl handle whose progress, socket-open and socket-close callbacks all share one CancelWatch, so
 * one cancel flag can stop both a running transfer and the final wait for the relay. Header lines
 * are built as curl string lists, the subject through subjectHeader and encodedWords, and the body
 * goes into a MIME part with CRLF line ends. Each curl object is owned by a unique_ptr with
 * CurlFree, so every early return releases what was already made.
 */
#include "SmtpMail.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The settings key prefix: each key below is this group followed by a name such as "Host" or
// "Port".
const QString kGroup = QStringLiteral("Quorvane/Mail/");

QSettings settings() { return QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Wardmere")); }

// C0 controls and DEL count as control characters; anything at 0x80 or above passes.
bool hasControl(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool plausibleAddress(const QString& a)
{
    // The local part is one or more characters other than blanks, '@' and the listed specials; the
    // domain holds letters, digits, dots and hyphens and starts and ends with a letter or digit.
    // "a@b" passes, while "a@-b" and "a b@c" do not.
    static const QRegularExpression re(QStringLiteral(R"(^[^@\s<>()\[\],;:"\\]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    // A NUL or another control character would cut or bend the command line.
    return !hasControl(a) && re.match(a).hasMatch();
}

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

// Every line end of the body as CRLF: the relay sees the lines the reader sees,
// and the library's dot-stuffing catches a "." line after a bare LF too.
QByteArray bodyLines(const QString& body)
{
    QString t = body;
    // The order matters: CRLF first collapses to LF so it is not doubled, then a lone CR becomes
    // LF, then every LF becomes CRLF, so "a\r\nb\rc\nd" ends as "a\r\nb\r\nc\r\nd".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
}

// RFC 2047 words of at most 75 characters, never splitting a character.
QStringList encodedWords(const QString& text)
{
    QStringList words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so its four UTF-8 bytes always land in the
        // same word; a high surrogate at the very end is taken alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray ch = text.mid(i, n).toUtf8();
        i += n - 1;
        // The chunk is flushed before it would pass 39 bytes, so with three-byte characters each
        // word holds 13 of them; an empty text gives no words at all.
        if (chunk.size() + ch.size() > 39) // 39 bytes are 52 in base64: 64 with the markers
            flush();
        chunk += ch;
    }
    flush();
    return words;
}

// The header line length subjectHeader folds at, the length RFC 5322 recommends.
constexpr int kFoldAt = 78;

// A cancel while the library waits. The progress callback stops a transfer,
// but the wait for the relay's last answer (after DATA) calls no callback: the
// watcher then shuts the connection's socket, which ends that wait at once.
struct CancelWatch {
    // Null when no cancel flag was given; then no watcher thread runs and cancelled() is always
    // false.
    const std::atomic<bool>* cancel;
    // The socket libcurl has open, or -1 when none is; written by the callbacks on the sending
    // thread and read by the watcher.
    std::atomic<int> socket{-1};
    std::atomic<bool> done{false};
    std::thread watcher;

    explicit CancelWatch(const std::atomic<bool>* c) : cancel(c)
    {
        if (!cancel)
            return;
        // Polls every 50 ms; it shuts the socket at most once and then returns, and otherwise the
        // destructor's done flag ends the loop.
        watcher = std::thread([this] {
            while (!done) {
                if (cancel->load()) {
                    const int fd = socket.load();
                    if (fd >= 0)
                        ::shutdown(fd, SHUT_RDWR); // the descriptor stays the library's
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~CancelWatch()
    {
        // Setting done before the join lets the watcher leave its loop within one poll period.
        done = true;
        if (watcher.joinable())
            watcher.join();
    }
    bool cancelled() const { return cancel && cancel->load(); }
};

int onProgress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<CancelWatch*>(p)->cancelled() ? 1 : 0;
}

int onSocket(void* p, curl_socket_t fd, curlsocktype)
{
    // Records each new socket so the watcher can shut it; CURL_SOCKOPT_OK lets libcurl go on
    // connecting.
    static_cast<CancelWatch*>(p)->socket = int(fd);
    return CURL_SOCKOPT_OK;
}

// Forgotten before it is closed: a number used again elsewhere is never shut.
int onCloseSocket(void* p, curl_socket_t fd)
{
    int open = int(fd);
    // Clears the record only while it still holds this descriptor; a newer socket recorded
    // meanwhile stays in place.
    static_cast<CancelWatch*>(p)->socket.compare_exchange_strong(open, -1);
    return ::close(fd);
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void append(curl_slist*& list, const QString& line)
{
    // When curl_slist_append returns null, the line is dropped and the list built so far is kept.
    if (curl_slist* n = curl_slist_append(list, line.toUtf8().constData()))
        list = n;
}

// RFC 5322 date.
QString mailDate() { return QDateTime::currentDateTime().toString(Qt::RFC2822Date); }

} // namespace

namespace mail {

MailServer server()
{
    QSettings s = settings();
    MailServer m;
    // Missing settings give localhost on port 25; the host is trimmed so stray blanks never reach
    // the URL.
    m.host = s.value(kGroup + QStringLiteral("Host"), QStringLiteral("localhost")).toString().trimmed();
    m.port = s.value(kGroup + QStringLiteral("Port"), 25).toInt();
    return m;
}

QStringList reportRecipients()
{
    const QString list = settings()
                             .value(kGroup + QStringLiteral("Recipients"),
                                    QStringLiteral("cpted-reports@wardmere.example,support@wardmere.example"))
                             .toString();
    QStringList out;
    // Empty and blank items are dropped and the others trimmed: "a@x, ,b@y" gives "a@x" and "b@y".
    for (const QString& a : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

void setServer(const QString& host, int port)
{
    QSettings s = settings();
    s.setValue(kGroup + QStringLiteral("Host"), host);
    s.setValue(kGroup + QStringLiteral("Port"), port);
}

void setReportRecipients(const QStringList& recipients)
{
    settings().setValue(kGroup + QStringLiteral("Recipients"), recipients.join(QLatin1Char(',')));
}

QString checkMessage(const MailServer& server, const MailMessage& m)
{
    // The checks run in order and only the first failure is reported; a port outside 1..65535
    // counts as no relay.
    if (server.host.isEmpty() || server.port <= 0 || server.port > 65535)
        return QStringLiteral("E-mail is not set up: no mail server is configured.");
    if (m.to.isEmpty())
        return QStringLiteral("E-mail is not set up: no recipients are configured.");
    if (m.from.trimmed().isEmpty())
        return QStringLiteral("Your e-mail address is empty: enter it in your user settings before sending e-mail.");
    if (!plausibleAddress(m.from))
        return QStringLiteral("Your e-mail address \"%1\" is not a valid address.").arg(m.from.simplified());
    for (const QString& to : m.to)
        if (!plausibleAddress(to))
            return QStringLiteral("The recipient address \"%1\" is not a valid address.").arg(to.simplified());
    // Line breaks are tested before other control characters, so a CR or LF gets the more specific
    // message.
    if (hasLineBreak(m.subject) || hasLineBreak(m.attachmentName) || hasLineBreak(server.host))
        return QStringLiteral("The e-mail cannot be sent: a header holds a line break.");
    if (hasControl(m.subject) || hasControl(m.attachmentName) || hasControl(server.host))
        return QStringLiteral("The e-mail cannot be sent: a header holds a control character.");
    return {};
}

QString cancelledText() { return QStringLiteral("Sending was cancelled: the e-mail was not sent."); }

QString subjectHeader(const QString& subject)
{
    const QString head = QStringLiteral("Subject: ");
    bool ascii = true;
    // A single character at 0x80 or above sends the whole subject to the encoded form.
    for (const QChar c : subject)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        // Folded before a blank, each line within the usual length.
        QString out = head;
        int lineLength = int(head.size());
        bool fits = true;
        const QStringList words = subject.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            const QString& w = words[i];
            if (i > 0) {
                // The fold goes before the blank, so the blank starts the continuation line;
                // lineLength > 1 stops a second fold on a line that holds only the blank of an
                // empty word, as two spaces in a row produce.
                if (lineLength + 1 + w.size() > kFoldAt && lineLength > 1) {
                    out += QStringLiteral("\r\n");
                    lineLength = 0;
                }
                out += QLatin1Char(' ');
                ++lineLength;
            }
            out += w;
            lineLength += int(w.size());
            // fits stays true only if no line passes 78 after folding, so a single overlong word
            // (after "Subject: ", 9 characters, a 70-character word reaches 79) sends the whole
            // subject to encoded words.
            fits = fits && lineLength <= kFoldAt;
        }
        if (fits)
            return out;
    }
    // Non-ASCII, or a word too long to fold: encoded words, one per line.
    return head + encodedWords(subject).join(QStringLiteral("\r\n "));
}

QString sendBlocking(const MailServer& server, const MailMessage& m, const std::atomic<bool>* cancel)
{
    const QString refused = checkMessage(server, m);
    if (!refused.isEmpty())
        return refused;
    // The function-local static runs curl_global_init once per process, on the first send; a
    // failure is remembered and every later send is refused.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return QStringLiteral("The mail library could not be started.");

    CancelWatch watch(cancel); // outlives the handle, whose clean-up closes the socket
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return QStringLiteral("The mail library could not be started.");
    CURL* c = curl.get();
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(server.host).arg(server.port).toUtf8();
    const QByteArray from = QStringLiteral("<%1>").arg(m.from).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // CURLUSESSL_TRY upgrades with STARTTLS when the relay offers it and otherwise goes on in
    // plain text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(server.responseTimeoutSeconds));
    // At a limit of 1 byte per second, stallSeconds with no data moving ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(server.stallSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(server.totalTimeoutSeconds));
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters because this runs
    // on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    // libcurl calls the progress callback only with NOPROGRESS off; without this line, onProgress
    // would never see the cancel.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &onSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &watch);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &onCloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &watch);

    curl_slist* rcpt = nullptr;
    for (const QString& to : m.to)
        append(rcpt, QStringLiteral("<%1>").arg(to));
    // The handle keeps pointing at this list, so its owner must live until perform returns, which
    // its scope ensures.
    std::unique_ptr<curl_slist, CurlFree> rcptOwner(rcpt);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);

    curl_slist* headers = nullptr;
    append(headers, QStringLiteral("Date: ") + mailDate());
    append(headers, QStringLiteral("From: ") + m.from);
    append(headers, QStringLiteral("Reply-To: ") + m.from);
    append(headers, QStringLiteral("To: ") + m.to.join(QStringLiteral(", ")));
    append(headers, subjectHeader(m.subject));
    std::unique_ptr<curl_slist, CurlFree> headerOwner(headers);
    // For SMTP, libcurl sends the CURLOPT_HTTPHEADER lines as the mail's header lines.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::unique_ptr<curl_mime, CurlFree> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = bodyLines(m.body);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    if (!m.attachmentPath.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        // libcurl reads the attachment during perform, from an absolute path in the local 8-bit
        // encoding.
        const QByteArray path = QFileInfo(m.attachmentPath).absoluteFilePath().toLocal8Bit();
        // Returning here, before perform, still releases the MIME structure, both lists and the
        // handle through their unique_ptrs.
        if (curl_mime_filedata(file, path.constData()) != CURLE_OK)
            return QStringLiteral("The attachment \"%1\" cannot be read.").arg(m.attachmentPath);
        // An empty attachmentName falls back to the file's own name; ".pdf" in any case gives
        // application/pdf, and anything else is sent as octet-stream.
        const QString name = m.attachmentName.isEmpty() ? QFileInfo(m.attachmentPath).fileName() : m.attachmentName;
        curl_mime_filename(file, name.toUtf8().constData());
        curl_mime_type(file, name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? "application/pdf"
                                                                                        : "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK)
        return {};
    // watch.cancelled() is checked too, because a socket the watcher shut shows up as a send or
    // receive error, not as an abort by callback.
    if (rc == CURLE_ABORTED_BY_CALLBACK || watch.cancelled())
        return cancelledText();
    // The error buffer's text is preferred because it is more specific; when it is empty,
    // curl_easy_strerror names the code.
    const QString detail = *error ? QString::fromLocal8Bit(error) : QString::fromLatin1(curl_easy_strerror(rc));
    return QStringLiteral("The e-mail could not be sent through %1:%2: %3").arg(server.host).arg(server.port).arg(detail);
}

} // namespace mail
