#pragma once
// Renderers of a recording: any QPainter device (preview, printer), PDF and HTML.
#include "ReportRecording.h"

#include <QString>
#include <functional>

class QIODevice;
class QPainter;
class QPrinter;

namespace ReportRender {
// Paints one page onto a painter whose device has `dpi` dots per inch, with
// (0, 0) at the page's top-left corner.
void paintPage(QPainter& painter, const RecordedPage& page, double dpi);

// A picture of one page at `dpi` (the preview).
QImage pageImage(const ReportRecording& rec, int pageIndex, double dpi);

// Letter pages in the recording's orientation. Writes all or nothing: the file
// appears only once complete. Throws AppError when the file cannot be written.
void writePdf(const ReportRecording& rec, const QString& fileName);
void writePdf(const ReportRecording& rec, QIODevice& device);

// One HTML document; every text is escaped.
QString html(const ReportRecording& rec);
void writeHtml(const ReportRecording& rec, const QString& fileName);

// Prints on a printer set up by the caller; full-page coordinates.
// `pageDone` (may be empty) is told each page number as it is sent.
void print(const ReportRecording& rec, QPrinter& printer, const std::function<void(int)>& pageDone = {});
}  // namespace ReportRender
