#pragma once
// The shared data module: the one connection and the shared datasets that every
// screen reads and edits.
#include <QObject>
#include <QString>

class Connection;
class Dataset;

class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject* parent = nullptr);
    ~TDM1() override;

    // ---- connection (dbMain) and its settings ----
    Connection* dbMain = nullptr;

    // ---- shared datasets (created from the module's table of definitions) ----
};

// The global instance; set while the module exists.
extern TDM1* DM1;
