#pragma once
// What work screens need of the main window without depending on it: the area
// that holds child windows, the welcome panel and the status line.
#include <QString>

class QMdiArea;
class QPoint;
class QWidget;

class MdiHost {
public:
    virtual ~MdiHost();
    virtual QWidget* hostWindow() = 0;
    virtual QMdiArea* mdiArea() = 0;
    virtual void ShowWelcomePanel() = 0;
    virtual void HideWelcomePanel() = 0;
    // Writes a please-wait text into the status line (empty clears it) and lets
    // the window paint.
    virtual void setStatusLine(const QString& text) = 0;
    // Shows why the window thread waits in the status line at once, nothing
    // else running meanwhile; an empty text puts back what it said before.
    virtual void showWaitReason(const QString& text);
};

// The main window once it exists; null before and after.
MdiHost* mdiHost();
void setMdiHost(MdiHost* host);

// The window dialogs centre on: the main window when there is one.
QWidget* mainWindowWidget();
// Moves a window so that it is centred on the main window (when there is one),
// wholly inside the available screen, title bar included.
void centreOnMainWindow(QWidget& window);
// Moves a window to `topLeft` (its frame's corner), or as near as it can so
// that it lies inside the available screen of `near` (else its own).
void keepOnScreen(QWidget& window, const QPoint& topLeft, QWidget* near = nullptr);


