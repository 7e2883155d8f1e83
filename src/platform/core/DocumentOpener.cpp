#include "DocumentOpener.h"

#include "Errors.h"
#include "UiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

const QString kGone = QStringLiteral("File name no longer exists.");
const QString kRefused = QStringLiteral("This file is a program or script and will not be opened.");
const QString kFolder = QStringLiteral("This is a folder, not a document, and will not be opened.");
const QString kSpecial = QStringLiteral("This is not an ordinary file (a pipe, socket or device) and will not be opened.");

// Entries compared per folder while finding a name again.
constexpr int kMaxEntries = 20000;

// Types the shell would run rather than show.
const char* const kRunnable[] = {
    "application/x-executable",      "application/x-pie-executable", "application/x-sharedlib",
    "application/x-shellscript",     "application/x-desktop",        "application/x-ms-dos-executable",
    "application/x-msdownload",      "application/x-msi",            "application/x-bat",
    "application/x-ms-shortcut",     "application/x-java-archive",   "application/x-perl",
    "application/x-ruby",            "text/x-python",                "text/x-python3",
    "application/javascript",        "text/javascript",              "application/x-mach-binary",
    "application/vnd.microsoft.portable-executable", "application/x-object", "application/x-core",
};

bool runnable(const QMimeType& type)
{
    for (const char* name : kRunnable)
        if (type.inherits(QLatin1String(name)))
            return true;
    return type.name().contains(QLatin1String("script"));
}

bool exists(const QByteArray& local)
{
    struct stat st;
    return ::stat(local.constData(), &st) == 0;
}

// The one entry of `folder` that the program reads as `name`; empty when none or several.
QByteArray findEntry(const QByteArray& folder, const QString& name)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return {};
    QByteArray found;
    int matches = 0;
    int seen = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (++seen > kMaxEntries)
            break;
        const QByteArray raw(e->d_name);
        if (QFile::decodeName(raw) == name && ++matches == 1)
            found = raw;
    }
    ::closedir(dir);
    return matches == 1 ? found : QByteArray();
}

// The start of the file, enough for the content's type.
QByteArray head(const QByteArray& local)
{
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data(16384, Qt::Uninitialized);
    const ssize_t got = ::read(fd, data.data(), size_t(data.size()));
    ::close(fd);
    data.resize(got > 0 ? qsizetype(got) : 0);
    return data;
}

} // namespace

QByteArray LocalDocumentName(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray direct = QFile::encodeName(absolute);
    if (exists(direct))
        return direct;
    // Walk the path, finding each part that does not read back as typed.
    QByteArray local;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QByteArray next = local + '/' + QFile::encodeName(part);
        if (!exists(next)) {
            const QByteArray raw = findEntry(local, part);
            if (raw.isEmpty())
                return {};
            next = local + '/' + raw;
        }
        local = next;
    }
    return exists(local) ? local : QByteArray();
}

QString DocumentRefusal(const QString& path)
{
    const QByteArray local = LocalDocumentName(path);
    if (local.isEmpty())
        return kGone;
    struct stat st;
    if (::stat(local.constData(), &st) != 0)
        return kGone;
    if (S_ISDIR(st.st_mode))
        return kFolder;
    // Never opened for sniffing: a pipe would block the program.
    if (!S_ISREG(st.st_mode))
        return kSpecial;
    QMimeDatabase db;
    const QString name = QFileInfo(path).fileName();
    // Both the name and the content: a script renamed to ".pdf" is still a script.
    if (runnable(db.mimeTypeForData(head(local))) ||
        runnable(db.mimeTypeForFile(name, QMimeDatabase::MatchExtension)))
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
    // The URL from the name's own bytes, so that the program that opens it finds it.
    const QByteArray local = LocalDocumentName(path);
    const QUrl url = QUrl::fromEncoded(QByteArrayLiteral("file://") + local.toPercentEncoding("/"));
    if (!ui().openUrl(url)) {
        ui().errorBox(errorBoxText(QStringLiteral("No program could open the document \"%1\"")
                                       .arg(QDir::toNativeSeparators(path))));
        return false;
    }
    return true;
}
