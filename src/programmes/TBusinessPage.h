#pragma once
// The property screen's "Business" page: the business's details and its
// screening sheets with their contacts, contact sheets and call tracking
// sheets, each on a query of the page's own that follows the current property.
#include "PropertyPages.h"

#include <QWidget>

class Dataset;
class DbGrid;
class DbLineEdit;
class QPushButton;
class QTabWidget;

class TBusinessPage : public QWidget, public PropertyPage {
    Q_OBJECT
public:
    explicit TBusinessPage(QWidget* parent);

    // Opens each of the four queries that is not open yet.
    void pageEntered() override;

    Dataset* qWMB_BusinessScreening = nullptr;
    Dataset* qOnPropScreeningContacts = nullptr;
    Dataset* qWMB_BusinessContact = nullptr;
    Dataset* qWMB_CallTracking = nullptr;

    QTabWidget* PageControl5 = nullptr;
    DbLineEdit* edBusAddress1 = nullptr;
    DbGrid* gridBusinessScreening = nullptr;
    DbGrid* gridContacts = nullptr;
    DbGrid* gridWMB_BusinessContactSheet = nullptr;
    DbGrid* gridWMB_CallTracking = nullptr;
    QPushButton* btnAddBusScreening = nullptr;
    QPushButton* btnAddScreeningContact = nullptr;
    QPushButton* btnAddBusContact = nullptr;
    QPushButton* btnAddEditCallTrackingSheets = nullptr;

    void btnAddBusContactClick();
    void gridWMB_BusinessContactSheetDblClick();
    void btnAddBusScreeningClick();
    void gridBusinessScreeningDblClick();
    void btnAddScreeningContactClick();
    void gridContactsDblClick();
    void btnAddEditCallTrackingSheetsClick();
    void gridWMB_CallTrackingDblClick();
    // F1 in the address line: the street list, the street appended as it is
    // and the address saved.
    void edBusAddress1KeyUp(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildInfoPage();
    QWidget* buildScreeningPage();
    QWidget* buildContactPage();
    QWidget* buildTrackingPage();
};
