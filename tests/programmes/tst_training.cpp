// Training classes: the screen, its attendee dialogs, the class picker (also
// from a manager's page), the title filter, the phase-1 update and the four
// outputs, driven through their controls.
#include "WmTest.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "DialogScripts.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "PropertyPages.h"
#include "ProgrammePages.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TAddAttendee_NEW_Dlg.h"
#include "TAttendeeTitlesDlg.h"
#include "TClassesLabelFrm.h"
#include "TCurrentClassesDlg.h"
#include "TEmailListDlg.h"
#include "TLcComboBox.h"
#include "TTrainingClassesFrm.h"
#include "Typing.h"
#include "WorkbookReader.h"
#include "WrapTabWidget.h"
#include "DbControls.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace listkit;

namespace {

using dialogscripts::run;

template <class T = QWidget>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void typeInto(QWidget* w, const QString& text)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    w->setFocus();
    if (e)
        e->selectAll();
    if (text.isEmpty() && e)
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(w, text);
}

void clickRow(DbGrid* g, int row, bool twice = false)
{
    const QRect cell = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    if (twice)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

QString cell(DbGrid* g, int row, const QString& caption)
{
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return g->model()->index(row, c).data().toString();
    qFatal("no column %s", qPrintable(caption));
}

// A cell typed over (F2, all selected), then Return, as a person edits a grid.
void typeIntoRow(DbGrid* g, int row, const QString& column, const QString& text)
{
    g->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(g->window()));
    const QRect r = g->visualRect(g->datasetModel()->index(row, g->datasetModel()->modelColumn(column)));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::keyClick(g, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void clickTab(QTabWidget* pages, QWidget* page)
{
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
}

// A check box takes the click on its box, at the left.
void click(QWidget* b)
{
    if (qobject_cast<QCheckBox*>(b))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Each kind of dialog the screen opens modally goes to its own script.
struct Dialogs {
    std::function<void(TAddAttendee_NEW_Dlg&)> add;
    std::function<void(TCurrentClassesDlg&)> pick;
    std::function<void(TClassesLabelFrm&)> labels;
    std::function<void(TEmailListDlg&)> email;
    ModalScope scope{[this](QDialog& d) {
        d.show();
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        if (!(run(d, add) || run(d, pick) || run(d, labels) || run(d, email)))
            qFatal("no script for %s", qPrintable(d.objectName()));
        if (d.isVisible())
            d.hide();
        return d.result();
    }};
};

struct Training : PropertyFixture {
    const QDate today = QDate::currentDate();
    Training() { addLookups(); }
    ~Training()
    {
        delete TrainingClassesFrm;
        processDeletes();
    }

    int addClass(const QDate& date, const QString& location, const QString& comments = {})
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CLASSES_ID"));
        exec("INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE, CLASSES_LOCATION, CLASSES_COMMENTS)"
             " VALUES (:ID, 'admin', :D, :L, :C)",
             {{"ID", id}, {"D", date}, {"L", location}, {"C", comments}});
        return id;
    }
    int addTitle(int id, const QString& title)
    {
        exec("INSERT INTO ATTENDEE_TITLES (ATTENDEE_TITLE_ID, ATTENDEE_TITLE) VALUES (:ID, :T)",
             {{"ID", id}, {"T", title}});
        return id;
    }
    int addPerson(const QString& first, const QString& last)
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_ENTITY_ID"));
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME) VALUES (:ID, :F, :L)",
             {{"ID", id}, {"F", first}, {"L", last}});
        return id;
    }
    void addAttendee(int cls, const QString& first, const QString& last, int title = 0, int entity = 0,
                     const QString& email = {})
    {
        exec("INSERT INTO ATTENDEES (ATTENDEES_CLASS_ID, ATTENDEES_FIRST_NAME, ATTENDEES_LAST_NAME,"
             " ATTENDEES_PROP_ID, ATTENDEES_PROP_NAME, ATTENDEES_ADDRESS, ATTENDEES_CITY, ATTENDEES_STATE,"
             " ATTENDEES_ZIP, ATTENDEES_PHONE, ATTENDEES_COMMENT, ATTENDEE_TITLE_ID, ATTENDEES_EMAIL, ENTITY_ID)"
             " VALUES (:C, :F, :L, 0, :PN, '12 Elm St', 'Springfield', 'CA', '90001', '555-0100', 'note', :T, :E,"
             " :ENT)",
             {{"C", cls}, {"F", first}, {"L", last}, {"PN", last + " Apts"}, {"T", title}, {"E", email},
              {"ENT", entity ? QVariant(entity) : QVariant(QMetaType(QMetaType::Int))}});
    }

    // Every stored text of the matching attendees, one "a|b|..." line each, in key order.
    QStringList attendees(const QString& where, const QVariantMap& params = {})
    {
        Dataset q(dm->dbMain);
        q.setSqlText("SELECT ATTENDEES_FIRST_NAME, ATTENDEES_LAST_NAME, ATTENDEES_PROP_NAME, ATTENDEES_ADDRESS,"
                     " ATTENDEES_CITY, ATTENDEES_STATE, ATTENDEES_ZIP, ATTENDEES_PHONE, ATTENDEES_EMAIL,"
                     " ATTENDEES_COMMENT FROM ATTENDEES WHERE " + where + " ORDER BY ATTENDEES_ID");
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < 10; ++c)
                cells << q.value(c).toString();
            out << cells.join('|');
        }
        return out;
    }

    TTrainingClassesFrm* openScreen()
    {
        TTrainingClassesFrm* s = TTrainingClassesFrm::launch();
        s->activateWindow();
        return s;
    }
};

} // namespace

class TestTraining : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerProgrammePages(); }

    // Attendees typed in by hand: "Add Attendee" twice gives two rows, the
    // closing button a third; apostrophes stored intact; no person, no star.
    // Then edit, duplicate and delete.
    void attendeesByHand()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(s->windowTitle(), QString("Training Classes"));
        QCOMPARE(s->edAttendeesCount->text(), QString("0"));

        Dialogs d;
        QString caption;
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            caption = dlg.windowTitle();
            typeInto(dlg.edFirstName, "Pat");
            typeInto(dlg.edLastName, "O'Hara");
            typeInto(dlg.edPropName, "Oak Apartments");
            typeInto(dlg.edAddress, "12 Elm St");
            typeInto(dlg.edCity, "Springfield");
            typeInto(dlg.edState, "ca");
            QCOMPARE(dlg.edState->text(), QString("CA"));
            typeInto(dlg.edZip, "90001");
            typeInto(dlg.edPhone, "555-0199");
            typeInto(dlg.edEmail, "pat@x.org");
            typeInto(dlg.edComment, "Front row");
            QTest::keyClick(dlg.edZip, Qt::Key_Return); // the default button: "Add Attendee"
            QVERIFY(dlg.isVisible());
            click(dlg.btnAdd);
            typeInto(dlg.edFirstName, "Sam");
            click(dlg.btnAddClose);
            QVERIFY(!dlg.isVisible());
        };
        click(s->BitBtn7);
        QCOMPARE(caption, QString("Add an Attendee"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C AND ATTENDEES_FIRST_NAME = 'Pat'"
                         " AND ATTENDEES_LAST_NAME = 'O''Hara' AND ATTENDEES_STATE = 'CA' AND ATTENDEES_PROP_ID = 0"
                         " AND ENTITY_ID IS NULL AND ATTENDEE_TITLE_ID = 0",
                         {{"C", cls}}),
                 2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Sam'"), 1);
        // Each typed field in its own column.
        const QString pat = "Pat|O'Hara|Oak Apartments|12 Elm St|Springfield|CA|90001|555-0199|pat@x.org|Front row";
        QCOMPARE(f.attendees("ATTENDEES_FIRST_NAME = 'Pat'"), QStringList({pat, pat}));
        QCOMPARE(s->edAttendeesCount->text(), QString("3"));
        QCOMPARE(s->qAttendees->recordCount(), 3);
        QCOMPARE(cell(s->grAttendees, 0, "in DB"), QString());
        QCOMPARE(cell(s->grAttendees, 0, "Ph 1 Date"), QString());
        QCOMPARE(cell(s->grAttendees, 0, "Attendee Title"), QString("No Title"));
        QCOMPARE(f.q("qClasses").asInt("CLASSES_NUM_ATTENDEES"), 3);

        // Double-click: the edit dialog with the row's texts.
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            caption = dlg.windowTitle();
            QVERIFY(dlg.btnAdd->isHidden());
            QCOMPARE(dlg.btnAddClose->text(), QString("Accept change(s)"));
            QCOMPARE(dlg.edLastName->text(), QString("O'Hara"));
            QCOMPARE(dlg.cbxTitle->currentText(), QString("No Title"));
            typeInto(dlg.edComment, "Brought a friend");
            QTest::keyClick(dlg.edComment, Qt::Key_Return);
        };
        clickRow(s->grAttendees, 2, true); // Sam O'Hara, last by first name
        QCOMPARE(caption, QString("Edit an Attendee"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Sam'"
                         " AND ATTENDEES_COMMENT = 'Brought a friend'"),
                 1);
        QCOMPARE(s->qAttendees->asString("ATTENDEES_FIRST_NAME"), QString("Sam"));

        // Duplicate: the address kept, the names empty; Cancel adds nothing.
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("Add an Attendee"));
            QCOMPARE(dlg.edAddress->text(), QString("12 Elm St"));
            QCOMPARE(dlg.edPropName->text(), QString("Oak Apartments"));
            QCOMPARE(dlg.edFirstName->text(), QString());
            QCOMPARE(dlg.edEmail->text(), QString());
            click(dlg.btnCancel);
        };
        click(s->BitBtn3);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 3);

        // Deleting the third makes the second current; the first stays on the (new) first row.
        ui.answers = {Btn::No};
        click(s->SpeedButton2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 3);
        QCOMPARE(ui.prompts.last().text, QString("Delete this record?"));
        click(s->SpeedButton2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 2);
        QCOMPARE(s->qAttendees->row(), 1);
        QCOMPARE(s->edAttendeesCount->text(), QString("2"));
        clickRow(s->grAttendees, 0);
        click(s->SpeedButton2);
        QCOMPARE(s->qAttendees->row(), 0);
        QCOMPARE(s->edAttendeesCount->text(), QString("1"));
        QCOMPARE(ui.prompts.size(), 3); // each delete asked
        QCOMPARE(ui.prompts.last().text, QString("Delete this record?"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The class picker from a manager's page: future classes only until the
    // box is ticked; the person's link, phone and typed comment are stored;
    // the training screen shows the star and the person's phase-1 date.
    void pickerFromManagerPage()
    {
        RecordingUi ui;
        Training f;
        const int prop = f.addProperty("Birch Court");
        const int later = f.addClass(f.today.addDays(20), "Hall Later");
        const int soon = f.addClass(f.today.addDays(10), "Hall Soon");
        f.addClass(f.today, "Hall Today");
        f.addClass(f.today.addDays(-5), "Hall Past");
        f.addTitle(7, "Manager");
        const int mgr = f.addPerson("Ann", "O'Neil");
        const int phone = f.addPhone(mgr, "555-4242", 2);
        f.exec("UPDATE ENTITY SET ENTITY_ADDR1 = '1 Main', ENTITY_CITY = 'Oakton', ENTITY_STATE = 'CA',"
               " ENTITY_ZIPCODE = '90002', ENTITY_EMAIL1 = 'ann@x.org', PRIMARY_PHONE_ID = :PH,"
               " P1_DATE = '2020-01-02' WHERE ENTITY_ID = :E",
               {{"PH", phone}, {"E", mgr}});
        f.exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3)", {{"P", prop}, {"E", mgr}});
        f.open();
        f.q("qProperty").locate("PROPERTY_ID", prop);
        QWidget* page = PropertyFrm->findChild<QWidget*>("NewMgrTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        auto* button = child<QPushButton>(page, "btnMgrSelectTrainingClass");
        QCOMPARE(button->text(), QString("Select Training"));

        Dialogs d;
        d.pick = [&](TCurrentClassesDlg& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("Current Classes"));
            QCOMPARE(dlg.qClasses->recordCount(), 2);
            QCOMPARE(dlg.qClasses->asInt("CLASSES_ID"), later); // latest first
            click(dlg.cbShowAll);
            QCOMPARE(dlg.qClasses->recordCount(), 4);
            click(dlg.cbShowAll);
            QCOMPARE(dlg.qClasses->recordCount(), 2);
            QCOMPARE(dlg.edLastName->text(), QString("O'Neil"));
            QCOMPARE(dlg.edPropName->text(), QString("Birch Court"));
            QCOMPARE(dlg.edPhone->text(), QString("555-4242"));
            QCOMPARE(dlg.edEmail->text(), QString("ann@x.org"));
            QVERIFY(dlg.edFirstName->isReadOnly());
            clickRow(dlg.grClasses, 1);
            typeInto(dlg.edComment, "Needs parking");
            choose(dlg.cbxTitle, "Manager");
            click(dlg.btnAssign);
            QVERIFY(!dlg.isVisible());
        };
        click(button);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C AND ENTITY_ID = :E"
                         " AND ATTENDEES_PROP_ID = :P AND ATTENDEES_PROP_NAME = 'Birch Court'"
                         " AND ATTENDEES_LAST_NAME = 'O''Neil' AND ATTENDEES_PHONE = '555-4242'"
                         " AND ATTENDEES_ADDRESS = '1 Main' AND ATTENDEES_ZIP = '90002'"
                         " AND ATTENDEES_COMMENT = 'Needs parking' AND ATTENDEE_TITLE_ID = 7",
                         {{"C", soon}, {"E", mgr}, {"P", prop}}),
                 1);
        QCOMPARE(f.attendees("ENTITY_ID = :E", {{"E", mgr}}),
                 QStringList("Ann|O'Neil|Birch Court|1 Main|Oakton|CA|90002|555-4242|ann@x.org|Needs parking"));

        // On the training screen: the star and the person's phase-1 date.
        delete PropertyFrm;
        TTrainingClassesFrm* s = f.openScreen();
        f.q("qClasses").locate("CLASSES_ID", soon);
        QCOMPARE(s->qAttendees->recordCount(), 1);
        QCOMPARE(cell(s->grAttendees, 0, "in DB"), QString("*"));
        QCOMPARE(s->qAttendees->asDate("P1_DATE"), QDate(2020, 1, 2));

        // Copy to another class, past classes shown; with none listed the
        // picker asks for a class and inserts nothing.
        d.pick = [&](TCurrentClassesDlg& dlg) {
            QCOMPARE(dlg.cbxTitle->currentText(), QString("Manager")); // the attendee's title
            click(dlg.cbShowAll);
            clickRow(dlg.grClasses, dlg.qClasses->findRow("CLASSES_LOCATION", "Hall Past"));
            click(dlg.btnAssign);
        };
        click(s->SpeedButton3);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ENTITY_ID = :E AND ATTENDEE_TITLE_ID = 7",
                         {{"E", mgr}}),
                 2);
        f.exec("DELETE FROM CLASSES WHERE CLASSES_DATE > CURRENT_DATE");
        d.pick = [&](TCurrentClassesDlg& dlg) {
            QCOMPARE(dlg.qClasses->recordCount(), 0);
            click(dlg.btnAssign);
            QVERIFY(dlg.isVisible());
            click(dlg.btnCancel);
        };
        click(s->SpeedButton3);
        QCOMPARE(ui.promptTexts().last(), QString("Please highlight a Training Class first."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 2);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The title filter limits the count and the phase-1 update; "All" lists everyone.
    void titleFilterAndPhase1()
    {
        RecordingUi ui;
        Training f;
        const QDate date = f.today.addDays(3);
        const int cls = f.addClass(date, "Hall A");
        f.addTitle(7, "Manager");
        f.addTitle(8, "Owner");
        const int mgr = f.addPerson("Ann", "Adams");
        const int owner = f.addPerson("Bob", "Baker");
        f.addAttendee(cls, "Ann", "Adams", 7, mgr);
        f.addAttendee(cls, "Bob", "Baker", 8, owner);
        f.addAttendee(cls, "Cy", "Carter", 7);
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(s->edAttendeesCount->text(), QString("3"));
        QCOMPARE(s->cxTitle->itemText(0), QString("All"));
        choose(s->cxTitle, "Manager");
        QCOMPARE(s->edAttendeesCount->text(), QString("2"));
        click(s->SpeedButton1);
        QCOMPARE(f.scalar("SELECT P1_DATE FROM ENTITY WHERE ENTITY_ID = :E", {{"E", mgr}}).toDate(), date);
        QVERIFY(f.scalar("SELECT P1_DATE FROM ENTITY WHERE ENTITY_ID = :E", {{"E", owner}}).isNull());
        QCOMPARE(s->qAttendees->asDate("P1_DATE"), date); // Ann shown with the new date
        choose(s->cxTitle, "All");
        QCOMPARE(s->edAttendeesCount->text(), QString("3"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The class report: title at 1.5 on page 1, at 0.5 on page 2 with the
    // class block and heads again; rows in list order.
    void report()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(3), "Hall A", "Bring ID");
        for (int i = 0; i < 40; ++i)
            f.addAttendee(cls, "P" + QString::number(i), QString("Zed%1").arg(i, 2, 10, QChar('0')));
        TTrainingClassesFrm* s = f.openScreen();
        const QString pdf = f.dir.filePath("class.pdf");
        {
            PdfAnswer answer(pdf);
            click(s->BitBtn4);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY(runTool("pdfinfo", {pdf}).contains("792 x 612"));
        const QString xml = runTool("pdftotext", {"-bbox", pdf, "-"});
        const QStringList pages = xml.split("<page ").mid(1);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        const auto top = [](const QString& page, const QString& word) {
            static const QRegularExpression re(R"re(yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
            for (auto it = re.globalMatch(page); it.hasNext();) {
                const auto m = it.next();
                if (m.captured(2) == word)
                    return m.captured(1).toDouble() / 72.0;
            }
            return -1.0;
        };
        QVERIFY2(qAbs(top(pages[0], "(Page") - 1.5) < 0.12, qPrintable(QString::number(top(pages[0], "(Page"))));
        QVERIFY(qAbs(top(pages[0], "Led") - 1.8) < 0.12);
        QVERIFY(qAbs(top(pages[0], "Attendee") - 2.3) < 0.12);
        QVERIFY(qAbs(top(pages[1], "(Page") - 0.5) < 0.12);
        QVERIFY(qAbs(top(pages[1], "Led") - 0.8) < 0.12);
        QVERIFY(qAbs(top(pages[1], "Attendee") - 1.3) < 0.12);
        QVERIFY(top(pages[1], "Hall") > 0); // the class block again
        const QString flat = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(flat.contains("Training Class Report (Page #1)"), qPrintable(flat.left(400)));
        QVERIFY(flat.contains("Training Class Report (Page #2)"));
        QVERIFY(flat.contains("Bring ID"));
        int last = -1;
        for (int i = 0; i < 40; ++i) {
            const int at = flat.indexOf(QString("Zed%1").arg(i, 2, 10, QChar('0')));
            QVERIFY2(at > last, qPrintable(QString::number(i)));
            last = at;
        }
    }

    // The class report's attendee cells start at their left edge: no leading blank.
    void reportCellsWithoutLeadingBlank()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(3), "Hall A");
        f.addAttendee(cls, "Pat", "Quill");
        TTrainingClassesFrm* s = f.openScreen();
        const QString pdf = f.dir.filePath("class.pdf");
        {
            PdfAnswer answer(pdf);
            click(s->BitBtn4);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const auto ws = pdfwords::read(pdf);
        const pdfwords::Word* name = nullptr;
        for (const auto& w : ws)
            if (w.text == "Pat")
                name = &w;
        QVERIFY(name);
        // Cell, its left edge (0.01 inch margin), the word that starts it.
        const struct {
            double left;
            const char* text;
        } cells[] = {{0.5, "Pat"},   {2.0, "Quill"},       {3.75, "555-0100"}, {4.75, "12"},
                     {6.5, "Springfield"}, {7.5, "CA"}, {8.0, "90001"},    {8.5, "note"}};
        for (const auto& c : cells) {
            const pdfwords::Word* w = nullptr;
            for (const auto& x : ws)
                if (x.text == c.text && qAbs(x.y1 - name->y1) < 0.02 && x.x1 > c.left - 0.05 &&
                    x.x1 < c.left + 0.3)
                    w = &x;
            QVERIFY2(w, c.text);
            // A blank in Arial 8 is 0.03 inch: the word starts within the margin and the glyph's side.
            QVERIFY2(w->x1 - c.left < 0.028, qPrintable(QString("%1 at %2").arg(c.text).arg(w->x1)));
        }
    }

    // The class date's calendar starts on Sunday, whatever the locale's first day.
    void classCalendarStartsOnSunday()
    {
        RecordingUi ui;
        const QLocale was;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        struct Back {
            QLocale l;
            ~Back() { QLocale::setDefault(l); }
        } back{was};
        QCOMPARE(QLocale().firstDayOfWeek(), Qt::Monday);
        Training f;
        f.addClass(f.today.addDays(3), "Hall A");
        TTrainingClassesFrm* s = f.openScreen();
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        auto* date = child<DbDateEdit>(s, "edClassDate");
        date->setFocus();
        QTest::keyClick(date, Qt::Key_F4);
        QCalendarWidget* cal = date->calendar();
        QVERIFY(cal && cal->isVisible());
        QCOMPARE(cal->firstDayOfWeek(), Qt::Sunday);
        // The first day column reads Sunday.
        auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
        QVERIFY(view);
        const int firstDay = cal->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        const QString head = view->model()->index(0, firstDay).data().toString();
        QVERIFY2(head == cal->locale().dayName(Qt::Sunday, QLocale::ShortFormat) ||
                     head == cal->locale().standaloneDayName(Qt::Sunday, QLocale::ShortFormat),
                 qPrintable(head));
        QTest::keyClick(cal, Qt::Key_Escape);
    }

    // The attendee grids show an arrow only on the column the rows are ordered
    // by: none for the last-name order, the title's after a click.
    void attendeeGridArrows()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(3), "Hall A");
        f.addAttendee(cls, "Zoe", "Adams");
        f.addAttendee(cls, "Abe", "Young");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(arrowColumn(s->grAttendees), QString());
        QCOMPARE(cell(s->grAttendees, 0, "Last Name"), QString("Adams"));
        clickTitle(s->grAttendees, "ATTENDEES_FIRST_NAME");
        QCOMPARE(arrowColumn(s->grAttendees), QString("ATTENDEES_FIRST_NAME"));
        QCOMPARE(cell(s->grAttendees, 0, "First Name"), QString("Abe"));
        // A column the list does not order by leaves the arrow where it is.
        clickTitle(s->grAttendees, "ENTITY_FLAG");
        QCOMPARE(arrowColumn(s->grAttendees), QString("ATTENDEES_FIRST_NAME"));
        s->PageControl1->setCurrentIndex(2);
        QCOMPARE(arrowColumn(s->gridAllTrainees), QString());
        clickTitle(s->gridAllTrainees, "ATTENDEES_LAST_NAME");
        QCOMPARE(arrowColumn(s->gridAllTrainees), QString("ATTENDEES_LAST_NAME"));
    }

    // The workbook of the listed attendees (the filter applies), the labels with
    // and without the property line, the e-mail list.
    void workbookLabelsAndEmail()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(QDate(2031, 5, 6), "Hall A", "Bring ID");
        const int empty = f.addClass(QDate(2030, 1, 1), "Hall Empty");
        f.addTitle(7, "Manager");
        f.addAttendee(cls, "Ann", "Adams", 7, 0, "a@x.org");
        f.addAttendee(cls, "Bob", "Baker", 0, 0, "");
        f.addAttendee(cls, "Cy", "Carter", 7, 0, "a@x.org");
        f.addAttendee(cls, "Di", "Dunn", 0, 0, "d@x.org");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), cls);

        choose(s->cxTitle, "Manager");
        click(s->BitBtn5);
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of Attendees"));
        QCOMPARE(wb.value("A4").toString(), QString("Class By : admin"));
        QVERIFY(wb.value("A5").toString().startsWith("Class Date : "));
        QCOMPARE(wb.value("A6").toString(), QString("Class Location : Hall A"));
        QCOMPARE(wb.value("A7").toString(), QString("Class Comments : Bring ID"));
        QCOMPARE(wb.value("A9").toString(), QString("Total # Attendees : 2"));
        QCOMPARE(wb.row(11).mid(1, 9), QVariantList({"First Name", "Last Name", "Property Name", "Phone Number",
                                                      "Street Address", "City", "State/Prov", "Zip/PC",
                                                      "Comments/Misc"}));
        QCOMPARE(wb.value("B13").toString(), QString("Ann"));
        QCOMPARE(wb.value("D13").toString(), QString("Adams Apts"));
        QCOMPARE(wb.value("B14").toString(), QString("Cy"));
        QVERIFY(wb.value("B15").toString().trimmed().isEmpty());

        Dialogs d;
        // E-mail list: the filtered rows, a repeat kept; then everyone, the empty address left out.
        QStringList memos;
        d.email = [&](TEmailListDlg& dlg) {
            memos << dlg.Memo1->toPlainText();
            QCOMPARE(dlg.Label1->text(), TEmailListDlg::copyHint());
            click(dlg.BitBtn1);
        };
        click(s->BitBtn9);
        choose(s->cxTitle, "All");
        s->qAttendees->moveTo(2);
        click(s->BitBtn9);
        QCOMPARE(s->qAttendees->row(), 2); // back on the attendee it was on
        f.q("qClasses").locate("CLASSES_ID", empty);
        click(s->BitBtn9);
        QCOMPARE(memos, QStringList({"a@x.org, a@x.org", "a@x.org, a@x.org, d@x.org",
                                     "No E-Mails Available in Selected List."}));
        f.q("qClasses").locate("CLASSES_ID", cls);

        // Labels: four lines with the property name, three and an empty line without.
        const auto labels = [&](bool withProperty, const QString& pdf) {
            d.labels = [&](TClassesLabelFrm& frm) {
                QCOMPARE(frm.windowTitle(), QString("Classes Labels"));
                QVERIFY(frm.cbIncludePropertyNameOnLabels->isChecked());
                if (!withProperty)
                    click(frm.cbIncludePropertyNameOnLabels);
                typeInto(frm.edMoveThisManySpacesToTheRight, "2");
                PdfAnswer answer(pdf);
                click(frm.BitBtn1);
            };
            click(s->BitBtn2);
            PropertyFixture::processDeletes();
            return runTool("pdftotext", {"-layout", pdf, "-"});
        };
        const QString with = labels(true, f.dir.filePath("with.pdf"));
        QVERIFY2(with.contains("Ann Adams") && with.contains("Adams Apts") && with.contains("Springfield, CA 90001"),
                 qPrintable(with));
        QVERIFY(with.contains("Di Dunn"));
        const QString without = labels(false, f.dir.filePath("without.pdf"));
        QVERIFY2(without.contains("Ann Adams") && !without.contains("Adams Apts") && without.contains("12 Elm St"),
                 qPrintable(without));
        QCOMPARE(s->qAttendees->row(), 0);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // Whatever reads the lists again saves what was typed first: a class's
    // location before an attendee is added, deleted or copied, or the screen
    // closed; a trainee's name before another page shows or the screen closes.
    void rereadsKeepTyping_data()
    {
        QTest::addColumn<QString>("reread");
        QTest::newRow("class: add an attendee") << "add";
        QTest::newRow("class: new class, add an attendee") << "addToNew";
        QTest::newRow("class: delete an attendee") << "delete";
        QTest::newRow("class: copy an attendee") << "copy";
        QTest::newRow("class: Close") << "closeClass";
        QTest::newRow("trainees: another page") << "page";
        QTest::newRow("trainees: Close") << "closeTrainees";
    }
    void rereadsKeepTyping()
    {
        QFETCH(QString, reread);
        RecordingUi ui;
        Training f;
        const int other = f.addClass(f.today.addDays(5), "Hall B");
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        f.addAttendee(cls, "Ann", "Adams");
        f.addAttendee(cls, "Bob", "Baker");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), cls);
        Dialogs d;
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            typeInto(dlg.edFirstName, "Cy");
            typeInto(dlg.edLastName, "Carter");
            click(dlg.btnAddClose);
        };
        d.pick = [&](TCurrentClassesDlg& dlg) {
            clickRow(dlg.grClasses, dlg.qClasses->findRow("CLASSES_ID", other));
            click(dlg.btnAssign);
        };
        auto* location = child<QLineEdit>(s, "edClassLocation");
        const bool trainees = reread == "page" || reread == "closeTrainees";
        if (trainees) {
            clickTab(s->PageControl1, s->TabSheet1);
            typeIntoRow(s->gridAllTrainees, s->qAllAttendees->findRow("ATTENDEES_FIRST_NAME", "Ann"),
                         "ATTENDEES_FIRST_NAME", "Anne");
        } else {
            if (reread == "addToNew")
                click(s->BitBtn8);
            typeInto(location, "Hall Typed");
        }
        if (reread == "add" || reread == "addToNew") {
            click(s->BitBtn7);
        } else if (reread == "delete") {
            ui.answers = {Btn::Yes};
            click(s->SpeedButton2);
        } else if (reread == "copy") {
            click(s->SpeedButton3);
        } else if (reread == "page") {
            clickTab(s->PageControl1, s->TrainingClassInfoTab);
        } else {
            click(s->BitBtn1);
            PropertyFixture::processDeletes();
            QVERIFY(!TrainingClassesFrm);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        if (trainees) {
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
        if (reread == "add" || reread == "addToNew") {
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES A JOIN CLASSES C ON C.CLASSES_ID = A.ATTENDEES_CLASS_ID"
                             " WHERE A.ATTENDEES_LAST_NAME = 'Carter' AND C.CLASSES_LOCATION = 'Hall Typed'"),
                     1);
            QCOMPARE(s->edAttendeesCount->text(), QString(reread == "add" ? "3" : "1"));
        }
        if (reread == "delete")
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 1);
        if (reread == "copy")
            QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C", {{"C", other}}), 1);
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
        QCOMPARE(f.otherExec("UPDATE ATTENDEES SET ATTENDEES_FIRST_NAME = 'Theirs'"), 1);
        typeIntoRow(s->gridAllTrainees, 0, "ATTENDEES_FIRST_NAME", "Mine");
        clickTab(s->PageControl1, s->AllTrainingClassesTab);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains("changed by another user"), qPrintable(ui.errors[0]));
        QCOMPARE(s->PageControl1->currentWidget(), s->TabSheet1);
        QVERIFY(s->qAllAttendees->isEditing());
        QCOMPARE(s->gridAllTrainees->model()->index(0, 0).data().toString(), QString("Mine"));
        click(s->BitBtn1);
        QCOMPARE(ui.errors.size(), 2);
        QVERIFY(TrainingClassesFrm && s->isVisible());
        QCOMPARE(f.scalar("SELECT ATTENDEES_FIRST_NAME FROM ATTENDEES").toString(), QString("Theirs"));
        s->gridAllTrainees->setFocus();
        QTest::keyClick(s->gridAllTrainees, Qt::Key_Escape);
        click(s->BitBtn1);
        PropertyFixture::processDeletes();
        QVERIFY(!TrainingClassesFrm);
        QCOMPARE(ui.errors.size(), 2);
    }

    // A row inserted on "All Trainees" belongs to the class in front.
    void newTraineeGetsClass()
    {
        RecordingUi ui;
        Training f;
        f.addClass(f.today.addDays(5), "Hall B");
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        f.addAttendee(cls, "Ann", "Adams");
        TTrainingClassesFrm* s = f.openScreen();
        clickTab(s->PageControl1, s->TabSheet1);
        DbGrid* g = s->gridAllTrainees;
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(s->qAllAttendees->state(), Dataset::Insert);
        typeIntoRow(g, s->qAllAttendees->row(), "ATTENDEES_LAST_NAME", "Zed");
        clickTab(s->PageControl1, s->TrainingClassInfoTab);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_LAST_NAME = 'Zed' AND ATTENDEES_CLASS_ID = :C"
                         " AND ATTENDEE_TITLE_ID = 0",
                         {{"C", cls}}),
                 1);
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
        f.exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3)", {{"P", prop}, {"E", mgr}});
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(s->edAttendeesCount->text(), QString("0"));
        f.open();
        f.q("qProperty").locate("PROPERTY_ID", prop);
        QWidget* page = PropertyFrm->findChild<QWidget*>("NewMgrTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        Dialogs d;
        d.pick = [&](TCurrentClassesDlg& dlg) {
            clickRow(dlg.grClasses, dlg.qClasses->findRow("CLASSES_ID", cls));
            click(dlg.btnAssign);
        };
        click(child<QPushButton>(page, "btnMgrSelectTrainingClass"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C", {{"C", cls}}), 1);
        QCOMPARE(TTrainingClassesFrm::launch(), s);
        QCOMPARE(s->edAttendeesCount->text(), QString("1"));
        QCOMPARE(s->grAttendees->model()->rowCount(), 1);
        QCOMPARE(cell(s->grAttendees, 0, "Last Name"), QString("O'Neil"));
        QCOMPARE(cell(s->gridAllTrainingClasses, 0, "# Attendees"), QString("1"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The title editor adds a title that the filter then offers; the pages and
    // the grid of all trainees follow the classes.
    void titlesAndPages()
    {
        RecordingUi ui;
        Training f;
        const int a = f.addClass(QDate(2031, 5, 6), "Hall A");
        const int b = f.addClass(QDate(2030, 1, 1), "Hall B");
        f.addAttendee(a, "Ann", "Adams");
        f.addAttendee(b, "Bob", "Baker");
        {
            TAttendeeTitlesDlg dlg;
            dlg.show();
            QCOMPARE(dlg.windowTitle(), QString("Attendee Titles"));
            QCOMPARE(dlg.qTitles->recordCount(), 1);
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            click(dlg.findChild<DbUpdateBar*>("ubTitles")->button(DbUpdateBar::Insert));
            typeIntoCell(dlg.grTitles, "ATTENDEE_TITLE", "Resident");
            click(dlg.btnClose);
        }
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEE_TITLES WHERE ATTENDEE_TITLE = 'Resident'"), 1);
        TTrainingClassesFrm* s = f.openScreen();
        QVERIFY(s->cxTitle->findText("Resident") >= 0);
        s->PageControl1->setCurrentWidget(s->TabSheet1);
        QCOMPARE(s->qAllAttendees->recordCount(), 2);
        clickRow(s->gridAllTrainees, 1, true); // Bob Baker of class B
        QCOMPARE(s->PageControl1->currentWidget(), s->TrainingClassInfoTab);
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), b);
        QCOMPARE(s->qAttendees->asString("ATTENDEES_LAST_NAME"), QString("Baker"));
        s->PageControl1->setCurrentWidget(s->AllTrainingClassesTab);
        clickRow(s->gridAllTrainingClasses, 0, true);
        QCOMPARE(s->PageControl1->currentWidget(), s->TrainingClassInfoTab);
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), a);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The screen in the main window at its least size, on each page: every
    // control in sight, no text cut (the attendees' hint strip among them), no
    // button over another.
    void screenFits()
    {
        RecordingUi ui;
        Training f;
        const int a = f.addClass(QDate(2031, 5, 6), "Hall A");
        f.addAttendee(a, "Ann", "Adams");
        f.window->resize(1020, 750);
        TTrainingClassesFrm* s = f.openScreen();
        s->showMaximized();
        QCoreApplication::processEvents();
        QStringList problems = screenfit::controlsOutsideOnEveryPage(s);
        for (int i = 0; i < s->PageControl1->count(); ++i) {
            s->PageControl1->setCurrentIndex(i);
            problems << screenfit::truncatedTexts(s) << screenfit::buttonsCrowded(s);
        }
        s->PageControl1->setCurrentWidget(s->TrainingClassInfoTab);
        dialogscripts::screenshot(f.window.get(), "training_least_size");
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestTraining)
#include "tst_training.moc"
