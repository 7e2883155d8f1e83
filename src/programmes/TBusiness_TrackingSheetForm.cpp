/*
 * Builds a modal editor for one call tracking sheet row. The dataset on the main database is keyed
 * by the tracking ID and describes only the CONTACT_DATE column. The shared sheet header has its
 * contact-person control hidden, and a CONTACT_NAME edit is added in the same group box; a date
 * edit is bound to CONTACT_DATE. NewTrackingSheet starts a row from the ID generator and fills
 * property, date and an empty name; OpenTrackingSheet loads a stored row by ID. The question pages
 * are built but disabled.
 */
#include "TBusiness_TrackingSheetForm.h"

#include "BusinessKit.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace business;

namespace {
const QString kKey = QStringLiteral("WMB_CALL_TRACKING_ID");
}

TBusiness_TrackingSheetForm::TBusiness_TrackingSheetForm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Business_TrackingSheetForm"));
    setWindowTitle(QStringLiteral("Business Tracking Sheet Form"));
    setModal(true);
    // The dataset binds to DM1->dbMain, so a missing data module stops construction before any
    // widget exists.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    DatasetDef def = sheetDef(QStringLiteral("qTrackingSheet"), QStringLiteral("WMB_CALL_TRACKING_SHEET"), kKey);
    // Assigning columns replaces whatever column list sheetDef set, leaving only CONTACT_DATE
    // described, as a date column.
    def.columns = {dateColumn(QStringLiteral("CONTACT_DATE"))};
    qTrackingSheet = new Dataset(def, DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(violations::headingPanel(this, QStringLiteral("Tracking Sheet Form")), 1);
    btnClose = pagekit::button(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    top->addWidget(btnClose);
    lay->addLayout(top);

    // The sheet's own columns: the date of the call and the contact person.
    const SheetHeader header = sheetHeader(this);
    // Precondition: the header's contact-person control sits directly in a QGroupBox that has a
    // layout; qobject_cast yields null for any other parent.
    header.contactPerson->hide();
    auto* person = qobject_cast<QGroupBox*>(header.contactPerson->parentWidget());
    edContactName = propbars::edit(person, QStringLiteral("edContactName"), qTrackingSheet, QStringLiteral("CONTACT_NAME"));
    person->layout()->addWidget(edContactName);
    lay->addWidget(header.widget);
    auto* date = new QHBoxLayout;
    date->addWidget(pagekit::label(this, QStringLiteral("Contact Date")));
    edContactDate = propbars::dateEdit(this, QStringLiteral("edContactDate"), qTrackingSheet, QStringLiteral("CONTACT_DATE"));
    date->addWidget(edContactDate);
    date->addStretch(1);
    lay->addLayout(date);

    // The questions of the sheet are kept nowhere: shown, not usable.
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page1 = new QTabWidget(pages);
    page1->addTab(inertPage(page1, QStringLiteral("PartA")), QStringLiteral("Part A"));
    page1->addTab(inertPage(page1, QStringLiteral("PartB")), QStringLiteral("Part B"));
    pages->addTab(page1, QStringLiteral("Page 1"));
    pages->addTab(inertPage(pages, QStringLiteral("Page2")), QStringLiteral("Page 2"));
    // Disabling the outer tab widget disables every nested page and tab with it.
    pages->setEnabled(false);
    lay->addWidget(pages, 1);

    setCloseButton(btnClose);
    alsoHolds(qTrackingSheet);
    resize(820, 460);
}

void TBusiness_TrackingSheetForm::NewTrackingSheet()
{
    // The key comes from the GEN_WMB_CALL_TRACKING_ID generator; the row then gets the current
    // property, the current time and an empty contact name.
    startNewRow(qTrackingSheet, kKey, QStringLiteral("GEN_WMB_CALL_TRACKING_ID"));
    qTrackingSheet->setValue(QStringLiteral("PROPERTY_ID"), currentPropertyId());
    qTrackingSheet->setValue(QStringLiteral("CONTACT_DATE"), QDateTime::currentDateTime());
    qTrackingSheet->setValue(QStringLiteral("CONTACT_NAME"), QString());
}

void TBusiness_TrackingSheetForm::OpenTrackingSheet(int sheetId) { openRow(qTrackingSheet, sheetId); }
