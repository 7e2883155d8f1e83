#include "QtUiService.h"

#include "MdiHost.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <csignal>
#include <pthread.h>

namespace {

// What a title bar holds beside its title: the window's icon, three buttons and
// their margins.
constexpr int kTitleBarRoom = 120;

// Over the dialog in front when there is one: the window that was just closed
// may still count as the active one until the window system says otherwise.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

const QList<QPair<int, QMessageBox::StandardButton>>& buttonMap()
{
    static const QList<QPair<int, QMessageBox::StandardButton>> map{
        {Btn::Yes, QMessageBox::Yes},      {Btn::No, QMessageBox::No},
        {Btn::Ok, QMessageBox::Ok},        {Btn::Cancel, QMessageBox::Cancel},
        {Btn::Abort, QMessageBox::Abort},  {Btn::Retry, QMessageBox::Retry},
        {Btn::Ignore, QMessageBox::Ignore}};
    return map;
}

// A short message makes a narrow box, and the window manager then cuts the
// title it draws (in bold, beside an icon and three buttons): the box is made
// wide enough for the whole title.
void fitTitle(QMessageBox& box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const int need = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

int QtUiService::ask(const QString& text, const QString& caption, MsgIcon icon, int buttons)
{
    QMessageBox box(toIcon(icon), caption, text, QMessageBox::NoButton, dialogParent());
    for (const auto& [ours, qt] : buttonMap())
        if (buttons & ours)
            box.addButton(qt);
    if ((buttons & Btn::DefaultNo) && (buttons & Btn::No))
        box.setDefaultButton(QMessageBox::No);
    fitTitle(box);
    const int pressed = box.exec();
    for (const auto& [ours, qt] : buttonMap())
        if (pressed == qt)
            return ours;
    return (buttons & Btn::Cancel) ? Btn::Cancel : (buttons & Btn::No) ? Btn::No : Btn::Ok;
}

void QtUiService::errorBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, appTitle(), text, QMessageBox::Ok, dialogParent());
    fitTitle(box);
    box.exec();
}

QString QtUiService::chooseOpenFile(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
}

QString QtUiService::chooseSaveFile(const QString& caption, const QString& dir, const QString& filter,
                                    const QString& defaultSuffix)
{
    QFileDialog dlg(dialogParent(), caption, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString QtUiService::chooseFolder(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

bool QtUiService::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtUiService::startDetached(const QString& program, const QStringList& args, const QString& workingDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workingDir);
    // The program keeps the stop signals blocked outside its own signal thread;
    // what it starts gets them back.
    process.setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
    });
    return process.startDetached();
}

void QtUiService::beginWait(const QString& why)
{
    if (waits_++ > 0)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // A wait without a reason (work of the program's own) keeps the line as it is.
    reasonShown_ = !why.isEmpty() && mdiHost();
    if (reasonShown_)
        mdiHost()->showWaitReason(why);
}

void QtUiService::endWait()
{
    if (waits_ == 0 || --waits_ > 0)
        return;
    if (MdiHost* host = mdiHost(); host && reasonShown_)
        host->showWaitReason(QString());
    reasonShown_ = false;
    QGuiApplication::restoreOverrideCursor();
}
