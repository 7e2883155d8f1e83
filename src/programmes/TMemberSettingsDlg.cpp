/*
 * Edits one MEMBERSHIPS row, chosen by the :MID parameter, through a live dataset that also names
 * the generator for its key. The constructor lays out four lookup combos, each with a button that
 * opens the lookup editor and then refills that combo, and adds rate, date and comment editors
 * bound to the same dataset. A caller then uses NewMembership to insert a defaulted row for a
 * property or OpenMembership to load an existing one. Both copy the row's keys into the combos
 * through rowToCombos, which also runs after every scroll and cancel. saveStep posts the row and,
 * for a new membership, stores the property's pointer to it with a separate update and brings the
 * property screen's row up to date.
 */
#include "TMemberSettingsDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "MemberKit.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TLcComboBox.h"
#include "TMembershipLookupEditor.h"
#include "TitleStrip.h"
#include "UiService.h"
#include "ViolationKit.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves as this dataset's key and generator column, and it is also the PROPERTY column that
// saveStep fills with the membership's key.
const QString kId = QStringLiteral("MEMBERSHIPS_ID");

DatasetDef membershipDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qMembership");
    def.select = QStringLiteral("SELECT * FROM MEMBERSHIPS");
    // NewMembership sets MID to -1 before inserting, and OpenMembership sets it to the chosen
    // membership.
    def.where = QStringLiteral("MEMBERSHIPS_ID = :MID");
    def.keyColumns = {kId};
    def.updateTable = QStringLiteral("MEMBERSHIPS");
    def.recordName = QStringLiteral("membership");
    def.generatorColumn = kId;
    def.generator = QStringLiteral("GEN_MEMBERSHIP_GENERIC_ID");
    def.live = true;
    def.fetchAll = true;
    return def;
}

// The combos and the columns they write, in the order the dialog loads them.
struct ComboColumn {
    // A pointer to member, so one table can name each combo and rowToCombos can reach it on any
    // dialog instance.
    TLcComboBox* TMemberSettingsDlg::*combo;
    const char* column;
};
const ComboColumn kCombos[] = {
    {&TMemberSettingsDlg::cbMembershipType, "MEMBERSHIP_TYPE_ID"},
    {&TMemberSettingsDlg::cbTrainerFullnames, "TRAINERS_ID"},
    {&TMemberSettingsDlg::cbCompensationTypes, "COMPENSATION_TYPE_ID"},
    {&TMemberSettingsDlg::cbMemberAgenciesNames, "MEMBER_AGENCY_ID"},
};

} // namespace

TMemberSettingsDlg::TMemberSettingsDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog)
{
    setObjectName(QStringLiteral("MemberSettingsDlg"));
    setWindowTitle(QStringLiteral("Member Settings"));
    setModal(true);
    // Thrown before any dataset or widget is created, because everything below uses DM1->dbMain.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qMembership = new Dataset(membershipDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(violations::headingPanel(this, QStringLiteral("Edit Settings for this Member")));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    const auto label = [box](const QString& text) { return pagekit::label(box, text); };
    // Each combo is created against qMembership and the given column and is handed the dialog's
    // Loading flag.
    const auto combo = [this, box](const char* name, const char* column) {
        return memberkit::combo(box, name, qMembership, column, Loading);
    };
    cbMemberAgenciesNames = combo("cbMemberAgenciesNames", "MEMBER_AGENCY_ID");
    cbTrainerFullnames = combo("cbTrainerFullnames", "TRAINERS_ID");
    cbMembershipType = combo("cbMembershipType", "MEMBERSHIP_TYPE_ID");
    cbCompensationTypes = combo("cbCompensationTypes", "COMPENSATION_TYPE_ID");
    btnEditMemberAgencies = pagekit::button(box, QStringLiteral("btnEditMemberAgencies"),
                                            QStringLiteral("Edit Member Agencies"));
    btnEditTrainers = pagekit::button(box, QStringLiteral("btnEditTrainers"), QStringLiteral("Edit Trainer Names"));
    btnEditMembershipTypes = pagekit::button(box, QStringLiteral("btnEditMembershipTypes"),
                                             QStringLiteral("Edit Membership Type List"));
    btnEditCompensationTypes = pagekit::button(box, QStringLiteral("btnEditCompensationTypes"),
                                               QStringLiteral("Edit Compensation Types"));
    // The compensation button stays laid out and connected, but the user cannot reach it while it
    // is hidden.
    btnEditCompensationTypes->hide();

    // Row index of the grid, advanced by comboRow and by each r++ below, so the rows keep the
    // order of these calls.
    int r = 0;
    const auto comboRow = [&](const QString& text, TLcComboBox* c, QPushButton* b) {
        g->addWidget(label(text), r, 0);
        g->addWidget(c, r, 1);
        g->addWidget(b, r, 2);
        ++r;
    };
    comboRow(QStringLiteral("Member's Agency (if any)"), cbMemberAgenciesNames, btnEditMemberAgencies);
    comboRow(QStringLiteral("Trainer (if any)"), cbTrainerFullnames, btnEditTrainers);
    comboRow(QStringLiteral("Membership Type"), cbMembershipType, btnEditMembershipTypes);
    comboRow(QStringLiteral("Compensation Method"), cbCompensationTypes, btnEditCompensationTypes);

    g->addWidget(label(QStringLiteral("Membership Rate")), r, 0);
    // r++ passes the current row and then moves on, so the rate label and its editor share one
    // row.
    g->addWidget(propbars::edit(box, QStringLiteral("edMemberRate"), qMembership, QStringLiteral("MEMBER_RATE")), r++, 1);
    edStartDate = propbars::dateEdit(box, QStringLiteral("edMemberStartDate"), qMembership,
                                     QStringLiteral("MEMBER_START_DATE"));
    g->addWidget(label(QStringLiteral("Current Membership Start Date")), r, 0);
    g->addWidget(edStartDate, r++, 1);
    edExpireDate = propbars::dateEdit(box, QStringLiteral("edMemberExpireDate"), qMembership,
                                      QStringLiteral("MEMBER_EXPIRE_DATE"));
    btnCalcExpirationDate = pagekit::button(box, QStringLiteral("btnCalcExpirationDate"),
                                            QStringLiteral("Calc Expiration Date"));
    g->addWidget(label(QStringLiteral("Current Memebership Expires Date")), r, 0);
    g->addWidget(edExpireDate, r, 1);
    g->addWidget(btnCalcExpirationDate, r++, 2);
    g->addWidget(label(QStringLiteral("Date When First Became Member")), r, 0);
    g->addWidget(propbars::dateEdit(box, QStringLiteral("edDateFirstJoined"), qMembership,
                                    QStringLiteral("DATE_FIRST_JOINED")),
                 r++, 1);
    memberkit::addComment(g, r, qMembership, QStringLiteral("Comments / Misc Information"));
    g->setColumnStretch(1, 1);
    lay->addWidget(box);
    std::tie(btnSave, btnCancel) = memberkit::addExitButtons(this, lay);

    // Builds a guarded slot that opens the lookup editor of the given kind and then calls the
    // matching Load method through the member pointer, so the combo lists any changes made in the
    // editor.
    const auto editor = [this](TMembershipLookupEditor::Kind kind, void (TMemberSettingsDlg::*reload)()) {
        return guard([this, kind, reload] {
            TMembershipLookupEditor::show(kind, this);
            (this->*reload)();
        });
    };
    connect(btnEditMemberAgencies, &QPushButton::clicked, this,
            editor(TMembershipLookupEditor::MemberAgencies, &TMemberSettingsDlg::LoadMemberAgencies));
    connect(btnEditTrainers, &QPushButton::clicked, this,
            editor(TMembershipLookupEditor::Trainers, &TMemberSettingsDlg::LoadTrainers));
    connect(btnEditMembershipTypes, &QPushButton::clicked, this,
            editor(TMembershipLookupEditor::MembershipTypes, &TMemberSettingsDlg::LoadMembershipTypes));
    connect(btnEditCompensationTypes, &QPushButton::clicked, this,
            editor(TMembershipLookupEditor::CompensationTypes, &TMemberSettingsDlg::LoadCompensationTypes));
    connect(btnCalcExpirationDate, &QPushButton::clicked, this, guard([this] { btnCalcExpirationDateClick(); }));
    setSaveButton(btnSave);
    setDiscardButton(btnCancel);

    // Combo selections are set from the row's key columns after every scroll and every cancel, so
    // a cancelled edit also puts the combos back.
    qMembership->afterScroll += [this](Dataset&) { rowToCombos(); };
    qMembership->afterCancel += [this](Dataset&) { rowToCombos(); };

    // The four lists are filled before any row is loaded; NewMembership or OpenMembership then
    // selects the row's values in them.
    LoadMembershipTypes();
    LoadTrainers();
    LoadCompensationTypes();
    LoadMemberAgencies();
    titlestrip::noTitleBarButtons(this);
    resize(640, 420);
    centreOnMainWindow(*this);
}

void TMemberSettingsDlg::rowToCombos()
{
    // Goes through kCombos and passes each combo, its column and the Loading flag to
    // violations::rowToCombo.
    for (const ComboColumn& c : kCombos)
        violations::rowToCombo(this->*c.combo, qMembership, QLatin1String(c.column), Loading);
}

void TMemberSettingsDlg::LoadMembershipTypes()
{
    violations::refillCombo(cbMembershipType, QStringLiteral("SELECT * FROM MEMBERSHIP_TYPES"), Loading);
}

void TMemberSettingsDlg::LoadTrainers()
{
    violations::refillCombo(cbTrainerFullnames, QStringLiteral("SELECT * FROM TRAINERS"), Loading);
}

void TMemberSettingsDlg::LoadCompensationTypes()
{
    violations::refillCombo(cbCompensationTypes, QStringLiteral("SELECT * FROM COMPENSATION_TYPES"), Loading);
}

void TMemberSettingsDlg::LoadMemberAgencies()
{
    violations::refillCombo(cbMemberAgenciesNames, QStringLiteral("SELECT * FROM MEMBER_AGENCIES"), Loading);
}

void TMemberSettingsDlg::NewMembership(int propertyId)
{
    qMembership->close();
    // With MID at -1 the dataset is reopened before the insert, so the new row is the one that
    // gets edited.
    qMembership->setParam(QStringLiteral("MID"), -1);
    qMembership->open();
    qMembership->insert();
    qMembership->setValue(QStringLiteral("PROPERTY_ID"), propertyId);
    // The four lookup keys, the rate and both balances start at 0, so the combos first show key 0.
    for (const char* column : {"COMPENSATION_TYPE_ID", "TRAINERS_ID", "MEMBER_AGENCY_ID", "MEMBERSHIP_TYPE_ID",
                               "MEMBER_RATE", "BALANCE_DOLLARS", "BALANCE_POINTS"})
        qMembership->setValue(QLatin1String(column), 0);
    qMembership->setValue(QStringLiteral("COMMENT"), QString());
    // This flag alone tells saveStep to write the property's pointer after the first post.
    newMembership_ = true;
    // Called directly so the combos show the zero keys just set on the inserted row.
    rowToCombos();
}

void TMemberSettingsDlg::OpenMembership(int membershipId)
{
    qMembership->close();
    qMembership->setParam(QStringLiteral("MID"), membershipId);
    qMembership->open();
    // Cleared so that saving an existing membership never rewrites the property's pointer.
    newMembership_ = false;
    rowToCombos();
}

QDate TMemberSettingsDlg::expiryFrom(const QDate& start)
{
    // QDate::addYears keeps the day unless the month is shorter, then takes its last day.
    return start.isValid() ? start.addYears(1) : QDate();
}

void TMemberSettingsDlg::btnCalcExpirationDateClick()
{
    // Without a current row there is no start date to read, so the click does nothing.
    if (!pagekit::hasRow(qMembership))
        return;
    // The start date as stored (a date typed but not yet left is stored first).
    qMembership->flushEditors();
    const QDate start = qMembership->asDate(QStringLiteral("MEMBER_START_DATE"));
    // A null or invalid start date stops here with a message, and the expiry is left untouched.
    if (!start.isValid()) {
        ui().message(QStringLiteral("You need to enter a Current Membership Start Date before you can set a "
                                    "Current Membership Expiration Date"));
        return;
    }
    // For example, a start of 10 May 2023 stores 10 May 2024 as the expiry.
    qMembership->setValue(QStringLiteral("MEMBER_EXPIRE_DATE"), expiryFrom(start));
}

void TMemberSettingsDlg::saveStep()
{
    // Flushing first moves a value that is typed but not yet left into the row, so the post
    // includes it.
    qMembership->flushEditors();
    // When the row is not being edited there is nothing to post, and the pointer step below may
    // still run.
    if (qMembership->isEditing())
        qMembership->post();
    if (newMembership_ && pagekit::hasRow(qMembership)) {
        // The pointer is written on its own, committed with the membership: a
        // property row that cannot be posted as it stands (a required field
        // empty, the user's own pending change) must not leave the membership
        // without it, or the next opening would make a second one.
        const int property = qMembership->asInt(QStringLiteral("PROPERTY_ID"));
        // Read after the post, so the value is the membership key as it stands once the row is
        // stored.
        const int membership = qMembership->asInt(kId);
        // The update touches only the pointer column of that one property row, whatever state the
        // property screen is in.
        Dataset::execute(QStringLiteral("membership"), *DM1->dbMain, QStringLiteral("UPDATE PROPERTY SET MEMBERSHIPS_ID = :M WHERE PROPERTY_ID = :P"),
                         {{QStringLiteral("M"), membership}, {QStringLiteral("P"), property}});
        // Cleared at once, so a second save in the same dialog does not run the update again.
        newMembership_ = false;
        // The property screen's row shows it too; a change being typed there stays
        // pending, and its next save finds the pointer as stored.
        Dataset* p = DM1->qProperty;
        // The property screen's row is touched only when it shows the same property.
        if (pagekit::hasRow(p) && p->asInt(QStringLiteral("PROPERTY_ID")) == property) {
            Dataset::ControlsGuard hold(p);
            // While that row is being edited, only the stored value of the pointer column is set
            // and the user's pending edits stay as typed; otherwise the whole row is read again
            // from the database.
            if (p->isEditing())
                p->setStoredValue(kId, membership);
            else
                p->refreshCurrentRow();
        }
    }
}
