/*
 * Qt Test cases drive the people and companies list screen against one seeded database and check
 * what it shows, prints and exports. PeopleFixture is built once in initTestCase and seeds
 * properties, people, a phone and the person-to-property links. Each case opens the list through
 * ShowList and drives it with clicks and keyed combo choices. It checks the screen's counts
 * against expected(), which counts the same links straight from SQL. Dialogs are answered through
 * ModalScope and messages are gathered by RecordingUi, whose error list must stay empty. Cases
 * that add links delete them before ending, so later cases see the seeded seven links.
 */
#include "Connection.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "TEmailListDlg.h"
#include "TListOfPeopleLabelFrm.h"
#include "TNewListOfPeopleFrm.h"
#include "WmTest.h"
#include "WorkbookReader.h"
#include "rptTools.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>

using namespace listkit;

namespace {

// Counts link rows, one per person, property and title triple, not distinct people. "WHERE 1=1"
// lets expected() append " AND ..." without checking whether a clause came first.
const QString kJoin = "SELECT COUNT(*) FROM E_LINK EL JOIN ENTITY E ON EL.ENTITY_ID = E.ENTITY_ID"
                      " JOIN E_TYPE ET ON ET.E_TYPE_ID = EL.E_TYPE_ID"
                      " JOIN PROPERTY P ON EL.PROPERTY_ID = P.PROPERTY_ID WHERE 1=1";

// Areas 901 (beats 911, 912) and 902 (beat 913); types 921/922; statuses 931/932;
// titles 3 to 5, 950 and 0 (a name whose title is not chosen yet).
struct PeopleFixture : PropertyFixture {
    // Maps each property name to its generated PROPERTY_ID, so the names must stay unique. link()
    // and the cases look properties up here.
    QMap<QString, int> ids;

    PeopleFixture()
    {
        // The inserts below add only beat 912, type 922, status 932 and titles 950 and 0. The
        // other keys used by the data (911, 913, 921, 931 and titles 3 to 5) are not inserted in
        // this constructor.
        addLookups();
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'AA Inactive')");
        exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (950, 'Resident')");
        // Key 0 is a real title, unlike the -1 key of "All Titles", so a filter on a zero key can
        // be told apart from no filter.
        exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (0, 'AA Not Chosen')");
        const struct {
            const char* name;
            int area, beat, type, status;
        } props[] = {{"Birch Court", 901, 911, 921, 931},
                     {"O'Brien Apartments", 901, 912, 922, 931},
                     {"Aspen Villas", 902, 913, 921, 932}};
        for (const auto& p : props) {
            // PROPERTY_ID comes from the generator rather than a fixed number, which is why the
            // ids map is needed to find each property.
            const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
            exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
                 " VALUES (:ID, :N, :A, :B, :T, :S)",
                 {{"ID", id}, {"N", p.name}, {"A", p.area}, {"B", p.beat}, {"T", p.type}, {"S", p.status}});
            ids.insert(p.name, id);
        }
        // A blank first address, a missing second one, one address shared by two people.
        addPerson(6001, "Pat", "O'Neil", "pat@x.org", {}, QDate(2024, 3, 5));
        addPerson(6002, {}, "Acme Management", "   ", "acme@x.org");
        addPerson(6003, "Lee", "Stone", {}, {});
        addPerson(6004, "Sam", "Oneida", "sam@x.org", "sam2@x.org");
        addPerson(6005, "Kim", "Lowe", "pat@x.org", {});
        // A phone row keyed to person 6001, made that person's primary phone by the update that
        // follows.
        exec("INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER)"
             " VALUES (7001, 2, 6001, 'Cell', '555-0101')");
        exec("UPDATE ENTITY SET PRIMARY_PHONE_ID = 7001 WHERE ENTITY_ID = 6001");
        // Seven links in all: Birch Court has three (6001, 6002, 6004), O'Brien Apartments two and
        // Aspen Villas two. Title 3 appears three times, 950 and 0 once each. For example,
        // "P.AREA_ID = 901" counts Birch and O'Brien, giving 3 + 2 = 5.
        link("Birch Court", 6001, 3);
        link("Aspen Villas", 6001, 3);
        link("Birch Court", 6002, 4);
        link("Aspen Villas", 6003, 5);
        link("O'Brien Apartments", 6004, 950);
        link("Birch Court", 6004, 0);
        link("O'Brien Apartments", 6005, 3);
        // The list screen gets its user area from this static hook. It asks the property host to
        // look the area up and then returns mainAreaId and mainAreaName, so setUserArea() changes
        // what the list offers.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~PeopleFixture()
    {
        // The static hook is cleared as well, since the lambda captures this fixture and must not
        // outlive it.
        delete NewListOfPeopleFrm;
        TListScreen::userAreaProvider() = {};
    }

    // A null QVariant or an invalid date becomes NULL in the column. Every person gets the same
    // city.
    void addPerson(int id, const QVariant& first, const QString& last, const QVariant& mail1, const QVariant& mail2,
                   const QDate& p1 = {})
    {
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, ENTITY_EMAIL1, ENTITY_EMAIL2, P1_DATE,"
             " ENTITY_CITY) VALUES (:ID, :F, :L, :M1, :M2, :P1, 'Wardmere')",
             {{"ID", id}, {"F", first}, {"L", last}, {"M1", mail1}, {"M2", mail2},
              {"P1", p1.isValid() ? QVariant(p1) : QVariant()}});
    }
    // ids.value() yields 0 for an unknown property name, so a misspelt name links to PROPERTY_ID 0
    // instead of failing here.
    void link(const char* property, int entity, int title)
    {
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, :T)",
             {{"P", ids.value(property)}, {"E", entity}, {"T", title}});
    }
    // An empty clause counts every link. For example, expected({}) is 7 and expected("EL.E_TYPE_ID
    // = 3") is 3.
    int expected(const QString& where) { return count(kJoin + (where.isEmpty() ? "" : " AND " + where)); }
};

// The leading and trailing spaces are part of the label text and are compared exactly.
const QString kAllPeople = "  ALL People are Displayed Below  ";
const QString kSomePeople = "  Only the Selected People are Displayed Below ";

} // namespace

// One database for every case; each starts with the user of the area "ALL".
class TestPeopleList : public QObject {
    Q_OBJECT
    std::unique_ptr<PeopleFixture> fixture;

    // ShowList returns the window already open if there is one, as opensWithEverything checks.
    TNewListOfPeopleFrm* openList() { return TNewListOfPeopleFrm::ShowList(); }

private slots:
    // One fixture serves every case, so any row a case adds must be removed before the case ends.
    void initTestCase() { fixture = std::make_unique<PeopleFixture>(); }
    // User area 1 is the "ALL" user, so every case starts with the list unrestricted.
    void init() { fixture->setUserArea(1); }
    // Deletes both windows, closes the property query and runs the deferred deletions, so the next
    // ShowList builds a fresh window.
    void cleanup()
    {
        delete NewListOfPeopleFrm;
        delete PropertyFrm;
        fixture->q("qProperty").close();
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    void opensWithEverything()
    {
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        TNewListOfPeopleFrm* s = openList();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->windowTitle(), QString("List of People / Companies"));
        // The window keeps a fixed size. The "Close" position checked below depends on the panel
        // width that follows from it.
        QCOMPARE(s->size(), QSize(867, 646));
        QCOMPARE(text(s, "edSearchPeopleByStartingWith"), QString("All Names"));
        TLcComboBox* title = cx(s, "cxTitle");
        QCOMPARE(title->currentText(), QString("All Titles"));
        QCOMPARE(title->Key(), -1);
        // Six entries: "All Titles" plus the five E_TYPE rows (3, 4, 5, 950 and 0).
        QCOMPARE(title->count(), 6); // All Titles and the five titles
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected({})));
        QCOMPARE(s->scopeLabelWidget()->text(), kAllPeople);
        // Fourteen grid columns; header 6 and header 13 pin down where the training date and the
        // second address line sit.
        QCOMPARE(s->grid()->model()->columnCount(), 14);
        QCOMPARE(s->grid()->model()->headerData(6, Qt::Horizontal).toString(), QString("Training Date"));
        QCOMPARE(s->grid()->model()->headerData(13, Qt::Horizontal).toString(), QString("Street Address (part 2)"));
        QCOMPARE(s->grid()->columnWidth(1), 125);
        // The columns already overfill the grid: the stretched e-mail column keeps its own width.
        QCOMPARE(s->grid()->columnWidth(s->grid()->datasetModel()->modelColumn("ENTITY_EMAIL2")), 125);
        // Ordered by last name, then first name.
        QCOMPARE(s->listDataset()->rowValue(0, "LAST_OR_COMPANY_NAME").toString(), QString("Acme Management"));
        // The seven rows sort as Acme, Lowe, O'Neil twice, Oneida twice and then Stone, so Stone
        // is last at row 6.
        QCOMPARE(s->listDataset()->rowValue(6, "LAST_OR_COMPANY_NAME").toString(), QString("Stone"));
        for (const auto& [name, caption] :
             QList<QPair<const char*, QString>>{{"BitBtn11", "Print This Report"},
                                                {"BitBtn1", "Send to Excel"},
                                                {"BitBtn3", "Print Labels"},
                                                {"btnShowAll", "Show ALL People"},
                                                {"BitBtn4", "Create E-mail List"},
                                                {"BitBtn6", "Create Fax List"},
                                                {"BitBtn8", "Mail Merge Letter"},
                                                {"BitBtn5", "Clear"},
                                                {"BitBtn7", "Show All"},
                                                {"BitBtn2", "Refresh List"}})
            QCOMPARE(btn(s, name)->text(), caption);
        // "Close" keeps 50 pixels from the panel's right edge.
        QWidget* panel = s->findChild<QWidget*>("Panel1");
        QPushButton* close = btn(s, "btnClose");
        QCOMPARE(panel->width() - (close->x() + close->width()), 50);

        // Fax list and mail merge do nothing.
        int dialogs = 0;
        {
            // Counts every modal dialog opened while the scope lives and rejects each one. The
            // count must stay 0 and the list count unchanged after both clicks.
            ModalScope modal([&](QDialog&) {
                ++dialogs;
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(btn(s, "BitBtn6"), Qt::LeftButton);
            QTest::mouseClick(btn(s, "BitBtn8"), Qt::LeftButton);
        }
        QCOMPARE(dialogs, 0);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected({})));

        // People labels, the property-name box shown.
        QString shownTitle;
        bool nameBoxShown = false;
        {
            // Only the labels form is inspected. Its title and the visibility of the property-name
            // check box are recorded before the dialog is rejected.
            ModalScope modal([&](QDialog& d) {
                if (auto* labels = qobject_cast<TListOfPeopleLabelFrm*>(&d)) {
                    shownTitle = labels->windowTitle();
                    nameBoxShown = !labels->cbIncludePropertyNameOnLabels->isHidden();
                }
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(btn(s, "BitBtn3"), Qt::LeftButton);
        }
        // Runs the deferred deletion of the rejected labels dialog before the assertions and the
        // later cases.
        PropertyFixture::processDeletes();
        QCOMPARE(shownTitle, QString("List of People / Companies Labels"));
        QVERIFY(nameBoxShown);

        // The same window comes back, its list read again.
        s->showMinimized();
        f.link("Aspen Villas", 6005, 950);
        QCOMPARE(openList(), s);
        QVERIFY(!s->isMinimized());
        QCOMPARE(s->listDataset()->recordCount(), f.expected({}));
        // Removes the added link so the count goes back to 7 for later cases.
        f.exec("DELETE FROM E_LINK WHERE ENTITY_ID = 6005 AND E_TYPE_ID = 950");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("choice");
        // A null string leaves the name edit alone. An empty string is typed, which clears the
        // edit and must still count as a selection.
        QTest::addColumn<QString>("name"); // null: untouched
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("rows");
        const QString none;
        QTest::newRow("area") << "cxArea" << "AAB South" << none << "P.AREA_ID = 901" << 5;
        QTest::newRow("beat") << "cxBeat" << "AA North 1" << none << "P.BEAT_ID = 913" << 2;
        QTest::newRow("type") << "cxType" << "AA Hotel" << none << "P.TYPE_ID = 922" << 2;
        QTest::newRow("status") << "cxActivity" << "AA Inactive" << none << "P.ACTIVITY_STATUS_ID = 932" << 2;
        QTest::newRow("title") << "cxTitle" << "Manager" << none << "EL.E_TYPE_ID = 3" << 3;
        QTest::newRow("title of key 0") << "cxTitle" << "AA Not Chosen" << none << "EL.E_TYPE_ID = 0" << 1;
        // "o'n" matches only O'Neil, whose two links give 2 rows. The where clause doubles the
        // quote as SQL requires.
        QTest::newRow("name with a quote") << QString() << QString() << "o'n" << "E.LAST_OR_COMPANY_NAME = 'O''Neil'"
                                           << 2;
        // Matching ignores case and takes any position. "ONE" hits Oneida (2 links) and Stone (1)
        // but not O'Neil, giving 3.
        QTest::newRow("name contained, any case") << QString() << QString() << "ONE"
                                                  << "E.LAST_OR_COMPANY_NAME CONTAINING 'one'" << 3;
        QTest::newRow("name emptied") << QString() << QString() << "" << "" << 7;
        // Aspen Villas is the only property in area 902. Its two people, O'Neil and Stone, both
        // contain "o".
        QTest::newRow("area and name") << "cxArea" << "AAA North" << "o"
                                       << "P.AREA_ID = 902 AND E.LAST_OR_COMPANY_NAME CONTAINING 'o'" << 2;
        // Past the box's 250 characters: cut there, nothing matches, no database error.
        QTest::newRow("name too long") << QString() << QString() << QString(300, 'o') << "1 = 0" << 0;
        // "ß" as the database upper-cases it (never "SS"); Lee Stone is "Großmann" here.
        QTest::newRow("name with sharp s") << QString() << QString() << "GROß"
                                           << "E.LAST_OR_COMPANY_NAME = 'Großmann'" << 1;
        // The lower-case form must find the same row, so the name filter does not fold "ß" into
        // "SS" either way.
        QTest::newRow("name with sharp s, lower case") << QString() << QString() << "großm"
                                                       << "E.LAST_OR_COMPANY_NAME = 'Großmann'" << 1;
    }

    // Applies the optional combo choice and the optional name from the data row. It then compares
    // the screen against the row's count and checks that "Show ALL People" resets every filter.
    void filters()
    {
        QFETCH(QString, combo);
        QFETCH(QString, choice);
        QFETCH(QString, name);
        QFETCH(QString, where);
        QFETCH(int, rows);
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        // Only the sharp-s rows rename Stone, so the other rows keep the seeded last names.
        const bool sharpS = name.contains(QChar(0xdf));
        if (sharpS)
            f.exec("UPDATE ENTITY SET LAST_OR_COMPANY_NAME = 'Großmann' WHERE ENTITY_ID = 6003");
        // A failed QCOMPARE returns from the function early. The guard still puts "Stone" back for
        // later cases when that happens.
        const auto restore = qScopeGuard([&] {
            if (sharpS)
                f.exec("UPDATE ENTITY SET LAST_OR_COMPANY_NAME = 'Stone' WHERE ENTITY_ID = 6003");
        });
        TNewListOfPeopleFrm* s = openList();
        if (!combo.isEmpty())
            chooseWithKeys(cx(s, qPrintable(combo)), choice);
        if (!name.isNull()) {
            typeSearch(s, "edSearchPeopleByStartingWith", name);
            // The typed name takes effect only through "Refresh List", so the click must follow
            // the typing.
            QTest::mouseClick(btn(s, "BitBtn2"), Qt::LeftButton);
        }
        // Checks the data row's where clause against its own row count, so a wrong expectation
        // shows up here rather than as a screen fault.
        QCOMPARE(f.expected(where), rows); // the case shows what it means to
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(rows));
        QCOMPARE(s->listDataset()->recordCount(), rows);
        // Any selection, an emptied name edit included, turns the label yellow.
        QCOMPARE(s->scopeLabelWidget()->text(), kSomePeople);
        QCOMPARE(s->scopeLabelWidget()->palette().color(QPalette::Window), QColor(Qt::yellow));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));

        // "Show ALL People" must reset the name edit and the title key, restore the white-text
        // label and restore the full count.
        QTest::mouseClick(btn(s, "btnShowAll"), Qt::LeftButton);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected({})));
        QCOMPARE(text(s, "edSearchPeopleByStartingWith"), QString("All Names"));
        QCOMPARE(cx(s, "cxTitle")->Key(), -1);
        QCOMPARE(s->scopeLabelWidget()->text(), kAllPeople);
    }

    void showAllReadsAgain()
    {
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        TNewListOfPeopleFrm* s = openList();
        const int before = f.expected({});
        // The link is added after the list was read. "Show ALL People" must query again even
        // though no filter changes, giving before + 1.
        f.link("Aspen Villas", 6004, 950); // added elsewhere meanwhile
        QTest::mouseClick(btn(s, "btnShowAll"), Qt::LeftButton);     // every filter already on "all"
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(before + 1));
        QCOMPARE(s->listDataset()->recordCount(), before + 1);
        // The delete is limited to Aspen Villas, so 6004's seeded title-950 link at O'Brien
        // Apartments stays.
        f.exec("DELETE FROM E_LINK WHERE ENTITY_ID = 6004 AND E_TYPE_ID = 950 AND PROPERTY_ID = :P",
               {{"P", f.ids.value("Aspen Villas")}});
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void oneAreaUser()
    {
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        // Restricts the user to area 901. The area combo then holds only that area, and the list
        // starts filtered to its 5 links.
        f.setUserArea(901);
        TNewListOfPeopleFrm* s = openList();
        QCOMPARE(cx(s, "cxArea")->count(), 1);
        QCOMPARE(cx(s, "cxArea")->currentText(), QString("AAB South"));
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected("P.AREA_ID = 901")));
        // The fixed area is not counted as a selection, so the label still reads "ALL".
        QCOMPARE(s->scopeLabelWidget()->text(), kAllPeople); // the area alone is no selection
        chooseWithKeys(cx(s, "cxTitle"), "Owner");
        QCOMPARE(text(s, "edNumPropsListed"), QString("0")); // the owner is of the other area
        // Reset keeps the user's single area rather than widening to every area.
        QTest::mouseClick(btn(s, "btnShowAll"), Qt::LeftButton);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected("P.AREA_ID = 901")));
        QCOMPARE(cx(s, "cxArea")->currentText(), QString("AAB South"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void emailList()
    {
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        TNewListOfPeopleFrm* s = openList();
        Q_UNUSED(f);
        QStringList memos, labels;
        // Records the memo and label text of each e-mail list dialog and rejects it, so one click
        // yields one entry.
        ModalScope modal([&](QDialog& d) {
            if (auto* e = qobject_cast<TEmailListDlg*>(&d)) {
                memos << e->Memo1->toPlainText();
                labels << e->Label1->text();
            }
            return int(QDialog::Rejected);
        });
        Dataset* q = s->listDataset();
        // Moves to an Oneida row so the test can check that the cursor returns to that property
        // after the list is walked.
        q->moveTo(4); // an Oneida row
        const int property = q->asInt("PROPERTY_ID");
        QTest::mouseClick(btn(s, "BitBtn4"), Qt::LeftButton);
        QCOMPARE(memos.size(), 1);
        QCOMPARE(labels[0], QString("  You can highlight/copy/paste these below into your E-Mail program  "));
        // First then second address of each row; the blank one left out, repeats kept.
        QCOMPARE(memos[0],
                 QString("acme@x.org, pat@x.org, pat@x.org, pat@x.org, sam@x.org, sam2@x.org, sam@x.org, sam2@x.org"));
        QCOMPARE(q->asInt("PROPERTY_ID"), property); // back on that property's first row
        QCOMPARE(q->row(), q->findRow("PROPERTY_ID", property));
        // Filtering to "Owner" leaves no addresses, so the second dialog shows the empty-list
        // message.
        chooseWithKeys(cx(s, "cxTitle"), "Owner");
        QTest::mouseClick(btn(s, "BitBtn4"), Qt::LeftButton);
        QCOMPARE(memos.value(1), QString("No E-Mails Available in Selected List."));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void print_data()
    {
        QTest::addColumn<int>("userArea");
        // Eighty extra links at Birch Court push the report onto a second page.
        QTest::addColumn<int>("extra"); // more links, for a second page
        // Added to every expected vertical position, in inches, of the title and the heading
        // lines.
        QTest::addColumn<double>("offset");
        QTest::newRow("ALL") << 1 << 0 << 1.0;
        QTest::newRow("one area") << 901 << 0 << 0.5;
        QTest::newRow("two pages") << 1 << 80 << 1.0;
    }

    void print()
    {
        QFETCH(int, userArea);
        QFETCH(int, extra);
        QFETCH(double, offset);
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        f.setUserArea(userArea);
        for (int i = 0; i < extra; ++i) {
            // Last names are zero-padded to three digits, for example i = 7 gives "Zed 007". They
            // sort after every seeded name, so they end the list.
            f.addPerson(8000 + i, "Bulk", QString("Zed %1").arg(i, 3, 10, QChar('0')), {}, {});
            f.link("Birch Court", 8000 + i, 950);
        }
        TNewListOfPeopleFrm* s = openList();
        Dataset* q = s->listDataset();
        q->moveTo(3);
        const int property = q->asInt("PROPERTY_ID");
        const QString pdf = f.dir.filePath("people.pdf");
        {
            // The answer object is scoped to the click, so it is gone before the PDF is read.
            PdfAnswer answer(pdf);
            QTest::mouseClick(btn(s, "BitBtn11"), Qt::LeftButton);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(q->asInt("PROPERTY_ID"), property);
        const QString info = runTool("pdfinfo", {pdf});
        // pdfinfo gives the page size in points: 792 x 612 is 11 by 8.5 inches.
        QVERIFY2(info.contains("792 x 612"), qPrintable(info)); // landscape letter
        const QList<Word> ws = words(pdf);
        const Word* title = find(ws, "(Page");
        QVERIFY(title);
        // The title's y position, in inches, must be within 0.08 of 0.6 plus the case's offset.
        QVERIFY2(qAbs(title->y - (0.6 + offset)) < 0.08, qPrintable(QString::number(title->y)));
        // The title centred in its tab from 0.5 to 10.48; the two heading lines
        // centred in the twelve column tabs from 0.5.
        {
            // The widths add up to 9.98 inches, so the twelve columns from 0.5 end at 10.48, the
            // same span as the title's tab.
            const QList<double> widths = {0.5, 1.0, 0.75, 0.4, 0.85, 0.75, 1.25, 1.0, 0.5, 0.5, 1.5, 0.98};
            const QStringList first = {"First",    "Last Name or", "Person's", "Person's", "Person's", "Personal",
                                       "Person's", "Person's",     "Person's", "Person's", "From the", "Person's"};
            const QStringList second = {"Name", "Company Name",    "Title", "Ph Type", "Phone Number",  "Phase 1 Date",
                                        "Address Line #1", "City", "State", "Zip/PC",  "Property Name", "Email #1"};
            QList<pdfwords::Place> places{
                {1, "List of All People / Companies (Page #1)", 0.5 + 9.98 / 2, 0.6 + offset, pdfwords::Centre}};
            places << pdfwords::centredInCells(1, 0.5, widths, {{first, 1.0 + offset}, {second, 1.1 + offset}});
            QVERIFY_PLACES(pdfwords::read(pdf), places);
        }
        const QString plain = runTool("pdftotext", {"-layout", pdf, "-"});
        const QString flat = plain.simplified();
        QVERIFY2(flat.contains("List of All People / Companies (Page #1)"), qPrintable(flat));
        // The footer total follows the user area: 7 links for "ALL", 5 for area 901. The 80 extra
        // links are added before the list opens, so they count too.
        const int total = userArea == 1 ? f.expected({}) : f.expected("P.AREA_ID = 901");
        QVERIFY2(flat.contains(QString("Total # of People / Companies: %1").arg(total)), qPrintable(flat));
        QVERIFY(flat.contains(userArea == 1 ? "Area: All Areas" : "Area: AAB South"));
        QVERIFY(flat.contains("Last Name or") && flat.contains("Company Name") && flat.contains("Phase 1 Date"));
        // Pat's training date in the short date form; Acme without one.
        QVERIFY2(flat.contains(reportDateText(QDateTime(QDate(2024, 3, 5), QTime()))), qPrintable(flat));
        QString acmeLine;
        // Uses the layout text line by line, because the simplified text would hide which row the
        // dashes belong to.
        for (const QString& l : plain.split('\n'))
            if (l.contains("Acme Management"))
                acmeLine = l;
        // Acme has no date, and its line must show dashes in that place.
        QVERIFY2(acmeLine.contains("------"), qPrintable(acmeLine));
        if (extra) {
            QVERIFY(flat.contains("(Page #2)"));
            // Every row printed once; the rows of page 2 start at 1.3 inches.
            int zed = 0;
            double top = 99;
            for (const Word& w : ws)
                if (w.text == "Zed") {
                    ++zed;
                    top = qMin(top, w.y);
                }
            QCOMPARE(zed, extra);
            QVERIFY2(qAbs(top - 1.3) < 0.1, qPrintable(QString::number(top)));
        }
        // Removes the bulk links; the ENTITY rows for 8000 and up remain.
        if (extra)
            f.exec("DELETE FROM E_LINK WHERE ENTITY_ID >= 8000");
    }

    void exportWorkbook()
    {
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        Q_UNUSED(f);
        TNewListOfPeopleFrm* s = openList();
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        // "Send to Excel" must open exactly one file, which RecordingUi records as a URL.
        QTest::mouseClick(btn(s, "BitBtn1"), Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of All People / Companies"));
        QCOMPARE(wb.value("A4").toString(), QString("Area   : AAB South"));
        QCOMPARE(wb.value("A8").toString(), QString("Title  : All Titles"));
        QCOMPARE(wb.value("A9").toString(), QString("Name   : All Names"));
        // The five links of area 901, as in the "area" filter case.
        QCOMPARE(wb.value("A11").toString(), QString("Total # People : 5"));
        // Row 13 holds the headers from column B, so mid(1) drops column A.
        QCOMPARE(wb.row(13).mid(1), QVariantList({"First Name", "Last Name", "Person Title", "Person Phone Type",
                                                   "Person Phone Number", "Personal Phase 1 Date",
                                                   "Person Address Line 1", "Person Address Line 2", "Person City",
                                                   "Person State", "Person Zip/PC", "From the Property Name",
                                                   "Person Email #1", "Person Email #2"}));
        // First row: Acme Management of Birch Court.
        QCOMPARE(wb.value("C15").toString(), QString("Acme Management"));
        QCOMPARE(wb.value("D15").toString(), QString("Management Company"));
        QCOMPARE(wb.value("M15").toString(), QString("Birch Court"));
        QCOMPARE(wb.value("O15").toString(), QString("acme@x.org"));
        // Fifteen cells: column A plus the fourteen headed columns.
        QCOMPARE(wb.row(15).size(), 15); // column A and the fourteen headed ones
    }

    void doubleClick()
    {
        RecordingUi ui;
        PeopleFixture& f = *fixture;
        f.setUserArea(901);
        // The property screen opens as a user of area 901 and is placed on Birch Court. Only after
        // that does the user become "ALL", so the list shows people of both areas.
        TPropertyFrm* screen = f.open();
        QVERIFY(screen);
        Dataset& prop = f.q("qProperty");
        QVERIFY(prop.locate("PROPERTY_ID", f.ids.value("Birch Court")));
        f.setUserArea(1); // the list offers every area
        TNewListOfPeopleFrm* s = openList();
        DbGrid* g = s->grid();
        // Finds the first row matching both the last name and the property. It clicks once to
        // select the row, then double-clicks it.
        auto clickRow = [&](const QString& last, const char* property) {
            const Dataset* q = s->listDataset();
            int row = -1;
            for (int r = 0; r < q->recordCount() && row < 0; ++r)
                if (q->rowValue(r, "LAST_OR_COMPANY_NAME").toString() == last &&
                    q->rowValue(r, "PROPERTY_ID").toInt() == f.ids.value(property))
                    row = r;
            QVERIFY(row >= 0);
            const QRect r = g->visualRect(g->model()->index(row, 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        };
        // Reads the property screen's current tab by its object name.
        auto activePage = [&] { return PropertyFrm->PageControl1->currentWidget()->objectName(); };
        // A person of another area: the property screen stays, silently, on "All Names".
        clickRow("Stone", "Aspen Villas");
        QCOMPARE(prop.asInt("PROPERTY_ID"), f.ids.value("Birch Court"));
        QCOMPARE(activePage(), QString("NamesTab"));
        QVERIFY(s->isMinimized());
        QVERIFY(ui.prompts.isEmpty());
        s->showNormal();
        // One of the screen's area: the property and its names.
        f.q("qEntity").close();
        clickRow("Oneida", "O'Brien Apartments");
        QCOMPARE(prop.asInt("PROPERTY_ID"), f.ids.value("O'Brien Apartments"));
        QCOMPARE(activePage(), QString("NamesTab"));
        Dataset& names = f.q("qEntity");
        QVERIFY(names.isOpen());
        QVERIFY(names.findRow("ENTITY_ID", 6004) >= 0);
        // The main window's status text must stay empty after the move.
        QCOMPARE(f.window->status, QString());
        QVERIFY(s->isMinimized());
        QVERIFY(ui.prompts.isEmpty());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestPeopleList)
#include "tst_people_list.moc"
