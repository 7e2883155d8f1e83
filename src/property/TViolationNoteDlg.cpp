/*
 * Edits one GEN_NOTES row in a modal dialog whose controls are all bound to the single live
 * dataset qNote. A caller first picks the row in one of two ways. NewNote inserts a fresh row
 * tagged with the violation's key, the source number, the user and the time. OpenNote reopens
 * qNote on an existing note's key. Exit posts any unposted change before accepting, while Cancel,
 * Escape and every other reject discard it.
 */
#include "TViolationNoteDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PropertyHost.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Stored in SOURCE_TABLE of every note NewNote creates, beside the violation's key in SOURCE_KEY.
constexpr int kViolationNoteSource = 6;

// Reads one row by NOTES_ID through the NID parameter, and new rows take NOTES_ID from the
// GEN_NOTES_ID generator. NOTES_ITEM_DONE is mapped between the stored Y and N and a boolean so
// the Done check box can edit it.
DatasetDef noteDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qNote");
    def.select = QStringLiteral("SELECT * FROM GEN_NOTES");
    def.where = QStringLiteral("NOTES_ID = :NID");
    def.keyColumns = {QStringLiteral("NOTES_ID")};
    def.generatorColumn = QStringLiteral("NOTES_ID");
    def.generator = QStringLiteral("GEN_NOTES_ID");
    def.live = true;
    def.fetchAll = true;
    ColumnDef done;
    done.name = QStringLiteral("NOTES_ITEM_DONE");
    done.boolTrue = QStringLiteral("Y");
    done.boolFalse = QStringLiteral("N");
    def.columns = {done};
    return def;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

} // namespace

// The flags give a title bar without a close button, so the dialog is left through its buttons or
// Escape. Without a parent it is placed under the main window.
TViolationNoteDlg::TViolationNoteDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ViolationNoteDlg"));
    setWindowTitle(QStringLiteral("Violation Note"));
    setModal(true);
    // The note dataset needs the data module's connection and dataset list, so without the module
    // no dialog is built.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qNote = new Dataset(noteDef(), DM1->dbMain, this, DM1->datasets);

    auto* lay = new QVBoxLayout(this);
    auto* panel = new QLabel(QStringLiteral("Violation Note"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    QFont f = panel->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    panel->setFont(f);
    lay->addWidget(panel);

    auto* entered = new DbLineEdit(this);
    entered->setObjectName(QStringLiteral("edEnteredDate"));
    entered->bind(qNote, QStringLiteral("ENTERED_DATE"));
    // Shown but not typed over; NewNote fills both.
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
    g->addWidget(caption(this, QStringLiteral("Note Entered Date")), 0, 0);
    g->addWidget(caption(this, QStringLiteral("Note Entered By")), 0, 1);
    g->addWidget(caption(this, QStringLiteral("Follow-up Date")), 0, 2);
    g->addWidget(entered, 1, 0);
    g->addWidget(by, 1, 1);
    g->addWidget(followUp, 1, 2);
    g->addWidget(done, 1, 3);
    g->addWidget(caption(this, QStringLiteral("Note Title")), 2, 0, 1, 4);
    g->addWidget(title, 3, 0, 1, 4);
    g->addWidget(caption(this, QStringLiteral("Note")), 4, 0, 1, 4);
    g->addWidget(memo, 5, 0, 1, 4);
    g->setRowStretch(5, 1);
    lay->addLayout(g, 1);

    auto* buttons = new QHBoxLayout;
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Enter in the line fields chooses Exit, the saving button, and Cancel never becomes the
    // default just by taking focus.
    btnExit->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel, Do NOT Save"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    connect(btnExit, &QPushButton::clicked, this, guard([this] { btnExitClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, guard([this] { btnCancelClick(); }));
    resize(620, 420);
}

void TViolationNoteDlg::openOn(int noteId)
{
    qNote->close();
    qNote->setParam(QStringLiteral("NID"), noteId);
    qNote->open();
}

void TViolationNoteDlg::NewNote(int violationId)
{
    // Reopening on the key -1 before inserting leaves any earlier note's row out of the dataset.
    // The inserted row stays unposted until Exit.
    openOn(-1);
    qNote->insert();
    qNote->setValue(QStringLiteral("SOURCE_KEY"), violationId);
    qNote->setValue(QStringLiteral("SOURCE_TABLE"), kViolationNoteSource);
    qNote->setValue(QStringLiteral("ENTERED_BY"), host::userName());
    qNote->setValue(QStringLiteral("ENTERED_DATE"), QDateTime::currentDateTime());
    qNote->setValue(QStringLiteral("NOTES_ITEM_DONE"), QStringLiteral("N"));
}

void TViolationNoteDlg::OpenNote(int noteId) { openOn(noteId); }

void TViolationNoteDlg::btnExitClick()
{
    // A failed post keeps the dialog open with the typed note.
    qNote->flushEditors();
    // Only an unposted insert or edit is written, so opening a note and changing nothing accepts
    // without a write.
    if (qNote->isEditing())
        qNote->post();
    accept();
}

void TViolationNoteDlg::btnCancelClick()
{
    // Drops the unposted insert or edit, so a note started with NewNote leaves no row.
    if (qNote->isEditing())
        qNote->cancel();
    // The base reject is called directly because the override below calls btnCancelClick, and
    // calling reject() here would loop forever.
    QDialog::reject();
}

void TViolationNoteDlg::reject()
{
    // Escape and every other reject take the Cancel path, so leaving any way but Exit never posts.
    runGuarded([this] { btnCancelClick(); });
}
