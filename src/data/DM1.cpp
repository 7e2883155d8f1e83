#include "DM1.h"

#include "Connection.h"
#include "DM1Datasets.h"
#include "DM1ProgrammeRules.h"
#include "DM1Rules.h"
#include "ColourScheme.h"
#include "Errors.h"
#include "IniFile.h"
#include "OutsideFiles.h"
#include "Program.h"
#include "Transaction.h"


TDM1* DM1 = nullptr;

namespace {
const QString kDatabase = QStringLiteral("DATABASE");
const QString kBackup = QStringLiteral("BACKUP");
} // namespace

TDM1::TDM1(QObject* parent) : QObject(parent)
{
    DM1 = this;
    dbMain = new Connection(QStringLiteral("dbMain"), this);
    createSharedDatasets();
    bindDM1Rules(*datasets, dm1DatasetDefs(), this);
    bindDM1ProgrammeRules(*datasets, dm1DatasetDefs(), this);
    dbMain->location.user = QStringLiteral("SYSDBA");
    dbMain->location.password = defaultServerPassword();
    dbMain->loginPrompt = false;
    dbMain->beforeConnect = [this](Connection&) { dbMainBeforeConnect(); };
    dbMain->afterConnect = [this](Connection&) { dbMainAfterConnect(); };
    trMain = new Transaction(dbMain, this);
    guarded([this] { LoadConnectionSettings(); });
}

TDM1::~TDM1()
{
    if (DM1 == this)
        DM1 = nullptr;
}

QString TDM1::connectString() const { return dbMain->location.connectString(); }

void TDM1::setConnectString(const QString& dbName)
{
    const fb::Location split = fb::Location::fromDbName(dbName);
    dbMain->location.host = split.host;
    dbMain->location.path = split.path;
}

void TDM1::LoadConnectionSettings()
{
    if (singleUserMode()) {
        setConnectString(programFolder() + QStringLiteral("wmmain.gdb"));
        dbMain->location.user = QStringLiteral("sysdba");
        return;
    }
    const IniFile ini(settingsFilePath());
    ini.requireReadable(); // nothing taken from a file read in part or not at all
    setConnectString(ini.readString(kDatabase, QStringLiteral("DBName")));
    dbMain->location.user = ini.readString(kDatabase, QStringLiteral("Username"));
    dbMain->loginPrompt = ini.readBool(kDatabase, QStringLiteral("LoginPrompt"), true);
    GbakLocation = ini.readString(kBackup, QStringLiteral("GbakLocation"));
    if (!dbMain->loginPrompt)
        dbMain->location.password = ini.readString(kDatabase, QStringLiteral("Password"));
}

void TDM1::SaveConnectionSettings(bool passwordTyped)
{
    IniFile ini(settingsFilePath());
    ini.writeString(kDatabase, QStringLiteral("DBName"), connectString());
    ini.writeString(kDatabase, QStringLiteral("Username"), dbMain->location.user);
    // The password is kept in the file only where it is read from there (the
    // login prompt off), and only as typed for it: a password typed at the
    // prompt, or the server's default one, never lands in the file.
    const QString password = QStringLiteral("Password");
    if (ini.readBool(kDatabase, QStringLiteral("LoginPrompt"), true))
        ini.deleteKey(kDatabase, password);
    else if (passwordTyped)
        ini.writeString(kDatabase, password, dbMain->location.password);
    ini.writeString(kBackup, QStringLiteral("GbakLocation"), GbakLocation);
    ini.save();
}

void TDM1::SaveBackupSettings(const QString& gbakLocation)
{
    IniFile ini(settingsFilePath());
    ini.writeString(kBackup, QStringLiteral("GbakLocation"), gbakLocation);
    ini.save();
    GbakLocation = gbakLocation;
}

QString TDM1::GetTempFolder() { return tempFolder(); }

void TDM1::RunExternalProgram(const QString& program, const QStringList& args)
{
    runExternalProgram(program, args);
}

void TDM1::dbMainBeforeConnect()
{
    // A name that is there but cannot be read (a dangling link, a folder) is
    // refused by the load, as at start-up, rather than taken for a missing file.
    if (outsidefiles::entryExists(settingsFilePath()))
        LoadConnectionSettings();
    else if (showSettingsDialog)
        showSettingsDialog();
}

void TDM1::dbMainAfterConnect()
{
    if (CheckDatabaseVersion)
        CheckDatabaseVersion();
    ColourScheme::instance().setDeleting(QColor(0, 0, 255));
}
