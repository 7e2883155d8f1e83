/*
 * Builds and opens the links the shell handles: an address map, a web address or file, and a new
 * mail message. Each value put into a query is percent-encoded and the link is then parsed
 * strictly. A link that fails to parse is not opened, or is refused with a message. The map host
 * comes from a user setting with a built-in default.
 */
#include "WebLinks.h"

#include "UiService.h"

#include <QSettings>

namespace {

QSettings settings() { return QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Wardmere")); }

const QString kMapHostKey = QStringLiteral("WebMap/Host");

QByteArray enc(const QString& v) { return QUrl::toPercentEncoding(v); }

} // namespace

QString mapHost()
{
    QString host = settings().value(kMapHostKey).toString().trimmed();
    if (host.isEmpty())
        host = QString::fromLatin1(kDefaultMapHost);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

void setMapHost(const QString& host)
{
    QSettings s = settings();
    // Blank or spaces-only text removes the setting, so mapHost falls back to the default.
    if (host.trimmed().isEmpty())
        s.remove(kMapHostKey);
    else
        s.setValue(kMapHostKey, host.trimmed());
}

QUrl mapLink(const QString& address, const QString& city, const QString& state, const QString& country)
{
    QByteArray link = mapHost().toUtf8();
    link += "/maps/map.adp?";
    link += "country=" + enc(country);
    link += "&countryid=" + enc(country);
    link += "&addtohistory=&searchtype=address&cat=";
    link += "&address=" + enc(address);
    link += "&city=" + enc(city);
    link += "&state=" + enc(state);
    link += "&search=Get%20Map";
    // Strict parsing makes a malformed host setting give an invalid link, which ShowMapForAddress
    // leaves unopened.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

void ShowMapForAddress(const QString& address, const QString& city, const QString& state,
                       const QString& country)
{
    const QUrl url = mapLink(address, city, state, country);
    if (url.isValid())
        ui().openUrl(url);
}

void OpenUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // "C:\..." has a one-letter "scheme": a path, not a link.
    const QUrl asLink(t, QUrl::StrictMode);
    // A text such as "notes.txt" has no scheme and is also opened as a local file.
    const bool link = asLink.isValid() && asLink.scheme().size() > 1;
    ui().openUrl(link ? asLink : QUrl::fromLocalFile(t));
}

QUrl webAddressUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Without "://" the text is a host and path ("www.example.org/rentals").
    const QUrl url(t.contains(QLatin1String("://")) ? t : QStringLiteral("http://") + t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

void OpenWebAddress(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    const QUrl url = webAddressUrl(text);
    if (!url.isValid()) {
        ui().message(
            QStringLiteral("\"%1\" is not a web address (http or https), so it was not opened.").arg(text),
            {}, MsgIcon::Warning);
        return;
    }
    ui().openUrl(url);
}

QUrl mailtoLink(const QString& address, const QString& subject)
{
    QByteArray link = "mailto:";
    link += QUrl::toPercentEncoding(address, "@,");
    link += "?subject=" + enc(subject);
    link += "&body=";
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

void StartEmail(const QString& address, const QString& subject)
{
    // Only an exactly empty address is refused; an address of spaces is passed to the mail
    // program.
    if (address.isEmpty()) {
        ui().errorBox(QStringLiteral("Cannot send to a blank address!"));
        return;
    }
    ui().openUrl(mailtoLink(address, subject));
}
