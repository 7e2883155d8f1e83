#include "SmtpMail.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <curl/curl.h>

#include <memory>

namespace {

const QString kGroup = QStringLiteral("Quorvane/Mail/");

QSettings settings() { return QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Wardmere")); }

bool plausibleAddress(const QString& a)
{
    static const QRegularExpression re(QStringLiteral(R"(^[^@\s<>()\[\],;:"\\]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    return re.match(a).hasMatch();
}

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void append(curl_slist*& list, const QString& line)
{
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
    if (hasLineBreak(m.subject) || hasLineBreak(m.attachmentName) || hasLineBreak(server.host))
        return QStringLiteral("The e-mail cannot be sent: a header holds a line break.");
    return {};
}

QString sendBlocking(const MailServer& server, const MailMessage& m)
{
    const QString refused = checkMessage(server, m);
    if (!refused.isEmpty())
        return refused;
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return QStringLiteral("The mail library could not be started.");

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return QStringLiteral("The mail library could not be started.");
    CURL* c = curl.get();
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(server.host).arg(server.port).toUtf8();
    const QByteArray from = QStringLiteral("<%1>").arg(m.from).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(server.totalTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    curl_slist* rcpt = nullptr;
    for (const QString& to : m.to)
        append(rcpt, QStringLiteral("<%1>").arg(to));
    std::unique_ptr<curl_slist, CurlFree> rcptOwner(rcpt);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);

    curl_slist* headers = nullptr;
    append(headers, QStringLiteral("Date: ") + mailDate());
    append(headers, QStringLiteral("From: ") + m.from);
    append(headers, QStringLiteral("Reply-To: ") + m.from);
    append(headers, QStringLiteral("To: ") + m.to.join(QStringLiteral(", ")));
    append(headers, QStringLiteral("Subject: ") + m.subject);
    std::unique_ptr<curl_slist, CurlFree> headerOwner(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::unique_ptr<curl_mime, CurlFree> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = m.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    if (!m.attachmentPath.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        const QByteArray path = QFileInfo(m.attachmentPath).absoluteFilePath().toLocal8Bit();
        if (curl_mime_filedata(file, path.constData()) != CURLE_OK)
            return QStringLiteral("The attachment \"%1\" cannot be read.").arg(m.attachmentPath);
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
    const QString detail = *error ? QString::fromLocal8Bit(error) : QString::fromLatin1(curl_easy_strerror(rc));
    return QStringLiteral("The e-mail could not be sent through %1:%2: %3").arg(server.host).arg(server.port).arg(detail);
}

} // namespace mail
