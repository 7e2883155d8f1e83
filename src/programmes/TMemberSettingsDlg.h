#pragma once
// "Member Settings": the membership of one property (its agency, trainer, type,
// compensation method, rate, dates and comment) on a query of its own. The
// first save of a property's settings creates the membership and points the
// property at it.
#include "Leaving.h"

#include <QDate>

class Dataset;
class DbDateEdit;
class QPushButton;
class TLcComboBox;

class TMemberSettingsDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TMemberSettingsDlg(QWidget* parent = nullptr);

    // Starts a new membership of the property (every key, the rate and the
    // balances 0, no comment); nothing is stored before "Exit, Save".
    void NewMembership(int propertyId);
    // Opens the membership `membershipId`.
    void OpenMembership(int membershipId);

    void LoadMembershipTypes();
    void LoadTrainers();
    void LoadCompensationTypes();
    void LoadMemberAgencies();

    bool Loading = false;

    Dataset* qMembership = nullptr;
    TLcComboBox* cbMemberAgenciesNames = nullptr;
    TLcComboBox* cbTrainerFullnames = nullptr;
    TLcComboBox* cbMembershipType = nullptr;
    TLcComboBox* cbCompensationTypes = nullptr;
    DbDateEdit* edStartDate = nullptr;
    DbDateEdit* edExpireDate = nullptr;
    QPushButton* btnEditMemberAgencies = nullptr;
    QPushButton* btnEditTrainers = nullptr;
    QPushButton* btnEditMembershipTypes = nullptr;
    QPushButton* btnEditCompensationTypes = nullptr; // not shown
    QPushButton* btnCalcExpirationDate = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnCalcExpirationDateClick();

    // The year after `start`, month and day kept; 29 February gives 28 February.
    static QDate expiryFrom(const QDate& start);

protected:
    // "Exit, Save": the row is posted and, the first time, the property points
    // at the new membership.
    void saveStep() override;

private:
    bool newMembership_ = false;
    void rowToCombos();
};
