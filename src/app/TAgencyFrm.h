#pragma once
// "Your Agency Information": the agency row that report headers print, and the
// logo shown on the welcome panel.
#include "ChildScreen.h"

class Dataset;
class DbLineEdit;
class DbUpdateBar;
class QComboBox;
class QLabel;
class QPushButton;

class TAgencyFrm : public SingleChildScreen<TAgencyFrm> {
    Q_OBJECT
public:
    TAgencyFrm();

    // The screen's own query on the agency table.
    Dataset* qAgency = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    QPushButton* btnExit = nullptr;
    DbLineEdit* edAgencyName = nullptr;
    DbLineEdit* edAgencyContact = nullptr;
    DbLineEdit* edAgencyPhone1 = nullptr;
    DbLineEdit* edAgencyAddr1 = nullptr;
    DbLineEdit* edAgencyPhone2 = nullptr;
    DbLineEdit* edAgencyAddr2 = nullptr;
    DbLineEdit* edAgencyEmail = nullptr;
    DbLineEdit* edAgencyCity = nullptr;
    QLabel* lblAgencyState = nullptr;
    DbLineEdit* edAgencyState = nullptr;
    QLabel* lblAgencyZip = nullptr;
    DbLineEdit* edAgencyZip = nullptr;
    QComboBox* cbAgencyCountry = nullptr; // data-aware, free text allowed
    QLabel* Image1 = nullptr;             // 375 by 320, picture centred and cut
    QPushButton* btnNewLogo = nullptr;    // "Locate and Insert New Logo"

    // The countries offered, in order.
    static QStringList countries();
    // "Locate and Insert New Logo".
    void btnNewLogoClick();
    // The state and zip captions by the agency's country.
    void setCountryLabels(const QString& country);

protected:
    void closeScreen() override;

private:
    void loadLogo();
};

// The open agency screen; empty while it is closed.
inline constinit TAgencyFrm*& AgencyFrm = TAgencyFrm::instanceVariable();
