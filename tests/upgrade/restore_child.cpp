// A server restore as a program of its own, to be killed part-way as a
// program can be:
//   restore_child <server> <password> <backup file> <target path> <pause at>
// streams the backup into a new database through the server's restore service,
// as the program's restore does, writing each line the service reports
// ("LINE <text>"). At the first line holding <pause at> it writes PAUSED and
// stops there, sending the service nothing more, until it is killed.
#include "Errors.h"
#include "Firebird.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    fb::Location target;
    target.host = QString::fromLocal8Bit(argv[1]);
    target.password = QString::fromLocal8Bit(argv[2]);
    target.path = QString::fromLocal8Bit(argv[4]);
    const QString pauseAt = QString::fromLocal8Bit(argv[5]);
    QFile in(QString::fromLocal8Bit(argv[3]));
    if (!in.open(QIODevice::ReadOnly))
        return 2;
    fb::ServiceOutput output;
    output.line = [&](const QString& line) {
        std::printf("LINE %s\n", line.toUtf8().constData());
        std::fflush(stdout);
        if (line.contains(pauseAt)) {
            std::printf("PAUSED\n");
            std::fflush(stdout);
            std::string l;
            std::getline(std::cin, l);
        }
    };
    try {
        fb::restoreDatabase(in, target, output);
    } catch (const DbError& e) {
        std::printf("ERROR %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::printf("RESTORED\n");
    return 0;
}
