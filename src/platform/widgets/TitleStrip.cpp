#include "TitleStrip.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace titlestrip {

namespace {

// Draws the border and moves the dialog by its strip.
//
// A window without the window manager's frame is still put into a frame of
// the manager's own; while that happens the window system may report the
// frame's first place (the screen's corner) as the dialog's, and nothing
// reports the dialog's real place after it. Qt then places the dialog's combo
// lists and messages, and the manager's move by the strip, from a place the
// dialog is not at. So the place the dialog was shown at is given again when
// it first appears somewhere else, and any press in the dialog, which tells
// where the dialog really is, puts a wrong place right before it is used.
class Frame : public QObject {
public:
    Frame(QDialog* dialog, QLabel* strip) : QObject(dialog), dialog_(dialog), strip_(strip) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_) {
            if (event->type() == QEvent::Paint) {
                // The dialog paints nothing of its own: the border goes under its children.
                QPainter p(dialog_);
                p.setPen(dialog_->palette().color(QPalette::Shadow));
                p.drawRect(dialog_->rect().adjusted(0, 0, -1, -1));
            } else if (event->type() == QEvent::Show) {
                watchWindow();
            } else if (event->type() == QEvent::ShowToParent) {
                // Placed by now: a dialog without a place of its own is put
                // over its parent as it shows.
                placed_ = dialog_->geometry().topLeft();
                settled_ = !window_;
            }
            return false;
        }
        if (window_ && watched == window_) {
            windowEvent(event);
            return false;
        }
        if (watched != strip_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton)
                return false;
            // The window manager moves it where it can; otherwise the strip does.
            if (dialog_->windowHandle() && dialog_->windowHandle()->startSystemMove())
                return true;
            grab_ = me->globalPosition().toPoint() - dialog_->frameGeometry().topLeft();
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_)
                dialog_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grab_);
            return dragging_;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return false;
        default:
            return false;
        }
    }

private:
    QDialog* dialog_;
    QLabel* strip_;
    QPointer<QWindow> window_;
    QPoint placed_;
    bool settled_ = true;
    QPoint grab_;
    bool dragging_ = false;

    void watchWindow()
    {
        QWindow* w = dialog_->windowHandle();
        if (w && w != window_) {
            window_ = w;
            w->installEventFilter(this);
        }
    }

    void windowEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Expose:
            // Until it first appears, the dialog is where it was shown.
            if (!settled_ && window_->position() != placed_) {
                settled_ = true;
                QTimer::singleShot(0, window_, [w = window_, at = placed_] {
                    if (w)
                        w->setPosition(at);
                });
            }
            if (event->type() == QEvent::Expose)
                settled_ = true;
            break;
        case QEvent::MouseButtonPress: {
            // Where the pointer is on the screen, less where it is in the
            // window: where the window really is.
            const auto* me = static_cast<QMouseEvent*>(event);
            const QPoint at = (me->globalPosition() - me->position()).toPoint();
            if (at != window_->position())
                window_->setPosition(at);
            break;
        }
        default:
            break;
        }
    }
};

} // namespace

void noTitleBarButtons(QDialog* dialog)
{
    const bool modal = dialog->isModal();
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setModal(modal);
    auto* strip = new QLabel(dialog->windowTitle(), dialog);
    strip->setObjectName(QStringLiteral("lblTitleStrip"));
    strip->setAlignment(Qt::AlignCenter);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, dialog->palette().color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::WindowText, dialog->palette().color(QPalette::Active, QPalette::HighlightedText));
    strip->setPalette(pal);
    QFont bold = strip->font();
    bold.setBold(true);
    strip->setFont(bold);
    strip->setMargin(4);
    strip->setCursor(Qt::SizeAllCursor);
    QObject::connect(dialog, &QWidget::windowTitleChanged, strip, &QLabel::setText);
    // Across the top, outside the layout's margins, as a title bar is.
    if (QLayout* lay = dialog->layout())
        lay->setMenuBar(strip);
    auto* frame = new Frame(dialog, strip);
    dialog->installEventFilter(frame);
    strip->installEventFilter(frame);
}

} // namespace titlestrip
