#pragma once
// The maker's addresses, in one place for the about box, the support window
// and the help menu.
#include <QString>
#include <QUrl>

namespace maker {
inline QString name() { return QStringLiteral("Tarnwick Software"); }
inline QString webSite() { return QStringLiteral("https://www.tarnwick.com"); }
inline QString supportMail() { return QStringLiteral("support@tarnwick.com"); }
inline QString supportPhone() { return QStringLiteral("(800) 555-0142"); }
inline QString supportSubject() { return QStringLiteral("Request for Help with Quorvane Software"); }
inline QString remoteMeetingSite() { return QStringLiteral("https://meet.tarnwick.com"); }
// "mailto:" + address + "?subject=" + subject + "&body=", encoded.
QUrl supportMailUrl();
} // namespace maker
