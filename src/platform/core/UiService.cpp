#include "UiService.h"

#include "SmtpMail.h"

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
