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
// is not doubled. Failures are only logged: the statistics stay as they were.
void recomputeInBackground(const fb::Location& where);

// Waits until a background run has ended (program exit, tests).
void waitForBackgroundRun();

// True when the statistics were never recomputed, or last more than a day ago.
bool stale(Connection& db);

} // namespace indexstats
