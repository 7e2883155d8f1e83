/*
 * Builds and drives a modal editor for one screening sheet row and the contact rows attached to
 * it. The constructor creates two datasets on the main database: the sheet, keyed by its ID
 * column, and the contacts, filtered by an :ID parameter. It lays out the heading, study field,
 * topic panel and contacts grid, and wires the datasets' scroll and cancel events to refresh the
 * topic combos. Callers then use NewScreeningSheet or OpenScreeningSheet; both reopen the contacts
 * for the sheet's key and push the row into the combos. Adding a contact saves the sheet first, so
 * the contact has a stored key to point at.
 */
#include "TBusiness_ScreeningForm.h"

#include "BusinessKit.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TAddScreeningContactForm.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace business;

namespace {

// Key column name shared by the sheet definition, the generator start, the contacts parameter and
// the key handed to the contact dialog.
const QString kKey = QStringLiteral("WMB_BUS_SCREENING_ID");

} // namespace

TBusiness_ScreeningForm::TBusiness_ScreeningForm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget())
{
    setObjectName(QStringLiteral("Business_ScreeningForm"));
    setWindowTitle(QStringLiteral("Business_ScreeningForm"));
    setModal(true);
    // Both datasets below bind to DM1->dbMain, so the data module must exist before anything is
    // built; throwing here leaves no half-made form.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qScreeningSheet = new Dataset(
        sheetDef(QStringLiteral("qScreeningSheet"), QStringLiteral("WMB_BUS_SCREENING_SHEET"), kKey), DM1->dbMain, this);
    qContacts = new Dataset(screeningContactsDef(QStringLiteral("qContacts")), DM1->dbMain, this);
    // The :ID parameter gets its value only in openContacts, from the sheet's key.
    qContacts->setWhere(QStringLiteral("SCREENING_SHEET_ID = :ID"));

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(violations::headingPanel(this, QStringLiteral("Business Screening Log")), 1);
    btnClose = pagekit::button(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    top->addWidget(btnClose);
    lay->addLayout(top);
    lay->addWidget(sheetHeader(this).widget);

    auto* study = new QHBoxLayout;
    study->addWidget(pagekit::label(this, QStringLiteral("Study ID")));
    study->addWidget(propbars::edit(this, QStringLiteral("edStudyID"), qScreeningSheet, QStringLiteral("STUDY_ID")));
    study->addStretch(1);
    lay->addLayout(study);

    auto* outer = new QTabWidget(this);
    outer->setObjectName(QStringLiteral("PageControl1"));
    PageControl2 = new QTabWidget(outer);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // The topic panel edits columns of qScreeningSheet directly and is given the form's Loading
    // flag.
    topics = new TopicPanel(Sheet::Screening, qScreeningSheet, Loading, PageControl2);
    PageControl2->addTab(topics, QStringLiteral("Recruitment Approach"));

    auto* contacts = new QWidget(PageControl2);
    contacts->setObjectName(QStringLiteral("Contacts"));
    auto* cl = new QVBoxLayout(contacts);
    gridContacts = screeningContactsGrid(contacts, QStringLiteral("gridContacts"), qContacts);
    cl->addWidget(gridContacts, 1);
    btnAddScreeningContact = pagekit::button(contacts, QStringLiteral("btnAddScreeningContact"),
                                             QStringLiteral("Add / Edit a CONTACT for this Screening"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddScreeningContact);
    buttons->addStretch(1);
    cl->addLayout(buttons);
    PageControl2->addTab(contacts, QStringLiteral("Contacts"));
    outer->addTab(PageControl2, QStringLiteral("Business Contact Form"));
    lay->addWidget(outer, 1);

    // Any scroll or cancel on either dataset copies the sheet row back into the topic combos, so
    // they match the current row after navigation or an abandoned edit.
    qScreeningSheet->afterScroll += [this](Dataset&) { topics->rowToCombos(); };
    qScreeningSheet->afterCancel += [this](Dataset&) { topics->rowToCombos(); };
    qContacts->afterScroll += [this](Dataset&) { topics->rowToCombos(); };
    qContacts->afterCancel += [this](Dataset&) { topics->rowToCombos(); };
    setCloseButton(btnClose);
    alsoHolds(qScreeningSheet);
    connect(btnAddScreeningContact, &QPushButton::clicked, this, guard([this] { btnAddScreeningContactClick(); }));

    // The topic lists are filled once here; NewScreeningSheet and OpenScreeningSheet only copy row
    // values into them through rowToCombos.
    topics->loadAll();
    resize(860, 710);
}

void TBusiness_ScreeningForm::NewScreeningSheet()
{
    // The new row's key comes from the GEN_WMB_BUS_SCREENING_ID generator, so it is known before
    // the row is saved.
    startNewRow(qScreeningSheet, kKey, QStringLiteral("GEN_WMB_BUS_SCREENING_ID"));
    qScreeningSheet->setValue(QStringLiteral("PROPERTY_ID"), currentPropertyId());
    qScreeningSheet->setValue(QStringLiteral("SCREENING_DATE"), QDateTime::currentDateTime());
    qScreeningSheet->setValue(QStringLiteral("STUDY_ID"), QString());
    // Each topic gets both its check column and its list key column set to 0, so a new sheet
    // starts with nothing ticked and nothing picked.
    for (const Topic& t : kTopics) {
        qScreeningSheet->setValue(checkColumn(Sheet::Screening, t), 0);
        qScreeningSheet->setValue(idColumn(Sheet::Screening, t), 0);
    }
    // The contacts query opens on the freshly generated key, which lists no contacts for a sheet
    // not yet stored.
    openContacts();
    topics->rowToCombos();
}

void TBusiness_ScreeningForm::OpenScreeningSheet(int sheetId)
{
    openRow(qScreeningSheet, sheetId);
    openContacts();
    topics->rowToCombos();
}

void TBusiness_ScreeningForm::openContacts()
{
    // The query is closed, given the current sheet's key and reopened, so the grid lists only that
    // sheet's contacts; for example, moving from sheet 12 to sheet 15 reopens it with only rows
    // whose SCREENING_SHEET_ID is 15.
    qContacts->close();
    qContacts->setParam(QStringLiteral("ID"), qScreeningSheet->asInt(kKey));
    qContacts->open();
}

// Both lookup calls forward the list index n unchanged to the topic panel.
void TBusiness_ScreeningForm::LoadLookupCombo(int n) { topics->loadLookupCombo(n); }

void TBusiness_ScreeningForm::EditLookupList(int n) { topics->editLookupList(n); }

void TBusiness_ScreeningForm::btnAddScreeningContactClick()
{
    // The sheet is saved first, even untouched: the contact belongs to it.
    if (!qScreeningSheet->saveForDetail())
        return;
    TAddScreeningContactForm dlg(this);
    // The dialog receives the key that has just been saved. Once it closes, the contacts query is
    // refreshed so the grid shows what it added or changed.
    dlg.NewContact(qScreeningSheet->asInt(kKey));
    execModal(dlg);
    qContacts->refresh();
}
