/*
 * Makes the dataset definition live before the base screen is built, then fills the client area
 * below the bar with a grid over that dataset and hides the search bar. The query opens when the
 * screen is shown, unless it is open already.
 */
#include "TluBaseFrm.h"

#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Guard.h"

#include <QVBoxLayout>

namespace {
DatasetDef liveDef(DatasetDef def)
{
    def.live = true;
    return def;
}
} // namespace

TluBaseFrm::TluBaseFrm(DatasetDef def) : TBaseFrm(liveDef(std::move(def)))
{
    resize(width(), 290);
    IB_SearchBar1->hide();
    IB_Grid1 = new DbGrid(clientArea());
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setDataset(IB_Query1);
    clientLayout()->addWidget(IB_Grid1);
}

void TluBaseFrm::showEvent(QShowEvent* event)
{
    TBaseFrm::showEvent(event);
    runGuarded([this] {
        if (!IB_Query1->isOpen())
            IB_Query1->open();
    });
}
