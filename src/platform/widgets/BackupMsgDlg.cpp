/*
 * Implements the progress window and its animation. TBackupMsgDlg builds a fixed-size tool window,
 * frees any earlier one, makes itself the global BackupMsgDlg and shows at once; showing starts
 * the FileCopyAnimation. offerCancel reveals the button and makes the window application-modal,
 * and the button or Escape then calls the handler once. ProgressWindowScope creates a window and,
 * when it ends, frees whichever one is current.
 */
#include "BackupMsgDlg.h"

#include "MdiHost.h"
#include "UiService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

TBackupMsgDlg* BackupMsgDlg = nullptr;

FileCopyAnimation::FileCopyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("Animate1"));
    setFixedSize(sizeHint());
    timer_->setInterval(60);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Frames 0 to 19 wrap around; at 60 ms each, one flight takes 1.2 s.
        frame_ = (frame_ + 1) % kStopFrame;
        update();
    });
}

bool FileCopyAnimation::isRunning() const { return timer_->isActive(); }

void FileCopyAnimation::start()
{
    // Every start begins the flight again at the left folder.
    frame_ = 0;
    timer_->start();
}

void FileCopyAnimation::stop() { timer_->stop(); }

void FileCopyAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto folder = [&](int x) {
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(QColor(0xF0, 0xD0, 0x60));
        p.drawRect(x, 22, 44, 30);
        p.drawRect(x, 16, 18, 6);
    };
    folder(10);
    // Each folder is 44 wide; with the 272-pixel width, the right one starts at x = 218.
    folder(width() - 54);
    // The sheet follows an arc from the left folder to the right one.
    const double t = double(frame_) / (kStopFrame - 1);
    const double x = 26 + t * (width() - 80);
    // 4t(1 − t) peaks at 1 for t = 0.5, so the sheet rises 20 px, from y = 24 to about y = 4,
    // midway. x runs from 26 to 26 + 192 = 218 at the 272 width.
    const double y = 24 - 20 * 4 * t * (1 - t);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x, y, 16, 20));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(x + 3, y + 5 + 4 * i), QPointF(x + 13, y + 5 + 4 * i));
}

TBackupMsgDlg::TBackupMsgDlg(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("BackupMsgDlg"));
    setWindowTitle(appTitle());
    setFixedSize(378, 187);

    Panel1 = new QLabel(QStringLiteral("Backing up the database..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    QFont f(QStringLiteral("Georgia"));
    f.setPixelSize(16);
    f.setBold(true);
    Panel1->setFont(f);
    Panel1->setMinimumHeight(41);

    Animate1 = new FileCopyAnimation(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        btnCancel->setEnabled(false);
        StatusBar1->showMessage(QStringLiteral("Cancelling..."));
        // The handler is cleared before it is called, so a second click or Escape cannot call it
        // again; the button is also disabled above.
        if (const auto fn = std::exchange(onCancel_, nullptr))
            fn();
    });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Panel1);
    lay->addStretch();
    lay->addWidget(Animate1, 0, Qt::AlignHCenter);
    lay->addWidget(btnCancel, 0, Qt::AlignHCenter);
    lay->addStretch();
    lay->addWidget(StatusBar1);

    // Centred over the main window when there is one; otherwise the position is left as it is.
    if (QWidget* centre = mainWindowWidget())
        move(centre->geometry().center() - rect().center());
    // The older window is freed before the new one is registered. The older window's destructor
    // clears the global, and the assignment below then overwrites it.
    delete BackupMsgDlg; // at most one progress window at a time
    BackupMsgDlg = this;
    show();
}

TBackupMsgDlg::~TBackupMsgDlg()
{
    // A window freed after being replaced leaves the newer one registered.
    if (BackupMsgDlg == this)
        BackupMsgDlg = nullptr;
}

void TBackupMsgDlg::offerCancel(std::function<void()> onCancel)
{
    onCancel_ = std::move(onCancel);
    btnCancel->setEnabled(true);
    btnCancel->show();
    if (!isModal()) {
        hide(); // modality takes effect when shown
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    activateWindow();
    btnCancel->setFocus();
}

void TBackupMsgDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel only while it is offered and not yet pressed; otherwise the key goes
    // on as usual.
    if (event->key() == Qt::Key_Escape && btnCancel->isVisible() && btnCancel->isEnabled()) {
        btnCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TBackupMsgDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Animate1->start();
}

// The window is not kept here: its constructor registers it in BackupMsgDlg.
ProgressWindowScope::ProgressWindowScope(QWidget* owner) { new TBackupMsgDlg(owner); }

// Frees the current window, which may be a later one created during the operation; with none left,
// this deletes null, which does nothing.
ProgressWindowScope::~ProgressWindowScope() { delete BackupMsgDlg; }
