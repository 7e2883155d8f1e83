/*
 * Prints the CPTED inspection report in landscape. The constructor copies the current inspection's
 * seven display values and every item row into plain strings, and shell() builds the report's
 * callbacks from those copies. The page header prints the title, the property name, the inspection
 * block and the item column heads, lower on page 1 where the logos sit. The row callback then
 * prints all items in one pass and starts new pages itself. print goes through ReportSystem's
 * execute, while writePdf runs the same shell to a file without a status display.
 */
#include "TCPTED_ItemsRpt.h"

#include "Dataset.h"
#include "Program.h"
#include "ReportSystem.h"
#include "rptTools.h"

namespace {

const QString kArial = QStringLiteral("Arial");
// The comments cell starts at 5.25 and is 3.5 wide, matching itemCells' third cell: 0.5 + 1.5 +
// 3.25 = 5.25.
constexpr double kCommentLeft = 5.25;
constexpr double kCommentWidth = 3.5;

QString text(const Dataset* ds, int row, const char* column)
{
    // A null dataset or an unknown column gives -1, and that or a negative row yields an empty
    // string.
    const int c = ds ? ds->columnIndex(QLatin1String(column)) : -1;
    return c < 0 || row < 0 ? QString() : ds->displayText(row, c);
}

QString flag(const Dataset* ds, int row, const char* column)
{
    // The raw stored value is read instead of the display text, so it can be compared with "Y".
    return ds->rowValue(row, QLatin1String(column)).toString();
}

void itemCells(ReportPage& p)
{
    p.clearTabs();
    // Six cells, 1.5, 3.25, 3.5, 0.5, 0.5 and 0.75 wide, each following the one before, cover 0.5
    // to 10.5.
    p.addTab(0.5, Justify::Left, 1.5, 1, Border::All, 5);
    for (double w : {3.25, 3.5, 0.5, 0.5, 0.75})
        p.addTab(TabCell::AfterPrevious, Justify::Left, w, 1, Border::All, 5);
}

} // namespace

TCPTED_ItemsRpt::TCPTED_ItemsRpt(const Dataset* inspections, const Dataset* items, const QString& propertyName)
    : propertyName_(propertyName)
{
    // The inspection open on the screen heads its own items.
    const bool hasInspection = inspections && inspections->isOpen() && !inspections->isEmpty();
    // r is the inspection's current row, so the report is headed by whichever inspection is
    // selected on screen.
    const int r = hasInspection ? inspections->row() : -1;
    // With no inspection the block still holds seven empty strings, so the header prints empty
    // cells.
    for (const char* c : {"TITLE", "INSPECTION_BY_NAME", "START_DATE", "CK_BACK_DATE", "FINISH_DATE", "MEETING_DATE",
                          "RENEWAL_DATE"})
        inspection_ << (hasInspection ? text(inspections, r, c) : QString());
    // Without open items, the report has only its headers.
    if (!items || !items->isOpen())
        return;
    // Any value other than "Y", null included, reads as "No" or "**NO**".
    for (int i = 0; i < items->recordCount(); ++i)
        items_ << Item{text(items, i, "CATG_NAME"),
                       items->rowValue(i, QStringLiteral("ITEM")).toString(),
                       items->rowValue(i, QStringLiteral("ITEM_COMMENT")).toString(),
                       flag(items, i, "IS_MANDATORY") == QLatin1String("Y") ? QStringLiteral("Yes") : QStringLiteral("No"),
                       flag(items, i, "ITEM_DONE") == QLatin1String("Y") ? QStringLiteral("Yes") : QStringLiteral("**NO**"),
                       text(items, i, "DONE_DATE")};
}

ReportShell TCPTED_ItemsRpt::shell() const
{
    ReportShell s;
    // Capturing copies by value lets the lambdas run without reading this object.
    const QString name = propertyName_;
    const QStringList block = inspection_;
    const QList<Item> rows = items_;

    s.onReportHeader = [](ReportPage& p) { PrintAgencyHeaderLandscape(p); };
    s.onPageHeader = [name, block](ReportPage& p) {
        const int page = p.pageNumber();
        // Page 1 moves everything down by 1.0 to make room for the two logos.
        const double shift = page == 1 ? 1.0 : 0.0;
        if (page == 1) {
            PrintPicture(p, programFolder() + QStringLiteral("pdlogo.jpg"), 0.15, 1.5, 0.65);
            PrintPicture(p, programFolder() + QStringLiteral("wm_logo_jpg.jpg"), 0.15, 9.0, 0.65);
        }
        p.clearTabs();
        p.setFont(kArial, 12);
        p.addTab(0.5, Justify::Center, 10.0, 5, Border::All, 10);
        p.setYPos(0.5 + shift);
        p.setBold(true);
        p.printTab(QStringLiteral("CPTED Inspection Report  (Page #%1)").arg(page));
        p.newLine();
        p.newLine();
        p.printTab(QStringLiteral("Property Name : ") + name);
        p.newLine();

        p.clearTabs();
        p.setFont(kArial, 8);
        // Seven cells, 2.5, 1.0, 1.25 four times and 1.5 wide, span 0.5 to 10.5, one for each head
        // and each value of the block.
        p.addTab(0.5, Justify::Center, 2.5, 5, Border::All, 10);
        for (double w : {1.0, 1.25, 1.25, 1.25, 1.25, 1.5})
            p.addTab(TabCell::AfterPrevious, Justify::Center, w, 5, Border::All, 10);
        p.setYPos(1.2 + shift);
        p.setBold(true);
        for (const char* h : {"Inspection Title", "Inspected By", "Start Date", "Check Back Date", "Finish Date",
                              "Meeting Date", "Next Renewal Date"})
            p.printTab(QLatin1String(h));
        p.setBold(false);
        p.newLine();
        for (const QString& v : block)
            p.printTab(v);

        itemCells(p);
        p.setFont(kArial, 6);
        p.setYPos(1.7 + shift);
        p.setBold(true);
        for (const char* h : {"Category", "Inspection Item", "Comments", "Required", "Done", "Done Date"})
            p.printTab(QLatin1String(h));
        p.setBold(false);
        p.newLine();
        p.setFont(kArial, 8);
    };
    s.onRowPrint = [rows](ReportPage& p, bool& valid) {
        itemCells(p);
        p.setFont(kArial, 8);
        // Rows start 1.15 below the item heads: at 2.85 on page 1, with its 1.0 shift, and at 1.85
        // elsewhere.
        p.setYPos(p.pageNumber() == 1 ? 2.85 : 1.85);
        for (const Item& it : rows) {
            // The comment is wrapped to its cell's width; an empty comment still counts as one
            // line, so every item takes at least one line.
            QStringList lines = p.wrap(it.comment, kCommentWidth);
            if (lines.isEmpty())
                lines << QString();
            const int n = int(lines.size());
            // A new page starts when fewer than 7 lines would be left after the item; for example,
            // linesLeft 10 and n 4 leave 6, which breaks.
            if (p.linesLeft() - n < 7) {
                p.newPage();
                p.setYPos(1.85);
                itemCells(p);
                p.setFont(kArial, 8);
            }
            p.printTab(it.category);
            p.printTab(it.item);
            // A one-line comment goes in its cell; a longer comment leaves the cell blank and is
            // printed line by line at the cell's left edge.
            p.printTab(n == 1 ? it.comment : QString());
            p.printTab(it.required);
            p.printTab(it.done);
            p.printTab(it.doneDate);
            if (n > 1) {
                p.printLeft(lines.first(), kCommentLeft + 0.01);
                for (int i = 1; i < n; ++i) {
                    p.newLine();
                    // Six empty bordered cells draw the continuation row before printLeft writes
                    // the next comment line.
                    for (int c = 0; c < 6; ++c)
                        p.printTab(QString());
                    p.printLeft(lines.at(i), kCommentLeft + 0.01);
                }
            }
            p.newLine();
        }
        // valid is cleared once every item has been printed in this one call.
        valid = false;
    };
    s.onPageFooter = [](ReportPage& p) { PrintFooterLandscape(p); };
    return s;
}

bool TCPTED_ItemsRpt::print(QWidget* parent) const
{
    ReportShell s = shell();
    ReportSystem sys;
    sys.title = QStringLiteral("CPTED Inspection Report");
    sys.orientation = ReportOrientation::Landscape;
    sys.previewZoom = 100;
    sys.parent = parent;
    // The result is whatever execute returns.
    return sys.execute(s);
}

void TCPTED_ItemsRpt::writePdf(const QString& fileName) const
{
    ReportShell s = shell();
    ReportSystem sys;
    sys.title = QStringLiteral("CPTED Inspection Report");
    sys.orientation = ReportOrientation::Landscape;
    // No status display is shown while the file is written.
    sys.showStatus = false;
    sys.runToPdf(s, fileName);
}
