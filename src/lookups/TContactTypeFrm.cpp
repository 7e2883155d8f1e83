#include "TContactTypeFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Guard.h"
#include "TluLookupFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
DatasetDef contactTypeQuery()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("SELECT * FROM CONTACT_TYPE");
    def.orderBy = QStringLiteral("CONTACT_TYPE_NAME");
    def.keyColumns = {QStringLiteral("CONTACT_TYPE_ID")};
    def.updateTable = QStringLiteral("CONTACT_TYPE");
    def.generatorColumn = QStringLiteral("CONTACT_TYPE_ID");
    def.generator = QStringLiteral("GEN_CONTACT_TYPE_ID");
    def.live = true;
    def.columns << lookupColumn(QStringLiteral("CONTACT_TYPE_NAME"),
                                QStringLiteral("                                      Contact Description"),
                                300);
    def.orderings << OrderingDef{QStringLiteral("CONTACT_TYPE_NAME"), QStringLiteral("CONTACT_TYPE_NAME"),
                                 QStringLiteral("CONTACT_TYPE_NAME DESC")};
    def.initialOrder = 1;
    def.deletePrompt = {QStringLiteral("Are you SURE you want to Delete this Contact Type?")};
    return def;
}
} // namespace

TContactTypeFrm::TContactTypeFrm()
{
    setObjectName(QStringLiteral("ContactTypeFrm"));
    setWindowTitle(QStringLiteral("Contact Types"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(1008, 676);

    IB_Query1 = new Dataset(contactTypeQuery(), DM1 ? DM1->dbMain : nullptr, this);
    IB_Query1->setObjectName(QStringLiteral("IB_Query1"));

    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel1 = new QFrame(content);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(32);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    IB_NavigationBar1 = new DbNavigationBar(Panel1);
    IB_NavigationBar1->setObjectName(QStringLiteral("IB_NavigationBar1"));
    IB_NavigationBar1->setDataset(IB_Query1);
    IB_UpdateBar1 = new DbUpdateBar(Panel1);
    IB_UpdateBar1->setObjectName(QStringLiteral("IB_UpdateBar1"));
    IB_UpdateBar1->setDataset(IB_Query1);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TContactTypeFrm::BitBtn1Click);
    bar->addWidget(IB_NavigationBar1);
    bar->addWidget(IB_UpdateBar1);
    bar->addStretch(1);
    bar->addWidget(BitBtn1);
    outer->addWidget(Panel1);
    IB_Grid1 = new DbGrid(content);
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setDataset(IB_Query1);
    IB_Grid1->datasetModel()->setVisibleColumns({QStringLiteral("CONTACT_TYPE_NAME")});
    outer->addWidget(IB_Grid1, 1);
    setWidget(content);

    runGuarded([this] {
        IB_Query1->open();
        IB_Grid1->applyColumnSettings();
    });
}

void TContactTypeFrm::BitBtn1Click() { close(); }

void TContactTypeFrm::closeScreen()
{
    // A row still being typed is saved rather than dropped.
    IB_Query1->checkBrowseMode();
    IB_Query1->close();
}
