#pragma once
// An editable grid over one dataset under a bar with its navigation and update
// buttons on the left and "Close" on the right, as the small list screens have.
#include <Qt>

class Dataset;
class DbGrid;
class DbNavigationBar;
class DbUpdateBar;
class QFrame;
class QPushButton;
class QWidget;

struct LookupGrid {
    QFrame* Panel1 = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Close", not connected
    DbGrid* IB_Grid1 = nullptr;
};

// Lays the bar (`barHeight` high) and the grid out on `parent`, both bound to `ds`.
LookupGrid buildLookupGrid(QWidget* parent, Dataset* ds, int barHeight, Qt::Alignment closeAlignment = {});
