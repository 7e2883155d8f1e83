/*
 * Builds the notes list. makeConfig sets the columns, the four property filters, a kind-of-list
 * combo whose keys add terms over the follow-up date, two searches, and the print and export
 * layouts. The constructor renames Close to OK and puts a read-only memo bound to the NOTE column
 * under the grid. Rows come from the shared all-notes statement, limited to notes that name a
 * property. A double-click opens the note's own dialog according to SOURCE_TABLE and rereads the
 * list afterwards. printReport walks every row into a report of full note texts, inside
 * keepingRow. NewListOfNotesFrm tracks the live window.
 */
#include "TNewListOfNotesFrm.h"

#include "DM2.h"
#include "Dataset.h"
#include "DbControls.h"
#include "ListStatements.h"
#include "ModalRunner.h"
#include "ReportShell.h"
#include "ReportSystem.h"
#include "TLcComboBox.h"
#include "TNotesDlg.h"
#include "TViolationNoteDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TNewListOfNotesFrm* NewListOfNotesFrm = nullptr;

namespace {

// SOURCE_TABLE values checked on a double-click; notes of any other source open nothing.
constexpr int kPropertyNote = 1;
constexpr int kViolationNote = 6;
const QString kArial = QStringLiteral("Arial");
// A note has a check back date only when its follow-up date is after this literal. A null date, or
// one on or before it, counts as none.
const QString kCheckBack = QStringLiteral("NOTES_FOLLOW_UP_DATE > DATE '1990-01-01'");

} // namespace

ListScreenConfig TNewListOfNotesFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfNotesFrm");
    c.caption = QStringLiteral("List Of All Notes");
    c.panelCaption = QStringLiteral("List of All Notes");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Notes");
    c.gridBoxCaption = QStringLiteral("List Of Selected Notes");
    c.clientSize = QSize(1000, 700);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("PROP_ID");
    // The key breaks ties between notes entered on the same date, so the order stays fixed.
    c.defaultOrder = QStringLiteral("ENTERED_DATE DESC, NOTES_ID DESC");
    c.selectColumns = {"NOTES_ID",   "PROP_ID",   "PROP_AREA_ID", "PROP_BEAT_ID",         "PROP_TYPE_ID",
                       "PROP_ACTIVITY_STATUS_ID", "SOURCE_TABLE", "SOURCE_KEY",           "ENTERED_DATE",
                       "ENTERED_BY", "PROP_NAME", "NOTE_TITLE",   "NOTES_FOLLOW_UP_DATE", "NOTES_ITEM_DONE",
                       "NOTE",       "NOTE_TYPE"};
    c.columns = {
        {"ENTERED_DATE", "Entered on", 78},
        {"ENTERED_BY", "Entered By", 75},
        {"PROP_NAME", "Property Name", 156},
        {"NOTE_TYPE", "Note Type", 69},
        {"NOTE_TITLE", "Note Title", 240, true},
        {"NOTES_FOLLOW_UP_DATE", "Follow-up by", 83},
        {"NOTES_ITEM_DONE", "Done?", 62},
    };
    c.checkColumns = {{QStringLiteral("NOTES_ITEM_DONE"), QStringLiteral("Y")}};
    // Every area and every beat for every user; a new area offers all beats again.
    c.filters = {areaFilter(QStringLiteral("PROP_AREA_ID")), beatFilter(QStringLiteral("PROP_BEAT_ID")),
                 typeFilter(QStringLiteral("PROP_TYPE_ID")), statusFilter(QStringLiteral("PROP_ACTIVITY_STATUS_ID")),
                 listFilter(QStringLiteral("cxReportType"), QStringLiteral("Type of Notes List"), {}, {},
                            QStringLiteral("NOTES_FOLLOW_UP_DATE"), QStringLiteral("Report : "))};
    c.filters[1].role = ListFilterDef::Beats;
    ListFilterDef& kind = c.filters[4];
    const QString done = QStringLiteral("\"Done\"");
    // Keys 1 to 3 get the terms below, while key 0 has none and lists every note. For example, key
    // 2 adds the check back term and UPPER(NOTES_ITEM_DONE) = 'N'. UPPER lets a lowercase n or y
    // match as well.
    kind.items = {{0, QStringLiteral("Show ALL Notes (sorted by Most Recently Entered)")},
                  {1, QStringLiteral("Show ALL Notes that have a Check Back Date")},
                  {2, QStringLiteral("Show Notes with a Check Back Date and are NOT ") + done},
                  {3, QStringLiteral("Show Notes with a Check Back Date and are ARE ") + done}};
    // The kinds are terms of their own over the follow-up date.
    kind.keyTerms = {{1, kCheckBack},
                     {2, kCheckBack + QStringLiteral(" AND UPPER(NOTES_ITEM_DONE) = 'N'")},
                     {3, kCheckBack + QStringLiteral(" AND UPPER(NOTES_ITEM_DONE) = 'Y'")}};
    kind.inScope = false;
    ListSearchDef note{"edSearchNotesContaining",
                       "Search Notes for a specific word  (within the Note....)",
                       "All Notes",
                       "NOTE",
                       true,
                       "btnClearNotes",
                       "btnShowAllNotes",
                       "BitBtn2",
                       "Search : "};
    ListSearchDef title{"edSearchNotesTitleContaining",
                        "Search Title of Notes for a specific word  (within the Title....)",
                        "All Titles of Notes",
                        "NOTE_TITLE",
                        true,
                        "btnClearNoteTitles",
                        "btnShowAllNoteTitles",
                        "BitBtn3",
                        ""};
    c.searches = {note, title};
    c.counts = {{"edNumPropsListed", "Total Notes Selected", "COUNT(*)"}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL Notes");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.doubleClickText = QStringLiteral("     Double-Click on a Note below to go to that Note    ");
    c.scopeLabel = QStringLiteral("lblAllOrPartialNotesListMessage");
    c.scopePartial = QStringLiteral("  Only the Selected Notes are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL Notes are Displayed Below  ");
    c.printTitle = QStringLiteral("List of Notes");
    c.exportTitle = QStringLiteral("List of All Notes");
    // The seven headings line up with the selectColumns from index 8 on, ENTERED_DATE through
    // NOTE.
    c.exportFirstField = 8;
    c.exportHeadings = {"Entered On", "Entered By", "From Property Name", "This Note's Title",
                        "Follow-up by", "Done?",      "Note"};
    c.exportTotalLabels = {QStringLiteral("Total # Notes : ")};
    return c;
}

TNewListOfNotesFrm::TNewListOfNotesFrm() : TListScreen(makeConfig())
{
    NewListOfNotesFrm = this;
    build();
    // build() must already have made btnClose, since the result of findChild is used without a
    // check.
    findChild<QPushButton*>(QStringLiteral("btnClose"))->setText(QStringLiteral("OK"));
    // The highlighted note in full under the grid.
    if (auto* box = findChild<QGroupBox*>(QStringLiteral("GroupBox2"))) {
        auto* v = qobject_cast<QVBoxLayout*>(box->layout());
        auto* caption = new QLabel(QStringLiteral("Full Text of the Highlighed Note"), box);
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        memNote = new DbMemo(box);
        memNote->setObjectName(QStringLiteral("memNote"));
        memNote->setReadOnly(true);
        memNote->setFixedHeight(110);
        memNote->setStyleSheet(QStringLiteral("background-color: rgb(128, 255, 255);"));
        // Bound to the list's NOTE column, the same column the first search looks in.
        memNote->bind(listDataset(), QStringLiteral("NOTE"));
        v->addWidget(caption);
        v->addWidget(memNote);
    }
    // start() runs after the memo is bound to the list dataset.
    start();
}

TNewListOfNotesFrm::~TNewListOfNotesFrm()
{
    if (NewListOfNotesFrm == this)
        NewListOfNotesFrm = nullptr;
}

TNewListOfNotesFrm* TNewListOfNotesFrm::ShowList()
{
    // An open window's rows are read again before it is shown.
    if (NewListOfNotesFrm)
        NewListOfNotesFrm->rereadList();
    return showListWindow(NewListOfNotesFrm);
}

// The rows of SP3_ALL_NOTES read as one statement (newest first through the
// index), only the notes that name a property.
QString TNewListOfNotesFrm::listStatement() const
{
    // The WHERE is appended to the shared select, so that select must end without a WHERE of its
    // own and must name the property table P. Notes whose property key is null or 0 drop out.
    return schema::allNotesRows().select + QStringLiteral("\nWHERE P.PROPERTY_ID > 0");
}

bool TNewListOfNotesFrm::showAll()
{
    // The combos back to their first items, both searches to their words; the
    // list is read once in any case.
    const bool done = TListScreen::showAll();
    // When the base reports it did not read, the list is refreshed here, so a call always ends
    // with the list read.
    if (!done)
        refreshList(nullptr);
    return true;
}

// ============================ notes ============================

void TNewListOfNotesFrm::gridDoubleClick()
{
    Dataset* rows = listDataset();
    // A closed or empty list has no current note to open.
    if (!rows->isOpen() || rows->isEmpty())
        return;
    switch (rows->asInt(QStringLiteral("SOURCE_TABLE"))) {
    case kPropertyNote:
        OpenPropertyNote();
        break;
    case kViolationNote:
        OpenViolationNote();
        break;
    default:
        break;
    }
}

namespace {

// Runs a note dialog and lets it go afterwards, also on a failure.
template <class Dlg, class Prepare>
void runNoteDialog(Dlg* d, Prepare prepare)
{
    // deleteLater defers the deletion to the event loop, so the dialog is not destroyed inside its
    // own run. The catch schedules the same deletion before passing the failure on.
    try {
        prepare(*d);
    } catch (...) {
        d->deleteLater();
        throw;
    }
    d->deleteLater();
}

} // namespace

void TNewListOfNotesFrm::OpenPropertyNote()
{
    Dataset* rows = listDataset();
    // The values are read before the dialog runs. For a property note, SOURCE_KEY is the property
    // key that OpenNote receives.
    const int note = rows->asInt(QStringLiteral("NOTES_ID"));
    const int property = rows->asInt(QStringLiteral("SOURCE_KEY"));
    const QString name = rows->asString(QStringLiteral("PROP_NAME"));
    runNoteDialog(new TNotesDlg(this), [&](TNotesDlg& d) {
        d.setWindowTitle(QStringLiteral("Change/Delete Notes"));
        d.lbPropName->setText(name);
        d.OpenNote(note, property);
        execModal(d);
    });
    // The reread shows any change or deletion made in the dialog. It is skipped when the dialog
    // throws.
    rereadList();
}

void TNewListOfNotesFrm::OpenViolationNote()
{
    // The note key is read before the dialog opens, because the list is read again after it
    // closes.
    const int note = listDataset()->asInt(QStringLiteral("NOTES_ID"));
    runNoteDialog(new TViolationNoteDlg(this), [&](TViolationNoteDlg& d) {
        d.OpenNote(note);
        execModal(d);
    });
    rereadList();
}

// ============================ print ============================

void TNewListOfNotesFrm::printReport()
{
    Dataset* rows = listDataset();
    // Without DM2 the agency dataset is left alone; otherwise it is opened if it is closed.
    Dataset* agency = DM2 ? DM2->qRptAgency : nullptr;
    keepingRow([&] {
        if (agency && !agency->isOpen())
            agency->open();
        ReportShell shell;
        // Sets the margins and the starting position before any row prints.
        shell.onReportBefore = [](ReportPage& page) {
            page.setLeftMargin(0.5);
            page.setTopMargin(0.5);
            page.moveTo(0.5, 0.5);
        };
        // The callback walks every row itself, from the first, and clears valid when it is done.
        shell.onRowPrint = [rows](ReportPage& page, bool& valid) {
            bool title = true;
            // The isEmpty test ends the walk at once on an empty list.
            for (rows->first(); !rows->eof() && !rows->isEmpty(); rows->next()) {
                page.setFont(kArial, 10);
                MemoBuffer memo(rows->asString(QStringLiteral("NOTE")), 1.0, 8.0);
                // A note that does not fit on the rest of the page starts a new one;
                // one longer than a whole page goes on over the next.
                if (!title && page.memoLines(memo) >= page.linesLeft() - 10) {
                    page.newPage();
                    title = true;
                }
                if (title) {
                    page.setFont(kArial, 14);
                    page.setBold(true);
                    page.printCenter(QStringLiteral("List of Notes"), 4.25);
                    page.setFont(kArial, 10);
                    page.newLine();
                    page.newLine();
                    title = false;
                }
                page.printLeft(rows->asString(QStringLiteral("PROP_NAME")), 1.0);
                page.printLeft(rows->asString(QStringLiteral("ENTERED_BY")), 3.0);
                const QDateTime entered = rows->asDateTime(QStringLiteral("ENTERED_DATE"));
                // A note without a valid entry date prints an empty date.
                page.printRight(entered.isValid() ? QLocale().toString(entered.date(), QLocale::LongFormat) : QString(),
                                8.0);
                page.newLine();
                page.printMemo(memo);
                page.newLine();
                // A centred line of 108 dashes, then two blank lines, separates one note from the
                // next.
                page.printCenter(QString(108, QLatin1Char('-')), 4.25);
                page.newLine();
                page.newLine();
            }
            valid = false;
        };
        ReportSystem rs;
        // The report takes its title from the config, "List of Notes", the same text printed
        // centred at the top of each page.
        rs.title = config().printTitle;
        rs.orientation = ReportOrientation::Portrait;
        rs.parent = this;
        rs.execute(shell);
    });
}
