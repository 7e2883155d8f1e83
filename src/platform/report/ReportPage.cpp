/*
 * Implements the recorded page. Each output call builds a ReportOp in inches, addOp shifts it by
 * the label origin, and it is appended to the last RecordedPage. The cursor (x_, y_), with a
 * shared baseline and the lowest descender of the current line, places text; tab cells, memos and
 * newLine move it. newPage runs the footer callback, starts a fresh page (handing the previous one
 * to onPageDone when that is set), then runs the header callback, with flags blocking re-entry.
 * wrap breaks text at blanks, or between characters for over-wide words; printMemo consumes a
 * MemoBuffer line by line from its saved position.
 */
#include "ReportPage.h"

#include <QRegularExpression>
#include <cmath>

namespace {
// Tolerance so rounding at an exact fit or exactly on the margin is not counted as overflow.
constexpr double kEps = 1e-9;

// Resets a flag however the block is left.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

// An operation over the box from (x1, y1) to (x2, y2).
ReportOp boxOp(ReportOp::Kind kind, double x1, double y1, double x2, double y2)
{
    ReportOp op;
    op.kind = kind;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    return op;
}
}  // namespace

QSizeF letterSize(bool landscape) { return landscape ? QSizeF(11.0, 8.5) : QSizeF(8.5, 11.0); }

ReportPage::ReportPage(QSizeF pageSize, const QDateTime& started)
{
    ReportFonts::install();
    rec_.pageSize = pageSize;
    // A square page counts as portrait.
    rec_.landscape = pageSize.width() > pageSize.height();
    rec_.started = started;
    // The constructor opens page 1, so addOp always has a last page to append to.
    startPage();
}

void ReportPage::startPage()
{
    // With onPageDone set, the previous page is handed over here first; the recording then holds
    // only the new page and pageNumber() is handedOver_ + 1.
    finish();
    rec_.pages.append(RecordedPage{});
    x_ = left_;
    y_ = top_;
    tabIndex_ = 0;
    startLine();
    if (onPageStarted)
        onPageStarted(pageNumber());
}

void ReportPage::finish()
{
    // Without onPageDone, pages stay in the recording and this does nothing.
    if (onPageDone && !rec_.pages.isEmpty()) {
        onPageDone(rec_.pages.last());
        rec_.pages.clear();
        ++handedOver_;
    }
}

void ReportPage::addOp(ReportOp op)
{
    // Every coordinate, x2/y2 included, moves by the origin; a null clip stays null so it still
    // means no clipping.
    op.x += ox_;
    op.y += oy_;
    op.x2 += ox_;
    op.y2 += oy_;
    if (op.kind == ReportOp::Text) {
        op.left += ox_;
        if (!op.clip.isNull())
            op.clip.translate(ox_, oy_);
    }
    rec_.pages.last().ops.append(std::move(op));
}

void ReportPage::moveTo(double x, double y)
{
    x_ = x;
    y_ = y;
    startLine();
}

void ReportPage::setYPos(double y)
{
    y_ = y;
    startLine();
}

void ReportPage::startLine()
{
    hasBaseline_ = false;
    lineBottom_ = y_;
}

void ReportPage::newLine()
{
    // Example: y 1.0, line height 0.2, and a larger font earlier reaching 1.35 gives y = 1.35.
    y_ = qMax(y_ + lineHeight(), lineBottom_);
    x_ = left_;
    tabIndex_ = 0;
    startLine();
}

void ReportPage::newPara() { newLine(); }

double ReportPage::lineHeight() const { return ReportFonts::lineHeight(font_); }

int ReportPage::linesLeft() const
{
    // The bottom margin is in page space; subtracting oy_ compares it with origin-relative y.
    const double bottom = pageHeight() - bottom_ - oy_;
    if (y_ > bottom + kEps)
        return 0;
    // Example: bottom 11 - 0.75 = 10.25, y 10.0 and line height 0.2 give floor(1.25) + 1 = 2.
    return int(std::floor((bottom - y_) / lineHeight() + kEps)) + 1;
}

void ReportPage::setFont(const QString& name, double size)
{
    // Starting from a default ReportFont is what clears the style flags.
    font_ = ReportFont{};
    font_.name = name;
    font_.size = size;
}

double ReportPage::textWidth(const QString& text) const { return ReportFonts::textWidth(font_, text); }

void ReportPage::printAnchored(const QString& text, double x, TextAnchor anchor, const QRectF& clip)
{
    // Empty text still runs the anchor arithmetic with width 0, so x_ lands on the anchor point.
    const double w = textWidth(text);
    double left = x;
    // Example: x 4.0, width 1.0 centred gives left 3.5 and x_ 4.5.
    if (anchor == TextAnchor::Center)
        left = x - w / 2;
    else if (anchor == TextAnchor::Right)
        left = x - w;
    if (!text.isEmpty()) {
        ReportOp op;
        op.kind = ReportOp::Text;
        op.text = text;
        op.anchor = anchor;
        op.font = font_;
        // Texts of one line share its baseline; op.y is the text's own top.
        const double ascent = ReportFonts::ascent(font_);
        if (!hasBaseline_) {
            baseline_ = y_ + ascent;
            hasBaseline_ = true;
        }
        lineBottom_ = qMax(lineBottom_, baseline_ + ReportFonts::descent(font_));
        op.x = x;
        op.y = baseline_ - ascent;
        op.left = left;
        op.clip = clip;
        addOp(std::move(op));
    }
    // For every anchor, x_ ends at the right end of the text.
    x_ = left + w;
}

void ReportPage::printLeft(const QString& text, double x) { printAnchored(text, x, TextAnchor::Left); }
void ReportPage::printCenter(const QString& text, double x) { printAnchored(text, x, TextAnchor::Center); }
void ReportPage::printRight(const QString& text, double x) { printAnchored(text, x, TextAnchor::Right); }
void ReportPage::print(const QString& text) { printAnchored(text, x_, TextAnchor::Left); }

void ReportPage::println(const QString& text)
{
    print(text);
    newLine();
}

void ReportPage::clearTabs()
{
    tabs_.clear();
    tabIndex_ = 0;
}

void ReportPage::addTab(double pos, Justify justify, double width, int margin, int borders, int shade)
{
    addTab(TabCell{pos, justify, width, margin, borders, shade});
}

void ReportPage::addTab(const TabCell& cell)
{
    TabCell c = cell;
    // AfterPrevious (or any negative pos) follows the last cell: pos 1.0 width 2.0 gives 3.0; the
    // first cell starts at the left margin.
    if (c.pos < 0)
        c.pos = tabs_.isEmpty() ? left_ : tabs_.last().pos + tabs_.last().width;
    tabs_.append(c);
}

void ReportPage::drawCell(const TabCell& cell, const QString& text)
{
    const double lh = lineHeight();
    if (cell.width > 0) {
        ReportOp box;
        box.kind = ReportOp::Cell;
        box.x = cell.pos;
        box.y = y_;
        box.x2 = cell.pos + cell.width;
        box.y2 = y_ + lh;
        // Only the four border bits are kept; shade 0 falls back to the page default.
        box.borders = cell.borders & Border::All;
        box.shade = cell.shade != 0 ? cell.shade : defaultShade_;
        box.pen = pen_;
        addOp(std::move(box));
    }
    // Hundredths of an inch: 25 gives 0.25 in.
    const double margin = cell.margin / 100.0;
    // Only a boxed cell clips its text; a bare tab stop does not.
    const QRectF clip = cell.width > 0 ? QRectF(cell.pos, y_, cell.width, lh) : QRectF();
    switch (cell.justify) {
    case Justify::Left:
        printAnchored(text, cell.pos + margin, TextAnchor::Left, clip);
        break;
    case Justify::Right:
        printAnchored(text, cell.pos + cell.width - margin, TextAnchor::Right, clip);
        break;
    case Justify::Center:
    // Any value that is not Left or Right is centred.
    default:
        printAnchored(text, cell.pos + cell.width / 2, TextAnchor::Center, clip);
        break;
    }
    // x_ goes to the cell's right edge whatever the text width; for a bare stop that is pos
    // itself.
    x_ = cell.pos + cell.width;
}

void ReportPage::printTab(const QString& text)
{
    // tabIndex_ goes back to 0 on newLine, startPage and clearTabs.
    if (tabIndex_ < tabs_.size()) {
        drawCell(tabs_.at(tabIndex_++), text);
        return;
    }
    // Past the last cell: plain text at the cursor.
    print(text);
}

void ReportPage::printWithTabs(const QString& text)
{
    // Text before the first tab goes at the cursor: "a\tb" prints "a", then "b" in the next cell.
    const QStringList parts = text.split(QLatin1Char('\t'));
    print(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        printTab(parts.at(i));
}

void ReportPage::setPen(const QColor& color, double width)
{
    pen_.color = color;
    pen_.width = width;
}

void ReportPage::drawLine(double x1, double y1, double x2, double y2)
{
    ReportOp op = boxOp(ReportOp::Line, x1, y1, x2, y2);
    op.pen = pen_;
    addOp(std::move(op));
}

void ReportPage::rectangle(double x1, double y1, double x2, double y2)
{
    ReportOp op = boxOp(ReportOp::Rect, x1, y1, x2, y2);
    op.pen = pen_;
    op.brush = brush_;
    addOp(std::move(op));
}

void ReportPage::roundRect(double x1, double y1, double x2, double y2, double cornerW, double cornerH)
{
    ReportOp op = boxOp(ReportOp::RoundRect, x1, y1, x2, y2);
    op.cornerW = cornerW;
    op.cornerH = cornerH;
    op.pen = pen_;
    op.brush = brush_;
    addOp(std::move(op));
}

void ReportPage::stretchDraw(double x1, double y1, double x2, double y2, const QImage& image)
{
    if (image.isNull())
        return;
    ReportOp op = boxOp(ReportOp::Picture, x1, y1, x2, y2);
    op.image = image;
    addOp(std::move(op));
}

QStringList ReportPage::wrap(const QString& text, double width) const
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList paragraphs = text.split(breaks);
    // "a\n" splits to ["a", ""] and keeps ["a"]; "\n" alone keeps [""], one empty line.
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();  // a closing line break adds no line
    auto fits = [&](const QString& s) { return textWidth(s) <= width + kEps; };
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        QString current;
        bool started = false;
        // Consecutive blanks give empty words, so double spaces survive inside a line.
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString candidate = started ? current + QLatin1Char(' ') + word : word;
            // A line's first word is always taken, even when too wide; the loop below breaks it.
            if (!started || fits(candidate)) {
                current = candidate;
                started = true;
            } else {
                lines << current;
                current = word;
            }
            // A word wider than the whole line is broken between characters.
            while (current.size() > 1 && !fits(current)) {
                qsizetype n = current.size() - 1;
                while (n > 1 && !fits(current.left(n)))
                    --n;
                lines << current.left(n);
                current = current.mid(n);
            }
        }
        lines << current;
    }
    // Trailing blanks are dropped, but a line made only of blanks is kept as it is.
    for (QString& l : lines)
        while (l.size() > 0 && l.endsWith(QLatin1Char(' ')) && !l.trimmed().isEmpty())
            l.chop(1);
    return lines;
}

int ReportPage::memoLines(const MemoBuffer& memo) const
{
    // Counts only the unprinted rest, wrapped at the buffer's present width.
    return int(wrap(memo.text_.mid(memo.pos_), memo.end_ - memo.start_).size());
}

namespace {

// How many characters of `rest` its first wrapped line `line` takes: the line,
// the blanks it ended on and one line break.
qsizetype consumed(const QString& rest, const QString& line)
{
    // Example: rest "ab  cd" with line "ab" gives 2, then the blanks bring it to 4; at most one CR
    // and one LF follow, and the minimum of 1 guarantees progress.
    qsizetype n = rest.startsWith(line) ? line.size() : qMin(line.size(), rest.size());
    while (n < rest.size() && rest.at(n) == QLatin1Char(' '))
        ++n;
    if (n < rest.size() && rest.at(n) == QLatin1Char('\r'))
        ++n;
    if (n < rest.size() && rest.at(n) == QLatin1Char('\n'))
        ++n;
    return qMax<qsizetype>(n, 1);
}

} // namespace

void ReportPage::printMemo(MemoBuffer& memo, int lines)
{
    // lines <= 0 means all remaining; the loop then ends only through a break.
    for (int printed = 0; lines <= 0 || printed < lines; ++printed) {
        const QString rest = memo.text_.mid(memo.pos_);
        // Only a closing line break is left: it adds no line.
        if (rest.isEmpty() || rest == QLatin1String("\n") || rest == QLatin1String("\r\n") ||
            rest == QLatin1String("\r")) {
            memo.pos_ = memo.text_.size();
            break;
        }
        // The whole rest is re-wrapped on each pass and only its first line printed, so edges
        // changed between calls take effect.
        const QStringList wrapped = wrap(rest, memo.end_ - memo.start_);
        if (wrapped.isEmpty())
            break;
        const double bottom = pageHeight() - bottom_ - oy_;
        // Paging is checked before printing, so a line never crosses the bottom margin.
        if (y_ + lineHeight() > bottom + kEps)
            newPage();
        printLeft(wrapped.first(), memo.start_);
        memo.pos_ += consumed(rest, wrapped.first());
        newLine();
    }
}

void ReportPage::newPage()
{
    // A page header or footer that asks for a new page would recurse for ever.
    if (inHeader_ || inFooter_)
        return;
    if (onPageFooter) {
        // While the footer runs, a newPage call from inside it returns at once.
        FlagGuard g(inFooter_);
        onPageFooter();
    }
    // Order: footer on the old page, then a new page, then the header on it.
    startPage();
    runPageHeader();
}

void ReportPage::runPageHeader()
{
    if (onPageHeader && !inHeader_) {
        FlagGuard g(inHeader_);
        onPageHeader();
    }
}
