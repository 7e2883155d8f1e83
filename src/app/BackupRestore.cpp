#include "BackupRestore.h"

#include "BackupCompletedMssgDlg.h"
#include "BackupSettingsDlg.h"
#include "MainForm.h"

#include "BackupMsgDlg.h"
#include "Connection.h"
#include "DM1.h"
#include "Errors.h"
#include "ModalRunner.h"
#include "OutsideFiles.h"
#include "Program.h"
#include "UiService.h"

#include <QAction>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

QString DateStamp(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

QString backupFileName(const QDate& date) { return QStringLiteral("Wardmere") + DateStamp(date) + QStringLiteral(".gbk"); }

fb::Location serviceLocation(const fb::Location& db, bool singleUser)
{
    fb::Location loc = db;
    if (singleUser)
        loc.host.clear();
    else if (loc.host.isEmpty())
        loc.host = QStringLiteral("localhost"); // a bare path lies on this machine's server
    return loc;
}

namespace {

int lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

bool windowsPath(const QString& path)
{
    return path.contains(QLatin1Char('\\')) || (path.size() > 1 && path.at(1) == QLatin1Char(':'));
}

} // namespace

fb::Location restoreTarget(const QString& backupFile, const fb::Location& service, bool singleUser)
{
    const QFileInfo chosen(backupFile);
    const QString name = chosen.completeBaseName() + QStringLiteral(".gdb");
    fb::Location target = service;
    if (singleUser) {
        target.host.clear();
        target.path = QDir(chosen.absolutePath()).filePath(name);
        return target;
    }
    const int cut = lastSeparator(service.path);
    target.path = (cut < 0 ? QString() : service.path.left(cut + 1)) + name;
    return target;
}

bool sameDatabase(const fb::Location& target, const fb::Location& service)
{
    if (target.host.compare(service.host, Qt::CaseInsensitive) != 0)
        return false;
    if (target.host.isEmpty()) {
        const QFileInfo a(target.path), b(service.path);
        return a.absoluteFilePath() == b.absoluteFilePath() ||
               (a.exists() && a.canonicalFilePath() == b.canonicalFilePath());
    }
    const Qt::CaseSensitivity cs = windowsPath(service.path) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return target.path.compare(service.path, cs) == 0;
}

QString logCaption(const QString& item, const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return item;
    return item + QLatin1Char(' ') + info.lastModified().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
}

} // namespace backup

namespace {

using namespace backup;

const QString kBackupItem = QStringLiteral("BackupDatabase1");
const QString kRestoreItem = QStringLiteral("RestoreDatabase1");

bool g_running = false;

// One backup or restore at a time: both commands are disabled while one runs.
class OneAtATime {
public:
    explicit OneAtATime(TMainForm& form) : form_(form)
    {
        g_running = true;
        setEnabled(false);
    }
    ~OneAtATime()
    {
        setEnabled(true);
        g_running = false;
    }

private:
    TMainForm& form_;
    void setEnabled(bool on)
    {
        for (const QString& name : {kBackupItem, kRestoreItem})
            if (QAction* a = form_.menuAction(name))
                a->setEnabled(on);
    }
};

// A log in the program folder, emptied at the start; every line is written at once.
class Log {
public:
    explicit Log(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(QStringLiteral("Cannot write the log \"%1\". %2")
                               .arg(QDir::toNativeSeparators(path), file_.errorString()));
    }
    void line(const QString& text)
    {
        file_.write(text.toUtf8() + "\r\n");
        file_.flush();
    }

private:
    QFile file_;
};

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")); }

void openLog(const QString& name) { ui().openUrl(QUrl::fromLocalFile(TMainForm::ProgramFolder() + name)); }

// Tells that the operation did not complete and offers its log.
void reportFailure(const QString& what, const QString& message, const QString& logItem, const QString& logName)
{
    const QString text = QStringLiteral("The %1 did not complete.\n\n%2\n\nDo you want to see the \"%3\"?")
                             .arg(what, message.trimmed(), logItem);
    if (ui().ask(text, appTitle(), MsgIcon::Error, Btn::Yes | Btn::No) == Btn::Yes)
        openLog(logName);
}

fb::Location databaseLocation() { return serviceLocation(DM1->dbMain->location, singleUserMode()); }

// A server on this machine writes files this program may reach by the same path.
bool onThisMachine(const fb::Location& where)
{
    const QString host = where.host.section(QLatin1Char('/'), 0, 0).toLower();
    return host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("::1");
}

// Drops the database a failed restore left on the server. A restore cut short
// leaves it shut down, and the server may still be ending the service for a
// moment: it is brought online and the drop tried again for a few seconds.
void dropUnfinished(const fb::Location& target)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            fb::dropDatabase(target);
            return;
        } catch (const DbError&) {
            if (waited.elapsed() > 10000)
                throw;
        }
        try {
            fb::bringOnline(target);
        } catch (const DbError&) {
            // Still held by the ending service: the next round tries again.
        }
        QThread::msleep(200);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Backup files of earlier runs that never completed (the program was ended
// meanwhile) hold the database's data to no purpose.
void removeStaleParts(const QString& folder)
{
    const QStringList parts =
        QDir(folder).entryList({QStringLiteral("Wardmere*.gbk.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : parts)
        QFile::remove(QDir(folder).filePath(name));
}

// Where a restore writes until it is complete. In single-user mode the
// engine writes into a folder of this account's only (the engine gives its
// file to the group), which is renamed into place when whole. A server on this
// machine writes under a name of its own beside the target. A server elsewhere
// cannot rename: it writes under the target's name and refuses one that exists.
class RestoreFiles {
public:
    RestoreFiles(const fb::Location& target, const QString& backupFile) : target_(target), written_(target)
    {
        const QByteArray name = QFile::encodeName(QFileInfo(target.path).fileName());
        if (target.host.isEmpty()) {
            embedded_ = true;
            // The folder found by its bytes, also when its name is not UTF-8.
            folder_ = outsidefiles::nativeName(QFileInfo(backupFile).absolutePath()) + '/';
        } else if (onThisMachine(target) && target.path.startsWith(QLatin1Char('/'))) {
            const QString f = target.path.left(target.path.lastIndexOf(QLatin1Char('/')) + 1);
            folder_ = QFile::encodeName(f);
        }
        if (!folder_.isEmpty())
            targetFile_ = folder_ + name;
        name_ = name;
    }

    // True when something already is at the target (where this machine can see it).
    bool targetTaken() const
    {
        struct stat st {};
        return !targetFile_.isEmpty() && ::lstat(targetFile_.constData(), &st) == 0;
    }

    // Makes the temporary place. Throws AppError when it cannot.
    void prepare()
    {
        if (embedded_) {
            privateFolder_ = outsidefiles::makePrivateFolder(privatePlace() + '.' + name_ + ".part-");
            file_ = privateFolder_ + '/' + name_;
            written_.path = QFile::decodeName(file_);
        } else if (!targetFile_.isEmpty()) {
            const QByteArray unique = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            file_ = folder_ + '.' + name_ + '.' + unique + ".part";
            written_.path = QFile::decodeName(file_);
        }
    }

    const fb::Location& written() const { return written_; }
    // The name for the engine when it is not the written path's UTF-8.
    QByteArray writtenName() const { return embedded_ ? file_ : QByteArray(); }

    // Puts the complete database in place, owner-only. False when a file
    // appeared at the target meanwhile (it is left alone). Throws AppError on
    // another failure.
    bool finish(Log& log)
    {
        if (file_.isEmpty())
            return true; // a server elsewhere wrote the target itself
        if (::chmod(file_.constData(), S_IRUSR | S_IWUSR) != 0)
            log.line(QStringLiteral("The restored database could not be made private to this account here; "
                                    "its folder on the server keeps the server's permissions."));
        const int error = outsidefiles::renameNoReplace(file_, targetFile_);
        if (error == EEXIST)
            return false;
        if (error != 0)
            throw AppError(QStringLiteral("The restored database could not be renamed to \"%1\". %2")
                               .arg(QDir::toNativeSeparators(target_.path),
                                    QString::fromLocal8Bit(std::strerror(error))));
        file_.clear();
        if (!privateFolder_.isEmpty())
            ::rmdir(privateFolder_.constData());
        privateFolder_.clear();
        return true;
    }

    // Removes what this restore wrote and nothing else; on the server through
    // the server. Returns why that failed, or empty.
    QString discard(bool created, Log& log)
    {
        const QString shown = QDir::toNativeSeparators(written_.connectString());
        if (embedded_) {
            ::unlink(file_.constData());
            ::rmdir(privateFolder_.constData());
            return {};
        }
        struct stat st {};
        const bool there = !file_.isEmpty() && ::lstat(file_.constData(), &st) == 0;
        if (!created && !there)
            return {}; // nothing was made (a server elsewhere refused a file that existed)
        try {
            dropUnfinished(written_);
            log.line(QStringLiteral("The unfinished database %1 was removed from the server.").arg(shown));
            return {};
        } catch (...) {
            // A file that never became a database cannot be dropped; under a name of its own it can go.
            if (there && ::unlink(file_.constData()) == 0) {
                log.line(QStringLiteral("The unfinished database %1 was removed from the server.").arg(shown));
                return {};
            }
            const QString why = currentExceptionText();
            log.line(QStringLiteral("The unfinished database %1 could not be removed: %2").arg(shown, why));
            return why;
        }
    }

private:
    fb::Location target_;
    fb::Location written_;
    bool embedded_ = false;
    QByteArray folder_;        // the target's folder, with '/', as the system names it
    QByteArray name_;          // the target's file name
    QByteArray targetFile_;    // empty: the target is on a server elsewhere
    QByteArray privateFolder_; // single-user: the owner-only folder the engine writes in
    QByteArray file_;          // the temporary file, while it exists

    // Where the owner-only folder goes: the target's folder, or, when its name
    // is not UTF-8 (the engine takes only names it can read as text), the
    // nearest folder above it whose name is, on the same file system, so that
    // the finished file can still be renamed into place.
    QByteArray privatePlace() const
    {
        QByteArray place = folder_;
        struct stat target {}, here {};
        ::stat(folder_.constData(), &target);
        while (!QByteArrayView(place).isValidUtf8() && place.size() > 1) {
            place.chop(1);
            place.truncate(place.lastIndexOf('/') + 1);
        }
        if (place != folder_ && (::stat(place.constData(), &here) != 0 || here.st_dev != target.st_dev))
            throw AppError(QStringLiteral("The folder \"%1\" has a name the database engine cannot take. Please "
                                          "move the backup to another folder and restore again.")
                               .arg(QDir::toNativeSeparators(QFile::decodeName(folder_))));
        return place;
    }
};

} // namespace

void Backup1Click(TMainForm& form)
{
    const QString folder = TMainForm::ProgramFolder();
    const struct {
        const char* action;
        const char* item;
        const QString& file;
    } logs[] = {{"RestoreLog1", "Restore Log", kRestoreLog}, {"BackupLog1", "Backup Log", kBackupLog}};
    for (const auto& l : logs) {
        QAction* a = form.menuAction(QLatin1String(l.action));
        if (!a)
            continue;
        const QString path = folder + l.file;
        a->setEnabled(QFileInfo::exists(path));
        a->setText(logCaption(QLatin1String(l.item), path));
    }
}

void BackupDatabase(TMainForm& form)
{
    if (g_running)
        return;
    OneAtATime once(form);
    ProgressWindowScope progress(&form);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // painted before the service starts
    const QString name = backupFileName();
    const QString file = TMainForm::ProgramFolder() + name;
    // Written under a temporary name: a failed run leaves the earlier backup of the day as it was.
    const QString partial = file + QStringLiteral(".part");
    const fb::Location where = databaseLocation();
    Log log(TMainForm::ProgramFolder() + kBackupLog);
    log.line(QStringLiteral("Backup of %1 into %2, started %3")
                 .arg(where.connectString(), QDir::toNativeSeparators(file), now()));
    fb::ServiceOutput output;
    output.line = [&log](const QString& text) { log.line(text); };
    output.tick = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    QString failure;
    try {
        removeStaleParts(TMainForm::ProgramFolder());
        // Owner-only from its first byte: the backup holds everything the database does.
        QFile out;
        outsidefiles::createOwnerOnly(out, partial);
        if (where.host.isEmpty()) {
            out.close(); // the embedded engine writes into it
            fb::backupDatabase(where, partial, output);
        } else {
            // The server streams the backup, so the file lands in this machine's program folder.
            fb::backupDatabaseTo(where, out, output);
            if (!out.flush())
                throw AppError(QStringLiteral("Cannot write \"%1\". %2")
                                   .arg(QDir::toNativeSeparators(partial), out.errorString()));
        }
        out.close();
        if (!outsidefiles::makeOwnerOnly(partial))
            throw AppError(QStringLiteral("Cannot make \"%1\" private to this account.")
                               .arg(QDir::toNativeSeparators(partial)));
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(outsidefiles::nativeName(partial).toStdString()),
                                std::filesystem::path(outsidefiles::nativeName(file).toStdString()), ec);
        if (ec)
            throw AppError(QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                               .arg(QDir::toNativeSeparators(partial), name, QString::fromStdString(ec.message())));
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isEmpty()) {
        QFile::remove(partial);
        log.line(QStringLiteral("The backup failed, %1: %2").arg(now(), failure));
        delete BackupMsgDlg;
        reportFailure(QStringLiteral("backup"), failure, QStringLiteral("Backup Log"), kBackupLog);
        return;
    }
    log.line(QStringLiteral("Backup completed %1: %2 (%3 bytes)")
                 .arg(now(), QDir::toNativeSeparators(file))
                 .arg(QFileInfo(file).size()));
    delete BackupMsgDlg;
    form.LastBackupFileName = name;
    TBackupCompletedMssgDlg done(&form);
    execModal(done);
}

void RestoreDatabase(TMainForm& form)
{
    if (g_running)
        return;
    const QString file =
        ui().chooseOpenFile(QStringLiteral("Open"), TMainForm::ProgramFolder(), QStringLiteral("DB Backup (*.gbk)"));
    if (file.isEmpty())
        return;
    const bool singleUser = singleUserMode();
    const fb::Location database = databaseLocation();
    const fb::Location target = restoreTarget(file, database, singleUser);
    const QString shown = QDir::toNativeSeparators(target.connectString());
    if (sameDatabase(target, database)) {
        ui().message(QStringLiteral("\"%1\" is the database in use. A restore never writes over it: rename the "
                                    "backup file and restore again.")
                         .arg(shown),
                     appTitle(), MsgIcon::Warning);
        return;
    }
    RestoreFiles files(target, file);
    if (files.targetTaken()) {
        ui().message(QStringLiteral("The file \"%1\" already exists. A restore never writes over an existing file: "
                                    "move or rename it, then restore again.")
                         .arg(shown),
                     appTitle(), MsgIcon::Warning);
        return;
    }
    QFile in;
    try {
        outsidefiles::openRegular(in, file);
        files.prepare();
    } catch (const AppError& e) {
        ui().message(e.message(), appTitle(), MsgIcon::Warning);
        return;
    }

    OneAtATime once(form);
    ProgressWindowScope progress(&form);
    bool cancelled = false;
    // The backup file comes from outside: the restore can be stopped.
    progress.window()->offerCancel([&cancelled] { cancelled = true; });
    Log log(TMainForm::ProgramFolder() + kRestoreLog);
    log.line(QStringLiteral("Restore of %1 into %2, started %3").arg(QDir::toNativeSeparators(file), shown, now()));
    fb::ServiceOutput output;
    output.tick = [] { QCoreApplication::processEvents(); };
    output.cancelled = [&cancelled] { return cancelled; };
    bool created = false; // the service made the new database: a failure has to remove it
    output.line = [&log, &created](const QString& text) {
        if (text.contains(QLatin1String("created database")))
            created = true;
        log.line(text);
    };
    QString failure;
    bool taken = false; // a file appeared at the target meanwhile
    try {
        fb::restoreDatabase(in, files.written(), output, files.writtenName());
        taken = !files.finish(log);
    } catch (const fb::Cancelled&) {
        failure = QStringLiteral("The restore was cancelled.");
    } catch (...) {
        failure = currentExceptionText();
    }
    delete BackupMsgDlg;
    if (failure.isEmpty() && !taken) {
        log.line(QStringLiteral("Restore completed %1: %2").arg(now(), shown));
        ui().message(kRestoredText, appTitle(), MsgIcon::Information);
        return;
    }
    if (taken)
        log.line(QStringLiteral("The restore was not kept, %1: the file %2 appeared meanwhile and was left as it is.")
                     .arg(now(), shown));
    else
        log.line(QStringLiteral("The restore failed, %1: %2").arg(now(), failure));
    // Nothing half-written is kept, and only what this restore wrote is removed.
    const QString leftOver = files.discard(created, log);
    if (!leftOver.isEmpty()) {
        ui().message(QStringLiteral("The restore did not complete, and the unfinished database \"%1\" could not be "
                                    "removed from the server:\n\n%2\n\nPlease have it removed there before "
                                    "restoring under the same name.")
                         .arg(QDir::toNativeSeparators(files.written().connectString()), leftOver.trimmed()),
                     appTitle(), MsgIcon::Error);
        return;
    }
    if (taken)
        ui().message(QStringLiteral("The file \"%1\" appeared while the restore ran. It was left as it is, and the "
                                    "restored database was not kept: move or rename that file, then restore again.")
                         .arg(shown),
                     appTitle(), MsgIcon::Warning);
    else if (cancelled)
        ui().message(QStringLiteral("The restore was cancelled; no database was created."), appTitle(),
                     MsgIcon::Information);
    else
        reportFailure(QStringLiteral("restore"), failure, QStringLiteral("Restore Log"), kRestoreLog);
}

void BackupLog1Click(TMainForm&) { openLog(kBackupLog); }

void RestoreLog1Click(TMainForm&) { openLog(kRestoreLog); }

void BackupSettings1Click(TMainForm&)
{
    TBackupSettingsDlg dlg(nullptr);
    execModal(dlg);
}
