// A program that starts the index statistics run and quits while it goes on,
// as a user signing on and leaving at once. Prints "quit <going>" when it
// quits; its exit status is the test's.
//   statistics_child <server> <password> <database path> <ms before quitting>
#include "Firebird.h"
#include "IndexStatistics.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    fb::Location where;
    where.host = QString::fromLocal8Bit(argv[1]);
    where.password = QString::fromLocal8Bit(argv[2]);
    where.path = QString::fromLocal8Bit(argv[3]);
    indexstats::recomputeInBackground(where);
    QTimer::singleShot(QString::fromLocal8Bit(argv[4]).toInt(), &app, [&app] {
        std::printf("quit %d\n", indexstats::backgroundRunGoing() ? 1 : 0);
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
