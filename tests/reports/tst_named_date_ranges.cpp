/*
 * Checks the named date ranges against fixed "today" dates. Each data row gives a range name and
 * the expected start and end texts in M/D/YYYY form, and ranges checks both GetNamedDateRange's
 * strings and namedDateRange's result. The other slots check that names that do not match exactly
 * leave the caller's texts alone, and that DaysInMonth follows the leap-year rules.
 */
#include "NamedDateRanges.h"
#include "WmTest.h"

#include <QTest>

// The named ranges on pinned days.
class TestNamedDateRanges : public QObject {
    Q_OBJECT
private slots:
    void ranges_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QDate jan15(2010, 1, 15), dec10(2011, 12, 10);
        // In January the previous month lies in the previous year: 1/15/2010 gives 12/1/2009 to
        // 12/31/2009.
        QTest::newRow("last month in January") << jan15 << "Last Month" << "12/1/2009" << "12/31/2009";
        // The range runs from the first day of the month thirteen months back to today itself:
        // 1/15/2010 gives 12/1/2008 to 1/15/2010.
        QTest::newRow("past 12 months in January") << jan15 << "Past 12 Months" << "12/1/2008" << "1/15/2010";
        QTest::newRow("next month in January") << jan15 << "Next Month" << "2/1/2010" << "2/28/2010";
        QTest::newRow("this month in January") << jan15 << "This Month" << "1/1/2010" << "1/31/2010";
        // Past Months starts at 1/1/1985 and ends on the last day of the month before today's.
        QTest::newRow("past months in January") << jan15 << "Past Months" << "1/1/1985" << "12/31/2009";
        QTest::newRow("next month in December") << dec10 << "Next Month" << "1/1/2012" << "1/31/2012";
        QTest::newRow("this month in December") << dec10 << "This Month" << "12/1/2011" << "12/31/2011";
        QTest::newRow("last month in December") << dec10 << "Last Month" << "11/1/2011" << "11/30/2011";
        QTest::newRow("past 12 months mid-year") << QDate(2015, 7, 4) << "Past 12 Months" << "6/1/2014"
                                                 << "7/4/2015";
        QTest::newRow("leap February") << QDate(2012, 3, 5) << "Last Month" << "2/1/2012" << "2/29/2012";
        // 2100 is divisible by 100 but not 400, so its February has 28 days; 2000 is divisible by
        // 400 and has 29.
        QTest::newRow("February of 2100") << QDate(2100, 3, 1) << "Last Month" << "2/1/2100" << "2/28/2100";
        QTest::newRow("February of 2000") << QDate(2000, 1, 31) << "Next Month" << "2/1/2000" << "2/29/2000";
        QTest::newRow("all with") << jan15 << "All With" << "1/1/1985" << "1/15/2010";
        QTest::newRow("this and past months") << jan15 << "This Month And Past Months" << "1/1/1985" << "1/15/2010";
    }
    void ranges()
    {
        QFETCH(QDate, today);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Both texts start non-empty, so a true return has to overwrite them for the comparisons
        // to pass.
        QString s = "kept", e = "kept";
        QVERIFY(GetNamedDateRange(name, today, s, e));
        QCOMPARE(s, start);
        QCOMPARE(e, end);
        const auto r = namedDateRange(name, today);
        // The structured form must know the same name and give a start no later than its end.
        QVERIFY(r && r->start <= r->end);
    }

    void unknownNamesKeepTheTexts()
    {
        // Lower case, upper case, an unknown name, an empty name and a trailing space are all
        // rejected, so names must match exactly.
        for (const char* name : {"this month", "NEXT MONTH", "Past Year", "", "This Month "}) {
            QString s = "1/1/2000", e = "2/2/2000";
            QVERIFY(!GetNamedDateRange(QString::fromLatin1(name), QDate(2010, 1, 15), s, e));
            QCOMPARE(s, QString("1/1/2000"));
            QCOMPARE(e, QString("2/2/2000"));
            QVERIFY(!namedDateRange(QString::fromLatin1(name), QDate(2010, 1, 15)));
        }
    }

    void daysInMonth()
    {
        const struct {
            int month, year, days;
        } cases[] = {{1, 2010, 31}, {4, 2010, 30},  {2, 2011, 28}, {2, 2012, 29}, {2, 1900, 28},
                     {2, 2000, 29}, {2, 2100, 28},  {12, 2010, 31}, {0, 2010, 17}, {13, 2010, 17}};
        for (const auto& c : cases) {
            int days = 17; // a month outside 1..12 leaves it
            DaysInMonth(c.month, c.year, days);
            // On failure the message shows month/year and the days actually got, e.g. "2/2100:
            // 29".
            QVERIFY2(days == c.days, qPrintable(QString("%1/%2: %3").arg(c.month).arg(c.year).arg(days)));
        }
    }
};

WM_TEST_GUILESS_MAIN(TestNamedDateRanges)
#include "tst_named_date_ranges.moc"
