#include "DbControls.h"
#include "DbFixture.h"
#include "MainForm.h"
#include "MenuProperty.h"
#include "RecordingUi.h"
#include "TPropertyFrm.h"
#include "TestProgramFolder.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

// The "&Property" command of the real main window.
class TestPropertyMenu : public QObject {
    Q_OBJECT
private slots:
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

QTEST_MAIN(TestPropertyMenu)
#include "tst_property_menu.moc"
