/*
 * Builds the report data module on top of DM1: a dataset registry using DM1's main connection with
 * DM1's datasets behind it, filled with every definition from dm2DatasetDefs(). Each typed member
 * pointer is then looked up by its dataset name. The global DM2 names the latest instance and is
 * cleared only by that instance's destructor.
 */
#include "DM2.h"

#include "DM1.h"
#include "DM1Datasets.h"
#include "Dataset.h"

TDM2* DM2 = nullptr;

TDM2::TDM2(QObject* parent) : QObject(parent)
{
    DM2 = this;
    // With no DM1 yet, the registry gets no connection and no parent registry, so DM1 must be
    // created first.
    datasets = new DatasetRegistry(DM1 ? DM1->dbMain : nullptr, this, DM1 ? DM1->datasets : nullptr);
    for (const ModuleDatasetDef& m : dm2DatasetDefs())
        datasets->create(m.def);

    static const QList<QPair<const char*, Dataset* TDM2::*>> members = {
        {"qRptAgency", &TDM2::qRptAgency},
        {"qRptPerson", &TDM2::qRptPerson},
        {"qRptPersonPhone", &TDM2::qRptPersonPhone},
        {"qRptListOfAllProperties", &TDM2::qRptListOfAllProperties},
        {"qRptPropType", &TDM2::qRptPropType},
        {"qRptPropTypeNumberLookup", &TDM2::qRptPropTypeNumberLookup},
        {"qRptArea", &TDM2::qRptArea},
        {"qRptAreaNumberLookup", &TDM2::qRptAreaNumberLookup},
        {"qRptBeat", &TDM2::qRptBeat},
        {"qRptBeatNumberLookup", &TDM2::qRptBeatNumberLookup},
        {"qRptListOfStats2", &TDM2::qRptListOfStats2},
        {"qRptListOfStats", &TDM2::qRptListOfStats},
        {"qRptBeatsInOneArea", &TDM2::qRptBeatsInOneArea},
        {"qRptPhase1Reports", &TDM2::qRptPhase1Reports},
        {"qRptPhase1Reports2", &TDM2::qRptPhase1Reports2},
        {"qRptClasses", &TDM2::qRptClasses},
        {"qRptCptedInspecs", &TDM2::qRptCptedInspecs},
    };
    // Runs only after every dataset has been created, so each name lookup sees the full table.
    for (const auto& [name, member] : members)
        this->*member = datasets->get(QString::fromUtf8(name));
}

TDM2::~TDM2()
{
    // A later instance may already have replaced DM2, and it must not be cleared here.
    if (DM2 == this)
        DM2 = nullptr;
}

Dataset* TDM2::dataset(const QString& name) const { return datasets ? datasets->find(name) : nullptr; }
