#pragma once
// The statements of the schema version check and upgrade.
#include <QObject>

class TDM3 : public QObject {
    Q_OBJECT
public:
    explicit TDM3(QObject* parent = nullptr);
    ~TDM3() override;
};

extern TDM3* DM3;
