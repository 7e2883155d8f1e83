// A dialog with its own title strip on a real X server with a window manager
// that frames windows (Xvfb and openbox, started here): the strip moves the
// dialog by exactly the drag, what the dialog places from its position (a
// combo's list) is placed where the dialog really is, and Escape and Alt+F4
// still close it. Pointer and keys come through the X server (xdotool).
#include "TestBounds.h"
#include "TitleStrip.h"
#include "WmTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The X server and the window manager of this program, ended with it.
struct XSession {
    pid_t server = 0;
    pid_t manager = 0;
    bool ready = false;

    // Starts Xvfb on a display it chooses and points Qt at it.
    void startServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                              nullptr};
        const int rc = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            server = 0;
            ::close(fds[0]);
            return;
        }
        // The server writes the display's number once it takes connections.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            return;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ready = true;
    }
    // Starts openbox, once the application is connected.
    bool startManager()
    {
        const char* argv[] = {"openbox", "--sm-disable", nullptr};
        if (posix_spawnp(&manager, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            manager = 0;
            return false;
        }
        // The manager is there when it names the current desktop.
        return QTest::qWaitFor(
            [] {
                QProcess p;
                p.start(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")});
                return p.waitForFinished(testbounds::time(10000)) && p.exitCode() == 0;
            },
            testbounds::time(10000));
    }
    ~XSession()
    {
        for (pid_t p : {manager, server})
            if (p > 0) {
                ::kill(p, SIGTERM);
                ::waitpid(p, nullptr, 0);
            }
    }
};

XSession& xsession()
{
    static XSession s;
    return s;
}

QString run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(testbounds::time(10000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Where the X server has the window (its top left on the screen).
QPoint onScreen(WId window)
{
    // "X=..", "Y=.." lines of --shell.
    const QStringList lines = run({"getwindowgeometry", "--shell", QString::number(window)}).split('\n');
    QPoint at(-1, -1);
    for (const QString& l : lines) {
        if (l.startsWith("X="))
            at.setX(l.mid(2).toInt());
        else if (l.startsWith("Y="))
            at.setY(l.mid(2).toInt());
    }
    return at;
}

void pointer(const QPoint& p) { run({"mousemove", QString::number(p.x()), QString::number(p.y())}); }

// A dialog as the program builds one: fields and a combo, the strip, and
// either placed over its main window once its window exists, or left where
// Qt puts a dialog (over its parent).
struct Dialog : QDialog {
    QComboBox* combo = new QComboBox(this);
    QLineEdit* field = new QLineEdit(this);
    Dialog(QWidget* parent, bool placed) : QDialog(parent, Qt::Dialog)
    {
        setWindowTitle(QStringLiteral("Member Settings"));
        setModal(true);
        auto* lay = new QVBoxLayout(this);
        combo->addItems({"Gold", "Silver", "Bronze"});
        lay->addWidget(combo);
        lay->addWidget(field);
        lay->addWidget(new QPushButton(QStringLiteral("Exit, Save"), this));
        titlestrip::noTitleBarButtons(this);
        resize(640, 420);
        if (placed) {
            winId();
            move(191, 185);
        }
    }
};

} // namespace

class TestTitleStrip : public QObject {
    Q_OBJECT
    QWidget main_;

private slots:
    void initTestCase()
    {
        WM_REQUIRE(xsession().ready, "Xvfb is missing");
        WM_REQUIRE(xsession().startManager(), "openbox or xdotool is missing");
        main_.resize(1000, 700);
        main_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main_, testbounds::time(20000)));
    }

    // Newly opened, time and again: the X server has the dialog where Qt
    // placed it and Qt has it there too, its combo's list opens under the
    // combo, and a drag of the strip by (10, 7) moves it by (10, 7). Then
    // Escape, or Alt+F4, closes it.
    void stripMovesTheDialogByTheDrag_data()
    {
        QTest::addColumn<bool>("placed");
        QTest::newRow("placed by the program") << true;
        QTest::newRow("placed by Qt over its parent") << false;
    }
    void stripMovesTheDialogByTheDrag()
    {
        QFETCH(bool, placed);
        for (int i = 0; i < 8; ++i) {
            Dialog d(&main_, placed);
            d.show();
            const QPoint placedAt = placed ? QPoint(191, 185) : d.geometry().topLeft();
            QVERIFY(QTest::qWaitForWindowExposed(&d, testbounds::time(10000)));
            QVERIFY(QTest::qWaitFor([&] { return d.isActiveWindow(); }, testbounds::time(10000)));
            QTRY_COMPARE_WITH_TIMEOUT(onScreen(d.winId()), placedAt, testbounds::time(10000));
            const QString round = QStringLiteral("open %1").arg(i + 1);
            QVERIFY(placed || placedAt != QPoint(0, 0));
            QTRY_VERIFY2_WITH_TIMEOUT(d.mapToGlobal(QPoint(0, 0)) == placedAt,
                                      qPrintable(round + ": Qt has the dialog at "
                                                 + QStringLiteral("%1,%2")
                                                       .arg(d.mapToGlobal(QPoint()).x())
                                                       .arg(d.mapToGlobal(QPoint()).y())),
                                      testbounds::time(10000));

            // The combo's list, opened by the keyboard, under the combo.
            d.combo->setFocus();
            run({"key", "alt+Down"});
            QTRY_VERIFY_WITH_TIMEOUT(d.combo->view()->isVisible(), testbounds::time(10000));
            const QRect list = d.combo->view()->window()->geometry();
            const QRect combo(d.combo->mapToGlobal(QPoint(0, 0)), d.combo->size());
            QVERIFY2(list.intersects(combo.adjusted(0, 0, 0, combo.height())),
                     qPrintable(round + ": the list is away from its combo"));
            run({"key", "Escape"});
            QTRY_VERIFY_WITH_TIMEOUT(!d.combo->view()->isVisible(), testbounds::time(10000));
            QVERIFY(d.isVisible());

            // A drag of the strip, pressed 300 pixels in.
            auto* strip = d.findChild<QLabel*>(QStringLiteral("lblTitleStrip"));
            QVERIFY(strip);
            const QPoint from = placedAt + strip->mapTo(&d, QPoint(300, strip->height() / 2));
            pointer(from);
            run({"mousedown", "1"});
            // The press reaches the dialog before the pointer goes on.
            QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::mouseButtons() & Qt::LeftButton, testbounds::time(10000));
            // The window manager takes over the drag once it has the request:
            // the pointer goes on until the dialog follows it.
            for (const QPoint by : {QPoint(4, 3), QPoint(10, 7)})
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 pointer(from + by + QPoint(1, 1));
                                 pointer(from + by);
                                 return onScreen(d.winId()) == placedAt + by;
                             },
                             testbounds::time(10000)),
                         qPrintable(round + QStringLiteral(": the drag left the dialog at %1,%2")
                                                .arg(onScreen(d.winId()).x())
                                                .arg(onScreen(d.winId()).y())));
            run({"mouseup", "1"});
            QTRY_COMPARE_WITH_TIMEOUT(d.mapToGlobal(QPoint(0, 0)), placedAt + QPoint(10, 7), testbounds::time(10000));

            QTRY_VERIFY_WITH_TIMEOUT(d.isActiveWindow(), testbounds::time(10000));
            run({"key", i % 2 ? "alt+F4" : "Escape"});
            QTRY_VERIFY2_WITH_TIMEOUT(!d.isVisible(), qPrintable(round + (i % 2 ? ": Alt+F4" : ": Escape")),
                                      testbounds::time(10000));
        }
    }
};

WM_TEST_MAIN_WITH(TestTitleStrip, xsession().startServer(); QTEST_MAIN_SETUP())
#include "tst_title_strip.moc"
