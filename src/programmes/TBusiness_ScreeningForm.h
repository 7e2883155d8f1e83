#pragma once
// A business screening sheet of the current property: the twelve recruitment
// approaches with their picks, a study number and the follow-up contacts.
// The sheet's and the contacts' queries are the form's own; "Close" saves.
#include "Leaving.h"

class Dataset;
class DbGrid;
class QPushButton;
class QTabWidget;
namespace business {
class TopicPanel;
}

class TBusiness_ScreeningForm : public EditingDialog {
    Q_OBJECT
public:
    explicit TBusiness_ScreeningForm(QWidget* parent = nullptr);

    // A new sheet of the current property, dated now, every flag and list key 0.
    void NewScreeningSheet();
    void OpenScreeningSheet(int sheetId);

    void LoadLookupCombo(int n);
    void EditLookupList(int n);

    bool Loading = false;
    Dataset* qScreeningSheet = nullptr;
    Dataset* qContacts = nullptr;
    business::TopicPanel* topics = nullptr;
    QTabWidget* PageControl2 = nullptr;
    DbGrid* gridContacts = nullptr;
    QPushButton* btnAddScreeningContact = nullptr;
    QPushButton* btnClose = nullptr;

    void btnAddScreeningContactClick();

private:
    void openContacts();
};
