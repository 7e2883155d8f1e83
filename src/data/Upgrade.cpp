#include "Upgrade.h"

#include "BackupPart.h"
#include "Connection.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "OutsideFiles.h"
#include "SchemaDdl.h"
#include "UiService.h"
#include "UpgradeHold.h"
#include "UpgradeRecord.h"
#include "UpgradeSteps.h"
#include "Waiting.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {
int g_databaseVersion = 0;

// Drops a trailing statement terminator: the server takes one statement without it.
QString statement(QString sql)
{
    sql = sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}
} // namespace

int DatabaseVersion() { return g_databaseVersion; }

QString upgradeBackupPath(const QString& programFolder, int version, const QDate& day, const QString& databasePath)
{
    // The server's path may be another system's, such as h:\data\wmmain.gdb.
    QString name = databasePath.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot > 0)
        name.truncate(dot);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    if (name.isEmpty())
        name = QStringLiteral("database");
    return QDir(programFolder).filePath(QStringLiteral("Wardmere_v%1_%2_%3.gbk")
                                            .arg(version)
                                            .arg(day.toString(QStringLiteral("yyyyMMdd")), name.left(40)));
}

namespace {

// Seconds the programs attached when an update starts get to end their attachment.
constexpr int kLeaveSeconds = 5;
// A database found held with nobody else attached is taken over only when it is
// still so after this long: another program's update attaches again within it.
constexpr int kAbandonedMs = 1500;

// The copy of the database as it is before its update, in a new file of its
// own: written under a name of its own, owner-only from its first byte, and
// put in place when whole, never over another file; what a killed run left is
// removed first. Runs while nobody is attached to the database. Returns where
// it was placed.
QString backUp(const fb::Location& where, const QString& backup)
{
    outsidefiles::removeUnclaimed(outsidefiles::nativeName(QFileInfo(backup).absolutePath()) + '/',
                                  outsidefiles::kBackupPrefix);
    // The windows are painted meanwhile; the program's end stops it.
    fb::ServiceOutput output;
    output.tick = [] { waiting::tick(); };
    return outsidefiles::BackupPart(backup).writeFrom(where, output, outsidefiles::BackupPart::Placing::New);
}

// The wait cursor while the update works, not while it asks.
class Busy {
public:
    explicit Busy(const UpgradeHost& host) : host_(host) { set(true); }
    ~Busy() { set(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    void set(bool on)
    {
        if (on != on_ && host_.busy)
            host_.busy(on);
        on_ = on;
    }

private:
    const UpgradeHost& host_;
    bool on_ = false;
};

QString attachedText(const QList<upgrade::OtherAttachment>& others)
{
    QStringList lines;
    for (const upgrade::OtherAttachment& a : others)
        lines << QStringLiteral("  %1 on %2").arg(a.user, a.machine);
    return QStringLiteral("The database needs an update, which can be made only while no other program is "
                          "connected to it. Connected now:\n\n%1\n\nAsk them to close the program, then choose "
                          "Retry. Cancel leaves you signed off.")
        .arg(lines.join(QLatin1Char('\n')));
}

// The hold on the database, once taken: any way out gives it back. A throw
// that passed it by would leave the database shut to everyone but this
// connection, which is gone.
class Hold {
public:
    explicit Hold(Connection& db) : db_(db) {}
    ~Hold()
    {
        if (!held_)
            return;
        try {
            upgrade::releaseHoldDetached(db_);
        } catch (...) {
            // Nothing more to do on the way out.
        }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    void taken() { held_ = true; }
    bool held() const { return held_; }
    // Back online; the connection stays closed.
    void releaseDetached()
    {
        held_ = false;
        upgrade::releaseHoldDetached(db_);
    }
    // Back online, and attached again once it is (another program's update
    // may hold it by then: that hold is not this one's to end).
    void release()
    {
        releaseDetached();
        db_.reopen(Connection::Reattach::WhenOnline);
    }

private:
    Connection& db_;
    bool held_ = false;
};

void tellOwner(Busy& busy, const QStringList& notes)
{
    busy.set(false);
    for (const QString& text : notes)
        ui().message(text, appTitle(), MsgIcon::Warning);
}

// The update's record, and those of programs that ended, removed once the
// database is online (attaching again for it when the update let go of the
// connection). A record that cannot be removed now is removed by the next
// sign-on of the owner: it lets no sign-on take the database over while it is
// online, and a later update writes its own.
void letGoOfRecord(Connection& db, const upgrade::UpdateRecord& record)
{
    try {
        const bool attached = db.connected();
        if (attached || db.tryReopen())
            upgrade::removeRecords(db, record.runId());
        if (!attached)
            db.disconnect();
    } catch (...) {
        // Left for the next sign-on of the owner.
    }
}

} // namespace

QString ownerMustSignOnText()
{
    return QStringLiteral("This database needs an update that only its owner (or the database server's "
                          "administrator) may make. Please ask them to sign on once with this program to finish it.");
}

void CheckDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host)
{
    bool told = false;
    const auto setStatus = [&](const QString& text) {
        told = true;
        if (host.setStatus)
            host.setStatus(text);
    };
    // The copy of the database made before this update's first change.
    QString backup;
    Busy busy(host);
    Hold hold(db);
    upgrade::UpdateRecord record;
    // Nothing of the update was made: the database is online again (takeHold
    // saw to it), and the record goes with the connection.
    const auto giveUp = [&](const QString& why) {
        setStatus(QString());
        letGoOfRecord(db, record);
        db.disconnect();
        busy.set(false);
        ui().errorBox(errorBoxText(why));
        throw Abort();
    };
    for (;;) {
        busy.set(true);
        // Found shut down: taken over only when an update of this program left
        // it so (its record says); anything else is left exactly as it is.
        upgrade::Found found;
        if (!hold.held()) {
            found = upgrade::inspect(db);
            if (found.kind == upgrade::Found::ShutDownOtherwise) {
                if (told)
                    setStatus(QString());
                db.disconnect();
                throw AppError(found.why);
            }
        }
        g_databaseVersion = upgrade::readVersion(db);
        // A database of the required version made by an earlier build keeps its
        // ledger the old way until the ledger's step is recorded as done.
        if (g_databaseVersion >= schema::RequiredSchemaVersion && upgrade::ledgerCurrent(db)) {
            // Held still: a program ended between its update's record and its
            // release, or another one is letting go just now.
            if (hold.held())
                hold.release();
            else if (found.kind == upgrade::Found::ShutDownByUpdate)
                upgrade::releaseHold(db);
            letGoOfRecord(db, record);
            if (told)
                setStatus(QString());
            return;
        }
        if (!upgrade::mayChangeStructure(db)) {
            if (hold.held())
                hold.release();
            busy.set(false);
            ui().message(ownerMustSignOnText(), appTitle(), MsgIcon::Warning);
            // Only an older version leaves this program nothing to work on; the
            // ledger's step leaves the ledger as the database keeps it meanwhile.
            if (g_databaseVersion < schema::RequiredSchemaVersion) {
                db.disconnect();
                throw Abort();
            }
            return;
        }
        // Held now: read again above, since another program may have made the
        // update meanwhile (between its parts this one may have taken the hold).
        if (hold.held())
            break;
        // Found held by an update: another program's update lets go of it for
        // a moment only (its backup), so it is given back; when it is still free
        // after a while, a program ended during its update, and this one
        // finishes it, with the copy that one made when it got that far.
        const bool abandoned = found.kind == upgrade::Found::ShutDownByUpdate;
        if (abandoned && !upgrade::isAbandoned(db, kAbandonedMs))
            continue;
        if (abandoned) {
            record.adopt(found);
            backup = found.copy;
        } else {
            // Recorded before the database is held: whenever this program ends,
            // a database it shut down holds the record.
            backup.clear();
            try {
                record.write(db, g_databaseVersion);
            } catch (...) {
                giveUp(currentExceptionText());
            }
        }
        // The update has the database to itself: no other program, of this
        // build or an older one, is attached until it is recorded.
        const fb::Location where = db.location;
        upgrade::WhileAlone alone;
        alone.needed = [&] { return backup.isEmpty() || !QFileInfo::exists(backup); };
        alone.run = [&] {
            setStatus(QString::fromLatin1(UpgradeStatusText) + QStringLiteral("(a copy of it first)"));
            const auto failed = [] {
                return AppError(QStringLiteral("The database could not be backed up before its update, so it was "
                                               "left as it is.\n%1")
                                    .arg(currentExceptionText()));
            };
            try {
                backup = backUp(where, upgradeBackupPath(programFolder, g_databaseVersion, QDate::currentDate(),
                                                         where.path));
            } catch (const DbError& e) {
                // Another program has the one attachment for a moment: takeHold tries again.
                if (fb::isShutDown(e))
                    throw;
                throw failed();
            } catch (const Abort&) {
                throw;
            } catch (...) {
                throw failed();
            }
        };
        QList<upgrade::OtherAttachment> others;
        setStatus(QString::fromLatin1(UpgradeStatusText) + QStringLiteral("(waiting for other programs to let go of it)"));
        bool held = false;
        try {
            held = upgrade::takeHold(db, kLeaveSeconds, alone, abandoned, &others);
        } catch (const Abort&) {
            letGoOfRecord(db, record);
            throw;
        } catch (...) {
            giveUp(currentExceptionText());
        }
        if (held) {
            hold.taken();
            // Before the first change: the record names the copy.
            try {
                record.confirm(db, backup);
            } catch (...) {
                const QString why = currentExceptionText();
                hold.releaseDetached();
                giveUp(why);
            }
            continue;
        }
        // Another program held it and may be done with it, or these programs
        // stay: attached again, with the database online.
        letGoOfRecord(db, record);
        busy.set(false);
        if (!others.isEmpty()
            && ui().ask(attachedText(others), appTitle(), MsgIcon::Warning, Btn::Retry | Btn::Cancel) != Btn::Retry) {
            setStatus(QString());
            db.disconnect();
            throw Abort();
        }
    }
    std::optional<upgrade::Upgrader> u;
    try {
        u.emplace(db, programFolder, host);
        if (g_databaseVersion < schema::RequiredSchemaVersion) {
            upgrade::UpgradeSchemaPart1(*u, g_databaseVersion);
            upgrade::UpgradeSchemaPart2(*u, g_databaseVersion);
        } else {
            upgrade::bringLedgerUpToDate(*u);
            upgrade::ensureFreshObjects(*u);
            u->flush();
            // Written last: until here the next connect finds the step unfinished.
            upgrade::recordUpdate(db, 0);
            setStatus(QString());
        }
    } catch (const Abort&) {
        hold.releaseDetached();
        letGoOfRecord(db, record);
        db.disconnect();
        throw;
    } catch (...) {
        // The version is written last: the next sign-on finds the update
        // unfinished and goes on with it, with a copy of the database as it is
        // then. Meanwhile the database is back online (its ledger works from
        // the rows until the step is recorded).
        const QString why = currentExceptionText();
        hold.releaseDetached();
        letGoOfRecord(db, record);
        db.disconnect();
        tellOwner(busy, u ? u->takeAfterwards() : QStringList());
        ui().errorBox(errorBoxText(why) + QStringLiteral("\n\nA copy of the database as it was before the update: %1")
                                              .arg(QDir::toNativeSeparators(backup)));
        throw Abort();
    }
    // Recorded: what fails from here is attaching again, not the update; the
    // owner's notes of it are told either way (the next sign-on has no update to tell of).
    try {
        hold.release();
    } catch (...) {
        tellOwner(busy, u->takeAfterwards());
        throw;
    }
    letGoOfRecord(db, record);
    tellOwner(busy, u->takeAfterwards());
    // The new and changed indexes plan by figures of this data, not of empty tables.
    indexstats::recomputeInBackground(db.location);
}

bool TableExists(Connection& db, const QString& table)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS\nWHERE RDB$RELATION_NAME = ?"));
    q.addBindValue(table.trimmed().toUpper());
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.next();
}

bool ExecSqlReportingErrors(Connection& db, const QString& sql)
{
    try {
        fb::executeImmediate(db.db(), statement(sql));
        return true;
    } catch (const DbError& e) {
        ui().message(e.message(), appTitle(), MsgIcon::None);
        return false;
    }
}

void CreateLookupTable(Connection& db, const QString& table, const QString& keyColumn,
                       const QString& nameColumn, int width)
{
    upgrade::Upgrader u(db, {}, {});
    upgrade::createLookupTable(u, table, keyColumn, nameColumn, width);
    u.flush();
}
