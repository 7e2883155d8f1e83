/*
 * Qt tests for the main window: start-up modes chosen by files in a temporary program folder, its
 * layout and stored geometry, the welcome panel and its logo checks, numbered text windows, the
 * single-instance work-screen launcher, sign-on menus and teardown order. Each test gets a fresh
 * TestProgramFolder holding a default logo and a fresh RecordingUi, which collects the error boxes
 * and prompts the window would show and supplies queued file names to its file chooser. Most tests
 * build a TMainForm directly; the rest go through startProgram and stopProgram, which set and
 * clear the globals MainForm, DM1, DM2 and DM3.
 */
#include "AppMain.h"
#include "ChildScreen.h"
#include "DM1.h"
#include "DM2.h"
#include "DM3.h"
#include "MDIChild.h"
#include "MainForm.h"
#include "ScreenFit.h"
#include "ModalRunner.h"
#include "RecordingUi.h"
#include "TestBounds.h"
#include "TestProgramFolder.h"
#include "WmTest.h"

#include "Connection.h"
#include "Errors.h"
#include "Program.h"

#include <QAction>
#include <QBuffer>
#include <QElapsedTimer>
#include <QThread>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <memory>

namespace {

// A work screen that follows the launcher pattern.
class TTestFrm : public SingleChildScreen<TTestFrm> {
public:
    // Static, so it outlives each screen and each test; tests that read it set it to 0 first.
    static inline int closings = 0;
    // Runs from the destructor, so a test can see what is still alive at the moment a screen dies.
    static inline std::function<void()> onDestroy;
    TTestFrm() { setObjectName(QStringLiteral("TestFrm")); }
    ~TTestFrm() override
    {
        if (onDestroy)
            onDestroy();
    }

protected:
    // Only counts. Tests expect 1 after a user close and 0 when the screen dies with the window or
    // at program stop.
    void closeScreen() override { ++closings; }
};

// Closed windows are removed through deleteLater; delivering those events here makes
// subWindowList() and instance() reflect the close before the next check.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The menu rows (they hold one of each visibility rule).
QList<MenuRow> rowsWithLaterItems() { return mainMenuRows(); }

} // namespace

// init and cleanup run around every test, so files written and errors recorded never carry over
// into the next test.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<RecordingUi> rec;

private slots:
    void init()
    {
        folder = std::make_unique<TestProgramFolder>();
        // The default logo, which welcomePanel expects to show at 20 by 10.
        folder->writeLogo();
        rec = std::make_unique<RecordingUi>();
    }
    void cleanup()
    {
        // Cleared before rec and folder go, so a handler that captured a finished test's locals
        // (systemSettingsOpensTheDialog captures a local list) is never called again.
        setModalHandler({});
        rec.reset();
        folder.reset();
    }

    // gds32.dll in the folder selects single-user mode and Streets.txt makes the violations list
    // visible. The trailing space in the single-user text is part of the expected string.
    void startUp_data()
    {
        QTest::addColumn<bool>("gds32");
        QTest::addColumn<bool>("streets");
        QTest::addColumn<QString>("modeText");
        QTest::newRow("multi-user") << false << false << "Multi-User Edition";
        QTest::newRow("single-user") << true << false << "Single-User Edition ";
        QTest::newRow("multi-user with streets") << false << true << "Multi-User Edition";
        QTest::newRow("single-user with streets") << true << true << "Single-User Edition ";
    }
    void startUp()
    {
        QFETCH(bool, gds32);
        QFETCH(bool, streets);
        QFETCH(QString, modeText);
        if (gds32)
            folder->write(QStringLiteral("gds32.dll"));
        if (streets)
            folder->write(QStringLiteral("Streets.txt"), "MAIN ST\n");
        // Written in every row, so only the two optional files differ between rows.
        folder->write(QStringLiteral("Wardmere.ini"), "[DATABASE]\nDBName=x\n");
        TMainForm form(rowsWithLaterItems());
        QCOMPARE(form.SingleUserMode, gds32);
        QCOMPARE(singleUserMode(), gds32);
        QCOMPARE(form.statusPanelText(0), modeText);
        QVERIFY(!form.statusPanelText(1).isEmpty());
        // The third status panel stays empty after start-up in every row.
        QCOMPARE(form.statusPanelText(2), QString());
        // System Settings is shown only in multi-user mode.
        QCOMPARE(form.menuAction(QStringLiteral("SystemSettings"))->isVisible(), !gds32);
        QCOMPARE(form.menuAction(QStringLiteral("ListofAllViolations1"))->isVisible(), streets);
        QVERIFY(form.menuAction(QStringLiteral("SignOff1"))->isVisible());
        QVERIFY(form.menuAction(QStringLiteral("mnuSignOn"))->isEnabled());
        QVERIFY(!form.menuAction(QStringLiteral("Lists1"))->isEnabled()); // work menus wait for a sign-on
        QVERIFY(form.AppUser && !form.AppUser->SignedOn);
        QVERIFY(form.Panel1->isVisibleTo(&form));
        QVERIFY(rec->errors.isEmpty());
        // Creating the file during the run changes nothing.
        if (!streets) {
            folder->write(QStringLiteral("Streets.txt"));
            // Visibility is fixed when the form is built, so a Streets.txt written afterwards
            // leaves the item hidden.
            QVERIFY(!form.menuAction(QStringLiteral("ListofAllViolations1"))->isVisible());
        }
    }

    void programBodyCreatesModulesAfterTheWindow()
    {
        folder->write(QStringLiteral("gds32.dll"));
        // gds32.dll is present, so the program starts in single-user mode and DM1 points at
        // wmmain.gdb inside the folder.
        startProgram();
        QVERIFY(MainForm && DM1 && DM2 && DM3);
        QCOMPARE(DM1->connectString(), folder->file(QStringLiteral("wmmain.gdb"))); // mode known to DM1
        // The modules are created but no connection is made yet; the settings dialog and login
        // dialog hooks are already set.
        QVERIFY(!DM1->dbMain->connected());
        QVERIFY(DM1->showSettingsDialog);
        QVERIFY(DM1->dbMain->loginDialog);
        stopProgram();
        // stopProgram clears all four globals.
        QVERIFY(!MainForm && !DM1 && !DM2 && !DM3);
    }

    void components()
    {
        TMainForm form;
        // The same minimum that windowPosition expects when no size is stored.
        QCOMPARE(form.minimumSize(), QSize(1020, 750));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblPropertyLoadingMessage")),
                 form.lblPropertyLoadingMessage);
        QCOMPARE(form.lblPropertyLoadingMessage->maximumHeight(), 16);
        QCOMPARE(form.lblPropertyLoadingMessage->text(), QString());
        QCOMPARE(form.lblPropertyLoadingMessage->font().family(), QStringLiteral("Georgia"));
        QCOMPARE(form.Panel2->maximumHeight(), 68);
        QCOMPARE(form.Panel2->text(), QStringLiteral("Wardmere Quorvane\u2122 Software"));
        QCOMPARE(form.Panel4->size(), QSize(800, 480));
        QCOMPARE(form.Image1->size(), QSize(369, 353));
        QCOMPARE(form.lblMainFormBottomLabel->maximumHeight(), 13);
        QVERIFY(form.findChild<QMdiArea*>());
        QVERIFY(form.findChild<QStatusBar*>(QStringLiteral("StatusBar1")));
        QVERIFY(form.findChild<QMenuBar*>(QStringLiteral("MainMenu1")));
        // The title begins with six spaces before the product name.
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("      Wardmere Quorvane\u2122 Software")));
        QStringList names;
        for (auto* l : form.Panel4->findChildren<QLabel*>())
            names << l->text();
        // Each product label must appear on Panel4; the failure message names the label that is
        // missing.
        for (const char* n : {"Wardmere Programs", "Wardmere Multi-Housing", "Wardmere Hotel/Motel",
                              "Wardmere Mini-Storage", "Wardmere Business", "Wardmere Condominium",
                              "Wardmere Manufactured Homes", "Wardmere Lifestyle", "Wardmere Platinum"})
            QVERIFY2(names.contains(QString::fromUtf8(n)), n);
        auto* signOn = form.findChild<QMenu*>(QStringLiteral("mnuSignOn"));
        QVERIFY(signOn);
        QCOMPARE(signOn->title(), QStringLiteral("&Sign On"));
        QCOMPARE(form.menuAction(QStringLiteral("SignOff1"))->text(),
                 QStringLiteral("Sign Off and Exit  \"Quorvane\""));
        QCOMPARE(form.menuAction(QStringLiteral("SystemSettings"))->text(),
                 QStringLiteral("System Settings"));
    }

    void windowPosition_data()
    {
        // Settings order is Top, Left, Width, Height while QRect takes x, y, so Top becomes y and
        // Left becomes x: {30, 40, 1100, 800} gives QRect(40, 30, 1100, 800).
        QTest::addColumn<QVariantList>("stored"); // Top, Left, Width, Height; empty: no key
        QTest::addColumn<QRect>("expected");      // x, y, width, height
        QTest::newRow("no key") << QVariantList() << QRect(0, 0, 1020, 750);
        QTest::newRow("stored") << QVariantList{30, 40, 1100, 800} << QRect(40, 30, 1100, 800);
        // A stored width of 800 is raised to the 1020 minimum, while the height of 760 is kept.
        QTest::newRow("width below minimum") << QVariantList{0, 0, 800, 760} << QRect(0, 0, 1020, 760);
        QTest::newRow("height below minimum") << QVariantList{5, 6, 1030, 100} << QRect(6, 5, 1030, 750);
        // Only Width is stored, so position falls back to 0, 0 and height to the 750 minimum.
        QTest::newRow("only Width") << QVariantList{QVariant(), QVariant(), 1200, QVariant()}
                                    << QRect(0, 0, 1200, 750);
    }
    void windowPosition()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QRect, expected);
        {
            // Inside its own block so the QSettings object is destroyed, and its values written,
            // before the form reads them.
            QSettings s(QStringLiteral("Tarnwick"), QStringLiteral("Wardmere"));
            s.beginGroup(QStringLiteral("Quorvane/Screen Location"));
            const char* keys[] = {"Top", "Left", "Width", "Height"};
            for (int i = 0; i < stored.size(); ++i)
                if (stored[i].isValid())
                    s.setValue(QLatin1String(keys[i]), stored[i]);
        }
        {
            // The form is destroyed at the end of this block, which stores its geometry; the moved
            // and resized values are then read back from settings below.
            TMainForm form;
            QCOMPARE(QRect(form.x(), form.y(), form.width(), form.height()), expected);
            form.move(expected.x() + 7, expected.y() + 3);
            form.resize(1111, 777);
        }
        QSettings s(QStringLiteral("Tarnwick"), QStringLiteral("Wardmere"));
        s.beginGroup(QStringLiteral("Quorvane/Screen Location"));
        QCOMPARE(s.value(QStringLiteral("Top")).toInt(), expected.y() + 3);
        QCOMPARE(s.value(QStringLiteral("Left")).toInt(), expected.x() + 7);
        QCOMPARE(s.value(QStringLiteral("Width")).toInt(), 1111);
        QCOMPARE(s.value(QStringLiteral("Height")).toInt(), 777);
    }

    void panel4Centring_data()
    {
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<int>("left");
        // centredLeft gives (clientWidth - 800) / 2 rounded half to even: 1013 gives 106.5, which
        // becomes 106, and 1023 gives 111.5, which becomes 112. Widths below 800 give negative
        // lefts, so 797 gives -1.5, which becomes -2.
        QTest::newRow("1013: 106.5 to even") << 1013 << 106;
        QTest::newRow("1020") << 1020 << 110;
        QTest::newRow("1021: 110.5 to even") << 1021 << 110;
        QTest::newRow("1023: 111.5 to even") << 1023 << 112;
        QTest::newRow("1025: 112.5 to even") << 1025 << 112;
        QTest::newRow("800") << 800 << 0;
        QTest::newRow("799: -0.5 to even") << 799 << 0;
        QTest::newRow("797: -1.5 to even") << 797 << -2;
    }
    void panel4Centring()
    {
        QFETCH(int, clientWidth);
        QFETCH(int, left);
        QCOMPARE(TMainForm::centredLeft(clientWidth, 800), left);
    }

    void panel4FollowsResize()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QTRY_COMPARE is used because the layout only applies the new width once events are
        // processed. At 1221, Panel4 goes to centredLeft(1221, 800), which is 210.5 rounded to
        // 210.
        form.resize(1221, 800);
        QTRY_COMPARE(form.Panel1->width(), 1221);
        QCOMPARE(form.Panel4->x(), TMainForm::centredLeft(1221, 800));
    }

    void welcomePanel()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Image1->pixmap().size(), QSize(20, 10));
        // Hiding the welcome panel leaves the loading message and the bottom label in view.
        form.HideWelcomePanel();
        QVERIFY(!form.Panel1->isVisible());
        QVERIFY(!form.Panel2->isVisible());
        QVERIFY(!form.Image1->isVisible());
        QVERIFY(form.lblPropertyLoadingMessage->isVisible());
        QVERIFY(form.lblMainFormBottomLabel->isVisible());
        folder->writeLogo(30, 40); // a new logo is read at the next show
        form.ShowWelcomePanel();
        QVERIFY(form.Panel1->isVisible());
        QVERIFY(form.Panel2->isVisible());
        QVERIFY(form.Image1->isVisible());
        // The logo is read again on each show, so the 30 by 40 file written above replaces the 20
        // by 10 one.
        QCOMPARE(form.Image1->pixmap().size(), QSize(30, 40));
        // At the minimum size the welcome panel and its caption band are in sight.
        QCOMPARE(form.size(), QSize(1020, 750));
        QStringList outside = screenfit::controlsOutside(&form);
        // The status panels are 125 + 750 + 200 wide: the last one, always
        // empty, is clipped by design.
        outside.removeIf([](const QString& s) { return s.startsWith(QLatin1String("StatusBar1Panel2 ")); });
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    }

    void missingLogoIsReportedAndStartUpGoesOn()
    {
        // With the logo removed and gds32.dll present, exactly one error is expected. It names the
        // full path and ends with a period, and start-up still reaches single-user mode and shows
        // the welcome panel.
        QFile::remove(folder->file(QStringLiteral("wm_logo.bmp")));
        folder->write(QStringLiteral("gds32.dll"));
        TMainForm form;
        QCOMPARE(rec->errors.size(), 1);
        QVERIFY(rec->errors[0].startsWith(QStringLiteral("Cannot open file \"") +
                                          folder->file(QStringLiteral("wm_logo.bmp"))));
        QVERIFY(rec->errors[0].endsWith(QLatin1Char('.')));
        QCOMPARE(form.statusPanelText(0), QStringLiteral("Single-User Edition ")); // earlier steps done
        QVERIFY(form.Panel1->isVisibleTo(&form));
    }

    void statusLine()
    {
        TMainForm form;
        form.setStatusLine(
            QStringLiteral("Please wait while the Property Information is being read in ... "));
        QCOMPARE(form.lblPropertyLoadingMessage->text(),
                 QStringLiteral("Please wait while the Property Information is being read in ... "));
        // An empty string clears the label.
        form.setStatusLine({});
        QCOMPARE(form.lblPropertyLoadingMessage->text(), QString());
    }

    void textWindowsNumbering()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Each Ctrl+N opens a new text window, numbered NONAME1, then NONAME2.
        QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        QStringList titles;
        for (auto* w : form.mdiArea()->subWindowList())
            titles << w->windowTitle();
        QCOMPARE(titles, (QStringList{"NONAME1", "NONAME2"}));
        QVERIFY(form.Panel1->isVisible()); // text windows leave the welcome panel alone
        auto* first = qobject_cast<TMDIChild*>(form.mdiArea()->subWindowList().first());
        QVERIFY(first);
        // A new text window is 290 by 207 and does not wrap lines.
        QCOMPARE(first->size(), QSize(290, 207));
        QCOMPARE(first->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        for (auto* w : form.mdiArea()->subWindowList())
            w->close();
        // Closing the windows alone is not enough: the deferred deletes must run before the list
        // drops to 0.
        flushDeletes();
        QCOMPARE(form.mdiArea()->subWindowList().size(), 0);

        // With a work screen open the first text window gets 2.
        TTestFrm::launch();
        form.FileNew1->trigger();
        // The new text window is last in the list, after the work screen.
        QCOMPARE(form.mdiArea()->subWindowList().last()->windowTitle(), QStringLiteral("NONAME2"));
    }

    void openTextFile()
    {
        TMainForm form;
        folder->write(QStringLiteral("notes.txt"), "line one\nline two\n");
        // The queued name answers the chooser. On the second trigger the queue is empty, which
        // counts as a cancelled chooser.
        rec->files << folder->file(QStringLiteral("notes.txt"));
        form.FileOpen1->trigger();
        auto* child = qobject_cast<TMDIChild*>(form.mdiArea()->subWindowList().value(0));
        QVERIFY(child);
        QCOMPARE(child->windowTitle(), folder->file(QStringLiteral("notes.txt")));
        QCOMPARE(child->Memo1->toPlainText(), QStringLiteral("line one\nline two\n"));
        // Cancelled chooser: nothing opens.
        form.FileOpen1->trigger();
        QCOMPARE(form.mdiArea()->subWindowList().size(), 1);
        // Ctrl+O is bound to FileOpen1.
        QCOMPARE(form.FileOpen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    }

    // Ctrl+O on a pipe or a file too large for the window: refused at once with
    // a message naming it, and no window opens. (A writer turns up on the pipe
    // after 1.5 s, so a read that waits for one ends.)
    void textWindowRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("pipe") << "pipe" << "is not a regular file";
        QTest::newRow("too large") << "large" << "is too large for a text window";
    }
    void textWindowRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString file = folder->file(QStringLiteral("notes.txt"));
        const QByteArray name = QFile::encodeName(file);
        // Stops the writer's retry loop when no reader ever opens the pipe, so join() returns.
        std::atomic<bool> done{false};
        std::thread writer;
        if (kind == QLatin1String("pipe")) {
            // A FIFO takes the file's name, so the program is handed a path that is no regular
            // file.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            writer = std::thread([&] {
                QThread::msleep(1500);
                while (!done) {
                    // A non-blocking open for writing on a FIFO fails while no reader has it open,
                    // so the loop retries every 10 ms. If the program had opened the pipe and
                    // blocked reading, this write would release it after about 1.5 s.
                    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        ::write(fd, "written\n", 8);
                        ::close(fd);
                        return;
                    }
                    QThread::msleep(10);
                }
            });
        } else {
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // The file's length is set one byte past kMaxFileBytes without writing any content.
            QVERIFY(big.resize(TMDIChild::kMaxFileBytes + 1));
        }
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        rec->files << file;
        QElapsedTimer took;
        took.start();
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        // The key press is handled synchronously, so elapsed covers the whole refusal.
        const qint64 elapsed = took.elapsed();
        // Set before the join, so a writer still polling exits.
        done = true;
        if (writer.joinable())
            writer.join();
        // A read that blocked until the writer arrived would take at least 1.5 s, so staying under
        // testbounds::time(1000) shows the refusal came at once.
        QVERIFY2(elapsed < testbounds::time(1000), qPrintable(QString::number(elapsed)));
        QCOMPARE(rec->errors.size(), 1);
        QVERIFY2(rec->errors[0].contains(message) && rec->errors[0].contains(file), qPrintable(rec->errors[0]));
        QCOMPARE(form.mdiArea()->subWindowList().size(), 0);
    }

    // The welcome panel's logo is checked whole, as a chosen one is: pixels
    // missing from the file are reported, not shown.
    void damagedLogoIsReported()
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::green);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QVERIFY(img.save(&buf, "BMP"));
        // Cutting the last 200 bytes keeps the BMP header but loses part of the pixel data.
        folder->write(QStringLiteral("wm_logo.bmp"), bytes.left(bytes.size() - 200));
        TMainForm form;
        QCOMPARE(rec->errors.size(), 1);
        QVERIFY2(rec->errors[0].contains(QStringLiteral("\"wm_logo.bmp\" is damaged")), qPrintable(rec->errors[0]));
        // A damaged logo is reported and no picture is shown.
        QVERIFY(form.Image1->pixmap().isNull());
    }

    // A logo the program declines (wider than any it takes) is told at start,
    // and not again at each screen's close; the panel shows no logo.
    void declinedLogoIsToldOnce()
    {
        // One pixel wider than the 4000 limit named in the expected message.
        QImage wide(4001, 40, QImage::Format_RGB32);
        wide.fill(Qt::green);
        QVERIFY(wide.save(folder->file(QStringLiteral("wm_logo.bmp")), "BMP"));
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Three launch-and-close cycles. Each close must not repeat the message, so the error list
        // still holds exactly one entry afterwards.
        for (int i = 0; i < 3; ++i) {
            TTestFrm* screen = TTestFrm::launch();
            QVERIFY(QTest::qWaitForWindowActive(screen));
            QTest::keyClick(screen, Qt::Key_F4, Qt::ControlModifier); // the window's own Close
            flushDeletes();
            QVERIFY(!TTestFrm::instance());
        }
        QCOMPARE(rec->errors, QStringList{QStringLiteral("The picture \"wm_logo.bmp\" is too large: a logo may be at "
                                                         "most 4000 by 4000 pixels (320 high and 375 wide are shown).")});
        QVERIFY(form.Panel1->isVisible());
        QVERIFY(form.Image1->pixmap().isNull());
    }

    void launcherPattern()
    {
        TMainForm form;
        // Reset because the counter is static and earlier tests change it.
        TTestFrm::closings = 0;
        QVERIFY(!TTestFrm::instance());
        TTestFrm* a = TTestFrm::launch();
        QCOMPARE(TTestFrm::instance(), a);
        // Launching a screen hides the welcome panel and maximizes the screen.
        QVERIFY(!form.Panel1->isVisibleTo(&form));
        QVERIFY(a->isMaximized());
        form.ShowWelcomePanel();
        a->showNormal();
        // A second launch returns the existing instance, hides the welcome panel again and
        // maximizes the screen once more.
        QCOMPARE(TTestFrm::launch(), a); // brought back, not a second one
        QVERIFY(!form.Panel1->isVisibleTo(&form));
        QVERIFY(a->isMaximized());
        QCOMPARE(form.findChildren<TTestFrm*>().size(), 1);
        a->close();
        flushDeletes();
        // A user close runs closeScreen once, clears instance(), and brings the welcome panel
        // back.
        QCOMPARE(TTestFrm::closings, 1);
        QVERIFY(!TTestFrm::instance());
        QVERIFY(form.Panel1->isVisibleTo(&form));
    }

    void screensDieWithTheMainWindow()
    {
        TTestFrm::closings = 0;
        {
            TMainForm form;
            TTestFrm::launch();
            QVERIFY(TTestFrm::instance());
        }
        QVERIFY(!TTestFrm::instance());
        // Screens destroyed together with the main window skip closeScreen.
        QCOMPARE(TTestFrm::closings, 0);
    }

    void stopDestroysScreensBeforeTheModules()
    {
        startProgram();
        TTestFrm::closings = 0;
        TTestFrm::launch();
        bool modulesAlive = false;
        // Records whether the window and modules still exist when the screen is destroyed.
        TTestFrm::onDestroy = [&] { modulesAlive = DM1 && DM2 && DM3 && MainForm; };
        stopProgram();
        // Cleared at once so screens destroyed later never write through this test's reference to
        // modulesAlive.
        TTestFrm::onDestroy = {};
        QVERIFY(modulesAlive);
        QVERIFY(!TTestFrm::instance());
        QCOMPARE(TTestFrm::closings, 0); // no closing work at exit
    }

    void signOffEndsWithoutPrompt()
    {
        // Allocated on the heap so it can be deleted before settings are read; deleting it stores
        // the window's geometry, including Width.
        auto* form = new TMainForm;
        form->show();
        TTestFrm::launch();
        QSignalSpy closed(form, &TMainForm::closed);
        form->menuAction(QStringLiteral("SignOff1"))->trigger();
        QCOMPARE(closed.size(), 1);
        // Sign off closes the window with no prompt, even with a work screen open.
        QVERIFY(rec->prompts.isEmpty());
        delete form;
        QSettings s(QStringLiteral("Tarnwick"), QStringLiteral("Wardmere"));
        QVERIFY(s.contains(QStringLiteral("Quorvane/Screen Location/Width")));
    }

    void closeBoxEndsToo()
    {
        TMainForm form;
        form.show();
        QSignalSpy closed(&form, &TMainForm::closed);
        QVERIFY(form.close());
        QCOMPARE(closed.size(), 1);
        QVERIFY(rec->prompts.isEmpty());
    }

    void systemSettingsOpensTheDialog()
    {
        startProgram();
        QStringList shown;
        setModalHandler([&](QDialog& d) {
            shown << d.objectName() + QLatin1Char('|') + d.windowTitle();
            // Rejecting the dialog lets the test see which dialog opened without changing any
            // setting.
            return int(QDialog::Rejected);
        });
        MainForm->menuAction(QStringLiteral("SystemSettings"))->trigger();
        QCOMPARE(shown, QStringList{"SetupDlg|System Settings"});
        stopProgram();
    }

    void signedOnEnablesWorkMenus()
    {
        QList<MenuRow> rows = rowsWithLaterItems();
        // An extra item that is shown only while signed off, used to check that it hides after
        // sign-on.
        rows.append({MenuRow::Item,
                     QStringLiteral("FileLogon"),
                     QStringLiteral("mnuSignOn"),
                     QStringLiteral("Sign On"),
                     {},
                     MenuShown::WhileSignedOff,
                     MenuEnabled::Yes,
                     {},
                     {}});
        TMainForm form(rows);
        QVERIFY(form.menuAction(QStringLiteral("FileLogon"))->isVisible());
        QVERIFY(!form.menuAction(QStringLiteral("Lists1"))->isEnabled());
        // The flag is set directly, then UpdateMenusForSignOn applies the visibility and enabled
        // rules again.
        form.AppUser->SignedOn = true;
        form.UpdateMenusForSignOn();
        QVERIFY(!form.menuAction(QStringLiteral("FileLogon"))->isVisible());
        QVERIFY(form.menuAction(QStringLiteral("Lists1"))->isEnabled());
        QVERIFY(form.menuAction(QStringLiteral("SystemSettings"))->isEnabled());
    }

    void handlerErrorsReachTheErrorBox()
    {
        QList<MenuRow> rows = mainMenuRows();
        // The item's handler throws AppError. Triggering it twice checks that the first throw
        // leaves the action working, and each throw reaches the error box with a period added.
        rows.append({MenuRow::Item,
                     QStringLiteral("Failing1"),
                     QStringLiteral("mnuSignOn"),
                     QStringLiteral("Fail"),
                     {},
                     MenuShown::Yes,
                     MenuEnabled::Yes,
                     {},
                     [](TMainForm&) { throw AppError(QStringLiteral("Broken")); }});
        TMainForm form(rows);
        form.menuAction(QStringLiteral("Failing1"))->trigger();
        form.menuAction(QStringLiteral("Failing1"))->trigger();
        QCOMPARE(rec->errors, (QStringList{"Broken.", "Broken."}));
    }

    void clearAppUserKeepsDefaults()
    {
        TAppUser u;
        u.SignedOn = true;
        u.UserName = QStringLiteral("ANNA");
        u.UserPassword = QStringLiteral("pw");
        u.AgencyCountry = QStringLiteral("USA");
        u.DefaultCity = QStringLiteral("Springfield");
        u.DefaultState = QStringLiteral("IL");
        u.DefaultZip = QStringLiteral("62701");
        u.SetUserEMail(QStringLiteral("anna@example.org"));
        // ClearAppUser resets sign-on, name, password and country, but keeps the default city,
        // state, zip and e-mail address.
        u.ClearAppUser();
        QVERIFY(!u.SignedOn);
        QCOMPARE(u.UserName, QString());
        QCOMPARE(u.UserPassword, QString());
        QCOMPARE(u.AgencyCountry, QString());
        QCOMPARE(u.DefaultCity, QStringLiteral("Springfield"));
        QCOMPARE(u.DefaultState, QStringLiteral("IL"));
        QCOMPARE(u.DefaultZip, QStringLiteral("62701"));
        QCOMPARE(u.EMailAddress, QStringLiteral("anna@example.org"));
        // shortString cuts a 300-character string to 255.
        QCOMPARE(TAppUser::shortString(QString(300, QLatin1Char('x'))).size(), 255);
    }
};

WM_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
