/*
 * Builds each lookup screen from a LookupScreenConfig. The constructor sets names, grid columns
 * and a second Close button and, when a property column is given, hooks a check that refuses
 * deleting a row that properties use. showEvent styles the bar after the base opens the query,
 * placeBarButtons keeps the Close button near the right edge, and closeScreen reopens the listed
 * shared datasets.
 */
#include "TluLookupFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Errors.h"
#include "UiService.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

ColumnDef lookupColumn(const QString& name, const QString& caption, int width)
{
    ColumnDef c;
    c.name = name;
    c.caption = caption;
    c.width = width;
    c.centred = true;
    return c;
}

// The base is built from config.query before config_ takes the config by move, because bases are
// initialised before members.
TluLookupFrm::TluLookupFrm(LookupScreenConfig config) : TluBaseFrm(config.query), config_(std::move(config))
{
    setObjectName(config_.objectName);
    setWindowTitle(config_.caption);
    // No system buttons in the title bar.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    btnClose->hide();
    // The base's close button is hidden, and this one, tied to close(), also serves as the Escape
    // button.
    btnNewClose = new QPushButton(QStringLiteral("Close"), Panel1);
    btnNewClose->setObjectName(QStringLiteral("btnNewClose"));
    connect(btnNewClose, &QPushButton::clicked, this, [this] { close(); });
    IB_Grid1->datasetModel()->setVisibleColumns(config_.gridColumns);
    IB_Grid1->datasetModel()->setCentred(true);
    IB_Grid1->setRowHeight(21);
    setEscapeButton(btnNewClose);
    placeBarButtons();
    // Properties keep the key of what they use: a beat or area that goes would
    // leave them pointing at nothing. Every way of deleting passes here, after
    // the delete prompt, as a property type's refusal does.
    if (!config_.usedByProperties.isEmpty())
        IB_Query1->beforeDelete += [this](Dataset& q) {
            // The value of the first key column is bound as a parameter, and the column name comes
            // from the config. Any nonzero count shows the refusal and throws Abort, so the row is
            // not deleted.
            const QString key = q.def().keyColumns.value(0);
            const int count = Dataset::scalar(*q.connection(),
                                              QStringLiteral("SELECT COUNT(*) FROM PROPERTY WHERE %1 = :K")
                                                  .arg(config_.usedByProperties),
                                              {{QStringLiteral("K"), q.value(key)}})
                                  .toInt();
            if (count == 0)
                return;
            ui().message(inUseText(config_.refusal, count), appTitle());
            throw Abort();
        };
}

QString TluLookupFrm::inUseText(const QString& refusal, int count)
{
    // For example, refusal "Can't delete a beat" with count 3 gives "Can't delete a beat: 3
    // properties use it".
    return count == 1 ? QStringLiteral("%1: 1 property uses it").arg(refusal)
                      : QStringLiteral("%1: %2 properties use it").arg(refusal).arg(count);
}

void TluLookupFrm::showEvent(QShowEvent* event)
{
    TluBaseFrm::showEvent(event);
    setPanelCaption(config_.barText, 14, true);
    QFont f = btnNewClose->font();
    f.setPointSize(8);
    btnNewClose->setFont(f);
    IB_Grid1->applyColumnSettings();
    // The buttons are placed again after the caption and font changes.
    placeBarButtons();
}

void TluLookupFrm::placeBarButtons()
{
    TluBaseFrm::placeBarButtons();
    if (btnNewClose)
        btnNewClose->move(Panel1->width() - btnNewClose->width() - 50,
                          (Panel1->height() - btnNewClose->height()) / 2);
}

void TluLookupFrm::closeScreen()
{
    if (!DM1)
        return;
    for (const QString& name : config_.reopen) {
        Dataset* ds = DM1->dataset(name);
        // Only open datasets are reopened; unknown names and closed datasets are skipped.
        if (ds && ds->isOpen()) {
            ds->close();
            ds->open();
        }
    }
}

void dressLookupDropDown(QComboBox* box, const QString& name, const QString& title, int minWidth)
{
    auto* list = new QTableView(box);
    list->setObjectName(name);
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: aqua; }"));
    box->setView(list);
    box->model()->setHeaderData(0, Qt::Horizontal, title);
    // Only the entries present now are centred; entries added later keep the default alignment.
    for (int i = 0; i < box->count(); ++i)
        box->setItemData(i, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    list->setMinimumWidth(minWidth);
}
