/*
 * Checks shared error handling and the embedded database: how error text gains a full stop, that
 * guarded reports an AppError through the user interface but stays silent on Abort, and that UTF-8
 * text and a stored procedure's result come back through a test database.
 */
#include "Errors.h"
#include "RecordingUi.h"
#include "TestDb.h"
#include "WmTest.h"

#include <QSqlQuery>
#include <QTest>

class TestPlatformCore : public QObject {
    Q_OBJECT
private slots:
    // The rows expect a full stop after a final letter, digit or question mark, and none after a
    // full stop, exclamation mark, comma or parenthesis, or on empty text.
    void errorBoxFullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Login failed" << "Login failed.";
        QTest::newRow("digit") << "Code 7" << "Code 7.";
        QTest::newRow("question") << "Why?" << "Why?.";
        QTest::newRow("stop") << "Done." << "Done.";
        QTest::newRow("bang") << "Stop!" << "Stop!";
        QTest::newRow("comma") << "a," << "a,";
        QTest::newRow("paren") << "(x)" << "(x)";
        QTest::newRow("empty") << "" << "";
    }
    void errorBoxFullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(text), shown);
    }

    // guarded returns false when its function throws and true when it returns; only the AppError
    // reaches the recorded errors, with its full stop added.
    void guardedReportsButAbortIsSilent()
    {
        RecordingUi rec;
        QVERIFY(!guarded([] { throw AppError(QStringLiteral("Bad thing")); }));
        QVERIFY(!guarded([] { throw Abort(); }));
        QVERIFY(guarded([] {}));
        QCOMPARE(rec.errors, QStringList{QStringLiteral("Bad thing.")});
    }

    void embeddedDatabaseRoundTripsUtf8AndBodies()
    {
        TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        t.execImmediate(QStringLiteral(
            "CREATE PROCEDURE P (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END"));
        QSqlQuery q(t.db());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (?, ?)")));
        q.addBindValue(1);
        q.addBindValue(QStringLiteral("Peña Zoë"));
        QVERIFY(q.exec());
        QCOMPARE(t.scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 1")).toString(),
                 QStringLiteral("Peña Zoë"));
        QCOMPARE(t.scalar(QStringLiteral("SELECT Y FROM P(41)")).toInt(), 42);
    }
};

WM_TEST_GUILESS_MAIN(TestPlatformCore)
#include "tst_platform_core.moc"
