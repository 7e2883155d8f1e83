// The business programme sheets: the property screen's "Business" page, the
// contact, screening, screening contact and call tracking forms and the topic
// list editors, driven through their controls.
#include "BusinessTopics.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "DialogScripts.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TAddScreeningContactForm.h"
#include "TBusinessPage.h"
#include "TBusiness_ContactForm.h"
#include "TBusiness_ScreeningForm.h"
#include "TBusiness_TrackingSheetForm.h"
#include "BusinessKit.h"
#include "TGenericListForm.h"
#include "TLcComboBox.h"
#include "TStreetNameDlg.h"
#include "WmTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace business;
using namespace dialogscripts;

namespace {

// A left press and release at the button's centre, where QTest clicks when no position is given;
// the scripts press buttons this way, as a person does.
void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// The click lands 6 pixels from the left edge at half the height, not at the centre QTest would
// use. On a check box with a long caption this is the indicator's side, and each press toggles the
// box once.
void clickCheck(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// The cell's rectangle in viewport coordinates, from the item view's visualRect for that model
// index. The column defaults to 0, so callers that give only a row aim at the row's first cell.
QRect cellRect(DbGrid* g, int row, int column = 0) { return g->visualRect(g->model()->index(row, column)); }

// The click goes to the viewport, where an item view receives its mouse events, at the centre of
// the row's first cell. This makes the row current as a person's click would, and the detail grid
// on the page follows it.
void clickRow(DbGrid* g, int row) { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect(g, row).center()); }

// A double-click on the empty area of a grid without rows.
void doubleClickEmpty(DbGrid* g)
{
    // A point near the viewport's top-left corner. On a grid with no rows it hits no cell, so the
    // double-click has no row to open; the tests check that no dialog was opened.
    const QPoint p(20, 10);
    // A single click at the same point comes first, so the grid receives the double-click after a
    // click, as from a person's two quick presses.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}

void typeInto(QWidget* w, const QString& text)
{
    // Focus is given first, so the control's focus handling runs before the keys arrive, as when a
    // person clicks into it; keyClicks itself only sends key events to the widget.
    w->setFocus();
    QTest::keyClicks(w, text);
}

// A pick from a key/description combo by typing the start of the entry.
void pick(TLcComboBox* c, const QString& start)
{
    // The combo is focused and the first letters are typed, so it selects by keyboard search. With
    // the fixture's lists, "T" reaches "Theft n" and "B" reaches "Burglary n", since "N/A" starts
    // with neither letter.
    c->setFocus();
    QTest::keyClicks(c, start);
}

// Each kind of dialog the screens open modally goes to its own script.
struct Dialogs {
    // One script per form class. A test sets only the ones its presses open, and it may set a
    // script again between presses so that a reopened form is checked in a different way.
    std::function<void(TBusiness_ContactForm&)> contact;
    std::function<void(TBusiness_ScreeningForm&)> screening;
    std::function<void(TAddScreeningContactForm&)> screeningContact;
    std::function<void(TBusiness_TrackingSheetForm&)> tracking;
    std::function<void(TGenericListForm&)> editor;
    std::function<void(TStreetNameDlg&)> streets;
    // The object names of the modal dialogs, in the order they opened. Tests compare this with the
    // forms they expect, or check that it is still empty after a press that must open nothing.
    QStringList opened;
    // This member is declared after the scripts and the list, so they are built before it and
    // destroyed after it; the lambda reads them through this each time a dialog comes. It shows
    // the dialog, records it and returns the dialog's result as the script left it.
    ModalScope scope{[this](QDialog& d) {
        showModal(d);
        opened << d.objectName();
        // The || chain stops at the first run that takes the dialog. When none of them does,
        // qFatal stops the whole test process and names the dialog, so a form that opens
        // unexpectedly cannot pass unnoticed.
        if (!(run(d, contact) || run(d, screening) || run(d, screeningContact) || run(d, tracking) ||
              run(d, editor) || run(d, streets)))
            qFatal("no script for %s", qPrintable(d.objectName()));
        return d.result();
    }};
};

// The twelve approaches in their words: topic, check box caption and the
// label of the picking list (null: no list).
struct ExpectedTopic {
    // The topic code used in the control names between "REC<n>_" and "_CK" or "_ID".
    const char* topic;
    // The exact caption expected on the topic's check box.
    const char* check;
    // The text of the label left of the topic's combo. Where this is null the form must have no
    // combo for that topic.
    const char* listLabel;
};
// Entry n-1 describes topic n; the contact-form check walks n from 1 to 12 and indexes the table
// this way.
const ExpectedTopic kExpectedTopics[12] = {
    {"CRIME", "Identified on daily crime log", "Type of Crime"},
    {"GROUP", "Law Enforcement presentation at community or professional group meeting",
     "Name of community/professional group"},
    {"LAWREF", "Referral from Law Enforcement responding to a call at the business", "Law Enforcement Source"},
    {"OTHREF", "Referral from other", "Referral source"},
    {"ENROLL", "Law Enforcement approach of a business neighboring a recently enrolled business", nullptr},
    {"VICTMZ", "Law Enforcement approach of a business neighboring a recently victimized business", nullptr},
    {"ONDUTY", "Law Enforcement approach while on duty", nullptr},
    {"INSURCO", "Referral from insurance company", "Name of Insurance Company"},
    {"PROMO", "Program promotion through community partner", "Promotion Description"},
    {"VOLORG", "Volunteer solicitation", "Volunteer Organization"},
    {"CONTACT", "Business contacted Law Enforcement (make sure \"Tracking Sheet\" is completed", nullptr},
    {"OTHER", "Other Recruitment Approach", "Description of Other Recruitment Approach"},
};

// The label in the same layout row as a control, left of it.
QString labelBeside(QWidget* w)
{
    // Only a grid layout on the parent is searched. A control laid out any other way gives an
    // empty string, so a label comparison on it fails.
    auto* grid = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
    if (!grid)
        return {};
    int row = 0, col = 0, rs = 0, cs = 0;
    // The control's own cell; its row and column start the search for a label.
    grid->getItemPosition(grid->indexOf(w), &row, &col, &rs, &cs);
    // The search moves left one column at a time, and the nearest label in the same row wins. For
    // a combo in column 2 with labels in columns 1 and 0, the text of column 1 is returned.
    for (int c = col - 1; c >= 0; --c)
        if (QLayoutItem* it = grid->itemAtPosition(row, c))
            if (auto* l = qobject_cast<QLabel*>(it->widget()))
                return l->text();
    return {};
}

// The columns of a sheet's twelve topics.
QStringList topicColumns(Sheet sheet)
{
    // Two names per topic, the check column and then the key column. The tests join them into one
    // "= 0" condition each, to prove that a new sheet stores every topic unticked and unpicked.
    QStringList out;
    for (const Topic& t : kTopics)
        out << checkColumn(sheet, t) << idColumn(sheet, t);
    return out;
}

// Each test gets a property screen on one property, "Harbor Deli", and two items in each topic
// list of both sheets, so that every topic combo shows three entries with N/A.
struct BusinessFixture : PropertyFixture {
    int prop = 0;
    BusinessFixture()
    {
        addLookups();
        prop = addProperty("Harbor Deli");
        // The key is 5000 + offset + n*10 + k, with offset 0 on the contact sheet and 100 on the
        // screening sheet, and k 1 for Burglary and 2 for Theft. For screening topic 9, "Burglary
        // 9" gets 5191 and "Theft 9" gets 5192. Topics without a list are skipped.
        for (const auto& [sheet, offset] : {std::pair{Sheet::Contact, 0}, std::pair{Sheet::Screening, 100}})
            for (const Topic& t : kTopics)
                if (t.hasList())
                    for (const auto& [k, name] : {std::pair{1, "Burglary"}, std::pair{2, "Theft"}})
                        exec(QString("INSERT INTO %1 (%2, %3) VALUES (:K, :N)")
                                 .arg(listTable(sheet, t), idColumn(sheet, t), nameColumn(sheet, t)),
                             {{"K", 5000 + offset + t.n * 10 + k}, {"N", QString(name) + " " + QString::number(t.n)}});
    }

    // The key of the fixture's list item "Theft <n>" of a sheet's topic.
    static int theft(Sheet sheet, int n) { return 5000 + (sheet == Sheet::Screening ? 100 : 0) + n * 10 + 2; }

    // This inserts a bare sheet row for the fixture's property and returns its key. With no extra
    // column, the statement names only the key and PROPERTY_ID; with STUDY_ID and "S-1" it becomes
    // INSERT INTO table (key, PROPERTY_ID, STUDY_ID) VALUES (:ID, :P, :X).
    int addSheet(const char* table, const char* key, const char* generator, const QString& extraColumn = {},
                 const QVariant& extra = {})
    {
        // The key is drawn from the generator before the insert, so the returned id is the one
        // stored and later rows from the program get higher values.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, generator));
        const QString cols = extraColumn.isEmpty() ? QString() : ", " + extraColumn;
        const QString vals = extraColumn.isEmpty() ? QString() : ", :X";
        exec(QString("INSERT INTO %1 (%2, PROPERTY_ID%3) VALUES (:ID, :P%4)").arg(table, key, cols, vals),
             {{"ID", id}, {"P", prop}, {"X", extra}});
        return id;
    }


    // The property screen on its "Business" page, the inner page `inner` in front.
    TBusinessPage* showPage(const char* inner)
    {
        // The screen is opened again on each call, then brought to the outer "Business" page.
        open();
        auto* page = PropertyFrm->findChild<TBusinessPage*>("BusinessTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        // The inner tab is found by its exact caption. When several match, the last is kept; when
        // none matches, the current tab stays in front with no error.
        for (int i = 0; i < page->PageControl5->count(); ++i)
            if (page->PageControl5->tabText(i) == QLatin1String(inner))
                page->PageControl5->setCurrentIndex(i);
        return page;
    }
};

} // namespace

// Every test slot builds its own recording interface and fixture, so no database rows, answers or
// recorded messages carry from one test to the next.
class TestBusiness : public QObject {
    Q_OBJECT
private slots:
    // A new contact sheet closed at once: one row with the defaults, the
    // header boxes filled, the unstored controls disabled; the delete prompt.
    void newContactSheetDefaults()
    {
        // This gathers the errors and prompt texts shown during the test and answers prompts from
        // its answers list.
        RecordingUi ui;
        BusinessFixture f;
        TBusinessPage* page = f.showPage("Business Contact");
        QCOMPARE(PropertyFrm->panelPropertyTopLabel->text(), QString("Wardmere Business for this Property"));
        for (Dataset* ds : {page->qWMB_BusinessContact, page->qWMB_BusinessScreening, page->qWMB_CallTracking,
                            page->qOnPropScreeningContacts})
            QVERIFY2(ds->isOpen(), qPrintable(ds->name()));
        Dialogs d;
        // Two seconds of slack below the moment of the press. The new row's stamp must lie between
        // this and the server's CURRENT_TIMESTAMP.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        // This runs while the form is modal, inside the press on "Add", so every check here sees
        // the form as it opens on the new sheet.
        d.contact = [&](TBusiness_ContactForm& c) {
            screenshot(&c, "business_contact_form");
            QCOMPARE(c.windowTitle(), QString("Business Contact Form"));
            QCOMPARE(child<QLineEdit>(&c, "edBusinessName")->text(), QString("Harbor Deli"));
            QCOMPARE(child<QLineEdit>(&c, "edBusinessType")->text(), QString("AA Apartments"));
            // The surveyor comes from the main screen's current user box, which is "admin" under
            // this fixture.
            QCOMPARE(child<QLineEdit>(&c, "edSurveyTakenBy")->text(), PropertyFrm->edCurrentUser->text());
            QCOMPARE(child<QLineEdit>(&c, "edSurveyTakenBy")->text(), QString("admin"));
            QVERIFY(!child(&c, "edBusinessContactPerson")->isEnabled());
            QVERIFY(!child(&c, "InitialApproach")->isEnabled());
            // The control names are built from the topic number and code. For n = 1 these are
            // "chkREC1_CRIME_CK" and "cbREC1_CRIME_ID".
            for (int n = 1; n <= 12; ++n) {
                const ExpectedTopic& t = kExpectedTopics[n - 1];
                const QString stem = QString("REC%1_%2").arg(n).arg(t.topic);
                auto* check = child<QAbstractButton>(&c, "chk" + stem + "_CK");
                QCOMPARE(check->text(), QString::fromLatin1(t.check));
                QVERIFY(!check->isChecked());
                auto* combo = c.findChild<TLcComboBox*>("cb" + stem + "_ID");
                QCOMPARE(combo != nullptr, t.listLabel != nullptr);
                if (combo) {
                    QCOMPARE(labelBeside(combo), QString::fromLatin1(t.listLabel));
                    // Three items: N/A and the fixture's "Burglary n" and "Theft n".
                    QCOMPARE(combo->count(), 3); // N/A and the fixture's two
                    QCOMPARE(combo->currentIndex(), -1); // key 0: no item
                    QCOMPARE(combo->maxVisibleItems(), 20);
                }
            }
            click(c.btnClose);
        };
        // The press returns only after the script has closed the form, so the row counts below see
        // what the form stored.
        click(page->btnAddBusContact);
        QCOMPARE(d.opened, QStringList{"Business_ContactForm"});
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_CONTACT_SHEET"), 1);
        QString zeros;
        // Each topic column gets its own " AND <column> = 0", so the count below matches only a
        // sheet with every topic unticked and keyed 0.
        for (const QString& c : topicColumns(Sheet::Contact))
            zeros += " AND " + c + " = 0";
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_CONTACT_SHEET WHERE PROPERTY_ID = :P AND CONTACT_DATE >= :B"
                         " AND CONTACT_DATE <= CURRENT_TIMESTAMP AND SURVEY_NAME = '' AND OPERATES_24_7 = 0" + zeros,
                         {{"P", f.prop}, {"B", before}}),
                 1);
        // The page's grid shows the new sheet without a manual refresh.
        QCOMPARE(page->gridWMB_BusinessContactSheet->model()->rowCount(), 1);

        // Delete: the prompt, answered No then Yes.
        ui.answers = {Btn::No, Btn::Yes};
        // The same delete button is pressed twice. The first prompt gets No and must leave the
        // row, and the second gets Yes.
        QToolButton* del = child<DbUpdateBar>(page, "ubBusinessContact")->button(DbUpdateBar::Delete);
        click(del);
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_CONTACT_SHEET"), 1);
        click(del);
        // QStringList(2, text) holds two copies of the prompt, one for each press.
        QCOMPARE(ui.promptTexts(), QStringList(2, "Delete this Business Contact?  (Once deleted, it cannot be retreived.)"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_CONTACT_SHEET"), 0);
        QVERIFY(ui.errors.isEmpty());
    }

    // A pick in a topic list is stored in the sheet's key and shows again when
    // the sheet is opened; on the screening sheet as on the contact sheet.
    void topicChoiceKept_data()
    {
        // The sheet is passed as an int and cast back to Sheet in the test.
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("topic");
        QTest::newRow("contact crime") << int(Sheet::Contact) << 1;
        QTest::newRow("screening crime") << int(Sheet::Screening) << 1;
        QTest::newRow("screening promotion") << int(Sheet::Screening) << 9;
    }
    void topicChoiceKept()
    {
        QFETCH(int, sheet);
        QFETCH(int, topic);
        const Sheet s = Sheet(sheet);
        // Topics are numbered from 1 and kTopics from 0.
        const Topic& t = kTopics[topic - 1];
        const bool contact = s == Sheet::Contact;
        RecordingUi ui;
        BusinessFixture f;
        TBusinessPage* page = f.showPage(contact ? "Business Contact" : "Business Screening");
        Dialogs d;
        const QString comboName = "cb" + idColumn(s, t);
        const QString checkName = "chk" + checkColumn(s, t);
        // This picks "Theft <topic>" by typing "T", ticks the topic's box, then closes the form,
        // which stores the sheet.
        const auto choose = [&](QDialog& form, QPushButton* close) {
            auto* combo = child<TLcComboBox>(&form, comboName);
            pick(combo, "T");
            QCOMPARE(combo->currentText(), "Theft " + QString::number(topic));
            clickCheck(child<QAbstractButton>(&form, checkName));
            click(close);
        };
        QString seen;
        // On the second opening this records what the combo shows and requires that the box is
        // still ticked.
        const auto look = [&](QDialog& form, QPushButton* close) {
            seen = child<TLcComboBox>(&form, comboName)->currentText();
            QVERIFY(child<QAbstractButton>(&form, checkName)->isChecked());
            click(close);
        };
        d.contact = [&](TBusiness_ContactForm& c) { choose(c, c.btnClose); };
        d.screening = [&](TBusiness_ScreeningForm& c) { choose(c, c.btnClose); };
        click(contact ? page->btnAddBusContact : page->btnAddBusScreening);
        const QString table = contact ? "WMB_BUS_CONTACT_SHEET" : "WMB_BUS_SCREENING_SHEET";
        // A stored pick must be the fixture's Theft key with the box set to 1. For screening topic
        // 9 the key is 5192.
        QCOMPARE(f.count(QString("SELECT COUNT(*) FROM %1 WHERE %2 = :K AND %3 = 1")
                             .arg(table, idColumn(s, t), checkColumn(s, t)),
                         {{"K", BusinessFixture::theft(s, topic)}}),
                 1);
        // The scripts are replaced before the reopening, so the same form class now reads back
        // instead of choosing.
        d.contact = [&](TBusiness_ContactForm& c) { look(c, c.btnClose); };
        d.screening = [&](TBusiness_ScreeningForm& c) { look(c, c.btnClose); };
        doubleClickRow(contact ? page->gridWMB_BusinessContactSheet : page->gridBusinessScreening, 0);
        QCOMPARE(seen, "Theft " + QString::number(topic));
        // Two forms opened: the new sheet, then the stored one reopened from its grid row.
        QCOMPARE(d.opened.size(), 2);
        QVERIFY(ui.errors.isEmpty());
    }

    // "Edit List" of list 2 (both sheets): the editor's caption, width, hidden
    // key and 400-pixel name column; a name added there shows in the combo
    // and the earlier pick stays.
    void editListTwo_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::newRow("contact") << int(Sheet::Contact);
        QTest::newRow("screening") << int(Sheet::Screening);
    }
    void editListTwo()
    {
        QFETCH(int, sheet);
        const Sheet s = Sheet(sheet);
        // Topic 2, the one whose editor must be titled "Group Names".
        const Topic& t = kTopics[1];
        const bool contact = s == Sheet::Contact;
        RecordingUi ui;
        BusinessFixture f;
        // The sheet is stored beforehand with "Theft 2" picked in list 2, so the test can show
        // that editing the list keeps that pick.
        if (contact)
            f.addSheet("WMB_BUS_CONTACT_SHEET", "WMB_BUS_CONTACT_ID", "GEN_WMB_BUS_CONTACT_ID", "REC2_GROUP_ID",
                       BusinessFixture::theft(s, 2));
        else
            f.addSheet("WMB_BUS_SCREENING_SHEET", "WMB_BUS_SCREENING_ID", "GEN_WMB_BUS_SCREENING_ID", "SCR2_GROUP_ID",
                       BusinessFixture::theft(s, 2));
        TBusinessPage* page = f.showPage(contact ? "Business Contact" : "Business Screening");
        Dialogs d;
        QStringList items;
        QString chosen;
        int newKey = 0;
        // The editor inserts a row, opens its cell, types a name and commits it; afterwards the
        // new key is read back by that name.
        d.editor = [&](TGenericListForm& e) {
            screenshot(&e, "business_list_editor");
            QCOMPARE(e.windowTitle(), QString("Group Names"));
            QCOMPARE(e.width(), 450);
            DatasetModel* model = e.IB_Grid1->datasetModel();
            QCOMPARE(model->columnCount(), 1);
            QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Group Name"));
            QCOMPARE(e.IB_Grid1->columnWidth(0), 400);
            click(e.IB_UpdateBar1->button(DbUpdateBar::Insert));
            // The query's current row after Insert, so the click hits the inserted row wherever
            // the grid put it.
            const int row = e.IB_Query1->row();
            QTest::mouseClick(e.IB_Grid1->viewport(), Qt::LeftButton, {}, cellRect(e.IB_Grid1, row).center());
            QCOMPARE(e.IB_Grid1->currentIndex().row(), row);
            // F2 is the item views' edit key. It opens a line edit inside the grid, which
            // findChild then finds.
            QTest::keyClick(e.IB_Grid1, Qt::Key_F2);
            auto* editor = e.IB_Grid1->findChild<QLineEdit*>();
            QVERIFY(editor);
            QTest::keyClicks(editor, "Lions Club");
            QTest::keyClick(editor, Qt::Key_Return);
            click(e.BitBtn1);
            newKey = f.scalar(QString("SELECT %1 FROM %2 WHERE %3 = 'Lions Club'")
                                  .arg(idColumn(s, t), listTable(s, t), nameColumn(s, t)))
                         .toInt();
        };
        const auto script = [&](QDialog& form, QPushButton* close) {
            auto* combo = child<TLcComboBox>(&form, "cb" + idColumn(s, t));
            QCOMPARE(combo->currentText(), QString("Theft 2"));
            // The list is read after the editor has closed, so it shows the combo as refilled
            // after the edit.
            click(child<QPushButton>(&form, "btn" + stem(s, t) + "_EditList"));
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            chosen = combo->currentText();
            click(close);
        };
        d.contact = [&](TBusiness_ContactForm& c) { script(c, c.btnClose); };
        d.screening = [&](TBusiness_ScreeningForm& c) { script(c, c.btnClose); };
        doubleClickRow(contact ? page->gridWMB_BusinessContactSheet : page->gridBusinessScreening, 0);
        // The new name shows among the old ones, ordered by name.
        QCOMPARE(items, QStringList({"Burglary 2", "Lions Club", "N/A", "Theft 2"}));
        QCOMPARE(chosen, QString("Theft 2"));
        // The list's key from the generator that keys every topic list.
        QCOMPARE(newKey, f.scalar("SELECT GEN_ID(GEN_WMB_BUS_CONTACT_ID, 0) FROM RDB$DATABASE").toInt());
        QVERIFY(ui.errors.isEmpty());
    }

    // A contact added from the page belongs to the sheet current in the upper
    // grid; the screening form adds one to its own sheet; "Cancel, Do NOT
    // Save" keeps nothing; a new screening sheet shows in the grid.
    void screeningContacts()
    {
        RecordingUi ui;
        BusinessFixture f;
        // Two screening sheets. The contacts are added to the second, and the first is used by the
        // screening form's own button.
        const int first = f.addSheet("WMB_BUS_SCREENING_SHEET", "WMB_BUS_SCREENING_ID", "GEN_WMB_BUS_SCREENING_ID",
                                     "STUDY_ID", "S-1");
        const int second = f.addSheet("WMB_BUS_SCREENING_SHEET", "WMB_BUS_SCREENING_ID", "GEN_WMB_BUS_SCREENING_ID",
                                      "STUDY_ID", "S-2");
        TBusinessPage* page = f.showPage("Business Screening");
        QCOMPARE(page->gridBusinessScreening->model()->rowCount(), 2);
        Dialogs d;
        // Nothing opens on the empty contacts grid.
        doubleClickEmpty(page->gridContacts);
        QVERIFY(d.opened.isEmpty());

        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        // The reason controls start disabled. The script types a study id, ticks "not available"
        // and presses Return, which the form's default button takes.
        d.screeningContact = [&](TAddScreeningContactForm& c) {
            screenshot(&c, "screening_contact");
            QCOMPARE(c.windowTitle(), QString("Add/Edit Screening Contact"));
            QVERIFY(!child(&c, "cbReason")->isEnabled());
            QVERIFY(!child(&c, "btnReasonEditList")->isEnabled());
            typeInto(child(&c, "edStudyID"), "ST-9");
            clickCheck(child<QAbstractButton>(&c, "chkNotAvailable"));
            QTest::keyClick(child(&c, "edStudyID"), Qt::Key_Return); // the default button: Exit
        };
        // Selecting the second sheet in the upper grid is what decides which sheet the page's
        // "Add" attaches the contact to.
        clickRow(page->gridBusinessScreening, 1);
        QCOMPARE(page->qWMB_BusinessScreening->asInt("WMB_BUS_SCREENING_ID"), second);
        click(page->btnAddScreeningContact);
        // Stored under the second sheet with only "not available" ticked and the interest key left
        // at 0.
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_SCREENING_CONTACTS WHERE SCREENING_SHEET_ID = :S"
                         " AND STUDY_ID = 'ST-9' AND SCR_CONT2_NOTAVAIL_CK = 1 AND SCR_CONT1_INTRSTED_CK = 0"
                         " AND SCR_CONT3_NOINTRST_CK = 0 AND SCR_CONT1_INTRSTED_ID = 0 AND CONTACT_DATE >= :B",
                         {{"S", second}, {"B", before}}),
                 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_SCREENING_CONTACTS"), 1);
        // The contacts grid follows the upper grid's current row: one contact under the second
        // sheet and none under the first.
        QCOMPARE(page->gridContacts->model()->rowCount(), 1);
        clickRow(page->gridBusinessScreening, 0);
        QCOMPARE(page->gridContacts->model()->rowCount(), 0);

        // Escape gives the typing up, a second one drops the new contact.
        d.screeningContact = [&](TAddScreeningContactForm& c) {
            // The first Escape drops only the typing and the form stays open. The second closes
            // the form, and the count shows that no contact was kept.
            typeInto(child(&c, "edStudyID"), "dropped");
            QTest::keyClick(child(&c, "edStudyID"), Qt::Key_Escape);
            QVERIFY(c.isVisible());
            QTest::keyClick(child(&c, "edStudyID"), Qt::Key_Escape);
        };
        click(page->btnAddScreeningContact);
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_SCREENING_CONTACTS"), 1);

        // The screening form's own button adds to the form's sheet.
        d.screeningContact = [&](TAddScreeningContactForm& c) {
            clickCheck(child<QAbstractButton>(&c, "chkInterested"));
            click(c.btnExit);
        };
        // -1 makes the comparison fail if the screening script never ran.
        int contactsShown = -1;
        d.screening = [&](TBusiness_ScreeningForm& s) {
            screenshot(&s, "business_screening_form");
            QCOMPARE(s.windowTitle(), QString("Business_ScreeningForm"));
            // The form's inner page 1 is put in front before its add button is pressed.
            s.PageControl2->setCurrentIndex(1);
            click(s.btnAddScreeningContact);
            // Read after the add, so this grid count includes the contact just stored under this
            // sheet.
            contactsShown = s.gridContacts->model()->rowCount();
            click(s.btnClose);
        };
        doubleClickRow(page->gridBusinessScreening, 0);
        QCOMPARE(contactsShown, 1);
        // The contact belongs to the first sheet, the one the form was opened on, not to the
        // page's current row.
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_SCREENING_CONTACTS WHERE SCREENING_SHEET_ID = :S"
                         " AND SCR_CONT1_INTRSTED_CK = 1",
                         {{"S", first}}),
                 1);

        // A new screening sheet closed at once: one more row, dated now.
        d.screening = [&](TBusiness_ScreeningForm& s) { click(s.btnClose); };
        // A third sheet appears in the grid after the form closes.
        click(page->btnAddBusScreening);
        QCOMPARE(page->gridBusinessScreening->model()->rowCount(), 3);
        QString zeros;
        for (const QString& c : topicColumns(Sheet::Screening))
            zeros += " AND " + c + " = 0";
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_SCREENING_SHEET WHERE PROPERTY_ID = :P AND STUDY_ID = ''"
                         " AND SCREENING_DATE >= :B" + zeros,
                         {{"P", f.prop}, {"B", before}}),
                 1);
        QVERIFY(ui.errors.isEmpty());
    }

    // A call tracking sheet: date and name typed are stored; the questions
    // are disabled. Edited by another attachment meanwhile: the layer's
    // message, the typing kept and the form open until it can be saved.
    void trackingSheet()
    {
        RecordingUi ui;
        BusinessFixture f;
        TBusinessPage* page = f.showPage("Call Tracking");
        Dialogs d;
        // No form opens from an empty tracking grid.
        doubleClickEmpty(page->gridWMB_CallTracking);
        QVERIFY(d.opened.isEmpty());
        d.tracking = [&](TBusiness_TrackingSheetForm& t) {
            screenshot(&t, "business_tracking_sheet");
            QCOMPARE(t.windowTitle(), QString("Business Tracking Sheet Form"));
            QVERIFY(!child(&t, "PageControl1")->isEnabled());
            // A new sheet starts on today's date, formatted as the form shows it.
            QCOMPARE(t.edContactDate->text(), QDate::currentDate().toString("MM/dd/yyyy"));
            QLineEdit* date = t.edContactDate;
            date->setFocus();
            // Everything is selected, so the typed date replaces the default instead of being
            // added to it.
            date->selectAll();
            QTest::keyClicks(date, "03/04/2026");
            typeInto(t.edContactName, "Pat Lowe");
            click(t.btnClose);
        };
        click(page->btnAddEditCallTrackingSheets);
        // The cast compares only the day, so the time part of the stored value does not matter.
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_CALL_TRACKING_SHEET WHERE PROPERTY_ID = :P AND CONTACT_NAME ="
                         " 'Pat Lowe' AND CAST(CONTACT_DATE AS DATE) = '2026-03-04'",
                         {{"P", f.prop}}),
                 1);
        QCOMPARE(page->gridWMB_CallTracking->model()->rowCount(), 1);
        // The key of the stored sheet, which the other connection's updates aim at.
        const int id = page->qWMB_CallTracking->asInt("WMB_CALL_TRACKING_ID");

        bool openAfterConflict = false;
        QString kept;
        d.tracking = [&](TBusiness_TrackingSheetForm& t) {
            // End moves the cursor behind "Pat Lowe", so the typing appends and the box reads "Pat
            // Lowe Jr".
            QTest::keyClick(t.edContactName, Qt::Key_End);
            typeInto(t.edContactName, " Jr");
            // A second connection changes the same row while the form holds it. Exactly one row
            // must be affected for the conflict to exist.
            QCOMPARE(f.otherExec("UPDATE WMB_CALL_TRACKING_SHEET SET CONTACT_NAME = 'Theirs'"
                                 " WHERE WMB_CALL_TRACKING_ID = :I",
                                 {{"I", id}}),
                     1);
            // Close asks, with the reason, whether to discard; No stays.
            closeAsksAndNoStays(ui, t.btnClose, &t, "changed by another user");
            openAfterConflict = t.isVisible();
            kept = t.edContactName->text();
            // Their change undone: now "Close" saves what was typed.
            f.otherExec("UPDATE WMB_CALL_TRACKING_SHEET SET CONTACT_NAME = 'Pat Lowe' WHERE WMB_CALL_TRACKING_ID = :I",
                        {{"I", id}});
            click(t.btnClose);
        };
        doubleClickRow(page->gridWMB_CallTracking, 0);
        QVERIFY(openAfterConflict);
        QCOMPARE(kept, QString("Pat Lowe Jr"));
        // The typing reached both the database and the page's dataset.
        QCOMPARE(f.scalar("SELECT CONTACT_NAME FROM WMB_CALL_TRACKING_SHEET WHERE WMB_CALL_TRACKING_ID = :I",
                          {{"I", id}})
                     .toString(),
                 QString("Pat Lowe Jr"));
        QCOMPARE(page->qWMB_CallTracking->asString("CONTACT_NAME"), QString("Pat Lowe Jr"));
    }

    // A topic list missing from the database: its fill reports the server's
    // error once, the other lists fill and the sheet still saves.
    void missingListReported()
    {
        RecordingUi ui;
        BusinessFixture f;
        // Topic 4's list table is dropped before the screen opens, so filling that one combo
        // fails.
        f.exec("DROP TABLE WMB_REC4_OTHREF");
        TBusinessPage* page = f.showPage("Business Contact");
        Dialogs d;
        d.contact = [&](TBusiness_ContactForm& c) {
            // The error is already recorded when the form first shows, which means it came from
            // filling the lists, and it came only once.
            QCOMPARE(ui.errors.size(), 1);
            QVERIFY2(ui.errors[0].contains("WMB_REC4_OTHREF"), qPrintable(ui.errors[0]));
            // The broken list stays empty while another list fills normally with its three
            // entries.
            QCOMPARE(c.topics->combo(4)->count(), 0);
            QCOMPARE(c.topics->combo(8)->count(), 3);
            // "B" picks "Burglary 1", whose key is one below Theft 1's: 5000 + 10 + 2 - 1 = 5011.
            pick(c.topics->combo(1), "B");
            click(c.btnClose);
        };
        click(page->btnAddBusContact);
        QCOMPARE(f.count("SELECT COUNT(*) FROM WMB_BUS_CONTACT_SHEET WHERE REC1_CRIME_ID = :K",
                         {{"K", BusinessFixture::theft(Sheet::Contact, 1) - 1}}),
                 1);
    }

    // "Business Info": the business's name, address and type shown read-only,
    // the actionless buttons disabled; F1 in the address line appends the
    // street picked in the street list, without a blank, and saves the address.
    void businessInfo()
    {
        RecordingUi ui;
        BusinessFixture f;
        // The first address line ends in a blank, so the appended street needs no separator.
        f.addAddress(f.prop, "100 ", "Lakeside");
        // A street list in the fixture's directory, which the street dialog is expected to offer.
        QFile streets(f.dir.filePath("Streets.txt"));
        QVERIFY(streets.open(QIODevice::WriteOnly));
        streets.write("MAIN ST\nOAK AVE\n");
        streets.close();
        TBusinessPage* page = f.showPage("Business Info");
        screenshot(PropertyFrm, "business_info");
        QCOMPARE(child<QLineEdit>(page, "edBusName")->text(), QString("Harbor Deli"));
        QCOMPARE(child<QLineEdit>(page, "edBusCity")->text(), QString("Lakeside"));
        QCOMPARE(child<QComboBox>(page, "lucBusType")->currentText(), QString("AA Apartments"));
        // Controls with no action must be disabled.
        for (const char* name : {"btnEditBusName", "btnEditBusAddress", "btnEditBusType", "chk24Hour", "chkDowntown"})
            QVERIFY2(!child(page, name)->isEnabled(), name);
        // Typing changes nothing.
        typeInto(child(page, "edBusName"), "X");
        // The typed "X" did not reach the property's name.
        QCOMPARE(f.dm->qProperty->asString("PROPERTY_NAME"), QString("Harbor Deli"));

        Dialogs d;
        d.streets = [&](TStreetNameDlg& s) {
            // Typing "OA" moves the choice to "OAK AVE", the first street that starts with those
            // letters.
            QTest::keyClicks(&s, "OA");
            QCOMPARE(s.chosenStreet(), QString("OAK AVE"));
            click(s.btnOK);
        };
        QWidget* line = page->edBusAddress1;
        line->setFocus();
        // F1 in the address line opens the street dialog modally.
        QTest::keyClick(line, Qt::Key_F1);
        QCOMPARE(d.opened, QStringList{"StreetNameDlg"});
        // "100 " followed by "OAK AVE" gives "100 OAK AVE", with no blank added between them.
        QCOMPARE(f.dm->qPropAddr->asString("PROP_ADDRESS1"), QString("100 OAK AVE"));
        QCOMPARE(page->edBusAddress1->text(), QString("100 OAK AVE"));
        // Saved: the page has no bar of its own to save it with.
        QVERIFY(!f.dm->qPropAddr->isEditing());
        QCOMPARE(f.scalar("SELECT PROP_ADDRESS1 FROM PROP_ADDRESS WHERE PROPERTY_ID = :P", {{"P", f.prop}}).toString(),
                 QString("100 OAK AVE"));
        QVERIFY(ui.errors.isEmpty());
    }

    // The page in the property screen at the main window's least size and
    // each form on a 1024x768 screen: every control in sight, no text cut.
    void screensFit()
    {
        RecordingUi ui;
        BusinessFixture f;
        // The main window is brought to 1020x750 before the property screen opens inside it.
        f.window->resize(1020, 750);
        TBusinessPage* page = f.showPage("Business Info");
        PropertyFrm->showMaximized();
        QCoreApplication::processEvents();
        QStringList problems = screenfit::controlsOutsideOnEveryPage(page) + screenfit::truncatedTexts(page);
        // Each form is shown, its problems are collected, and it is hidden rather than closed. It
        // is destroyed as its block ends.
        const auto check = [&](QDialog& d) {
            showModal(d);
            problems << screenfit::controlsOutsideOnEveryPage(&d) << screenfit::windowOutsideScreen(&d)
                     << screenfit::truncatedTexts(&d);
            d.hide();
        };
        {
            // Each form is built directly and put on a new record, so it is measured in the state
            // the page's "Add" opens it in.
            TBusiness_ContactForm c;
            c.NewContactSheet();
            check(c);
        }
        {
            TBusiness_ScreeningForm c;
            c.NewScreeningSheet();
            check(c);
        }
        {
            TAddScreeningContactForm c;
            c.NewContact(1);
            check(c);
        }
        {
            TBusiness_TrackingSheetForm c;
            c.NewTrackingSheet();
            check(c);
        }
        // All the problems from the page and the four forms are reported together in one failure.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The list editors behind "Edit List" at their own widths (350 pixels for the
    // crime list, 450 for the others): the bars' buttons side by side without
    // overlapping or cutting a caption, everything inside the window.
    void listEditorsFit_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("width");
        // The editor's expected width for each topic, from the comment above: 350 for list 1 and
        // 450 for list 2.
        QTest::newRow("crime list") << 1 << 350;
        QTest::newRow("group list") << 2 << 450;
    }
    void listEditorsFit()
    {
        QFETCH(int, topic);
        QFETCH(int, width);
        RecordingUi ui;
        BusinessFixture f;
        f.window->resize(1020, 750);
        f.showPage("Business Contact");
        const Topic& t = kTopics[topic - 1];
        Dialogs d;
        QStringList problems;
        d.editor = [&](TGenericListForm& e) {
            screenshot(&e, "business_list_editor_" + QString::number(width));
            QCOMPARE(e.width(), width);
            // Crowded bar buttons, controls outside the window and a window off the screen all add
            // to one report.
            problems << screenfit::buttonsCrowded(&e) << screenfit::controlsOutside(&e)
                     << screenfit::windowOutsideScreen(&e);
            for (DbUpdateBar::Button b : {DbUpdateBar::Post, DbUpdateBar::Cancel, DbUpdateBar::Refresh})
                QVERIFY(e.IB_UpdateBar1->button(b)->isVisible());
            // The bars still work where they stand: a new row, saved.
            // After "+" the new row's cell is open for typing.
            click(e.IB_UpdateBar1->button(DbUpdateBar::Insert));
            // This waits and retries until focus lands on a line edit inside the grid, because the
            // cell may open only after queued events have run.
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())
                        && e.IB_Grid1->isAncestorOf(QApplication::focusWidget()));
            // The keys go to whatever line edit has focus, so the name is typed into the opened
            // cell of the new row.
            QTest::keyClicks(QApplication::focusWidget(), "Vandalism");
            click(e.IB_UpdateBar1->button(DbUpdateBar::Post));
            click(e.BitBtn1);
        };
        d.contact = [&](TBusiness_ContactForm& c) {
            click(child<QPushButton>(&c, "btn" + stem(Sheet::Contact, t) + "_EditList"));
            click(c.btnClose);
        };
        // The press is found by name on the property screen. The contact script opens the editor
        // and closes the form after it.
        click(PropertyFrm->findChild<QPushButton*>("btnAddBusContact"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // The name typed in the editor was saved to the topic's list table.
        QCOMPARE(f.count(QString("SELECT COUNT(*) FROM %1 WHERE %2 = 'Vandalism'")
                             .arg(listTable(Sheet::Contact, t), nameColumn(Sheet::Contact, t))),
                 1);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestBusiness)
#include "tst_business.moc"
