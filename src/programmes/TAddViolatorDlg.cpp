/*
 * Builds a modal editor for one violator record, with every box bound to the qViolator query. The
 * resident-status combo is kept in step with the VIOLATOR_STATUS column by hand: a pick in the
 * combo is written into the row, and each scroll, cancel or open copies the row's status back into
 * the combo. NewViolator or OpenViolator must be called after construction to put a row under the
 * boxes, and both go through openOn, which reopens the query on one violator key. The lookup
 * button copies identity columns from a chosen earlier violator into the current row, and the
 * status-codes button edits the code list and refills the combo.
 */
#include "TAddViolatorDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TLcComboBox.h"
#include "TViolationLookupEditor.h"
#include "TViolatorLookupDlg.h"
#include "ViolationKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The status column has no bound box; the combo callback and the scroll hook read and write it
// under this name.
const QString kStatus = QStringLiteral("VIOLATOR_STATUS");

// The query is filtered by VIOLATOR_ID = :VID, so it holds only the violator whose key openOn
// binds; on insert the key column is filled from the named generator, and the living-there-now
// column is declared as a flag column for the check box to bind to.
DatasetDef violatorDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qViolator");
    def.select = QStringLiteral("SELECT * FROM VIOLATORS");
    def.where = QStringLiteral("VIOLATOR_ID = :VID");
    def.keyColumns = {QStringLiteral("VIOLATOR_ID")};
    def.generatorColumn = QStringLiteral("VIOLATOR_ID");
    def.generator = QStringLiteral("GEN_VIOLATION_ID");
    def.live = true;
    def.fetchAll = true;
    def.columns = {violations::flagColumn(QStringLiteral("VIOLATOR_LIVINGTHERENOW"))};
    return def;
}

} // namespace

TAddViolatorDlg::TAddViolatorDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AddViolatorDlg"));
    setWindowTitle(QStringLiteral("Violator for this Violation"));
    setModal(true);
    // The query needs the main database connection, so construction stops with an error when the
    // data module is absent.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qViolator = new Dataset(violatorDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(violations::headingPanel(this, QStringLiteral("Violator Information")));

    auto* box = new QGroupBox(QStringLiteral("Violator for this Violation"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(box);
    const auto label = [box](const QString& text) { return pagekit::label(box, text); };
    // Each call makes a line edit on the group box with the given object name, bound to the given
    // column of qViolator.
    const auto edit = [this, box](const char* name, const char* column) {
        return propbars::edit(box, QLatin1String(name), qViolator, QLatin1String(column));
    };
    g->addWidget(label(QStringLiteral("First Name")), 0, 0);
    g->addWidget(label(QStringLiteral("Middle Name")), 0, 1);
    g->addWidget(label(QStringLiteral("Last Name")), 0, 2);
    g->addWidget(edit("edFirstName", "VIOLATOR_FIRST_NAME"), 1, 0);
    g->addWidget(edit("edMiddleName", "VIOLATOR_MIDDLE_NAME"), 1, 1);
    g->addWidget(edit("edLastName", "VIOLATOR_LAST_NAME"), 1, 2);
    g->addWidget(label(QStringLiteral("ID 1")), 2, 0);
    g->addWidget(label(QStringLiteral("ID 2")), 2, 1);
    g->addWidget(label(QStringLiteral("Date of Birth")), 2, 2);
    g->addWidget(edit("edID1", "VIOLATOR_ID1"), 3, 0);
    g->addWidget(edit("edID2", "VIOLATOR_ID2"), 3, 1);
    g->addWidget(propbars::dateEdit(box, QStringLiteral("edDOB"), qViolator, QStringLiteral("VIOLATOR_DOB")), 3, 2);

    cbResidentStatus_Violator = new TLcComboBox(box);
    cbResidentStatus_Violator->setObjectName(QStringLiteral("cbResidentStatus_Violator"));
    // A pick in the combo is copied into the row's status column, with the Loading flag handed
    // over as it stands, and the copy runs through runGuarded.
    cbResidentStatus_Violator->OnChange = [this](QObject*) {
        runGuarded([this] { violations::comboToRow(cbResidentStatus_Violator, qViolator, kStatus, Loading); });
    };
    btnResidentStatus = pagekit::button(box, QStringLiteral("btnResidentStatus"), QStringLiteral("Resident Status Codes"));
    auto* living = new DbCheckBox(box);
    living->setObjectName(QStringLiteral("cbLivingThereNow"));
    living->setText(QStringLiteral("Living There Now?"));
    living->bind(qViolator, QStringLiteral("VIOLATOR_LIVINGTHERENOW"));
    g->addWidget(label(QStringLiteral("Violator Resident Status")), 4, 0, 1, 2);
    g->addWidget(cbResidentStatus_Violator, 5, 0);
    g->addWidget(btnResidentStatus, 5, 1);
    g->addWidget(living, 5, 2);
    g->addWidget(label(QStringLiteral("Comments on this Violator")), 6, 0, 1, 3);
    g->addWidget(edit("edComment", "VIOLATOR_COMMENT"), 7, 0, 1, 3);
    lay->addWidget(box);

    auto* buttons = new QHBoxLayout;
    btnViolatorLookup = pagekit::button(this, QStringLiteral("btnViolatorLookup"), QStringLiteral("Violator Lookup"));
    btnCancel = pagekit::button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel, Do NOT Save"));
    btnExit = pagekit::button(this, QStringLiteral("btnExit"), QStringLiteral("Exit"));
    // Only Exit stays a default button, so Enter in a box triggers the save and never the lookup,
    // cancel or status-codes button.
    for (QPushButton* b : {btnViolatorLookup, btnCancel, btnResidentStatus})
        b->setAutoDefault(false);
    btnExit->setDefault(true);
    buttons->addWidget(btnViolatorLookup);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);

    // The base dialog is given Exit as its save button and Cancel as its discard button; neither
    // gets a clicked connection here.
    setSaveButton(btnExit);
    setDiscardButton(btnCancel);
    connect(btnResidentStatus, &QPushButton::clicked, this, guard([this] { btnResidentStatusClick(); }));
    connect(btnViolatorLookup, &QPushButton::clicked, this, guard([this] { btnViolatorLookupClick(); }));
    // Whenever the query moves to a row, that row's stored status is shown in the combo.
    qViolator->afterScroll += [this](Dataset& ds) {
        violations::rowToCombo(cbResidentStatus_Violator, &ds, kStatus, Loading);
    };
    // A cancelled change runs the same scroll hook, so the combo goes back to the stored status as
    // well.
    qViolator->afterCancel += [this](Dataset& ds) { qViolator->afterScroll(ds); };
    // The combo is filled before any row is opened, so the first status copy in openOn finds its
    // codes already loaded.
    LoadResidentStatus();
}

void TAddViolatorDlg::LoadResidentStatus()
{
    violations::refillCombo(cbResidentStatus_Violator, QStringLiteral("SELECT * FROM RESIDENT_STATUS"), Loading);
}

void TAddViolatorDlg::openOn(int violatorId)
{
    // Closing first lets the new :VID value take effect when the query is opened again.
    qViolator->close();
    qViolator->setParam(QStringLiteral("VID"), violatorId);
    qViolator->open();
    // The scroll hook is called by hand so the combo follows the row just opened.
    qViolator->afterScroll(*qViolator);
}

void TAddViolatorDlg::NewViolator(int violationId)
{
    // Reopens on key -1 so the insert below is made on a freshly opened query and not next to the
    // violator shown before.
    openOn(-1);
    qViolator->insert();
    qViolator->setValue(QStringLiteral("VIOLATION_ID"), violationId);
    // Text columns get empty strings rather than being left unset.
    for (const char* column : {"VIOLATOR_FIRST_NAME", "VIOLATOR_MIDDLE_NAME", "VIOLATOR_LAST_NAME", "VIOLATOR_COMMENT"})
        qViolator->setValue(QLatin1String(column), QString(""));
    qViolator->setValue(kStatus, 0);
    qViolator->setValue(QStringLiteral("VIOLATOR_LIVINGTHERENOW"), 1);
    // Puts status 0 into the combo for the new row.
    qViolator->afterScroll(*qViolator);
}

void TAddViolatorDlg::OpenViolator(int violatorId) { openOn(violatorId); }


void TAddViolatorDlg::btnResidentStatusClick()
{
    TViolationLookupEditor::show(TViolationLookupEditor::ResidentStatus, this);
    // Refills the combo once the code editor closes, so codes added or renamed there can be picked
    // at once.
    LoadResidentStatus();
}

void TAddViolatorDlg::btnViolatorLookupClick()
{
    TViolatorLookupDlg lookup(this);
    lookup.PropertyID = PropertyID;
    lookup.RefreshList();
    // Any result other than Accepted, such as closing the lookup, changes nothing.
    if (execModal(lookup) != QDialog::Accepted)
        return;
    Dataset* found = lookup.qLookup;
    // Nothing found copies nothing: names already typed stay.
    if (!found->isOpen() || found->row() < 0)
        return;
    // Text still in the boxes is written into the row first, so the copied values are not replaced
    // by it afterwards and the comment typed so far is kept.
    qViolator->flushEditors();
    // edit() is called only when the query is not already editing, so a new violator still being
    // inserted keeps its pending change.
    if (!qViolator->isEditing())
        qViolator->edit();
    // Six columns are copied; comment, status and living-there-now keep their current values.
    for (const char* column : {"VIOLATOR_FIRST_NAME", "VIOLATOR_LAST_NAME", "VIOLATOR_MIDDLE_NAME", "VIOLATOR_ID1",
                               "VIOLATOR_ID2", "VIOLATOR_DOB"})
        qViolator->setValue(QLatin1String(column), found->value(QLatin1String(column)));
}
