#pragma once
// An update's hold on the database: the server keeps it for one attachment
// (shut down to a single attachment of its owner or SYSDBA), so no other
// program, of this build or an older one, is attached while the structure
// changes; it goes back online once the update is recorded or has failed. A
// program ended meanwhile leaves it held: only its owner's next sign-on gets in,
// and that one finishes the update when the update's record says it is one
// (UpgradeRecord.h).
#include <QList>
#include <QString>
#include <functional>

class Connection;

namespace upgrade {

// Another attachment to the database: the server user and the machine.
struct OtherAttachment {
    QString user;
    QString machine;
};
// The attachments besides this connection's, the server's own left out.
QList<OtherAttachment> otherAttachments(Connection& db);

// True when the database is shut down to one attachment and this connection is it.
bool heldByThisConnection(Connection& db);

// What is done while nobody at all is attached (the backup before the update).
struct WhileAlone {
    std::function<bool()> needed;
    std::function<void()> run;
};

// Takes the hold: detaches, has the server shut the database down to one
// attachment (the attachments there get `leaveSeconds` to end), runs `alone`
// when it is needed, and attaches again as the only attachment. Returns true
// when this connection holds the database that way.
// False, with the connection attached again, when it could not: other
// programs stayed attached (listed in `others`), or another program's update
// holds it (the connection waited until it was back online). A database found
// shut down already is taken only when `abandoned` (a program ended during its
// update: see isAbandoned).
// When `alone` fails, or attaching again once it is held, the database goes
// back online and the error passes on; the connection is then detached.
bool takeHold(Connection& db, int leaveSeconds, const WhileAlone& alone, bool abandoned,
              QList<OtherAttachment>* others);

// This connection found the database held for it: whether the program that
// shut it down ended. The attachment is given back for `ms` (an update lets go
// of it between its parts and attaches again at once); true when it is still
// free then (the connection holds it again), false when another program took
// it (the connection waited until it was back online).
bool isAbandoned(Connection& db, int ms);

// Ends the hold: detaches, brings the database back online and attaches again.
void releaseHold(Connection& db);

// The same without attaching again (after a failure the connection stays closed).
void releaseHoldDetached(Connection& db);

} // namespace upgrade
