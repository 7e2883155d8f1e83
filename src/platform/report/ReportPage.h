#pragma once
// The page object that reports draw on. It records drawing operations per page
// (ReportRecording); nothing is painted while a report runs.
//
// Units are inches from the page's top-left corner; font sizes are points.
//
// Cursor semantics (one rule for every output):
// - The cursor is (x, y); y is the TOP of the current line. The first text
//   printed on a line sets its baseline at y + that font's ascent; every later
//   text of the line sits on the same baseline, whatever its size. A tab cell's
//   box spans y to y + the line height.
// - The line height is the current font's line spacing taken from one fixed
//   high-resolution metric (ReportFonts), so preview, printer, PDF and HTML
//   paginate identically.
// - newLine() moves y down by the current font's line height, but never less
//   than to the lowest descender printed on the line left (so a smaller font
//   after a larger one does not run into it); x goes back to the left margin and
//   the tab cursor to the first cell. newPara() does the same.
// - linesLeft() counts the whole lines of the current font between y and the
//   bottom margin, plus one; 0 once y is below the bottom margin.
// - A new page starts with the cursor at (left margin, top margin); fonts, tab
//   cells, pen and brush carry over.
// - Nothing pages by itself except printMemo(), which starts a new page before a
//   memo line that would cross the bottom margin.
#include "ReportRecording.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Justification of text within a tab cell; the values are the ones reports pass.
enum class Justify : int { Center = 0, Left = 1, Right = 2 };

namespace Border {
enum : int { Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
}

struct TabCell {
    double pos = 0;     // left edge; TabCell::AfterPrevious = right after the previous cell
    Justify justify = Justify::Left;
    double width = 0;   // 0 = a bare tab stop without a box
    int margin = 0;     // hundredths of an inch between the edge and the text
    int borders = 0;    // Border mask
    int shade = 0;      // grey percent; 0 takes the page's default shade
    static constexpr double AfterPrevious = -32768;
};

// A text laid out between two x edges, printed a number of lines at a time.
// It keeps its place in the text, not a count of lines, so the edges may change
// between two prints: the rest of the text is wrapped anew at the new edges.
class MemoBuffer {
public:
    MemoBuffer() = default;
    MemoBuffer(const QString& text, double printStart, double printEnd)
        : text_(text), start_(printStart), end_(printEnd) {}

    void setText(const QString& text) { text_ = text; pos_ = 0; }
    const QString& text() const { return text_; }
    void setPrintStart(double x) { start_ = x; }
    void setPrintEnd(double x) { end_ = x; }
    double printStart() const { return start_; }
    double printEnd() const { return end_; }
    // Where the text not yet printed starts.
    qsizetype position() const { return pos_; }
    void rewind() { pos_ = 0; }

private:
    friend class ReportPage;
    QString text_;
    double start_ = 0;
    double end_ = 0;
    qsizetype pos_ = 0;
};

class ReportPage {
public:
    explicit ReportPage(QSizeF pageSize = {8.5, 11.0}, const QDateTime& started = QDateTime::currentDateTime());

    // Geometry and margins (inches).
    double pageWidth() const { return rec_.pageSize.width(); }
    double pageHeight() const { return rec_.pageSize.height(); }
    bool isLandscape() const { return rec_.landscape; }
    double leftMargin() const { return left_; }
    double rightMargin() const { return right_; }
    double topMargin() const { return top_; }
    double bottomMargin() const { return bottom_; }
    void setLeftMargin(double v) { left_ = v; }
    void setRightMargin(double v) { right_ = v; }
    void setTopMargin(double v) { top_ = v; }
    void setBottomMargin(double v) { bottom_ = v; }

    // Cursor.
    void moveTo(double x, double y);
    void setXPos(double x) { x_ = x; }
    void setYPos(double y);
    double xPos() const { return x_; }
    double yPos() const { return y_; }
    void newLine();
    void newPara();
    double lineHeight() const;
    int linesLeft() const;

    // Fonts. setFont clears bold, italic, underline and strike-out.
    void setFont(const QString& name, double size);
    void setBold(bool on) { font_.bold = on; }
    void setItalic(bool on) { font_.italic = on; }
    void setUnderline(bool on) { font_.underline = on; }
    void setStrikeOut(bool on) { font_.strikeOut = on; }
    const ReportFont& font() const { return font_; }
    void setReportFont(const ReportFont& f) { font_ = f; }
    double textWidth(const QString& text) const;

    // Text on the current line. Each leaves x at the right end of the text.
    void printLeft(const QString& text, double x);
    void printCenter(const QString& text, double x);
    void printRight(const QString& text, double x);
    void print(const QString& text);    // at the cursor
    void println(const QString& text);  // at the cursor, then newLine()

    // Tab cells of the current line.
    void clearTabs();
    void addTab(double pos, Justify justify, double width, int margin, int borders, int shade);
    void addTab(const TabCell& cell);
    const QList<TabCell>& tabs() const { return tabs_; }
    void printTab(const QString& text);      // into the next cell, fill and borders included
    void printWithTabs(const QString& text); // each tab character moves on to the next cell
    void setDefaultShade(int percent) { defaultShade_ = percent; }
    int defaultShade() const { return defaultShade_; }

    // Pen, brush and shapes.
    void setPen(const QColor& color, double width);
    void setPenColor(const QColor& color) { pen_.color = color; }
    void setPenWidth(double width) { pen_.width = width; }
    void setBrush(const QColor& color) { brush_ = color; }  // invalid colour = no fill
    const ReportPen& pen() const { return pen_; }
    QColor brush() const { return brush_; }
    void drawLine(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);
    void roundRect(double x1, double y1, double x2, double y2, double cornerW, double cornerH);
    void stretchDraw(double x1, double y1, double x2, double y2, const QImage& image);

    // Memos: lines are wrapped at blanks between the buffer's edges in the current font.
    // memoLines() counts the lines of the text not yet printed at the buffer's
    // present edges (all of them on a fresh buffer);
    // printMemo() prints the next `lines` lines (0 = all remaining), each on the
    // current line followed by newLine(), starting a new page before a line that
    // would cross the bottom margin.
    int memoLines(const MemoBuffer& memo) const;
    void printMemo(MemoBuffer& memo, int lines = 0);
    QStringList wrap(const QString& text, double width) const;

    // Pages.
    void newPage();
    // Fires the page header under the same guard as newPage() (the shells call it for page 1).
    void runPageHeader();
    int pageNumber() const { return handedOver_ + int(rec_.pages.size()); }
    QDateTime reportDateTime() const { return rec_.started; }

    // Labels: coordinates below are relative to `origin` (a label's top-left corner).
    void setOrigin(double x, double y) { ox_ = x; oy_ = y; }
    double originX() const { return ox_; }
    double originY() const { return oy_; }

    // Wiring used by the shells: called around a new page.
    std::function<void()> onPageFooter;
    std::function<void()> onPageHeader;
    std::function<void(int)> onPageStarted;  // page number, for the status window

    // A file output takes each page as it is finished instead of the recording
    // keeping it: set before the run; finish() hands over the last page. The
    // recording then holds only the page under way (none after finish()).
    std::function<void(const RecordedPage&)> onPageDone;
    void finish();

    const ReportRecording& recording() const { return rec_; }
    ReportRecording takeRecording() { return std::move(rec_); }
    void setTitle(const QString& title) { rec_.title = title; }

private:
    void startPage();
    void startLine();
    void addOp(ReportOp op);
    void printAnchored(const QString& text, double x, TextAnchor anchor, const QRectF& clip = {});
    void drawCell(const TabCell& cell, const QString& text);

    ReportRecording rec_;
    double left_ = 0.5, right_ = 0.5, top_ = 0.0, bottom_ = 0.75;
    double x_ = 0, y_ = 0;
    double ox_ = 0, oy_ = 0;
    ReportFont font_;
    QList<TabCell> tabs_;
    int tabIndex_ = 0;
    // The current line's shared baseline (none before its first text) and the
    // lowest point its texts reach.
    bool hasBaseline_ = false;
    double baseline_ = 0;
    double lineBottom_ = 0;
    int defaultShade_ = 0;
    ReportPen pen_;
    QColor brush_ = Qt::white;
    bool inHeader_ = false;
    bool inFooter_ = false;
    int handedOver_ = 0;  // pages given to onPageDone
};

// Landscape and portrait sizes of the engine's only paper, Letter.
QSizeF letterSize(bool landscape);
