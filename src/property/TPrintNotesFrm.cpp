/*
 * Implements a dialog that prints the current property's notes for a chosen range of entry dates.
 * It works on its own copy of DM1->qPropNotes and shows that copy read-only in a grid. The two
 * date pickers filter the copy by whole days of ENTERED_DATE, and the reset button clears the
 * filter and reads the range back from the notes. When the dialog opens, both dates are set with
 * signals blocked, so at the start no filter is applied and every note is listed. Printing passes
 * the copy, with whatever filter it has, and the property name to NotesReportShell.
 */
#include "TPrintNotesFrm.h"

#include "DatePicker.h"
#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "NotesReport.h"
#include "PropertyBars.h"
#include "ReportSystem.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Points at the one live dialog. The constructor sets it, and the destructor clears it only if it
// still points at the dialog being destroyed.
TPrintNotesFrm* PrintNotesFrm = nullptr;

namespace {

// Names the entry time stamp column, which the grid, the range reading and the date filter all
// use.
const QString kEntered = QStringLiteral("ENTERED_DATE");

} // namespace

TPrintNotesFrm::TPrintNotesFrm(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    PrintNotesFrm = this;
    setObjectName(QStringLiteral("PrintNotesFrm"));
    setWindowTitle(QStringLiteral("Print Notes"));
    // The definition is copied and its dataSource cleared before the new Dataset is built, so this
    // copy does not keep the dataSource of DM1's qPropNotes.
    DatasetDef def = DM1->qPropNotes->def();
    def.dataSource.clear();
    qPropNotes = new Dataset(def, DM1->dbMain, this, DM1->datasets);

    auto* lay = new QVBoxLayout(this);
    auto* range = new QGroupBox(QStringLiteral("Select the Range of Dates of the Notes to be Printed"), this);
    range->setObjectName(QStringLiteral("gbDateRange"));
    auto* rl = new QHBoxLayout(range);
    dtpFromDate = newDatePicker(range, QStringLiteral("dtpFromDate"));
    dtpToDate = newDatePicker(range, QStringLiteral("dtpToDate"));
    btnShowAllDates = new QPushButton(QStringLiteral("Reset Dates / Show All Notes"), range);
    btnShowAllDates->setObjectName(QStringLiteral("btnShowAllDates"));
    rl->addWidget(new QLabel(QStringLiteral("from"), range));
    rl->addWidget(dtpFromDate);
    rl->addWidget(new QLabel(QStringLiteral("to"), range));
    rl->addWidget(dtpToDate);
    rl->addSpacing(20);
    rl->addWidget(btnShowAllDates);
    rl->addStretch(1);
    lay->addWidget(range);

    lay->addWidget(new QLabel(QStringLiteral("Notes Selected"), this));
    grNotes = propbars::grid(this, QStringLiteral("grNotesSelected"), qPropNotes,
                             {{kEntered, qPropNotes->caption(kEntered), 96, {}},
                              {QStringLiteral("ENTERED_BY"), qPropNotes->caption(QStringLiteral("ENTERED_BY")), 114, {}},
                              {QStringLiteral("NOTE_TITLE"), qPropNotes->caption(QStringLiteral("NOTE_TITLE")), 362, {}},
                              {QStringLiteral("NOTES_FOLLOW_UP_DATE"),
                               qPropNotes->caption(QStringLiteral("NOTES_FOLLOW_UP_DATE")), 107, {}},
                              {QStringLiteral("NOTES_ITEM_DONE"), qPropNotes->caption(QStringLiteral("NOTES_ITEM_DONE")),
                               77, {}}});
    grNotes->setEditable(false);
    lay->addWidget(grNotes, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Print Selected Notes"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnShowAllDates, BitBtn1, btnClose})
        b->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    resize(800, 520);

    connect(btnShowAllDates, &QPushButton::clicked, this, guard([this] { btnShowAllDatesClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, guard([this] { BitBtn1Click(); }));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dtpFromDate, &QDateEdit::dateChanged, this, guard([this] { dateChanged(); }));
    connect(dtpToDate, &QDateEdit::dateChanged, this, guard([this] { dateChanged(); }));

    // The dataset must be open before readRangeFromNotes can read its first and last rows.
    qPropNotes->open();
    readRangeFromNotes();
}

TPrintNotesFrm::~TPrintNotesFrm()
{
    // The dataset is closed here so that it is not left open when the dialog is destroyed.
    if (qPropNotes)
        qPropNotes->close();
    if (PrintNotesFrm == this)
        PrintNotesFrm = nullptr;
}

// Example: if the first row was entered on day D2 and the last row on day D1, the pickers show D1
// to D2. With no rows, both pickers show today. An invalid "to" becomes today, and an invalid
// "from" becomes the "to" date. The cursor is left on the first row.
void TPrintNotesFrm::readRangeFromNotes()
{
    // Newest note first: the first row gives "to", the last row "from".
    Dataset::ControlsGuard g(qPropNotes);
    QDate to = QDate::currentDate();
    QDate from = to;
    if (!qPropNotes->isEmpty()) {
        qPropNotes->first();
        to = qPropNotes->asDateTime(kEntered).date();
        qPropNotes->last();
        from = qPropNotes->asDateTime(kEntered).date();
        qPropNotes->first();
    }
    // The signals are blocked so these setDate calls do not run dateChanged and set a filter.
    const QSignalBlocker b1(dtpFromDate);
    const QSignalBlocker b2(dtpToDate);
    dtpToDate->setDate(to.isValid() ? to : QDate::currentDate());
    dtpFromDate->setDate(from.isValid() ? from : dtpToDate->date());
}

void TPrintNotesFrm::dateChanged()
{
    // Only "from" is ever moved. If "to" is set before "from", "from" is pulled back to match it.
    // The blocker keeps this correction from calling dateChanged a second time.
    if (dtpToDate->date() < dtpFromDate->date()) {
        const QSignalBlocker b(dtpFromDate);
        dtpFromDate->setDate(dtpToDate->date());
    }
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    Dataset::ControlsGuard g(qPropNotes);
    // The stored value is a time stamp: whole days are compared, so notes of
    // the "to" day are in.
    qPropNotes->setFilter([from, to](const Dataset& ds, int row) {
        const QDate d = ds.rowValue(row, kEntered).toDateTime().date();
        return d.isValid() && d >= from && d <= to;
    });
}

void TPrintNotesFrm::btnShowAllDatesClick()
{
    // The filter is cleared first so that readRangeFromNotes sees every row and the reset range
    // covers all notes.
    qPropNotes->clearFilter();
    readRangeFromNotes();
}

void TPrintNotesFrm::BitBtn1Click()
{
    Dataset::ControlsGuard g(qPropNotes);
    // The agency report dataset is opened only if DM2 and qRptAgency exist and it is still closed.
    if (DM2 && DM2->qRptAgency && !DM2->qRptAgency->isOpen())
        DM2->qRptAgency->open();
    // The report starts from the first row of the filtered copy.
    qPropNotes->first();
    // When qProperty is closed, the report gets an empty property name.
    const QString name = DM1->qProperty->isOpen() ? DM1->qProperty->asString(QStringLiteral("PROPERTY_NAME"))
                                                  : QString();
    ReportShell shell = NotesReportShell(qPropNotes, name);
    ReportSystem sys;
    sys.title = QStringLiteral("Notes");
    sys.parent = this;
    try {
        sys.execute(shell);
    } catch (...) {
        // Whether the report succeeds or throws, the cursor goes back to the first row; the
        // exception is then passed on to the caller.
        qPropNotes->first();
        throw;
    }
    qPropNotes->first();
}
