/*
 * Builds the property screen's Violations page over its own qViolations dataset, tied to
 * DM1->qProperty as master through PROPERTY_ID, so the grid follows the current property. The
 * dataset is not opened in the constructor but in pageEntered. Adding or opening a violation runs
 * TViolationsFrm modally and then refreshes qViolations, so rows the dialog posted show in the
 * grid once it closes. The calculator button passes the current property's name and id to
 * TViolationCalculatorDlg.
 */
#include "TViolationsPage.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TViolationCalculatorDlg.h"
#include "TViolationsFrm.h"
#include "ViolationKit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each violation is joined to the descriptions of its type, planned action and police action; the
// joins are LEFT joins, so a violation whose code matches no row still appears, with that
// description blank. Writes, here only the delete, go to VIOLATIONS by VIOLATION_ID.
DatasetDef violationsDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qViolations");
    def.select = QStringLiteral(
        "SELECT V.*, T.DESCRIPTION AS V_TYPE_DESC, A.VIOLATION_ACTION_DESC AS ACTION_DESC,"
        " PA.VIOLATION_ACTION_DESC AS POLICE_ACTION_DESC FROM VIOLATIONS V"
        " LEFT JOIN VIOLATION_TYPES T ON T.VIOLATION_TYPE_ID = V.VIOLATION_TYPE"
        " LEFT JOIN VIOLATION_ACTIONS A ON A.VIOLATION_ACTION_ID = V.PLANNED_ACTION"
        " LEFT JOIN VIOLATION_POLICE_ACTIONS PA ON PA.VIOLATION_ACTION_ID = V.POLICE_ACTION");
    def.orderBy = QStringLiteral("V.VIOLATION_DATE DESC");
    def.keyColumns = {QStringLiteral("VIOLATION_ID")};
    def.updateTable = QStringLiteral("VIOLATIONS");
    def.recordName = QStringLiteral("violation");
    def.live = true; // for the delete button only: the grid is read-only
    def.fetchAll = true;
    // EVICTABLE is shown as a flag and VIOLATION_DATE as a date, through the same violations
    // helpers the dialogs use.
    def.columns = {violations::flagColumn(QStringLiteral("EVICTABLE")),
                   violations::dateColumn(QStringLiteral("VIOLATION_DATE"))};
    def.deletePrompt = {QStringLiteral(
        "Delete this Violation?  (This will delete all Violators, Notes, Document Paths, etc. for this "
        "Violation!  Once deleted, it cannot be retreived.)")};
    return def;
}

} // namespace

TViolationsPage::TViolationsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViolationsTab"));
    qViolations = new Dataset(violationsDef(), DM1->dbMain, this, DM1->datasets);
    // V.PROPERTY_ID is bound to the master's PROPERTY_ID, so the list holds only the current
    // property's violations and changes with it.
    qViolations->setMaster(DM1->qProperty, {{QStringLiteral("V.PROPERTY_ID"), QStringLiteral("PROPERTY_ID")}});

    auto* lay = new QVBoxLayout(this);
    auto* heading = pagekit::boldLabel(this, QStringLiteral("This is where you track Violations for this Property"),
                                       QStringLiteral("lblViolationsHeading"));
    // The heading is two points larger than the bold label's own font.
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 2);
    heading->setFont(f);
    lay->addWidget(heading);

    auto* top = new QHBoxLayout;
    BitBtn79 = pagekit::button(this, QStringLiteral("BitBtn79"), QStringLiteral("Add / Edit Violations for this Property"));
    SpeedButton6 = pagekit::button(this, QStringLiteral("SpeedButton6"), QStringLiteral("Violations Calculator"));
    top->addWidget(BitBtn79);
    top->addStretch(1);
    top->addWidget(SpeedButton6);
    lay->addLayout(top);

    auto* box = new QGroupBox(QStringLiteral("All Violations This Property"), this);
    box->setObjectName(QStringLiteral("GroupBox30"));
    auto* boxLay = new QVBoxLayout(box);
    boxLay->addWidget(pagekit::boldLabel(box, QStringLiteral("   Double-Click on a Violation      below to View/Edit it         "),
                                         QStringLiteral("lblViolationsHint")));
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(box, QStringLiteral("nbViolations"), qViolations));
    DbUpdateBar* ub = propbars::updateBar(box, QStringLiteral("ubViolations"), qViolations);
    // The bar offers Delete alone; adding and editing go through TViolationsFrm, and the grid
    // below is read-only.
    ub->setButtons(DbUpdateBar::Delete);
    bars->addWidget(ub);
    bars->addStretch(1);
    boxLay->addLayout(bars);
    IB_Grid13 = propbars::grid(box, QStringLiteral("IB_Grid13"), qViolations,
                               {{QStringLiteral("VIOLATION_DATE"), QStringLiteral("Violation Date"), 92, {}},
                                {QStringLiteral("APT_NUM"), QStringLiteral("Apt #"), 70, {}},
                                {QStringLiteral("CASE_NUM"), QStringLiteral("Case #"), 79, {}},
                                {QStringLiteral("REQUEST_PARTNER_NUM"), QStringLiteral("Request Partner #"), 110, {}},
                                {QStringLiteral("EVICTABLE"), QStringLiteral("Evictable"), 64, {}},
                                {QStringLiteral("V_TYPE_DESC"), QStringLiteral("Violation Type"), 136, {}},
                                {QStringLiteral("ACTION_DESC"), QStringLiteral("Planned Action"), 142, {}},
                                {QStringLiteral("POLICE_ACTION_DESC"), QStringLiteral("Police Action"), 150, {}}});
    IB_Grid13->setEditable(false);
    IB_Grid13->horizontalHeader()->setStretchLastSection(true);
    boxLay->addWidget(IB_Grid13, 1);
    lay->addWidget(box, 1);

    connect(BitBtn79, &QPushButton::clicked, this, guard([this] { BitBtn79Click(); }));
    connect(SpeedButton6, &QPushButton::clicked, this, guard([this] { SpeedButton6Click(); }));
    connect(IB_Grid13, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid13DblClick(); }));
}

void TViolationsPage::pageEntered()
{
    // The query first runs when the page is shown; later visits find it open and leave it as it
    // is.
    if (!qViolations->isOpen())
        qViolations->open();
}

void TViolationsPage::BitBtn79Click()
{
    Dataset* p = DM1->qProperty;
    // The property must be saved first, because the new violation takes its PROPERTY_ID; when
    // saveForDetail returns false, no dialog opens.
    if (!p->saveForDetail())
        return;
    TViolationsFrm frm;
    frm.NewViolation(p->asInt(QStringLiteral("PROPERTY_ID")), p->asString(QStringLiteral("PROPERTY_NAME")));
    execModal(frm);
    // Refreshed however the dialog was closed, because the dialog commits its posts itself and the
    // grid would otherwise show the old rows.
    qViolations->refresh();
}

void TViolationsPage::IB_Grid13DblClick()
{
    // With no current row there is no VIOLATION_ID to open, so the double-click does nothing.
    if (!pagekit::hasRow(qViolations))
        return;
    TViolationsFrm frm;
    // The dialog opens by violation id alone, so the property name shown on it is taken from the
    // current property.
    frm.setPropertyName(DM1->qProperty->asString(QStringLiteral("PROPERTY_NAME")));
    frm.OpenViolation(qViolations->asInt(QStringLiteral("VIOLATION_ID")));
    execModal(frm);
    qViolations->refresh();
}

void TViolationsPage::SpeedButton6Click()
{
    Dataset* p = DM1->qProperty;
    // Without a current property row, the calculator is not shown.
    if (!pagekit::hasRow(p))
        return;
    TViolationCalculatorDlg::ShowFor(p->asString(QStringLiteral("PROPERTY_NAME")), false,
                                     p->asInt(QStringLiteral("PROPERTY_ID")));
}
