#pragma once
// What a report run leaves behind: its pages as device-independent drawing
// operations in inches from the page's top-left corner. Every output (preview,
// printer, PDF, HTML) renders from this; tests read it.
#include "ReportFonts.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

enum class ReportOrientation { Portrait, Landscape, PrinterDefault };

// Where a text sits relative to its x.
enum class TextAnchor { Left, Center, Right };

struct ReportPen {
    QColor color = Qt::black;
    double width = 1;  // in 1/96 inch; 0 draws the thinnest line
    bool operator==(const ReportPen&) const = default;
};

struct ReportOp {
    enum Kind { Text, Cell, Line, Rect, RoundRect, Picture };
    Kind kind = Text;

    // Text: `x` is the anchor point, `y` the top of the line, `left` the resolved left edge.
    QString text;
    TextAnchor anchor = TextAnchor::Left;
    ReportFont font;
    double left = 0;
    QRectF clip;  // a cell's text is cut at the cell's box; null = not cut

    // Text and all shapes: x, y = first corner; x2, y2 = opposite corner (Line: end point).
    double x = 0, y = 0, x2 = 0, y2 = 0;
    double cornerW = 0, cornerH = 0;  // RoundRect

    // Cell: border mask (1 left, 2 right, 4 top, 8 bottom) and grey fill in percent.
    int borders = 0;
    int shade = 0;

    ReportPen pen;          // shapes
    QColor brush;           // Rect/RoundRect fill; invalid = none
    QImage image;           // Picture, stretched into the rectangle
};

struct RecordedPage {
    QList<ReportOp> ops;

    // Conveniences for readers of a recording.
    QList<ReportOp> texts() const;
    QList<ReportOp> ofKind(ReportOp::Kind kind) const;
    // The first text op with exactly this text; nullptr when there is none.
    const ReportOp* findText(const QString& text) const;
    QString plainText() const;  // all texts, one per line, in drawing order
};

struct ReportRecording {
    QString title;
    QSizeF pageSize{8.5, 11.0};  // inches, already turned for landscape
    bool landscape = false;
    QDateTime started;
    QList<RecordedPage> pages;

    int pageCount() const { return int(pages.size()); }
};
