// The property screen's notes, photos and documents pages, the note dialog and
// the notes print, driven through their controls.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ReportSetupAnswer.h"
#include "ReportSetupDialog.h"
#include "ReportSystem.h"
#include "RunTool.h"
#include "TDocumentsPage.h"
#include "TImageFrm.h"
#include "TNotesDlg.h"
#include "TNotesPage.h"
#include "TPhotosPage.h"
#include "TPrintNotesFrm.h"
#include "Typing.h"
#include "WmTest.h"
#include "WrapTabWidget.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QtEndian>

namespace {

// Searches all descendants of the open property form by object name. If there is no form or no
// such control, qFatal aborts the whole test run instead of failing one test.
template <class T = QWidget>
T* w(const char* name)
{
    T* found = PropertyFrm ? PropertyFrm->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void click(const char* button) { w<QAbstractButton>(button)->click(); }

// Makes the named page current in the form's tab widget before its controls are used.
template <class Page>
Page* showPage(const char* name)
{
    auto* page = w<Page>(name);
    PropertyFrm->PageControl1->setCurrentWidget(page);
    return page;
}

// Writes a solid dark green image in the given format, whatever the file suffix, and returns the
// path. For example, anim.gif below is written as PNG. A failed save aborts the run.
QString writeImage(const QString& path, int wd, int ht, const char* format)
{
    QImage img(wd, ht, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    if (!img.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Width and height in a stored bitmap's header.
QSize blobSize(const QByteArray& b)
{
    if (b.size() < 54 || !b.startsWith("BM"))
        return {};
    const char* header = b.constData();
    return {int(qFromLittleEndian<quint32>(header + 18)), int(qFromLittleEndian<quint32>(header + 22))};
}

// Uses SOURCE_TABLE 1 with the property id as SOURCE_KEY, the same pair the note dialog test
// expects for a new note. done defaults to "N".
int addNote(PropertyFixture& f, int propertyId, const QDateTime& when, const QString& title,
            const QString& body = {}, const QString& done = "N")
{
    const int id = int(Dataset::nextGeneratorValue(*f.dm->dbMain, "GEN_NOTES_ID"));
    f.exec("INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, ENTERED_BY, NOTE_TITLE, NOTE,"
           " NOTES_ITEM_DONE) VALUES (:ID, 1, :P, :D, 'admin', :T, :B, :DONE)",
           {{"ID", id}, {"P", propertyId}, {"D", when}, {"T", title}, {"B", body}, {"DONE", done}});
    return id;
}

} // namespace

class TestAttachments : public QObject {
    Q_OBJECT
private slots:
    // A new note gets its defaults; OK and Escape save it, Cancel drops it.
    void noteDialog()
    {
        // Declared before the fixture, so it is destroyed after the fixture and its form.
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int prop = f.addProperty("Birch Court");
        f.open();
        auto* page = showPage<TNotesPage>("NotesTabAgain");
        Dataset& notes = f.q("qPropNotes");
        QVERIFY(notes.isOpen());

        struct Seen {
            QString caption, by, done;
            int sourceKey = 0, sourceTable = 0;
            QDateTime entered;
        } seen;
        enum Leave { Ok, Cancel, Escape } leave = Ok;
        QString title;
        // Every modal dialog the page opens goes to this lambda instead of waiting for a user, and
        // the lambda's return value stands in for the dialog's result. The lambda reads leave and
        // title when it is called, so the test sets both before each click.
        ModalScope m([&](QDialog& d) {
            auto& dlg = static_cast<TNotesDlg&>(d);
            dlg.show();
            Dataset* q = dlg.qPropNotes;
            seen = {dlg.windowTitle(), q->asString("ENTERED_BY"), q->asString("NOTES_ITEM_DONE"),
                    q->asInt("SOURCE_KEY"), q->asInt("SOURCE_TABLE"), q->asDateTime("ENTERED_DATE")};
            auto* ed = dlg.findChild<QLineEdit*>("edNoteTitle");
            ed->setFocus();
            QTest::keyClick(ed, Qt::Key_End); // a stored title opens selected
            QTest::keyClicks(ed, title);
            if (leave == Ok)
                dlg.btnOK->click();
            else if (leave == Cancel)
                dlg.btnCancel->click();
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
            return d.result();
        });
        // Two seconds of slack on each side cover the time between these clock reads and the
        // dialog's own.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        title = "Gate code changed";
        page->btnAddNewNotesForThisProperty->click();
        QCOMPARE(seen.caption, QString("Add/Change/Delete Notes"));
        QCOMPARE(seen.by, QString("admin"));
        QCOMPARE(seen.done, QString("N"));
        QCOMPARE(seen.sourceKey, prop);
        QCOMPARE(seen.sourceTable, 1);
        QVERIFY(seen.entered >= before && seen.entered <= QDateTime::currentDateTime().addSecs(2));
        QCOMPARE(notes.recordCount(), 1);
        QCOMPARE(notes.asString("NOTE_TITLE"), QString("Gate code changed"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE SOURCE_KEY = :P AND NOTES_ITEM_DONE = 'N'",
                         {{"P", prop}}),
                 1);

        // Cancel must leave the table at the one note saved above.
        leave = Cancel;
        title = "Not kept";
        page->btnAddNewNotesForThisProperty->click();
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES"), 1);

        // Escape is "Close": the typed title is saved, nothing asked.
        leave = Escape;
        title = "Kept by Escape";
        page->btnAddNewNotesForThisProperty->click();
        QVERIFY(ui.prompts.isEmpty());
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTE_TITLE = 'Kept by Escape'"), 1);
        QCOMPARE(notes.recordCount(), 2);
        QVERIFY(ui.errors.isEmpty());

        // The grid is read-only: keys typed into a title cell leave the row alone.
        DbGrid* g = page->grNotesAgain;
        // The window is activated and awaited so that the mouse and key clicks below reach the
        // grid.
        QWidget* window = g->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* model = g->datasetModel();
        const int titleCol = model->modelColumn("NOTE_TITLE");
        notes.locate("NOTE_TITLE", "Gate code changed");
        // The cell is measured while "Gate code changed" is current, and the double-click below
        // reuses it.
        const QRect titleCell = g->visualRect(model->index(notes.row(), titleCol));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, titleCell.center());
        // The typed text goes to whatever holds focus after F2. The checks that follow show that
        // no editor took it.
        QTest::keyClick(g, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), "Typed in the grid");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), g);
        QCOMPARE(notes.state(), Dataset::Browse);
        QCOMPARE(notes.asString("NOTE_TITLE"), QString("Gate code changed"));

        // A double-click on the note opens it for editing in the dialog.
        leave = Ok;
        // Typed after End, so " (2)" is appended to the stored title. The record count stays 2
        // because the note is edited, not added.
        title = " (2)";
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, titleCell.center());
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTE_TITLE = 'Gate code changed (2)'"), 1);
        QCOMPARE(notes.recordCount(), 2);
    }

    // The filter button's texts and colours; the in-grid done flag is saved when
    // the cursor leaves the row; leaving the page posts a pending note.
    void notesFilterAndGrid()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int prop = f.addProperty("Birch Court");
        const QDateTime now = QDateTime::currentDateTime();
        // The notes are one, two and three days old. Only "Finished" is done, so the not-done
        // filter leaves 2 of 3.
        addNote(f, prop, now.addDays(-1), "Open item");
        addNote(f, prop, now.addDays(-2), "Finished", {}, "Y");
        addNote(f, prop, now.addDays(-3), "Older open item");
        f.open();
        auto* page = showPage<TNotesPage>("NotesTabAgain");
        Dataset& notes = f.q("qPropNotes");
        QCOMPARE(notes.recordCount(), 3);
        QCOMPARE(page->lblNotesScope->text(), QString(" ALL Notes are listed below "));
        QCOMPARE(page->btnDisplayDoneNotesorig->text(), QString("Display not \"Done\""));

        page->btnDisplayDoneNotesorig->click();
        QCOMPARE(notes.recordCount(), 2);
        QCOMPARE(page->btnDisplayDoneNotesorig->text(), QString("Display All Notes"));
        QCOMPARE(page->lblNotesScope->text(), QString(" Only \"Not-Done\" are listed "));
        QVERIFY(page->lblNotesScope->styleSheet().contains("yellow"));
        QVERIFY(page->lblNotesScope->font().bold());
        page->btnDisplayDoneNotesorig->click();
        QCOMPARE(notes.recordCount(), 3);
        QCOMPARE(page->lblNotesScope->text(), QString(" ALL Notes are listed below "));
        QVERIFY(page->lblNotesScope->styleSheet().contains("silver"));

        // The check box lies over the focused "Done?" cell only.
        DbGrid* g = page->grNotesAgain;
        const int doneCol = g->datasetModel()->modelColumn("NOTES_ITEM_DONE");
        const QRect cell = g->visualRect(g->datasetModel()->index(0, doneCol));
        // The click lands 4 pixels inside the right edge of row 0's Done? cell, which makes "Open
        // item" current. The repaint places the overlay before its visibility and geometry are
        // checked.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
        g->viewport()->repaint();
        QVERIFY(page->cbItemDone->isVisible());
        QVERIFY(!page->dtpFollowUp->isVisible());
        QCOMPARE(page->cbItemDone->geometry(), cell);
        QCOMPARE(notes.asString("NOTE_TITLE"), QString("Open item"));
        // x 8 at mid-height hits the check box, so "N" becomes "Y" in the dataset only. The
        // database still has just "Finished" done.
        QTest::mouseClick(page->cbItemDone, Qt::LeftButton, {}, QPoint(8, page->cbItemDone->height() / 2));
        QCOMPARE(notes.asString("NOTES_ITEM_DONE"), QString("Y"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTES_ITEM_DONE = 'Y'"), 1); // not yet
        // Next moves off the edited row, which posts it, and the count goes from 1 to 2.
        w<DbNavigationBar>("nbNotes")->button(DbNavigationBar::Next)->click();
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTES_ITEM_DONE = 'Y'"), 2);

        const int dateCol = g->datasetModel()->modelColumn("NOTES_FOLLOW_UP_DATE");
        // Row 1 is "Finished", which is the note whose follow-up date is read back from the
        // database below.
        const QRect dateCell = g->visualRect(g->datasetModel()->index(1, dateCol));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, dateCell.center());
        g->viewport()->repaint();
        QVERIFY(page->dtpFollowUp->isVisible());
        QVERIFY(!page->cbItemDone->isVisible());
        const QDate followUp = QDate::currentDate().addDays(14);
        page->dtpFollowUp->setFocus();
        page->dtpFollowUp->setDate(followUp);
        QCOMPARE(notes.asDate("NOTES_FOLLOW_UP_DATE"), followUp);
        // First leaves row 1 and so posts the date. The stored value comes back as a date-time and
        // is compared by its date.
        w<DbNavigationBar>("nbNotes")->button(DbNavigationBar::First)->click();
        QCOMPARE(f.scalar("SELECT NOTES_FOLLOW_UP_DATE FROM GEN_NOTES WHERE NOTE_TITLE = 'Finished'")
                     .toDateTime()
                     .date(),
                 followUp);

        // Leaving the page with a pending change posts it: the done flag of the
        // first note cleared again, then a click on another page's tab.
        QWidget* window = g->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(notes.asString("NOTE_TITLE"), QString("Open item"));
        const QRect firstDone = g->visualRect(g->datasetModel()->index(0, doneCol));
        // After First, row 0 is "Open item" again. Its flag, now "Y", is toggled back to "N" and
        // left unposted in Edit.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(firstDone.right() - 4, firstDone.center().y()));
        g->viewport()->repaint();
        QVERIFY(page->cbItemDone->isVisible());
        QTest::mouseClick(page->cbItemDone, Qt::LeftButton, {}, QPoint(8, page->cbItemDone->height() / 2));
        QCOMPARE(notes.asString("NOTES_ITEM_DONE"), QString("N"));
        QCOMPARE(notes.state(), Dataset::Edit);
        WrapTabWidget* tabs = PropertyFrm->PageControl1;
        // Clicks the real tab button rather than calling setCurrentWidget, so the switch goes
        // through the tab bar. processEvents runs whatever the switch left pending before the
        // checks.
        QTest::mouseClick(
            tabs->tabBar()->tabButton(tabs->indexOf(PropertyFrm->findChild<QWidget*>("PhotosTab"))),
            Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(tabs->currentWidget()->objectName(), QString("PhotosTab"));
        QCOMPARE(notes.state(), Dataset::Browse);
        QCOMPARE(f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE NOTE_TITLE = 'Open item' AND NOTES_ITEM_DONE = 'N'"), 1);
        QVERIFY(ui.errors.isEmpty());
    }

    // The print's range lists every note, the newest (late on its day) included;
    // a "to" before "from" moves "from"; a long note flows over two pages.
    void notesPrint()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int prop = f.addProperty("Birch Court");
        const QDate today = QDate::currentDate();
        QStringList lines;
        // Ninety body lines make the long note flow onto a following page, which the checks at the
        // end confirm.
        for (int i = 1; i <= 90; ++i)
            lines << QStringLiteral("Body line %1 of the long note.").arg(i);
        // The notes are dated today at 23:30, five days back and ten days back. The expected
        // default range runs from the oldest note's date to today.
        addNote(f, prop, QDateTime(today, QTime(23, 30)), "Newest note");
        addNote(f, prop, QDateTime(today.addDays(-5), QTime(9, 0)), "Long note", lines.join('\n'));
        addNote(f, prop, QDateTime(today.addDays(-10), QTime(8, 0)), "Oldest note", "Short body");
        f.open();
        showPage<TNotesPage>("NotesTabAgain");

        const QString pdf = f.dir.filePath("notes.pdf");
        // Report setup dialogs are answered by writing to pdf. The earlier runner is kept and
        // restored once the scope closes.
        const auto previous = ReportSystem::setDialogRunner(
            [&](QDialog& d) { return answerReportSetupWithFile(d, pdf); });
        QDate from, to, movedFrom;
        int all = 0, narrowed = 0, reset = 0;
        bool existed = false;
        {
            ModalScope m([&](QDialog& d) {
                auto& p = static_cast<TPrintNotesFrm&>(d);
                existed = PrintNotesFrm == &p;
                from = p.dtpFromDate->date();
                to = p.dtpToDate->date();
                all = p.qPropNotes->recordCount();
                // Twelve days back is before the default "from" of ten days back, so "from" moves
                // to it. That one-day range holds no note, which gives 0.
                p.dtpToDate->setDate(today.addDays(-12)); // before "from" moves it
                movedFrom = p.dtpFromDate->date();
                narrowed = p.qPropNotes->recordCount();
                // Show All Dates brings back all 3 notes before BitBtn1 prints them.
                p.btnShowAllDates->click();
                reset = p.qPropNotes->recordCount();
                p.BitBtn1->click();
                p.btnClose->click();
                return d.result();
            });
            click("btnPrintNotes");
        }
        ReportSystem::setDialogRunner(previous);
        QVERIFY(!PrintNotesFrm);
        QVERIFY(existed);
        QCOMPARE(to, today);
        QCOMPARE(from, today.addDays(-10));
        QCOMPARE(all, 3);
        QCOMPARE(movedFrom, today.addDays(-12));
        QCOMPARE(narrowed, 0);
        QCOMPARE(reset, 3);
        QVERIFY(ui.errors.isEmpty());

        QVERIFY(QFile::exists(pdf));
        // With "-" as the output, pdftotext writes the text to stdout and separates pages with
        // form feeds, which the split relies on.
        const QString text = runTool("pdftotext", {"-layout", pdf, "-"});
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(text.left(400)));
        QVERIFY(pages[0].contains("Selected Notes from Birch Court"));
        QVERIFY(pages[0].contains("Entered On"));
        QVERIFY(pages[0].contains("Newest note"));
        QVERIFY(text.contains("Note Body : Short body"));
        // The long note starts on a page of its own with its cells and flows on.
        const int longStart = text.indexOf("Long note");
        const int lastLine = text.indexOf("Body line 90 of the long note.");
        QVERIFY(longStart > 0 && lastLine > longStart);
        // The number of form feeds before an offset is that offset's zero-based page. The long
        // note's last line must fall on a later page than its title.
        const int pageOfStart = text.left(longStart).count('\f');
        const int pageOfEnd = text.left(lastLine).count('\f');
        QVERIFY2(pageOfEnd > pageOfStart, qPrintable(QString("%1 %2").arg(pageOfStart).arg(pageOfEnd)));
        // Notes print newest first, so the oldest note follows the long note's last line.
        QVERIFY(text.indexOf("Oldest note") > lastLine);
        // Every page repeats the title header.
        for (const QString& page : pages)
            QVERIFY(page.contains("Selected Notes from Birch Court"));
    }

    // Photos through the page buttons: scaled rows stored, refusals store nothing.
    void photos()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int prop = f.addProperty("Birch Court");
        f.open();
        // The 1600 by 1200 JPEG is expected to be stored as 461 by 346, close to its 4:3 ratio.
        const QString jpg = writeImage(f.dir.filePath("FRONT.JPG"), 1600, 1200, "JPEG");
        const QString bmp = writeImage(f.dir.filePath("side.bmp"), 100, 300, "BMP");
        // A PNG named .gif, which is expected to draw the "Unsupported file type" prompt.
        const QString gif = writeImage(f.dir.filePath("anim.gif"), 20, 20, "PNG");
        // A .jpeg whose content is not a picture, which is expected to raise one error and store
        // no row.
        QFile bad(f.dir.filePath("broken.jpeg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("\xFF\xD8\xFF not a picture");
        bad.close();

        auto* photos = showPage<TPhotosPage>("PhotosTab");
        Dataset& large = f.q("qAPhotoLarge");
        // ui.files supplies the file the page's file chooser returns. BitBtn46 adds a photo from
        // it.
        ui.files = {jpg};
        photos->BitBtn46->click();
        QCOMPARE(large.recordCount(), 1);
        QCOMPARE(blobSize(f.scalar("SELECT A_PHOTO_LARGE_PHOTO FROM A_PHOTO_LARGE").toByteArray()), QSize(461, 346));
        // count returns the stored property id here, not a count.
        QCOMPARE(f.count("SELECT A_PHOTO_LARGE_PROP_ID FROM A_PHOTO_LARGE"), prop);
        QCOMPARE(large.asDate("A_PHOTO_LARGE_DATE_TAKEN"), QDate::currentDate());
        QCOMPARE(photos->edNumAPhotoLarge->text().trimmed(), QString("1"));
        QCOMPARE(photos->imgAPhotoLarge->image().size(), QSize(461, 346));

        ui.files = {gif};
        photos->BitBtn46->click();
        QCOMPARE(ui.promptTexts(), QStringList{"Unsupported file type"});
        ui.files = {bad.fileName()};
        photos->BitBtn46->click();
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM A_PHOTO_LARGE"), 1);
        QCOMPARE(large.state(), Dataset::Browse);
        QVERIFY(large.isOpen() && !large.controlsDisabled());

        // Strips one pixel high would scale to bitmaps of gigabytes (or to nothing):
        // each is refused with one message and stores nothing.
        const QString wideBmp = writeImage(f.dir.filePath("strip.bmp"), 1000, 1, "BMP");
        const QString wideJpg = writeImage(f.dir.filePath("strip.jpg"), 4000, 1, "JPEG");
        const QString widest = writeImage(f.dir.filePath("widest.bmp"), 20000, 1, "BMP");
        QVERIFY(QFileInfo(wideBmp).size() < 5000);
        // ui.clear before each strip makes the message count cover that click alone. Each click
        // must give exactly one message and leave the rows and the dataset state unchanged.
        for (const QString& strip : {wideBmp, wideJpg, widest}) {
            ui.clear();
            ui.files = {strip};
            photos->BitBtn46->click();
            QCOMPARE(ui.prompts.size() + ui.errors.size(), 1);
            QVERIFY2(ui.promptTexts().value(0).contains("too wide"), qPrintable(ui.promptTexts().join("|")));
            QCOMPARE(f.count("SELECT COUNT(*) FROM A_PHOTO_LARGE"), 1);
            QCOMPARE(large.recordCount(), 1);
            QCOMPARE(large.state(), Dataset::Browse);
        }

        // A click on the photo opens the larger viewer on it.
        QSize viewed;
        QString viewerCaption;
        {
            // The viewer is never shown. The lambda reads its caption and pixmap size and reports
            // Accepted.
            ModalScope m([&](QDialog& d) {
                auto& v = static_cast<TImageFrm&>(d);
                viewerCaption = v.windowTitle();
                viewed = v.Image1->pixmap().size();
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(photos->imgAPhotoLarge, Qt::LeftButton);
        }
        QCOMPARE(viewerCaption, QString("Photos (Larger Viewer)"));
        QCOMPARE(viewed, QSize(461, 346));

        // The photo box of "Member Info".
        PropertyFrm->PageControl1->setCurrentIndex(0);
        ui.clear();
        ui.files = {bmp};
        click("btnAddPropPhotos");
        // The 100 by 300 BMP is stored as 60 by 181.
        QCOMPARE(blobSize(f.scalar("SELECT A_PHOTO_PROP_PHOTO FROM A_PHOTO_PROP").toByteArray()), QSize(60, 181));
        QCOMPARE(w<QLineEdit>("edNumPhotosProp")->text().trimmed(), QString("1"));
        QVERIFY(ui.errors.isEmpty());
    }

    // New document defaults; "Find Document Path" on a new row leaves it unposted
    // and saves a browsed row; the opener refuses a missing file.
    void documents()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int prop = f.addProperty("Birch Court");
        f.open();
        auto* page = showPage<TDocumentsPage>("DocumentsTab");
        Dataset& docs = f.q("qPropertyDoc");
        const QString first = f.dir.filePath("lease.pdf");
        const QString second = f.dir.filePath("lease-2.pdf");
        // Each QFile is closed when it leaves scope at the end of the loop body, so its bytes are
        // on disk before the paths are used.
        for (const QString& p : {first, second}) {
            QFile pdf(p);
            QVERIFY(pdf.open(QIODevice::WriteOnly));
            pdf.write("%PDF-1.4\n%%EOF\n");
        }

        page->btnAddPropDoc->click();
        QCOMPARE(docs.state(), Dataset::Insert);
        QCOMPARE(docs.asString("DOCUMENT_BY"), QString("admin"));
        QCOMPARE(docs.asDate("DOCUMENT_DATE"), QDate::currentDate());
        QCOMPARE(docs.asInt("DOCUMENT_SOURCE_TABLE"), 2);
        QCOMPARE(docs.asInt("DOCUMENT_SOURCE_KEY"), prop);
        QCOMPARE(docs.asInt("INSPECTION_ID"), 0);
        ui.files = {first};
        // On an inserting row, Find fills only DOCUMENT_PATH. CPTED_DOCUMENT_PATHS stays empty
        // until Post.
        page->btnFind->click();
        QCOMPARE(docs.state(), Dataset::Insert);
        QCOMPARE(docs.asString("DOCUMENT_PATH"), first);
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS"), 0);
        w<DbUpdateBar>("ubPropertyDoc")->button(DbUpdateBar::Post)->click();
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_DOCUMENT_PATHS WHERE DOCUMENT_SOURCE_TABLE = 2"), 1);

        ui.files = {second};
        // The row is now browsed, so Find writes the second path and posts it, and the dataset
        // ends in Browse.
        page->btnFind->click();
        QCOMPARE(docs.state(), Dataset::Browse);
        QCOMPARE(f.scalar("SELECT DOCUMENT_PATH FROM CPTED_DOCUMENT_PATHS").toString(), second);

        // The opener reports the path to ui.opened as a local-file URL.
        page->btnDisplayPropertyDocs->click();
        QCOMPARE(ui.opened.size(), 1);
        QCOMPARE(ui.opened[0].toLocalFile(), second);
        QFile::remove(second);
        // Calls the grid's double-click handler directly after the file is removed. It prompts and
        // opens nothing further.
        page->IB_Grid9DblClick();
        QCOMPARE(ui.opened.size(), 1);
        QCOMPARE(ui.promptTexts(), QStringList{"File name no longer exists."});
        QVERIFY(ui.errors.isEmpty());
    }
};

WM_TEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
