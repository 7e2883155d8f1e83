// Training classes: what is typed on the screen is kept through re-reads, page
// changes, Close and attendees added elsewhere.
#include "TrainingTestKit.h"

// Each test builds its own database fixture and RecordingUi, drives the training screen through
// its widgets, and then checks the database rows, the screen's controls and the messages the
// RecordingUi collected.
class TestTrainingTyping : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function, so the programme pages are
    // registered before any screen opens.
    void initTestCase() { registerProgrammePages(); }

    // Whatever reads the lists again saves what was typed first: a class's
    // location before an attendee is added, deleted or copied, or the screen
    // closed; a trainee's name before another page shows or the screen closes.
    void rereadsKeepTyping_data()
    {
        // Each row's tag string picks the action that makes the screen read its lists again. The
        // first five rows type a class location; the last two type a trainee's first name.
        QTest::addColumn<QString>("reread");
        QTest::newRow("class: add an attendee") << "add";
        QTest::newRow("class: new class, add an attendee") << "addToNew";
        QTest::newRow("class: delete an attendee") << "delete";
        QTest::newRow("class: copy an attendee") << "copy";
        QTest::newRow("class: Close") << "closeClass";
        QTest::newRow("trainees: another page") << "page";
        QTest::newRow("trainees: Close") << "closeTrainees";
    }
    // Runs once per data row. It types first, then triggers the reread, then checks the database
    // and the screen.
    void rereadsKeepTyping()
    {
        QFETCH(QString, reread);
        RecordingUi ui;
        Training f;
        // This other class exists as a target for the copy script and as a class the typing must
        // not reach. It is added before the class under test.
        const int other = f.addClass(f.today.addDays(5), "Hall B");
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        f.addAttendee(cls, "Ann", "Adams");
        f.addAttendee(cls, "Bob", "Baker");
        TTrainingClassesFrm* s = f.openScreen();
        // Pins the screen's current class to the second one added, so the typed location and the
        // attendee changes are checked against a known key.
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), cls);
        Dialogs d;
        // Script for the add-attendee dialog: a first and last name, then the add-and-close
        // button. Only the "add" and "addToNew" rows open it.
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            typeInto(dlg.edFirstName, "Cy");
            typeInto(dlg.edLastName, "Carter");
            click(dlg.btnAddClose);
        };
        // Script for the class chooser: it selects the other class and assigns. The copy row's
        // check that exactly one attendee now belongs to that class relies on this choice.
        d.pick = [&](TCurrentClassesDlg& dlg) {
            clickRow(dlg.grClasses, dlg.qClasses->findRow("CLASSES_ID", other));
            click(dlg.btnAssign);
        };
        auto* location = child<QLineEdit>(s, "edClassLocation");
        // The two trainee rows type into the all-trainees grid; every other row types the location
        // of the current class.
        const bool trainees = reread == "page" || reread == "closeTrainees";
        if (trainees) {
            clickTab(s->PageControl1, s->TabSheet1);
            // Changes the existing first name in that row of the grid, without posting it.
            typeIntoRow(s->gridAllTrainees, s->qAllAttendees->findRow("ATTENDEES_FIRST_NAME", "Ann"),
                         "ATTENDEES_FIRST_NAME", "Anne");
        } else {
            // For "addToNew", BitBtn8 runs before the typing, so the location goes into the newly
            // started class. The count of three classes further down confirms that one was added.
            if (reread == "addToNew")
                click(s->BitBtn8);
            typeInto(location, "Hall Typed");
        }
        if (reread == "add" || reread == "addToNew") {
            click(s->BitBtn7);
        } else if (reread == "delete") {
            // Answers Yes to the delete confirmation before the click that asks it.
            ui.answers = {Btn::Yes};
            click(s->SpeedButton2);
        } else if (reread == "copy") {
            click(s->SpeedButton3);
        } else if (reread == "page") {
            clickTab(s->PageControl1, s->TrainingClassInfoTab);
        } else {
            // BitBtn1 closes the screen. processDeletes runs the deferred deletions, after which
            // the global form pointer is expected to be null.
            click(s->BitBtn1);
            PropertyFixture::processDeletes();
            QVERIFY(!TrainingClassesFrm);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        if (trainees) {
            // The renamed trainee is stored once and the old name is gone, so the edit was posted
            // and not inserted as a second row.
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Anne'"), 1);
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Ann'"), 0);
        } else {
            QCOMPARE(f.count("SELECT COUNT(*) FROM CLASSES WHERE CLASSES_LOCATION = 'Hall Typed'"), 1);
            if (reread == "addToNew")
                QCOMPARE(f.count("SELECT COUNT(*) FROM CLASSES"), 3);
            // No attendee points at a class that is not there.
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES A WHERE NOT EXISTS"
                             " (SELECT 1 FROM CLASSES C WHERE C.CLASSES_ID = A.ATTENDEES_CLASS_ID)"),
                     0);
        }
        // The attendee added by the dialog belongs to the class whose typed location was saved.
        // This proves the save happened before the attendee list was reread.
        if (reread == "add" || reread == "addToNew") {
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES A JOIN CLASSES C ON C.CLASSES_ID = A.ATTENDEES_CLASS_ID"
                             " WHERE A.ATTENDEES_LAST_NAME = 'Carter' AND C.CLASSES_LOCATION = 'Hall Typed'"),
                     1);
            // "add" gives 3: two fixture attendees plus the typed one. "addToNew" gives 1 because
            // the new class holds only the typed attendee.
            QCOMPARE(s->edAttendeesCount->text(), QString(reread == "add" ? "3" : "1"));
        }
        // Two attendees minus the one deleted leaves one.
        if (reread == "delete")
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 1);
        if (reread == "copy")
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C", {{"C", other}}), 1);
        // Runs only when the screen is still open. Class rows must still show the typed location;
        // trainee rows never touched it, so it keeps the stored value.
        if (TrainingClassesFrm)
            QCOMPARE(location->text(), QString(trainees ? "Hall A" : "Hall Typed"));
    }

    // A trainee's name that cannot be saved (another user changed the row):
    // the message, the page and the typing stay; Escape gives it up.
    void pageChangeRefusedKeepsTyping()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        f.addAttendee(cls, "Ann", "Adams");
        TTrainingClassesFrm* s = f.openScreen();
        clickTab(s->PageControl1, s->TabSheet1);
        // otherExec changes the row over another connection and returns the affected row count.
        // The screen's pending edit now conflicts with it.
        QCOMPARE(f.otherExec("UPDATE ATTENDEES SET ATTENDEES_FIRST_NAME = 'Theirs'"), 1);
        typeIntoRow(s->gridAllTrainees, 0, "ATTENDEES_FIRST_NAME", "Mine");
        // Leaving the page tries to post the edit. The conflict should produce exactly one error,
        // and the page, the edit state and the grid text should all be kept.
        clickTab(s->PageControl1, s->AllTrainingClassesTab);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains("changed by another user"), qPrintable(ui.errors[0]));
        QCOMPARE(s->PageControl1->currentWidget(), s->TabSheet1);
        QVERIFY(s->qAllAttendees->isEditing());
        QCOMPARE(s->gridAllTrainees->model()->index(0, 0).data().toString(), QString("Mine"));
        // QCOMPARE inside a helper returns only from the helper. currentTestFailed lets this test
        // stop there instead of continuing on a broken state.
        closeAsksAndNoStays(ui, s->BitBtn1, s, "changed by another user");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(TrainingClassesFrm);
        // The refused post left the other user's value in the database.
        QCOMPARE(f.scalar("SELECT ATTENDEES_FIRST_NAME FROM ATTENDEES").toString(), QString("Theirs"));
        s->gridAllTrainees->setFocus();
        // Escape on the grid cancels the pending edit, so the next Close has nothing to save.
        QTest::keyClick(s->gridAllTrainees, Qt::Key_Escape);
        click(s->BitBtn1);
        PropertyFixture::processDeletes();
        QVERIFY(!TrainingClassesFrm);
        // Over the whole test: one error (the refused page change) and one prompt (the Close asked
        // inside the helper). The final Close asked nothing.
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ui.prompts.size(), 1);
    }

    // A row inserted on "All Trainees" belongs to the class in front.
    void newTraineeGetsClass()
    {
        RecordingUi ui;
        Training f;
        // A second class keeps the new trainee from landing on the right class merely because it
        // is the only one.
        f.addClass(f.today.addDays(5), "Hall B");
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        f.addAttendee(cls, "Ann", "Adams");
        TTrainingClassesFrm* s = f.openScreen();
        clickTab(s->PageControl1, s->TabSheet1);
        DbGrid* g = s->gridAllTrainees;
        g->setFocus();
        // Insert in the grid starts a new row; the state check confirms the dataset entered insert
        // mode and no error was raised.
        QTest::keyClick(g, Qt::Key_Insert);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(s->qAllAttendees->state(), Dataset::Insert);
        typeIntoRow(g, s->qAllAttendees->row(), "ATTENDEES_LAST_NAME", "Zed");
        // Leaving the page posts the new row.
        clickTab(s->PageControl1, s->TrainingClassInfoTab);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The posted row carries the current class's key and a title key of 0.
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_LAST_NAME = 'Zed' AND ATTENDEES_CLASS_ID = :C"
                         " AND ATTENDEE_TITLE_ID = 0",
                         {{"C", cls}}),
                 1);
        // The class now counts the fixture attendee plus the inserted one: 2.
        QCOMPARE(s->edAttendeesCount->text(), QString("2"));
    }

    // People assigned from a property's page show on the open training screen
    // when it comes back: the count and the grid.
    void assignedElsewhereShows()
    {
        RecordingUi ui;
        Training f;
        const int prop = f.addProperty("Birch Court");
        const int cls = f.addClass(f.today.addDays(10), "Hall Soon");
        const int mgr = f.addPerson("Ann", "O'Neil");
        // A link row between the property and the person. The assignment further down must produce
        // exactly one attendee for the class.
        f.exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3)", {{"P", prop}, {"E", mgr}});
        TTrainingClassesFrm* s = f.openScreen();
        // Before the assignment the open screen shows no attendees for its class.
        QCOMPARE(s->edAttendeesCount->text(), QString("0"));
        // Opens the property screen while the training screen stays open behind it.
        f.open();
        f.q("qProperty").locate("PROPERTY_ID", prop);
        QWidget* page = PropertyFrm->findChild<QWidget*>("NewMgrTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        Dialogs d;
        // Script for the class chooser that the property page's button opens: it picks the class
        // under test.
        d.pick = [&](TCurrentClassesDlg& dlg) {
            clickRow(dlg.grClasses, dlg.qClasses->findRow("CLASSES_ID", cls));
            click(dlg.btnAssign);
        };
        click(child<QPushButton>(page, "btnMgrSelectTrainingClass"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C", {{"C", cls}}), 1);
        // launch hands back the screen already open rather than a new one. The counts checked next
        // show it reread its lists on coming back.
        QCOMPARE(TTrainingClassesFrm::launch(), s);
        QCOMPARE(s->edAttendeesCount->text(), QString("1"));
        QCOMPARE(s->grAttendees->model()->rowCount(), 1);
        // The apostrophe in the last name survives the assignment and the reread.
        QCOMPARE(cell(s->grAttendees, 0, "Last Name"), QString("O'Neil"));
        // The class list's attendee column is refreshed as well, not only the detail count.
        QCOMPARE(cell(s->gridAllTrainingClasses, 0, "# Attendees"), QString("1"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

};

WM_TEST_MAIN(TestTrainingTyping)
#include "tst_training_typing.moc"
