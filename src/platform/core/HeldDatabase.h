#pragma once
// Why the server refuses to attach to a database that is shut down, as far as a
// program that cannot attach can tell. The header (any server user may read it
// through the service manager) tells how it is shut down; it does not tell who
// did it, why, or whether anyone is attached (the server lists attachments to
// its administrator only). Shut down to every attachment, or to its owner and
// the administrator, is the administrator's doing: an update of this program
// holds one attachment only. Shut down to one attachment may be an update at
// work, an update left unfinished, the administrator's shutdown or a restore,
// which only a program that attaches can tell apart (by the update's record):
// the words then name each case and what to do in it.
#include "Firebird.h"

#include <QString>

namespace held {

struct Refusal {
    bool worthWaiting = true; // it may be back online soon (an update at work)
    QString line;             // what the status line says while the sign-on waits
    QString text;             // what the person is told when it does not wait, or has waited in vain
};

// Why the attach to `where` was refused, from the header as read now (an
// unreadable header is taken for a shutdown under way).
Refusal whyRefused(const fb::Location& where);

// The texts, by how the header says it is shut down.
QString heldNowText();           // to one attachment, which another program holds (or a shutdown under way)
QString shutToOneText();         // to one attachment, for a user who may not be its owner
QString shutToOneLine();         // the same, short enough for the status line
QString shutToOwnerText();       // to its owner and the administrator
QString shutToEveryoneText();    // to everyone

} // namespace held
