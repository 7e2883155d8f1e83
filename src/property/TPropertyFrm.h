#pragma once
// The property screen: one maximised child window over the shared current
// property (DM1.qProperty), limited to the signed-on user's area, with a page
// for everything recorded per property.
//
// The maintenance-screen base's own bar is hidden: the screen has its own bars.
//
// Start sequence: the constructor (FormCreate), the first showing (FormShow),
// then FormActivate, which also runs every later time the screen becomes the
// active child. Other screens reach it through PropertyFrm (set while it exists),
// PageControl1, PageControl1Change and the public operations below.
#include "TBaseFrm.h"
#include "WrapTabWidget.h"
#include <QString>
#include <memory>

class DbLineEdit;
class DbLookupCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class QTabWidget;
class QWidget;
class WidgetPropertyView;

class TPropertyFrm : public TBaseFrm {
    Q_OBJECT
public:
    TPropertyFrm();
    ~TPropertyFrm() override;

    // Creates the screen and runs its whole start sequence.
    static TPropertyFrm* create();
    // The main menu's Property command: creates the screen, or refreshes the open
    // one (area bounds re-read and the list reopened).
    static void PropertyCommand();
    // How another screen shows a property on one of the pages: creates the screen
    // when needed, locates the property (a property outside the list leaves the
    // screen where it was, silently), then makes `page` active (empty: none).
    static void ShowPropertyOnPage(int propertyId, const QString& page = {});

    // ---- fields ----
    int UserAreaID = 0;
    QString UserAreaName;
    int StartAreaID = 0;
    int EndAreaID = 0;

    // ---- operations ----
    void ShowPropertyCount();
    void ShowCurrentUser();
    void ShowCurrentArea();
    void LoadAreaAndLookups();
    // Header caption of the active page and its datasets. The sender is unused.
    void PageControl1Change(QObject* sender = nullptr);
    void FormShow();
    void FormActivate();
    // "State"/"Zip Code" for the agency country "USA", else "Province"/"Postal Code".
    void applyCountryCaptions();
    // The number of a phone by its key; empty when there is none.
    QString GetPhoneNumber(int phoneId);

    // ---- handlers ----
    void btnPropertyCloseClick();
    void btnAddPropertyClick();
    void btnPrintPropertyProfileClick();
    void btnAddPropAddrClick();
    void btnAddPropAddrPhoneClick();
    void BitBtn80Click();
    void btnSetPrimaryPropAddrClick();
    void btnSetPrimaryPropPhoneClick();
    void btnPropStreetListClick();
    void IB_Edit3KeyUp(int key);
    void btnUseDefaultCityStateZip_PropertyTabClick();
    void btnGenMap_PropertyTabClick();
    void BitBtn11Click();
    void PageControl4Change();
    void PropInfoTabShow();
    // Search and go-to (the context menu's "Find", the two "Go To Another
    // Property" and "Go To Another Person").
    void btnFindPropClick();
    void BitBtn10Click();
    void btnGoToAnotherPropertyClick();
    void btnGoToAnotherPersonClick();

    // ---- controls other screens and the rules use ----
    WrapTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    QLabel* panelPropertyTopLabel = nullptr;
    QPushButton* btnPropertyClose = nullptr;
    QLabel* lblPropertyName = nullptr;
    DbLineEdit* edPropName = nullptr;
    QLineEdit* edTotalNumProperties = nullptr;
    QLineEdit* edCurrentUser = nullptr;
    QLineEdit* edCurrentAreaForThisUser = nullptr;
    QPushButton* btnAddProperty = nullptr;
    QPushButton* btnPrintPropertyProfile = nullptr;
    QPushButton* btnGoToAnotherProperty = nullptr; // the wide one: the list of properties
    QPushButton* BitBtn10 = nullptr;               // the narrow one: the go-to picker
    QPushButton* btnGoToAnotherPerson = nullptr;
    QAction* actFind = nullptr; // the context menu's "Find" (Ctrl+F)
    DbLookupCombo* lucAreaName = nullptr;
    DbLookupCombo* lucPropertyType = nullptr;
    DbLineEdit* IB_Edit3 = nullptr; // address line 1

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rules reach the screen's labels and bars through it while the screen exists.
    std::unique_ptr<WidgetPropertyView> view_;
    bool shown_ = false;
    bool creating_ = true;

    void buildHeader(QWidget* top);
    void buildPages();
    QWidget* addPage(const QString& name, const QString& caption);
    void readUserArea();
    void setBoundsFromArea();
    void placeCloseButton();
    // Gives the header's search and go-to controls their actions.
    void connectSearchCommands();
    void showPage(const QString& name);
    // Address count, and the people count of a people page, of the current property.
    void showDetailCounts();
    void appendStreet(const QString& separator);
    void setLabel(const QString& name, const QString& text);
};

// The property screen while it exists; null otherwise.
extern TPropertyFrm* PropertyFrm;
