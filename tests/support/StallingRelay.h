/*
 * Runs a Python 3 script in a child process that binds a loopback port the system picks, prints
 * its number and serves each connection on a daemon thread of its own. The constructor reads that
 * number, and the destructor kills the process, so the relay lasts as long as the object.
 */
#pragma once
// A mail relay on loopback that takes the whole message after DATA and then
// never answers: what a hung relay looks like to the program.
#include <QProcess>
#include <QString>

class StallingRelay {
public:
    StallingRelay()
    {
        static const char* const script = R"PY(
import socket, sys, threading, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(5)
print(s.getsockname()[1], flush=True)
def serve(c):
    f = c.makefile("rb")
    c.sendall(b"220 stall ESMTP\r\n")
    while True:
        line = f.readline()
        if not line:
            return
        cmd = line.strip().upper()
        if cmd.startswith(b"EHLO") or cmd.startswith(b"HELO"):
            c.sendall(b"250 stall\r\n")
        elif cmd == b"DATA":
            c.sendall(b"354 go on\r\n")
            while f.readline() not in (b".\r\n", b""):
                pass
            time.sleep(3600)  # the answer never comes
        elif cmd == b"QUIT":
            return
        else:
            c.sendall(b"250 OK\r\n")
while True:
    c, _ = s.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
)PY";
        process_.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(script)});
        // The script prints without buffering (-u and flush), so the port line arrives at once; if
        // no line comes within 10 s, port() stays 0.
        if (process_.waitForReadyRead(10000))
            port_ = process_.readLine().trimmed().toInt();
    }
    ~StallingRelay()
    {
        // Kill is needed because the accept loop never ends on its own, and a session past DATA
        // sleeps for an hour.
        process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};
