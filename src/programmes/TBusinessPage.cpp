/*
 * Builds the property screen's business page: four datasets on DM1->dbMain, three following
 * DM1->qProperty through PROPERTY_ID and the screening contacts following the current screening
 * sheet, shown in tabs of read-only grids with delete-only bars. The constructor creates the
 * datasets before it builds the tab pages, because each build method binds its grids and bars to
 * them. Adding or opening a sheet or contact goes through a modal form, after which the matching
 * dataset is refreshed or reopened so its grid shows what the form saved. pageEntered opens the
 * datasets only when the page is shown, and an F1 release in the first address line is caught by
 * eventFilter and handled by edBusAddress1KeyUp.
 */
#include "TBusinessPage.h"

#include "BusinessKit.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TAddScreeningContactForm.h"
#include "TBusiness_ContactForm.h"
#include "TBusiness_ScreeningForm.h"
#include "TBusiness_TrackingSheetForm.h"
#include "ViolationKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace business;

namespace {

// Delete prompt shared by the contact and call tracking sheets; the screening sheets get their own
// prompt, which also mentions their contacts.
const QString kSheetPrompt = QStringLiteral("Delete this Business Contact?  (Once deleted, it cannot be retreived.)");

// The property's sheets of `table` with the property's name, by key.
DatasetDef propertySheetsDef(const char* name, const char* table, const char* key, QList<ColumnDef> columns,
                             const QString& prompt)
{
    // Every sheet query joins PROPERTY for the display-only PROP_NAME; for table
    // WMB_CALL_TRACKING_SHEET and key WMB_CALL_TRACKING_ID the select reads from
    // WMB_CALL_TRACKING_SHEET S and orders by S.WMB_CALL_TRACKING_ID, the S. prefix keeping the
    // order column tied to the sheet table.
    DatasetDef def;
    def.name = QLatin1String(name);
    def.select = QStringLiteral("SELECT S.*, P.PROPERTY_NAME AS PROP_NAME FROM %1 S"
                                " JOIN PROPERTY P ON P.PROPERTY_ID = S.PROPERTY_ID")
                     .arg(QLatin1String(table));
    def.orderBy = QStringLiteral("S.") + QLatin1String(key);
    def.keyColumns = {QLatin1String(key)};
    def.updateTable = QLatin1String(table);
    def.live = true; // for the delete button only: the grids are read-only
    def.fetchAll = true;
    ColumnDef propName;
    propName.name = QStringLiteral("PROP_NAME");
    propName.readOnly = true;
    // PROP_NAME goes after the caller's columns; `columns` is a by-value parameter, so the
    // caller's list is not changed.
    def.columns = columns << propName;
    def.deletePrompt = {prompt};
    return def;
}

// The sheet date comes first, then one flag column for each entry of kTopics, named by checkColumn
// for the given kind of sheet.
QList<ColumnDef> flagsOf(Sheet sheet, const char* dateColumn)
{
    QList<ColumnDef> out{business::dateColumn(QLatin1String(dateColumn))};
    for (const Topic& t : kTopics)
        out << flagColumn(checkColumn(sheet, t));
    return out;
}

// A group with its hint, the grid and its bars (delete only).
QGroupBox* sheetBox(QWidget* parent, const QString& title, const QString& hint, const QString& barName, DbGrid* grid,
                    Dataset* ds, QPushButton* add)
{
    // The hint label is added only when the hint is non-empty; the bars get the names "nb" and
    // "ub" plus barName, so "CallTracking" gives nbCallTracking and ubCallTracking.
    auto* box = new QGroupBox(title, parent);
    auto* lay = new QVBoxLayout(box);
    if (!hint.isEmpty())
        lay->addWidget(pagekit::boldLabel(box, hint));
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(box, QStringLiteral("nb") + barName, ds));
    DbUpdateBar* ub = propbars::updateBar(box, QStringLiteral("ub") + barName, ds);
    // Only Delete is offered here: new and changed rows are made in the modal forms, not in the
    // grid.
    ub->setButtons(DbUpdateBar::Delete);
    bars->addWidget(ub);
    bars->addStretch(1);
    // The add button, when given, sits right of the stretch, at the far end of the bar row.
    if (add)
        bars->addWidget(add);
    lay->addLayout(bars);
    // The grid is made by the caller and moved into the box here; stretch 1 gives it the height
    // left over by the hint and bars.
    grid->setParent(box);
    grid->setEditable(false);
    lay->addWidget(grid, 1);
    return box;
}

// A dataset may still be closed if the page was never entered, so it is opened instead of
// refreshed.
void refreshOrOpen(Dataset* ds)
{
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
}

} // namespace

TBusinessPage::TBusinessPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BusinessTab"));
    // The screening dataset carries the date and one flag per topic, plus PROP_NAME from the join.
    qWMB_BusinessScreening = new Dataset(
        propertySheetsDef("qWMB_BusinessScreening", "WMB_BUS_SCREENING_SHEET", "WMB_BUS_SCREENING_ID",
                          flagsOf(Sheet::Screening, "SCREENING_DATE"),
                          QStringLiteral("Delete this Business Screening Sheet and its Contacts?  (Once deleted, it "
                                         "cannot be retreived.)")),
        DM1->dbMain, this, DM1->datasets);
    // The detail side is written as S.PROPERTY_ID because the joined PROPERTY table has a
    // PROPERTY_ID column too.
    qWMB_BusinessScreening->setMaster(DM1->qProperty, {{QStringLiteral("S.PROPERTY_ID"), QStringLiteral("PROPERTY_ID")}});
    qOnPropScreeningContacts = new Dataset(screeningContactsDef(QStringLiteral("qOnPropScreeningContacts")),
                                           DM1->dbMain, this, DM1->datasets);
    // The contacts follow the current screening sheet, matching their SCREENING_SHEET_ID to its
    // WMB_BUS_SCREENING_ID, so qWMB_BusinessScreening must already exist here.
    qOnPropScreeningContacts->setMaster(qWMB_BusinessScreening,
                                        {{QStringLiteral("SCREENING_SHEET_ID"), QStringLiteral("WMB_BUS_SCREENING_ID")}});
    qWMB_BusinessContact = new Dataset(propertySheetsDef("qWMB_BusinessContact", "WMB_BUS_CONTACT_SHEET",
                                                         "WMB_BUS_CONTACT_ID", flagsOf(Sheet::Contact, "CONTACT_DATE"),
                                                         kSheetPrompt),
                                       DM1->dbMain, this, DM1->datasets);
    qWMB_BusinessContact->setMaster(DM1->qProperty, {{QStringLiteral("S.PROPERTY_ID"), QStringLiteral("PROPERTY_ID")}});
    // Call tracking sheets carry only their contact date here besides PROP_NAME; they have no
    // topic flags.
    qWMB_CallTracking = new Dataset(propertySheetsDef("qWMB_CallTracking", "WMB_CALL_TRACKING_SHEET",
                                                      "WMB_CALL_TRACKING_ID",
                                                      {business::dateColumn(QStringLiteral("CONTACT_DATE"))}, kSheetPrompt),
                                    DM1->dbMain, this, DM1->datasets);
    qWMB_CallTracking->setMaster(DM1->qProperty, {{QStringLiteral("S.PROPERTY_ID"), QStringLiteral("PROPERTY_ID")}});

    auto* lay = new QVBoxLayout(this);
    auto* heading = pagekit::boldLabel(this, QStringLiteral("This is where you track Wardmere Business Information for this Property"),
                                       QStringLiteral("lblBusinessHeading"));
    // The heading is drawn two points larger than the page's default font.
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 2);
    heading->setFont(f);
    lay->addWidget(heading);
    QLabel* panel = violations::headingPanel(this, QStringLiteral("Wardmere Business"));
    panel->setObjectName(QStringLiteral("panelWardmereBusiness"));
    lay->addWidget(panel);

    // The tabs are built after all four datasets exist, since the build methods bind grids and
    // bars to them.
    PageControl5 = new QTabWidget(this);
    PageControl5->setObjectName(QStringLiteral("PageControl5"));
    PageControl5->addTab(buildInfoPage(), QStringLiteral("Business Info"));
    PageControl5->addTab(buildScreeningPage(), QStringLiteral("Business Screening"));
    PageControl5->addTab(buildContactPage(), QStringLiteral("Business Contact"));
    PageControl5->addTab(buildTrackingPage(), QStringLiteral("Call Tracking"));
    lay->addWidget(PageControl5, 1);
}

QWidget* TBusinessPage::buildInfoPage()
{
    // Every field on this tab is a read-only view of the current property row or its address row.
    auto* page = new QWidget(PageControl5);
    page->setObjectName(QStringLiteral("BusinessInfo"));
    auto* g = new QGridLayout(page);
    Dataset* p = DM1->qProperty;
    Dataset* a = DM1->qPropAddr;
    // Each edit is bound to a column and then made read-only through its link, so nothing typed
    // here reaches the dataset.
    const auto shown = [page](const char* name, Dataset* ds, const char* column) {
        DbLineEdit* e = propbars::edit(page, QLatin1String(name), ds, QLatin1String(column));
        e->link()->setReadOnly(true);
        return e;
    };
    // The buttons and flags of this page have no action and store nothing.
    const auto inert = [page](const char* name, const char* text) {
        QPushButton* b = pagekit::button(page, QLatin1String(name), QLatin1String(text));
        b->setEnabled(false);
        return b;
    };
    int r = 0;
    g->addWidget(pagekit::label(page, QStringLiteral("Business Name")), r, 0);
    g->addWidget(shown("edBusName", p, "PROPERTY_NAME"), r, 1, 1, 3);
    g->addWidget(inert("btnEditBusName", "Edit Name"), r++, 4);
    g->addWidget(pagekit::label(page, QStringLiteral("Address")), r, 0);
    edBusAddress1 = shown("edBusAddress1", a, "PROP_ADDRESS1");
    // The filter lets eventFilter see key releases in this edit, which is how F1 reaches
    // edBusAddress1KeyUp.
    edBusAddress1->installEventFilter(this);
    g->addWidget(edBusAddress1, r, 1, 1, 3);
    g->addWidget(inert("btnEditBusAddress", "Edit Address"), r++, 4);
    g->addWidget(shown("edBusAddress2", a, "PROP_ADDRESS2"), r++, 1, 1, 3);
    g->addWidget(shown("edBusCity", a, "PROP_CITY"), r, 1);
    g->addWidget(shown("edBusState", a, "PROP_STATE"), r, 2);
    g->addWidget(shown("edBusZip", a, "PROP_ZIPCODE"), r++, 3);
    g->addWidget(pagekit::label(page, QStringLiteral("Business Type")), r, 0);
    // The type combo shows TYPE_NAME from DM1->qPropType for the property's TYPE_ID and is
    // read-only as well.
    DbLookupCombo* type = propbars::lookup(page, QStringLiteral("lucBusType"), p, QStringLiteral("TYPE_ID"),
                                           DM1->qPropType, QStringLiteral("TYPE_ID"), QStringLiteral("TYPE_NAME"));
    type->link()->setReadOnly(true);
    g->addWidget(type, r, 1, 1, 3);
    g->addWidget(inert("btnEditBusType", "Edit Type"), r++, 4);
    // Both check boxes are disabled and bound to no column, so they never show or store a value.
    for (const auto& [name, text] : {std::pair{"chk24Hour", "24-Hour Business"},
                                     std::pair{"chkDowntown", "Located in Downtown Revitalization Area"}}) {
        auto* c = new QCheckBox(QLatin1String(text), page);
        c->setObjectName(QLatin1String(name));
        c->setEnabled(false);
        g->addWidget(c, r++, 1, 1, 3);
    }
    // Column 5 holds no widget; its stretch takes spare width together with columns 1 to 3.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    // The stretch on the row after the last one keeps all rows packed at the top.
    g->setRowStretch(r, 1);
    return page;
}

QWidget* TBusinessPage::buildScreeningPage()
{
    auto* page = new QWidget(PageControl5);
    page->setObjectName(QStringLiteral("BusinessScreening"));
    auto* lay = new QVBoxLayout(page);
    // After the date and study ID, one narrow "#n" column per topic; for example, topic 3 shows
    // its checkColumn under the header "#3".
    QList<propbars::GridColumn> columns{{QStringLiteral("SCREENING_DATE"), QStringLiteral("Screening Date"), 92, {}},
                                        {QStringLiteral("STUDY_ID"), QStringLiteral("Study ID"), 90, {}}};
    for (const Topic& t : kTopics)
        columns.append({checkColumn(Sheet::Screening, t), QStringLiteral("#%1").arg(t.n), 34, {}});
    gridBusinessScreening = propbars::grid(page, QStringLiteral("gridBusinessScreening"), qWMB_BusinessScreening, columns);
    btnAddBusScreening = pagekit::button(page, QStringLiteral("btnAddBusScreening"),
                                         QStringLiteral("Add New Business Screening Sheets for this Property"));
    // The sheets box and the contacts box share the height 3 to 2.
    lay->addWidget(sheetBox(page, QStringLiteral("All Business Screening Sheets This Property"),
                            QStringLiteral("   Double-Click on a Business Screening Sheet below to View/Edit it    "),
                            QStringLiteral("BusinessScreening"), gridBusinessScreening, qWMB_BusinessScreening,
                            btnAddBusScreening),
                   3);
    gridContacts = screeningContactsGrid(page, QStringLiteral("gridContacts"), qOnPropScreeningContacts);
    btnAddScreeningContact = pagekit::button(page, QStringLiteral("btnAddScreeningContact"),
                                             QStringLiteral("Add / Edit a CONTACT for this Screening"));
    // The contacts box has no title, only its hint.
    lay->addWidget(sheetBox(page, QString(),
                            QStringLiteral("   Double-Click on a Business Screening CONTACT below to View/Edit it    "),
                            QStringLiteral("ScreeningContacts"), gridContacts, qOnPropScreeningContacts,
                            btnAddScreeningContact),
                   2);
    // Every handler on this page runs inside guard.
    connect(btnAddBusScreening, &QPushButton::clicked, this, guard([this] { btnAddBusScreeningClick(); }));
    connect(gridBusinessScreening, &DbGrid::rowDoubleClicked, this, guard([this] { gridBusinessScreeningDblClick(); }));
    connect(btnAddScreeningContact, &QPushButton::clicked, this, guard([this] { btnAddScreeningContactClick(); }));
    connect(gridContacts, &DbGrid::rowDoubleClicked, this, guard([this] { gridContactsDblClick(); }));
    return page;
}

QWidget* TBusinessPage::buildContactPage()
{
    auto* page = new QWidget(PageControl5);
    page->setObjectName(QStringLiteral("BusinessContact"));
    auto* lay = new QVBoxLayout(page);
    QList<propbars::GridColumn> columns{{QStringLiteral("CONTACT_DATE"), QStringLiteral("Contact Date"), 92, {}},
                                        {QStringLiteral("SURVEY_NAME"), QStringLiteral("Survey Name"), 110, {}}};
    // Topic 6 has no column in this grid, though flagsOf still puts its flag in
    // qWMB_BusinessContact; each other topic n gets the header "Rec n Ck".
    for (const Topic& t : kTopics)
        if (t.n != 6)
            columns.append({checkColumn(Sheet::Contact, t), QStringLiteral("Rec%1 Ck").arg(t.n), 62, {}});
    gridWMB_BusinessContactSheet =
        propbars::grid(page, QStringLiteral("gridWMB_BusinessContactSheet"), qWMB_BusinessContact, columns);
    btnAddBusContact = pagekit::button(page, QStringLiteral("btnAddBusContact"),
                                       QStringLiteral("Add New Business Contact Sheets for this Property"));
    lay->addWidget(sheetBox(page, QStringLiteral("All Business Contact Sheets This Property"), QString(),
                            QStringLiteral("BusinessContact"), gridWMB_BusinessContactSheet, qWMB_BusinessContact,
                            btnAddBusContact));
    connect(btnAddBusContact, &QPushButton::clicked, this, guard([this] { btnAddBusContactClick(); }));
    connect(gridWMB_BusinessContactSheet, &DbGrid::rowDoubleClicked, this,
            guard([this] { gridWMB_BusinessContactSheetDblClick(); }));
    return page;
}

QWidget* TBusinessPage::buildTrackingPage()
{
    auto* page = new QWidget(PageControl5);
    page->setObjectName(QStringLiteral("CallTracking"));
    auto* lay = new QVBoxLayout(page);
    // The call tracking grid lists the sheet ID, property ID, date, contact name and the joined
    // PROP_NAME.
    gridWMB_CallTracking = propbars::grid(page, QStringLiteral("gridWMB_CallTracking"), qWMB_CallTracking,
                                          {{QStringLiteral("WMB_CALL_TRACKING_ID"), QStringLiteral("ID"), 60, {}},
                                           {QStringLiteral("PROPERTY_ID"), QStringLiteral("Prop ID"), 60, {}},
                                           {QStringLiteral("CONTACT_DATE"), QStringLiteral("Contact Date"), 92, {}},
                                           {QStringLiteral("CONTACT_NAME"), QStringLiteral("Contact Name"), 200, {}},
                                           {QStringLiteral("PROP_NAME"), QStringLiteral("Property Name"), 240, {}}});
    // The property name column takes any width the others leave.
    gridWMB_CallTracking->horizontalHeader()->setStretchLastSection(true);
    btnAddEditCallTrackingSheets = pagekit::button(page, QStringLiteral("btnAddEditCallTrackingSheets"),
                                                   QStringLiteral("Add New Call Tracking Sheets for this Property"));
    lay->addWidget(sheetBox(page, QString(), QString(), QStringLiteral("CallTracking"), gridWMB_CallTracking,
                            qWMB_CallTracking, btnAddEditCallTrackingSheets));
    connect(btnAddEditCallTrackingSheets, &QPushButton::clicked, this,
            guard([this] { btnAddEditCallTrackingSheetsClick(); }));
    connect(gridWMB_CallTracking, &DbGrid::rowDoubleClicked, this, guard([this] { gridWMB_CallTrackingDblClick(); }));
    return page;
}

void TBusinessPage::pageEntered()
{
    // A dataset already open is left as it is; only closed ones are opened, so entering the page
    // again does not reload them.
    for (Dataset* ds : {qWMB_BusinessContact, qWMB_BusinessScreening, qWMB_CallTracking, qOnPropScreeningContacts})
        if (!ds->isOpen())
            ds->open();
}

void TBusinessPage::btnAddBusContactClick()
{
    // The form is not shown unless the current property row can be saved first.
    if (!DM1->qProperty->saveForDetail())
        return;
    TBusiness_ContactForm frm;
    frm.NewContactSheet();
    execModal(frm);
    // refreshOrOpen, since the sheet may be added before the page's datasets were ever opened.
    refreshOrOpen(qWMB_BusinessContact);
}

void TBusinessPage::gridWMB_BusinessContactSheetDblClick()
{
    // Double-click on an empty grid does nothing; with a row present the dataset is open, so a
    // plain refresh follows the form.
    if (!pagekit::hasRow(qWMB_BusinessContact))
        return;
    TBusiness_ContactForm frm;
    frm.OpenContactSheet(qWMB_BusinessContact->asInt(QStringLiteral("WMB_BUS_CONTACT_ID")));
    execModal(frm);
    qWMB_BusinessContact->refresh();
}

void TBusinessPage::btnAddBusScreeningClick()
{
    if (!DM1->qProperty->saveForDetail())
        return;
    TBusiness_ScreeningForm frm;
    frm.NewScreeningSheet();
    execModal(frm);
    // Both datasets are closed and reopened rather than refreshed, which works whether or not they
    // were open; the contacts close before and open before their master sheet.
    qOnPropScreeningContacts->close();
    qWMB_BusinessScreening->close();
    qOnPropScreeningContacts->open();
    qWMB_BusinessScreening->open();
}

void TBusinessPage::gridBusinessScreeningDblClick()
{
    if (!pagekit::hasRow(qWMB_BusinessScreening))
        return;
    TBusiness_ScreeningForm frm;
    frm.OpenScreeningSheet(qWMB_BusinessScreening->asInt(QStringLiteral("WMB_BUS_SCREENING_ID")));
    execModal(frm);
    qWMB_BusinessScreening->refresh();
}

void TBusinessPage::btnAddScreeningContactClick()
{
    // A contact belongs to a sheet: without one there is nothing to add to.
    if (!pagekit::hasRow(qWMB_BusinessScreening))
        return;
    TAddScreeningContactForm frm;
    // The new contact is tied to the sheet under the cursor by its WMB_BUS_SCREENING_ID.
    frm.NewContact(qWMB_BusinessScreening->asInt(QStringLiteral("WMB_BUS_SCREENING_ID")));
    execModal(frm);
    // The contacts grid is brought up to date after the form closes, opening the dataset if it is
    // still closed.
    refreshOrOpen(qOnPropScreeningContacts);
}

void TBusinessPage::gridContactsDblClick()
{
    if (!pagekit::hasRow(qOnPropScreeningContacts))
        return;
    TAddScreeningContactForm frm;
    // The contact is opened by its own key, WMB_BUS_SCR_CONT_ID, not by the sheet's.
    frm.OpenContact(qOnPropScreeningContacts->asInt(QStringLiteral("WMB_BUS_SCR_CONT_ID")));
    execModal(frm);
    qOnPropScreeningContacts->refresh();
}

void TBusinessPage::btnAddEditCallTrackingSheetsClick()
{
    // As with the other add buttons, no sheet is started unless the property row can be saved.
    if (!DM1->qProperty->saveForDetail())
        return;
    TBusiness_TrackingSheetForm frm;
    frm.NewTrackingSheet();
    execModal(frm);
    refreshOrOpen(qWMB_CallTracking);
}

void TBusinessPage::gridWMB_CallTrackingDblClick()
{
    if (!pagekit::hasRow(qWMB_CallTracking))
        return;
    TBusiness_TrackingSheetForm frm;
    // The highlighted sheet is opened by its WMB_CALL_TRACKING_ID and the grid refreshed once the
    // form closes.
    frm.OpenTrackingSheet(qWMB_CallTracking->asInt(QStringLiteral("WMB_CALL_TRACKING_ID")));
    execModal(frm);
    qWMB_CallTracking->refresh();
}

void TBusinessPage::edBusAddress1KeyUp(int key)
{
    // Every key except F1 is ignored.
    if (key != Qt::Key_F1)
        return;
    Dataset* addr = DM1->qPropAddr;
    // The street is appended to PROP_ADDRESS1 of the current address row, with the window as the
    // dialog's parent.
    pagekit::appendStreet(window(), addr, QStringLiteral("PROP_ADDRESS1"), QString());
    // This page has no bar to save the address with: the street is saved at once.
    if (addr->isEditing())
        addr->post();
}

bool TBusinessPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key releases in the first address line are acted on; every other event passes through
    // untouched.
    if (watched == edBusAddress1 && event->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are skipped, so holding F1 down acts once, on the real release.
        if (!ke->isAutoRepeat()) {
            const int key = ke->key();
            // The handler runs through runGuarded, and the event still goes on to the base filter
            // below, so the edit sees the key as usual.
            runGuarded([this, key] { edBusAddress1KeyUp(key); });
        }
    }
    return QWidget::eventFilter(watched, event);
}
