#include "DbControls.h"
#include "DbGrid.h"
#include "DbFixture.h"
#include "MainForm.h"
#include "MenuProperty.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "SignedOnWindow.h"
#include "TPropertyFrm.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "UiService.h"
#include "WmTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractButton>
#include "WrapTabWidget.h"

namespace {

// A signed-on main window at its minimum size over a database with one property.
struct SignedOn {
    RecordingUi ui;
    TestProgramFolder folder;
    std::unique_ptr<DbFixture> f;
    std::unique_ptr<TMainForm> form;
    SignedOn()
    {
        folder.writeLogo();
        f = std::make_unique<DbFixture>(folder.path());
        f->addLookups();
        f->exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, "
                "ACTIVITY_STATUS_ID) VALUES (1, 'Birch Court', 901, 911, 921, 931)");
        form = std::make_unique<TMainForm>();
        connectPropertyScreen();
        form->resize(form->minimumSize());
        showSignedOn(*form);
    }
    // The property screen from its menu command, the main window active.
    TPropertyFrm* openPropertyScreen()
    {
        form->menuAction("Property1")->trigger();
        form->activateWindow();
        if (!PropertyFrm || !QTest::qWaitForWindowActive(form.get()))
            return nullptr;
        return PropertyFrm;
    }
    ~SignedOn()
    {
        delete PropertyFrm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form.reset();
    }
};

// With WM_SCREENSHOT_DIR set, the window is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

} // namespace

// The "&Property" command of the real main window.
class TestPropertyMenu : public QObject {
    Q_OBJECT
private slots:
    // At the main window's minimum size every control of every page is in sight,
    // and the page tabs wrap onto rows of 70 x 23 tabs instead of scrolling.
    void screenFitsTheMinimumWindow()
    {
        SignedOn s;
        QCOMPARE(s.form->size(), QSize(1020, 750));
        s.form->menuAction("Property1")->trigger();
        TPropertyFrm* p = PropertyFrm;
        QVERIFY(p);
        const QStringList outside = screenfit::controlsOutsideOnEveryPage(p);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        screenshot(s.form.get(), "property-1020x750");

        WrapTabBar* bar = p->PageControl1->tabBar();
        QVERIFY(bar->rowCount() >= 2);
        QCOMPARE(bar->height(), bar->rowCount() * 23);
        for (int i = 0; i < bar->count(); ++i) {
            QAbstractButton* tab = bar->tabButton(i);
            QCOMPARE(tab->size(), QSize(70, 23));
            QVERIFY2(bar->rect().contains(tab->geometry()), qPrintable(tab->text()));
        }
        // A click on a tab of the second row shows its page.
        const int last = bar->count() - 1;
        QCOMPARE(bar->tabText(last), QString("Transactions"));
        QTest::mouseClick(bar->tabButton(last), Qt::LeftButton);
        QCOMPARE(p->PageControl1->currentWidget()->objectName(), QString("TransactionsTab"));
        QVERIFY(s.ui.errors.isEmpty());
    }

    // A lookup screen opened and closed over the property screen leaves it its
    // whole area: the welcome panel's caption band stays behind it.
    void closingALookupKeepsTheScreensArea()
    {
        SignedOn s;
        s.form->menuAction("Property1")->trigger();
        TPropertyFrm* p = PropertyFrm;
        QVERIFY(p);
        const QRect before = p->geometry();
        const QRect area = s.form->mdiArea()->geometry();
        s.form->menuAction("SetupArea")->trigger();
        auto* lookup = s.form->mdiArea()->activeSubWindow();
        QVERIFY(lookup && lookup != p);
        QTest::keyClick(lookup->widget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.form->mdiArea()->subWindowList().size(), 1);
        QApplication::processEvents();
        QCOMPARE(s.form->mdiArea()->geometry(), area);
        QCOMPARE(p->geometry(), before);
        QVERIFY(p->isMaximized());
        const QStringList outside = screenfit::controlsOutside(p);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    }

    // The header's commands are there from the start; the focus starts on
    // "Go To Another Property"; Ctrl+F is the context menu's "Find".
    void headerCommands()
    {
        SignedOn s;
        s.form->menuAction("Property1")->trigger();
        TPropertyFrm* p = PropertyFrm;
        QVERIFY(p);
        QCOMPARE(p->btnPrintPropertyProfile->text(), QString("Print Property Profile"));
        QCOMPARE(p->btnGoToAnotherProperty->text(), QString("Go To Another Property"));
        QCOMPARE(p->BitBtn10->text().simplified(), QString("Go To Another Property"));
        QCOMPARE(p->btnGoToAnotherPerson->text(), QString("Go To Another Person"));
        QCOMPARE(p->actFind->text(), QString("Find"));
        QCOMPARE(p->actFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(p->findChild<QWidget*>("PropertyBody")->actions().contains(p->actFind));
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                 QString("btnGoToAnotherProperty"));
    }

    // The Property command with a new property that cannot be saved: the
    // reason is asked with "Discard the changes?"; "No" keeps the list as it
    // was, the typing with it, and the status line is cleared.
    void propertyCommandWithAnUnsavableNewProperty()
    {
        SignedOn s;
        s.form->menuAction("Property1")->trigger();
        TPropertyFrm* p = PropertyFrm;
        QVERIFY(p);
        QTest::mouseClick(p->btnAddProperty, Qt::LeftButton);
        QVERIFY(DM1->qProperty->isEditing());
        QTest::keyClicks(p->edPropName, "Half Done"); // no beat, type or status
        s.ui.answers = {Btn::No};
        s.form->menuAction("Property1")->trigger();
        QCOMPARE(s.ui.prompts.size(), 1);
        QCOMPARE(s.ui.prompts[0].text,
                 QString("The property could not be saved because another record already holds "
                         "the same value. What you typed is kept on screen.\n\nDiscard the changes?"));
        QVERIFY(s.ui.errors.isEmpty());
        QCOMPARE(s.form->lblPropertyLoadingMessage->text(), QString());
        QVERIFY(DM1->qProperty->isEditing()); // nothing typed is lost
        QCOMPARE(PropertyFrm, p);
    }

    // Leaving the program saves what is typed anywhere: a property renamed on
    // its screen and a cell of the types grid still open.
    void leavingTheProgramSavesWhatIsTyped_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("close box") << true;
        QTest::newRow("Sign Off and Exit") << false;
    }
    void leavingTheProgramSavesWhatIsTyped()
    {
        QFETCH(bool, closeBox);
        SignedOn s;
        TPropertyFrm* p = s.openPropertyScreen();
        QVERIFY(p);
        retype(p->edPropName, "Birch Court II");
        s.form->menuAction("Type1")->trigger();
        auto* grid = s.form->mdiArea()->activeSubWindow()->findChild<DbGrid*>("IB_Grid1");
        QVERIFY(grid);
        typeIntoRow(grid, grid->dataset()->findRow("TYPE_ID", 921), "TYPE_NAME", "AA Condo", false);
        QSignalSpy closed(s.form.get(), &TMainForm::closed);
        if (closeBox)
            QVERIFY(s.form->close());
        else
            s.form->menuAction("SignOff1")->trigger();
        QCOMPARE(closed.size(), 1);
        QVERIFY(s.ui.prompts.isEmpty());
        QVERIFY(s.ui.errors.isEmpty());
        QCOMPARE(s.f->scalar("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = 1").toString(),
                 QString("Birch Court II"));
        QCOMPARE(s.f->scalar("SELECT TYPE_NAME FROM PROP_TYPE WHERE TYPE_ID = 921").toString(), QString("AA Condo"));
    }

    // A row that cannot be saved when the program is left: the person is asked
    // once; "No" keeps the program and the typing, "Yes" drops it and ends.
    void leavingTheProgramWithARowThatCannotBeSaved()
    {
        SignedOn s;
        TPropertyFrm* p = s.openPropertyScreen();
        QVERIFY(p);
        QTest::mouseClick(p->btnAddProperty, Qt::LeftButton);
        QTest::keyClicks(p->edPropName, "Half Done"); // its key is the one Birch Court has
        s.ui.answers = {Btn::No, Btn::Yes};
        QSignalSpy closed(s.form.get(), &TMainForm::closed);
        QVERIFY(!s.form->close());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(s.ui.prompts.size(), 1);
        // Why, in the program's words, then the question.
        const QString asked = s.ui.prompts[0].text;
        QVERIFY2(asked.startsWith("The property could not be saved") && asked.endsWith("\n\nDiscard the changes?")
                     && !asked.contains("PRIMARY") && !asked.contains("constraint"),
                 qPrintable(asked));
        QCOMPARE(PropertyFrm, p);
        QVERIFY(DM1->qProperty->isEditing());
        QCOMPARE(p->edPropName->text(), QString("Half Done"));

        s.form->menuAction("SignOff1")->trigger();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(s.ui.prompts.size(), 2);
        QVERIFY(s.ui.errors.isEmpty());
        QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = 'Half Done'").toInt(), 0);
    }

    // The screen's Close saves a changed property; one that cannot be saved asks
    // whether to discard it, and "No" keeps the screen with what was typed.
    void closeSavesOrAsks()
    {
        SignedOn s;
        TPropertyFrm* p = s.openPropertyScreen();
        QVERIFY(p);
        retype(p->edPropName, "Birch Court II");
        QTest::mouseClick(p->btnPropertyClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!PropertyFrm);
        QVERIFY(s.ui.prompts.isEmpty());
        QCOMPARE(s.f->scalar("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = 1").toString(),
                 QString("Birch Court II"));

        s.form->menuAction("Property1")->trigger();
        p = PropertyFrm;
        QVERIFY(p);
        QCOMPARE(p->edPropName->text(), QString("Birch Court II"));
        QTest::mouseClick(p->btnAddProperty, Qt::LeftButton);
        QTest::keyClicks(p->edPropName, "Half Done");
        s.ui.answers = {Btn::No, Btn::Yes};
        QTest::mouseClick(p->btnPropertyClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(PropertyFrm, p);
        QCOMPARE(p->edPropName->text(), QString("Half Done"));
        QTest::mouseClick(p->btnPropertyClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!PropertyFrm);
        QCOMPARE(s.ui.prompts.size(), 2);
        QVERIFY(s.ui.errors.isEmpty());
        QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = 'Half Done'").toInt(), 0);
    }

    void propertyCommand()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        f.addLookups();
        f.exec(
            "INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
            " VALUES (1, 'Birch Court', 901, 911, 921, 931)");
        auto form = std::make_unique<TMainForm>();
        connectPropertyScreen();
        form->show();
        QAction* item = form->menuAction("Property1");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("&Property"));
        QVERIFY(!item->isEnabled());
        // Two empty, disabled spacers stand on each side of the item.
        const QList<QAction*> bar = form->menuBar()->actions();
        const int at = bar.indexOf(item);
        QVERIFY(at >= 2 && at + 2 < bar.size());
        for (int i : {at - 2, at - 1, at + 1, at + 2})
            QVERIFY2(bar[i]->text().isEmpty() && !bar[i]->isEnabled(), qPrintable(bar[i]->objectName()));

        form->AppUser->SignedOn = true;
        form->AppUser->UserName = "admin";
        form->LoadAgencyCountry();
        form->LookupUserArea();
        form->UpdateMenusForSignOn();
        QVERIFY(item->isEnabled());

        item->trigger();
        TPropertyFrm* s = PropertyFrm;
        QVERIFY(s);
        QVERIFY(form->mdiArea()->subWindowList().contains(s));
        QVERIFY(s->isMaximized());
        QVERIFY(!form->Panel1->isVisible()); // the welcome panel
        QCOMPARE(form->lblPropertyLoadingMessage->text(), QString());
        QCOMPARE(s->edCurrentUser->text(), QString("admin"));
        QCOMPARE(s->edCurrentAreaForThisUser->text(), QString("ALL"));
        QCOMPARE(s->edTotalNumProperties->text(), QString("      1"));
        QCOMPARE(s->edPropName->text(), QString("Birch Court"));

        item->trigger(); // comes back, the same screen
        QCOMPARE(PropertyFrm, s);
        QCOMPARE(form->mdiArea()->subWindowList().size(), 1);

        s->btnPropertyClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!PropertyFrm);
        QVERIFY(form->Panel1->isVisible());
        QStringList errors = ui.errors;
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        form.reset();
    }
};

WM_TEST_MAIN(TestPropertyMenu)
#include "tst_property_menu.moc"
