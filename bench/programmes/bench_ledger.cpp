// The member ledger under concurrent use on a Firebird server: N clients post
// debits and credits through the transaction dialog's dataset (as "Exit, Save"
// posts it) and reverse transactions with the page's statement, on shared and
// on separate memberships; then the checks, the same insert run raw, and the
// balances list's first rows. The database is built through the program: rows
// written in bulk and made whole by the ledger's step. Then the ledger's step
// is timed as a sign-on makes it (the update holding the database, its backup,
// its parts), with forced writes on, from three states: the earlier ledger
// (no kept totals, no reversal guard), the ledger as the build before this one
// left it (totals and guard there, the step recorded under its earlier name,
// totals drifted), and the earlier ledger with every balance wrong. A client
// stays attached across each: the step waits for it (the owner is asked), and
// runs once it has left. With every balance wrong, the step is set beside the
// raw rewrite of the same rows in the same run (every running balance written
// from a window sum by one statement, the triggers inactive, forced writes on).
// The checks compare the kept totals, the running and
// the membership balances with sums of the rows made here. Then a post behind
// another session's open post (time until the message), posts on a member with
// 10,000 rows and on one with 100, and the index statistics run. Figures go to
// stdout and to the figures file of the last run (WM_BENCH_FIGURES, default
// bench_ledger_figures.txt).
//
//   bench_ledger [properties] [transactions] [operations per client] [clients...]
//     defaults: 1000 10000 40 1 5 20
//   The server: WM_TEST_FB_HOST and WM_TEST_FB_PASSWORD (scripts/test-server.sh).
//   WM_BENCH_FORCED_WRITES=off runs the clients with forced writes off.
//   WM_BENCH_STEP_ONLY=1 stops after the step's figures; WM_BENCH_KEEP=1 keeps the database.
//   WM_BENCH_DATABASE=<path on the server> times the step on a database a run kept
//   (as this build leaves it) instead of building one; WM_BENCH_STATES=earlier,previous,wrong
//   picks the states the step is timed from.
//   The figures of the last run by hand are kept in bench_ledger_figures.txt beside this file.
#include "Connection.h"
#include "CreateDatabase.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "EarlierLedger.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "TMemberTransactionsDlg.h"
#include "TNewListOfMemberBalancesFrm.h"
#include "UiService.h"
#include "Upgrade.h"
#include "UpgradeSteps.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Every figure is printed and kept in the figures file of the last run
// (WM_BENCH_FIGURES, default bench_ledger_figures.txt in the current folder).
QStringList g_figures;
void figure(const char* format, ...) __attribute__((format(printf, 1, 2)));
void figure(const char* format, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    std::fputs(buf, stdout);
    g_figures << QString::fromUtf8(buf);
}
void keepFigures(const QStringList& args)
{
    const QString name = qEnvironmentVariable("WM_BENCH_FIGURES", QStringLiteral("bench_ledger_figures.txt"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    f.write(QStringLiteral("bench_ledger %1, %2\n").arg(args.mid(1).join(QLatin1Char(' ')),
                                                       QDateTime::currentDateTime().toString(Qt::ISODate)).toUtf8());
    for (const QString& l : g_figures)
        f.write(l.toUtf8());
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

class SilentUi : public UiService {
public:
    // Answers a question with buttons other than OK; unset: the first of them.
    std::function<int(const QString&)> answer;
    int ask(const QString& text, const QString&, MsgIcon, int buttons) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text.left(200)));
        if (buttons != Btn::Ok && answer)
            return answer(text);
        return Btn::Ok;
    }
    void errorBox(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return true; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
};

void run(QSqlDatabase& db, const QString& sql) { fb::executeImmediate(db, sql); }

// Properties with a membership each and transactions spread over them, written
// in bulk with the ledger's triggers standing aside; the program then fills its
// totals and running balances (as for an older database) and its statistics.
void build(const fb::Location& where, int properties, int transactions)
{
    QElapsedTimer t;
    t.start();
    schema::createDatabase(where, QStringLiteral("admin"), QStringLiteral("bench-pass"));
    fb::setForcedWrites(where, false); // while it is filled
    {
        QSqlDatabase db = fb::open(QStringLiteral("bench_build"), where);
        run(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
                               "  WHILE (I < %1) DO BEGIN\n"
                               "    INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID)\n"
                               "      VALUES (GEN_ID(GEN_PROPERTY_ID, 1), 'Member ' || LPAD(MOD(:I * 7919, %1), 7, '0'), 1);\n"
                               "    I = I + 1;\n"
                               "  END\n"
                               "END")
                    .arg(properties));
        run(db, QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID, COMPENSATION_TYPE_ID) "
                               "SELECT PROPERTY_ID, 1 + MOD(PROPERTY_ID, 2) FROM PROPERTY"));
        const int chunk = 200000;
        for (int done = 0; done < transactions; done += chunk) {
            run(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE P INTEGER;\n"
                                   "DECLARE LOW INTEGER; BEGIN\n"
                                   "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
                                   "  SELECT MIN(PROPERTY_ID) FROM PROPERTY INTO :LOW;\n"
                                   "  WHILE (I < %1) DO BEGIN\n"
                                   "    P = LOW + MOD((I + %3) * 48271, %2);\n"
                                   "    INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY,\n"
                                   "      DESCRIPTION_ID, DEBIT_OR_CREDIT, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID,\n"
                                   "      DOLLARS_OR_POINTS, COMMENT, AMOUNT)\n"
                                   "    VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, CURRENT_TIMESTAMP, 'bench', 0,\n"
                                   "      1 + MOD(:I, 2), 'N', 0, 1 + MOD(:I / 2, 2), 'bulk',\n"
                                   "      IIF(MOD(:I, 2) = 0, 1, -1) * (1 + MOD(:I, 97)) / 4.0);\n"
                                   "    I = I + 1;\n"
                                   "  END\n"
                                   "END")
                        .arg(std::min(chunk, transactions - done))
                        .arg(properties)
                        .arg(done));
        }
        db.close();
    }
    fb::close(QStringLiteral("bench_build"));
    figure("bulk rows: %d properties, %d transactions in %.1f s\n", properties, transactions, ms(t) / 1000);
    // Two members with a history of their own: 10,000 rows and 100 rows.
    {
        QSqlDatabase db = fb::open(QStringLiteral("bench_build"), where);
        for (const int rows : {10000, 100})
            run(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE P INTEGER; BEGIN\n"
                                   "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
                                   "  P = GEN_ID(GEN_PROPERTY_ID, 1);\n"
                                   "  INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID) VALUES (:P, 'History %1', 1);\n"
                                   "  INSERT INTO MEMBERSHIPS (PROPERTY_ID, COMPENSATION_TYPE_ID) VALUES (:P, 1);\n"
                                   "  WHILE (I < %1) DO BEGIN\n"
                                   "    INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DEBIT_OR_CREDIT, IS_A_CORRECTION,\n"
                                   "      CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, AMOUNT)\n"
                                   "    VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, 1, 'N', 0, 1, 1.5);\n"
                                   "    I = I + 1;\n"
                                   "  END\n"
                                   "END").arg(rows));
        db.close();
    }
    fb::close(QStringLiteral("bench_build"));
    // The program's step once, forced writes off, makes every running balance
    // and the kept totals of the bulk rows; the database is then as this build
    // leaves it.
    t.restart();
    {
        Connection c(QStringLiteral("bench_upgrade"));
        c.location = where;
        upgrade::Upgrader u(c, QString(), UpgradeHost{});
        upgrade::bringLedgerUpToDate(u);
        upgrade::ensureFreshObjects(u);
        u.flush();
        upgrade::recordUpdate(c, 0);
        // The versions the mend left behind go now (a full read collects them).
        Dataset::scalar(c, QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS"));
        c.disconnect();
    }
    figure("bulk rows made whole by the ledger's step (forced writes off): %.1f s\n", ms(t) / 1000);
}

struct Checks {
    int wrongRows = 0, wrongMembers = 0, wrongTotals = 0, reversedTwice = 0;
};

QString checkText(const Checks& k)
{
    return QStringLiteral("checks: rows %1, members %2, kept totals %3, reversed twice %4")
        .arg(k.wrongRows).arg(k.wrongMembers).arg(k.wrongTotals).arg(k.reversedTwice);
}

Checks check(Connection& c, const QString& properties)
{
    const QString in = properties.isEmpty() ? QStringLiteral("PROPERTY_ID IS NOT NULL")
                                            : QStringLiteral("PROPERTY_ID IN (%1)").arg(properties);
    Checks r;
    r.wrongRows = Dataset::scalar(c, QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT BALANCE_DOLLARS, BALANCE_POINTS,\n"
        "  SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) D,\n"
        "  SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) P\n"
        "  FROM TRANSACTIONS WHERE %1)\n"
        "WHERE BALANCE_DOLLARS IS DISTINCT FROM D OR BALANCE_POINTS IS DISTINCT FROM P").arg(in)).toInt();
    r.wrongMembers = Dataset::scalar(c, QStringLiteral(
        "SELECT COUNT(*) FROM MEMBERSHIPS M WHERE M.%1 AND (\n"
        "  M.BALANCE_DOLLARS IS DISTINCT FROM (SELECT COALESCE(SUM(IIF(T.DOLLARS_OR_POINTS = 1, T.AMOUNT, 0)), 0)\n"
        "    FROM TRANSACTIONS T WHERE T.PROPERTY_ID = M.PROPERTY_ID)\n"
        "  OR M.BALANCE_POINTS IS DISTINCT FROM (SELECT COALESCE(SUM(IIF(T.DOLLARS_OR_POINTS = 2, T.AMOUNT, 0)), 0)\n"
        "    FROM TRANSACTIONS T WHERE T.PROPERTY_ID = M.PROPERTY_ID))").arg(in)).toInt();
    // The kept totals against sums and counts of the rows made here.
    r.wrongTotals = Dataset::scalar(c, QStringLiteral(
        "SELECT COUNT(*) FROM PROPERTY P\n"
        "LEFT JOIN TRANSACTION_TOTALS K ON K.PROPERTY_ID = P.PROPERTY_ID\n"
        "LEFT JOIN (SELECT PROPERTY_ID, SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0)) D,\n"
        "    SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0)) PT,\n"
        "    COUNT(IIF(DOLLARS_OR_POINTS = 1, 1, NULL)) DR, COUNT(IIF(DOLLARS_OR_POINTS = 1, AMOUNT, NULL)) DA,\n"
        "    COUNT(IIF(DOLLARS_OR_POINTS = 2, 1, NULL)) PR, COUNT(IIF(DOLLARS_OR_POINTS = 2, AMOUNT, NULL)) PA\n"
        "  FROM TRANSACTIONS GROUP BY PROPERTY_ID) R ON R.PROPERTY_ID = P.PROPERTY_ID\n"
        "WHERE P.%1 AND (R.PROPERTY_ID IS NOT NULL OR K.PROPERTY_ID IS NOT NULL) AND (K.PROPERTY_ID IS NULL\n"
        "  OR K.DOLLARS IS DISTINCT FROM COALESCE(R.D, 0) OR K.POINTS IS DISTINCT FROM COALESCE(R.PT, 0)\n"
        "  OR K.DOLLAR_ROWS IS DISTINCT FROM COALESCE(R.DR, 0) OR K.POINT_ROWS IS DISTINCT FROM COALESCE(R.PR, 0)\n"
        "  OR K.DOLLAR_AMOUNTS IS DISTINCT FROM COALESCE(R.DA, 0) OR K.POINT_AMOUNTS IS DISTINCT FROM COALESCE(R.PA, 0))")
                                        .arg(in)).toInt();
    r.reversedTwice = Dataset::scalar(c, QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT CORRECTION_OPPOSITE_ID FROM TRANSACTIONS\n"
        "  WHERE IS_A_CORRECTION = 'Y' AND CORRECTION_OPPOSITE_ID > 0 GROUP BY CORRECTION_OPPOSITE_ID HAVING COUNT(*) > 1)"))
                          .toInt();
    return r;
}

// The states the step starts from.
enum class StepFrom { EarlierLedger, PreviousBuild, EveryBalanceWrong };

const char* stateName(StepFrom from)
{
    switch (from) {
    case StepFrom::EarlierLedger: return "from the earlier ledger";
    case StepFrom::PreviousBuild: return "from the previous build's ledger";
    case StepFrom::EveryBalanceWrong: return "from the earlier ledger with every balance wrong";
    }
    return "";
}

// Every running balance one off, and every membership balance unless `runningOnly`.
void makeEveryBalanceWrong(QSqlDatabase& db, bool runningOnly = false)
{
    run(db, QStringLiteral("EXECUTE BLOCK AS DECLARE D INTEGER; BEGIN\n"
                           "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
                           "  UPDATE TRANSACTIONS SET BALANCE_DOLLARS = BALANCE_DOLLARS + 1, BALANCE_POINTS = BALANCE_POINTS - 1;\n"
                           "END"));
    if (runningOnly)
        return;
    run(db, QStringLiteral("ALTER TRIGGER MEMBERSHIPS_BIU_BALANCE INACTIVE"));
    run(db, QStringLiteral("UPDATE MEMBERSHIPS SET BALANCE_DOLLARS = BALANCE_DOLLARS + 1"));
    run(db, QStringLiteral("ALTER TRIGGER MEMBERSHIPS_BIU_BALANCE ACTIVE"));
}

// The versions left behind go (a full read collects them), not in a timed part.
void collectOldVersions(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*), MAX(BALANCE_DOLLARS) FROM TRANSACTIONS"));
    q.exec(QStringLiteral("SELECT COUNT(*), MAX(BALANCE_DOLLARS) FROM MEMBERSHIPS"));
    q.finish();
}

// From the database as this build leaves it (forced writes off meanwhile).
void prepare(const fb::Location& where, StepFrom from)
{
    fb::setForcedWrites(where, false);
    QSqlDatabase db = fb::open(QStringLiteral("bench_prepare"), where);
    if (from == StepFrom::PreviousBuild) {
        // The step recorded under its earlier name, and totals drifted since.
        run(db, QStringLiteral("UPDATE DB_VERSION_STEPS SET STEP_NAME = 'MEMBER_LEDGER'"));
        run(db, QStringLiteral("UPDATE TRANSACTION_TOTALS SET DOLLARS = DOLLARS + 39.90, DOLLAR_ROWS = DOLLAR_ROWS + 2"
                               " WHERE MOD(PROPERTY_ID, 1000) = 7"));
    } else {
        earlier::makeEarlierLedger(db);
        if (from == StepFrom::EveryBalanceWrong)
            makeEveryBalanceWrong(db);
    }
    collectOldVersions(db);
    db.close();
    db = QSqlDatabase();
    fb::close(QStringLiteral("bench_prepare"));
}

// The raw rewrite of the same rows, once the step has made them this build's
// (its indexes there): every running balance made wrong as before (forced
// writes off, the old versions cleared away), then, forced writes on, every
// one written from a window sum by one statement and committed, the ledger's
// triggers set inactive for it (as a person at the server would do it), the
// rows written in the order of their places in the file (the order that
// writes each page once; the plain statement, MERGE on the key, writes them in
// member order, many times slower). The seconds of the statement and its commit.
double rawRewrite(const fb::Location& where)
{
    fb::setForcedWrites(where, false);
    QSqlDatabase db = fb::open(QStringLiteral("bench_rewrite"), where);
    makeEveryBalanceWrong(db, true);
    collectOldVersions(db);
    db.close();
    db = QSqlDatabase();
    fb::close(QStringLiteral("bench_rewrite"));
    fb::setForcedWrites(where, true);
    db = fb::open(QStringLiteral("bench_rewrite"), where);
    const QStringList triggers = {QStringLiteral("TRANSACTIONS_BIU_BALANCE"), QStringLiteral("TRANSACTIONS_AIUD_BALANCE")};
    for (const QString& name : triggers)
        run(db, QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(name));
    QElapsedTimer t;
    t.start();
    run(db, QStringLiteral("EXECUTE BLOCK AS\n"
                           "DECLARE K CHAR(8) CHARACTER SET OCTETS;\n"
                           "DECLARE D NUMERIC(18,2);\n"
                           "DECLARE P NUMERIC(18,2);\n"
                           "BEGIN\n"
                           "  FOR SELECT K, D, P FROM (SELECT RDB$DB_KEY AS K,\n"
                           "      SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) AS D,\n"
                           "      SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) AS P\n"
                           "    FROM TRANSACTIONS WHERE PROPERTY_ID IS NOT NULL) ORDER BY REVERSE(K)\n"
                           "    INTO :K, :D, :P\n"
                           "  DO\n"
                           "    UPDATE TRANSACTIONS SET BALANCE_DOLLARS = :D, BALANCE_POINTS = :P WHERE RDB$DB_KEY = :K;\n"
                           "END"));
    const double seconds = ms(t) / 1000;
    for (const QString& name : triggers)
        run(db, QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(name));
    // Cleared now, not in a later timed part.
    collectOldVersions(db);
    db.close();
    db = QSqlDatabase();
    fb::close(QStringLiteral("bench_rewrite"));
    return seconds;
}

// The raw work the step does, on the same database: a full count, every row
// read in member order, the backup service alone.
void rawFigures(const fb::Location& where)
{
    Connection c(QStringLiteral("bench_raw_step"));
    c.location = where;
    QElapsedTimer t;
    t.start();
    const int rows = Dataset::scalar(c, QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS")).toInt();
    const double count = ms(t);
    t.restart();
    {
        fbx::Statement st;
        st.prepare(c.db(), QStringLiteral("SELECT PROPERTY_ID, TRANSACTIONS_ID, DOLLARS_OR_POINTS, AMOUNT, BALANCE_DOLLARS,"
                                          " BALANCE_POINTS FROM TRANSACTIONS WHERE PROPERTY_ID IS NOT NULL"
                                          " PLAN SORT (TRANSACTIONS NATURAL) ORDER BY PROPERTY_ID, TRANSACTIONS_ID"));
        fbx::Transaction tr(c.db(), fbx::Transaction::Read);
        st.execute(tr, {});
        QVector<QVariant> row;
        while (st.fetch(tr, row)) {
        }
        tr.commit();
    }
    const double sorted = ms(t);
    c.disconnect();
    t.restart();
    qint64 bytes = 0;
    {
        QFile sink(QStringLiteral("/dev/null"));
        sink.open(QIODevice::WriteOnly);
        fb::ServiceOutput out;
        fb::backupDatabaseTo(where, sink, out);
        bytes = sink.pos();
    }
    figure("raw: SELECT COUNT(*) of %d transactions %.1f s; all rows in member order, fetched %.1f s; "
           "backup service streamed %.1f s\n", rows, count / 1000, sorted / 1000, ms(t) / 1000);
    Q_UNUSED(bytes);
}

// The ledger's step as a sign-on makes it, from `from`, forced writes on, with
// a client attached that leaves when the owner is asked. The parts are timed
// by the status lines the update shows.
void measureStep(const fb::Location& where, StepFrom from, SilentUi& ui)
{
    prepare(where, from);
    fb::setForcedWrites(where, true);
    rawFigures(where);
    // A client of an earlier sign-on, its post prepared.
    auto client = std::make_unique<Connection>(QStringLiteral("bench_attached"));
    client->location = where;
    Dataset::scalar(*client, QStringLiteral("SELECT COUNT(*) FROM PROPERTY"));
    QElapsedTimer t;
    double asked = -1;
    QString who;
    ui.answer = [&](const QString& text) {
        asked = ms(t);
        who = text.section(QStringLiteral("Connected now:\n\n"), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
        client.reset(); // signs off
        return int(Btn::Retry);
    };
    QList<QPair<QString, double>> marks;
    QTemporaryDir folder;
    Connection owner(QStringLiteral("bench_owner"));
    owner.location = where;
    owner.afterConnect = [&](Connection& c) {
        UpgradeHost host;
        host.setStatus = [&](const QString& text) { marks.append({text, ms(t)}); };
        CheckDatabaseVersion(c, folder.path(), host);
    };
    t.start();
    owner.connect();
    const double signOn = ms(t);
    ui.answer = nullptr;
    // The parts: from each status line to the next.
    QStringList parts;
    double stepStart = -1;
    for (qsizetype i = 0; i + 1 < marks.size(); ++i) {
        QString what = marks[i].first.section(QLatin1Char('('), 1).chopped(1);
        if (what.startsWith(QLatin1String("member ledger: ")) && stepStart < 0)
            stepStart = marks[i].second;
        what.remove(QStringLiteral("member ledger: "));
        parts << QStringLiteral("%1 %2 s").arg(what).arg((marks[i + 1].second - marks[i].second) / 1000, 0, 'f', 1);
    }
    const double stepEnd = marks.isEmpty() ? signOn : marks.last().second;
    const double step = (stepEnd - stepStart) / 1000;
    figure("step %s, forced writes on: sign-on %.1f s; the attached client (%s) told to the owner after "
           "%.1f s; the step itself %.1f s (goal < 60 s)\n  parts: %s\n",
           stateName(from), signOn / 1000, qPrintable(who), asked / 1000, step,
           qPrintable(parts.join(QStringLiteral(", "))));
    const Checks k = check(owner, QString());
    figure("  after it: %s\n", qPrintable(checkText(k)));
    owner.disconnect();
    // The statistics run the update started ends before the rows are written again.
    indexstats::waitForBackgroundRun();
    if (from == StepFrom::EveryBalanceWrong) {
        const double rewrite = rawRewrite(where);
        Connection checked(QStringLiteral("bench_rewritten"));
        checked.location = where;
        figure("  beside the raw rewrite of every running balance of the same rows in this run, forced writes on: "
               "%.1f s (%s); the step itself %.1f s = %.2f times it (goal within 2)\n",
               rewrite, qPrintable(checkText(check(checked, QString()))), step, step / rewrite);
        checked.disconnect();
    }
    // The client signs on again and posts: the ledger keeps its totals.
    {
        Connection again(QStringLiteral("bench_again"));
        again.location = where;
        Dataset ds(TMemberTransactionsDlg::datasetDef(), &again);
        const int member = Dataset::scalar(again, QStringLiteral("SELECT MIN(PROPERTY_ID) FROM PROPERTY")).toInt();
        for (int i = 0; i < 5; ++i) {
            ds.close();
            ds.setParam(QStringLiteral("TID"), -1);
            ds.open();
            ds.insert();
            ds.setValue(QStringLiteral("PROPERTY_ID"), member);
            ds.setValue(QStringLiteral("DEBIT_OR_CREDIT"), 1);
            ds.setValue(QStringLiteral("IS_A_CORRECTION"), QStringLiteral("N"));
            ds.setValue(QStringLiteral("CORRECTION_OPPOSITE_ID"), 0);
            ds.setValue(QStringLiteral("DOLLARS_OR_POINTS"), 1);
            ds.setValue(QStringLiteral("AMOUNT"), 1.25);
            ds.post();
        }
        ds.close();
        figure("  the client signed on again, 5 posts: %s\n", qPrintable(checkText(check(again, QString::number(member)))));
        again.disconnect();
    }
    // The statistics run the update started ends before the next state is made.
    indexstats::waitForBackgroundRun();
}

struct RunResult {
    std::vector<double> posts, reversals;
    int errors = 0, alreadyCorrected = 0;
    QString firstError;
};

// One client: `ops` operations on its membership; every fourth reverses one of
// the shared targets (all clients go through them in the same order).
void client(const fb::Location& where, int index, int property, int ops, const std::vector<int>& targets,
            RunResult& out, std::mutex& m)
{
    Connection c(QStringLiteral("client_%1_%2").arg(index).arg(property));
    c.location = where;
    Dataset ds(TMemberTransactionsDlg::datasetDef(), &c);
    std::vector<double> posts, reversals;
    int errors = 0, already = 0;
    QString firstError;
    QRandomGenerator rng(quint32(index * 7919 + property));
    for (int i = 0; i < ops; ++i) {
        QElapsedTimer t;
        t.start();
        try {
            if (i % 4 == 3 && !targets.empty()) {
                const int target = targets[size_t(i / 4) % targets.size()];
                const int r = Dataset::scalar(c, QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, :C)"),
                                              {{QStringLiteral("ID"), target}, {QStringLiteral("C"), QStringLiteral("bench")}},
                                              true)
                                  .toInt();
                if (r == 0)
                    ++already;
                reversals.push_back(ms(t));
            } else {
                // TMemberTransactionsDlg::NewRecord, then "Exit, Save".
                const int kind = 1 + int(rng.bounded(2));
                const double typed = double(1 + rng.bounded(5000)) / 100.0;
                ds.close();
                ds.setParam(QStringLiteral("TID"), -1);
                ds.open();
                ds.insert();
                ds.setValue(QStringLiteral("PROPERTY_ID"), property);
                ds.setValue(QStringLiteral("DATETIME_ENTERED"), QDateTime::currentDateTime());
                ds.setValue(QStringLiteral("ENTERED_BY"), QStringLiteral("bench"));
                ds.setValue(QStringLiteral("DESCRIPTION_ID"), 0);
                ds.setValue(QStringLiteral("DEBIT_OR_CREDIT"), kind);
                ds.setValue(QStringLiteral("IS_A_CORRECTION"), QStringLiteral("N"));
                ds.setValue(QStringLiteral("CORRECTION_OPPOSITE_ID"), 0);
                ds.setValue(QStringLiteral("DOLLARS_OR_POINTS"), 1 + int(rng.bounded(2)));
                ds.setValue(QStringLiteral("AMOUNT"), kind == 2 ? -typed : typed);
                ds.setValue(QStringLiteral("BALANCE_DOLLARS"), 0);
                ds.setValue(QStringLiteral("BALANCE_POINTS"), 0);
                ds.post();
                posts.push_back(ms(t));
            }
        } catch (const AppError& e) {
            ++errors;
            if (firstError.isEmpty())
                firstError = e.message().left(300);
            if (ds.isEditing())
                ds.cancel();
        }
    }
    ds.close();
    c.disconnect();
    std::lock_guard<std::mutex> lock(m);
    out.posts.insert(out.posts.end(), posts.begin(), posts.end());
    out.reversals.insert(out.reversals.end(), reversals.begin(), reversals.end());
    out.errors += errors;
    out.alreadyCorrected += already;
    if (out.firstError.isEmpty())
        out.firstError = firstError;
}

// The dialog's insert run raw: one statement in a transaction of its own, on a
// member nobody else posts to.
double rawInsertMedian(const fb::Location& where, int property, int times)
{
    std::vector<double> took;
    {
        QSqlDatabase db = fb::open(QStringLiteral("bench_raw"), where);
        fbx::Statement key, insert;
        key.prepare(db, QStringLiteral("SELECT GEN_ID(GEN_TRANSACTIONS_ID, 1) FROM RDB$DATABASE"));
        insert.prepare(db, fbx::positional(QStringLiteral(
            "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY, DESCRIPTION_ID,"
            " DEBIT_OR_CREDIT, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, COMMENT, AMOUNT,"
            " BALANCE_DOLLARS, BALANCE_POINTS) VALUES (:ID, :P, CURRENT_TIMESTAMP, 'raw', 0, 1, 'N', 0, 1, NULL, 1.25, 0, 0)"),
            nullptr));
        for (int i = 0; i < times; ++i) {
            QElapsedTimer t;
            t.start();
            fbx::Transaction tr(db, fbx::Transaction::WaitingWrite);
            key.execute(tr, {});
            QVector<QVariant> row;
            key.fetch(tr, row);
            insert.execute(tr, {row.value(0), property});
            tr.commit();
            took.push_back(ms(t));
        }
        db.close();
    }
    fb::close(QStringLiteral("bench_raw"));
    return percentile(took, 0.5);
}

// Time to the first row and to the end of a list statement.
std::pair<double, double> listTimes(const fb::Location& where, const QString& sql, int* rows)
{
    double first = 0, all = 0;
    {
        QSqlDatabase db = fb::open(QStringLiteral("bench_list"), where);
        QElapsedTimer t;
        t.start();
        fbx::Statement st;
        st.prepare(db, sql);
        fbx::Transaction tr(db, fbx::Transaction::Read);
        st.execute(tr, {});
        QVector<QVariant> row;
        int n = 0;
        if (st.fetch(tr, row))
            ++n;
        first = ms(t);
        while (st.fetch(tr, row))
            ++n;
        all = ms(t);
        tr.commit();
        *rows = n;
        db.close();
    }
    fb::close(QStringLiteral("bench_list"));
    return {first, all};
}

// A post through the dialog's dataset on a member, as "Exit, Save" makes it.
void dialogPost(Dataset& ds, int property, double amount)
{
    ds.close();
    ds.setParam(QStringLiteral("TID"), -1);
    ds.open();
    ds.insert();
    ds.setValue(QStringLiteral("PROPERTY_ID"), property);
    ds.setValue(QStringLiteral("DATETIME_ENTERED"), QDateTime::currentDateTime());
    ds.setValue(QStringLiteral("ENTERED_BY"), QStringLiteral("bench"));
    ds.setValue(QStringLiteral("DESCRIPTION_ID"), 0);
    ds.setValue(QStringLiteral("DEBIT_OR_CREDIT"), 1);
    ds.setValue(QStringLiteral("IS_A_CORRECTION"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("CORRECTION_OPPOSITE_ID"), 0);
    ds.setValue(QStringLiteral("DOLLARS_OR_POINTS"), 1);
    ds.setValue(QStringLiteral("AMOUNT"), amount);
    ds.post();
}

// A post behind another session's open post on the member: the time until
// the message, beside the same insert told at once (no wait).
void boundedWait(const fb::Location& where, int property)
{
    QSqlDatabase holder = fb::open(QStringLiteral("bench_holder"), where);
    {
        const QString insert = QStringLiteral(
            "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT)"
            " VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), %1, 1, 1)").arg(property);
        fbx::Transaction open(holder, fbx::Transaction::WaitingWrite);
        fbx::Statement st;
        st.prepare(holder, insert);
        st.execute(open, {});
        Connection c(QStringLiteral("bench_waiter"));
        c.location = where;
        Dataset ds(TMemberTransactionsDlg::datasetDef(), &c);
        QElapsedTimer t;
        t.start();
        QString told;
        try {
            dialogPost(ds, property, 2);
        } catch (const AppError& e) {
            told = e.message().section(QLatin1Char('\n'), 0, 0);
            if (ds.isEditing())
                ds.cancel();
        }
        const double waited = ms(t);
        ds.close();
        double raw = 0;
        {
            fbx::Statement st2;
            st2.prepare(c.db(), insert);
            t.restart();
            try {
                fbx::Transaction nowait(c.db(), fbx::Transaction::Write);
                st2.execute(nowait, {});
            } catch (const DbError&) {
            }
            raw = ms(t);
        }
        c.disconnect();
        open.rollback();
        figure("post behind another session's open post: message after %.2f s (goal <= 10.5 s): \"%s\"; "
               "raw insert without waiting told after %.1f ms\n",
               waited / 1000, qPrintable(told.left(60)), raw);
    }
    holder = QSqlDatabase();
    fb::close(QStringLiteral("bench_holder"));
}

// Posts through the dialog's dataset on a member with a long history and on
// one with a short one.
void historyPosts(const fb::Location& where)
{
    Connection c(QStringLiteral("bench_history"));
    c.location = where;
    Dataset ds(TMemberTransactionsDlg::datasetDef(), &c);
    std::vector<std::pair<int, double>> p50;
    for (const int rows : {10000, 100}) {
        const int member = Dataset::scalar(c, QStringLiteral("SELECT PROPERTY_ID FROM PROPERTY WHERE PROPERTY_NAME = :N"),
                                           {{QStringLiteral("N"), QStringLiteral("History %1").arg(rows)}})
                               .toInt();
        std::vector<double> took;
        for (int i = 0; i < 40; ++i) {
            QElapsedTimer t;
            t.start();
            dialogPost(ds, member, 0.25);
            took.push_back(ms(t));
        }
        const double raw = rawInsertMedian(where, member, 40);
        const Checks k = check(c, QString::number(member));
        figure("posts on a member with %5d rows: p50 %.2f ms (raw insert median %.2f ms) | checks: rows %d, members %d\n",
               rows, percentile(took, 0.5), raw, k.wrongRows, k.wrongMembers);
        p50.push_back({rows, percentile(took, 0.5)});
    }
    ds.close();
    c.disconnect();
    figure("posts: 10,000-row member / 100-row member p50 = %.2f (goal within 1.5)\n", p50[0].second / p50[1].second);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    SilentUi ui;
    setUi(&ui);
    const QStringList args = app.arguments();
    g_figures.clear();
    const int properties = args.size() > 1 ? args[1].toInt() : 1000;
    const int transactions = args.size() > 2 ? args[2].toInt() : 10000;
    const int ops = args.size() > 3 ? args[3].toInt() : 40;
    std::vector<int> counts;
    for (int i = 4; i < args.size(); ++i)
        counts.push_back(args[i].toInt());
    if (counts.empty())
        counts = {1, 5, 20};
    if (qEnvironmentVariable("WM_TEST_FB_HOST").isEmpty()) {
        std::fprintf(stderr, "set WM_TEST_FB_HOST and WM_TEST_FB_PASSWORD (scripts/test-server.sh)\n");
        return 1;
    }
    fb::Location where;
    where.host = qEnvironmentVariable("WM_TEST_FB_HOST");
    where.password = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
    where.path = qEnvironmentVariable("WM_BENCH_DATABASE");
    const bool keptDatabase = !where.path.isEmpty();
    if (!keptDatabase) {
        where.path = QDir::tempPath() + QStringLiteral("/wm-bench-ledger-%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(where.path);
    }
    const QStringList states = qEnvironmentVariable("WM_BENCH_STATES", QStringLiteral("earlier,previous,wrong"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    try {
        if (!keptDatabase)
            build(where, properties, transactions);
        for (const StepFrom from : {StepFrom::EarlierLedger, StepFrom::PreviousBuild, StepFrom::EveryBalanceWrong})
            if (states.contains(QLatin1String(from == StepFrom::EarlierLedger   ? "earlier"
                                              : from == StepFrom::PreviousBuild ? "previous"
                                                                                : "wrong")))
                measureStep(where, from, ui);
        if (qEnvironmentVariableIsSet("WM_BENCH_STEP_ONLY")) {
            keepFigures(args);
            if (!qEnvironmentVariableIsSet("WM_BENCH_KEEP") && !keptDatabase)
                fb::dropDatabase(where);
            return 0;
        }
        // Each post commits; with forced writes every commit waits for the disk.
        const bool forcedWrites = qEnvironmentVariable("WM_BENCH_FORCED_WRITES") != QLatin1String("off");
        fb::setForcedWrites(where, forcedWrites);
        figure("forced writes %s\n", forcedWrites ? "on" : "off");
        Connection c(QStringLiteral("bench_main"));
        c.location = where;
        const int low = Dataset::scalar(c, QStringLiteral("SELECT MIN(PROPERTY_ID) FROM PROPERTY")).toInt();
        const int high = Dataset::scalar(c, QStringLiteral("SELECT MAX(PROPERTY_ID) FROM PROPERTY")).toInt();

        // The raw insert on statistics of empty tables, then the program's statistics run.
        figure("raw insert, statistics never computed: median %.2f ms\n", rawInsertMedian(where, high, 20));
        QElapsedTimer t;
        t.start();
        indexstats::recompute(where);
        figure("index statistics recomputed in %.1f s\n", ms(t) / 1000);
        boundedWait(where, low + 1);
        historyPosts(where);

        int nextSeparate = low + 3;
        for (const bool shared : {true, false}) {
            for (int n : counts) {
                // Three shared members, or one of its own per client.
                std::vector<int> members;
                for (int k = 0; k < (shared ? 3 : n); ++k)
                    members.push_back(shared ? low + k : nextSeparate++);
                QStringList in;
                for (int m : members)
                    in << QString::number(m);
                std::vector<int> targets;
                {
                    Dataset q(&c);
                    q.setSqlText(QStringLiteral("SELECT FIRST 30 TRANSACTIONS_ID FROM TRANSACTIONS WHERE PROPERTY_ID IN (%1)"
                                                " AND IS_A_CORRECTION = 'N' AND COALESCE(CORRECTION_OPPOSITE_ID, 0) = 0"
                                                " ORDER BY TRANSACTIONS_ID DESC")
                                     .arg(in.join(',')));
                    q.open();
                    for (q.first(); !q.eof(); q.next())
                        targets.push_back(q.asInt(QStringLiteral("TRANSACTIONS_ID")));
                }
                RunResult result;
                std::mutex m;
                std::vector<std::thread> threads;
                QElapsedTimer wall;
                wall.start();
                for (int k = 0; k < n; ++k)
                    threads.emplace_back(client, where, k, members[size_t(k) % members.size()], ops, std::cref(targets),
                                         std::ref(result), std::ref(m));
                for (std::thread& th : threads)
                    th.join();
                const double seconds = ms(wall) / 1000;
                const Checks k = check(c, in.join(','));
                const double raw = rawInsertMedian(where, high, 20);
                figure("%s N=%2d: %4zu posts, %3zu reversals (%d already corrected) in %.2f s: %.0f posts/s, "
                            "post p50 %.1f ms p95 %.1f ms, reversal p95 %.1f ms, errors %d | checks: rows %d, "
                            "members %d, reversed twice %d | raw insert median %.2f ms\n",
                            shared ? "shared  " : "separate", n, result.posts.size(), result.reversals.size(),
                            result.alreadyCorrected, seconds, double(result.posts.size()) / seconds,
                            percentile(result.posts, 0.5), percentile(result.posts, 0.95),
                            percentile(result.reversals, 0.95), result.errors, k.wrongRows, k.wrongMembers,
                            k.reversedTwice, raw);
                if (!result.firstError.isEmpty())
                    figure("  first error: %s\n", qPrintable(result.firstError.simplified()));
            }
        }
        figure("whole database: %s\n", qPrintable(checkText(check(c, QString()))));

        // "List of All Member Balances" by name: the stored totals, and the statement grouping every transaction.
        int rows = 0;
        const auto kept = listTimes(where, TNewListOfMemberBalancesFrm::Load_qProperty_sql(c, 1) +
                                               QStringLiteral("\nORDER BY P.PROPERTY_NAME, P.PROPERTY_ID"),
                                    &rows);
        figure("balances list (kept totals): first rows %.0f ms, all %d rows %.0f ms\n", kept.first, rows, kept.second);
        const auto grouped = listTimes(
            where,
            QStringLiteral("SELECT P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION, SUM(T.AMOUNT) AS MEMBER_BALANCE\n"
                           "FROM PROPERTY P JOIN TRANSACTIONS T ON (T.PROPERTY_ID = P.PROPERTY_ID)\n"
                           "JOIN COMPENSATION_TYPES C ON (C.COMPENSATION_TYPE_ID = T.DOLLARS_OR_POINTS)\n"
                           "WHERE T.DOLLARS_OR_POINTS = 1\n"
                           "GROUP BY P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION\n"
                           "ORDER BY P.PROPERTY_NAME, P.PROPERTY_ID"),
            &rows);
        figure("balances list (grouping every transaction): first rows %.0f ms, all %d rows %.0f ms\n",
                    grouped.first, rows, grouped.second);
        t.restart();
        const int counted = Dataset::scalar(c, QStringLiteral("SELECT COUNT(*) FROM (%1)")
                                                   .arg(TNewListOfMemberBalancesFrm::Load_qProperty_sql(c, 1)))
                                .toInt();
        figure("balances list count: %d in %.0f ms\n", counted, ms(t));
        c.disconnect();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        keepFigures(args);
        if (!keptDatabase)
            QFile::remove(where.path);
        return 1;
    }
    indexstats::waitForBackgroundRun();
    keepFigures(args);
    if (!qEnvironmentVariableIsSet("WM_BENCH_KEEP") && !keptDatabase)
        QFile::remove(where.path);
    return 0;
}
