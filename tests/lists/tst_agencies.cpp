// The agency screen (agencies, contacts, phones, the country wording, the
// searches) and the list of all agencies (combos, counts, editing in place,
// print, workbook, double-click to the agency), driven by clicks and typing.
#include "WmTest.h"
#include "Connection.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TContactFrm.h"
#include "TFindDlg.h"
#include "TNewListOfAllAgenciesFrm.h"
#include "TNewListOfAllContactsFrm.h"
#include "TSearchGroupByDlg.h"
#include "WorkbookReader.h"
#include "Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace listkit;

namespace {

// Seeds the data every case reads: two contact titles, seven agencies and four contacts, made once
// in initTestCase and kept for the whole run. The agencies cover an accented and quoted country,
// an empty country and state, a null one, and "USA" beside lowercase "usa". Cases that change rows
// put them back themselves, and cleanup removes the extra agencies a failed case may leave.
struct AgencyFixture : PropertyFixture {
    // GROUP_ID of each agency by the name it was added under; addContact looks agencies up here,
    // so an agency must be added before its contacts, and an unknown name yields 0 through
    // value().
    QMap<QString, int> ids; // agencies by name
    // CONTACT_TYPE_IDs from addTitle, compared later with CONTACT_TITLE_ID.
    int coordinator = 0, officer = 0;

    // Titles come first because contacts store their ids, and agencies come before contacts
    // because addContact reads ids.
    AgencyFixture()
    {
        coordinator = addTitle("Coordinator");
        officer = addTitle("Officer");
        // A null QVariant binds SQL NULL, so Nowhere Watch has a NULL country and state while
        // Blank Watch has empty strings; the list's combos must leave out both.
        const QVariant none;
        addAgency("Abidjan Gendarmerie", "Côte d'Ivoire", "Lagunes d'Abidjan");
        addAgency("Blank Watch", "", "");
        addAgency("Liberty PD", "USA", "NY");
        addAgency("Maple Police", "Canada", "Ontario");
        addAgency("Nowhere Watch", none, none);
        addAgency("Quebec City Police", "Canada", "Québec");
        // Lowercase "usa" is stored as typed; countryWording expects this agency to read Province,
        // and listCombosAndCounts expects choosing "usa" to count only it.
        addAgency("Tiny Sheriff", "usa", "TX");
        addContact("Liberty PD", "Wayne", "Smithers", coordinator);
        addContact("Maple Police", "Anna", "smith", officer);
        addContact("Maple Police", "Bob", "Abbot", officer);
        addContact("Abidjan Gendarmerie", "Kofi", "O'Neil", coordinator);
        // The contact screen's agency-list action runs this hook, so BitBtn3 opens the list
        // through ShowFromContacts; the destructor empties it again.
        TContactFrm::agencyListHook() = [] { TNewListOfAllAgenciesFrm::ShowFromContacts(); };
    }
    // Screens still open are deleted before the hook is cleared, so no screen outlives the fixture
    // or the hook it was opened with.
    ~AgencyFixture()
    {
        delete NewListOfAllAgenciesFrm;
        delete ContactFrm;
        TContactFrm::agencyListHook() = {};
    }
    // Next value of the named generator on dm->dbMain, narrowed to int; each insert takes its key
    // this way.
    int next(const char* gen) { return int(Dataset::nextGeneratorValue(*dm->dbMain, gen)); }
    int addTitle(const QString& name)
    {
        const int id = next("GEN_CONTACT_TYPE_ID");
        exec("INSERT INTO CONTACT_TYPE (CONTACT_TYPE_ID, CONTACT_TYPE_NAME) VALUES (:ID, :N)", {{"ID", id}, {"N", name}});
        return id;
    }
    // Address and city are always '1 Main St' and 'Town'; cases that edit the city reset it to
    // 'Town' to match. Country and state are QVariant so a null can be bound.
    int addAgency(const QString& name, const QVariant& land, const QVariant& region)
    {
        const int id = next("GEN_GROUP_NAMES_ID");
        exec("INSERT INTO GROUP_NAMES (GROUP_ID, GROUP_NAME, GROUP_ADDR1, GROUP_CITY, GROUP_STATE, GROUP_COUNTRY)"
             " VALUES (:ID, :N, '1 Main St', 'Town', :S, :C)",
             {{"ID", id}, {"N", name}, {"S", region}, {"C", land}});
        ids.insert(name, id);
        return id;
    }
    // The contact's agency is found by name in ids; the title is a CONTACT_TYPE_ID from addTitle.
    int addContact(const QString& agency, const QString& first, const QString& last, int title)
    {
        const int id = next("GEN_CONTACT_ID");
        exec("INSERT INTO CONTACT (CONTACT_ID, CONTACT_GROUP_ID, CONTACT_FIRST_NAME, CONTACT_LAST_NAME, "
             "CONTACT_TITLE_ID) VALUES (:ID, :G, :F, :L, :T)",
             {{"ID", id}, {"G", ids.value(agency)}, {"F", first}, {"L", last}, {"T", title}});
        return id;
    }
    // First column of every row of a query on the main connection, as strings in the query's
    // order, with each params entry bound by name; used to build the expected combo items from the
    // table.
    QStringList column(const QString& sql, const QVariantMap& params = {})
    {
        QStringList out;
        Dataset q(dm->dbMain);
        q.setSqlText(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << q.value(0).toString();
        return out;
    }
    // What another attachment to the same database reads.
    QVariant otherScalar(const QString& sql, const QVariantMap& params = {})
    {
        Connection other(QStringLiteral("other"));
        other.location = dm->dbMain->location;
        const QVariant v = Dataset::scalar(other, sql, params);
        other.disconnect();
        return v;
    }
};

// With no position given, QTest clicks the centre of the button.
void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

QString labelText(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }

// The agency screen's dataset; locating a row in it moves the screen to that agency.
Dataset* agencies(AgencyFixture& f) { return &f.q("qGroupNames"); }

// Compared exactly with the scope label, leading and trailing spaces included; kSome ends with a
// single space.
const QString kAll = "  ALL Agencies are Displayed Below  ";
const QString kSome = "  Only the Selected Agencies are Displayed Below ";

} // namespace

// One fixture serves every case; each case opens its own screens and cleanup closes whatever is
// left.
class TestAgencies : public QObject {
    Q_OBJECT
    std::unique_ptr<AgencyFixture> fixture;

    // What typeOverAnotherUsersChange leaves behind; the conflict cases unpack it with a
    // structured binding, so field order matters.
    struct TypedOverChange {
        TNewListOfAllAgenciesFrm* list;
        DbGrid* grid;
        Dataset* rows;
        int row;
    };

    // "Mine" typed into a city that another user has just changed to "Theirs".
    TypedOverChange typeOverAnotherUsersChange()
    {
        AgencyFixture& f = *fixture;
        TNewListOfAllAgenciesFrm* l = TNewListOfAllAgenciesFrm::ShowFromMenu();
        showActive(l);
        Dataset* rows = l->listDataset();
        const int row = rowOf(rows, "GROUP_NAME", "Blank Watch");
        // The update goes through another attachment after the list has read its rows, so the
        // list's copy of Blank Watch is stale; the process stops unless exactly one row changed,
        // since the conflict cases depend on it.
        if (f.otherExec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Theirs' WHERE GROUP_ID = :G",
                        {{"G", f.ids["Blank Watch"]}}) != 1)
            qFatal("the other user's change was not stored");
        // Typing starts after the outside change, so any later save of this row meets the
        // conflict.
        typeIntoRow(l->grid(), row, "GROUP_CITY", "Mine");
        // The city stays in edit; the caller decides what tries to save it.
        return {l, l->grid(), rows, row};
    }

private slots:
    // Built once, so rows a case leaves changed are seen by the cases that follow.
    void initTestCase() { fixture = std::make_unique<AgencyFixture>(); }
    // Runs after every case, failed or not.
    void cleanup()
    {
        // What a failed case left behind.
        fixture->exec("DELETE FROM GROUP_NAMES WHERE GROUP_NAME STARTING WITH 'Zed ' OR GROUP_NAME = 'Zenith Patrol'");
        delete NewListOfAllAgenciesFrm;
        delete NewListOfAllContactsFrm;
        delete ContactFrm;
        // Lets the deletions take effect, as opensOnceAndFits shows: ContactFrm reads null only
        // after this.
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    // ---------------- the agency screen ----------------

    void opensOnceAndFits()
    {
        // Collects errors, prompts and opened files in place of showing them; most cases end by
        // requiring no errors.
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        QVERIFY(ContactFrm == s);
        QVERIFY(s->isMaximized());
        // The welcome view is hidden while the agency screen is open and returns once it is
        // closed.
        QVERIFY(!f.window->welcome);
        QCOMPARE(s->windowTitle(), QString("Individual Agency (with Contact Names)"));
        QCOMPARE(s->BitBtn1->text(), QString("Search for an Agency or a Person"));
        QCOMPARE(s->BitBtn3->text(), QString("   List of All Agencies"));
        // Chosen again: the same screen comes back, maximised.
        s->showNormal();
        QCOMPARE(TContactFrm::launch(), s);
        QVERIFY(s->isMaximized());
        // Still one subwindow after the second launch.
        QCOMPARE(f.window->mdiArea()->subWindowList().size(), 1);
        // These four countries are the combo's fixed list, unlike the list screen's country combo,
        // which is read from the table.
        QCOMPARE(items(s->cbGroupCountry), QStringList({"USA", "Canada", "Mexico", "Japan"}));
        // At 1020 by 750 no control may lie outside the screen; the names of any cut controls
        // become the failure message.
        f.window->resize(1020, 750);
        QCoreApplication::processEvents();
        const QStringList cut = screenfit::controlsOutside(s);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        // ContactFrm becomes null only after processDeletes.
        click(s->btnClose);
        PropertyFixture::processDeletes();
        QVERIFY(!ContactFrm);
        QVERIFY(f.window->welcome);
        QVERIFY(ui.errors.isEmpty());
    }

    // The wording by country as the navigation bar moves; typing a country
    // relabels nothing until the row is saved.
    void countryWording()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        // Only an exact "USA" reads State and Zip Code; lowercase "usa", empty, null and other
        // countries read Province and Postal Code.
        const QMap<QString, bool> usa = {{"Abidjan Gendarmerie", false}, {"Blank Watch", false}, {"Liberty PD", true},
                                         {"Maple Police", false},        {"Nowhere Watch", false},
                                         {"Quebec City Police", false},  {"Tiny Sheriff", false}};
        Dataset* g = agencies(f);
        click(s->IB_NavigationBar1->button(DbNavigationBar::First));
        // Each pass reads the current agency and then moves on, so starting from First visits all
        // seven rows.
        for (int i = 0; i < g->recordCount(); ++i) {
            const QString name = s->edGroupName->text();
            QVERIFY2(usa.contains(name), qPrintable(name));
            QCOMPARE(labelText(s, "lblContactAgencyState"), usa[name] ? QString("State") : QString("Province"));
            QCOMPARE(labelText(s, "lblContactAgencyZip"), usa[name] ? QString("Zip Code") : QString("Postal Code"));
            click(s->IB_NavigationBar1->button(DbNavigationBar::Next));
        }
        // Typing "USA" into Maple Police: still Province until saved.
        click(s->IB_NavigationBar1->button(DbNavigationBar::First));
        while (s->edGroupName->text() != "Maple Police")
            click(s->IB_NavigationBar1->button(DbNavigationBar::Next));
        // The screen must be the active window for the key clicks to reach the country edit.
        showActive(s);
        QLineEdit* country = s->cbGroupCountry->lineEdit();
        country->setFocus();
        country->selectAll();
        QTest::keyClicks(country, "USA");
        // Typed but unsaved, so the labels keep the stored country's wording.
        QCOMPARE(labelText(s, "lblContactAgencyState"), QString("Province"));
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(labelText(s, "lblContactAgencyState"), QString("State"));
        QCOMPARE(labelText(s, "lblContactAgencyZip"), QString("Zip Code"));
        QCOMPARE(f.scalar("SELECT GROUP_COUNTRY FROM GROUP_NAMES WHERE GROUP_ID = :G", {{"G", f.ids["Maple Police"]}})
                     .toString(),
                 QString("USA"));
        // A new agency starts as Province; "USA" chosen from the list and saved.
        click(s->IB_UpdateBar1->button(DbUpdateBar::Insert));
        // A new row has no country, so it starts as Province.
        QCOMPARE(labelText(s, "lblContactAgencyState"), QString("Province"));
        s->edGroupName->setFocus();
        QTest::keyClicks(s->edGroupName, "Zenith Patrol");
        s->cbGroupCountry->setFocus();
        // Down in the combo takes its first item, "USA".
        QTest::keyClick(s->cbGroupCountry, Qt::Key_Down);
        QCOMPARE(country->text(), QString("USA"));
        QCOMPARE(labelText(s, "lblContactAgencyState"), QString("Province"));
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(labelText(s, "lblContactAgencyState"), QString("State"));
        QCOMPARE(f.scalar("SELECT GROUP_COUNTRY FROM GROUP_NAMES WHERE GROUP_NAME = 'Zenith Patrol'").toString(),
                 QString("USA"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // Puts back the seven agencies and Maple Police's country, which later cases count on.
        f.exec("DELETE FROM GROUP_NAMES WHERE GROUP_NAME = 'Zenith Patrol'");
        f.exec("UPDATE GROUP_NAMES SET GROUP_COUNTRY = 'Canada' WHERE GROUP_ID = :G", {{"G", f.ids["Maple Police"]}});
    }

    // A last-name prefix in any case lists the contacts of every agency; the
    // chosen one moves the screen to its agency and that agency's first contact.
    void contactSearch()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        // Starting from Liberty PD makes the move to Maple Police visible.
        agencies(f)->locate("GROUP_NAME", "Liberty PD");
        QStringList listed, texts;
        // The handler receives each modal dialog opened while m lives: the search-by dialog, then
        // the result dialog; it returns the dialog's result.
        ModalScope m([&](QDialog& d) {
            showActive(&d);
            if (auto* by = qobject_cast<TSearchGroupByDlg*>(&d)) {
                // Records the title and which choice is checked on opening; the agency-name choice
                // is checked.
                texts << by->windowTitle() << (by->rbAgencyName->isChecked() ? "agency" : "contact");
                click(by->rbContactLastName);
                // Mixed case "sMi" must still find both "Smithers" and "smith", so the last-name
                // search is a prefix match in any case.
                QTest::keyClicks(by->edStartingWith, "sMi");
                click(by->btnOK);
                return by->result();
            }
            // A reference dynamic_cast throws for any other dialog, so a third kind of dialog
            // fails the case.
            auto& found = dynamic_cast<TFindDlg&>(d);
            texts << found.windowTitle() << found.btnOK->text() << found.Label1->text();
            Dataset* rows = found.IB_Grid1->dataset();
            for (int r = 0; r < rows->recordCount(); ++r)
                listed << rows->rowValue(r, "CONTACT_LAST_NAME").toString() + "@" +
                              rows->rowValue(r, "CONTACT_GROUP_NAME").toString();
            // The result row of "smith" belongs to Maple Police; double-clicking it chooses that
            // person.
            const QRect cell = cellRect(found.IB_Grid1, rowOf(rows, "CONTACT_LAST_NAME", "smith"), "CONTACT_LAST_NAME");
            QTest::mouseClick(found.IB_Grid1->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(found.IB_Grid1->viewport(), Qt::LeftButton, {}, cell.center());
            return found.result();
        });
        click(s->BitBtn1);
        QCOMPARE(texts, QStringList({"Search All Agencies by...", "agency", "Locate a Contact Name",
                                     "Go to the selected Person's Agency", "Click on a Person below to select"}));
        listed.sort();
        QCOMPARE(listed, QStringList({"Smithers@Liberty PD", "smith@Maple Police"}));
        QCOMPARE(s->edGroupName->text(), QString("Maple Police"));
        // The contacts start at the agency's first (by last name).
        QCOMPARE(s->edContactLastName->text(), QString("Abbot"));
        // The search's own query is closed once done.
        QVERIFY(!f.q("qFindContactName").isOpen());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
    }

    // Agency names: an empty text lists every agency; closing the result dialog
    // leaves the screen where it was; a hostile length finds nothing, quietly.
    void agencySearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString tooLong = "Please type at most 100 characters to search for.";
        // An empty prefix lists all seven; OK on the first row moves to Abidjan Gendarmerie, first
        // by name.
        QTest::newRow("empty lists all") << "" << true << 7 << "Abidjan Gendarmerie" << "";
        // "quebec" finds Quebec City Police in any case; Close leaves the screen on Liberty PD.
        QTest::newRow("prefix, closed") << "quebec" << false << 1 << "Liberty PD" << "";
        // "o'" matches no agency name (O'Neil is a contact), so the result dialog opens empty and
        // nothing moves.
        QTest::newRow("quote") << "o'" << true << 0 << "Liberty PD" << "";
        // Three hundred and two characters exceed the 100 in the message, so only the prompt
        // appears; rows is -1 because no result dialog ever opens.
        QTest::newRow("length") << QString("O'") + QString(300, 'x') << true << -1 << "Liberty PD" << tooLong;
    }
    void agencySearch()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(int, rows);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        agencies(f)->locate("GROUP_NAME", "Liberty PD");
        // Stays -1 unless the result dialog opens.
        int listed = -1;
        QStringList texts;
        ModalScope m([&](QDialog& d) {
            showActive(&d);
            if (auto* by = qobject_cast<TSearchGroupByDlg*>(&d)) {
                QTest::keyClicks(by->edStartingWith, typed);
                // Return confirms the search-by dialog.
                QTest::keyClick(by->edStartingWith, Qt::Key_Return);
                return by->result();
            }
            auto& found = dynamic_cast<TFindDlg&>(d);
            texts << found.windowTitle() << found.btnCancel->text();
            listed = found.IB_Grid1->dataset()->recordCount();
            click(choose ? found.btnOK : found.btnCancel);
            return found.result();
        });
        click(s->BitBtn1);
        QCOMPARE(listed, rows);
        // Titles are checked only when the result dialog was reached.
        if (rows >= 0)
            QCOMPARE(texts, QStringList({"Locate an Agency", "Close"}));
        QCOMPARE(ui.promptTexts(), message.isEmpty() ? QStringList() : QStringList(message));
        QCOMPARE(s->edGroupName->text(), shown);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
    }

    // A new contact takes title 0 and the agency; a new phone the contact and
    // today, and every save stamps today again.
    void newContactAndPhone()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        showActive(s);
        // Tiny Sheriff has no contacts, so the new contact becomes row 0 of the summary.
        agencies(f)->locate("GROUP_NAME", "Tiny Sheriff");
        click(s->ubContact->button(DbUpdateBar::Insert));
        // A new contact starts with title id 0 before any title is chosen.
        QCOMPARE(f.q("qContact").value("CONTACT_TITLE_ID").toInt(), 0);
        s->edContactLastName->setFocus();
        QTest::keyClicks(s->edContactLastName, "Dalton");
        s->lcbContactTitle->setFocus();
        // Bounded by the item count, so a missing "Officer" ends the loop rather than pressing
        // Down forever.
        for (int i = 0; i < s->lcbContactTitle->count() && s->lcbContactTitle->currentText() != "Officer"; ++i)
            QTest::keyClick(s->lcbContactTitle, Qt::Key_Down);
        click(s->ubContact->button(DbUpdateBar::Post));
        const int contact =
            f.scalar("SELECT CONTACT_ID FROM CONTACT WHERE CONTACT_LAST_NAME = 'Dalton'").toInt();
        QVERIFY(contact > 0);
        QCOMPARE(f.scalar("SELECT CONTACT_GROUP_ID FROM CONTACT WHERE CONTACT_ID = :C", {{"C", contact}}).toInt(),
                 f.ids["Tiny Sheriff"]);
        QCOMPARE(f.scalar("SELECT CONTACT_TITLE_ID FROM CONTACT WHERE CONTACT_ID = :C", {{"C", contact}}).toInt(),
                 f.officer);
        // The summary shows the title's name, not its id.
        QCOMPARE(s->grContactSummary->dataset()->rowValue(0, "CONTACT_TYPE_NAME").toString(), QString("Officer"));

        click(s->ubContactPhones->button(DbUpdateBar::Insert));
        QCOMPARE(f.q("qContactPhones").state(), Dataset::Insert);
        QCOMPARE(f.q("qContactPhones").value("CONTACT_PHONE_CONTACT_ID").toInt(), contact);
        // A new phone starts with its contact and today's date.
        QCOMPARE(f.q("qContactPhones").value("CONTACT_PHONE_ENTERED_DATE").toDate(), QDate::currentDate());
        // The new phone is the only one, so it is row 0.
        typeIntoRow(s->grContactPhones, 0, "CONTACT_PHONE_PHONE_TYPE", "Cell");
        typeIntoRow(s->grContactPhones, 0, "CONTACT_PHONE_PHONE_NUMBER", "555-0101");
        click(s->ubContactPhones->button(DbUpdateBar::Post));
        const QString phone = "SELECT %1 FROM CONTACT_PHONES WHERE CONTACT_PHONE_CONTACT_ID = :C";
        QCOMPARE(f.scalar(phone.arg("CONTACT_PHONE_PHONE_NUMBER"), {{"C", contact}}).toString(), QString("555-0101"));
        QCOMPARE(f.scalar(phone.arg("CONTACT_PHONE_PHONE_TYPE"), {{"C", contact}}).toString(), QString("Cell"));
        QCOMPARE(f.scalar(phone.arg("CONTACT_PHONE_ENTERED_DATE"), {{"C", contact}}).toDate(), QDate::currentDate());
        // Saved again another day: today again.
        f.exec("UPDATE CONTACT_PHONES SET CONTACT_PHONE_ENTERED_DATE = '2020-01-01'");
        click(s->ubContactPhones->button(DbUpdateBar::Refresh));
        QCOMPARE(s->grContactPhones->dataset()->value("CONTACT_PHONE_ENTERED_DATE").toDate(), QDate(2020, 1, 1));
        typeIntoRow(s->grContactPhones, 0, "CONTACT_PHONE_PHONE_NUMBER", "555-0202");
        click(s->ubContactPhones->button(DbUpdateBar::Post));
        // The save stamps today over 2020-01-01, so the date is set on every save, not only on
        // insert.
        QCOMPARE(f.scalar(phone.arg("CONTACT_PHONE_ENTERED_DATE"), {{"C", contact}}).toDate(), QDate::currentDate());
        QCOMPARE(f.scalar(phone.arg("CONTACT_PHONE_PHONE_NUMBER"), {{"C", contact}}).toString(), QString("555-0202"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // The fixture adds no phones, so all of them can go.
        f.exec("DELETE FROM CONTACT_PHONES");
        f.exec("DELETE FROM CONTACT WHERE CONTACT_ID = :C", {{"C", contact}});
    }

    // ---------------- the list of all agencies ----------------

    // Combos and counts against the table; quoted texts load and filter.
    void listCombosAndCounts()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        click(s->BitBtn3);
        // BitBtn3 runs the fixture's hook, which sets NewListOfAllAgenciesFrm.
        TNewListOfAllAgenciesFrm* l = NewListOfAllAgenciesFrm;
        QVERIFY(l && l->isVisible());
        QCOMPARE(l->windowTitle(), QString("List Of All Agencies"));
        TLcComboBox* country = cx(l, "cxArea");
        TLcComboBox* state = cx(l, "cxBeat");
        // "All Countries" first, then the distinct non-null, non-empty countries in order, so
        // Blank Watch and Nowhere Watch add nothing.
        QCOMPARE(items(country), QStringList("All Countries") +
                                     f.column("SELECT DISTINCT GROUP_COUNTRY FROM GROUP_NAMES WHERE GROUP_COUNTRY IS "
                                              "NOT NULL AND GROUP_COUNTRY <> '' ORDER BY GROUP_COUNTRY"));
        QCOMPARE(items(state), QStringList("All States/Provinces") +
                                   f.column("SELECT DISTINCT GROUP_STATE FROM GROUP_NAMES WHERE GROUP_STATE IS NOT "
                                            "NULL AND GROUP_STATE <> '' ORDER BY GROUP_STATE"));
        // The city box and the units count are hidden on this list.
        QVERIFY(!l->findChild<QGroupBox*>("City")->isVisibleTo(l));
        QVERIFY(!l->findChild<QLineEdit*>("edNumUnitsListed")->isVisibleTo(l));
        // text waits for the counts to be summed before reading them.
        QCOMPARE(text(l, "edNumPropsListed"), QString("7"));
        QCOMPARE(l->scopeLabelWidget()->text(), kAll);

        const QString count = "SELECT COUNT(*) FROM GROUP_NAMES WHERE GROUP_COUNTRY = :C";
        // Each count must equal an exact-match SQL count: "usa" gives 1 (Tiny Sheriff only) and
        // "Canada" gives 2.
        for (const QString c : {"Côte d'Ivoire", "usa", "Canada"}) {
            chooseWithKeys(country, c);
            QCOMPARE(text(l, "edNumPropsListed"), QString::number(f.scalar(count, {{"C", c}}).toInt()));
            QCOMPARE(l->listDataset()->recordCount(), f.scalar(count, {{"C", c}}).toInt());
            // The state combo narrows to the chosen country's states; "<> ''" also leaves out NULL
            // states, since that comparison is not true for NULL.
            QCOMPARE(items(state), QStringList("All States/Provinces") +
                                       f.column("SELECT DISTINCT GROUP_STATE FROM GROUP_NAMES WHERE GROUP_COUNTRY = :C"
                                                " AND GROUP_STATE <> '' ORDER BY GROUP_STATE",
                                                {{"C", c}}));
            QCOMPARE(l->scopeLabelWidget()->text(), kSome);
        }
        // Under Canada, Québec leaves only Quebec City Police.
        chooseWithKeys(state, "Québec");
        QCOMPARE(text(l, "edNumPropsListed"), QString("1"));
        QCOMPARE(l->listDataset()->value("GROUP_NAME").toString(), QString("Quebec City Police"));
        // A new country offers its own states and stands on all of them.
        chooseWithKeys(country, "Côte d'Ivoire");
        QCOMPARE(state->currentText(), QString("All States/Provinces"));
        chooseWithKeys(state, "Lagunes d'Abidjan");
        QCOMPARE(text(l, "edNumPropsListed"), QString("1"));
        click(btn(l, "btnShowAll"));
        QCOMPARE(country->currentText(), QString("All Countries"));
        // Six items: the "All" entry plus five distinct states (Lagunes d'Abidjan, NY, Ontario,
        // Québec, TX); the empty and null states are left out.
        QCOMPARE(state->count(), 6);
        QCOMPARE(text(l, "edNumPropsListed"), QString("7"));
        QCOMPARE(l->scopeLabelWidget()->text(), kAll);
        // A state alone.
        chooseWithKeys(state, "NY");
        QCOMPARE(text(l, "edNumPropsListed"), QString("1"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
    }

    // A choice of country or state leaves the focus on its combo: the grid,
    // which edits in place, does not take it.
    void choiceKeepsTheFocus()
    {
        RecordingUi ui;
        TNewListOfAllAgenciesFrm* l = TNewListOfAllAgenciesFrm::ShowFromMenu();
        showActive(l);
        TLcComboBox* country = cx(l, "cxArea");
        chooseWithKeys(country, "Canada");
        QCOMPARE(l->scopeLabelWidget()->text(), kSome);
        // The grid takes in-place edits, yet it must not take the focus from the combo after the
        // list is read again.
        QCOMPARE(QApplication::focusWidget(), country);
        TLcComboBox* state = cx(l, "cxBeat");
        chooseWithKeys(state, "Québec");
        QCOMPARE(text(l, "edNumPropsListed"), QString("1"));
        QCOMPARE(QApplication::focusWidget(), state);
        QVERIFY(!l->grid()->hasFocus());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
    }

    // Typing into a cell and moving to another row saves it for every
    // attachment; a row left in edit is saved when the window closes.
    void listEditsInPlace()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TNewListOfAllAgenciesFrm* l = TNewListOfAllAgenciesFrm::ShowFromMenu();
        showActive(l);
        DbGrid* g = l->grid();
        Dataset* rows = l->listDataset();
        const int liberty = f.ids["Liberty PD"];
        // Typed but not yet saved: the other attachment still reads Town.
        typeIntoRow(g, rowOf(rows, "GROUP_NAME", "Liberty PD"), "GROUP_CITY", "Albany");
        QCOMPARE(f.otherScalar("SELECT GROUP_CITY FROM GROUP_NAMES WHERE GROUP_ID = :G", {{"G", liberty}}).toString(),
                 QString("Town"));
        // Moving to another row saves and commits Liberty PD's row.
        clickCell(g, rowOf(rows, "GROUP_NAME", "Maple Police"), "GROUP_CITY");
        QCOMPARE(f.otherScalar("SELECT GROUP_CITY FROM GROUP_NAMES WHERE GROUP_ID = :G", {{"G", liberty}}).toString(),
                 QString("Albany"));
        // Left in edit; closing the window must save it.
        typeIntoRow(g, rowOf(rows, "GROUP_NAME", "Maple Police"), "GROUP_ZIPCODE", "K1A 0B1");
        click(btn(l, "btnClose"));
        PropertyFixture::processDeletes();
        QVERIFY(!NewListOfAllAgenciesFrm);
        QCOMPARE(f.otherScalar("SELECT GROUP_ZIPCODE FROM GROUP_NAMES WHERE GROUP_ID = :G",
                               {{"G", f.ids["Maple Police"]}})
                     .toString(),
                 QString("K1A 0B1"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // Resets every agency's city and zip, not only the two edited.
        f.exec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Town', GROUP_ZIPCODE = NULL");
    }

    // Whatever reads the list again saves the row typed into first: a country
    // chosen, "Show ALL Agencies", a title click, Close; the list of all
    // contacts (the same base) likewise.
    void listRereadKeepsTyping_data()
    {
        // The contacts list shares the same base, so only the title click and Close are run for
        // it.
        QTest::addColumn<bool>("contacts");
        QTest::addColumn<QString>("reread");
        QTest::newRow("agencies: country chosen") << false << "country";
        QTest::newRow("agencies: Show ALL Agencies") << false << "showAll";
        QTest::newRow("agencies: title click") << false << "title";
        QTest::newRow("agencies: Close") << false << "close";
        QTest::newRow("contacts: title click") << true << "title";
        QTest::newRow("contacts: Close") << true << "close";
    }
    void listRereadKeepsTyping()
    {
        QFETCH(bool, contacts);
        QFETCH(QString, reread);
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TListScreen* l = contacts ? static_cast<TListScreen*>(TNewListOfAllContactsFrm::ShowFromMenu())
                                  : TNewListOfAllAgenciesFrm::ShowFromMenu();
        showActive(l);
        // Narrowed to USA first so that Show ALL has something to read again; Liberty PD is a USA
        // agency and stays listed.
        if (reread == "showAll")
            chooseWithKeys(cx(l, "cxArea"), "USA");
        DbGrid* g = l->grid();
        Dataset* rows = l->listDataset();
        typeIntoRow(g, rowOf(rows, "GROUP_NAME", "Liberty PD"), "GROUP_CITY", "Albany");
        // Each branch reads the list again, which must save the typed row before reading.
        if (reread == "country")
            chooseWithKeys(cx(l, "cxArea"), "Canada");
        else if (reread == "showAll")
            click(btn(l, "btnShowAll"));
        else if (reread == "title")
            clickTitle(g, "GROUP_ZIPCODE");
        else
            click(btn(l, "btnClose"));
        PropertyFixture::processDeletes();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QCOMPARE(f.otherScalar("SELECT GROUP_CITY FROM GROUP_NAMES WHERE GROUP_ID = :G", {{"G", f.ids["Liberty PD"]}})
                     .toString(),
                 QString("Albany"));
        // After Close, neither list may remain.
        if (reread == "close") {
            QVERIFY(!NewListOfAllAgenciesFrm && !NewListOfAllContactsFrm);
        } else {
            QVERIFY(!rows->isEditing());
            const int row = rowOf(rows, "GROUP_NAME", "Liberty PD");
            // Choosing Canada drops Liberty PD from the list, so its cell can be checked only for
            // the other actions.
            if (reread != "country")
                QCOMPARE(g->model()->index(row, g->datasetModel()->modelColumn("GROUP_CITY")).data().toString(),
                         QString("Albany"));
        }
        // Puts back every city.
        f.exec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Town'");
    }

    // A country chosen while the row typed into cannot be saved (another user
    // changed it): the message, the choice back, the list and the typing kept.
    void listRereadRefusedKeepsTyping()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        auto [l, g, rows, row] = typeOverAnotherUsersChange();
        TLcComboBox* country = cx(l, "cxArea");
        country->setFocus();
        // Down from "All Countries" takes the first country; the save of the stale row is refused,
        // so the choice, the seven rows and the typed "Mine" must all remain.
        QTest::keyClick(country, Qt::Key_Down); // the first country
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains("changed by another user"), qPrintable(ui.errors[0]));
        QCOMPARE(country->currentText(), QString("All Countries"));
        QCOMPARE(rows->recordCount(), 7);
        QVERIFY(rows->isEditing());
        QCOMPARE(rows->row(), row);
        QCOMPARE(g->model()->index(row, g->datasetModel()->modelColumn("GROUP_CITY")).data().toString(), QString("Mine"));
        click(btn(l, "btnShowAll"));
        // Show ALL is refused the same way, each refusal adding one error.
        QCOMPARE(ui.errors.size(), 2); // refused again, and said so
        QCOMPARE(rows->value("GROUP_CITY").toString(), QString("Mine"));
        g->setFocus();
        // Escape drops the typing, so cleanup can close the list without meeting the conflict
        // again; the table still holds "Theirs", hence the reset.
        QTest::keyClick(g, Qt::Key_Escape);
        f.exec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Town'");
    }

    // Another user changed the row meanwhile: the layer's message, the typed
    // value kept, and the window stays open rather than dropping it.
    void listConflictKeepsTyping()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        auto [l, g, rows, row] = typeOverAnotherUsersChange();
        // Leaving the row tries to save it, which meets the conflict; the list stays on that row
        // with "Mine".
        clickCell(g, rowOf(rows, "GROUP_NAME", "Liberty PD"), "GROUP_CITY");
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains("changed by another user"), qPrintable(ui.errors[0]));
        QCOMPARE(rows->row(), row);
        QCOMPARE(rows->value("GROUP_CITY").toString(), QString("Mine"));
        QCOMPARE(g->model()->index(row, g->datasetModel()->modelColumn("GROUP_CITY")).data().toString(), QString("Mine"));
        closeAsksAndNoStays(ui, btn(l, "btnClose"), l, "changed by another user");
        // Later steps assume the window stayed open, so the case stops if that shared check
        // failed.
        if (QTest::currentTestFailed())
            return;
        // The refused save left the other user's value in the table.
        QCOMPARE(f.scalar("SELECT GROUP_CITY FROM GROUP_NAMES WHERE GROUP_ID = :G", {{"G", f.ids["Blank Watch"]}})
                     .toString(),
                 QString("Theirs"));
        // Escape gives the typing up; then the window closes.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Escape);
        click(btn(l, "btnClose"));
        // After Escape, closing adds no error and no second prompt.
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ui.prompts.size(), 1);
        f.exec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Town'");
    }

    // The printed list: title at 1.6 then 0.6, the filter line, the heads, the
    // rows, the totals line; a quoted country prints.
    void listPrint()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        // Seventy agencies "Zed 00" to "Zed 69" (arg pads 7 to "07") plus Maple Police make 71
        // rows in Canada/Ontario, enough to force a second page; the total line must read 71.
        for (int i = 0; i < 70; ++i)
            f.addAgency(QString("Zed %1").arg(i, 2, 10, QChar('0')), "Canada", "Ontario");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("agencies.pdf");
        {
            PdfAnswer answer(pdf);
            TNewListOfAllAgenciesFrm* l = TNewListOfAllAgenciesFrm::ShowFromMenu();
            chooseWithKeys(cx(l, "cxArea"), "Canada");
            chooseWithKeys(cx(l, "cxBeat"), "Ontario");
            click(btn(l, "BitBtn11"));
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        const QList<QList<Word>> pages = pageWords(pdf);
        QVERIFY(pages.size() >= 2);
        const Word* title = find(pages[0], "(Page");
        QVERIFY(title);
        // The first page's title top lies between 1.59 and 1.7 inches; on page two it lies between
        // 0.59 and 0.7.
        QVERIFY2(title->y > 1.59 && title->y < 1.7, qPrintable(QString::number(title->y)));
        QCOMPARE(lineAt(pages[0], title->y), QString("List of All Agencies (Page #1)"));
        // The label cell is narrower than its text, so the value follows at once.
        const Word* filter = find(pages[0], "St/Prov:");
        QVERIFY(filter && filter->y > title->y + 0.1 && filter->y < 2.0);
        // "Country:" and its value are joined as one word.
        QCOMPARE(lineAt(pages[0], filter->y), QString("Country:Canada St/Prov: Ontario"));
        const Word* head = find(pages[0], "Agency");
        // The column heads lie between 2.1 and 2.25 inches, below the filter line.
        QVERIFY(head && head->y > 2.1 && head->y < 2.25);
        QCOMPARE(lineAt(pages[0], head->y), QString("Agency Name Address (Line 1) Address (Line 2) City St/Prov Zip/PC Country"));
        QVERIFY(find(pages[0], "Maple"));
        const Word* second = find(pages[1], "(Page");
        QVERIFY(second && second->y > 0.59 && second->y < 0.7);
        QCOMPARE(lineAt(pages[1], second->y), QString("List of All Agencies (Page #2)"));
        const QList<Word>& last = pages.last();
        const Word* total = find(last, "Selected");
        QVERIFY(total);
        // The total sits on the last page.
        QCOMPARE(lineAt(last, total->y), QString("Total # of Selected Agencies: 71"));
        f.exec("DELETE FROM GROUP_NAMES WHERE GROUP_NAME STARTING WITH 'Zed '");

        // A quoted country and state print as they are.
        PdfAnswer answer(pdf);
        TNewListOfAllAgenciesFrm* l = NewListOfAllAgenciesFrm;
        // Show ALL first, since Canada and Ontario are still chosen.
        click(btn(l, "btnShowAll"));
        chooseWithKeys(cx(l, "cxArea"), "Côte d'Ivoire");
        chooseWithKeys(cx(l, "cxBeat"), "Lagunes d'Abidjan");
        click(btn(l, "BitBtn11"));
        const QList<QList<Word>> quoted = pageWords(pdf);
        // Two rows less than a page give one page; lineAt turns &apos; back into ', so the quoted
        // names compare as stored.
        QCOMPARE(quoted.size(), 1);
        QCOMPARE(lineAt(quoted[0], find(quoted[0], "St/Prov:")->y),
                 QString("Country:Côte d'Ivoire St/Prov: Lagunes d'Abidjan"));
        QVERIFY(find(quoted[0], "Gendarmerie"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
    }

    // The workbook export of the Canada list: the title in A2, the filters in A4 and A5, the count
    // in A7 (Maple Police and Quebec City Police make 2), the heads in row 9 from column B (mid(1)
    // skips column A), and the rows from 11 in name order.
    void listWorkbook()
    {
        RecordingUi ui;
        TNewListOfAllAgenciesFrm* l = TNewListOfAllAgenciesFrm::ShowFromMenu();
        chooseWithKeys(cx(l, "cxArea"), "Canada");
        click(btn(l, "BitBtn1"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of All Agencies"));
        QCOMPARE(wb.value("A4").toString(), QString("Country  : Canada"));
        QCOMPARE(wb.value("A5").toString(), QString("St/Prov  : All States/Provinces"));
        QCOMPARE(wb.value("A7").toString(), QString("Total # Agencies : 2"));
        QCOMPARE(wb.row(9).mid(1), QVariantList({" Agency Name", " Address (Line 1)", " Address (Line 2)", " City",
                                                  " St/Prov", " Zip/PC", " Country"}));
        QCOMPARE(wb.value("B11").toString(), QString("Maple Police"));
        QCOMPARE(wb.value("F11").toString(), QString("Ontario"));
        QCOMPARE(wb.value("H11").toString(), QString("Canada"));
        QCOMPARE(wb.value("B12").toString(), QString("Quebec City Police"));
    }

    // A double-click opens the agency screen on that agency and minimises the list.
    void listDoubleClick()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TNewListOfAllAgenciesFrm* l = TNewListOfAllAgenciesFrm::ShowFromMenu();
        showActive(l);
        DbGrid* g = l->grid();
        const int row = rowOf(l->listDataset(), "GROUP_NAME", "Tiny Sheriff");
        const QRect r = cellRect(g, row, "GROUP_NAME");
        // A click, then a double-click, as a person picks a row and opens it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(ContactFrm);
        QVERIFY(ContactFrm->isMaximized());
        QCOMPARE(ContactFrm->edGroupName->text(), QString("Tiny Sheriff"));
        QCOMPARE(agencies(f)->value("GROUP_ID").toInt(), f.ids["Tiny Sheriff"]);
        // The list is minimised and its row is not left in edit by the double-click.
        QVERIFY(l->isMinimized());
        QVERIFY(!l->listDataset()->isEditing());
        // Again on the row already current.
        l->showNormal();
        showActive(l);
        const QRect m = cellRect(g, rowOf(l->listDataset(), "GROUP_NAME", "Maple Police"), "GROUP_NAME");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, m.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, m.center());
        QCOMPARE(ContactFrm->edGroupName->text(), QString("Maple Police"));
        // Moving to Maple Police starts its contacts at Abbot.
        QCOMPARE(ContactFrm->edContactLastName->text(), QString("Abbot"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
    }

    // An agency the contact screen shows, changed in the list's grid: once the
    // list saves the row, the contact screen shows the saved value (another
    // agency's change too, when the screen moves to it), without "Refresh".
    void listSaveRereadsAgencyScreen()
    {
        RecordingUi ui;
        AgencyFixture& f = *fixture;
        TContactFrm* s = TContactFrm::launch();
        // The agency screen shows Liberty PD with its seeded city before the list edits it.
        QVERIFY(agencies(f)->locate("GROUP_ID", f.ids["Liberty PD"]));
        QCOMPARE(s->edGroupCity->text(), QString("Town"));
        click(s->BitBtn3);
        TNewListOfAllAgenciesFrm* l = NewListOfAllAgenciesFrm;
        QVERIFY(l);
        showActive(l);
        DbGrid* g = l->grid();
        Dataset* rows = l->listDataset();
        typeIntoRow(g, rowOf(rows, "GROUP_NAME", "Liberty PD"), "GROUP_CITY", "Albany");
        typeIntoRow(g, rowOf(rows, "GROUP_NAME", "Maple Police"), "GROUP_CITY", "Ottawa");
        // Clicking a third row saves Maple Police's row, the one left in edit; Liberty PD's was
        // saved when the click moved to Maple Police.
        clickCell(g, rowOf(rows, "GROUP_NAME", "Tiny Sheriff"), "GROUP_CITY");
        QVERIFY(!rows->isEditing());
        // The screen shows the saved city at once and stays on Liberty PD.
        QCOMPARE(s->edGroupCity->text(), QString("Albany"));
        QCOMPARE(agencies(f)->value("GROUP_ID").toInt(), f.ids["Liberty PD"]);
        QVERIFY(agencies(f)->locate("GROUP_ID", f.ids["Maple Police"]));
        // Moving to Maple Police shows its city as saved from the list.
        QCOMPARE(s->edGroupCity->text(), QString("Ottawa"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        f.exec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Town'");
    }
};

WM_TEST_MAIN(TestAgencies)
#include "tst_agencies.moc"
