/*
 * Builds the property screen's first page. A left column stacks the address group above a tab
 * widget of phone and access-code grids; the overview group sits in the middle and a photo box on
 * the right. Controls are bound to datasets held by DM1. Some controls are also stored in members
 * of `screen` for its handlers to use. Each button click and the tab change call a member function
 * of `screen` through guard, with `screen` as the connection's context.
 */
#include "PropInfoPage.h"

#include "DM1.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TPhotosPage.h"
#include "TPropertyFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace propbars;
using pagekit::button;
using pagekit::label;

namespace {

// The page is laid out tighter than the toolkit's defaults so that everything
// fits the main window's minimum size.
void tighten(QLayout* l, int margin = 4, int spacing = 3)
{
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(spacing);
}

// Declares one button: its object name, caption and the screen member to call. A null name marks
// an empty slot.
struct Btn {
    const char* name;
    const char* text;
    void (TPropertyFrm::*handler)();
};

QPushButton* handlerButton(TPropertyFrm& screen, QWidget* parent, const Btn& b)
{
    QPushButton* pb = button(parent, QLatin1String(b.name), QLatin1String(b.text));
    // The lambda copies the screen pointer and the member pointer. Using `screen` as the context
    // means Qt drops the connection when the screen is destroyed.
    QObject::connect(pb, &QPushButton::clicked, &screen, guard([s = &screen, h = b.handler] { (s->*h)(); }));
    return pb;
}

} // namespace

PropInfoPage::PropInfoPage(TPropertyFrm& screen, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropInfoTab"));
    auto* lay = new QVBoxLayout(this);
    tighten(lay);
    lay->addWidget(label(this, QStringLiteral("This is where you track General Property Information"),
                         QStringLiteral("lblPropInfoHeadline")));

    auto* columns = new QHBoxLayout;
    columns->setSpacing(4);
    // Stretch 1 gives the spare height to the columns, not to the headline.
    lay->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(buildAddresses(screen));
    // The tabs take the column's spare height; the address group keeps its natural height.
    left->addWidget(buildPhonesAndAccess(screen), 1);
    columns->addLayout(left, 1);
    // The left column and the overview split the width equally; the photo box has no stretch and
    // keeps its own width.
    columns->addWidget(buildOverview(screen), 1);
    columns->addWidget(new TPropPhotoBox(this));
}

QWidget* PropInfoPage::buildAddresses(TPropertyFrm& screen)
{
    Dataset* a = DM1->qPropAddr;
    auto* box = new QGroupBox(QStringLiteral("Address(es) for this Property"), this);
    box->setObjectName(QStringLiteral("gbPropAddresses"));
    auto* g = new QGridLayout(box);
    tighten(g);
    screen.IB_Edit3 = edit(box, QStringLiteral("IB_Edit3"), a, QStringLiteral("PROP_ADDRESS1"));
    // Events of the first address line are sent to the screen's event filter.
    screen.IB_Edit3->installEventFilter(&screen);
    // `r` advances as each row is finished. State and Zip share one row, in columns 0 to 3.
    int r = 0;
    g->addWidget(label(box, QStringLiteral("Property Address (line 1)")), r, 0);
    g->addWidget(screen.IB_Edit3, r++, 1, 1, 3);
    g->addWidget(label(box, QStringLiteral("Property Address (line 2)")), r, 0);
    g->addWidget(edit(box, QStringLiteral("edPropAddress2"), a, QStringLiteral("PROP_ADDRESS2")), r++, 1, 1, 3);
    g->addWidget(label(box, QStringLiteral("City")), r, 0);
    g->addWidget(edit(box, QStringLiteral("edPropCity"), a, QStringLiteral("PROP_CITY")), r++, 1, 1, 3);
    g->addWidget(label(box, QStringLiteral("State"), QStringLiteral("lblPropertyPropInfoState")), r, 0);
    g->addWidget(edit(box, QStringLiteral("edPropState"), a, QStringLiteral("PROP_STATE")), r, 1);
    g->addWidget(label(box, QStringLiteral("Zip Code"), QStringLiteral("lblPropertyPropInfoZip")), r, 2);
    g->addWidget(edit(box, QStringLiteral("edPropZip"), a, QStringLiteral("PROP_ZIPCODE")), r++, 3);
    // Empty labels with object names; this code never sets their text.
    g->addWidget(label(box, QString(), QStringLiteral("lblPropAddrPrimaryStatus")), r, 0);
    g->addWidget(label(box, QString(), QStringLiteral("lblNumAddressesThisProperty")), r++, 1, 1, 3);

    auto* bars = new QHBoxLayout;
    bars->setSpacing(3);
    bars->addWidget(navigationBar(box, QStringLiteral("nbPropAddr"), a));
    bars->addWidget(updateBar(box, QStringLiteral("ubPropAddr"), a));
    bars->addStretch(1);
    // The bars span all four grid columns.
    g->addLayout(bars, r++, 0, 1, 4);

    // Two rows of buttons, so that the column stays narrow beside the photo box.
    const Btn rows[2][3] = {
        {{"btnSetPrimaryPropAddr", "Set as Primary", &TPropertyFrm::btnSetPrimaryPropAddrClick},
         {"btnAddPropAddr", "Add Address", &TPropertyFrm::btnAddPropAddrClick},
         {"btnPropStreetList", "Street List", &TPropertyFrm::btnPropStreetListClick}},
        {{"btnUseDefaultCityStateZip_PropertyTab", "Use Default City/State/Zip",
          &TPropertyFrm::btnUseDefaultCityStateZip_PropertyTabClick},
         {"btnGenMap_PropertyTab", "Show Map", &TPropertyFrm::btnGenMap_PropertyTabClick},
         {nullptr, nullptr, nullptr}},
    };
    // Slots with a null name are skipped, so the second row shows two buttons.
    for (const auto& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(3);
        for (const Btn& b : row)
            if (b.name)
                line->addWidget(handlerButton(screen, box, b));
        line->addStretch(1);
        g->addLayout(line, r++, 0, 1, 4);
    }
    // Only the field columns 1 and 3 stretch; the label columns keep their width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return box;
}

QWidget* PropInfoPage::buildOverview(TPropertyFrm& screen)
{
    TDM1& d = *DM1;
    Dataset* p = d.qProperty;
    auto* box = new QGroupBox(QStringLiteral("Property Overview"), this);
    box->setObjectName(QStringLiteral("gbPropertyOverview"));
    auto* g = new QGridLayout(box);
    tighten(g);
    int r = 0;
    // Captures `r` by reference, so each call fills a row and advances it.
    auto row = [&](const QString& caption, QWidget* w) {
        g->addWidget(label(box, caption), r, 0);
        g->addWidget(w, r++, 1);
    };
    row(QStringLiteral("# of Signs"),
        edit(box, QStringLiteral("edNumberOfSigns"), p, QStringLiteral("NUMBER_OF_SIGNS")));
    row(QStringLiteral("Signs Posted Status"),
        lookup(box, QStringLiteral("lucSignsPosted"), p, QStringLiteral("P4_SIGNS_POSTED_ID"), d.qSignsPosted,
               QStringLiteral("SIGNS_POSTED_ID"), QStringLiteral("SIGNS_POSTED_NAME")));
    // Stored on the screen before it is added to a row.
    screen.lucPropertyType = lookup(box, QStringLiteral("lucPropertyType"), p, QStringLiteral("TYPE_ID"),
                                    d.qPropType, QStringLiteral("TYPE_ID"), QStringLiteral("TYPE_NAME"));
    row(QStringLiteral("Property Type"), screen.lucPropertyType);
    screen.lucAreaName = lookup(box, QStringLiteral("lucAreaName"), p, QStringLiteral("AREA_ID"), d.qPropArea,
                                QStringLiteral("AREA_ID"), QStringLiteral("AREA_NAME"));
    // The area is shown but cannot be changed from this control.
    screen.lucAreaName->setEnabled(false);
    row(QStringLiteral("Area"), screen.lucAreaName);
    row(QStringLiteral("Beat"), lookup(box, QStringLiteral("lucBeatName"), p, QStringLiteral("BEAT_ID"),
                                       d.qPropBeat, QStringLiteral("BEAT_ID"), QStringLiteral("BEAT_NAME")));
    auto* active = lookup(box, QStringLiteral("lucActivityStatus"), p, QStringLiteral("ACTIVITY_STATUS_ID"),
                          d.qActivityStatus, QStringLiteral("ACTIVITY_STATUS_ID"),
                          QStringLiteral("ACTIVITY_STATUS_NAME"));
    active->setToolTip(QStringLiteral("Is this property active in the Wardmere program?"));
    row(QStringLiteral("Active Status"), active);
    row(QStringLiteral("Started Wardmere"),
        dateEdit(box, QStringLiteral("edP1TrainingDate"), p, QStringLiteral("P1_TRAINING_DATE")));
    row(QStringLiteral("# of Units"), edit(box, QStringLiteral("edNumUnits"), p, QStringLiteral("NUM_UNITS")));
    row(QStringLiteral("Property Web Site Address "),
        edit(box, QStringLiteral("edPropertyWebAddr"), p, QStringLiteral("PROPERTY_WEBADDR")));
    // The stretch pushes the website button to the right under the field column; it takes a grid
    // row of its own.
    auto* web = new QHBoxLayout;
    web->addStretch(1);
    web->addWidget(handlerButton(screen, box, {"BitBtn11", "Show Website  ", &TPropertyFrm::BitBtn11Click}));
    g->addLayout(web, r++, 1);
    row(QStringLiteral("Date Name Changed"),
        dateEdit(box, QStringLiteral("edDateOfNameChange"), p, QStringLiteral("DATE_OF_NAME_CHANGE")));
    row(QStringLiteral("Property's Former Name (if any)"),
        edit(box, QStringLiteral("edFormerPropName"), p, QStringLiteral("FORMER_PROP_NAME")));
    row(QStringLiteral("Property ID #"), edit(box, QStringLiteral("edIdNum"), p, QStringLiteral("ID_NUM")));
    row(QStringLiteral("Property APN"), edit(box, QStringLiteral("edApn"), p, QStringLiteral("APN")));
    // The stretch on the empty row after the last field keeps the fields packed at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return box;
}

QWidget* PropInfoPage::buildPhonesAndAccess(TPropertyFrm& screen)
{
    TDM1& d = *DM1;
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl4"));
    screen.PageControl4 = tabs;
    // Both captions whole: the column keeps their width when its neighbours grow
    // (as they do while a new property is entered).
    tabs->setElideMode(Qt::ElideNone);
    // Without scroll buttons and without eliding, each tab caption keeps its full width.
    tabs->setUsesScrollButtons(false);

    auto* phones = new QWidget(tabs);
    phones->setObjectName(QStringLiteral("tsPropContactInfo"));
    auto* pl = new QVBoxLayout(phones);
    tighten(pl);
    // Each grid column spec is a column name, caption, width and pick list; phone type offers five
    // fixed choices.
    auto* phoneGrid =
        grid(phones, QStringLiteral("grdPropPhone"), d.qPropPhone,
             {{QStringLiteral("PHONE_TYPE"),
               QStringLiteral("Phone Type"),
               95,
               {QStringLiteral("Office"), QStringLiteral("Fax"), QStringLiteral("Pager"), QStringLiteral("Cell"),
                QStringLiteral("Home")}},
              {QStringLiteral("PHONE_NUMBER"), QStringLiteral("Property Phone Number"), 198, {}},
              {QStringLiteral("ENTERED_DATE"), QStringLiteral("Date Entered"), 97, {}}});
    phoneGrid->setMinimumHeight(60);
    pl->addWidget(phoneGrid, 1);
    pl->addWidget(label(phones, QString(), QStringLiteral("lblPropPhonePrimaryStatus")));
    auto* phoneBars = new QHBoxLayout;
    phoneBars->setSpacing(3);
    phoneBars->addWidget(updateBar(phones, QStringLiteral("ubPropAddrPhone"), d.qPropPhone));
    phoneBars->addWidget(navigationBar(phones, QStringLiteral("nbPropAddrPhone"), d.qPropPhone));
    phoneBars->addStretch(1);
    pl->addLayout(phoneBars);
    auto* phoneButtons = new QHBoxLayout;
    phoneButtons->setSpacing(3);
    phoneButtons->addWidget(handlerButton(
        screen, phones, {"btnSetPrimaryPropPhone", "Set as Primary", &TPropertyFrm::btnSetPrimaryPropPhoneClick}));
    phoneButtons->addWidget(handlerButton(
        screen, phones, {"btnAddPropAddrPhone", "Add Phone Number", &TPropertyFrm::btnAddPropAddrPhoneClick}));
    phoneButtons->addStretch(1);
    pl->addLayout(phoneButtons);
    tabs->addTab(phones, QStringLiteral("Property Contact Information"));

    auto* access = new QWidget(tabs);
    access->setObjectName(QStringLiteral("tsPropAccessInfo"));
    auto* al = new QVBoxLayout(access);
    tighten(al);
    // The access grid uses the same column names on qAccessCode, shown as Code Type and Code, with
    // two fixed types.
    auto* accessGrid = grid(
        access, QStringLiteral("grdAccessCode"), d.qAccessCode,
        {{QStringLiteral("PHONE_TYPE"), QStringLiteral("Code Type"), 95, {QStringLiteral("Gate"), QStringLiteral("Knox Box")}},
         {QStringLiteral("PHONE_NUMBER"), QStringLiteral("Code"), 198, {}},
         {QStringLiteral("ENTERED_DATE"), QStringLiteral("Date Entered"), 97, {}}});
    accessGrid->setMinimumHeight(60);
    al->addWidget(accessGrid, 1);
    auto* accessBars = new QHBoxLayout;
    accessBars->setSpacing(3);
    accessBars->addWidget(updateBar(access, QStringLiteral("ubAccessCode"), d.qAccessCode));
    accessBars->addWidget(navigationBar(access, QStringLiteral("nbAccessCode"), d.qAccessCode));
    accessBars->addStretch(1);
    // Added after the stretch, so the button sits at the right end of the bar row.
    accessBars->addWidget(
        handlerButton(screen, access, {"BitBtn80", "Add Access Info", &TPropertyFrm::BitBtn80Click}));
    al->addLayout(accessBars);
    tabs->addTab(access, QStringLiteral("Property Access information"));
    // Each change of the current tab calls the screen's PageControl4Change.
    QObject::connect(tabs, &QTabWidget::currentChanged, &screen, guard([s = &screen] { s->PageControl4Change(); }));
    return tabs;
}
