/*
 * Tests the list-of-notes screen against one fixture that initTestCase builds and every test
 * shares. The fixture holds two properties, a violation and six notes, four of which the list
 * shows. Each test opens the screen with TNewListOfNotesFrm::ShowList and works it as a user
 * would, through search words, combo choices, double-clicks, printing and export. It then compares
 * rows, labels and saved data with what the fixture holds. cleanup deletes the window so each test
 * opens a fresh screen; tests that change a note write the old text back, and tests that add a
 * note delete it, so later tests still see the same four notes.
 */
#include "DbControls.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "ScreenFit.h"
#include "TNewListOfNotesFrm.h"
#include "TNotesDlg.h"
#include "TViolationNoteDlg.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QHeaderView>

#include <QLabel>
#include <QPlainTextEdit>

using namespace listkit;

namespace {

// Birch Court (area 901) and Aspen Villas (902) with their notes, a note of a
// violation at Aspen Villas, and two notes that belong to no property.
struct NotesFixture : PropertyFixture {
    // These are the ids of the two properties and the violation, used as SOURCE_KEY values of the
    // notes.
    int birch = 0, aspen = 0, violation = 0;
    // A note added under a title already present replaces the stored id.
    QMap<QString, int> notes; // by title

    NotesFixture()
    {
        addLookups();
        birch = addProperty("Birch Court", 901);
        aspen = addProperty("Aspen Villas", 902);
        // The violation id is taken from the generator first, so the same value goes into
        // VIOLATIONS and into the note's SOURCE_KEY.
        violation = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_VIOLATION_ID"));
        exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID, APT_NUM, VIOLATION_DATE) VALUES (:V, :P, '4', "
             "CURRENT_TIMESTAMP)",
             {{"V", violation}, {"P", aspen}});
        // The list shows the notes of source 1 with a property key and source 6 with the violation
        // key. It leaves out source 3 with a property key and source 1 with the missing key
        // 999999. Ages 1 to 4 give the order Fence, Gate, Loud, Old, and only Loud is done ("Y").
        addNote(1, birch, "Fence", "Fence repaired", QDateTime(QDate(2025, 1, 5), QTime()), "N", 1);
        addNote(1, aspen, "Gate", "new FENCE", {}, "N", 2);
        addNote(6, violation, "Loud", "noise at night", QDateTime(QDate(2024, 2, 1), QTime()), "Y", 3);
        addNote(1, birch, "Old", "long ago, Große Straße", QDateTime(QDate(1985, 1, 1), QTime()), "N", 4);
        addNote(3, birch, "Other", "of no property", {}, "N", 5);
        addNote(1, 999999, "Gone", "of a deleted property", {}, "N", 6);
        // The lambda captures this, so the destructor clears the static provider before the
        // fixture is gone.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~NotesFixture()
    {
        delete NewListOfNotesFrm;
        TListScreen::userAreaProvider() = {};
    }

    // `age`: days before now it was entered (the list shows the newest first).
    int addNote(int source, int key, const QString& title, const QString& text, const QVariant& followUp,
                const char* done, int age)
    {
        // The id is taken from GEN_NOTES_ID before the insert so it can be returned and stored
        // under the note's title.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_NOTES_ID"));
        exec("INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, ENTERED_BY, NOTE,"
             " NOTES_FOLLOW_UP_DATE, NOTES_ITEM_DONE, NOTE_TITLE) VALUES (:ID, :S, :K, :E, 'admin', :N, :F, :D, :T)",
             {{"ID", id}, {"S", source}, {"K", key}, {"E", QDateTime::currentDateTime().addDays(-age)}, {"N", text},
              {"F", followUp}, {"D", done}, {"T", title}});
        notes.insert(title, id);
        return id;
    }
    // Reads the saved text back from the database, not from the screen.
    QString note(int id) { return scalar("SELECT NOTE FROM GEN_NOTES WHERE NOTES_ID = :ID", {{"ID", id}}).toString(); }
};

QStringList titles(TListScreen* s)
{
    QStringList out;
    const Dataset* q = s->listDataset();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->rowValue(r, "NOTE_TITLE").toString();
    return out;
}

// A single click makes the row current before the double-click, both at the centre of the row's
// first column.
void doubleClickRow(TListScreen* s, int row)
{
    DbGrid* g = s->grid();
    const QRect r = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// With WM_SCREENSHOT_DIR set, the widget is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// These are the exact label texts, spaces included; the partial one ends in a single space.
const QString kAllNotes = "  ALL Notes are Displayed Below  ";
const QString kSomeNotes = "  Only the Selected Notes are Displayed Below ";

} // namespace

class TestNotesList : public QObject {
    Q_OBJECT
    std::unique_ptr<NotesFixture> fixture;

private slots:
    // Built once, so every test shares the same database and notes.
    void initTestCase() { fixture = std::make_unique<NotesFixture>(); }
    // Each test starts with user area 1.
    void init() { fixture->setUserArea(1); }
    void cleanup()
    {
        // The previous test's window is deleted here, so each test's ShowList gives a new one.
        delete NewListOfNotesFrm;
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    void opensWithEveryNote()
    {
        RecordingUi ui;
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        QVERIFY(s->isVisible());
        QCOMPARE(s->windowTitle(), QString("List Of All Notes"));
        QCOMPARE(btn(s, "btnClose")->text(), QString("OK"));
        QCOMPARE(text(s, "edSearchNotesContaining"), QString("All Notes"));
        QCOMPARE(text(s, "edSearchNotesTitleContaining"), QString("All Titles of Notes"));
        TLcComboBox* kind = cx(s, "cxReportType");
        // There are four kinds. Index 3's text, with its "ARE" wording, is checked, and then the
        // first kind is restored before the rows are read.
        QCOMPARE(kind->count(), 4);
        QCOMPARE(kind->currentText(), QString("Show ALL Notes (sorted by Most Recently Entered)"));
        kind->setCurrentIndex(3);
        QCOMPARE(kind->currentText(), QString("Show Notes with a Check Back Date and are ARE \"Done\""));
        kind->setCurrentIndex(0);
        // Newest first; notes of no property left out.
        QCOMPARE(titles(s), QStringList({"Fence", "Gate", "Loud", "Old"}));
        // The count box matches the four rows shown.
        QCOMPARE(text(s, "edNumPropsListed"), QString("4"));
        // Row 2 is Loud: its SOURCE_KEY is the violation, yet PROP_NAME names the violation's
        // property.
        QCOMPARE(s->listDataset()->rowValue(2, "NOTE_TYPE").toString(), QString("Violation"));
        QCOMPARE(s->listDataset()->rowValue(2, "PROP_NAME").toString(), QString("Aspen Villas"));
        QCOMPARE(s->listDataset()->rowValue(0, "NOTE_TYPE").toString(), QString("Property"));
        QCOMPARE(s->scopeLabelWidget()->text(), kAllNotes);
        // The memo follows the highlighted note.
        QCOMPARE(s->memNote->toPlainText(), QString("Fence repaired"));
        s->grid()->setFocus();
        // Moving down one row switches the memo to Gate's text.
        QTest::keyClick(s->grid(), Qt::Key_Down);
        QCOMPARE(s->memNote->toPlainText(), QString("new FENCE"));
        // "OK" keeps 50 pixels from the panel's right edge.
        QWidget* panel = s->findChild<QWidget*>("Panel1");
        QPushButton* ok = btn(s, "btnClose");
        // This is the panel's width minus the button's right edge.
        QCOMPARE(panel->width() - (ok->x() + ok->width()), 50);
        // "Note Title" takes the width the other columns leave, never less than its own.
        DbGrid* g = s->grid();
        const int titleColumn = g->datasetModel()->modelColumn("NOTE_TITLE");
        // The title column is wider than 240 pixels, and the header spans exactly the viewport, so
        // the columns fill the grid with nothing left over.
        QVERIFY(g->columnWidth(titleColumn) > 240);
        QCOMPARE(g->horizontalHeader()->length(), g->viewport()->width());
        screenshot(s, "notes_list");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // Over a 1020 x 750 main window on a 1024 x 768 screen the list lies
    // wholly on the screen, its dates shown whole.
    void fitsTheScreen()
    {
        RecordingUi ui;
        const QRect before = fixture->window->geometry();
        // The main window has this size only around ShowList and gets its old geometry back at
        // once, so other tests keep it.
        fixture->window->setGeometry(2, 22, 1020, 750);
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        fixture->window->setGeometry(before);
        QVERIFY(s);
        QStringList problems = screenfit::windowOutsideScreen(s);
        // The two date columns must show their values uncut.
        problems << screenfit::cellsCut(s->grid(), {"Entered on", "Follow-up by"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void selections_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("note");  // null: untouched
        QTest::addColumn<QString>("title"); // null: untouched
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("partial");
        // A null string marks a step not taken: selections tests note and title with isNull, and
        // combo with isEmpty.
        const QString none;
        QTest::newRow("with a check-back date")
            << "cxReportType" << "Show ALL Notes that have a Check Back Date" << none << none
            << QStringList{"Fence", "Loud"} << false;
        QTest::newRow("not done") << "cxReportType" << "Show Notes with a Check Back Date and are NOT \"Done\""
                                  << none << none << QStringList{"Fence"} << false;
        QTest::newRow("done") << "cxReportType" << "Show Notes with a Check Back Date and are ARE \"Done\"" << none
                              << none << QStringList{"Loud"} << false;
        // Area "AAA North" holds Aspen Villas, with Gate and the violation note Loud; only the
        // area and beat rows set partial.
        QTest::newRow("area") << "cxArea" << "AAA North" << none << none << QStringList{"Gate", "Loud"} << true;
        QTest::newRow("beat") << "cxBeat" << "AA South 1" << none << none << QStringList{"Fence", "Old"} << true;
        // "fence" matches "Fence repaired" and "new FENCE" whatever their case; title "AT" matches
        // "Gate" only.
        QTest::newRow("note word, any case") << none << none << "fence" << none << QStringList{"Fence", "Gate"}
                                             << false;
        QTest::newRow("title word") << none << none << none << "AT" << QStringList{"Gate"} << false;
        // Both words must match: note "fence" keeps Fence and Gate, and title "en" then keeps only
        // Fence.
        QTest::newRow("both words") << none << none << "fence" << "en" << QStringList{"Fence"} << false;
        QTest::newRow("word and kind") << "cxReportType" << "Show ALL Notes that have a Check Back Date" << "NIGHT"
                                       << none << QStringList{"Loud"} << false;
        // A quote in the word gives no rows and no error.
        QTest::newRow("word with a quote") << none << none << "o'b" << none << QStringList{} << false;
        // "ß" as the database upper-cases it (never "SS"), in either case.
        QTest::newRow("word with sharp s") << none << none << "STRAßE" << none << QStringList{"Old"} << false;
        // Past the boxes' 250 characters: cut there, nothing matches, no database error.
        QTest::newRow("note word too long") << none << none << QString(300, 'e') << none << QStringList{} << false;
        QTest::newRow("title word too long") << none << none << none << QString(260, 'e') << QStringList{} << false;
    }

    void selections()
    {
        QFETCH(QString, combo);
        QFETCH(QString, choice);
        QFETCH(QString, note);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(bool, partial);
        RecordingUi ui;
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        // Each word is typed and then its own search button is clicked; a null word skips both
        // steps.
        if (!note.isNull()) {
            typeSearch(s, "edSearchNotesContaining", note);
            btn(s, "BitBtn2")->click();
        }
        if (!title.isNull()) {
            typeSearch(s, "edSearchNotesTitleContaining", title);
            btn(s, "BitBtn3")->click();
        }
        // The combo is chosen last, after any words.
        if (!combo.isEmpty())
            chooseWithKeys(cx(s, qPrintable(combo)), choice);
        QCOMPARE(titles(s), rows);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(rows.size()));
        // The list kind and the words are no selection for the label.
        QCOMPARE(s->scopeLabelWidget()->text(), partial ? kSomeNotes : kAllNotes);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));

        // "Show All" resets the note word and the kind to 0 but keeps a typed title word, so four
        // rows are expected here only when no title was typed.
        btn(s, "btnShowAll")->click();
        QCOMPARE(text(s, "edSearchNotesContaining"), QString("All Notes"));
        QCOMPARE(cx(s, "cxReportType")->Key(), 0);
        if (title.isNull())
            QCOMPARE(titles(s).size(), 4);
        // "Show All" of a search box restores its word and reads the list again.
        btn(s, "btnShowAllNoteTitles")->click();
        QCOMPARE(text(s, "edSearchNotesTitleContaining"), QString("All Titles of Notes"));
        QCOMPARE(titles(s).size(), 4);
        // Clearing leaves the box empty, not showing "All Notes".
        btn(s, "btnClearNotes")->click();
        QCOMPARE(text(s, "edSearchNotesContaining"), QString());
    }

    void propertyNote()
    {
        RecordingUi ui;
        NotesFixture& f = *fixture;
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        QString caption, property;
        // The dialog's Close saves the typed change; the list is read again.
        ModalScope modal([&](QDialog& d) {
            if (auto* n = qobject_cast<TNotesDlg*>(&d)) {
                caption = n->windowTitle();
                property = n->lbPropName->text();
                auto* memo = n->findChild<QPlainTextEdit*>("memNote");
                memo->setFocus();
                memo->moveCursor(QTextCursor::End);
                QTest::keyClicks(memo, " twice");
                QTest::mouseClick(n->btnClose, Qt::LeftButton);
            }
            // The dialog's own button sets its result, which is passed through unchanged.
            return d.result();
        });
        // Row 0 is Fence, a property note, so TNotesDlg opens for Birch Court.
        doubleClickRow(s, 0);
        QCOMPARE(caption, QString("Change/Delete Notes"));
        QCOMPARE(property, QString("Birch Court"));
        QCOMPARE(f.note(f.notes.value("Fence")), QString("Fence repaired twice"));
        QCOMPARE(s->memNote->toPlainText(), QString("Fence repaired twice")); // the list read again
        // None of the list's own buttons goes.
        for (const char* name : {"BitBtn2", "BitBtn3", "BitBtn11", "BitBtn1", "btnShowAll"})
            QVERIFY2(btn(s, name)->isVisible(), name);
        // The old text is written back so later tests compare against the fixture's notes.
        f.exec("UPDATE GEN_NOTES SET NOTE = 'Fence repaired' WHERE NOTES_ID = :ID", {{"ID", f.notes.value("Fence")}});
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void violationNote()
    {
        RecordingUi ui;
        NotesFixture& f = *fixture;
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        int shown = 0;
        QString before;
        ModalScope modal([&](QDialog& d) {
            if (auto* n = qobject_cast<TViolationNoteDlg*>(&d)) {
                ++shown;
                auto* memo = n->findChild<QPlainTextEdit*>("memNote");
                before = memo->toPlainText();
                memo->setFocus();
                memo->moveCursor(QTextCursor::End);
                QTest::keyClicks(memo, " again");
                QTest::mouseClick(n->btnExit, Qt::LeftButton);
            }
            return d.result();
        });
        // Row 2 is Loud, the violation note; the double-click must open exactly one
        // TViolationNoteDlg.
        doubleClickRow(s, 2);
        QCOMPARE(shown, 1);
        QCOMPARE(before, QString("noise at night"));
        QCOMPARE(f.note(f.notes.value("Loud")), QString("noise at night again"));
        // The list row shows the saved text, so the list was read again after the dialog.
        QCOMPARE(s->listDataset()->rowValue(2, "NOTE").toString(), QString("noise at night again"));
        f.exec("UPDATE GEN_NOTES SET NOTE = 'noise at night' WHERE NOTES_ID = :ID", {{"ID", f.notes.value("Loud")}});
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void printLongNote()
    {
        RecordingUi ui;
        NotesFixture& f = *fixture;
        QStringList lines;
        // Eighty lines numbered with two digits, 01 to 80, so each "LineNN " label is unique.
        for (int i = 1; i <= 80; ++i)
            lines << QString("Line%1 of the long note").arg(i, 2, 10, QChar('0'));
        // Age 0 makes this the newest note, row 0, ahead of Fence.
        const int id = f.addNote(1, f.birch, "Long", lines.join('\n'), {}, "N", 0);
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        // The rows are now Long, Fence, Gate, so row 2 is Gate.
        s->listDataset()->moveTo(2); // Gate of Aspen Villas
        const QString pdf = f.dir.filePath("notes.pdf");
        {
            // PdfAnswer is given the file path and lives only around the click; the file is read
            // after the braces end.
            PdfAnswer answer(pdf);
            btn(s, "BitBtn11")->click();
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // After printing, the current row must still be Gate's property.
        QCOMPARE(s->listDataset()->asString("PROP_NAME"), QString("Aspen Villas")); // back on that property
        const QString plain = runTool("pdftotext", {"-layout", pdf, "-"});
        // Every line of the long note, over two pages; the next note after it.
        const QStringList pages = plain.split('\f');
        QVERIFY2(pages.size() >= 2, qPrintable(plain));
        QVERIFY(pages[0].contains("List of Notes"));
        QVERIFY(pages[0].contains("Line01") && pages[1].contains("Line80"));
        // Each line appears exactly once, so none is lost or repeated at the page break.
        for (int i = 1; i <= 80; ++i)
            QVERIFY2(plain.count(QString("Line%1 ").arg(i, 2, 10, QChar('0'))) == 1, qPrintable(QString::number(i)));
        QVERIFY(plain.indexOf("Line80") < plain.indexOf("Fence repaired"));
        // The report must hold a run of 108 dashes.
        QVERIFY(plain.contains(QString(108, '-')));
        // The title at the top margin, two Arial 10 lines above the newest note's
        // property name, user and long date; the note's text on the next line.
        const double lh10 = ReportFonts::lineHeight(ReportFont{"Arial", 10});
        // With the title at 0.5 and lh10 one Arial 10 line height, the newest note's header lies
        // at 0.5 + 2 * lh10 and its first line one lh10 lower.
        const double row = 0.5 + 2 * lh10;
        // The date is in the locale's long format and is today, because the note's age is 0.
        const QString entered = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
        QVERIFY_PLACES(pdfwords::read(pdf), (QList<pdfwords::Place>{{1, "List of Notes", 4.25, 0.5, pdfwords::Centre},
                                                                   {1, "Birch Court", 1.0, row},
                                                                   {1, "admin", 3.0, row},
                                                                   {1, entered, 8.0, row, pdfwords::Right},
                                                                   {1, "Line01 of the long note", 1.0, row + lh10}}));
        // Deletes the added note so later tests see four notes.
        f.exec("DELETE FROM GEN_NOTES WHERE NOTES_ID = :ID", {{"ID", id}});
    }

    void exportWorkbook()
    {
        RecordingUi ui;
        NotesFixture& f = *fixture;
        // 40000 characters, more than a spreadsheet cell holds.
        const QString huge = QString(40000, 'x');
        const int id = f.addNote(1, f.aspen, "Huge", huge, {}, "N", 0);
        TNewListOfNotesFrm* s = TNewListOfNotesFrm::ShowList();
        // Area "AAA North" keeps Gate, Loud and the new Huge note, three in all.
        chooseWithKeys(cx(s, "cxArea"), "AAA North");
        btn(s, "BitBtn1")->click();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The export must open exactly one file, and that file's path is read back.
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of All Notes"));
        QCOMPARE(wb.value("A4").toString(), QString("Area   : AAA North"));
        QCOMPARE(wb.value("A8").toString(), QString("Report : Show ALL Notes (sorted by Most Recently Entered)"));
        QCOMPARE(wb.value("A9").toString(), QString("Search : All Notes"));
        QCOMPARE(wb.value("A11").toString(), QString("Total # Notes : 3"));
        // The headers start in column B, so mid(1) drops column A.
        QCOMPARE(wb.row(13).mid(1), QVariantList({"Entered On", "Entered By", "From Property Name", "This Note's Title",
                                                   "Follow-up by", "Done?", "Note"}));
        // Row 15 is the first data row: Huge, the newest, with its note cut to 32767 characters
        // and "Property" in column I.
        QCOMPARE(wb.value("E15").toString(), QString("Huge"));
        QCOMPARE(wb.value("H15").toString().size(), 32767); // the most a cell holds
        QCOMPARE(wb.value("I15").toString(), QString("Property"));
        QCOMPARE(f.note(id).size(), 40000); // the note itself keeps every character
        f.exec("DELETE FROM GEN_NOTES WHERE NOTES_ID = :ID", {{"ID", id}});
    }
};

WM_TEST_MAIN(TestNotesList)
#include "tst_notes_list.moc"
