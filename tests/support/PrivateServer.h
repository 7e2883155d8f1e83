#pragma once
// A private Firebird server of one test's own (so that stopping it harms no
// other test), started and stopped the way the test script does it; with an
// account, it runs under that account with a data folder of that account's
// only, as a packaged server runs.
#include "TestBounds.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

class PrivateServer {
public:
    bool start(const QString& account = {})
    {
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "source \"$0\" && fb_server_start \"$1\" >/dev/null && echo \"$FB_ROOT\" && "
                     "echo \"$FB_PID\" && echo \"$WM_TEST_FB_HOST\" && echo \"$WM_TEST_FB_PASSWORD\" && "
                     "echo \"${WM_TEST_FB_DATA:-}\""),
                 script(), account});
        if (!p.waitForFinished(testbounds::time(30000)) || p.exitCode() != 0)
            return false;
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (out.size() < 5)
            return false;
        root_ = out[0];
        pid_ = out[1].toLongLong();
        host = out[2];
        password = out[3];
        data = out[4];
        return pid_ > 0;
    }
    void stop()
    {
        QProcess::execute(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("kill %1; for i in $(seq %2); do kill -0 %1 2>/dev/null "
                                                  "|| exit 0; sleep 0.1; done; kill -9 %1")
                                       .arg(pid_)
                                       .arg(testbounds::time(50))});
    }
    // Waits (in tenths of a second, scaled for the build) for the port to answer.
    bool restart()
    {
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "cd '%1' && FIREBIRD='%1' FIREBIRD_LOCK='%1/lock' /usr/sbin/firebird >>server.log 2>&1 "
                     "& echo $!; port=$(sed -n 's/^RemoteServicePort = //p' '%1/firebird.conf'); "
                     "for i in $(seq %2); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && exit 0; "
                     "sleep 0.1; done; exit 1")
                     .arg(root_)
                     .arg(testbounds::time(100))});
        if (!p.waitForFinished(testbounds::time(30000)) || p.exitCode() != 0)
            return false;
        pid_ = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toLongLong();
        return pid_ > 0;
    }
    ~PrivateServer()
    {
        if (pid_ > 0)
            stop();
        if (!root_.isEmpty() && root_.startsWith(QDir::tempPath()))
            QDir(root_).removeRecursively();
    }
    QString host, password;
    QString data; // the data folder of a server under its own account

private:
    QString root_;
    qint64 pid_ = 0;
    static QString script() { return QStringLiteral(WM_TEST_SOURCE_DIR "/scripts/test-server.sh"); }
};
