#pragma once
// "Individual CPTED Inspection Items": one inspection of the current property
// (the strip at the top may move to another) with three pages: its check list of
// items, its written report and its documents. The items can be marked done all
// at once, cleared, filtered to those not done, printed, written as a PDF file to
// the desktop or mailed as a PDF attachment. "Close" (and Escape) leaves under
// the leaving rule.
#include "Leaving.h"

class DbGrid;
class QLabel;
class QPushButton;
class QTabWidget;

class TCPTED_Items_SeparatePagefrm : public EditingDialog {
    Q_OBJECT
public:
    explicit TCPTED_Items_SeparatePagefrm(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* BitBtn4 = nullptr;
    // Items page.
    DbGrid* IB_Grid6 = nullptr;
    QLabel* lblDisplayItemsWarningMessage = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn55 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QPushButton* BitBtn69 = nullptr;
    QPushButton* btnMailPDF = nullptr;
    QPushButton* btnPDF = nullptr;
    QPushButton* btnAddCPTEDitemsToThisInspection = nullptr;
    QPushButton* btnDisplayItemsDoneOrNotDone = nullptr;
    QPushButton* BitBtn62 = nullptr;
    // Documents page.
    DbGrid* IB_Grid1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* BitBtn5 = nullptr;

    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn13Click();
    void BitBtn55Click();
    void BitBtn62Click();
    void BitBtn69Click();
    // Both PDF buttons: the sender's name "btnMailPDF" mails, any other writes to the desktop.
    void btnMailPDFClick(QObject* sender);
    void btnAddCPTEDitemsToThisInspectionClick();
    void btnDisplayItemsDoneOrNotDoneClick();
    void IB_Grid6DblClick();
    void BitBtn2Click();
    void btnFindClick();
    void BitBtn5Click();

    // The texts the screen shows.
    static QString clearQuestion();
    static QString mailedText(const QStringList& recipients);
    static QString mailProgressText();
    // The desktop folder that receives "CPTED_Report.pdf" (created when missing).
    static QString desktopFolder();

private:
    QWidget* buildStrip();
    QWidget* buildItemsPage();
    QWidget* buildReportPage();
    QWidget* buildDocumentsPage();
    void showItemDialog(const QString& caption);
};
