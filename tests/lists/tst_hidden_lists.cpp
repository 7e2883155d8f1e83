// The hidden lists of all documents and of all contacts, and the custom reports
// screen, driven by clicks and typing.
#include "Connection.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TCustomReportsFrm.h"
#include "TNewListOfAllContactsFrm.h"
#include "TNewListOfDocumentsFrm.h"
#include "WmTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace listkit;

namespace {

// One database shared by every test of the class: two properties in different areas, beats and
// types; one inspection and one violation; five document rows; and three agencies. Tests that
// change rows restore them.
struct HiddenFixture : PropertyFixture {
    // Holds the document files the rows point at; gone.pdf is never written, so its row points at
    // a missing file.
    QTemporaryDir files;
    // Property ids by name, used as document keys.
    QMap<QString, int> props;
    // GROUP_ID of each agency by name, used to check contact edits.
    QMap<QString, int> agencies;

    HiddenFixture()
    {
        addLookups();
        // A second property type so Birch Court differs in type from Alder Row.
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        // A beat of area 901 with no properties, used to produce an empty list.
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        props["Alder Row"] = insertProperty("Alder Row", 901, 911, 921);
        props["Birch Court"] = insertProperty("Birch Court", 902, 913, 922);
        const int inspection = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CPTED_INSPECS_ID"));
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE)"
             " VALUES (:I, :P, 'Annual', 0, '2024-01-01')",
             {{"I", inspection}, {"P", props["Alder Row"]}});
        const int violation = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_VIOLATION_ID"));
        exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID) VALUES (:V, :P)",
             {{"V", violation}, {"P", props["Birch Court"]}});
        // lease.pdf carries a PDF header; run.pdf is a shell script with a .pdf name, which the
        // opening test expects to be refused as a program.
        write("lease.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
        write("run.pdf", "#!/bin/sh\necho hello\n");
        write("plan.txt", "Site plan\n");
        // Source 2 is listed as "Property", 1 as "CPTED" and 6 as "Violation"; dates fall from May
        // to January so newest-first order gives kEvery, and the orphan's key matches no property
        // so it is never listed.
        addDocument(2, props["Alder Row"], "O'Brien lease", "lease.pdf", "2024-05-01");
        addDocument(1, inspection, "Inspection photos", "gone.pdf", "2024-04-01");
        addDocument(6, violation, "Violation notice", "run.pdf", "2024-03-01");
        addDocument(2, props["Birch Court"], "Site plan", "plan.txt", "2024-02-01");
        addDocument(2, 99999, "Orphan", "plan.txt", "2024-01-01"); // its property is gone
        // Three agencies, so the contacts list counts 3.
        for (const char* a : {"Liberty PD", "Maple Police", "Tiny Sheriff"}) {
            const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_GROUP_NAMES_ID"));
            exec("INSERT INTO GROUP_NAMES (GROUP_ID, GROUP_NAME, GROUP_CITY) VALUES (:I, :N, 'Town')",
                 {{"I", id}, {"N", a}});
            agencies[a] = id;
        }
        // The lambda captures this, so the destructor must clear the provider before the fixture
        // is gone.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~HiddenFixture()
    {
        // Deletes whichever screens are still open; each pointer may already be null.
        delete NewListOfDocumentsFrm;
        delete NewListOfAllContactsFrm;
        delete CustomReportsFrm;
        TListScreen::userAreaProvider() = {};
    }
    int insertProperty(const QString& name, int area, int beat, int type)
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
        exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
             " VALUES (:I, :N, :A, :B, :T, 931)",
             {{"I", id}, {"N", name}, {"A", area}, {"B", beat}, {"T", type}});
        return id;
    }
    void write(const QString& name, const QByteArray& data)
    {
        QFile f(files.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    void addDocument(int source, int key, const QString& title, const QString& file, const QString& date)
    {
        exec("INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, INSPECTION_ID, DOCUMENT_PATH,"
             " DOCUMENT_TITLE, DOCUMENT_BY, DOCUMENT_DATE, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY)"
             " VALUES (GEN_ID(GEN_CPTED_DOCUMENT_PATHS_ID, 1), :I, :P, :T, 'Pat', :D, :S, :K)",
             {{"I", source == 1 ? key : 0}, {"P", files.filePath(file)}, {"T", title}, {"D", date},
              {"S", source}, {"K", key}});
    }
    // Reads through a separate connection to the same database, so it sees only what the screen
    // has posted; contactsEditInPlace uses this to tell when a grid edit is saved.
    QVariant otherScalar(const QString& sql, const QVariantMap& params = {})
    {
        Connection other(QStringLiteral("other"));
        other.location = dm->dbMain->location;
        const QVariant v = Dataset::scalar(other, sql, params);
        other.disconnect();
        return v;
    }
};

// Titles in dataset row order, so comparisons check order as well as content.
QStringList titles(TListScreen* s)
{
    QStringList out;
    const Dataset* d = s->listDataset();
    for (int r = 0; r < d->recordCount(); ++r)
        out << d->rowValue(r, "DOCUMENT_TITLE").toString();
    return out;
}

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// With WM_SCREENSHOT_DIR set, the window is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// The four listed documents, newest first, without the orphan.
const QStringList kEvery = {"O'Brien lease", "Inspection photos", "Violation notice", "Site plan"};

} // namespace

class TestHiddenLists : public QObject {
    Q_OBJECT
    std::unique_ptr<HiddenFixture> fixture;

private slots:
    // Built once for the class; init resets the user area because documentsOneAreaUser changes it.
    void initTestCase() { fixture = std::make_unique<HiddenFixture>(); }
    void init() { fixture->setUserArea(1); }
    void cleanup()
    {
        // Each test opens a fresh screen, so any left open is deleted and the deferred deletes are
        // processed.
        delete NewListOfDocumentsFrm;
        delete NewListOfAllContactsFrm;
        delete CustomReportsFrm;
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    // ---------------- documents ----------------

    void documentsOpen()
    {
        RecordingUi ui;
        TNewListOfDocumentsFrm* s = TNewListOfDocumentsFrm::ShowList();
        QCOMPARE(s->windowTitle(), QString("List Of All Documents"));
        // Newest first; the document whose property is gone is not listed.
        QCOMPARE(titles(s), kEvery);
        // The count field shows the four listed rows, not the five stored.
        QCOMPARE(text(s, "edNumPropsListed"), QString("4"));
        const Dataset* d = s->listDataset();
        QCOMPARE(d->rowValue(0, "DOCUMENT_TYPE").toString(), QString("Property"));
        QCOMPARE(d->rowValue(0, "PROPNAME").toString(), QString("Alder Row"));
        QCOMPARE(d->rowValue(1, "DOCUMENT_TYPE").toString(), QString("CPTED"));
        QCOMPARE(d->rowValue(1, "PROPNAME").toString(), QString("Alder Row"));
        QCOMPARE(d->rowValue(2, "DOCUMENT_TYPE").toString(), QString("Violation"));
        QCOMPARE(d->rowValue(2, "PROPNAME").toString(), QString("Birch Court"));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Documents are Displayed Below  "));
        QCOMPARE(btn(s, "BitBtn7")->text(), QString("&Copy"));
        QCOMPARE(btn(s, "BitBtn6")->text(), QString("Show All"));
        // The window must fit 1020x750, and no control may lie outside it.
        QVERIFY(s->width() <= 1020 && s->height() <= 750);
        const QStringList cut = screenfit::controlsOutside(s);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        screenshot(s, "documents_list");
        // Print and Excel are bound to nothing.
        click(btn(s, "BitBtn11"));
        click(btn(s, "BitBtn1"));
        QVERIFY(ui.opened.isEmpty());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // None ticked lists every kind, as all three do.
    void documentKinds_data()
    {
        QTest::addColumn<QStringList>("untick");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("all ticked") << QStringList() << kEvery;
        // With all three boxes cleared the filter is dropped and all four are listed again.
        QTest::newRow("none ticked") << QStringList{"ckProperty", "ckCpted", "ckViolations"} << kEvery;
        QTest::newRow("property") << QStringList{"ckCpted", "ckViolations"}
                                  << QStringList{"O'Brien lease", "Site plan"};
        QTest::newRow("cpted") << QStringList{"ckProperty", "ckViolations"} << QStringList{"Inspection photos"};
        QTest::newRow("violation") << QStringList{"ckProperty", "ckCpted"} << QStringList{"Violation notice"};
        QTest::newRow("property and violation") << QStringList{"ckCpted"}
                                                << QStringList{"O'Brien lease", "Violation notice", "Site plan"};
    }
    void documentKinds()
    {
        QFETCH(QStringList, untick);
        QFETCH(QStringList, listed);
        RecordingUi ui;
        TNewListOfDocumentsFrm* s = TNewListOfDocumentsFrm::ShowList();
        for (const QString& name : untick)
            click(s->findChild<QCheckBox*>(name));
        QCOMPARE(titles(s), listed);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(listed.size()));
        // The kinds are no selection and "Show ALL Documents" keeps them.
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Documents are Displayed Below  "));
        // Show ALL Documents keeps the kind boxes as they are, so the same titles stay.
        click(btn(s, "btnShowAll"));
        QCOMPARE(titles(s), listed);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // Searches are bound: a quote finds its title; the path search; "&Copy"
    // restores the path placeholder; the combos filter by the property.
    void documentSearches()
    {
        RecordingUi ui;
        TNewListOfDocumentsFrm* s = TNewListOfDocumentsFrm::ShowList();
        showActive(s);
        typeSearch(s, "edSearchDocTitle", "o'brien");
        // Typing alone does not filter; BitBtn3 applies the title search, and matching ignores
        // case.
        QCOMPARE(titles(s), kEvery); // nothing until a refresh
        click(btn(s, "BitBtn3"));
        QCOMPARE(titles(s), QStringList({"O'Brien lease"}));
        // Text holding SQL syntax is matched as a literal title: no rows match and the table keeps
        // its five rows.
        typeSearch(s, "edSearchDocTitle", "'); DELETE FROM CPTED_DOCUMENT_PATHS; --");
        click(btn(s, "BitBtn3"));
        QCOMPARE(titles(s), QStringList());
        QCOMPARE(fixture->count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS"), 5);
        click(btn(s, "BitBtn6"));
        QCOMPARE(s->searchEdit("edSearchDocTitle")->text(), QString("All Document Titles"));
        QCOMPARE(titles(s), kEvery);
        // The path search also ignores case: "RUN.p" matches only run.pdf.
        typeSearch(s, "edSearchDocPath", "RUN.p");
        click(btn(s, "BitBtn2"));
        QCOMPARE(titles(s), QStringList({"Violation notice"}));
        click(btn(s, "BitBtn7"));
        QCOMPARE(s->searchEdit("edSearchDocPath")->text(), QString("All Document Paths"));
        QCOMPARE(titles(s), kEvery);
        // BitBtn5 empties the path field, and searching with an empty path lists everything.
        click(btn(s, "BitBtn5"));
        QCOMPARE(s->searchEdit("edSearchDocPath")->text(), QString());
        click(btn(s, "BitBtn2"));
        QCOMPARE(titles(s), kEvery);

        // Combos filter at once, with no refresh; Birch Court's two documents remain, and the
        // label switches to the selected wording.
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        QCOMPARE(titles(s), QStringList({"Violation notice", "Site plan"}));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  Only the Selected Documents are Displayed Below "));
        chooseWithKeys(cx(s, "cxType"), "AA Apartments");
        QCOMPARE(titles(s), QStringList());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // A user of one area sees every area; choosing one is no selection for them.
    void documentsOneAreaUser()
    {
        RecordingUi ui;
        HiddenFixture& f = *fixture;
        // Area 901 is set as the user's area, yet the area combo still offers every area plus "All
        // Areas".
        f.setUserArea(901);
        TNewListOfDocumentsFrm* s = TNewListOfDocumentsFrm::ShowList();
        QCOMPARE(cx(s, "cxArea")->count(), f.count("SELECT COUNT(*) FROM AREA") + 1);
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        // For this user, choosing an area filters the list but leaves the "ALL" label; only the
        // beat choice counts as a selection.
        QCOMPARE(titles(s), QStringList({"O'Brien lease", "Inspection photos"}));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Documents are Displayed Below  "));
        chooseWithKeys(cx(s, "cxBeat"), "AA South 1");
        QCOMPARE(titles(s), QStringList({"O'Brien lease", "Inspection photos"}));
        QCOMPARE(text(s, "edNumPropsListed"), QString("2"));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  Only the Selected Documents are Displayed Below "));
        // Beat 912 has no properties, so nothing is listed and the count reads 0.
        chooseWithKeys(cx(s, "cxBeat"), "AA South 2"); // a beat of the area without properties
        QCOMPARE(titles(s), QStringList());
        QCOMPARE(text(s, "edNumPropsListed"), QString("0"));
        // A new area offers every beat again, standing on all.
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        QCOMPARE(cx(s, "cxBeat")->currentText(), QString("All Beats"));
        QCOMPARE(items(cx(s, "cxBeat")).size(), f.count("SELECT COUNT(*) FROM BEAT") + 1);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // "Show ALL Documents" resets everything and reads the list once.
    void documentsShowAllOnce()
    {
        RecordingUi ui;
        TNewListOfDocumentsFrm* s = TNewListOfDocumentsFrm::ShowList();
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        chooseWithKeys(cx(s, "cxType"), "AA Apartments");
        chooseWithKeys(cx(s, "cxActivity"), "AA Active");
        typeSearch(s, "edSearchDocTitle", "lease");
        typeSearch(s, "edSearchDocPath", "lease");
        click(btn(s, "BitBtn3"));
        QCOMPARE(titles(s), QStringList({"O'Brien lease"}));
        int opened = 0;
        // Counts moves into Browse state, so re-reading the list more than once would be caught.
        connect(s->listDataset(), &Dataset::stateChanged, this, [&](Dataset::State st) {
            if (st == Dataset::Browse)
                ++opened;
        });
        click(btn(s, "btnShowAll"));
        QCOMPARE(opened, 1);
        QCOMPARE(cx(s, "cxArea")->currentText(), QString("All Areas"));
        QCOMPARE(cx(s, "cxType")->currentText(), QString("All Types"));
        QCOMPARE(cx(s, "cxActivity")->currentText(), QString("All Statuses"));
        QCOMPARE(s->searchEdit("edSearchDocTitle")->text(), QString("All Document Titles"));
        QCOMPARE(s->searchEdit("edSearchDocPath")->text(), QString("All Document Paths"));
        QCOMPARE(titles(s), kEvery);
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Documents are Displayed Below  "));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // Only a regular existing file that is no program goes to the desktop's handler.
    void documentOpening_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("message");
        QTest::newRow("document, button") << "O'Brien lease" << false << "";
        QTest::newRow("document, double-click") << "O'Brien lease" << true << "";
        QTest::newRow("moved away") << "Inspection photos" << false << "File name no longer exists.";
        QTest::newRow("script named .pdf") << "Violation notice" << true
                                           << "This file is a program or script and will not be opened.";
    }
    void documentOpening()
    {
        QFETCH(QString, title);
        QFETCH(bool, doubleClick);
        QFETCH(QString, message);
        RecordingUi ui;
        TNewListOfDocumentsFrm* s = TNewListOfDocumentsFrm::ShowList();
        showActive(s);
        DbGrid* g = s->grid();
        const int row = rowOf(s->listDataset(), "DOCUMENT_TITLE", title);
        const QRect r = cellRect(g, row, "DOCUMENT_TITLE");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(s->listDataset()->row(), row);
        if (doubleClick)
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        else
            click(s->BitBtn8);
        if (message.isEmpty()) {
            QCOMPARE(ui.opened.size(), 1);
            // Only the real PDF is handed on, as a local file URL, with no prompt.
            QCOMPARE(ui.opened[0].toLocalFile(), fixture->files.filePath("lease.pdf"));
            QVERIFY(ui.promptTexts().isEmpty());
        } else {
            QVERIFY(ui.opened.isEmpty());
            QCOMPARE(ui.promptTexts(), QStringList{message});
        }
        // The list must stay open and restored whatever the outcome.
        QVERIFY(s->isVisible() && !s->isMinimized());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // ---------------- contacts ----------------

    void contactsEditInPlace()
    {
        RecordingUi ui;
        HiddenFixture& f = *fixture;
        TNewListOfAllContactsFrm* s = TNewListOfAllContactsFrm::ShowFromMenu();
        // The screen sits inside a maximised MDI frame, and the welcome view is gone while it is
        // open.
        auto* frame = qobject_cast<QMdiSubWindow*>(s->parentWidget());
        QVERIFY(frame && frame->isMaximized());
        QVERIFY(!f.window->welcome);
        QCOMPARE(s->windowTitle(), QString("List Of All Contacts"));
        QCOMPARE(text(s, "edNumPropsListed"), QString("3"));
        // The contacts list fills neither area nor beat combo and hides the City and Activity
        // Status groups.
        QCOMPARE(cx(s, "cxArea")->count(), 0);
        QCOMPARE(cx(s, "cxBeat")->count(), 0);
        QVERIFY(!s->findChild<QGroupBox*>("City")->isVisibleTo(s));
        QVERIFY(!s->findChild<QGroupBox*>("Activity Status")->isVisibleTo(s));
        QVERIFY(s->findChild<QGroupBox*>("Country")->isVisibleTo(s));
        screenshot(s, "contacts_list");
        showActive(s);
        DbGrid* g = s->grid();
        Dataset* rows = s->listDataset();
        clickCell(g, rowOf(rows, "GROUP_NAME", "Liberty PD"), "GROUP_CITY");
        // F2 opens the cell editor; Ctrl+A selects its text so typing replaces "Town".
        QTest::keyClick(g, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "Albany");
        QTest::keyClick(editor, Qt::Key_Return);
        const QVariantMap liberty{{"G", f.agencies["Liberty PD"]}};
        // After Return the other connection still reads "Town"; the new city is seen there only
        // after moving to another row.
        QCOMPARE(f.otherScalar("SELECT GROUP_CITY FROM GROUP_NAMES WHERE GROUP_ID = :G", liberty).toString(),
                 QString("Town"));
        clickCell(g, rowOf(rows, "GROUP_NAME", "Tiny Sheriff"), "GROUP_CITY");
        QCOMPARE(f.otherScalar("SELECT GROUP_CITY FROM GROUP_NAMES WHERE GROUP_ID = :G", liberty).toString(),
                 QString("Albany"));
        // Print and Excel do nothing.
        click(btn(s, "BitBtn11"));
        click(btn(s, "BitBtn1"));
        QVERIFY(ui.opened.isEmpty());
        // Chosen again: the same window, maximised.
        frame->showNormal();
        QCOMPARE(TNewListOfAllContactsFrm::ShowFromMenu(), s);
        QVERIFY(frame->isMaximized());
        click(btn(s, "btnClose"));
        PropertyFixture::processDeletes();
        // Closing deletes the screen, clears the global pointer and brings the welcome view back.
        QVERIFY(!NewListOfAllContactsFrm);
        QVERIFY(f.window->welcome);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The fixture is shared, so the edited city is restored for later tests.
        f.exec("UPDATE GROUP_NAMES SET GROUP_CITY = 'Town'");
    }

    // The list of all contacts is a child window of the main window; its
    // "Close" takes the child window with it.
    void contactsChildWindow()
    {
        RecordingUi ui;
        HiddenFixture& f = *fixture;
        TNewListOfAllContactsFrm* s = TNewListOfAllContactsFrm::ShowFromMenu();
        // The screen's top-level window is the fixture's main window, not a separate one.
        QCOMPARE(s->window(), static_cast<QWidget*>(f.window.get()));
        QMdiArea* area = f.window->mdiArea();
        QCOMPARE(area->subWindowList().size(), 1);
        QMdiSubWindow* frame = area->subWindowList().first();
        QCOMPARE(frame->widget(), static_cast<QWidget*>(s));
        QVERIFY(frame->isMaximized());
        QCOMPARE(frame->windowTitle(), QString("List Of All Contacts"));
        QCOMPARE(area->activeSubWindow(), frame);
        click(btn(s, "btnClose"));
        PropertyFixture::processDeletes();
        QVERIFY(!NewListOfAllContactsFrm);
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(f.window->welcome);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // ---------------- custom reports ----------------

    void customReports()
    {
        RecordingUi ui;
        HiddenFixture& f = *fixture;
        TCustomReportsFrm* s = TCustomReportsFrm::launch();
        QCOMPARE(CustomReportsFrm, s);
        QVERIFY(s->isMaximized());
        QVERIFY(!f.window->welcome);
        QCOMPARE(s->windowTitle(), QString("CustomReportsFrm"));
        QCOMPARE(s->PageControl1->tabText(0), QString("View/Edit/Create a Custom Report"));
        QCOMPARE(s->PageControl1->tabText(1), QString("List of All Custom Reports"));
        QStringList available;
        for (int i = 0; i < s->AvailableList->count(); ++i)
            available << s->AvailableList->item(i)->text();
        // Eleven entries, the last an empty string.
        QCOMPARE(available, QStringList({"Property Name", "Property Street Address", "Property City/State/Zip",
                                         "Manager's Name", "Manager's Phone Number", "Next CPTED Renewal Date",
                                         "Most Recent CPTED Phase 1 Date", "Most Recent CPTED Phase 2 Start Date",
                                         "Most Recent CPTED Phase 3 Finish Date",
                                         "Most Recent Calls-for-Service Stats", ""}));
        QCOMPARE(s->SelectedList->count(), 0);
        // The combos in the database's order, every area for every user.
        const auto column = [&f](const char* sql) {
            QStringList out;
            Dataset q(f.dm->dbMain);
            q.setSqlText(sql);
            q.open();
            for (q.first(); !q.eof(); q.next())
                out << q.value(0).toString();
            return out;
        };
        // Each combo is its "All" entry followed by the table's rows in query order, whatever the
        // user's area.
        QCOMPARE(items(s->cxArea), QStringList("All Areas") + column("SELECT AREA_NAME FROM AREA"));
        QCOMPARE(items(s->cxBeat), QStringList("All Beats") + column("SELECT BEAT_NAME FROM BEAT"));
        QCOMPARE(items(s->cxType), QStringList("All Types") + column("SELECT TYPE_NAME FROM PROP_TYPE"));
        QCOMPARE(items(s->cxActivity),
                 QStringList("All Statuses") + column("SELECT ACTIVITY_STATUS_NAME FROM ACTIVITY_STATUS"));
        QVERIFY(s->cbUseAllDates->isChecked());
        // With all dates in use, the date picker is disabled.
        QVERIFY(!s->DateTimePicker1->isEnabled());
        // The main window is resized and its events processed so the layout settles before every
        // tab page is checked for clipped controls.
        f.window->resize(1020, 750);
        QCoreApplication::processEvents();
        const QStringList cut = screenfit::controlsOutsideOnEveryPage(s);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        screenshot(f.window.get(), "custom_reports");

        // The designer's buttons change nothing.
        showActive(s);
        s->AvailableList->setCurrentRow(0);
        QTest::keyClicks(s->Edit1, "My report");
        // Every designer button and the double-click below leave both field lists unchanged.
        for (QPushButton* b : {s->btnAddField, s->btnRemoveField, s->BitBtn4, s->BitBtn5, s->SpeedButton1, s->BitBtn6,
                               s->BitBtn7}) {
            click(b);
            QCOMPARE(s->AvailableList->count(), 11);
            QCOMPARE(s->SelectedList->count(), 0);
        }
        QTest::mouseDClick(s->AvailableList->viewport(), Qt::LeftButton, {},
                           s->AvailableList->visualItemRect(s->AvailableList->item(0)).center());
        QCOMPARE(s->SelectedList->count(), 0);
        s->PageControl1->setCurrentIndex(1);
        // Opening from the list tab opens nothing and adds no sub-window.
        click(s->BitBtn8);
        QVERIFY(ui.opened.isEmpty());
        QVERIFY(ui.promptTexts().isEmpty());
        QCOMPARE(f.window->mdiArea()->subWindowList().size(), 1);

        // BitBtn1 closes the screen; after the deletes, the pointer is null and the welcome view
        // returns.
        click(s->BitBtn1);
        PropertyFixture::processDeletes();
        QVERIFY(!CustomReportsFrm);
        QVERIFY(f.window->welcome);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestHiddenLists)
#include "tst_hidden_lists.moc"
