// Membership balances kept by the database: running balances on each
// transaction and totals on the membership, in dollars (1) and points (2),
// through inserts, updates and deletes; and the one-time reversal.
#include "Connection.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "SchemaFixture.h"
#include "WmTest.h"

#include <QRegularExpression>
#include <QTest>
#include <tuple>
#include <memory>

class TestSchemaBalances : public QObject {
    Q_OBJECT
    std::unique_ptr<SchemaDb> s;

    int addProperty(const QString& name)
    {
        const int id = s->scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE").toInt();
        s->exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) VALUES (?, ?)", {id, name});
        return id;
    }
    // kind: 0 misc, 1 debit, 2 credit (stored negated, as the dialog does); unit: 1 dollars, 2 points.
    int add(int property, int kind, int unit, const QVariant& typed)
    {
        const int id = s->scalar("SELECT GEN_ID(GEN_TRANSACTIONS_ID, 1) FROM RDB$DATABASE").toInt();
        QVariant amount = typed;
        if (kind == 2 && typed.isValid())
            amount = typed.toDouble() * -1.0;
        s->exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY, DESCRIPTION_ID, "
                "DEBIT_OR_CREDIT, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, COMMENT, AMOUNT, "
                "BALANCE_DOLLARS, BALANCE_POINTS) VALUES (?, ?, CURRENT_TIMESTAMP, 'admin', 0, ?, 'N', 0, ?, '', ?, 0, 0)",
                {id, property, kind, unit, amount});
        return id;
    }
    // "dollars/points" of a transaction row or a property's membership.
    QString balance(int transaction)
    {
        const QVariantMap r = s->row("SELECT BALANCE_DOLLARS, BALANCE_POINTS FROM TRANSACTIONS WHERE TRANSACTIONS_ID = ?",
                                     {transaction});
        return QStringLiteral("%1/%2").arg(r.value("BALANCE_DOLLARS").toDouble()).arg(r.value("BALANCE_POINTS").toDouble());
    }
    QString member(int property)
    {
        const QVariantMap r = s->row("SELECT BALANCE_DOLLARS, BALANCE_POINTS FROM MEMBERSHIPS WHERE PROPERTY_ID = ?",
                                     {property});
        return QStringLiteral("%1/%2").arg(r.value("BALANCE_DOLLARS").toDouble()).arg(r.value("BALANCE_POINTS").toDouble());
    }
    // The statement exactly as the transactions page builds it.
    int correct(int transaction, const QString& comment)
    {
        QString quoted = comment;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return s->scalar(QStringLiteral("EXECUTE PROCEDURE PERFORM_CORRECTION(%1,'%2' )").arg(transaction).arg(quoted)).toInt();
    }

    // Every statement on TRANSACTIONS in the source of a procedure or trigger, as
    // a statement of its own: selects up to their INTO (or the bracket of their
    // EXISTS), updates and deletes up to their end; names of variables and of
    // the NEW and OLD rows stand as a value.
    static QStringList transactionStatements(const QString& source)
    {
        static const QRegularExpression start(QStringLiteral("\\b(SELECT|UPDATE TRANSACTIONS|DELETE FROM TRANSACTIONS)\\b"));
        static const QRegularExpression names(QStringLiteral("(:[A-Z_]+|\\b(NEW|OLD)\\.[A-Z_]+)"));
        QStringList out;
        for (auto it = start.globalMatch(source); it.hasNext();) {
            const auto m = it.next();
            const qsizetype from = m.capturedStart();
            int depth = 0;
            qsizetype to = from;
            for (; to < source.size(); ++to) {
                const QChar c = source.at(to);
                if (c == QLatin1Char('('))
                    ++depth;
                else if (c == QLatin1Char(')') && --depth < 0)
                    break;
                else if (c == QLatin1Char(';'))
                    break;
                else if (depth == 0 && m.captured(1) == QLatin1String("SELECT")
                         && source.mid(to).startsWith(QLatin1String("INTO")) && source.at(to - 1).isSpace())
                    break;
            }
            QString sql = source.mid(from, to - from);
            if (!sql.contains(QRegularExpression(QStringLiteral("\\bFROM TRANSACTIONS\\b|^UPDATE TRANSACTIONS|^DELETE"))))
                continue;
            sql.replace(names, QStringLiteral("1"));
            out << sql.simplified();
        }
        return out;
    }

private slots:
    void initTestCase() { s = std::make_unique<SchemaDb>(); }
    void cleanupTestCase() { s.reset(); }

    void balancesFollowEveryChange()
    {
        const int p = addProperty("Member");
        const int other = addProperty("Other member");
        s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID, COMPENSATION_TYPE_ID, MEMBER_RATE, BALANCE_DOLLARS, BALANCE_POINTS) "
                "VALUES (?, 1, 12.5, 0, 0)",
                {p});
        s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID, BALANCE_DOLLARS, BALANCE_POINTS) VALUES (?, 0, 0)", {other});
        const int o1 = add(other, 1, 1, 1000);

        const int t1 = add(p, 1, 1, 100.10);
        const int t2 = add(p, 2, 1, 25.05);
        const int t3 = add(p, 1, 2, 10);
        const int t4 = add(p, 0, 1, QVariant()); // miscellaneous: no amount
        QCOMPARE(s->scalar("SELECT AMOUNT FROM TRANSACTIONS WHERE TRANSACTIONS_ID = ?", {t2}).toDouble(), -25.05);
        QCOMPARE(balance(t1), QStringLiteral("100.1/0"));
        QCOMPARE(balance(t2), QStringLiteral("75.05/0"));
        QCOMPARE(balance(t3), QStringLiteral("75.05/10"));
        QCOMPARE(balance(t4), QStringLiteral("75.05/10"));
        QCOMPARE(member(p), QStringLiteral("75.05/10"));

        // Exact arithmetic: many cents add up without drift.
        for (int i = 0; i < 10; ++i)
            add(other, 1, 1, 0.1);
        QCOMPARE(member(other), QStringLiteral("1001/0"));

        // An earlier amount changes: the later balances follow.
        s->exec("UPDATE TRANSACTIONS SET AMOUNT = 50 WHERE TRANSACTIONS_ID = ?", {t1});
        QCOMPARE(balance(t1), QStringLiteral("50/0"));
        QCOMPARE(balance(t2), QStringLiteral("24.95/0"));
        QCOMPARE(balance(t4), QStringLiteral("24.95/10"));
        QCOMPARE(member(p), QStringLiteral("24.95/10"));

        // Points become dollars.
        s->exec("UPDATE TRANSACTIONS SET DOLLARS_OR_POINTS = 1 WHERE TRANSACTIONS_ID = ?", {t3});
        QCOMPARE(balance(t4), QStringLiteral("34.95/0"));

        s->exec("DELETE FROM TRANSACTIONS WHERE TRANSACTIONS_ID = ?", {t2});
        QCOMPARE(balance(t3), QStringLiteral("60/0"));
        QCOMPARE(balance(t4), QStringLiteral("60/0"));
        QCOMPARE(member(p), QStringLiteral("60/0"));

        // The other member was never touched.
        QCOMPARE(balance(o1), QStringLiteral("1000/0"));
        QCOMPARE(member(other), QStringLiteral("1001/0"));

        // A posted membership row cannot overwrite the balances with stale values.
        s->exec("UPDATE MEMBERSHIPS SET BALANCE_DOLLARS = 0, COMMENT = 'edited' WHERE PROPERTY_ID = ?", {p});
        QCOMPARE(member(p), QStringLiteral("60/0"));
    }

    void membershipCreatedAfterTransactions()
    {
        const int p = addProperty("Late member");
        add(p, 1, 2, 40);
        add(p, 2, 2, 15);
        s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID, BALANCE_DOLLARS, BALANCE_POINTS) VALUES (?, 0, 0)", {p});
        QCOMPARE(member(p), QStringLiteral("0/25"));
    }

    void correctionOnlyOnce()
    {
        const int p = addProperty("Corrected");
        s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (?)", {p});
        const int t1 = add(p, 1, 1, 80);
        const int t2 = add(p, 2, 2, 5);
        QCOMPARE(member(p), QStringLiteral("80/-5"));

        const int c1 = correct(t1, QStringLiteral("It's a mistake — Peña"));
        QVERIFY(c1 > t2);
        const QVariantMap row = s->row("SELECT * FROM TRANSACTIONS WHERE TRANSACTIONS_ID = ?", {c1});
        QCOMPARE(row.value("IS_A_CORRECTION").toString().trimmed(), QStringLiteral("Y"));
        QCOMPARE(row.value("CORRECTION_OPPOSITE_ID").toInt(), t1);
        QCOMPARE(row.value("DEBIT_OR_CREDIT").toInt(), 2);
        QCOMPARE(row.value("DOLLARS_OR_POINTS").toInt(), 1);
        QCOMPARE(row.value("AMOUNT").toDouble(), -80.0);
        QCOMPARE(row.value("COMMENT").toString(), QStringLiteral("It's a mistake — Peña"));
        QCOMPARE(row.value("PROPERTY_ID").toInt(), p);
        QCOMPARE(balance(c1), QStringLiteral("0/-5"));
        QCOMPARE(member(p), QStringLiteral("0/-5"));
        QCOMPARE(s->scalar("SELECT CORRECTION_OPPOSITE_ID FROM TRANSACTIONS WHERE TRANSACTIONS_ID = ?", {t1}).toInt(), c1);

        // Applied twice: the second time gives 0 and writes nothing.
        const int rows = s->count("TRANSACTIONS");
        QCOMPARE(correct(t1, QStringLiteral("again")), 0);
        QCOMPARE(correct(c1, QStringLiteral("undo the undo")), 0);
        QCOMPARE(s->count("TRANSACTIONS"), rows);
        QCOMPARE(member(p), QStringLiteral("0/-5"));

        // A credit reverses into a debit.
        const int c2 = correct(t2, QString());
        QCOMPARE(s->scalar("SELECT DEBIT_OR_CREDIT FROM TRANSACTIONS WHERE TRANSACTIONS_ID = ?", {c2}).toInt(), 1);
        QCOMPARE(member(p), QStringLiteral("0/0"));

        QCOMPARE(correct(999999, QStringLiteral("none")), -1);
    }

    // The membership and its transactions go with the property; another
    // member's balances stay as they were.
    void propertyDeleteTakesMembershipAndTransactions()
    {
        const int p = addProperty("Gone");
        const int kept = addProperty("Kept member");
        s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (?)", {p});
        s->exec("INSERT INTO MEMBERSHIPS (PROPERTY_ID) VALUES (?)", {kept});
        for (int i = 0; i < 200; ++i)
            add(p, 1 + i % 2, 1, 5);
        const int k = add(kept, 1, 2, 7);
        s->exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = ?", {p});
        QCOMPARE(s->count("MEMBERSHIPS", QStringLiteral("PROPERTY_ID = %1").arg(p)), 0);
        QCOMPARE(s->count("TRANSACTIONS", QStringLiteral("PROPERTY_ID = %1").arg(p)), 0);
        QCOMPARE(balance(k), QStringLiteral("0/7"));
        QCOMPARE(member(kept), QStringLiteral("0/7"));
    }

    // The plan of the trigger's sum on a table whose statistics were never
    // computed: the member's rows through the member's index, not a walk of the
    // whole table by its key.
    void triggerSumPlanWithoutStatistics()
    {
        SchemaDb big;
        big.exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME) SELECT FIRST 400 RDB$RELATION_ID + 1000, 'M' "
                 "FROM RDB$RELATIONS");
        const int members = big.count("PROPERTY");
        QVERIFY(members >= 50);
        // 20,000 rows written with the triggers standing aside (as an import of old rows would).
        big.execImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D INTEGER; BEGIN\n"
            "  D = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');\n"
            "  WHILE (I < 20000) DO BEGIN\n"
            "    INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT)\n"
            "      SELECT FIRST 1 SKIP (MOD(:I, 50)) GEN_ID(GEN_TRANSACTIONS_ID, 1), PROPERTY_ID, 1, 1 FROM PROPERTY\n"
            "      ORDER BY PROPERTY_ID;\n"
            "    I = I + 1;\n"
            "  END\n"
            "END"));
        QCOMPARE(big.scalar("SELECT MAX(RDB$STATISTICS) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TRANSACTIONS'").toDouble(),
                 0.0);
        const int member = big.scalar("SELECT MIN(PROPERTY_ID) FROM PROPERTY").toInt();
        // The trigger's sum as it stands in the database, for this member after its last row.
        const QString source = big.scalar("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                                           "WHERE RDB$TRIGGER_NAME = 'TRANSACTIONS_BIU_BALANCE'").toString();
        const qsizetype from = source.indexOf(QStringLiteral("SELECT COALESCE(SUM"));
        const qsizetype to = source.indexOf(QStringLiteral("INTO"), from);
        QVERIFY(from >= 0 && to > from);
        QString sum = source.mid(from, to - from);
        sum.replace(QStringLiteral("NEW.PROPERTY_ID"), QString::number(member));
        sum.replace(QStringLiteral("NEW.TRANSACTIONS_ID"), QStringLiteral("2000000"));
        const QString sumPlan = fb::statementPlan(big.db(), sum);
        QVERIFY2(sumPlan.contains(QStringLiteral("TRANSACTIONS_PROPERTY_IDX")) && !sumPlan.contains(QStringLiteral("RDB$PRIMARY")),
                 qPrintable(sumPlan));
        big.exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                 "VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), ?, 1, 2)",
                 {member});
        QCOMPARE(big.scalar("SELECT BALANCE_DOLLARS FROM TRANSACTIONS WHERE TRANSACTIONS_ID = "
                            "(SELECT MAX(TRANSACTIONS_ID) FROM TRANSACTIONS)").toDouble(),
                 402.0);

        // Every statement on TRANSACTIONS of the ledger's procedures and triggers
        // reads by an index, with these statistics never computed: neither the
        // whole table nor a walk of the primary key's range (as long as the
        // table after the member's first row). Only a row found by its own key
        // reads through the primary key.
        static const QRegularExpression oneRowByKey(QStringLiteral("\\bWHERE TRANSACTIONS_ID = 1\\b"));
        int statements = 0;
        for (const auto& [table, column, name] :
             {std::tuple{"RDB$PROCEDURES", "RDB$PROCEDURE_SOURCE", "TRANSACTIONS_REBALANCE"},
              std::tuple{"RDB$PROCEDURES", "RDB$PROCEDURE_SOURCE", "PERFORM_CORRECTION"},
              std::tuple{"RDB$PROCEDURES", "RDB$PROCEDURE_SOURCE", "TRANSACTIONS_LOCK_MEMBER"},
              std::tuple{"RDB$TRIGGERS", "RDB$TRIGGER_SOURCE", "TRANSACTIONS_BIU_BALANCE"},
              std::tuple{"RDB$TRIGGERS", "RDB$TRIGGER_SOURCE", "TRANSACTIONS_AIUD_BALANCE"}}) {
            const QString key = QLatin1String(table) == QLatin1String("RDB$TRIGGERS") ? QStringLiteral("RDB$TRIGGER_NAME")
                                                                                      : QStringLiteral("RDB$PROCEDURE_NAME");
            const QString body = big.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                .arg(QLatin1String(column), QLatin1String(table), key),
                                            {QString::fromLatin1(name)})
                                       .toString();
            for (const QString& sql : transactionStatements(body)) {
                const QString plan = fb::statementPlan(big.db(), sql);
                QVERIFY2(!plan.isEmpty() && !plan.contains(QStringLiteral("NATURAL"))
                             && (!plan.contains(QStringLiteral("RDB$PRIMARY")) || oneRowByKey.match(sql).hasMatch()),
                         qPrintable(QStringLiteral("%1: %2\n%3").arg(QLatin1String(name), sql, plan)));
                ++statements;
            }
        }
        QVERIFY2(statements >= 12, qPrintable(QString::number(statements)));

        // The program's statistics run: figures of the data, and the time noted.
        Connection c(QStringLiteral("statistics"));
        c.location.path = big.path();
        QVERIFY(indexstats::stale(c));
        indexstats::recompute(c.location);
        QVERIFY(!indexstats::stale(c));
        c.disconnect();
        QVERIFY(big.scalar("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'TRANSACTIONS_PROPERTY_IDX'")
                      .toDouble() > 0);
    }
};

WM_TEST_GUILESS_MAIN(TestSchemaBalances)
#include "tst_schema_balances.moc"
