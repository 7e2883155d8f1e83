#pragma once
// Read-only report datasets.
#include <QObject>

class Dataset;

class TDM2 : public QObject {
    Q_OBJECT
public:
    explicit TDM2(QObject* parent = nullptr);
    ~TDM2() override;
};

extern TDM2* DM2;
