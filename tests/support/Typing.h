#pragma once
// Typing as a person does. A line edit gets the focus, what it holds is selected
// with Ctrl+A and replaced by the keys of the new text; a grid cell of the
// current row is clicked, opened with F2, typed into and closed with Enter.
#include "DbGrid.h"
#include "WmTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

inline void retype(QLineEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// `enter` false leaves the cell open with what was typed.
inline void typeIntoCell(DbGrid* g, const QString& column, const QString& keys, bool enter = true)
{
    QWidget* window = g->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        wmtest::fail(QStringLiteral("the grid's window is not active"));
        return;
    }
    DatasetModel* m = g->datasetModel();
    const QModelIndex cell = m->index(m->dataset()->row(), m->modelColumn(column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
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
