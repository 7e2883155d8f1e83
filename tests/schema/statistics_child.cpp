// A program whose application object goes while the index statistics run goes
// on, with no quit before (a test program or a tool ends so): the object stops
// the run and joins it as it goes. It starts the run, lets it go on for the
// given time, prints "going <0 or 1>" and lets its application object go, then
// prints "ended <how the run ended> <ms the object took to go>" (stopped, done,
// other, failed, none).
//   statistics_child <server or empty for the embedded engine> <password> <database path> <ms before it goes>
#include "Firebird.h"
#include "IndexStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>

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
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    fb::Location where;
    where.host = QString::fromLocal8Bit(argv[1]);
    where.password = QString::fromLocal8Bit(argv[2]);
    where.path = QString::fromLocal8Bit(argv[3]);
    indexstats::recomputeInBackground(where);
    // Not the application's own loop: its end would be a quit.
    QEventLoop meanwhile;
    QTimer::singleShot(QString::fromLocal8Bit(argv[4]).toInt(), &meanwhile, &QEventLoop::quit);
    meanwhile.exec();
    std::printf("going %d\n", indexstats::backgroundRunGoing() ? 1 : 0);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    app.reset();
    std::printf("ended %s %lld\n", outcomeName(indexstats::lastOutcome()), t.elapsed());
    std::fflush(stdout);
    return 0;
}
