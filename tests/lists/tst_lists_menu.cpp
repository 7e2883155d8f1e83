/*
 * Checks the "Lists" and "Contacts" menus of the main window: which entries are shown and enabled,
 * what their labels say, and that each entry opens its screen. Each test builds a program folder
 * with a logo and a database fixture, then creates a TMainForm and calls connectListScreens. It
 * signs on as "admin" by setting AppUser and calling UpdateMenusForSignOn, then triggers actions
 * found by their object names. The opened screens are reached through global window pointers and
 * deleted by the test, and a second command must reuse and restore the same window. Each test ends
 * by checking that RecordingUi collected no errors, then clears the static user-area provider and
 * destroys the form.
 */
#include "DbFixture.h"
#include "MainForm.h"
#include "MenuLists.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "TContactFrm.h"
#include "TLcComboBox.h"
#include "TNewListOfAllAgenciesFrm.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "TNewListOfNotesFrm.h"
#include "TNewListOfPeopleFrm.h"
#include "TNewListOfViolationsFrm.h"
#include "TViolationCalculatorDlg.h"
#include "TestProgramFolder.h"
#include "WmTest.h"

#include <QAction>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// The "Lists" menu of the real main window.
class TestListsMenu : public QObject {
    Q_OBJECT
private slots:
    void listOfAllProperties()
    {
        // RecordingUi collects the messages the program would show; ui.errors must still be empty
        // at the end of the test.
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        f.addLookups();
        // Only one property row exists, so the count box checked below must read "1".
        f.exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
               " VALUES (1, 'Birch Court', 901, 911, 921, 931)");
        auto form = std::make_unique<TMainForm>();
        connectListScreens();
        form->show();
        QAction* lists = form->menuAction("Lists1");
        QAction* item = form->menuAction("ListofAllProperties1");
        QAction* hidden = form->menuAction("Li1");
        QVERIFY(lists && item && hidden);
        QCOMPARE(lists->text(), QString("Lists"));
        QCOMPARE(item->text(), QString("List of All Properties"));
        QCOMPARE(hidden->text(), QString("List of All Properties (include Multiple Addresses)"));
        // Before sign-on the whole Lists menu is disabled and the multiple-address entry is
        // hidden.
        QVERIFY(!hidden->isVisible());
        QVERIFY(!lists->isEnabled());

        form->AppUser->SignedOn = true;
        form->AppUser->UserName = "admin";
        // UpdateMenusForSignOn reads AppUser, so both fields are set first; the Lists menu is
        // enabled only after this call.
        form->UpdateMenusForSignOn();
        QVERIFY(lists->isEnabled());
        item->trigger();
        // The command does not return its window; the screen is reached through the global
        // NewListOfAllPropertiesFrm.
        TNewListOfAllPropertiesFrm* s = NewListOfAllPropertiesFrm;
        QVERIFY(s && s->isVisible());
        // The count box is read only after waitForCounts returns.
        s->waitForCounts();
        QCOMPARE(s->findChild<QLineEdit*>("edNumPropsListed")->text(), QString("1"));
        QCOMPARE(s->combo("cxArea")->count(), 4); // the user of "ALL": every area
        s->showMinimized();
        // The hidden entry is triggered directly. It must open no second window: the global still
        // points at s, and s is no longer minimized.
        hidden->trigger(); // the same window, back in the normal state
        QCOMPARE(NewListOfAllPropertiesFrm, s);
        QVERIFY(!s->isMinimized());
        // The test deletes the screen itself before it opens the next one.
        delete s;

        QAction* people = form->menuAction("ListofPeopleCompanies1");
        QVERIFY(people && people->isVisible());
        QCOMPARE(people->text(), QString("List of All People / Companies"));
        people->trigger();
        QVERIFY(NewListOfPeopleFrm && NewListOfPeopleFrm->isVisible());
        delete NewListOfPeopleFrm;
        // The errors are joined with '|' so that a failure shows every recorded message.
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The provider is static and outlives the test, so it is reset to empty before the form
        // goes, and the next test starts without it.
        TListScreen::userAreaProvider() = {};
        form.reset();
    }

    // Notes for everybody; the two violation lists only with "Streets.txt".
    void notesAndViolations()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        f.addLookups();
        {
            // This form is made before "Streets.txt" exists, and its scope ends before the file is
            // written, so only the second form sees the file.
            TMainForm bare;
            QVERIFY(bare.menuAction("ListofAllNotes1")->isVisible());
            QVERIFY(!bare.menuAction("ListofAllViolations1")->isVisible());
            QVERIFY(!bare.menuAction("ListofAllViolators1")->isVisible());
        }
        // The file's presence is what makes the two violation entries visible on the form created
        // next.
        folder.write("Streets.txt");
        auto form = std::make_unique<TMainForm>();
        connectListScreens();
        form->show();
        form->AppUser->SignedOn = true;
        form->AppUser->UserName = "admin";
        form->UpdateMenusForSignOn();

        QAction* notes = form->menuAction("ListofAllNotes1");
        QCOMPARE(notes->text(), QString("List of All Notes"));
        notes->trigger();
        QVERIFY(NewListOfNotesFrm && NewListOfNotesFrm->isVisible());
        delete NewListOfNotesFrm;
        // "Notes Report" (the same command) is hidden and disabled.
        QAction* report = form->menuAction("NotesReport1");
        QVERIFY(report && !report->isVisible() && !report->isEnabled());
        QCOMPARE(report->text(), QString("Notes Report"));

        QAction* violations = form->menuAction("ListofAllViolations1");
        QVERIFY(violations->isVisible() && violations->isEnabled());
        QCOMPARE(violations->text(), QString("List of All Violations"));
        violations->trigger();
        // trigger returns while the violations list is still open, so the list is found as the
        // active modal widget rather than through a global pointer.
        auto* list = qobject_cast<TNewListOfViolationsFrm*>(QApplication::activeModalWidget());
        QVERIFY(list && list->isVisible());
        delete list;

        QAction* violators = form->menuAction("ListofAllViolators1");
        QCOMPARE(violators->text(), QString("List of All Violators"));
        QString panel, name;
        bool all = false;
        {
            // While the scope lives, each modal dialog goes to this callback instead of waiting
            // for a user. The calculator's caption, property box and state are copied out, and
            // Rejected is returned so that trigger can return.
            ModalScope modal([&](QDialog& d) {
                if (auto* c = qobject_cast<TViolationCalculatorDlg*>(&d)) {
                    panel = c->Panel1->text();
                    name = c->edPropertyName->text();
                    // This is true only when the calculator is in its all-properties mode and its
                    // query has been opened.
                    all = c->AllProperties && c->IB_Query1->isOpen();
                }
                return int(QDialog::Rejected);
            });
            // The trigger sits inside the braces so the ModalScope is destroyed before the
            // captured values are compared.
            violators->trigger();
        }
        QCOMPARE(panel, QString("Violations Calculator for All Properties"));
        QCOMPARE(name, QString("All Properties"));
        QVERIFY(all);
        // Pending deferred deletions are run now, so any deleteLater left by the closed windows
        // happens before the error check and the form's destruction.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        TListScreen::userAreaProvider() = {};
        form.reset();
    }

    // "Contacts": the agency screen and the list of all agencies, each once;
    // the screen's button shows the same list.
    void contactsMenu()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        // Only one agency row is added, with no lookups; the agency screen and the agency list are
        // opened over it.
        f.exec("INSERT INTO GROUP_NAMES (GROUP_ID, GROUP_NAME, GROUP_COUNTRY) VALUES (1, 'Liberty PD', 'USA')");
        auto form = std::make_unique<TMainForm>();
        connectListScreens();
        form->show();
        form->AppUser->SignedOn = true;
        form->AppUser->UserName = "admin";
        form->UpdateMenusForSignOn();
        QAction* agency = form->menuAction("IndividualAgencywithContactNames1");
        QAction* all = form->menuAction("ListofAllAgencies1");
        QVERIFY(agency && all && agency->isEnabled() && all->isVisible());
        QCOMPARE(agency->text(), QString("Individual Agency (with Contact Names)"));
        QCOMPARE(all->text(), QString("List of All Agencies"));
        // Positions count every action of the Contacts menu, hidden ones included, so the titles
        // entry sits at index 4 with the two hidden rows at 2 and 3.
        QList<QAction*> rows = form->menuAction("Contacts1")->menu()->actions();
        QCOMPARE(rows.indexOf(agency), 0);
        QCOMPARE(rows.indexOf(all), 1);
        QCOMPARE(rows.indexOf(form->menuAction("ContactTitlesCoordinatoretc1")), 4); // after two hidden rows

        agency->trigger();
        TContactFrm* s = ContactFrm;
        // The agency screen opens maximized and is kept in the global ContactFrm.
        QVERIFY(s && s->isMaximized());
        QCOMPARE(s->findChild<QLabel*>("lblContactAgencyState")->text(), QString("State"));
        // A second trigger must reuse the open agency screen, not create another.
        agency->trigger();
        QCOMPARE(ContactFrm, s);
        all->trigger();
        TNewListOfAllAgenciesFrm* l = NewListOfAllAgenciesFrm;
        QVERIFY(l && l->isVisible());
        l->showMinimized();
        // The agency screen's BitBtn3 shows the same agency list: no new window is made, and the
        // minimized one is restored.
        QTest::mouseClick(s->BitBtn3, Qt::LeftButton);
        QCOMPARE(NewListOfAllAgenciesFrm, l);
        QVERIFY(!l->isMinimized());
        // The list is deleted before the agency screen whose button raised it.
        delete l;
        delete s;
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        TListScreen::userAreaProvider() = {};
        form.reset();
    }
};

WM_TEST_MAIN(TestListsMenu)
#include "tst_lists_menu.moc"
