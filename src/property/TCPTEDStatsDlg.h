#pragma once
// Adds, changes and deletes the monthly calls-for-service lines of the current
// property (DM1.qEvents). The data module proposes the month of a new line and
// the database computes the changes against the baselines when a line is saved.
// "Close" (and Escape) leaves under the leaving rule: a line being typed is
// saved, or the person is asked whether to discard it.
#include "Leaving.h"

class DbLineEdit;
class DbNavigationBar;
class DbUpdateBar;
class QPushButton;

class TCPTEDStatsDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TCPTEDStatsDlg(QWidget* owner = nullptr);

    // "Add Stats": starts a new line unless one is being entered.
    void BitBtn2Click();
    void edCallsForServiceExit();
    void edCriminalReportsExit();

    DbLineEdit* edMonth = nullptr;
    DbLineEdit* edYear = nullptr;
    DbLineEdit* edCallsForService = nullptr;
    DbLineEdit* edCriminalReports = nullptr;
    DbLineEdit* edArrests = nullptr;
    DbNavigationBar* nbStats = nullptr;
    DbUpdateBar* ubStats = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zeroWhenEmpty(const QString& column);
};
