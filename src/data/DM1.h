#pragma once
// The shared data module: the one connection dbMain, the one auto-commit
// transaction trMain, the connection settings, and (later) the shared datasets
// that every screen reads and edits.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
class Dataset;
class DatasetRegistry;
class Transaction;

class TDM1 : public QObject {
    Q_OBJECT
public:
    // Creation loads the connection settings (an error there is shown and the
    // module is created all the same). Nothing connects.
    explicit TDM1(QObject* parent = nullptr);
    ~TDM1() override;

    // ---- connection (dbMain), transaction (trMain) and their settings ----
    Connection* dbMain = nullptr;
    Transaction* trMain = nullptr;
    QString GbakLocation;

    // Shows the "System Settings" dialog modally; set by the application.
    // Called before a connect when the settings file is missing.
    std::function<void()> showSettingsDialog;
    // The schema version check and upgrade, run after each connect.
    std::function<void()> CheckDatabaseVersion;

    // Single-user mode: the program folder's database as "sysdba". Otherwise the
    // settings file: DBName, Username, LoginPrompt (true when missing),
    // GbakLocation, and Password only when LoginPrompt is false.
    void LoadConnectionSettings();
    // Writes DBName, Username and GbakLocation (never LoginPrompt); Password
    // only when the file's LoginPrompt is false and the user typed it for the
    // file (`passwordTyped`); with LoginPrompt missing or true it is removed.
    void SaveConnectionSettings(bool passwordTyped = false);
    // Writes `gbakLocation` alone (the backup settings change nothing else),
    // and only once the file is written takes it as GbakLocation.
    void SaveBackupSettings(const QString& gbakLocation);

    // The connect string of dbMain ("server:path" or "path").
    QString connectString() const;
    void setConnectString(const QString& dbName);

    static QString GetTempFolder();
    // Starts a program without waiting; "<command line> not found!" when it cannot.
    static void RunExternalProgram(const QString& program, const QStringList& args);

    // The connect events of dbMain.
    void dbMainBeforeConnect();
    void dbMainAfterConnect();

    // ---- shared datasets (created from the module's table of definitions) ----
    // Owns the datasets; finds them by dataset or data source name ("dsProperty").
    DatasetRegistry* datasets = nullptr;
    // By dataset or data source name, without regard to case; null when none.
    Dataset* dataset(const QString& name) const;
    // Creates every shared dataset on dbMain (called once by the constructor).
    void createSharedDatasets();

    // property and its details
    Dataset* qProperty = nullptr;
    Dataset* qPropAddr = nullptr;
    Dataset* qPropPhone = nullptr;
    Dataset* qAccessCode = nullptr;
    Dataset* qEvents = nullptr;
    Dataset* qPropNotes = nullptr;
    Dataset* qPropertyDoc = nullptr;
    Dataset* qAPhotoProp = nullptr;
    Dataset* qAPhotoLarge = nullptr;
    Dataset* qAuthorizations = nullptr;
    Dataset* qGetPhoneInfoToCopy = nullptr;
    Dataset* qInsertPhoneInfoToCopy = nullptr;
    Dataset* qELink = nullptr;
    // people of a property
    Dataset* qEntity = nullptr;
    Dataset* qEntity_Simple = nullptr;
    Dataset* qNameInfoPhone = nullptr;
    Dataset* qInFullNameInfoPersonTitle = nullptr;
    Dataset* qAPhotoPerson = nullptr;
    Dataset* qNewMgr = nullptr;
    Dataset* qNewMgmtCo = nullptr;
    Dataset* qNewOwner = nullptr;
    Dataset* qNewMgrPhone = nullptr;
    Dataset* qNewMgmtCoPhone = nullptr;
    Dataset* IB_Query2 = nullptr;
    Dataset* qNewOwnerPhone = nullptr;
    Dataset* qAPhotoMgr = nullptr;
    Dataset* qAPhotoMgmtCo = nullptr;
    Dataset* qAPhotoOwner = nullptr;
    Dataset* qGetEntityPrimaryPhoneID = nullptr;
    // lookups of the property
    Dataset* qPropType = nullptr;
    Dataset* qBeat = nullptr;
    Dataset* qActivityStatus = nullptr;
    Dataset* qSignsPosted = nullptr;
    Dataset* qArea = nullptr;
    Dataset* qPropArea = nullptr;
    Dataset* qPropBeat = nullptr;
    // CPTED inspections and check lists
    Dataset* qCptedInspecs = nullptr;
    Dataset* qDBUsers = nullptr;
    Dataset* qCptedItems = nullptr;
    Dataset* qAPhotoCpted = nullptr;
    Dataset* qCptedDoc = nullptr;
    Dataset* qPrimaryCatgs = nullptr;
    Dataset* qPrimaryItems = nullptr;
    Dataset* qDefaultGroups = nullptr;
    Dataset* qDefaultCatgs = nullptr;
    Dataset* qDefaultItems = nullptr;
    Dataset* qSimpleCptedGroups = nullptr;
    Dataset* qSimpleCptedCatgs = nullptr;
    Dataset* qSimpleCptedItems = nullptr;
    Dataset* qNewCptedItems = nullptr;
    Dataset* qNewDefaultItems = nullptr;
    // agencies and contacts
    Dataset* qGroupNames = nullptr;
    Dataset* qContact = nullptr;
    Dataset* qContactPhones = nullptr;
    Dataset* qContactTypes = nullptr;
    // training classes
    Dataset* qClasses = nullptr;
    Dataset* qDBUsersInClasses = nullptr;
    Dataset* qAttendees = nullptr;
    // users, areas and settings
    Dataset* qAuthUsers = nullptr;
    Dataset* qAuthUserLevels = nullptr;
    Dataset* qAccessRights = nullptr;
    Dataset* qNewAuthUsers = nullptr;
    Dataset* qLookupAreaIDForThisUser = nullptr;
    Dataset* qLookupAreaNameForThisUser = nullptr;
    Dataset* qGetDBUserID = nullptr;
    Dataset* qDBUsersInNotes = nullptr;
    Dataset* qDefaultSettings = nullptr;
    Dataset* qUsers = nullptr;
    // searches
    Dataset* qFindProp = nullptr;
    Dataset* qFindGroup = nullptr;
    Dataset* qFindLastName = nullptr;
    Dataset* qFindContactName = nullptr;
    Dataset* qFindPropInfo = nullptr;
    // scratch queries
    Dataset* IB_Query1 = nullptr;
    Dataset* qTemp = nullptr;
};

// The global instance; set while the module exists.
extern TDM1* DM1;
