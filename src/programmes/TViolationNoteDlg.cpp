/*
 * Edits a single note row for a violation through controls bound to qNote, a query built from
 * pagekit's one-note definition and keyed by :NID. Either NewNote or OpenNote must run before the
 * dialog is shown; both go through openOn, which reopens the query on a key. The entered date and
 * entered-by boxes are read-only, so those two values change only through NewNote's stamps.
 */
#include "TViolationNoteDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "PropertyHost.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Matches the SOURCE_TABLE = 6 filter of the violation form's Notes list, so a note stamped with
// it and the violation's key appears in that list.
constexpr int kViolationNoteSource = 6;

} // namespace

TViolationNoteDlg::TViolationNoteDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ViolationNoteDlg"));
    setWindowTitle(QStringLiteral("Violation Note"));
    setModal(true);
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    // Unlike the documents dialog, this query is also registered with DM1->datasets.
    qNote = new Dataset(pagekit::oneNoteDef(QStringLiteral("qNote")), DM1->dbMain, this, DM1->datasets);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(violations::headingPanel(this, QStringLiteral("Violation Note")));

    auto* entered = new DbLineEdit(this);
    entered->setObjectName(QStringLiteral("edEnteredDate"));
    entered->bind(qNote, QStringLiteral("ENTERED_DATE"));
    // Read-only on the data link as well as shown in the box, so a saved entered date cannot be
    // changed here.
    entered->link()->setReadOnly(true);
    auto* by = new DbLineEdit(this);
    by->setObjectName(QStringLiteral("edEnteredBy"));
    by->bind(qNote, QStringLiteral("ENTERED_BY"));
    by->link()->setReadOnly(true);
    auto* title = new DbLineEdit(this);
    title->setObjectName(QStringLiteral("edNoteTitle"));
    title->bind(qNote, QStringLiteral("NOTE_TITLE"));
    auto* followUp = new DbDateEdit(this);
    followUp->setObjectName(QStringLiteral("edFollowUpDate"));
    followUp->bind(qNote, QStringLiteral("NOTES_FOLLOW_UP_DATE"));
    auto* done = new DbCheckBox(this);
    done->setObjectName(QStringLiteral("cbNoteDone"));
    done->setText(QStringLiteral("Done ?"));
    done->bind(qNote, QStringLiteral("NOTES_ITEM_DONE"));
    auto* memo = new DbMemo(this);
    memo->setObjectName(QStringLiteral("memNote"));
    memo->bind(qNote, QStringLiteral("NOTE"));

    auto* g = new QGridLayout;
    g->addWidget(pagekit::boldLabel(this, QStringLiteral("Note Entered Date")), 0, 0);
    g->addWidget(pagekit::boldLabel(this, QStringLiteral("Note Entered By")), 0, 1);
    g->addWidget(pagekit::boldLabel(this, QStringLiteral("Follow-up Date")), 0, 2);
    g->addWidget(entered, 1, 0);
    g->addWidget(by, 1, 1);
    g->addWidget(followUp, 1, 2);
    g->addWidget(done, 1, 3);
    g->addWidget(pagekit::boldLabel(this, QStringLiteral("Note Title")), 2, 0, 1, 4);
    g->addWidget(title, 3, 0, 1, 4);
    g->addWidget(pagekit::boldLabel(this, QStringLiteral("Note")), 4, 0, 1, 4);
    g->addWidget(memo, 5, 0, 1, 4);
    // Only the memo row stretches, so extra height goes to the note text.
    g->setRowStretch(5, 1);
    lay->addLayout(g, 1);

    auto* buttons = new QHBoxLayout;
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel, Do NOT Save"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    setSaveButton(btnExit);
    setDiscardButton(btnCancel);
    resize(620, 420);
}

void TViolationNoteDlg::openOn(int noteId)
{
    // Closing first makes the new :NID value take effect when the query opens again.
    qNote->close();
    qNote->setParam(QStringLiteral("NID"), noteId);
    qNote->open();
}

void TViolationNoteDlg::NewNote(int violationId)
{
    // Key -1 opens the query filtered to that key; the insert then adds the new row the bound
    // controls edit.
    openOn(-1);
    qNote->insert();
    qNote->setValue(QStringLiteral("SOURCE_KEY"), violationId);
    qNote->setValue(QStringLiteral("SOURCE_TABLE"), kViolationNoteSource);
    qNote->setValue(QStringLiteral("ENTERED_BY"), host::userName());
    qNote->setValue(QStringLiteral("ENTERED_DATE"), QDateTime::currentDateTime());
    // Stored as the text "N", not as a boolean.
    qNote->setValue(QStringLiteral("NOTES_ITEM_DONE"), QStringLiteral("N"));
}

// Loads an existing note only; nothing is stamped, so its entered date and author stay as saved.
void TViolationNoteDlg::OpenNote(int noteId) { openOn(noteId); }

