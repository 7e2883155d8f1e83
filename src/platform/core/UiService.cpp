#include "UiService.h"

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
