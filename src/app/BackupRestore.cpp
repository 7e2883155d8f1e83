#include "BackupRestore.h"

#include "BackupCompletedMssgDlg.h"
#include "BackupFiles.h"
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
#include "Waiting.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>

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
    const fb::Location where = databaseLocation();
    Log log(TMainForm::ProgramFolder() + kBackupLog);
    log.line(QStringLiteral("Backup of %1 into %2, started %3")
                 .arg(where.connectString(), QDir::toNativeSeparators(file), now()));
    fb::ServiceOutput output;
    output.line = [&log](const QString& text) { log.line(text); };
    // The windows are painted meanwhile; the program's end stops it.
    output.tick = [] { waiting::tick(); };
    QString failure;
    try {
        for (const QString& left :
             backupfiles::removeLeftovers(outsidefiles::nativeName(TMainForm::ProgramFolder())))
            log.line(QStringLiteral("Removed \"%1\", left by a backup or restore that did not finish.").arg(left));
        // Written under a temporary name of this run's own: a failed run leaves
        // the earlier backup of the day as it was, and another program's backup
        // in this folder meanwhile is not disturbed.
        outsidefiles::BackupPart(file).writeFrom(where, output);
    } catch (const waiting::Ended&) {
        log.line(QStringLiteral("The backup was stopped %1: the program is ending.").arg(now()));
        delete BackupMsgDlg;
        throw;
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isEmpty()) {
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
    backupfiles::RestorePlace place(target, database, file);
    if (place.targetTaken()) {
        ui().message(QStringLiteral("The file \"%1\" already exists. A restore never writes over an existing file: "
                                    "move or rename it, then restore again.")
                         .arg(shown),
                     appTitle(), MsgIcon::Warning);
        return;
    }
    QFile in;
    QStringList notes; // for the log, once it is open
    const auto note = [&notes](const QString& text) { notes << text; };
    try {
        outsidefiles::openRegular(in, file);
        place.prepare(note);
    } catch (const AppError& e) {
        ui().message(e.message(), appTitle(), MsgIcon::Warning);
        return; // what the place made goes with it
    }

    OneAtATime once(form);
    ProgressWindowScope progress(&form);
    bool cancelled = false;
    // The backup file comes from outside: the restore can be stopped.
    progress.window()->offerCancel([&cancelled] { cancelled = true; });
    Log log(TMainForm::ProgramFolder() + kRestoreLog);
    const auto logLine = [&log](const QString& text) { log.line(text); };
    log.line(QStringLiteral("Restore of %1 into %2, started %3").arg(QDir::toNativeSeparators(file), shown, now()));
    for (const QString& text : std::as_const(notes))
        log.line(text);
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
    try {
        fb::restoreDatabase(in, place.written(), output, place.writtenName());
    } catch (const fb::Cancelled&) {
        failure = QStringLiteral("The restore was cancelled.");
    } catch (...) {
        failure = currentExceptionText();
    }
    if (failure.isEmpty()) {
        // The server finished the database: whatever happens now, it is kept.
        QString why;
        const auto placed = place.finish(&why, logLine);
        delete BackupMsgDlg;
        if (placed == backupfiles::RestorePlace::Placed::Yes) {
            log.line(QStringLiteral("Restore completed %1: %2").arg(now(), shown));
            ui().message(kRestoredText, appTitle(), MsgIcon::Information);
            return;
        }
        const QString kept = place.keptAt();
        if (placed == backupfiles::RestorePlace::Placed::TargetTaken) {
            log.line(QStringLiteral("The restore completed %1, but the file %2 appeared meanwhile and was left as it "
                                    "is; the restored database is kept as %3.")
                         .arg(now(), shown, kept));
            ui().message(QStringLiteral("The file \"%1\" appeared while the restore ran. It was left as it is, and "
                                        "the restored database is kept as \"%2\": move or rename that file, then "
                                        "give the restored database its name.")
                             .arg(shown, kept),
                         appTitle(), MsgIcon::Warning);
        } else {
            log.line(QStringLiteral("The restore completed %1, but the restored database could not be renamed to "
                                    "%2 (%3); it is kept as %4.")
                         .arg(now(), shown, why, kept));
            ui().message(QStringLiteral("The restore completed, but the restored database could not be renamed to "
                                        "\"%1\" (%2). It is kept as \"%3\"; please rename it there.")
                             .arg(shown, why, kept),
                         appTitle(), MsgIcon::Warning);
        }
        return;
    }
    delete BackupMsgDlg;
    log.line(QStringLiteral("The restore failed, %1: %2").arg(now(), failure));
    // Nothing half-written is kept, and only what this restore wrote is removed.
    const QString leftOver = place.discard(created, logLine);
    if (!leftOver.isEmpty()) {
        ui().message(QStringLiteral("The restore did not complete, and the unfinished database \"%1\" could not be "
                                    "removed from the server:\n\n%2\n\nPlease have it removed there before "
                                    "restoring under the same name.")
                         .arg(QDir::toNativeSeparators(place.written().connectString()), leftOver.trimmed()),
                     appTitle(), MsgIcon::Error);
        return;
    }
    if (cancelled)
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
