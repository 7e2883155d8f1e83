/*
 * Holds the one installed UiService and builds its dialog helpers on ask(): message and the two
 * confirms differ only in their buttons, and an empty caption falls back to appTitle(). sendMail
 * runs the send on a worker thread while the calling thread keeps the wait window ticking. UiWait
 * brackets work with beginWait and endWait, and only on the main thread.
 */
#include "UiService.h"

#include "SmtpMail.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include <memory>
#include <stdexcept>

namespace {
UiService* g_ui = nullptr;
// How often a send's progress window is painted and its Cancel looked at.
constexpr int kMailTickMs = 25;
} // namespace

UiService::~UiService() = default;

void UiService::message(const QString& text, const QString& caption, MsgIcon icon)
{
    ask(text, caption.isEmpty() ? appTitle() : caption, icon, Btn::Ok);
}

bool UiService::confirmYesNo(const QString& text, const QString& caption, MsgIcon icon)
{
    return ask(text, caption.isEmpty() ? appTitle() : caption, icon, Btn::Yes | Btn::No) == Btn::Yes;
}

bool UiService::confirmOkCancel(const QString& text, const QString& caption, MsgIcon icon)
{
    return ask(text, caption.isEmpty() ? appTitle() : caption, icon, Btn::Ok | Btn::Cancel) == Btn::Ok;
}

QString UiService::sendMail(const MailMessage& message, const std::atomic<bool>* cancel)
{
    const MailServer server = mail::server();
    // Checked here first, so a refused message returns without starting a thread.
    QString result = mail::checkMessage(server, message);
    if (!result.isEmpty())
        return result;
    // The relay is waited for through the program's one way to wait: the
    // progress window's Cancel is the only input, and the program's end stops
    // the send at once.
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    // The worker writes result, and the caller reads it only after wait(), which orders the two.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        result = mail::sendBlocking(server, message, &stop);
        done = true;
    }));
    worker->start();
    try {
        // Each tick passes the caller's cancel on to stop, which the CancelWatch in sendBlocking
        // polls.
        while (!done) {
            waiting::tickCancellable();
            if (cancel && *cancel)
                stop = true;
            if (!done)
                waiting::pause(kMailTickMs);
        }
    } catch (...) {
        // Whatever the tick throws, the send is stopped and the thread joined before the exception
        // goes on, so the lambda's references never outlive this frame.
        stop = true;
        worker->wait();
        throw;
    }
    worker->wait();
    return result;
}

void UiService::beginWait(const QString&) {}

void UiService::endWait() {}

UiWait::UiWait(const QString& why, bool on)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Does nothing when on is false, with no service or application installed, or off the main
    // thread; service_ then stays null, so the destructor does nothing either.
    if (!on || !g_ui || !app || QThread::currentThread() != app->thread())
        return;
    service_ = g_ui;
    service_->beginWait(why);
}

UiWait::~UiWait()
{
    if (service_)
        service_->endWait();
}

UiService& ui()
{
    // Calling ui() before setUi has installed a service is a logic_error.
    if (!g_ui)
        throw std::logic_error("no UiService installed");
    return *g_ui;
}

UiService* setUi(UiService* service)
{
    // Returns the previous service so a caller can put it back; passing null uninstalls the
    // current one.
    UiService* old = g_ui;
    g_ui = service;
    return old;
}

QString appTitle() { return QStringLiteral("Wardmere \"Quorvane\""); }
