#pragma once
// "Individual Agency (with Contact Names)": the partner agencies, each with its
// contact persons and their phone numbers, edited in place on the shared
// datasets. An agency is found by the start of its name or of a contact's last
// name; the list of all agencies opens from here.
#include "ChildScreen.h"

#include <functional>

class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
class DbNavigationBar;
class DbUpdateBar;
class QComboBox;
class QLabel;
class QPushButton;

class TContactFrm : public SingleChildScreen<TContactFrm> {
    Q_OBJECT
public:
    TContactFrm();
    ~TContactFrm() override;

    // "Agency Information"
    DbLineEdit* edGroupName = nullptr;
    DbLineEdit* edGroupAddr1 = nullptr;
    DbLineEdit* edGroupAddr2 = nullptr;
    DbLineEdit* edGroupCity = nullptr;
    QLabel* lblContactAgencyState = nullptr;
    DbLineEdit* edGroupState = nullptr;
    QLabel* lblContactAgencyZip = nullptr;
    DbLineEdit* edGroupZipcode = nullptr;
    QComboBox* cbGroupCountry = nullptr;    // data-aware, free text allowed
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;         // "Search for an Agency or a Person"
    QPushButton* BitBtn3 = nullptr;         // "   List of All Agencies"
    // "Contact Name from this Agency"
    DbLineEdit* edContactSalutation = nullptr;
    DbLineEdit* edContactFirstName = nullptr;
    DbLineEdit* edContactLastName = nullptr;
    DbLookupCombo* lcbContactTitle = nullptr;
    DbLineEdit* edContactEmail1 = nullptr;
    DbLineEdit* edContactEmail2 = nullptr;
    DbMemo* memContactComment = nullptr;
    DbDateEdit* dtContactPh1Date = nullptr;
    DbNavigationBar* nbContact = nullptr;
    DbUpdateBar* ubContact = nullptr;
    // "Phone Numbers for this Contact Name"
    DbGrid* grContactPhones = nullptr;
    DbNavigationBar* nbContactPhones = nullptr;
    DbUpdateBar* ubContactPhones = nullptr;
    // "Summary List of Contact Names from this Agency"
    DbGrid* grContactSummary = nullptr;
    QPushButton* btnClose = nullptr;

    // The state and zip captions by the current agency's country.
    void ApplyCountryWording();
    void BitBtn1Click();
    void BitBtn3Click();
    void btnCloseClick();

    // "   List of All Agencies" opens the list (its library links this one).
    static std::function<void()>& agencyListHook();

private:
    class Labels;
    Labels* labels_ = nullptr;
    QWidget* buildAgencyBox(QWidget* parent);
    QWidget* buildContactBox(QWidget* parent);
    QWidget* buildPhonesBox(QWidget* parent);
    QWidget* buildSummaryBox(QWidget* parent);
};

// The open agency screen; empty while it is closed.
inline constinit TContactFrm*& ContactFrm = TContactFrm::instanceVariable();
