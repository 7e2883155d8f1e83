// The printed list of a list screen: agency header, a page header with the
// title, the filter line and the column heads, one row per list row in the
// grid's order, and a totals line.
#include "TListScreen.h"

#include "DM2.h"
#include "Dataset.h"
#include "ReportShell.h"
#include "ReportSystem.h"
#include "TLcComboBox.h"
#include "rptTools.h"

#include <QLineEdit>

namespace {
const QString kArial = QStringLiteral("Arial");
// Label/value borders: the label cell drops its right side and the value cell (kOpenLeft) drops
// its left side, so each pair prints as one box.
constexpr int kOpenRight = Border::Left | Border::Top | Border::Bottom;
constexpr int kOpenLeft = Border::Right | Border::Top | Border::Bottom;

} // namespace

// Prints caption in the next tab cell. The room is the cell width less the margin on each side,
// where margin is in hundredths of a unit: a 0.5 cell with margin 5 leaves 0.4. A longer caption
// shrinks in 0.25-point steps until it fits or reaches size 4, and at size 4 it prints regardless.
void TListScreen::printCaptionTab(ReportPage& page, const QString& caption, double cellWidth, int margin)
{
    const ReportFont font = page.font();
    const double room = cellWidth - 2 * margin / 100.0;
    if (page.textWidth(caption) <= room) {
        page.printTab(caption);
        return;
    }
    // The cell at the line's size (a blank keeps the line's baseline), the
    // caption in the largest size that fits it whole.
    page.printTab(QStringLiteral(" "));
    // After the blank, x sits at the cell's right edge, so going back one cell width gives its
    // left edge.
    const double cellLeft = page.xPos() - cellWidth;
    ReportFont small = font;
    while (small.size > 4) {
        small.size -= 0.25;
        page.setReportFont(small);
        if (page.textWidth(caption) <= room)
            break;
    }
    page.printLeft(caption, cellLeft + margin / 100.0);
    // printLeft moves x and the smaller font would stay set, so both are restored and the next
    // printTab continues after this cell.
    page.setReportFont(font);
    page.setXPos(cellLeft + cellWidth);
}

// Adds one tab per print column from x = 0.5, in config order, so the heads and every row line up.
void TListScreen::setPrintColumnTabs(ReportPage& page) const
{
    page.clearTabs();
    double x = 0.5;
    for (const ListPrintColumn& c : cfg_.printColumns) {
        page.addTab(x, Justify::Left, c.width, 1, Border::All, 5);
        x += c.width;
    }
}

// Page 1 is shifted down by firstPageOffset, which onReportBefore sets. combos_ is read by the
// same index as cfg_.filters, so it must hold one combo per filter in that order.
void TListScreen::printPageHeader(ReportPage& page)
{
    if (page.linesLeft() < 10)
        page.newPage();
    const double offset = page.pageNumber() == 1 ? firstPageOffset : 0.0;
    page.clearTabs();
    page.setFont(kArial, 10);
    page.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
    page.moveTo(0.5, 0.6 + offset);
    page.setBold(true);
    page.printTab(QStringLiteral("%1   (Page #%2)").arg(cfg_.printTitle).arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();

    page.setFont(kArial, 8);
    page.clearTabs();
    bool firstTab = true;
    for (const ListFilterDef& fd : cfg_.filters) {
        page.addTab(firstTab ? 0.5 : TabCell::AfterPrevious, Justify::Left, fd.printLabelWidth, 1, kOpenRight, 5);
        page.addTab(TabCell::AfterPrevious, Justify::Left, fd.printValueWidth, 1, kOpenLeft, 5);
        firstTab = false;
    }
    page.setBold(true);
    for (int i = 0; i < cfg_.filters.size(); ++i) {
        printCaptionTab(page, cfg_.filters[i].printLabel, cfg_.filters[i].printLabelWidth);
        page.printTab(combos_[i]->currentText());
    }
    page.setBold(false);
    page.newLine();
    printColumnHeads(page, offset);
}

// The heads go at a fixed y of 1.0 plus offset, whatever height the filter line took. The second
// newLine, at 8 point, leaves a gap before the first row.
void TListScreen::printColumnHeads(ReportPage& page, double offset)
{
    page.moveTo(0.5, 1.0 + offset);
    setPrintColumnTabs(page);
    page.setFont(kArial, 6);
    page.setBold(true);
    for (const ListPrintColumn& c : cfg_.printColumns)
        page.printTab(c.head);
    page.setBold(false);
    page.newLine();
    page.setFont(kArial, 8);
    page.newLine();
}

// Takes the filter line from the caller as four label/value pairs, 0.375 and 1.5 wide.
// filterCells.value gives an empty cell past the list's end. Page 1 places the title and heads at
// 1.6 and 2.1; later pages place them one unit higher.
void TListScreen::printFixedPageHeader(ReportPage& page, const QStringList& filterCells)
{
    if (page.linesLeft() < 10)
        page.newPage();
    const bool first = page.pageNumber() == 1;
    page.clearTabs();
    page.setFont(kArial, 10);
    page.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
    page.moveTo(0.5, first ? 1.6 : 0.6);
    page.setBold(true);
    page.printTab(QStringLiteral("%1   (Page #%2)").arg(cfg_.printTitle).arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();

    page.clearTabs();
    for (int i = 0; i < 4; ++i) {
        page.addTab(i == 0 ? 0.5 : TabCell::AfterPrevious, Justify::Left, 0.375, 1, kOpenRight, 5);
        page.addTab(TabCell::AfterPrevious, Justify::Left, 1.5, 1, kOpenLeft, 5);
    }
    page.setFont(kArial, 6);
    page.setBold(true);
    for (int i = 0; i < 8; ++i)
        page.printTab(filterCells.value(i));
    page.setBold(false);
    page.newLine();

    page.moveTo(0.5, first ? 2.1 : 1.1);
    setPrintColumnTabs(page);
    page.setFont(kArial, 6);
    page.setBold(true);
    for (const ListPrintColumn& c : cfg_.printColumns)
        page.printTab(c.head);
    page.setBold(false);
    page.newLine();
    page.setFont(kArial, 8);
    page.newLine();
}

// Label cells of 0.5 plus values of 2.0, 2.0, 2.0 and 1.98 make 9.98, the width of the landscape
// totals cell. At most the first four filters print.
void TListScreen::printLandscapeFilterLine(ReportPage& page)
{
    page.setFont(kArial, 8);
    page.clearTabs();
    const double valueWidths[] = {2.0, 2.0, 2.0, 1.98};
    for (int i = 0; i < 4; ++i) {
        page.addTab(i == 0 ? 0.5 : TabCell::AfterPrevious, Justify::Left, 0.5, 1, kOpenRight, 5);
        page.addTab(TabCell::AfterPrevious, Justify::Left, valueWidths[i], 1, kOpenLeft, 5);
    }
    page.setBold(true);
    for (int i = 0; i < 4 && i < cfg_.filters.size(); ++i) {
        printCaptionTab(page, cfg_.filters[i].printLabel, 0.5);
        page.printTab(combos_[i]->currentText());
    }
    page.setBold(false);
    page.newLine();
}

void TListScreen::printRow(ReportPage& page)
{
    setPrintColumnTabs(page);
    page.setFont(kArial, 8);
    // With printRowBlank, each cell text gets one leading space.
    const QString lead = cfg_.printRowBlank ? QStringLiteral(" ") : QString();
    for (const ListPrintColumn& c : cfg_.printColumns)
        page.printTab(lead + printText(c.field));
}

// Dates print as the grid shows them, under the column's display format.
QString TListScreen::printText(const QString& field) const
{
    const QVariant v = printValue(field);
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        // A field with no column definition gets an empty display format.
        const ColumnDef* cd = list_->columnDef(field);
        return Dataset::displayTextOf(v, cd ? cd->displayFormat : QString());
    }
    default:
        return Dataset::textOf(v);
    }
}

// When no row is being visited (printValues_ null), it reads list_'s current row, or gives an
// invalid QVariant on an empty list. Otherwise the field's column index picks from the visited
// row, falling back to list_ when the index is out of range.
QVariant TListScreen::printValue(const QString& field) const
{
    if (!printValues_)
        return list_->isEmpty() ? QVariant() : list_->value(field);
    const int i = list_->columnIndex(field);
    return i >= 0 && i < printValues_->size() ? printValues_->at(i) : list_->value(field);
}

void TListScreen::forEachPrintRow(const std::function<void()>& fn)
{
    // An empty list visits nothing, so the caller's blank-row case applies.
    if (list_->isEmpty())
        return;
    // Resets printValues_ on every way out, exceptions included, so no pointer to a visited row
    // outlives forEachRow.
    struct Clear {
        const QVariantList*& p;
        ~Clear() { p = nullptr; }
    } clear{printValues_};
    list_->forEachRow([&](const QVariantList& values) {
        printValues_ = &values;
        fn();
    });
}

// Each total label is joined to the count edit at the same index, stopping at the shorter list,
// and the pairs are separated by nine spaces.
void TListScreen::printTotals(ReportPage& page)
{
    page.newLine();
    page.clearTabs();
    page.addTab(0.5, Justify::Left, cfg_.landscape ? 9.98 : 7.5, 1, Border::All, 5);
    page.setFont(kArial, cfg_.printTotalsFontSize);
    page.setBold(true);
    QStringList parts;
    for (int i = 0; i < cfg_.printTotalLabels.size() && i < counts_.size(); ++i)
        parts << cfg_.printTotalLabels[i] + counts_[i]->text();
    page.printTab(parts.join(QStringLiteral("         ")));
    page.setBold(false);
}

// Every row prints within one onRowPrint call and valid is cleared, so no further row follows. The
// first row skips the page-break check because it follows the page header.
void TListScreen::wireRowEvents(ReportShell& shell)
{
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        valid = false;
        bool first = true;
        auto row = [&] {
            if (!first && page.linesLeft() < 10)
                page.newPage();
            first = false;
            printRow(page);
            page.newLine();
        };
        forEachPrintRow(row);
        if (first) // an empty list prints one blank row
            row();
        printTotals(page);
    };
}

void TListScreen::printReport()
{
    Dataset* agency = DM2 ? DM2->qRptAgency : nullptr;
    keepingRow([&] {
        if (agency && !agency->isOpen())
            agency->open();
        list_->first();

        ReportShell shell;
        shell.onReportBefore = [this, agency](ReportPage&) {
            if (agency && !agency->isOpen())
                agency->open();
            // onReportAfter closes the agency dataset, so it is reopened here. The page-1 offset
            // is 1.0 when the user's area is named "ALL", else 0.5.
            firstPageOffset = userArea().name == QLatin1String("ALL") ? 1.0 : 0.5;
        };
        const bool wide = cfg_.landscape;
        shell.onReportHeader = [wide](ReportPage& page) {
            wide ? PrintAgencyHeaderLandscape(page) : PrintAgencyHeaderPortrait(page);
        };
        shell.onPageHeader = [this](ReportPage& page) { printPageHeader(page); };
        wireRowEvents(shell);
        shell.onPageFooter = [wide](ReportPage& page) {
            wide ? PrintFooterLandscape(page) : PrintFooterPortrait(page);
        };
        shell.onReportAfter = [agency](ReportPage&) {
            if (agency)
                agency->close();
        };

        ReportSystem rs;
        rs.title = cfg_.printTitle;
        // An empty caption leaves rs.setupCaption as it is.
        if (!cfg_.printSetupCaption.isEmpty())
            rs.setupCaption = cfg_.printSetupCaption;
        rs.orientation = wide ? ReportOrientation::Landscape : ReportOrientation::Portrait;
        rs.parent = this;
        rs.execute(shell);
        list_->first();
    });
}
