/*
 * Qt Test cases drive the property screen the way a user would, through its buttons, edits, grids
 * and bars, and then check both the widgets and the database rows behind them. Each test builds a
 * RecordingUi, which collects the messages, prompts and opened links, and a PropertyFixture that
 * seeds lookups, properties, addresses and phones before opening the screen. Widgets are found by
 * object name under the global PropertyFrm, so a test has to open the screen, or have a command
 * open it, before any helper is used. The screen's datasets are reached through the fixture with
 * f.q, and they can still be queried after the screen is closed.
 */
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalRunner.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "TStreetNameDlg.h"
#include "Typing.h"
#include "WmTest.h"
#include "TypedDates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Looks up a child of the open property screen by object name and type. A missing screen or a
// missing control stops the whole test run with qFatal instead of failing a single check, so a
// renamed widget shows up at once rather than as a null dereference further on.
template <class T = QWidget>
T* w(const char* name)
{
    // PropertyFrm is null whenever no screen is open, and findChild then has nothing to search.
    T* found = PropertyFrm ? PropertyFrm->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QString text(const char* label) { return w<QLabel>(label)->text(); }
// Reads the Window role of the label's palette, which is where the address-count label's red, grey
// or yellow colour is checked.
QColor background(const char* label) { return w<QLabel>(label)->palette().color(QPalette::Window); }
void click(const char* button) { w<QAbstractButton>(button)->click(); }
// Saves the current row of the named update bar by clicking its Post button, the same path a user
// takes.
void post(const char* bar) { w<DbUpdateBar>(bar)->button(DbUpdateBar::Post)->click(); }
void navigate(const char* bar, DbNavigationBar::Button b) { w<DbNavigationBar>(bar)->button(b)->click(); }
// QWidget::isEnabled is false when the widget or any of its parents is disabled, so this reports
// what the user can actually press.
bool enabled(const char* name) { return w(name)->isEnabled(); }

void typeCell(const char* grid, const QString& column, const QString& keys)
{
    // Typing goes into one column of the current grid row, by column name, through the shared
    // typing helper.
    typeIntoCell(w<DbGrid>(grid), column, keys);
}

// The delete question, one entry per line, compared after joining with '\n'. The empty entries are
// the blank lines of the prompt.
const QStringList kPropertyDeletePrompt = {
    "Are you ABSOLUTELY SURE you want to Delete this ENTIRE Property file?",
    "",
    "",
    "If so, you will delete the Manager, Management Company, Owner Names,",
    "Addresses and Phone Numbers, all your CPTED Inspections,",
    "Calls-for-Service Stats, Notes, and Photos, etc.",
    "",
    "( you probably DON'T want to Delete all of this...so press CANCEL)"};

} // namespace

// Each private slot is one test case, and each builds its own fixture and recorder, so no state
// carries from one case to the next except through the PropertyFrm global.
class TestPropertyScreen : public QObject {
    Q_OBJECT
private slots:
    // An "ALL" user sees every area and may change a property's area; the
    // Property command reopens the list with one area's bounds after the
    // user's area changed; a property outside the list cannot be located.
    void openAndAreaBounds()
    {
        // Constructed first, so any message or prompt raised while the screen opens is recorded
        // rather than shown.
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        // Areas 901 and 902: two properties in the first area and one in the second, so the area
        // bounds change the record count from 3 to 2.
        const int south1 = f.addProperty("Birch Court", 901);
        f.addProperty("Aspen Villas", 902);
        const int south2 = f.addProperty("Cedar Flats", 901);
        // The return value of addProperty was not kept for Aspen Villas, so its key is read back
        // from the database by area.
        const int aspen = f.scalar("SELECT PROPERTY_ID FROM PROPERTY WHERE AREA_ID = 902").toInt();
        f.addAddress(aspen, "1 ASPEN WAY");
        f.addAddress(aspen, "3 ASPEN WAY");
        f.addAddress(south1, "1 BIRCH WAY");

        TPropertyFrm* s = f.open();
        QVERIFY(s);
        QVERIFY(s->isMaximized());
        QCOMPARE(s->StartAreaID, 0);
        // For an "ALL" user the bounds cover every area id from 0 to 9999999.
        QCOMPARE(s->EndAreaID, 9999999);
        QCOMPARE(f.q("qProperty").recordCount(), 3);
        QCOMPARE(f.q("qProperty").asString("PROPERTY_NAME"), QString("Aspen Villas")); // ordered by name
        // The total is right-aligned in seven characters: six spaces and then "3".
        QCOMPARE(s->edTotalNumProperties->text(), QString("      3"));
        // Aspen Villas is the first row by name and has two addresses, so the label counts those
        // two and not all three addresses in the table.
        QCOMPARE(text("lblNumAddressesThisProperty"), QString("  This Property has 2 Addresses  "));
        QCOMPARE(s->edCurrentUser->text(), QString("admin"));
        QCOMPARE(s->edCurrentAreaForThisUser->text(), QString("ALL"));
        QVERIFY(s->lucAreaName->isEnabled());
        QCOMPARE(s->panelPropertyTopLabel->text(),
                 QString("Individual Property -- General Property Information"));
        QCOMPARE(s->PageControl1->count(), 15);
        QCOMPARE(s->PageControl1->currentWidget()->objectName(), QString("PropInfoTab"));
        QVERIFY(!f.window->welcome);
        // The wait message shows up in the status history while the lists are read, and the status
        // is empty again once opening has finished.
        QVERIFY(f.window->statusHistory.contains(
            "Please wait while the Property Information is being read in ... "));
        QCOMPARE(f.window->status, QString());
        QVERIFY(f.q("qPropAddr").isOpen());
        QVERIFY(f.q("qDefaultSettings").isOpen());

        // The command on the open screen: one area, read again.
        f.setUserArea(901);
        // The command is static. With the screen already open it reuses that screen, which is what
        // the PropertyFrm comparison checks, and reads the list again with the new area bounds.
        TPropertyFrm::PropertyCommand();
        QCOMPARE(PropertyFrm, s);
        QCOMPARE(s->StartAreaID, 901);
        QCOMPARE(s->EndAreaID, 901);
        // Only Birch Court and Cedar Flats are in area 901.
        QCOMPARE(f.q("qProperty").recordCount(), 2);
        QCOMPARE(s->edTotalNumProperties->text(), QString("      2"));
        QCOMPARE(s->edCurrentAreaForThisUser->text(), QString("AAB South"));
        QCOMPARE(s->edPropName->text(), QString("Birch Court"));
        // With exactly one address the count is written out as "One", and the padding differs from
        // the plural and "NO" forms.
        QCOMPARE(text("lblNumAddressesThisProperty"), QString("  This Property has One Address  "));
        // FormActivate is called directly so the rule for the area lookup is applied: it is
        // disabled for a user limited to one area.
        s->FormActivate();
        QVERIFY(!s->lucAreaName->isEnabled());

        // Another screen asks for a property of the other area: the screen stays
        // on its property, switches the page and says nothing.
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", south2));
        // Aspen Villas is in area 902, outside the list, so the locate fails quietly: the row
        // stays on Cedar Flats while the page still switches and its caption is set.
        TPropertyFrm::ShowPropertyOnPage(aspen, "StatsTab");
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), south2);
        QCOMPARE(s->PageControl1->currentWidget()->objectName(), QString("StatsTab"));
        QCOMPARE(s->panelPropertyTopLabel->text(), QString("Calls-for-Service Stats from this Property"));
        // Showing the stats page opens its events dataset, so pages appear to open their data when
        // they are shown.
        QVERIFY(f.q("qEvents").isOpen());
        QVERIFY(ui.prompts.isEmpty());
        QVERIFY(ui.errors.isEmpty());
        // Birch Court is in the list, so this time the cursor moves to it.
        TPropertyFrm::ShowPropertyOnPage(south1, "AllCPTEDs");
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), south1);
        QVERIFY(f.q("qCptedInspecs").isOpen());
        // "Transactions" keeps the caption of the page left.
        s->PageControl1->setCurrentWidget(w("TransactionsTab"));
        QCOMPARE(s->panelPropertyTopLabel->text(), QString("All CPTED Inspections from this Property"));
        s->PageControl1->setCurrentIndex(0);
        // Going back to the first page gives the shorter caption, not the "Individual Property --
        // " text set when the screen opened.
        QCOMPARE(s->panelPropertyTopLabel->text(), QString("General Property Information"));
    }

    // Another screen opens the closed screen on a property and a page: the
    // screen is created, moved to the property, and every label follows.
    void showPropertyOnPageCreatesScreen()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int aspen = f.addProperty("Aspen Villas");
        const int pid = f.addProperty("Birch Court");
        f.addAddress(pid, "100 ELM ST");
        // No screen is open at this point, and the call creates one before it locates the property
        // and selects the page.
        TPropertyFrm::ShowPropertyOnPage(pid, "StatsTab");
        TPropertyFrm* s = PropertyFrm;
        QVERIFY(s);
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), pid);
        QCOMPARE(s->edPropName->text(), QString("Birch Court"));
        // IB_Edit3 shows the first address line of the current address.
        QCOMPARE(s->IB_Edit3->text(), QString("100 ELM ST"));
        QCOMPARE(text("lblNumAddressesThisProperty"), QString("  This Property has One Address  "));
        // The total counts both seeded properties, not only the one being shown.
        QCOMPARE(s->edTotalNumProperties->text(), QString("      2"));
        QCOMPARE(s->PageControl1->currentWidget()->objectName(), QString("StatsTab"));
        QCOMPARE(s->panelPropertyTopLabel->text(), QString("Calls-for-Service Stats from this Property"));
        // The status message from reading the lists is cleared here as well.
        QCOMPARE(f.window->status, QString());

        // The same on the open screen.
        TPropertyFrm::ShowPropertyOnPage(aspen, "NotesTabAgain");
        QCOMPARE(s->edPropName->text(), QString("Aspen Villas"));
        // For zero addresses the label has one space of padding on each side, and the
        // primary-status label reads "No Primary Address".
        QCOMPARE(text("lblNumAddressesThisProperty"), QString(" This Property has NO Addresses "));
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("No Primary Address"));
        QVERIFY(ui.errors.isEmpty());
    }

    // A new property, its first address and the address's first phone, entered
    // through the screen: the neighbouring bars lock and unlock, the database
    // gets the rows and primaries, and the labels follow.
    void addPropertyAddressAndPhone()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        f.addProperty("Birch Court");
        TPropertyFrm* s = f.open();
        QVERIFY(s);
        // Starts on another page so the next check can show that adding a property jumps to the
        // general information page.
        s->PageControl1->setCurrentWidget(w("StatsTab"));

        click("btnAddProperty");
        Dataset& p = f.q("qProperty");
        QCOMPARE(p.state(), Dataset::Insert);
        QCOMPARE(s->PageControl1->currentWidget()->objectName(), QString("PropInfoTab"));
        // Cancel returns the property dataset to Browse, and the address buttons become usable
        // again.
        w<DbUpdateBar>("ubProperty")->button(DbUpdateBar::Cancel)->click();
        QCOMPARE(p.state(), Dataset::Browse);
        QVERIFY(enabled("btnAddPropAddr"));
        click("btnAddProperty");
        QCOMPARE(text("lblNumAddressesThisProperty"), QString(" This Property has NO Addresses "));
        // While a property is in insert, the address and phone controls stay disabled, because
        // neither can be added under a property that has no key yet.
        for (const char* n : {"ubPropAddr", "nbPropAddr", "btnAddPropAddr", "btnAddPropAddrPhone"})
            QVERIFY2(!enabled(n), n);
        QTest::keyClicks(s->edPropName, "Dogwood Gardens");
        post("ubProperty");
        // Any message raised by the post is joined with '|' into the failure text.
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(p.state(), Dataset::Browse);
        // The new key is only read after the post, from the dataset's current row.
        const int pid = p.asInt("PROPERTY_ID");
        QCOMPARE(
            f.scalar("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}}).toString(),
            QString("Dogwood Gardens"));
        // The post stamps MODIFIED_LAST_BY with the current user, which the fixture logs in as
        // "admin".
        QCOMPARE(
            f.scalar("SELECT MODIFIED_LAST_BY FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}}).toString(),
            QString("admin"));
        QCOMPARE(s->edTotalNumProperties->text(), QString("      2"));
        QCOMPARE(text("lblNumAddressesThisProperty"), QString(" This Property has NO Addresses "));
        // The count label is red with no addresses, grey with one (checked below) and yellow with
        // three (checked in movingFollowsLabels).
        QCOMPARE(background("lblNumAddressesThisProperty"), QColor(255, 0, 0));
        QVERIFY(enabled("btnAddPropAddr"));

        click("btnAddPropAddr");
        Dataset& a = f.q("qPropAddr");
        QCOMPARE(a.state(), Dataset::Insert);
        // While an address is being inserted, the property's own bars and the phone button are
        // disabled.
        for (const char* n : {"ubProperty", "nbProperty", "btnAddProperty", "btnAddPropAddrPhone"})
            QVERIFY2(!enabled(n), n);
        QTest::keyClicks(s->IB_Edit3, "1200 Main St");
        QTest::keyClicks(w<QLineEdit>("edPropCity"), "Springfield");
        post("ubPropAddr");
        QVERIFY(ui.errors.isEmpty());
        // The property has only this address, so selecting by PROPERTY_ID finds its key.
        const int aid =
            f.scalar("SELECT PROP_ADDRESS_ID FROM PROP_ADDRESS WHERE PROPERTY_ID = :P", {{"P", pid}}).toInt();
        QVERIFY(aid > 0);
        QCOMPARE(f.scalar("SELECT PROP_CITY FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :A", {{"A", aid}})
                     .toString(),
                 QString("Springfield"));
        // The first address saved for a property becomes its primary address without a separate
        // step.
        QCOMPARE(f.scalar("SELECT PRIMARY_PROP_ADDRESS_ID FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}})
                     .toInt(),
                 aid);
        QCOMPARE(text("lblNumAddressesThisProperty"), QString("  This Property has One Address  "));
        QCOMPARE(background("lblNumAddressesThisProperty"), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("  Primary Address"));
        // Saving the address leaves the property cursor on the new property.
        QCOMPARE(p.asInt("PROPERTY_ID"), pid);
        QVERIFY(enabled("nbProperty") && enabled("btnAddPropAddrPhone"));

        click("btnAddPropAddrPhone");
        Dataset& ph = f.q("qPropPhone");
        QCOMPARE(ph.state(), Dataset::Insert);
        // While a phone is being inserted, both the property and the address controls above it are
        // disabled.
        for (const char* n : {"ubProperty", "nbProperty", "ubPropAddr", "btnAddPropAddr"})
            QVERIFY2(!enabled(n), n);
        typeCell("grdPropPhone", "PHONE_TYPE", "Office");
        typeCell("grdPropPhone", "PHONE_NUMBER", "555-0100");
        // The grid writes the typed number into the dataset row before the post.
        QCOMPARE(ph.asString("PHONE_NUMBER"), QString("555-0100"));
        post("ubPropAddrPhone");
        QVERIFY(ui.errors.isEmpty());
        // Address phones are stored in GEN_PHONES with SOURCE_TABLE 1 and the address key as
        // SOURCE_KEY. Access codes use SOURCE_TABLE 3, as checked further down.
        const int phoneId =
            f.scalar("SELECT PHONE_ID FROM GEN_PHONES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = :A",
                     {{"A", aid}})
                .toInt();
        QVERIFY(phoneId > 0);
        // As with addresses, the first phone saved becomes the address's primary phone.
        QCOMPARE(
            f.scalar("SELECT PRIMARY_PHONE_ID FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :A", {{"A", aid}})
                .toInt(),
            phoneId);
        QCOMPARE(text("lblPropPhonePrimaryStatus"), QString("  Primary Phone #"));
        QVERIFY(enabled("nbProperty") && enabled("nbPropAddr"));

        // Access information lives on the second inner page.
        s->PageControl4->setCurrentIndex(1);
        // Showing the second inner page opens the access code dataset.
        QVERIFY(f.q("qAccessCode").isOpen());
        // This button starts the new access code row that the next lines fill in and post.
        click("BitBtn80");
        typeCell("grdAccessCode", "PHONE_TYPE", "Gate");
        typeCell("grdAccessCode", "PHONE_NUMBER", "#4411");
        w<DbUpdateBar>("ubAccessCode")->button(DbUpdateBar::Post)->click();
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_TABLE = 3 AND SOURCE_KEY = :A AND"
                         " PHONE_NUMBER = '#4411'",
                         {{"A", aid}}),
                 1);
    }

    // "Add Phone Number", Cancel, then a second phone saved: the first phone stays
    // the address's primary and both phones are listed.
    void cancelledPhoneKeepsThePrimary()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int pid = f.addProperty("Cedar Row");
        const int aid = f.addAddress(pid, "10 Cedar Row");
        const int office = f.addPhone(aid, "555-0100");
        // The primary phone is set directly in the database, before the screen opens, so the
        // screen starts with a primary already in place.
        f.exec("UPDATE PROP_ADDRESS SET PRIMARY_PHONE_ID = :PH WHERE PROP_ADDRESS_ID = :A", {{"PH", office}, {"A", aid}});
        TPropertyFrm* s = f.open();
        QVERIFY(s);
        Dataset& ph = f.q("qPropPhone");
        QCOMPARE(ph.recordCount(), 1);
        click("btnAddPropAddrPhone");
        QCOMPARE(ph.state(), Dataset::Insert);
        // A real mouse click on Cancel, instead of QAbstractButton::click, goes through the
        // widget's mouse event handling.
        QTest::mouseClick(w<DbUpdateBar>("ubPropAddrPhone")->button(DbUpdateBar::Cancel), Qt::LeftButton);
        QCOMPARE(ph.state(), Dataset::Browse);
        QCOMPARE(ph.recordCount(), 1);
        // After the cancel the cursor is back on the phone that already existed.
        QCOMPARE(ph.asInt("PHONE_ID"), office);
        click("btnAddPropAddrPhone");
        typeCell("grdPropPhone", "PHONE_TYPE", "Fax");
        typeCell("grdPropPhone", "PHONE_NUMBER", "555-0199");
        post("ubPropAddrPhone");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = :A", {{"A", aid}}), 2);
        // An address that already has a primary keeps it when a second phone is saved.
        QCOMPARE(f.scalar("SELECT PRIMARY_PHONE_ID FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :A", {{"A", aid}}).toInt(),
                 office);
        // The phone list is read again after the post, so it shows both rows.
        QCOMPARE(ph.recordCount(), 2);
    }

    // A screen made again in the same run shows the primary labels at once.
    void reopenedScreenShowsPrimaryLabels()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int pid = f.addProperty("Dogwood Row");
        const int a1 = f.addAddress(pid, "1 Dogwood Row");
        f.addAddress(pid, "2 Dogwood Row");
        const int phone = f.addPhone(a1, "555-0100");
        f.exec("UPDATE PROP_ADDRESS SET PRIMARY_PHONE_ID = :PH WHERE PROP_ADDRESS_ID = :A", {{"PH", phone}, {"A", a1}});
        // The first address is made primary, so the second one has to show as secondary.
        f.exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :A WHERE PROPERTY_ID = :P", {{"A", a1}, {"P", pid}});
        f.open();
        f.q("qPropAddr").last(); // the second address: not the primary, no phones
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("Secondary Address"));
        // The second address has no phones, so the phone label shows the no-primary text.
        QCOMPARE(text("lblPropPhonePrimaryStatus"), QString("NO Primary Phone #"));
        click("btnPropertyClose");
        // The closed screen is only gone once the pending deletes are processed, and the
        // PropertyFrm check below depends on that.
        PropertyFixture::processDeletes();
        QVERIFY(!PropertyFrm);
        f.open();
        // The labels are checked straight after the new screen opens, without moving any cursor
        // first.
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("Secondary Address"));
        QCOMPARE(text("lblPropPhonePrimaryStatus"), QString("NO Primary Phone #"));
        QVERIFY(ui.errors.isEmpty());
    }

    // An address post that fails leaves no address started.
    void addressNeedsSavedProperty()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        f.open();
        // The name is left empty, so any attempt to post this property fails.
        click("btnAddProperty"); // no name: the property cannot be saved
        // The button is enabled by hand because it is disabled while a property is in insert (see
        // addPropertyAddressAndPhone).
        w<QPushButton>("btnAddPropAddr")->setEnabled(true);
        click("btnAddPropAddr");
        // Adding an address first tries to post the property. That fails with a single message, so
        // the address dataset never enters insert and the property stays in insert.
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(f.q("qPropAddr").state(), Dataset::Browse);
        QCOMPARE(f.q("qProperty").state(), Dataset::Insert);
    }

    // A new property with an APN another property has is refused and stays in insert.
    void duplicateApnRefused()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int first = f.addProperty("Aspen Villas");
        // The APN is set in the database so the new property typed below collides with it.
        f.exec("UPDATE PROPERTY SET APN = '123-45' WHERE PROPERTY_ID = :P", {{"P", first}});
        f.open();
        click("btnAddProperty");
        QTest::keyClicks(PropertyFrm->edPropName, "Birch Court");
        QTest::keyClicks(w<QLineEdit>("edApn"), "123-45");
        post("ubProperty");
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ui.errors[0], QString("This is a duplicate APN and Duplicates are not allowed."));
        QCOMPARE(f.q("qProperty").state(), Dataset::Insert);
        // Only the seeded property is in the table, so nothing from the refused insert was
        // written.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROPERTY"), 1);
    }

    // Messages name a field as the screen labels it: the property's name is
    // "Member Name" here, whatever the dataset's own caption says. A paste longer
    // than the column is cut to it and the person is told, the field named so too.
    void messagesNameTheShownLabel()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int id = f.addProperty("Aspen Villas");
        f.open();
        // The window is made active and the test waits for it, so keyboard focus and the paste
        // shortcut reach the edit.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QCOMPARE(text("lblPropertyName"), QString("Member Name"));
        // Clearing the name puts the dataset in Edit, and posting an empty required field is
        // refused.
        retype(PropertyFrm->edPropName, "");
        post("ubProperty");
        QCOMPARE(ui.errors.size(), 1);
        // The message quotes the label's text, "Member Name", for the required-field check.
        QVERIFY2(ui.errors[0].startsWith("Field 'Member Name' must have a value"), qPrintable(ui.errors[0]));
        QCOMPARE(f.q("qProperty").state(), Dataset::Edit);

        // 50 characters pasted fill the name exactly: nothing is cut, nothing told.
        PropertyFrm->edPropName->setFocus();
        // Fifty characters, exactly the length the name takes.
        QGuiApplication::clipboard()->setText(QString(50, 'z'));
        QTest::keyClick(PropertyFrm->edPropName, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(PropertyFrm->edPropName->text(), QString(50, 'z'));
        QCOMPARE(ui.promptTexts(), QStringList());

        // 60 characters pasted over it: cut to the 50 of the name.
        QGuiApplication::clipboard()->setText(QString(30, 'x') + QString(30, 'y'));
        // Select-all first, so the paste replaces the whole text instead of adding to it.
        QTest::keyClick(PropertyFrm->edPropName, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(PropertyFrm->edPropName, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // The first 50 characters are kept: all 30 'x' and the first 20 'y'.
        const QString kept = QString(30, 'x') + QString(20, 'y');
        QCOMPARE(PropertyFrm->edPropName->text(), kept);
        QCOMPARE(ui.promptTexts(),
                 QStringList({"'Member Name' takes at most 50 characters: the text put in was cut to fit."}));
        // The cut text posts with no new message (the count stays at the one from the empty name),
        // and the 50-character value reaches the database.
        post("ubProperty");
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(f.scalar("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", id}}).toString(), kept);
    }

    // Setting a primary address and a primary phone from the current rows. Both buttons do nothing
    // on a property without addresses; otherwise the key of the current row is written to the
    // parent row, the cursors stay where they were, and the status labels switch between "
    // Primary" and "Secondary".
    void setAsPrimary()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int bare = f.addProperty("Aspen Villas");
        const int pid = f.addProperty("Birch Court");
        const int a1 = f.addAddress(pid, "100 ELM ST");
        const int a2 = f.addAddress(pid, "102 ELM ST");
        f.exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :A WHERE PROPERTY_ID = :P",
               {{"A", a1}, {"P", pid}});
        // Both phones belong to the second address, and the first of them starts as primary.
        const int ph1 = f.addPhone(a2, "555-0001");
        const int ph2 = f.addPhone(a2, "555-0002");
        f.exec("UPDATE PROP_ADDRESS SET PRIMARY_PHONE_ID = :H WHERE PROP_ADDRESS_ID = :A",
               {{"H", ph1}, {"A", a2}});
        f.open();

        // Nothing to set on a property without addresses.
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", bare));
        // On a property with no addresses both buttons do nothing: no message and no change, so
        // the primary address stays NULL.
        click("btnSetPrimaryPropAddr");
        click("btnSetPrimaryPropPhone");
        QVERIFY(f.scalar("SELECT PRIMARY_PROP_ADDRESS_ID FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", bare}})
                    .isNull());
        QVERIFY(ui.errors.isEmpty());

        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", pid));
        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a2));
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("Secondary Address"));
        click("btnSetPrimaryPropAddr");
        QCOMPARE(f.scalar("SELECT PRIMARY_PROP_ADDRESS_ID FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}})
                     .toInt(),
                 a2);
        // After the write, the property and address cursors are still on the rows they were on.
        QCOMPARE(f.q("qPropAddr").asInt("PROP_ADDRESS_ID"), a2);
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), pid);
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("  Primary Address"));
        // Moving to the old primary shows that its label is now "Secondary Address".
        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a1));
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("Secondary Address"));

        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a2));
        // On the second address, the second phone is the one that is not yet primary.
        QVERIFY(f.q("qPropPhone").locate("PHONE_ID", ph2));
        QCOMPARE(text("lblPropPhonePrimaryStatus"), QString("Secondary Phone #"));
        click("btnSetPrimaryPropPhone");
        QCOMPARE(f.scalar("SELECT PRIMARY_PHONE_ID FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :A", {{"A", a2}})
                     .toInt(),
                 ph2);
        // Setting the phone leaves both the address cursor and the phone cursor where they were.
        QCOMPARE(f.q("qPropAddr").asInt("PROP_ADDRESS_ID"), a2);
        QCOMPARE(f.q("qPropPhone").asInt("PHONE_ID"), ph2);
        QCOMPARE(text("lblPropPhonePrimaryStatus"), QString("  Primary Phone #"));
        QVERIFY(ui.errors.isEmpty());
    }

    // The long question first; No keeps everything, Yes leaves nothing behind.
    void deletePropertyWithDependants()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        f.addProperty("Aspen Villas");
        const int pid = f.addProperty("Birch Court");
        const int aid = f.addAddress(pid, "100 ELM ST");
        f.addPhone(aid, "555-0001");
        // The third argument 3 matches the SOURCE_TABLE of access codes, which the delete check
        // below counts together with table 1.
        f.addPhone(aid, "1234", 3);
        // The row added through ENTITY_ENH is checked after the delete in E_LINK by PROPERTY_ID.
        f.exec("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, LAST_OR_COMPANY_NAME, E_TYPE_ID)"
               " VALUES (:P, GEN_ID(GEN_ENTITY_ID, 1), 'Smith', 3)",
               {{"P", pid}});
        f.exec("INSERT INTO EVENTS (EVENT_ID, PROPERTY_ID, E_MONTH, E_YEAR, NUM_CALLS, NUM_SERIOUS)"
               " VALUES (GEN_ID(GEN_EVENT_ID, 1), :P, 1, 2020, 3, 1)",
               {{"P", pid}});
        // For notes, SOURCE_TABLE 1 is keyed by the property id, while for phones the same
        // SOURCE_TABLE 1 is keyed by the address id.
        f.exec("INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, NOTE_TITLE)"
               " VALUES (GEN_ID(GEN_NOTES_ID, 1), 1, :P, 'Visit')",
               {{"P", pid}});
        f.open();
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", pid));

        // The recorder answers the next prompt with No, so the delete stops after the question.
        ui.answers = {Btn::No};
        w<DbUpdateBar>("ubProperty")->button(DbUpdateBar::Delete)->click();
        QCOMPARE(ui.prompts.size(), 1);
        // The prompt text has to match the whole multi-line question, blank lines included.
        QCOMPARE(ui.prompts[0].text, kPropertyDeletePrompt.join('\n'));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}}), 1);

        // Answered Yes, the property and every dependent row counted below are removed.
        ui.answers = {Btn::Yes};
        w<DbUpdateBar>("ubProperty")->button(DbUpdateBar::Delete)->click();
        QVERIFY(ui.errors.isEmpty());
        // One map of bind values is shared by all the counts, each query taking the names it uses.
        const QVariantMap k{{"P", pid}, {"A", aid}};
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_ID = :P", k), 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROP_ADDRESS WHERE PROPERTY_ID = :P", k), 0);
        QCOMPARE(
            f.count("SELECT COUNT(*) FROM GEN_PHONES WHERE SOURCE_TABLE IN (1, 3) AND SOURCE_KEY = :A", k),
            0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = :P", k), 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = :P", k), 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE SOURCE_TABLE = 1 AND SOURCE_KEY = :P", k), 0);
        // The list is read again after the delete, and only Aspen Villas is left.
        QCOMPARE(f.q("qProperty").recordCount(), 1);
    }

    // Moving to another property updates the header, the address fields and every label.
    void movingFollowsLabels()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        f.addProperty("Aspen Villas");
        const int pid = f.addProperty("Birch Court");
        // Only the first address gets a city, so the city field has a known value to show after
        // moving.
        const int a1 = f.addAddress(pid, "100 ELM ST", "Springfield");
        f.addAddress(pid, "102 ELM ST");
        f.addAddress(pid, "104 ELM ST");
        f.exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :A WHERE PROPERTY_ID = :P",
               {{"A", a1}, {"P", pid}});
        const int ph = f.addPhone(a1, "555-0001");
        f.exec("UPDATE PROP_ADDRESS SET PRIMARY_PHONE_ID = :H WHERE PROP_ADDRESS_ID = :A",
               {{"H", ph}, {"A", a1}});
        TPropertyFrm* s = f.open();
        // Aspen Villas comes first by name and has no addresses.
        QCOMPARE(s->edPropName->text(), QString("Aspen Villas"));
        QCOMPARE(text("lblNumAddressesThisProperty"), QString(" This Property has NO Addresses "));
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("No Primary Address"));
        // The inner page is switched away from the first page so the reset after moving can be
        // seen.
        s->PageControl4->setCurrentIndex(1);

        navigate("nbProperty", DbNavigationBar::Next);
        QCOMPARE(s->edPropName->text(), QString("Birch Court"));
        // Three addresses are counted as a number, and the label turns yellow.
        QCOMPARE(text("lblNumAddressesThisProperty"), QString("  This Property has 3 Addresses  "));
        QCOMPARE(background("lblNumAddressesThisProperty"), QColor(255, 255, 0));
        // The address cursor is put on the first address explicitly before its fields and labels
        // are checked.
        QVERIFY(f.q("qPropAddr").locate("PROP_ADDRESS_ID", a1));
        QCOMPARE(s->IB_Edit3->text(), QString("100 ELM ST"));
        QCOMPARE(w<QLineEdit>("edPropCity")->text(), QString("Springfield"));
        QCOMPARE(text("lblPropAddrPrimaryStatus"), QString("  Primary Address"));
        QCOMPARE(text("lblPropPhonePrimaryStatus"), QString("  Primary Phone #"));
        // Moving to another property brings the inner page back to the first page.
        QCOMPARE(s->PageControl4->currentIndex(), 0);

        // A new property started from here counts its own addresses, not these three;
        // cancelling it shows them again.
        QTest::mouseClick(w<QAbstractButton>("btnAddProperty"), Qt::LeftButton);
        QCOMPARE(f.q("qProperty").state(), Dataset::Insert);
        // During insert, the count is for the new row (none), not for the three addresses of the
        // row it started from.
        QCOMPARE(text("lblNumAddressesThisProperty"), QString(" This Property has NO Addresses "));
        QCOMPARE(background("lblNumAddressesThisProperty"), QColor(255, 0, 0));
        QTest::mouseClick(w<DbUpdateBar>("ubProperty")->button(DbUpdateBar::Cancel), Qt::LeftButton);
        QCOMPARE(s->edPropName->text(), QString("Birch Court"));
        QCOMPARE(text("lblNumAddressesThisProperty"), QString("  This Property has 3 Addresses  "));

        navigate("nbProperty", DbNavigationBar::First);
        QCOMPARE(s->edPropName->text(), QString("Aspen Villas"));
        // Aspen Villas has no address, so the address line is empty again.
        QCOMPARE(s->IB_Edit3->text(), QString());
        QCOMPARE(text("lblNumAddressesThisProperty"), QString(" This Property has NO Addresses "));
    }

    // Closing saves a new property typed in, as leaving its row does, and brings
    // the welcome panel back; a changed name is saved too.
    void closingSavesUnpostedChange()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        f.addProperty("Aspen Villas");
        f.open();
        click("btnAddProperty");
        QTest::keyClicks(PropertyFrm->edPropName, "Now Saved");
        // Closing with an unsaved insert posts it instead of asking about it or dropping it.
        click("btnPropertyClose");
        PropertyFixture::processDeletes();
        QVERIFY(!PropertyFrm);
        // The welcome panel that opening the screen hid comes back when the screen closes.
        QVERIFY(f.window->welcome);
        QCOMPARE(f.q("qProperty").state(), Dataset::Browse);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = 'Now Saved'"), 1);
        QVERIFY(ui.prompts.isEmpty());
        QVERIFY(ui.errors.isEmpty());

        f.open();
        QVERIFY(f.q("qProperty").locate("PROPERTY_NAME", "Aspen Villas"));
        // The keys go in at the end of the existing name, giving "Aspen Villas Changed".
        QTest::keyClicks(PropertyFrm->edPropName, " Changed");
        QCOMPARE(f.q("qProperty").state(), Dataset::Edit);
        // Closing through QWidget::close, not the close button, saves an edit in progress as well.
        PropertyFrm->close();
        PropertyFixture::processDeletes();
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = 'Aspen Villas Changed'"), 1);
    }

    // Every character typed into a date box reaches the stored date; an
    // impossible date gives one message and stays in the box; a cleared box
    // stores NULL.
    void typedDates()
    {
        // Each case from the typed-date table runs on a fresh fixture and screen, so the cases
        // cannot affect each other.
        for (const TypedDate& c : typedDateCases()) {
            RecordingUi ui;
            PropertyFixture f;
            f.addLookups();
            const int id = f.addProperty("Aspen Villas");
            // A case with no starting date stores a null QVariant of date type, which binds as SQL
            // NULL.
            f.exec("UPDATE PROPERTY SET DATE_OF_NAME_CHANGE = :D WHERE PROPERTY_ID = :P",
                   {{"D", c.before.isValid() ? QVariant(c.before) : QVariant(QMetaType(QMetaType::QDate))},
                    {"P", id}});
            f.open();
            // The window must be active for typed keys and focus changes to reach the date box.
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
            auto* box = w<DbDateEdit>("edDateOfNameChange");
            QVERIFY2(box->isVisible(), c.name);
            typeDate(box, c);
            QCOMPARE(ui.errors.size(), c.refused ? 1 : 0);
            if (c.refused) {
                // The refused text is quoted as typed, with the field's label "Date Name Changed".
                QCOMPARE(ui.errors[0], QString("'%1' is not a valid date for 'Date Name Changed'").arg(c.keys));
                QCOMPARE(box->text(), c.keys);
                // After the refusal focus stays in the box, and the box keeps what was typed.
                QCOMPARE(QApplication::focusWidget(), box);
                // Saving does not store it either: one more message, nothing changed.
                QCoreApplication::processEvents();
                QTest::mouseClick(w<DbUpdateBar>("ubProperty")->button(DbUpdateBar::Post), Qt::LeftButton);
                // The post raises the same refusal again, so two messages in all, and the row
                // stays in Edit without storing anything.
                QCOMPARE(ui.errors.size(), 2);
                QCOMPARE(box->text(), c.keys);
                QCOMPARE(f.q("qProperty").state(), Dataset::Edit);
            } else {
                // An accepted date lets focus leave the box.
                QVERIFY2(QApplication::focusWidget() != box, c.name);
                QTest::mouseClick(w<DbUpdateBar>("ubProperty")->button(DbUpdateBar::Post), Qt::LeftButton);
                // After the post the box shows the stored date as MM/dd/yyyy, or nothing for a
                // cleared date.
                QCOMPARE(box->text(), c.stored.isValid() ? c.stored.toString("MM/dd/yyyy") : QString());
            }
            const QVariant v = f.scalar("SELECT DATE_OF_NAME_CHANGE FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", id}});
            // A refused date leaves the starting value in the database; an accepted one stores the
            // parsed date, or NULL.
            const QDate expected = c.refused ? c.before : c.stored;
            QVERIFY2(expected.isValid() ? v.toDate() == expected : v.isNull(),
                     qPrintable(QString("%1: %2").arg(c.name, v.toString())));
        }
    }

    // Only the exact text "USA" gives US wording. Lower case "usa" and an empty country both get
    // the Canadian wording.
    void countryWording_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<QString>("zipText");
        QTest::addColumn<QString>("buttonText");
        QTest::newRow("USA") << "USA"
                             << "State"
                             << "Zip Code"
                             << "Use Default City/State/Zip";
        QTest::newRow("Canada") << "Canada"
                                << "Province"
                                << "Postal Code"
                                << "Use Default City/Prov/PC";
        QTest::newRow("lower case") << "usa"
                                    << "Province"
                                    << "Postal Code"
                                    << "Use Default City/Prov/PC";
        QTest::newRow("none") << ""
                              << "Province"
                              << "Postal Code"
                              << "Use Default City/Prov/PC";
    }
    void countryWording()
    {
        QFETCH(QString, country);
        QFETCH(QString, stateText);
        QFETCH(QString, zipText);
        QFETCH(QString, buttonText);
        RecordingUi ui;
        PropertyFixture f;
        // The screen first opens with the opposite wording, so the labels must change when the
        // command runs again below.
        f.country = country == "USA" ? "Canada" : "USA";
        f.open();
        // The country is changed after opening, and it only takes effect when the command reads
        // the settings again.
        f.country = country;
        TPropertyFrm::PropertyCommand(); // on the open screen
        QCOMPARE(text("lblPropertyPropInfoState"), stateText);
        QCOMPARE(text("lblPropertyPropInfoZip"), zipText);
        QCOMPARE(w<QPushButton>("btnUseDefaultCityStateZip_PropertyTab")->text(), buttonText);
    }

    // Default city/state/zip, the street list and the map, on the current address.
    void addressHelpers()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int pid = f.addProperty("Birch Court");
        // The address line is only a house number, so a street picked from the list is appended to
        // it.
        f.addAddress(pid, "1200", "Old Town");
        f.city = "Springfield";
        f.state = "IL";
        f.zip = "";
        f.open();
        Dataset& a = f.q("qPropAddr");

        // No street file: nothing happens.
        click("btnPropStreetList");
        QCOMPARE(a.state(), Dataset::Browse);

        QFile streets(f.dir.filePath("Streets.txt"));
        QVERIFY(streets.open(QIODevice::WriteOnly));
        streets.write("ELM ST\nMAIN ST\n");
        streets.close();
        int shown = 0;
        // The handler stands in for the user in the street dialog: it counts each time the dialog
        // is shown and picks row 1, the second line of the file.
        setModalHandler([&](QDialog& d) {
            ++shown;
            static_cast<TStreetNameDlg&>(d).ListBox1->setCurrentRow(1);
            return int(QDialog::Accepted);
        });
        click("btnPropStreetList");
        // The button puts a space between the existing number and the street: "1200" plus " " plus
        // "MAIN ST".
        QCOMPARE(a.asString("PROP_ADDRESS1"), QString("1200 MAIN ST"));
        a.cancel();
        // F1 in the address edit opens the same list, but it appends the street with no space,
        // which gives "1200MAIN ST".
        QTest::keyClick(PropertyFrm->IB_Edit3, Qt::Key_F1);
        QCOMPARE(a.asString("PROP_ADDRESS1"), QString("1200MAIN ST"));
        a.cancel();
        PropertyFrm->IB_Edit3->setFocus();
        QTest::keyClick(PropertyFrm->IB_Edit3, Qt::Key_End);
        // The space is only in the edit, not yet in the row. F1 starts from the edit's text, so
        // the result is "1200 " plus "MAIN ST".
        QTest::keyClick(PropertyFrm->IB_Edit3, Qt::Key_Space); // typed, not yet in the row
        QTest::keyClick(PropertyFrm->IB_Edit3, Qt::Key_F1);
        QCOMPARE(a.asString("PROP_ADDRESS1"), QString("1200 MAIN ST"));
        QCOMPARE(PropertyFrm->IB_Edit3->text(), QString("1200 MAIN ST"));
        // From here on the dialog is cancelled, and the address must keep its original "1200".
        setModalHandler([&](QDialog&) {
            ++shown;
            return int(QDialog::Rejected);
        });
        a.cancel();
        click("btnPropStreetList");
        QCOMPARE(a.asString("PROP_ADDRESS1"), QString("1200"));
        setModalHandler({});
        // Four dialogs in all: three picks and one cancel. The first click, with no street file,
        // showed none.
        QCOMPARE(shown, 4);

        // The default city, state and zip are copied into the row and left unposted. The empty
        // default zip clears the zip, and the database still has "Old Town".
        click("btnUseDefaultCityStateZip_PropertyTab");
        QCOMPARE(a.state(), Dataset::Edit); // left unposted
        QCOMPARE(a.asString("PROP_CITY"), QString("Springfield"));
        QCOMPARE(a.asString("PROP_STATE"), QString("IL"));
        QVERIFY(a.asString("PROP_ZIPCODE").isEmpty());
        QCOMPARE(f.scalar("SELECT PROP_CITY FROM PROP_ADDRESS").toString(), QString("Old Town"));

        f.country = "USA";
        // The map link is built from the row's current, unposted values and the settings' country,
        // and it goes to the recorder instead of a browser.
        click("btnGenMap_PropertyTab");
        QCOMPARE(ui.opened.size(), 1);
        QCOMPARE(ui.opened[0].path(), QString("/maps/map.adp"));
        QCOMPARE(ui.opened[0].query(QUrl::FullyDecoded),
                 QString("country=USA&countryid=USA&addtohistory=&searchtype=address&cat=&address=1200&city="
                         "Springfield&state=IL&search=Get Map"));

        // The web site: http(s) only.
        Dataset& p = f.q("qProperty");
        p.setValue("PROPERTY_WEBADDR", "www.birch-court.example/rent");
        click("BitBtn11");
        QCOMPARE(ui.opened.size(), 2);
        QCOMPARE(ui.opened[1].toString(), QString("http://www.birch-court.example/rent"));
        // A file URL is not opened; the open count stays at 2, and a prompt is shown instead.
        p.setValue("PROPERTY_WEBADDR", "file:///etc/passwd");
        click("BitBtn11");
        QCOMPARE(ui.opened.size(), 2);
        QCOMPARE(ui.prompts.size(), 1);
    }
};

WM_TEST_MAIN(TestPropertyScreen)
#include "tst_property_screen.moc"
