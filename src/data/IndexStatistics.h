#pragma once
// Index statistics: the server plans by them, and indexes made on empty tables
// keep the figures of empty tables until they are recomputed. They are
// recomputed after an upgrade, after an import and when a sign-on finds them
// older than a day, on a thread of their own so that nobody waits for them.
#include "Firebird.h"

class Connection;

namespace indexstats {

// Recomputes the statistics of every index of the database's own tables and
// notes the time in INDEX_STATISTICS_RUN. Runs on the caller's thread, on an
// attachment of its own. Throws DbError.
void recompute(const fb::Location& where);

// recompute() on a thread of its own; the caller goes on. A run already going
// is not doubled; a run of another program under way (INDEX_STATISTICS_RUN is
// held by it) is left alone quietly. Failures are only logged: the statistics
// stay as they were. The run belongs to the application object: it is stopped
// when the application quits and joined, at the latest when that object goes,
// so it never outlives the program's libraries. Without an application object
// it runs on the caller's thread.
void recomputeInBackground(const fb::Location& where);

// True while a background run of this program goes on.
bool backgroundRunGoing();

// Waits until a background run has ended (tests, the bench).
void waitForBackgroundRun();

// Stops a background run: the server is asked to end its statement until the
// run ends, and its thread is joined; nothing of a stopped run is committed.
// Called when the application quits.
void stopBackgroundRun();

// How the last background run ended.
enum class Outcome { None, Going, Done, Stopped, LeftToOther, Failed };
Outcome lastOutcome();

// True when the statistics were never recomputed, or last more than a day ago.
bool stale(Connection& db);

} // namespace indexstats
