#pragma once
// The record an update keeps in the database while it runs: a row of
// DB_UPDATE_UNDER_WAY, written and committed before the update asks for the
// database to itself and removed only once the database is back online, so
// that a program ended at any point never leaves the database shut down
// without it. Only such a record, of this very database (a restore, or a copy
// made by the server, is another database: the time it was made differs), lets
// a sign-on take over a database found shut down and finish the update. Any
// other shutdown (the administrator's, a restore that did not finish) is left
// as it is, and the person is told what it is.
#include <QString>

class Connection;

namespace upgrade {

// How the database was found on attaching.
struct Found {
    enum Kind { Online, ShutDownByUpdate, ShutDownOtherwise };
    Kind kind = Online;
    QString runId; // ShutDownByUpdate: the record of the update that left it so
    QString copy;  // ...: the copy that update made before its first change, once made
    QString why;   // ShutDownOtherwise: what the person is told
};
// Reads nothing but the catalogue and the record: a database that is not
// whole is never written to.
Found inspect(Connection& db);

// The record of this sign-on's update.
class UpdateRecord {
public:
    // Writes a new record of an update from `fromVersion` (its table made first
    // when the database lacks it: a new table, which no other program uses) and
    // commits it. Throws DbError.
    void write(Connection& db, int fromVersion);
    // Goes on with the record of the update that left the database shut down.
    void adopt(const Found& found);
    // Once the update holds the database, before its first change: names the
    // copy made before it (written again when another program took the record
    // for a left one meanwhile). Throws DbError.
    void confirm(Connection& db, const QString& copy);

    QString runId() const { return runId_; }

private:
    QString runId_;
    int fromVersion_ = 0;
};

// Removes the record `runId` (when given), those whose program is gone (the
// attachment that wrote it has ended) and those that came with another
// database; nothing while the database is shut down, or for a user who may not
// change its structure. Throws DbError.
void removeRecords(Connection& db, const QString& runId = {});

// What the owner is told on attaching to a database shut down without an
// update's record.
QString adminShutDownText();
QString notWholeText();

} // namespace upgrade
