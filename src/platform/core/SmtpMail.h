#pragma once
// Mail through an SMTP relay (libcurl): one plain-text body and at most one file
// attachment. No authentication; STARTTLS is used when the relay offers it. The
// relay and the recipients are settings (group "Quorvane/Mail").
#include <QString>
#include <QStringList>

#include <atomic>

// Every wait is bounded: a relay that stops answering (after DATA, say) ends
// the send with an error rather than holding the program.
struct MailServer {
    QString host;
    int port = 25;
    int connectTimeoutSeconds = 20;
    int responseTimeoutSeconds = 60;  // each answer of the relay
    int stallSeconds = 60;            // no data moving at all
    int totalTimeoutSeconds = 300;
};

struct MailMessage {
    QString from;            // also the reply-to address
    QStringList to;
    QString subject;
    QString body;
    QString attachmentPath;  // empty: no attachment
    QString attachmentName;  // the name the recipient sees; empty: the file's own name
};

namespace mail {
// The relay from the settings (defaults: "localhost", port 25).
MailServer server();
// The fixed recipients of the program's reports, from the settings.
QStringList reportRecipients();
void setServer(const QString& host, int port);
void setReportRecipients(const QStringList& recipients);

// Empty when the message may be sent; otherwise the message that refuses it
// (missing relay or recipients, an implausible address, a line break in a header).
QString checkMessage(const MailServer& server, const MailMessage& message);

// What a send that was cancelled answers.
QString cancelledText();

// Sends on the calling thread; empty on success, else the failure's text.
// `cancel` (when given) is polled while the send runs: once true the send
// stops and answers cancelledText(), whatever the relay has got.
QString sendBlocking(const MailServer& server, const MailMessage& message,
                     const std::atomic<bool>* cancel = nullptr);

// The header lines as sent: a long subject folded, a non-ASCII one encoded.
QString subjectHeader(const QString& subject);
} // namespace mail
