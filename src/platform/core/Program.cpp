/*
 * Keeps the program's process-wide facts as file-scope state: a folder override, the single-user
 * flag and the server install roots. Each has a setter and a getter, and the getter falls back to
 * a default while the state is unset. The remaining functions derive paths and texts from this
 * state and from the environment, and start outside programs through the installed UiService.
 */
#include "Program.h"

#include "Errors.h"
#include "UiService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <clocale>
#include <langinfo.h>

namespace {
QString g_programFolder;
bool g_singleUser = false;
QStringList g_roots;

// Appends '/' only when it is missing, so "a/b" and "a/b/" both give "a/b/"; every folder this
// file returns passes through it.
QString withSlash(QString s)
{
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}
} // namespace

QString programFolder()
{
    if (g_programFolder.isEmpty())
        return withSlash(QCoreApplication::applicationDirPath());
    return g_programFolder;
}

void setProgramFolder(const QString& folder)
{
    // An empty folder clears the override, so programFolder() goes back to the executable's
    // folder.
    g_programFolder = folder.isEmpty() ? QString() : withSlash(folder);
}

bool singleUserMode() { return g_singleUser; }

void setSingleUserMode(bool on) { g_singleUser = on; }

void useUtf8FileNames()
{
    // Lower-casing and dropping '-' make "UTF-8", "utf-8" and "UTF8" all compare equal to "utf8";
    // only LC_CTYPE is switched, and other locale categories stay as they were.
    const QByteArray codeset = QByteArray(::nl_langinfo(CODESET)).toLower().replace("-", "");
    if (codeset != "utf8")
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

QString settingsFilePath() { return programFolder() + QStringLiteral("Wardmere.ini"); }

QString defaultServerPassword()
{
    QSettings s(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    return s.value(QStringLiteral("Quorvane/Database/DefaultPassword"), QStringLiteral("tulipvane"))
        .toString();
}

QString tempFolder()
{
    // The first non-empty variable wins: with TEMP unset and TMP set to "/var/x", the result is
    // "/var/x/".
    for (const char* var : {"TEMP", "TMP", "TMPDIR"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return withSlash(v);
    }
    return withSlash(QDir::tempPath());
}

QStringList serverInstallRoots()
{
    if (g_roots.isEmpty())
        return {QStringLiteral("/opt/firebird"), QStringLiteral("/usr")};
    return g_roots;
}

void setServerInstallRoots(const QStringList& roots) { g_roots = roots; }

QString findServerRootFolder()
{
    QString root;
    for (const QString& r : serverInstallRoots()) {
        if (QFileInfo(r).isDir()) {
            root = r;
            break;
        }
    }
    if (root.isEmpty())
        throw AppError(QStringLiteral("Can't find gbak.exe"));
    root = withSlash(root);
    // The first existing root decides: "/usr" becomes "/usr/bin/", while "/usr/local/bin" only
    // gains its slash; the result is cut to at most 255 characters.
    if (!root.contains(QLatin1String("/bin")))
        root += QStringLiteral("bin/");
    return root.left(255);
}

QString commandLineText(const QString& program, const QStringList& args)
{
    QStringList parts{program};
    parts += args;
    return parts.join(QLatin1Char(' '));
}

void runExternalProgram(const QString& program, const QStringList& args)
{
    // An empty caption makes message() use appTitle(), and no icon is shown.
    if (!ui().startDetached(program, args))
        ui().message(commandLineText(program, args) + QStringLiteral(" not found!"), {}, MsgIcon::None);
}
