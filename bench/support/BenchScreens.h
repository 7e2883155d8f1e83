#pragma once
// What a benchmark needs: its database built, and screens shown without a person
// (a main window that hosts the MDI children, a UI service that answers nothing).
#include "CreateDatabase.h"
#include "Errors.h"
#include "Firebird.h"
#include "MdiHost.h"
#include "UiService.h"

#include <QApplication>
#include <QElapsedTimer>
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

// A fresh database at `where` filled by `build`, with forced writes off while it
// is filled; false (and the reason printed) when that fails.
template <class Build>
bool buildBenchDatabase(const fb::Location& where, int properties, Build build)
{
    try {
        QElapsedTimer t;
        t.start();
        schema::createDatabase(where, QStringLiteral("admin"), QStringLiteral("bench-pass"));
        fb::setForcedWrites(where, false);
        {
            QSqlDatabase db = fb::open(QStringLiteral("bench_build"), where);
            build(db, properties);
            db.close();
        }
        fb::close(QStringLiteral("bench_build"));
        std::printf("built %d properties in %.1f s\n", properties, double(t.nsecsElapsed()) / 1e9);
        return true;
    } catch (...) {
        std::fprintf(stderr, "build failed: %s\n", qPrintable(currentExceptionText()));
        return false;
    }
}
