#pragma once
// A page stack under a row of tabs that wraps onto as many rows as the width
// needs, so that no tab hides behind scroll arrows. Its interface follows
// QTabWidget's for what screens use of it.
#include <QList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

class WrapTabBar : public QWidget {
    Q_OBJECT
public:
    explicit WrapTabBar(QWidget* parent = nullptr);

    void setTabSize(QSize size);
    QSize tabSize() const { return tabSize_; }
    int addTab(const QString& text);
    void insertTab(int index, const QString& text);
    void removeTab(int index);
    int count() const { return tabs_.size(); }
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    // The tab button at `index` (for clicks in tests and accessibility).
    QAbstractButton* tabButton(int index) const;
    int rowCount() const;
    // Where the tab at `index` lies in the bar (empty for a hidden one).
    QRect tabRect(int index) const;
    // A tab is being chosen by a click (not by code).
    bool choosing() const { return chosen_; }
    // Asked before the current tab changes (by a click or by code); false keeps it.
    void setMayChange(std::function<bool(int from, int to)> mayChange) { mayChange_ = std::move(mayChange); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A click on the bar itself (not on a tab button) selects the tab under it.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<QAbstractButton*> tabs_;
    QSize tabSize_{70, 23};
    int current_ = -1;
    bool chosen_ = false;
    std::function<bool(int, int)> mayChange_;

    int perRow(int width) const;
    void choose(int index);
    int visibleCount() const;
    void placeTabs();
    void select(int index, bool notify);
};

class WrapTabWidget : public QWidget {
    Q_OBJECT
public:
    explicit WrapTabWidget(QWidget* parent = nullptr);

    WrapTabBar* tabBar() const { return bar_; }
    int addTab(QWidget* page, const QString& text);
    int insertTab(int index, QWidget* page, const QString& text);
    void removeTab(int index);
    int count() const;
    int indexOf(const QWidget* page) const;
    QWidget* widget(int index) const;
    QWidget* currentWidget() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget* page);
    QString tabText(int index) const { return bar_->tabText(index); }
    void setTabText(int index, const QString& text) { bar_->setTabText(index, text); }
    void setTabVisible(int index, bool visible) { bar_->setTabVisible(index, visible); }
    bool isTabVisible(int index) const { return bar_->isTabVisible(index); }
    // Leaving a page: asked with the page before another one is shown (by its
    // tab or by code); false stays on it. The page's switch itself writes
    // nothing of what its fields hold.
    void setLeavePage(std::function<bool(QWidget* page)> leave);

signals:
    void currentChanged(int index);

private:
    WrapTabBar* bar_;
    QStackedWidget* stack_;
    // After a page change chosen by its tab, or made while the focus was on the
    // page left (or the tabs), the focus is on the new page's first field.
    void focusFirstField(QWidget* page);
};
