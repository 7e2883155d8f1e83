/*
 * Shows a recorded report in its own top-level window, one page at a time, drawn as an image at a
 * resolution scaled by the zoom. Every navigation and zoom action clamps its value and then goes
 * through refresh(). refresh() redraws the page picture and resets both labels and the enabled
 * state of the four navigation buttons, so page_ and zoom_ are the whole view state. Print and
 * save read the shared recording without changing it. outlive() watches the window that opened the
 * preview; when that window hides, the event filter reparents the preview to the owner given by
 * ReportSystem::previewOwner and shows it again.
 */
#include "ReportPreview.h"

#include "Errors.h"
#include "ReportRender.h"
#include "ReportSystem.h"
#include "UiService.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Zoom bounds in percent, applied by the constructor and setZoom; with the 96 dpi base, pages are
// drawn between 9.6 and 768 dots per inch.
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 800;

// Builds one toolbar button: owned by `parent` for deletion, appended to `layout`, and given an
// object name so findChild can look it up.
QPushButton* button(QWidget* parent, QLayout* layout, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}
}  // namespace

// The zoom is clamped to 10..800 and the step is kept at least 1, so zoomIn and zoomOut always
// move until a bound is reached; for example, zoom 5 becomes 10 and step 0 becomes 1. Qt::Window
// keeps the preview a separate top-level window even when it has a parent.
ReportPreview::ReportPreview(std::shared_ptr<const ReportRecording> recording, const QString& caption, int zoom,
                             int zoomStep, QWidget* parent)
    : QWidget(parent, Qt::Window), rec_(std::move(recording)), zoom_(qBound(kMinZoom, zoom, kMaxZoom)),
      zoomStep_(qMax(1, zoomStep))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(caption);

    auto* bar = new QHBoxLayout;
    btnFirst_ = button(this, bar, "btnFirst", QStringLiteral("First"));
    btnPrior_ = button(this, bar, "btnPrior", QStringLiteral("Prior"));
    btnNext_ = button(this, bar, "btnNext", QStringLiteral("Next"));
    btnLast_ = button(this, bar, "btnLast", QStringLiteral("Last"));
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(lblPage_);
    auto* btnZoomOut = button(this, bar, "btnZoomOut", QStringLiteral("Zoom Out"));
    auto* btnZoomIn = button(this, bar, "btnZoomIn", QStringLiteral("Zoom In"));
    lblZoom_ = new QLabel(this);
    lblZoom_->setObjectName(QStringLiteral("lblZoom"));
    bar->addWidget(lblZoom_);
    bar->addStretch();
    auto* btnPrint = button(this, bar, "btnPrint", QStringLiteral("Print"));
    auto* btnSave = button(this, bar, "btnSave", QStringLiteral("Save"));
    auto* btnClose = button(this, bar, "btnClose", QStringLiteral("Close"));

    // Created without a parent because setWidget hands ownership to the scroll area; AlignCenter
    // centres a page that is smaller than the viewport.
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("pageView"));
    view_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // Stretch factor 1 gives all spare height to the page area, and the button bar keeps its
    // natural height.
    layout->addWidget(scroll_, 1);

    connect(btnFirst_, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(btnPrior_, &QPushButton::clicked, this, &ReportPreview::priorPage);
    connect(btnNext_, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(btnLast_, &QPushButton::clicked, this, &ReportPreview::lastPage);
    connect(btnZoomIn, &QPushButton::clicked, this, &ReportPreview::zoomIn);
    connect(btnZoomOut, &QPushButton::clicked, this, &ReportPreview::zoomOut);
    // Print and save run inside guarded(); the bool that saveReport returns is dropped here.
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded([this] { printReport(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { guarded([this] { saveReport(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    // Draws page 0 straight away, which also fills the labels and disables First and Prior.
    refresh();
}

// The normal geometry is set before maximising, so restoring the window returns to it: at most 900
// x 1000 pixels, 40 and 60 pixels under the available area, centred; for example, an available
// 1280 x 720 gives 900 x 660. With no screen found, the window is only maximised.
void ReportPreview::showFitted(QWidget* near)
{
    QScreen* sc = near ? near->screen() : nullptr;
    if (!sc)
        sc = QGuiApplication::primaryScreen();
    if (sc) {
        const QRect avail = sc->availableGeometry();
        // Restored from maximised it still fits: a page's width, the screen's height.
        const QSize size(qMin(900, avail.width() - 40), qMin(1000, avail.height() - 60));
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, avail));
    }
    showMaximized();
    raise();
    activateWindow();
}

// Moves the filter from any previous starter to the new one. starter_ is a QPointer, so it reads
// null once that widget is destroyed; passing nullptr just stops the watching.
void ReportPreview::outlive(QWidget* starter)
{
    if (starter_)
        starter_->removeEventFilter(this);
    starter_ = starter;
    if (starter)
        starter->installEventFilter(this);
}

// Acts only on a Hide of the starter while the preview is visible. The filter is removed and
// starter_ cleared before reparenting, so it fires at most once per outlive() call. The event is
// always passed on and never consumed.
bool ReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == starter_ && e->type() == QEvent::Hide && isVisible()) {
        QWidget* owner = ReportSystem::previewOwner(starter_);
        if (owner != parentWidget() && owner != this) {
            starter_->removeEventFilter(this);
            starter_ = nullptr;
            // A new parent makes a new window: shown again as a new preview is.
            setParent(owner, windowFlags());
            showFitted(owner);
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    // Only a plain Escape closes; Escape with any modifier goes to the base handler.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

int ReportPreview::pageCount() const { return rec_->pageCount(); }

QString ReportPreview::pageText() const
{
    // page_ counts from 0 and is shown counting from 1, so an empty recording reads "Page 1 of 0".
    return QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(pageCount());
}

void ReportPreview::firstPage() { setPage(0); }
// Prior and Next may step out of range; setPage clamps. lastPage on an empty recording passes -1,
// which becomes 0.
void ReportPreview::priorPage() { setPage(page_ - 1); }
void ReportPreview::nextPage() { setPage(page_ + 1); }
void ReportPreview::lastPage() { setPage(pageCount() - 1); }

void ReportPreview::setPage(int index)
{
    // The upper bound is at least 0, so an empty recording keeps page 0. The early return skips
    // redrawing an unchanged page, but not before the first picture exists; for example, Next on
    // page 2 of 3 asks for 3, clamps to 2 and returns.
    const int clamped = qBound(0, index, qMax(0, pageCount() - 1));
    if (clamped == page_ && !view_->pixmap().isNull())
        return;
    page_ = clamped;
    refresh();
}

void ReportPreview::zoomIn() { setZoom(zoom_ + zoomStep_); }
void ReportPreview::zoomOut() { setZoom(zoom_ - zoomStep_); }

void ReportPreview::setZoom(int percent)
{
    // Redraws even when the clamped value did not change, as with Zoom In at 800.
    zoom_ = qBound(kMinZoom, percent, kMaxZoom);
    refresh();
}

void ReportPreview::refresh()
{
    // 100% is 96 dpi; for example, 150% gives 144 dpi, so an 8.5 x 11 inch page becomes a 1224 x
    // 1584 pixel image.
    const double dpi = 96.0 * zoom_ / 100.0;
    view_->setPixmap(QPixmap::fromImage(ReportRender::pageImage(*rec_, page_, dpi)));
    lblPage_->setText(pageText());
    lblZoom_->setText(QStringLiteral("%1%").arg(zoom_));
    btnFirst_->setEnabled(page_ > 0);
    btnPrior_->setEnabled(page_ > 0);
    // With 0 or 1 pages, page_ < pageCount() - 1 is false, so Next and Last stay disabled.
    btnNext_->setEnabled(page_ < pageCount() - 1);
    btnLast_->setEnabled(page_ < pageCount() - 1);
}

void ReportPreview::printReport()
{
    // Title and orientation are set before the dialog so it shows them. ReportRender::print keeps
    // a document name that is already set, and replaces the paper and margins with the recording's
    // own. Nothing is printed unless the dialog is accepted.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(rec_->title);
    printer.setPageOrientation(rec_->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    if (ReportSystem::runDialog(dialog) != QDialog::Accepted)
        return;
    ReportRender::print(*rec_, printer);
}

// PDF is offered first, with "pdf" as the default suffix. The format follows the returned name's
// extension: any name not recognised as HTML is written as PDF. AppError from the writers is not
// caught here.
bool ReportPreview::saveReport()
{
    const QString name = ui().chooseSaveFile(
        QStringLiteral("Save Report"), QString(),
        ReportFormats::pdfFilter() + QStringLiteral(";;") + ReportFormats::htmlFilter(), QStringLiteral("pdf"));
    if (name.isEmpty())
        return false;
    if (ReportFormats::formatOfFile(name) == ReportFileFormat::Html)
        ReportRender::writeHtml(*rec_, name);
    else
        ReportRender::writePdf(*rec_, name);
    return true;
}
