// How the dataset layer shows and carries values: display formats, CHAR
// columns, every column type there and back, exact numerics as decimal text.
#include "DatasetFixture.h"
#include "Errors.h"
#include "WmTest.h"

#include <QTest>

// Tests how values pass between the server and a Dataset made from a DatasetDef through the
// fixture's registry. Each test opens a dataset, writes through setValue or setBool and post, or
// through the fixture's db, then compares value, rowValue, displayText and the typed getters with
// expected text. Display formats come from ColumnDef entries in the definition, and two tests
// create their own tables before opening. Values are also read again after reopen, to prove they
// survived the trip to the server.
class TestDatasetValues : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a format, a value and the exact text expected; 2.25 under "#0.0" shows "2.3",
    // so the half is rounded up, and the last row gives the column no format.
    void displayFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one decimal") << "#0.0" << 2.25 << "2.3";
        QTest::newRow("thousands") << "#,##0.00" << 1234567.5 << "1,234,567.50";
        QTest::newRow("percent literal") << "#0. %      " << 2.5 << "3 %      ";
        QTest::newRow("negative") << "#,##0.00" << -1234.5 << "-1,234.50";
        QTest::newRow("none") << "" << 1.5 << "1.5";
    }
    void displayFormats()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, shown);
        DatasetFixture f;
        DatasetDef def = DatasetFixture::detail1Def();
        // Clearing the master lets the detail dataset open on its own, with no master row to
        // follow.
        def.master.clear();
        ColumnDef c;
        c.name = QStringLiteral("NUM_VAL");
        c.displayFormat = format;
        // Only NUM_VAL gets settings here, so the format under test is the only one applied.
        def.columns = {c};
        Dataset* d = f.reg.create(def);
        d->open();
        d->setValue(QStringLiteral("NUM_VAL"), value);
        // The value is never posted; cancel below drops the edit before the fixture goes.
        QCOMPARE(d->displayText(d->row(), d->columnIndex(QStringLiteral("NUM_VAL"))), shown);
        d->cancel();
    }

    // On a UTF8 connection the server pads CHAR(n) to 4n bytes ("Y   "); the
    // program's Y/N flags are CHAR(1) and must compare as "Y".
    void charColumnsArriveTrimmed()
    {
        DatasetFixture f;
        f.db.exec(QStringLiteral(
            "CREATE TABLE CHARS (ID INTEGER NOT NULL PRIMARY KEY, C1 CHAR(1), C5 CHAR(5), V5 VARCHAR(5))"));
        f.db.exec(QStringLiteral("INSERT INTO CHARS VALUES (1, 'Y', 'ab', 'ab  ')"));
        f.db.exec(QStringLiteral("INSERT INTO CHARS VALUES (2, 'N', ' x', ' x')"));
        DatasetDef def;
        def.name = QStringLiteral("qChars");
        def.select = QStringLiteral("SELECT * FROM CHARS");
        def.orderBy = QStringLiteral("ID");
        def.keyColumns = {QStringLiteral("ID")};
        def.live = true; // no column settings: the default Y/N reading
        Dataset* d = f.reg.create(def);
        d->open();
        QCOMPARE(d->value(QStringLiteral("C1")), QVariant(QStringLiteral("Y")));
        QCOMPARE(d->asString(QStringLiteral("C5")), QStringLiteral("ab"));
        QCOMPARE(d->asString(QStringLiteral("V5")), QStringLiteral("ab  ")); // VARCHAR as stored
        QVERIFY(d->asBool(QStringLiteral("C1")));
        QCOMPARE(d->rowValue(1, QStringLiteral("C5")).toString(), QStringLiteral(" x")); // leading blanks stay
        // Finding "N" works only because C1 arrives trimmed, not padded with blanks.
        QVERIFY(d->locate(QStringLiteral("C1"), QStringLiteral("N")));
        QCOMPARE(d->asInt(QStringLiteral("ID")), 2);
        QVERIFY(!d->asBool(QStringLiteral("C1")));
        // Writing the flag and reading the row back keeps it trimmed.
        d->setBool(QStringLiteral("C1"), true);
        d->post();
        QCOMPARE(d->asString(QStringLiteral("C1")), QStringLiteral("Y"));
        // After the reopen both rows hold "Y": row 0 as inserted and row 1 from the post, so
        // findRow returns the first match, 0.
        d->reopen();
        QCOMPARE(d->findRow(QStringLiteral("C1"), QStringLiteral("Y")), 0);
        QCOMPARE(d->rowValue(1, QStringLiteral("C1")).toString(), QStringLiteral("Y"));
        // A flag as a search criterion, and a one-off scalar.
        d->enterSearch();
        d->setValue(QStringLiteral("C5"), QStringLiteral("AB"));
        d->applySearch();
        QCOMPARE(d->recordCount(), 1);
        QCOMPARE(d->asInt(QStringLiteral("ID")), 1);
        // The static scalar trims too, and row 2's C1 is "Y" since the post above.
        QCOMPARE(Dataset::scalar(f.conn, QStringLiteral("SELECT C1 FROM CHARS WHERE ID = 2")).toString(),
                 QStringLiteral("Y"));
    }

    void valuesRoundTrip()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        Dataset* d2 = f.reg.create(DatasetFixture::detail2Def());
        m->open();
        d1->open();
        d2->open();
        QCOMPARE(d1->asDouble(QStringLiteral("NUM_VAL")), 1.5);
        // The explicit length of 11 keeps the leading zero byte and the 0xff byte, since a plain
        // char pointer would end at the zero.
        const QByteArray pic("\x00\x01\x02\xff binary", 11);
        // 20,000 characters plus a non-ASCII letter test long text and its encoding together.
        const QString longNote = QString(20000, QLatin1Char('n')) + QStringLiteral(" Zoë");
        const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
        d2->setValue(QStringLiteral("NOTE"), longNote);
        d2->setValue(QStringLiteral("PIC"), pic);
        d2->setValue(QStringLiteral("WHEN_AT"), when);
        d2->post();
        // The text is read month first: "2/3/1990" comes back as QDate(1990, 2, 3).
        m->setValue(QStringLiteral("BORN"), QStringLiteral("2/3/1990"));
        m->setBool(QStringLiteral("FLAG"), false);
        m->post();
        // Non-numeric text for CODE throws AppError, and cancel then leaves the master in browse.
        QVERIFY_THROWS_EXCEPTION(AppError, m->setValue(QStringLiteral("CODE"), QStringLiteral("abc")));
        m->cancel();
        m->reopen();
        d2->reopen();
        QCOMPARE(m->asDate(QStringLiteral("BORN")), QDate(1990, 2, 3));
        QCOMPARE(m->asString(QStringLiteral("FLAG")), QStringLiteral("N"));
        QCOMPARE(d2->asString(QStringLiteral("NOTE")), longNote);
        QCOMPARE(d2->asBytes(QStringLiteral("PIC")), pic);
        QCOMPARE(d2->asDateTime(QStringLiteral("WHEN_AT")), when);
        // Captions are looked up by the lower-case column name, and the two leading blanks come
        // from the master definition.
        QCOMPARE(m->caption(QStringLiteral("name")), QStringLiteral("  Name"));
        QVERIFY(d2->column(d2->columnIndex(QStringLiteral("NOTE"))).textBlob);
        // An unknown column name throws instead of returning an empty value.
        QVERIFY_THROWS_EXCEPTION(AppError, m->value(QStringLiteral("NOPE")));
    }

    // Exact numerics arrive as their shortest decimal text whichever integer the
    // server keeps them in (16, 32 or 64 bits), and show rounded under a format.
    void exactNumericsReadAsDecimalText()
    {
        DatasetFixture f;
        f.db.exec(QStringLiteral("CREATE TABLE EXACT (ID INTEGER NOT NULL PRIMARY KEY, N41 NUMERIC(4,1), "
                                 "N92 NUMERIC(9,2), N184 NUMERIC(18,4))"));
        // Stored values, then the texts read back, and N184 under "#,##0.00".
        const QList<QStringList> cases = {
            {"0", "0", "0", /**/ "0", "0", "0", "0.00"},
            {"-0.5", "0.05", "-0.0004", /**/ "-0.5", "0.05", "-0.0004", "0.00"},
            {"123.4", "-1234567.89", "-0.0050", /**/ "123.4", "-1234567.89", "-0.005", "-0.01"},
            {"-999.9", "10.10", "922337203685477.5807", /**/ "-999.9", "10.1", "922337203685477.5807",
             "922,337,203,685,477.58"},
            {"100.0", "-0.01", "-922337203685477.5807 - 0.0001", /**/ "100", "-0.01", "-922337203685477.5808",
             "-922,337,203,685,477.58"},
            {"7", "1.00", "12.3400", /**/ "7", "1", "12.34", "12.34"},
        };
        // The three literals go into the SQL unquoted, so the server evaluates the expression in
        // case five.
        for (int i = 0; i < cases.size(); ++i)
            f.db.exec(QStringLiteral("INSERT INTO EXACT VALUES (%1, %2, %3, %4)")
                          .arg(i)
                          .arg(cases[i][0], cases[i][1], cases[i][2]));
        DatasetDef def;
        def.name = QStringLiteral("qExact");
        def.select = QStringLiteral("SELECT * FROM EXACT");
        def.orderBy = QStringLiteral("ID");
        ColumnDef money;
        money.name = QStringLiteral("N184");
        money.displayFormat = QStringLiteral("#,##0.00");
        def.columns = {money};
        Dataset* d = f.reg.create(def);
        d->open();
        // The cast matches recordCount's int against the list's size type.
        QCOMPARE(d->recordCount(), int(cases.size()));
        for (int i = 0; i < cases.size(); ++i) {
            // Columns go by index in SELECT * order: 1 to 3 are N41, N92 and N184, and mid(3)
            // drops the stored literals before comparing.
            const QStringList got = {d->rowValue(i, 1).toString(), d->rowValue(i, 2).toString(),
                                     d->rowValue(i, 3).toString(), d->displayText(i, 3)};
            QCOMPARE(got, cases[i].mid(3));
        }
    }
};

// No widget is shown in these tests, so they run without a GUI.
WM_TEST_GUILESS_MAIN(TestDatasetValues)
#include "tst_dataset_values.moc"
