#include "MenuBackup.h"

#include "MenuHelp.h"

QList<MenuRow> backupMenuRows()
{
    const MenuEnabled A = MenuEnabled::Always;
    MenuRow backup = subMenu("Backup1", "", "Backup", MenuShown::Yes, A);
    backup.hint = QStringLiteral("Backup your Database");
    return {
        backup,
        menuItem("BackupDatabase1", "Backup1", "Backup Database", notBuiltHere("Backup Database")),
        menuItem("RestoreDatabase1", "Backup1", "Restore Database", notBuiltHere("Restore Database")),
        menuSeparator("BackupSeparator1", "Backup1"),
        menuItem("BackupLog1", "Backup1", "Backup Log", notBuiltHere("Backup Log")),
        menuItem("RestoreLog1", "Backup1", "Restore Log", notBuiltHere("Restore Log")),
        menuSeparator("BackupSeparator2", "Backup1"),
        menuItem("BackupSettings1", "Backup1", "Database Backup Settings", notBuiltHere("Database Backup Settings")),
        menuSeparator("BackupSeparator3", "Backup1"),
        menuItem("RemoteMeeting2", "Backup1", remoteMeetingCaption(), [](TMainForm&) { openRemoteMeeting(); },
                 MenuShown::Hidden),
        menuItem("BackupFileLocationforBackups1", "Backup1", "Location of Your Backup File ",
                 [](TMainForm&) { openProgramFolder(); }),
    };
}
