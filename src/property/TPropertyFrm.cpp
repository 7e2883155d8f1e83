#include "TPropertyFrm.h"

#include "AttachmentPages.h"
#include "DM1.h"
#include "DM1Rules.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "Program.h"
#include "PropertyBars.h"
#include "PropertyHost.h"
#include "RuleLabels.h"
#include "TPhotosPage.h"
#include "TStreetNameDlg.h"
#include "UiService.h"
#include "WebLinks.h"
#include "WidgetPropertyView.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TPropertyFrm* PropertyFrm = nullptr;

namespace {

const QString kLoading = QStringLiteral("Please wait while the Property Information is being read in ... ");
const QString kAll = QStringLiteral("ALL");

// The shown pages in tab order: object name, tab caption, header caption (empty:
// the header keeps the caption of the page left).
struct PageInfo {
    const char* name;
    const char* caption;
    const char* header;
};
const PageInfo kPages[] = {
    {"PropInfoTab", "Member Info", "General Property Information"},
    {"NewMgrTab", "Manager", "Manager Information from this Property"},
    {"NewMgmtCoTab", "Mgmt Co", "Property Management Company Information from this Property"},
    {"NewOwnerTab", "Owner", "Owner Information from this Property"},
    {"NameInfoTab", "Other Names", "An Individual Name from this Property"},
    {"NamesTab", "All Names", "All Names from this Property"},
    {"AllCPTEDs", "All CPTEDs", "All CPTED Inspections from this Property"},
    {"StatsTab", "Stats", "Calls-for-Service Stats from this Property"},
    {"NotesTabAgain", "Notes", "Notes from this Property"},
    {"PhotosTab", "Photos", "Photos from this Property"},
    {"DocumentsTab", "Documents", "Documents from this Property"},
    {"AuthorizationsTab", "Authorizations", "Authorizations from this Property"},
    {"ViolationsTab", "Violations", "Violations from this Property"},
    {"BusinessTab", "Business", "Wardmere Business for this Property"},
    {"TransactionsTab", "Transactions", ""},
};

const char* const kStateLabels[] = {"lblPropertyPropInfoState", "lblNewMgrState", "lblNewMgmtCoState",
                                    "lblNewOwnerState", "lblPropertyNameInfoStateNew"};
const char* const kZipLabels[] = {"lblPropertyPropInfoZip", "lblNewMgrZip", "lblNewMgmtCoZip",
                                  "lblNewOwnerZip", "lblPropertyNameInfoZipNew"};
const char* const kDefaultButtons[] = {
    "btnUseDefaultCityStateZip_PropertyTab", "btnUseDefaultCityStateZip_ManagerTab",
    "btnUseDefaultCityStateZip_MgmtCoTab", "btnUseDefaultCityStateZip_OwnerTab"};

bool usa() { return host::agencyCountry() == QLatin1String("USA"); }

void openIfClosed(Dataset* ds)
{
    if (ds && !ds->isOpen())
        ds->open();
}

void refreshOrOpen(Dataset* ds)
{
    if (!ds)
        return;
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
}

void setStatus(const QString& text)
{
    if (MdiHost* h = mdiHost())
        h->setStatusLine(text);
}

TDM1& dm()
{
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    return *DM1;
}

bool hasRow(const Dataset* ds) { return ds && ds->isOpen() && ds->row() >= 0 && !ds->isEmpty(); }

QLabel* label(QWidget* parent, const QString& text, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

DbLineEdit* edit(QWidget* parent, const QString& name, Dataset* ds, const QString& column)
{
    auto* e = new DbLineEdit(parent);
    e->setObjectName(name);
    e->bind(ds, column);
    return e;
}

DbLookupCombo* lookup(QWidget* parent, const QString& name, Dataset* ds, const QString& column, Dataset* lu,
                      const QString& key, const QString& display)
{
    auto* c = new DbLookupCombo(parent);
    c->setObjectName(name);
    c->bind(ds, column, lu, key, display);
    return c;
}

DbDateEdit* dateEdit(QWidget* parent, const QString& name, Dataset* ds, const QString& column)
{
    auto* e = new DbDateEdit(parent);
    e->setObjectName(name);
    e->bind(ds, column);
    return e;
}

QLineEdit* greyReadOnly(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("background-color: #DBDBDB;"));
    return e;
}

} // namespace

// ============================ lifecycle ============================

TPropertyFrm::TPropertyFrm() : TBaseFrm(DatasetDef{})
{
    PropertyFrm = this;
    setObjectName(QStringLiteral("PropertyFrm"));
    Panel1->hide();
    setStatus(kLoading);

    auto* body = new QWidget(clientArea());
    body->setObjectName(QStringLiteral("PropertyBody"));
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(4, 4, 4, 4);
    buildHeader(body);
    buildPages();
    lay->addWidget(PageControl1, 1);
    clientLayout()->addWidget(body);
    setWindowTitle(QStringLiteral("Property"));

    view_ = std::make_unique<WidgetPropertyView>(this);
    connect(this, &QMdiSubWindow::aboutToActivate, this, guard([this] {
                if (!creating_)
                    FormActivate();
            }));
}

TPropertyFrm::~TPropertyFrm()
{
    view_.reset();
    if (PropertyFrm == this)
        PropertyFrm = nullptr;
}

TPropertyFrm* TPropertyFrm::create()
{
    auto* f = new TPropertyFrm();
    f->openMaximised(); // the first showing runs FormShow
    runGuarded([f] { f->FormActivate(); });
    f->creating_ = false;
    return f;
}

void TPropertyFrm::showEvent(QShowEvent* event)
{
    TBaseFrm::showEvent(event);
    if (!shown_) {
        shown_ = true;
        runGuarded([this] { FormShow(); });
    }
}

void TPropertyFrm::FormShow()
{
    if (!isMaximized())
        showMaximized();
    panelPropertyTopLabel->setText(QStringLiteral("Individual Property -- General Property Information"));
    TDM1& d = dm();
    refreshOrOpen(d.qDBUsers);
    if (d.qDefaultSettings->isOpen())
        d.qDefaultSettings->reopen();
    d.qDBUsers->reopen();
    ShowCurrentUser();
    ShowCurrentArea();
    host::loadAgencyCountry();
    applyCountryCaptions();
    host::lookupUserArea();
    lucAreaName->setEnabled(host::mainUserAreaName() == kAll);
    ShowPropertyCount();
}

void TPropertyFrm::FormActivate()
{
    if (!isMaximized())
        showMaximized();
    const bool wasOpen = dm().qProperty->isOpen();
    LoadAreaAndLookups();
    // The list and the addresses may have been opened only now: the counts
    // shown by the first showing would read 0.
    if (creating_ || !wasOpen) {
        ShowPropertyCount();
        if (PageControl1->currentWidget() &&
            PageControl1->currentWidget()->objectName() == QLatin1String("PropInfoTab"))
            PropInfoTabShow();
    }
    setStatus(QString());
}

void TPropertyFrm::closeScreen()
{
    // Unsaved property changes are dropped without a question.
    if (DM1 && DM1->qProperty && DM1->qProperty->isEditing())
        DM1->qProperty->cancel();
}

void TPropertyFrm::btnPropertyCloseClick()
{
    if (DM1 && DM1->qProperty->isEditing())
        DM1->qProperty->cancel();
    close();
}

// ============================ area and lookups ============================

void TPropertyFrm::readUserArea()
{
    TDM1& d = dm();
    Dataset* ids = d.qLookupAreaIDForThisUser;
    ids->close();
    ids->setParam(QStringLiteral("UN"), host::userName());
    ids->open();
    UserAreaID = hasRow(ids) ? ids->asInt(QStringLiteral("DB_USER_AREA_ID")) : 0;
    ids->close();

    Dataset* names = d.qLookupAreaNameForThisUser;
    names->close();
    names->setParam(QStringLiteral("AID"), UserAreaID);
    names->open();
    UserAreaName = hasRow(names) ? names->asString(QStringLiteral("AREA_NAME")) : QString();
    names->close();
}

void TPropertyFrm::setBoundsFromArea()
{
    if (UserAreaName == kAll) {
        StartAreaID = 0;
        EndAreaID = 9999999;
    } else {
        StartAreaID = UserAreaID;
        EndAreaID = UserAreaID;
    }
}

void TPropertyFrm::LoadAreaAndLookups()
{
    TDM1& d = dm();
    readUserArea();
    setBoundsFromArea();
    if (!d.qProperty->isOpen()) {
        d.qProperty->setParam(QStringLiteral("SAID"), StartAreaID);
        d.qProperty->setParam(QStringLiteral("EAID"), EndAreaID);
        d.qProperty->open();
    }
    for (Dataset* ds : {d.qPropArea, d.qPropBeat, d.qPropType, d.qBeat, d.qActivityStatus, d.qSignsPosted,
                        d.qPropPhone, d.qNameInfoPhone, d.qDBUsers, d.qInFullNameInfoPersonTitle, d.qPropAddr,
                        d.qAPhotoProp, d.qDefaultSettings})
        openIfClosed(ds);
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();
    host::lookupUserArea();
    lucAreaName->setEnabled(host::mainUserAreaName() == kAll);
    placeCloseButton();
}

void TPropertyFrm::ShowPropertyCount()
{
    Dataset* p = DM1 ? DM1->qProperty : nullptr;
    edTotalNumProperties->setText(labels::totalPropertiesText(p && p->isOpen() ? p->exactCount() : 0));
    edCurrentUser->setText(host::userName());
}

void TPropertyFrm::ShowCurrentUser() { edCurrentUser->setText(host::userName()); }

void TPropertyFrm::ShowCurrentArea()
{
    readUserArea();
    edCurrentAreaForThisUser->setText(UserAreaName);
}

void TPropertyFrm::applyCountryCaptions()
{
    const bool us = usa();
    for (const char* n : kStateLabels)
        setLabel(QLatin1String(n), us ? QStringLiteral("State") : QStringLiteral("Province"));
    for (const char* n : kZipLabels)
        setLabel(QLatin1String(n), us ? QStringLiteral("Zip Code") : QStringLiteral("Postal Code"));
    for (const char* n : kDefaultButtons)
        if (auto* b = findChild<QPushButton*>(QLatin1String(n)))
            b->setText(us ? QStringLiteral("Use Default City/State/Zip")
                          : QStringLiteral("Use Default City/Prov/PC"));
}

void TPropertyFrm::placeCloseButton()
{
    btnPropertyClose->move(panelPropertyTopLabel->width() - 100,
                           (panelPropertyTopLabel->height() - btnPropertyClose->height()) / 2);
}

// ============================ commands of other screens ============================

void TPropertyFrm::PropertyCommand()
{
    setStatus(kLoading);
    if (!PropertyFrm) {
        create();
        setStatus(QString());
        return;
    }
    TPropertyFrm* f = PropertyFrm;
    TDM1& d = dm();
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();
    d.qDBUsers->refresh();
    if (d.qDefaultSettings->isOpen())
        d.qDefaultSettings->reopen();
    if (d.qProperty->isOpen()) {
        // Typed property changes are saved, not lost, before the list is read again.
        d.qProperty->checkBrowseMode();
        d.qProperty->close();
        f->readUserArea();
        f->setBoundsFromArea();
        d.qProperty->setParam(QStringLiteral("SAID"), f->StartAreaID);
        d.qProperty->setParam(QStringLiteral("EAID"), f->EndAreaID);
        d.qProperty->open();
    }
    f->ShowPropertyCount();
    f->ShowCurrentUser();
    f->ShowCurrentArea();
    f->bringBack();
    host::loadAgencyCountry();
    f->applyCountryCaptions();
    setStatus(QString());
}

void TPropertyFrm::ShowPropertyOnPage(int propertyId, const QString& page)
{
    setStatus(kLoading);
    Dataset* p = dm().qProperty;
    if (PropertyFrm) {
        {
            Dataset::ControlsGuard g(p);
            if (p->isOpen())
                p->locate(QStringLiteral("PROPERTY_ID"), propertyId);
        }
        PropertyFrm->bringBack();
    } else {
        Dataset::ControlsGuard g(p);
        create();
        if (p->isOpen())
            p->locate(QStringLiteral("PROPERTY_ID"), propertyId);
    }
    TPropertyFrm* f = PropertyFrm;
    // The locate ran with the controls disabled: the addresses and people were
    // read again only afterwards, so the counts the move wrote are of the old property.
    if (f)
        f->showDetailCounts();
    setStatus(QString());
    if (!f || page.isEmpty())
        return;
    QWidget* w = f->PageControl1->findChild<QWidget*>(page);
    const int index = w ? f->PageControl1->indexOf(w) : -1;
    if (index >= 0 && index != f->PageControl1->currentIndex())
        f->PageControl1->setCurrentIndex(index); // the change handler runs
    else
        f->PageControl1Change(nullptr);
}

// ============================ pages ============================

void TPropertyFrm::PageControl1Change(QObject*)
{
    QWidget* page = PageControl1->currentWidget();
    if (!page)
        return;
    const QString name = page->objectName();
    for (const PageInfo& p : kPages)
        if (name == QLatin1String(p.name) && *p.header)
            panelPropertyTopLabel->setText(QString::fromLatin1(p.header));

    TDM1& d = dm();
    TDM1Rules* rules = dm1Rules();
    if (name == QLatin1String("NewMgrTab")) {
        refreshOrOpen(d.qNewMgr);
        openIfClosed(d.qNewMgrPhone);
        openIfClosed(d.qAPhotoMgr);
        if (rules)
            rules->ShowManagerCount();
    } else if (name == QLatin1String("NewMgmtCoTab")) {
        refreshOrOpen(d.qNewMgmtCo);
        openIfClosed(d.qNewMgmtCoPhone);
        openIfClosed(d.qAPhotoMgmtCo);
        if (rules)
            rules->ShowMgmtCoCount();
    } else if (name == QLatin1String("NewOwnerTab")) {
        refreshOrOpen(d.qNewOwner);
        openIfClosed(d.qNewOwnerPhone);
        openIfClosed(d.qAPhotoOwner);
        if (rules)
            rules->ShowOwnerCount();
    } else if (name == QLatin1String("NameInfoTab")) {
        refreshOrOpen(d.qEntity);
        openIfClosed(d.qAPhotoPerson);
        applyCountryCaptions();
    } else if (name == QLatin1String("NamesTab")) {
        refreshOrOpen(d.qEntity);
        openIfClosed(d.qInFullNameInfoPersonTitle);
    } else if (name == QLatin1String("AllCPTEDs")) {
        for (Dataset* ds : {d.qSimpleCptedGroups, d.qSimpleCptedCatgs, d.qSimpleCptedItems, d.qCptedInspecs,
                            d.qCptedDoc, d.qNewCptedItems, d.qAPhotoCpted, d.qCptedItems, d.qDefaultGroups,
                            d.qPrimaryCatgs, d.qPrimaryItems, d.qDefaultCatgs, d.qDefaultItems})
            openIfClosed(ds);
        d.qCptedInspecs->refresh();
    } else if (name == QLatin1String("StatsTab")) {
        openIfClosed(d.qEvents);
    } else if (name == QLatin1String("NotesTabAgain")) {
        openIfClosed(d.qDBUsersInNotes);
        openIfClosed(d.qPropNotes);
    } else if (name == QLatin1String("PhotosTab")) {
        openIfClosed(d.qAPhotoLarge);
    } else if (name == QLatin1String("DocumentsTab")) {
        openIfClosed(d.qPropertyDoc);
    } else if (name == QLatin1String("AuthorizationsTab")) {
        openIfClosed(d.qAuthorizations);
    }
    // The violations, business and transactions pages open queries of their own
    // once their contents exist.
}

void TPropertyFrm::showDetailCounts()
{
    TDM1Rules* rules = dm1Rules();
    if (!rules)
        return;
    rules->ShowAddressCount();
    const QWidget* page = PageControl1->currentWidget();
    const QString name = page ? page->objectName() : QString();
    if (name == QLatin1String("NewMgrTab"))
        rules->ShowManagerCount();
    else if (name == QLatin1String("NewMgmtCoTab"))
        rules->ShowMgmtCoCount();
    else if (name == QLatin1String("NewOwnerTab"))
        rules->ShowOwnerCount();
}

void TPropertyFrm::PropInfoTabShow()
{
    if (TDM1Rules* r = dm1Rules())
        r->ShowAddressCount();
}

void TPropertyFrm::PageControl4Change()
{
    if (PageControl4->currentIndex() == 1)
        openIfClosed(dm().qAccessCode);
}

// ============================ property page handlers ============================

void TPropertyFrm::btnAddPropertyClick() { dm().qProperty->insert(); }

void TPropertyFrm::btnAddPropAddrClick() { dm().qPropAddr->insert(); }

void TPropertyFrm::btnAddPropAddrPhoneClick() { dm().qPropPhone->insert(); }

void TPropertyFrm::BitBtn80Click()
{
    openIfClosed(dm().qAccessCode);
    dm().qAccessCode->insert();
}

void TPropertyFrm::btnSetPrimaryPropAddrClick()
{
    TDM1& d = dm();
    Dataset* addr = d.qPropAddr;
    if (!hasRow(addr))
        return;
    // A new or changed address is saved first, so the pointer names a stored row.
    addr->checkBrowseMode();
    Dataset::execute(
        *d.dbMain,
        QStringLiteral("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :ADDR WHERE PROPERTY_ID = :PROP"),
        {{QStringLiteral("ADDR"), addr->value(QStringLiteral("PROP_ADDRESS_ID"))},
         {QStringLiteral("PROP"), d.qProperty->value(QStringLiteral("PROPERTY_ID"))}});
    d.qProperty->refreshCurrentRow();
    setLabel(QStringLiteral("lblPropAddrPrimaryStatus"), QStringLiteral("  Primary Address"));
}

void TPropertyFrm::btnSetPrimaryPropPhoneClick()
{
    TDM1& d = dm();
    Dataset* phone = d.qPropPhone;
    if (!hasRow(phone))
        return;
    phone->checkBrowseMode();
    Dataset::execute(
        *d.dbMain,
        QStringLiteral("UPDATE PROP_ADDRESS SET PRIMARY_PHONE_ID = :PHONE WHERE PROP_ADDRESS_ID = :ADDR"),
        {{QStringLiteral("PHONE"), phone->value(QStringLiteral("PHONE_ID"))},
         {QStringLiteral("ADDR"), d.qPropAddr->value(QStringLiteral("PROP_ADDRESS_ID"))}});
    d.qPropAddr->refresh();
    setLabel(QStringLiteral("lblPropPhonePrimaryStatus"), QStringLiteral("  Primary Phone #"));
}

void TPropertyFrm::appendStreet(const QString& separator)
{
    const QString folder = programFolder();
    if (!TStreetNameDlg::streetsFileExists(folder))
        return;
    Dataset* addr = dm().qPropAddr;
    if (!hasRow(addr))
        return;
    TStreetNameDlg dlg(folder, this);
    if (execModal(dlg) != QDialog::Accepted)
        return;
    const QString street = dlg.chosenStreet();
    if (street.isEmpty() || !hasRow(addr))
        return;
    addr->flushEditors();
    const QString line = addr->asString(QStringLiteral("PROP_ADDRESS1"));
    addr->setValue(QStringLiteral("PROP_ADDRESS1"), line + separator + street);
}

void TPropertyFrm::btnPropStreetListClick() { appendStreet(QStringLiteral(" ")); }

void TPropertyFrm::IB_Edit3KeyUp(int key)
{
    if (key == Qt::Key_F1)
        appendStreet(QString());
}

void TPropertyFrm::btnUseDefaultCityStateZip_PropertyTabClick()
{
    Dataset* addr = dm().qPropAddr;
    if (!hasRow(addr))
        return;
    addr->setValue(QStringLiteral("PROP_CITY"), host::defaultCity());
    addr->setValue(QStringLiteral("PROP_STATE"), host::defaultState());
    addr->setValue(QStringLiteral("PROP_ZIPCODE"), host::defaultZip());
}

void TPropertyFrm::btnGenMap_PropertyTabClick()
{
    Dataset* addr = dm().qPropAddr;
    if (!addr->isOpen() || addr->isEmpty() || addr->row() < 0)
        return;
    addr->flushEditors();
    ShowMapForAddress(addr->asString(QStringLiteral("PROP_ADDRESS1")),
                      addr->asString(QStringLiteral("PROP_CITY")),
                      addr->asString(QStringLiteral("PROP_STATE")), host::agencyCountry());
}

void TPropertyFrm::BitBtn11Click()
{
    Dataset* p = dm().qProperty;
    if (!hasRow(p))
        return;
    p->flushEditors();
    OpenWebAddress(p->asString(QStringLiteral("PROPERTY_WEBADDR")));
}

void TPropertyFrm::setLabel(const QString& name, const QString& text)
{
    if (auto* l = findChild<QLabel*>(name))
        l->setText(text);
}

// ============================ building ============================

void TPropertyFrm::buildHeader(QWidget* top)
{
    TDM1& d = dm();
    auto* header = new QWidget(top);
    header->setObjectName(QStringLiteral("PropertyHeader"));
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);

    lblPropertyName = label(header, QStringLiteral("Member Name"), QStringLiteral("lblPropertyName"));
    edPropName = edit(header, QStringLiteral("edPropName"), d.qProperty, QStringLiteral("PROPERTY_NAME"));
    edPropName->setMinimumWidth(300);
    edTotalNumProperties = greyReadOnly(header, QStringLiteral("edTotalNumProperties"));
    edCurrentUser = greyReadOnly(header, QStringLiteral("edCurrentUser"));
    edCurrentAreaForThisUser = greyReadOnly(header, QStringLiteral("edCurrentAreaForThisUser"));

    g->addWidget(lblPropertyName, 0, 0);
    g->addWidget(label(header, QStringLiteral("# Properties")), 0, 1);
    g->addWidget(label(header, QStringLiteral("Current User")), 0, 2);
    g->addWidget(label(header, QStringLiteral("This User's Area")), 0, 3);
    g->addWidget(edPropName, 1, 0);
    g->addWidget(edTotalNumProperties, 1, 1);
    g->addWidget(edCurrentUser, 1, 2);
    g->addWidget(edCurrentAreaForThisUser, 1, 3);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(header, QStringLiteral("nbProperty"), d.qProperty));
    bars->addWidget(propbars::updateBar(header, QStringLiteral("ubProperty"), d.qProperty));
    btnAddProperty = button(header, QStringLiteral("btnAddProperty"), QStringLiteral("Add a New Property"));
    connect(btnAddProperty, &QPushButton::clicked, this, guard([this] { btnAddPropertyClick(); }));
    bars->addWidget(btnAddProperty);
    bars->addStretch(1);
    g->addLayout(bars, 2, 0, 1, 4);

    panelPropertyTopLabel = label(header, {}, QStringLiteral("panelPropertyTopLabel"));
    panelPropertyTopLabel->setMinimumHeight(30);
    panelPropertyTopLabel->setAlignment(Qt::AlignCenter);
    QFont f = panelPropertyTopLabel->font();
    f.setBold(true);
    f.setPointSize(12);
    panelPropertyTopLabel->setFont(f);
    panelPropertyTopLabel->installEventFilter(this);
    btnPropertyClose =
        button(panelPropertyTopLabel, QStringLiteral("btnPropertyClose"), QStringLiteral("Close"));
    btnPropertyClose->setFixedWidth(80);
    connect(btnPropertyClose, &QPushButton::clicked, this, guard([this] { btnPropertyCloseClick(); }));
    g->addWidget(panelPropertyTopLabel, 3, 0, 1, 4);

    top->layout()->addWidget(header);
}

QWidget* TPropertyFrm::addPage(const QString& name, const QString& caption)
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(name);
    PageControl1->addTab(page, caption);
    return page;
}

void TPropertyFrm::buildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 70px; height: 23px; }"));
    for (const PageInfo& p : kPages) {
        if (QLatin1String(p.name) == QLatin1String("PropInfoTab")) {
            QWidget* info = buildPropInfoTab();
            PageControl1->addTab(info, QString::fromLatin1(p.caption));
        } else if (QWidget* own = attachmentPage(QLatin1String(p.name), PageControl1)) {
            PageControl1->addTab(own, QString::fromLatin1(p.caption));
        } else {
            // The contents of these pages come with the people, inspection,
            // statistics, notes, photos, documents and programme screens.
            addPage(QString::fromLatin1(p.name), QString::fromLatin1(p.caption));
        }
    }
    PageControl1->setCurrentIndex(0);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            guard([this] { PageControl1Change(PageControl1); }));
}

QWidget* TPropertyFrm::buildPropInfoTab()
{
    TDM1& d = dm();
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("PropInfoTab"));
    page->installEventFilter(this);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(label(page, QStringLiteral("This is where you track General Property Information"),
                         QStringLiteral("lblPropInfoHeadline")));

    auto* columns = new QHBoxLayout;
    lay->addLayout(columns, 1);

    // ---- addresses ----
    auto* addrBox = new QGroupBox(QStringLiteral("Address(es) for this Property"), page);
    addrBox->setObjectName(QStringLiteral("gbPropAddresses"));
    auto* ag = new QGridLayout(addrBox);
    Dataset* a = d.qPropAddr;
    IB_Edit3 = edit(addrBox, QStringLiteral("IB_Edit3"), a, QStringLiteral("PROP_ADDRESS1"));
    IB_Edit3->installEventFilter(this);
    int r = 0;
    ag->addWidget(label(addrBox, QStringLiteral("Property Address (line 1)")), r, 0);
    ag->addWidget(IB_Edit3, r++, 1, 1, 3);
    ag->addWidget(label(addrBox, QStringLiteral("Property Address (line 2)")), r, 0);
    ag->addWidget(edit(addrBox, QStringLiteral("edPropAddress2"), a, QStringLiteral("PROP_ADDRESS2")), r++, 1,
                  1, 3);
    ag->addWidget(label(addrBox, QStringLiteral("City")), r, 0);
    ag->addWidget(edit(addrBox, QStringLiteral("edPropCity"), a, QStringLiteral("PROP_CITY")), r++, 1, 1, 3);
    ag->addWidget(label(addrBox, QStringLiteral("State"), QStringLiteral("lblPropertyPropInfoState")), r, 0);
    ag->addWidget(edit(addrBox, QStringLiteral("edPropState"), a, QStringLiteral("PROP_STATE")), r, 1);
    ag->addWidget(label(addrBox, QStringLiteral("Zip Code"), QStringLiteral("lblPropertyPropInfoZip")), r, 2);
    ag->addWidget(edit(addrBox, QStringLiteral("edPropZip"), a, QStringLiteral("PROP_ZIPCODE")), r++, 3);
    ag->addWidget(label(addrBox, QString(), QStringLiteral("lblPropAddrPrimaryStatus")), r, 0, 1, 2);
    ag->addWidget(label(addrBox, QString(), QStringLiteral("lblNumAddressesThisProperty")), r++, 2, 1, 2);
    auto* addrBars = new QHBoxLayout;
    addrBars->addWidget(propbars::navigationBar(addrBox, QStringLiteral("nbPropAddr"), a));
    addrBars->addWidget(propbars::updateBar(addrBox, QStringLiteral("ubPropAddr"), a));
    addrBars->addStretch(1);
    ag->addLayout(addrBars, r++, 0, 1, 4);
    auto* addrButtons = new QGridLayout;
    struct Btn {
        const char* name;
        const char* text;
        void (TPropertyFrm::*handler)();
    };
    const Btn addrBtns[] = {
        {"btnSetPrimaryPropAddr", "Set as Primary", &TPropertyFrm::btnSetPrimaryPropAddrClick},
        {"btnAddPropAddr", "Add Address", &TPropertyFrm::btnAddPropAddrClick},
        {"btnPropStreetList", "Street List", &TPropertyFrm::btnPropStreetListClick},
        {"btnUseDefaultCityStateZip_PropertyTab", "Use Default City/State/Zip",
         &TPropertyFrm::btnUseDefaultCityStateZip_PropertyTabClick},
        {"btnGenMap_PropertyTab", "Show Map", &TPropertyFrm::btnGenMap_PropertyTabClick},
    };
    int i = 0;
    for (const Btn& b : addrBtns) {
        QPushButton* pb = button(addrBox, QLatin1String(b.name), QLatin1String(b.text));
        connect(pb, &QPushButton::clicked, this, guard([this, h = b.handler] { (this->*h)(); }));
        addrButtons->addWidget(pb, i / 3, i % 3);
        ++i;
    }
    ag->addLayout(addrButtons, r++, 0, 1, 4);
    ag->setRowStretch(r, 1);
    columns->addWidget(addrBox, 1);

    // ---- overview ----
    auto* ov = new QGroupBox(QStringLiteral("Property Overview"), page);
    ov->setObjectName(QStringLiteral("gbPropertyOverview"));
    auto* og = new QGridLayout(ov);
    Dataset* p = d.qProperty;
    r = 0;
    auto row = [&](const QString& caption, QWidget* w) {
        og->addWidget(label(ov, caption), r, 0);
        og->addWidget(w, r++, 1);
    };
    row(QStringLiteral("# of Signs"),
        edit(ov, QStringLiteral("edNumberOfSigns"), p, QStringLiteral("NUMBER_OF_SIGNS")));
    row(QStringLiteral("Signs Posted Status"),
        lookup(ov, QStringLiteral("lucSignsPosted"), p, QStringLiteral("P4_SIGNS_POSTED_ID"), d.qSignsPosted,
               QStringLiteral("SIGNS_POSTED_ID"), QStringLiteral("SIGNS_POSTED_NAME")));
    lucPropertyType = lookup(ov, QStringLiteral("lucPropertyType"), p, QStringLiteral("TYPE_ID"), d.qPropType,
                             QStringLiteral("TYPE_ID"), QStringLiteral("TYPE_NAME"));
    row(QStringLiteral("Property Type"), lucPropertyType);
    lucAreaName = lookup(ov, QStringLiteral("lucAreaName"), p, QStringLiteral("AREA_ID"), d.qPropArea,
                         QStringLiteral("AREA_ID"), QStringLiteral("AREA_NAME"));
    lucAreaName->setEnabled(false);
    row(QStringLiteral("Area"), lucAreaName);
    row(QStringLiteral("Beat"), lookup(ov, QStringLiteral("lucBeatName"), p, QStringLiteral("BEAT_ID"),
                                       d.qPropBeat, QStringLiteral("BEAT_ID"), QStringLiteral("BEAT_NAME")));
    auto* active = lookup(ov, QStringLiteral("lucActivityStatus"), p, QStringLiteral("ACTIVITY_STATUS_ID"),
                          d.qActivityStatus, QStringLiteral("ACTIVITY_STATUS_ID"),
                          QStringLiteral("ACTIVITY_STATUS_NAME"));
    active->setToolTip(QStringLiteral("Is this property active in the Wardmere program?"));
    row(QStringLiteral("Active Status"), active);
    row(QStringLiteral("Started Wardmere"),
        dateEdit(ov, QStringLiteral("edP1TrainingDate"), p, QStringLiteral("P1_TRAINING_DATE")));
    row(QStringLiteral("# of Units"), edit(ov, QStringLiteral("edNumUnits"), p, QStringLiteral("NUM_UNITS")));
    auto* web = new QWidget(ov);
    auto* wl = new QHBoxLayout(web);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->addWidget(edit(web, QStringLiteral("edPropertyWebAddr"), p, QStringLiteral("PROPERTY_WEBADDR")), 1);
    QPushButton* showWeb = button(web, QStringLiteral("BitBtn11"), QStringLiteral("Show Website  "));
    connect(showWeb, &QPushButton::clicked, this, guard([this] { BitBtn11Click(); }));
    wl->addWidget(showWeb);
    row(QStringLiteral("Property Web Site Address "), web);
    row(QStringLiteral("Date Name Changed"),
        dateEdit(ov, QStringLiteral("edDateOfNameChange"), p, QStringLiteral("DATE_OF_NAME_CHANGE")));
    row(QStringLiteral("Property's Former Name (if any)"),
        edit(ov, QStringLiteral("edFormerPropName"), p, QStringLiteral("FORMER_PROP_NAME")));
    row(QStringLiteral("Property ID #"), edit(ov, QStringLiteral("edIdNum"), p, QStringLiteral("ID_NUM")));
    row(QStringLiteral("Property APN"), edit(ov, QStringLiteral("edApn"), p, QStringLiteral("APN")));
    og->setRowStretch(r, 1);
    columns->addWidget(ov, 1);
    columns->addWidget(new TPropPhotoBox(page));

    // ---- phones and access information of the current address ----
    PageControl4 = new QTabWidget(page);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    auto* phones = new QWidget(PageControl4);
    phones->setObjectName(QStringLiteral("tsPropContactInfo"));
    auto* pl = new QVBoxLayout(phones);
    pl->addWidget(
        propbars::grid(phones, QStringLiteral("grdPropPhone"), d.qPropPhone,
                       {{QStringLiteral("PHONE_TYPE"),
                         QStringLiteral("Phone Type"),
                         95,
                         {QStringLiteral("Office"), QStringLiteral("Fax"), QStringLiteral("Pager"),
                          QStringLiteral("Cell"), QStringLiteral("Home")}},
                        {QStringLiteral("PHONE_NUMBER"), QStringLiteral("Property Phone Number"), 198, {}},
                        {QStringLiteral("ENTERED_DATE"), QStringLiteral("Date Entered"), 97, {}}}),
        1);
    pl->addWidget(label(phones, QString(), QStringLiteral("lblPropPhonePrimaryStatus")));
    auto* phoneBars = new QHBoxLayout;
    phoneBars->addWidget(propbars::updateBar(phones, QStringLiteral("ubPropAddrPhone"), d.qPropPhone));
    phoneBars->addWidget(propbars::navigationBar(phones, QStringLiteral("nbPropAddrPhone"), d.qPropPhone));
    QPushButton* primPhone =
        button(phones, QStringLiteral("btnSetPrimaryPropPhone"), QStringLiteral("Set as Primary"));
    connect(primPhone, &QPushButton::clicked, this, guard([this] { btnSetPrimaryPropPhoneClick(); }));
    QPushButton* addPhone =
        button(phones, QStringLiteral("btnAddPropAddrPhone"), QStringLiteral("Add Phone Number"));
    connect(addPhone, &QPushButton::clicked, this, guard([this] { btnAddPropAddrPhoneClick(); }));
    phoneBars->addWidget(primPhone);
    phoneBars->addWidget(addPhone);
    phoneBars->addStretch(1);
    pl->addLayout(phoneBars);
    PageControl4->addTab(phones, QStringLiteral("Property Contact Information"));

    auto* access = new QWidget(PageControl4);
    access->setObjectName(QStringLiteral("tsPropAccessInfo"));
    auto* al = new QVBoxLayout(access);
    al->addWidget(propbars::grid(access, QStringLiteral("grdAccessCode"), d.qAccessCode,
                                 {{QStringLiteral("PHONE_TYPE"),
                                   QStringLiteral("Code Type"),
                                   95,
                                   {QStringLiteral("Gate"), QStringLiteral("Knox Box")}},
                                  {QStringLiteral("PHONE_NUMBER"), QStringLiteral("Code"), 198, {}},
                                  {QStringLiteral("ENTERED_DATE"), QStringLiteral("Date Entered"), 97, {}}}),
                  1);
    auto* accessBars = new QHBoxLayout;
    accessBars->addWidget(propbars::updateBar(access, QStringLiteral("ubAccessCode"), d.qAccessCode));
    accessBars->addWidget(propbars::navigationBar(access, QStringLiteral("nbAccessCode"), d.qAccessCode));
    QPushButton* addAccess = button(access, QStringLiteral("BitBtn80"), QStringLiteral("Add Access Info"));
    connect(addAccess, &QPushButton::clicked, this, guard([this] { BitBtn80Click(); }));
    accessBars->addWidget(addAccess);
    accessBars->addStretch(1);
    al->addLayout(accessBars);
    PageControl4->addTab(access, QStringLiteral("Property Access information"));
    connect(PageControl4, &QTabWidget::currentChanged, this, guard([this] { PageControl4Change(); }));
    lay->addWidget(PageControl4, 1);
    return page;
}

bool TPropertyFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panelPropertyTopLabel && event->type() == QEvent::Resize)
        placeCloseButton();
    else if (watched == IB_Edit3 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        runGuarded([this, key] { IB_Edit3KeyUp(key); });
    } else if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("PropInfoTab"))
        runGuarded([this] { PropInfoTabShow(); });
    return TBaseFrm::eventFilter(watched, event);
}
