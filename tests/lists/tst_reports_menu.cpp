/*
 * Drives the real main window's report items against a database in a temporary program folder. The
 * first test checks each item's caption, visibility and enabled state before and after a sign-on.
 * It then triggers each item and checks that its screen opens over the fixture's properties,
 * including a second trigger while a screen is already open. The second test runs the hidden items
 * through the main menu's row table. The screens live in global pointers that the tests delete
 * themselves, and each test fails if the recording UI caught any error.
 */
#include "DbFixture.h"
#include "MainForm.h"
#include "MenuLists.h"
#include "RecordingUi.h"
#include "TNewCPTED_Renewals_ReportFrm.h"
#include "TNewStatsReportFrm.h"
#include "TNewStatusReportFrm.h"
#include "TReportOptionsTabRadioAllPhasesDlg.h"
#include "TReportOptionsTabRadioStatsDlg.h"
#include "TestProgramFolder.h"
#include "WmTest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// The "Reports" menu and the hidden "Status Report" of the real main window.
class TestReportsMenu : public QObject {
    Q_OBJECT
private slots:
    void reportItems()
    {
        // Any error a screen reports lands in ui.errors, and the last check requires that list to
        // be empty.
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        f.addLookups();
        f.exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
               " VALUES (1, 'Birch Court', 901, 911, 921, 931)");
        auto form = std::make_unique<TMainForm>();
        connectListScreens();
        form->show();
        QAction* reports = form->menuAction("Reports1");
        QAction* stats = form->menuAction("NewStatsReport1");
        QAction* cpted = form->menuAction("NewCPTEDReport1");
        QAction* status = form->menuAction("StatusReport1");
        QVERIFY(reports && stats && cpted && status);
        QCOMPARE(reports->text(), QString("Reports"));
        QCOMPARE(stats->text(), QString("Stats Report"));
        QCOMPARE(cpted->text(), QString("CPTED Report"));
        QCOMPARE(status->text(), QString("Status Report"));
        // Before sign-on the whole Reports menu is disabled, and the old Status item is also
        // hidden.
        QVERIFY(!status->isVisible());
        QVERIFY(stats->isVisible() && cpted->isVisible());
        QVERIFY(!reports->isEnabled() && !status->isEnabled());

        // Setting the user fields alone changes nothing; UpdateMenusForSignOn is the call that
        // enables the menu.
        form->AppUser->SignedOn = true;
        form->AppUser->UserName = "admin";
        form->UpdateMenusForSignOn();
        QVERIFY(reports->isEnabled());

        stats->trigger();
        TNewStatsReportFrm* s = NewStatsReportFrm;
        QVERIFY(s && s->isVisible());
        s->waitForCounts();
        QCOMPARE(s->findChild<QLineEdit*>("edNumPropsListed")->text(), QString("1"));
        // Again while open: the list read again, the window back in the normal state.
        s->showMinimized();
        // The screen is minimized and a second property is added, so one more trigger can prove
        // both the restore and the reread (one record becomes two).
        f.exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
               " VALUES (2, 'Cedar Park', 901, 911, 921, 931)");
        stats->trigger();
        QCOMPARE(NewStatsReportFrm, s);
        QVERIFY(!s->isMinimized());
        QCOMPARE(s->listDataset()->recordCount(), 2);
        delete s;

        cpted->trigger();
        QVERIFY(NewCPTED_Renewals_ReportFrm && NewCPTED_Renewals_ReportFrm->isVisible());
        QCOMPARE(NewCPTED_Renewals_ReportFrm->listDataset()->recordCount(), 2);
        delete NewCPTED_Renewals_ReportFrm;

        status->trigger();
        QVERIFY(NewStatusReportFrm);
        // The count is padded with blanks to four characters, so zero reads "   0".
        QCOMPARE(NewStatusReportFrm->findChild<QLineEdit*>("edNumPhase1Completed")->text(), QString("   0"));
        QCOMPARE(form->lblPropertyLoadingMessage->text(), QString());
        delete NewStatusReportFrm;
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The static user-area provider is cleared so that it does not outlive this form.
        TListScreen::userAreaProvider() = {};
        form.reset();
    }

    // The older report items (hidden and disabled) still reach their screens,
    // the way the menu would run them.
    void hiddenReportItems()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        auto form = std::make_unique<TMainForm>();
        form->show();
        // Only the two named rows run. Each handler gets the form and must leave its options
        // dialog open and visible.
        for (const MenuRow& row : mainMenuRows()) {
            if (row.name == "CPTEDReport1" || row.name == "StatsReportnew1")
                row.handler(*form);
        }
        QVERIFY(ReportOptionsTabRadioAllPhasesDlg && ReportOptionsTabRadioAllPhasesDlg->isVisible());
        QVERIFY(ReportOptionsTabRadioStatsDlg && ReportOptionsTabRadioStatsDlg->isVisible());
        delete ReportOptionsTabRadioAllPhasesDlg;
        delete ReportOptionsTabRadioStatsDlg;
        form.reset();
    }
};

WM_TEST_MAIN(TestReportsMenu)
#include "tst_reports_menu.moc"
