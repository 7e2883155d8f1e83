/*
 * Builds the property page's authorizations tab. It has a form on the shared authorizations query,
 * with helper buttons that fill in the signer, the dates and the document path, and a read-only
 * grid listing the authorizations on the same query, so moving in the grid moves the form. Each
 * helper goes through editedRow, which needs a current property and an open authorizations query
 * and puts the row in edit after writing pending box text into it. The query is opened lazily by
 * pageEntered, and today's date comes from a replaceable provider.
 */
#include "TAuthorizationsPage.h"

#include "AuthLetters.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "PageKit.h"
#include "PropertyBars.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column names used in several places below.
const QString kPath = QStringLiteral("AUTH_DOC_PATH");
const QString kReceived = QStringLiteral("AUTH_RECEIVED_ON");
const QString kExpires = QStringLiteral("AUTH_EXPIRES_ON");

// The authorizations query belongs to the data module; the page reads and edits it but does not
// create it.
Dataset* auths() { return DM1->qAuthorizations; }

// A bold label on a filled background, used for the two hint strips.
QLabel* strip(QWidget* parent, const QString& text, const QString& name)
{
    QLabel* l = pagekit::boldLabel(parent, text, name);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 255));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

// The row the buttons write into, in edit.
Dataset* editedRow()
{
    // Null means nothing is written: there is no current property row, or the query is missing or
    // closed.
    Dataset* a = auths();
    if (!pagekit::hasRow(DM1->qProperty) || !a || !a->isOpen())
        return nullptr;
    // Text typed into the boxes but not yet in the row is written first, so it neither overwrites
    // the value set next nor is lost.
    a->flushEditors();
    a->edit();
    return a;
}

} // namespace

std::function<QDate()>& TAuthorizationsPage::todayProvider()
{
    // Defaults to the system date; it is returned by reference so the function can be swapped, for
    // example for one that returns a fixed date.
    static std::function<QDate()> p = [] { return QDate::currentDate(); };
    return p;
}

// Every box, both bars and the grid bind to the same query, so they all show its current row.
TAuthorizationsPage::TAuthorizationsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AuthorizationsTab"));
    Dataset* a = auths();
    auto* lay = new QVBoxLayout(this);
    auto* heading = pagekit::boldLabel(this, QStringLiteral("This is where you track ALL of your Authorizations"),
                                       QStringLiteral("lblAuthorizationsHeading"));
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 2);
    heading->setFont(f);
    lay->addWidget(heading);

    auto* info = new QGroupBox(QStringLiteral("Authorization Information"), this);
    info->setObjectName(QStringLiteral("GroupBox31"));
    auto* il = new QVBoxLayout(info);
    il->setSpacing(3);
    // The strip beside the bars, and the property's APN and ID # beside the
    // fields, so that the list below keeps room for several rows.
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(info, QStringLiteral("nbAuthorizations"), a));
    DbUpdateBar* ub = propbars::updateBar(info, QStringLiteral("ubAuthorizations"), a);
    bars->addWidget(ub);
    BitBtn66 = pagekit::button(info, QStringLiteral("BitBtn66"), QStringLiteral("Add a New Authorization"));
    bars->addWidget(BitBtn66);
    bars->addWidget(strip(info, QStringLiteral("  This is where you track your Authorization Dates  "),
                          QStringLiteral("lblAuthDatesStrip")),
                    1);
    il->addLayout(bars);

    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    // Puts a caption in column 0 and the field in column 1, with up to two extra widgets in
    // columns 2 and 3.
    auto row = [&](int r, const QString& caption, QWidget* field, QWidget* b1 = nullptr, QWidget* b2 = nullptr) {
        g->addWidget(pagekit::label(info, caption), r, 0);
        g->addWidget(field, r, 1);
        if (b1)
            g->addWidget(b1, r, 2);
        if (b2)
            g->addWidget(b2, r, 3);
    };
    btnUseManagersName = pagekit::button(info, QStringLiteral("btnUseManagersName"),
                                         QStringLiteral("Use Manager's Name and Title"));
    btnUseOwnersNameAndTitle = pagekit::button(info, QStringLiteral("btnUseOwnersNameAndTitle"),
                                               QStringLiteral("Use Owner's Name and Title"));
    btnUseTodaysDate = pagekit::button(info, QStringLiteral("btnUseTodaysDate"), QStringLiteral("Use Today's Date"));
    btnSetExpirationDate = pagekit::button(info, QStringLiteral("btnSetExpirationDate"),
                                           QStringLiteral("Set Expiration Date"));
    BitBtn74 = pagekit::button(info, QStringLiteral("BitBtn74"), QStringLiteral("Find Authorization Path"));
    BitBtn75 = pagekit::button(info, QStringLiteral("BitBtn75"), QStringLiteral("Display Highlighted Authorization"));
    DbLineEdit* apn = propbars::edit(info, QStringLiteral("edAuthPropertyAPN"), DM1->qProperty, QStringLiteral("APN"));
    DbLineEdit* idNum = propbars::edit(info, QStringLiteral("edAuthPropertyIdNum"), DM1->qProperty, QStringLiteral("ID_NUM"));
    // The property's, shown here read-only (a read-only link: loading a row
    // would make a plain read-only box editable again).
    for (DbLineEdit* e : {apn, idNum}) {
        e->link()->setReadOnly(true);
        e->setReadOnly(true);
    }
    // APN and ID # sit beside the first and third fields, with their captions in column 2.
    row(0, QStringLiteral("Authorization Title"), propbars::edit(info, QStringLiteral("edAuthTitle"), a, QStringLiteral("AUTH_TITLE")),
        pagekit::label(info, QStringLiteral("Property APN")), apn);
    row(1, QStringLiteral("Authorization Signed By (Person's Name)"),
        propbars::edit(info, QStringLiteral("edAuthSignedByName"), a, QStringLiteral("AUTH_SIGNED_BY_NAME")),
        btnUseManagersName, btnUseOwnersNameAndTitle);
    row(2, QStringLiteral("Authorization Signed By (Person's Title)"),
        propbars::edit(info, QStringLiteral("edAuthSignedByTitle"), a, QStringLiteral("AUTH_SIGNED_BY_TITLE")),
        pagekit::label(info, QStringLiteral("Property ID #")), idNum);
    row(3, QStringLiteral("Auth Received Date"), propbars::dateEdit(info, QStringLiteral("edAuthReceivedOn"), a, kReceived),
        btnUseTodaysDate);
    row(4, QStringLiteral("Auth Expires Date"), propbars::dateEdit(info, QStringLiteral("edAuthExpiresOn"), a, kExpires),
        btnSetExpirationDate);
    row(5, QStringLiteral("Location of Stored Authorization Form"),
        propbars::edit(info, QStringLiteral("edAuthDocPath"), a, kPath), BitBtn74, BitBtn75);
    // Only the field column stretches when the page widens.
    g->setColumnStretch(1, 1);
    il->addLayout(g);
    lay->addWidget(info);

    auto* all = new QGroupBox(QStringLiteral("ALL Authorizations for this Property"), this);
    all->setObjectName(QStringLiteral("GroupBox32"));
    auto* al = new QVBoxLayout(all);
    al->setSpacing(3);
    auto* nav = new QHBoxLayout;
    nav->addWidget(propbars::navigationBar(all, QStringLiteral("nbAllAuthorizations"), a));
    nav->addWidget(strip(all,
                         QStringLiteral("    Double-Click on an Authorization Document below to view the Stored "
                                        "Authorization Document   "),
                         QStringLiteral("lblAuthDoubleClickHint")),
                   1);
    al->addLayout(nav);
    IB_Grid11 = propbars::grid(all, QStringLiteral("IB_Grid11"), a,
                               {{QStringLiteral("AUTH_TITLE"), QStringLiteral("Authorization Title"), 160, {}},
                                {QStringLiteral("AUTH_SIGNED_BY_NAME"), QStringLiteral("Signed by Name"), 130, {}},
                                {QStringLiteral("AUTH_SIGNED_BY_TITLE"), QStringLiteral("Signed by Title"), 100, {}},
                                {kReceived, QStringLiteral("Received Date"), 90, {}},
                                {kExpires, QStringLiteral("Expires on Date"), 90, {}},
                                {kPath, QStringLiteral("Authorization Stored Path"), 250, {}}});
    // The grid is for picking and viewing only; changes go through the boxes above.
    IB_Grid11->setEditable(false);
    IB_Grid11->horizontalHeader()->setStretchLastSection(true);
    al->addWidget(IB_Grid11, 1);
    lay->addWidget(all, 1);

    connect(BitBtn66, &QPushButton::clicked, this, guard([this] { BitBtn66Click(); }));
    connect(btnUseManagersName, &QPushButton::clicked, this, guard([this] { btnUseManagersNameClick(); }));
    connect(btnUseOwnersNameAndTitle, &QPushButton::clicked, this, guard([this] { btnUseOwnersNameAndTitleClick(); }));
    connect(btnUseTodaysDate, &QPushButton::clicked, this, guard([this] { btnUseTodaysDateClick(); }));
    connect(btnSetExpirationDate, &QPushButton::clicked, this, guard([this] { btnSetExpirationDateClick(); }));
    connect(BitBtn74, &QPushButton::clicked, this, guard([this] { BitBtn74Click(); }));
    connect(BitBtn75, &QPushButton::clicked, this, guard([this] { BitBtn75Click(); }));
    // A double-click on a grid row opens the stored document of the current authorization.
    connect(IB_Grid11, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid11DblClick(); }));
}

void TAuthorizationsPage::pageEntered()
{
    // Opened on the first entry to the page, not in the constructor; later entries leave an open
    // query alone.
    if (!auths()->isOpen())
        auths()->open();
}

void TAuthorizationsPage::BitBtn66Click()
{
    // Without a property row no authorization is appended.
    if (!pagekit::hasRow(DM1->qProperty))
        return;
    auths()->append();
}

void TAuthorizationsPage::useSigner(Dataset* people, const QString& title)
{
    // The people query is opened only when it is closed and the property query is open.
    if (people && !people->isOpen() && DM1->qProperty->isOpen())
        people->open();
    Dataset* a = editedRow();
    if (!a)
        return;
    // No such person on the property: an empty name, the title all the same.
    const bool person = pagekit::hasRow(people);
    const QString first = person ? people->asString(QStringLiteral("FIRST_NAME")) : QString();
    const QString last = person ? people->asString(QStringLiteral("LAST_OR_COMPANY_NAME")) : QString();
    // When no person is found, fullName is given two empty strings.
    a->setValue(QStringLiteral("AUTH_SIGNED_BY_NAME"), fullName(first, last));
    a->setValue(QStringLiteral("AUTH_SIGNED_BY_TITLE"), title);
}

void TAuthorizationsPage::btnUseManagersNameClick() { useSigner(DM1->qNewMgr, QStringLiteral("Manager")); }

void TAuthorizationsPage::btnUseOwnersNameAndTitleClick() { useSigner(DM1->qNewOwner, QStringLiteral("Owner")); }

void TAuthorizationsPage::btnUseTodaysDateClick()
{
    // Sets the received date from the provider; nothing happens without an edited row.
    if (Dataset* a = editedRow())
        a->setValue(kReceived, todayProvider()());
}

void TAuthorizationsPage::btnSetExpirationDateClick()
{
    Dataset* a = editedRow();
    if (!a)
        return;
    // The stored date, not the box's text read back.
    const QDate received = a->value(kReceived).toDate();
    if (received.isValid()) {
        // The expiry is 365 days after receipt, so a span that covers a 29 February ends one day
        // short of the calendar anniversary.
        a->setValue(kExpires, received.addDays(365));
    } else {
        // With no received date yet, both dates come from one reading of today, so they stay
        // exactly 365 days apart.
        const QDate today = todayProvider()();
        a->setValue(kReceived, today);
        a->setValue(kExpires, today.addDays(365));
    }
}

// Both document buttons work on the current authorization's AUTH_DOC_PATH column through the
// shared page helpers.
void TAuthorizationsPage::BitBtn74Click() { pagekit::findDocumentPath(auths(), kPath); }

void TAuthorizationsPage::BitBtn75Click() { pagekit::openDocumentOf(auths(), kPath); }

// Does the same as pressing Display Highlighted Authorization.
void TAuthorizationsPage::IB_Grid11DblClick() { BitBtn75Click(); }
