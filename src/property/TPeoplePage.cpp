/*
 * Builds one people page per row of kConfigs: the manager, management company and owner role pages
 * and the "Other Names" page. Each row supplies the page's DM1 dataset names for persons, phones
 * and photos, its widget names and its captions. The page has three boxes, all bound to those
 * datasets: person fields with action buttons, a phone grid, and a photo with its date and
 * caption. Every button is made by addButton, which wraps its handler in guard. pageEntered
 * re-reads the persons and opens the rest. The handlers write through the bound datasets or
 * through direct SQL on DM1's main connection, then refresh and relocate so the page shows the
 * change.
 */
#include "TPeoplePage.h"

#include "DM1.h"
#include "DM1Rules.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Leaving.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PictureTools.h"
#include "PropertyBars.h"
#include "PropertyHost.h"
#include "PropertyPages.h"
#include "TLocEntityDlg.h"
#include "WebLinks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using labels::Role;
using pagekit::hasRow;

namespace {

// Each row gives the page name, link type id, role, dataset and title-query names, the PROPERTY
// column holding the primary person, and widget names and captions. The last row has type id 0,
// and its empty strings turn off the title query, the primary-person button and status, the
// counts, the phone copy and the person copy.
const PeoplePageConfig kConfigs[] = {
    {"NewMgrTab", 3, Role::Manager, "qNewMgr", "qNewMgrPhone", "qAPhotoMgr", "qInProp_NewMgrTitle",
     "PRIMARY_MANAGER_ID", "  Primary Manager", "ManagerTab", "Mgr", "lblNewMgrState", "lblNewMgrZip",
     "lbl_New_NumMgrsThisProperty", "lbl_New_MgrPrimaryStatus", "lbl_New_MgrPhonePrimaryStatus", "edNumPhotosMgr",
     {"ubMgrPhone", "nbMgrPhone"}, "Manager Phone Number", {"BitBtn24", "Add Manager"},
     {"BitBtn25", "Add Mgr Phone #"}, "btnSet_New_PrimaryMgr", "btnSet_New_MgrPrimaryPhone",
     {"BitBtn5", "Copy Property Address"}, "btnAddPhonesToMgr", "btnCopyPerson_ManagerTab", "btnGetMap_ManagerTab",
     {"btnAddManagerPhotos", "Add Manager Photos"}},
    {"NewMgmtCoTab", 4, Role::MgmtCo, "qNewMgmtCo", "qNewMgmtCoPhone", "qAPhotoMgmtCo", "qInProp_NewMgmtCoTitle",
     "PRIMARY_MGMT_CO_ID", "  Primary Mgmt Co.", "MgmtCoTab", "MgmtCo", "lblNewMgmtCoState", "lblNewMgmtCoZip",
     "lbl_New_NumMgmtsThisProperty", "lbl_New_MgmtCoPrimaryStatus", "lbl_New_MgmtCoPhonePrimaryStatus",
     "edNumPhotosMgmtCo", {"ubMgmtCoPhone", "nbMgmtCoPhone"}, "Mgmt Co. Phone Number",
     {"BitBtn34", "Add Mgmt Co"}, {"BitBtn28", "Add Mgmt Co Phone #"}, "btnSet_New_PrimaryMgmtCo",
     "btnSet_New_MgmtCoPrimaryPhone", {"btnMgmtCoCopyAddress", "Copy Property Address"},
     "btnMgmtCoAddPropertyPhones", "btnCopyPerson_MgmtCoTab", "btnGetMap_MgmtCoTab",
     {"btnAddMgmtCoPhotos", "Add MgmtCo Photos"}},
    {"NewOwnerTab", 5, Role::Owner, "qNewOwner", "qNewOwnerPhone", "qAPhotoOwner", "qInProp_NewOwnerTitle",
     "PRIMARY_OWNER_ID", "    Primary Owner", "OwnerTab", "Owner", "lblNewOwnerState", "lblNewOwnerZip",
     "lbl_New_NumOwnersThisProperty", "lbl_New_OwnerPrimaryStatus", "lbl_New_OwnerPhonePrimaryStatus",
     "edNumPhotosOwner", {"ubOwnerPhone", "nbOwnerPhone"}, "Owner Phone Number", {"BitBtn41", "Add Owner"},
     {"BitBtn30", "Add Owner Phone #"}, "btnSet_New_PrimaryOwner", "btnSet_New_OwnerPrimaryPhone",
     {"BitBtn16", "Copy Property Address"}, "btnOwnerAddPropertyPhones", "btnCopyPerson_OwnerTab", "BitBtn2",
     {"btnAddOwnerPhotos", "Add Owner Photos"}},
    {"NameInfoTab", 0, Role::Manager, "qEntity", "qNameInfoPhone", "qAPhotoPerson", "", "", "", "NameInfoTab",
     "NameInfo", "lblPropertyNameInfoStateNew", "lblPropertyNameInfoZipNew", "", "",
     "lblNameInfoPhonePrimaryStatus", "edNumPhotosNameInfo", {"ubNameInfoPhone", "nbNameInfoPhone"},
     "Phone Number", {"BitBtn54", "Add a Person"}, {"BitBtn57", "Add Person Phone #s"}, "",
     "btnSet_New_NameInfoPrimaryPhone", {"btnCopyPropAddress", "Copy / Use Property Address"}, "", "",
     "btnGetMap_NameInfoTab", {"BitBtn77", "Add Person Photos"}},
};

// kPhotoHeight is used both for the image widget's fixed height and in the call to AddPhotoToList.
const QString kPhoto = QStringLiteral("A_PHOTO_PERSON_PHOTO");
constexpr int kPhotoHeight = 181;

// The config holds plain char strings; this turns them into QStrings as Latin-1.
QString s(const char* text) { return QString::fromLatin1(text); }

TDM1Rules* rules() { return dm1Rules(); }

DbLineEdit* edit(QWidget* parent, const QString& name, Dataset* ds, const char* column)
{
    auto* e = new DbLineEdit(parent);
    e->setObjectName(name);
    e->bind(ds, s(column));
    return e;
}

// Only a closed dataset is opened, so an open one keeps its current row and any pending edit; a
// null pointer is ignored.
void openIfClosed(Dataset* ds)
{
    if (ds && !ds->isOpen())
        ds->open();
}

// Unlike openIfClosed, an already open dataset is re-read.
void refreshOrOpen(Dataset* ds)
{
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
}

// Re-reads `ds` and goes back to the person it was on.
void refreshOnEntity(Dataset* ds, const QVariant& entityId)
{
    // The locate puts the cursor back on the person by ENTITY_ID; a null id skips it.
    ds->refresh();
    if (!entityId.isNull())
        ds->locate(QStringLiteral("ENTITY_ID"), entityId);
}

void setPrimaryPhoneOf(const QVariant& entityId, const QVariant& phoneId)
{
    // Writes straight to the database, bypassing the bound datasets; callers re-read persons_
    // afterwards so the page shows the new primary phone.
    Dataset::execute(QStringLiteral("name"), *DM1->dbMain,
                     QStringLiteral("UPDATE ENTITY SET PRIMARY_PHONE_ID = :PHONE WHERE ENTITY_ID = :ENTITY"),
                     {{QStringLiteral("PHONE"), phoneId}, {QStringLiteral("ENTITY"), entityId}});
}

} // namespace

// Linear search over kConfigs by page name, with null for an unknown name; the returned pointer
// refers to the static table, so it stays valid.
const PeoplePageConfig* peoplePageConfig(const QString& page)
{
    for (const PeoplePageConfig& c : kConfigs)
        if (page == QLatin1String(c.page))
            return &c;
    return nullptr;
}

// DM1 must exist before construction, since the three datasets are looked up in it by the config's
// names in the initializer list.
TPeoplePage::TPeoplePage(const PeoplePageConfig& config, QWidget* parent)
    : QWidget(parent), cfg_(config), persons_(DM1->dataset(s(config.persons))),
      phones_(DM1->dataset(s(config.phones))), photos_(DM1->dataset(s(config.photos)))
{
    setObjectName(s(cfg_.page));
    // Only role pages name a title query (Other Names gives an empty string); it lists E_TYPE for
    // the disabled title combo.
    if (*cfg_.titleQuery) {
        title_ = new Dataset(DM1->dbMain, this);
        title_->setObjectName(s(cfg_.titleQuery));
        title_->setSqlText(QStringLiteral("SELECT * FROM E_TYPE"));
        title_->setKeyColumns({QStringLiteral("E_TYPE_ID")});
    }
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(buildPersonBox(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildPhoneBox(), 1);
    right->addWidget(buildPhotoBox());
    lay->addLayout(right);
}

// fn is a parameterless member handler; connecting it through guard here gives every page button
// the same wrapping.
QPushButton* TPeoplePage::addButton(QWidget* parent, const char* name, const QString& text,
                                    void (TPeoplePage::*fn)())
{
    QPushButton* b = pagekit::button(parent, s(name), text);
    connect(b, &QPushButton::clicked, this, guard([this, fn] { (this->*fn)(); }));
    return b;
}

QWidget* TPeoplePage::buildPersonBox()
{
    // typeId 0 marks the Other Names page, which gets a group title, an editable title combo and
    // no count labels.
    const bool other = cfg_.typeId == 0;
    auto* box = new QGroupBox(other ? QStringLiteral("An Individual Name") : QString(), this);
    box->setObjectName(QStringLiteral("gbPerson") + s(cfg_.word));
    auto* g = new QGridLayout(box);
    g->setVerticalSpacing(3);
    const QString w = s(cfg_.word);
    int r = 0;
    // Puts the caption in column 0 and the field across columns 1–3, or 1–2 when an extra widget
    // takes column 3, then moves r to the next row.
    auto row = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        g->addWidget(pagekit::label(box, caption), r, 0);
        g->addWidget(field, r, 1, 1, extra ? 2 : 3);
        if (extra)
            g->addWidget(extra, r, 3);
        ++r;
    };
    row(QStringLiteral("First Name"), edit(box, "edFirstName" + w, persons_, "FIRST_NAME"));
    row(QStringLiteral("Last or Company Name"), edit(box, "edLastName" + w, persons_, "LAST_OR_COMPANY_NAME"));
    if (other) {
        luNameInfoTitle = new DbLookupCombo(box);
        luNameInfoTitle->setObjectName(QStringLiteral("luNameInfoTitle"));
        luNameInfoTitle->bind(persons_, QStringLiteral("E_TYPE_ID"), DM1->qInFullNameInfoPersonTitle,
                              QStringLiteral("E_TYPE_ID"), QStringLiteral("DESCRIPTION"));
        // activated is emitted only on a user's choice, so E_TYPE_ID changes made by code do not
        // move the link.
        connect(luNameInfoTitle, &QComboBox::activated, this, guard([this] { titleChanged(); }));
        row(QStringLiteral("Title"), luNameInfoTitle);
    } else {
        auto* t = new DbLookupCombo(box);
        t->setObjectName("luTitle" + w);
        t->bind(persons_, QStringLiteral("E_TYPE_ID"), title_, QStringLiteral("E_TYPE_ID"),
                QStringLiteral("DESCRIPTION"));
        // On role pages the title follows the role and is only shown.
        t->setEnabled(false);
        row(QStringLiteral("Title"), t);
    }
    row(QStringLiteral("Address (line 1)"), edit(box, "edAddr1" + w, persons_, "ENTITY_ADDR1"));
    row(QStringLiteral("Address (line 2)"), edit(box, "edAddr2" + w, persons_, "ENTITY_ADDR2"));
    row(QStringLiteral("City"), edit(box, "edCity" + w, persons_, "ENTITY_CITY"));
    // State and zip share one row: the state field in column 1, the zip caption in column 2 and
    // the zip field in column 3.
    g->addWidget(pagekit::label(box, QStringLiteral("State"), s(cfg_.stateLabel)), r, 0);
    g->addWidget(edit(box, "edState" + w, persons_, "ENTITY_STATE"), r, 1);
    g->addWidget(pagekit::label(box, QStringLiteral("Zip Code"), s(cfg_.zipLabel)), r, 2);
    g->addWidget(edit(box, "edZip" + w, persons_, "ENTITY_ZIPCODE"), r++, 3);
    // n = 1 and 2 give the primary and secondary email rows, each with its own Start Email button
    // that passes n to startEmailClick.
    for (int n = 1; n <= 2; ++n) {
        QPushButton* mail = pagekit::button(box, QStringLiteral("btnStartEmail%1_").arg(n) + s(cfg_.tabKey),
                                            QStringLiteral("Start Email"));
        connect(mail, &QPushButton::clicked, this, guard([this, n] { startEmailClick(n); }));
        row(n == 1 ? QStringLiteral("Primary Email Address") : QStringLiteral("Secondary Email Address"),
            edit(box, QStringLiteral("edEmail%1").arg(n) + w, persons_, n == 1 ? "ENTITY_EMAIL1" : "ENTITY_EMAIL2"),
            mail);
    }
    auto* p1 = new DbDateEdit(box);
    p1->setObjectName("edP1Date" + w);
    p1->bind(persons_, QStringLiteral("P1_DATE"));
    row(QStringLiteral("Personal Phase 1 Date"), p1);

    auto* bars = new QHBoxLayout;
    // Bar names drop the dataset name's first character, e.g. qNewMgr gives nbNewMgr and ubNewMgr.
    bars->addWidget(propbars::navigationBar(box, "nb" + s(cfg_.persons).mid(1), persons_));
    bars->addWidget(propbars::updateBar(box, "ub" + s(cfg_.persons).mid(1), persons_));
    bars->addStretch(1);
    g->addLayout(bars, r++, 0, 1, 4);
    // Count and primary-status labels exist only on role pages; setLabel and the rules find them
    // by these names.
    if (!other) {
        g->addWidget(pagekit::label(box, QString(), s(cfg_.countLabel)), r, 0, 1, 2);
        g->addWidget(pagekit::label(box, QString(), s(cfg_.statusLabel)), r++, 2, 1, 2);
    }

    auto* buttons = new QGridLayout;
    QList<QPushButton*> list;
    list << addButton(box, cfg_.addPerson[0], s(cfg_.addPerson[1]), &TPeoplePage::addPersonClick);
    if (*cfg_.setPrimary)
        list << addButton(box, cfg_.setPrimary, QStringLiteral("Set as Primary"), &TPeoplePage::setPrimaryPersonClick);
    list << addButton(box, cfg_.copyAddress[0], s(cfg_.copyAddress[1]), &TPeoplePage::copyAddressClick);
    // The replace affects only a tab key containing "NameInfoTab", which gets an "OtherNamesTab"
    // suffix instead; other pages keep their own key.
    list << addButton(box, ("btnUseDefaultCityStateZip_" + s(cfg_.tabKey).replace(QLatin1String("NameInfoTab"),
                                                                                 QLatin1String("OtherNamesTab")))
                               .toLatin1()
                               .constData(),
                      QStringLiteral("Use Default City/State/Zip"), &TPeoplePage::useDefaultCityStateZipClick);
    // The name is built as a QString and converted to Latin-1 because addButton takes a char
    // pointer; the temporary bytes live until the call returns.
    list << addButton(box, ("btnStreetList_" + s(cfg_.tabKey)).toLatin1().constData(), QStringLiteral("Street List"),
                      &TPeoplePage::streetListClick);
    list << addButton(box, cfg_.showMap, QStringLiteral("Show Map"), &TPeoplePage::showMapClick);
    if (*cfg_.copyPerson)
        list << addButton(box, cfg_.copyPerson, QStringLiteral("Copy Person"), &TPeoplePage::copyPersonClick);
    // btnMgrSelectTrainingClass ... btnOtherNamesSelectTrainingClass
    const QString trainingName =
        QStringLiteral("btn") + (other ? QStringLiteral("OtherNames") : s(cfg_.word)) + QStringLiteral("SelectTrainingClass");
    list << addButton(box, trainingName.toLatin1().constData(), QStringLiteral("Select Training"),
                      &TPeoplePage::selectTrainingClick);
    // Buttons flow three per row in the order added: index i goes to row i / 3 and column i % 3,
    // so the seventh button starts the third row.
    for (int i = 0; i < list.size(); ++i)
        buttons->addWidget(list[i], i / 3, i % 3);
    g->addLayout(buttons, r++, 0, 1, 4);
    // The empty row after the buttons takes the spare height, so the fields stay packed at the
    // top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return box;
}

QWidget* TPeoplePage::buildPhoneBox()
{
    auto* box = new QGroupBox(QStringLiteral("Phone/Fax #s for this Person/Company"), this);
    box->setObjectName(QStringLiteral("gbPhones") + s(cfg_.word));
    auto* l = new QVBoxLayout(box);
    l->setSpacing(3);
    // The list given with PHONE_TYPE holds the five phone types; the caption of the number column
    // comes from the config.
    DbGrid* grid = propbars::grid(box, QStringLiteral("grdPhones") + s(cfg_.word), phones_,
                                  {{QStringLiteral("PHONE_TYPE"),
                                    QStringLiteral("Phone Type"),
                                    100,
                                    {QStringLiteral("Office"), QStringLiteral("Fax"), QStringLiteral("Pager"),
                                     QStringLiteral("Cell"), QStringLiteral("Home")}},
                                   {QStringLiteral("PHONE_NUMBER"), s(cfg_.phoneCaption), 176, {}},
                                   {QStringLiteral("ENTERED_DATE"), QStringLiteral("Date Entered"), 100, {}}});
    grid->setMinimumSize(395, 80);
    l->addWidget(grid, 1);
    l->addWidget(pagekit::label(box, QString(), s(cfg_.phoneLabel)));
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::updateBar(box, s(cfg_.phoneBars[0]), phones_));
    bars->addWidget(propbars::navigationBar(box, s(cfg_.phoneBars[1]), phones_));
    bars->addStretch(1);
    l->addLayout(bars);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        addButton(box, cfg_.setPrimaryPhone, QStringLiteral("Set as Primary"), &TPeoplePage::setPrimaryPhoneClick));
    buttons->addWidget(addButton(box, cfg_.addPhone[0], s(cfg_.addPhone[1]), &TPeoplePage::addPhoneClick));
    buttons->addStretch(1);
    l->addLayout(buttons);
    // Only role pages name a copy-phones button; Other Names gives an empty name and gets none.
    if (*cfg_.copyPhones) {
        auto* copy = new QHBoxLayout;
        copy->addWidget(addButton(box, cfg_.copyPhones, QStringLiteral("Copy Property Phone Numbers"),
                                  &TPeoplePage::copyPhonesClick));
        copy->addStretch(1);
        l->addLayout(copy);
    }
    return box;
}

QWidget* TPeoplePage::buildPhotoBox()
{
    auto* box = new QGroupBox(QStringLiteral("This Person's Photo"), this);
    box->setObjectName(QStringLiteral("gbPhoto") + s(cfg_.word));
    auto* g = new QGridLayout(box);
    g->setVerticalSpacing(3);
    auto* img = new DbImage(box);
    img->setObjectName(QStringLiteral("imgPhoto") + s(cfg_.word));
    img->bind(photos_, kPhoto);
    // The photo is shown at a fixed 242 by kPhotoHeight size, framed by a box.
    img->setFixedSize(242, kPhotoHeight);
    img->setFrameShape(QFrame::Box);
    g->addWidget(img, 0, 0);
    auto* sideWidget = new QWidget(box);
    sideWidget->setMaximumWidth(160);
    auto* side = new QVBoxLayout(sideWidget);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(addButton(sideWidget, cfg_.addPhotos[0], s(cfg_.addPhotos[1]), &TPeoplePage::addPhotosClick));
    auto* date = new DbDateEdit(sideWidget);
    date->setObjectName(QStringLiteral("edPhotoDate") + s(cfg_.word));
    date->bind(photos_, QStringLiteral("A_PHOTO_PERSON_DATE"));
    side->addWidget(date);
    auto* caption = new DbMemo(sideWidget);
    caption->setObjectName(QStringLiteral("memPhotoCaption") + s(cfg_.word));
    caption->bind(photos_, QStringLiteral("A_PHOTO_PERSON_CAPTION"));
    side->addWidget(caption, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(pagekit::label(sideWidget, QStringLiteral("# Photos")));
    auto* n = new QLineEdit(sideWidget);
    n->setObjectName(s(cfg_.photoCount));
    n->setReadOnly(true);
    n->setFixedWidth(40);
    n->setStyleSheet(QStringLiteral("background-color: #DBDBDB;"));
    count->addWidget(n);
    count->addStretch(1);
    side->addLayout(count);
    g->addWidget(sideWidget, 0, 1);
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(box, QStringLiteral("nb") + s(cfg_.photos).mid(1), photos_));
    bars->addWidget(propbars::updateBar(box, QStringLiteral("ub") + s(cfg_.photos).mid(1), photos_));
    bars->addStretch(1);
    g->addLayout(bars, 1, 0, 1, 2);
    return box;
}

// Does nothing when no label of that name exists, as for the empty label names of Other Names.
void TPeoplePage::setLabel(const char* name, const QString& text)
{
    if (auto* l = findChild<QLabel*>(s(name)))
        l->setText(text);
}

// ============================ page events ============================

void TPeoplePage::pageEntered()
{
    // Persons are re-read on every entry; title, phones and photos keep their state when already
    // open, and a null title_ is skipped by openIfClosed.
    refreshOrOpen(persons_);
    openIfClosed(title_);
    openIfClosed(phones_);
    openIfClosed(photos_);
    showCounts();
}

void TPeoplePage::showCounts()
{
    // Other Names (typeId 0) shows no role count; without rules nothing is shown either.
    if (cfg_.typeId != 0)
        if (TDM1Rules* r = rules())
            r->showRoleCount(cfg_.role);
}

// ============================ buttons ============================

void TPeoplePage::selectTrainingClick()
{
    if (!hasRow(persons_))
        return;
    persons_->flushEditors();
    Dataset* p = DM1->qProperty;
    Dataset* t = DM1->qTemp;
    const auto text = [this](const char* column) { return persons_->asString(QLatin1String(column)); };
    TrainingPerson person;
    person.firstName = text("FIRST_NAME");
    person.lastName = text("LAST_OR_COMPANY_NAME");
    person.address = text("ENTITY_ADDR1");
    person.city = text("ENTITY_CITY");
    person.state = text("ENTITY_STATE");
    person.zip = text("ENTITY_ZIPCODE");
    person.email = text("ENTITY_EMAIL1");
    person.entityId = persons_->asInt(QStringLiteral("ENTITY_ID"));
    if (hasRow(p)) {
        person.propertyId = p->asString(QStringLiteral("PROPERTY_ID"));
        person.propertyName = p->asString(QStringLiteral("PROPERTY_NAME"));
    }
    // The person's primary phone, empty when there is none.
    t->close();
    t->clearParams();
    t->setSqlText(QStringLiteral("SELECT * FROM GEN_PHONES WHERE PHONE_ID = :PHONE_ID"));
    t->setParam(QStringLiteral("PHONE_ID"), persons_->asInt(QStringLiteral("PRIMARY_PHONE_ID")));
    t->open();
    // No matching phone, e.g. when PRIMARY_PHONE_ID is unset, leaves the phone empty.
    person.phone = hasRow(t) ? t->asString(QStringLiteral("PHONE_NUMBER")) : QString();
    t->close();
    selectTraining(person);
}

// Only starts a new person row; saving is left to the page's update bar.
void TPeoplePage::addPersonClick() { persons_->insert(); }

void TPeoplePage::addPhoneClick()
{
    if (!hasRow(persons_))
        return;
    openIfClosed(phones_); // the insert saves a new person first
    phones_->insert();
}

void TPeoplePage::setPrimaryPersonClick()
{
    if (!hasRow(persons_))
        return;
    // The person is settled before its ENTITY_ID is written into the property row.
    persons_->checkBrowseMode();
    Dataset* prop = DM1->qProperty;
    // The column comes from the page's own table, never from input.
    Dataset::execute(QStringLiteral("property"), *DM1->dbMain,
                     QStringLiteral("UPDATE PROPERTY SET %1 = :ENTITY WHERE PROPERTY_ID = :PROP").arg(s(cfg_.primaryColumn)),
                     {{QStringLiteral("ENTITY"), persons_->value(QStringLiteral("ENTITY_ID"))},
                      {QStringLiteral("PROP"), prop->value(QStringLiteral("PROPERTY_ID"))}});
    // The property is re-read so its primary column shows the new person; the status label then
    // reads the config's primary text, e.g. "  Primary Manager".
    prop->refresh();
    setLabel(cfg_.statusLabel, s(cfg_.primaryText));
}

void TPeoplePage::setPrimaryPhoneClick()
{
    // Both a phone and a person are needed, since the phone's id is written into the person's row.
    if (!hasRow(phones_) || !hasRow(persons_))
        return;
    phones_->checkBrowseMode();
    persons_->checkBrowseMode();
    const QVariant entityId = persons_->value(QStringLiteral("ENTITY_ID"));
    setPrimaryPhoneOf(entityId, phones_->value(QStringLiteral("PHONE_ID")));
    // persons_ is re-read because the update bypassed it, and refreshOnEntity returns to the same
    // person.
    refreshOnEntity(persons_, entityId);
    setLabel(cfg_.phoneLabel, QStringLiteral("  Primary Phone #"));
}

void TPeoplePage::copyAddressClick()
{
    Dataset* addr = DM1->qPropAddr;
    if (!hasRow(addr) || !hasRow(persons_))
        return;
    // from and to are paired by index: PROP_ADDRESS1 goes to ENTITY_ADDR1, and so on through
    // PROP_ZIPCODE to ENTITY_ZIPCODE.
    const char* const from[] = {"PROP_ADDRESS1", "PROP_ADDRESS2", "PROP_CITY", "PROP_STATE", "PROP_ZIPCODE"};
    const char* const to[] = {"ENTITY_ADDR1", "ENTITY_ADDR2", "ENTITY_CITY", "ENTITY_STATE", "ENTITY_ZIPCODE"};
    addr->flushEditors();
    for (int i = 0; i < 5; ++i)
        persons_->setValue(s(to[i]), addr->asString(s(from[i])));
}

void TPeoplePage::useDefaultCityStateZipClick()
{
    if (!hasRow(persons_))
        return;
    // The defaults replace any city, state and zip already there, and the address lines are left
    // as they are.
    persons_->setValue(QStringLiteral("ENTITY_CITY"), host::defaultCity());
    persons_->setValue(QStringLiteral("ENTITY_STATE"), host::defaultState());
    persons_->setValue(QStringLiteral("ENTITY_ZIPCODE"), host::defaultZip());
}

void TPeoplePage::copyPhonesClick()
{
    TDM1& d = *DM1;
    Dataset* addr = d.qPropAddr;
    // Needs a person, a property address and at least one property phone; otherwise nothing is
    // copied.
    if (!hasRow(persons_) || !hasRow(addr) || !hasRow(d.qPropPhone))
        return;
    // The person is settled first, so entityId is read from the person as stored.
    persons_->checkBrowseMode();
    const QVariant entityId = persons_->value(QStringLiteral("ENTITY_ID"));
    Dataset* source = d.qGetPhoneInfoToCopy;
    Dataset* target = d.qInsertPhoneInfoToCopy;
    // Runs after success and after failure. It reads the phones, and when the person has no
    // primary phone it makes the first phone primary. No primary means PRIMARY_PHONE_ID below 1,
    // and a null id reads as 0. It then re-reads the persons on the same person and the phones
    // from the top.
    auto repair = [&] {
        // The copies bypass the phone rules: the primary phone is set here.
        refreshOrOpen(phones_);
        phones_->first();
        const int primary = Dataset::scalar(*d.dbMain,
                                            QStringLiteral("SELECT PRIMARY_PHONE_ID FROM ENTITY WHERE ENTITY_ID = :EID"),
                                            {{QStringLiteral("EID"), entityId}})
                                .toInt();
        if (primary < 1 && hasRow(phones_))
            setPrimaryPhoneOf(entityId, phones_->value(QStringLiteral("PHONE_ID")));
        refreshOnEntity(persons_, entityId);
        refreshOrOpen(phones_);
        phones_->first();
    };
    try {
        source->close();
        // SK receives the property address id, so the source lists that address's phones.
        source->setParam(QStringLiteral("SK"), addr->value(QStringLiteral("PROP_ADDRESS_ID")));
        source->open();
        openIfClosed(target);
        // The isEmpty test ends the loop at once on an empty result. Each source row becomes one
        // new phone for the person, with SOURCE_TABLE 2, SOURCE_KEY the entity id and the date,
        // type and number copied.
        for (source->first(); !source->eof() && !source->isEmpty(); source->next()) {
            target->append();
            target->setValue(QStringLiteral("SOURCE_TABLE"), 2);
            target->setValue(QStringLiteral("SOURCE_KEY"), entityId);
            for (const char* c : {"ENTERED_DATE", "PHONE_TYPE", "PHONE_NUMBER"})
                target->setValue(s(c), source->value(s(c)));
            target->post();
        }
        source->close();
        target->close();
    } catch (...) {
        if (target->isEditing())
            target->cancel();
        source->close();
        target->close();
        repair();
        throw;
    }
    repair();
}

void TPeoplePage::copyPersonClick()
{
    Dataset* prop = DM1->qProperty;
    if (!hasRow(prop))
        return;
    // Pending changes of the property and of the role's person and phones are
    // saved before the lists are read again (closing them would drop them); a
    // refusal asks.
    if (!leaving::saveOrAsk({prop, persons_, phones_}, this))
        return;
    const QVariant propertyId = prop->value(QStringLiteral("PROPERTY_ID"));
    // The dialog inserts the link itself when accepted; this method only reloads the page
    // afterwards.
    TLocEntityDlg dlg(window());
    dlg.LinkPropertyID = propertyId.toInt();
    dlg.LinkTypeID = cfg_.typeId;
    if (execModal(dlg) != QDialog::Accepted)
        return;

    Dataset* addr = DM1->qPropAddr;
    // The five ControlsGuard objects live to the end of the method, covering every close, open and
    // locate below. The property is reopened and relocated first, so the detail lists reopen under
    // it.
    Dataset::ControlsGuard g1(phones_), g2(title_), g3(persons_), g4(addr), g5(prop);
    for (Dataset* ds : {phones_, title_, persons_, addr, prop})
        ds->close();
    prop->open();
    prop->locate(QStringLiteral("PROPERTY_ID"), propertyId);
    for (Dataset* ds : {persons_, phones_, title_, addr})
        ds->open();
    // Status and count are shown with the first person current; the page then ends on the last
    // row.
    persons_->first();
    if (TDM1Rules* r = rules()) {
        r->showRoleStatus(cfg_.role);
        r->showRoleCount(cfg_.role);
    }
    persons_->last();
}

void TPeoplePage::startEmailClick(int which)
{
    persons_->flushEditors();
    const QString column = which == 1 ? QStringLiteral("ENTITY_EMAIL1") : QStringLiteral("ENTITY_EMAIL2");
    // With no person an empty address is passed, still with the property name.
    const QString address = hasRow(persons_) ? persons_->asString(column) : QString();
    StartEmail(address, DM1->qProperty->asString(QStringLiteral("PROPERTY_NAME")));
}

void TPeoplePage::showMapClick()
{
    if (!hasRow(persons_))
        return;
    persons_->flushEditors();
    // The country comes from the host setting, not from the person's row.
    ShowMapForAddress(persons_->asString(QStringLiteral("ENTITY_ADDR1")),
                      persons_->asString(QStringLiteral("ENTITY_CITY")),
                      persons_->asString(QStringLiteral("ENTITY_STATE")), host::agencyCountry());
}

void TPeoplePage::streetListClick()
{
    pagekit::appendStreet(window(), persons_, QStringLiteral("ENTITY_ADDR1"), QStringLiteral(" "));
}

void TPeoplePage::addPhotosClick()
{
    if (!hasRow(persons_))
        return;
    // A new person is saved first, so the photo has a person to belong to.
    persons_->checkBrowseMode();
    openIfClosed(photos_);
    // The same kPhotoHeight as the image widget is passed.
    AddPhotoToList(photos_, kPhoto, kPhotoHeight);
}

void TPeoplePage::titleChanged()
{
    TDM1Rules* r = rules();
    if (!r || !hasRow(persons_))
        return;
    const int current = r->CurrentTitleID;
    const int chosen = persons_->asInt(QStringLiteral("E_TYPE_ID"));
    // Nothing happens without a stored title (CurrentTitleID 0 or below) or when the choice equals
    // it. Example: stored 7 and chosen 9 set the row back to 7 and post it, move the link from 7
    // to 9 and set CurrentTitleID to 9.
    if (current <= 0 || chosen == current)
        return;
    const QVariant entityId = persons_->value(QStringLiteral("ENTITY_ID"));
    const QVariant propertyId = persons_->value(QStringLiteral("PROPERTY_ID"));
    // Other typed changes are saved under the link's stored title first; the
    // link then moves and the row is read again, so no post misses it.
    persons_->setValue(QStringLiteral("E_TYPE_ID"), current);
    if (persons_->isEditing())
        persons_->post();
    // The WHERE clause includes the old type, so only the link under the stored title moves, and
    // the person's other links to this property keep theirs.
    Dataset::execute(QStringLiteral("name"), *DM1->dbMain,
                     QStringLiteral("UPDATE E_LINK SET E_TYPE_ID = :NEW WHERE ENTITY_ID = :ENTITY"
                                    " AND PROPERTY_ID = :PROP AND E_TYPE_ID = :OLD"),
                     {{QStringLiteral("NEW"), chosen},
                      {QStringLiteral("ENTITY"), entityId},
                      {QStringLiteral("PROP"), propertyId},
                      {QStringLiteral("OLD"), current}});
    r->CurrentTitleID = chosen;
    // The rules are told of the move from the old title to the new one after CurrentTitleID is
    // updated.
    r->linkTitleChanged(current, chosen);
    persons_->refresh();
    // Located by both the id and the new type, since the same person can appear once for each of
    // their links.
    persons_->locate(QStringList{QStringLiteral("ENTITY_ID"), QStringLiteral("E_TYPE_ID")},
                     QVariantList{entityId, chosen});
}
