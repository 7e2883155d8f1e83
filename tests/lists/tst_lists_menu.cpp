#include "DbFixture.h"
#include "MainForm.h"
#include "MenuLists.h"
#include "RecordingUi.h"
#include "TLcComboBox.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "TestProgramFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// The "Lists" menu of the real main window.
class TestListsMenu : public QObject {
    Q_OBJECT
private slots:
    void listOfAllProperties()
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
        QAction* lists = form->menuAction("Lists1");
        QAction* item = form->menuAction("ListofAllProperties1");
        QAction* hidden = form->menuAction("Li1");
        QVERIFY(lists && item && hidden);
        QCOMPARE(lists->text(), QString("Lists"));
        QCOMPARE(item->text(), QString("List of All Properties"));
        QCOMPARE(hidden->text(), QString("List of All Properties (include Multiple Addresses)"));
        QVERIFY(!hidden->isVisible());
        QVERIFY(!lists->isEnabled());

        form->AppUser->SignedOn = true;
        form->AppUser->UserName = "admin";
        form->UpdateMenusForSignOn();
        QVERIFY(lists->isEnabled());
        item->trigger();
        TNewListOfAllPropertiesFrm* s = NewListOfAllPropertiesFrm;
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->findChild<QLineEdit*>("edNumPropsListed")->text(), QString("1"));
        QCOMPARE(s->combo("cxArea")->count(), 4); // the user of "ALL": every area
        s->showMinimized();
        hidden->trigger(); // the same window, back in the normal state
        QCOMPARE(NewListOfAllPropertiesFrm, s);
        QVERIFY(!s->isMinimized());
        delete s;
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        TListScreen::userAreaProvider() = {};
        form.reset();
    }
};

QTEST_MAIN(TestListsMenu)
#include "tst_lists_menu.moc"
