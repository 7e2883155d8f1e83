#pragma once
// The upgrade steps as a table, and the runner that applies them. Every step
// tests for what it creates, adds or drops, so a database left half-upgraded by
// a failure upgrades on the next attempt.
#include "Upgrade.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class Connection;
class QSqlDatabase;
class QSqlQuery;
namespace fbx {
class Transaction;
}

namespace upgrade {

class Upgrader;

// A statement with its values bound in order, run; its rows to be read, in order.
QSqlQuery runQuery(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Whole-step check: when the named table (or the column of that table) exists,
// the step does nothing.
struct CheckMark {
    QString table;
    QString column; // empty: the check is on the table
};

struct Step {
    int number;
    const char* what;
    CheckMark check; // empty table: no check
    std::function<void(Upgrader&)> run;
};

// Every step in ascending order (repeated numbers stand in their order).
const QList<Step>& steps();

// Runs the statements of the steps, each guarded by an existence test.
class Upgrader {
public:
    Upgrader(Connection& db, QString programFolder, UpgradeHost host);
    ~Upgrader();

    Connection& db() { return db_; }
    const QString& programFolder() const { return programFolder_; }
    const UpgradeHost& host() const { return host_; }

    // ---- existence tests (of the catalogue as read at the start and changed since) ----
    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    bool triggerExists(const QString& name);
    // True when the trigger exists and is inactive.
    bool triggerInactive(const QString& name) const
    {
        return inactiveTriggers_.contains(name.trimmed().toUpper());
    }
    // True when the relation has a trigger that fires at the same time for one
    // of the events of `type` ("BEFORE INSERT OR UPDATE") and, when `bodyWord` is
    // given, whose body holds that word.
    bool triggerOfKindExists(const QString& relation, const QString& type, const QString& bodyWord = {});
    // The names of those triggers (upper case), only the active ones when `activeOnly`.
    QStringList triggersOfKind(const QString& relation, const QString& type, const QString& bodyWord = {},
                               bool activeOnly = false);
    bool procedureExists(const QString& name);
    bool generatorExists(const QString& name);
    bool indexExists(const QString& name);
    // True when the index exists and is inactive (it guards and speeds nothing).
    bool indexInactive(const QString& name);
    bool constraintExists(const QString& name);
    bool exceptionExists(const QString& name);
    bool rowExists(const QString& table, const QString& keyColumn, const QVariant& key);
    bool columnNullable(const QString& table, const QString& column);
    bool hasRows(const QString& table);
    // True when the query returns a row.
    bool exists(const QString& sql, const QVariantList& values = {});
    // The named column of the first row; invalid when there is none.
    QVariant firstValue(const QString& sql, const QString& column);

    // ---- statements ----
    // Statements are collected and committed together (consecutive DDL in one
    // transaction; few commits keep the upgrade fast) when something needs them
    // in place: a data query, a statement with values, the end of a run. When a
    // group fails, nothing of it stays; the statements before the failing one go
    // again as a group, and the failing one is handled as its statement asks.
    // A DDL statement run exactly as written (bodies keep their :names).
    void exec(const QString& sql);
    // The same, committed at once.
    void execNow(const QString& sql);
    // A statement with bound values, run and committed at once.
    void dml(const QString& sql, const QVariantList& values = {});
    // A statement whose failure is shown and passed over (as ExecSqlReportingErrors).
    void tolerant(const QString& sql, bool ddl = true);
    // A statement whose failure is noted (takeRefused) and passed over.
    void collect(const QString& sql, const QString& what);
    // A seed row of the end pass: noted (takeRefused) when refused.
    void collectRow(const QString& sql, const QString& what);
    // True when the tolerant creation of that object was refused in this run:
    // it was shown once and is not tried again.
    bool passedOver(const QString& name) const { return passedOver_.contains(name.trimmed().toUpper()); }
    // True when the table was created in this run (its seed rows belong to it).
    bool createdHere(const QString& table) const { return createdHere_.contains(table.trimmed().toUpper()); }
    // Widens a VARCHAR column to its current definition when it is narrower.
    void widenColumn(const QString& table, const QString& column);
    // Commits what is collected.
    void flush();
    // "what: server message" of every collected statement that failed.
    QStringList takeRefused();
    // What the owner is told once the update has let go of the database.
    void tellAfterwards(const QString& text) { afterwards_ << text; }
    QStringList takeAfterwards() { return std::exchange(afterwards_, {}); }

    // ---- guarded building blocks; `tolerantRun` reports a failure and goes on ----
    void createTable(const QString& table, const QString& sql);
    // A table at the current layout less `laterColumns` (which later steps add),
    // with the generators its key trigger uses, the key trigger and its seed rows.
    void createFreshTable(const QString& table, const QStringList& laterColumns = {});
    void createGenerator(const QString& name, bool tolerantRun = false);
    void createTrigger(const QString& name, const QString& sql);
    void createFreshTrigger(const QString& name);
    // A procedure whose current text reads columns that later steps add is
    // created at the end of the upgrade instead (deferredProcedures).
    void createFreshProcedure(const QString& name);  // when missing
    void replaceFreshProcedure(const QString& name); // create or alter
    const QStringList& deferredProcedures() const { return deferred_; }
    void replaceFreshTrigger(const QString& name); // create or alter
    void createFreshIndex(const QString& name);
    // A trigger of the current schema made when missing; a refusal is noted
    // (takeRefused) and the trigger passed over for the rest of the run.
    void collectTrigger(const QString& name);
    void deactivateTrigger(const QString& name);
    void activateTrigger(const QString& name);
    void activateIndex(const QString& name);
    void dropIndex(const QString& name);
    // An index of `table` made by `sql`; a refusal is noted (takeRefused) and the
    // index passed over for the rest of the run.
    void collectIndex(const QString& name, const QString& table, const QString& sql);
    void createFreshConstraint(const QString& name, bool tolerantRun = false);
    void createFreshException(const QString& name);
    void insertFreshSeeds(const QString& table, bool tolerantRun = false);
    // Seed rows go only into a table created in this run: a row deleted from an
    // older table is not put back.
    void insertRow(const QString& table, const QString& keyColumn, const QVariant& key, const QString& sql,
                   bool tolerantRun = false);
    // Adds a column (its current definition unless `definition` is given). A NOT NULL
    // column added to a table that holds rows is added nullable; when `fill` is set
    // it is filled with that SQL expression and made NOT NULL at once, otherwise the
    // migration that fills it calls setNotNull.
    void addColumn(const QString& table, const QString& column, const QString& definition = {},
                   const QString& fill = {}, bool tolerantRun = false);
    void setNotNull(const QString& table, const QString& column);
    void dropTable(const QString& table);
    void dropColumn(const QString& table, const QString& column);

    // Runs `run`; with WM_UPGRADE_TRACE set, its time and the start of `sql` go to the log.
    static void trace(const QString& sql, const std::function<void()>& run);

    // ---- rights ----
    // The users and roles holding rights on the database's own objects when
    // the update begins (RDB$USER_PRIVILEGES) can work on what it makes: every
    // table, view, procedure, generator and exception it makes is granted to
    // them in the transaction that makes it, as its older neighbours are:
    // tables and views with the kinds of table rights each holds on the older
    // ones (with the grant option where it holds that); procedures (EXECUTE)
    // and exceptions (USAGE) to each of them, since a routine here has no
    // rights of its own and reaches only what its caller may; generators
    // (USAGE) to those that may insert rows.
    // The same for an older object of this program's that such a user or role
    // holds no right on (made by a build that granted nothing); `kind` is
    // "TABLE" (views too), "PROCEDURE", "GENERATOR" or "EXCEPTION".
    void grantWhereNoneHeld(const QString& kind, const QString& name);

private:
    enum class Mode { Strict, Tolerant, Deferrable, Collect };
    struct Pending {
        QString sql;
        bool ddl;
        Mode mode;
        std::function<void()> onFailure;
        bool seed = false;  // a seed row of a table created since the last commit
        QStringList grants; // run right after `sql`, in its transaction
    };
    // A user or role of the database and the table rights it holds ("SIUDR").
    struct Grantee {
        QString to; // USER "NAME", ROLE "NAME" or PUBLIC, as a GRANT names it
        QString tableRights, withGrantOption;
    };
    void loadCatalogue();
    void loadRights();
    // The GRANT statements for an object of `kind`, to every grantee, or only
    // to those holding no right on it.
    QStringList grantsOn(const QString& kind, const QString& name, bool whereNoneHeld) const;
    // The grants for the object a CREATE statement makes, when it was not there
    // when the update began (a CREATE OR ALTER of an older one keeps its rights).
    QStringList grantsForCreate(const QString& sql) const;
    QStringList withGrants(const Pending& p) const;
    void queue(const QString& sql, bool ddl, Mode mode, std::function<void()> onFailure = {});
    void runGroup(QList<Pending> group);
    void runOne(const Pending& p);

    Connection& db_;
    QString programFolder_;
    UpgradeHost host_;
    QStringList deferred_;
    QList<Pending> pending_;
    QStringList refused_;
    QStringList afterwards_;
    // Upper-case names; fields as "TABLE.COLUMN"; owned objects map to their table.
    QSet<QString> tables_, fields_, procedures_, generators_, exceptions_;
    QHash<QString, QString> triggers_, indexes_, constraints_;
    QHash<QString, QPair<int, QString>> triggerKinds_; // name -> (RDB$TRIGGER_TYPE, source)
    QSet<QString> inactiveTriggers_, inactiveIndexes_;
    QSet<QString> passedOver_;  // tolerant creations refused in this run
    QSet<QString> createdHere_; // tables created in this run
    QSet<QString> newTables_;   // created since the last commit
    QSet<QString> queuedSeeds_; // "TABLE:key" of seed rows not written yet
    QList<Grantee> grantees_;
    QSet<QString> older_; // "KIND:NAME" of the objects there when the update began
    QSet<QString> held_;  // "KIND:NAME|to": the grantee holds a right on the object
};

// Reads DB_VERSION.VERSION_NUM; 0 when the row is missing.
int readVersion(Connection& db);
// Stores `version` in the DB_VERSION row.
void writeVersion(Connection& db, int version);

// Runs the steps with from < number <= to, in order.
void runSteps(Upgrader& up, int from, int to);

// Creates what a fresh database holds and the steps did not bring (indexes on link
// columns, cascading keys, triggers, procedures of the base layer). Statements that
// the data refuses are listed in one message and passed over.
void ensureFreshObjects(Upgrader& up);

// True when the database records the member ledger's step as done
// (DB_VERSION_STEPS; the version number stays 942 through it).
bool ledgerCurrent(Connection& db);
// Brings the member ledger's table, procedures and triggers (those present under
// this program's names) to this program's bodies, fills the per-member totals
// and mends the running and membership balances, and makes the guard against a
// second reversal. Missing triggers and procedures are left to
// ensureFreshObjects (the triggers call the procedures). Runs while the update holds the database (nobody
// else is attached). The step is recorded by recordUpdate, last.
void bringLedgerUpToDate(Upgrader& up);
// The triggers that keep the member ledger's balances.
const QStringList& balanceTriggerNames();
// An older database may keep balances with a trigger it named freely: where the
// trigger of that kind under this program's name is there, such a trigger is
// set inactive (kept, not dropped) so the work is not done twice.
void setAsideFreelyNamedBalanceTriggers(Upgrader& up);
// The objects of the member ledger the database lacks ("index NAME"), an
// inactive index or trigger counted as missing.
QStringList missingLedgerObjects(Connection& db);
// The last write of an update: the version (when > 0) and the record of the
// ledger's step, in one transaction. Throws AppError, writing nothing, while an
// object of the ledger is missing.
void recordUpdate(Connection& db, int version);
// True when the signed-on server user may change the database's structure
// (its owner, SYSDBA or the administrator role).
bool mayChangeStructure(Connection& db);

// The two routines of the upgrade: steps up to 920, then the rest and the final write.
void UpgradeSchemaPart1(Upgrader& up, int storedVersion);
void UpgradeSchemaPart2(Upgrader& up, int storedVersion);

// CreateLookupTable on the upgrade's statements.
void createLookupTable(Upgrader& u, const QString& table, const QString& keyColumn, const QString& nameColumn,
                       int width);

// The CREATE TABLE text of `createSql` without the named column definitions.
QString withoutColumns(const QString& createSql, const QStringList& columns);

} // namespace upgrade
