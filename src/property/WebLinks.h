#pragma once
// Links the property and people pages open through the shell: the web map of an
// address, a web address or document, and a new e-mail message.
//
// Every value put into a link is percent-encoded, so an address or subject can
// never add keys of its own to the query.
#include <QString>
#include <QUrl>

// Scheme and host of the web-map service: the setting "WebMap/Host" (organisation
// "Tarnwick", application "Wardmere"), or kDefaultMapHost when it is not set.
inline constexpr const char* kDefaultMapHost = "https://www.mapquest.com";
QString mapHost();
void setMapHost(const QString& host); // empty removes the setting

// The web-map link of an address; `country` is the agency's country.
QUrl mapLink(const QString& address, const QString& city, const QString& state, const QString& country);
// Opens the map of an address in the browser.
void ShowMapForAddress(const QString& address, const QString& city, const QString& state,
                       const QString& country);

// Asks the shell to open a web address, a file or a folder; failures are not
// reported. A text without a scheme is a local path.
void OpenUrl(const QString& text);

// A web address typed by the user as an http or https link: an address without
// a scheme ("www.example.org") is taken as http. Invalid for anything else.
QUrl webAddressUrl(const QString& text);
// Opens a property's web site; anything but an http or https address is refused
// with a message and nothing is opened.
void OpenWebAddress(const QString& text);

// "mailto:" + address + "?subject=" + subject + "&body=", values percent-encoded.
QUrl mailtoLink(const QString& address, const QString& subject);
// Opens the mail program on a new message; an empty address gives the error box
// "Cannot send to a blank address!" and nothing else.
void StartEmail(const QString& address, const QString& subject);
