// The people pages of the property screen ("Manager", "Mgmt Co", "Owner",
// "Other Names", "All Names") and the name locator, driven through their controls.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "TLocEntityDlg.h"
#include "TNamesPage.h"
#include "TPeoplePage.h"
#include "TPropertyFrm.h"
#include "Typing.h"
#include "WmTest.h"

#include "WrapTabWidget.h"
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

namespace {

template <class T = QWidget>
T* w(const char* name)
{
    T* found = PropertyFrm ? PropertyFrm->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void click(const char* button) { w<QAbstractButton>(button)->click(); }
QString labelText(const char* name) { return w<QLabel>(name)->text(); }

TPeoplePage* showPage(const char* name)
{
    auto* page = w<QWidget>(name);
    PropertyFrm->PageControl1->setCurrentWidget(page);
    return qobject_cast<TPeoplePage*>(page);
}

// Clicks the tab of another page, the way a user leaves a page.
void clickTab(const QString& page)
{
    WrapTabWidget* tabs = PropertyFrm->PageControl1;
    const int index = tabs->indexOf(tabs->findChild<QWidget*>(page));
    QTest::mouseClick(tabs->tabBar()->tabButton(index), Qt::LeftButton);
}

void typeInto(const char* name, const QString& text)
{
    auto* e = w<QLineEdit>(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

struct People : PropertyFixture {
    int prop = 0, other = 0;
    People()
    {
        addLookups();
        prop = addProperty("Birch Court");
        other = addProperty("Cedar Row");
    }

    int addPerson(int propertyId, int type, const QString& last, const QString& first = {})
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_ENTITY_ID"));
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME) VALUES (:ID, :F, :L)",
             {{"ID", id}, {"F", first}, {"L", last}});
        link(propertyId, id, type);
        return id;
    }
    void link(int propertyId, int entityId, int type)
    {
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, :T)",
             {{"P", propertyId}, {"E", entityId}, {"T", type}});
    }
    int addEntityPhone(int entityId, const QString& number) { return addPhone(entityId, number, 2); }
    TPropertyFrm* openOn(int propertyId)
    {
        TPropertyFrm* f = open();
        q("qProperty").locate("PROPERTY_ID", propertyId);
        return f;
    }
    // The property screen on `propertyId`, active in front; null when it
    // never became active.
    TPropertyFrm* openActive(int propertyId)
    {
        TPropertyFrm* frm = openOn(propertyId);
        frm->activateWindow();
        return QTest::qWaitForWindowActive(frm->window()) ? frm : nullptr;
    }
    // The property screen active in front, a new property added on it and its
    // name typed, not saved yet; null when the screen never became active.
    TPropertyFrm* newPropertyTyped(const QString& name)
    {
        TPropertyFrm* frm = openActive(prop);
        if (!frm)
            return nullptr;
        QTest::mouseClick(frm->btnAddProperty, Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), name);
        return frm;
    }
};

} // namespace

class TestPeoplePages : public QObject {
    Q_OBJECT
private slots:
    // "Set as Primary" on each role page points the property at the current
    // person and writes the page's label; with no person nothing changes.
    void primaryPerson_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("manager") << "NewMgrTab" << 3 << "btnSet_New_PrimaryMgr"
                                 << "PRIMARY_MANAGER_ID"
                                 << "lbl_New_MgrPrimaryStatus"
                                 << "  Primary Manager";
        QTest::newRow("mgmt co") << "NewMgmtCoTab" << 4 << "btnSet_New_PrimaryMgmtCo"
                                 << "PRIMARY_MGMT_CO_ID"
                                 << "lbl_New_MgmtCoPrimaryStatus"
                                 << "  Primary Mgmt Co.";
        QTest::newRow("owner") << "NewOwnerTab" << 5 << "btnSet_New_PrimaryOwner"
                               << "PRIMARY_OWNER_ID"
                               << "lbl_New_OwnerPrimaryStatus"
                               << "    Primary Owner";
    }
    void primaryPerson()
    {
        QFETCH(QString, page);
        QFETCH(int, type);
        QFETCH(QString, button);
        QFETCH(QString, column);
        QFETCH(QString, label);
        QFETCH(QString, text);
        People f;
        f.addPerson(f.prop, type, "Adams");
        const int second = f.addPerson(f.prop, type, "Baker");
        f.openOn(f.other); // no person on this one
        TPeoplePage* p = showPage(qPrintable(page));
        w<QLabel>(qPrintable(label))->setText("unchanged");
        click(qPrintable(button));
        QCOMPARE(labelText(qPrintable(label)), QString("unchanged"));
        QVERIFY(
            f.scalar(QString("SELECT %1 FROM PROPERTY WHERE PROPERTY_ID = :P").arg(column), {{"P", f.other}})
                .isNull());

        f.q("qProperty").locate("PROPERTY_ID", f.prop);
        p->pageEntered();
        QVERIFY(p->persons()->locate("ENTITY_ID", second));
        click(qPrintable(button));
        QCOMPARE(labelText(qPrintable(label)), text);
        QCOMPARE(
            f.scalar(QString("SELECT %1 FROM PROPERTY WHERE PROPERTY_ID = :P").arg(column), {{"P", f.prop}})
                .toInt(),
            second);
    }

    // The property's phones are copied into the manager; the first phone becomes
    // primary only when the manager has none.
    void copyPropertyPhones_data()
    {
        QTest::addColumn<bool>("hasPrimary");
        QTest::newRow("no primary phone") << false;
        QTest::newRow("primary phone kept") << true;
    }
    void copyPropertyPhones()
    {
        QFETCH(bool, hasPrimary);
        People f;
        const int addr = f.addAddress(f.prop, "1200 Main St");
        const QStringList numbers = {"555-0101", "555-0102", "555-0103"};
        for (const QString& n : numbers)
            f.addPhone(addr, n);
        f.exec("UPDATE GEN_PHONES SET ENTERED_DATE = '2024-03-05', PHONE_TYPE = 'Fax' WHERE PHONE_NUMBER = "
               "'555-0102'");
        const int mgr = f.addPerson(f.prop, 3, "Adams");
        int kept = 0;
        if (hasPrimary) {
            kept = f.addEntityPhone(mgr, "555-9999");
            f.exec("UPDATE ENTITY SET PRIMARY_PHONE_ID = :P WHERE ENTITY_ID = :E", {{"P", kept}, {"E", mgr}});
        }
        f.openOn(f.prop);
        TPeoplePage* p = showPage("NewMgrTab");
        click("btnAddPhonesToMgr");

        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_TABLE = 2 AND SOURCE_KEY = :E",
                         {{"E", mgr}}),
                 hasPrimary ? 4 : 3);
        for (const QString& n : numbers)
            QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_TABLE = 2 AND SOURCE_KEY = :E"
                             " AND PHONE_NUMBER = :N",
                             {{"E", mgr}, {"N", n}}),
                     1);
        QCOMPARE(f.scalar("SELECT PHONE_TYPE || ' ' || ENTERED_DATE FROM GEN_PHONES WHERE SOURCE_TABLE = 2"
                          " AND PHONE_NUMBER = '555-0102'")
                     .toString(),
                 QString("Fax 2024-03-05"));
        const int primary =
            f.scalar("SELECT PRIMARY_PHONE_ID FROM ENTITY WHERE ENTITY_ID = :E", {{"E", mgr}}).toInt();
        if (hasPrimary)
            QCOMPARE(primary, kept);
        else
            QCOMPARE(primary, p->phones()->rowValue(0, "PHONE_ID").toInt());
        QCOMPARE(p->phones()->recordCount(), hasPrimary ? 4 : 3);
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_TABLE = 1"), 3); // sources untouched
    }

    // "Copy Person" links a name of another property into the role; a second
    // link of the same name shows the duplicate message; the page reads again.
    void copyPerson()
    {
        RecordingUi ui;
        People f;
        const int smith = f.addPerson(f.other, 5, "Smith", "Ann");
        f.addPerson(f.other, 5, "Jones");
        f.openOn(f.prop);
        TPeoplePage* p = showPage("NewMgrTab");
        QCOMPARE(p->persons()->recordCount(), 0);

        QString caption;
        ModalScope m([&](QDialog& d) {
            auto& dlg = static_cast<TLocEntityDlg&>(d);
            dlg.show();
            QTest::keyClicks(dlg.grid, "sm");
            caption = dlg.windowTitle();
            dlg.BitBtn2->click();
            return dlg.result();
        });
        click("btnCopyPerson_ManagerTab");
        QCOMPARE(caption, QString("Locate and Add/Replace a Name or Company SM"));
        QCOMPARE(
            f.count("SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = :P AND ENTITY_ID = :E AND E_TYPE_ID = 3",
                    {{"P", f.prop}, {"E", smith}}),
            1);
        QCOMPARE(p->persons()->recordCount(), 1);
        QCOMPARE(p->persons()->asString("LAST_OR_COMPANY_NAME"), QString("Smith"));
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), f.prop);
        QCOMPARE(labelText("lbl_New_NumMgrsThisProperty").isEmpty(), false);
        QVERIFY(ui.errors.isEmpty());

        click("btnCopyPerson_ManagerTab");
        QCOMPARE(ui.promptTexts(), QStringList{"Duplicate person for this property!"});
        QCOMPARE(ui.prompts.first().icon, MsgIcon::Error);
        QCOMPARE(p->persons()->recordCount(), 1);
    }

    // A street typed into the manager and not yet saved is saved by "Copy
    // Person" before the lists are read again.
    void copyPersonKeepsTypedChanges()
    {
        RecordingUi ui;
        People f;
        const int brown = f.addPerson(f.prop, 3, "Brown");
        f.addPerson(f.other, 5, "Smith", "Ann");
        f.openOn(f.prop);
        showPage("NewMgrTab");
        typeInto("edAddr1Mgr", "12 Mill Street");
        QCOMPARE(f.q("qNewMgr").state(), Dataset::Edit);
        ModalScope m([&](QDialog& d) {
            auto& dlg = static_cast<TLocEntityDlg&>(d);
            dlg.show();
            QTest::keyClicks(dlg.grid, "sm");
            QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
            return dlg.result();
        });
        QTest::mouseClick(w<QAbstractButton>("btnCopyPerson_ManagerTab"), Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(f.scalar("SELECT ENTITY_ADDR1 FROM ENTITY WHERE ENTITY_ID = :E", {{"E", brown}}).toString(),
                 QString("12 Mill Street"));
        QCOMPARE(
            f.count("SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = :P AND E_TYPE_ID = 3", {{"P", f.prop}}),
            2);
    }

    // Any other refusal of the link goes to the standard error box, in the
    // program's words; an empty grid adds nothing.
    void copyPersonOtherError()
    {
        RecordingUi ui;
        People f;
        f.open();
        {
            TLocEntityDlg empty;
            empty.LinkPropertyID = f.prop;
            empty.LinkTypeID = 3;
            empty.BitBtn2->click();
            QCOMPARE(empty.result(), 0);
        }
        QCOMPARE(f.count("SELECT COUNT(*) FROM E_LINK"), 0);
        f.addPerson(f.other, 5, "Smith");
        TLocEntityDlg dlg;
        dlg.LinkPropertyID = 987654; // no such property
        dlg.LinkTypeID = 3;
        dlg.BitBtn2->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(ui.prompts.isEmpty());
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ui.errors.first(),
                 QString("The name could not be saved because a record it belongs to or refers to "
                         "is not saved yet or no longer exists."));
    }

    // The locator's type-ahead: letters in any case, Backspace, no match.
    void typeAhead_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        const QString base = "Locate and Add/Replace a Name or Company";
        QTest::newRow("lower case") << "jo" << 0 << "Jones" << base + " JO"
                                    << "JO";
        QTest::newRow("lower-case name") << "BA" << 0 << "baker" << base + " BA"
                                         << "BA";
        QTest::newRow("upper case") << "MA" << 0 << "Martin" << base + " MA"
                                    << "MA";
        QTest::newRow("no match stays") << "mz" << 0 << "Martin" << base + " MZ"
                                        << "MZ";
        QTest::newRow("backspace to empty") << "j" << 1 << "Jones" << base << "";
        QTest::newRow("backspace one") << "mal" << 1 << "Martin" << base + " MA"
                                       << "MA";
    }
    void typeAhead()
    {
        QFETCH(QString, keys);
        QFETCH(int, backspaces);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        People f;
        for (const char* n : {"Adams", "baker", "Jones", "Martin", "Zed"})
            f.addPerson(f.other, 3, n);
        f.open();
        TLocEntityDlg dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("Locate and Add/Replace a Name or Company"));
        QTest::keyClicks(dlg.grid, keys);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(dlg.grid, Qt::Key_Backspace);
        QTest::keyClick(dlg.grid, Qt::Key_Return); // consumed: the dialog stays
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.qLocEntity->asString("LAST_OR_COMPANY_NAME"), name);
        QCOMPARE(dlg.windowTitle(), caption);
        QCOMPARE(dlg.typedPrefix(), label);
        if (!label.isEmpty())
            QCOMPARE(dlg.lblTypedName->text(), label);
    }

    // Choosing the manager title for an other name moves it to "Manager";
    // a double-click on "All Names" opens the name on "Other Names".
    void titleChange()
    {
        RecordingUi ui;
        People f;
        f.exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (77, 'Resident')");
        const int id = f.addPerson(f.prop, 77, "Resident", "Rita");
        f.openOn(f.prop);
        showPage("NamesTab");
        auto* grid = w<DbGrid>("IB_Grid3");
        QCOMPARE(grid->model()->rowCount(), 1);
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(PropertyFrm->PageControl1->currentWidget()->objectName(), QString("NameInfoTab"));
        QCOMPARE(f.rules->CurrentTitleID, 77);

        TPeoplePage* p = showPage("NameInfoTab");
        typeInto("edFirstNameNameInfo", "Rosa");
        pickFromList(p->luNameInfoTitle, "Manager");
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(f.count("SELECT E_TYPE_ID FROM E_LINK WHERE ENTITY_ID = :E", {{"E", id}}), 3);
        QCOMPARE(f.scalar("SELECT FIRST_NAME FROM ENTITY WHERE ENTITY_ID = :E", {{"E", id}}).toString(),
                 QString("Rosa"));
        QCOMPARE(f.rules->CurrentTitleID, 3);
        QVERIFY(!p->persons()->isEditing());
        TPeoplePage* mgr = showPage("NewMgrTab");
        QCOMPARE(mgr->persons()->recordCount(), 1);
        QCOMPARE(mgr->persons()->asInt("ENTITY_ID"), id);
    }

    // A title change on "Other Names" moves the primary pointers as an insert
    // or delete would: the sole manager made a resident leaves none; of two
    // managers the primary leaving makes the other primary; of three, none.
    void titleChangeMovesThePrimary_data()
    {
        QTest::addColumn<int>("managers");
        QTest::addColumn<int>("primaryAfter"); // 0: none, 1: the second manager
        QTest::newRow("sole manager") << 1 << 0;
        QTest::newRow("one left") << 2 << 1;
        QTest::newRow("two left") << 3 << 0;
    }
    void titleChangeMovesThePrimary()
    {
        QFETCH(int, managers);
        QFETCH(int, primaryAfter);
        RecordingUi ui;
        People f;
        f.exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (77, 'Resident')");
        QList<int> ids;
        for (int i = 0; i < managers; ++i)
            ids << f.addPerson(f.prop, 3, QString("Manager%1").arg(i));
        const QString pointer = "SELECT PRIMARY_MANAGER_ID FROM PROPERTY WHERE PROPERTY_ID = :P";
        QCOMPARE(f.scalar(pointer, {{"P", f.prop}}).toInt(), ids[0]);
        f.openOn(f.prop);
        showPage("NamesTab");
        auto* grid = w<DbGrid>("IB_Grid3");
        QVERIFY(f.q("qEntity").locate("ENTITY_ID", ids[0]));
        const QRect cell = grid->visualRect(grid->model()->index(f.q("qEntity").row(), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        TPeoplePage* p = showPage("NameInfoTab");
        QCOMPARE(p->persons()->asInt("ENTITY_ID"), ids[0]);
        pickFromList(p->luNameInfoTitle, "Resident");
        QVERIFY(ui.errors.isEmpty());
        const QVariant after = f.scalar(pointer, {{"P", f.prop}});
        if (primaryAfter == 0)
            QVERIFY2(after.isNull(), qPrintable(after.toString()));
        else
            QCOMPARE(after.toInt(), ids[primaryAfter]);
        QCOMPARE(f.q("qProperty").value("PRIMARY_MANAGER_ID").isNull(), primaryAfter == 0);
        TPeoplePage* mgr = showPage("NewMgrTab");
        QCOMPARE(mgr->persons()->recordCount(), managers - 1);
    }

    // One person on two properties: an edit on one shows on both; removing
    // the person from one leaves the other link.
    void sharedPerson()
    {
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, 3, "Shared");
        f.link(f.other, id, 5);
        f.openOn(f.prop);
        TPeoplePage* mgr = showPage("NewMgrTab");
        typeInto("edCityMgr", "Springfield");
        mgr->persons()->post();
        f.q("qProperty").locate("PROPERTY_ID", f.other);
        TPeoplePage* owner = showPage("NewOwnerTab");
        QCOMPARE(owner->persons()->recordCount(), 1);
        QCOMPARE(owner->persons()->asString("ENTITY_CITY"), QString("Springfield"));

        f.q("qProperty").locate("PROPERTY_ID", f.prop);
        showPage("NewMgrTab");
        ui.answers = {Btn::Yes};
        mgr->persons()->remove();
        QCOMPARE(f.count("SELECT COUNT(*) FROM E_LINK WHERE ENTITY_ID = :E AND PROPERTY_ID = :P",
                         {{"E", id}, {"P", f.prop}}),
                 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM E_LINK WHERE ENTITY_ID = :E AND PROPERTY_ID = :P",
                         {{"E", id}, {"P", f.other}}),
                 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ENTITY WHERE ENTITY_ID = :E", {{"E", id}}), 1);
    }

    // Leaving a role page keeps what was typed, in the person and in a phone.
    void leavingSaves()
    {
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, 3, "Adams");
        f.addEntityPhone(id, "555-0100");
        f.openOn(f.prop);
        TPropertyFrm* frm = PropertyFrm;
        frm->activateWindow();
        TPeoplePage* p = showPage("NewMgrTab");
        QVERIFY(QTest::qWaitForWindowActive(frm->window()));
        typeInto("edAddr1Mgr", "12 Elm St");
        QVERIFY(p->persons()->isEditing());
        clickTab("NotesTabAgain");
        QTRY_VERIFY(!p->persons()->isEditing());
        QCOMPARE(f.scalar("SELECT ENTITY_ADDR1 FROM ENTITY WHERE ENTITY_ID = :E", {{"E", id}}).toString(),
                 QString("12 Elm St"));

        showPage("NewMgrTab");
        click("BitBtn25"); // a new phone
        typeIntoCell(w<DbGrid>("grdPhonesMgr"), "PHONE_NUMBER", "555-0199");
        QCOMPARE(p->phones()->asString("PHONE_NUMBER"), QString("555-0199"));
        w<QLineEdit>("edFirstNameMgr")->setFocus();
        clickTab("NotesTabAgain");
        QTRY_VERIFY(!p->phones()->isEditing());
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_KEY = :E AND SOURCE_TABLE = 2",
                         {{"E", id}}),
                 2);
    }

    // The bars' Cancel, pressed the way a person presses it (the window active,
    // the press landing on the button): what was typed since the last save is
    // dropped, the field shows the stored person again and nothing is stored,
    // by the bar or by the page's exit. On each people page, over a new person
    // and over a stored one, and on a role's phone bar after the cell's Escape.
    void barCancelDropsTheTyping_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("word"); // in the page's control names
        QTest::addColumn<QString>("add");  // "Add <person>" or "Add <role> Phone #"
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("stored"); // typed over the stored person (else a new row)
        const struct {
            const char *page, *word, *add, *name;
        } pages[] = {{"NewMgrTab", "Mgr", "BitBtn24", "manager"},
                     {"NewMgmtCoTab", "MgmtCo", "BitBtn34", "mgmt co"},
                     {"NewOwnerTab", "Owner", "BitBtn41", "owner"},
                     {"NameInfoTab", "NameInfo", "BitBtn54", "other names"}};
        for (const auto& p : pages)
            for (bool stored : {false, true})
                QTest::addRow("%s, %s", p.name, stored ? "stored" : "new")
                    << p.page << p.word << p.add << false << stored;
        QTest::newRow("mgmt co phone") << "NewMgmtCoTab"
                                       << "MgmtCo"
                                       << "BitBtn28" << true << false;
    }
    void barCancelDropsTheTyping()
    {
        QFETCH(QString, page);
        QFETCH(QString, word);
        QFETCH(QString, add);
        QFETCH(bool, phone);
        QFETCH(bool, stored);
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop,
                                   page == "NewMgmtCoTab"  ? 4
                                   : page == "NewOwnerTab" ? 5
                                                           : 3,
                                   "Adams", "Ann");
        f.openOn(f.prop);
        TPropertyFrm* frm = PropertyFrm;
        TPeoplePage* p = showPage(qPrintable(page));
        frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm->window()));
        auto* first = w<QLineEdit>(qPrintable("edFirstName" + word));
        const QString counts =
            "SELECT (SELECT COUNT(*) FROM ENTITY) || '/' || (SELECT COUNT(*) FROM GEN_PHONES)"
            " || '/' || (SELECT FIRST_NAME FROM ENTITY WHERE ENTITY_ID = :E) FROM RDB$DATABASE";
        const QString before = f.scalar(counts, {{"E", id}}).toString();
        // The label that follows the current person, where the page has one.
        auto* status = p->findChild<QLabel*>("lbl_New_" + word + "PrimaryStatus");
        const QString statusBefore = status ? status->text() : QString();
        Dataset* ds = phone ? p->phones() : p->persons();
        if (stored) {
            retype(first, "Zed");
        } else {
            QTest::mouseClick(w<QAbstractButton>(qPrintable(add)), Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(ds->state(), Dataset::Insert);
            if (!phone)
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first));
            QTest::keyClicks(QApplication::focusWidget(), phone ? "555" : "Zed");
            if (phone) // the open cell's Escape: its typing goes, the row stays new
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QVERIFY(ds->isEditing());
        DbUpdateBar* bar = nullptr;
        for (DbUpdateBar* b : p->findChildren<DbUpdateBar*>())
            if (b->dataset() == ds)
                bar = b;
        QVERIFY(bar);
        QTest::mouseClick(bar->button(DbUpdateBar::Cancel), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!ds->isEditing());
        QCOMPARE(f.scalar(counts, {{"E", id}}).toString(), before);
        QCOMPARE(first->text(), QString("Ann"));
        if (status)
            QCOMPARE(status->text(), statusBefore);
        QVERIFY(ui.errors.isEmpty() && ui.prompts.isEmpty());
    }

    // A new property filled in, not saved yet; a click on the "Manager" tab puts
    // the cursor in the first name, and "Bob" typed at once saves the property
    // and starts the manager with every key: "Bob" is stored.
    void firstKeyUnderANewProperty()
    {
        RecordingUi ui;
        People f;
        QVERIFY(f.newPropertyTyped("Elm Court East"));
        QCOMPARE(f.q("qProperty").state(), Dataset::Insert);
        clickTab("NewMgrTab");
        QCOMPARE(QApplication::focusWidget(), w<QWidget>("edFirstNameMgr"));
        QTest::keyClicks(QApplication::focusWidget(), "Bob");
        QCOMPARE(w<QLineEdit>("edFirstNameMgr")->text(), QString("Bob"));
        auto* p = qobject_cast<TPeoplePage*>(w<QWidget>("NewMgrTab"));
        for (DbUpdateBar* b : p->findChildren<DbUpdateBar*>())
            if (b->dataset() == p->persons())
                QTest::mouseClick(b->button(DbUpdateBar::Post), Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        QCOMPARE(
            f.count("SELECT COUNT(*) FROM ENTITY_ENH E JOIN PROPERTY P ON P.PROPERTY_ID = E.PROPERTY_ID"
                    " WHERE P.PROPERTY_NAME = 'Elm Court East' AND E.FIRST_NAME = 'Bob' AND E.E_TYPE_ID = 3"),
            1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ENTITY"), 1);
    }

    // Leaving saves a master before its details: a property that cannot be
    // saved (its name emptied) asks first, and "No" keeps the manager's typed
    // name unsaved with it, on screen and out of the database.
    void leavingSavesMastersFirst()
    {
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, 3, "Adams", "Ann");
        TPropertyFrm* frm = f.openActive(f.prop);
        QVERIFY(frm);
        retype(frm->edPropName, QString());
        TPeoplePage* p = showPage("NewMgrTab");
        retype(w<QLineEdit>("edFirstNameMgr"), "Zed");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // written into the row, still on the page
        ui.answers = {Btn::No};
        QVERIFY(!frm->close()); // its close box: the focus stays on the page
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts[0].text,
                 QString("Field 'Member Name' must have a value.\n\nDiscard the changes?"));
        PropertyFixture::processDeletes();
        QCOMPARE(PropertyFrm, frm);
        QVERIFY(p->persons()->isEditing());
        QCOMPARE(w<QLineEdit>("edFirstNameMgr")->text(), QString("Zed"));
        QCOMPARE(f.scalar("SELECT FIRST_NAME FROM ENTITY WHERE ENTITY_ID = :E", {{"E", id}}).toString(),
                 QString("Ann"));
        QVERIFY(ui.errors.isEmpty());
        p->persons()->cancel();
        f.q("qProperty").cancel();
    }

    // A photo added on "Owner" is stored 181 pixels high for the owner.
    void ownerPhoto()
    {
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, 5, "Owner");
        const QString file = f.dir.filePath("owner.jpg");
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        QVERIFY(img.save(file, "JPG"));
        f.openOn(f.prop);
        showPage("NewOwnerTab");
        ui.files = {file};
        click("btnAddOwnerPhotos");
        QVERIFY(ui.errors.isEmpty());
        const QByteArray blob =
            f.scalar("SELECT A_PHOTO_PERSON_PHOTO FROM A_PHOTO_PERSON WHERE A_PHOTO_PERSON_PERSON_ID = :E",
                     {{"E", id}})
                .toByteArray();
        QVERIFY(blob.startsWith("BM"));
        QCOMPARE(int(qFromLittleEndian<qint32>(blob.constData() + 22)), 181);
        QCOMPARE(int(qFromLittleEndian<quint32>(blob.constData() + 18)), 241);
        QCOMPARE(w<QLineEdit>("edNumPhotosOwner")->text(), QString("1"));
    }

    // "Add ... Phone #" and the bar's Cancel: the phone label reads again as
    // for the person's stored phones (none: "NO Primary Phone #").
    void phoneLabelAfterAddAndCancel_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("hasPhone");
        QTest::addColumn<QString>("label");
        QTest::newRow("manager, no phone") << "NewMgrTab" << 3 << "BitBtn25"
                                           << "Mgr" << false << "NO Primary Phone #";
        QTest::newRow("mgmt co, no phone") << "NewMgmtCoTab" << 4 << "BitBtn28"
                                           << "MgmtCo" << false << "NO Primary Phone #";
        QTest::newRow("owner, one phone") << "NewOwnerTab" << 5 << "BitBtn30"
                                          << "Owner" << true << "  Primary Phone #";
    }
    void phoneLabelAfterAddAndCancel()
    {
        QFETCH(QString, page);
        QFETCH(int, type);
        QFETCH(QString, add);
        QFETCH(QString, word);
        QFETCH(bool, hasPhone);
        QFETCH(QString, label);
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, type, "Adams", "Ann");
        if (hasPhone)
            f.addEntityPhone(id, "555-0199");
        f.openOn(f.prop);
        TPropertyFrm* frm = PropertyFrm;
        TPeoplePage* p = showPage(qPrintable(page));
        frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm->window()));
        auto* status = w<QLabel>(qPrintable("lbl_New_" + word + "PhonePrimaryStatus"));
        QCOMPARE(status->text(), label);
        QTest::mouseClick(w<QAbstractButton>(qPrintable(add)), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(p->phones()->state(), Dataset::Insert);
        QTest::mouseClick(w<DbUpdateBar>(qPrintable("ub" + word + "Phone"))->button(DbUpdateBar::Cancel),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!p->phones()->isEditing());
        QCOMPARE(status->text(), label);
        QVERIFY(ui.errors.isEmpty() && ui.prompts.isEmpty());
    }

    // GetPhoneNumber: the number by key, empty when there is none.
    void getPhoneNumber()
    {
        People f;
        const int phone = f.addPhone(1, "555-4242", 2);
        TPropertyFrm* frm = f.open();
        QCOMPARE(frm->GetPhoneNumber(phone), QString("555-4242"));
        QCOMPARE(frm->GetPhoneNumber(999999), QString());
    }

    // A page change saves the page's rows: under a new property, "Bob" typed
    // as the manager's first name is stored by a click on the "Member Info"
    // tab alone.
    void pageChangeSavesThePagesRow()
    {
        RecordingUi ui;
        People f;
        TPropertyFrm* frm = f.newPropertyTyped("Elm Court East");
        QVERIFY(frm);
        clickTab("NewMgrTab");
        QTest::keyClicks(QApplication::focusWidget(), "Bob");
        clickTab("PropInfoTab");
        QCOMPARE(frm->PageControl1->currentWidget()->objectName(), QString("PropInfoTab"));
        QCOMPARE(
            f.count("SELECT COUNT(*) FROM ENTITY_ENH E JOIN PROPERTY P ON P.PROPERTY_ID = E.PROPERTY_ID"
                    " WHERE P.PROPERTY_NAME = 'Elm Court East' AND E.FIRST_NAME = 'Bob' AND E.E_TYPE_ID = 3"),
            1);
        QVERIFY(ui.errors.isEmpty() && ui.prompts.isEmpty());
    }

    // A row whose value is refused, then a page change or the screen read
    // again (the Property command): no message of the field's own, one
    // question with the reason; "No" stays on the page with the typing, "Yes"
    // drops it and goes on. Nothing of it is stored.
    void pageChangeAndRereadAskWithTheReason_data()
    {
        QTest::addColumn<bool>("reread");
        QTest::newRow("page change") << false;
        QTest::newRow("re-read") << true;
    }
    void pageChangeAndRereadAskWithTheReason()
    {
        QFETCH(bool, reread);
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, 3, "Adams", "Ann");
        TPropertyFrm* frm = f.openActive(f.prop);
        QVERIFY(frm);
        TPeoplePage* p = showPage("NewMgrTab");
        retype(w<QLineEdit>("edFirstNameMgr"), "Zed");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* date = w<QLineEdit>("edP1DateMgr");
        retype(date, "13/13/2026");
        const auto leave = [&] {
            if (reread)
                TPropertyFrm::PropertyCommand();
            else
                clickTab("NotesTabAgain");
            QCoreApplication::processEvents();
        };
        ui.answers = {Btn::No};
        leave();
        QCOMPARE(frm->PageControl1->currentWidget(), static_cast<QWidget*>(p));
        QCOMPARE(date->text(), QString("13/13/2026"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
        QVERIFY(p->persons()->isEditing());
        ui.answers = {Btn::Yes};
        leave();
        QCOMPARE(frm->PageControl1->currentWidget()->objectName(),
                 QString(reread ? "NewMgrTab" : "NotesTabAgain"));
        QVERIFY(!p->persons()->isEditing());
        const QString question =
            "'13/13/2026' is not a valid date for 'Personal Phase 1 Date'\n\nDiscard the changes?";
        QCOMPARE(ui.promptTexts(), QStringList({question, question}));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(
            f.scalar("SELECT FIRST_NAME || '/' || COALESCE(P1_DATE, '') FROM ENTITY WHERE ENTITY_ID = :E",
                     {{"E", id}})
                .toString(),
            QString("Ann/"));
    }

    // A grid cell still being typed when the screen closes is written with its
    // row; a value the cell refuses is told once, by the question, with the
    // reason, never by the cell's own message.
    void refusedCellAskedWhenTheScreenCloses()
    {
        RecordingUi ui;
        People f;
        const int id = f.addPerson(f.prop, 3, "Adams", "Ann");
        const int phone = f.addEntityPhone(id, "555-0100");
        f.openOn(f.prop);
        TPropertyFrm* frm = PropertyFrm;
        TPeoplePage* p = showPage("NewMgrTab");
        QVERIFY(p->phones()->locate("PHONE_ID", phone));
        typeIntoCell(w<DbGrid>("grdPhonesMgr"), "ENTERED_DATE", "13/13/2026", false);
        ui.answers = {Btn::No};
        QVERIFY(!frm->close());
        QCOMPARE(ui.promptTexts(),
                 QStringList{"'13/13/2026' is not a valid date for 'Date Entered'\n\nDiscard the changes?"});
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        ui.answers = {Btn::Yes};
        QVERIFY(frm->close());
        PropertyFixture::processDeletes();
        QVERIFY(!PropertyFrm);
        QCOMPARE(ui.prompts.size(), 2);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join(QChar(0x7c))));
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE PHONE_ID = :P AND ENTERED_DATE IS NULL",
                         {{"P", phone}}),
                 1);
    }
};

WM_TEST_MAIN(TestPeoplePages)
#include "tst_people_pages.moc"
