#pragma once
// The maker's addresses, in one place for the about box, the support window
// and the help menu.
#include "Program.h"

#include <QString>
#include <QUrl>

namespace maker {
inline QString name() { return QStringLiteral("Tarnwick Software"); }
inline QString webSite() { return QStringLiteral("https://") + QLatin1String(kMakerWebSite); }
inline QString supportMail() { return QStringLiteral("support@tarnwick.example"); }
inline QString supportPhone() { return QLatin1String(kMakerSupportPhone); }
inline QString supportSubject() { return QStringLiteral("Request for Help with Quorvane Software"); }
inline QString remoteMeetingSite() { return QStringLiteral("https://meet.tarnwick.example"); }
// "mailto:" + address + "?subject=" + subject + "&body=", encoded.
QUrl supportMailUrl();
} // namespace maker
