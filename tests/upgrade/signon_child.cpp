// A program signing on as the program does (its connection with the schema
// check after connecting), talking through standard input and output:
//   STATUS <status line>          each status line the update shows
//   ASK <question>                a question; the answer is the next input line
//                                 ("retry", "cancel", ...; the button's name)
//   MESSAGE <text> / ERROR <text> a message box / the error box
//   WAITING <why> / WAITED        the connect waits for another program's update
//   PAUSED                        the status line held WM_CHILD_PAUSE_AT: it stops
//                                 there until a line comes (or it is killed);
//                                 "(cleared)" stands for the first empty status
//                                 line (the update recorded, not yet let go of)
//   SIGNED ON / NOT SIGNED ON     the end (exit status 0 / 1)
// Line breaks inside a text are written as "\n".
//   signon_child <server or empty> <password> <database path> <user> <program folder>
#include "Connection.h"
#include "Errors.h"
#include "Upgrade.h"
#include "UiService.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const char* what, const QString& text = {})
{
    QString line = QString::fromLatin1(what);
    if (!text.isNull())
        line += QLatin1Char(' ') + QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString readLine()
{
    std::string l;
    std::getline(std::cin, l);
    return QString::fromStdString(l).trimmed();
}

class ChildUi : public UiService {
public:
    int ask(const QString& text, const QString&, MsgIcon, int buttons) override
    {
        if (buttons == Btn::Ok) {
            say("MESSAGE", text);
            return Btn::Ok;
        }
        say("ASK", text);
        const QString answer = readLine();
        for (const auto& [name, button] : {std::pair{"retry", Btn::Retry}, {"cancel", Btn::Cancel}, {"yes", Btn::Yes},
                                           {"no", Btn::No}, {"ok", Btn::Ok}})
            if (answer == QLatin1String(name))
                return button;
        return Btn::Cancel;
    }
    void errorBox(const QString& text) override { say("ERROR", text); }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    ChildUi ui;
    setUi(&ui);
    const QString pauseAt = qEnvironmentVariable("WM_CHILD_PAUSE_AT");
    Connection conn(QStringLiteral("child"));
    conn.location.host = QString::fromLocal8Bit(argv[1]);
    conn.location.password = QString::fromLocal8Bit(argv[2]);
    conn.location.path = QString::fromLocal8Bit(argv[3]);
    conn.location.user = QString::fromLocal8Bit(argv[4]);
    const QString folder = QString::fromLocal8Bit(argv[5]);
    conn.whileHeld = [&conn](bool waiting) {
        if (waiting)
            say("WAITING", conn.heldReason());
        else
            say("WAITED");
    };
    conn.afterConnect = [&](Connection& c) {
        UpgradeHost host;
        host.setStatus = [&](const QString& text) {
            say("STATUS", text);
            const bool cleared = pauseAt == QLatin1String("(cleared)") && text.isEmpty();
            if (!pauseAt.isEmpty() && (cleared || text.contains(pauseAt))) {
                say("PAUSED");
                readLine();
            }
        };
        CheckDatabaseVersion(c, folder, host);
    };
    bool signedOn = false;
    try {
        conn.connect();
        signedOn = conn.connected();
    } catch (...) {
        reportCurrentException();
    }
    conn.disconnect();
    say(signedOn ? "SIGNED ON" : "NOT SIGNED ON");
    return signedOn ? 0 : 1;
}
