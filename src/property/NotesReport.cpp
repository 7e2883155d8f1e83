/*
 * Fills a ReportShell with callbacks that print notes from the current row of `notes` onward. The
 * page header prints the agency header, a banner with the property name and the column heads. Each
 * row prints five boxed cells, then the note body as a memo. The after-row step advances the
 * dataset and breaks the page when little room is left. `freshPage` is shared by the header and
 * row callbacks, so a row knows whether its page holds only the header.
 */
#include "NotesReport.h"

#include "Dataset.h"
#include "rptTools.h"

#include <memory>

namespace {

const QString kArial = QStringLiteral("Arial");

// Five boxed columns starting at 0.5: 1.25 + 1.0 + 3.25 + 1.25 + 0.75 = 7.5, the same width as the
// banner tab in the page header.
void columnTabs(ReportPage& p)
{
    p.clearTabs();
    p.addTab(0.5, Justify::Left, 1.25, 1, Border::All, 5);
    p.addTab(TabCell::AfterPrevious, Justify::Left, 1.0, 1, Border::All, 5);
    p.addTab(TabCell::AfterPrevious, Justify::Left, 3.25, 1, Border::All, 5);
    p.addTab(TabCell::AfterPrevious, Justify::Left, 1.25, 1, Border::All, 5);
    p.addTab(TabCell::AfterPrevious, Justify::Center, 0.75, 1, Border::All, 5);
}

// Returns empty when the column does not exist; otherwise the current row's display text, unlike
// the asString calls used for the other cells.
QString cell(const Dataset& n, const char* column)
{
    const int c = n.columnIndex(QLatin1String(column));
    return c < 0 ? QString() : n.displayText(n.row(), c);
}

// The print order must match the tab order set by columnTabs. The leading space keeps the text off
// the left border; the centred done column gets none.
void rowCells(ReportPage& p, const Dataset& n)
{
    p.setFont(kArial, 10);
    p.printTab(QLatin1Char(' ') + cell(n, "ENTERED_DATE"));
    p.printTab(QLatin1Char(' ') + n.asString(QStringLiteral("ENTERED_BY")));
    p.printTab(QLatin1Char(' ') + n.asString(QStringLiteral("NOTE_TITLE")));
    p.printTab(QLatin1Char(' ') + cell(n, "NOTES_FOLLOW_UP_DATE"));
    p.printTab(n.asString(QStringLiteral("NOTES_ITEM_DONE")));
}

} // namespace

ReportShell NotesReportShell(Dataset* notes, const QString& propertyName)
{
    ReportShell shell;
    // True while nothing but the page header is on the page: a long note then
    // flows from here instead of leaving the page empty.
    auto freshPage = std::make_shared<bool>(true);

    // `propertyName` is captured by value because the shell outlives this call.
    shell.onPageHeader = [propertyName, freshPage](ReportPage& p) {
        PrintAgencyHeaderPortrait(p);
        p.setFont(kArial, 10);
        p.newLine();
        p.clearTabs();
        p.setFont(kArial, 12);
        p.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
        p.newLine();
        p.setBold(true);
        p.printTab(QStringLiteral("Selected Notes from ") + propertyName);
        p.newLine();
        p.newLine();
        p.setFont(kArial, 10);
        columnTabs(p);
        p.setBold(true);
        for (const char* head : {" Entered On", " Entered By", " This Note's Title", " Follow-up Date", " Done ?"})
            p.printTab(QLatin1String(head));
        p.newLine();
        p.newLine();
        *freshPage = true;
    };
    // Setting valid to false ends the printing when the dataset is missing, closed, empty or past
    // its last row.
    shell.onRowPrint = [notes, freshPage](ReportPage& p, bool& valid) {
        if (!notes || !notes->isOpen() || notes->isEmpty() || notes->eof()) {
            valid = false;
            return;
        }
        rowCells(p, *notes);
        MemoBuffer memo(QStringLiteral(" Note Body : ") + notes->asString(QStringLiteral("NOTE")), 1.0, 7.5);
        // Only a page that already holds a note is broken. With 30 lines left and a 22-line body,
        // 22 >= 30 - 10, so a new page starts and the row's cells are printed again above the
        // body.
        if (!*freshPage && p.memoLines(memo) >= p.linesLeft() - 10) {
            p.newPage();
            rowCells(p, *notes);
        }
        *freshPage = false;
        p.newPara();
        p.printMemo(memo); // pages by itself where the body is longer than a page
        p.newLine();
    };
    // Sets valid from eof so the loop stops after the last note. Fewer than 6 lines left starts a
    // new page, so the next note's cells do not sit alone at the bottom.
    shell.onRowAfter = [notes](ReportPage& p, bool& valid) {
        notes->next();
        p.newPara();
        valid = !notes->eof();
        if (valid && p.linesLeft() < 6)
            p.newPage();
    };
    shell.onPageFooter = [](ReportPage& p) { PrintFooterPortrait(p); };
    return shell;
}
