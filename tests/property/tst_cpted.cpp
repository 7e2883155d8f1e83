// CPTED inspections and items: the "All CPTEDs" page, the items screen with its
// dialogs, the inspection report as a PDF and the report mailed to a real SMTP
// listener on loopback.
#include "BackupMsgDlg.h"
#include "DbGrid.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "ScreenFit.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "RunTool.h"
#include "SmtpMail.h"
#include "StallingRelay.h"
#include "TAllCptedsPage.h"
#include "TCPTED_Items_SeparatePagefrm.h"
#include "TMarkAllDoneDateDlg.h"
#include "TestBounds.h"
#include "WmTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One item row for addItems: the text, the done flag as stored ('Y' or 'N' in these tests), a done
// date that is written as NULL when invalid, and a comment that defaults to empty.
struct Item {
    const char* item;
    const char* done;
    QDate doneDate;
    const char* comment = "";
};

// Each fixture adds the lookups and one property, and keeps its id in prop, so every inspection
// this fixture inserts belongs to that single property.
struct CptedFixture : PropertyFixture {
    int prop = 0;
    CptedFixture()
    {
        addLookups();
        prop = addProperty("Birch Court");
    }
    // count() is used here to read the one integer the query returns, which is the admin's user id
    // and not a row count; it becomes the inspector of every inserted inspection.
    int adminId() { return count("SELECT DB_USER_ID FROM DB_USERS WHERE DB_USER_NAME = 'admin'"); }
    // The keys of dates are CK, FIN, MEET and REN; a missing key gives an invalid QVariant, so
    // that date column is left empty. For example, {{"CK", d}} sets only the check-back date.
    int addInspection(const QString& title, const QDate& start, const QVariantMap& dates = {})
    {
        // The id comes from the same generator the application uses, so rows the screens add later
        // cannot collide with it.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CPTED_INSPECS_ID"));
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE, CK_BACK_DATE,"
             " FINISH_DATE, MEETING_DATE, RENEWAL_DATE) VALUES (:ID, :P, :T, :BY, :S, :CK, :FIN, :MEET, :REN)",
             {{"ID", id}, {"P", prop}, {"T", title}, {"BY", adminId()}, {"S", start},
              {"CK", dates.value("CK")}, {"FIN", dates.value("FIN")}, {"MEET", dates.value("MEET")},
              {"REN", dates.value("REN")}});
        return id;
    }
    // Every item goes into category 1, named 'Lighting', marked mandatory, with an item display
    // order of 1, 2, 3… in list order, so the screens and the report list them in the order given.
    void addItems(int inspection, const QList<Item>& items)
    {
        // The counter is pre-incremented, so the first item gets order 1, not 0.
        int order = 0;
        for (const Item& it : items) {
            const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CPTED_ITEMS_ID"));
            exec("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID, ITEM, ITEM_COMMENT, ITEM_DONE,"
                 " DONE_DATE, ITEM_DISPL_ORDER, CATG_DISPL_ORDER, IS_MANDATORY, CATG_NAME)"
                 " VALUES (:ID, :I, 1, :ITEM, :C, :D, :DD, :O, 1, 'Y', 'Lighting')",
                 {{"ID", id}, {"I", inspection}, {"ITEM", it.item}, {"C", it.comment}, {"D", it.done},
                  {"DD", it.doneDate.isValid() ? QVariant(it.doneDate) : QVariant()}, {"O", ++order}});
        }
    }
    // The page is found by its object name and made the current tab, so its grid is laid out and
    // mouse clicks on it land on real cells.
    TAllCptedsPage* page()
    {
        auto* p = PropertyFrm->findChild<TAllCptedsPage*>("AllCPTEDs");
        PropertyFrm->PageControl1->setCurrentWidget(p);
        return p;
    }
    QVariant value(const QString& sql, const QVariantMap& params = {}) { return scalar(sql, params); }
};

// Answers the date dialog with `date` (null: Cancel).
int answerDate(QDialog& d, const QDate& date)
{
    // Any dialog other than the date dialog aborts the whole run through qFatal, so an unexpected
    // prompt cannot be answered by mistake.
    auto* dlg = qobject_cast<TMarkAllDoneDateDlg*>(&d);
    if (!dlg)
        qFatal("unexpected dialog %s", d.metaObject()->className());
    // An invalid date means Cancel, and the dialog's result is returned so ModalScope can hand it
    // back to the code that opened it.
    if (!date.isValid()) {
        dlg->btnCancel->click();
        return d.result();
    }
    // The date comes from the calendar; the conflicting text typed afterwards checks that the
    // calendar wins. With chosen = 2023-03-01 the expected stored dates are 2023-03-01, not 1999.
    dlg->MonthCalendar1->setSelectedDate(date);
    QTest::keyClicks(dlg->Edit1, "01/01/1999"); // typing is ignored
    dlg->btnOK->click();
    return d.result();
}

// pdftotext writes to stdout because of the "-" target; -layout keeps the columns side by side. If
// the tool is missing or runs longer than 30 s, the text is empty or cut short, and the contains
// checks fail.
QString pdfText(const QString& file, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << "-layout";
    p.start("pdftotext", args << file << "-");
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo reports the page size in points; reportPdf expects 792 x 612, that is 11 by 8.5 inches
// at 72 points per inch, width first.
QString pdfInfo(const QString& file)
{
    QProcess p;
    p.start("pdfinfo", {file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A loopback port that nothing listens on.
int closedPort()
{
    // Port 0 from the zeroed address lets the kernel pick a free loopback port; getsockname reads
    // back which one it picked. The socket never listens and is closed, so a connection to that
    // port is refused. The result is -1 if bind or getsockname fails.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// With WM_SCREENSHOT_DIR set, the widget is saved there as <name>.png.
void screenshot(QWidget* w, const QString& name)
{
    // Without the variable nothing is written, so screenshots cost nothing in ordinary runs.
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as an empty array, so later contains checks fail instead
    // of crashing.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCpted : public QObject {
    Q_OBJECT
private slots:
    // The directory is static, so it outlives this slot and stays for the whole run. Unsetting
    // XDG_CONFIG_HOME makes configuration paths follow the new HOME as well; reportPdf checks that
    // the desktop folder lies under it.
    void initTestCase()
    {
        // The desktop PDF lands in this run's own home.
        static QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
    }

    // New inspection defaults; the page's mark all done fills empty dates only;
    // the expiration date is one calendar year after the meeting.
    void allCptedsPage()
    {
        // RecordingUi collects the prompts, errors, opened URLs and queued answers of the code
        // under test, so no real message box stops the run.
        RecordingUi ui;
        CptedFixture f;
        f.open();
        TAllCptedsPage* page = f.page();
        Dataset& q = f.q("qCptedInspecs");

        // The first click opens an insert; a second click while it is open must leave the same
        // Insert state and not start another row.
        page->btnAddNewCPTEDinspection->click();
        QCOMPARE(q.state(), Dataset::Insert);
        page->btnAddNewCPTEDinspection->click(); // nothing while a new row is open
        QCOMPARE(q.state(), Dataset::Insert);
        // After the post the defaults are read back: the title is the current year followed by "
        // Inspection", the start date is today and the inspector is the admin.
        q.post();
        QCOMPARE(f.value("SELECT TITLE FROM CPTED_INSPECS").toString(),
                 QString::number(QDate::currentDate().year()) + " Inspection");
        QCOMPARE(f.value("SELECT START_DATE FROM CPTED_INSPECS").toDate(), QDate::currentDate());
        QCOMPARE(f.value("SELECT INSPEC_BY_ID FROM CPTED_INSPECS").toInt(), f.adminId());

        // Mark all done: empty dates only, renewal from the meeting date, left unposted.
        struct Case {
            const char* name;
            QVariantMap before;
            QDate ck, fin, meet, ren;
        };
        // 365 days on from 1 March 2023 cross 29 February 2024.
        const QDate chosen(2023, 3, 1), plus365(2024, 2, 29), old(2020, 1, 2);
        // Reading a row: in "meeting only empty" only the meeting date is missing, so only it
        // takes the chosen date. The renewal keeps old because it was already set, even though the
        // meeting changed.
        const QList<Case> cases = {
            {"all empty", {}, chosen, chosen, chosen, plus365},
            {"all set", {{"CK", old}, {"FIN", old}, {"MEET", old}, {"REN", old}}, old, old, old, old},
            {"meeting and renewal empty", {{"CK", old}, {"FIN", old}}, old, old, chosen, plus365},
            {"meeting only empty", {{"CK", old}, {"FIN", old}, {"REN", old}}, old, old, chosen, old},
        };
        // Every case starts from an empty table, so the single-row SELECTs below read the one
        // inspection just added.
        for (const Case& c : cases) {
            f.exec("DELETE FROM CPTED_INSPECS");
            f.addInspection(c.name, QDate(2024, 1, 1), c.before);
            q.refresh();
            // While m is alive, each modal dialog is answered through the lambda, here with the
            // chosen date.
            ModalScope m([&](QDialog& d) { return answerDate(d, chosen); });
            page->BitBtn15->click();
            // When any expected date differs from old, something was filled, so the dataset must
            // be editing. In "all set" nothing changes, so it may be either. The later reads from
            // the table only pass once checkBrowseMode has written the edit.
            QVERIFY2(q.isEditing() || !(c.ck != old || c.fin != old || c.meet != old || c.ren != old), c.name);
            q.checkBrowseMode();
            QCOMPARE(f.value("SELECT CK_BACK_DATE FROM CPTED_INSPECS").toDate(), c.ck);
            QCOMPARE(f.value("SELECT FINISH_DATE FROM CPTED_INSPECS").toDate(), c.fin);
            QCOMPARE(f.value("SELECT MEETING_DATE FROM CPTED_INSPECS").toDate(), c.meet);
            QCOMPARE(f.value("SELECT RENEWAL_DATE FROM CPTED_INSPECS").toDate(), c.ren);
        }
        {   // Cancel writes nothing.
            // The meeting date is cleared so there is something to fill; Cancel must still leave
            // the dataset out of edit.
            f.exec("UPDATE CPTED_INSPECS SET MEETING_DATE = NULL");
            q.refresh();
            ModalScope m([&](QDialog& d) { return answerDate(d, {}); });
            page->BitBtn15->click();
            QVERIFY(!q.isEditing());
        }

        // Set Expiration Date: a calendar year on, not 365 days.
        const QList<QPair<QDate, QDate>> renewals = {{QDate(2005, 3, 15), QDate(2006, 3, 15)},
                                                     {QDate(2023, 3, 1), QDate(2024, 3, 1)},
                                                     {QDate(2023, 12, 31), QDate(2024, 12, 31)},
                                                     {QDate(2008, 2, 29), QDate(2009, 2, 28)}};
        // Each round changes the stored meeting date and refreshes, so the button reads the new
        // value. The renewal must first appear only in the edit buffer and reach the table only
        // through post.
        for (const auto& [meeting, renewal] : renewals) {
            f.exec("UPDATE CPTED_INSPECS SET MEETING_DATE = :M", {{"M", meeting}});
            q.refresh();
            page->btnSetNextRenewalDate->click();
            QVERIFY(ui.errors.isEmpty());
            QCOMPARE(q.state(), Dataset::Edit); // unsaved until posted
            QCOMPARE(q.asDate("RENEWAL_DATE"), renewal);
            q.post();
            QCOMPARE(f.value("SELECT RENEWAL_DATE FROM CPTED_INSPECS").toDate(), renewal);
        }
        // With no meeting date the button must only prompt, and it must not open an edit.
        f.exec("UPDATE CPTED_INSPECS SET MEETING_DATE = NULL, RENEWAL_DATE = NULL");
        q.refresh();
        ui.clear();
        page->btnSetNextRenewalDate->click();
        QCOMPARE(ui.promptTexts(),
                 QStringList{"You need to enter a Meeting Date before you can set a Next Renewal Date"});
        QVERIFY(!q.isEditing());
    }

    // The items screen's mark all done: opened by a double-click on the
    // inspection, dates kept where set, the inspection's dates written last.
    void markAllItemsDone()
    {
        RecordingUi ui;
        CptedFixture f;
        // 365 days on from 31 December 2023 is 30 December 2024 (a leap year).
        const QDate chosen(2023, 12, 31), plus365(2024, 12, 30), kept(2024, 2, 2), today = QDate::currentDate();
        // filtered turns on the not-done filter around the click; ck is the check-back date
        // expected afterwards.
        struct Case {
            const char* name;
            QList<Item> items;
            QVariantMap dates;
            bool filtered;
            QDate ck;
        };
        // The four items cover every mix of done flag and done date: not done without a date, done
        // without a date, done with a date, not done with a date.
        const QList<Item> mixed = {{"Lamp out", "N", {}}, {"Gate", "Y", {}}, {"Fence", "Y", kept}, {"Lock", "N", kept}};
        const QList<Case> cases = {
            {"empty inspection", {}, {}, false, chosen},
            {"mixed", mixed, {}, false, today.addDays(7)},  // the item rules set the check back first
            {"mixed, check back set", mixed, {{"CK", kept}}, false, kept},
            {"mixed, not-done filter", mixed, {{"CK", kept}}, true, kept},
            {"all done", {{"Gate", "Y", kept}, {"Fence", "Y", kept}}, {{"CK", kept}}, false, kept},
        };
        // The database and page are opened once, and each case replaces the inspection underneath
        // them.
        f.open();
        TAllCptedsPage* page = f.page();
        for (const Case& c : cases) {
            f.exec("DELETE FROM CPTED_INSPECS");
            const int insp = f.addInspection(c.name, QDate(2024, 1, 1), c.dates);
            f.addItems(insp, c.items);
            f.q("qCptedInspecs").refresh();
            bool opened = false;
            // Two dialogs arrive here. The items form comes from the double-click. Inside it
            // BitBtn62 opens the date dialog, which goes to answerDate. The filter is switched off
            // again before Close, so the form ends in its usual state.
            ModalScope m([&](QDialog& d) {
                if (auto* frm = qobject_cast<TCPTED_Items_SeparatePagefrm*>(&d)) {
                    opened = true;
                    frm->show();
                    if (c.filtered)
                        frm->btnDisplayItemsDoneOrNotDone->click();
                    frm->BitBtn62->click();
                    if (c.filtered)
                        frm->btnDisplayItemsDoneOrNotDone->click();
                    frm->btnClose->click();
                    return d.result();
                }
                return answerDate(d, chosen);
            });
            // The first cell is clicked, then double-clicked, so the row is current before the
            // double-click opens the items form as a modal dialog.
            DbGrid* g = page->IB_Grid4;
            const QRect cell = g->visualRect(g->datasetModel()->index(0, 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY2(opened, c.name);
            QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
            // Even under the filter no item may remain not done: the filter lists every 'N' item,
            // and the 'Y' ones already count as done.
            QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS WHERE ITEM_DONE <> 'Y'"), 0);
            // Under the filter only the listed (not done) items are touched.
            for (const Item& it : c.items) {
                // An item keeps its date when it had one or when the filter hid it. Otherwise it
                // gets the chosen date. For example, "Gate" ('Y', no date) gets 2023-12-31
                // unfiltered, but stays empty under the filter.
                const bool listed = !c.filtered || QLatin1String(it.done) == QLatin1String("N");
                QCOMPARE(f.value("SELECT DONE_DATE FROM CPTED_ITEMS WHERE ITEM = :I", {{"I", it.item}}).toDate(),
                         it.doneDate.isValid() || !listed ? it.doneDate : chosen);
            }
            // The finish date takes the chosen date, and the renewal is chosen plus 365 days,
            // 2024-12-30.
            QCOMPARE(f.value("SELECT CK_BACK_DATE FROM CPTED_INSPECS").toDate(), c.ck);
            QCOMPARE(f.value("SELECT FINISH_DATE FROM CPTED_INSPECS").toDate(), chosen);
            QCOMPARE(f.value("SELECT RENEWAL_DATE FROM CPTED_INSPECS").toDate(), plus365);
        }
    }

    // The not-done filter's texts, clearing every item with its photos, the
    // in-place editors of the three editable columns.
    void filterClearAndGrid()
    {
        RecordingUi ui;
        CptedFixture f;
        const int insp = f.addInspection("Spring", QDate(2024, 1, 1), {{"CK", QDate(2024, 2, 1)}});
        f.addItems(insp, {{"Lamp out", "N", {}}, {"Gate", "Y", QDate(2024, 1, 5)}, {"Lock", "N", {}}});
        // The generator hands out rising ids, so the smallest id is "Lamp out", the first item;
        // the photo row is tied to it.
        const int item = f.count("SELECT MIN(CPTED_ITEMS_ID) FROM CPTED_ITEMS");
        f.exec("INSERT INTO A_PHOTO_CPTED (A_PHOTO_CPTED_ID, A_PHOTO_CPTED_ITEM_ID) VALUES (1, :I)", {{"I", item}});
        f.open();
        f.page();
        // The form is built directly on the property form rather than through a double-click; it
        // shows the items of the current inspection.
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();
        Dataset& items = f.q("qCptedItems");
        // Three items unfiltered, and two with the filter on, the two 'N' ones. The label's text
        // and colour and the button's text switch with each toggle.
        QCOMPARE(items.recordCount(), 3);
        QCOMPARE(frm.lblDisplayItemsWarningMessage->text(), QString(" ALL items are listed below "));
        QCOMPARE(frm.btnDisplayItemsDoneOrNotDone->text(), QString("Display Not \"Done\""));
        frm.btnDisplayItemsDoneOrNotDone->click();
        QCOMPARE(items.recordCount(), 2);
        QCOMPARE(frm.lblDisplayItemsWarningMessage->text(), QString(" Only \"Not-Done\" are listed "));
        QCOMPARE(frm.btnDisplayItemsDoneOrNotDone->text(), QString("Display All Items"));
        QVERIFY(frm.lblDisplayItemsWarningMessage->styleSheet().contains("#FFFF00"));
        frm.btnDisplayItemsDoneOrNotDone->click();
        QCOMPARE(items.recordCount(), 3);
        QCOMPARE(frm.lblDisplayItemsWarningMessage->text(), QString(" ALL Items are listed below "));
        QCOMPARE(frm.btnDisplayItemsDoneOrNotDone->text(), QString("Display not \"Done\""));
        QVERIFY(frm.lblDisplayItemsWarningMessage->styleSheet().contains("#C0C0C0"));

        // Only the two flags and the done date take edits in the list.
        const DatasetModel* m = frm.IB_Grid6->datasetModel();
        for (const char* col : {"CATG_NAME", "ITEM", "ITEM_COMMENT", "PHOTO_COUNT"})
            QVERIFY(!(m->flags(m->index(0, m->modelColumn(col))) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
        QVERIFY(m->flags(m->index(0, m->modelColumn("ITEM_DONE"))) & Qt::ItemIsUserCheckable);
        QVERIFY(m->flags(m->index(0, m->modelColumn("DONE_DATE"))) & Qt::ItemIsEditable);

        // Clear all: Cancel keeps them, Yes removes items and photos, dates stay.
        ui.answers = {Btn::Cancel};
        frm.BitBtn55->click();
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS"), 3);
        QCOMPARE(ui.prompts.last().text,
                 QString("Are you SURE you want to completely remove ALL Inspections Items \r\nbelow?  (Removing "
                         "these items also removes their Comments, Dates \r\nDone, etc.)."));
        QCOMPARE(ui.prompts.last().icon, MsgIcon::Warning);
        QCOMPARE(ui.prompts.last().buttons, Btn::Yes | Btn::Cancel);
        ui.answers = {Btn::Yes};
        frm.BitBtn55->click();
        // Yes removes every item and the photo row tied to the first one, and empties the open
        // dataset. The inspection's check-back date stays as it was.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS"), 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM A_PHOTO_CPTED"), 0);
        QCOMPARE(items.recordCount(), 0);
        QCOMPARE(f.value("SELECT CK_BACK_DATE FROM CPTED_INSPECS").toDate(), QDate(2024, 2, 1));
        QVERIFY(ui.errors.isEmpty());
    }

    // "Add Photo for this Item" on a new item not yet saved saves the item
    // first; the photo belongs to it.
    void photoOfANewItem()
    {
        RecordingUi ui;
        CptedFixture f;
        f.addInspection("Spring", QDate(2024, 1, 1));
        QTemporaryDir dir;
        // A small yellow JPEG is written into a temporary folder. ui.files hands its path to the
        // file picker that "Add Photo" opens.
        const QString picture = dir.filePath("lamp.jpg");
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        QVERIFY(img.save(picture, "JPG"));
        ui.files << picture;
        f.open();
        f.page();
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();
        bool ran = false;
        // The dialog is shown and made active so the mouse clicks and typing reach it. The steps
        // sit in an inner lambda because a failing QVERIFY returns only from that lambda; the
        // dialog is still rejected and the run goes on.
        ModalScope m([&](QDialog& d) {
            ran = true;
            d.show();
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            [&] {
                QTest::mouseClick(d.findChild<QPushButton*>("btnAddItem"), Qt::LeftButton);
                auto* text = d.findChild<QWidget*>("memItem");
                text->setFocus();
                QTest::keyClicks(text, "Lamp out by the gate");
                auto* add = d.findChild<QPushButton*>("btnAddPhoto");
                QVERIFY(add->isEnabled());
                QTest::mouseClick(add, Qt::LeftButton);
            }();
            // The dialog is rejected, yet the item must already be in the table, because adding
            // the photo saved it.
            d.reject();
            return d.result();
        });
        QTest::mouseClick(frm.btnAddCPTEDitemsToThisInspection, Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // One item with the typed text, and one photo row joined to that item.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS WHERE ITEM = 'Lamp out by the gate'"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM A_PHOTO_CPTED P JOIN CPTED_ITEMS I"
                         " ON I.CPTED_ITEMS_ID = P.A_PHOTO_CPTED_ITEM_ID WHERE I.ITEM = 'Lamp out by the gate'"),
                 1);
    }

    // Every screen of the inspections fits the main window's smallest size.
    void screensFit()
    {
        RecordingUi ui;
        CptedFixture f;
        const int insp = f.addInspection("Spring", QDate(2024, 1, 1), {{"CK", QDate(2024, 2, 1)}});
        f.addItems(insp, {{"Lamp out", "N", {}, "North gate"}, {"Gate", "Y", QDate(2024, 1, 5)}});
        // 1020 x 750 stands for the main window's smallest size; the property form's width hint
        // must fit inside it.
        f.window->resize(1020, 750);
        f.open();
        f.page();
        QVERIFY(PropertyFrm->minimumSizeHint().width() <= 1020);
        screenshot(f.window.get(), "cpted-all-page");
        f.window->move(2, 22); // as on a 1024 x 768 screen
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();
        // windowOutsideScreen lists what lies beyond the screen; an empty list means the items
        // form fits where it opened.
        const QStringList past = screenfit::windowOutsideScreen(&frm);
        QVERIFY2(past.isEmpty(), qPrintable(past.join('\n')));
        QVERIFY(frm.minimumSizeHint().width() <= 1020 && frm.minimumSizeHint().height() <= 750);
        // A screenshot is taken of every tab of the items form.
        for (int i = 0; i < frm.PageControl1->count(); ++i) {
            frm.PageControl1->setCurrentIndex(i);
            screenshot(&frm, QString("cpted-items-%1").arg(i));
        }
        QStringList tooLarge;
        // Every dialog opened below is shown so its size hint is settled. Any dialog wider than
        // 1020 or taller than 750 is recorded by name, then the dialog is rejected.
        ModalScope m([&](QDialog& d) {
            d.show();
            if (d.minimumSizeHint().width() > 1020 || d.minimumSizeHint().height() > 750)
                tooLarge << d.objectName();
            screenshot(&d, d.objectName());
            d.reject();
            return int(QDialog::Rejected);
        });
        // The double-click handler is called directly and two buttons are clicked, and each dialog
        // they open passes through the scope above.
        frm.IB_Grid6DblClick();
        frm.BitBtn62->click();
        frm.BitBtn4->click();
        QVERIFY(ui.errors.isEmpty());
        QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(' ')));
    }

    // The PDF on the desktop: landscape, every item, only the listed ones under
    // the filter, the inspection on screen in the block; a stale file never survives.
    void reportPdf()
    {
        RecordingUi ui;
        CptedFixture f;
        // Only the older inspection gets items, and it is made current, so the report must show it
        // and not the newest one.
        const int older = f.addInspection("Older Walkthrough", QDate(2023, 1, 1));
        f.addInspection("Newest Walkthrough", QDate(2024, 1, 1));
        f.addItems(older, {{"Lamp out", "N", {}, "Replace the lamp by the north gate before winter comes"},
                           {"Gate closer", "Y", QDate(2023, 2, 3)}});
        f.open();
        f.page();
        Dataset& ins = f.q("qCptedInspecs");
        QVERIFY(ins.locate("CPTED_INSPECS_ID", older));
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();
        // The folder is joined to the file name without a separator, so it is expected to end with
        // one.
        const QString desk = TCPTED_Items_SeparatePagefrm::desktopFolder();
        QVERIFY(desk.startsWith(QDir::homePath()));
        const QString pdf = desk + "CPTED_Report.pdf";
        // Removing the old file first means its existence afterwards proves this click wrote it.
        QFile::remove(pdf);
        // The items cursor is moved to the last row, "Gate closer", and must be there again after
        // the report.
        f.q("qCptedItems").last();
        frm.btnPDF->click();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QVERIFY(QFile::exists(pdf));
        // One URL is opened, the desktop folder. A trailing slash is added when missing before
        // comparing, since desk ends with one.
        QCOMPARE(ui.opened.size(), 1);
        QCOMPARE(ui.opened.first().toLocalFile() + (ui.opened.first().toLocalFile().endsWith('/') ? "" : "/"), desk);
        QVERIFY(pdfInfo(pdf).contains("792 x 612"));
        QString text = pdfText(pdf);
        // Either one or two spaces between the title and the page tag are accepted in the
        // extracted text.
        QVERIFY(text.contains("CPTED Inspection Report (Page #1)") || text.contains("CPTED Inspection Report  (Page #1)"));
        QVERIFY(text.contains("Property Name : Birch Court"));
        QVERIFY(text.contains("Older Walkthrough"));
        QVERIFY(!text.contains("Newest Walkthrough"));
        QVERIFY(text.contains("Lamp out"));
        QVERIFY(text.contains("Gate closer"));
        // "**NO**" marks the item that is not done, "Lamp out".
        QVERIFY(text.contains("**NO**"));
        QCOMPARE(f.q("qCptedItems").asString("ITEM"), QString("Gate closer")); // position kept

        // With the filter on, the same file is written again and holds only the not-done item.
        frm.btnDisplayItemsDoneOrNotDone->click();
        frm.btnPDF->click();
        text = pdfText(pdf);
        QVERIFY(text.contains("Lamp out"));
        QVERIFY(!text.contains("Gate closer"));
    }

    // Where the inspection report puts things: page 1 under the header and logos,
    // page 2 from the top without them; a comment wrapped over four lines; the
    // page-break rule (an item starts a new page when fewer than 7 lines would be
    // left after it), found against a run of one-line items.
    void reportPositions()
    {
        RecordingUi ui;
        CptedFixture f;
        // The two logos are written into the program folder, so page 1 has images to place;
        // pdfimages later counts them.
        for (const char* logo : {"pdlogo.jpg", "wm_logo_jpg.jpg"}) {
            QImage img(40, 40, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            QVERIFY(img.save(programFolder() + logo, "JPG"));
        }
        const int insp = f.addInspection("Spring", QDate(2024, 3, 1),
                                         {{"CK", QDate(2024, 4, 2)}, {"FIN", QDate(2024, 5, 3)},
                                          {"MEET", QDate(2024, 6, 4)}, {"REN", QDate(2025, 6, 4)}});
        const int count = 60;
        // A comment that wraps to four lines in the 3.5-inch comment column: 3.5
        // lines' worth of one word.
        int perLine = 1;
        // perLine ends as the largest count of "Replace" words that stays under 3.45 inches in
        // Arial 8. If six words fit, the comment gets 6 * 7 / 2 = 21 words, three and a half
        // lines, so it wraps over four.
        while (ReportFonts::textWidth(ReportFont{"Arial", 8}, QStringList(perLine + 1, "Replace").join(' ')) < 3.45)
            ++perLine;
        const QString longComment = QStringList(perLine * 7 / 2, "Replace").join(' ');
        // The items; `wrapAt` gets the long comment.
        const auto fill = [&](int wrapAt) {
            f.exec("DELETE FROM CPTED_ITEMS WHERE INSPECTION_ID = :I", {{"I", insp}});
            for (int i = 0; i < count; ++i) {
                const int id = int(Dataset::nextGeneratorValue(*f.dm->dbMain, "GEN_CPTED_ITEMS_ID"));
                f.exec("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID, ITEM, ITEM_COMMENT,"
                       " ITEM_DONE, DONE_DATE, ITEM_DISPL_ORDER, CATG_DISPL_ORDER, IS_MANDATORY, CATG_NAME)"
                       " VALUES (:ID, :I, 1, :ITEM, :C, :D, :DD, :O, 1, :M, 'Lighting')",
                       {{"ID", id}, {"I", insp}, {"ITEM", QString("Item%1").arg(i, 2, 10, QChar('0'))},
                        {"C", i == wrapAt ? longComment : QString("Short")}, {"D", i == 0 ? "Y" : "N"},
                        {"DD", i == 0 ? QVariant(QDate(2024, 3, 9)) : QVariant()}, {"O", i + 1},
                        {"M", i == 1 ? "N" : "Y"}});
            }
        };
        fill(-1);
        f.open();
        f.page();
        QVERIFY(f.q("qCptedInspecs").locate("CPTED_INSPECS_ID", insp));
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();
        const QString pdf = TCPTED_Items_SeparatePagefrm::desktopFolder() + "CPTED_Report.pdf";
        // Each print refills the items, refreshes the dataset, deletes the old PDF and reads the
        // new PDF's words with their pages and positions.
        const auto print = [&](int wrapAt) {
            fill(wrapAt);
            f.q("qCptedItems").refresh();
            QFile::remove(pdf);
            frm.btnPDF->click();
            return pdfwords::read(pdf);
        };
        QList<pdfwords::Word> ws = print(-1);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));

        // Line heights in inches; the heading rows step by lh12 and the block and item rows by
        // lh8.
        const double lh12 = ReportFonts::lineHeight(ReportFont{"Arial", 12});
        const double lh8 = ReportFonts::lineHeight(ReportFont{"Arial", 8});
        using pdfwords::Centre;
        using P = pdfwords::Place;
        for (int page : {1, 2}) {
            // Dates in the block print as month/day/year: the start 2024-03-01 appears as
            // 03/01/2024. The cells run 0.5 to 3.0, 3.0 to 4.0, then 1.25 wide each, so the fourth
            // is centred at 5.875.
            const double top = page == 1 ? 1.0 : 0.0; // page 1 sits an inch lower
            const double y = 1.2 + top;
            // Heading: one 10-inch cell from 0.5, centred on 5.5; the block's seven
            // centred cells from 0.5 (2.5, 1.0, 1.25 x 4, 1.5 wide).
            QVERIFY_PLACES(ws, (QList<P>{
                {page, QString("CPTED Inspection Report (Page #%1)").arg(page), 5.5, 0.5 + top, Centre},
                {page, "Property Name : Birch Court", 5.5, 0.5 + top + 2 * lh12, Centre},
                {page, "Inspection Title", 1.75, y, Centre},
                {page, "Inspected By", 3.5, y, Centre},
                {page, "Start Date", 4.625, y, Centre},
                {page, "Check Back Date", 5.875, y, Centre},
                {page, "Finish Date", 7.125, y, Centre},
                {page, "Meeting Date", 8.375, y, Centre},
                {page, "Next Renewal Date", 9.75, y, Centre},
                {page, "Spring", 1.75, y + lh8, Centre},
                {page, "admin", 3.5, y + lh8, Centre},
                {page, "03/01/2024", 4.625, y + lh8, Centre},
                {page, "04/02/2024", 5.875, y + lh8, Centre},
                {page, "05/03/2024", 7.125, y + lh8, Centre},
                {page, "06/04/2024", 8.375, y + lh8, Centre},
                {page, "06/04/2025", 9.75, y + lh8, Centre}}));
            // Item headings (Arial 6) and cells: left, 0.01 inside each cell.
            QVERIFY_PLACES(ws, (QList<P>{{page, "Category", 0.51, 1.7 + top},
                                         {page, "Inspection Item", 2.01, 1.7 + top},
                                         {page, "Comments", 5.26, 1.7 + top},
                                         {page, "Required", 8.76, 1.7 + top},
                                         {page, "Done", 9.26, 1.7 + top},
                                         {page, "Done Date", 9.76, 1.7 + top}}));
        }
        // Items from 2.85 on page 1, one line each.
        QVERIFY_PLACES(ws, (QList<P>{{1, "Lighting", 0.51, 2.85}, {1, "Item00", 2.01, 2.85},
                                     {1, "Short", 5.26, 2.85},    {1, "Yes", 8.76, 2.85},
                                     {1, "Yes", 9.26, 2.85},      {1, "03/09/2024", 9.76, 2.85},
                                     {1, "Item01", 2.01, 2.85 + lh8}, {1, "No", 8.76, 2.85 + lh8},
                                     {1, "**NO**", 9.26, 2.85 + lh8}, {1, "Item02", 2.01, 2.85 + 2 * lh8}}));
        // Page 2: no agency header above its heading, no logos; items from 1.85.
        int onFirst = 0;
        // Items are counted from Item00 while they are on page 1. The first one missing is the
        // first item of page 2, and the run must hold more than 20 items and stop before the last.
        while (pdfwords::first(ws, QString("Item%1").arg(onFirst, 2, 10, QChar('0')), 1))
            ++onFirst;
        QVERIFY2(onFirst > 20 && onFirst < count, qPrintable(QString::number(onFirst)));
        const QString firstOnTwo = QString("Item%1").arg(onFirst, 2, 10, QChar('0'));
        // Page 2 starts its items at 1.85, one inch above page 1's 2.85, because page 1 sits
        // lower.
        QVERIFY_PLACES(ws, (QList<P>{{2, firstOnTwo, 2.01, 1.85}}));
        // No word on page 2 may sit above 0.45 inch, so no agency header is printed there.
        for (const auto& w : ws)
            QVERIFY2(w.page != 2 || w.y1 > 0.45, qPrintable(w.text));
        // In pdfimages -list the second column is the page. Page 1 must hold exactly the two
        // logos, and page 2 none.
        const QString images = runTool("pdfimages", {"-list", pdf});
        QCOMPARE(images.count(QRegularExpression("\\n +1 +\\d+ +image")), 2);
        QCOMPARE(images.count(QRegularExpression("\\n +2 +\\d+ +image")), 0);

        // The line step of the item rows, as printed.
        const double step = (pdfwords::first(ws, "Item10", 1)->y1 - pdfwords::first(ws, "Item00", 1)->y1) / 10;
        QVERIFY2(qAbs(step - lh8) < 0.02, qPrintable(QString::number(step)));
        // A four-line comment where a one-line item was the last on the page starts
        // the next page; well before that it stays, its lines one step apart.
        const int breaks = onFirst - 1, stays = onFirst - 8;
        const auto name = [](int i) { return QString("Item%1").arg(i, 2, 10, QChar('0')); };
        ws = print(breaks);
        QVERIFY_PLACES(ws, (QList<P>{{2, name(breaks), 2.01, 1.85}, {1, name(breaks - 1), 2.01,
                                                                     2.85 + (breaks - 1) * step}}));
        ws = print(stays);
        // The item that stays must still be on page 1, and its comment's first word must start at
        // the comment column on the same row.
        const pdfwords::Word* stayed = pdfwords::first(ws, name(stays), 1);
        QVERIFY(stayed); // still on page 1
        const double y0 = stayed->y1;
        QVERIFY_PLACES(ws, (QList<P>{{1, name(stays), 2.01, y0}, {1, "Replace", 5.26, y0}}));
        // The comment's lines start at the comment cell, one step apart; the next
        // item follows its last line.
        QList<double> lineTops;
        // The tops of the comment's lines are taken from the "Replace" words at the comment
        // column, from the item's row down. At least three lines are required, each one step below
        // the previous.
        for (const auto& w : ws)
            if (w.page == 1 && qAbs(w.x1 - 5.26) < pdfwords::kTolerance && w.y1 >= y0 - 0.01 && w.text == "Replace")
                lineTops << w.y1;
        QVERIFY2(lineTops.size() >= 3, qPrintable(QString::number(lineTops.size())));
        for (int i = 1; i < lineTops.size(); ++i)
            QVERIFY(qAbs(lineTops[i] - lineTops[i - 1] - step) < 0.02);
        // The next item starts one step below the comment's last line.
        QVERIFY_PLACES(ws, (QList<P>{{1, name(stays + 1), 2.01, lineTops.last() + step}}));
        // Every print opens the folder, so three reports give at least three opened URLs.
        QVERIFY(ui.opened.size() >= 3);
    }

    // The report mailed to the loopback listener; a refused connection shows
    // the error after the clean-up; a missing sender sends nothing.
    void mailReport()
    {
        // The port and mail folder come from the test runner; without them the test ends at
        // WM_REQUIRE with that message.
        const QByteArray port = qgetenv("WM_TEST_SMTP_PORT");
        const QString box = qEnvironmentVariable("WM_TEST_SMTP_DIR");
        WM_REQUIRE(!port.isEmpty() && !box.isEmpty(), "no SMTP listener (run through ./test)");
        RecordingUi ui;
        CptedFixture f;
        const int insp = f.addInspection("Spring", QDate(2024, 1, 1));
        f.addItems(insp, {{"Lamp out", "N", {}}, {"Gate closer", "N", {}}});
        // The hook captures email by reference, so clearing the string later turns the sender
        // empty for the third round.
        QString email = "officer@wardmere.example";
        propertyHost().userEmail = [&] { return email; };
        mail::setServer("127.0.0.1", port.toInt());
        mail::setReportRecipients({"one@wardmere.example", "two@wardmere.example"});
        f.open();
        f.page();
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();
        f.q("qCptedItems").last();

        // The listing before the send lets the new message be found as the one name that was not
        // there.
        const QStringList before = QDir(box).entryList({"*.eml"});
        bool progressShown = false;
        QString progressText;
        // The progress window is up while the mail goes out.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (BackupMsgDlg) {
                progressShown = true;
                progressText = BackupMsgDlg->Panel1->text();
            }
        });
        poll.start(1);
        frm.btnMailPDF->click();
        poll.stop();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QVERIFY(progressShown);
        QCOMPARE(progressText, QString("Creating and E-Mailing CPTED file..."));
        // After the send the progress window is gone, and the success prompt lists the recipients
        // separated by commas.
        QVERIFY(!BackupMsgDlg);
        QCOMPARE(ui.promptTexts(),
                 QStringList{"Your CPTED Report has been E-mailed to: \r\none@wardmere.example,two@wardmere.example"});
        const QStringList after = QDir(box).entryList({"*.eml"});
        QCOMPARE(after.size(), before.size() + 1);
        QString name;
        for (const QString& n : after)
            if (!before.contains(n))
                name = n;
        // The .env file beside the message holds the envelope: the sender first, then each
        // recipient, one per line.
        const QStringList env = QString::fromUtf8(readFile(box + "/" + QString(name).replace(".eml", ".env")))
                                    .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(env, (QStringList{"officer@wardmere.example", "one@wardmere.example", "two@wardmere.example"}));
        const QByteArray eml = readFile(box + "/" + name);
        QVERIFY(eml.contains("Subject: CPTED Report"));
        QVERIFY(eml.contains("From: officer@wardmere.example"));
        QVERIFY(eml.contains("Reply-To: officer@wardmere.example"));
        QVERIFY(eml.contains("Here is your CPTED report"));
        // The attachment's body runs from the blank line after its filename header to the next
        // boundary line. Once base64-decoded, it must start with the PDF signature.
        const int at = eml.indexOf("filename=\"CPTED_Report.pdf\"");
        QVERIFY(at > 0);
        const int start = eml.indexOf("\r\n\r\n", at) + 4;
        const int end = eml.indexOf("\r\n--", start);
        const QByteArray pdf = QByteArray::fromBase64(eml.mid(start, end - start));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(f.q("qCptedItems").asString("ITEM"), QString("Gate closer"));

        // Refused connection: the error box after the clean-up.
        const int closed = closedPort();
        QVERIFY(closed > 0);
        mail::setServer("127.0.0.1", closed);
        ui.clear();
        frm.btnMailPDF->click();
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(ui.promptTexts().isEmpty());
        QVERIFY(!BackupMsgDlg);
        QCOMPARE(f.q("qCptedItems").asString("ITEM"), QString("Gate closer"));

        // No sender: a clear message, nothing sent.
        mail::setServer("127.0.0.1", port.toInt());
        email.clear();
        ui.clear();
        frm.btnMailPDF->click();
        QCOMPARE(ui.prompts.size(), 1);
        QVERIFY(ui.prompts.first().text.contains("e-mail address"));
        QCOMPARE(QDir(box).entryList({"*.eml"}).size(), after.size());
        // A header with a line break is refused before anything is sent.
        MailMessage bad{"officer@wardmere.example", {"one@wardmere.example"}, "CPTED\r\nBcc: x@y.example", "b", {}, {}};
        QVERIFY(!mail::checkMessage(mail::server(), bad).isEmpty());
        // The hook is reset because its lambda refers to email, a local that ends with this slot.
        propertyHost().userEmail = nullptr;
    }

    // A relay that goes silent after DATA: the progress window's Cancel, pressed
    // with the mouse, ends the wait at once; nothing is reported as sent and the
    // screen takes input again.
    void mailCancelled()
    {
        // StallingRelay is a loopback relay that goes silent after DATA; without a port the test
        // ends at WM_REQUIRE.
        StallingRelay relay;
        WM_REQUIRE(relay.port() > 0, "cannot start the loopback relay");
        RecordingUi ui;
        CptedFixture f;
        const int insp = f.addInspection("Spring", QDate(2024, 1, 1));
        f.addItems(insp, {{"Lamp out", "N", {}}});
        propertyHost().userEmail = [] { return QString("officer@wardmere.example"); };
        mail::setServer("127.0.0.1", relay.port());
        mail::setReportRecipients({"one@wardmere.example"});
        f.open();
        f.page();
        TCPTED_Items_SeparatePagefrm frm(PropertyFrm);
        frm.show();

        // Once the Cancel is offered (the report is written first), wait a little
        // (the relay has the message by then) and press it.
        bool modal = false;
        int polls = 0;
        QElapsedTimer sinceCancel;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (!BackupMsgDlg || !BackupMsgDlg->btnCancel->isVisible() || ++polls < 8)
                return;
            poll.stop();
            modal = BackupMsgDlg->isModal() && QApplication::activeModalWidget() == BackupMsgDlg;
            sinceCancel.start();
            QTest::mouseClick(BackupMsgDlg->btnCancel, Qt::LeftButton);
        });
        // The timer starts before the click because the click only returns once the send ends, and
        // the Cancel has to be pressed from inside it.
        poll.start(100);
        frm.btnMailPDF->click();
        poll.stop();
        QVERIFY2(sinceCancel.isValid(), "no Cancel was offered");
        // The click must return within the testbounds::time bound for 5000 ms after the press, so
        // the wait on the silent relay really ends at the Cancel.
        QVERIFY2(sinceCancel.elapsed() < testbounds::time(5000), qPrintable(QString::number(sinceCancel.elapsed())));
        QVERIFY(modal);
        QVERIFY(!BackupMsgDlg);
        QVERIFY(ui.errors.isEmpty());
        // A cancelled send shows only the cancellation prompt, no error, and leaves no modal
        // widget behind, so the screen takes input again.
        QCOMPARE(ui.promptTexts(), QStringList{"The CPTED report was not e-mailed: sending was cancelled."});
        QVERIFY(!QApplication::activeModalWidget());
        // The hook is cleared so later tests do not inherit this sender.
        propertyHost().userEmail = nullptr;
    }
};

WM_TEST_MAIN(TestCpted)
#include "tst_cpted.moc"
