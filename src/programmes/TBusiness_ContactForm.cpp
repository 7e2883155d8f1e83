/*
 * Edits one row of WMB_BUS_CONTACT_SHEET through qContactSheet, a dataset owned by the dialog,
 * with a TopicPanel bound to it for the recruitment approach topics. After constructing it the
 * caller picks the row with NewContactSheet or OpenContactSheet and then shows it modally, as
 * TBusinessPage does. The afterScroll and afterCancel handlers copy the row back into the topic
 * combos whenever the row changes or an edit is undone.
 */
#include "TBusiness_ContactForm.h"

#include "BusinessKit.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace business;

namespace {
const QString kKey = QStringLiteral("WMB_BUS_CONTACT_ID");
}

// With no parent given, the dialog belongs to the main window.
TBusiness_ContactForm::TBusiness_ContactForm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Business_ContactForm"));
    setWindowTitle(QStringLiteral("Business Contact Form"));
    setModal(true);
    // DM1 is checked before its dbMain is used for the dataset below; without it the constructor
    // throws AppError.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qContactSheet = new Dataset(sheetDef(QStringLiteral("qContactSheet"), QStringLiteral("WMB_BUS_CONTACT_SHEET"), kKey),
                                DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(violations::headingPanel(this, QStringLiteral("Business Contact Form")), 1);
    btnClose = pagekit::button(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    top->addWidget(btnClose);
    lay->addLayout(top);
    lay->addWidget(sheetHeader(this).widget);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* inner = new QTabWidget(PageControl1);
    inner->setObjectName(QStringLiteral("PageControl2"));
    topics = new TopicPanel(Sheet::Contact, qContactSheet, Loading, inner);
    inner->addTab(topics, QStringLiteral("Recruitment Approach"));
    // The initial-approach questions are kept nowhere: shown, not usable.
    auto* approach = new QTabWidget(inner);
    approach->setObjectName(QStringLiteral("InitialApproach"));
    auto* page1 = new QTabWidget(approach);
    page1->addTab(inertPage(page1, QStringLiteral("PageA")), QStringLiteral("Page A"));
    page1->addTab(inertPage(page1, QStringLiteral("PageB")), QStringLiteral("Page B"));
    approach->addTab(page1, QStringLiteral("Page 1"));
    approach->addTab(inertPage(approach, QStringLiteral("Page2")), QStringLiteral("Page 2"));
    approach->setEnabled(false);
    inner->addTab(approach, QStringLiteral("Initial Approach"));
    PageControl1->addTab(inner, QStringLiteral("Business Contact Form"));
    lay->addWidget(PageControl1, 1);

    // Both hooks copy the current row into the combos, so they match a newly scrolled row and the
    // values restored by a cancel.
    qContactSheet->afterScroll += [this](Dataset&) { topics->rowToCombos(); };
    qContactSheet->afterCancel += [this](Dataset&) { topics->rowToCombos(); };
    setCloseButton(btnClose);
    alsoHolds(qContactSheet);

    // The topic lists are loaded once here, before any row is opened.
    topics->loadAll();
    resize(860, 690);
}

void TBusiness_ContactForm::NewContactSheet()
{
    // A new key is drawn from GEN_WMB_BUS_CONTACT_ID; the property is the current one and the date
    // is now.
    startNewRow(qContactSheet, kKey, QStringLiteral("GEN_WMB_BUS_CONTACT_ID"));
    qContactSheet->setValue(QStringLiteral("PROPERTY_ID"), currentPropertyId());
    qContactSheet->setValue(QStringLiteral("CONTACT_DATE"), QDateTime::currentDateTime());
    qContactSheet->setValue(QStringLiteral("SURVEY_NAME"), QString());
    qContactSheet->setValue(QStringLiteral("OPERATES_24_7"), 0);
    for (const Topic& t : kTopics) {
        // Each topic gets both its check flag and its list key set to 0.
        qContactSheet->setValue(checkColumn(Sheet::Contact, t), 0);
        qContactSheet->setValue(idColumn(Sheet::Contact, t), 0);
    }
    // The combos are filled only after every value is set, so they show the new row's zeros.
    topics->rowToCombos();
}

void TBusiness_ContactForm::OpenContactSheet(int sheetId)
{
    openRow(qContactSheet, sheetId);
    // The combos are brought in line with the opened row.
    topics->rowToCombos();
}

void TBusiness_ContactForm::LoadLookupCombo(int n) { topics->loadLookupCombo(n); }

void TBusiness_ContactForm::EditLookupList(int n) { topics->editLookupList(n); }
