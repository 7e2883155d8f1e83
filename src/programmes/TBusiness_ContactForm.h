#pragma once
// A business contact sheet of the current property: which recruitment
// approaches reached the business, each with its pick from a small list.
// The sheet's query is the form's own; "Close" saves it.
#include "Leaving.h"

class Dataset;
class QPushButton;
class QTabWidget;
namespace business {
class TopicPanel;
}

class TBusiness_ContactForm : public EditingDialog {
    Q_OBJECT
public:
    // Centred on the main window unless another parent is given.
    explicit TBusiness_ContactForm(QWidget* parent = nullptr);

    // A new sheet of the current property, dated now, every flag and list key 0.
    void NewContactSheet();
    void OpenContactSheet(int sheetId);

    // The combo of topic `n` read again from its list; its list editor.
    void LoadLookupCombo(int n);
    void EditLookupList(int n);

    bool Loading = false;
    Dataset* qContactSheet = nullptr;
    business::TopicPanel* topics = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnClose = nullptr;
};
