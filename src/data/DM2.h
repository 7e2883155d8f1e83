#pragma once
// Read-only report datasets (the agency row of every report header among them),
// on the shared connection. Names of the shared module's datasets (a master such
// as "DM1.dsProperty") resolve through DM1.
#include <QObject>
#include <QString>

class Dataset;
class DatasetRegistry;

class TDM2 : public QObject {
    Q_OBJECT
public:
    // Created after DM1, whose connection and datasets it uses.
    explicit TDM2(QObject* parent = nullptr);
    ~TDM2() override;

    // Owns the report datasets; finds them by dataset or data source name.
    DatasetRegistry* datasets = nullptr;
    Dataset* dataset(const QString& name) const;

    Dataset* qRptAgency = nullptr;
    Dataset* qRptPerson = nullptr;
    Dataset* qRptPersonPhone = nullptr;
    Dataset* qRptListOfAllProperties = nullptr;
    Dataset* qRptPropType = nullptr;
    Dataset* qRptPropTypeNumberLookup = nullptr;
    Dataset* qRptArea = nullptr;
    Dataset* qRptAreaNumberLookup = nullptr;
    Dataset* qRptBeat = nullptr;
    Dataset* qRptBeatNumberLookup = nullptr;
    Dataset* qRptListOfStats2 = nullptr;
    Dataset* qRptListOfStats = nullptr;
    Dataset* qRptBeatsInOneArea = nullptr;
    Dataset* qRptPhase1Reports = nullptr;
    Dataset* qRptPhase1Reports2 = nullptr;
    Dataset* qRptClasses = nullptr;
    Dataset* qRptCptedInspecs = nullptr;
};

extern TDM2* DM2;
