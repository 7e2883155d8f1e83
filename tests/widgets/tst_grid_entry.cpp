// Typing into grids the way a person does: clicks on cells and bar buttons, keys,
// then what the grid shows against what the database holds.
#include "../dataset/DatasetFixture.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "RecordingUi.h"
#include "WmTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A screen of one grid with its update bar over the master table.
struct GridScreen {
    QWidget window;
    DbGrid* grid;
    DbUpdateBar* bar;
    QPushButton* other;
    Dataset* ds;

    explicit GridScreen(Dataset* d) : ds(d)
    {
        auto* lay = new QVBoxLayout(&window);
        bar = new DbUpdateBar(&window);
        other = new QPushButton(QStringLiteral("Other"), &window);
        grid = new DbGrid(&window);
        lay->addWidget(bar);
        lay->addWidget(other);
        lay->addWidget(grid);
        bar->setDataset(d);
        grid->setDataset(d);
        window.resize(700, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Keys go where the focus is, one by one, as from a keyboard.
    void type(const QString& text, bool enter = true)
    {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        if (enter) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents(); // the cell closes on a queued call
        }
    }
    int col(const QString& name) const { return grid->datasetModel()->modelColumn(name); }
    QPoint cell(int row, const QString& column) const
    {
        return grid->visualRect(grid->datasetModel()->index(row, col(column))).center();
    }
    void click(int row, const QString& column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row, column));
    }
    void press(DbUpdateBar::Button b) { QTest::mouseClick(bar->button(b), Qt::LeftButton); }
    QString shown(int row, const QString& column) const
    {
        return grid->datasetModel()->index(row, col(column)).data().toString();
    }
};

QStringList namesInDb(DatasetFixture& f)
{
    QStringList out;
    QSqlQuery q(f.db.db());
    q.exec(QStringLiteral("SELECT NAME FROM MASTER ORDER BY M_ID"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestGridEntry : public QObject {
    Q_OBJECT
private slots:
    // "+" then "Cancel" at each place: the grid and the dataset keep every real
    // row, and the row edited next is the one shown.
    void insertThenCancel_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("at");
        QTest::newRow("empty grid") << 0 << -1;
        QTest::newRow("one row") << 1 << 0;
        QTest::newRow("first of three") << 3 << 0;
        QTest::newRow("middle of three") << 3 << 1;
        QTest::newRow("last of three") << 3 << 2;
    }
    void insertThenCancel()
    {
        QFETCH(int, rows);
        QFETCH(int, at);
        RecordingUi ui;
        DatasetFixture f;
        f.db.exec(QStringLiteral("DELETE FROM DETAIL1"));
        f.db.exec(QStringLiteral("DELETE FROM MASTER WHERE M_ID > %1").arg(rows));
        const QStringList before = namesInDb(f);
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->setOrderBy(QStringLiteral("M_ID"));
        m->open();
        GridScreen s(m);
        if (at >= 0)
            s.click(at, QStringLiteral("NAME"));
        s.press(DbUpdateBar::Insert);
        QCOMPARE(s.grid->model()->rowCount(), rows + 1);
        QCOMPARE(m->state(), Dataset::Insert);
        s.press(DbUpdateBar::Cancel);
        QCOMPARE(m->state(), Dataset::Browse);
        QCOMPARE(s.grid->model()->rowCount(), rows);
        QCOMPARE(m->recordCount(), rows);
        QCOMPARE(namesInDb(f), before);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(s.shown(r, QStringLiteral("NAME")), before[r]);
        QVERIFY(ui.errors.isEmpty());
        if (rows == 0)
            return;
        // The row the grid marks as current is the one the dataset edits.
        const int cur = s.grid->currentIndex().row();
        QCOMPARE(cur, m->row());
        s.click(cur, QStringLiteral("NAME"));
        s.type(QStringLiteral("Edited"));
        s.press(DbUpdateBar::Post);
        QStringList expected = before;
        expected[cur] = QStringLiteral("Edited");
        QCOMPARE(namesInDb(f), expected);
        QVERIFY(ui.errors.isEmpty());
    }

    // A new row that its post sorts elsewhere: the grid stays on the saved row
    // (current, in sight), so the next click is on the row the user means.
    void resortingPostKeepsTheRow()
    {
        RecordingUi ui;
        DatasetFixture f;
        f.db.exec(QStringLiteral("DELETE FROM DETAIL1"));
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->setOrderBy(QStringLiteral("CODE"));
        // As the list rules do: read again in order and find the saved row.
        m->afterPost += [](Dataset& q) {
            const QVariant id = q.value(QStringLiteral("M_ID"));
            q.refresh();
            q.locate(QStringLiteral("M_ID"), id);
        };
        m->open();
        GridScreen s(m);
        s.click(0, QStringLiteral("NAME"));
        s.press(DbUpdateBar::Insert);
        const int newRow = m->row();
        s.click(newRow, QStringLiteral("NAME"));
        s.type(QStringLiteral("Zulu"));
        s.click(newRow, QStringLiteral("CODE"));
        s.type(QStringLiteral("25"), false);
        s.press(DbUpdateBar::Post);
        QCoreApplication::processEvents();
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(m->state(), Dataset::Browse);
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Zulu"));
        QCOMPARE(m->row(), 2);
        QCOMPARE(s.grid->currentIndex().row(), 2);
        QCOMPARE(s.shown(2, QStringLiteral("NAME")), QStringLiteral("Zulu"));
        QVERIFY(s.grid->viewport()->rect().contains(s.cell(2, QStringLiteral("NAME"))));
        // The next click on the saved row's cell edits the saved row.
        s.click(2, QStringLiteral("NAME"));
        s.type(QStringLiteral("Zed"));
        s.press(DbUpdateBar::Post);
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE NAME = 'Zed' AND CODE = 25")).toInt(), 1);
    }

    // Keys typed right after a click on the current cell all arrive.
    void typingRightAfterAClick_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("150 ms later") << 150;
    }
    void typingRightAfterAClick()
    {
        QFETCH(int, delayMs);
        RecordingUi ui;
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->setOrderBy(QStringLiteral("M_ID"));
        m->open();
        GridScreen s(m);
        s.click(1, QStringLiteral("NAME")); // makes the cell current
        QTest::qWait(qApp->doubleClickInterval() + 50);
        s.click(1, QStringLiteral("NAME")); // a click on the current cell
        if (delayMs)
            QTest::qWait(delayMs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        s.type(QStringLiteral("Signs Up"), false);
        s.press(DbUpdateBar::Post); // the open cell is taken by the post
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE M_ID = 2")).toString(), QStringLiteral("Signs Up"));
        QCOMPARE(s.shown(1, QStringLiteral("NAME")), QStringLiteral("Signs Up"));
    }

    // "+" or the Insert key: the focus is in the new row's first editable cell, so
    // typing fills it; after the button the cell is open already.
    void focusAfterInsert_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("plus button") << false;
        QTest::newRow("Insert key") << true;
    }
    void focusAfterInsert()
    {
        QFETCH(bool, byKey);
        RecordingUi ui;
        DatasetFixture f;
        DatasetDef def = DatasetFixture::masterDef();
        ColumnDef key;
        key.name = QStringLiteral("M_ID");
        key.readOnly = true;
        def.columns << key;
        Dataset* m = f.reg.create(def);
        m->setOrderBy(QStringLiteral("M_ID"));
        m->open();
        GridScreen s(m);
        s.other->setFocus();
        if (byKey) {
            s.click(0, QStringLiteral("NAME"));
            QTest::keyClick(s.grid, Qt::Key_Insert);
        } else {
            QTest::mouseClick(s.bar->button(DbUpdateBar::Insert), Qt::LeftButton);
        }
        QCOMPARE(m->state(), Dataset::Insert);
        if (byKey)
            QCOMPARE(QApplication::focusWidget(), s.grid);
        else
            QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())
                    && s.grid->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(s.grid->currentIndex().row(), m->row());
        QCOMPARE(s.grid->currentIndex().column(), s.col(QStringLiteral("NAME"))); // the key is read-only
        s.type(QStringLiteral("Newcomer"));
        s.press(DbUpdateBar::Post);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE NAME = 'Newcomer'")).toInt(), 1);
    }

    // A text cell takes no more than its column (NAME is VARCHAR(40)): the rest
    // of what is typed is not taken, and the row saves without an engine error.
    void textCellTakesItsColumn()
    {
        RecordingUi ui;
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->setOrderBy(QStringLiteral("M_ID"));
        m->open();
        GridScreen s(m);
        s.click(1, QStringLiteral("NAME"));
        QTest::keyClick(s.grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        s.type(QString(30, QLatin1Char('n')) + QString(15, QLatin1Char('x')), false);
        s.press(DbUpdateBar::Post);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QLatin1Char('|'))));
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE M_ID = 2")).toString(),
                 QString(30, QLatin1Char('n')) + QString(10, QLatin1Char('x')));
    }

    // With no master row (a new, empty database) a detail add does nothing.
    void detailAddWithoutAMaster()
    {
        RecordingUi ui;
        DatasetFixture f;
        f.db.exec(QStringLiteral("DELETE FROM DETAIL1"));
        f.db.exec(QStringLiteral("DELETE FROM MASTER"));
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d = f.reg.create(DatasetFixture::detail1Def());
        m->open();
        d->open();
        GridScreen s(d);
        s.press(DbUpdateBar::Insert);
        QTest::keyClick(s.grid, Qt::Key_Insert);
        d->append();
        QCOMPARE(d->state(), Dataset::Browse);
        QCOMPARE(s.grid->model()->rowCount(), 0);
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL1")).toInt(), 0);
    }

    // Numbers that are no numbers are refused in every number column, the row
    // keeps its value; an invalid date set by code stores as none. A typed date
    // that is no date is refused too, the field named.
    void badNumbers_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        for (const char* c : {"I_VAL", "B_VAL", "N_VAL", "D_VAL"})
            for (const char* t : {"nan", "NaN", "inf", "-inf", "1e999", "abc", "1.2.3"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(c), QLatin1String(t))))
                    << QString::fromLatin1(c) << QString::fromLatin1(t);
        QTest::newRow("WHEN_D 31/02/2024") << "WHEN_D" << "31/02/2024";
    }
    void badNumbers()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        RecordingUi ui;
        TestDb db;
        db.exec(QStringLiteral("CREATE TABLE NUMS (ID INTEGER NOT NULL PRIMARY KEY, I_VAL INTEGER, B_VAL BIGINT, "
                               "N_VAL NUMERIC(9,2), D_VAL DOUBLE PRECISION, WHEN_D DATE)"));
        db.exec(QStringLiteral("INSERT INTO NUMS VALUES (1, 5, 5, 5.25, 5.5, '2020-01-02')"));
        Connection conn(QStringLiteral("nums"));
        conn.location.path = db.path();
        DatasetDef def;
        def.name = QStringLiteral("qNums");
        def.select = QStringLiteral("SELECT * FROM NUMS");
        def.keyColumns = {QStringLiteral("ID")};
        def.live = true;
        Dataset ds(def, &conn);
        ds.open();
        const QVariant before = ds.value(column);
        // Typed into the grid cell.
        GridScreen s(&ds);
        s.click(0, column);
        s.type(typed);
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ds.value(column), before);
        if (column == QLatin1String("WHEN_D")) {
            QCOMPARE(ui.errors[0], QString("'31/02/2024' is not a valid date for 'WHEN_D'"));
            return;
        }
        // Set by code, as text or as a number.
        QVERIFY_THROWS_EXCEPTION(AppError, ds.setValue(column, typed));
        const double x = typed.toDouble();
        if (!std::isfinite(x) && typed != QLatin1String("1e999"))
            QVERIFY_THROWS_EXCEPTION(AppError, ds.setValue(column, x));
        ds.cancel();
        QCOMPARE(db.scalar(QStringLiteral("SELECT %1 FROM NUMS").arg(column)).toDouble(), before.toDouble());
        ds.setValue(QStringLiteral("WHEN_D"), QDate(2020, 13, 40));
        ds.post();
        QVERIFY(db.scalar(QStringLiteral("SELECT WHEN_D FROM NUMS")).isNull());
    }
};

WM_TEST_MAIN(TestGridEntry)
#include "tst_grid_entry.moc"
