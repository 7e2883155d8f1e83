/*
 * Builds the contact type screen by hand instead of through the lookup base. It has its own query
 * over CONTACT_TYPE, the shared bar-and-grid layout from buildLookupGrid, and a Close button wired
 * here. The constructor opens the query and sets up the grid, and closeScreen closes the query
 * again.
 */
#include "TContactTypeFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Guard.h"
#include "LookupGrid.h"
#include "TluLookupFrm.h"

#include <QPushButton>

namespace {
DatasetDef contactTypeQuery()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("SELECT * FROM CONTACT_TYPE");
    def.orderBy = QStringLiteral("CONTACT_TYPE_NAME");
    def.keyColumns = {QStringLiteral("CONTACT_TYPE_ID")};
    def.updateTable = QStringLiteral("CONTACT_TYPE");
    def.recordName = QStringLiteral("contact title");
    def.generatorColumn = QStringLiteral("CONTACT_TYPE_ID");
    def.generator = QStringLiteral("GEN_CONTACT_TYPE_ID");
    def.live = true;
    def.columns << lookupColumn(QStringLiteral("CONTACT_TYPE_NAME"),
                                QStringLiteral("                                      Contact Description"),
                                300);
    def.orderings << OrderingDef{QStringLiteral("CONTACT_TYPE_NAME"), QStringLiteral("CONTACT_TYPE_NAME"),
                                 QStringLiteral("CONTACT_TYPE_NAME DESC")};
    def.initialOrder = 1;
    // This prompt replaces the default "Delete this record?" that TBaseFrm supplies to screens
    // built on it.
    def.deletePrompt = {QStringLiteral("Are you SURE you want to Delete this Contact Type?")};
    return def;
}
} // namespace

TContactTypeFrm::TContactTypeFrm()
{
    setObjectName(QStringLiteral("ContactTypeFrm"));
    setWindowTitle(QStringLiteral("Contact Types"));
    // The window gets a title bar only, with none of the usual window buttons, so it is left
    // through Close or through Escape, which setEscapeButton maps to Close.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(1008, 676);

    IB_Query1 = new Dataset(contactTypeQuery(), DM1 ? DM1->dbMain : nullptr, this);
    IB_Query1->setObjectName(QStringLiteral("IB_Query1"));

    auto* content = new QWidget(this);
    // The bar is 32 pixels high. closeAlignment keeps its default, so Close is placed only by the
    // bar's stretch.
    const LookupGrid g = buildLookupGrid(content, IB_Query1, 32);
    Panel1 = g.Panel1;
    IB_NavigationBar1 = g.IB_NavigationBar1;
    IB_UpdateBar1 = g.IB_UpdateBar1;
    BitBtn1 = g.BitBtn1;
    IB_Grid1 = g.IB_Grid1;
    connect(BitBtn1, &QPushButton::clicked, this, &TContactTypeFrm::BitBtn1Click);
    setEscapeButton(BitBtn1);
    // Only the name column is shown. CONTACT_TYPE_ID stays in the dataset but out of view.
    IB_Grid1->datasetModel()->setVisibleColumns({QStringLiteral("CONTACT_TYPE_NAME")});
    setWidget(content);

    // The query is opened first and the column settings applied second, so the settings act on the
    // columns of an open query.
    runGuarded([this] {
        IB_Query1->open();
        IB_Grid1->applyColumnSettings();
    });
}

void TContactTypeFrm::BitBtn1Click() { close(); }

void TContactTypeFrm::closeScreen()
{
    // Closing the screen closes its query along with it.
    IB_Query1->close();
}
