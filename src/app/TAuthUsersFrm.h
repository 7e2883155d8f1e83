#pragma once
// "Authorized Users ": the users who may sign on, each with a level, an area, an
// e-mail address and a default city, state and zip. Passwords are never shown:
// the grid tells only whether one is set, and a new one is typed twice into
// masked boxes and stored as a salted hash.
#include "TBaseFrm.h"

class DbGrid;
class QLineEdit;

class TAuthUsersFrm : public SingleChildScreen<TAuthUsersFrm, TBaseFrm> {
    Q_OBJECT
public:
    TAuthUsersFrm();
    static DatasetDef queryDef();

    DbGrid* IB_Grid1 = nullptr;
    QPushButton* btnAddNewUser = nullptr; // "Add a New User"
    QPushButton* btnNewClose = nullptr;   // "Close"
    QLineEdit* edNewPassword = nullptr;
    QLineEdit* edNewPasswordAgain = nullptr;
    // The drop-down lists of the level and area columns.
    Dataset* qLevels = nullptr;
    Dataset* qAreas = nullptr;

    void btnAddNewUserClick();

protected:
    void showEvent(QShowEvent* event) override;
    void placeBarButtons() override;
    void closeScreen() override;

private:
    // Set while the row being posted was the signed-on user's, as read.
    bool postingSignedOnUser_ = false;
    void checkBeforePost(Dataset& ds);
    void checkBeforeDelete(Dataset& ds);
    void afterPost(Dataset& ds);
    void clearPasswordBoxes();
    void passwordTyped();
};

// The open users screen; empty while it is closed.
inline constinit TAuthUsersFrm*& AuthUsersFrm = TAuthUsersFrm::instanceVariable();
