#include "DocumentOpener.h"

#include "UiService.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

const QString kGone = QStringLiteral("File name no longer exists.");
const QString kRefused = QStringLiteral("This file is a program or script and will not be opened.");

// Types the shell would run rather than show.
const char* const kRunnable[] = {
    "application/x-executable",      "application/x-pie-executable", "application/x-sharedlib",
    "application/x-shellscript",     "application/x-desktop",        "application/x-ms-dos-executable",
    "application/x-msdownload",      "application/x-msi",            "application/x-bat",
    "application/x-ms-shortcut",     "application/x-java-archive",   "application/x-perl",
    "application/x-ruby",            "text/x-python",                "text/x-python3",
    "application/javascript",        "text/javascript",              "application/x-mach-binary",
    "application/vnd.microsoft.portable-executable",
};

bool runnable(const QMimeType& type)
{
    for (const char* name : kRunnable)
        if (type.inherits(QLatin1String(name)))
            return true;
    return type.name().contains(QLatin1String("script"));
}

} // namespace

QString DocumentRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        return kGone;
    if (!info.isFile() || info.isExecutable())
        return kRefused;
    QMimeDatabase db;
    // Both the name and the content: a script renamed to ".pdf" is still a script.
    if (runnable(db.mimeTypeForFile(info, QMimeDatabase::MatchContent)) ||
        runnable(db.mimeTypeForFile(info, QMimeDatabase::MatchExtension)))
        return kRefused;
    return {};
}

bool OpenStoredDocument(const QString& path)
{
    const QString refusal = DocumentRefusal(path);
    if (!refusal.isEmpty()) {
        ui().message(refusal, {}, refusal == kGone ? MsgIcon::Information : MsgIcon::Warning);
        return false;
    }
    return ui().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
