/*
 * Edits one violation of a property together with its violators, notes and document links.
 * qViolation holds the single violation row keyed by :VID, and the three detail lists are reopened
 * with the same key whenever the violation is opened or a detail dialog closes. Three combos
 * mirror code columns of the row: afterScroll pushes values into them and their OnChange writes
 * back, both through the shared Loading flag. Before a detail dialog runs, the violation's pending
 * edit is settled through postViolation; lookup editors are followed by a refill of their combo.
 * Required fields only warn on post but stop saveStep.
 */
#include "TViolationsFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TAddViolatorDlg.h"
#include "TViolationCalculatorDlg.h"
#include "TLcComboBox.h"
#include "TViolationDocsDlg.h"
#include "TViolationLookupEditor.h"
#include "TViolationNoteDlg.h"
#include "UiService.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Key column of the violation; also used to read the key passed to the detail lists.
const QString kId = QStringLiteral("VIOLATION_ID");

// No generator is set here; NewViolation writes the key from GEN_VIOLATION_ID itself.
DatasetDef violationDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qViolation");
    def.select = QStringLiteral("SELECT * FROM VIOLATIONS");
    def.where = QStringLiteral("VIOLATION_ID = :VID");
    def.keyColumns = {kId};
    def.updateTable = QStringLiteral("VIOLATIONS");
    def.recordName = QStringLiteral("violation");
    def.live = true;
    def.fetchAll = true;
    def.columns = {violations::flagColumn(QStringLiteral("EVICTABLE"))};
    return def;
}

DatasetDef violatorsDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qViolators");
    // LEFT JOIN keeps violators with no matching status row; their status description column is
    // then empty.
    def.select = QStringLiteral("SELECT V.*, RS.DESCRIPTION AS V_VIO_STATUS_DESC FROM VIOLATORS V"
                                " LEFT JOIN RESIDENT_STATUS RS ON RS.RESIDENT_STATUS_ID = V.VIOLATOR_STATUS");
    def.where = QStringLiteral("V.VIOLATION_ID = :VID");
    def.orderBy = QStringLiteral("V.VIOLATOR_ID");
    def.keyColumns = {QStringLiteral("VIOLATOR_ID")};
    def.updateTable = QStringLiteral("VIOLATORS");
    def.recordName = QStringLiteral("violator");
    def.live = true;
    def.fetchAll = true;
    def.columns = {violations::flagColumn(QStringLiteral("VIOLATOR_LIVINGTHERENOW")),
                   violations::dateColumn(QStringLiteral("VIOLATOR_DOB"))};
    def.deletePrompt = {QStringLiteral("Delete this Violator?")};
    return def;
}

DatasetDef notesDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qActions");
    def.select = QStringLiteral("SELECT * FROM GEN_NOTES");
    // Source table 6 is also what TViolationNoteDlg stamps on new notes, so notes made there land
    // in this list.
    def.where = QStringLiteral("SOURCE_TABLE = 6 AND SOURCE_KEY = :VID");
    def.orderBy = QStringLiteral("NOTES_ID");
    def.keyColumns = {QStringLiteral("NOTES_ID")};
    def.updateTable = QStringLiteral("GEN_NOTES");
    def.recordName = QStringLiteral("note");
    def.live = true;
    def.fetchAll = true;
    def.columns = {pagekit::noteDoneColumn(), violations::dateColumn(QStringLiteral("ENTERED_DATE")),
                   violations::dateColumn(QStringLiteral("NOTES_FOLLOW_UP_DATE"))};
    def.deletePrompt = {QStringLiteral("Delete this Note?")};
    return def;
}

DatasetDef documentsDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qDocuments");
    def.select = QStringLiteral("SELECT CPTED_DOCUMENT_PATHS_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY,"
                                " INSPECTION_ID, DOCUMENT_PATH, DOCUMENT_TITLE, DOCUMENT_BY, DOCUMENT_DATE"
                                " FROM CPTED_DOCUMENT_PATHS");
    // Matches the 6 stamped by TViolationDocsDlg::NewDocument.
    def.where = QStringLiteral("DOCUMENT_SOURCE_TABLE = 6 AND DOCUMENT_SOURCE_KEY = :VID");
    def.orderBy = QStringLiteral("CPTED_DOCUMENT_PATHS_ID");
    def.keyColumns = {QStringLiteral("CPTED_DOCUMENT_PATHS_ID")};
    def.updateTable = QStringLiteral("CPTED_DOCUMENT_PATHS");
    def.recordName = QStringLiteral("document");
    def.live = true;
    def.fetchAll = true;
    def.deletePrompt = {QStringLiteral("Delete this Document Path?")};
    return def;
}

// A detail page: hint, grid, the two bars (delete only) and an add button.
struct DetailPage {
    QWidget* page;
    QVBoxLayout* lay;
    QHBoxLayout* bottom;
};

// The grid is moved onto the new page and made read-only; editing happens in the detail dialogs
// opened by double-click. The returned layouts let the caller add widgets afterwards.
DetailPage detailPage(QWidget* parent, const QString& hint, const QString& name, DbGrid* grid, Dataset* ds)
{
    auto* page = new QWidget(parent);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(pagekit::boldLabel(page, hint));
    grid->setParent(page);
    grid->setEditable(false);
    lay->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(propbars::navigationBar(page, QStringLiteral("nb") + name, ds));
    DbUpdateBar* ub = propbars::updateBar(page, QStringLiteral("ub") + name, ds);
    // Delete is the only update action offered; adding goes through the page's own button and
    // dialog.
    ub->setButtons(DbUpdateBar::Delete);
    bottom->addWidget(ub);
    bottom->addStretch(1);
    lay->addLayout(bottom);
    return {page, lay, bottom};
}

// Closed before the key changes so the new :VID is used on reopen.
void reopenDetail(Dataset* list, int violationId)
{
    list->close();
    list->setParam(QStringLiteral("VID"), violationId);
    list->open();
}

// A violator, note or document dialog over the saved violation; its list is
// read again afterwards.
template <class Dialog, class Start>
void showDetail(TViolationsFrm* frm, Dataset* list, Start start)
{
    // The dialog lives on the stack and is shown modally, so it is destroyed when this function
    // returns.
    Dialog dlg(frm);
    start(dlg);
    execModal(dlg);
    // Reopened with the violation's current key, so rows saved by the dialog appear in the list.
    reopenDetail(list, frm->qViolation->asInt(kId));
}

} // namespace

TViolationsFrm::TViolationsFrm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ViolationsFrm"));
    setWindowTitle(QStringLiteral("Violation for this Property"));
    setModal(true);
    // All four queries run on DM1's main database, so the form cannot be built without it.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qViolation = new Dataset(violationDef(), DM1->dbMain, this);
    qViolators = new Dataset(violatorsDef(), DM1->dbMain, this);
    qActions = new Dataset(notesDef(), DM1->dbMain, this);
    qDocuments = new Dataset(documentsDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(violations::headingPanel(this, QStringLiteral("Violation Information for this Property")));

    auto* fields = new QWidget(this);
    buildFields(fields);
    lay->addWidget(fields);
    lay->addWidget(buildPages(), 1);

    // Loading is passed in so the combos' OnChange handlers can tell these programmatic updates
    // from user choices.
    qViolation->afterScroll += [this](Dataset& ds) {
        violations::rowToCombo(cbTypes, &ds, QStringLiteral("VIOLATION_TYPE"), Loading);
        violations::rowToCombo(cbActions, &ds, QStringLiteral("PLANNED_ACTION"), Loading);
        violations::rowToCombo(cbPoliceActions, &ds, QStringLiteral("POLICE_ACTION"), Loading);
    };
    // After a cancel the row's restored codes are pushed into the combos again, so they do not
    // keep the dropped choice.
    qViolation->afterCancel += [this](Dataset& ds) { qViolation->afterScroll(ds); };
    // The check only warns here: a post from the bars or a dialog still saves.
    qViolation->beforePost += [this](Dataset&) { CheckRequiredFields(); };

    // Filled after buildFields, because the combos they fill are created there.
    LoadViolationTypes();
    LoadPlannedActions();
    LoadPoliceActions();
    resize(1000, 720);
}

void TViolationsFrm::buildFields(QWidget* box)
{
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    const auto label = [box](const QString& text) { return pagekit::label(box, text); };
    const auto edit = [this, box](const char* name, const char* column) {
        return propbars::edit(box, QLatin1String(name), qViolation, QLatin1String(column));
    };
    const auto date = [this, box](const char* name, const char* column) {
        return propbars::dateEdit(box, QLatin1String(name), qViolation, QLatin1String(column));
    };
    // The lambda captures the Loading member by reference; it belongs to the form, so it outlives
    // every combo built here.
    const auto combo = [this, box](const char* name, const QString& column, bool& loading) {
        auto* c = new TLcComboBox(box);
        c->setObjectName(QLatin1String(name));
        // Errors while writing the choice to the row are caught by runGuarded rather than escaping
        // the change handler.
        c->OnChange = [this, c, column, &loading](QObject*) {
            runGuarded([&] { violations::comboToRow(c, qViolation, column, loading); });
        };
        return c;
    };

    lbPropertyName = pagekit::boldLabel(box, QString(), QStringLiteral("lbPropertyName"));
    QFont f = lbPropertyName->font();
    // The property name is shown two points larger than the label font.
    f.setPointSize(f.pointSize() + 2);
    lbPropertyName->setFont(f);
    g->addWidget(label(QStringLiteral("Property Name")), 0, 0);
    g->addWidget(lbPropertyName, 0, 1, 1, 5);

    cbTypes = combo("cbTypes", QStringLiteral("VIOLATION_TYPE"), Loading);
    cbActions = combo("cbActions", QStringLiteral("PLANNED_ACTION"), Loading);
    cbPoliceActions = combo("cbPoliceActions", QStringLiteral("POLICE_ACTION"), Loading);
    // Puts the combo and its editor button on one row and returns both, so the caller can place
    // the row and connect the button.
    const auto withEditor = [box](TLcComboBox* c, const char* name, const char* text) {
        auto* row = new QHBoxLayout;
        row->addWidget(c, 1);
        auto* b = pagekit::button(box, QLatin1String(name), QLatin1String(text));
        row->addWidget(b);
        return std::make_pair(row, b);
    };
    auto [typeRow, sb1] = withEditor(cbTypes, "SpeedButton1", "Edit Violation Types");
    auto [actionRow, sb2] = withEditor(cbActions, "SpeedButton2", "Edit Planned Actions");
    auto [policeRow, sb8] = withEditor(cbPoliceActions, "SpeedButton8", "Edit Police Actions");

    // Left: identity and kind; middle: contact dates; right: lease and eviction.
    g->addWidget(label(QStringLiteral("Apartment #")), 1, 0);
    g->addWidget(edit("edAptNum", "APT_NUM"), 1, 1);
    g->addWidget(label(QStringLiteral("Case #")), 2, 0);
    g->addWidget(edit("edCaseNum", "CASE_NUM"), 2, 1);
    g->addWidget(label(QStringLiteral("Request Partner #")), 3, 0);
    g->addWidget(edit("edRequestPartnerNum", "REQUEST_PARTNER_NUM"), 3, 1);
    g->addWidget(label(QStringLiteral("Violation Type")), 4, 0);
    g->addLayout(typeRow, 4, 1);
    g->addWidget(label(QStringLiteral("Planned Action")), 5, 0);
    g->addLayout(actionRow, 5, 1);
    g->addWidget(label(QStringLiteral("Police Action")), 6, 0);
    g->addLayout(policeRow, 6, 1);

    g->addWidget(label(QStringLiteral("Date of Violation")), 1, 2);
    g->addWidget(date("edViolationDate", "VIOLATION_DATE"), 1, 3);
    g->addWidget(label(QStringLiteral("Manager Contacted")), 2, 2);
    g->addWidget(date("edMgrContactDate", "MGR_CONTACT_DATE"), 2, 3);
    g->addWidget(label(QStringLiteral("Contacted by")), 3, 2);
    g->addWidget(edit("edMgrContactBy", "MGR_CONTACT_BY"), 3, 3);
    g->addWidget(label(QStringLiteral("Notice Letter Sent")), 4, 2);
    g->addWidget(date("edNoticeLetterDate", "NOTICE_LETTER_DATE"), 4, 3);
    g->addWidget(label(QStringLiteral("Action Plan Sent")), 5, 2);
    g->addWidget(date("edActionPlanSent", "ACTION_PLAN_SENT"), 5, 3);
    g->addWidget(label(QStringLiteral("Action Plan Received")), 6, 2);
    g->addWidget(date("edActionPlanReceived", "ACTION_PLAN_RECEIVED"), 6, 3);

    g->addWidget(label(QStringLiteral("Lease Begin Date")), 1, 4);
    g->addWidget(date("edLeaseBeginDate", "LEASE_BEGIN_DATE"), 1, 5);
    g->addWidget(label(QStringLiteral("Lease End Date")), 2, 4);
    g->addWidget(date("edLeaseEndDate", "LEASE_END_DATE"), 2, 5);
    g->addWidget(label(QStringLiteral("Eviction Date")), 3, 4);
    g->addWidget(date("edEvictionDate", "EVICTION_DATE"), 3, 5);
    auto* evictable = new DbCheckBox(box);
    evictable->setObjectName(QStringLiteral("cbEvictable"));
    evictable->setText(QStringLiteral("Evictable?"));
    evictable->bind(qViolation, QStringLiteral("EVICTABLE"));
    g->addWidget(evictable, 4, 5);
    g->addWidget(label(QStringLiteral("Eviction Comments / Details")), 5, 4, 1, 2);
    g->addWidget(edit("edEvictionExplanation", "EVICTION_EXPLANATION"), 6, 4, 1, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);

    auto* buttons = new QHBoxLayout;
    SpeedButton6 = pagekit::button(box, QStringLiteral("SpeedButton6"), QStringLiteral("Violations Calculator "));
    SpeedButton4 = pagekit::button(box, QStringLiteral("SpeedButton4"), QStringLiteral("Print Violation Letters"));
    auto* printOne = pagekit::button(box, QStringLiteral("btnPrintViolation"), QStringLiteral("Print This Violation    "));
    printOne->setEnabled(false); // no print of one violation yet
    BitBtn1 = pagekit::button(box, QStringLiteral("BitBtn1"), QStringLiteral("Save Changes, Stay"));
    // Its click fills placeholders into empty required fields and saves, as done in
    // btnCancelClick.
    btnCancel = pagekit::button(box, QStringLiteral("btnCancel"), QStringLiteral("Fill in Empty Required Fields to Exit"));
    btnOK = pagekit::button(box, QStringLiteral("btnOK"), QStringLiteral("Close"));
    for (QPushButton* b : {SpeedButton6, SpeedButton4, printOne})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, btnCancel, btnOK})
        buttons->addWidget(b);
    g->addLayout(buttons, 7, 0, 1, 6);

    connect(sb1, &QPushButton::clicked, this, guard([this] { SpeedButton1Click(); }));
    connect(sb2, &QPushButton::clicked, this, guard([this] { SpeedButton2Click(); }));
    connect(sb8, &QPushButton::clicked, this, guard([this] { SpeedButton8Click(); }));
    connect(SpeedButton6, &QPushButton::clicked, this, guard([this] { SpeedButton6Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, guard([this] { SpeedButton4Click(); }));
    connect(btnCancel, &QPushButton::clicked, this, guard([this] { btnCancelClick(); }));
    // Closing and save-and-stay are left to EditingDialog; only the other buttons get handlers
    // here.
    setCloseButton(btnOK);
    setSaveAndStayButton(BitBtn1);
}

QWidget* TViolationsFrm::buildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // A minimum tab width keeps the three tab labels from being squeezed.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 150px; }"));

    IB_Grid1 = propbars::grid(this, QStringLiteral("IB_Grid1"), qViolators,
                              {{QStringLiteral("VIOLATOR_FIRST_NAME"), QStringLiteral("First Name"), 110, {}},
                               {QStringLiteral("VIOLATOR_MIDDLE_NAME"), QStringLiteral("Middle Name"), 100, {}},
                               {QStringLiteral("VIOLATOR_LAST_NAME"), QStringLiteral("Last Name"), 120, {}},
                               {QStringLiteral("V_VIO_STATUS_DESC"), QStringLiteral("Resident Status"), 121, {}},
                               {QStringLiteral("VIOLATOR_LIVINGTHERENOW"), QStringLiteral("Living There Now"), 99, {}},
                               {QStringLiteral("VIOLATOR_ID1"), QStringLiteral("ID 1"), 96, {}},
                               {QStringLiteral("VIOLATOR_ID2"), QStringLiteral("ID 2"), 97, {}},
                               {QStringLiteral("VIOLATOR_DOB"), QStringLiteral("DOB"), 67, {}},
                               {QStringLiteral("VIOLATOR_COMMENT"), QStringLiteral("Comment"), 189, {}}});
    // Hint text, name prefix for the bars ("nbViolators", "ubViolators"), grid and query for the
    // violators page.
    DetailPage violators = detailPage(PageControl1, QStringLiteral("      Double-Click on a Violator to View / Edit        "),
                                      QStringLiteral("Violators"), IB_Grid1, qViolators);
    auto* addViolator = pagekit::button(violators.page, QStringLiteral("btnAddViolator"), QStringLiteral("Add a New Violator"));
    violators.bottom->addWidget(addViolator);
    PageControl1->addTab(violators.page, QStringLiteral("Violators"));

    IB_Grid2 = propbars::grid(this, QStringLiteral("IB_Grid2"), qActions,
                              {{QStringLiteral("ENTERED_DATE"), QStringLiteral("Date Entered"), 91, {}},
                               {QStringLiteral("NOTE_TITLE"), QStringLiteral("Note Title"), 292, {}},
                               {QStringLiteral("NOTES_FOLLOW_UP_DATE"), QStringLiteral("Follow-up Date"), 119, {}},
                               {QStringLiteral("NOTES_ITEM_DONE"), QStringLiteral("Done?"), 68, {}}});
    DetailPage notes = detailPage(PageControl1, QStringLiteral("       Double-Click on a Note to View / Edit     "),
                                  QStringLiteral("Actions"), IB_Grid2, qActions);
    auto* memo = new DbMemo(notes.page);
    memo->setObjectName(QStringLiteral("memCurrentNote"));
    memo->bind(qActions, QStringLiteral("NOTE"));
    memo->link()->setReadOnly(true); // edited in the note dialog
    memo->setReadOnly(true);
    memo->setMaximumHeight(70);
    // The bottom bar is the last layout item: with hint, grid and bottom (count 3) the label goes
    // in at 2, then with count 4 the memo goes in at 3, giving hint, grid, label, memo, bottom.
    notes.lay->insertWidget(notes.lay->count() - 1, pagekit::boldLabel(notes.page, QStringLiteral("Currently Highlighted Note ")));
    notes.lay->insertWidget(notes.lay->count() - 1, memo);
    auto* addNote = pagekit::button(notes.page, QStringLiteral("btnAddAction"), QStringLiteral("Add a New Note"));
    notes.bottom->addWidget(addNote);
    PageControl1->addTab(notes.page, QStringLiteral("Notes"));

    IB_Grid9 = propbars::grid(this, QStringLiteral("IB_Grid9"), qDocuments,
                              {{QStringLiteral("DOCUMENT_BY"), QStringLiteral("Stored By"), 78, {}},
                               {QStringLiteral("DOCUMENT_DATE"), QStringLiteral("Date Stored"), 116, {}},
                               {QStringLiteral("DOCUMENT_TITLE"), QStringLiteral("Document Title"), 280, {}},
                               {QStringLiteral("DOCUMENT_PATH"), QStringLiteral("Document Path"), 300, {}}});
    // The last column, the path, takes up any spare width.
    IB_Grid9->horizontalHeader()->setStretchLastSection(true);
    DetailPage docs = detailPage(PageControl1, QStringLiteral("          Double-Click on a Document to View / Edit     "),
                                 QStringLiteral("Documents"), IB_Grid9, qDocuments);
    auto* addDoc = pagekit::button(docs.page, QStringLiteral("btnNewViolation"), QStringLiteral("Add a New Document"));
    docs.bottom->addWidget(addDoc);
    PageControl1->addTab(docs.page, QStringLiteral("Documents"));

    connect(addViolator, &QPushButton::clicked, this, guard([this] { btnAddViolatorClick(); }));
    // Double-clicks open the row in its dialog, except on the documents grid, which opens the
    // stored file.
    connect(IB_Grid1, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid1CellDblClick(); }));
    connect(addNote, &QPushButton::clicked, this, guard([this] { btnAddActionClick(); }));
    connect(IB_Grid2, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid2CellDblClick(); }));
    connect(addDoc, &QPushButton::clicked, this, guard([this] { btnNewViolationClick(); }));
    connect(IB_Grid9, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid9DblClick(); }));
    return PageControl1;
}

int TViolationsFrm::NextViolationID()
{
    // The generator value is narrowed to int for the key column.
    return int(Dataset::nextGeneratorValue(*DM1->dbMain, QStringLiteral("GEN_VIOLATION_ID")));
}

void TViolationsFrm::setPropertyName(const QString& name) { lbPropertyName->setText(name); }

int TViolationsFrm::violationId() const { return qViolation->asInt(kId); }

void TViolationsFrm::NewViolation(int propertyId, const QString& propertyName)
{
    qViolation->close();
    // Opening on key -1 gives the insert a fresh start instead of a stored violation.
    qViolation->setParam(QStringLiteral("VID"), -1);
    qViolation->open();
    qViolation->insert();
    // The key is taken now, before any save, so detail dialogs can link to this violation straight
    // away.
    qViolation->setValue(kId, NextViolationID());
    qViolation->setValue(QStringLiteral("PROPERTY_ID"), propertyId);
    // Code columns start at 0 and EVICTABLE at 0; the combos are then set from these values.
    qViolation->setValue(QStringLiteral("VIOLATION_TYPE"), 0);
    qViolation->setValue(QStringLiteral("PLANNED_ACTION"), 0);
    qViolation->setValue(QStringLiteral("EVICTABLE"), 0);
    // The afterScroll handlers are run by hand so the three combos show the new row's codes.
    qViolation->afterScroll(*qViolation);
    setPropertyName(propertyName);
}

void TViolationsFrm::OpenViolation(int id)
{
    qViolation->close();
    qViolation->setParam(QStringLiteral("VID"), id);
    qViolation->open();
    // Unlike NewViolation, opening a stored violation also loads its three detail lists.
    openDetails();
}

void TViolationsFrm::openDetails()
{
    // Each list is reopened on the key of the row now in qViolation.
    for (Dataset* d : {qViolators, qActions, qDocuments})
        reopenDetail(d, violationId());
}

void TViolationsFrm::LoadViolationTypes()
{
    // Loading is passed so the refill is not taken as a user change.
    violations::refillCombo(cbTypes, QStringLiteral("SELECT * FROM VIOLATION_TYPES\n  ORDER BY DESCRIPTION"), Loading);
}

void TViolationsFrm::LoadPlannedActions()
{
    violations::refillCombo(cbActions, QStringLiteral("SELECT * FROM VIOLATION_ACTIONS\n  ORDER BY VIOLATION_ACTION_DESC "),
                            Loading);
}

void TViolationsFrm::LoadPoliceActions()
{
    violations::refillCombo(cbPoliceActions,
                            QStringLiteral("SELECT * FROM VIOLATION_POLICE_ACTIONS\n  ORDER BY VIOLATION_ACTION_DESC "),
                            Loading);
}

bool TViolationsFrm::CheckRequiredFields()
{
    // Flushes the editors first so values still in the editors are checked as part of the row.
    qViolation->flushEditors();
    const QString missing = missingRequiredFields();
    RequiredFieldsOK = missing.isEmpty();
    if (!RequiredFieldsOK)
        ui().message(missing);
    return RequiredFieldsOK;
}

QString TViolationsFrm::missingRequiredFields() const
{
    // Columns checked in this order; the display names go into the message.
    static const std::pair<const char*, const char*> kRequired[] = {
        {"CASE_NUM", "Case Number"},
        {"APT_NUM", "Apartment Number"},
        {"VIOLATION_DATE", "Violation Date"},
        {"MGR_CONTACT_DATE", "Manager Contact Date"},
        {"MGR_CONTACT_BY", "Manager Contact By"},
        {"NOTICE_LETTER_DATE", "Notice Letter Date"},
    };
    QStringList missing;
    for (const auto& [column, name] : kRequired)
        if (qViolation->asString(QLatin1String(column)).isEmpty())
            missing << QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
    // An empty result means every required field has a value.
    if (missing.isEmpty())
        return {};
    return QStringLiteral("These fields must be filled in: ") + missing.join(QStringLiteral(", "));
}

bool TViolationsFrm::postViolation()
{
    // A closed query has no row to post, and callers then skip their dialog.
    if (!qViolation->isOpen())
        return false;
    qViolation->flushEditors();
    qViolation->checkBrowseMode();
    // Returns true whenever the query was open, not whether checkBrowseMode saved anything.
    return true;
}

void TViolationsFrm::saveStep()
{
    qViolation->flushEditors();
    const QString missing = missingRequiredFields();
    RequiredFieldsOK = missing.isEmpty();
    // Unlike beforePost, which only warns, this stops the save with the missing-field list.
    if (!RequiredFieldsOK)
        throw AppError(missing);
    postViolation();
}

void TViolationsFrm::btnCancelClick()
{
    // Needs an open query with a current row; otherwise nothing is filled or saved.
    if (!qViolation->isOpen() || qViolation->row() < 0)
        return;
    qViolation->flushEditors();
    // Enters edit mode only if not already editing, so a pending change is kept.
    if (!qViolation->isEditing())
        qViolation->edit();
    // Text columns get "---" and the date columns the current time, so the six checked fields are
    // all filled before the post.
    for (const char* column : {"CASE_NUM", "APT_NUM", "MGR_CONTACT_BY"})
        if (qViolation->asString(QLatin1String(column)).isEmpty())
            qViolation->setValue(QLatin1String(column), QStringLiteral("---"));
    const QDateTime now = QDateTime::currentDateTime();
    for (const char* column : {"VIOLATION_DATE", "MGR_CONTACT_DATE", "NOTICE_LETTER_DATE"})
        if (qViolation->isNull(QLatin1String(column)))
            qViolation->setValue(QLatin1String(column), now);
    // beforePost still runs CheckRequiredFields; with the placeholders in place it has nothing to
    // report.
    qViolation->post();
    markSaved();
}

void TViolationsFrm::SpeedButton1Click()
{
    // The editor runs modally, so the reload below picks up its changes.
    TViolationLookupEditor::show(TViolationLookupEditor::ViolationTypes, this);
    LoadViolationTypes();
}

void TViolationsFrm::SpeedButton2Click()
{
    TViolationLookupEditor::show(TViolationLookupEditor::PlannedActions, this);
    LoadPlannedActions();
}

void TViolationsFrm::SpeedButton8Click()
{
    TViolationLookupEditor::show(TViolationLookupEditor::PoliceActions, this);
    LoadPoliceActions();
}

void TViolationsFrm::SpeedButton6Click()
{
    // false limits the calculator to one property, the violation's PROPERTY_ID, with the shown
    // property name in its name box.
    TViolationCalculatorDlg::ShowFor(lbPropertyName->text(), false,
                                     qViolation->asInt(QStringLiteral("PROPERTY_ID")));
}

void TViolationsFrm::btnAddViolatorClick()
{
    // The violation's pending edit is settled first; the violator dialog then gets its key and
    // property.
    if (!postViolation())
        return;
    showDetail<TAddViolatorDlg>(this, qViolators, [this](TAddViolatorDlg& d) {
        d.PropertyID = qViolation->asInt(QStringLiteral("PROPERTY_ID"));
        d.NewViolator(violationId());
    });
}

void TViolationsFrm::IB_Grid1CellDblClick()
{
    if (!pagekit::hasRow(qViolators) || !postViolation())
        return;
    // The violator key is read before the dialog runs, because the list is reopened afterwards.
    const int violator = qViolators->asInt(QStringLiteral("VIOLATOR_ID"));
    showDetail<TAddViolatorDlg>(this, qViolators, [this, violator](TAddViolatorDlg& d) {
        d.PropertyID = qViolation->asInt(QStringLiteral("PROPERTY_ID"));
        d.OpenViolator(violator);
    });
}

void TViolationsFrm::btnAddActionClick()
{
    if (!postViolation())
        return;
    showDetail<TViolationNoteDlg>(this, qActions, [this](TViolationNoteDlg& d) { d.NewNote(violationId()); });
}

void TViolationsFrm::IB_Grid2CellDblClick()
{
    if (!pagekit::hasRow(qActions) || !postViolation())
        return;
    // Key copied before the dialog runs; the list is reopened when it closes.
    const int note = qActions->asInt(QStringLiteral("NOTES_ID"));
    showDetail<TViolationNoteDlg>(this, qActions, [note](TViolationNoteDlg& d) { d.OpenNote(note); });
}

void TViolationsFrm::btnNewViolationClick()
{
    if (!postViolation())
        return;
    // Adds a document link through TViolationDocsDlg tied to this violation's key.
    showDetail<TViolationDocsDlg>(this, qDocuments, [this](TViolationDocsDlg& d) { d.NewDocument(violationId()); });
}

// Opens the file at the current row's path; nothing is edited, so the violation is not posted
// first.
void TViolationsFrm::IB_Grid9DblClick() { pagekit::openDocumentOf(qDocuments, QStringLiteral("DOCUMENT_PATH")); }
