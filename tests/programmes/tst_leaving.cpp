// Every way out of the dialogs that edit rows, and the end of the program while
// screens and dialogs are open, as a person leaves them; the database read back.
#include "BackupSettingsDlg.h"
#include "DbControls.h"
#include "DbFixture.h"
#include "DialogScripts.h"
#include "ExitSignals.h"
#include "MainForm.h"
#include "MenuProperty.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "QtUiService.h"
#include "RecordingUi.h"
#include "SignedOnWindow.h"
#include "TAddAttendee_NEW_Dlg.h"
#include "TAddScreeningContactForm.h"
#include "TAddViolatorDlg.h"
#include "TBusiness_ScreeningForm.h"
#include "TBusiness_TrackingSheetForm.h"
#include "TBeatFrm.h"
#include "TCityFrm.h"
#include "TEditCPTED_DatesDlg.h"
#include "TEditStatsBaselinesDlg.h"
#include "TImportDlg.h"
#include "TMemberSettingsDlg.h"
#include "TMemberTransactionsDlg.h"
#include "TNotesDlg.h"
#include "TPropertyFrm.h"
#include "TTrainingClassesFrm.h"
#include "TTransactionsPage.h"
#include "TViolationDocsDlg.h"
#include "TViolationNoteDlg.h"
#include "TViolationsFrm.h"
#include "TestBounds.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "WmTest.h"
#include "WrapTabWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <unistd.h>

using dialogscripts::child;

namespace {

// A property with a violation, an inspection and a training class, its screen open.
struct Rows : PropertyFixture {
    int prop = 0, violation = 0, inspection = 0, cls = 0;
    Rows()
    {
        addLookups();
        prop = addProperty("Birch Court");
        violation = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_VIOLATION_ID"));
        exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID, CASE_NUM, VIOLATION_TYPE) VALUES (:V, :P, 'C-1', 0)",
             {{"V", violation}, {"P", prop}});
        inspection = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CPTED_INSPECS_ID"));
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID) VALUES (:I, :P, 'Walk',"
             " (SELECT DB_USER_ID FROM DB_USERS WHERE DB_USER_NAME = 'admin'))",
             {{"I", inspection}, {"P", prop}});
        cls = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CLASSES_ID"));
        exec("INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE) VALUES (:C, 'admin', '2026-04-01')",
             {{"C", cls}});
        open();
        q("qProperty").locate("PROPERTY_ID", prop);
    }
    QString backupSettings() const
    {
        QFile f(QDir(dir.path()).filePath("Wardmere.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// An editor the program opens: on a new row (or the row in front), the field a
// person types into first, and what the database holds of what it edits.
struct Editor {
    const char* name;
    std::function<void(Rows&, const std::function<void(QDialog&)>&)> open;
    const char* field;
    const char* typed;
    std::function<QString(Rows&)> stored;
    bool discard = true; // it has "Cancel" or "... Don't Save" (btnCancel)
    bool escapeIsClose = false; // Escape and the close box are its Close
};

template <class D>
void shown(D& d, const std::function<void(QDialog&)>& script)
{
    showModal(d);
    script(d);
}

std::function<QString(Rows&)> sql(const QString& text)
{
    return [text](Rows& f) { return f.scalar(text).toString(); };
}

const QList<Editor>& editors()
{
    static const QList<Editor> list = {
        {"note",
         [](Rows& f, auto script) {
             TNotesDlg d;
             d.NewNote(-1, f.prop);
             shown(d, script);
         },
         "edNoteTitle", "Gate code", sql("SELECT COUNT(*) FROM GEN_NOTES"), true, true},
        {"violation note",
         [](Rows& f, auto script) {
             TViolationNoteDlg d;
             d.NewNote(f.violation);
             shown(d, script);
         },
         "edNoteTitle", "Called", sql("SELECT COUNT(*) FROM GEN_NOTES")},
        {"screening contact",
         [](Rows&, auto script) {
             TAddScreeningContactForm d;
             d.NewContact(0);
             shown(d, script);
         },
         "edStudyID", "S-9", sql("SELECT COUNT(*) FROM WMB_BUS_SCREENING_CONTACTS")},
        {"violator",
         [](Rows& f, auto script) {
             TAddViolatorDlg d;
             d.NewViolator(f.violation);
             shown(d, script);
         },
         "edFirstName", "Vic", sql("SELECT COUNT(*) FROM VIOLATORS")},
        {"violation document",
         [](Rows& f, auto script) {
             TViolationDocsDlg d;
             d.NewDocument(f.violation);
             shown(d, script);
         },
         "edDocumentTitle", "Notice", sql("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS")},
        {"member settings",
         [](Rows& f, auto script) {
             TMemberSettingsDlg d;
             d.NewMembership(f.prop);
             shown(d, script);
         },
         "edMemberRate", "25",
         sql("SELECT (SELECT COUNT(*) FROM MEMBERSHIPS) || '/' || COALESCE(MEMBERSHIPS_ID, 0) FROM PROPERTY")},
        {"new transaction",
         [](Rows& f, auto script) {
             TMemberTransactionsDlg d;
             d.NewRecord(f.prop, TMemberTransactionsDlg::Credit);
             shown(d, script);
         },
         "edAmount", "250.50", sql("SELECT COUNT(*) FROM TRANSACTIONS")},
        {"stats baselines",
         [](Rows&, auto script) {
             TEditStatsBaselinesDlg d(PropertyFrm);
             shown(d, script);
         },
         "edBaselineCalls", "99", sql("SELECT COALESCE(BASELINE_CALLS_FOR_SERVICE, -1) FROM PROPERTY")},
        {"inspection dates",
         [](Rows& f, auto script) {
             PropertyFrm->PageControl1->setCurrentWidget(PropertyFrm->findChild<QWidget*>("AllCPTEDs"));
             f.q("qCptedInspecs").locate("CPTED_INSPECS_ID", f.inspection);
             TEditCPTED_DatesDlg d(PropertyFrm);
             shown(d, script);
         },
         "edCptedTitle", " again", sql("SELECT TITLE FROM CPTED_INSPECS")},
        {"attendee",
         [](Rows& f, auto script) {
             TAddAttendee_NEW_Dlg d;
             d.ClassID = f.cls;
             ModalScope modal([&](QDialog&) {
                 shown(d, script);
                 return d.result();
             });
             d.ShowModal();
         },
         "edFirstName", "Ann", sql("SELECT COUNT(*) FROM ATTENDEES")},
        {"backup settings",
         [](Rows&, auto script) {
             TBackupSettingsDlg d;
             shown(d, script);
         },
         "edGBak", "/usr/bin/gbak", [](Rows& f) { return f.backupSettings(); }},
        // Editors without a discard button: their first field only.
        {"tracking sheet",
         [](Rows&, auto script) {
             TBusiness_TrackingSheetForm d;
             d.NewTrackingSheet();
             shown(d, script);
         },
         "", "", {}, false},
        {"screening sheet",
         [](Rows&, auto script) {
             TBusiness_ScreeningForm d;
             d.NewScreeningSheet();
             shown(d, script);
         },
         "", "", {}, false},
        {"violation",
         [](Rows& f, auto script) {
             TViolationsFrm d;
             d.NewViolation(f.prop, "Birch Court");
             shown(d, script);
         },
         "", "", {}, false},
    };
    return list;
}

const Editor* editor(const QString& name)
{
    for (const Editor& e : editors())
        if (name == QLatin1String(e.name))
            return &e;
    qFatal("no editor %s", qPrintable(name));
}

void pressEscape(QDialog& d)
{
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && d.isAncestorOf(f) ? f : &d, Qt::Key_Escape);
}

// The signed-on main window over a database with one property, its screen open.
struct SignedOn {
    TestProgramFolder folder;
    std::unique_ptr<DbFixture> f;
    std::unique_ptr<TMainForm> form;
    int prop = 0;
    SignedOn()
    {
        folder.writeLogo();
        f = std::make_unique<DbFixture>(folder.path());
        f->addLookups();
        prop = f->addProperty("Birch Court");
        form = std::make_unique<TMainForm>();
        connectPropertyScreen();
        showSignedOn(*form);
    }
    ~SignedOn()
    {
        installExitSignals({});
        for (QMdiSubWindow* w : form->mdiArea()->subWindowList())
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form.reset();
    }
    int count(const QString& sql) { return f->scalar(sql).toInt(); }
    TPropertyFrm* openPropertyScreen()
    {
        form->menuAction("Property1")->trigger();
        if (PropertyFrm)
            PropertyFrm->window()->activateWindow();
        return PropertyFrm;
    }
    // The screen in front of the main window (or the dialog in front) when asked.
    QString front() const
    {
        if (QWidget* m = QApplication::activeModalWidget())
            return m->objectName();
        QMdiSubWindow* s = form->mdiArea()->activeSubWindow();
        return s ? s->objectName() : QString();
    }
};

// Records, with each question, what was in front when it was asked.
struct FrontUi : RecordingUi {
    std::function<QString()> front;
    QStringList fronts;
    int ask(const QString& text, const QString& caption, MsgIcon icon, int buttons) override
    {
        fronts << (front ? front() : QString());
        return RecordingUi::ask(text, caption, icon, buttons);
    }
};

// The real message boxes, answered as a person answers with Enter: each box's
// text and the button Enter pressed are recorded.
struct EnterOnBoxes {
    QtUiService real;
    UiService* previous;
    QTimer timer;
    QStringList seen; // text, then " -> Yes" or " -> No"
    EnterOnBoxes() : previous(setUi(&real))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QAbstractButton* enter = box->defaultButton();
            const QMessageBox::StandardButton which = box->standardButton(enter);
            const char* answer = which == QMessageBox::Yes ? " -> Yes" : which == QMessageBox::No ? " -> No" : " -> ?";
            seen << box->text() + answer;
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
    }
    ~EnterOnBoxes() { setUi(previous); }
};

// Puts a text into a field the way a person types it, the field left as it is.
void typeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

} // namespace

class TestLeaving : public QObject {
    Q_OBJECT
private slots:
    // Every dialog with a discard button: the button drops what was typed
    // without asking; Escape and the close box drop it after "Discard the
    // changes?" (No goes back to the typing, Yes leaves); with nothing typed all
    // three leave at once. Nothing is stored either way.
    void discardButtonEscapeAndCloseBox_data()
    {
        QTest::addColumn<QString>("name");
        for (const Editor& e : editors())
            if (e.discard && !e.escapeIsClose)
                QTest::newRow(e.name) << QString::fromLatin1(e.name);
    }
    void discardButtonEscapeAndCloseBox()
    {
        QFETCH(QString, name);
        const Editor& e = *editor(name);
        RecordingUi ui;
        Rows f;
        const QString before = e.stored(f);
        enum Gesture { Button, Escape, CloseBox };
        for (bool typed : {true, false})
            for (Gesture g : {Button, Escape, CloseBox}) {
                const QString how = QStringLiteral("%1, %2").arg(QStringList{"button", "Escape", "close box"}[g],
                                                                  typed ? "typed" : "nothing typed");
                bool closed = false;
                QStringList asked;
                e.open(f, [&](QDialog& d) {
                    auto* field = child(&d, QString::fromLatin1(e.field));
                    if (typed) {
                        field->setFocus();
                        QTest::keyClicks(field, QString::fromLatin1(e.typed));
                        QTest::keyClick(field, Qt::Key_Tab); // left, so written into the row
                    }
                    if (g == Button) {
                        QTest::mouseClick(child<QAbstractButton>(&d, "btnCancel"), Qt::LeftButton);
                    } else if (g == Escape) {
                        if (typed) {
                            ui.answers = {Btn::No};
                            pressEscape(d);
                            QVERIFY2(d.isVisible(), qPrintable(how));
                            ui.answers = {Btn::Yes};
                        }
                        pressEscape(d);
                    } else {
                        if (typed)
                            ui.answers = {Btn::Yes};
                        d.close();
                    }
                    closed = !d.isVisible();
                    asked = ui.promptTexts();
                    ui.clear();
                });
                QVERIFY2(closed, qPrintable(how));
                const QStringList expected = !typed || g == Button ? QStringList()
                                             : g == Escape ? QStringList{"Discard the changes?", "Discard the changes?"}
                                                           : QStringList{"Discard the changes?"};
                QVERIFY2(asked == expected, qPrintable(how + ": " + asked.join('|')));
                QVERIFY2(e.stored(f) == before, qPrintable(how + ": " + e.stored(f)));
            }
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(f.q("qProperty").state(), Dataset::Browse);
    }

    // Every editor opens with the cursor in a text field of its own, never on a
    // button a typed blank or Enter would press; Enter in a field presses only
    // the button the dialog names as its default.
    void editorsOpenInATextField()
    {
        // The default buttons the dialogs name; the others have none.
        const QHash<QString, QString> enterPresses = {{"violation note", "Exit"},
                                                      {"violator", "Exit"},
                                                      {"screening contact", "Exit"},
                                                      {"attendee", "Add Attendee"}};
        RecordingUi ui;
        Rows f;
        QStringList wrong;
        for (const Editor& e : editors())
            e.open(f, [&](QDialog& d) {
                QWidget* w = QApplication::focusWidget();
                auto* line = qobject_cast<QLineEdit*>(w);
                auto* text = qobject_cast<QPlainTextEdit*>(w);
                const bool typing = (line && !line->isReadOnly()) || (text && !text->isReadOnly());
                if (!typing || !d.isAncestorOf(w))
                    wrong << QStringLiteral("%1: %2").arg(e.name, w ? w->objectName() + " " + w->metaObject()->className()
                                                                    : QStringLiteral("nothing"));
                // What QDialog presses on Enter: its visible default button.
                QString pressed;
                for (QPushButton* b : d.findChildren<QPushButton*>())
                    if (b->isDefault() && b->isVisible())
                        pressed = b->text();
                if (pressed != enterPresses.value(e.name))
                    wrong << QStringLiteral("%1: Enter presses \"%2\"").arg(e.name, pressed);
                d.hide();
            });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
        QVERIFY(ui.errors.isEmpty());
    }

    // A dialog whose first control in tab order is a button, and which gives
    // that button the focus as it is built, opens with the cursor in its first
    // field all the same: a blank typed at once goes into the field and
    // presses nothing.
    void buttonFirstDialogOpensInItsField()
    {
        RecordingUi ui;
        struct ButtonFirst : EditingDialog {
            QPushButton* lookUp = new QPushButton(QStringLiteral("Look Up"), this);
            QLineEdit* field = new QLineEdit(this);
            ButtonFirst()
            {
                auto* lay = new QVBoxLayout(this);
                lay->addWidget(lookUp);
                lay->addWidget(field);
                lookUp->setFocus();
            }
        } d;
        int pressed = 0;
        QObject::connect(d.lookUp, &QPushButton::clicked, [&] { ++pressed; });
        showModal(d);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.field));
        QTest::keyClicks(QApplication::focusWidget(), " 12");
        QCOMPARE(d.field->text(), QString(" 12"));
        QCOMPARE(pressed, 0);
    }

    // A date that is no date typed on the property screen, and from the menu
    // another screen ("Areas"): switching screens writes nothing and tells
    // nothing (no box over a half-shown screen); the new screen opens whole,
    // and the typed date stays on its screen for its own save or leave.
    void menuSwitchLeavesARefusedFieldAsItIs()
    {
        RecordingUi ui;
        SignedOn s;
        TPropertyFrm* p = s.openPropertyScreen();
        QVERIFY(p);
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        QVERIFY(DM1->qProperty->locate("PROPERTY_ID", s.prop));
        auto* date = child<QLineEdit>(p, "edP1TrainingDate");
        retype(date, "77/77/2020");
        s.form->menuAction("SetupArea")->trigger();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QMdiSubWindow* areas = s.form->mdiArea()->activeSubWindow();
        QVERIFY(areas && areas->objectName() == "CityFrm" && areas->isMaximized());
        QCOMPARE(date->text(), QString("77/77/2020"));
        QVERIFY(ui.prompts.isEmpty());
        // The property's typing is for its own screen to settle.
        DM1->qProperty->cancel();
    }

    // A click on the "Authorizations" tab from the property's name above the
    // pages (a tab takes no focus): the cursor goes to the page's own first
    // field, not staying in the name nor going to a field of the property.
    void tabClickFocusesThePagesFirstField()
    {
        RecordingUi ui;
        Rows f;
        TPropertyFrm* s = PropertyFrm;
        s->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        WrapTabWidget* tabs = s->PageControl1;
        const auto click = [&](const char* page) {
            const int i = tabs->indexOf(s->findChild<QWidget*>(page));
            QTest::mouseClick(tabs->tabBar()->tabButton(i), Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        click("NotesTabAgain");
        auto* name = s->findChild<QLineEdit*>("edPropName");
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
        click("AuthorizationsTab");
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(focus ? focus->objectName() : QString(), QString("edAuthTitle"));
        QVERIFY(ui.errors.isEmpty() && ui.prompts.isEmpty());
    }

    // A stop request from the system while "Member Settings" (a new membership,
    // the rate typed) and over it "New Transaction" (a credit of 25 typed) are
    // open: each dialog leaves through its own save step, the topmost first, and
    // the program ends. The credit is stored negated, never positive; the
    // membership is stored once, with the property pointing at it.
    void stopRequestLeavesEachDialogByItsOwnRule()
    {
        RecordingUi ui;
        SignedOn s;
        installExitSignals([&] { s.form->SignOff1Click(); });
        QSignalSpy closed(s.form.get(), &TMainForm::closed);
        TPropertyFrm* p = s.openPropertyScreen();
        QVERIFY(p);
        QVERIFY(DM1->qProperty->locate("PROPERTY_ID", s.prop));
        auto* page = p->findChild<TTransactionsPage*>("TransactionsTab");
        QVERIFY(page);
        p->PageControl1->setCurrentWidget(page);
        bool settingsLeft = false, transactionLeft = false;
        ModalScope modal([&](QDialog& d) {
            showModal(d);
            if (auto* t = qobject_cast<TMemberTransactionsDlg*>(&d)) {
                retype(t->edAmount, "25");
                QTest::keyClick(t->edAmount, Qt::Key_Tab);
                ::kill(::getpid(), SIGTERM); // as the system sends it
                const bool ended = QTest::qWaitFor([&] { return !closed.isEmpty(); }, testbounds::time(5000));
                transactionLeft = ended && !t->isVisible();
            } else if (auto* m = qobject_cast<TMemberSettingsDlg*>(&d)) {
                retype(child<QLineEdit>(m, "edMemberRate"), "40");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                page->AddNewCredit->click(); // "New Transaction" over it
                settingsLeft = !m->isVisible();
            }
            return d.result();
        });
        page->btnEditMemberSettings->click();
        QCOMPARE(closed.size(), 1);
        QVERIFY(transactionLeft && settingsLeft);
        // Both were typed into and could be saved: both went through their save.
        QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join('|')));
        QCOMPARE(s.count("SELECT COUNT(*) FROM TRANSACTIONS"), 1);
        QCOMPARE(s.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE AMOUNT = -25 AND DEBIT_OR_CREDIT = 2"), 1);
        QCOMPARE(s.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 1);
        QCOMPARE(s.count("SELECT MEMBERSHIPS_ID FROM PROPERTY"),
                 s.count("SELECT MEMBERSHIPS_ID FROM MEMBERSHIPS WHERE MEMBER_RATE = 40"));
        QVERIFY(s.count("SELECT MEMBERSHIPS_ID FROM PROPERTY") > 0);
        QVERIFY(ui.errors.isEmpty());
    }

    // A date that is no date on the training screen when the program is left:
    // one question, over that screen, with the reason; "No" keeps the program
    // and the typing, "Yes" drops the class's typing (the attendee count the
    // program wrote stays) and ends.
    void refusedDateAtExitAskedOnceOverItsScreen()
    {
        FrontUi ui;
        SignedOn s;
        ui.front = [&] { return s.front(); };
        const int cls = int(Dataset::nextGeneratorValue(*DM1->dbMain, "GEN_CLASSES_ID"));
        s.f->exec("INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE, CLASSES_COMMENTS)"
                  " VALUES (:C, 'admin', '2026-04-01', 'Spring')",
                  {{"C", cls}});
        s.f->exec("INSERT INTO ATTENDEES (ATTENDEES_ID, ATTENDEES_CLASS_ID, ATTENDEES_FIRST_NAME)"
                  " VALUES (GEN_ID(GEN_ATTENDEES_ID, 1), :C, 'Ann')",
                  {{"C", cls}});
        QVERIFY(s.openPropertyScreen()); // another screen, left first
        TTrainingClassesFrm* t = TTrainingClassesFrm::launch();
        QVERIFY(DM1->qClasses->locate("CLASSES_ID", cls));
        QCOMPARE(DM1->qClasses->asInt("CLASSES_NUM_ATTENDEES"), 1);
        retype(child<QLineEdit>(t, "edClassComments"), "Moved");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        retype(child<QLineEdit>(t, "edClassDate"), "bad"); // typed, not yet left
        QSignalSpy closed(s.form.get(), &TMainForm::closed);
        ui.answers = {Btn::No};
        s.form->menuAction("SignOff1")->trigger();
        QCOMPARE(closed.size(), 0);
        QCOMPARE(ui.prompts.size(), 1);
        QVERIFY2(ui.prompts[0].text.contains("'bad'") && ui.prompts[0].text.endsWith("\n\nDiscard the changes?"),
                 qPrintable(ui.prompts[0].text));
        QCOMPARE(ui.fronts, QStringList({t->objectName()}));
        QCOMPARE(child<QLineEdit>(t, "edClassDate")->text(), QString("bad"));
        ui.answers = {Btn::Yes};
        s.form->menuAction("SignOff1")->trigger();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(ui.prompts.size(), 2);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY(DM1->qClasses->locate("CLASSES_ID", cls));
        QCOMPARE(DM1->qClasses->asInt("CLASSES_NUM_ATTENDEES"), 1);
        QCOMPARE(s.f->scalar("SELECT CLASSES_COMMENTS FROM CLASSES WHERE CLASSES_ID = :C", {{"C", cls}}).toString(),
                 QString("Spring"));
    }

    // The end of the program (a stop request, "Sign Off and Exit") while a
    // screen behind holds a value its field refuses, and the screen in front a
    // new row whose cell is being typed: no message of the field's own; the row
    // in front is stored with its cell; the refusal is asked once, over its
    // own screen, with the reason; "No" keeps the program and the typing (the
    // cursor back in the field), "Yes" drops the typing and ends.
    void programEndWithARefusalBehindAnOpenCell_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("training");
        QTest::newRow("property and areas, stop request") << true << false;
        QTest::newRow("property and areas, sign off") << false << false;
        QTest::newRow("training and beats, stop request") << true << true;
        QTest::newRow("training and beats, sign off") << false << true;
    }
    void programEndWithARefusalBehindAnOpenCell()
    {
        QFETCH(bool, signal);
        QFETCH(bool, training);
        FrontUi ui;
        SignedOn s;
        ui.front = [&] { return s.front(); };
        installExitSignals([&] { s.form->SignOff1Click(); });
        QSignalSpy closed(s.form.get(), &TMainForm::closed);
        const int cls = int(Dataset::nextGeneratorValue(*DM1->dbMain, "GEN_CLASSES_ID"));
        s.f->exec("INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE) VALUES (:C, 'admin', '2026-04-01')",
                  {{"C", cls}});
        QWidget* back = nullptr;
        QLineEdit* field = nullptr;
        QString typed;
        if (training) {
            back = TTrainingClassesFrm::launch();
            QVERIFY(DM1->qClasses->locate("CLASSES_ID", cls));
            field = child<QLineEdit>(back, "edClassDate");
            typed = "Hall B";
            retype(field, typed);
            s.form->menuAction("SetupBeat")->trigger();
        } else {
            back = s.openPropertyScreen();
            QVERIFY(back && DM1->qProperty->locate("PROPERTY_ID", s.prop));
            retype(child<QLineEdit>(back, "edNumberOfSigns"), "5");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            field = child<QLineEdit>(back, "edP1TrainingDate");
            typed = "77/77/2020";
            retype(field, typed);
            s.form->menuAction("SetupArea")->trigger();
        }
        QMdiSubWindow* front = s.form->mdiArea()->activeSubWindow();
        QVERIFY(front && front != back);
        QCOMPARE(front->objectName(), QString(training ? "BeatFrm" : "CityFrm"));
        QTest::mouseClick(child<DbUpdateBar>(front, "IB_UpdateBar1")->button(DbUpdateBar::Insert), Qt::LeftButton);
        QWidget* cell = QApplication::focusWidget();
        QVERIFY(cell && child<DbGrid>(front, "IB_Grid1")->isAncestorOf(cell));
        QTest::keyClicks(cell, training ? "Beat 9" : "Zone6");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|'))); // switching screens tells nothing
        const auto end = [&] {
            if (signal)
                ::kill(::getpid(), SIGTERM); // as the system sends it
            else
                s.form->menuAction("SignOff1")->trigger();
        };
        const QString newRow = training ? "SELECT COUNT(*) FROM BEAT WHERE UPPER(BEAT_NAME) = 'BEAT 9'"
                                        : "SELECT COUNT(*) FROM AREA WHERE UPPER(AREA_NAME) = 'ZONE6'";
        ui.answers = {Btn::No};
        end();
        QTRY_VERIFY_WITH_TIMEOUT(!ui.prompts.isEmpty(), testbounds::time(5000));
        QCOMPARE(closed.size(), 0);
        QCOMPARE(ui.prompts.size(), 1);
        const QString label = training ? "Training Class Date" : "Started Wardmere";
        QCOMPARE(ui.prompts[0].text,
                 QString("'%1' is not a valid date for '%2'\n\nDiscard the changes?").arg(typed, label));
        QCOMPARE(ui.fronts, QStringList{back->objectName()});
        QCOMPARE(s.count(newRow), 1);
        QCOMPARE(field->text(), typed);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));

        ui.answers = {Btn::Yes};
        end();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, testbounds::time(5000));
        QCOMPARE(ui.prompts.size(), 2);
        QCOMPARE(ui.fronts, QStringList({back->objectName(), back->objectName()}));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(s.count(newRow), 1);
        if (training)
            QCOMPARE(s.f->scalar("SELECT CLASSES_DATE FROM CLASSES WHERE CLASSES_ID = :C", {{"C", cls}}).toDate(),
                     QDate(2026, 4, 1));
        else
            QCOMPARE(s.count("SELECT COALESCE(NUMBER_OF_SIGNS, 0) FROM PROPERTY"), 0);
    }

    // A value the focused field refuses, then a click on a button that leaves:
    // a discard button ("Cancel, Do NOT Save Changes", "Exit, Don't Save")
    // discards at the first click without a word; Close (and the notes'
    // Escape and close box) asks once, with the reason: "No" stays with the
    // typing, "Yes" leaves. Nothing is stored either way.
    void refusedFocusedFieldLeavesAtTheFirstClick_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("how");
        QTest::newRow("note, Cancel") << "note" << "btnCancel";
        QTest::newRow("note, Close") << "note" << "btnClose";
        QTest::newRow("note, Escape") << "note" << "Escape";
        QTest::newRow("note, close box") << "note" << "close box";
        QTest::newRow("member settings, Exit Don't Save") << "member settings" << "btnCancel";
        QTest::newRow("property screen, Close") << "property" << "btnPropertyClose";
    }
    void refusedFocusedFieldLeavesAtTheFirstClick()
    {
        QFETCH(QString, where);
        QFETCH(QString, how);
        RecordingUi ui;
        Rows f;
        struct Case {
            const char *field, *typed, *label, *stored;
        };
        const Case c = where == "note" ? Case{"edFollowUpDate", "13/13/2026", "Follow-up By",
                                              "SELECT COUNT(*) FROM GEN_NOTES"}
                       : where == "member settings"
                           ? Case{"edMemberStartDate", "02/31/2024", "Current Membership Start Date",
                                  "SELECT COUNT(*) FROM MEMBERSHIPS"}
                           : Case{"edP1TrainingDate", "77/77/2020", "Started Wardmere",
                                  "SELECT COALESCE(NUMBER_OF_SIGNS, -1) || '/' || COALESCE(P1_TRAINING_DATE, '')"
                                  " FROM PROPERTY"};
        const QString before = f.scalar(c.stored).toString();
        const bool asks = how != "btnCancel";
        bool stayed = false, left = false;
        const auto script = [&](QWidget& w) {
            if (where == "property")
                retype(child<QLineEdit>(&w, "edNumberOfSigns"), "5");
            else
                typeOver(child(&w, where == "note" ? "edNoteTitle" : "edMemberRate"), "12");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            typeOver(child(&w, c.field), c.typed); // the cursor stays in the field
            const auto press = [&] {
                if (how == "Escape")
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                else if (how == "close box")
                    w.close();
                else
                    QTest::mouseClick(child<QAbstractButton>(&w, how), Qt::LeftButton);
                QCoreApplication::processEvents();
            };
            if (asks) {
                ui.answers = {Btn::No};
                press();
                stayed = w.isVisible() && child<QLineEdit>(&w, c.field)->text() == c.typed
                         && QApplication::focusWidget() == child(&w, c.field);
                ui.answers = {Btn::Yes};
            }
            press();
            left = !w.isVisible();
        };
        if (where == "note") {
            TNotesDlg d;
            d.NewNote(-1, f.prop);
            shown(d, std::function<void(QDialog&)>(script));
        } else if (where == "member settings") {
            TMemberSettingsDlg d;
            d.NewMembership(f.prop);
            shown(d, std::function<void(QDialog&)>(script));
        } else {
            TPropertyFrm* p = PropertyFrm;
            p->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p->window()));
            script(*p);
            PropertyFixture::processDeletes();
        }
        QVERIFY(left);
        QVERIFY(!asks || stayed);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const QString question =
            QString("'%1' is not a valid date for '%2'\n\nDiscard the changes?").arg(c.typed, c.label);
        QCOMPARE(ui.promptTexts(), asks ? QStringList({question, question}) : QStringList());
        QCOMPARE(f.scalar(c.stored).toString(), before);
    }

    // The notes dialog's Escape and close box are its Close: a note typed is
    // saved without a question (its body still being typed too); with
    // nothing typed they leave and store nothing.
    void notesEscapeAndCloseBoxSave()
    {
        RecordingUi ui;
        Rows f;
        for (bool escape : {true, false})
            for (bool typed : {true, false}) {
                const int before = f.count("SELECT COUNT(*) FROM GEN_NOTES");
                bool left = false;
                TNotesDlg d;
                d.NewNote(-1, f.prop);
                shown(d, std::function<void(QDialog&)>([&](QDialog&) {
                          if (typed)
                              QTest::keyClicks(QApplication::focusWidget(), "Gate code 1234"); // the note box
                          if (escape)
                              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                          else
                              d.close();
                          left = !d.isVisible();
                      }));
                QVERIFY(left);
                QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTE = 'Gate code 1234'"), typed ? 1 : 0);
                QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES"), before + (typed ? 1 : 0));
                f.exec("DELETE FROM GEN_NOTES");
            }
        QVERIFY(ui.prompts.isEmpty() && ui.errors.isEmpty());
    }

    // "Discard the changes?" answered with Enter keeps the typing: in every
    // dialog whose Escape drops typing, and after a refused note's Escape.
    void discardQuestionEnterKeepsTheTyping()
    {
        EnterOnBoxes boxes;
        Rows f;
        QStringList wrong;
        for (const Editor& e : editors()) {
            if (!e.discard)
                continue;
            const QString before = e.stored(f);
            e.open(f, [&](QDialog& d) {
                if (e.escapeIsClose) {
                    typeOver(child(&d, "edFollowUpDate"), "13/13/2026"); // the cursor stays in it
                } else {
                    typeOver(child(&d, QString::fromLatin1(e.field)), QString::fromLatin1(e.typed));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                pressEscape(d);
                if (!d.isVisible())
                    wrong << QStringLiteral("%1: left").arg(e.name);
                QTest::mouseClick(child<QAbstractButton>(&d, "btnCancel"), Qt::LeftButton);
            });
            if (e.stored(f) != before)
                wrong << QStringLiteral("%1: stored").arg(e.name);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
        QStringList expected;
        for (const Editor& e : editors())
            if (e.discard)
                expected << (e.escapeIsClose ? "'13/13/2026' is not a valid date for 'Follow-up By'\n\n" : "")
                                + QString("Discard the changes? -> No");
        QCOMPARE(boxes.seen.join('|'), expected.join('|'));
    }

    // Escape in an "Add an Attendee" field with typing puts back what the field
    // showed (as opened, or as last stored by "Add Attendee"), without a
    // question; the next Escape, nothing typed, leaves.
    void attendeeEscapeRevertsTheFieldFirst()
    {
        RecordingUi ui;
        Rows f;
        bool left = false;
        QString afterEscape, afterAddAndEscape;
        editor("attendee")->open(f, [&](QDialog& d) {
            auto* first = child<QLineEdit>(&d, "edFirstName");
            typeOver(first, "Ann");
            pressEscape(d);
            afterEscape = first->text() + (d.isVisible() ? "" : " (left)");
            typeOver(first, "Ann");
            QTest::mouseClick(child<QAbstractButton>(&d, "btnAdd"), Qt::LeftButton); // stored, stays
            typeOver(first, "Bo");
            pressEscape(d);
            afterAddAndEscape = first->text() + (d.isVisible() ? "" : " (left)");
            pressEscape(d);
            left = !d.isVisible();
        });
        QCOMPARE(afterEscape, QString());
        QCOMPARE(afterAddAndEscape, QString("Ann"));
        QVERIFY(left);
        QVERIFY(ui.prompts.isEmpty() && ui.errors.isEmpty());
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Ann'"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 1);
    }

    // A stop request while a property import runs: the run stops after the
    // record in hand (what was read is committed), the dialog closes, and the
    // program ends.
    void stopRequestDuringAnImportEndsTheProgram()
    {
        RecordingUi ui;
        SignedOn s;
        installExitSignals([&] { s.form->SignOff1Click(); });
        QSignalSpy closed(s.form.get(), &TMainForm::closed);
        const QString file = s.folder.path() + "/props.csv";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            for (int i = 1; i <= 3000; ++i)
                out.write("Prop " + QByteArray::number(i) + "\r\n");
        }
        const int before = s.count("SELECT COUNT(*) FROM PROPERTY");
        bool closedByTheEnd = false;
        ModalScope modal([&](QDialog& d) {
            auto& dlg = static_cast<TImportDlg&>(d);
            dlg.setWindowModality(Qt::ApplicationModal); // as the program runs it
            showModal(dlg);
            ui.files << file;
            QTest::mouseClick(dlg.btnFile, Qt::LeftButton);
            QObject::connect(&dlg, &TImportDlg::recordShown, &dlg, [](int recNo) {
                if (recNo == 3)
                    ::kill(::getpid(), SIGTERM);
            });
            QTest::mouseClick(dlg.btnRun, Qt::LeftButton);
            closedByTheEnd = !dlg.isVisible();
            return dlg.result();
        });
        TImportDlg::Run();
        QVERIFY(closedByTheEnd);
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, testbounds::time(5000));
        const int imported = s.count("SELECT COUNT(*) FROM PROPERTY") - before;
        QVERIFY2(imported >= 3 && imported < 3000, qPrintable(QString::number(imported)));
        QVERIFY(ui.prompts.isEmpty() && ui.errors.isEmpty());
    }
};

WM_TEST_MAIN(TestLeaving)
#include "tst_leaving.moc"
