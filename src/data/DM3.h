#pragma once
// The statements of the schema version check and upgrade (Upgrade.h holds the
// routines; the module keeps them reachable the way the other modules are).
#include "Upgrade.h"

#include <QObject>

class Connection;

class TDM3 : public QObject {
    Q_OBJECT
public:
    explicit TDM3(QObject* parent = nullptr);
    ~TDM3() override;

    // Reads the stored schema version and upgrades an older database.
    void checkDatabaseVersion(Connection& db, const QString& programFolder, const UpgradeHost& host = {})
    {
        CheckDatabaseVersion(db, programFolder, host);
    }
};

extern TDM3* DM3;
