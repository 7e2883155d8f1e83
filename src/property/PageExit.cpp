/*
 * Runs a callback when focus leaves a page for another control of the same window. It does this by
 * listening to the application-wide focusChanged signal. The watcher is parented to the page, so
 * it is destroyed with it. `running_` blocks nested runs while the callback is active, since the
 * callback can move focus again.
 */
#include "PageExit.h"

#include "Errors.h"

#include <QApplication>
#include <QWidget>

PageExitWatcher::PageExitWatcher(QWidget* page, std::function<void()> onExit)
    : QObject(page), page_(page), onExit_(std::move(onExit))
{
    connect(qApp, &QApplication::focusChanged, this, &PageExitWatcher::focusChanged);
}

void PageExitWatcher::focusChanged(QWidget* old, QWidget* now)
{
    // page_ is a QPointer, so it reads null once the page has been destroyed.
    if (!page_ || !old || running_)
        return;
    if (old != page_ && !page_->isAncestorOf(old))
        return;
    // Focus moving within the page does not count as an exit.
    if (now && (now == page_ || page_->isAncestorOf(now)))
        return;
    // Another window took the focus, or none has it: not an exit of the page.
    if (!now || now->window() != page_->window())
        return;
    running_ = true;
    guarded(onExit_);
    running_ = false;
}

void onPageExit(QWidget* page, std::function<void()> onExit)
{
    // The new watcher is deliberately not kept: its QObject parent, the page, deletes it.
    new PageExitWatcher(page, std::move(onExit));
}
