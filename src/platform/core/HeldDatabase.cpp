#include "HeldDatabase.h"

#include "Errors.h"

namespace held {

namespace {

// The server's administrator: the only user that may attach to a database shut
// down to one attachment whoever its owner is. The embedded engine has no
// accounts: its attachment is the administrator's.
bool isAdministrator(const fb::Location& where)
{
    return where.host.isEmpty() || where.user.isEmpty()
        || where.user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString heldNowText()
{
    return QStringLiteral("The database is being updated, or the database server's administrator has it to "
                          "itself for now; please try again in a minute.");
}

QString shutToOneText()
{
    return QStringLiteral("The database is shut down to everyone but its owner and the database server's "
                          "administrator, for one of these reasons: another program is updating it (please try "
                          "again in a minute); an update of it was left unfinished (its owner or the administrator "
                          "must sign on once with this program to finish it); or the administrator shut it down, "
                          "or a restore of it is under way or did not finish (please ask the administrator).");
}

QString shutToOneLine()
{
    return QStringLiteral("The database is shut down: being updated, or an update left unfinished (its owner must "
                          "sign on), or the administrator's.");
}

QString shutToOwnerText()
{
    return QStringLiteral("The database is shut down by the database server's administrator: only its owner and "
                          "the administrator can sign on to it now. Please ask the administrator to bring it "
                          "back online.");
}

QString shutToEveryoneText()
{
    return QStringLiteral("The database is shut down by the database server's administrator: no program can sign "
                          "on to it now. Please ask the administrator to bring it back online.");
}

Refusal whyRefused(const fb::Location& where)
{
    fb::Shutdown mode = fb::Shutdown::Online;
    try {
        mode = fb::headerShutdown(where);
    } catch (const DbError&) {
        // Not readable now: as a shutdown under way.
    }
    const auto told = [](bool wait, const QString& text) { return Refusal{wait, text, text}; };
    switch (mode) {
    case fb::Shutdown::Full:
        return told(false, shutToEveryoneText());
    case fb::Shutdown::Multi:
        // Refused: not its owner nor the administrator, who may attach.
        return told(false, shutToOwnerText());
    case fb::Shutdown::Single:
        // The administrator is refused only while another attachment holds it;
        // anyone else is refused whatever the reason.
        if (isAdministrator(where))
            return told(true, heldNowText());
        return Refusal{true, shutToOneLine(), shutToOneText()};
    case fb::Shutdown::Online:
        break;
    }
    // Refused while the header still says online: a shutdown is under way.
    return told(true, heldNowText());
}

} // namespace held
