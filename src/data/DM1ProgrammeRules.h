#pragma once
// The rules of the shared programme datasets: CPTED inspections and their
// items (completion, check-back and renewal dates), item photos and inspection
// documents, the pre-defined and older CPTED lists, the monthly statistics
// (proposed month, baselines), training classes, agencies and contacts,
// authorizations and access rights.
//
// The data part of every rule always runs; what a rule shows on the CPTED
// lists, agency or training screen goes through the views of ProgrammeViews.h
// and is skipped while that screen does not exist.
#include "RuleSupport.h"

#include <QDate>
#include <QObject>
#include <QString>

class Connection;
class Dataset;
class DatasetRegistry;
struct ModuleDatasetDef;

class TDM1ProgrammeRules : public QObject, public RuleHandlers {
    Q_OBJECT
public:
    explicit TDM1ProgrammeRules(DatasetRegistry& registry, QObject* parent = nullptr);
    ~TDM1ProgrammeRules() override;

    // The month and year of the statistics line current when a new line was
    // started; both 0 when the property had none.
    int LastStatsMonth = 0;
    int LastStatsYear = 0;

    // Binds the handlers named in `defs`; returns the names left unbound.
    QStringList bind(const QList<ModuleDatasetDef>& defs);

    // The month proposed for a new statistics line (Dec -> Jan of the next year;
    // without an earlier line, the month before `today`).
    struct YearMonth {
        int year;
        int month;
    };
    static YearMonth proposedStatsMonth(int lastMonth, int lastYear, const QDate& today);

private:
    void defineHandlers();
    Dataset& ds(const char* name) const;
    QString user() const;

    void inspectionNewRecord(Dataset& q);
    void itemBeforePost(Dataset& q);
    void inspectionCompletion(Dataset& items, const QString& keyColumn);
    void markInspectionOpen(Dataset& inspection);
    void eventsBeforeInsert(Dataset& q);
    void eventsNewRecord(Dataset& q);
    void eventsBeforePost(Dataset& q);
    void attendeesAfterPost(Dataset& q);
    void showAgencyCaptions(Dataset& q);

    DatasetRegistry& reg_;
};

// Stores in class `classId` how many attendees it has (CLASSES_NUM_ATTENDEES),
// as the database counts them; every change of a class's attendees comes here.
void storeAttendeeCount(Connection& db, int classId);

// The programme rules of the current data module; null while none exists.
TDM1ProgrammeRules* dm1ProgrammeRules();

// Creates the programme rules for `registry`, binds them to the events named
// in `defs` and makes them the current ones. Owned by `owner`.
TDM1ProgrammeRules* bindDM1ProgrammeRules(DatasetRegistry& registry, const QList<ModuleDatasetDef>& defs,
                                          QObject* owner);
