// The writes the screens make with statements of their own (a primary pointer,
// a link, an attendee, a membership's pointer, a reversal), refused by the
// database as the engine refuses: the person reads the program's words naming
// what was not saved, never the server's.
#include "TrainingTestKit.h"

#include "TCorrectionDlg.h"
#include "TLocEntityDlg.h"
#include "TMemberSettingsDlg.h"
#include "TMemberTransactionsDlg.h"
#include "TPeoplePage.h"
#include "TTransactionsPage.h"

namespace {

// Words of the database engine that a person must never read.
QStringList engineWords(const QStringList& shown)
{
    // Each entry is matched case-insensitively as a substring of a shown text; WM_REFUSE is the
    // refusing trigger's own name, so a message that quotes the trigger is caught too.
    static const char* const words[] = {"constraint", "foreign key", "trigger", "violation", "deadlock",
                                        "conversion error", "string", "validation error", "truncation",
                                        "statement:", "sqlcode", "exception", "gds", "WM_REFUSE", "line:"};
    // One entry per text and word it contains, as "text (word)", so a text holding two of the
    // words is listed twice; an empty result means nothing of the engine was shown.
    QStringList found;
    for (const QString& t : shown)
        for (const char* w : words)
            if (t.contains(QLatin1String(w), Qt::CaseInsensitive))
                found << QStringLiteral("%1 (%2)").arg(t, QLatin1String(w));
    return found;
}

// Birch Court with an address and its phone, a manager with a phone, an other
// name (a resident), a name on another property to copy, a class to come, and
// a membership with one transaction; the property screen open on Birch Court.
struct Sweep : Training {
    // Birch Court's id, the property the screen is placed on once the constructor ends.
    int prop = 0;
    Sweep()
    {
        prop = addProperty("Birch Court");
        const int cedar = addProperty("Cedar Row");
        const int addr = addAddress(prop, "1 Birch Way");
        addPhone(addr, "555-0001");
        const int mgr = addPerson("Ann", "Adams");
        addPhone(mgr, "555-0002", 2);
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3)", {{"P", prop}, {"E", mgr}});
        // Type 77 gives Rita's link a description of its own; the "title of an other name" row
        // finds her by the last name "Resident".
        exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (77, 'Resident')");
        const int resident = addPerson("Rita", "Resident");
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 77)",
             {{"P", prop}, {"E", resident}});
        const int smith = addPerson("Sam", "Smith");
        // Sam Smith belongs to Cedar Row; the "copy person" row finds him by typing "sm" into the
        // locate dialog.
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 5)", {{"P", cedar}, {"E", smith}});
        // The class is ten days ahead, so it is the picker's only row; Tom is the single attendee
        // the "attendee deleted" row removes.
        addAttendee(addClass(today.addDays(10), "Hall Soon"), "Tom", "Tenant");
        // Only Birch Court gets a membership, which leaves Cedar Row without one for the "new
        // membership's pointer" row.
        exec("INSERT INTO MEMBERSHIPS (MEMBERSHIPS_ID, PROPERTY_ID, COMPENSATION_TYPE_ID) VALUES (80, :P, 1)",
             {{"P", prop}});
        // The one transaction is row 0 of the transactions grid, the row the reversal row
        // corrects.
        exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DEBIT_OR_CREDIT, IS_A_CORRECTION,"
             " DOLLARS_OR_POINTS, AMOUNT) VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, 1, 'N', 1, 100)",
             {{"P", prop}});
        open();
        q("qProperty").locate("PROPERTY_ID", prop);
        window->activateWindow();
        // The rows send keys and clicks to this window, so it has to be active first.
        if (!QTest::qWaitForWindowActive(window.get()))
            wmtest::fail(QStringLiteral("the property screen did not become active"));
    }
    // The writes to `table` fail inside the engine (a conversion error in a
    // trigger); with `changing`, only updates that change that column.
    void refuse(const QString& table, const QString& changing)
    {
        // With no column every insert, update and delete is refused; with a column only updates
        // are.
        const QString when = changing.isEmpty()
            ? QStringLiteral("INSERT OR UPDATE OR DELETE")
            : QStringLiteral("UPDATE");
        // For "E_TYPE_ID" the test becomes "NEW.E_TYPE_ID IS DISTINCT FROM OLD.E_TYPE_ID", so an
        // update that leaves the title alone is still saved.
        const QString test = changing.isEmpty() ? QStringLiteral("1 = 1")
                                                : QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(changing);
        // Appending 'x' makes the text non-numeric whatever the user is, so the cast always raises
        // a conversion error inside the trigger; it is created after the fixture's own inserts,
        // which are therefore stored.
        dm->dbMain->executeImmediate(
            QStringLiteral("CREATE TRIGGER WM_REFUSE FOR %1 ACTIVE BEFORE %2 POSITION 0 AS DECLARE I INTEGER; "
                           "BEGIN IF (%3) THEN I = CAST(CURRENT_USER || 'x' AS INTEGER); END")
                .arg(table, when, test));
    }
    template <class T = QWidget>
    T* page(const char* name)
    {
        // The named page is made current so that its buttons are shown and can take clicks; it is
        // returned cast to T.
        auto* p = child<T>(PropertyFrm, name);
        PropertyFrm->PageControl1->setCurrentWidget(p);
        return p;
    }
    void press(const char* button) { click(child<QAbstractButton>(PropertyFrm, button)); }
};

using Action = std::function<void(Sweep&)>;

// The dialog a press opened, when it is the kind the row drives; another kind
// fails the test and is put away.
template <class T>
T* expected(QDialog& d)
{
    // qobject_cast gives null for a dialog of another class; hiding that dialog ends its modal
    // loop, and the caller then answers Rejected.
    auto* t = qobject_cast<T*>(&d);
    if (!t) {
        wmtest::fail(QStringLiteral("the dialog \"%1\" (%2) opened, not a %3")
                         .arg(d.windowTitle(), d.objectName(), QLatin1String(T::staticMetaObject.className())));
        d.hide();
    }
    return t;
}

} // namespace

class TestRefusedWrites : public QObject {
    Q_OBJECT
private slots:
    void toldInTheProgramsWords_data()
    {
        // The text before the dot is the table; the text after it, if any, is the column whose
        // changes are refused.
        QTest::addColumn<QString>("table"); // "TABLE" or "TABLE.COLUMN" (a change of that column)
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("told");
        const QString property = "The database refused to save the property.";
        const QString name = "The database refused to save the name.";
        // Each row gives the table to refuse, the steps that make the write, and the one message
        // the person must read.
        QTest::newRow("primary address") << "PROPERTY" << Action([](Sweep& f) {
            f.page("PropInfoTab");
            f.press("btnSetPrimaryPropAddr");
        }) << property;
        QTest::newRow("primary property phone") << "PROP_ADDRESS" << Action([](Sweep& f) {
            f.page("PropInfoTab");
            f.press("btnSetPrimaryPropPhone");
        }) << "The database refused to save the address.";
        QTest::newRow("primary manager") << "PROPERTY" << Action([](Sweep& f) {
            f.page("NewMgrTab");
            f.press("btnSet_New_PrimaryMgr");
        }) << property;
        QTest::newRow("manager's primary phone") << "ENTITY" << Action([](Sweep& f) {
            f.page("NewMgrTab");
            f.press("btnSet_New_MgrPrimaryPhone");
        }) << name;
        QTest::newRow("copy person") << "E_LINK" << Action([](Sweep& f) {
            f.page("NewOwnerTab");
            // The handler answers the locate dialog the press opens: "sm" finds Sam Smith and
            // BitBtn2 confirms him, so an E_LINK row is inserted and refused.
            ModalScope m([](QDialog& d) {
                auto* found = expected<TLocEntityDlg>(d);
                if (!found)
                    return int(QDialog::Rejected);
                auto& dlg = *found;
                showModal(dlg);
                QTest::keyClicks(dlg.grid, "sm");
                QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
                return dlg.result();
            });
            f.press("btnCopyPerson_OwnerTab");
        }) << name;
        // Only a change of E_TYPE_ID is refused, so selecting Rita and opening her page still
        // save; picking "Manager" as her title is the refused write.
        QTest::newRow("title of an other name") << "E_LINK.E_TYPE_ID" << Action([](Sweep& f) {
            f.page("NamesTab");
            auto* grid = child<DbGrid>(PropertyFrm, "IB_Grid3");
            QVERIFY(f.q("qEntity").locate("LAST_OR_COMPANY_NAME", "Resident"));
            const QRect cell = grid->visualRect(grid->model()->index(f.q("qEntity").row(), 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // A click selects Rita's row in column 1, and the double-click then opens her on the
            // name page.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            auto* p = f.page<TPeoplePage>("NameInfoTab");
            pickFromList(p->luNameInfoTitle, "Manager", false);
        }) << name;
        QTest::newRow("manager to a class") << "ATTENDEES" << Action([](Sweep& f) {
            f.page("NewMgrTab");
            Dialogs d;
            // Row 0 is the class ten days ahead; assigning it inserts the manager as an attendee.
            d.pick = [](TCurrentClassesDlg& dlg) {
                clickRow(dlg.grClasses, 0);
                click(dlg.btnAssign);
            };
            f.press("btnMgrSelectTrainingClass");
        }) << "The database refused to save the attendee.";
        QTest::newRow("new membership's pointer") << "PROPERTY" << Action([](Sweep& f) {
            QVERIFY(f.q("qProperty").locate("PROPERTY_NAME", "Cedar Row")); // no membership yet
            auto* p = f.page<TTransactionsPage>("TransactionsTab");
            ModalScope m([](QDialog& d) {
                auto* found = expected<TMemberSettingsDlg>(d);
                if (!found)
                    return int(QDialog::Rejected);
                auto& dlg = *found;
                showModal(dlg);
                typeInto(child(&dlg, "edMemberRate"), "25");
                QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
                // When the save is refused the dialog can stay open, so it is hidden to let the
                // modal loop return.
                if (dlg.isVisible())
                    dlg.hide();
                return dlg.result();
            });
            click(p->btnEditMemberSettings);
        }) << "The database refused to save the membership.";
        QTest::newRow("reversal") << "TRANSACTIONS" << Action([](Sweep& f) {
            auto* p = f.page<TTransactionsPage>("TransactionsTab");
            clickOnRow(p->IB_Grid14, 0);
            ModalScope m([](QDialog& d) {
                auto* found = expected<TCorrectionDlg>(d);
                if (!found)
                    return int(QDialog::Rejected);
                auto& dlg = *found;
                showModal(dlg);
                // OK makes the reversal, a new TRANSACTIONS row, which the trigger refuses.
                QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
                return dlg.result();
            });
            click(p->btnPerformCorrection);
        }) << "The database refused to save the transaction.";
        QTest::newRow("attendee deleted") << "ATTENDEES" << Action([](Sweep& f) {
            // The fixture adds a single class, so the smallest id is Tom's class.
            const int cls = f.scalar("SELECT MIN(CLASSES_ID) FROM CLASSES").toInt();
            // The property screen is closed before the training screen is opened.
            delete PropertyFrm;
            TTrainingClassesFrm* s = f.openScreen();
            QVERIFY(f.q("qClasses").locate("CLASSES_ID", cls));
            QCOMPARE(s->qAttendees->recordCount(), 1);
            // The default answer Yes confirms the delete prompt, so the refused write really
            // reaches the database.
            click(s->SpeedButton2);
        }) << "The database refused to delete this attendee.";
    }
    void toldInTheProgramsWords()
    {
        QFETCH(QString, table);
        QFETCH(Action, action);
        QFETCH(QString, told);
        RecordingUi ui;
        // Every prompt is answered Yes, so confirmations go ahead up to the write.
        ui.defaultAnswer = Btn::Yes;
        ui.expectPrompts();
        Sweep f;
        // "E_LINK.E_TYPE_ID" gives table "E_LINK" and column "E_TYPE_ID"; "PROPERTY" gives
        // "PROPERTY" and an empty column, so every write to it is refused.
        f.refuse(table.section('.', 0, 0), table.section('.', 1));
        action(f);
        // A failed check inside the action only leaves the lambda, so the test stops here rather
        // than checking a run that went wrong.
        if (QTest::currentTestFailed())
            return;
        QStringList shown = ui.errors;
        // Prompt texts are scanned as well as errors, since engine words could reach the person
        // through either.
        shown << ui.promptTexts();
        QVERIFY2(engineWords(shown).isEmpty(), qPrintable(engineWords(shown).join('\n')));
        // Exactly one error is allowed and it must be the row's message; none, or a second one,
        // fails.
        QCOMPARE(ui.errors, QStringList{told});
    }
};

WM_TEST_MAIN(TestRefusedWrites)
#include "tst_refused_writes.moc"
