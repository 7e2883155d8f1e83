#pragma once
// The people pages of the property screen: the three role pages "Manager",
// "Mgmt Co" and "Owner" and the page "Other Names", one configured class. Each
// shows a person of the current property with the person's phones and photos.
#include "RuleLabels.h"

#include <QWidget>

class Dataset;
class DbLookupCombo;
class QPushButton;

// What makes one people page: its datasets, role and texts.
struct PeoplePageConfig {
    const char* page;          // object name of the page
    int typeId;                // E_TYPE_ID of the role; 0 for "Other Names"
    labels::Role role;         // the role (unused for "Other Names")
    const char* persons;       // DM1 datasets
    const char* phones;
    const char* photos;
    const char* titleQuery;    // the screen's read-only title query; empty for "Other Names"
    const char* primaryColumn; // PROPERTY column of the primary person; empty for "Other Names"
    const char* primaryText;   // status label text after "Set as Primary"
    const char* tabKey;        // "ManagerTab", ... in button names
    const char* word;          // "Mgr", ... in control names
    const char* stateLabel;
    const char* zipLabel;
    const char* countLabel;
    const char* statusLabel;
    const char* phoneLabel;
    const char* photoCount;
    const char* phoneBars[2];  // update and navigation bar of the phones
    const char* phoneCaption;  // phone number column caption
    // buttons: object name and caption
    const char* addPerson[2];
    const char* addPhone[2];
    const char* setPrimary;    // object name of the person box's "Set as Primary"; empty: none
    const char* setPrimaryPhone;
    const char* copyAddress[2];
    const char* copyPhones;    // empty: none
    const char* copyPerson;    // empty: none
    const char* showMap;
    const char* addPhotos[2];
};

// The four configurations, by page name ("NewMgrTab", "NewMgmtCoTab",
// "NewOwnerTab", "NameInfoTab"); null for any other name.
const PeoplePageConfig* peoplePageConfig(const QString& page);

class TPeoplePage : public QWidget {
    Q_OBJECT
public:
    TPeoplePage(const PeoplePageConfig& config, QWidget* parent);

    const PeoplePageConfig& config() const { return cfg_; }
    Dataset* persons() const { return persons_; }
    Dataset* phones() const { return phones_; }
    Dataset* photos() const { return photos_; }
    // The screen's title query of a role page; null on "Other Names".
    Dataset* titleQuery() const { return title_; }

    // The page became active: its datasets as the page table gives them.
    void pageEntered();

    // ---- buttons ----
    void addPersonClick();
    void addPhoneClick();
    void setPrimaryPersonClick();   // Algorithm "set as primary person"
    void setPrimaryPhoneClick();
    void copyAddressClick();
    void useDefaultCityStateZipClick();
    void copyPhonesClick();
    void copyPersonClick();
    void startEmailClick(int which); // 1 or 2
    void showMapClick();
    void streetListClick();
    void addPhotosClick();
    // "Select Training": the class picker for the current person.
    void selectTrainingClick();
    // The title combo of "Other Names".
    void titleChanged();

    DbLookupCombo* luNameInfoTitle = nullptr;

private:
    const PeoplePageConfig& cfg_;
    Dataset* persons_;
    Dataset* phones_;
    Dataset* photos_;
    Dataset* title_ = nullptr;

    QWidget* buildPersonBox();
    QWidget* buildPhoneBox();
    QWidget* buildPhotoBox();
    QPushButton* addButton(QWidget* parent, const char* name, const QString& text, void (TPeoplePage::*fn)());
    void showCounts();
    void setLabel(const char* name, const QString& text);
};
