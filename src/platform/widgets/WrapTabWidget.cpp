/*
 * Lays fixed-size tab buttons in rows that wrap to the bar's width, and pairs that bar with a
 * stack of pages. WrapTabBar owns the buttons and the current index, and `select` is the one path
 * that changes which tab is checked: it asks `mayChange_` before leaving a page and emits
 * `currentChanged`. WrapTabWidget listens to that signal. It switches the stack inside a
 * `DataLink::LeaveScope`, emits its own `currentChanged`, and then may move the focus to the new
 * page's first field. Pages go into the stack before their tabs go into the bar, and come out of
 * the stack before their tabs leave it, so bar and stack indices agree whenever the slot runs.
 */
#include "WrapTabWidget.h"

#include "DbControls.h"
#include "NewRowFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// One tab, drawn by the style like a tab of a tab bar.
class WrapTab : public QAbstractButton {
public:
    WrapTab(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.text = text();
        // Every tab draws as an inner tab of a top tab bar, whatever row it sits in and whatever
        // its neighbours are.
        opt.shape = QTabBar::RoundedNorth;
        opt.position = QStyleOptionTab::Middle;
        // An unchecked tab's shape starts 2 pixels lower, so the selected tab stands taller than
        // the rest.
        if (isChecked())
            opt.state |= QStyle::State_Selected;
        else
            opt.rect.adjust(0, 2, 0, 0);
        if (isDown())
            opt.state |= QStyle::State_Sunken;
        // The style draws only the shape here, because the caption is drawn after it.
        opt.text.clear();
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        // The caption is drawn by hand: a long one gets a smaller font rather
        // than losing letters to the style's padding.
        QFont f = font();
        // The font shrinks in half-point steps until the caption fits or the size reaches 6
        // points. For a 70-pixel tab the room is 64 pixels, so a 9-point caption measuring 80
        // pixels steps down through 8.5, 8 and so on until it fits.
        const int room = width() - 6;
        while (QFontMetrics(f).horizontalAdvance(text()) > room && f.pointSizeF() > 6.0)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        p.setFont(f);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        QRect textRect = opt.rect;
        // The checked tab's caption rect loses one pixel at the bottom, so its text centres
        // slightly higher.
        if (isChecked())
            textRect.adjust(0, 0, 0, -1);
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

// ============================ bar ============================

WrapTabBar::WrapTabBar(QWidget* parent) : QWidget(parent)
{
    // The height is never free: placeTabs fixes it to the rows the width needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WrapTabBar::setTabSize(QSize size)
{
    // A new size applies to every existing tab and relays the rows.
    tabSize_ = size;
    for (QAbstractButton* t : tabs_)
        t->setFixedSize(size);
    placeTabs();
}

int WrapTabBar::addTab(const QString& text)
{
    insertTab(tabs_.size(), text);
    return tabs_.size() - 1;
}

void WrapTabBar::insertTab(int index, const QString& text)
{
    // Out-of-range positions are clamped. With 4 tabs, -3 becomes 0 and 99 becomes 4.
    index = qBound(0, index, int(tabs_.size()));
    auto* tab = new WrapTab(text, this);
    tab->setFixedSize(tabSize_);
    // The index is looked up at click time, because later inserts and removals shift the tab's
    // position.
    connect(tab, &QAbstractButton::clicked, this, [this, tab] { choose(int(tabs_.indexOf(tab))); });
    tabs_.insert(index, tab);
    // An insert at or before the current tab shifts current_ with it, so the same tab stays
    // current. For example, with current_ 2, an insert at 1 makes it 3. A current_ of -1 stays -1.
    if (current_ >= index)
        ++current_;
    tab->show();
    // The first tab added becomes current and notifies. mayChange_ is not asked, since there is no
    // current tab yet.
    if (current_ < 0)
        select(index, true);
    else
        tab->setChecked(false);
    placeTabs();
}

void WrapTabBar::removeTab(int index)
{
    if (index < 0 || index >= tabs_.size())
        return;
    delete tabs_.takeAt(index);
    // current_ is reset before select so that mayChange_ is not asked about a page already gone.
    // The tab that took the removed one's place becomes current, or the new last one. With 3 tabs
    // and current 2 removed, tab 1 becomes current.
    if (current_ == index) {
        current_ = -1;
        if (!tabs_.isEmpty())
            select(qMin(index, int(tabs_.size()) - 1), true);
    } else if (current_ > index) {
        --current_;
    }
    placeTabs();
}

QString WrapTabBar::tabText(int index) const
{
    return index >= 0 && index < tabs_.size() ? tabs_[index]->text() : QString();
}

void WrapTabBar::setTabText(int index, const QString& text)
{
    if (index >= 0 && index < tabs_.size())
        tabs_[index]->setText(text);
}

void WrapTabBar::setTabVisible(int index, bool visible)
{
    if (index < 0 || index >= tabs_.size())
        return;
    tabs_[index]->setVisible(visible);
    placeTabs();
}

bool WrapTabBar::isTabVisible(int index) const
{
    return index >= 0 && index < tabs_.size() && !tabs_[index]->isHidden();
}

void WrapTabBar::setCurrentIndex(int index) { select(index, true); }

QAbstractButton* WrapTabBar::tabButton(int index) const
{
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

void WrapTabBar::select(int index, bool notify)
{
    // An index out of range changes nothing and emits nothing: the current tab is just checked
    // again.
    if (index < 0 || index >= tabs_.size()) {
        if (current_ >= 0 && current_ < tabs_.size())
            tabs_[current_]->setChecked(true);
        return;
    }
    // The leave check runs only for a notified change away from an existing tab; re-selecting the
    // current tab asks nothing.
    if (notify && index != current_ && current_ >= 0 && mayChange_) {
        // The page being left shows as current while its leaving asks.
        for (int i = 0; i < tabs_.size(); ++i)
            tabs_[i]->setChecked(i == current_);
        if (!mayChange_(current_, index))
            index = current_; // the page stays
    }
    for (int i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setChecked(i == index);
    // Choosing the tab that is already current emits no signal.
    if (index == current_)
        return;
    current_ = index;
    if (notify)
        emit currentChanged(index);
}

QRect WrapTabBar::tabRect(int index) const
{
    const QAbstractButton* t = tabButton(index);
    // A hidden tab gives an empty rect, so a click on the bar never lands on it.
    return t && !t->isHidden() ? t->geometry() : QRect();
}

void WrapTabBar::choose(int index)
{
    // chosen_ is true only during this synchronous select. WrapTabWidget's slot runs inside the
    // emitted signal, so its choosing() call sees true.
    chosen_ = true;
    select(index, true);
    chosen_ = false;
}

void WrapTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Tab geometries are in the bar's coordinates, the same as the event position.
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    QWidget::mouseReleaseEvent(event);
}

int WrapTabBar::visibleCount() const
{
    int n = 0;
    for (const QAbstractButton* t : tabs_)
        n += t->isHidden() ? 0 : 1;
    return n;
}

// Tabs per row is the width divided by the tab width, at least 1. A width of 300 with 70-pixel
// tabs gives 4 per row; a width of 50 gives 1.
int WrapTabBar::perRow(int width) const { return qMax(1, width / qMax(1, tabSize_.width())); }

int WrapTabBar::rowCount() const
{
    const int n = visibleCount();
    const int per = perRow(width());
    // The row count rounds up: 9 visible tabs at 4 per row need 3 rows.
    return n == 0 ? 0 : (n + per - 1) / per;
}

int WrapTabBar::heightForWidth(int width) const
{
    const int n = visibleCount();
    const int per = perRow(width);
    // The height is rows times the tab height: 9 tabs at width 300 give 3 × 23 = 69.
    return n == 0 ? 0 : ((n + per - 1) / per) * tabSize_.height();
}

QSize WrapTabBar::sizeHint() const
{
    // The preferred size puts all visible tabs on a single row.
    return {visibleCount() * tabSize_.width(), tabSize_.height()};
}

QSize WrapTabBar::minimumSizeHint() const { return tabSize_; }

void WrapTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTabs();
}

void WrapTabBar::placeTabs()
{
    const int per = perRow(width());
    int i = 0;
    for (QAbstractButton* t : tabs_) {
        if (t->isHidden())
            continue;
        // Only visible tabs take slots, filled row by row. With 4 per row, the fifth visible tab
        // (i = 4) goes to (0, tab height).
        t->move((i % per) * tabSize_.width(), (i / per) * tabSize_.height());
        ++i;
    }
    const int h = heightForWidth(width());
    // The height and geometry are updated only when the row count's height differs, so the parent
    // layout is asked again only then.
    if (h != minimumHeight() || h != maximumHeight()) {
        setFixedHeight(h);
        updateGeometry();
    }
}

// ============================ widget ============================

WrapTabWidget::WrapTabWidget(QWidget* parent) : QWidget(parent)
{
    bar_ = new WrapTabBar(this);
    // This is the name Qt gives the tab bar inside a QTabWidget, so style sheets that address it
    // also reach this bar.
    bar_->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    stack_ = new QStackedWidget(this);
    stack_->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar_);
    // A stretch of 1 gives the stack all the extra height, while the bar keeps its fixed height.
    lay->addWidget(stack_, 1);
    connect(bar_, &WrapTabBar::currentChanged, this, [this](int index) {
        // A page the person chose by its tab gets the focus. A page changed by
        // a command gets it where the focus was on the page being left (or the
        // tabs); anywhere else the focus stays.
        QWidget* before = QApplication::focusWidget();
        QWidget* old = stack_->currentWidget();
        // follow is decided before the stack switches, because hiding the old page moves the focus
        // elsewhere.
        const bool follow = bar_->choosing() || !before || before == bar_ || bar_->isAncestorOf(before)
            || (old && old->isAncestorOf(before));
        {
            // The old page's field loses the focus as the page hides: the
            // page's leaving has saved or asked already, and a row of the
            // screen shown outside the page stays in the screen's charge.
            const DataLink::LeaveScope scope;
            stack_->setCurrentIndex(index);
        }
        emit currentChanged(index);
        if (follow && index == currentIndex()) // the handler may have gone back to another page
            focusFirstField(widget(index));
    });
}

namespace {

bool isField(QWidget* w)
{
    // A text widget counts as a field only when newrow::takesTyping accepts it; the other kinds
    // listed always count.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return newrow::takesTyping(w);
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w)
        || qobject_cast<QCheckBox*>(w);
}

} // namespace

void WrapTabWidget::focusFirstField(QWidget* page)
{
    // A page that is not shown gets no focus.
    if (!page || !page->isVisible())
        return;
    // The focus left behind on a hidden page moves on to whatever follows in the
    // window, a combo perhaps: typing must go to this page's first field.
    QWidget* first = nullptr;
    // The walk starts after the page in the focus chain and stops on returning to it, skipping
    // widgets outside the page. The first field wins; otherwise the first Tab-reachable widget of
    // any kind is used.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (isField(w)) {
            first = w;
            break;
        }
        if (!first)
            first = w;
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

void WrapTabWidget::setLeavePage(std::function<bool(QWidget*)> leave)
{
    if (!leave) {
        bar_->setMayChange({});
        return;
    }
    // The bar's from-index is turned into the page. An index with no page lets the change go
    // ahead, and the to-index is not used.
    bar_->setMayChange([this, leave = std::move(leave)](int from, int) {
        QWidget* page = widget(from);
        return !page || leave(page);
    });
}

int WrapTabWidget::addTab(QWidget* page, const QString& text) { return insertTab(count(), page, text); }

int WrapTabWidget::insertTab(int index, QWidget* page, const QString& text)
{
    index = qBound(0, index, count());
    stack_->insertWidget(index, page);
    // The bar's selection of a first tab must not run the slot, which would move the focus; the
    // page is shown and the signal is emitted below instead.
    const QSignalBlocker quiet(bar_);
    const bool first = bar_->count() == 0;
    bar_->insertTab(index, text);
    // Only the first page added is made current here. Later inserts leave the current page as it
    // is.
    if (first) {
        stack_->setCurrentIndex(0);
        emit currentChanged(0);
    }
    return index;
}

void WrapTabWidget::removeTab(int index)
{
    QWidget* page = widget(index);
    if (!page)
        return;
    // The page leaves the stack before its tab leaves the bar, because the bar's removal may emit
    // currentChanged and its slot indexes the stack. The page is taken out but not deleted.
    stack_->removeWidget(page);
    bar_->removeTab(index);
}

int WrapTabWidget::count() const { return stack_->count(); }

int WrapTabWidget::indexOf(const QWidget* page) const { return stack_->indexOf(page); }

QWidget* WrapTabWidget::widget(int index) const { return stack_->widget(index); }

QWidget* WrapTabWidget::currentWidget() const { return stack_->currentWidget(); }

int WrapTabWidget::currentIndex() const { return stack_->currentIndex(); }

// Changes made by code go through the bar, so they meet the same leave check and signal as a
// click.
void WrapTabWidget::setCurrentIndex(int index) { bar_->setCurrentIndex(index); }

// A page that is not in the widget gives -1, which select ignores.
void WrapTabWidget::setCurrentWidget(QWidget* page) { setCurrentIndex(indexOf(page)); }
