#include "UiService.h"

#include "SmtpMail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace {
UiService* g_ui = nullptr;
}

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
    QString result = mail::checkMessage(server, message);
    if (!result.isEmpty())
        return result;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = mail::sendBlocking(server, message, cancel); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    return result;
}

void UiService::beginWait(const QString&) {}

void UiService::endWait() {}

UiWait::UiWait(const QString& why, bool on)
{
    const QCoreApplication* app = QCoreApplication::instance();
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
    if (!g_ui)
        throw std::logic_error("no UiService installed");
    return *g_ui;
}

UiService* setUi(UiService* service)
{
    UiService* old = g_ui;
    g_ui = service;
    return old;
}

QString appTitle() { return QStringLiteral("Wardmere \"Quorvane\""); }
