// wardmere-db create <path> <user name>
// Creates a fresh, empty database; the first user's password is read from
// standard input (one line).
#include "CreateDatabase.h"
#include "Errors.h"
#include "Firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Command-line tool that creates an empty database: main accepts only "create <path> <user name>",
// reads the first user's password with readPassword, and passes path, user and password to
// schema::createDatabase, printing the time taken. usage prints the syntax and returns exit code 2
// for wrong arguments; other failures exit with 1 and a message on standard error. Nothing is
// created unless both the user name and the password are non-blank.
int usage()
{
    std::fprintf(stderr, "Usage: wardmere-db create <path> <user name>\n"
                         "The first user's password is read from standard input (one line).\n");
    return 2;
}

// One line from stdin, without echo when it is a terminal.
bool readPassword(const QString& userName, std::string& out)
{
    // Echo is turned off only for a terminal, so a password piped in from a file or another
    // program is read as is.
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::fprintf(stderr, "Password for %s: ", userName.toLocal8Bit().constData());
        std::fflush(stderr);
        // The old terminal settings are saved here and restored after the read, even when getline
        // fails.
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const bool ok = static_cast<bool>(std::getline(std::cin, out));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fprintf(stderr, "\n");
    }
    // A trailing carriage return from CRLF input is dropped, so "pw\r\n" gives "pw".
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    // False only when nothing at all could be read; the caller rejects an empty line as well.
    return ok || !out.empty();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() includes the program name, so four entries means exactly the three words.
    if (args.size() != 4 || args.at(1) != QLatin1String("create"))
        return usage();
    const QString path = args.at(2);
    const QString userName = args.at(3);
    // A blank or spaces-only name stops here; the name is passed to createDatabase untrimmed but
    // printed trimmed.
    if (userName.trimmed().isEmpty()) {
        std::fprintf(stderr, "wardmere-db: the user name is empty.\n");
        return 1;
    }
    std::string password;
    if (!readPassword(userName, password) || password.empty()) {
        std::fprintf(stderr, "wardmere-db: no password was given on standard input; nothing was created.\n");
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        schema::createDatabase(fb::Location::fromDbName(path), userName, QString::fromStdString(password));
        std::printf("Created %s with first user %s (%lld ms).\n", path.toLocal8Bit().constData(),
                    userName.trimmed().toLocal8Bit().constData(), static_cast<long long>(timer.elapsed()));
        return 0;
    } catch (const AppError& e) {
        std::fprintf(stderr, "wardmere-db: %s\n", e.message().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wardmere-db: %s\n", e.what());
    }
    return 1;
}
