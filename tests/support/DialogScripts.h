#pragma once
// Small helpers of the screen tests that drive dialogs by scripts: a control
// found by name, a grid row double-clicked as a person does it, a picture of a
// widget on request, the dispatch of a modal dialog to its kind's script, and
// Close answered "No" when the typing cannot be saved.
#include "DbGrid.h"
#include "RecordingUi.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <functional>

namespace dialogscripts {

// With WM_SCREENSHOT_DIR set, the widget is saved there as <name>.png.
inline void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// The control named `name` below `parent`; a missing one ends the test program.
template <class T = QWidget>
T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A person's double-click on a row: the first click, then the double-click.
inline void doubleClickRow(DbGrid* g, int row)
{
    const QRect cell = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// Runs `script` when `d` is a T and a script is set; false otherwise.
template <class T>
bool run(QDialog& d, const std::function<void(T&)>& script)
{
    auto* t = qobject_cast<T*>(&d);
    if (!t || !script)
        return false;
    script(*t);
    return true;
}

// Close pressed while the row being typed cannot be saved: one question, with
// the reason (`why`) and then "Discard the changes?", and no error box; "No"
// keeps `window` open with the typing.
inline void closeAsksAndNoStays(RecordingUi& ui, QAbstractButton* close, QWidget* window, const QString& why)
{
    const qsizetype errors = ui.errors.size();
    ui.answers = {Btn::No};
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(ui.errors.size(), errors);
    QCOMPARE(ui.prompts.size(), 1);
    QVERIFY2(ui.prompts[0].text.contains(why) && ui.prompts[0].text.endsWith("\n\nDiscard the changes?"),
             qPrintable(ui.prompts[0].text));
    QVERIFY(window->isVisible());
}

} // namespace dialogscripts
