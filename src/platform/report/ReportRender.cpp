/*
 * Turns a recording's inch-based operations into output. paintOp draws each op in units of
 * ReportFonts::Dpi, and paintPage scales that to any painter device: preview image, printer or PDF
 * writer. svgOp writes each op as SVG in inch units for the HTML output. File output goes through
 * PageFile implementations built on a QSaveFile, so the target changes only at commit(). paperOf
 * and orientationOf give PDF and printer the same portrait paper plus orientation, and a file that
 * cannot be created or written throws AppError.
 */
#include "ReportRender.h"

#include "Errors.h"
#include "UiService.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {
// The painter's base resolution: paintOp multiplies inches by D, and paintPage scales by dpi / D
// so the same numbers fit any device.
constexpr double D = ReportFonts::Dpi;

QPen toPen(const ReportPen& p)
{
    QPen pen(p.color);
    // Widths are stored in 1/96 inch and converted to D units. A width of 0 or less becomes Qt's
    // cosmetic zero width: one device pixel, whatever the scale.
    pen.setWidthF(p.width <= 0 ? 0.0 : p.width / 96.0 * D);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QColor shadeColor(int percent)
{
    // The percent is clamped to 0..100 and mapped to grey, with 0 white and 100 black; for
    // example, 25% gives 255 * 75 / 100 = 191 in integer arithmetic.
    const int level = qBound(0, 255 * (100 - qBound(0, percent, 100)) / 100, 255);
    return QColor(level, level, level);
}

QRectF rectOf(const ReportOp& op)
{
    // normalized() lets ops whose second corner lies above or left of the first still give a
    // positive-size rectangle.
    return QRectF(QPointF(op.x * D, op.y * D), QPointF(op.x2 * D, op.y2 * D)).normalized();
}

void paintOp(QPainter& p, const ReportOp& op)
{
    switch (op.kind) {
    case ReportOp::Text: {
        // save/restore keeps this text's clip and font from reaching later ops; the clip is
        // intersected with any clip already in force.
        p.save();
        if (!op.clip.isNull())
            p.setClipRect(QRectF(op.clip.x() * D, op.clip.y() * D, op.clip.width() * D, op.clip.height() * D),
                          Qt::IntersectClip);
        p.setFont(ReportFonts::layoutFont(op.font));
        p.setPen(Qt::black);
        // drawText takes a baseline, so the font's ascent is added to the line's top. The resolved
        // left edge is used because the painter has no anchor; only the SVG path reads `anchor`.
        // The text colour is always black.
        p.drawText(QPointF(op.left * D, (op.y + ReportFonts::ascent(op.font)) * D), op.text);
        p.restore();
        break;
    }
    case ReportOp::Cell: {
        const QRectF r = rectOf(op);
        // The fill comes first so the borders are drawn over it.
        if (op.shade > 0)
            p.fillRect(r, shadeColor(op.shade));
        p.setPen(toPen(op.pen));
        // Each set bit draws one edge; for example, borders 5 (1 | 4) gives the left and top edges
        // only.
        if (op.borders & 1)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (op.borders & 2)
            p.drawLine(r.topRight(), r.bottomRight());
        if (op.borders & 4)
            p.drawLine(r.topLeft(), r.topRight());
        if (op.borders & 8)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    }
    case ReportOp::Line:
        p.setPen(toPen(op.pen));
        p.drawLine(QPointF(op.x * D, op.y * D), QPointF(op.x2 * D, op.y2 * D));
        break;
    case ReportOp::Rect:
    case ReportOp::RoundRect: {
        p.setPen(toPen(op.pen));
        p.setBrush(op.brush.isValid() ? QBrush(op.brush) : QBrush(Qt::NoBrush));
        const QRectF r = rectOf(op);
        if (op.kind == ReportOp::Rect)
            p.drawRect(r);
        else  // corner sizes are the corner ellipse's width and height
            p.drawRoundedRect(r, op.cornerW * D / 2, op.cornerH * D / 2);
        // Resets the brush so later ops on the same painter are not filled.
        p.setBrush(Qt::NoBrush);
        break;
    }
    case ReportOp::Picture:
        // The image is stretched to the rectangle without keeping its aspect ratio.
        p.drawImage(rectOf(op), op.image);
        break;
    }
}

// Four decimals of an inch, the SVG user unit here.
QString num(double v) { return QString::number(v, 'f', 4); }

// An invalid colour, such as an op with no brush, becomes "none", so nothing is filled or stroked.
QString svgColor(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("none"); }

// SVG draws nothing for a zero stroke width, so thinnest lines get 0.005 inch; width 1 gives
// 0.0104.
QString penWidth(const ReportPen& pen) { return num(pen.width <= 0 ? 0.005 : pen.width / 96.0); }

QString fontAttrs(const ReportFont& f)
{
    // The recorded name comes first with the resolved family as a fallback. Points divided by 72
    // give inches; for example, 12 pt gives 0.1667.
    QString s = QStringLiteral("font-family=\"%1, %2\" font-size=\"%3\"")
                    .arg(f.name.toHtmlEscaped(), ReportFonts::resolvedFamily(f.name).toHtmlEscaped(),
                         num(f.size / 72.0));
    if (f.bold)
        s += QStringLiteral(" font-weight=\"bold\"");
    if (f.italic)
        s += QStringLiteral(" font-style=\"italic\"");
    QStringList deco;
    if (f.underline)
        deco << QStringLiteral("underline");
    if (f.strikeOut)
        deco << QStringLiteral("line-through");
    if (!deco.isEmpty())
        s += QStringLiteral(" text-decoration=\"%1\"").arg(deco.join(QLatin1Char(' ')));
    return s;
}

QString svgOp(const ReportOp& op)
{
    switch (op.kind) {
    case ReportOp::Text: {
        const char* anchor = op.anchor == TextAnchor::Center ? "middle"
                             : op.anchor == TextAnchor::Right ? "end"
                                                              : "start";
        // SVG y is the baseline, hence the ascent. text-anchor positions the text around x, where
        // the painter path uses `left`.
        const QString text = QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\" %4>%5</text>\n")
                                 .arg(num(op.x), num(op.y + ReportFonts::ascent(op.font)), QLatin1String(anchor),
                                      fontAttrs(op.font), op.text.toHtmlEscaped());
        if (op.clip.isNull())
            return text;
        // A nested viewport with the same coordinates cuts the text at the cell.
        const QRectF& c = op.clip;
        return QStringLiteral("<svg x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" viewBox=\"%1 %2 %3 %4\" "
                              "overflow=\"hidden\">%5</svg>\n")
            .arg(num(c.x()), num(c.y()), num(c.width()), num(c.height()), text.trimmed());
    }
    case ReportOp::Cell: {
        QString s;
        const QRectF r(QPointF(op.x, op.y), QPointF(op.x2, op.y2));
        if (op.shade > 0)
            s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                     .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), shadeColor(op.shade).name());
        // Each set border bit adds its own line element in the pen's colour and width.
        auto edge = [&](QPointF a, QPointF b) {
            s += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>\n")
                     .arg(num(a.x()), num(a.y()), num(b.x()), num(b.y()), svgColor(op.pen.color), penWidth(op.pen));
        };
        if (op.borders & 1)
            edge(r.topLeft(), r.bottomLeft());
        if (op.borders & 2)
            edge(r.topRight(), r.bottomRight());
        if (op.borders & 4)
            edge(r.topLeft(), r.topRight());
        if (op.borders & 8)
            edge(r.bottomLeft(), r.bottomRight());
        return s;
    }
    case ReportOp::Line:
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>\n")
            .arg(num(op.x), num(op.y), num(op.x2), num(op.y2), svgColor(op.pen.color), penWidth(op.pen));
    case ReportOp::Rect:
    case ReportOp::RoundRect: {
        const QRectF r = QRectF(QPointF(op.x, op.y), QPointF(op.x2, op.y2)).normalized();
        const double rx = op.kind == ReportOp::RoundRect ? op.cornerW / 2 : 0;
        const double ry = op.kind == ReportOp::RoundRect ? op.cornerH / 2 : 0;
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" ry=\"%6\" fill=\"%7\" "
                              "stroke=\"%8\" stroke-width=\"%9\"/>\n")
            .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), num(rx), num(ry), svgColor(op.brush),
                 svgColor(op.pen.color), penWidth(op.pen));
    }
    case ReportOp::Picture: {
        // The picture is embedded as a base64 PNG data URI; preserveAspectRatio="none" stretches
        // it as drawImage does.
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        op.image.save(&buf, "PNG");
        const QRectF r = QRectF(QPointF(op.x, op.y), QPointF(op.x2, op.y2)).normalized();
        return QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"none\" "
                              "href=\"data:image/png;base64,%5\"/>\n")
            .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), QString::fromLatin1(png.toBase64()));
    }
    }
    // Reached only for a kind value outside the enum, which adds nothing to the page.
    return {};
}

QPageLayout::Orientation orientationOf(const ReportRecording& rec)
{
    return rec.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The paper in portrait; label sheets may be A4.
QPageSize paperOf(const ReportRecording& rec)
{
    // pageSize is already turned for landscape, so the shorter side becomes the width and
    // orientationOf turns it back; for example, 11 x 8.5 gives 8.5 x 11 paper with Landscape.
    // FuzzyMatch lets a near standard size be recognised as that size.
    const QSizeF s = rec.pageSize;
    return QPageSize(QSizeF(qMin(s.width(), s.height()), qMax(s.width(), s.height())), QPageSize::Inch, {},
                     QPageSize::FuzzyMatch);
}

[[noreturn]] void cannotCreate(const QString& fileName, const QString& why)
{
    throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
}

// Pages painted onto a PDF writer as they come.
class PdfPages {
public:
    // Resolution D makes paintPage's scale factor 1, and zero margins put (0, 0) at the paper
    // corner. writer_ is declared before painter_, so the painter is destroyed first. A painter
    // that cannot begin throws.
    PdfPages(const ReportRecording& layout, QIODevice& device) : writer_(&device)
    {
        writer_.setResolution(int(D));
        writer_.setPageLayout(QPageLayout(paperOf(layout), orientationOf(layout), QMarginsF(0, 0, 0, 0)));
        writer_.setTitle(layout.title);
        writer_.setCreator(appTitle());
        if (!painter_.begin(&writer_))
            throw AppError(QStringLiteral("The PDF file could not be started."));
    }
    void add(const RecordedPage& page)
    {
        // A new page only between pages; the first page is the writer's initial one.
        if (count_++ > 0)
            writer_.newPage();
        ReportRender::paintPage(painter_, page, writer_.resolution());
    }
    // Painting must end before the underlying file is committed, because the PDF is completed when
    // the painter ends.
    void end() { painter_.end(); }

private:
    QPdfWriter writer_;
    QPainter painter_;
    int count_ = 0;
};

QString htmlHead(const ReportRecording& rec)
{
    // Each page is a white block with a page break after it. white-space: pre keeps runs of spaces
    // in text elements.
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                          "<style>\nbody { background: #808080; margin: 0; }\n"
                          ".page { background: white; margin: 0.25in auto; display: block; "
                          "page-break-after: always; }\n"
                          "text { white-space: pre; }\n</style>\n</head>\n<body>\n")
        .arg(rec.title.toHtmlEscaped());
}

QString htmlPage(const ReportRecording& rec, const RecordedPage& page)
{
    // The width and height in inches, with a matching viewBox, make one user unit equal one inch.
    const double w = rec.pageSize.width(), h = rec.pageSize.height();
    QString out = QStringLiteral("<svg class=\"page\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%1in\" "
                                 "height=\"%2in\" viewBox=\"0 0 %1 %2\" xml:space=\"preserve\">\n")
                      .arg(num(w), num(h));
    for (const ReportOp& op : page.ops)
        out += svgOp(op);
    return out + QStringLiteral("</svg>\n");
}

QString htmlTail() { return QStringLiteral("</body>\n</html>\n"); }

// A file that appears only once complete.
class SavedFile {
public:
    // QSaveFile writes to a temporary file and replaces the target only on commit(); dropped
    // uncommitted, that file is discarded.
    explicit SavedFile(const QString& fileName) : file_(fileName), name_(fileName)
    {
        if (!file_.open(QIODevice::WriteOnly))
            cannotCreate(name_, file_.errorString());
    }
    QIODevice& device() { return file_; }
    void write(const QString& text)
    {
        // write() returns -1 on failure, which becomes AppError naming the file.
        if (file_.write(text.toUtf8()) < 0)
            cannotCreate(name_, file_.errorString());
    }
    void commit()
    {
        if (!file_.commit())
            cannotCreate(name_, file_.errorString());
    }

private:
    QSaveFile file_;
    QString name_;
};

class PdfFile : public ReportRender::PageFile {
public:
    // file_ is declared before pdf_, so the file is open before the PDF writer attaches to its
    // device, and the painter is destroyed before the file.
    PdfFile(const ReportRecording& layout, const QString& fileName) : file_(fileName), pdf_(layout, file_.device()) {}
    void add(const RecordedPage& page) override { pdf_.add(page); }
    void commit() override
    {
        pdf_.end();
        file_.commit();
    }

private:
    SavedFile file_;
    PdfPages pdf_;
};

class HtmlFile : public ReportRender::PageFile {
public:
    // Only the title and page size are copied, so no pages are kept; htmlPage reads nothing else.
    // The head is written as soon as the file opens.
    HtmlFile(const ReportRecording& layout, const QString& fileName) : file_(fileName)
    {
        layout_.title = layout.title;
        layout_.pageSize = layout.pageSize;
        file_.write(htmlHead(layout));
    }
    void add(const RecordedPage& page) override { file_.write(htmlPage(layout_, page)); }
    void commit() override
    {
        file_.write(htmlTail());
        file_.commit();
    }

private:
    ReportRecording layout_;
    SavedFile file_;
};
}  // namespace

namespace ReportRender {

void paintPage(QPainter& painter, const RecordedPage& page, double dpi)
{
    // save/restore keeps the hints and scale from persisting on the caller's painter. With the PDF
    // writer, dpi equals D and the scale is 1.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(dpi / D, dpi / D);
    for (const ReportOp& op : page.ops)
        paintOp(painter, op);
    painter.restore();
}

QImage pageImage(const ReportRecording& rec, int pageIndex, double dpi)
{
    // Pixel size is inches times dpi, rounded and at least 1, so even a zero-size page gives a
    // valid image; 8.5 inches at 96 dpi gives 816. An index out of range yields a blank white
    // page, which the preview of an empty recording relies on.
    const QSize px(qMax(1, qRound(rec.pageSize.width() * dpi)), qMax(1, qRound(rec.pageSize.height() * dpi)));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (pageIndex >= 0 && pageIndex < rec.pages.size()) {
        QPainter p(&img);
        paintPage(p, rec.pages.at(pageIndex), dpi);
    }
    return img;
}

void writePdf(const ReportRecording& rec, QIODevice& device)
{
    // The device form has no commit step; the PDF ends when the painter ends.
    PdfPages pdf(rec, device);
    for (const RecordedPage& page : rec.pages)
        pdf.add(page);
    pdf.end();
}

void writePdf(const ReportRecording& rec, const QString& fileName)
{
    // If add() or commit() throws, the unique_ptr drops the file uncommitted and the target is
    // left untouched.
    const auto file = openPdf(rec, fileName);
    for (const RecordedPage& page : rec.pages)
        file->add(page);
    file->commit();
}

QString html(const ReportRecording& rec)
{
    // Builds the whole document in memory, where writeHtml streams page by page.
    QString out = htmlHead(rec);
    for (const RecordedPage& page : rec.pages)
        out += htmlPage(rec, page);
    return out + htmlTail();
}

void writeHtml(const ReportRecording& rec, const QString& fileName)
{
    const auto file = openHtml(rec, fileName);
    for (const RecordedPage& page : rec.pages)
        file->add(page);
    file->commit();
}

std::unique_ptr<PageFile> openPdf(const ReportRecording& layout, const QString& fileName)
{
    return std::make_unique<PdfFile>(layout, fileName);
}

std::unique_ptr<PageFile> openHtml(const ReportRecording& layout, const QString& fileName)
{
    return std::make_unique<HtmlFile>(layout, fileName);
}

void print(const ReportRecording& rec, QPrinter& printer, const std::function<void(int)>& pageDone)
{
    // Full-page mode puts the painter origin at the paper corner instead of the printable area,
    // and the layout replaces the paper and orientation chosen in the dialog.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(paperOf(rec), orientationOf(rec), QMarginsF(0, 0, 0, 0)));
    if (printer.docName().isEmpty())
        printer.setDocName(rec.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("The printer could not be started."));
    for (qsizetype i = 0; i < rec.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        // Called with the page number counting from 1, before that page is painted.
        if (pageDone)
            pageDone(int(i) + 1);
        paintPage(painter, rec.pages.at(i), printer.resolution());
    }
    painter.end();
}

}  // namespace ReportRender
