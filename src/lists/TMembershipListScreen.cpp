/*
 * Shared setup for the membership lists, used around build(). setMembershipListControls fills a
 * ListScreenConfig with the window size, the dataset, grid and control names, and a single
 * COUNT(*) total under the caller's label. settle, run after build(), relabels the close button,
 * hides the double-click label and disables the print, export and Show ALL buttons along with any
 * widgets passed in. rowAboveButtons adds a layout row to the selections group.
 */
#include "TMembershipListScreen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void TMembershipListScreen::setMembershipListControls(ListScreenConfig& c, const QString& countLabel)
{
    c.clientSize = QSize(1000, 700);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.counts = {{QStringLiteral("edNumPropsListed"), countLabel, QStringLiteral("COUNT(*)")}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL Transactions");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
}

ListFilterDef TMembershipListScreen::unusedFilter(const QString& combo, const QString& box)
{
    return listFilter(combo, box, {}, {}, {});
}

void TMembershipListScreen::settle(QList<QWidget*> unused)
{
    // findChild results are used unchecked, so each named widget must exist when this runs.
    findChild<QPushButton*>(QStringLiteral("btnClose"))->setText(QStringLiteral("OK"));
    findChild<QLabel*>(QStringLiteral("Label3"))->hide(); // nothing happens on a double-click
    for (const char* name : {"BitBtn11", "BitBtn1", "btnShowAll"})
        unused << findChild<QPushButton*>(QLatin1String(name));
    for (QWidget* w : unused)
        w->setEnabled(false);
}

QHBoxLayout* TMembershipListScreen::rowAboveButtons()
{
    auto* selections = findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    auto* rows = qobject_cast<QVBoxLayout*>(selections->layout());
    auto* row = new QHBoxLayout;
    // If the button row is not in this layout, indexOf gives -1 and the new row is added at the
    // end.
    rows->insertLayout(rows->indexOf(buttonRow()), row);
    return row;
}
