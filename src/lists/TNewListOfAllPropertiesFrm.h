#pragma once
// The list of all properties: the reference list screen, with the choice of one
// row per property (its primary address) or one row per address.
#include "TListScreen.h"

class QCheckBox;

class TNewListOfAllPropertiesFrm : public TListScreen {
    Q_OBJECT
public:
    TNewListOfAllPropertiesFrm();
    ~TNewListOfAllPropertiesFrm() override;

    // The main menu's commands: the open window (as it is) or a new one, shown normally.
    static TNewListOfAllPropertiesFrm* ShowList();
    // The property screen's "Go To Another Property": the open window's list read
    // again with its filter, shown normally; or a new window.
    static TNewListOfAllPropertiesFrm* GoToList();

    QCheckBox* cbDisplayMultipleAddresses = nullptr;
    void cbDisplayMultipleAddressesClick();

    static ListScreenConfig makeConfig();

protected:
    QString listStatement() const override;
};

// The window while it exists; null otherwise.
extern TNewListOfAllPropertiesFrm* NewListOfAllPropertiesFrm;
