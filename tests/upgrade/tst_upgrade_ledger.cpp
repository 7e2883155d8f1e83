// The member ledger's step on a version-942 database as earlier builds left it,
// on the loopback server with other programs at work. The update has the
// database to itself: it does not start while another program is attached
// (the owner is told who, and tries again or does not sign on), other programs
// wait while it runs, a program killed during it leaves the database to its
// owner's next sign-on, which finishes it; it is recorded only with every
// object, the guard against a second reversal included. The sign-ons that
// update run as programs of their own (signon_child).
// Skipped without a test server (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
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

    // A fresh database, or an empty one for a version to be built in it.
    explicit ServerDb(bool fresh = true) : ServerDatabase(QStringLiteral("upledger"), false, fresh)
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
    bool signOn()
    {
        try {
            conn.connect();
            return true;
        } catch (const Abort&) {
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

class TestUpgradeLedger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        WM_REQUIRE(!server().isEmpty(), "no Firebird server (WM_TEST_FB_HOST) for this run");
    }

    // One connect mends the ledger as the earlier build and as the build
    // before this one left it (totals drifted, the step recorded under its
    // earlier name): the totals, the balances, the reversal index, the record
    // of the step, one backup; the next connect has nothing to do.
    void oneConnectBringsItUpToDate_data()
    {
        QTest::addColumn<bool>("previous");
        QTest::newRow("earlier ledger") << false;
        QTest::newRow("previous build's ledger") << true;
    }
    void oneConnectBringsItUpToDate()
    {
        QFETCH(bool, previous);
        RecordingUi ui;
        ServerDb s;
        if (previous)
            s.previousLedgerWithRows();
        else
            s.earlierLedgerWithRows();
        QVERIFY(s.wrongRunningBalances() > 0);
        s.close();
        {
            Program p(s.loc);
            QVERIFY2(p.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
            QStringList expected = kStatuses;
            if (previous) // the index is there already
                expected.removeAt(3);
            QCOMPARE(p.statuses, expected);
            QCOMPARE(QDir(p.folder).entryList({QStringLiteral("*.gbk")}),
                     QStringList{QStringLiteral("Wardmere_v942_%1.gbk").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))});
            Program again(s.loc);
            QVERIFY(again.signOn());
            QCOMPARE(again.statuses, QStringList());
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QVERIFY(ui.prompts.isEmpty());
        s.reopen();
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
        QCOMPARE(s.scalar(QStringLiteral("SELECT CAST(DOLLARS AS VARCHAR(24)) FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = 1")).toString(),
                 QStringLiteral("100.00"));
        QVERIFY(s.hasIndex("TRANSACTIONS_REVERSED_ONCE_IDX"));
        QVERIFY(s.stepRecorded());
    }

    // A program attached before the step with its post and delete prepared
    // (and one post open): the step does not start while it is attached, the
    // owner is told who is; once it has signed off and on again, every total
    // is the sum of its rows.
    void preparedPostAndDeleteKeepTheStepOut()
    {
        ServerDb s;
        s.earlierLedgerWithRows();
        QTemporaryDir folder;
        Client older(s.loc);
        older.remove(1);
        older.post(1, 7);
        std::unique_ptr<fbx::Transaction> open = older.openPost(10, 1, 7);
        const int objects = s.objects();
        SignOnProgram owner(s.loc, folder.path());
        QString asked;
        QVERIFY2(owner.waitFor(QStringLiteral("ASK"), &asked), qPrintable(owner.all()));
        // Two attachments: the scratch one of this test and the older program's.
        QCOMPARE(asked, askedWho(sysdbaHere() + QLatin1Char('\n') + sysdbaHere()));
        QCOMPARE(s.objects(), objects);
        QVERIFY(!s.stepRecorded());
        // Still at work with the statements it prepared: the older ledger's triggers.
        open->commit();
        older.remove(2);
        const int kept = older.post(1, 8);
        older.signOff();
        s.close();
        owner.answer("retry");
        QVERIFY2(owner.signedOn(), qPrintable(owner.all()));
        QCOMPARE(owner.linesStartingWith(QStringLiteral("ASK")).size(), 1);
        QVERIFY(owner.linesStartingWith(QStringLiteral("ERROR")).isEmpty());
        older.signOn();
        older.post(1, 9);
        older.remove(kept);
        older.post(2, 1.5);
        s.reopen();
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
        QCOMPARE(s.scalar(QStringLiteral("SELECT CAST(DOLLARS AS VARCHAR(24)) FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = 1")).toString(),
                 QStringLiteral("73.00"));
    }

    // A client posting every 200 ms: the owner is told who is connected and
    // gives up (nothing of the update made); once the client has signed off
    // the owner's sign-on runs the step, the client's sign-on meanwhile waits
    // for it; the balances list is right throughout.
    void clientPostingThroughTheStep()
    {
        ServerDb s;
        s.earlierLedgerWithRows();
        s.close();
        QTemporaryDir folder;
        Client client(s.loc);
        int posts = 0, lists = 0;
        const auto work = [&] {
            client.post(1 + posts % 2, 0.25 * (1 + posts % 7));
            ++posts;
            QCOMPARE(client.wrongListRows(), 0);
            ++lists;
        };
        const auto every200ms = [&](SignOnProgram& owner, const QString& until, QString* text) {
            QElapsedTimer t;
            t.start();
            while (!owner.poll(until, text) && t.elapsed() < testbounds::time(60000)) {
                work();
                if (QTest::currentTestFailed())
                    return;
                QTest::qWait(200);
            }
        };
        s.reopen();
        const int objects = s.objects();
        s.close();
        {
            SignOnProgram owner(s.loc, folder.path());
            QString asked;
            every200ms(owner, QStringLiteral("ASK"), &asked);
            QCOMPARE(asked, askedWho(sysdbaHere()));
            owner.answer("cancel");
            QVERIFY(!owner.signedOn());
            QVERIFY(owner.linesStartingWith(QStringLiteral("ERROR")).isEmpty());
        }
        work();
        s.reopen();
        QCOMPARE(s.objects(), objects);
        QVERIFY(!s.stepRecorded());
        s.close();
        // The client signs off; once the update holds the database it signs on again.
        client.signOff();
        SignOnProgram owner(s.loc, folder.path(), QStringLiteral("(member ledger: adding up"));
        QVERIFY2(owner.waitFor(QStringLiteral("PAUSED")), qPrintable(owner.all()));
        // Refused while the update holds the database: the client waits, and
        // the update goes on once it does.
        client.conn.whileHeld = [&](bool waiting) {
            if (waiting) {
                ++client.waits;
                owner.answer("go on");
            }
        };
        client.signOn();
        QVERIFY2(owner.signedOn(), qPrintable(owner.all()));
        QCOMPARE(client.waits, 1);
        for (int i = 0; i < 5; ++i)
            work();
        QVERIFY(posts > 5 && lists == posts);
        s.reopen();
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
    }

    // A transaction the older ledger reversed twice: the rows stay, the guard
    // is made around them and holds for every reversal from now on, the step
    // is recorded, and the owner is told once which transaction it was.
    void doubleReversalKeptGuardMadeOwnerTold()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        s.exec(QStringLiteral("UPDATE TRANSACTIONS SET CORRECTION_OPPOSITE_ID = 20 WHERE TRANSACTIONS_ID = 2"));
        for (int id : {20, 21})
            s.exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, IS_A_CORRECTION, "
                                  "CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, AMOUNT) VALUES (%1, 1, 'Y', 2, 1, -25)").arg(id));
        s.close();
        {
            Program p(s.loc);
            QVERIFY2(p.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
            Program again(s.loc);
            QVERIFY(again.signOn());
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QCOMPARE(ui.promptTexts(),
                 QStringList{QStringLiteral("These transactions were reversed more than once before this update "
                                            "(member, date, amount):\n\n  One, 03/12/2024, amount 25.00: reversed 2 times\n\n"
                                            "Their reversals are kept as they are; please correct them by hand. From "
                                            "now on a transaction can be reversed only once.")});
        s.reopen();
        QVERIFY(s.stepRecorded());
        QVERIFY(s.hasIndex("TRANSACTIONS_REVERSED_ONCE_IDX"));
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM TRANSACTIONS WHERE CORRECTION_OPPOSITE_ID = 2")), 2);
        QCOMPARE(s.wrongTotals(), 0);
        // A third reversal of it is refused by the guard itself, a first one of another goes through.
        QVERIFY_THROWS_EXCEPTION(DbError, s.exec(QStringLiteral(
            "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, "
            "DOLLARS_OR_POINTS, AMOUNT) VALUES (22, 1, 'Y', 2, 1, -25)")));
        QVERIFY(s.scalar(QStringLiteral("EXECUTE BLOCK RETURNS (R INTEGER) AS BEGIN\n"
                                         "  EXECUTE PROCEDURE PERFORM_CORRECTION(3, 'c') RETURNING_VALUES :R;\n"
                                         "  SUSPEND;\nEND")).toInt() > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, s.exec(QStringLiteral(
            "INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, "
            "DOLLARS_OR_POINTS, AMOUNT) VALUES (23, 1, 'Y', 3, 1, -25)")));
    }

    // An object of the ledger that cannot be made: the step is not recorded,
    // the owner is told, the database is back in use and works from the rows
    // (also where the step stopped before the totals were made); the next
    // sign-on, once the object can be made, finishes it.
    void objectThatCannotBeMadeLeavesStepUnrecorded_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("dropFirst");
        QTest::addColumn<QString>("told");
        // Made by the ledger's own part (after the totals, and before them),
        // and by the pass that makes what a fresh database holds.
        QTest::newRow("reversal guard") << "TRANSACTIONS_REVERSED_ONCE_IDX" << ""
                                        << "these parts of its member ledger could not be made: index "
                                           "TRANSACTIONS_REVERSED_ONCE_IDX. Nothing of the update was recorded";
        QTest::newRow("transaction trigger") << "TRANSACTIONS_AIUD_BALANCE" << "" << "refused by the test";
        QTest::newRow("membership trigger")
            << "MEMBERSHIPS_BIU_BALANCE" << "DROP TRIGGER MEMBERSHIPS_BIU_BALANCE"
            << "these parts of its member ledger could not be made: trigger MEMBERSHIPS_BIU_BALANCE. Nothing of "
               "the update was recorded";
    }
    void objectThatCannotBeMadeLeavesStepUnrecorded()
    {
        QFETCH(QString, refused);
        QFETCH(QString, dropFirst);
        QFETCH(QString, told);
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        if (!dropFirst.isEmpty())
            s.exec(dropFirst);
        s.exec(QStringLiteral("CREATE EXCEPTION WM_TEST_REFUSED 'refused by the test'"));
        s.exec(QStringLiteral("CREATE TRIGGER WM_TEST_REFUSE BEFORE ANY DDL STATEMENT AS BEGIN\n"
                              "  IF (RDB$GET_CONTEXT('DDL_TRIGGER', 'OBJECT_NAME') = '%1') THEN EXCEPTION WM_TEST_REFUSED;\n"
                              "END").arg(refused));
        s.close();
        {
            Program p(s.loc);
            QVERIFY(!p.signOn());
            QCOMPARE(ui.errors.size(), 1);
            QVERIFY2(ui.errors.first().contains(told), qPrintable(ui.errors.first()));
            ui.expectPrompts(); // the refusal's server text, for the owner to mend it
        }
        s.reopen(); // back online
        QVERIFY(!s.stepRecorded());
        // Meanwhile posts and the balances list work from the rows (the
        // balances the older ledger got wrong stay so until the step).
        const int wrong = s.wrongRunningBalances();
        {
            Client c(s.loc);
            c.post(1, 10);
            c.post(2, 10);
            QCOMPARE(c.wrongListRows(), 0);
        }
        QCOMPARE(s.wrongRunningBalances(), wrong);
        s.exec(QStringLiteral("DROP TRIGGER WM_TEST_REFUSE"));
        s.close();
        ui.clear();
        Program next(s.loc);
        QVERIFY2(next.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QVERIFY(ui.errors.isEmpty());
        s.reopen();
        QVERIFY(s.stepRecorded());
        QVERIFY(upgrade::missingLedgerObjects(next.conn).isEmpty());
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
    }

    // A ledger whose step is not recorded (cut short, or refused by the build
    // before this one) keeps totals that are not its rows': posts, deletes,
    // membership changes and the balances list work from the rows.
    void unrecordedTotalsAreNotRead()
    {
        ServerDb s;
        s.previousLedgerWithRows(); // member 1's kept totals wrong
        s.exec(QStringLiteral("DELETE FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = 2"));
        s.exec(QStringLiteral("DELETE FROM DB_VERSION_STEPS"));
        QVERIFY(s.wrongTotals() > 0);
        Client c(s.loc);
        const int posted = c.post(1, 10);
        const QString balance = QStringLiteral("SELECT CAST(BALANCE_DOLLARS AS VARCHAR(24)) FROM TRANSACTIONS WHERE "
                                               "TRANSACTIONS_ID = %1").arg(posted);
        QCOMPARE(s.scalar(balance).toString(), QStringLiteral("110.00"));
        QCOMPARE(c.wrongListRows(), 0);
        Dataset::execute(c.conn, QStringLiteral("UPDATE MEMBERSHIPS SET COMMENT = 'seen' WHERE PROPERTY_ID = 2"));
        c.remove(1);
        QCOMPARE(c.wrongListRows(), 0);
        QCOMPARE(s.scalar(balance).toString(), QStringLiteral("85.00"));
        QCOMPARE(s.wrongMemberships(), 0);
    }

    // A program killed during the update leaves the database to its owner: any
    // other program is told it is being updated; the owner's next sign-on
    // finishes it, with the one backup of the day.
    void killedDuringTheStep_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("backup") << "(a copy of it first)";
        QTest::newRow("objects") << "(member ledger: new tables";
        QTest::newRow("totals") << "(member ledger: adding up";
        QTest::newRow("running balances") << "(member ledger: running balances)";
        QTest::newRow("guard") << "(member ledger: the guard";
    }
    void killedDuringTheStep()
    {
        QFETCH(QString, at);
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        const fb::Location other = reader(s);
        s.close();
        QTemporaryDir folder;
        {
            SignOnProgram owner(s.loc, folder.path(), at);
            QVERIFY2(owner.waitFor(QStringLiteral("PAUSED")), qPrintable(owner.all()));
            owner.kill();
        }
        if (QTest::currentDataTag() == QLatin1String("backup")) {
            // Killed with its copy part-written: the part is left, locked by nobody.
            QFile part(QDir(folder.path()).filePath(QStringLiteral(".Wardmere-backup-K1lled")));
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write(QByteArray(4096, 'x'));
        }
        Connection c(QStringLiteral("ledger_other_%1").arg(++g_serial));
        c.location = other;
        c.heldWaitMs = 300;
        int waits = 0;
        c.whileHeld = [&](bool waiting) { waits += waiting ? 1 : 0; };
        try {
            c.connect();
            QFAIL("attached to a database held by its update");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("The database is being updated; please try again in a minute."));
        }
        QCOMPARE(waits, 1);
        // In the same program folder: the backup the killed one made counts.
        Program next(s.loc, folder.path());
        QVERIFY2(next.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(backupsIn({folder.path()}), 1);
        next.conn.disconnect();
        c.connect();
        c.disconnect();
        s.reopen();
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
        s.exec(QStringLiteral("DROP USER WM_READER"));
    }

    // Two programs signing on at once to an older database: one update, one
    // backup, both signed on.
    void twoSignOnsAtOnce_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 100") << 100;
        QTest::newRow("version 920") << 920;
        QTest::newRow("earlier ledger") << 942;
    }
    void twoSignOnsAtOnce()
    {
        QFETCH(int, version);
        ServerDb s(version == 942);
        if (version == 942) {
            s.earlierLedgerWithRows();
        } else {
            buildVersion100(s.db);
            s.exec(QStringLiteral("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (7, 'NORTH')"));
            s.close();
            Connection c(QStringLiteral("ledger_to_%1").arg(++g_serial));
            c.location = s.loc;
            c.connect();
            QTemporaryDir steps;
            upgrade::Upgrader u(c, steps.path(), {});
            upgrade::runSteps(u, 100, version);
            upgrade::writeVersion(c, version);
            c.disconnect();
        }
        s.close();
        QTemporaryDir a, b;
        SignOnProgram first(s.loc, a.path());
        SignOnProgram second(s.loc, b.path());
        QVERIFY2(first.signedOn(), qPrintable(first.all()));
        QVERIFY2(second.signedOn(), qPrintable(second.all()));
        for (const SignOnProgram* p : {&first, &second}) {
            QVERIFY2(p->linesStartingWith(QStringLiteral("ERROR")).isEmpty(), qPrintable(p->all()));
            QVERIFY2(p->linesStartingWith(QStringLiteral("ASK")).isEmpty(), qPrintable(p->all()));
        }
        // One of them made the update: only its status lines tell of the ledger's step.
        const QString step = QStringLiteral("(member ledger: new tables");
        const int updates = int(!first.linesStartingWith(QStringLiteral("STATUS")).filter(step).isEmpty())
            + int(!second.linesStartingWith(QStringLiteral("STATUS")).filter(step).isEmpty());
        QVERIFY2(updates == 1, qPrintable(first.all() + QStringLiteral("\n----\n") + second.all()));
        QCOMPARE(backupsIn({a.path(), b.path()}), 1);
        s.reopen();
        QCOMPARE(s.version(), 942);
        QVERIFY(s.stepRecorded());
    }

    // A server user who may read but not change the structure: told who must
    // sign on, and signed on to the ledger as it stands, which works from its
    // rows meanwhile.
    void userWithoutStructureRightsIsTold()
    {
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        const fb::Location r = reader(s);
        {
            Program p(r);
            QVERIFY(p.signOn());
            QCOMPARE(p.statuses, QStringList());
        }
        QCOMPARE(ui.promptTexts(),
                 QStringList{QStringLiteral("This database needs an update that only its owner (or the database "
                                            "server's administrator) may make. Please ask them to sign on once with "
                                            "this program to finish it.")});
        QVERIFY(ui.errors.isEmpty());
        QVERIFY(!s.stepRecorded());
        s.exec(QStringLiteral("DROP USER WM_READER"));
    }
};

WM_TEST_GUILESS_MAIN(TestUpgradeLedger)
#include "tst_upgrade_ledger.moc"
