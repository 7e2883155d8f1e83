// Dataset work that must not grow with the table: re-reading the current row
// alone, and reading rows as they are needed.
#include "DatasetFixture.h"
#include "ColourScheme.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Firebird.h"
#include "WmTest.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

namespace {

// A master without fetch-all over 1,000 rows (M_ID 1..1000, names in order).
Dataset* bigMaster(DatasetFixture& f)
{
    f.db.exec(QStringLiteral("DELETE FROM DETAIL1"));
    f.db.exec(QStringLiteral("DELETE FROM MASTER"));
    f.db.exec(QStringLiteral("ALTER SEQUENCE GEN_MASTER_ID RESTART WITH 5000"));
    f.db.execImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
        "INSERT INTO MASTER (M_ID, NAME, CODE) VALUES (:I, 'Row ' || LPAD(:I, 4, '0'), :I); I = I + 1; END END"));
    DatasetDef def = DatasetFixture::masterDef();
    def.fetchAll = false;
    def.orderBy = QStringLiteral("NAME");
    return f.reg.create(def);
}

} // namespace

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

    // Opening reads the first rows only; moves, locates and counts read on as
    // far as they need, and exact counts come from the server.
    void rowsAreReadAsNeeded()
    {
        DatasetFixture f;
        Dataset* m = bigMaster(f);
        m->open();
        QVERIFY(m->fetchedCount() < 200);
        QVERIFY(m->hasMoreRows());
        QCOMPARE(m->exactCount(), 1000);
        QVERIFY(m->fetchedCount() < 200);
        // As a full read would: others' rows show at the next refresh, rows
        // added or deleted here at once.
        f.db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME) VALUES (3000, 'Row 0001a')"));
        QCOMPARE(m->exactCount(), 1000);
        m->insert();
        QCOMPARE(m->exactCount(), 1001);
        m->cancel();
        QCOMPARE(m->exactCount(), 1000);
        m->first();

        m->moveTo(449);
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 450);
        QVERIFY(m->fetchedCount() < 1000);
        for (int i = 0; i < 300; ++i)
            m->next();
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 750);
        QVERIFY(!m->eof());
        QVERIFY(m->locate(QStringLiteral("M_ID"), 990));
        QCOMPARE(m->row(), 989);
        QCOMPARE(m->findRow(QStringLiteral("M_ID"), 4242), -1);
        QVERIFY(!m->hasMoreRows());
        QCOMPARE(m->recordCount(), 1000);

        // A refresh starts over and keeps the row; last() reads to the end.
        f.db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME) VALUES (2000, 'Row 9999')"));
        m->refresh();
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 990);
        QCOMPARE(m->exactCount(), 1002);
        m->first();
        m->last();
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 2000);
        QCOMPARE(m->fetchedCount(), 1002);
    }

    // A row posted while the read is open is not brought a second time, and
    // appending goes after the true last row.
    void postedRowsAreNotReadTwice()
    {
        DatasetFixture f;
        Dataset* m = bigMaster(f);
        m->open();
        m->insert();
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Row 0500b"));
        m->post();
        const int added = m->asInt(QStringLiteral("M_ID"));
        m->first();
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Row 0700b"));
        m->post();
        QCOMPARE(m->recordCount(), 1001);
        int seen = 0, renamed = 0;
        for (int r = 0; r < m->recordCount(); ++r) {
            seen += m->rowValue(r, QStringLiteral("M_ID")).toInt() == added;
            renamed += m->rowValue(r, QStringLiteral("M_ID")).toInt() == 1;
        }
        QCOMPARE(seen, 1);
        QCOMPARE(renamed, 1);

        m->refresh();
        m->first();
        m->append();
        QCOMPARE(m->row(), 1001);
        m->cancel();
    }

    // Pictures arrive when their row's value is wanted; edits of other columns
    // leave them as stored, and a new picture is written.
    void picturesReadForTheRowThatWantsThem()
    {
        DatasetFixture f;
        const QByteArray big(300000, 'p');
        QSqlQuery ins(f.db.db());
        ins.prepare(QStringLiteral("INSERT INTO DETAIL2 (D2_ID, M_ID, NOTE, PIC) VALUES (?, 3, 'n', ?)"));
        for (int i = 10; i < 13; ++i) {
            ins.addBindValue(i);
            ins.addBindValue(big + QByteArray::number(i));
            QVERIFY(ins.exec());
        }
        DatasetDef def = DatasetFixture::detail2Def();
        def.master.clear();
        def.masterLinks.clear();
        def.orderBy = QStringLiteral("D2_ID");
        Dataset* pics = f.reg.create(def);
        pics->open();
        QVERIFY(pics->locate(QStringLiteral("D2_ID"), 11));
        QCOMPARE(pics->asBytes(QStringLiteral("PIC")), big + "11");
        QCOMPARE(pics->displayText(pics->row() + 1, pics->columnIndex(QStringLiteral("PIC"))), QStringLiteral("(BLOB)"));
        QCOMPARE(pics->rowValue(pics->row() + 1, QStringLiteral("PIC")).toByteArray(), big + "12");
        QVERIFY(pics->isNull(QStringLiteral("WHEN_AT")));
        QVERIFY(pics->rowValue(0, QStringLiteral("PIC")).isNull()); // no picture stored

        pics->setValue(QStringLiteral("NOTE"), QStringLiteral("changed"));
        pics->post();
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT OCTET_LENGTH(PIC) FROM DETAIL2 WHERE D2_ID = 11")).toInt(),
                 big.size() + 2);
        pics->setValue(QStringLiteral("PIC"), QByteArray("new"));
        pics->post();
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT CAST(PIC AS VARCHAR(10)) FROM DETAIL2 WHERE D2_ID = 11"))
                     .toByteArray(),
                 QByteArray("new"));
        QCOMPARE(pics->asBytes(QStringLiteral("PIC")), QByteArray("new"));
    }

    // Moving between rows repaints a bound control's value but gives it a new
    // colour only when the state changes.
    void controlColourFollowsStateOnly()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        DbLineEdit edit;
        edit.bind(m, QStringLiteral("name"));
        struct Count : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                n += e->type() == QEvent::PaletteChange;
                return false;
            }
        } palettes;
        edit.installEventFilter(&palettes);
        for (int i = 0; i < 3; ++i) {
            m->next();
            m->first();
        }
        QCOMPARE(edit.text(), QStringLiteral("Alpha"));
        QCOMPARE(palettes.n, 0);
        m->edit();
        QCOMPARE(palettes.n, 1);
        QCOMPARE(edit.palette().color(QPalette::Base), ColourScheme::instance().editing());
        m->cancel();
        QCOMPARE(palettes.n, 2);
    }

    // The grid shows what was read and reads on as it scrolls down; the
    // navigation bar offers Next while rows remain unread.
    void gridAndBarReadOnScroll()
    {
        DatasetFixture f;
        Dataset* m = bigMaster(f);
        m->open();
        DbGrid grid;
        grid.setDataset(m);
        grid.resize(400, 300);
        DbNavigationBar bar;
        bar.setDataset(m);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int first = grid.model()->rowCount();
        QCOMPARE(first, m->fetchedCount());
        QVERIFY(first < 1000);
        m->moveTo(first - 1);
        QVERIFY(bar.button(DbNavigationBar::Next)->isEnabled());
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QTRY_VERIFY(grid.model()->rowCount() > first);
        QCOMPARE(grid.model()->rowCount(), m->fetchedCount());
        QCOMPARE(grid.model()->index(first, 0).data().toString(), m->displayText(first, 0));
        m->last();
        QCOMPARE(grid.model()->rowCount(), 1000);
        QVERIFY(!bar.button(DbNavigationBar::Next)->isEnabled());
    }
};

WM_TEST_MAIN(TestDatasetScale)
#include "tst_dataset_scale.moc"
