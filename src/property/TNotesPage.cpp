/*
 * Builds the Notes page over DM1's shared qPropNotes dataset: a scope label, three buttons, a
 * read-only grid, navigation and update bars, and a read-only memo with the current note's body.
 * The follow-up date and done flag are edited by two bound editors that live in the grid's
 * viewport. placeCellEditors moves them over the current cell, driven by the viewport's paint and
 * resize events and by current-cell, scroll and header-resize signals. Adding or opening a note
 * keeps pending edits, runs TNotesDlg modally on its own query, then refreshes qPropNotes so the
 * grid shows the result. filtered_ switches a not-done row filter on or off, and showScope mirrors
 * it in the label and button.
 */
#include "TNotesPage.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TNotesDlg.h"
#include "TPrintNotesFrm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Column names shared by the grid columns, the overlaid editors, the filter and the column
// matching in placeCellEditors.
const QString kFollowUp = QStringLiteral("NOTES_FOLLOW_UP_DATE");
const QString kDone = QStringLiteral("NOTES_ITEM_DONE");

// Null when the data module is absent; the code below dereferences the result, so DM1 must exist
// when the page is built and its buttons are used.
Dataset* notes() { return DM1 ? DM1->qPropNotes : nullptr; }

} // namespace

TNotesPage::TNotesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotesTabAgain"));
    Dataset* n = notes();
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    lblNotesScope = pagekit::boldLabel(this, {}, QStringLiteral("lblNotesScope"));
    lblNotesScope->setAutoFillBackground(true);
    top->addWidget(lblNotesScope);
    top->addSpacing(20);
    btnAddNewNotesForThisProperty = pagekit::button(this, QStringLiteral("btnAddNewNotesForThisProperty"),
                                                    QStringLiteral("Add a New Note for this Property"));
    // Its text is set by showScope at the end of the constructor.
    btnDisplayDoneNotesorig = pagekit::button(this, QStringLiteral("btnDisplayDoneNotesorig"), {});
    btnPrintNotes = pagekit::button(this, QStringLiteral("btnPrintNotes"), QStringLiteral("Print Notes"));
    top->addWidget(btnAddNewNotesForThisProperty);
    top->addWidget(btnDisplayDoneNotesorig);
    top->addWidget(btnPrintNotes);
    top->addStretch(1);
    lay->addLayout(top);

    // Column captions come from the dataset, so the grid headings match the dataset's own field
    // captions.
    grNotesAgain = propbars::grid(this, QStringLiteral("grNotesAgain"), n,
                                  {{QStringLiteral("ENTERED_DATE"), n->caption(QStringLiteral("ENTERED_DATE")), 90, {}},
                                   {QStringLiteral("ENTERED_BY"), n->caption(QStringLiteral("ENTERED_BY")), 95, {}},
                                   {QStringLiteral("NOTE_TITLE"), n->caption(QStringLiteral("NOTE_TITLE")), 255, {}},
                                   {kFollowUp, n->caption(kFollowUp), 90, {}},
                                   {kDone, n->caption(kDone), 70, {}}});
    grNotesAgain->setEditable(false);
    lay->addWidget(grNotesAgain, 3);

    // The editors of the follow-up date and the done flag, laid over the focused cell.
    dtpFollowUp = new DbDateEdit(grNotesAgain->viewport());
    // The editors are children of the viewport, so their geometry uses the coordinates visualRect
    // returns; they stay hidden until the current cell is in their column.
    dtpFollowUp->setObjectName(QStringLiteral("dtpNotesFollowUp"));
    dtpFollowUp->bind(n, kFollowUp);
    dtpFollowUp->hide();
    cbItemDone = new DbCheckBox(grNotesAgain->viewport());
    cbItemDone->setObjectName(QStringLiteral("cbNotesItemDone"));
    cbItemDone->bind(n, kDone);
    // The filled background covers the grid's own text for the cell under the check box.
    cbItemDone->setAutoFillBackground(true);
    cbItemDone->hide();
    // Each paint or resize of the viewport now reaches eventFilter, which re-places the editors.
    grNotesAgain->viewport()->installEventFilter(this);
    // Besides each paint, the cell may move without one reaching the viewport yet.
    auto follow = [this] { placeCellEditors(); };
    connect(grNotesAgain->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
    connect(grNotesAgain->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(grNotesAgain->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(grNotesAgain->horizontalHeader(), &QHeaderView::sectionResized, this, follow);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(this, QStringLiteral("nbNotes"), n));
    bars->addWidget(propbars::updateBar(this, QStringLiteral("ubNotes"), n));
    bars->addStretch(1);
    lay->addLayout(bars);

    lay->addWidget(pagekit::boldLabel(this, QStringLiteral("Note Box")));
    memNoteBox = new DbMemo(this);
    memNoteBox->setObjectName(QStringLiteral("memNoteBox"));
    memNoteBox->bind(n, QStringLiteral("NOTE"));
    // Both the link and the widget are read-only: a note's body is only edited in TNotesDlg.
    memNoteBox->link()->setReadOnly(true);
    memNoteBox->setReadOnly(true);
    lay->addWidget(memNoteBox, 2);

    connect(btnAddNewNotesForThisProperty, &QPushButton::clicked, this,
            guard([this] { btnAddNewNotesForThisPropertyClick(); }));
    connect(btnDisplayDoneNotesorig, &QPushButton::clicked, this,
            guard([this] { btnDisplayDoneNotesorigClick(); }));
    connect(btnPrintNotes, &QPushButton::clicked, this, guard([this] { btnPrintNotesClick(); }));
    connect(grNotesAgain, &DbGrid::rowDoubleClicked, this, guard([this] { grNotesDblClick(); }));
    // Sets the label and button text for the initial unfiltered state.
    showScope();
}

void TNotesPage::showScope()
{
    // When filtered, only rows flagged "N" are listed and the button offers to show all; otherwise
    // all rows are listed and the button offers the filter.
    if (filtered_) {
        btnDisplayDoneNotesorig->setText(QStringLiteral("Display All Notes"));
        lblNotesScope->setText(QStringLiteral(" Only \"Not-Done\" are listed "));
        lblNotesScope->setStyleSheet(QStringLiteral("background-color: yellow; color: black;"));
    } else {
        btnDisplayDoneNotesorig->setText(QStringLiteral("Display not \"Done\""));
        lblNotesScope->setText(QStringLiteral(" ALL Notes are listed below "));
        lblNotesScope->setStyleSheet(QStringLiteral("background-color: silver; color: black;"));
    }
}

void TNotesPage::btnDisplayDoneNotesorigClick()
{
    Dataset* n = notes();
    // Toggled first and then applied, so the filter in force always matches the text showScope
    // writes next.
    filtered_ = !filtered_;
    if (filtered_)
        n->setFilter([](const Dataset& ds, int row) {
            // Only an exact "N" passes: a null flag reads as an empty string, and it and any other
            // value are hidden while filtered.
            return ds.rowValue(row, kDone).toString() == QLatin1String("N");
        });
    else
        n->clearFilter();
    showScope();
}

void TNotesPage::btnAddNewNotesForThisPropertyClick()
{
    Dataset* n = notes();
    Dataset* p = DM1->qProperty;
    // A property not saved yet is saved first, as for every row added under it;
    // a note being typed in the grid is kept before the list is read again.
    if (!p->saveForDetail())
        return;
    n->checkBrowseMode();
    TNotesDlg dlg;
    dlg.setWindowTitle(QStringLiteral("Add/Change/Delete Notes"));
    // The dialog opens its query on the current note id, or -1 when the list is empty, and then
    // inserts the new note.
    dlg.NewNote(pagekit::hasRow(n) ? n->asInt(QStringLiteral("NOTES_ID")) : -1,
                p->asInt(QStringLiteral("PROPERTY_ID")));
    execModal(dlg);
    // The dialog saves through its own query, so this shared list is re-read to show the change;
    // it is refreshed whatever the dialog returned.
    n->refresh();
}

void TNotesPage::grNotesDblClick()
{
    Dataset* n = notes();
    // An empty list has no note to open.
    if (!pagekit::hasRow(n))
        return;
    // A note being typed in the grid is kept before the dialog reads the same note through its own
    // query.
    n->checkBrowseMode();
    TNotesDlg dlg;
    dlg.setWindowTitle(QStringLiteral("Add/Change/Delete Notes"));
    dlg.OpenNote(n->asInt(QStringLiteral("NOTES_ID")), DM1->qProperty->asInt(QStringLiteral("PROPERTY_ID")));
    execModal(dlg);
    n->refresh();
}

void TNotesPage::btnPrintNotesClick()
{
    // The print form is parented to this page and runs modally; nothing is re-read afterwards.
    TPrintNotesFrm frm(this);
    execModal(frm);
}

void TNotesPage::placeCellEditors()
{
    // At most one editor is shown: the date editor when the current cell is in the follow-up
    // column, the check box when it is in the done column, both hidden otherwise or when there is
    // no current index. Example: the current cell in NOTES_FOLLOW_UP_DATE at rect (440,40,90,22)
    // moves dtpFollowUp there, shows it and hides cbItemDone.
    const QModelIndex cur = grNotesAgain->currentIndex();
    auto* m = grNotesAgain->datasetModel();
    const QString col = cur.isValid() ? m->columnName(cur.column()) : QString();
    const QRect cell = cur.isValid() ? grNotesAgain->visualRect(cur) : QRect();
    // Column names are compared without regard to case, so a model reporting lower-case names
    // still matches.
    const bool onDate = cell.isValid() && col.compare(kFollowUp, Qt::CaseInsensitive) == 0;
    const bool onDone = cell.isValid() && col.compare(kDone, Qt::CaseInsensitive) == 0;
    // Geometry and visibility are set only when they differ: this runs during viewport paints, and
    // setting them each time would schedule more repaints of the same viewport.
    if (onDate && dtpFollowUp->geometry() != cell)
        dtpFollowUp->setGeometry(cell);
    if (onDone && cbItemDone->geometry() != cell)
        cbItemDone->setGeometry(cell);
    if (dtpFollowUp->isVisible() != onDate)
        dtpFollowUp->setVisible(onDate);
    if (cbItemDone->isVisible() != onDone)
        cbItemDone->setVisible(onDone);
}

bool TNotesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only paint and resize of the viewport are used; the filter returns the base result, so the
    // grid still receives and paints the event.
    if (watched == grNotesAgain->viewport() &&
        (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        placeCellEditors();
    return QWidget::eventFilter(watched, event);
}
