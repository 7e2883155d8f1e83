// A person at the real program, for the tests that end it while its index
// statistics run goes on: loaded into the program (LD_PRELOAD), it chooses
// "Sign On" once the main window shows, types the user name and password
// (WM_PERSON_USER, WM_PERSON_PASSWORD) into the login dialog and clicks OK,
// then prints "SIGNED ON" once the menu offers "Sign On" no more. With
// WM_PERSON_END_MS it then ends the program as the system does (SIGTERM to the
// process) that many milliseconds later, first printing "ENDING <t>", t the
// monotonic clock's milliseconds (as QElapsedTimer::msecsSinceReference gives them).
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QWidget* shown(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName) && w->isVisible())
            return w;
    return nullptr;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void arrive()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    enum class Step { SignOn, Typing, Waiting };
    auto step = std::make_shared<Step>(Step::SignOn);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [step, timer] {
        QWidget* main = shown("MainForm");
        QAction* logon = main ? main->findChild<QAction*>(QStringLiteral("FileLogon")) : nullptr;
        if (!logon)
            return;
        switch (*step) {
        case Step::SignOn:
            if (logon->isVisible() && logon->isEnabled()) {
                *step = Step::Typing;
                // The dialog's own loop runs it: this timer goes on meanwhile.
                QTimer::singleShot(0, logon, &QAction::trigger);
            }
            break;
        case Step::Typing:
            if (QWidget* dlg = shown("LoginDlg")) {
                auto* user = dlg->findChild<QLineEdit*>(QStringLiteral("edUserName"));
                auto* password = dlg->findChild<QLineEdit*>(QStringLiteral("edPassword"));
                auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttons"));
                if (!user || !password || !buttons)
                    return;
                *step = Step::Waiting;
                typeInto(user, qEnvironmentVariable("WM_PERSON_USER"));
                typeInto(password, qEnvironmentVariable("WM_PERSON_PASSWORD"));
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
            break;
        case Step::Waiting:
            if (!logon->isVisible()) {
                timer->stop();
                say("SIGNED ON");
                bool timed = false;
                const int ms = qEnvironmentVariableIntValue("WM_PERSON_END_MS", &timed);
                if (timed)
                    QTimer::singleShot(ms, [] {
                        QElapsedTimer now;
                        now.start();
                        say(qPrintable(QStringLiteral("ENDING %1").arg(now.msecsSinceReference())));
                        ::kill(::getpid(), SIGTERM);
                    });
            }
            break;
        }
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(arrive)
