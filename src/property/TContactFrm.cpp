/*
 * Builds the agency screen from four group boxes bound to data-module datasets: the agency with
 * its bars and two buttons, the current agency's contacts, a read-only summary of those contacts,
 * and the phone numbers. The constructor lays the boxes out, wires the buttons, registers a Labels
 * object as the contact view, and refreshes the state and zip captions whenever the agency dataset
 * changes row or is reset. The search asks for a name prefix, runs a find query and moves the
 * agency dataset to the chosen row. The list button only calls a hook that other code assigns.
 */
#include "TContactFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "PageKit.h"
#include "ProgrammeViews.h"
#include "PropertyBars.h"
#include "TFindDlg.h"
#include "TSearchGroupByDlg.h"
#include "UiService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

namespace {

// Each accessor returns a DM1 member on every call, so the screen keeps no dataset pointers of its
// own.
Dataset* agencies() { return DM1->qGroupNames; }
Dataset* contacts() { return DM1->qContact; }
Dataset* phones() { return DM1->qContactPhones; }
Dataset* titles() { return DM1->qContactTypes; }

// Shared by the phone and summary grids so their rows match.
constexpr int kRowHeight = 18;
// Search prefixes longer than these are refused in BitBtn1Click; for example, a 51-character
// last-name prefix gets the message asking for at most 50 characters.
constexpr int kAgencyNameSize = 100; // GROUP_NAMES.GROUP_NAME
constexpr int kLastNameSize = 50;    // CONTACT.CONTACT_LAST_NAME

// Every caption here goes through pagekit::label; a non-empty name lets code find the label later
// by object name, as Labels::setLabel does.
QLabel* fieldLabel(QWidget* parent, const QString& text, const QString& name = {})
{
    return pagekit::label(parent, text, name);
}

// A navigation bar and an update bar (add, delete, save, cancel, refresh) side by side.
QHBoxLayout* barRow(QWidget* parent, Dataset* ds, const QString& navName, DbNavigationBar*& nav,
                    const QString& updateName, DbUpdateBar*& update)
{
    // The bars are handed back through the reference parameters, so each caller's header fields
    // are filled in while its box is built.
    nav = propbars::navigationBar(parent, navName, ds);
    update = new DbUpdateBar(parent);
    update->setObjectName(updateName);
    update->setButtons(DbUpdateBar::Insert | DbUpdateBar::Delete | DbUpdateBar::Post | DbUpdateBar::Cancel |
                       DbUpdateBar::Refresh);
    update->setDataset(ds);
    auto* row = new QHBoxLayout;
    row->addWidget(nav);
    row->addWidget(update);
    row->addStretch(1);
    return row;
}

} // namespace

// The data module's wording rule reaches the two captions while the screen exists.
class TContactFrm::Labels : public ContactView {
public:
    // Registers itself as the contact view on construction; the destructor clears the registration
    // only while it still points here, so a view registered later elsewhere is not wiped.
    explicit Labels(QWidget* root) : root_(root) { setContactView(this); }
    ~Labels() override
    {
        if (contactView() == this)
            setContactView(nullptr);
    }
    void setLabel(const QString& name, const QString& text) override
    {
        // The label is looked up by object name anywhere under root, and an unknown name is
        // ignored; the captions given names in this file are lblContactAgencyState and
        // lblContactAgencyZip.
        if (auto* l = root_->findChild<QLabel*>(name))
            l->setText(text);
    }

private:
    QWidget* root_;
};

// A function-local static, so the hook starts empty and is shared by every instance; until some
// code assigns it, BitBtn3Click does nothing.
std::function<void()>& TContactFrm::agencyListHook()
{
    static std::function<void()> hook;
    return hook;
}

TContactFrm::TContactFrm()
{
    setObjectName(QStringLiteral("ContactFrm"));
    setWindowTitle(QStringLiteral("Individual Agency (with Contact Names)"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Agency top left, contacts top right, contact summary bottom left, phones bottom right; row 1
    // takes the spare height and the two columns share the width equally.
    grid->addWidget(buildAgencyBox(content), 0, 0);
    grid->addWidget(buildContactBox(content), 0, 1);
    grid->addWidget(buildSummaryBox(content), 1, 0);
    grid->addWidget(buildPhonesBox(content), 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = pagekit::button(content, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->setMinimumWidth(110);
    bottom->addWidget(btnClose);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setWidget(content);
    // Auto-default is turned off for every push button in the content, so Qt picks none of them as
    // the default button.
    for (QPushButton* b : content->findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, guard([this] { BitBtn1Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, guard([this] { BitBtn3Click(); }));
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    setEscapeButton(btnClose);

    // Owned by the screen and deleted in its destructor.
    labels_ = new Labels(content);
    // Moving to another agency (any way: bars, searches, the list) shows its
    // wording; typing a country does not.
    connect(agencies(), &Dataset::currentRowChanged, this, [this] { ApplyCountryWording(); });
    connect(agencies(), &Dataset::dataReset, this, [this] { ApplyCountryWording(); });

    // Datasets that are already open are left as they are; in that case opening emits no row
    // change, so the explicit ApplyCountryWording call sets the captions.
    runGuarded([this] {
        for (Dataset* ds : {agencies(), contacts(), phones(), titles()})
            if (!ds->isOpen())
                ds->open();
        for (DbGrid* g : {grContactPhones, grContactSummary})
            g->applyColumnSettings();
        ApplyCountryWording();
    });
}

// Deleting labels_ ends its registration as contact view if it is still the registered one.
TContactFrm::~TContactFrm() { delete labels_; }

QWidget* TContactFrm::buildAgencyBox(QWidget* parent)
{
    Dataset* g = agencies();
    auto* box = new QGroupBox(QStringLiteral("Agency Information"), parent);
    box->setObjectName(QStringLiteral("gbAgency"));
    auto* lay = new QGridLayout(box);
    lay->setVerticalSpacing(3);
    // Puts the caption in column 0 and stretches the control across columns 1 to 3; state and zip
    // instead share row 4, with the zip caption in column 2, so both edit columns stretch.
    const auto field = [&](int row, QLabel* label, QWidget* w) {
        lay->addWidget(label, row, 0);
        lay->addWidget(w, row, 1, 1, 3);
    };
    edGroupName = propbars::edit(box, QStringLiteral("edGroupName"), g, QStringLiteral("GROUP_NAME"));
    edGroupAddr1 = propbars::edit(box, QStringLiteral("edGroupAddr1"), g, QStringLiteral("GROUP_ADDR1"));
    edGroupAddr2 = propbars::edit(box, QStringLiteral("edGroupAddr2"), g, QStringLiteral("GROUP_ADDR2"));
    edGroupCity = propbars::edit(box, QStringLiteral("edGroupCity"), g, QStringLiteral("GROUP_CITY"));
    edGroupState = propbars::edit(box, QStringLiteral("edGroupState"), g, QStringLiteral("GROUP_STATE"));
    edGroupZipcode = propbars::edit(box, QStringLiteral("edGroupZipcode"), g, QStringLiteral("GROUP_ZIPCODE"));
    // The four entries are only choices; ApplyCountryWording compares the stored GROUP_COUNTRY
    // text.
    cbGroupCountry = propbars::textCombo(box, QStringLiteral("cbGroupCountry"), g, QStringLiteral("GROUP_COUNTRY"),
                               {QStringLiteral("USA"), QStringLiteral("Canada"), QStringLiteral("Mexico"),
                                QStringLiteral("Japan")});
    field(0, fieldLabel(box, QStringLiteral("Agency Name")), edGroupName);
    field(1, fieldLabel(box, QStringLiteral("Agency Address (line 1)")), edGroupAddr1);
    field(2, fieldLabel(box, QStringLiteral("Agency Address (line 2)")), edGroupAddr2);
    field(3, fieldLabel(box, QStringLiteral("Agency City")), edGroupCity);
    // Given an object name so the contact view can retitle it; it shows the non-USA wording until
    // ApplyCountryWording runs.
    lblContactAgencyState = fieldLabel(box, QStringLiteral("Province"), QStringLiteral("lblContactAgencyState"));
    lay->addWidget(lblContactAgencyState, 4, 0);
    lay->addWidget(edGroupState, 4, 1);
    lblContactAgencyZip = fieldLabel(box, QStringLiteral("Postal Code"), QStringLiteral("lblContactAgencyZip"));
    lay->addWidget(lblContactAgencyZip, 4, 2);
    lay->addWidget(edGroupZipcode, 4, 3);
    field(5, fieldLabel(box, QStringLiteral("Agency Country")), cbGroupCountry);
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);

    lay->addLayout(barRow(box, g, QStringLiteral("IB_NavigationBar1"), IB_NavigationBar1,
                          QStringLiteral("IB_UpdateBar1"), IB_UpdateBar1),
                   6, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = pagekit::button(box, QStringLiteral("BitBtn1"), QStringLiteral("Search for an Agency or a Person"));
    BitBtn3 = pagekit::button(box, QStringLiteral("BitBtn3"), QStringLiteral("   List of All Agencies"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    lay->addLayout(buttons, 7, 0, 1, 4);
    return box;
}

QWidget* TContactFrm::buildContactBox(QWidget* parent)
{
    Dataset* c = contacts();
    auto* box = new QGroupBox(QStringLiteral("Contact Name from this Agency"), parent);
    box->setObjectName(QStringLiteral("gbContact"));
    auto* lay = new QGridLayout(box);
    lay->setVerticalSpacing(3);
    edContactSalutation =
        propbars::edit(box, QStringLiteral("edContactSalutation"), c, QStringLiteral("CONTACT_SALUTATION_NAME"));
    edContactFirstName =
        propbars::edit(box, QStringLiteral("edContactFirstName"), c, QStringLiteral("CONTACT_FIRST_NAME"));
    edContactLastName = propbars::edit(box, QStringLiteral("edContactLastName"), c, QStringLiteral("CONTACT_LAST_NAME"));
    // The title combo ties the contact's CONTACT_TITLE_ID to the titles dataset through
    // CONTACT_TYPE_ID and CONTACT_TYPE_NAME.
    lcbContactTitle = propbars::lookup(box, QStringLiteral("lcbContactTitle"), c, QStringLiteral("CONTACT_TITLE_ID"),
                                       titles(), QStringLiteral("CONTACT_TYPE_ID"), QStringLiteral("CONTACT_TYPE_NAME"));
    edContactEmail1 =
        propbars::edit(box, QStringLiteral("edContactEmail1"), c, QStringLiteral("CONTACT_EMAIL_ADDRESS1"));
    edContactEmail2 =
        propbars::edit(box, QStringLiteral("edContactEmail2"), c, QStringLiteral("CONTACT_EMAIL_ADDRESS2"));
    memContactComment = new DbMemo(box);
    memContactComment->setObjectName(QStringLiteral("memContactComment"));
    memContactComment->bind(c, QStringLiteral("CONTACT_COMMENT"));
    memContactComment->setFixedHeight(52);
    dtContactPh1Date = propbars::dateEdit(box, QStringLiteral("dtContactPh1Date"), c, QStringLiteral("CONTACT_PH1_DATE"));

    lay->addWidget(fieldLabel(box, QStringLiteral("Salutation")), 0, 0);
    lay->addWidget(edContactSalutation, 0, 1);
    lay->addWidget(fieldLabel(box, QStringLiteral("Phase 1 Date")), 0, 2);
    lay->addWidget(dtContactPh1Date, 0, 3);
    lay->addWidget(fieldLabel(box, QStringLiteral("First Name")), 1, 0);
    lay->addWidget(edContactFirstName, 1, 1, 1, 3);
    lay->addWidget(fieldLabel(box, QStringLiteral("Last Name")), 2, 0);
    lay->addWidget(edContactLastName, 2, 1, 1, 3);
    lay->addWidget(fieldLabel(box, QStringLiteral("Contact Title")), 3, 0);
    lay->addWidget(lcbContactTitle, 3, 1, 1, 3);
    lay->addWidget(fieldLabel(box, QStringLiteral("Contact Email Address #1")), 4, 0);
    lay->addWidget(edContactEmail1, 4, 1, 1, 3);
    lay->addWidget(fieldLabel(box, QStringLiteral("Contact Email Address #2")), 5, 0);
    lay->addWidget(edContactEmail2, 5, 1, 1, 3);
    lay->addWidget(fieldLabel(box, QStringLiteral("Contact Comment / Reference / Misc Information")), 6, 0, 1, 4);
    lay->addWidget(memContactComment, 7, 0, 1, 4);
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);

    lay->addLayout(barRow(box, c, QStringLiteral("nbContact"), nbContact, QStringLiteral("ubContact"), ubContact), 8,
                   0, 1, 4);
    return box;
}

QWidget* TContactFrm::buildPhonesBox(QWidget* parent)
{
    Dataset* p = phones();
    auto* box = new QGroupBox(QStringLiteral("Phone Numbers for this Contact Name"), parent);
    box->setObjectName(QStringLiteral("gbContactPhones"));
    auto* lay = new QVBoxLayout(box);
    grContactPhones = propbars::grid(box, QStringLiteral("grContactPhones"), p,
                                     {{QStringLiteral("CONTACT_PHONE_PHONE_TYPE"), QStringLiteral("Type"), 99, {}},
                                      {QStringLiteral("CONTACT_PHONE_PHONE_NUMBER"), QStringLiteral("Number"), 152, {}},
                                      {QStringLiteral("CONTACT_PHONE_ENTERED_DATE"), QStringLiteral("Entered on"), 101, {}}});
    // The entry date is the data module's: stamped on every save.
    grContactPhones->setEditableColumns(
        {QStringLiteral("CONTACT_PHONE_PHONE_TYPE"), QStringLiteral("CONTACT_PHONE_PHONE_NUMBER")});
    grContactPhones->setRowHeight(kRowHeight);
    lay->addWidget(grContactPhones, 1);
    lay->addLayout(barRow(box, p, QStringLiteral("nbContactPhones"), nbContactPhones,
                          QStringLiteral("ubContactPhones"), ubContactPhones));
    return box;
}

QWidget* TContactFrm::buildSummaryBox(QWidget* parent)
{
    Dataset* c = contacts();
    auto* box = new QGroupBox(QStringLiteral("Summary List of Contact Names from this Agency"), parent);
    box->setObjectName(QStringLiteral("gbContactSummary"));
    auto* lay = new QVBoxLayout(box);
    // Shows the same contacts dataset as the contact box, read-only and selecting whole rows.
    grContactSummary = propbars::grid(box, QStringLiteral("grContactSummary"), c,
                                      {{QStringLiteral("CONTACT_FIRST_NAME"), QStringLiteral("First"), 78, {}},
                                       {QStringLiteral("CONTACT_LAST_NAME"), QStringLiteral("Last Name"), 130, {}},
                                       {QStringLiteral("CONTACT_TYPE_NAME"), QStringLiteral("Contact Title"), 134, {}}});
    grContactSummary->setEditable(false);
    grContactSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    grContactSummary->setRowHeight(kRowHeight);
    lay->addWidget(grContactSummary, 1);
    return box;
}

void TContactFrm::ApplyCountryWording()
{
    Dataset* g = agencies();
    // A closed or empty agency dataset, or any country other than exactly "USA" (case and spacing
    // count, so "usa" or "United States" do not match), gives Province and Postal Code.
    const bool usa = g->isOpen() && !g->isEmpty() && g->asString(QStringLiteral("GROUP_COUNTRY")) == QLatin1String("USA");
    lblContactAgencyState->setText(usa ? QStringLiteral("State") : QStringLiteral("Province"));
    lblContactAgencyZip->setText(usa ? QStringLiteral("Zip Code") : QStringLiteral("Postal Code"));
}

void TContactFrm::BitBtn1Click()
{
    TSearchGroupByDlg search;
    if (search.ShowModal() != QDialog::Accepted)
        return;
    // The prefix is upper-cased before both the length check and the query; the agency-name radio
    // button chooses both the limit and the query.
    const QString start = search.edStartingWith->text().toUpper();
    const bool byAgency = search.rbAgencyName->isChecked();
    // No name is longer than its column, so a longer text is refused before the
    // server is asked.
    const int longest = byAgency ? kAgencyNameSize : kLastNameSize;
    if (start.size() > longest) {
        ui().message(QStringLiteral("Please type at most %1 characters to search for.").arg(longest));
        return;
    }
    Dataset* q = byAgency ? DM1->qFindGroup : DM1->qFindContactName;
    QVariant id;
    {
        // Scoped to this block: the closer and the find dialog both end before the agency is
        // located, the dialog first because it was declared later.
        pagekit::QueryCloser c{q};
        // The query is closed, given the prefix and reopened, so the rows offered are those for
        // this prefix.
        q->close();
        q->setParam(QStringLiteral("STARTINGWITH"), start);
        q->open();
        std::unique_ptr<TFindDlg> dlg(byAgency ? TFindDlg::makeFindGroupDlg(q) : TFindDlg::makeFindContactNameDlg(q));
        // A cancelled dialog or an empty result returns without moving the agency.
        if (dlg->ShowModal() != QDialog::Accepted || q->isEmpty())
            return;
        // A contact-name search yields the contact's CONTACT_GROUP_ID, so both kinds of search end
        // with an agency id.
        id = q->value(byAgency ? QStringLiteral("GROUP_ID") : QStringLiteral("CONTACT_GROUP_ID"));
    }
    // The contacts then start at the agency's first.
    if (!id.isNull())
        agencies()->locate(QStringLiteral("GROUP_ID"), id);
}

void TContactFrm::BitBtn3Click()
{
    if (const auto& hook = agencyListHook())
        hook();
}

void TContactFrm::btnCloseClick() { close(); }


