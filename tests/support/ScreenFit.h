#pragma once
// Checks that a screen fits its window: every visible control with an object
// name lies wholly inside the visible part of the window (clipped by each of
// its parents), on every page of every page control.
#include <QSize>
#include <QStringList>

class QTableView;
class QWidget;

namespace screenfit {

// The controls of `root` as shown now that lie partly or wholly out of sight,
// each as "name [x,y wxh] outside <parent name>".
QStringList controlsOutside(QWidget* root);

// The same for every page of every page control of `root` (each page made the
// current one in turn, with the pages that hold it); the pages shown before
// are made current again afterwards.
QStringList controlsOutsideOnEveryPage(QWidget* root);

// A window (dialog) that does not lie wholly inside a screen of `screen` size at
// the origin, its title bar of `titleBar` pixels counted: "name [x,y wxh] past
// the 1024x768 screen". Empty when it fits.
QStringList windowOutsideScreen(const QWidget* window, const QSize& screen = QSize(1024, 768), int titleBar = 30);

// Texts cut short in `root`: header sections narrower than their caption (a
// grid's wrapping caption: a line wider than the section, or more lines than
// the header holds), and
// labels and line-edit hints narrower than their text (word-wrapped labels and
// elided texts aside), each as "name: text".
QStringList truncatedTexts(QWidget* root);

// Buttons that overlap a neighbour (a control beside them in the same parent),
// and buttons too narrow for their caption, each as "name: ...".
QStringList buttonsCrowded(QWidget* root);

// Tab captions shown shortened or scrolled out of their tab bar: "bar tab "caption"".
QStringList tabCaptionsCut(QWidget* root);

// How many whole rows `view` shows (of the row height of its first row, or of
// its default section size when it has none).
int visibleRows(const QTableView* view);

// The columns (by header caption) of `view` that do not lie wholly inside its
// viewport while it is scrolled to the left edge.
QStringList columnsOutOfView(QTableView* view, const QStringList& captions);

// Cells of the columns (by header caption) of `view` whose text is wider than
// the column shows (cut, "-999..."): "name column "caption" row r: "text" in w px".
QStringList cellsCut(QTableView* view, const QStringList& captions);

} // namespace screenfit
