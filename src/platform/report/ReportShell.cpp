/*
 * Runs the report shells' events on a ReportPage and works out label grids. ReportShell::execute
 * fires the report-level events, starts the first page header and loops the row handlers.
 * LabelShell::execute instead moves the page's origin and margins onto each grid cell in turn. The
 * grid size comes from LabelGeometry::numAcross/numDown through fitCount. Presets are looked up in
 * the registered map first, then LabelTemplates, then LabelStockTable.
 */
#include "ReportShell.h"

#include "LabelStockTable.h"
#include "LabelTemplates.h"

#include <cmath>

namespace {
// An unset handler is skipped, so any event may be left empty.
void fire(const ReportShell::Event& e, ReportPage& page)
{
    if (e)
        e(page);
}

QMap<QString, LabelGeometry>& presets()
{
    // Built once, on the first call, and seeded with a default-constructed geometry filed under
    // its own stock name.
    static QMap<QString, LabelGeometry> map = [] {
        QMap<QString, LabelGeometry> m;
        LabelGeometry avery5160;  // the defaults are this stock
        m.insert(avery5160.stock, avery5160);
        return m;
    }();
    return map;
}

// Example: span 8.5, first 0.188, size 2.625, pitch 2.75 gives floor((8.5 - 0.188 - 2.625) / 2.75)
// + 1 = floor(2.068) + 1 = 3. The 1e-9 keeps a label that ends exactly on the edge counted. A
// first label that overruns gives 0; a non-positive pitch or size with a fitting first label gives
// 1.
int fitCount(double span, double first, double size, double pitch)
{
    if (pitch <= 0 || size <= 0 || first + size > span + 1e-9)
        return first + size > span + 1e-9 ? 0 : 1;
    return int(std::floor((span - first - size) / pitch + 1e-9)) + 1;
}
}  // namespace

void ReportShell::wirePageEvents(ReportPage& page)
{
    // The page's events forward to the shell's at the moment they fire, so handlers assigned later
    // are still seen. They capture this, so the page must not fire them once the shell is gone.
    page.onPageFooter = [this, &page] { fire(onPageFooter, page); };
    page.onPageHeader = [this, &page] { fire(onPageHeader, page); };
}

void ReportShell::execute(ReportPage& page)
{
    wirePageEvents(page);
    fire(onReportBefore, page);
    fire(onReportHeader, page);
    page.runPageHeader();
    bool valid = true;
    // do-while: onRowPrint runs at least once. Without it, valid turns false and the loop ends
    // after one call of onRowAfter, which still runs with valid false.
    do {
        if (onRowPrint)
            onRowPrint(page, valid);
        else
            valid = false;
        if (onRowAfter)
            onRowAfter(page, valid);
    } while (valid);
    // Only the last page's footer is fired here; newPage reaches earlier footers through the
    // wiring above.
    fire(onPageFooter, page);
    fire(onReportAfter, page);
}

int LabelGeometry::numAcross(QSizeF page) const
{
    const int n = fitCount(page.width(), leftMargin, labelWidth, hPitch);
    // A positive sheet count caps the fit: if 3 fit but sheetAcross is 2, the result is 2.
    return sheetAcross > 0 ? qMin(n, sheetAcross) : n;
}

int LabelGeometry::numDown(QSizeF page) const
{
    const int n = fitCount(page.height(), topMargin, labelHeight, vPitch);
    return sheetDown > 0 ? qMin(n, sheetDown) : n;
}

bool LabelGeometry::registeredPreset(const QString& stock, LabelGeometry& out)
{
    auto it = presets().constFind(stock);
    if (it == presets().constEnd())
        return false;
    out = *it;
    return true;
}

bool LabelGeometry::preset(const QString& stock, LabelGeometry& out)
{
    // Short-circuit order: a registered preset hides a template or table entry of the same stock
    // name.
    return registeredPreset(stock, out) || LabelTemplates::find(stock, out) || LabelStockTable::find(stock, out);
}

void LabelGeometry::registerPreset(const LabelGeometry& geometry) { presets().insert(geometry.stock, geometry); }

QStringList LabelGeometry::presetNames() { return presets().keys(); }

bool LabelShell::setStock(const QString& stock) { return LabelGeometry::preset(stock, geometry); }

void LabelShell::execute(ReportPage& page)
{
    wirePageEvents(page);
    fire(onReportBefore, page);
    const QSizeF size(page.pageWidth(), page.pageHeight());
    // At least one slot each way, even for a label larger than the page. This keeps slot % across
    // from dividing by zero and gives every page one label.
    const int across = qMax(1, geometry.numAcross(size));
    const int down = qMax(1, geometry.numDown(size));
    const double savedLeft = page.leftMargin(), savedTop = page.topMargin();
    const double savedRight = page.rightMargin(), savedBottom = page.bottomMargin();
    bool valid = true;
    int slot = 0;
    while (valid) {
        // Checked before printing, so a new page starts only when another label is asked for. With
        // 3 × 10 slots, the 31st label opens page 2.
        if (slot == across * down) {
            // The origin goes back to the sheet corner before newPage, so the footer and header
            // events use page coordinates.
            page.setOrigin(0, 0);
            page.newPage();
            slot = 0;
        }
        // Example: slot 4 with 3 across gives col 1, row 1, so lx = 0.188 + 2.75 = 2.938 and ly =
        // 0.5 + 1.0 = 1.5.
        const int col = slot % across, row = slot / across;
        const double lx = geometry.leftMargin + col * geometry.hPitch;
        const double ly = geometry.topMargin + row * geometry.vPitch;
        page.setOrigin(lx, ly);
        page.setLeftMargin(0);
        page.setTopMargin(0);
        // Right margin is the distance from the label's right edge to the sheet's: 8.5 − 2.938 −
        // 2.625 = 2.937 for the example above.
        page.setRightMargin(size.width() - lx - geometry.labelWidth);
        page.setBottomMargin(size.height() - ly - geometry.labelHeight);
        page.moveTo(0, 0);
        if (onLabelPrint)
            onLabelPrint(page, valid);
        else
            valid = false;
        ++slot;
    }
    // The page's own origin and margins come back before the last footer and reportAfter, so those
    // draw on the whole sheet.
    page.setOrigin(0, 0);
    page.setLeftMargin(savedLeft);
    page.setTopMargin(savedTop);
    page.setRightMargin(savedRight);
    page.setBottomMargin(savedBottom);
    fire(onPageFooter, page);
    fire(onReportAfter, page);
}
