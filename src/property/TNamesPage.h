#pragma once
// The "All Names" page: every name of the current property (DM1.qEntity) in a
// read-only grid. A double-click opens the name on "Other Names".
#include <QWidget>

class DbGrid;

class TNamesPage : public QWidget {
    Q_OBJECT
public:
    explicit TNamesPage(QWidget* parent);

    DbGrid* IB_Grid3 = nullptr;
    // Makes "Other Names" the active page on the same row, without the page
    // change's processing.
    void IB_Grid3DblClick();
};
