/*
 * Builds a master-detail editing dialog from an InfoPerRowConfig, with the master and detail
 * tables as its two datasets. The master dataset reads the whole lookup table and has a navigation
 * bar and a read-only name edit. The live detail dataset over the information table is tied to the
 * master row through its link column, and its key column is named for the generator. One line edit
 * per configured field is bound to the detail dataset and named "ed" plus the column, which is how
 * edit() finds it again. Both datasets open at the end of construction and close in leaveScreen.
 * The two subclasses only supply a configuration and a ShowModal that runs a stack instance
 * through execModal.
 */
#include "TInfoPerRowFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "EditorFrame.h"
#include "ModalRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TInfoPerRowFrm::TInfoPerRowFrm(const InfoPerRowConfig& c, QWidget* owner)
    : EditingDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(c.formName);
    setWindowTitle(c.caption);

    DatasetDef m;
    m.name = QStringLiteral("qMaster");
    // The master select has no where clause and fetches every row, so the navigation bar can move
    // across the whole lookup table.
    m.select = QStringLiteral("SELECT * FROM ") + c.masterTable;
    m.keyColumns = {c.masterKey};
    m.fetchAll = true;
    qMaster = new Dataset(m, DM1->dbMain, this);
    DatasetDef d;
    d.name = QStringLiteral("qDetail");
    d.select = QStringLiteral("SELECT * FROM ") + c.detailTable;
    d.keyColumns = {c.detailKey};
    // Only the detail dataset names an update table and a generator, so it is the only one of the
    // two that this dialog writes to.
    d.updateTable = c.detailTable;
    // The generator is named for the detail key column, e.g. GEN_SLO_ID for SLO_ID in the beat
    // configuration.
    d.generatorColumn = c.detailKey;
    d.generator = c.generator;
    d.live = true;
    qDetail = new Dataset(d, DM1->dbMain, this);
    // The link is given as a qualified detail column paired with the master key, e.g.
    // "SLO_INFO.SLO_BEAT_ID" with "BEAT_ID".
    qDetail->setMaster(qMaster, {{c.detailTable + QLatin1Char('.') + c.detailLink, c.masterKey}});

    auto* lay = new QVBoxLayout(this);
    Panel1 = addEditorPanel(*this, *lay, c.caption, btnClose);

    IB_NavigationBar1 = new DbNavigationBar(this);
    IB_NavigationBar1->setObjectName(QStringLiteral("IB_NavigationBar1"));
    IB_NavigationBar1->setDataset(qMaster);
    auto* top = new QFormLayout;
    edName = new DbLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->bind(qMaster, c.masterName);
    // Both the data link and the widget are made read-only, so the master's name cannot be changed
    // from this dialog.
    edName->link()->setReadOnly(true);
    edName->setReadOnly(true);
    top->addRow(IB_NavigationBar1);
    top->addRow(c.masterCaption, edName);
    lay->addLayout(top);

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(box);
    for (const auto& [column, caption] : c.fields) {
        auto* e = new DbLineEdit(box);
        // The name "ed" plus the column (e.g. "edSLO_NAME") is the key that edit() searches for.
        e->setObjectName(QStringLiteral("ed") + column);
        e->setMinimumWidth(360);
        e->bind(qDetail, column);
        form->addRow(caption, e);
        edits << e;
    }
    lay->addWidget(box);
    btnSaveChanges = addSaveButton(*this, *lay);
    // Opening waits until every editor is bound, so the first row fills the edits as soon as the
    // datasets open.
    qMaster->open();
    qDetail->open();
    if (!edits.isEmpty())
        edits.first()->setFocus(); // what is typed first goes into the first field
}

TInfoPerRowFrm::~TInfoPerRowFrm() = default;

DbLineEdit* TInfoPerRowFrm::edit(const QString& column) const
{
    // findChild gives nullptr when the column is not among the configured fields.
    return findChild<DbLineEdit*>(QStringLiteral("ed") + column);
}

void TInfoPerRowFrm::leaveScreen()
{
    // Closes in the reverse of the opening order, detail before master.
    qDetail->close();
    qMaster->close();
}

TSLOperBasicCarFrm::TSLOperBasicCarFrm(QWidget* owner)
    : TInfoPerRowFrm({QStringLiteral("SLOperBasicCarFrm"),
                      QStringLiteral("SLO Information per Beat"),
                      QStringLiteral("BEAT"),
                      QStringLiteral("BEAT_ID"),
                      QStringLiteral("BEAT_NAME"),
                      QStringLiteral("Beat Name"),
                      QStringLiteral("SLO_INFO"),
                      QStringLiteral("SLO_ID"),
                      QStringLiteral("SLO_BEAT_ID"),
                      QStringLiteral("GEN_SLO_ID"),
                      {{QStringLiteral("SLO_NAME"), QStringLiteral("SLO Name")},
                       {QStringLiteral("SLO_PHONE1"), QStringLiteral("SLO Office Phone #")},
                       {QStringLiteral("SLO_PHONE2"), QStringLiteral("SLO Cell Phone #")},
                       {QStringLiteral("SLO_FAX"), QStringLiteral("SLO Fax #")},
                       {QStringLiteral("SLO_EMAIL1"), QStringLiteral("SLO Email Address #1")},
                       {QStringLiteral("SLO_EMAIL2"), QStringLiteral("SLO Email Address #2")}}},
                     owner)
{
}

void TSLOperBasicCarFrm::ShowModal(QWidget* owner)
{
    // The form lives on the stack for the modal run only and is destroyed when ShowModal returns.
    TSLOperBasicCarFrm f(owner);
    execModal(f);
}

TDivisionInfoFrm::TDivisionInfoFrm(QWidget* owner)
    : TInfoPerRowFrm({QStringLiteral("DivisionInfoFrm"),
                      QStringLiteral("Division Information per Area"),
                      QStringLiteral("AREA"),
                      QStringLiteral("AREA_ID"),
                      QStringLiteral("AREA_NAME"),
                      QStringLiteral("Area Name"),
                      QStringLiteral("DIV_INFO"),
                      QStringLiteral("DIV_ID"),
                      QStringLiteral("DIV_AREA_ID"),
                      QStringLiteral("GEN_DIV_ID"),
                      {{QStringLiteral("DIV_NAME"), QStringLiteral("Division Full Name")},
                       {QStringLiteral("DIV_ADDR1"), QStringLiteral("Division Address")},
                       {QStringLiteral("DIV_CITY_ST_ZIP"), QStringLiteral("Division City, State, Zip")}}},
                     owner)
{
}

void TDivisionInfoFrm::ShowModal(QWidget* owner)
{
    TDivisionInfoFrm f(owner);
    execModal(f);
}
