#pragma once
// The rules of the shared property-file datasets: defaults of new rows, the
// date and user stamps, the bookkeeping of a property's primary address, phone,
// manager, management company and owner and of a person's primary phone, and
// the property screen's labels that follow from them.
//
// The data part of every rule runs whether or not the property screen exists;
// the screen part goes through propertyView() and is skipped while it is null.
#include "RuleLabels.h"
#include "RuleSupport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
class Dataset;
class DatasetRegistry;
struct ModuleDatasetDef;

class TDM1Rules : public QObject, public RuleHandlers {
    Q_OBJECT
public:
    // `registry` holds the shared datasets (by name); the rules live as long as it.
    explicit TDM1Rules(DatasetRegistry& registry, QObject* parent = nullptr);
    ~TDM1Rules() override;

    // The signed-on user: name for the stamps, area for a new property's defaults.
    // Set by whoever owns the signed-on user; unset reads as empty / 0.
    std::function<QString()> userName;
    std::function<int()> userAreaId;
    std::function<QString()> userAreaName;

    // E_TYPE_ID of the current row of qEntity (the title shown on "Other Names").
    int CurrentTitleID = 0;

    // Binds every handler this class knows to the dataset events named in the
    // definitions ("qProperty", "AfterPost", "qPropertyAfterPost"). Returns the
    // handler names that were left unbound (they belong to other rules).
    QStringList bind(const QList<ModuleDatasetDef>& defs);

    // ---- operations also called by the property screen ----
    void ShowAddressCount();
    void ShowPropAddrPrimaryStatus();
    void ShowPropPhonePrimaryStatus();
    void ShowManagerCount() { showRoleCount(labels::Role::Manager); }
    void ShowMgmtCoCount() { showRoleCount(labels::Role::MgmtCo); }
    void ShowOwnerCount() { showRoleCount(labels::Role::Owner); }
    void ShowPrimaryManagerStatus() { showRoleStatus(labels::Role::Manager); }
    void ShowPrimaryMgmtCoStatus() { showRoleStatus(labels::Role::MgmtCo); }
    void ShowPrimaryOwnerStatus() { showRoleStatus(labels::Role::Owner); }
    void ShowEntityPhonePrimaryStatus(labels::Role role);

    void SetPrimaryPropAddress();
    void SetPrimaryAddressPhone();
    void SetPrimaryManager() { setPrimaryRole(labels::Role::Manager); }
    void SetPrimaryMgmtCo() { setPrimaryRole(labels::Role::MgmtCo); }
    void SetPrimaryOwner() { setPrimaryRole(labels::Role::Owner); }
    void SetPrimaryEntityPhone(labels::Role role);
    // After a link of the current property changed its title from `fromType` to
    // `toType`: the primary pointers of both roles follow the rule of an insert
    // or delete (none: empty, one: that one), and never point at someone no
    // longer in the role.
    void linkTitleChanged(int fromType, int toType);

    void showRoleCount(labels::Role role);
    void showRoleStatus(labels::Role role);
    void setPrimaryRole(labels::Role role);

private:
    void defineHandlers();
    Dataset& ds(const char* name) const;
    QString user() const;

    // Rule steps shared by several handlers.
    void propertyNewRecord(Dataset& q);
    void propertyAfterPost(Dataset& q);
    void propertyAfterScroll(Dataset& q);
    void addrAfterPost(Dataset& q);
    void phoneOfRoleNewRecord(labels::Role role, Dataset& q);
    void roleNewRecord(labels::Role role, Dataset& q);
    void roleAfterPost(labels::Role role, Dataset& q);
    void roleAfterDelete(labels::Role role);
    void nameInfoPhoneAfterPost(Dataset& q);
    void nameInfoPhoneAfterDelete(Dataset& q);
    void nameInfoPhoneShowStatus(Dataset& q);
    void setEntityPrimaryPhone(const QVariant& phoneId);
    void photoCount(Dataset& q, const QString& edit);

    DatasetRegistry& reg_;
};

// The rules of the current data module; null while none exists.
TDM1Rules* dm1Rules();

// Creates the rules for `registry`, binds them to the events named in `defs`
// and makes them the current ones. The rules are owned by `owner`.
TDM1Rules* bindDM1Rules(DatasetRegistry& registry, const QList<ModuleDatasetDef>& defs, QObject* owner);
