// Mail through real relays on loopback: what the message holds when it arrives,
// and a relay that stops answering after DATA.
#include "RecordingUi.h"
#include "SmtpMail.h"
#include "StallingRelay.h"
#include "TestBounds.h"
#include "Waiting.h"
#include "WmTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

MailMessage message(const QString& subject, const QString& body)
{
    MailMessage m;
    m.from = QStringLiteral("officer@wardmere.example");
    m.to = {QStringLiteral("one@wardmere.example")};
    m.subject = subject;
    m.body = body;
    return m;
}

// The header block of a stored message, unfolded, one header a line.
QStringList headerLines(const QByteArray& eml)
{
    const QByteArray head = eml.left(eml.indexOf("\r\n\r\n"));
    QString text = QString::fromLatin1(head);
    text.replace(QRegularExpression(QStringLiteral("\r\n(?=[ \t])")), QString());
    return text.split(QStringLiteral("\r\n"));
}

// Decodes RFC 2047 "B" words (and the blank between two of them).
QString decodeWords(QString value)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    value.replace(QRegularExpression(QStringLiteral(R"((\?=)\s+(=\?))")), QStringLiteral("\\1\\2"));
    QByteArray out;
    qsizetype at = 0;
    for (auto it = word.globalMatch(value); it.hasNext();) {
        const auto m = it.next();
        out += value.mid(at, m.capturedStart() - at).toUtf8();
        out += QByteArray::fromBase64(m.captured(1).toLatin1());
        at = m.capturedEnd();
    }
    out += value.mid(at).toUtf8();
    return QString::fromUtf8(out);
}

} // namespace

class TestMail : public QObject {
    Q_OBJECT
private slots:
    // Subjects folded and encoded, a "." line after a bare LF kept as a line of
    // the body (never the end of the data), checked on what the listener stored.
    void headersAndBody()
    {
        const QByteArray port = qgetenv("WM_TEST_SMTP_PORT");
        const QString box = qEnvironmentVariable("WM_TEST_SMTP_DIR");
        WM_REQUIRE(!port.isEmpty() && !box.isEmpty(), "no SMTP listener (run through ./test)");
        MailServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = port.toInt();
        const QString longSubject =
            QStringLiteral("CPTED Report for the property at 1200 North Harbour Boulevard, Building C, "
                           "inspected in spring with follow-up items");
        const QString german = QStringLiteral("Straße Überprüfung – Schlüssel für Haus Nr. 7 ✓ und "
                                              "noch ein langer Teil des Betreffs, äöü");
        const QString body = QStringLiteral("first\n.\nsecond\r\n..\rthird\n.");
        struct Case {
            QString subject;
            bool encoded;
        };
        for (const Case& c : {Case{longSubject, false}, Case{german, true}}) {
            const QStringList before = QDir(box).entryList({QStringLiteral("*.eml")});
            QCOMPARE(mail::sendBlocking(server, message(c.subject, body)), QString());
            const QStringList after = QDir(box).entryList({QStringLiteral("*.eml")});
            QCOMPARE(after.size(), before.size() + 1);
            QString name;
            for (const QString& n : after)
                if (!before.contains(n))
                    name = n;
            QFile f(box + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray eml = f.readAll();
            // Every line of the subject within 78 characters; the header all ASCII.
            const QByteArray head = eml.left(eml.indexOf("\r\n\r\n"));
            bool inSubject = false;
            for (const QByteArray& line : head.split('\n')) {
                inSubject = line.startsWith("Subject:") || (inSubject && line.startsWith(' '));
                if (inSubject)
                    QVERIFY2(line.trimmed().size() <= 78, line.constData());
            }
            for (const char ch : head)
                QVERIFY(uchar(ch) < 0x80);
            QString subject;
            for (const QString& h : headerLines(eml))
                if (h.startsWith(QStringLiteral("Subject: ")))
                    subject = h.mid(9);
            QCOMPARE(subject.contains(QStringLiteral("=?UTF-8?B?")), c.encoded);
            QCOMPARE(decodeWords(subject), c.subject);
            QVERIFY2(eml.contains("first\r\n.\r\nsecond\r\n..\r\nthird\r\n.\r\n"), eml.constData());
        }
    }

    // Addresses and headers that would bend the commands are refused before any send.
    void refusals()
    {
        MailServer server;
        server.host = QStringLiteral("127.0.0.1");
        MailMessage nulTo = message(QStringLiteral("s"), QStringLiteral("b"));
        nulTo.to = {QStringLiteral("one@wardmere.example") + QChar(0) + QStringLiteral("two@evil.example")};
        MailMessage nulFrom = message(QStringLiteral("s"), QStringLiteral("b"));
        nulFrom.from = QStringLiteral("offi") + QChar(0) + QStringLiteral("cer@wardmere.example");
        MailMessage nulSubject =
            message(QStringLiteral("CPTED") + QChar(0) + QStringLiteral("x"), QStringLiteral("b"));
        for (const MailMessage& m : {nulTo, nulFrom, nulSubject}) {
            QVERIFY(!mail::checkMessage(server, m).isEmpty());
            QCOMPARE(mail::sendBlocking(server, m), mail::checkMessage(server, m));
        }
    }

    // A relay silent after DATA: the answer's own timeout ends the send, and a
    // cancel ends it at once; neither counts as sent.
    void stallingRelay()
    {
        StallingRelay relay;
        WM_REQUIRE(relay.port() > 0, "cannot start the loopback relay");
        MailServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = relay.port();
        server.responseTimeoutSeconds = 2;
        QElapsedTimer t;
        t.start();
        QString result = mail::sendBlocking(server, message(QStringLiteral("s"), QStringLiteral("b")));
        QVERIFY2(!result.isEmpty(), "a stalled relay reported as sent");
        QVERIFY2(t.elapsed() < testbounds::time(15000), qPrintable(QString::number(t.elapsed())));

        server.responseTimeoutSeconds = 120;
        std::atomic<bool> cancel{false};
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            cancel = true;
        });
        t.restart();
        result = mail::sendBlocking(server, message(QStringLiteral("s"), QStringLiteral("b")), &cancel);
        presser.join();
        QCOMPARE(result, QStringLiteral("Sending was cancelled: the e-mail was not sent."));
        QVERIFY2(t.elapsed() < testbounds::time(6000), qPrintable(QString::number(t.elapsed())));
    }

    // The program asked to end while a send waits on a silent relay: the send
    // stops at once and the wait ends by the program's end, never as sent.
    void programEndDuringASend()
    {
        StallingRelay relay;
        WM_REQUIRE(relay.port() > 0, "cannot start the loopback relay");
        // The relay is named in this run's own settings.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        mail::setServer(QStringLiteral("127.0.0.1"), relay.port());
        RecordingUi ui;
        QElapsedTimer sinceEnd;
        QTimer::singleShot(300, [&] {
            sinceEnd.start();
            waiting::endRequested();
        });
        bool ended = false;
        try {
            ui.sendMail(message(QStringLiteral("s"), QStringLiteral("b")));
        } catch (const waiting::Ended&) {
            ended = true;
        }
        waiting::goOn();
        QVERIFY2(ended, "the send outlived the program's end");
        QVERIFY2(sinceEnd.isValid() && sinceEnd.elapsed() < testbounds::time(1000),
                 qPrintable(QString::number(sinceEnd.elapsed())));
    }
};

WM_TEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
