// A program that signs on (its own connection), starts the index statistics
// run and quits while it goes on, as a user signing on and leaving at once, in
// the program's order: the run is stopped at the quit, the connection closed,
// then the application object goes. Prints "quit <going>" when it quits and
// "ended <how>" once the application object is gone (how the run ended:
// stopped, done, other, failed, none); its exit status is the test's.
//   statistics_child <server or empty for the embedded engine> <password> <database path> <ms before quitting>
#include "Connection.h"
#include "Dataset.h"
#include "Firebird.h"
#include "IndexStatistics.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

const char* outcomeName(indexstats::Outcome o)
{
    switch (o) {
    case indexstats::Outcome::Stopped:
        return "stopped";
    case indexstats::Outcome::Done:
        return "done";
    case indexstats::Outcome::LeftToOther:
        return "other";
    case indexstats::Outcome::Failed:
        return "failed";
    case indexstats::Outcome::Going:
        return "going";
    case indexstats::Outcome::None:
        break;
    }
    return "none";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        fb::Location where;
        where.host = QString::fromLocal8Bit(argv[1]);
        where.password = QString::fromLocal8Bit(argv[2]);
        where.path = QString::fromLocal8Bit(argv[3]);
        Connection signedOn(QStringLiteral("dbMain"));
        signedOn.location = where;
        Dataset::scalar(signedOn, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        indexstats::recomputeInBackground(where);
        QTimer::singleShot(QString::fromLocal8Bit(argv[4]).toInt(), &app, [&app] {
            std::printf("quit %d\n", indexstats::backgroundRunGoing() ? 1 : 0);
            std::fflush(stdout);
            app.quit();
        });
        rc = app.exec();
        signedOn.disconnect();
    }
    std::printf("ended %s\n", outcomeName(indexstats::lastOutcome()));
    std::fflush(stdout);
    return rc;
}
