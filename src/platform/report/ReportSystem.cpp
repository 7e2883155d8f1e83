/*
 * Drives a report run: the setup or printer dialog through a replaceable runner, then run(). run()
 * builds a ReportPage sized by the shell, executes the shell, and either streams finished pages
 * into a PDF or HTML PageFile or returns the recording for the printer or the preview. A
 * StatusScope shows the page counter for one step and removes its window when that step ends, also
 * through an exception. Without a QApplication, status windows are skipped and the preview is not
 * shown.
 */
#include "ReportSystem.h"

#include "ReportPreview.h"
#include "ReportRender.h"
#include "ReportSetupDialog.h"
#include "ReportStatusWindow.h"
#include "Waiting.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

namespace {
// One runner for the whole process, empty until setDialogRunner installs one.
ReportSystem::DialogRunner& dialogRunner()
{
    static ReportSystem::DialogRunner runner;
    return runner;
}

// True only for a QApplication; a bare QCoreApplication, or none, has no widgets.
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The status window lives for one step of a run, whatever way the step ends.
class StatusScope {
public:
    StatusScope(bool wanted, const QString& caption, QWidget* parent)
    {
        if (wanted && haveWidgets()) {
            window_ = new ReportStatusWindow(caption, parent);
            window_->show();
        }
    }
    // QPointer: a window already freed elsewhere (with its parent, say) reads as null here and is
    // not deleted twice.
    ~StatusScope()
    {
        if (window_)
            delete window_.data();
    }
    void page(const QString& format, int n)
    {
        if (!window_)
            return;
        window_->showPage(format, n);
        waiting::paint();
    }

private:
    QPointer<ReportStatusWindow> window_;
};
}  // namespace

namespace ReportFormats {
QString pdfName() { return QStringLiteral("Adobe Acrobat (PDF)"); }
QString htmlName() { return QStringLiteral("Web Page (HTML)"); }
QString pdfFilter() { return pdfName() + QStringLiteral(" (*.pdf)"); }
QString htmlFilter() { return htmlName() + QStringLiteral(" (*.html *.htm)"); }
ReportFileFormat formatOfFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // "Report.HTM" gives Html; "report.txt" or a name without an extension gives Pdf.
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? ReportFileFormat::Html
                                                                              : ReportFileFormat::Pdf;
}
}  // namespace ReportFormats

ReportSystem::DialogRunner ReportSystem::setDialogRunner(DialogRunner runner)
{
    // The old runner is moved out before the new one goes in, so the caller can put it back later.
    DialogRunner old = std::move(dialogRunner());
    dialogRunner() = std::move(runner);
    return old;
}

int ReportSystem::runDialog(QDialog& dialog)
{
    // An empty runner falls back to the dialog's own modal loop.
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec();
}

bool ReportSystem::landscape() const
{
    // PrinterDefault asks a default-constructed QPrinter. Without widgets it resolves to portrait.
    if (orientation == ReportOrientation::PrinterDefault) {
        if (!haveWidgets())
            return false;
        QPrinter printer;
        return printer.pageLayout().orientation() == QPageLayout::Landscape;
    }
    return orientation == ReportOrientation::Landscape;
}

ReportRecording ReportSystem::record(ReportShell& shell) { return run(shell, false); }

ReportRecording ReportSystem::run(ReportShell& shell, bool withStatus, const FileOpener& open)
{
    // The window appears only when both the caller and showStatus ask for it; record and runToPdf
    // pass false.
    StatusScope status(withStatus && showStatus, statusCaption, parent);
    // Shown by hand because onPageStarted is hooked only after the page, and with it page 1,
    // exists.
    status.page(statusGenerating, 1);
    ReportPage page(shell.pageSize(landscape()), QDateTime::currentDateTime());
    page.setTitle(title);
    page.onPageStarted = [&](int n) { status.page(statusGenerating, n); };
    // A file takes each page as it is finished; only the preview and the printer keep them.
    std::unique_ptr<ReportRender::PageFile> file;
    if (open) {
        file = open(page.recording());
        page.onPageDone = [&](const RecordedPage& done) { file->add(done); };
    }
    shell.execute(page);
    page.onPageStarted = nullptr;
    if (file) {
        // finish() runs while onPageDone is still set, so the last page reaches the file before
        // commit. A handler that throws skips commit.
        page.finish();
        page.onPageDone = nullptr;
        file->commit();
    }
    return page.takeRecording();
}

bool ReportSystem::execute(ReportShell& shell)
{
    ReportSetupChoice choice;
    {
        // The dialog lives in its own block and is gone before the run starts.
        ReportSetupDialog dialog(setupCaption, offerFiles, defaultDestination, parent);
        if (runDialog(dialog) != QDialog::Accepted)
            return false;
        choice = dialog.choice();
    }
    return executeTo(shell, choice);
}

QWidget* ReportSystem::previewOwner(QWidget* starter)
{
    // The outermost window that is not a dialog: the preview closes with the
    // program, not with a dialog that started it.
    QWidget* top = starter;
    while (top && top->parentWidget())
        top = top->parentWidget();
    // A starter inside a dialog climbs to that dialog, so the search falls back to the first
    // visible main window. Null means the preview is on its own.
    if (top && !qobject_cast<QDialog*>(top))
        return top;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

bool ReportSystem::executeTo(ReportShell& shell, const ReportSetupChoice& choice)
{
    switch (choice.destination) {
    case ReportDestination::File: {
        const bool html = choice.format == ReportFileFormat::Html;
        // Errors of the opener or the run propagate; otherwise the file case always reports true.
        run(shell, true, [&](const ReportRecording& layout) {
            return html ? ReportRender::openHtml(layout, choice.fileName)
                        : ReportRender::openPdf(layout, choice.fileName);
        });
        return true;
    }
    case ReportDestination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title);
        // Set before the printer dialog, so the user sees it and can change it there.
        printer.setPageOrientation(landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
        {
            QPrintDialog dialog(&printer, parent);
            if (runDialog(dialog) != QDialog::Accepted)
                return false;
        }
        // Recorded first, under its own "Generating" window, which closes before the "Printing"
        // one opens.
        const ReportRecording rec = run(shell, true);
        StatusScope status(showStatus, statusCaption, parent);
        ReportRender::print(rec, printer, [&](int n) { status.page(statusPrinting, n); });
        return true;
    }
    case ReportDestination::Preview: {
        // Shared so the preview can hold the recording after this call returns.
        auto rec = std::make_shared<const ReportRecording>(run(shell, true));
        // Without widgets, the recording is made and dropped, and the call still reports true.
        if (!haveWidgets())
            return true;
        // Over the window that started it (a modal dialog's preview stays usable),
        // moved to the main window when that one closes.
        QWidget* starter = parent ? parent->window() : nullptr;
        auto* preview = new ReportPreview(rec, previewCaption, previewZoom, previewZoomStep, starter);
        // The preview frees itself when closed; nothing here keeps it.
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->outlive(starter);
        preview->showFitted(parent);
        return true;
    }
    }
    // Reached only by a destination value outside the three listed.
    return false;
}

void ReportSystem::runToPdf(ReportShell& shell, const QString& fileName)
{
    run(shell, false, [&](const ReportRecording& layout) { return ReportRender::openPdf(layout, fileName); });
}
