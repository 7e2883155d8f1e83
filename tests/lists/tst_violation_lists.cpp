/*
 * Checks the violations calculator dialog and the list-of-violations screen against one shared
 * fixture: two properties, five violations and seven violator rows. The calculator() helper builds
 * each dialog for all properties or for one, and rowsOf reads its query back as text. The
 * calculator tests cover its counts, search boxes, minimum-count arrows, refused count text, print
 * and workbook. The list tests cover its date and combo filters with their scope label, the print
 * layout and workbook, a one-area user, and a double-click that moves the property screen to the
 * chosen property. Every test expects no recorded error unless it tests one.
 */
#include "DbGrid.h"
#include "ListTestKit.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "TNewListOfViolationsFrm.h"
#include "TViolationCalculatorDlg.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace listkit;

namespace {

// Birch Court (area 901) and Aspen Villas (902). John Q Smith ("loud") is named
// three times within the year at apartment 12B in mixed letter case - once today
// at 10:00, once at Aspen Villas - and once at apartment 7; Joan Doe once within
// the year and once before it; Jo Lee has no middle name and is never counted.
struct ViolationsFixture : PropertyFixture {
    // Property keys returned by addProperty, used for the violations and for locating rows.
    int birch = 0, aspen = 0;
    // Read once when the fixture is built; every violation date and every expected window is
    // relative to it.
    QDate today = QDate::currentDate();

    ViolationsFixture()
    {
        addLookups();
        birch = addProperty("Birch Court", 901);
        aspen = addProperty("Aspen Villas", 902);
        exec("INSERT INTO VIOLATION_TYPES (VIOLATION_TYPE_ID, DESCRIPTION) VALUES (960, 'Noise')");
        exec("INSERT INTO VIOLATION_ACTIONS (VIOLATION_ACTION_ID, VIOLATION_ACTION_DESC) VALUES (970, 'Eviction')");
        // The day offsets are 0, -30, -60, -400 and -10, so only C-4 falls outside the last 365
        // days. C-1 has type 0, which the list shows as "Unknown".
        const int v1 = addViolation(birch, "12B", "C-1", 0, 0, QDateTime(today, QTime(10, 0)));
        const int v2 = addViolation(birch, "12b", "C-2", 960, 970, QDateTime(today.addDays(-30), QTime(9, 0)));
        const int v3 = addViolation(aspen, "12B", "C-3", 960, 0, QDateTime(today.addDays(-60), QTime(9, 0)));
        const int v4 = addViolation(birch, "3", "C-4", 960, 0, QDateTime(today.addDays(-400), QTime(9, 0)));
        const int v5 = addViolation(birch, "7", "C-5", 960, 970, QDateTime(today.addDays(-10), QTime(9, 0)));
        addViolator(v1, "John", "Q", "Smith", "loud");
        addViolator(v2, "john", "q", "SMITH", "Loud");
        addViolator(v3, "JOHN", "Q", "SMITH", "LOUD");
        addViolator(v5, "John", "Q", "Smith", "loud");
        // A null QVariant stores NULL as Jo Lee's middle name.
        addViolator(v1, "Jo", QVariant(), "Lee", "x");
        addViolator(v4, "Joan", "ß", "Doe", "x");
        addViolator(v5, "Joan", "ß", "Doe", "x");
        // Returns the area in force after the host's lookupUserArea. The lambda captures this, so
        // the destructor clears it.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~ViolationsFixture() { TListScreen::userAreaProvider() = {}; }

    int addViolation(int property, const char* apt, const char* caseNum, int type, int action, const QDateTime& when)
    {
        // The key is drawn first so it can be returned and passed to the violators.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_VIOLATION_ID"));
        exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID, APT_NUM, CASE_NUM, VIOLATION_TYPE, PLANNED_ACTION,"
             " VIOLATION_DATE) VALUES (:ID, :P, :A, :C, :T, :PA, :D)",
             {{"ID", id}, {"P", property}, {"A", apt}, {"C", caseNum}, {"T", type}, {"PA", action}, {"D", when}});
        return id;
    }
    void addViolator(int violation, const char* first, const QVariant& middle, const char* last, const char* comment)
    {
        // Violator keys are also drawn from GEN_VIOLATION_ID.
        exec("INSERT INTO VIOLATORS (VIOLATOR_ID, VIOLATION_ID, VIOLATOR_FIRST_NAME, VIOLATOR_MIDDLE_NAME,"
             " VIOLATOR_LAST_NAME, VIOLATOR_COMMENT) VALUES (GEN_ID(GEN_VIOLATION_ID, 1), :V, :F, :M, :L, :C)",
             {{"V", violation}, {"F", first}, {"M", middle}, {"L", last}, {"C", comment}});
    }
};

// The calculator's rows as "LAST FIRST apt property count".
QStringList rowsOf(TViolationCalculatorDlg* d)
{
    QStringList out;
    // An unopened query, as after refused count text, gives an empty list.
    Dataset* q = d->IB_Query1;
    if (!q->isOpen())
        return out;
    for (int r = 0; r < q->recordCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(q->rowValue(r, "LAST_NAME").toString(), q->rowValue(r, "FIRST_NAME").toString(),
                        q->rowValue(r, "APT_NUM").toString(), q->rowValue(r, "PROPERTY_NAME").toString(),
                        q->rowValue(r, "VIOLATION_COUNT").toString());
    return out;
}

// With WM_SCREENSHOT_DIR set, the widget is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    // Without the variable set, nothing is written.
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

const QString kAllViolations = "  ALL Violations are Displayed Below  ";
const QString kSomeViolations = "  Only the Selected Violations are Displayed Below ";

} // namespace

class TestViolationLists : public QObject {
    Q_OBJECT
    std::unique_ptr<ViolationsFixture> fixture;

    // The dialog is parented to the fixture's window and owned by the caller. The scope, property
    // key and name box are set before RefreshList runs on the shown dialog.
    TViolationCalculatorDlg* calculator(bool all, int property)
    {
        auto* d = new TViolationCalculatorDlg(fixture->window.get());
        d->SetAllProperties(all);
        d->SetPropertyID(property);
        d->edPropertyName->setText(all ? "All Properties" : "Birch Court");
        d->show();
        d->RefreshList();
        return d;
    }

private slots:
    void initTestCase() { fixture = std::make_unique<ViolationsFixture>(); }
    void init() { fixture->setUserArea(1); }
    void cleanup()
    {
        // Deletes the property screen opened by violationsDoubleClick and closes its query before
        // the next test.
        delete PropertyFrm;
        fixture->q("qProperty").close();
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    // ============================ calculator ============================

    void calculatorCounts()
    {
        RecordingUi ui;
        ViolationsFixture& f = *fixture;
        std::unique_ptr<TViolationCalculatorDlg> all(calculator(true, f.birch));
        QCOMPARE(all->windowTitle(), QString("Violations Calculator"));
        QCOMPARE(all->Panel1->text(), QString("Violations Calculator for All Properties"));
        QCOMPARE(all->dtpEndDate->date(), f.today);
        // By default the window runs from 365 days back to today, with no minimum count.
        QCOMPARE(all->dtpStartDate->date(), f.today.addDays(-365));
        QCOMPARE(all->edAtLeast_N_Violations->text(), QString("0"));
        // Today's violation counts; mixed case is one person; apartment 7 is another
        // listing; the missing middle name and the old violation count nowhere.
        QCOMPARE(rowsOf(all.get()), QStringList({"SMITH JOHN 12B Aspen Villas 3", "SMITH JOHN 12B Birch Court 3",
                                                 "DOE JOAN 7 Birch Court 1", "SMITH JOHN 7 Birch Court 1"}));
        screenshot(all.get(), "violation_calculator");

        // One property: its own violators, counted over every property.
        std::unique_ptr<TViolationCalculatorDlg> one(calculator(false, f.birch));
        QCOMPARE(one->Panel1->text(), QString("Violations Calculator for This Property"));
        // These are Birch Court's three listings. The 12B count stays 3 because it includes C-3 at
        // Aspen Villas.
        QCOMPARE(rowsOf(one.get()), QStringList({"SMITH JOHN 12B Birch Court 3", "DOE JOAN 7 Birch Court 1",
                                                 "SMITH JOHN 7 Birch Court 1"}));

        // Clicking the title of "Violation Count" orders by it, lowest first.
        DbGrid* g = one->IB_Grid1;
        // Section 3 is the count column. Clicking 5 pixels into its header sorts ascending, so row
        // 0 has count 1.
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g->horizontalHeader()->sectionViewportPosition(3) + 5, 5));
        QCOMPARE(one->IB_Query1->rowValue(0, "VIOLATION_COUNT").toInt(), 1);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void calculatorSearches_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // "jo" is a prefix of both John and Joan. Jo Lee matches too but has no middle name, so
        // never appears.
        QTest::newRow("first name starting") << "edFirst" << "jo"
                                             << QStringList{"SMITH JOHN 12B Aspen Villas 3", "SMITH JOHN 12B Birch Court 3",
                                                            "DOE JOAN 7 Birch Court 1", "SMITH JOHN 7 Birch Court 1"};
        QTest::newRow("first name, one only") << "edFirst" << "joa" << QStringList{"DOE JOAN 7 Birch Court 1"};
        QTest::newRow("apartment, whole") << "edApartmentNumber" << "12b"
                                          << QStringList{"SMITH JOHN 12B Aspen Villas 3", "SMITH JOHN 12B Birch Court 3"};
        // "12" lists nothing although both apartments start with it: the apartment must match
        // whole, with case ignored.
        QTest::newRow("apartment, part") << "edApartmentNumber" << "12" << QStringList{};
        // Last-name search is by prefix, so "d" finds Doe only.
        QTest::newRow("last name") << "edLast" << "d" << QStringList{"DOE JOAN 7 Birch Court 1"};
        // "ß" as the database upper-cases it (never "SS").
        QTest::newRow("middle name, sharp s") << "edMiddle" << "ß" << QStringList{"DOE JOAN 7 Birch Court 1"};
        // Past each box's column: cut there, nothing matches, no database error.
        QTest::newRow("apartment too long") << "edApartmentNumber" << QString(15, '1') << QStringList{};
        QTest::newRow("first name too long") << "edFirst" << QString(60, 'j') << QStringList{};
        QTest::newRow("last name too long") << "edLast" << QString(60, 's') << QStringList{};
        QTest::newRow("comment too long") << "edComment" << QString(200, 'l') << QStringList{};
        // A quote in the text lists nothing and raises no error.
        QTest::newRow("name with a quote") << "edLast" << "o'b" << QStringList{};
        // The comment matches anywhere and ignores case: "OU" lies inside each of John's "loud"
        // comments but not in Joan's "x".
        QTest::newRow("comment contained") << "edComment" << "OU"
                                           << QStringList{"SMITH JOHN 12B Aspen Villas 3", "SMITH JOHN 12B Birch Court 3",
                                                          "SMITH JOHN 7 Birch Court 1"};
    }

    void calculatorSearches()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        RecordingUi ui;
        std::unique_ptr<TViolationCalculatorDlg> d(calculator(true, 0));
        // Typing alone does not relist; the rows are read after the refresh click.
        QTest::keyClicks(d->findChild<QLineEdit*>(box), text);
        QTest::mouseClick(d->btnRefreshList, Qt::LeftButton);
        QCOMPARE(rowsOf(d.get()), rows);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));

        // "Show ALL Violators" clears every box and lists again.
        QTest::mouseClick(d->btnShowAll, Qt::LeftButton);
        QCOMPARE(d->findChild<QLineEdit*>(box)->text(), QString());
        // Four rows, as in calculatorCounts.
        QCOMPARE(d->IB_Query1->recordCount(), 4);
    }

    void calculatorAtLeast()
    {
        RecordingUi ui;
        std::unique_ptr<TViolationCalculatorDlg> d(calculator(true, 0));
        // Each arrow click relists by itself. At 4 nothing qualifies, since the highest count is
        // 3.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(d->UpDown1Up, Qt::LeftButton);
        QCOMPARE(d->edAtLeast_N_Violations->text(), QString("4"));
        QCOMPARE(d->IB_Query1->recordCount(), 0); // three is not enough
        retype(d->edAtLeast_N_Violations, "3");
        QTest::mouseClick(d->btnRefreshList, Qt::LeftButton);
        // A minimum of 3 leaves the two 12B rows.
        QCOMPARE(d->IB_Query1->recordCount(), 2);
        // The arrows step from their own count, not from the typed one.
        QTest::mouseClick(d->UpDown1Down, Qt::LeftButton);
        QCOMPARE(d->edAtLeast_N_Violations->text(), QString("3"));
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(d->UpDown1Down, Qt::LeftButton);
        // Four more steps down from 3 give 2, 1, 0 and -1. Below 1, every row is listed again.
        QCOMPARE(d->edAtLeast_N_Violations->text(), QString("-1"));
        QCOMPARE(d->IB_Query1->recordCount(), 4);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));

        // A window that starts after it ends lists nobody.
        d->dtpStartDate->setFocus();
        d->dtpStartDate->setDate(fixture->today.addDays(1));
        QTest::mouseClick(d->btnRefreshList, Qt::LeftButton);
        QCOMPARE(d->IB_Query1->recordCount(), 0);
        // Show ALL resets the start date, the count text and MinCount, then relists.
        QTest::mouseClick(d->btnShowAll, Qt::LeftButton);
        QCOMPARE(d->dtpStartDate->date(), fixture->today.addDays(-365));
        QCOMPARE(d->edAtLeast_N_Violations->text(), QString("0"));
        QCOMPARE(d->MinCount, 0);
        QCOMPARE(d->IB_Query1->recordCount(), 4);
    }

    void calculatorRefusesText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("word") << "abc";
        QTest::newRow("empty") << "";
        // Count text that is not a number is refused: one error naming the box, the query left
        // closed and the grid empty. The VIOLATORS count stays unchanged, so the DELETE in the
        // last case never runs.
        QTest::newRow("statement") << "0 OR 1=1";
        QTest::newRow("closing bracket") << "0) V; DELETE FROM VIOLATORS --";
    }

    void calculatorRefusesText()
    {
        QFETCH(QString, typed);
        RecordingUi ui;
        ViolationsFixture& f = *fixture;
        const int violators = f.count("SELECT COUNT(*) FROM VIOLATORS");
        std::unique_ptr<TViolationCalculatorDlg> d(calculator(true, 0));
        retype(d->edAtLeast_N_Violations, typed);
        QTest::mouseClick(d->btnRefreshList, Qt::LeftButton);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains("At least N Violations"), qPrintable(ui.errors[0]));
        QVERIFY(!d->IB_Query1->isOpen());
        QCOMPARE(d->IB_Grid1->model()->rowCount(), 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATORS"), violators);
        // The next valid rebuild lists again.
        retype(d->edAtLeast_N_Violations, "1");
        QTest::mouseClick(d->btnRefreshList, Qt::LeftButton);
        // A minimum of 1 lists all four rows.
        QCOMPARE(d->IB_Query1->recordCount(), 4);
    }

    void calculatorPrintAndExport()
    {
        RecordingUi ui;
        ViolationsFixture& f = *fixture;
        std::unique_ptr<TViolationCalculatorDlg> d(calculator(true, 0));
        const QString pdf = f.dir.filePath("violators.pdf");
        {
            PdfAnswer answer(pdf);
            QTest::mouseClick(d->btnPrint, Qt::LeftButton);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The PDF is converted with pdftotext -layout and simplified to single blanks, so each
        // phrase can be found across column gaps.
        const QString flat = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(flat.contains("List of Violators (Page #1)"), qPrintable(flat));
        QVERIFY2(flat.contains("Last Name First Name Middle Name # of Violations Property Name Apt #"), qPrintable(flat));
        QVERIFY2(flat.contains("SMITH JOHN Q 3 Aspen Villas 12B"), qPrintable(flat));
        QVERIFY2(flat.contains("DOE JOAN ß 1 Birch Court 7"), qPrintable(flat));
        const QList<Word> ws = words(pdf);
        const Word* title = find(ws, "Violators");
        // The title sits within 0.1 of 1.6.
        QVERIFY(title && qAbs(title->y - 1.6) < 0.1);

        QTest::mouseClick(d->btnExcel, Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        // The first row holds the query's column names. Four data rows put the last row at 5; E2
        // and F2 hold the first row's last name and count.
        QCOMPARE(wb.row(1), QVariantList({"PROPERTY_NAME", "APT_NUM", "FIRST_NAME", "MIDDLE_NAME", "LAST_NAME",
                                          "VIOLATION_COUNT"}));
        QCOMPARE(wb.value("E2").toString(), QString("SMITH"));
        QCOMPARE(wb.value("F2").toInt(), 3);
        QCOMPARE(wb.maxRow.value(wb.sheets.value(0)), 5);
    }

    // ============================ list of violations ============================

    void violationsList()
    {
        RecordingUi ui;
        ViolationsFixture& f = *fixture;
        TNewListOfViolationsFrm* s = TNewListOfViolationsFrm::ShowList();
        // The QPointer turns null when the screen is deleted, which the end of the test checks.
        QPointer<TNewListOfViolationsFrm> alive(s);
        QVERIFY(s->isVisible() && s->isModal());
        QCOMPARE(s->size(), QSize(987, 640));
        screenshot(s, "violations_list");
        // The last 365 days, newest first, today's own violation among them; type 0 is "Unknown".
        Dataset* q = s->listDataset();
        // Four rows, because C-4 lies 400 days back. Newest first: C-1 (today), C-5, C-2, then C-3
        // at 60 days.
        QCOMPARE(q->recordCount(), 4);
        QCOMPARE(text(s, "edNumPropsListed"), QString("4"));
        QCOMPARE(q->rowValue(0, "CASE_NUM").toString(), QString("C-1"));
        QCOMPARE(q->rowValue(0, "VIOL_DESCR").toString(), QString("Unknown"));
        QCOMPARE(q->rowValue(3, "CASE_NUM").toString(), QString("C-3"));
        QCOMPARE(s->scopeLabelWidget()->text(), kAllViolations);
        QCOMPARE(cx(s, "cbTypes")->currentText(), QString("All Types"));
        // "All Types" carries key -1.
        QCOMPARE(cx(s, "cbTypes")->Key(), -1);

        // A date moved and moved back; the selections and their label.
        QDateEdit* from = s->dtFrom;
        from->setFocus();
        from->setCurrentSection(QDateTimeEdit::DaySection);
        // A day section steps without wrapping: away from the month's first day.
        const bool firstDay = from->date().day() == 1;
        QTest::keyClick(from, firstDay ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(from->date(), s->ShownFromDate.addDays(firstDay ? 1 : -1));
        // Any date other than ShownFromDate counts as a selection and turns the label yellow;
        // moving it back restores kAll.
        QCOMPARE(s->scopeLabelWidget()->text(), kSomeViolations);
        QCOMPARE(s->scopeLabelWidget()->palette().color(QPalette::Window), QColor(Qt::yellow));
        QTest::keyClick(from, firstDay ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(from->date(), s->ShownFromDate);
        QCOMPARE(s->scopeLabelWidget()->text(), kAllViolations);

        chooseWithKeys(cx(s, "cbTypes"), "Unknown");
        // Only C-1 has type 0. Adding Eviction then leaves nothing, since C-1's action is 0.
        QCOMPARE(text(s, "edNumPropsListed"), QString("1"));
        QCOMPARE(s->scopeLabelWidget()->text(), kSomeViolations);
        chooseWithKeys(cx(s, "cbActions"), "Eviction");
        QCOMPARE(text(s, "edNumPropsListed"), QString("0"));
        btn(s, "btnShowAll")->click();
        QCOMPARE(text(s, "edNumPropsListed"), QString("4"));
        QCOMPARE(cx(s, "cbActions")->Key(), -1);
        // "AAA North" is area 902, where only C-3 lies.
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        QCOMPARE(text(s, "edNumPropsListed"), QString("1"));
        QCOMPARE(s->scopeLabelWidget()->text(), kSomeViolations);
        btn(s, "btnShowAll")->click();

        // Print: the list stands at its end afterwards.
        const QString pdf = f.dir.filePath("violations.pdf");
        {
            PdfAnswer answer(pdf);
            btn(s, "BitBtn11")->click();
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // After printing, the dataset's cursor stands on its last row.
        QCOMPARE(q->row(), q->recordCount() - 1);
        const QString flat = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(flat.contains("List of All Violations (Page #1)"), qPrintable(flat));
        QVERIFY2(flat.contains("Violation Date Case Number Property Name Apt # Violation Description"),
                 qPrintable(flat));
        QVERIFY2(flat.contains("C-3 Aspen Villas 12B Noise"), qPrintable(flat));
        // Where they stand: the title centred in its 7.5-inch cell at y 1.6, the
        // headings in their cells from 0.5, the rows at the columns' x values.
        const QList<pdfwords::Word> ws = pdfwords::read(pdf);
        // The headings sit one Arial 10 line below the title, and the first row two Arial 8 lines
        // below them. The title's centre, 4.25, is the middle of a 7.5-inch cell starting at 0.5.
        const double head = 1.6 + ReportFonts::lineHeight(ReportFont{"Arial", 10});
        const double row = head + 2 * ReportFonts::lineHeight(ReportFont{"Arial", 8});
        using pdfwords::Centre;
        QVERIFY_PLACES(ws, (QList<pdfwords::Place>{{1, "List of All Violations (Page #1)", 4.25, 1.6, Centre},
                                                   {1, "Violation Date", 0.51, head},
                                                   {1, "Case Number", 1.51, head},
                                                   {1, "Property Name", 2.51, head},
                                                   {1, "Apt #", 4.51, head},
                                                   {1, "Violation Description", 5.51, head},
                                                   {1, "C-1", 1.5, row},
                                                   {1, "Unknown", 5.5, row}}));
        const pdfwords::Word* date = pdfwords::first(ws, "C-1", 1);
        QVERIFY(date);
        bool dateAtLeft = false;
        // The date is the word at x 0.5 on C-1's line.
        for (const auto& w : ws)
            dateAtLeft |= w.page == 1 && qAbs(w.y1 - date->y1) < 0.01 && qAbs(w.x1 - 0.5) < pdfwords::kTolerance;
        QVERIFY(dateAtLeft);

        // The plain workbook: every column, the property key too.
        btn(s, "BitBtn1")->click();
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        // The export also carries PROPERTY_ID, as its first column; C2 is the first row's case
        // number.
        QCOMPARE(wb.row(1), QVariantList({"PROPERTY_ID", "VIOLATION_DATE", "CASE_NUM", "PROPERTY_NAME", "APT_NUM",
                                          "VIOL_DESCR"}));
        QCOMPARE(wb.value("C2").toString(), QString("C-1"));
        btn(s, "btnClose")->click();
        // Deferred deletes run before the QPointer is checked.
        PropertyFixture::processDeletes();
        QVERIFY(!alive);
    }

    void violationsScopeOfOneAreaUser()
    {
        RecordingUi ui;
        fixture->setUserArea(901);
        // setUserArea(901) makes this a one-area user.
        TNewListOfViolationsFrm* s = TNewListOfViolationsFrm::ShowList();
        QCOMPARE(cx(s, "cxArea")->count(), 4); // every area all the same
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        // Only Aspen Villas' C-3 lies in area 902. For this user the choice leaves the label on
        // kAll.
        QCOMPARE(text(s, "edNumPropsListed"), QString("1"));
        QCOMPARE(s->scopeLabelWidget()->text(), kAllViolations);
        delete s;
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void violationsDoubleClick()
    {
        RecordingUi ui;
        ViolationsFixture& f = *fixture;
        // The property screen opens on Birch Court, so the double-click has a different property
        // to move to.
        TPropertyFrm* screen = f.open();
        QVERIFY(screen);
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", f.birch));
        TNewListOfViolationsFrm* s = TNewListOfViolationsFrm::ShowList();
        QPointer<TNewListOfViolationsFrm> alive(s);
        DbGrid* g = s->grid();
        // Aspen Villas has one violation, C-3, and its row is the one clicked.
        const int row = s->listDataset()->findRow("PROPERTY_ID", f.aspen);
        QVERIFY(row >= 0);
        const QRect r = g->visualRect(g->model()->index(row, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        PropertyFixture::processDeletes();
        QVERIFY(!alive); // the list closed itself
        // The property query now stands on Aspen Villas, with the violations tab in front and no
        // status text.
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), f.aspen);
        QCOMPARE(PropertyFrm->PageControl1->currentWidget()->objectName(), QString("ViolationsTab"));
        QCOMPARE(f.window->status, QString());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestViolationLists)
#include "tst_violation_lists.moc"
