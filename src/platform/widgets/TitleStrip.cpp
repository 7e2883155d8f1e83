#include "TitleStrip.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

namespace titlestrip {

namespace {

// Draws the border and moves the dialog by its strip.
class Frame : public QObject {
public:
    Frame(QDialog* dialog, QLabel* strip) : QObject(dialog), dialog_(dialog), strip_(strip) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Paint) {
            // The dialog paints nothing of its own: the border goes under its children.
            QPainter p(dialog_);
            p.setPen(dialog_->palette().color(QPalette::Shadow));
            p.drawRect(dialog_->rect().adjusted(0, 0, -1, -1));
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
    QPoint grab_;
    bool dragging_ = false;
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
