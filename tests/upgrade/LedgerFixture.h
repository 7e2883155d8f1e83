#pragma once
// The ledger step tests' pieces: databases on the loopback server, programs
// that stay signed on across the step, sign-ons as programs of their own.
#include "Connection.h"
#include "CreateDatabase.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "EarlierLedger.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "OtherUsers.h"
#include "RecordingUi.h"
#include "RunTool.h"
#include "TMemberTransactionsDlg.h"
#include "TNewListOfMemberBalancesFrm.h"
#include "TestBounds.h"
#include "Upgrade.h"
#include "UpgradeSteps.h"
#include "Version100.h"
#include "WmTest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

int g_serial = 0;

QString server() { return qEnvironmentVariable("WM_TEST_FB_HOST"); }

// A database of its own on the server, with a scratch connection.
struct ServerDb : otherusers::ServerDatabase {
    QString name = QStringLiteral("ledger_scratch_%1").arg(++g_serial);
    QSqlDatabase db;

    // A fresh database, or an empty one for a version to be built in it; at
    // `path`, or under a name of its own.
    explicit ServerDb(bool fresh = true, const QString& path = {})
        : ServerDatabase(QStringLiteral("upledger"), false, fresh, path)
    {
        db = fb::open(name, loc);
    }
    ~ServerDb()
    {
        close();
        // A sign-on in this process may have started the statistics run on it.
        indexstats::waitForBackgroundRun();
    }
    void close()
    {
        db = QSqlDatabase();
        fb::close(name);
    }
    void reopen()
    {
        close();
        db = fb::open(name, loc);
    }
    void exec(const QString& sql) { fb::executeImmediate(db, sql); }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            throw DbError(QStringLiteral("no row: ") + sql);
        const QVariant v = q.value(0);
        q.finish();
        return v;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Members 1 and 2 with a membership each; member 1's rows hold running
    // balances and a membership balance the earlier triggers got wrong.
    void earlierLedgerWithRows()
    {
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, 'One')"));
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (2, 'Two')"));
        exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (1)"));
        exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (2)"));
        earlier::makeEarlierLedger(db);
        for (int i = 1; i <= 4; ++i)
            exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT, "
                                "DATETIME_ENTERED) VALUES (%1, 1, 1, 25, '2024-03-12 10:00:00')").arg(i));
        exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                            "VALUES (5, 2, 2, 40)"));
        exec(QStringLiteral("ALTER SEQUENCE GEN_TRANSACTIONS_ID RESTART WITH 100"));
        // A running balance left wrong by posts that overlapped.
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE D INTEGER; BEGIN\n"
                            "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
                            "  UPDATE TRANSACTIONS SET BALANCE_DOLLARS = 7 WHERE TRANSACTIONS_ID = 3;\n"
                            "END"));
        exec(QStringLiteral("ALTER TRIGGER MEMBERSHIPS_BIU_BALANCE INACTIVE"));
        exec(QStringLiteral("UPDATE MEMBERSHIPS SET BALANCE_DOLLARS = 3 WHERE PROPERTY_ID = 1"));
        exec(QStringLiteral("ALTER TRIGGER MEMBERSHIPS_BIU_BALANCE ACTIVE"));
    }
    // The ledger as the build before this one left it: totals kept and the
    // step recorded under its earlier name, the totals drifted since.
    void previousLedgerWithRows()
    {
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (1, 'One')"));
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (2, 'Two')"));
        exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (1)"));
        exec(QStringLiteral("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (2)"));
        for (int i = 1; i <= 4; ++i)
            exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                                "VALUES (%1, 1, 1, 25)").arg(i));
        exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                            "VALUES (5, 2, 2, 40)"));
        exec(QStringLiteral("ALTER SEQUENCE GEN_TRANSACTIONS_ID RESTART WITH 100"));
        exec(QStringLiteral("UPDATE DB_VERSION_STEPS SET STEP_NAME = 'MEMBER_LEDGER'"));
        exec(QStringLiteral("UPDATE TRANSACTION_TOTALS SET DOLLARS = 235.20, DOLLAR_ROWS = 19 WHERE PROPERTY_ID = 1"));
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE D INTEGER; BEGIN\n"
                            "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
                            "  UPDATE TRANSACTIONS SET BALANCE_DOLLARS = 7 WHERE TRANSACTIONS_ID = 3;\n"
                            "END"));
    }
    int wrongRunningBalances()
    {
        return count(QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT BALANCE_DOLLARS, BALANCE_POINTS,"
            " SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) D,"
            " SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0)) OVER (PARTITION BY PROPERTY_ID ORDER BY TRANSACTIONS_ID) P"
            " FROM TRANSACTIONS) WHERE BALANCE_DOLLARS IS DISTINCT FROM D OR BALANCE_POINTS IS DISTINCT FROM P"));
    }
    // Members whose kept totals are not the sums and counts of their rows.
    int wrongTotals()
    {
        return count(QStringLiteral(
            "SELECT COUNT(*) FROM PROPERTY P\n"
            "LEFT JOIN TRANSACTION_TOTALS K ON K.PROPERTY_ID = P.PROPERTY_ID\n"
            "LEFT JOIN (SELECT PROPERTY_ID, SUM(IIF(DOLLARS_OR_POINTS = 1, COALESCE(AMOUNT, 0), 0)) D,\n"
            "    SUM(IIF(DOLLARS_OR_POINTS = 2, COALESCE(AMOUNT, 0), 0)) PT,\n"
            "    COUNT(IIF(DOLLARS_OR_POINTS = 1, 1, NULL)) DR, COUNT(IIF(DOLLARS_OR_POINTS = 2, 1, NULL)) PR\n"
            "  FROM TRANSACTIONS GROUP BY PROPERTY_ID) R ON R.PROPERTY_ID = P.PROPERTY_ID\n"
            "WHERE (R.PROPERTY_ID IS NOT NULL OR K.PROPERTY_ID IS NOT NULL) AND (K.PROPERTY_ID IS NULL\n"
            "  OR K.DOLLARS IS DISTINCT FROM COALESCE(R.D, 0) OR K.POINTS IS DISTINCT FROM COALESCE(R.PT, 0)\n"
            "  OR K.DOLLAR_ROWS IS DISTINCT FROM COALESCE(R.DR, 0) OR K.POINT_ROWS IS DISTINCT FROM COALESCE(R.PR, 0))"));
    }
    int wrongMemberships()
    {
        return count(QStringLiteral(
            "SELECT COUNT(*) FROM MEMBERSHIPS M WHERE M.BALANCE_DOLLARS IS DISTINCT FROM\n"
            "  (SELECT COALESCE(SUM(IIF(DOLLARS_OR_POINTS = 1, AMOUNT, 0)), 0) FROM TRANSACTIONS T WHERE T.PROPERTY_ID = M.PROPERTY_ID)\n"
            " OR M.BALANCE_POINTS IS DISTINCT FROM\n"
            "  (SELECT COALESCE(SUM(IIF(DOLLARS_OR_POINTS = 2, AMOUNT, 0)), 0) FROM TRANSACTIONS T WHERE T.PROPERTY_ID = M.PROPERTY_ID)"));
    }
    bool hasTable(const char* table)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                         .arg(QLatin1String(table))) == 1;
    }
    bool stepRecorded()
    {
        return hasTable("DB_VERSION_STEPS")
            && count(QStringLiteral("SELECT COUNT(*) FROM DB_VERSION_STEPS WHERE STEP_NAME = 'MEMBER_LEDGER_2'")) == 1;
    }
    bool hasIndex(const char* index)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                         .arg(QLatin1String(index))) == 1;
    }
    int version() { return count(QStringLiteral("SELECT VERSION_NUM FROM DB_VERSION")); }
    // About `mb` MB more of rows the backup copies as they are (no repeated bytes to pack).
    void fill(int mb)
    {
        exec(QStringLiteral("CREATE TABLE WM_TEST_FILLER (ID INTEGER NOT NULL, T VARCHAR(8000))"));
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
                            "  WHILE (I < %1) DO BEGIN\n"
                            "    INSERT INTO WM_TEST_FILLER VALUES (:I, RPAD('', 8000, UUID_TO_CHAR(GEN_UUID())));\n"
                            "    I = I + 1;\n"
                            "  END\n"
                            "END").arg(mb * 125));
    }
    // The objects of the database's structure, to see that a refused update made none.
    int objects()
    {
        return count(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS) + (SELECT COUNT(*) FROM RDB$INDICES)"
                                    " + (SELECT COUNT(*) FROM RDB$PROCEDURES) + (SELECT COUNT(*) FROM RDB$TRIGGERS)"
                                    " FROM RDB$DATABASE"));
    }
};

// A program with the dialog's dataset, as "Exit, Save" posts a transaction and
// the transactions page deletes one: its statements stay prepared while it
// stays signed on.
struct Client {
    Connection conn{QStringLiteral("ledger_client_%1").arg(++g_serial)};
    std::unique_ptr<Dataset> ds;
    int waits = 0;

    explicit Client(const fb::Location& where)
    {
        conn.location = where;
        conn.heldWaitMs = testbounds::time(120000);
        conn.whileHeld = [this](bool waiting) { waits += waiting ? 1 : 0; };
        signOn();
    }
    ~Client()
    {
        ds.reset();
        conn.disconnect();
    }
    void signOn()
    {
        conn.connect();
        ds = std::make_unique<Dataset>(TMemberTransactionsDlg::datasetDef(), &conn);
    }
    void signOff()
    {
        ds.reset();
        conn.disconnect();
    }
    // A post left open (not committed) when `commit` is false: the dataset posts in a
    // transaction of its own, so the open one is written here.
    int post(int member, double amount)
    {
        ds->close();
        ds->setParam(QStringLiteral("TID"), -1);
        ds->open();
        ds->insert();
        ds->setValue(QStringLiteral("PROPERTY_ID"), member);
        ds->setValue(QStringLiteral("DATETIME_ENTERED"), QDateTime::currentDateTime());
        ds->setValue(QStringLiteral("DEBIT_OR_CREDIT"), 1);
        ds->setValue(QStringLiteral("IS_A_CORRECTION"), QStringLiteral("N"));
        ds->setValue(QStringLiteral("CORRECTION_OPPOSITE_ID"), 0);
        ds->setValue(QStringLiteral("DOLLARS_OR_POINTS"), 1);
        ds->setValue(QStringLiteral("AMOUNT"), amount);
        ds->post();
        return ds->asInt(QStringLiteral("TRANSACTIONS_ID"));
    }
    // A post another program has open (not committed yet) on this attachment.
    std::unique_ptr<fbx::Transaction> openPost(int id, int member, double amount)
    {
        auto tr = std::make_unique<fbx::Transaction>(conn.db(), fbx::Transaction::WaitingWrite);
        fbx::Statement st;
        st.prepare(conn.db(), QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, "
                                             "AMOUNT) VALUES (?, ?, 1, ?)"));
        st.execute(*tr, {id, member, amount});
        return tr;
    }
    void remove(int transaction)
    {
        ds->close();
        ds->setParam(QStringLiteral("TID"), transaction);
        ds->open();
        QVERIFY(!ds->isEmpty());
        ds->remove();
    }
    // "List of All Member Balances" (dollars) as the screen reads it, against
    // the sums of the rows; the number of members that differ.
    int wrongListRows()
    {
        const QString list = TNewListOfMemberBalancesFrm::Load_qProperty_sql(conn, 1);
        QMap<int, QString> shown, sums;
        QSqlQuery q(conn.db());
        if (!q.exec(list))
            return -1;
        while (q.next())
            shown[q.value(0).toInt()] = q.value(3).toString();
        if (!q.exec(QStringLiteral("SELECT PROPERTY_ID, CAST(SUM(AMOUNT) AS NUMERIC(18,2)) FROM TRANSACTIONS"
                                   " WHERE DOLLARS_OR_POINTS = 1 AND PROPERTY_ID IN (SELECT PROPERTY_ID FROM PROPERTY)"
                                   " GROUP BY PROPERTY_ID")))
            return -1;
        while (q.next())
            sums[q.value(0).toInt()] = q.value(1).toString();
        int wrong = 0;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            wrong += shown.value(it.key(), QStringLiteral("missing")) != it.value();
        return wrong + int(shown.size() > sums.size());
    }
};

// A sign-on as a program of its own (signon_child), read line by line.
class SignOnProgram {
public:
    SignOnProgram(const fb::Location& where, const QString& folder, const QString& pauseAt = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!pauseAt.isEmpty())
            env.insert(QStringLiteral("WM_CHILD_PAUSE_AT"), pauseAt);
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QStringLiteral(WM_SIGNON_CHILD), {where.host, where.password, where.path, where.user, folder});
    }
    ~SignOnProgram()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    // Reads what has come so far; true when a line starting with `prefix`
    // came, its text (after the prefix and a blank) in `text`.
    bool poll(const QString& prefix, QString* text = nullptr)
    {
        while (p_.canReadLine()) {
            const QString l = QString::fromUtf8(p_.readLine()).chopped(1).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            lines << l;
        }
        for (; seen_ < lines.size(); ++seen_) {
            if (lines[seen_].startsWith(prefix)) {
                if (text)
                    *text = lines[seen_].mid(prefix.size()).trimmed();
                ++seen_;
                return true;
            }
        }
        return false;
    }
    // Waits for such a line; false when the program ended or the time is up.
    bool waitFor(const QString& prefix, QString* text = nullptr, int ms = testbounds::time(60000))
    {
        QElapsedTimer t;
        t.start();
        while (!poll(prefix, text)) {
            if (t.elapsed() > ms || (p_.state() == QProcess::NotRunning && !p_.canReadLine()))
                return false;
            p_.waitForReadyRead(100);
        }
        return true;
    }
    void answer(const char* text) { p_.write(QByteArray(text) + '\n'); }
    // Ends with "SIGNED ON" (true) or not.
    bool signedOn()
    {
        if (!waitFor(QStringLiteral("SIGNED ON")) && !lines.contains(QStringLiteral("SIGNED ON")))
            return false;
        p_.waitForFinished(testbounds::time(30000));
        return p_.exitCode() == 0;
    }
    void kill()
    {
        p_.kill();
        p_.waitForFinished();
    }
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    QString all() const { return lines.join(QLatin1Char('\n')); }

    QStringList lines;

private:
    QProcess p_;
    qsizetype seen_ = 0;
};

QString sysdbaHere() { return QStringLiteral("  SYSDBA on %1").arg(QSysInfo::machineHostName()); }

QString askedWho(const QString& who)
{
    return QStringLiteral("The database needs an update, which can be made only while no other program is connected "
                          "to it. Connected now:\n\n%1\n\nAsk them to close the program, then choose Retry. Cancel "
                          "leaves you signed off.")
        .arg(who);
}

// The name of member 1 in a backup, restored on the server into a database of its own.
QString firstMemberIn(const QString& backup)
{
    QTemporaryDir dir;
    fb::Location restored;
    restored.host = server();
    restored.password = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
    restored.path = dir.filePath(QStringLiteral("restored.fdb"));
    QFile in(backup);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file %1>").arg(backup);
    fb::restoreDatabase(in, restored);
    QString name;
    const QString connection = QStringLiteral("restored_%1").arg(++g_serial);
    {
        QSqlDatabase db = fb::open(connection, restored);
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = 1")) && q.next())
            name = q.value(0).toString();
    }
    fb::close(connection);
    fb::dropDatabase(restored);
    return name;
}

// True when a connection attaches to the database now (to one shut down to one
// attachment: when nobody has it).
bool attachable(const fb::Location& where)
{
    const QString name = QStringLiteral("attachable_%1").arg(++g_serial);
    bool ok = false;
    try {
        QSqlDatabase db = fb::open(name, where);
        ok = db.isOpen();
    } catch (const DbError&) {
    }
    fb::close(name);
    return ok;
}

// The size of the copy being written in `folder` (0 when there is none).
qint64 partBytes(const QString& folder)
{
    const QFileInfoList parts =
        QDir(folder).entryInfoList({QStringLiteral(".Wardmere-backup-*")}, QDir::Files | QDir::Hidden);
    return parts.isEmpty() ? 0 : parts.first().size();
}

int backupsIn(const QStringList& folders)
{
    int n = 0;
    for (const QString& f : folders)
        n += int(QDir(f).entryList({QStringLiteral("*.gbk"), QStringLiteral(".Wardmere-backup-*")}, QDir::Files | QDir::Hidden).size());
    return n;
}

// The program's connect with its after-connect check, in this process.
struct Program {
    QTemporaryDir own;
    QString folder;
    Connection conn{QStringLiteral("dbMain_ledger_%1").arg(++g_serial)};
    QStringList statuses;

    explicit Program(const fb::Location& where, const QString& programFolder = {})
        : folder(programFolder.isEmpty() ? own.path() : programFolder)
    {
        conn.location = where;
        conn.afterConnect = [this](Connection& c) {
            UpgradeHost host;
            host.setStatus = [this](const QString& t) { statuses << t; };
            CheckDatabaseVersion(c, folder, host);
        };
    }
    ~Program() { conn.disconnect(); }
    // As the sign-on command: an error is shown in the error box.
    bool signOn()
    {
        try {
            conn.connect();
            return true;
        } catch (const Abort&) {
            return false;
        } catch (const AppError&) {
            reportCurrentException();
            return false;
        }
    }
};

// An older server user who may read the ledger but not change the structure.
fb::Location reader(ServerDb& s)
{
    try {
        s.exec(QStringLiteral("CREATE USER WM_READER PASSWORD 'reader-pw'"));
    } catch (const DbError&) {
        // left from an earlier run
    }
    for (const char* t : {"DB_VERSION", "DB_VERSION_STEPS", "TRANSACTIONS", "MEMBERSHIPS", "PROPERTY", "DB_USERS"})
        try {
            s.exec(QStringLiteral("GRANT SELECT ON %1 TO WM_READER").arg(QLatin1String(t)));
        } catch (const DbError&) {
            // DB_VERSION_STEPS comes with the step
        }
    fb::Location r = s.loc;
    r.user = QStringLiteral("WM_READER");
    r.password = QStringLiteral("reader-pw");
    return r;
}

// What the person is told of a database shut down.
const QString kHeldNow = QStringLiteral(
    "The database is being updated, or the database server's administrator has it to itself for now; please try "
    "again in a minute.");
const QString kShutToOne = QStringLiteral(
    "The database is shut down to everyone but its owner and the database server's administrator, for one of "
    "these reasons: another program is updating it (please try again in a minute); an update of it was left "
    "unfinished (its owner or the administrator must sign on once with this program to finish it); or the "
    "administrator shut it down, or a restore of it is under way or did not finish (please ask the administrator).");
const QString kShutToOneLine = QStringLiteral(
    "The database is shut down: being updated, or an update left unfinished (its owner must sign on), or the "
    "administrator's.");
const QString kShutToOwner = QStringLiteral(
    "The database is shut down by the database server's administrator: only its owner and the administrator can "
    "sign on to it now. Please ask the administrator to bring it back online.");
const QString kShutToEveryone = QStringLiteral(
    "The database is shut down by the database server's administrator: no program can sign on to it now. Please "
    "ask the administrator to bring it back online.");
const QString kAdminShutDown = QStringLiteral(
    "This database is shut down by the database server's administrator, not by an update of this program, so it "
    "was left as it is. It can be used again once the administrator brings it back online.");
const QString kNotWhole = QStringLiteral(
    "This database is not whole: a restore of it did not finish. It was left as it is, shut down so that nobody "
    "works on it. Please restore it again from its backup.");

const QStringList kStatuses = {
    QStringLiteral("Please wait while your Database is getting updated ... (waiting for other programs to let go of it)"),
    QStringLiteral("Please wait while your Database is getting updated ... (a copy of it first)"),
    QStringLiteral("Please wait while your Database is getting updated ... (member ledger: new tables, procedures and triggers)"),
    QStringLiteral("Please wait while your Database is getting updated ... (member ledger: the guard against a second reversal)"),
    QStringLiteral("Please wait while your Database is getting updated ... (member ledger: adding up every member's transactions)"),
    QStringLiteral("Please wait while your Database is getting updated ... (member ledger: running balances)"),
    QStringLiteral("Please wait while your Database is getting updated ... (member ledger: membership balances)"),
    QString(),
};

} // namespace
