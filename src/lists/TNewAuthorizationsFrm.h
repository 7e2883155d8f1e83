#pragma once
// The authorizations report: every property with the authorization that
// expires last, its owner, manager and management company, under area, beat,
// type, status and due-date filters, with totals; the printed list, the
// export, labels, an e-mail list, the owners' form letters and the editors of
// the letters' variable blocks.
#include "TListScreen.h"

#include <QDate>

class DbGrid;
class QCheckBox;
class QTabWidget;

class TNewAuthorizationsFrm : public TListScreen {
    Q_OBJECT
public:
    TNewAuthorizationsFrm();
    ~TNewAuthorizationsFrm() override;

    // The main menu's "Authorizations Report": the open window's list read again,
    // shown normally; or a new one.
    static TNewAuthorizationsFrm* ShowList();
    static ListScreenConfig makeConfig();

    // The day the due dates are worked out from; tests pin it.
    static std::function<QDate()>& todayProvider();

    QTabWidget* PageControl1 = nullptr;
    DbGrid* IB_Grid2 = nullptr; // "Auth. Dates"
    DbGrid* IB_Grid3 = nullptr; // "Owner Info"
    DbGrid* IB_Grid4 = nullptr; // "Manager Info"
    DbGrid* IB_Grid6 = nullptr; // "Prop Mgmt Co"
    DbGrid* IB_Grid5 = nullptr; // "Auth Doc Location"
    QPushButton* btnAuthMessage = nullptr;
    QPushButton* btnSLOInfo = nullptr;
    QPushButton* btnDivisionInfo = nullptr;
    QPushButton* btnAuthEmailList = nullptr;
    QPushButton* btnPrintFormLetters = nullptr;
    QCheckBox* cbxExample = nullptr;         // "1-Page Preview Form Letters"
    QCheckBox* cbPrint2ndAddrPage = nullptr; // "Print a 2nd Address page"

    // "Show ALL Properties" has no action here.
    bool showAll() override { return false; }

    // "Print Labels": the authorization label screen over the listed rows.
    void printLabels() override;
    void btnPrintFormLettersClick();
    void btnAuthEmailListClick();
    void IB_Grid5DblClick();

    // The second address lines the label run reads beside the list's columns,
    // by property, for the rows of the current filter.
    QHash<int, QStringList> secondAddresses() const;

protected:
    QString listStatement() const override;
    void extraFilterTerms(QStringList& terms, QVariantMap* params) const override;
    void printPageHeader(ReportPage& page) override;
    void printRow(ReportPage& page) override;
};

// The window while it exists; null otherwise.
extern TNewAuthorizationsFrm* NewAuthorizationsFrm;
