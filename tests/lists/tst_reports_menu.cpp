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
        QVERIFY(!status->isVisible());
        QVERIFY(stats->isVisible() && cpted->isVisible());
        QVERIFY(!reports->isEnabled() && !status->isEnabled());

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
        QCOMPARE(NewStatusReportFrm->findChild<QLineEdit*>("edNumPhase1Completed")->text(), QString("   0"));
        QCOMPARE(form->lblPropertyLoadingMessage->text(), QString());
        delete NewStatusReportFrm;
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        TListScreen::userAreaProvider() = {};
        form.reset();
    }

    // The older report items: hidden and disabled, before "Stats Report", each
    // reaching its screen or command.
    void hiddenReportItems()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        auto form = std::make_unique<TMainForm>();
        form->show();
        form->AppUser->SignedOn = true;
        form->UpdateMenusForSignOn();
        auto* reports = form->findChild<QMenu*>("Reports1");
        QVERIFY(reports);
        QStringList names;
        for (QAction* a : reports->actions())
            names << a->objectName();
        const QStringList hidden = {"AllPropertiesReport2", "AllPropertiesReportPrimaryAddressesOnly1",
                                    "AllPropertiesReport1", "CPTEDReport1", "StatsReportnew1"};
        QVERIFY2(names.indexOf("NewStatsReport1") > names.indexOf("StatsReportnew1"), qPrintable(names.join(',')));
        for (qsizetype i = 1; i < hidden.size(); ++i)
            QVERIFY(names.indexOf(hidden[i]) > names.indexOf(hidden[i - 1]));
        const QStringList captions = {"All Properties Report", "All Properties Report (displaying Primary Addresses Only)",
                                      "All Properties Report  (displaying All Addresses)", "old CPTED Report",
                                      "old Stats Report"};
        for (qsizetype i = 0; i < hidden.size(); ++i) {
            QAction* a = form->menuAction(hidden[i]);
            QCOMPARE(a->text(), captions[i]);
            QVERIFY(!a->isVisible() && !a->isEnabled());
        }
        QCOMPARE(form->menuAction("Report1")->text(), QString("Report"));
        QCOMPARE(form->menuAction("Export1")->text(), QString("Export"));
        QCOMPARE(form->findChild<QMenu*>("AllPropertiesReportPrimaryAddressesOnly1")->actions(),
                 QList<QAction*>({form->menuAction("Report1"), form->menuAction("Export1")}));

        // Their commands still work, the way the menu would run them.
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
