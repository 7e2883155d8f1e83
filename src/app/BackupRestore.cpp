/*
 * Runs the backup and restore commands of the main form and keeps their logs in the program
 * folder. A backup writes a dated file through BackupPart and sends the service's output to the
 * backup log. A restore first rejects the database in use or an existing target. It then reads the
 * backup with its check, claims a temporary place through RestorePlace and verifies the file
 * before the service runs. Afterwards it checks the row counts, then either puts the database in
 * place or discards what was written. OneAtATime and g_running allow one operation at a time.
 */
#include "BackupRestore.h"

#include "BackupCompletedMssgDlg.h"
#include "BackupFiles.h"
#include "BackupSettingsDlg.h"
#include "MainForm.h"

#include "BackupCheck.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>
#include <optional>
#include <sys/stat.h>

namespace backup {

// Eight digits, year first, with no separators.
QString DateStamp(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// One name per day: two backups made on the same day get the same name.
QString backupFileName(const QDate& date) { return QStringLiteral("Wardmere") + DateStamp(date) + QStringLiteral(".gbk"); }

// Single-user drops the host so the engine opens the file itself. Otherwise an empty host becomes
// localhost so that the service reaches this machine's server.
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

// Either slash counts, since a server path may be in Windows form; the result is -1 when there is
// neither.
int lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// For example, "C:/db/a.gdb" and "db\a.gdb" count as Windows paths, while "/srv/a.gdb" does not.
bool windowsPath(const QString& path)
{
    return path.contains(QLatin1Char('\\')) || (path.size() > 1 && path.at(1) == QLatin1Char(':'));
}

} // namespace

// completeBaseName keeps all but the last suffix, so "a.b.gbk" gives "a.b.gdb". Single-user puts
// the target beside the backup file. With a server it goes into the folder of the database in use
// as the server names it, or stands bare when that path has no separator.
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

// Hosts must match ignoring case. Local paths are compared as absolute paths, and then canonically
// when the target exists, so a link to the database in use is caught. Server paths are compared as
// text, ignoring case for Windows-style paths.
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

// The caption gains the log's last-modified time only when the log exists; otherwise it is the
// bare item.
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

// Set by OneAtATime and checked first by both commands, so a second request made while one runs
// returns without doing anything.
bool g_running = false;

// One backup or restore at a time: both commands are disabled while one runs.
class OneAtATime {
public:
    explicit OneAtATime(TMainForm& form) : form_(form)
    {
        g_running = true;
        setEnabled(false);
    }
    // Re-enables both commands and clears the flag on every exit from the command, including
    // exceptions.
    ~OneAtATime()
    {
        setEnabled(true);
        g_running = false;
    }

private:
    TMainForm& form_;
    // Commands missing from the menu are skipped.
    void setEnabled(bool on)
    {
        for (const QString& name : {kBackupItem, kRestoreItem})
            if (QAction* a = form_.menuAction(name))
                a->setEnabled(on);
    }
};

// A log in the program folder. Each run adds its lines at the end, each line
// written whole at once: two programs backing up from one folder never write
// over each other's lines. A log grown past kMaxLogBytes is moved aside to
// "<log>.old" (replacing the one before) by the run that finds it so; a program
// still writing in it goes on there.
class Log {
public:
    // 8 shifted left by 20 is 8,388,608 bytes.
    static constexpr qint64 kMaxLogBytes = 8 << 20;

    explicit Log(const QString& path) : file_(path)
    {
        open();
        struct stat opened {};
        struct stat named {};
        const QByteArray name = QFile::encodeName(path);
        // The open file and the name are matched by inode and device before renaming, so a log
        // that another run has already moved aside is not moved again.
        if (::fstat(file_.handle(), &opened) == 0 && opened.st_size > kMaxLogBytes &&
            ::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev && ::rename(name.constData(), (name + ".old").constData()) == 0) {
            // Reopened after the rename so that this run writes to a new log under the original
            // name.
            file_.close();
            open();
        }
    }
    void line(const QString& text)
    {
        // Lines end in CR LF. Append mode with no buffering sends each line to the end of the file
        // in one write.
        file_.write(text.toUtf8() + "\r\n");
        file_.flush();
    }

private:
    QFile file_;

    void open()
    {
        // A log that cannot be opened throws, so no run proceeds without its log.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw AppError(QStringLiteral("Cannot write the log \"%1\". %2")
                               .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
    }
};

// Month first, 24-hour clock, to the second.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")); }

void openLog(const QString& name) { ui().openUrl(QUrl::fromLocalFile(TMainForm::ProgramFolder() + name)); }

// Tells that the operation did not complete and offers its log.
void reportFailure(const QString& what, const QString& message, const QString& logItem, const QString& logName)
{
    // The message is trimmed so that the blank lines around it stay single.
    const QString text = QStringLiteral("The %1 did not complete.\n\n%2\n\nDo you want to see the \"%3\"?")
                             .arg(what, message.trimmed(), logItem);
    // Only Yes opens the log.
    if (ui().ask(text, appTitle(), MsgIcon::Error, Btn::Yes | Btn::No) == Btn::Yes)
        openLog(logName);
}

// The open database as the service should reach it in the current mode.
fb::Location databaseLocation() { return serviceLocation(DM1->dbMain->location, singleUserMode()); }

// The folder keeps its trailing '/' and is in the system's bytes. It is empty when the name has no
// '/'.
QByteArray folderOf(const QString& file)
{
    const QByteArray name = outsidefiles::nativeName(file);
    return name.left(name.lastIndexOf('/') + 1);
}

QString damagedText(const QString& file)
{
    return QStringLiteral(
               "The backup file \"%1\" is damaged: it is no longer as this program wrote it (it differs "
               "from its check, \"%2\"). It was not restored; please restore another backup.")
        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(outsidefiles::checkFileName(file)));
}

// Why the database a restore finished is not whole, or empty when it is: the
// backup changed while it was read, or a table holds fewer rows than the backup
// (by its check, or by the restore's own output).
QString notWhole(const fb::Location& restored, const QString& file,
                 const std::optional<outsidefiles::BackupCheck>& check, outsidefiles::Digest& streamed,
                 QMap<QString, qint64> expected, const std::function<void(const QString&)>& log)
{
    // A digest of what the restore read that differs from the check's means the file changed after
    // it was verified. This is tested before any rows are counted.
    if (check && streamed.result() != check->digest)
        return QStringLiteral("The backup file \"%1\" changed while it was restored.")
            .arg(QDir::toNativeSeparators(file));
    // The check's counts are merged with those parsed from the service output, keeping the larger
    // per table; for example, 120 from the output and 125 from the check expects 125.
    if (check)
        for (auto it = check->rows.cbegin(); it != check->rows.cend(); ++it)
            expected[it.key()] = std::max(expected.value(it.key()), it.value());
    QMap<QString, qint64> counted;
    // A failed count becomes a reason for failure, so an unchecked database is discarded rather
    // than kept.
    try {
        counted = outsidefiles::countRows(restored, expected.keys());
    } catch (const AppError& e) {
        return QStringLiteral("The restored database could not be checked. %1").arg(e.message());
    }
    const QStringList missing = outsidefiles::missingRows(expected, counted);
    if (missing.isEmpty()) {
        log(QStringLiteral("Every table holds the rows of the backup (%1 tables counted).")
                .arg(counted.size()));
        return {};
    }
    return QStringLiteral(
               "The restored database would not be whole, so it was not kept. Tables with rows "
               "missing:\n\n%1\n\nThe backup file \"%2\" may be damaged; please restore another backup.")
        .arg(missing.join(QLatin1Char('\n')), QDir::toNativeSeparators(file));
}

// The service found a database at the target, where this program cannot look.
QString takenOnTheServerText(const fb::Location& target)
{
    const QString shown = QDir::toNativeSeparators(target.connectString());
    bool shutDown = false;
    // A header the server cannot read leaves shutDown false, so the general existing-file message
    // is given.
    try {
        shutDown = fb::headerShutdown(target) != fb::Shutdown::Online;
    } catch (const DbError&) {
        // Not a database the server can read: told as any file.
    }
    if (shutDown)
        return QStringLiteral(
                   "The server already has a database \"%1\", shut down: most likely one left by a "
                   "restore that did not finish, which is not whole. A restore never writes over a "
                   "database: have that file removed on the server, then restore again.")
            .arg(shown);
    return QStringLiteral(
               "The server already has a file \"%1\". A restore never writes over an existing file: "
               "have it moved or renamed on the server, or rename the backup file, then restore again.")
        .arg(shown);
}

} // namespace

// Refreshes the two log commands: each is enabled only when its log exists, and its caption
// carries the log's last change time.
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
    // The commands are disabled before the progress window exists, so on return the window goes
    // first and the commands are re-enabled last.
    OneAtATime once(form);
    ProgressWindowScope progress(&form);
    waiting::paint(); // painted before the service starts
    const QString name = backupFileName();
    const QString file = TMainForm::ProgramFolder() + name;
    const fb::Location where = databaseLocation();
    // Opened outside the try: a log that cannot be written throws out of the command before the
    // service starts.
    Log log(TMainForm::ProgramFolder() + kBackupLog);
    log.line(QStringLiteral("Backup of %1 into %2, started %3")
                 .arg(where.connectString(), QDir::toNativeSeparators(file), now()));
    fb::ServiceOutput output;
    // Every line of service output goes straight to the log as it arrives.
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
        // The program's end is logged and rethrown rather than reported to the user.
        log.line(QStringLiteral("The backup was stopped %1: the program is ending.").arg(now()));
        // BackupMsgDlg is deleted on every path before any message box is shown.
        delete BackupMsgDlg;
        throw;
    } catch (...) {
        // Any other exception becomes text here, while it is still the current exception.
        failure = currentExceptionText();
    }
    if (!failure.isEmpty()) {
        log.line(QStringLiteral("The backup failed, %1: %2").arg(now(), failure));
        delete BackupMsgDlg;
        reportFailure(QStringLiteral("backup"), failure, QStringLiteral("Backup Log"), kBackupLog);
        return;
    }
    // The size logged is the file's size at its final name.
    log.line(QStringLiteral("Backup completed %1: %2 (%3 bytes)")
                 .arg(now(), QDir::toNativeSeparators(file))
                 .arg(QFileInfo(file).size()));
    delete BackupMsgDlg;
    // Set before the dialog is built, because its constructor reads it.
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
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    const bool singleUser = singleUserMode();
    const fb::Location database = databaseLocation();
    const fb::Location target = restoreTarget(file, database, singleUser);
    const QString shown = QDir::toNativeSeparators(target.connectString());
    // The database in use is never a restore target. This is checked before RestorePlace is built,
    // so nothing has been made yet.
    if (sameDatabase(target, database)) {
        ui().message(QStringLiteral("\"%1\" is the database in use. A restore never writes over it: rename the "
                                    "backup file and restore again.")
                         .arg(shown),
                     appTitle(), MsgIcon::Warning);
        return;
    }
    // Built before the early returns below, so its destructor removes whatever prepare made on
    // each of them.
    backupfiles::RestorePlace place(target, database, file);
    // This only sees targets this machine can look at. A target taken on another server shows up
    // later as the service's error.
    if (place.targetTaken()) {
        ui().message(QStringLiteral("The file \"%1\" already exists. A restore never writes over an existing file: "
                                    "move or rename it, then restore again.")
                         .arg(shown),
                     appTitle(), MsgIcon::Warning);
        return;
    }
    QFile in;
    outsidefiles::CheckFound check;
    QStringList notes; // for the log, once it is open
    // prepare's notes are held here because the log opens only after the checks that may still
    // return.
    const auto note = [&notes](const QString& text) { notes << text; };
    try {
        {
            // The backup and its check are read as a pair: a backup put in
            // place meanwhile comes with its own check.
            const outsidefiles::FolderLock reading(folderOf(file), false);
            outsidefiles::openRegular(in, file);
            check = outsidefiles::readCheck(file);
        }
        // prepare removes leftovers and claims the temporary place. Its AppError, like one from
        // opening or reading the check, ends the restore with a warning.
        place.prepare(note);
    } catch (const AppError& e) {
        ui().message(e.message(), appTitle(), MsgIcon::Warning);
        return; // what the place made goes with it
    }

    // From here on both commands stay disabled until the restore returns or throws.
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
    // Any note the check reading produced is logged.
    if (!check.note.isEmpty())
        log.line(check.note);
    // Without a check the backup is restored unverified. With one, the whole file is digested and
    // compared before the service starts.
    if (check.check) {
        bool same = false;
        try {
            // Each tick lets the progress window take a Cancel click, and the next tick then
            // throws Cancelled out of matches.
            same = outsidefiles::matches(in, *check.check, [&cancelled] {
                waiting::tickCancellable();
                if (cancelled)
                    throw fb::Cancelled();
            });
        } catch (const waiting::Ended&) {
            log.line(QStringLiteral("The restore was stopped %1: the program is ending.").arg(now()));
            delete BackupMsgDlg;
            throw;
        } catch (const fb::Cancelled&) {
            delete BackupMsgDlg;
            // Nothing has been written yet, so nothing needs discarding.
            ui().message(QStringLiteral("The restore was cancelled; no database was created."), appTitle(),
                         MsgIcon::Information);
            return;
        } catch (const AppError& e) {
            log.line(QStringLiteral("The restore failed, %1: %2").arg(now(), e.message()));
            delete BackupMsgDlg;
            reportFailure(QStringLiteral("restore"), e.message(), QStringLiteral("Restore Log"), kRestoreLog);
            return;
        }
        // A file that differs from its check is never handed to the service.
        if (!same) {
            const QString text = damagedText(file);
            log.line(QStringLiteral("Not restored, %1: %2").arg(now(), text));
            delete BackupMsgDlg;
            ui().message(text, appTitle(), MsgIcon::Warning);
            return;
        }
        log.line(QStringLiteral("The backup file is as this program wrote it: it matches its check."));
    }
    fb::ServiceOutput output;
    // The windows are painted, Cancel is taken, and the program's end stops it.
    output.tick = [] { waiting::tickCancellable(); };
    output.cancelled = [&cancelled] { return cancelled; };
    bool created = false; // the service made the new database: a failure has to remove it
    outsidefiles::TableRows restoredRows;
    // Each output line may mark the database as created, is parsed for per-table row counts, and
    // is logged, in that order.
    output.line = [&log, &created, &restoredRows](const QString& text) {
        if (text.contains(QLatin1String("created database")))
            created = true;
        restoredRows.line(text);
        log.line(text);
    };
    QString failure;
    bool targetTaken = false;
    bool ended = false;
    outsidefiles::Digest streamed;
    try {
        // Every byte the service reads passes through the digest, so the file as restored can be
        // compared with its check afterwards.
        const auto reader = outsidefiles::digestingReader(in, streamed);
        fb::restoreDatabase(*reader, place.written(), output, place.writtenName());
        if (check.check) {
            // Read in 1 MiB chunks until read returns empty at the end of the file.
            while (!reader->read(1 << 20).isEmpty()) {
                // The rest of the file, which the service did not ask for, is digested too.
            }
        }
    } catch (const fb::Cancelled&) {
        failure = QStringLiteral("The restore was cancelled.");
    } catch (const waiting::Ended&) {
        ended = true;
        failure = QStringLiteral("The restore was stopped: the program is ending.");
    } catch (const DbError& e) {
        // Remembered so that, after the discard, the server's taken target gets its own message
        // instead of the log offer.
        targetTaken = fb::isRestoreTargetTaken(e);
        failure = e.message();
    } catch (...) {
        failure = currentExceptionText();
    }
    // Only a restore the service finished is checked. A reason from notWhole turns the run into a
    // failure.
    if (failure.isEmpty())
        failure = notWhole(place.written(), file, check.check, streamed, restoredRows.rows(), logLine);
    if (failure.isEmpty()) {
        // The server finished the database: whatever happens now, it is kept.
        QString why;
        // From here the restored database is never removed: finish either places it or keeps it
        // where it was written.
        const auto placed = place.finish(&why, logLine);
        delete BackupMsgDlg;
        if (placed == backupfiles::RestorePlace::Placed::Yes) {
            log.line(QStringLiteral("Restore completed %1: %2").arg(now(), shown));
            ui().message(kRestoredText, appTitle(), MsgIcon::Information);
            return;
        }
        // keptAt is filled by finish only when the database was not placed.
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
    // The program's end is rethrown only after the discard, so the cleanup still runs.
    if (ended)
        throw waiting::Ended();
    if (targetTaken) {
        ui().message(takenOnTheServerText(place.written()), appTitle(), MsgIcon::Warning);
        return;
    }
    // The discard kept the lock file in this case, so a later restore in that folder tries the
    // removal again.
    if (!leftOver.isEmpty()) {
        ui().message(QStringLiteral("The restore did not complete, and the unfinished database \"%1\" could not be "
                                    "removed from the server:\n\n%2\n\nPlease have it removed there before "
                                    "restoring under the same name.")
                         .arg(QDir::toNativeSeparators(place.written().connectString()), leftOver.trimmed()),
                     appTitle(), MsgIcon::Error);
        return;
    }
    // A cancel that cleaned up fully is told as such, with no log offer.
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
    // The settings dialog has no parent window and runs modally.
    TBackupSettingsDlg dlg(nullptr);
    execModal(dlg);
}
