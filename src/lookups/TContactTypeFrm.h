#pragma once
// The titles of agency contacts ("Coordinator" and the like), from the
// "Contacts" menu.
#include "ChildScreen.h"

class Dataset;
class DbGrid;
class DbNavigationBar;
class DbUpdateBar;
class QFrame;
class QPushButton;

class TContactTypeFrm : public SingleChildScreen<TContactTypeFrm> {
    Q_OBJECT
public:
    TContactTypeFrm();

    QFrame* Panel1 = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    DbGrid* IB_Grid1 = nullptr;
    Dataset* IB_Query1 = nullptr;

    void BitBtn1Click();

protected:
    void closeScreen() override;
};

// The open contact titles screen; empty while it is closed.
inline constinit TContactTypeFrm*& ContactTypeFrm = TContactTypeFrm::instanceVariable();
