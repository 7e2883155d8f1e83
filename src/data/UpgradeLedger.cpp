// The member ledger as this program keeps it: per-member totals that are also
// the lock making posts on one member take turns, and balances the older
// triggers left wrong when posts overlapped. Brought to any database that lacks
// it, whatever its version, as one step whose completion the database records
// last, while the update holds the database for itself (UpgradeHold.h): a step
// cut short anywhere is found unfinished by the next connect and finished then.
// Its statements are in UpgradeLedgerSql.cpp.
#include "UpgradeSteps.h"

#include "Connection.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "SchemaDdl.h"
#include "UpgradeLedgerSql.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace upgrade {

namespace {

bool catalogueHas(Connection& db, const QString& sql, const QString& name)
{
    return runQuery(db.db(), sql, {name}).next();
}

void status(Upgrader& u, const QString& doing)
{
    if (u.host().setStatus)
        u.host().setStatus(QString::fromLatin1(UpgradeStatusText) + doing);
}

// Rows of a select, each as its columns' values.
QList<QVariantList> selectRows(Connection& db, const QString& sql)
{
    QSqlQuery q = runQuery(db.db(), sql);
    QList<QVariantList> out;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < n; ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// The guard that a transaction is reversed at most once. Reversals the older
// ledger made twice keep their rows: the guard leaves just those out, and the
// owner is told which transactions they reversed, to correct them by hand.
void guardReversals(Upgrader& u)
{
    if (u.indexExists(QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX")))
        return;
    status(u, QStringLiteral("(member ledger: the guard against a second reversal)"));
    QList<int> later;
    for (const QVariantList& r : selectRows(u.db(), ledgersql::laterReversals()))
        later << r.value(0).toInt();
    QStringList lines;
    if (!later.isEmpty())
        for (const QVariantList& r : selectRows(u.db(), ledgersql::reversedMoreThanOnce())) {
            const QString member = r.value(0).toString().trimmed();
            const QDate date = r.value(1).toDate();
            lines << QStringLiteral("  %1, %2, amount %3: reversed %4 times")
                         .arg(member.isEmpty() ? QStringLiteral("(no member name)") : member,
                              date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy"))
                                             : QStringLiteral("(no date)"),
                              r.value(2).isNull() ? QStringLiteral("(none)")
                                                  : r.value(2).toString().trimmed())
                         .arg(r.value(3).toInt());
        }
    // A refusal is told with the other objects the data refused; the step is
    // then not recorded (recordUpdate).
    u.collectIndex(QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX"), QStringLiteral("TRANSACTIONS"),
                   ledgersql::reversedOnceIndex(later));
    u.flush();
    // Told once: the next run finds the guard made.
    if (!lines.isEmpty() && !u.passedOver(QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX")))
        u.tellAfterwards(
            QStringLiteral("These transactions were reversed more than once before this update "
                           "(member, date, amount):\n\n%1\n\nTheir reversals are kept as they are; "
                           "please correct them by hand. From now on a transaction can be reversed "
                           "only once.")
                .arg(lines.join(QLatin1Char('\n'))));
}

} // namespace

bool ledgerCurrent(Connection& db)
{
    return catalogueHas(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                        QStringLiteral("DB_VERSION_STEPS")) &&
           catalogueHas(db, QStringLiteral("SELECT 1 FROM DB_VERSION_STEPS WHERE STEP_NAME = ?"),
                        schema::LedgerStepName);
}

void bringLedgerUpToDate(Upgrader& u)
{
    if (!u.tableExists(QStringLiteral("TRANSACTIONS")) || !u.tableExists(QStringLiteral("PROPERTY")))
        return;
    status(u, QStringLiteral("(member ledger: new tables, procedures and triggers)"));
    // The statements of the ledger name these indexes; one left inactive
    // (by hand, or a rebuild that failed) is counted missing by recordUpdate.
    for (const char* name : {"TRANSACTIONS_PROPERTY_IDX", "TRANSACTIONS_OPPOSITE_IDX"}) {
        u.activateIndex(QString::fromLatin1(name));
        u.createFreshIndex(QString::fromLatin1(name));
    }
    // The guard's keys depend on the reversals there now (more may have come
    // while it was inactive): it is made again from them.
    if (u.indexInactive(QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX")))
        u.dropIndex(QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX"));
    u.createFreshTable(QStringLiteral("INDEX_STATISTICS_RUN"));
    u.createFreshTable(QStringLiteral("TRANSACTION_TOTALS"));
    // Its row is written when the whole update is done, not with the table.
    u.createTable(QStringLiteral("DB_VERSION_STEPS"),
                  schema::find(schema::Kind::Table, QStringLiteral("DB_VERSION_STEPS"))->sql);
    for (const char* name : {"LEDGER_AMOUNT_TOO_LARGE", "LEDGER_MEMBER_BUSY"})
        if (!u.exceptionExists(QString::fromLatin1(name)))
            u.createFreshException(QString::fromLatin1(name));
    u.replaceFreshProcedure(QStringLiteral("TRANSACTIONS_LOCK_MEMBER"));
    // What is there under this program's names takes the new bodies; what is
    // missing comes with the other objects a fresh database holds.
    for (const char* name : {"TRANSACTIONS_REBALANCE", "PERFORM_CORRECTION"})
        if (u.procedureExists(QString::fromLatin1(name)))
            u.replaceFreshProcedure(QString::fromLatin1(name));
    for (const QString& name : balanceTriggerNames())
        if (u.triggerExists(name))
            u.replaceFreshTrigger(name);
    // Those an earlier build made were granted to nobody: whoever works on
    // the older tables works on them too.
    for (const auto& [kind, name] : ledgersql::ledgerObjects())
        u.grantWhereNoneHeld(kind, name);
    u.flush();
    setAsideFreelyNamedBalanceTriggers(u);
    // Made before the balances are written: the index is then built over
    // rows without older versions to clear away.
    guardReversals(u);

    // Nobody else is attached (the update holds the database): the rows are
    // summed once, in one transaction, with the ledger's triggers standing
    // aside (their work per written row is a good part of the writing's).
    // They are active again before anything else happens, also when the
    // writing fails; a program ended meanwhile leaves them to the next
    // sign-on's step, which makes them again, and the step is never recorded
    // while one is inactive.
    QStringList aside;
    for (const QString& name : balanceTriggerNames())
        if (u.triggerExists(name) && !u.triggerInactive(name)) {
            u.deactivateTrigger(name);
            aside << name;
        }
    u.flush();
    const auto backInUse = [&] {
        for (const QString& name : aside)
            u.activateTrigger(name);
        u.flush();
    };
    try {
        QSqlDatabase& db = u.db().db();
        fbx::Transaction tr(db, fbx::Transaction::Write);
        const auto run = [&](const QString& sql) {
            Upgrader::trace(sql, [&] {
                fbx::Statement st;
                st.prepare(db, sql);
                st.execute(tr, {});
            });
        };
        status(u, QStringLiteral("(member ledger: adding up every member's transactions)"));
        run(ledgersql::fillTotals());
        status(u, QStringLiteral("(member ledger: running balances)"));
        run(ledgersql::mendRunningBalances());
        status(u, QStringLiteral("(member ledger: membership balances)"));
        run(ledgersql::mendMemberships());
        Upgrader::trace(QStringLiteral("COMMIT"), [&] { tr.commit(); });
    } catch (...) {
        try {
            backInUse();
        } catch (...) {
            // The failure that brought us here is the one told.
        }
        throw;
    }
    backInUse();
}

const QStringList& balanceTriggerNames()
{
    static const QStringList names = {QStringLiteral("TRANSACTIONS_BIU_BALANCE"),
                                      QStringLiteral("TRANSACTIONS_AIUD_BALANCE"),
                                      QStringLiteral("MEMBERSHIPS_BIU_BALANCE")};
    return names;
}

void setAsideFreelyNamedBalanceTriggers(Upgrader& u)
{
    QSet<QString> ours;
    for (const schema::DdlObject& o : schema::freshSchema())
        if (o.kind == schema::Kind::Trigger)
            ours.insert(o.name.toUpper());
    static const QRegularExpression header(
        QStringLiteral("\\b(BEFORE|AFTER)\\s+((INSERT|UPDATE|DELETE)(\\s+OR\\s+(INSERT|UPDATE|DELETE))*)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : balanceTriggerNames()) {
        // Not made (told with the other refusals): a freely named one keeps working.
        if (!u.triggerExists(name))
            continue;
        const schema::DdlObject& o = *schema::find(schema::Kind::Trigger, name);
        const QString kind = header.match(o.sql).captured(0);
        for (const QString& other : u.triggersOfKind(o.table, kind, QStringLiteral("BALANCE"), true))
            if (!ours.contains(other))
                u.deactivateTrigger(other);
    }
    u.flush();
}

QStringList missingLedgerObjects(Connection& db)
{
    QSet<QString> present;
    for (const QVariantList& r : selectRows(db, ledgersql::ledgerObjectsPresent()))
        present.insert(r.value(0).toString().trimmed() + QLatin1Char(' ') + r.value(1).toString().trimmed());
    QStringList missing;
    for (const auto& [kind, name] : ledgersql::ledgerObjects())
        if (!present.contains(kind + QLatin1Char(' ') + name))
            missing << kind.toLower() + QLatin1Char(' ') + name;
    return missing;
}

void recordUpdate(Connection& db, int version)
{
    // Never recorded without every object of the ledger.
    const QStringList missing = missingLedgerObjects(db);
    if (!missing.isEmpty())
        throw AppError(
            QStringLiteral("The database could not be brought up to date: these parts of its member "
                           "ledger could not be made: %1. Nothing of the update was recorded; "
                           "it goes on at the next sign-on.")
                .arg(missing.join(QStringLiteral(", "))));
    fbx::Transaction tr(db.db(), fbx::Transaction::Write);
    const auto run = [&](const QString& sql, const QVariantList& values) {
        fbx::Statement st;
        st.prepare(db.db(), sql);
        st.execute(tr, values);
    };
    if (version > 0)
        run(QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = ?"), {version});
    run(QStringLiteral("UPDATE OR INSERT INTO DB_VERSION_STEPS (STEP_NAME, DONE_AT) "
                       "VALUES (?, CURRENT_TIMESTAMP) MATCHING (STEP_NAME)"),
        {schema::LedgerStepName});
    tr.commit();
}

bool mayChangeStructure(Connection& db)
{
    QSqlQuery q = runQuery(
        db.db(), QStringLiteral("SELECT IIF(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN' "
                                "OR CURRENT_USER = (SELECT TRIM(MON$OWNER) FROM MON$DATABASE), 1, 0) "
                                "FROM RDB$DATABASE"));
    return q.next() && q.value(0).toInt() == 1;
}

} // namespace upgrade
