#pragma once
// The report system: runs a shell with the setup dialog and sends the recorded
// pages to the preview window, the printer, or a PDF or HTML file.
#include "ReportRecording.h"
#include "ReportRender.h"
#include "ReportShell.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

enum class ReportDestination { Printer, Preview, File };
enum class ReportFileFormat { Pdf, Html };

struct ReportSetupChoice {
    ReportDestination destination = ReportDestination::Preview;
    ReportFileFormat format = ReportFileFormat::Pdf;
    QString fileName;  // File only
};

namespace ReportFormats {
QString pdfName();   // "Adobe Acrobat (PDF)"
QString htmlName();  // "Web Page (HTML)"
QString pdfFilter();
QString htmlFilter();
// The format a file name's extension asks for (.htm/.html: HTML, anything else: PDF).
ReportFileFormat formatOfFile(const QString& fileName);
}  // namespace ReportFormats

class ReportSystem {
public:
    QString title = QStringLiteral("ReportPrinter Report");  // print-job and document title
    QString setupCaption = QStringLiteral("Report Setup");
    QString statusCaption = QStringLiteral("Report Status");
    QString previewCaption = QStringLiteral("Report Preview");
    QString statusGenerating = QStringLiteral("Generating page %p");
    QString statusPrinting = QStringLiteral("Printing page %p");
    ReportOrientation orientation = ReportOrientation::Portrait;
    int previewZoom = 100;
    int previewZoomStep = 10;
    bool offerFiles = true;  // PDF and HTML in the setup dialog
    ReportDestination defaultDestination = ReportDestination::Preview;
    bool showStatus = true;
    QWidget* parent = nullptr;

    // Setup dialog, then the run. False when the user cancelled (nothing produced).
    // Errors of the report's handlers propagate to the caller; no file is written then.
    bool execute(ReportShell& shell);
    // The run for a choice made elsewhere (no setup dialog). False when the printer dialog was cancelled.
    bool executeTo(ReportShell& shell, const ReportSetupChoice& choice);
    // The non-interactive run to a PDF file (reports that are mailed or saved without a dialog).
    void runToPdf(ReportShell& shell, const QString& fileName);
    // Only the recording.
    ReportRecording record(ReportShell& shell);

    bool landscape() const;  // the printer's default orientation resolved

    // Every modal dialog of the engine (setup, printer) runs through this; tests
    // install a runner that answers the dialog instead of a modal loop.
    using DialogRunner = std::function<int(QDialog&)>;
    static DialogRunner setDialogRunner(DialogRunner runner);  // returns the previous one
    static int runDialog(QDialog& dialog);

    // The window a preview started from `starter` belongs to (null: its own).
    static QWidget* previewOwner(QWidget* starter);

private:
    using FileOpener = std::function<std::unique_ptr<ReportRender::PageFile>(const ReportRecording& layout)>;
    // With `open`, the pages go to that file as they are finished and are not kept.
    ReportRecording run(ReportShell& shell, bool withStatus, const FileOpener& open = {});
};
