// Dataset work that must not grow with the table: re-reading the current row
// alone.
#include "DatasetFixture.h"
#include "Errors.h"

#include <QSignalSpy>
#include <QTest>

class TestDatasetScale : public QObject {
    Q_OBJECT
private slots:
    void refreshCurrentRowReadsThatRowOnly()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        m->open();
        d1->open();
        m->moveTo(1); // Bravo
        QStringList log;
        m->afterRefresh += [&](Dataset&) { log << "AfterRefresh"; };
        m->afterScroll += [&](Dataset&) { log << "AfterScroll"; };
        QSignalSpy values(m, &Dataset::rowValuesChanged);
        QSignalSpy resets(m, &Dataset::dataReset);

        // Another attachment changes this row and the next, adds a row and adds a detail.
        f.db.exec(QStringLiteral("UPDATE MASTER SET NAME = 'Bravo 2', CODE = 21 WHERE M_ID = 2"));
        f.db.exec(QStringLiteral("UPDATE MASTER SET NAME = 'Charlie' WHERE M_ID = 3"));
        f.db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME) VALUES (9, 'Added')"));
        f.db.exec(QStringLiteral("INSERT INTO DETAIL1 VALUES (9, 2, 'b2', 0)"));
        m->refreshCurrentRow();

        QCOMPARE(m->row(), 1);
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Bravo 2"));
        QCOMPARE(m->asInt(QStringLiteral("CODE")), 21);
        QCOMPARE(m->rowValue(2, QStringLiteral("NAME")).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(m->recordCount(), 3);
        QCOMPARE(log, (QStringList{"AfterRefresh", "AfterScroll"}));
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.first().first().toInt(), 1);
        QCOMPARE(resets.size(), 0); // grids repaint one row, not the list
        QCOMPARE(d1->recordCount(), 2); // the details followed

        // A full refresh shows the rest.
        m->refresh();
        QCOMPARE(m->recordCount(), 4);
        QCOMPARE(m->rowValue(2, QStringLiteral("NAME")).toString(), QStringLiteral("Charlie"));
    }

    void refreshCurrentRowPostsFirstAndDropsAVanishedRow()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        m->moveTo(1);
        m->setValue(QStringLiteral("CODE"), 22);
        m->refreshCurrentRow();
        QCOMPARE(m->state(), Dataset::Browse);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 2")).toInt(), 22);

        f.db.exec(QStringLiteral("DELETE FROM DETAIL1 WHERE M_ID = 2"));
        f.db.exec(QStringLiteral("DELETE FROM MASTER WHERE M_ID = 2"));
        QSignalSpy removed(m, &Dataset::rowRemoved);
        m->refreshCurrentRow();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(m->recordCount(), 2);
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 3);

        // Closed or empty: nothing to do, nothing thrown.
        m->close();
        m->refreshCurrentRow();
        QVERIFY(!m->isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDatasetScale)
#include "tst_dataset_scale.moc"
