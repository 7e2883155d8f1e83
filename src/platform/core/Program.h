#pragma once
// Facts about the running program that every layer may read: its folder (where
// it keeps its settings file, database, logo and logs) and the mode chosen at
// start-up.
#include <QString>
#include <QStringList>

// The executable's folder with a trailing '/'. Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

// True when the embedded engine's marker file lies in the program folder;
// fixed by the main window at start-up.
bool singleUserMode();
void setSingleUserMode(bool on);

// The program names its files in UTF-8, as Qt does in any locale. Under a
// locale of another character set (a C locale) the C library's character type
// becomes UTF-8 too: the database client converts file names by it, and would
// refuse any name that is not plain ASCII. Call before the first database call.
void useUtf8FileNames();

// The settings file: "Wardmere.ini" in the program folder.
QString settingsFilePath();

// The user-scope settings of the program (window position and the like).
inline constexpr const char* kSettingsOrganization = "Tarnwick";
inline constexpr const char* kSettingsApplication = "Wardmere";

// The maker's web site and telephone numbers: the one place the title bar, the
// report footers and the support notices take them from.
inline constexpr const char* kMakerWebSite = "www.tarnwick.example";
inline constexpr const char* kMakerSupportPhone = "(555) 010-0142";
inline constexpr const char* kMakerSalesPhone = "(555) 010-0143";

// The server administrator's default password, used where no other is set.
// A setting ("Quorvane/Database/DefaultPassword" in the program's settings)
// with the installation's default value.
QString defaultServerPassword();

// The temporary folder: $TEMP, else $TMP, else $TMPDIR, else the system's;
// always with a trailing '/'.
QString tempFolder();

// Folders searched in order for the database server's installation.
QStringList serverInstallRoots();
void setServerInstallRoots(const QStringList& roots); // empty list restores the default

// The server's program folder for its backup tool: the first existing install
// root, with a trailing '/', and "bin/" appended unless it contains "/bin".
// Throws AppError("Can't find gbak.exe") when no root exists.
QString findServerRootFolder();

// The backup tool's file name on this platform.
inline QString gbakFileName() { return QStringLiteral("gbak"); }

// "program arg1 arg2", for messages.
QString commandLineText(const QString& program, const QStringList& args);

// Starts a program without waiting for it (argument list, never a shell line);
// when it cannot be started, shows the command line followed by " not found!".
void runExternalProgram(const QString& program, const QStringList& args);
