// Violations of a property: the page, the violation screen, its dialogs and the
// letters, driven through their controls.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "DialogScripts.h"
#include "LetterMerge.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "Program.h"
#include "PropertyFixture.h"
#include "Typing.h"
#include "RecordingUi.h"
#include "TAddViolatorDlg.h"
#include "TLcComboBox.h"
#include "TViolationDocsDlg.h"
#include "TViolationLookupEditor.h"
#include "TViolationNoteDlg.h"
#include "TViolationCalculatorDlg.h"
#include "TViolationsFrm.h"
#include "TViolationsPage.h"
#include "TViolatorLookupDlg.h"
#include "WmTest.h"
#include "TypedDates.h"
#include "WorkbookReader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <zip.h>

using namespace dialogscripts;

namespace {

// A file that cannot be opened reads as an empty array, so comparisons fail instead of the test
// stopping.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A letter with one simple merge field and one complex field whose
// instruction is split over runs, saved as .docx; `padding` characters of
// text make it as long as asked.
void writeLetter(const QString& path, qsizetype padding = 0)
{
    // Each XML part starts with the same declaration.
    const QByteArray decl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    // Three parts make a minimal .docx: the content types, the root relationship to the document
    // part, and the document. The second paragraph's field splits its instruction over two
    // instrText runs, so a merge must join runs to find the field name. A zero padding adds no
    // paragraph.
    const QList<QPair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml",
         decl + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
                R"(</Types>)"},
        {"_rels/.rels",
         decl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
                R"(</Relationships>)"},
        {"word/document.xml",
         decl + R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
                R"(<w:p><w:r><w:t xml:space="preserve">To </w:t></w:r>)"
                R"(<w:fldSimple w:instr=" MERGEFIELD Violators "><w:r><w:t>«Violators»</w:t></w:r></w:fldSimple></w:p>)"
                R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                R"(<w:r><w:instrText xml:space="preserve"> MERGE</w:instrText></w:r>)"
                R"(<w:r><w:instrText xml:space="preserve">FIELD PROP_ADDRESS1 </w:instrText></w:r>)"
                R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>«PROP_ADDRESS1»</w:t></w:r>)"
                R"(<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)"
                + (padding ? "<w:p><w:r><w:t>" + QByteArray(padding, 'x') + "</w:t></w:r></w:p>" : QByteArray())
                + R"(<w:sectPr/></w:body></w:document>)"}};
    int err = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // QVERIFY in a void helper returns from the helper only, which leaves a failure for the
    // caller's later checks to surface.
    QVERIFY(z);
    for (const auto& [name, data] : parts) {
        // With freep 0, libzip does not own the buffers and reads them when zip_close writes the
        // archive. The byte arrays in parts live until the function ends, so they outlast that
        // close.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // Nothing is written until zip_close, so its result is the real check.
    QVERIFY(zip_close(z) == 0);
}

// The main document part of a .docx.
QByteArray documentPart(const QString& path)
{
    int err = 0;
    // Read-only open; an unreadable or non-zip file yields an empty result.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    // st.size is the entry's uncompressed size, so the buffer holds the whole part. A missing
    // entry leaves the result empty.
    if (zip_stat(z, "word/document.xml", 0, &st) == 0) {
        data.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen(z, "word/document.xml", 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    // zip_discard closes without writing anything back.
    zip_discard(z);
    return data;
}

void typeInto(QWidget* w, const QString& text)
{
    // Gives the widget focus before the keys, as a person clicking into it would. The keys
    // themselves go straight to the widget.
    w->setFocus();
    QTest::keyClicks(w, text);
}

// Each kind of dialog the screens open modally goes to its own script.
struct Dialogs {
    // Each script receives the dialog once it is shown and must close it. The dialog's result is
    // then returned as the modal call's outcome.
    std::function<void(TViolationsFrm&)> violation;
    std::function<void(TAddViolatorDlg&)> violator;
    std::function<void(TViolatorLookupDlg&)> lookup;
    std::function<void(TViolationNoteDlg&)> note;
    std::function<void(TViolationDocsDlg&)> document;
    std::function<void(TViolationLookupEditor&)> editor;
    std::function<void(TViolationCalculatorDlg&)> calculator;
    // The handler reads the script members when a dialog opens, not when it is built, so a script
    // reassigned mid-test applies to the next dialog. The first run that takes the dialog wins; a
    // dialog no script takes aborts with its object name. Declared last, the scope is built after
    // the scripts and destroyed before them.
    ModalScope scope{[this](QDialog& d) {
        showModal(d);
        if (!(run(d, violation) || run(d, violator) || run(d, lookup) || run(d, note) || run(d, document) ||
              run(d, editor) || run(d, calculator)))
            qFatal("no script for %s", qPrintable(d.objectName()));
        return d.result();
    }};
};

// Adds the lookup tables and one property; prop keeps that property's key for the tests.
struct ViolationFixture : PropertyFixture {
    int prop = 0;
    ViolationFixture()
    {
        addLookups();
        prop = addProperty("Birch Court");
    }

    int addViolation(int property, const QString& caseNum)
    {
        // The key is drawn from the generator and then inserted explicitly, so the caller gets it
        // back without a query. Fields other than the apartment, date and type are left empty,
        // which is why "Close" finds required fields missing.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_VIOLATION_ID"));
        exec("INSERT INTO VIOLATIONS (VIOLATION_ID, PROPERTY_ID, CASE_NUM, APT_NUM, VIOLATION_DATE, VIOLATION_TYPE)"
             " VALUES (:ID, :P, :C, '4B', '2026-03-05 00:00:00', 0)",
             {{"ID", id}, {"P", property}, {"C", caseNum}});
        return id;
    }
    int addViolator(int violation, const QString& first, const QString& middle, const QString& last, int living,
                    const QString& dob = "1990-01-02")
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_VIOLATION_ID"));
        // VIOLATOR_ID1 is built from the last name, so a test can tell which row a lookup copied.
        exec("INSERT INTO VIOLATORS (VIOLATOR_ID, VIOLATION_ID, VIOLATOR_FIRST_NAME, VIOLATOR_MIDDLE_NAME,"
             " VIOLATOR_LAST_NAME, VIOLATOR_ID1, VIOLATOR_DOB, VIOLATOR_LIVINGTHERENOW)"
             " VALUES (:ID, :V, :F, :M, :L, :I1, :DOB, :LIV)",
             {{"ID", id}, {"V", violation}, {"F", first}, {"M", middle}, {"L", last}, {"I1", "ID-" + last},
              {"DOB", QDate::fromString(dob, Qt::ISODate)}, {"LIV", living}});
        return id;
    }

    // Opens the property screen and switches it to the violations page, returning that page.
    TViolationsPage* showViolationsPage()
    {
        open();
        auto* page = PropertyFrm->findChild<TViolationsPage*>("ViolationsTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        return page;
    }
};

} // namespace

// Each test creates its own RecordingUi and fixture. Modal dialogs are driven through Dialogs
// scripts or opened directly.
class TestViolations : public QObject {
    Q_OBJECT
private slots:
    // A new note gets its defaults and is saved by Exit or Enter; Cancel and
    // Escape drop it; an opened note is edited in place.
    void noteDialog()
    {
        RecordingUi ui;
        PropertyFixture f;
        // Two seconds of slack keep a stored timestamp with coarser precision from comparing as
        // earlier than the start.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        enum Leave { Exit, Enter, Cancel, Escape };
        // Each call opens a new note on key 41, which is stored only as the note's source key. It
        // checks the defaults, types a title and a body, and then leaves by the chosen way.
        const auto run = [&](int violation, const QString& title, Leave leave) {
            TViolationNoteDlg dlg;
            dlg.NewNote(violation);
            dlg.show();
            QCOMPARE(dlg.windowTitle(), QString("Violation Note"));
            // The entered-by field is filled from the current user and cannot be edited.
            QCOMPARE(dlg.qNote->asString("ENTERED_BY"), QString("admin"));
            QVERIFY(child<QLineEdit>(&dlg, "edEnteredBy")->isReadOnly());
            typeInto(child(&dlg, "edNoteTitle"), title);
            typeInto(child(&dlg, "memNote"), "Body of " + title);
            if (title == "Exit")
                screenshot(&dlg, "violation_note");
            switch (leave) {
            case Exit: QTest::mouseClick(dlg.btnExit, Qt::LeftButton); break;
            case Enter: QTest::keyClick(child(&dlg, "edNoteTitle"), Qt::Key_Return); break;
            case Cancel: QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); break;
            case Escape:
                // The note box's Escape drops what was typed into it; the next
                // one is "Cancel, Do NOT Save", asked first: the title was typed.
                ui.answers = {Btn::Yes};
                QTest::keyClick(child(&dlg, "memNote"), Qt::Key_Escape);
                QVERIFY(dlg.isVisible());
                QTest::keyClick(child(&dlg, "memNote"), Qt::Key_Escape);
                QCOMPARE(ui.promptTexts(), QStringList({"Discard the changes?"}));
                break;
            }
            // All four ways close the dialog. Only Exit and Enter accept it.
            QVERIFY2(!dlg.isVisible(), qPrintable(title));
            QCOMPARE(dlg.result(), int(leave == Exit || leave == Enter ? QDialog::Accepted : QDialog::Rejected));
        };
        run(41, "Exit", Exit);
        run(41, "Enter", Enter);
        run(41, "Cancel", Cancel);
        run(41, "Escape", Escape);
        // Exit and Enter saved; Cancel and Escape dropped: two notes in all.
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES"), 2);
        // The saved Exit note has its source key, the not-done flag, the current user, the typed
        // text and a timestamp after the start.
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE SOURCE_TABLE = 6 AND SOURCE_KEY = 41"
                         " AND NOTES_ITEM_DONE = 'N' AND ENTERED_BY = 'admin' AND NOTE = 'Body of Exit'"
                         " AND NOTE_TITLE = 'Exit' AND ENTERED_DATE >= :B",
                         {{"B", before}}),
                 1);

        // Another screen opens a note by its key.
        const int id = f.scalar("SELECT NOTES_ID FROM GEN_NOTES WHERE NOTE_TITLE = 'Enter'").toInt();
        {
            TViolationNoteDlg dlg;
            // OpenNote loads an existing note by its key, the way another screen would open it.
            dlg.OpenNote(id);
            dlg.show();
            QCOMPARE(dlg.qNote->asString("NOTE"), QString("Body of Enter"));
            // The dialog opens in its first field, the title, selected: End, then more.
            QTest::keyClick(child(&dlg, "edNoteTitle"), Qt::Key_End);
            typeInto(child(&dlg, "edNoteTitle"), " again");
            // The click is placed a few pixels in from the checkbox's top-left corner rather than
            // at its centre.
            QTest::mouseClick(child<QAbstractButton>(&dlg, "cbNoteDone"), Qt::LeftButton, {}, QPoint(6, 6));
            QTest::mouseClick(dlg.btnExit, Qt::LeftButton);
        }
        // The opened note was updated: its title has the appended text and its done flag is now
        // set.
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTE_TITLE = 'Enter again' AND NOTES_ITEM_DONE = 'Y'"),
                 1);
        QVERIFY(ui.errors.isEmpty());
    }

    // A new violation's defaults; "Close" lists the empty required fields in
    // order and stays; filling them in saves placeholders; then "Close" closes.
    void newViolationRequiredFields()
    {
        RecordingUi ui;
        ViolationFixture f;
        TViolationsPage* page = f.showViolationsPage();
        // The property screen's top label follows the page now shown.
        QCOMPARE(PropertyFrm->panelPropertyTopLabel->text(), QString("Violations from this Property"));
        QVERIFY(page->qViolations->isOpen());
        Dialogs d;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        // closedEarly starts true and closedAtEnd false, so a script that never runs fails both
        // checks.
        bool closedEarly = true, closedAtEnd = false;
        d.violation = [&](TViolationsFrm& v) {
            screenshot(&v, "violation_screen");
            QCOMPARE(v.windowTitle(), QString("Violation for this Property"));
            QCOMPARE(v.lbPropertyName->text(), QString("Birch Court"));
            QCOMPARE(v.qViolation->asInt("VIOLATION_TYPE"), 0);
            QCOMPARE(v.qViolation->asInt("PLANNED_ACTION"), 0);
            QVERIFY(v.qViolation->isNull("POLICE_ACTION"));
            QCOMPARE(v.cbTypes->currentText(), QString("Unknown"));
            QCOMPARE(v.cbPoliceActions->currentIndex(), -1);
            QVERIFY(!child<QAbstractButton>(&v, "cbEvictable")->isChecked());
            QVERIFY(!v.qViolators->isOpen() && !v.qActions->isOpen() && !v.qDocuments->isOpen());
            QCOMPARE(v.IB_Grid1->model()->rowCount(), 0);

            // The first Close finds required fields empty and asks to discard; No keeps the dialog
            // open with its defaults.
            ui.answers = {Btn::No};
            QTest::mouseClick(v.btnOK, Qt::LeftButton);
            closedEarly = !v.isVisible();
            typeInto(child(&v, "edCaseNum"), "C-17");
            // Only the case number was typed, so saving is refused with the five fields still
            // empty.
            QTest::mouseClick(v.BitBtn1, Qt::LeftButton); // refused: still fields missing
            // As the saved row checked below shows, this button fills the empty required fields
            // with placeholders: '---' for text and the current time for dates.
            QTest::mouseClick(v.btnCancel, Qt::LeftButton);
            // All fields now hold values, so Close saves and accepts.
            QTest::mouseClick(v.btnOK, Qt::LeftButton);
            closedAtEnd = !v.isVisible() && v.result() == QDialog::Accepted;
        };
        QTest::mouseClick(page->BitBtn79, Qt::LeftButton);
        QVERIFY(!closedEarly);
        QVERIFY(closedAtEnd);
        // One prompt only: the first Close's. It lists all six fields in screen order and then
        // asks its question.
        QCOMPARE(ui.promptTexts(),
                 QStringList({"These fields must be filled in: \"Case Number\", \"Apartment Number\", "
                              "\"Violation Date\", \"Manager Contact Date\", \"Manager Contact By\", "
                              "\"Notice Letter Date\"\n\nDiscard the changes?"}));
        // "Save Changes, Stay" refused: the reason, and the dialog stays.
        QCOMPARE(ui.errors.all(),
                 QStringList({"These fields must be filled in: \"Apartment Number\", \"Violation Date\", "
                              "\"Manager Contact Date\", \"Manager Contact By\", \"Notice Letter Date\""}));
        // The saved row holds the typed case number, the placeholders, the default type and
        // planned action, no police action, and not evictable.
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATIONS WHERE PROPERTY_ID = :P AND CASE_NUM = 'C-17'"
                         " AND APT_NUM = '---' AND MGR_CONTACT_BY = '---' AND VIOLATION_TYPE = 0"
                         " AND PLANNED_ACTION = 0 AND POLICE_ACTION IS NULL AND EVICTABLE = 0"
                         " AND VIOLATION_DATE >= :B AND MGR_CONTACT_DATE >= :B AND NOTICE_LETTER_DATE >= :B",
                         {{"P", f.prop}, {"B", before}}),
                 1);
        QCOMPARE(page->qViolations->recordCount(), 1);
    }

    // Dates typed into "Lease End Date" reach the database as typed; an
    // impossible one gives one message and stays in the box for correction.
    void typedDates()
    {
        // A new RecordingUi and fixture for each case, so messages and rows from one case cannot
        // reach the next.
        for (const TypedDate& c : typedDateCases()) {
            RecordingUi ui;
            ViolationFixture f;
            const int id = f.addViolation(f.prop, "K-1");
            // The required fields filled, so "Save Changes, Stay" saves.
            f.exec("UPDATE VIOLATIONS SET LEASE_END_DATE = :D, MGR_CONTACT_DATE = '2026-03-06',"
                   " MGR_CONTACT_BY = 'Kim', NOTICE_LETTER_DATE = '2026-03-07' WHERE VIOLATION_ID = :V",
                   {{"D", c.before.isValid() ? QVariant(QDateTime(c.before, QTime())) : QVariant(QMetaType(QMetaType::QDateTime))},
                    {"V", id}});
            TViolationsPage* page = f.showViolationsPage();
            Dialogs d;
            // Set by the script, so a double-click that opens no dialog fails the case by name.
            bool ran = false;
            d.violation = [&](TViolationsFrm& v) {
                ran = true;
                auto* box = child<DbDateEdit>(&v, "edLeaseEndDate");
                // Opened from inside the grid's double-click, the dialog is not
                // yet the active window offscreen; a person types into it on top.
                QApplication::setActiveWindow(&v);
                // typeDate types the case's keys into the box and leaves it.
                typeDate(box, c);
                // An impossible date gives exactly one message; an accepted one gives none.
                QCOMPARE(ui.errors.size(), c.refused ? 1 : 0);
                if (c.refused) {
                    // The refused text stays as typed and focus stays in the box, so the person
                    // can correct it.
                    QCOMPARE(box->text(), c.keys);
                    QCOMPARE(QApplication::focusWidget(), box);
                    QTest::keyClick(box, Qt::Key_Escape); // back to the stored date
                    // The stored date is shown as MM/dd/yyyy, or empty when the column is null.
                    QCOMPARE(box->text(), c.before.isValid() ? c.before.toString("MM/dd/yyyy") : QString());
                }
                // Saving after the refusal adds no second message.
                QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
                QCOMPARE(ui.errors.size(), c.refused ? 1 : 0);
                QTest::mouseClick(v.btnOK, Qt::LeftButton); // saved and stayed: now close
            };
            doubleClickRow(page->IB_Grid13, 0);
            QVERIFY2(ran, c.name);
            const QVariant v = f.scalar("SELECT LEASE_END_DATE FROM VIOLATIONS WHERE VIOLATION_ID = :V", {{"V", id}});
            // A refused date leaves the starting value; an accepted one must be stored as the case
            // expects. An invalid expectation means the column must be null.
            const QDate expected = c.refused ? c.before : c.stored;
            QVERIFY2(expected.isValid() ? v.toDate() == expected : v.isNull(),
                     qPrintable(QString("%1: %2").arg(c.name, v.toString())));
        }
    }

    // "Violations Calculator" on the page and on the violation screen: this
    // property's calculator, with its name.
    void calculatorForThisProperty()
    {
        RecordingUi ui;
        ViolationFixture f;
        f.addViolation(f.prop, "K-1");
        TViolationsPage* page = f.showViolationsPage();
        Dialogs d;
        QStringList seen;
        // Each calculator opened records its heading, property name, all-properties flag and
        // property key, and then closes.
        d.calculator = [&](TViolationCalculatorDlg& c) {
            seen << c.Panel1->text() + "|" + c.edPropertyName->text() + "|" +
                        QString::number(c.AllProperties) + "|" + QString::number(c.CalcPropertyID);
            QTest::mouseClick(c.btnClose, Qt::LeftButton);
        };
        d.violation = [&](TViolationsFrm& v) {
            // The calculator is opened again, this time from the violation screen.
            QTest::mouseClick(child<QAbstractButton>(&v, "SpeedButton6"), Qt::LeftButton);
            // The fixture's violation lacks the fields "Close" requires: fill them, then close.
            QTest::mouseClick(v.btnCancel, Qt::LeftButton);
            QTest::mouseClick(v.btnOK, Qt::LeftButton);
        };
        // The page's calculator opens first, then the violation's. seen therefore lists them in
        // that order.
        QTest::mouseClick(page->SpeedButton6, Qt::LeftButton);
        doubleClickRow(page->IB_Grid13, 0);
        // Both show this property by name and key, with the all-properties flag 0.
        const QString one = "Violations Calculator for This Property|Birch Court|0|" + QString::number(f.prop);
        QCOMPARE(seen, QStringList({one, one}));
        QVERIFY(ui.errors.isEmpty());
    }

    // Adding a violator to an unsaved violation saves the violation first (after
    // the warning); the violator starts as a resident living there, names '' not
    // null; a combo choice and an edit through a double-click are saved.
    void violatorOfNewViolation()
    {
        RecordingUi ui;
        ViolationFixture f;
        // A second resident status makes the combo's Down key reach a value other than the
        // default.
        f.exec("INSERT INTO RESIDENT_STATUS (RESIDENT_STATUS_ID, DESCRIPTION) VALUES (5, 'Guest')");
        TViolationsPage* page = f.showViolationsPage();
        Dialogs d;
        // The -1 sentinels fail the checks if the violator script never runs.
        int violationKey = 0, seenKey = -1, seenStatus = -1, seenLiving = -1;
        d.violator = [&](TAddViolatorDlg& v) {
            screenshot(&v, "violator_dialog");
            // The key the violator dialog holds must match the saved violation's key, which shows
            // the violation was saved before the violator was added.
            seenKey = v.qViolator->asInt("VIOLATION_ID");
            seenStatus = v.qViolator->asInt("VIOLATOR_STATUS");
            seenLiving = v.qViolator->asInt("VIOLATOR_LIVINGTHERENOW");
            QCOMPARE(v.cbResidentStatus_Violator->currentText(), QString("Resident"));
            typeInto(child(&v, "edFirstName"), "Ann");
            typeInto(child(&v, "edLastName"), "Lee");
            // Return in the last-name box saves the new violator and closes the dialog.
            QTest::keyClick(child(&v, "edLastName"), Qt::Key_Return);
        };
        d.violation = [&](TViolationsFrm& v) {
            violationKey = v.qViolation->asInt("VIOLATION_ID");
            QTest::mouseClick(child<QAbstractButton>(&v, "btnAddViolator"), Qt::LeftButton);
            QCOMPARE(v.qViolators->recordCount(), 1);
            // Reassigned inside the running violation script; the scope reads it when the
            // double-click opens the next violator dialog.
            d.violator = [&](TAddViolatorDlg& e) {
                QCOMPARE(e.qViolator->asString("VIOLATOR_FIRST_NAME"), QString("Ann"));
                QComboBox* c = e.cbResidentStatus_Violator;
                c->setFocus();
                QTest::keyClick(c, Qt::Key_Down); // Guest comes after Resident in table order
                QTest::mouseClick(e.btnExit, Qt::LeftButton);
            };
            doubleClickRow(v.IB_Grid1, 0);
            // The edited status shows in the grid's description column after the dialog closes.
            QCOMPARE(v.qViolators->asString("V_VIO_STATUS_DESC"), QString("Guest"));
            QTest::mouseClick(v.btnCancel, Qt::LeftButton);
            QTest::mouseClick(v.btnOK, Qt::LeftButton);
        };
        QTest::mouseClick(page->BitBtn79, Qt::LeftButton);
        QCOMPARE(seenKey, violationKey);
        // A new violator starts with status key 0 and living there set to 1.
        QCOMPARE(seenStatus, 0);
        QCOMPARE(seenLiving, 1);
        // Adding a violator to the unsaved violation first warns about the empty required fields.
        QVERIFY(ui.promptTexts().value(0).startsWith("These fields must be filled in: \"Case Number\""));
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATIONS WHERE VIOLATION_ID = :V", {{"V", violationKey}}), 1);
        // The middle name and comment are saved as empty strings, not null, and the status holds
        // the chosen key 5.
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATORS WHERE VIOLATION_ID = :V AND VIOLATOR_FIRST_NAME = 'Ann'"
                         " AND VIOLATOR_LAST_NAME = 'Lee' AND VIOLATOR_MIDDLE_NAME = '' AND VIOLATOR_COMMENT = ''"
                         " AND VIOLATOR_STATUS = 5 AND VIOLATOR_LIVINGTHERENOW = 1",
                         {{"V", violationKey}}),
                 1);
        QVERIFY(ui.errors.isEmpty());
    }

    // Typing on "Add This Person" filters by last name (any case, anywhere, a
    // quote included); the property-only button narrows it; the chosen row is
    // copied with its date of birth; an empty list copies nothing.
    void violatorLookup()
    {
        RecordingUi ui;
        ViolationFixture f;
        const int other = f.addProperty("Cedar Flats");
        const int here = f.addViolation(f.prop, "H-1");
        const int there = f.addViolation(other, "T-1");
        // Two violators on this property and two on the other, so the property-only filter has
        // something to remove.
        f.addViolator(here, "Sam", "", "Smith", 1, "1980-07-09");
        f.addViolator(there, "Bea", "", "Blacksmith", 1);
        f.addViolator(there, "Pat", "", "O'Brien", 0);
        f.addViolator(here, "Jo", "", "Jones", 1);
        f.open();
        TViolationsFrm frm;
        frm.OpenViolation(here);
        TAddViolatorDlg dlg;
        // The property-only filter works from this key.
        dlg.PropertyID = f.prop;
        dlg.NewViolator(here);
        dlg.show();
        // A typed first name that cancelled or empty lookups must leave alone.
        typeInto(child(&dlg, "edFirstName"), "Typed");

        // Reads the lookup's last names in row order, so the checks also pin the sort.
        const auto lastNames = [](TViolatorLookupDlg& l) {
            QStringList names;
            for (int r = 0; r < l.qLookup->recordCount(); ++r)
                names << l.qLookup->rowValue(r, "VIOLATOR_LAST_NAME").toString();
            return names;
        };
        struct Case {
            QString keys;
            bool thisProperty;
            QStringList expected;
            QString label;
        };
        // "sm" matches anywhere and in any case, so it finds both names containing it. Backspace
        // removes the last character: "smx" then backspace filters on "sm", and "j" then backspace
        // leaves an empty search, which shows the prompt label again and lists this property's
        // violators. The label shows the search in upper case.
        const QList<Case> cases = {
            {"", false, {"Blacksmith", "Jones", "O'Brien", "Smith"}, "Just Start Typing a Last Name...."},
            {"sm", false, {"Blacksmith", "Smith"}, "SM"},
            {"sm", true, {"Smith"}, "SM"},
            {"o'b", false, {"O'Brien"}, "O'B"},
            {"smx\b", false, {"Blacksmith", "Smith"}, "SM"},
            {"j\b", true, {"Jones", "Smith"}, "Just Start Typing a Last Name...."},
            {"zz", false, {}, "ZZ"},
        };
        Dialogs d;
        for (const Case& c : cases) {
            // Reassigned for each case; it captures c by reference, which stays valid while the
            // click below runs the dialog.
            d.lookup = [&](TViolatorLookupDlg& l) {
                if (c.keys == "sm" && !c.thisProperty)
                    screenshot(&l, "violator_lookup");
                if (c.thisProperty)
                    QTest::mouseClick(l.rbThisProperty, Qt::LeftButton);
                // Keys are sent to the OK button one character at a time; backspace goes as a key
                // press.
                for (const QChar ch : c.keys) {
                    if (ch == u'\b')
                        QTest::keyClick(l.btnOK, Qt::Key_Backspace);
                    else
                        QTest::keyClicks(l.btnOK, QString(ch));
                }
                QCOMPARE(lastNames(l), c.expected);
                QCOMPARE(l.lbSearch->text(), c.label);
                QTest::mouseClick(l.btnCancel, Qt::LeftButton);
            };
            QTest::mouseClick(dlg.btnViolatorLookup, Qt::LeftButton);
            // Cancel leaves the violator dialog's typed first name as it was.
            QCOMPARE(child<QLineEdit>(&dlg, "edFirstName")->text(), QString("Typed"));
        }

        // Nothing found: "Add This Person" keeps what was typed.
        d.lookup = [&](TViolatorLookupDlg& l) {
            // OK with an empty result list copies nothing into the violator dialog.
            QTest::keyClicks(l.btnOK, "qq");
            QTest::mouseClick(l.btnOK, Qt::LeftButton);
        };
        QTest::mouseClick(dlg.btnViolatorLookup, Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(&dlg, "edFirstName")->text(), QString("Typed"));

        // A double-click on a row adds that person.
        d.lookup = [&](TViolatorLookupDlg& l) {
            QTest::keyClicks(l.btnOK, "smi");
            QCOMPARE(lastNames(l), QStringList({"Blacksmith", "Smith"}));
            // Row 1 of the two matches is the last name from this property, per the order checked
            // above.
            doubleClickRow(l.IB_Grid1, 1);
        };
        QTest::mouseClick(dlg.btnViolatorLookup, Qt::LeftButton);
        // The copy replaces the typed first name and brings over the ID and the date of birth.
        QCOMPARE(dlg.qViolator->asString("VIOLATOR_FIRST_NAME"), QString("Sam"));
        QCOMPARE(dlg.qViolator->asString("VIOLATOR_ID1"), QString("ID-Smith"));
        QCOMPARE(dlg.qViolator->asDate("VIOLATOR_DOB"), QDate(1980, 7, 9));
        QTest::mouseClick(dlg.btnExit, Qt::LeftButton);
        // The original violator plus the copy just saved: two rows with that name and date of
        // birth.
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATORS WHERE VIOLATOR_LAST_NAME = 'Smith'"
                         " AND VIOLATOR_DOB = '1980-07-09'"),
                 2);
        QVERIFY(ui.errors.isEmpty());
    }

    // Notes and documents of a violation through their dialogs; a missing
    // document file is reported; a lookup editor adds a type and the combo
    // offers it, keeping the choice.
    void notesDocumentsAndEditors()
    {
        RecordingUi ui;
        ViolationFixture f;
        const int v = f.addViolation(f.prop, "N-1");
        f.open();
        Dialogs d;
        TViolationsFrm frm;
        // The violation screen is opened directly on the fixture's violation, without the property
        // page.
        frm.OpenViolation(v);
        frm.show();
        d.note = [&](TViolationNoteDlg& n) {
            // A note added from the screen is keyed to the open violation.
            QCOMPARE(n.qNote->asInt("SOURCE_KEY"), v);
            typeInto(child(&n, "edNoteTitle"), "Called manager");
            typeInto(child(&n, "memNote"), "Left a message");
            QTest::mouseClick(n.btnExit, Qt::LeftButton);
        };
        // Page 1 holds the actions list; the add button there opens the note dialog.
        frm.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(child<QAbstractButton>(&frm, "btnAddAction"), Qt::LeftButton);
        QCOMPARE(frm.qActions->recordCount(), 1);
        // The current-note box shows the new note's body.
        QCOMPARE(child<QPlainTextEdit>(&frm, "memCurrentNote")->toPlainText(), QString("Left a message"));
        d.note = [&](TViolationNoteDlg& n) {
            QTest::keyClick(child(&n, "edNoteTitle"), Qt::Key_End);
            typeInto(child(&n, "edNoteTitle"), " twice");
            QTest::mouseClick(n.btnExit, Qt::LeftButton);
        };
        // The double-click reopens the note just added; the changed title shows in the list.
        doubleClickRow(frm.IB_Grid2, 0);
        QCOMPARE(frm.qActions->asString("NOTE_TITLE"), QString("Called manager twice"));

        const QString gone = f.dir.filePath("gone.txt");
        // The file chooser answers with a path that is never created.
        ui.files = {gone};
        d.document = [&](TViolationDocsDlg& doc) {
            screenshot(&doc, "violation_document");
            typeInto(child(&doc, "edDocumentTitle"), "Lease");
            QTest::mouseClick(doc.btnFindPath, Qt::LeftButton);
            QTest::mouseClick(doc.btnExit, Qt::LeftButton);
        };
        // Page 2 holds the documents list. The first document is saved with its title and the
        // chosen path.
        frm.PageControl1->setCurrentIndex(2);
        QTest::mouseClick(child<QAbstractButton>(&frm, "btnNewViolation"), Qt::LeftButton);
        d.document = [&](TViolationDocsDlg& doc) {
            typeInto(child(&doc, "edDocumentTitle"), "Dropped");
            // The first Escape drops the typing in the box, the second closes.
            QTest::keyClick(child(&doc, "edDocumentTitle"), Qt::Key_Escape);
            QTest::keyClick(child(&doc, "edDocumentTitle"), Qt::Key_Escape);
        };
        QTest::mouseClick(child<QAbstractButton>(&frm, "btnNewViolation"), Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS WHERE DOCUMENT_SOURCE_TABLE = 6"
                         " AND DOCUMENT_SOURCE_KEY = :V AND INSPECTION_ID = 0 AND DOCUMENT_BY = 'admin'"
                         " AND DOCUMENT_TITLE = 'Lease' AND DOCUMENT_PATH = :P",
                         {{"V", v}, {"P", gone}}),
                 1);
        // Only one document row exists, so the second dialog's Escapes saved nothing.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS"), 1);
        // Opening a document whose file is missing gives the prompt and opens nothing.
        doubleClickRow(frm.IB_Grid9, 0);
        QCOMPARE(ui.promptTexts().value(0), QString("File name no longer exists."));
        QVERIFY(ui.opened.isEmpty());

        // The type editor: a new type gets its key from the violations' generator.
        frm.cbActions->setFocus();
        QTest::keyClick(frm.cbActions, Qt::Key_Down);
        const QString chosenAction = frm.cbActions->currentText();
        d.editor = [&](TViolationLookupEditor& e) {
            screenshot(&e, "violation_types_editor");
            QCOMPARE(e.windowTitle(), QString("Types of Violations"));
            QTest::mouseClick(e.IB_UpdateBar1->button(DbUpdateBar::Insert), Qt::LeftButton);
            // Keys go where the dialog's focus is, one by one, as from a keyboard.
            for (const QChar ch : QString("Noise"))
                QTest::keyClick(e.focusWidget(), ch.toLatin1());
            QTest::keyClick(e.focusWidget(), Qt::Key_Return);
            // Lets queued events run so the Return's post finishes before the close button is
            // clicked.
            QCoreApplication::processEvents();
            QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        };
        QTest::mouseClick(child<QAbstractButton>(&frm, "SpeedButton1"), Qt::LeftButton);
        // The new type is stored with a positive key.
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATION_TYPES WHERE DESCRIPTION = 'Noise' AND VIOLATION_TYPE_ID > 0"), 1);
        // The types combo now offers the new entry, while the violation's own type is still shown.
        QVERIFY(frm.cbTypes->findText("Noise") >= 0);
        QCOMPARE(frm.cbTypes->currentText(), QString("Unknown"));
        QCOMPARE(frm.cbActions->currentText(), chosenAction);
        QVERIFY(ui.errors.isEmpty());
    }

    // Deleting a violation on the page asks first and removes its notes,
    // violators and documents, nothing else.
    void deleteCascades()
    {
        RecordingUi ui;
        ViolationFixture f;
        const int keep = f.addViolation(f.prop, "K-1");
        const int gone = f.addViolation(f.prop, "G-1");
        // Each violation gets one violator, one note and one document path, all under source 6 and
        // its key.
        for (int v : {keep, gone}) {
            f.addViolator(v, "A", "", "B", 1);
            f.exec("INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, NOTE_TITLE) VALUES "
                   "(GEN_ID(GEN_NOTES_ID, 1), 6, :V, 'n')", {{"V", v}});
            f.exec("INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, DOCUMENT_SOURCE_TABLE,"
                   " DOCUMENT_SOURCE_KEY, INSPECTION_ID, DOCUMENT_PATH) VALUES"
                   " (GEN_ID(GEN_CPTED_DOCUMENT_PATHS_ID, 1), 6, :V, 0, 'x')", {{"V", v}});
        }
        // Rows of other sources that happen to share the key stay.
        f.exec("INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, NOTE_TITLE) VALUES "
               "(GEN_ID(GEN_NOTES_ID, 1), 1, :V, 'property note')", {{"V", gone}});
        f.exec("INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, DOCUMENT_SOURCE_TABLE,"
               " DOCUMENT_SOURCE_KEY, INSPECTION_ID, DOCUMENT_PATH) VALUES"
               " (GEN_ID(GEN_CPTED_DOCUMENT_PATHS_ID, 1), 1, :V, 0, 'y')", {{"V", gone}});
        TViolationsPage* page = f.showViolationsPage();
        screenshot(PropertyFrm, "violations_page");
        QCOMPARE(page->qViolations->recordCount(), 2);
        // Selects the violation to delete. The next check confirms it is the current row.
        clickOnRow(page->IB_Grid13, page->qViolations->findRow("VIOLATION_ID", gone));
        QCOMPARE(page->qViolations->asInt("VIOLATION_ID"), gone);
        auto* del = child<DbUpdateBar>(page, "ubViolations")->button(DbUpdateBar::Delete);
        // The first delete is answered No and the second Yes.
        ui.answers = {Btn::No, Btn::Yes};
        QTest::mouseClick(del, Qt::LeftButton);
        // After the No, nothing was removed.
        QCOMPARE(page->qViolations->recordCount(), 2);
        QTest::mouseClick(del, Qt::LeftButton);
        // The first prompt is the confirmation text, as asked.
        QCOMPARE(ui.prompts.value(0).text,
                 QString("Delete this Violation?  (This will delete all Violators, Notes, Document Paths, etc. for "
                         "this Violation!  Once deleted, it cannot be retreived.)"));
        QCOMPARE(page->qViolations->recordCount(), 1);
        // One row of each of the three child kinds belonged to the deleted violation and is gone.
        // The kept violation's rows and the source-1 rows sharing the deleted key remain: 1
        // violator, 2 notes, 2 document paths.
        QCOMPARE(f.count("SELECT COUNT(*) FROM VIOLATORS"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE SOURCE_TABLE = 6 AND SOURCE_KEY = :V", {{"V", keep}}), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES"), 2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS"), 2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS WHERE DOCUMENT_SOURCE_TABLE = 1"), 1);
    }

    // "Print Violation Letters": the workbook beside the program holds one row
    // per address with the violators and residents; the merge gets the same
    // rows, and its failure reaches the user as a message. A refused letter
    // leaves the workbook as it was.
    void letterData()
    {
        RecordingUi ui;
        ViolationFixture f;
        // Two addresses on the property give two merge rows.
        f.addAddress(f.prop, "1 Birch Way", "Wardmere");
        f.addAddress(f.prop, "3 Birch Way", "Wardmere");
        const int mgr = int(Dataset::nextGeneratorValue(*f.dm->dbMain, "GEN_ENTITY_ID"));
        f.exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, ENTITY_ZIPCODE)"
               " VALUES (:E, 'Mia', 'Grant', '55501')", {{"E", mgr}});
        f.exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = :E WHERE PROPERTY_ID = :P", {{"E", mgr}, {"P", f.prop}});
        const int v = f.addViolation(f.prop, "L-9");
        f.addViolator(v, "Ann", "", "Lee", 1);
        // The first violator lives there and the second does not, so the violators and residents
        // columns differ.
        f.addViolator(v, "Bob", "Q", "Ray", 0);
        // A property with no address, for the no-letters case at the end.
        const int bare = f.addProperty("No Address Lodge");
        const int v2 = f.addViolation(bare, "L-10");
        f.open();
        const QString letter = f.dir.filePath("letter.docx");
        {
            QFile l(letter);
            QVERIFY(l.open(QIODevice::WriteOnly));
            // Plain bytes under a .docx name: the merge must refuse it, and the file must stay as
            // written.
            l.write("not a real letter");
        }
        // Too long for two records: refused once the records are known.
        const QString longLetter = f.dir.filePath("long.docx");
        // 40 << 20 is 41,943,040 padding characters.
        writeLetter(longLetter, 40 << 20);
        // The workbook is pre-filled with known bytes, so any write by a refused merge shows up.
        const QString data = programFolder() + "ViolationDataDoc.xlsx";
        {
            QFile old(data);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("last merge");
        }
        Dialogs d;
        TViolationsFrm frm;
        frm.OpenViolation(v);
        frm.show();
        for (const QString& refused : {letter, longLetter}) {
            // Each refused letter starts from empty message lists, with the chooser answering that
            // letter.
            ui.clear();
            ui.files = {refused};
            QTest::mouseClick(frm.SpeedButton4, Qt::LeftButton);
            QCOMPARE(ui.errors.size(), 1); // the merge's refusal, shown; nothing opened
            // The plain file's error mentions .docx; the long letter's error mentions the size
            // limit for two records.
            QVERIFY2(ui.errors[0].contains(refused == letter ? ".docx" : "too long to merge 2 records"),
                     qPrintable(ui.errors[0]));
            QVERIFY(ui.opened.isEmpty());
            QVERIFY(frm.isVisible());
            // No override cursor is left set after the refusal.
            QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
            QCOMPARE(readFile(data), QByteArray("last merge"));
        }

        // WriteMergeData writes the workbook directly and returns the rows it wrote: one per
        // address.
        QVERIFY(frm.WriteMergeData(data).rows.size() == 2);
        const ReadWorkbook book = readWorkbook(data);
        QCOMPARE(book.sheets, QStringList({"Violation Data"}));
        QCOMPARE(book.value("A1").toString(), QString("PROPERTY_NAME"));
        QCOMPARE(book.value("I1").toString(), QString("COMPLAINT"));
        QCOMPARE(book.value("AE1").toString(), QString("MCO_ZIPCODE"));
        QCOMPARE(book.value("AF1").toString(), QString("VIOLATORS"));
        // Column AG is 26 + 7 = 33, the last of the 33 columns checked below.
        QCOMPARE(book.value("AG1").toString(), QString("RESIDENTS"));
        // One heading row plus two address rows.
        QCOMPARE(book.maxRow.value("Violation Data"), 3);
        for (int r : {2, 3}) {
            const QString n = QString::number(r);
            QCOMPARE(book.value("B" + n).toString(), r == 2 ? QString("1 Birch Way") : QString("3 Birch Way"));
            QCOMPARE(book.value("I" + n).toString(), QString("Unknown"));
            QCOMPARE(book.value("L" + n).toString(), QString("Grant"));
            // Violators joins every violator, middle name included, with ", ". Residents lists
            // only the one living there.
            QCOMPARE(book.value("AF" + n).toString(), QString("Ann Lee, Bob Q Ray"));
            QCOMPARE(book.value("AG" + n).toString(), QString("Ann Lee"));
        }
        const MergeTable table = frm.WriteMergeData(data);
        QCOMPARE(table.columns.size(), 33);
        QCOMPARE(table.rows.size(), 2);
        // Indexes are zero-based: [1][1] is the second address in column B, [0][9] is column J
        // with the date in M/d/yyyy form, and [0][32] is column AG.
        QCOMPARE(table.rows[1][1], QString("3 Birch Way"));
        QCOMPARE(table.rows[0][9], QString("3/5/2026"));
        QCOMPARE(table.rows[0][32], QString("Ann Lee"));
        // Writing the data never touched the refused letter.
        QCOMPARE(readFile(letter), QByteArray("not a real letter"));

        // A real letter: one record per address, opened for the person; the
        // letter itself is left as it was.
        const QString docx = f.dir.filePath("notice.docx");
        writeLetter(docx);
        const QByteArray before = readFile(docx);
        ui.clear();
        ui.files = {docx};
        QTest::mouseClick(frm.SpeedButton4, Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QCOMPARE(ui.opened.size(), 1);
        const QByteArray merged = documentPart(ui.opened[0].toLocalFile());
        // The split-run field was merged, since both addresses appear in order and no MERGEFIELD
        // instruction is left. The violators text appears twice, once per record.
        QCOMPARE(merged.count("Ann Lee, Bob Q Ray"), 2);
        QVERIFY(merged.indexOf("1 Birch Way") < merged.indexOf("3 Birch Way"));
        QVERIFY(!merged.contains("MERGEFIELD"));
        QCOMPARE(readFile(docx), before);

        // No address: the workbook has its headings only and no letters are made.
        ui.clear();
        TViolationsFrm other;
        // The violation on the property with no address.
        other.OpenViolation(v2);
        ui.files = {docx};
        QTest::mouseClick(other.SpeedButton4, Qt::LeftButton);
        QCOMPARE(ui.promptTexts(), QStringList({"This property has no address: no letters were produced."}));
        QVERIFY(ui.errors.isEmpty());
        // The workbook was rewritten with its heading row only.
        QCOMPARE(readWorkbook(data).maxRow.value("Violation Data"), 1);

        // Cancelling the chooser does nothing.
        ui.clear();
        QFile::remove(data);
        // An empty path from the chooser counts as cancelling.
        ui.files = {QString()};
        QTest::mouseClick(other.SpeedButton4, Qt::LeftButton);
        // The deleted workbook is not recreated, and nothing was shown.
        QVERIFY(!QFile::exists(data));
        QVERIFY(ui.prompts.isEmpty() && ui.errors.isEmpty());
    }
};

WM_TEST_MAIN(TestViolations)
#include "tst_violations.moc"
