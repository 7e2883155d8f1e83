/*
 * Builds the single-note editor. Its Dataset is created from the shared one-note definition on
 * DM1's main connection, and its fields are bound to it: read-only entry date and author, and
 * editable title, follow-up date, done box and memo. EditingDialog receives the three buttons as
 * its save, close and discard buttons, and Escape is mapped to close. NewNote and OpenNote both go
 * through openOn, which reopens the query on a note id; NewNote then inserts and stamps a row.
 * showEvent moves focus to the memo only while that row is being inserted.
 */
#include "TNotesDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "PropertyHost.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bold caption placed above each field in the grid layout.
QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

} // namespace

TNotesDlg::TNotesDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(),
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("NotesDlg"));
    setWindowTitle(QStringLiteral("Add / Change / Delete Notes"));
    setModal(true);
    // Checked before DM1 is dereferenced below; the exception leaves the dialog unbuilt.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    // Owned by the dialog, so each dialog edits the note through its own query rather than through
    // DM1's qPropNotes list.
    qPropNotes = new Dataset(pagekit::oneNoteDef(QStringLiteral("qPropNotes")), DM1->dbMain, this, DM1->datasets);

    auto* lay = new QVBoxLayout(this);
    lbPropName = new QLabel(this);
    lbPropName->setObjectName(QStringLiteral("lbPropName"));
    QFont f = lbPropName->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbPropName->setFont(f);
    lay->addWidget(lbPropName);

    auto* g = new QGridLayout;
    auto* entered = new DbLineEdit(this);
    entered->setObjectName(QStringLiteral("edEnteredDate"));
    entered->bind(qPropNotes, QStringLiteral("ENTERED_DATE"));
    // Entry date and author are stamped by NewNote, so their links are read-only and the user only
    // sees them.
    entered->link()->setReadOnly(true);
    auto* by = new DbLineEdit(this);
    by->setObjectName(QStringLiteral("edEnteredBy"));
    by->bind(qPropNotes, QStringLiteral("ENTERED_BY"));
    by->link()->setReadOnly(true);
    auto* title = new DbLineEdit(this);
    title->setObjectName(QStringLiteral("edNoteTitle"));
    title->bind(qPropNotes, QStringLiteral("NOTE_TITLE"));
    auto* followUp = new DbDateEdit(this);
    followUp->setObjectName(QStringLiteral("edFollowUpDate"));
    followUp->bind(qPropNotes, QStringLiteral("NOTES_FOLLOW_UP_DATE"));
    auto* done = new DbCheckBox(this);
    done->setObjectName(QStringLiteral("cbNoteDone"));
    done->setText(QStringLiteral("Done?"));
    done->bind(qPropNotes, QStringLiteral("NOTES_ITEM_DONE"));
    auto* memo = new DbMemo(this);
    memo->setObjectName(QStringLiteral("memNote"));
    memo->bind(qPropNotes, QStringLiteral("NOTE"));

    // Row 0 holds captions and row 1 their fields; the title and note captions and fields then
    // span all four columns.
    g->addWidget(caption(this, QStringLiteral("Date Entered")), 0, 0);
    g->addWidget(caption(this, QStringLiteral("Entered By")), 0, 1);
    g->addWidget(caption(this, QStringLiteral("Follow-up By")), 0, 2);
    g->addWidget(entered, 1, 0);
    g->addWidget(by, 1, 1);
    g->addWidget(followUp, 1, 2);
    g->addWidget(done, 1, 3);
    g->addWidget(caption(this, QStringLiteral("This Note's Title")), 2, 0, 1, 4);
    g->addWidget(title, 3, 0, 1, 4);
    g->addWidget(caption(this, QStringLiteral("Note Box")), 4, 0, 1, 4);
    g->addWidget(memo, 5, 0, 1, 4);
    // Only the memo's row grows when the dialog is resized.
    g->setRowStretch(5, 1);
    lay->addLayout(g, 1);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnCancel = new QPushButton(QStringLiteral("Cancel, Do NOT Save Changes"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    // The three buttons are handed to EditingDialog, which gives each its save, close or discard
    // handling.
    setSaveButton(btnOK);
    setCloseButton(btnClose);
    setDiscardButton(btnCancel);
    // Escape, the close box and Alt+F4 are "Close": the note is saved.
    setEscapeIsClose();
    resize(640, 420);
}

void TNotesDlg::openOn(int noteId, int propertyId)
{
    PropertyID = propertyId;
    // Closed first, so open re-runs the query with the new NID value.
    qPropNotes->close();
    qPropNotes->setParam(QStringLiteral("NID"), noteId);
    qPropNotes->open();
}

void TNotesDlg::NewNote(int noteId, int propertyId)
{
    openOn(noteId, propertyId);
    // The new row is inserted after the query is open on noteId; the caller passes its current
    // note id, or -1 when its list is empty.
    qPropNotes->insert();
    qPropNotes->setValue(QStringLiteral("SOURCE_KEY"), PropertyID);
    // SOURCE_KEY and SOURCE_TABLE together tie the note to its owner row; here the key is
    // PropertyID.
    qPropNotes->setValue(QStringLiteral("SOURCE_TABLE"), 1);
    qPropNotes->setValue(QStringLiteral("ENTERED_DATE"), QDateTime::currentDateTime());
    qPropNotes->setValue(QStringLiteral("ENTERED_BY"), host::userName());
    // New notes start as "N", the value the Notes page's not-done filter keeps.
    qPropNotes->setValue(QStringLiteral("NOTES_ITEM_DONE"), QStringLiteral("N"));
}

void TNotesDlg::OpenNote(int noteId, int propertyId) { openOn(noteId, propertyId); }

void TNotesDlg::showEvent(QShowEvent* event)
{
    EditingDialog::showEvent(event);
    // Only a note being inserted moves the focus; an opened existing note keeps the default focus.
    if (qPropNotes->state() == Dataset::Insert)
        if (auto* memo = findChild<DbMemo*>(QStringLiteral("memNote")))
            memo->setFocus(Qt::OtherFocusReason);
}
