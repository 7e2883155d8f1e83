/*
 * Builds the "Backup" menu rows. The menu itself uses Always, and its items keep menuItem's
 * default Yes, which the sign-on never touches.
 */
#include "MenuBackup.h"

#include "BackupRestore.h"
#include "MenuHelp.h"

QList<MenuRow> backupMenuRows()
{
    const MenuEnabled A = MenuEnabled::Always;
    // An empty parent puts the menu on the menu bar.
    MenuRow backup = subMenu("Backup1", "", "Backup", MenuShown::Yes, A);
    backup.hint = QStringLiteral("Backup your Database");
    backup.handler = Backup1Click; // opening the menu captions the two logs
    // The remote-meeting item here is hidden; the backup-location item opens the same program
    // folder as the help menu's updates item.
    return {
        backup,
        menuItem("BackupDatabase1", "Backup1", "Backup Database", BackupDatabase),
        menuItem("RestoreDatabase1", "Backup1", "Restore Database", RestoreDatabase),
        menuSeparator("BackupSeparator1", "Backup1"),
        menuItem("BackupLog1", "Backup1", "Backup Log", BackupLog1Click),
        menuItem("RestoreLog1", "Backup1", "Restore Log", RestoreLog1Click),
        menuSeparator("BackupSeparator2", "Backup1"),
        menuItem("BackupSettings1", "Backup1", "Database Backup Settings", BackupSettings1Click),
        menuSeparator("BackupSeparator3", "Backup1"),
        menuItem("RemoteMeeting2", "Backup1", remoteMeetingCaption(), [](TMainForm&) { openRemoteMeeting(); },
                 MenuShown::Hidden),
        menuItem("BackupFileLocationforBackups1", "Backup1", "Location of Your Backup File ",
                 [](TMainForm&) { openProgramFolder(); }),
    };
}
