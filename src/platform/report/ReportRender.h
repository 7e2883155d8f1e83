#pragma once
// Renderers of a recording: any QPainter device (preview, printer), PDF and HTML.
#include "ReportRecording.h"

#include <QString>
#include <functional>
#include <memory>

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

// A PDF or HTML file written a page at a time, so a long report keeps no pages:
// `layout` gives the title, paper and orientation (its pages are not read).
// The file appears only at commit(); dropped uncommitted, nothing is written.
class PageFile {
public:
    virtual ~PageFile() = default;
    virtual void add(const RecordedPage& page) = 0;
    virtual void commit() = 0;
};
std::unique_ptr<PageFile> openPdf(const ReportRecording& layout, const QString& fileName);
std::unique_ptr<PageFile> openHtml(const ReportRecording& layout, const QString& fileName);

// Prints on a printer set up by the caller; full-page coordinates.
// `pageDone` (may be empty) is told each page number as it is sent.
void print(const ReportRecording& rec, QPrinter& printer, const std::function<void(int)>& pageDone = {});
}  // namespace ReportRender
