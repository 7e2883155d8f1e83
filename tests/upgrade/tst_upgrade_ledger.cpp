// The member ledger's step on a version-942 database as earlier builds left it,
// on the loopback server with other programs at work. The update has the
// database to itself: it does not start while another program is attached
// (the owner is told who, and tries again or does not sign on), other programs
// wait while it runs, a program killed during it leaves the database to its
// owner's next sign-on, which finishes it; it is recorded only with every
// object, the guard against a second reversal included. The sign-ons that
// update run as programs of their own (signon_child).
// Skipped without a test server (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
#include "LedgerFixture.h"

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
                     QStringList{QStringLiteral("Wardmere_v942_%1_%2.gbk")
                                     .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                          QFileInfo(s.loc.path).completeBaseName())});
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
        QVERIFY(otherusers::onlineForTwo(s.loc));
        s.reopen();
        QCOMPARE(s.objects(), objects);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM DB_UPDATE_UNDER_WAY")), 0);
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

    // Ledger objects there, but not as the step's record asks: balance triggers
    // an older database named freely, ledger indexes left inactive (one of them
    // the guard, with a transaction reversed twice meanwhile). One sign-on
    // makes the named triggers (the freely named ones kept, inactive), brings
    // the indexes back and records the step; every total is its rows'.
    void balanceTriggersNamedFreelyOrIndexesInactive_data()
    {
        QTest::addColumn<bool>("freeTriggers");
        QTest::addColumn<QString>("told");
        QTest::newRow("freely named balance triggers") << true << QString();
        QTest::newRow("ledger indexes inactive")
            << false
            << QStringLiteral("These transactions were reversed more than once before this update (member, date, "
                              "amount):\n\n  One, (no date), amount 25.00: reversed 2 times\n\nTheir reversals are "
                              "kept as they are; please correct them by hand. From now on a transaction can be "
                              "reversed only once.");
    }
    void balanceTriggersNamedFreelyOrIndexesInactive()
    {
        QFETCH(bool, freeTriggers);
        QFETCH(QString, told);
        RecordingUi ui;
        ServerDb s;
        const QString freeNames = QStringLiteral("'TRN_BAL_BEFORE','TRN_BAL_AFTER','MSHIP_BAL'");
        if (freeTriggers) {
            s.earlierLedgerWithRows();
            const QList<QStringList> renamed = {
                {"TRANSACTIONS_BIU_BALANCE", "TRN_BAL_BEFORE", "TRANSACTIONS", "BEFORE INSERT OR UPDATE POSITION 1"},
                {"TRANSACTIONS_AIUD_BALANCE", "TRN_BAL_AFTER", "TRANSACTIONS", "AFTER INSERT OR UPDATE OR DELETE POSITION 0"},
                {"MEMBERSHIPS_BIU_BALANCE", "MSHIP_BAL", "MEMBERSHIPS", "BEFORE INSERT OR UPDATE POSITION 1"},
            };
            for (const QStringList& r : renamed) {
                const QString body = s.scalar(QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                                                             "WHERE RDB$TRIGGER_NAME = '%1'").arg(r[0])).toString();
                s.exec(QStringLiteral("DROP TRIGGER %1").arg(r[0]));
                s.exec(QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE %3\n%4").arg(r[1], r[2], r[3], body));
            }
        } else {
            s.previousLedgerWithRows();
            s.exec(QStringLiteral("ALTER INDEX TRANSACTIONS_REVERSED_ONCE_IDX INACTIVE"));
            for (int id : {20, 21})
                s.exec(QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, IS_A_CORRECTION, "
                                      "CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, AMOUNT) VALUES (%1, 1, 'Y', 2, 1, -25)").arg(id));
            // The triggers' plans name it: posts fail until it is back.
            s.exec(QStringLiteral("ALTER INDEX TRANSACTIONS_PROPERTY_IDX INACTIVE"));
        }
        s.close();
        {
            Program p(s.loc);
            QVERIFY2(p.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
            QVERIFY(upgrade::missingLedgerObjects(p.conn).isEmpty());
            Program again(s.loc);
            QVERIFY(again.signOn());
            QCOMPARE(again.statuses, QStringList());
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QCOMPARE(ui.promptTexts(), told.isEmpty() ? QStringList() : QStringList{told});
        s.reopen();
        QVERIFY(s.stepRecorded());
        // Kept, and standing aside: the balances are kept once.
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN (%1)"
                                        " AND RDB$TRIGGER_INACTIVE = 1").arg(freeNames)),
                 freeTriggers ? 3 : 0);
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TRANSACTIONS'"
                                        " AND COALESCE(RDB$INDEX_INACTIVE, 0) <> 0")), 0);
        {
            Client c(s.loc);
            c.post(1, 10);
            c.remove(1);
            c.post(2, 2.5);
            QCOMPARE(c.wrongListRows(), 0);
        }
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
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
        QVERIFY(otherusers::onlineForTwo(s.loc));
        s.reopen();
        QVERIFY(!s.stepRecorded());
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM DB_UPDATE_UNDER_WAY")), 0);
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

    // A program killed during the update (its copy half-written, or between
    // the update's record and letting go of the database) leaves the database
    // to its owner: any other user is told at once what it may be and who must
    // sign on; the owner's next sign-on finishes it, with one whole copy, and
    // the database is in use again (another user attached beside the owner).
    void killedDuringTheStep_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("backup") << "(a copy of it first)";
        QTest::newRow("objects") << "(member ledger: new tables";
        QTest::newRow("totals") << "(member ledger: adding up";
        QTest::newRow("running balances") << "(member ledger: running balances)";
        QTest::newRow("guard") << "(member ledger: the guard";
        QTest::newRow("recorded, not let go of") << "(cleared)";
    }
    void killedDuringTheStep()
    {
        QFETCH(QString, at);
        const bool duringCopy = QTest::currentDataTag() == QLatin1String("backup");
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows();
        if (duringCopy)
            s.fill(32);
        const fb::Location other = reader(s);
        s.close();
        QTemporaryDir folder;
        {
            SignOnProgram owner(s.loc, folder.path(), at);
            QVERIFY2(owner.waitFor(QStringLiteral("PAUSED")), qPrintable(owner.all()));
            if (duringCopy) {
                // Killed with its copy part-written.
                owner.answer("go on");
                QTRY_VERIFY_WITH_TIMEOUT(partBytes(folder.path()) > (1 << 20), testbounds::time(60000));
            }
            owner.kill();
        }
        if (duringCopy) { // the part, locked by nobody
            QVERIFY(partBytes(folder.path()) > 0);
            QCOMPARE(backupsIn({folder.path()}), 1);
            // The server's backup ends once it finds its program gone.
            QTRY_VERIFY_WITH_TIMEOUT(attachable(s.loc), testbounds::time(60000));
        }
        Connection c(QStringLiteral("ledger_other_%1").arg(++g_serial));
        c.location = other;
        c.heldWaitMs = 300;
        int waits = 0;
        QString toldAtOnce;
        c.whileHeld = [&](bool waiting) {
            if (waiting) {
                ++waits;
                toldAtOnce = c.heldReason();
            }
        };
        try {
            c.connect();
            QFAIL("attached to a database held by its update");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), kShutToOne);
        }
        QCOMPARE(waits, 1);
        QCOMPARE(toldAtOnce, kShutToOneLine);
        // In the same program folder: the copy the killed one made counts.
        Program next(s.loc, folder.path());
        QVERIFY2(next.signOn(), qPrintable(ui.errors.join(QLatin1Char('\n'))));
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(backupsIn({folder.path()}), 1);
        QVERIFY(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).first().endsWith(QLatin1String(".gbk")));
        QVERIFY(otherusers::onlineForTwo(s.loc, other));
        next.conn.disconnect();
        c.connect();
        c.disconnect();
        s.reopen();
        QVERIFY(s.stepRecorded());
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM DB_UPDATE_UNDER_WAY")), 0);
        QCOMPARE(s.wrongTotals(), 0);
        QCOMPARE(s.wrongRunningBalances(), 0);
        QCOMPARE(s.wrongMemberships(), 0);
        s.exec(QStringLiteral("DROP USER WM_READER"));
    }

    // A database the administrator shut down with the server's own tool is left
    // as it is, whoever signs on: no copy, no change, not brought online. The
    // owner is told it is the administrator's doing; another user is told at
    // once how it is shut down, or, shut down to one attachment, each reason it
    // may have (such a user cannot tell them apart).
    void administratorsShutdownIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ownerTold");
        QTest::addColumn<QString>("otherTold");
        QTest::addColumn<QString>("otherToldAtOnce"); // while waiting
        QTest::newRow("full") << "full" << kShutToEveryone << kShutToEveryone << QString();
        QTest::newRow("single") << "single" << kAdminShutDown << kShutToOne << kShutToOneLine;
        QTest::newRow("multi") << "multi" << kAdminShutDown << kShutToOwner << QString();
    }
    void administratorsShutdownIsLeftAsItIs()
    {
        QFETCH(QString, mode);
        QFETCH(QString, ownerTold);
        QFETCH(QString, otherTold);
        QFETCH(QString, otherToldAtOnce);
        RecordingUi ui;
        ServerDb s;
        s.earlierLedgerWithRows(); // the owner's sign-on would update it
        const fb::Location other = reader(s);
        const int objects = s.objects();
        s.close();
        QCOMPARE(runTool(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                  QStringLiteral("-password"), s.loc.password,
                                                  QStringLiteral("-shut"), mode, QStringLiteral("-force"),
                                                  QStringLiteral("0"), s.loc.connectString()}),
                 QString());
        const fb::Shutdown shut = fb::headerShutdown(s.loc);
        QVERIFY(shut != fb::Shutdown::Online);
        QTemporaryDir folder;
        const auto signOn = [&](const fb::Location& who, int* waits, QString* toldAtOnce) {
            Program p(who, folder.path());
            p.conn.heldWaitMs = 300;
            p.conn.whileHeld = [&](bool waiting) {
                if (waiting) {
                    ++*waits;
                    *toldAtOnce = p.conn.heldReason();
                }
            };
            try {
                p.conn.connect();
            } catch (const AppError& e) {
                return p.conn.connected() ? QStringLiteral("<still attached>") : e.message();
            }
            return QStringLiteral("<signed on>");
        };
        int ownerWaits = 0, otherWaits = 0;
        QString ownerAtOnce, otherAtOnce;
        QCOMPARE(signOn(s.loc, &ownerWaits, &ownerAtOnce), ownerTold);
        QCOMPARE(ownerWaits, 0);
        QCOMPARE(signOn(other, &otherWaits, &otherAtOnce), otherTold);
        // Only shut down to one attachment may it be an update at work: worth a
        // wait, each reason told at once meanwhile.
        QCOMPARE(otherWaits, otherToldAtOnce.isEmpty() ? 0 : 1);
        QCOMPARE(otherAtOnce, otherToldAtOnce);
        QVERIFY(ui.errors.isEmpty() && ui.prompts.isEmpty());
        // Left as it was.
        QCOMPARE(fb::headerShutdown(s.loc), shut);
        QCOMPARE(backupsIn({folder.path()}), 0);
        fb::bringOnline(s.loc);
        s.reopen();
        QCOMPARE(s.objects(), objects);
        QVERIFY(!s.stepRecorded());
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM DB_UPDATE_UNDER_WAY")), 0);
        s.exec(QStringLiteral("DROP USER WM_READER"));
    }

    // A server restore killed part-way leaves its target shut down to one
    // attachment with parts missing: before its version row, or with every row
    // but no trigger, key or deferred index yet. The owner's sign-on is refused
    // in the program's words (restore it again), and the target is left as it
    // is: not brought online, not changed, no copy made.
    void halfMadeRestoreIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<bool>("versionRow");
        QTest::newRow("before the version row") << "restoring table DB_VERSION" << false;
        QTest::newRow("before the triggers") << "restoring trigger" << true;
    }
    void halfMadeRestoreIsLeftAsItIs()
    {
        QFETCH(QString, killedAt);
        QFETCH(bool, versionRow);
        RecordingUi ui;
        QTemporaryDir work;
        const QString backup = work.filePath(QStringLiteral("earlier.gbk"));
        {
            ServerDb s;
            s.earlierLedgerWithRows();
            s.close();
            QFile out(backup);
            QVERIFY(out.open(QIODevice::WriteOnly));
            fb::backupDatabaseTo(s.loc, out);
        }
        fb::Location target;
        target.host = server();
        target.password = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
        target.path = work.filePath(QStringLiteral("restored.fdb"));
        {
            QProcess restore;
            restore.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            restore.start(QStringLiteral(WM_RESTORE_CHILD),
                          {target.host, target.password, backup, target.path, killedAt});
            QVERIFY(restore.waitForStarted());
            QByteArray said;
            while (!said.contains("PAUSED\n") && restore.waitForReadyRead(testbounds::time(60000)))
                said += restore.readAll();
            QVERIFY2(said.contains("PAUSED\n"), said.constData());
            restore.kill();
            restore.waitForFinished();
        }
        // Once the server's restore has given up, the one attachment is free.
        const auto attached = [&](const std::function<void(QSqlDatabase&)>& look) {
            const QString name = QStringLiteral("half_restored_%1").arg(++g_serial);
            bool ok = false;
            try {
                QSqlDatabase db = fb::open(name, target);
                look(db);
                ok = true;
            } catch (const DbError&) {
            }
            fb::close(name);
            return ok;
        };
        int objects = -1, versions = -1;
        const auto takeStock = [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS) + (SELECT COUNT(*) FROM RDB$INDICES)"
                                  " + (SELECT COUNT(*) FROM RDB$TRIGGERS)"
                                  " + (SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS) FROM RDB$DATABASE"));
            objects = q.next() ? q.value(0).toInt() : -1;
            versions = q.exec(QStringLiteral("SELECT COUNT(*) FROM DB_VERSION")) && q.next() ? q.value(0).toInt() : -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(attached(takeStock), testbounds::time(30000));
        QCOMPARE(versions, versionRow ? 1 : 0);
        const int before = objects;
        QCOMPARE(fb::headerShutdown(target), fb::Shutdown::Single);

        QTemporaryDir folder;
        Program owner(target, folder.path());
        owner.conn.heldWaitMs = testbounds::time(10000);
        QString told;
        try {
            owner.conn.connect();
        } catch (const AppError& e) {
            told = e.message();
        }
        QCOMPARE(told, kNotWhole);
        QVERIFY(!owner.conn.connected());
        QVERIFY(ui.errors.isEmpty() && ui.prompts.isEmpty());
        QCOMPARE(fb::headerShutdown(target), fb::Shutdown::Single);
        QCOMPARE(backupsIn({folder.path()}), 0);
        QVERIFY(attached(takeStock));
        QCOMPARE(objects, before);
        QCOMPARE(versions, versionRow ? 1 : 0);
        fb::bringOnline(target);
        fb::dropDatabase(target);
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
        // The first holds at the ledger's step while the second signs on: the
        // second waits for the update, then the first goes on.
        const QString step = QStringLiteral("(member ledger: new tables");
        SignOnProgram first(s.loc, a.path(), step);
        QVERIFY2(first.waitFor(QStringLiteral("PAUSED")), qPrintable(first.all()));
        SignOnProgram second(s.loc, b.path());
        QString why;
        QVERIFY2(second.waitFor(QStringLiteral("WAITING"), &why), qPrintable(second.all()));
        // The administrator's account: refused only while another program has the one attachment.
        QCOMPARE(why, kHeldNow);
        first.answer("go on");
        QVERIFY2(first.signedOn(), qPrintable(first.all()));
        QVERIFY2(second.signedOn(), qPrintable(second.all()));
        for (const SignOnProgram* p : {&first, &second}) {
            QVERIFY2(p->linesStartingWith(QStringLiteral("ERROR")).isEmpty(), qPrintable(p->all()));
            QVERIFY2(p->linesStartingWith(QStringLiteral("ASK")).isEmpty(), qPrintable(p->all()));
        }
        // The first made the update: only its status lines tell of the ledger's step.
        QVERIFY2(!first.linesStartingWith(QStringLiteral("STATUS")).filter(step).isEmpty()
                     && second.linesStartingWith(QStringLiteral("STATUS")).filter(step).isEmpty(),
                 qPrintable(first.all() + QStringLiteral("\n----\n") + second.all()));
        QCOMPARE(backupsIn({a.path(), b.path()}), 1);
        s.reopen();
        QCOMPARE(s.version(), 942);
        QVERIFY(s.stepRecorded());
        if (version == 942) { // the kept totals agree with their rows
            QCOMPARE(s.wrongTotals(), 0);
            QCOMPARE(s.wrongRunningBalances(), 0);
            QCOMPARE(s.wrongMemberships(), 0);
        }
    }

    // Two databases of one version and one name (in folders of their own)
    // updated at once from one program folder: two copies, each of its own
    // database; neither is written over.
    void twoDatabasesUpdatedAtOnceGetACopyEach()
    {
        QTemporaryDir a, b, folder;
        ServerDb first(true, a.filePath(QStringLiteral("wm.fdb"))), second(true, b.filePath(QStringLiteral("wm.fdb")));
        for (ServerDb* s : {&first, &second}) {
            s->earlierLedgerWithRows();
            s->exec(QStringLiteral("UPDATE PROPERTY SET PROPERTY_NAME = '%1' WHERE PROPERTY_ID = 1")
                        .arg(s == &first ? QStringLiteral("First") : QStringLiteral("Second")));
            s->close();
        }
        const QString copying = QStringLiteral("(a copy of it first)");
        SignOnProgram one(first.loc, folder.path(), copying), two(second.loc, folder.path(), copying);
        QVERIFY2(one.waitFor(QStringLiteral("PAUSED")), qPrintable(one.all()));
        QVERIFY2(two.waitFor(QStringLiteral("PAUSED")), qPrintable(two.all()));
        one.answer("go on");
        two.answer("go on");
        QVERIFY2(one.signedOn(), qPrintable(one.all()));
        QVERIFY2(two.signedOn(), qPrintable(two.all()));
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("Wardmere_v942_%1_wm.gbk").arg(day),
                              QStringLiteral("Wardmere_v942_%1_wm.gbk.check").arg(day),
                              QStringLiteral("Wardmere_v942_%1_wm_2.gbk").arg(day),
                              QStringLiteral("Wardmere_v942_%1_wm_2.gbk.check").arg(day)}));
        QStringList members;
        for (const QString& copy : QDir(folder.path()).entryList({QStringLiteral("*.gbk")}, QDir::Files))
            members << firstMemberIn(QDir(folder.path()).filePath(copy));
        members.sort();
        QCOMPARE(members, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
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
