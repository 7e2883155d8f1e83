/*
 * Implements the property screen: the constructor builds a header and a tab page for each entry of
 * kPages, and create() shows it maximised, so showEvent runs FormShow once, then runs FormActivate
 * itself before clearing creating_. After that, every activation of the child window runs
 * FormActivate. readUserArea and setBoundsFromArea turn the signed-on user's area into the
 * SAID/EAID range that qProperty is opened with. PageControl1Change sets the header caption and
 * opens the active page's datasets only when that page is entered. The static PropertyCommand and
 * ShowPropertyOnPage reach the live screen through the global PropertyFrm.
 */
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
#include "Leaving.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "Program.h"
#include "PropInfoPage.h"
#include "PropertyBars.h"
#include "PropertyHost.h"
#include "PropertyPages.h"
#include "RuleLabels.h"
#include "TAllCptedsPage.h"
#include "TNamesPage.h"
#include "TPeoplePage.h"
#include "TPropMiniProfileRpt.h"
#include "TStatsPage.h"
#include "TStreetNameDlg.h"
#include "UiService.h"
#include "WebLinks.h"
#include "WidgetPropertyView.h"
#include "WrapTabWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that same
// screen.
TPropertyFrm* PropertyFrm = nullptr;

using namespace propbars;
using pagekit::button;
using pagekit::label;

namespace {

// Goes on the status line during construction and in the static commands; FormActivate or the
// StatusWhile destructor clears it.
const QString kLoading = QStringLiteral("Please wait while the Property Information is being read in ... ");
// The area name that lifts the area limit: it gives bounds 0..9999999 and enables the area combo.
// The comparison is case-sensitive.
const QString kAll = QStringLiteral("ALL");

// The shown pages in tab order: object name, tab caption, header caption (empty:
// the header keeps the caption of the page left).
struct PageInfo {
    const char* name;
    const char* caption;
    // An empty header makes PageControl1Change leave the caption alone. Entering Transactions, for
    // example, keeps the previous page's caption.
    const char* header;
};
// The array order is the tab order. buildPages and PageControl1Change both match pages by these
// object names, so renaming a page here breaks both matches.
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

// Labels matched by object name in applyCountryCaptions; a name with no matching QLabel is skipped
// silently.
const char* const kStateLabels[] = {"lblPropertyPropInfoState", "lblNewMgrState", "lblNewMgmtCoState",
                                    "lblNewOwnerState", "lblPropertyNameInfoStateNew"};
const char* const kZipLabels[] = {"lblPropertyPropInfoZip", "lblNewMgrZip", "lblNewMgmtCoZip",
                                  "lblNewOwnerZip", "lblPropertyNameInfoZipNew"};
// Four buttons, one for each of the first four pages; the name-info page has no entry here.
const char* const kDefaultButtons[] = {
    "btnUseDefaultCityStateZip_PropertyTab", "btnUseDefaultCityStateZip_ManagerTab",
    "btnUseDefaultCityStateZip_MgmtCoTab", "btnUseDefaultCityStateZip_OwnerTab"};

// An exact match on "USA"; any other country value, including an empty one, gives the non-US
// captions.
bool usa() { return host::agencyCountry() == QLatin1String("USA"); }

// Leaves an open dataset untouched, so it keeps its current row; a null dataset is ignored.
void openIfClosed(Dataset* ds)
{
    if (ds && !ds->isOpen())
        ds->open();
}

// An open dataset is refreshed in place, a closed one is opened; null is ignored.
void refreshOrOpen(Dataset* ds)
{
    if (!ds)
        return;
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
}

// Without an MDI host the text is dropped.
void setStatus(const QString& text)
{
    if (MdiHost* h = mdiHost())
        h->setStatusLine(text);
}

// Shows the please-wait text until the scope ends, however it ends.
struct StatusWhile {
    // Sets the text on construction and clears it in the destructor, so an exception or early
    // return still clears the status line. Copying is deleted so one scope cannot clear it twice.
    explicit StatusWhile(const QString& text) { setStatus(text); }
    ~StatusWhile() { setStatus(QString()); }
    StatusWhile(const StatusWhile&) = delete;
    StatusWhile& operator=(const StatusWhile&) = delete;
};

// Throws instead of returning null, so every caller reaches the data module through a checked
// reference.
TDM1& dm()
{
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    return *DM1;
}

// True only for a non-null, open, non-empty dataset positioned on a row (row() >= 0).
bool hasRow(const Dataset* ds) { return ds && ds->isOpen() && ds->row() >= 0 && !ds->isEmpty(); }

// Read-only display field with a grey background, used for the header's count, user and area.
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
    // Set before anything is built, so the global already names this screen while its pages are
    // constructed.
    PropertyFrm = this;
    setObjectName(QStringLiteral("PropertyFrm"));
    Panel1->hide();
    // Stays on the status line until FormActivate clears it at the end of create().
    setStatus(kLoading);

    auto* body = new QWidget(clientArea());
    body->setObjectName(QStringLiteral("PropertyBody"));
    // buildHeader adds its widget through body->layout(), so this layout must exist before the
    // call. The header lands above the page control added after it.
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(2);
    buildHeader(body);
    buildPages();
    lay->addWidget(PageControl1, 1);
    clientLayout()->addWidget(body);
    setWindowTitle(QStringLiteral("Property"));

    // Made only after every page exists, since it wraps the finished screen's widgets.
    view_ = std::make_unique<WidgetPropertyView>(this);
    connectSearchCommands();
    // While creating_ is true the signal is ignored, because create() runs FormActivate itself;
    // this prevents a double run during the start sequence.
    connect(this, &QMdiSubWindow::aboutToActivate, this, guard([this] {
                if (!creating_)
                    FormActivate();
            }));
}

TPropertyFrm::~TPropertyFrm()
{
    // Released first, while the screen's widgets still exist.
    view_.reset();
    if (PropertyFrm == this)
        PropertyFrm = nullptr;
}

TPropertyFrm* TPropertyFrm::create()
{
    auto* f = new TPropertyFrm();
    // creating_ is still true here, so the activation this triggers does not run FormActivate.
    f->openMaximised(); // the first showing runs FormShow
    runGuarded([f] { f->FormActivate(); });
    // From here on, each activation runs FormActivate through the aboutToActivate connection.
    f->creating_ = false;
    return f;
}

void TPropertyFrm::showEvent(QShowEvent* event)
{
    TBaseFrm::showEvent(event);
    // shown_ limits FormShow to the first showing; later shows, such as restoring from minimised,
    // skip it.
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
    btnGoToAnotherProperty->setFocus();
    TDM1& d = dm();
    refreshOrOpen(d.qDBUsers);
    if (d.qDefaultSettings->isOpen())
        d.qDefaultSettings->reopen();
    // qDBUsers is opened if needed and then reopened either way, so the user list is read fresh.
    // qDefaultSettings is reopened only when it was already open.
    d.qDBUsers->reopen();
    ShowCurrentUser();
    ShowCurrentArea();
    // The agency country must be loaded before applyCountryCaptions, because usa() reads it.
    host::loadAgencyCountry();
    applyCountryCaptions();
    host::lookupUserArea();
    // Only a user whose main area is "ALL" may change the area combo.
    lucAreaName->setEnabled(host::mainUserAreaName() == kAll);
    ShowPropertyCount();
}

void TPropertyFrm::FormActivate()
{
    if (!isMaximized())
        showMaximized();
    // Read before LoadAreaAndLookups, which opens the list when it is closed; that is how a list
    // opened only now is detected.
    const bool wasOpen = dm().qProperty->isOpen();
    LoadAreaAndLookups();
    // The list and the addresses may have been opened only now: the counts
    // shown by the first showing would read 0.
    if (creating_ || !wasOpen) {
        ShowPropertyCount();
        // Addresses and phones may also have been opened only now, so the info page's counts and
        // primary markers are shown again.
        if (PageControl1->currentWidget() &&
            PageControl1->currentWidget()->objectName() == QLatin1String("PropInfoTab"))
            PropInfoTabShow();
    }
    // Clears the loading text left by the constructor.
    setStatus(QString());
}

void TPropertyFrm::btnPropertyCloseClick() { close(); }

// ============================ area and lookups ============================

void TPropertyFrm::readUserArea()
{
    TDM1& d = dm();
    Dataset* ids = d.qLookupAreaIDForThisUser;
    // Closed before the parameter is set so the new user name takes effect on open, and closed
    // again afterwards so the lookup does not stay open.
    ids->close();
    ids->setParam(QStringLiteral("UN"), host::userName());
    ids->open();
    // With no row the ID is 0. The name query below then runs with AID 0, and unless that returns
    // "ALL", the bounds become 0..0.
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
    // Example: name "ALL" gives 0..9999999; area ID 12 with any other name gives 12..12.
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
    // Parameters are applied only when the list is closed, so an open list keeps its old bounds.
    // PropertyCommand closes it first for that reason.
    if (!d.qProperty->isOpen()) {
        d.qProperty->setParam(QStringLiteral("SAID"), StartAreaID);
        d.qProperty->setParam(QStringLiteral("EAID"), EndAreaID);
        d.qProperty->open();
    }
    // Each lookup is opened only if closed, so already open ones keep their rows.
    for (Dataset* ds : {d.qPropArea, d.qPropBeat, d.qPropType, d.qBeat, d.qActivityStatus, d.qSignsPosted,
                        d.qPropPhone, d.qNameInfoPhone, d.qDBUsers, d.qInFullNameInfoPersonTitle, d.qPropAddr,
                        d.qAPhotoProp, d.qDefaultSettings})
        openIfClosed(ds);
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();
    host::lookupUserArea();
    lucAreaName->setEnabled(host::mainUserAreaName() == kAll);
    // Repositioned here as well as on resize, because the header's size is final once the screen
    // is up.
    placeCloseButton();
}

void TPropertyFrm::ShowPropertyCount()
{
    Dataset* p = DM1 ? DM1->qProperty : nullptr;
    // exactCount is asked only of an open list; a missing or closed list shows a count of 0.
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
    // The button is 80 wide, so x = width - 100 leaves a 20-pixel gap on the right. It is centred
    // vertically: a 28-high label and a 24-high button give y = 2.
    btnPropertyClose->move(panelPropertyTopLabel->width() - 100,
                           (panelPropertyTopLabel->height() - btnPropertyClose->height()) / 2);
}

// ============================ commands of other screens ============================

void TPropertyFrm::PropertyCommand()
{
    // Held for the whole command, so the status line clears on every return below.
    const StatusWhile wait(kLoading);
    if (!PropertyFrm) {
        // No screen yet: create() runs the whole start sequence, including the area bounds and the
        // list.
        create();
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
        // What is typed on the screen is saved, not lost, before the list is
        // read again; a refusal asks, and No keeps the screen as it is.
        if (!leaving::saveOrAsk(f)) {
            f->bringBack();
            return;
        }
        // Closed before the parameters change, because LoadAreaAndLookups and this code set
        // SAID/EAID only on a closed list.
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
    // The country is reloaded before the captions are reapplied, since usa() reads it.
    host::loadAgencyCountry();
    f->applyCountryCaptions();
}

void TPropertyFrm::ShowPropertyOnPage(int propertyId, const QString& page)
{
    // Held in a unique_ptr so the status can be cleared before the page switch below instead of at
    // the end of the scope.
    auto wait = std::make_unique<StatusWhile>(kLoading);
    Dataset* p = dm().qProperty;
    if (PropertyFrm) {
        {
            // Scoped by the braces so the controls are enabled again before bringBack shows the
            // screen.
            Dataset::ControlsGuard g(p);
            if (p->isOpen())
                p->locate(QStringLiteral("PROPERTY_ID"), propertyId);
        }
        PropertyFrm->bringBack();
    } else {
        // Spans create() as well, so the start sequence runs with the list's controls disabled
        // until the locate is done.
        Dataset::ControlsGuard g(p);
        create();
        if (p->isOpen())
            p->locate(QStringLiteral("PROPERTY_ID"), propertyId);
    }
    // Read again because create() may have just set it.
    TPropertyFrm* f = PropertyFrm;
    // The locate ran with the controls disabled: the addresses and people were
    // read again only afterwards, so the counts the move wrote are of the old property.
    if (f)
        f->showDetailCounts();
    // Clears the status before the page handlers run.
    wait.reset();
    if (!f || page.isEmpty())
        return;
    // findChild searches all descendants, so a widget that is not a tab gives indexOf -1.
    QWidget* w = f->PageControl1->findChild<QWidget*>(page);
    const int index = w ? f->PageControl1->indexOf(w) : -1;
    // setCurrentIndex on the page already current emits no change, so that case, like an unknown
    // page, calls the handler directly for the current page.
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
    // Only a non-empty header replaces the caption.
    for (const PageInfo& p : kPages)
        if (name == QLatin1String(p.name) && *p.header)
            panelPropertyTopLabel->setText(QString::fromLatin1(p.header));

    TDM1& d = dm();
    // People pages are matched by type before any name test. The name-info page also reapplies the
    // country captions, because one of its labels is in kStateLabels.
    if (auto* people = qobject_cast<TPeoplePage*>(page)) {
        people->pageEntered();
        if (name == QLatin1String("NameInfoTab"))
            applyCountryCaptions();
    } else if (name == QLatin1String("NamesTab")) {
        // Refreshed on every entry, so names added elsewhere show up.
        refreshOrOpen(d.qEntity);
        openIfClosed(d.qInFullNameInfoPersonTitle);
    } else if (name == QLatin1String("AllCPTEDs")) {
        for (Dataset* ds : {d.qSimpleCptedGroups, d.qSimpleCptedCatgs, d.qSimpleCptedItems, d.qCptedInspecs,
                            d.qCptedDoc, d.qNewCptedItems, d.qAPhotoCpted, d.qCptedItems, d.qDefaultGroups,
                            d.qPrimaryCatgs, d.qPrimaryItems, d.qDefaultCatgs, d.qDefaultItems})
            openIfClosed(ds);
        // Refreshed even when it was just opened, so the inspections are always read fresh on
        // entry.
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
    } else if (auto* registered = dynamic_cast<PropertyPage*>(page)) {
        registered->pageEntered();
    }
    // The business and transactions pages open queries of their own
    // once their contents exist.
}

void TPropertyFrm::showDetailCounts()
{
    TDM1Rules* rules = dm1Rules();
    // Without the rules object no count is shown.
    if (!rules)
        return;
    // The address count is always shown; a people count only when the manager, management company
    // or owner page is current.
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
    if (TDM1Rules* r = dm1Rules()) {
        r->ShowAddressCount();
        // A screen made again over open datasets sees no move that would fill these.
        r->ShowPropAddrPrimaryStatus();
        r->ShowPropPhonePrimaryStatus();
    }
}

void TPropertyFrm::PageControl4Change()
{
    // The access codes are opened only when the second tab of PageControl4 is shown.
    if (PageControl4->currentIndex() == 1)
        openIfClosed(dm().qAccessCode);
}

// ============================ property page handlers ============================

void TPropertyFrm::btnAddPropertyClick() { dm().qProperty->insert(); }

void TPropertyFrm::btnPrintPropertyProfileClick() { TPropMiniProfileRpt::PrintPropertyProfile(this); }

void TPropertyFrm::btnAddPropAddrClick() { dm().qPropAddr->insert(); }

void TPropertyFrm::btnAddPropAddrPhoneClick() { dm().qPropPhone->insert(); }

void TPropertyFrm::BitBtn80Click()
{
    // Opened first so the insert has an open dataset to add a row to.
    openIfClosed(dm().qAccessCode);
    dm().qAccessCode->insert();
}

void TPropertyFrm::btnSetPrimaryPropAddrClick()
{
    TDM1& d = dm();
    Dataset* addr = d.qPropAddr;
    // With no current address there is no key to store, so nothing happens.
    if (!hasRow(addr))
        return;
    // A new or changed address is saved first, so the pointer names a stored row.
    addr->checkBrowseMode();
    // Written straight to the table. refreshCurrentRow then reads the new primary key back into
    // the current property row.
    Dataset::execute(
        QStringLiteral("property"), *d.dbMain,
        QStringLiteral("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :ADDR WHERE PROPERTY_ID = :PROP"),
        {{QStringLiteral("ADDR"), addr->value(QStringLiteral("PROP_ADDRESS_ID"))},
         {QStringLiteral("PROP"), d.qProperty->value(QStringLiteral("PROPERTY_ID"))}});
    d.qProperty->refreshCurrentRow();
    // The marker is set directly, since the chosen address is by now the primary one.
    setLabel(QStringLiteral("lblPropAddrPrimaryStatus"), QStringLiteral("  Primary Address"));
}

void TPropertyFrm::btnSetPrimaryPropPhoneClick()
{
    TDM1& d = dm();
    Dataset* phone = d.qPropPhone;
    if (!hasRow(phone))
        return;
    // Saved first for the same reason as the address: the key written must be a stored row.
    phone->checkBrowseMode();
    // The phone becomes primary for the current address, not the property, hence the address's key
    // in the WHERE clause.
    Dataset::execute(
        QStringLiteral("address"), *d.dbMain,
        QStringLiteral("UPDATE PROP_ADDRESS SET PRIMARY_PHONE_ID = :PHONE WHERE PROP_ADDRESS_ID = :ADDR"),
        {{QStringLiteral("PHONE"), phone->value(QStringLiteral("PHONE_ID"))},
         {QStringLiteral("ADDR"), d.qPropAddr->value(QStringLiteral("PROP_ADDRESS_ID"))}});
    // Refreshed so the address rows carry the new PRIMARY_PHONE_ID.
    d.qPropAddr->refresh();
    setLabel(QStringLiteral("lblPropPhonePrimaryStatus"), QStringLiteral("  Primary Phone #"));
}

void TPropertyFrm::appendStreet(const QString& separator)
{
    pagekit::appendStreet(this, dm().qPropAddr, QStringLiteral("PROP_ADDRESS1"), separator);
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
    // Writes into the current address row; nothing is written when there is no row.
    addr->setValue(QStringLiteral("PROP_CITY"), host::defaultCity());
    addr->setValue(QStringLiteral("PROP_STATE"), host::defaultState());
    addr->setValue(QStringLiteral("PROP_ZIPCODE"), host::defaultZip());
}

void TPropertyFrm::btnGenMap_PropertyTabClick()
{
    Dataset* addr = dm().qPropAddr;
    if (!addr->isOpen() || addr->isEmpty() || addr->row() < 0)
        return;
    // Flushed so the map uses text still being typed into the editors.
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
    // Flushed so the address typed but not yet saved is the one opened.
    p->flushEditors();
    OpenWebAddress(p->asString(QStringLiteral("PROPERTY_WEBADDR")));
}

QString TPropertyFrm::GetPhoneNumber(int phoneId)
{
    Dataset* t = dm().qTemp;
    // qTemp is a shared scratch query: it is closed and its parameters cleared so earlier SQL and
    // values do not carry over. It is closed again after the read.
    t->close();
    t->clearParams();
    t->setSqlText(QStringLiteral("SELECT * FROM GEN_PHONES WHERE PHONE_ID = :PHONE_ID"));
    t->setParam(QStringLiteral("PHONE_ID"), phoneId);
    t->open();
    // No matching phone gives an empty string.
    const QString number = hasRow(t) ? t->asString(QStringLiteral("PHONE_NUMBER")) : QString();
    t->close();
    return number;
}

void TPropertyFrm::setLabel(const QString& name, const QString& text)
{
    // A missing label is skipped silently.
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
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);

    lblPropertyName = label(header, QStringLiteral("Member Name"), QStringLiteral("lblPropertyName"));
    edPropName = edit(header, QStringLiteral("edPropName"), d.qProperty, QStringLiteral("PROPERTY_NAME"));
    edPropName->setMinimumWidth(260);
    edTotalNumProperties = greyReadOnly(header, QStringLiteral("edTotalNumProperties"));
    edTotalNumProperties->setFixedWidth(80);
    edCurrentUser = greyReadOnly(header, QStringLiteral("edCurrentUser"));
    edCurrentUser->setFixedWidth(120);
    edCurrentAreaForThisUser = greyReadOnly(header, QStringLiteral("edCurrentAreaForThisUser"));
    edCurrentAreaForThisUser->setFixedWidth(120);

    // Row 0 holds the captions and row 1 the fields, one column each.
    g->addWidget(lblPropertyName, 0, 0);
    g->addWidget(label(header, QStringLiteral("# Properties")), 0, 1);
    g->addWidget(label(header, QStringLiteral("Current User")), 0, 2);
    g->addWidget(label(header, QStringLiteral("This User's Area")), 0, 3);
    g->addWidget(edPropName, 1, 0);
    g->addWidget(edTotalNumProperties, 1, 1);
    g->addWidget(edCurrentUser, 1, 2);
    g->addWidget(edCurrentAreaForThisUser, 1, 3);

    auto* bars = new QHBoxLayout;
    bars->setSpacing(3);
    // Both bars work on qProperty, the same dataset the rest of the screen shows.
    bars->addWidget(navigationBar(header, QStringLiteral("nbProperty"), d.qProperty));
    bars->addWidget(updateBar(header, QStringLiteral("ubProperty"), d.qProperty));
    btnAddProperty = button(header, QStringLiteral("btnAddProperty"), QStringLiteral("Add a New Property"));
    connect(btnAddProperty, &QPushButton::clicked, this, guard([this] { btnAddPropertyClick(); }));
    bars->addWidget(btnAddProperty);
    bars->addStretch(1);
    g->addLayout(bars, 2, 0, 1, 4);

    // The search and go-to commands (their actions arrive with their screens).
    btnPrintPropertyProfile =
        button(header, QStringLiteral("btnPrintPropertyProfile"), QStringLiteral("Print Property Profile"));
    connect(btnPrintPropertyProfile, &QPushButton::clicked, this, guard([this] { btnPrintPropertyProfileClick(); }));
    btnGoToAnotherProperty =
        button(header, QStringLiteral("btnGoToAnotherProperty"), QStringLiteral("Go To Another Property"));
    btnGoToAnotherPerson =
        button(header, QStringLiteral("btnGoToAnotherPerson"), QStringLiteral("Go To Another Person"));
    BitBtn10 = button(header, QStringLiteral("BitBtn10"), QStringLiteral("Go To\nAnother Property"));
    // 100 pixels wide: where the font makes "Another Property" wider, it wraps onto a third line.
    if (BitBtn10->sizeHint().width() > 100)
        BitBtn10->setText(QStringLiteral("Go To\nAnother\nProperty"));
    // The width is fixed only after the text is chosen. The expanding height lets it fill rows 0
    // to 2 below.
    BitBtn10->setFixedWidth(100);
    BitBtn10->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    g->addWidget(btnPrintPropertyProfile, 0, 5, 2, 1);
    g->addWidget(btnGoToAnotherProperty, 0, 6);
    g->addWidget(btnGoToAnotherPerson, 1, 6);
    g->addWidget(BitBtn10, 0, 7, 3, 1);
    // Column 4 takes the spare width, pushing the print and go-to buttons to the right edge.
    g->setColumnStretch(4, 1);

    panelPropertyTopLabel = label(header, {}, QStringLiteral("panelPropertyTopLabel"));
    panelPropertyTopLabel->setFixedHeight(28);
    panelPropertyTopLabel->setAlignment(Qt::AlignCenter);
    panelPropertyTopLabel->setFrameShape(QFrame::StyledPanel);
    QFont f = panelPropertyTopLabel->font();
    f.setBold(true);
    f.setPointSize(12);
    panelPropertyTopLabel->setFont(f);
    // Filtered so a resize repositions the close button in eventFilter.
    panelPropertyTopLabel->installEventFilter(this);
    btnPropertyClose =
        button(panelPropertyTopLabel, QStringLiteral("btnPropertyClose"), QStringLiteral("Close"));
    btnPropertyClose->setFixedSize(80, 24);
    QFont plain = btnPropertyClose->font();
    plain.setBold(false);
    // Undoes the label's bold 12-point font, using the screen's own point size.
    plain.setPointSize(font().pointSize());
    btnPropertyClose->setFont(plain);
    connect(btnPropertyClose, &QPushButton::clicked, this, guard([this] { btnPropertyCloseClick(); }));
    // Row 3 spans all eight columns.
    g->addWidget(panelPropertyTopLabel, 3, 0, 1, 8);

    // The screen's context menu: "Find" (Ctrl+F from anywhere on the screen).
    actFind = new QAction(QStringLiteral("Find"), top);
    actFind->setObjectName(QStringLiteral("Find1"));
    actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The shortcut works only while focus is inside top; ActionsContextMenu lists top's actions as
    // its context menu.
    actFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    top->addAction(actFind);
    top->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Relies on top already having a layout, set up by the constructor.
    top->layout()->addWidget(header);
}

QWidget* TPropertyFrm::addPage(const QString& name, const QString& caption)
{
    // An empty placeholder tab carrying only the object name that PageControl1Change matches on.
    auto* page = new QWidget(PageControl1);
    page->setObjectName(name);
    PageControl1->addTab(page, caption);
    return page;
}

void TPropertyFrm::buildPages()
{
    PageControl1 = new WrapTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->setTabSize(QSize(70, 23));
    for (const PageInfo& p : kPages) {
        // The filter lets each showing of this page run PropInfoTabShow from eventFilter.
        if (QLatin1String(p.name) == QLatin1String("PropInfoTab")) {
            auto* info = new PropInfoPage(*this, PageControl1);
            info->installEventFilter(this);
            PageControl1->addTab(info, QString::fromLatin1(p.caption));
        } else if (const PeoplePageConfig* people = peoplePageConfig(QLatin1String(p.name))) {
            PageControl1->addTab(new TPeoplePage(*people, PageControl1), QString::fromLatin1(p.caption));
        } else if (QLatin1String(p.name) == QLatin1String("NamesTab")) {
            PageControl1->addTab(new TNamesPage(PageControl1), QString::fromLatin1(p.caption));
        } else if (QLatin1String(p.name) == QLatin1String("AllCPTEDs")) {
            PageControl1->addTab(new TAllCptedsPage(PageControl1), QString::fromLatin1(p.caption));
        } else if (QLatin1String(p.name) == QLatin1String("StatsTab")) {
            PageControl1->addTab(new TStatsPage(PageControl1), QString::fromLatin1(p.caption));
        } else if (QWidget* registered = registeredPropertyPage(QLatin1String(p.name), PageControl1)) {
            PageControl1->addTab(registered, QString::fromLatin1(p.caption));
        } else if (QWidget* own = attachmentPage(QLatin1String(p.name), PageControl1)) {
            PageControl1->addTab(own, QString::fromLatin1(p.caption));
        } else {
            // The contents of these pages come with the people, inspection,
            // statistics, notes, photos, documents and programme screens.
            addPage(QString::fromLatin1(p.name), QString::fromLatin1(p.caption));
        }
    }
    PageControl1->setCurrentIndex(0);
    // Leaving a page saves the rows typed on it (a refusal asks, and No stays
    // on the page); the property's own row is the header's, in view on every page.
    PageControl1->setLeavePage([this](QWidget* page) {
        // Datasets shown by the header are removed from the page's own list. qProperty, for
        // example, is not saved by leaving a page, because it stays in view on every page.
        const QList<Dataset*> header = leaving::shownBy(this, PageControl1);
        QList<Dataset*> own = leaving::shownBy(page);
        own.removeIf([&header](Dataset* ds) { return header.contains(ds); });
        // A false result keeps the current page.
        return leaving::saveOrAsk(own, this);
    });
    // Every page change runs PageControl1Change under guard.
    connect(PageControl1, &WrapTabWidget::currentChanged, this,
            guard([this] { PageControl1Change(PageControl1); }));
}

bool TPropertyFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the close button 100 pixels from the caption's right edge whenever the caption is
    // resized.
    if (watched == panelPropertyTopLabel && event->type() == QEvent::Resize)
        placeCloseButton();
    else if (watched == IB_Edit3 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        runGuarded([this, key] { IB_Edit3KeyUp(key); });
    } else if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("PropInfoTab"))
        runGuarded([this] { PropInfoTabShow(); });
    // Every event is still passed to the base filter, so nothing handled here is swallowed.
    return TBaseFrm::eventFilter(watched, event);
}
