/*
 * Decides, on attaching, how a database was found, and keeps the DB_UPDATE_UNDER_WAY row that an
 * update holds while it runs. inspect reads the shutdown mode from MON$DATABASE. Under a
 * single-attachment shutdown it looks for the newest record whose DATABASE_CREATED equals this
 * database's creation time; without such a record it chooses between the administrator's message
 * and the unfinished-restore message through looksWhole. UpdateRecord::write makes the table when
 * it is absent, draws a new run id and inserts the row through confirm, while adopt takes over the
 * id of a found record instead. removeRecords deletes this run's row together with left and
 * foreign rows, and only while the database is online.
 */
#include "UpgradeRecord.h"

#include "Connection.h"
#include "Errors.h"
#include "SchemaDdl.h"
#include "UpgradeSteps.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

namespace upgrade {

namespace {

// write finds the table's definition in the schema under this name, but the queries below spell
// DB_UPDATE_UNDER_WAY out, so this name and those texts must change together.
const QString kTable = QStringLiteral("DB_UPDATE_UNDER_WAY");
// MON$SHUTDOWN_MODE of a database shut down to a single attachment.
constexpr int kSingleAttachment = 2;

// True when the statement yields at least one row; only the first row is fetched, and the query
// ends when the function returns.
bool has(Connection& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = runQuery(db.db(), sql, values);
    return q.next();
}

// Exact match on the catalogue's name, so callers pass the name as the catalogue keeps it, in
// upper case, as kTable and DB_VERSION are.
bool tableExists(Connection& db, const QString& table)
{
    return has(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {table});
}

// A database of this program always has its version row, its key triggers and
// its keys, and a ledger whose step is recorded has every object of it; a
// restore makes them last.
bool looksWhole(Connection& db)
{
    // Each test returns false at the first thing absent, so later queries run only when the
    // earlier ones passed; an empty DB_VERSION counts as not whole.
    if (!tableExists(db, QStringLiteral("DB_VERSION")) ||
        !has(db, QStringLiteral("SELECT 1 FROM DB_VERSION")))
        return false;
    if (!has(db, QStringLiteral("SELECT FIRST 1 1 FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        return false;
    if (!has(db, QStringLiteral(
                     "SELECT FIRST 1 1 FROM RDB$RELATION_CONSTRAINTS C\n"
                     "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME\n"
                     "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0")))
        return false;
    // With the ledger's step not recorded, the ledger's objects are not required; once it is
    // recorded, a single object absent from the ledger makes the database not whole.
    return !ledgerCurrent(db) || missingLedgerObjects(db).isEmpty();
}

} // namespace

QString adminShutDownText()
{
    return QStringLiteral(
        "This database is shut down by the database server's administrator, not by an update of "
        "this program, so it was left as it is. It can be used again once the administrator "
        "brings it back online.");
}

QString notWholeText()
{
    return QStringLiteral(
        "This database is not whole: a restore of it did not finish. It was left as it is, shut "
        "down so that nobody works on it. Please restore it again from its backup.");
}

Found inspect(Connection& db)
{
    Found f;
    int mode = 0;
    {
        QSqlQuery q = runQuery(db.db(), QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"));
        // No row is read as mode 0, i.e. online; the block ends the query before any further
        // statement runs.
        mode = q.next() ? q.value(0).toInt() : 0;
    }
    if (mode == 0)
        return f;
    // Only a single-attachment shutdown with the record table present can belong to an update;
    // every other mode, including a full shutdown, falls through to ShutDownOtherwise.
    if (mode == kSingleAttachment && tableExists(db, kTable)) {
        // The newest record is the update that left it so.
        QSqlQuery q = runQuery(
            db.db(), QStringLiteral("SELECT FIRST 1 RUN_ID, COPY_FILE FROM DB_UPDATE_UNDER_WAY\n"
                                    "WHERE DATABASE_CREATED = (SELECT MON$CREATION_DATE FROM MON$DATABASE)\n"
                                    "ORDER BY STARTED_AT DESC"));
        // A record of another database (a different creation time) matches nothing here and so is
        // treated as no record at all.
        if (q.next()) {
            f.kind = Found::ShutDownByUpdate;
            f.runId = q.value(0).toString().trimmed();
            f.copy = q.value(1).toString();
            return f;
        }
    }
    f.kind = Found::ShutDownOtherwise;
    // Both messages come with a database left as it is: inspect itself writes nothing.
    f.why = looksWhole(db) ? adminShutDownText() : notWholeText();
    return f;
}

void UpdateRecord::write(Connection& db, int fromVersion)
{
    if (!tableExists(db, kTable)) {
        try {
            // A failed create is forgiven only if the table exists afterwards; any other failure
            // is rethrown to the caller.
            fb::executeImmediate(db.db(), schema::find(schema::Kind::Table, kTable)->sql);
        } catch (const DbError&) {
            // Another program's update made it just now.
            if (!tableExists(db, kTable))
                throw;
        }
    }
    // Id128 gives 32 hex digits without braces or dashes; upper case keeps one form for every id
    // this program writes.
    runId_ = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    fromVersion_ = fromVersion;
    // No row has the new id yet, so confirm's UPDATE touches nothing and it inserts the row with
    // COPY_FILE null.
    confirm(db, QString());
}

void UpdateRecord::adopt(const Found& found) { runId_ = found.runId; }

void UpdateRecord::confirm(Connection& db, const QString& copy)
{
    // An empty copy name is written as a typed null string, so COPY_FILE becomes NULL rather than
    // an empty text.
    const QVariant file = copy.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(copy);
    if (runQuery(db.db(), QStringLiteral("UPDATE DB_UPDATE_UNDER_WAY SET COPY_FILE = ? WHERE RUN_ID = ?"),
                 {file, runId_})
            .numRowsAffected() > 0)
        return;
    // Reached on the first write, or when this run's row was deleted meanwhile; WRITER_ATTACHMENT
    // records CURRENT_CONNECTION so removeRecords can later tell whether its writer is still
    // attached, and the machine name is cut to at most 255 characters.
    runQuery(db.db(),
             QStringLiteral(
                 "INSERT INTO DB_UPDATE_UNDER_WAY (RUN_ID, DATABASE_CREATED, WRITER_ATTACHMENT, STARTED_AT,\n"
                 "  STARTED_BY, MACHINE, FROM_VERSION, COPY_FILE)\n"
                 "SELECT ?, MON$CREATION_DATE, CURRENT_CONNECTION, CURRENT_TIMESTAMP, CURRENT_USER, ?, ?, ?\n"
                 "FROM MON$DATABASE"),
             {runId_, QSysInfo::machineHostName().left(255), fromVersion_, file});
}

void removeRecords(Connection& db, const QString& runId)
{
    // Returns without a DELETE when there is no table, no right to change structure, or no row at
    // all.
    if (!tableExists(db, kTable) || !mayChangeStructure(db) ||
        !has(db, QStringLiteral("SELECT FIRST 1 1 FROM DB_UPDATE_UNDER_WAY")))
        return;
    // The shutdown test sits in the DELETE itself, so rows stay even if the database was shut down
    // after the checks above. An empty runId is bound as NULL, and RUN_ID = NULL is never true, so
    // then only left and foreign rows go.
    runQuery(db.db(),
             QStringLiteral(
                 "DELETE FROM DB_UPDATE_UNDER_WAY\n"
                 "WHERE (SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE) = 0\n"
                 "AND (RUN_ID = ?\n"
                 "  OR DATABASE_CREATED IS DISTINCT FROM (SELECT MON$CREATION_DATE FROM MON$DATABASE)\n"
                 "  OR NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS A\n"
                 "                 WHERE A.MON$ATTACHMENT_ID = DB_UPDATE_UNDER_WAY.WRITER_ATTACHMENT))"),
             {runId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(runId)});
}

} // namespace upgrade
