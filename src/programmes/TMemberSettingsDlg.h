#pragma once
// "Member Settings": the membership of one property (its agency, trainer, type,
// compensation method, rate, dates and comment) on a query of its own. The
// first save of a property's settings creates the membership and points the
// property at it.
#include <QDialog>

class Dataset;
class DbDateEdit;
class QPushButton;
class TLcComboBox;

class TMemberSettingsDlg : public QDialog {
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
    void btnSaveClick();
    void btnCancelClick();

    // The year after `start`, month and day kept; 29 February gives 28 February.
    static QDate expiryFrom(const QDate& start);

protected:
    // Escape is "Exit, Don't Save".
    void reject() override;

private:
    bool newMembership_ = false;
    void rowToCombos();
};
