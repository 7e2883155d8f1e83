/*
 * Qt Test suite that drives the authorizations report screen, the authorizations page of the
 * property form, and the letters, editors, printed list, workbook, labels and e-mail lists reached
 * from them. AuthFixture seeds one database once for the whole run, in initTestCase, with six
 * properties, their authorizations, people and roles. It also routes the screens' "today" and
 * user-area lookups through itself, so each test can move the date or the area. init resets the
 * area and date before every test, and cleanup deletes the report and property forms and closes
 * qProperty so the next test reopens them. Tests that add rows to shared tables delete those rows
 * at their end, because the seed is not rebuilt between tests.
 */
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "DialogScripts.h"
#include "ListStatements.h"
#include "ListTestKit.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TAuthEmailListFrm.h"
#include "TAuthLabelFrm.h"
#include "TAuthMessageFrm.h"
#include "TAuthorizationsPage.h"
#include "TEmailListDlg.h"
#include "TInfoPerRowFrm.h"
#include "TNewAuthorizationsFrm.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace listkit;

namespace {

// Fixed date that stands for today, so the due-now, next-month and future report types give the
// same lists on every run; init restores it after tests that move it.
const QDate kToday(2024, 6, 15);

// Areas 901 (beats 911, 912) and 902 (beat 913). Each property's latest dated
// authorization is what the report lists.
struct AuthFixture : PropertyFixture {
    // Generated PROPERTY_ID of each seeded property, keyed by its name; auth and role look names
    // up here, and a name not in the map gives 0 through QMap::operator[].
    QMap<QString, int> ids;
    // Value returned by the screens' todayProvider hooks; a test sets it to shift which
    // authorizations count as due.
    QDate today = kToday;

    AuthFixture()
    {
        addLookups();
        // A second beat under area 901, so the beat filter can split Alder Row and Elm Lofts (911)
        // from Birch Court (912).
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'AA Inactive')");
        // Units feed the report totals: all six give 10 + 20 + 5 + 7 + 3 = 45, with Dogwood Inn's
        // NULL adding nothing; area 901 gives 10 + 20 + 7 = 37, and area 902 gives 5 + 3 = 8.
        const struct {
            const char* name;
            int area, beat, type, status;
            QVariant units;
        } props[] = {
            {"Alder Row", 901, 911, 921, 931, 10}, {"Birch Court", 901, 912, 922, 931, 20},
            {"Cedar Park", 902, 913, 921, 932, 5}, {"Dogwood Inn", 902, 913, 921, 931, {}},
            {"Elm Lofts", 901, 911, 921, 931, 7},  {"Fir Gardens", 902, 913, 922, 931, 3},
        };
        for (const auto& p : props) {
            // Ids come from the generator rather than being fixed, so APN and ID_NUM are built
            // from them as APN-<id> and PID<id>, and tests rebuild the expected text from ids.
            const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
            exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID,"
                 " NUM_UNITS, APN, ID_NUM) VALUES (:ID, :N, :A, :B, :T, :S, :U, :APN, :IDN)",
                 {{"ID", id}, {"N", p.name}, {"A", p.area}, {"B", p.beat}, {"T", p.type}, {"S", p.status},
                  {"U", p.units}, {"APN", QString("APN-%1").arg(id)}, {"IDN", QString("PID%1").arg(id)}});
            ids.insert(p.name, id);
        }
        // Only Alder Row gets a primary address, with state, zip and second line filled in; the
        // other properties have none, which the letters and labels tests rely on for their
        // empty-address output.
        const int addr = addAddress(ids["Alder Row"], "12 Alder St", "Kelverton");
        exec("UPDATE PROP_ADDRESS SET PROP_STATE = 'CA', PROP_ZIPCODE = '90001', PROP_ADDRESS2 = 'Suite 4'"
             " WHERE PROP_ADDRESS_ID = :A", {{"A", addr}});
        exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :A WHERE PROPERTY_ID = :P",
             {{"A", addr}, {"P", ids["Alder Row"]}});
        // The authorization that expires last counts; an undated one never does.
        auth("Alder Row", "2023 Authorization", QDate(2023, 3, 1));
        auth("Alder Row", "2025 Authorization", QDate(2025, 3, 1));
        auth("Birch Court", "Undated", {});
        // Cedar Park's 29 February 2024 lies before kToday, so it is the one property due now;
        // Dogwood Inn's 31 January 2025 lies after it.
        auth("Cedar Park", "Leap", QDate(2024, 2, 29));
        auth("Dogwood Inn", "Winter", QDate(2025, 1, 31));
        // The two 2100 dates straddle the end of February in 2100, which is not a leap year, for
        // the "january 2100" next-month row.
        auth("Elm Lofts", "Far", QDate(2100, 2, 28));
        auth("Fir Gardens", "Farther", QDate(2100, 3, 1));
        // People: Alder's owner and manager; Birch's owner has no first name;
        // Cedar's owner no name at all. Alder and Birch share a manager.
        person(7001, "Olive", "Owner", "1 Owner Way", "Apt 9", "o1@a.example", "o2@a.example");
        person(7002, "", "Bare Holdings LLC", "2 Corp Rd", "", "corp@b.example", "");
        person(7003, "", "", "3 Nowhere", "", "", "");
        person(7004, "Max", "Manager", "4 Mgr Ln", "", "mgr@c.example", "");
        person(7005, "", "Acme Property Management Incorporated", "5 Co Ct", "Floor 2", "", "co@d.example");
        // Role type 5 fills PRIMARY_OWNER_ID, 3 fills PRIMARY_MANAGER_ID and 4 falls to
        // PRIMARY_MGMT_CO_ID; so 7004 is primary manager of both Alder Row and Birch Court, and
        // only Alder Row has a management company.
        role("Alder Row", 7001, 5);
        role("Birch Court", 7002, 5);
        role("Cedar Park", 7003, 5);
        role("Alder Row", 7004, 3);
        role("Birch Court", 7004, 3);
        role("Alder Row", 7005, 4);
        // The list screen asks this hook for the user's area; it calls
        // propertyHost().lookupUserArea() before reading mainAreaId and mainAreaName, so the area
        // set by setUserArea is what the screen sees.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
        // Capturing this lets a test change today and have the report and the property page read
        // the new date through these hooks.
        TNewAuthorizationsFrm::todayProvider() = [this] { return today; };
        TAuthorizationsPage::todayProvider() = [this] { return today; };
    }
    // Deletes a report form still open and empties the user-area hook so it no longer refers to
    // this fixture.
    ~AuthFixture()
    {
        delete NewAuthorizationsFrm;
        TListScreen::userAreaProvider() = {};
    }

    // Inserts one authorization signed by "Signer", received 365 days before its expiry: expiry
    // 2025-03-01 gives received 2024-03-01. An invalid date stores NULL in both columns. The
    // document path names a file that does not exist, so opening it gives the missing-file prompt.
    void auth(const char* property, const char* title, const QDate& expires)
    {
        exec("INSERT INTO AUTHORIZATIONS (AUTHORIZATIONS_ID, AUTH_PROPERTY_ID, AUTH_TITLE, AUTH_SIGNED_BY_NAME,"
             " AUTH_RECEIVED_ON, AUTH_EXPIRES_ON, AUTH_DOC_PATH) VALUES (GEN_ID(GEN_AUTHORIZATIONS_ID, 1), :P, :T,"
             " 'Signer', :R, :E, :D)",
             {{"P", ids[property]}, {"T", title}, {"R", expires.isValid() ? QVariant(expires.addDays(-365)) : QVariant()},
              {"E", expires.isValid() ? QVariant(expires) : QVariant()}, {"D", QString("/no/such/%1.pdf").arg(title)}});
    }
    // Inserts an entity whose city, state and zip are Towne, CA 90002, the last line the label
    // rows expect.
    void person(int id, const char* first, const char* last, const char* addr1, const char* addr2, const char* e1,
                const char* e2)
    {
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, ENTITY_ADDR1, ENTITY_ADDR2, ENTITY_CITY,"
             " ENTITY_STATE, ENTITY_ZIPCODE, ENTITY_EMAIL1, ENTITY_EMAIL2) VALUES (:ID, :F, :L, :A1, :A2, 'Towne', 'CA',"
             " '90002', :E1, :E2)",
             {{"ID", id}, {"F", first}, {"L", last}, {"A1", addr1}, {"A2", addr2}, {"E1", e1}, {"E2", e2}});
    }
    // Links the entity to the property in E_LINK and also points the property's primary column for
    // that role at it, so the link and the primary column agree.
    void role(const char* property, int entity, int type)
    {
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, :T)",
             {{"P", ids[property]}, {"E", entity}, {"T", type}});
        // Type 5 maps to the owner column, 3 to the manager column, and every other type to the
        // management company column.
        const char* column = type == 5 ? "PRIMARY_OWNER_ID" : type == 3 ? "PRIMARY_MANAGER_ID" : "PRIMARY_MGMT_CO_ID";
        exec(QString("UPDATE PROPERTY SET %1 = :E WHERE PROPERTY_ID = :P").arg(column),
             {{"E", entity}, {"P", ids[property]}});
    }
};

// Reads the property name of every row of the screen's list dataset in its current order, so
// comparisons check both the filter and the sort.
QStringList names(TListScreen* s)
{
    QStringList out;
    const Dataset* q = s->listDataset();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->rowValue(r, "SP_FP_PROPERTY_NAME").toString();
    return out;
}

// Exact scope label texts, spaces included; the first ends in two spaces, the second in one.
const QString kAllProps = "  ALL Properties are Displayed Below  ";
const QString kSomeProps = "  Only the Selected Properties are Displayed Below ";

// Words of one page joined, in reading order.
QString pageText(const QList<pdfwords::Word>& ws, int page)
{
    QStringList t;
    for (const auto& w : ws)
        if (w.page == page)
            t << w.text;
    return t.join(' ');
}

// Returns the first word on the page whose text matches exactly, or nullptr; the pointer refers
// into ws, so ws must outlive it.
const pdfwords::Word* word(const QList<pdfwords::Word>& ws, const QString& text, int page = 1)
{
    for (const auto& w : ws)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

// Counts pages as the highest page number any word carries, so an empty list gives 0 and a
// trailing page without words is not counted.
int pages(const QList<pdfwords::Word>& ws)
{
    int n = 0;
    for (const auto& w : ws)
        n = qMax(n, w.page);
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, and each xxx_data slot feeds rows to the slot of the
// same name.
class TestAuthorizations : public QObject {
    Q_OBJECT
    std::unique_ptr<AuthFixture> fixture;

    // Opens the report through its ShowList entry point and activates it so key and mouse events
    // reach it.
    TNewAuthorizationsFrm* openReport()
    {
        TNewAuthorizationsFrm* s = TNewAuthorizationsFrm::ShowList();
        s->activateWindow();
        return s;
    }

private slots:
    // Builds the database seed once; every test shares it.
    void initTestCase() { fixture = std::make_unique<AuthFixture>(); }
    // Area 1 is the value the "all:" rows of scopeAndTotals use, where the area combo offers every
    // area.
    void init()
    {
        fixture->setUserArea(1);
        fixture->today = kToday;
    }
    // Deletes the report and property forms and closes qProperty so the next test opens them
    // afresh, then runs PropertyFixture::processDeletes.
    void cleanup()
    {
        delete NewAuthorizationsFrm;
        delete PropertyFrm;
        fixture->q("qProperty").close();
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    // ============================ rows ============================

    // The screen's statement gives the procedure's rows.
    void rowsAsTheProcedure()
    {
        AuthFixture& f = *fixture;
        // The statement describes the report rows as SQL: outputs name the columns, select is the
        // query and order is its sort. Reading the same columns from the stored procedure and from
        // the wrapped select must give equal rows in the same order.
        const schema::RowStatement r = schema::authorizationRows();
        QStringList cols;
        for (const auto& o : r.outputs)
            cols << o.first;
        // Opens a dataset on the main database and copies every row as a list of variants.
        auto read = [&](const QString& sql) {
            Dataset q(f.dm->dbMain);
            q.setSqlText(sql);
            q.open();
            QList<QVariantList> rows;
            q.forEachRow([&](const QVariantList& v) { rows << v; });
            return rows;
        };
        const auto fromProc = read("SELECT " + cols.join(", ") + " FROM SP_PROP_MGR_OWNER_AUTH_2_ASC");
        const auto fromStatement = read("SELECT " + cols.join(", ") + " FROM (" + r.select + ") ORDER BY " + r.order);
        // Six rows, one per seeded property, shows that properties with only an undated
        // authorization, Birch Court, are listed too.
        QCOMPARE(fromStatement.size(), 6);
        QCOMPARE(fromStatement, fromProc);
    }

    // ============================ the report screen ============================

    void reportOpens()
    {
        // RecordingUi collects the prompts, errors and opened files that the test then checks, and
        // supplies the answers and file names queued on it.
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        QCOMPARE(s->windowTitle(), QString("Authorizations Report"));
        QCOMPARE(cx(s, "cxArea")->currentText(), QString("All Areas"));
        QCOMPARE(cx(s, "cxReportType")->currentText(), QString("Show ALL Properties, ALL Authorization Dates"));
        QCOMPARE(cx(s, "cxReportType")->count(), 4);
        QCOMPARE(names(s), (QStringList{"Alder Row", "Birch Court", "Cedar Park", "Dogwood Inn", "Elm Lofts",
                                        "Fir Gardens"}));
        const Dataset* q = s->listDataset();
        QCOMPARE(q->columnCount(), 56);
        // Row 0 is Alder Row, showing the later of its two authorizations. Row 1 is Birch Court,
        // whose only authorization is undated, so it reads "No Authorizations" with a null expiry.
        QCOMPARE(q->rowValue(0, "SP_FP_AUTH_TITLE").toString(), QString("2025 Authorization"));
        QCOMPARE(q->rowValue(0, "SP_FP_AUTH_EXPR_DATE").toDate(), QDate(2025, 3, 1));
        QCOMPARE(q->rowValue(1, "SP_FP_AUTH_TITLE").toString(), QString("No Authorizations"));
        QVERIFY(q->rowValue(1, "SP_FP_AUTH_EXPR_DATE").isNull());
        QCOMPARE(text(s, "edNumPropsListed"), QString("6"));
        // 45 is 10 + 20 + 5 + 7 + 3; Dogwood Inn's NULL units add nothing.
        QCOMPARE(text(s, "edNumUnitsListed"), QString("45"));
        QCOMPARE(s->scopeLabelWidget()->text(), kAllProps);
        QVERIFY(s->cbxExample->isChecked());
        QVERIFY(s->cbPrint2ndAddrPage->isChecked());
        // Each button must both exist and be visible; its name is the failure message.
        for (const char* b : {"BitBtn11", "BitBtn1", "btnAuthEmailList", "BitBtn4", "btnShowAll",
                              "btnPrintFormLetters", "btnAuthMessage", "btnSLOInfo", "btnDivisionInfo", "btnClose"})
            QVERIFY2(btn(s, b) && btn(s, b)->isVisible(), b);
        QCOMPARE(s->PageControl1->count(), 5);
        QCOMPARE(s->PageControl1->tabText(4), QString("Auth Doc Location"));
        // "Show ALL Properties" does nothing.
        chooseWithKeys(cx(s, "cxType"), "AA Hotel");
        QTest::mouseClick(btn(s, "btnShowAll"), Qt::LeftButton);
        // The type filter stays chosen and the list still holds only the two "AA Hotel" properties
        // after the click.
        QCOMPARE(cx(s, "cxType")->currentText(), QString("AA Hotel"));
        QCOMPARE(names(s), (QStringList{"Birch Court", "Fir Gardens"}));
    }

    // The report type full width on a row of its own; the buttons in the order
    // Print, Excel, E-mail, Labels, Show ALL, Letters, each whole.
    void reportLayout()
    {
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        showActive(s);
        auto* selections = s->findChild<QGroupBox*>("GroupBox1");
        QWidget* type = cx(s, "cxReportType")->parentWidget();
        QCOMPARE(type->parentWidget(), selections);
        // Allows 16 pixels of margin inside the group box for the report type's row.
        QVERIFY2(type->width() >= selections->contentsRect().width() - 16,
                 qPrintable(QString("%1 of %2").arg(type->width()).arg(selections->width())));
        // The report type row starts below every one of the four filter combos.
        for (const char* f : {"cxArea", "cxBeat", "cxType", "cxActivity"})
            QVERIFY(type->geometry().top() >= cx(s, f)->parentWidget()->geometry().bottom());
        QStringList order;
        QList<QPushButton*> buttons;
        for (const char* b : {"BitBtn11", "BitBtn1", "btnAuthEmailList", "BitBtn4", "btnShowAll", "btnPrintFormLetters"})
            buttons << btn(s, b);
        // Each button must start right of the previous one and share its top; the rectangles are
        // mapped to window coordinates because the buttons may have different parents.
        for (int i = 1; i < buttons.size(); ++i) {
            const QRect prev(buttons[i - 1]->mapTo(s, QPoint()), buttons[i - 1]->size());
            const QRect here(buttons[i]->mapTo(s, QPoint()), buttons[i]->size());
            QVERIFY2(here.left() > prev.right() && here.top() == prev.top(), qPrintable(buttons[i]->objectName()));
        }
        QVERIFY(buttons.first()->mapTo(s, QPoint()).y() > type->mapTo(s, QPoint()).y());
        // screenfit lists the controls lying outside the window and the texts that don't fit; both
        // lists must be empty, and their contents are printed on failure.
        QVERIFY2(screenfit::controlsOutside(s).isEmpty(), qPrintable(screenfit::controlsOutside(s).join('\n')));
        QVERIFY2(screenfit::truncatedTexts(s).isEmpty(), qPrintable(screenfit::truncatedTexts(s).join('\n')));
        dialogscripts::screenshot(s, "authorizations_report");
    }

    // The side grids show an arrow only on the column the rows are ordered by.
    void sideGridArrows()
    {
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        showActive(s);
        // Page 0 holds IB_Grid2; neither grid shows a sort arrow before any click.
        s->PageControl1->setCurrentIndex(0);
        QCOMPARE(arrowColumn(s->IB_Grid2), QString());
        QCOMPARE(arrowColumn(s->grid()), QString());
        // Sorting the side grid by expiry puts the arrow there alone and reorders the shared list.
        clickTitle(s->IB_Grid2, "SP_FP_AUTH_EXPR_DATE");
        QCOMPARE(arrowColumn(s->IB_Grid2), QString("SP_FP_AUTH_EXPR_DATE"));
        QCOMPARE(arrowColumn(s->grid()), QString());
        QCOMPARE(names(s).first(), QString("Birch Court")); // no dated authorization comes first
        // Sorting the main grid by name moves the arrow off the side grid, so the two grids show
        // one ordering between them.
        clickTitle(s->grid(), "SP_FP_PROPERTY_NAME");
        QCOMPARE(arrowColumn(s->grid()), QString("SP_FP_PROPERTY_NAME"));
        QCOMPARE(arrowColumn(s->IB_Grid2), QString());
        QCOMPARE(names(s).first(), QString("Alder Row"));
    }

    void reportTypes_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        const QString now = "Show Properties with Authorizations Due NOW";
        const QString next = "Show Properties with Authorizations Due NEXT MONTH";
        const QString future = "Show Properties with Authorizations Due ANYTIME in FUTURE";
        // With today 2024-06-15, only Cedar Park (2024-02-29) is past due; undated Birch Court is
        // in no list.
        QTest::newRow("due now") << kToday << now << QStringList{"Cedar Park"};
        // The four properties expiring after today; Cedar Park and undated Birch Court are left
        // out.
        QTest::newRow("future") << kToday << future
                                << QStringList{"Alder Row", "Dogwood Inn", "Elm Lofts", "Fir Gardens"};
        // On 2025-01-31, Dogwood Inn's expiry day, Dogwood is not yet due while Cedar Park still
        // is; Alder Row's 2025-03-01 is later.
        QTest::newRow("expiry day is not due") << QDate(2025, 1, 31) << now << QStringList{"Cedar Park"};
        // From December 2024, next month is January 2025, which holds Dogwood Inn's 31 January:
        // the month rolls over the year end.
        QTest::newRow("december") << QDate(2024, 12, 10) << next << QStringList{"Dogwood Inn"};
        // From January 2024, next month is February 2024, whose 29th is Cedar Park's expiry.
        QTest::newRow("january of a leap year") << QDate(2024, 1, 15) << next << QStringList{"Cedar Park"};
        // From January 2100, next month is February 2100 with 28 days: Elm Lofts (28 February)
        // counts, Fir Gardens (1 March) does not.
        QTest::newRow("january 2100") << QDate(2100, 1, 5) << next << QStringList{"Elm Lofts"};
    }
    void reportTypes()
    {
        QFETCH(QDate, today);
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        RecordingUi ui;
        // The hook returns fixture->today, so this date applies to the list that the type choice
        // builds.
        fixture->today = today;
        TNewAuthorizationsFrm* s = openReport();
        chooseWithKeys(cx(s, "cxReportType"), type);
        QCOMPARE(names(s), expected);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(expected.size()));
        // The report type is no selection of properties.
        QCOMPARE(s->scopeLabelWidget()->text(), kAllProps);
    }

    void scopeAndTotals_data()
    {
        QTest::addColumn<int>("userArea");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("where");
        // Columns: the user's area, the combo to change, its choice, the scope label expected, and
        // a WHERE clause counting the same properties straight from PROPERTY.
        QTest::newRow("all: area") << 1 << "cxArea" << "AAB South" << kSomeProps << "AREA_ID = 901";
        QTest::newRow("all: type") << 1 << "cxType" << "AA Hotel" << kSomeProps << "TYPE_ID = 922";
        QTest::newRow("all: status") << 1 << "cxActivity" << "AA Inactive" << kSomeProps << "ACTIVITY_STATUS_ID = 932";
        // A user of area 902 gets a combo holding only that area, so choosing it still reads as
        // all properties; choosing a beat narrows the list.
        QTest::newRow("one area: area") << 902 << "cxArea" << "AAA North" << kAllProps << "AREA_ID = 902";
        QTest::newRow("one area: beat") << 902 << "cxBeat" << "AA North 1" << kSomeProps
                                        << "AREA_ID = 902 AND BEAT_ID = 913";
    }
    void scopeAndTotals()
    {
        QFETCH(int, userArea);
        QFETCH(QString, combo);
        QFETCH(QString, choice);
        QFETCH(QString, scope);
        QFETCH(QString, where);
        RecordingUi ui;
        fixture->setUserArea(userArea);
        TNewAuthorizationsFrm* s = openReport();
        // A user tied to one area sees only that area in the combo, already chosen.
        if (userArea != 1) {
            QCOMPARE(cx(s, "cxArea")->count(), 1);
            QCOMPARE(cx(s, "cxArea")->currentText(), QString("AAA North"));
        }
        chooseWithKeys(cx(s, combo.toLatin1()), choice);
        QCOMPARE(s->scopeLabelWidget()->text(), scope);
        // Totals are checked against counts taken from PROPERTY: area 901 gives three properties
        // and 10 + 20 + 7 = 37 units, and COALESCE turns an empty sum into 0.
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(fixture->count("SELECT COUNT(*) FROM PROPERTY WHERE " + where)));
        QCOMPARE(text(s, "edNumUnitsListed"),
                 QString::number(fixture->count("SELECT COALESCE(SUM(NUM_UNITS), 0) FROM PROPERTY WHERE " + where)));
    }

    // A new area offers its own beats: the old beat's condition goes with them.
    void areaChangeDropsTheBeat()
    {
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        chooseWithKeys(cx(s, "cxBeat"), "AA South 2");
        QCOMPARE(names(s), QStringList{"Birch Court"});
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        // The beat combo returns to "All Beats" and holds two entries, that one and area 902's
        // single beat, and the list holds every area 902 property.
        QCOMPARE(cx(s, "cxBeat")->currentText(), QString("All Beats"));
        QCOMPARE(cx(s, "cxBeat")->count(), 2);
        QCOMPARE(names(s), (QStringList{"Cedar Park", "Dogwood Inn", "Fir Gardens"}));
    }

    void doubleClicks()
    {
        RecordingUi ui;
        AuthFixture& f = *fixture;
        TNewAuthorizationsFrm* s = openReport();
        // Page 4 is "Auth Doc Location"; row 2's document path names a file that does not exist,
        // so a prompt says so.
        s->PageControl1->setCurrentIndex(4);
        doubleClickRow(s->IB_Grid5, 2);
        QCOMPARE(ui.promptTexts(), QStringList{"File name no longer exists."});
        ui.clear();
        s->PageControl1->setCurrentIndex(1);
        doubleClickRow(s->IB_Grid3, 3); // Dogwood Inn, from the owner page
        // Double-clicking a property opens the property form on that property's authorizations
        // tab, minimizes the report and leaves the main window's status text empty.
        QVERIFY(PropertyFrm);
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), f.ids["Dogwood Inn"]);
        QCOMPARE(PropertyFrm->PageControl1->currentWidget()->objectName(), QString("AuthorizationsTab"));
        QVERIFY(s->isMinimized());
        QCOMPARE(f.window->status, QString());
    }

    // ============================ the page ============================

    void pageButtons()
    {
        RecordingUi ui;
        AuthFixture& f = *fixture;
        f.open();
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", f.ids["Birch Court"]));
        auto* page = PropertyFrm->findChild<TAuthorizationsPage*>("AuthorizationsTab");
        QVERIFY(page);
        PropertyFrm->PageControl1->setCurrentWidget(page);
        // Birch Court's single authorization is the undated one.
        Dataset& a = f.q("qAuthorizations");
        QVERIFY(a.isOpen());
        QCOMPARE(a.recordCount(), 1);

        // BitBtn66 fills the title with the current calendar year, not the fixture's today, so the
        // check uses QDate::currentDate().
        QTest::mouseClick(page->BitBtn66, Qt::LeftButton);
        QCOMPARE(a.asString("AUTH_TITLE"), QString("%1 Authorization").arg(QDate::currentDate().year()));
        // The owner without a first name signs with the last name alone.
        QTest::mouseClick(page->btnUseOwnersNameAndTitle, Qt::LeftButton);
        // Entity 7002 has no first name, so only its last name is written as the signer.
        QCOMPARE(a.asString("AUTH_SIGNED_BY_NAME"), QString("Bare Holdings LLC"));
        QCOMPARE(a.asString("AUTH_SIGNED_BY_TITLE"), QString("Owner"));
        QTest::mouseClick(page->btnUseManagersName, Qt::LeftButton);
        // The manager button writes entity 7004's first and last name joined by a space.
        QCOMPARE(a.asString("AUTH_SIGNED_BY_NAME"), QString("Max Manager"));
        QCOMPARE(a.asString("AUTH_SIGNED_BY_TITLE"), QString("Manager"));
        // No received date: today, and a year on.
        QTest::mouseClick(page->btnSetExpirationDate, Qt::LeftButton);
        QCOMPARE(a.asDate("AUTH_RECEIVED_ON"), kToday);
        QCOMPARE(a.asDate("AUTH_EXPIRES_ON"), kToday.addDays(365));
        // 365 days on, not a calendar year: the first two cross 29 February.
        auto* received = page->findChild<DbDateEdit*>("edAuthReceivedOn");
        // Each row types a received date and expects received + 365 days: 2023-03-01 gives
        // 2024-02-29, and 2023-12-31 gives 2024-12-30, because both spans hold 29 February 2024;
        // 2024-02-29 gives 2025-02-28.
        const struct { const char* typed; QDate received, expires; } rows[] = {
            {"03/01/2023", QDate(2023, 3, 1), QDate(2024, 2, 29)},
            {"12/31/2023", QDate(2023, 12, 31), QDate(2024, 12, 30)},
            {"02/29/2024", QDate(2024, 2, 29), QDate(2025, 2, 28)},
        };
        for (const auto& r : rows) {
            received->setFocus();
            // selectAll makes the typed date replace the whole field instead of inserting into it.
            received->selectAll();
            QTest::keyClicks(received, r.typed);
            QTest::mouseClick(page->btnSetExpirationDate, Qt::LeftButton);
            QCOMPARE(a.asDate("AUTH_RECEIVED_ON"), r.received);
            QCOMPARE(a.asDate("AUTH_EXPIRES_ON"), r.expires);
        }
        // Posting through the update bar saves the row; the database then holds the last computed
        // expiry, 2025-02-28.
        QTest::mouseClick(page->findChild<DbUpdateBar*>("ubAuthorizations")->button(DbUpdateBar::Post),
                          Qt::LeftButton);
        QVERIFY(!a.isEditing());
        QCOMPARE(f.scalar("SELECT AUTH_EXPIRES_ON FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P AND "
                          "AUTH_SIGNED_BY_TITLE = 'Manager'", {{"P", f.ids["Birch Court"]}}).toDate(),
                 QDate(2025, 2, 28));

        // The stored form: chosen, then shown (gone: the message).
        QTemporaryDir dir;
        const QString doc = dir.filePath("signed.pdf");
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes a minimal PDF header so the chosen file exists when it is stored.
        file.write("%PDF-1.4\n");
        file.close();
        // The path the next file chooser answers with.
        ui.files << doc;
        QTest::mouseClick(page->BitBtn74, Qt::LeftButton);
        QVERIFY(!a.isEditing());
        QCOMPARE(a.asString("AUTH_DOC_PATH"), doc);
        QFile::remove(doc);
        // With the file removed the stored path is dangling, so double-clicking the row gives the
        // missing-file prompt.
        doubleClickRow(page->IB_Grid11, a.row());
        QCOMPARE(ui.promptTexts(), QStringList{"File name no longer exists."});
        // Removes Birch Court's authorization rows signed as Manager so later tests see the shared
        // seed without this signer.
        f.exec("DELETE FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P AND AUTH_SIGNED_BY_TITLE = 'Manager'",
               {{"P", f.ids["Birch Court"]}});
    }

    // A property without authorizations, manager or owner: "Find Authorization
    // Path" starts the row and saves the path; the two signer buttons write an
    // empty name and their title.
    void pageWithoutRows()
    {
        RecordingUi ui;
        AuthFixture& f = *fixture;
        // A fresh property with no authorizations, no owner and no manager.
        const int id = int(Dataset::nextGeneratorValue(*f.dm->dbMain, "GEN_PROPERTY_ID"));
        f.exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
               " VALUES (:ID, 'Gum Hollow', 901, 911, 921, 931)",
               {{"ID", id}});
        // Removes the property and any authorization made for it when the test leaves, including
        // an early return from a failed check.
        struct Gone {
            AuthFixture& f;
            int id;
            ~Gone()
            {
                f.exec("DELETE FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P", {{"P", id}});
                f.exec("DELETE FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", id}});
            }
        } gone{f, id};
        f.open();
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", id));
        auto* page = PropertyFrm->findChild<TAuthorizationsPage*>("AuthorizationsTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        Dataset& a = f.q("qAuthorizations");
        QCOMPARE(a.recordCount(), 0);

        QTemporaryDir dir;
        // The name has a space and the file is never created; the path is stored all the same.
        const QString doc = dir.filePath("signed form.pdf");
        ui.files << doc;
        QTest::mouseClick(page->BitBtn74, Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY(!a.isEditing());
        const QVariantMap p{{"P", id}};
        // Exactly one authorization row was started and saved, holding the chosen path.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P", p).toInt(), 1);
        QCOMPARE(f.scalar("SELECT AUTH_DOC_PATH FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P", p).toString(), doc);
        QCOMPARE(page->findChild<QLineEdit*>("edAuthDocPath")->text(), doc);

        const struct {
            QPushButton* button;
            const char* title;
        } signers[] = {{page->btnUseManagersName, "Manager"}, {page->btnUseOwnersNameAndTitle, "Owner"}};
        // Each pass first sets a name in the database and refreshes, so clearing it is a visible
        // change; with no manager or owner linked, the button leaves the name empty and sets only
        // the title.
        for (const auto& signer : signers) {
            f.exec("UPDATE AUTHORIZATIONS SET AUTH_SIGNED_BY_NAME = 'Someone' WHERE AUTH_PROPERTY_ID = :P", p);
            a.refresh();
            QTest::mouseClick(signer.button, Qt::LeftButton);
            QVERIFY(a.isEditing());
            QCOMPARE(page->findChild<QLineEdit*>("edAuthSignedByName")->text(), QString());
            QCOMPARE(page->findChild<QLineEdit*>("edAuthSignedByTitle")->text(), QString(signer.title));
            a.post();
            // COALESCE turns a NULL name into an empty string, so the check passes whether the
            // empty name is stored as NULL or as an empty string.
            QCOMPARE(f.scalar("SELECT COALESCE(AUTH_SIGNED_BY_NAME, '') || '|' || AUTH_SIGNED_BY_TITLE"
                              " FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P",
                              p)
                         .toString(),
                     QString("|") + signer.title);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // ============================ letters ============================

    void letters()
    {
        RecordingUi ui;
        AuthFixture& f = *fixture;
        // The program folder from which the letter reads its pictures; header and badge are
        // written there as small solid JPEGs.
        TestProgramFolder folder;
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(folder.file("KV_HEADER_1.jpg"), "JPG"));
        QVERIFY(picture.save(folder.file("KV_PD_BADGE_1.jpg"), "JPG"));
        // The seal is missing: left out.
        f.exec("DELETE FROM AUTH_MESSAGES");
        // Message lines are padded to 80 characters with x and y, so the body's last line can be
        // found by its "yyyyy" run.
        f.exec("INSERT INTO AUTH_MESSAGES (MESSAGE_LINE1, MESSAGE_LINE2) VALUES (:A, :B)",
               {{"A", QString("Line one of the message ").leftJustified(80, 'x')},
                {"B", QString("Line two of the message ").leftJustified(80, 'y')}});
        // SLO info for beat 912, Birch Court's beat, and division info for area 901, both printed
        // in the letter's bottom block.
        f.exec("INSERT INTO SLO_INFO (SLO_ID, SLO_BEAT_ID, SLO_NAME, SLO_PHONE1, SLO_PHONE2, SLO_EMAIL1)"
               " VALUES (GEN_ID(GEN_SLO_ID, 1), 912, 'Officer Sloane', '555-0101', '555-0102', 'slo@pd.example')");
        f.exec("INSERT INTO DIV_INFO (DIV_ID, DIV_AREA_ID, DIV_NAME, DIV_ADDR1, DIV_CITY_ST_ZIP)"
               " VALUES (GEN_ID(GEN_DIV_ID, 1), 901, 'Southside Division', '10 Station Rd', 'Kelverton, CA 90003')");

        TNewAuthorizationsFrm* s = openReport();
        chooseWithKeys(cx(s, "cxType"), "AA Hotel"); // Birch Court, Fir Gardens
        // Makes the last row, Fir Gardens, current; the letter is still for the first listed row.
        s->listDataset()->last();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("letter.pdf");
        {
            // PdfAnswer lives only inside this block and answers the print with the pdf path.
            PdfAnswer answer(pdf);
            QTest::mouseClick(btn(s, "btnPrintFormLetters"), Qt::LeftButton);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // One letter and its address page, for the first listed row; the row is kept.
        QCOMPARE(s->listDataset()->asString("SP_FP_PROPERTY_NAME"), QString("Fir Gardens"));
        const auto ws = pdfwords::read(pdf);
        QCOMPARE(pages(ws), 2);
        const auto* title = word(ws, "Protect");
        QVERIFY(title);
        QVERIFY2(qAbs(title->y1 - 2.75) < 0.1, qPrintable(QString::number(title->y1)));
        // The letter fills Birch Court's own Property ID and APN into its steps.
        QVERIFY(pageText(ws, 1).contains(QString("3. Type in the specific Property ID: PID%1").arg(f.ids["Birch Court"])));
        QVERIFY(pageText(ws, 1).contains(QString("APN APN-%1 and is used").arg(f.ids["Birch Court"])));
        QVERIFY(pageText(ws, 1).contains("https://www.kelverton.gov/trespass"));
        // Without a primary address the separators stay.
        QVERIFY(pageText(ws, 1).contains("2. Type in the Address of the property: , 3. Type"));
        // The bottom block, below the body's last line.
        const auto* slo = word(ws, "Senior");
        QVERIFY(slo);
        QVERIFY2(slo->x1 > 2.7 && slo->x1 < 2.8 && slo->y1 > 8.75 && slo->y1 < 10.25, qPrintable(QString::number(slo->y1)));
        const auto* division = word(ws, "Southside");
        QVERIFY(division);
        QVERIFY2(qAbs(division->y1 - 8.75) < 0.1, qPrintable(QString::number(division->y1)));
        // The body ends where the last word starting with "yyyyy", line two's padding, ends; the
        // division block must begin below it.
        double bodyBottom = 0;
        for (const auto& w : ws)
            if (w.page == 1 && w.text.startsWith("yyyyy"))
                bodyBottom = w.y2;
        QVERIFY(bodyBottom > 0);
        QVERIFY2(bodyBottom < division->y1, qPrintable(QString::number(bodyBottom)));
        QVERIFY(pageText(ws, 1).contains("Officer Name: Officer Sloane Office Phone: 555-0101"));
        QVERIFY(pageText(ws, 1).contains("Basic Car Area: AA South 2"));
        QVERIFY(pageText(ws, 1).contains("Owner: Bare Holdings LLC APN:"));
        // Captions in their fixed columns: "City of" at column 7, Kelverton at 65
        // (Courier 10: a tenth of an inch each... 6 points a character).
        const pdfwords::Word* city = nullptr;
        // The last "City" on page 1 is kept, since the body text may hold the word earlier.
        for (const auto& w : ws)
            if (w.page == 1 && w.text == "City")
                city = &w; // the caption, below the body's
        QVERIFY(city);
        // A character is 6 points, 6/72 inch: "City" is expected at 0.75 + 6 × 6/72 = 1.25 inches
        // and "Police" at 0.75 + 61 × 6/72 ≈ 5.83 inches, each within 0.03.
        const double pitch = 6.0 / 72;
        QVERIFY2(qAbs(city->x1 - (0.75 + 6 * pitch)) < 0.03, qPrintable(QString::number(city->x1)));
        const auto* police = word(ws, "Police");
        QVERIFY(police);
        QVERIFY2(qAbs(police->x1 - (0.75 + 61 * pitch)) < 0.03, qPrintable(QString::number(police->x1)));
        QVERIFY(city->y1 > 10.25 && city->y1 < police->y1);
        // The address page: the division, then the owner without a leading blank.
        QVERIFY(pageText(ws, 2).startsWith("Kelverton Police Department Southside Division 10 Station Rd"));
        const auto* owner = word(ws, "Bare", 2);
        QVERIFY(owner);
        // The owner's name starts at 3.75 inches, within 0.05.
        QVERIFY2(qAbs(owner->x1 - 3.75) < 0.05, qPrintable(QString::number(owner->x1)));

        // Every listed row, no address pages.
        QTest::mouseClick(s->cbxExample, Qt::LeftButton);
        QTest::mouseClick(s->cbPrint2ndAddrPage, Qt::LeftButton);
        {
            PdfAnswer answer(pdf);
            QTest::mouseClick(btn(s, "btnPrintFormLetters"), Qt::LeftButton);
        }
        const auto all = pdfwords::read(pdf);
        QCOMPARE(pages(all), 2);
        QVERIFY(pageText(all, 2).contains(QString("PID%1").arg(f.ids["Fir Gardens"])));

        // A picture that is no JPEG: the error names it, nothing is printed, the row stays.
        folder.write("KV_CITY_SEAL_1.jpg", "not a picture");
        // The old pdf is removed first, so its absence afterwards shows nothing was printed.
        QFile::remove(pdf);
        {
            PdfAnswer answer(pdf);
            QTest::mouseClick(btn(s, "btnPrintFormLetters"), Qt::LeftButton);
        }
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains("KV_CITY_SEAL_1.jpg"), qPrintable(ui.errors[0]));
        ui.errors.clear();
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(s->listDataset()->asString("SP_FP_PROPERTY_NAME"), QString("Fir Gardens"));

        // Nothing listed: no letter of empty fields.
        fixture->today = QDate(2000, 1, 1);
        chooseWithKeys(cx(s, "cxReportType"), "Show Properties with Authorizations Due NOW");
        QCOMPARE(s->listDataset()->recordCount(), 0);
        QTest::mouseClick(btn(s, "btnPrintFormLetters"), Qt::LeftButton);
        QCOMPARE(ui.promptTexts(), QStringList{"No properties are listed."});
        QVERIFY(!QFile::exists(pdf));
        // Clears the message, SLO and division rows this test added to the shared tables.
        f.exec("DELETE FROM AUTH_MESSAGES");
        f.exec("DELETE FROM SLO_INFO");
        f.exec("DELETE FROM DIV_INFO");
    }

    void editors()
    {
        RecordingUi ui;
        AuthFixture& f = *fixture;
        // Starts with no message row, so saving must insert exactly one.
        f.exec("DELETE FROM AUTH_MESSAGES");
        bool line3Hidden = false;
        // The handler drives each modal dialog opened inside this scope and returns that dialog's
        // result.
        ModalScope modal([&](QDialog& d) -> int {
            showModal(d);
            if (auto* m = qobject_cast<TAuthMessageFrm*>(&d)) {
                line3Hidden = !m->edLine3->isVisible();
                QTest::keyClicks(m->edLine1, "Call us first");
                QTest::keyClicks(m->edLine2, "Second line");
                QTest::mouseClick(m->btnSaveChanges, Qt::LeftButton);
                m->edLine2->selectAll();
                QTest::keyClicks(m->edLine2, "Changed");
                QTest::mouseClick(m->btnSaveChanges, Qt::LeftButton);
            } else if (auto* e = qobject_cast<TInfoPerRowFrm*>(&d)) {
                // The first row of the table has no information row yet: typing starts it.
                const int key = e->qMaster->value(0).toInt();
                // The SLO and division editors share TInfoPerRowFrm and are told apart by object
                // name.
                QTest::keyClicks(e->edits[0], d.objectName() == "SLOperBasicCarFrm" ? "Sgt Typed" : "Typed Division");
                QTest::mouseClick(e->btnSaveChanges, Qt::LeftButton);
                d.setProperty("key", key);
            }
            QTest::mouseClick(d.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
            return d.result();
        });
        TNewAuthorizationsFrm* s = openReport();
        QTest::mouseClick(s->btnAuthMessage, Qt::LeftButton);
        QVERIFY(line3Hidden);
        QCOMPARE(f.count("SELECT COUNT(*) FROM AUTH_MESSAGES"), 1);
        QCOMPARE(f.scalar("SELECT MESSAGE_LINE1 || '|' || MESSAGE_LINE2 FROM AUTH_MESSAGES").toString(),
                 QString("Call us first|Changed"));
        // The typed text must land on the first beat and the first area that the database returns.
        const int firstBeat = f.scalar("SELECT FIRST 1 BEAT_ID FROM BEAT").toInt();
        QTest::mouseClick(s->btnSLOInfo, Qt::LeftButton);
        QCOMPARE(f.scalar("SELECT SLO_NAME FROM SLO_INFO WHERE SLO_BEAT_ID = :B", {{"B", firstBeat}}).toString(),
                 QString("Sgt Typed"));
        const int firstArea = f.scalar("SELECT FIRST 1 AREA_ID FROM AREA").toInt();
        QTest::mouseClick(s->btnDivisionInfo, Qt::LeftButton);
        QCOMPARE(f.scalar("SELECT DIV_NAME FROM DIV_INFO WHERE DIV_AREA_ID = :A", {{"A", firstArea}}).toString(),
                 QString("Typed Division"));
        f.exec("DELETE FROM AUTH_MESSAGES");
        f.exec("DELETE FROM SLO_INFO");
        f.exec("DELETE FROM DIV_INFO");
    }

    // Another user changed the line meanwhile, so Close cannot save what is
    // typed: the editor says why and asks; "No" goes back to the typing, and
    // Escape then "Yes" discards it and closes, the other user's text kept.
    void editorsLeftAfterAnotherUsersChange_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("read");
        QTest::newRow("custom message") << "btnAuthMessage" << "SELECT MESSAGE_LINE1 FROM AUTH_MESSAGES";
        QTest::newRow("SLO info") << "btnSLOInfo" << "SELECT SLO_NAME FROM SLO_INFO";
    }
    void editorsLeftAfterAnotherUsersChange()
    {
        QFETCH(QString, button);
        QFETCH(QString, read);
        RecordingUi ui;
        AuthFixture& f = *fixture;
        f.exec("DELETE FROM AUTH_MESSAGES");
        f.exec("DELETE FROM SLO_INFO");
        // Both rows start as "Ours", so the editors load that text before the other change.
        f.exec("INSERT INTO AUTH_MESSAGES (MESSAGE_LINE1, MESSAGE_LINE2) VALUES ('Ours', 'Two')");
        const int firstBeat = f.scalar("SELECT FIRST 1 BEAT_ID FROM BEAT").toInt();
        f.exec("INSERT INTO SLO_INFO (SLO_BEAT_ID, SLO_NAME) VALUES (:B, 'Ours')", {{"B", firstBeat}});
        // Answers No to the first prompt, from Close, and Yes to the second, from Escape.
        ui.answers = {Btn::No, Btn::Yes};
        QString keptAfterNo;
        bool openAfterNo = false;
        ModalScope modal([&](QDialog& d) -> int {
            showModal(d);
            // Dialogs with neither line edit are rejected without being touched.
            auto* line = d.findChild<QLineEdit*>(qobject_cast<TAuthMessageFrm*>(&d) ? "edLine1" : "edSLO_NAME");
            if (!line) {
                d.reject();
                return d.result();
            }
            // Changes both rows after the editor has loaded and before typing, so its own save
            // conflicts.
            f.exec("UPDATE AUTH_MESSAGES SET MESSAGE_LINE1 = 'Theirs'");
            f.exec("UPDATE SLO_INFO SET SLO_NAME = 'Theirs'");
            retype(line, "Mine");
            QTest::mouseClick(d.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
            // After No, the dialog is still visible with "Mine" typed.
            openAfterNo = d.isVisible();
            keptAfterNo = line->text();
            QTest::keyClick(line, Qt::Key_Escape);
            return d.result();
        });
        TNewAuthorizationsFrm* s = openReport();
        QTest::mouseClick(s->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(openAfterNo);
        QCOMPARE(keptAfterNo, QString("Mine"));
        const QStringList asked = ui.promptTexts();
        // Both prompts name the other user's change and end with the question; no deadlock text or
        // details reach the user.
        QCOMPARE(asked.size(), 2);
        for (const QString& t : asked) {
            QVERIFY2(t.contains("changed by another user") && t.endsWith("Discard the changes?"), qPrintable(t));
            QVERIFY2(!t.contains("deadlock") && !t.contains("Details"), qPrintable(t));
        }
        QVERIFY(ui.errors.isEmpty());
        // The other user's value survives the discard.
        QCOMPARE(f.scalar(read).toString(), QString("Theirs"));
        f.exec("DELETE FROM AUTH_MESSAGES");
        f.exec("DELETE FROM SLO_INFO");
    }

    // ============================ outputs ============================

    void printedList_data()
    {
        QTest::addColumn<int>("userArea");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("empty");
        // offset is the expected downward shift of title and header, in inches: 1.0 for all areas
        // and for the empty list, 0.5 for one area.
        QTest::newRow("ALL") << 1 << 1.0 << false;
        QTest::newRow("one area") << 902 << 0.5 << false;
        QTest::newRow("empty list") << 1 << 1.0 << true;
    }
    void printedList()
    {
        QFETCH(int, userArea);
        QFETCH(double, offset);
        QFETCH(bool, empty);
        RecordingUi ui;
        fixture->setUserArea(userArea);
        TNewAuthorizationsFrm* s = openReport();
        if (empty) {
            fixture->today = QDate(2000, 1, 1);
            chooseWithKeys(cx(s, "cxReportType"), "Show Properties with Authorizations Due NOW");
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("list.pdf");
        {
            PdfAnswer answer(pdf);
            QTest::mouseClick(btn(s, "BitBtn11"), Qt::LeftButton);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const auto ws = pdfwords::read(pdf);
        const auto* title = word(ws, "Authorization");
        QVERIFY(title);
        // Title top at 0.6 + offset inches and column header top at 1.0 + offset, each within 0.1.
        QVERIFY2(qAbs(title->y1 - (0.6 + offset)) < 0.1, qPrintable(QString::number(title->y1)));
        QVERIFY(pageText(ws, 1).contains("Authorization Report List (Page #1)"));
        QVERIFY(pageText(ws, 1).contains("Area: " + cx(s, "cxArea")->currentText() + " Beat: All Beats"));
        const auto* head = word(ws, "Street");
        QVERIFY(head);
        QVERIFY2(qAbs(head->y1 - (1.0 + offset)) < 0.1, qPrintable(QString::number(head->y1)));
        const QString text = pageText(ws, 1);
        if (empty) {
            QVERIFY(text.contains("Total # of Properties: 0 Total # of Units: 0"));
        } else if (userArea == 1) {
            // Alder Row's line: name, street, city, units and title in order, then owner, manager
            // and company names.
            QVERIFY(text.contains("Alder Row 12 Alder St Kelverton 10 2025 Authorization"));
            QVERIFY(text.contains("Olive Owner Max Manager Acme Property"));
            QVERIFY(text.contains("Bare Holdings LLC Max Manager"));
            QVERIFY(text.contains("Total # of Properties: 6 Total # of Units: 45"));
        } else {
            QVERIFY(!text.contains("Alder Row"));
            // Area 902 holds Cedar Park, Dogwood Inn and Fir Gardens: 5 + 3 units, with Dogwood's
            // NULL adding nothing, make 8.
            QVERIFY(text.contains("Total # of Properties: 3 Total # of Units: 8"));
        }
    }

    // The printed list shows dates as the screen does, and its filter line each
    // caption in its cell apart from its value.
    void printedDatesAndFilterLine()
    {
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("list.pdf");
        {
            PdfAnswer answer(pdf);
            QTest::mouseClick(btn(s, "BitBtn11"), Qt::LeftButton);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const auto ws = pdfwords::read(pdf);
        const QString text = pageText(ws, 1);
        // Alder Row: received 03/01/2024, expires 03/01/2025, as its grid shows them.
        QVERIFY2(text.contains("2025 Authorization 03/01/2024 03/01/2025 Signer"), qPrintable(text));
        // Column 3 of the side grid's first row shows the received date as MM/dd/yyyy, the form
        // the print must match.
        QCOMPARE(s->IB_Grid2->model()->index(0, 3).data().toString(), QString("03/01/2024"));
        QVERIFY(!text.contains("2024-03-01"));
        // pdftotext with -layout keeps the filter line in reading order, and simplified collapses
        // its spacing.
        const QString flat = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(flat.contains("Area: All Areas Beat: All Beats Type: All Types Status: All Statuses"),
                 qPrintable(flat));
        // Each caption ends inside its 0.375-inch cell; its value starts in the next.
        const double cells[] = {0.5, 3.0, 5.5, 8.0};
        const char* captions[] = {"Area:", "Beat:", "Type:", "Status:"};
        const char* values[] = {"All", "All", "All", "All"};
        for (int i = 0; i < 4; ++i) {
            const auto* caption = word(ws, captions[i]);
            QVERIFY2(caption, captions[i]);
            QVERIFY2(caption->x1 >= cells[i] && caption->x2 <= cells[i] + 0.375 + 0.01,
                     qPrintable(QString("%1 %2 %3").arg(captions[i]).arg(caption->x1).arg(caption->x2)));
            // The value is the nearest "All" to the caption's right on the same line, and it must
            // start at or after the caption cell's end.
            const pdfwords::Word* value = nullptr;
            for (const auto& w : ws)
                if (w.page == 1 && w.text == values[i] && qAbs(w.y1 - caption->y1) < 0.02 && w.x1 > caption->x1 &&
                    (!value || w.x1 < value->x1))
                    value = &w;
            QVERIFY2(value && value->x1 >= cells[i] + 0.375, captions[i]);
        }
    }

    void workbook()
    {
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        // Area 901 holds Alder Row, Birch Court and Elm Lofts: 3 properties and 10 + 20 + 7 = 37
        // units.
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        QTest::mouseClick(btn(s, "BitBtn1"), Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // Exactly one workbook was opened; its local path comes from what RecordingUi recorded.
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("Authorizations Report"));
        QCOMPARE(wb.value("A4").toString(), QString("Area   : AAB South"));
        QCOMPARE(wb.value("A5").toString(), QString("Beat   : All Beats"));
        QCOMPARE(wb.value("A6").toString(), QString("Type   : All Types"));
        QCOMPARE(wb.value("A7").toString(), QString("Status : All Statuses"));
        QCOMPARE(wb.value("A9").toString(), QString("Total # Properties : 3"));
        QCOMPARE(wb.value("A10").toString(), QString("Total # of Units : 37"));
        // Row 12 holds the headers from column B on: 44 columns, from the property name to the
        // document path.
        const QVariantList heads = wb.row(12).mid(1);
        QCOMPARE(heads.size(), 44);
        QCOMPARE(heads.first().toString(), QString("Property Name"));
        QCOMPARE(heads.last().toString(), QString("Authorization Document Path"));
        // Row 14 is the first data row, Alder Row: J holds the manager's first name, AD the
        // owner's, AN the title and AS the path.
        QCOMPARE(wb.value("B14").toString(), QString("Alder Row"));
        QCOMPARE(wb.value("C14").toString(), QString("12 Alder St"));
        QCOMPARE(wb.value("G14").toInt(), 10);
        QCOMPARE(wb.value("J14").toString(), QString("Max"));
        QCOMPARE(wb.value("AD14").toString(), QString("Olive"));
        QCOMPARE(wb.value("AN14").toString(), QString("2025 Authorization"));
        QCOMPARE(wb.value("AS14").toString(), QString("/no/such/2025 Authorization.pdf"));
        // 45 cells: the 44 columns plus column A.
        QCOMPARE(wb.row(14).size(), 45);
    }

    void labels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("apn");
        QTest::addColumn<QStringList>("lines");
        // Each "|" ends a label; APN lines are compared by their common prefix, since the ids
        // vary.
        QTest::newRow("owner, owner address")
            << 0 << true
            << QStringList{"Olive Owner", "c/o APN# APN-", "1 Owner Way", "Apt 9", "Towne, CA 90002", "|",
                           "Bare Holdings LLC", "c/o APN# APN-", "2 Corp Rd", "Towne, CA 90002", "|"};
        // Birch Court has no property address: an empty second line and a bare city line ", ".
        QTest::newRow("owner, property address")
            << 1 << false
            << QStringList{"Olive Owner", "12 Alder St", "Suite 4", "Kelverton, CA 90001", "|", "Bare Holdings LLC", "",
                           ",  ", "|"};
        // The last rows have no management company: no label with an empty name.
        QTest::newRow("management company, cut to 30")
            << 4 << false << QStringList{"Acme Property Management Incor", "5 Co Ct", "Floor 2", "Towne, CA 90002", "|"};
    }
    void labels()
    {
        QFETCH(int, kind);
        QFETCH(bool, apn);
        QFETCH(QStringList, lines);
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        QStringList printed;
        bool shiftShown = true;
        QString title;
        ModalScope modal([&](QDialog& d) -> int {
            // Only the label dialog is driven; any other modal dialog returns Rejected untouched.
            auto* f = qobject_cast<TAuthLabelFrm*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            showModal(d);
            // The shift group box must be hidden.
            shiftShown = f->GroupBox1->isVisible();
            title = f->windowTitle();
            static const QStringList kinds = {"Owner Name and Owner Address", "Owner Name and Property Address",
                                              "Manager Name and Property Address", "Manager Name and Manager Address",
                                              "Mgmt Co. Name and Mgmt Co. Address"};
            pickFromList(f->cbLabelsFor, kinds.value(kind));
            // Clicks near the box's left edge only when its state differs from the row's.
            if (f->cbPrintWithAPN->isChecked() != apn)
                QTest::mouseClick(f->cbPrintWithAPN, Qt::LeftButton, {}, QPoint(6, f->cbPrintWithAPN->height() / 2));
            // Records the layout instead of printing and walks each page's texts in order; a "|"
            // goes in where y moves back up or x changes, and mid(2) drops each text's first two
            // characters.
            ReportRecording rec = f->ReportSystem1.record(f->currentLayout());
            for (const RecordedPage& p : rec.pages) {
                double x = -1, y = -1;
                for (const ReportOp& op : p.texts()) {
                    if (y >= 0 && (op.y < y || qAbs(op.x - x) > 0.01))
                        printed << "|";
                    x = op.x;
                    y = op.y;
                    printed << op.text.mid(2);
                }
            }
            // A final "|" closes the last label.
            printed << "|";
            QTest::mouseClick(f->btnClose, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(btn(s, "BitBtn4"), Qt::LeftButton);
        PropertyFixture::processDeletes();
        QVERIFY(!shiftShown);
        QCOMPARE(title, QString("List Of Authorization Labels"));
        // APN numbers depend on generated ids, so they are cut to the common prefix before
        // comparing.
        for (QString& l : printed)
            if (l.startsWith("c/o APN# APN-"))
                l = "c/o APN# APN-";
        QCOMPARE(printed.join('/'), lines.join('/'));
    }

    void emailLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // Owners: Olive's two addresses, then Bare Holdings; Cedar Park's owner has none.
        QTest::newRow("owners") << 0 << "Create E-mail List of Owners" << "o1@a.example, o2@a.example, corp@b.example";
        // Two properties share the manager: listed twice.
        QTest::newRow("managers") << 1 << "Create E-mail List of Managers" << "mgr@c.example, mgr@c.example";
        // Only Alder Row has a management company; its address is the entity's second e-mail,
        // because the first is empty.
        QTest::newRow("companies") << 2 << "Create E-mail List of Property Management Companies" << "co@d.example";
    }
    void emailLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        RecordingUi ui;
        TNewAuthorizationsFrm* s = openReport();
        // Row 3 is made current so the test can check the lists leave it there.
        clickOnRow(s->grid(), 3);
        QCOMPARE(s->listDataset()->row(), 3);
        QString shown, shownCaption;
        // The report is a window of its own: both dialogs belong to it (a dialog of
        // the main window brings the main window over the report), and it is in
        // front again after them.
        QWidget* emailOwner = nullptr;
        QWidget* listOwner = nullptr;
        ModalScope modal([&](QDialog& d) -> int {
            showModal(d);
            if (auto* f = qobject_cast<TAuthEmailListFrm*>(&d)) {
                listOwner = f->parentWidget();
                static const QStringList kinds = {"Owner E-mail List", "Manager E-mail List", "Mgmt Co. E-mail List"};
                pickFromList(f->cbEmailListOf, kinds.value(kind));
                QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
            } else if (auto* e = qobject_cast<TEmailListDlg*>(&d)) {
                emailOwner = e->parentWidget();
                shown = e->Memo1->toPlainText();
                shownCaption = e->windowTitle();
                QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
            }
            return d.result();
        });
        QVERIFY(s->isWindow());
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        QTest::mouseClick(btn(s, "btnAuthEmailList"), Qt::LeftButton);
        PropertyFixture::processDeletes();
        QCOMPARE(shown, text);
        QCOMPARE(shownCaption, caption);
        // Both dialogs are parented to the report, so the report, not the main window, comes back
        // in front afterwards.
        QCOMPARE(listOwner, static_cast<QWidget*>(s));
        QCOMPARE(emailOwner, static_cast<QWidget*>(s));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(s));
        // The current row is still row 3 after both dialogs close.
        QCOMPARE(s->listDataset()->row(), 3);
    }
};

// Entry point that runs TestAuthorizations.
WM_TEST_MAIN(TestAuthorizations)
#include "tst_authorizations.moc"
