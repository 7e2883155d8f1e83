#pragma once
// A page's exit event: runs when the input focus leaves the page for another
// control of the same window (another page's controls, the header, the tab bar).
// Focus going to another window (a dialog, another program) is not an exit, and
// neither is the page change alone.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class PageExitWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `page` for as long as it exists; `onExit` errors go to the error box.
    PageExitWatcher(QWidget* page, std::function<void()> onExit);

private:
    void focusChanged(QWidget* old, QWidget* now);

    QPointer<QWidget> page_;
    std::function<void()> onExit_;
    bool running_ = false;
};

// Installs an exit event on `page` (owned by the page).
void onPageExit(QWidget* page, std::function<void()> onExit);
