#pragma once
// Typing as a person does. A line edit gets the focus, what it holds is selected
// with Ctrl+A and replaced by the keys of the new text; a grid cell of the
// current row is clicked, opened with F2, typed into and closed with Enter.
#include "DbGrid.h"
#include "WmTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

inline void retype(QLineEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// A cell of the given row clicked, opened with F2, typed over and closed with
// Enter; `enter` false leaves the cell open with what was typed.
inline void typeIntoRow(DbGrid* g, int row, const QString& column, const QString& keys, bool enter = true)
{
    QWidget* window = g->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        wmtest::fail(QStringLiteral("the grid's window is not active"));
        return;
    }
    DatasetModel* m = g->datasetModel();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(row, m->modelColumn(column))).center());
    QTest::keyClick(g, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !g->isAncestorOf(editor)) {
        wmtest::fail(QStringLiteral("no cell editor opened for ") + column);
        return;
    }
    // What the cell held is replaced, as after a select-all.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, keys);
    if (!enter)
        return;
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the cell closes on a queued call
}

// The same in the current row.
inline void typeIntoCell(DbGrid* g, const QString& column, const QString& keys, bool enter = true)
{
    typeIntoRow(g, g->datasetModel()->dataset()->row(), column, keys, enter);
}

// A choice from a combo's list as a person makes it: a click opens the list,
// a click on the entry chooses it, which activates the combo once. A choice the
// screen refuses (and puts back) is not checked for.
inline void pickFromList(QComboBox* c, const QString& text, bool staysChosen = true)
{
    const int index = c->findText(text);
    if (index < 0) {
        wmtest::fail(QStringLiteral("no entry \"%1\" in %2").arg(text, c->objectName()));
        return;
    }
    QTest::mouseClick(c, Qt::LeftButton);
    QAbstractItemView* list = c->view();
    if (!QTest::qWaitForWindowExposed(list->window())) {
        wmtest::fail(QStringLiteral("the list of %1 did not open").arg(c->objectName()));
        return;
    }
    // The list ignores a release that follows its opening too closely.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex item = c->model()->index(index, c->modelColumn(), c->rootModelIndex());
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (staysChosen && c->currentIndex() != index)
        wmtest::fail(QStringLiteral("\"%1\" not chosen in %2").arg(text, c->objectName()));
}

// A click on a grid row, as a person picks the row a button then acts on: on
// the row's first cell that shows.
inline void clickOnRow(QAbstractItemView* g, int row)
{
    QAbstractItemModel* m = g->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex cell = m->index(row, c);
        g->scrollTo(cell);
        const QRect r = g->visualRect(cell);
        if (r.width() > 2 && r.height() > 2) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            return;
        }
    }
    wmtest::fail(QStringLiteral("row %1 of %2 is not shown").arg(row).arg(g->objectName()));
}

// A choice with the keyboard, as a person makes it: focus, Home, then Down to
// the entry.
inline void chooseWithKeys(QComboBox* c, const QString& text)
{
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; c->currentText() != text && i < c->count(); ++i)
        QTest::keyClick(c, Qt::Key_Down);
    QCOMPARE(c->currentText(), text);
}

// A click on a column's title, as a person orders a grid.
inline void clickTitle(DbGrid* g, const QString& column)
{
    QHeaderView* h = g->horizontalHeader();
    const int section = g->datasetModel()->modelColumn(column);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}
