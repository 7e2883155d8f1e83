#include "MenuBackup.h"

#include "BackupRestore.h"
#include "MainForm.h"

#include "UiService.h"

#include <QUrl>

QList<MenuRow> backupMenuRows()
{
    using K = MenuRow::Kind;
    const QString menu = QStringLiteral("Backup1");
    const auto item = [&menu](const char* name, const char* caption, MenuShown shown,
                              std::function<void(TMainForm&)> handler) {
        return MenuRow{K::Item, QLatin1String(name), menu, QLatin1String(caption), {}, shown, MenuEnabled::Yes,
                       {}, std::move(handler)};
    };
    const auto separator = [&menu](const char* name) {
        return MenuRow{K::Separator, QLatin1String(name), menu, {}, {}, MenuShown::Yes, MenuEnabled::Yes, {}, {}};
    };
    return {
        // Opening the menu refreshes the captions of the two logs.
        {K::Menu, menu, {}, QStringLiteral("Backup"), {}, MenuShown::Yes, MenuEnabled::Always,
         QStringLiteral("Backup your Database"), [](TMainForm& f) { Backup1Click(f); }},
        item("BackupDatabase1", "Backup Database", MenuShown::Yes, BackupDatabase),
        item("RestoreDatabase1", "Restore Database", MenuShown::Yes, RestoreDatabase),
        separator("N_BackupLogs"),
        item("BackupLog1", "Backup Log", MenuShown::Yes, BackupLog1Click),
        item("RestoreLog1", "Restore Log", MenuShown::Yes, RestoreLog1Click),
        separator("N_BackupSettings"),
        item("BackupSettings1", "Database Backup Settings", MenuShown::Yes, BackupSettings1Click),
        item("RemoteSupport1", "Remote Support Meeting", MenuShown::Hidden,
             [](TMainForm&) { ui().openUrl(QUrl(QString::fromLatin1(kRemoteMeetingUrl))); }),
        separator("N_BackupLocation"),
        item("BackupFileLocationforBackups1", "Location of Your Backup File ", MenuShown::Yes,
             BackupFileLocationforBackups1Click),
    };
}
