/*
 * Builds the "All CPTEDs" page over DM1's qCptedInspecs: a group with the navigation and update
 * bars, the current inspection's bound fields and three command buttons, then a read-only grid of
 * all inspections. Every control shares the one dataset, so moving in the grid or the bars changes
 * the row that the fields and commands act on. The buttons and the grid's double-click run through
 * guard, and each handler first checks that there is a row to act on or that a new one can start.
 * addInspectionFields is static, so other screens can lay out the same fields.
 */
#include "TAllCptedsPage.h"

#include "CptedActions.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "DM1.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TCPTED_Items_SeparatePagefrm.h"
#include "TMarkAllDoneDateDlg.h"
#include "UiService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The query is read on every use instead of being cached, so the page always acts on DM1's current
// query.
Dataset* inspections() { return DM1->qCptedInspecs; }
} // namespace

TAllCptedsPage::TAllCptedsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AllCPTEDs"));
    Dataset* q = inspections();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pagekit::boldLabel(this, QStringLiteral("This is where you track ALL of your CPTED Inspections"),
                                      QStringLiteral("lblAllCptedsHeadline")));

    auto* info = new QGroupBox(QStringLiteral("CPTED Inspection Information"), this);
    info->setObjectName(QStringLiteral("gbCptedInspection"));
    auto* il = new QHBoxLayout(info);
    auto* fields = new QGridLayout;
    int row = 0;
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(info, QStringLiteral("nbCptedInspecs"), q));
    bars->addWidget(propbars::updateBar(info, QStringLiteral("ubCptedInspecs"), q));
    bars->addStretch(1);
    // The bars span all four layout columns, and the post-increment makes the fields start at row
    // 1.
    fields->addLayout(bars, row++, 0, 1, 4);
    // The next free row that comes back is ignored, since nothing is placed below the fields.
    addInspectionFields(info, fields, row, q, DM1->qDBUsers);
    // Columns 1 and 3 hold the fields; only they stretch, so the labels keep their natural width.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    il->addLayout(fields, 1);

    auto* buttons = new QVBoxLayout;
    btnAddNewCPTEDinspection = pagekit::button(info, QStringLiteral("btnAddNewCPTEDinspection"),
                                               QStringLiteral("Add a New CPTED Inspection"));
    BitBtn15 = pagekit::button(info, QStringLiteral("BitBtn15"), QStringLiteral("Mark All \"Done\""));
    btnSetNextRenewalDate =
        pagekit::button(info, QStringLiteral("btnSetNextRenewalDate"), QStringLiteral("Set Expiration Date"));
    for (QPushButton* b : {btnAddNewCPTEDinspection, BitBtn15, btnSetNextRenewalDate})
        buttons->addWidget(b);
    buttons->addStretch(1);
    il->addLayout(buttons);
    lay->addWidget(info);

    auto* all = new QGroupBox(QStringLiteral("ALL CPTED Inspections"), this);
    all->setObjectName(QStringLiteral("gbAllCptedInspections"));
    auto* al = new QVBoxLayout(all);
    al->addWidget(pagekit::boldLabel(all,
                                     QStringLiteral("    Double-Click on a CPTED Inspection listed below to "
                                                    "Create/Edit/Print Detailed Checklists of Inspection Items    "),
                                     QStringLiteral("lblCptedDoubleClickHint")));
    // Every caption comes from the query itself, and none of these columns has picks, so no cell
    // gets a combo editor.
    IB_Grid4 = propbars::grid(all, QStringLiteral("IB_Grid4"), q,
                              {{QStringLiteral("TITLE"), q->caption(QStringLiteral("TITLE")), 200, {}},
                               {QStringLiteral("INSPECTION_BY_NAME"), q->caption(QStringLiteral("INSPECTION_BY_NAME")), 80, {}},
                               {QStringLiteral("START_DATE"), q->caption(QStringLiteral("START_DATE")), 110, {}},
                               {QStringLiteral("CK_BACK_DATE"), q->caption(QStringLiteral("CK_BACK_DATE")), 110, {}},
                               {QStringLiteral("FINISH_DATE"), q->caption(QStringLiteral("FINISH_DATE")), 110, {}},
                               {QStringLiteral("MEETING_DATE"), q->caption(QStringLiteral("MEETING_DATE")), 110, {}},
                               {QStringLiteral("RENEWAL_DATE"), q->caption(QStringLiteral("RENEWAL_DATE")), 110, {}}});
    // The grid is read-only: editing goes through the fields above, and a double-click opens the
    // items.
    IB_Grid4->setEditable(false);
    al->addWidget(IB_Grid4, 1);
    lay->addWidget(all, 1);

    // The add button is handled by BitBtn47Click.
    connect(btnAddNewCPTEDinspection, &QPushButton::clicked, this, guard([this] { BitBtn47Click(); }));
    connect(BitBtn15, &QPushButton::clicked, this, guard([this] { BitBtn15Click(); }));
    connect(btnSetNextRenewalDate, &QPushButton::clicked, this, guard([this] { btnSetNextRenewalDateClick(); }));
    connect(IB_Grid4, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid4DblClick(); }));
}

void TAllCptedsPage::BitBtn47Click()
{
    Dataset* q = inspections();
    // Nothing happens when the query is closed or a row is already being inserted, so a second
    // click does not start another unsaved row.
    if (!q->isOpen() || q->state() == Dataset::Insert)
        return;
    q->insert();
}

void TAllCptedsPage::BitBtn15Click()
{
    // Without a current inspection, the date dialog is not shown at all.
    if (!pagekit::hasRow(inspections()))
        return;
    const QDate chosen = TMarkAllDoneDateDlg::choose(this);
    // An invalid date means the dialog was cancelled.
    if (!chosen.isValid())
        return;
    cpted::MarkInspectionDatesDone(*inspections(), chosen);
}

void TAllCptedsPage::btnSetNextRenewalDateClick()
{
    // A false return from SetExpirationDate shows cpted's no-meeting-date text.
    if (!cpted::SetExpirationDate(*inspections()))
        ui().message(cpted::NoMeetingDateText());
}

void TAllCptedsPage::IB_Grid4DblClick()
{
    if (!pagekit::hasRow(inspections()))
        return;
    // The items dialog lives on the stack and is destroyed when execModal returns.
    TCPTED_Items_SeparatePagefrm frm(this);
    execModal(frm);
}

int TAllCptedsPage::addInspectionFields(QWidget* parent, QGridLayout* g, int row, Dataset* inspections, Dataset* users)
{
    auto* title = new DbLineEdit(parent);
    title->setObjectName(QStringLiteral("edCptedTitle"));
    title->bind(inspections, QStringLiteral("TITLE"));
    g->addWidget(pagekit::label(parent, QStringLiteral("CPTED Inspection Title")), row, 0);
    // The title spans columns 1 to 3, filling the width to the right of its label.
    g->addWidget(title, row, 1, 1, 3);
    ++row;

    // The picker stores the user's DB_USER_ID in INSPEC_BY_ID and shows DB_USER_NAME from users.
    auto* by = new DbLookupCombo(parent);
    by->setObjectName(QStringLiteral("lucInspectionBy"));
    by->bind(inspections, QStringLiteral("INSPEC_BY_ID"), users, QStringLiteral("DB_USER_ID"),
             QStringLiteral("DB_USER_NAME"));
    g->addWidget(pagekit::label(parent, QStringLiteral("Inspection By")), row, 0);
    g->addWidget(by, row, 1);
    ++row;

    struct DateField {
        const char* name;
        const char* column;
        const char* caption;
    };
    // Each entry gives the object name, the bound column and the label text of one date field.
    static const DateField dates[] = {
        {"edCptedStartDate", "START_DATE", "Ph.2 CPTED Start"},
        {"edCptedCkBackDate", "CK_BACK_DATE", "Ph.2 CPTED Check Back"},
        {"edCptedFinishDate", "FINISH_DATE", "Ph.2 CPTED Finish"},
        {"edCptedMeetingDate", "MEETING_DATE", "Ph.3 Meeting"},
        {"edCptedRenewalDate", "RENEWAL_DATE", "Next Renewal Date"},
    };
    int i = 0;
    for (const DateField& f : dates) {
        auto* d = new DbDateEdit(parent);
        d->setObjectName(QLatin1String(f.name));
        d->bind(inspections, QLatin1String(f.column));
        // Two dates go on each row: i=0 at columns 0/1 of row, i=1 at 2/3 of row, i=2 at 0/1 of
        // row+1, and i=4 at 0/1 of row+2.
        const int r = row + i / 2, c = (i % 2) * 2;
        g->addWidget(pagekit::label(parent, QLatin1String(f.caption)), r, c);
        g->addWidget(d, r, c + 1);
        ++i;
    }
    // With five dates, i ends at 5 and (5+1)/2 = 3 rows are used; a half-filled last row still
    // counts.
    return row + (i + 1) / 2;
}
