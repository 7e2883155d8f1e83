#pragma once
// The property screen's "Authorizations" page: the current property's trespass
// authorizations (latest expiry first) on the shared DM1.qAuthorizations, the
// signer taken from the manager or owner, the dates, and the stored form.
#include "PropertyPages.h"

#include <QDate>
#include <QWidget>
#include <functional>

class Dataset;
class DbGrid;
class QPushButton;

class TAuthorizationsPage : public QWidget, public PropertyPage {
    Q_OBJECT
public:
    explicit TAuthorizationsPage(QWidget* parent);

    void pageEntered() override;

    // The day "today" means; tests pin it.
    static std::function<QDate()>& todayProvider();

    QPushButton* BitBtn66 = nullptr;                      // "Add a New Authorization"
    QPushButton* btnUseManagersName = nullptr;
    QPushButton* btnUseOwnersNameAndTitle = nullptr;
    QPushButton* btnUseTodaysDate = nullptr;
    QPushButton* btnSetExpirationDate = nullptr;
    QPushButton* BitBtn74 = nullptr;                      // "Find Authorization Path"
    QPushButton* BitBtn75 = nullptr;                      // "Display Highlighted Authorization"
    DbGrid* IB_Grid11 = nullptr;

    void BitBtn66Click();
    void btnUseManagersNameClick();
    void btnUseOwnersNameAndTitleClick();
    void btnUseTodaysDateClick();
    void btnSetExpirationDateClick();
    void BitBtn74Click();
    void BitBtn75Click();
    void IB_Grid11DblClick();

private:
    // The signer from the current row of a name list (manager or owner).
    void useSigner(Dataset* people, const QString& title);
};
