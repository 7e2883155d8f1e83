#pragma once
// What a benchmark needs to show screens without a person: a main window that
// hosts the MDI children, and a UI service that answers nothing and prints errors.
#include "MdiHost.h"
#include "UiService.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QUrl>
#include <cstdio>

class BenchHost : public QMainWindow, public MdiHost {
public:
    BenchHost(int width, int height)
    {
        area_ = new QMdiArea(this);
        setCentralWidget(area_);
        resize(width, height);
        setMdiHost(this);
    }
    ~BenchHost() override { setMdiHost(nullptr); }
    QWidget* hostWindow() override { return this; }
    QMdiArea* mdiArea() override { return area_; }
    void ShowWelcomePanel() override {}
    void HideWelcomePanel() override {}
    void setStatusLine(const QString&) override {}

private:
    QMdiArea* area_;
};

// Answers nothing is asked in a run; any error is printed.
class QuietUi : public UiService {
public:
    int ask(const QString& text, const QString&, MsgIcon, int) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return Btn::Ok;
    }
    void errorBox(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return true; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
};

inline void paint() { QApplication::processEvents(); }
