/*
 * Builds the bar-over-grid layout that the small list screens share and returns its widgets in a
 * LookupGrid, so that each caller can keep them as its own members. The navigation bar, the update
 * bar and the grid are all bound to the one dataset passed in.
 */
#include "LookupGrid.h"

#include "DbBars.h"
#include "DbGrid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

LookupGrid buildLookupGrid(QWidget* parent, Dataset* ds, int barHeight, Qt::Alignment closeAlignment)
{
    LookupGrid g;
    // The outer layout is installed on parent itself, so parent must not already have a layout.
    // Zero margins and spacing make the bar sit flush on the grid.
    auto* outer = new QVBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    g.Panel1 = new QFrame(parent);
    g.Panel1->setObjectName(QStringLiteral("Panel1"));
    g.Panel1->setFrameShape(QFrame::StyledPanel);
    g.Panel1->setFixedHeight(barHeight);
    auto* bar = new QHBoxLayout(g.Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    g.IB_NavigationBar1 = new DbNavigationBar(g.Panel1);
    g.IB_NavigationBar1->setObjectName(QStringLiteral("IB_NavigationBar1"));
    g.IB_NavigationBar1->setDataset(ds);
    g.IB_UpdateBar1 = new DbUpdateBar(g.Panel1);
    g.IB_UpdateBar1->setObjectName(QStringLiteral("IB_UpdateBar1"));
    g.IB_UpdateBar1->setDataset(ds);
    g.BitBtn1 = new QPushButton(QStringLiteral("Close"), g.Panel1);
    g.BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bar->addWidget(g.IB_NavigationBar1);
    bar->addWidget(g.IB_UpdateBar1);
    // The stretch pushes Close to the right end, past both bars. closeAlignment only places Close
    // within its own cell; for example, Qt::AlignTop keeps it at the top of a taller bar.
    bar->addStretch(1);
    bar->addWidget(g.BitBtn1, 0, closeAlignment);
    outer->addWidget(g.Panel1);
    g.IB_Grid1 = new DbGrid(parent);
    g.IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    g.IB_Grid1->setDataset(ds);
    // Stretch factor 1 gives the grid all the height that the fixed-height bar leaves over.
    outer->addWidget(g.IB_Grid1, 1);
    return g;
}
