/*
 * Tests the property screen's "Stats" tab: the grid's columns, the dialog that adds, changes and
 * deletes monthly lines, the handling of a bad number, deletion from a double-click, and the
 * baselines dialog. Each test builds its own StatsFixture with one property whose baselines are 50
 * calls, 10 reports and 4 arrests, or null. It adds event lines by month and opens the tab with
 * showPage. The dialogs are driven inside ModalScope or setModalHandler callbacks that show the
 * dialog, act through mouse and key events and return its result. The checks then read the
 * database and the grid cells through cell. BoxUi turns each error into a real message box that a
 * timer closes, so focus moves the way it does for a person.
 */
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TCPTEDStatsDlg.h"
#include "TEditStatsBaselinesDlg.h"
#include "TPropertyFrm.h"
#include "TStatsPage.h"
#include "WmTest.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A property with the baselines 50 calls, 10 reports, 4 arrests (or none).
struct StatsFixture : PropertyFixture {
    // Set by the constructor; every query and inserted line uses it.
    int pid = 0;
    // Null until showPage finds the "StatsTab" page.
    TStatsPage* page = nullptr;

    explicit StatsFixture(bool baselines = true)
    {
        addLookups();
        pid = addProperty("Willow Gardens");
        // Without baselines the three columns are set to NULL explicitly, which
        // firstLineWithoutBaselines relies on.
        if (baselines)
            exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = 50, BASELINE_REPORTS = 10,"
                 " BASELINE_ARRESTS = 4 WHERE PROPERTY_ID = :P",
                 {{"P", pid}});
        else
            exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = NULL, BASELINE_REPORTS = NULL,"
                 " BASELINE_ARRESTS = NULL WHERE PROPERTY_ID = :P",
                 {{"P", pid}});
    }

    void addLine(int year, int month, int calls, int reports, int arrests)
    {
        // The reports count goes into NUM_SERIOUS, the column the grid shows between calls and
        // arrests.
        exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS)"
             " VALUES (:P, :Y, :M, :C, :R, :A)",
             {{"P", pid}, {"Y", year}, {"M", month}, {"C", calls}, {"R", reports}, {"A", arrests}});
    }

    // Opens the property screen on the property and clicks the "Stats" tab.
    void showPage()
    {
        TPropertyFrm* frm = open();
        QVERIFY(frm);
        QVERIFY(q("qProperty").locate("PROPERTY_ID", pid));
        page = frm->findChild<TStatsPage*>("StatsTab");
        QVERIFY(page);
        auto* bar = frm->PageControl1->tabBar();
        const int index = frm->PageControl1->indexOf(page);
        // Clicks the tab on the tab bar instead of setting the index; qEvents must be open after
        // that click.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(frm->PageControl1->currentWidget(), page);
        QVERIFY(q("qEvents").isOpen());
    }

    QString cell(int row, const QString& column)
    {
        DatasetModel* m = page->grStats->datasetModel();
        // Looks the column up by name in the dataset model, and trims the displayed text so
        // surrounding spaces do not affect comparisons.
        return m->data(m->index(row, m->modelColumn(column))).toString().trimmed();
    }
};

// Shows a dialog that the program runs modally, so focus and keys work on it.
void showActive(QDialog& d)
{
    d.show();
    d.activateWindow();
    // Fails the calling test when the dialog does not become active.
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

// Shows every error in a real message box that takes the focus the way one does,
// and that a person closes once it is up (at most `limit` are shown).
struct BoxUi : RecordingUi {
    // Every error is recorded first; boxes are shown only while the count is at most limit, so the
    // thirteenth and later errors are only recorded.
    int limit = 12;
    void errorBox(const QString& text) override
    {
        RecordingUi::errorBox(text);
        if (errors.size() > limit)
            return;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Wardmere"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        QTimer closer;
        int tries = 0;
        // Every 10 ms the timer accepts the box once it is the active window, or after 50 ticks
        // (about half a second) in any case, so exec cannot block forever.
        QObject::connect(&closer, &QTimer::timeout, &box, [&] {
            if (box.isActiveWindow() || ++tries > 50)
                box.accept();
        });
        closer.start(10);
        box.exec();
    }
};

void typeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClicks(w, text);
}

} // namespace

class TestStatsPage : public QObject {
    Q_OBJECT
private slots:
    void gridShowsTheColumnsInOrder()
    {
        RecordingUi ui;
        StatsFixture f;
        // November 2024 with 40 calls against the baseline of 50: a change of -10, which is -20 %
        // of 50.
        f.addLine(2024, 11, 40, 12, 4);
        f.showPage();
        DbGrid* g = f.page->grStats;
        DatasetModel* m = g->datasetModel();
        const QStringList names = {"E_MONTH",     "E_YEAR",        "BLANK_COL",  "NUM_CALLS",     "CFS_CHANGE",
                                   "CFS_PCT_CHANGE", "BLANK_COL",  "NUM_SERIOUS", "CC_CHANGE",    "CC_PCT_CHANGE",
                                   "BLANK_COL",   "NUM_ARRESTS",   "ARR_CHANGE", "ARR_PCT_CHANGE"};
        // The three BLANK_COL spacers are 10 px wide; each change and count column is 90 px and
        // each percent column 67 px.
        const QList<int> widths = {40, 48, 10, 90, 90, 67, 10, 90, 90, 67, 10, 90, 90, 67};
        QCOMPARE(m->columnCount(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(m->columnName(i), names[i]);
            QCOMPARE(g->columnWidth(i), widths[i]);
        }
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("   Year"));
        QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QString("  %  Change"));
        QCOMPARE(f.cell(0, "CFS_CHANGE"), QString("-10"));
        // Only the first three characters are compared, so decimals or a percent sign after -20 do
        // not matter.
        QCOMPARE(f.cell(0, "CFS_PCT_CHANGE").left(3), QString("-20"));
        QCOMPARE(f.page->edBaselineCalls->text(), QString("50"));
        QVERIFY(f.page->edBaselineCalls->isReadOnly());
        // The captions wider than their column wrap onto more lines; none is cut.
        if (const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR"); !dir.isEmpty())
            g->window()->grab().save(dir + "/stats-grid.png");
        const QStringList cut = screenfit::truncatedTexts(g);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    // Add Stats proposes the month; Enter moves on from the calls; leaving the
    // criminal reports empty writes 0, arrests stay empty; the grid shows the
    // computed changes. Close saves a line being typed; one that cannot be saved
    // asks, with the reason, whether to discard it.
    void enteringALine()
    {
        RecordingUi ui;
        StatsFixture f;
        // A December 2024 line, so the proposed next month is January 2025.
        f.addLine(2024, 12, 30, 10, 4);
        f.showPage();
        int shown = 0;
        ModalScope modal([&](QDialog& d) {
            ++shown;
            auto& dlg = static_cast<TCPTEDStatsDlg&>(d);
            showModal(dlg);
            [&] {
                QCOMPARE(dlg.windowTitle(), QString("Add/Change/Delete Calls-for-Service Stats"));
                QCOMPARE(dlg.size(), QSize(583, 248));
                // BitBtn2 starts a new line and fills in the year and month after the newest line.
                QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
                QCOMPARE(dlg.edYear->text(), QString("2025"));
                QCOMPARE(dlg.edMonth->text(), QString("1"));
                typeInto(dlg.edCallsForService, "40");
                // Return in the calls field moves the focus on, the same as Tab.
                QTest::keyClick(dlg.edCallsForService, Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), dlg.edCriminalReports);
                QTest::keyClick(dlg.edCriminalReports, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dlg.edArrests);
                QTest::keyClick(dlg.edArrests, Qt::Key_Tab);
                // Browse after Post means the line was saved, with the reports empty and the
                // arrests untouched.
                QTest::mouseClick(dlg.ubStats->button(DbUpdateBar::Post), Qt::LeftButton);
                QCOMPARE(f.q("qEvents").state(), Dataset::Browse);

                // The next proposal follows the saved line; Close cannot save it
                // without its criminal reports: discarded on the person's word.
                QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
                QCOMPARE(dlg.edMonth->text(), QString("2"));
                typeInto(dlg.edCallsForService, "7");
                // The queued Yes answers the discard question that Close raises.
                ui.answers = {Btn::Yes};
                QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
                QCOMPARE(ui.promptTexts(),
                         QStringList({"Field 'Criminal Reports' must have a value.\n\nDiscard the changes?"}));
            }();
            return dlg.result();
        });
        QTest::mouseClick(f.page->btnAddChangeDeleteStats, Qt::LeftButton);
        QCOMPARE(shown, 1);
        QCOMPARE(f.q("qEvents").state(), Dataset::Browse);
        // December plus the saved January line; the February draft was discarded.
        QCOMPARE(f.count("SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = :P", {{"P", f.pid}}), 2);
        QCOMPARE(f.scalar("SELECT NUM_SERIOUS FROM EVENTS WHERE E_MONTH = 1").toDouble(), 0.0);
        QVERIFY(f.scalar("SELECT NUM_ARRESTS FROM EVENTS WHERE E_MONTH = 1").isNull());
        QVERIFY(f.q("qEvents").locate("E_MONTH", 1));
        const int row = f.q("qEvents").row();
        QCOMPARE(f.cell(row, "NUM_CALLS"), QString("40"));
        // 40 calls against 50 again gives -10 and -20 %; the arrests change stays empty because
        // the arrests are null.
        QCOMPARE(f.cell(row, "CFS_CHANGE"), QString("-10"));
        QCOMPARE(f.cell(row, "CFS_PCT_CHANGE").left(3), QString("-20"));
        QCOMPARE(f.cell(row, "ARR_CHANGE"), QString());
    }

    // A bad number gives one message: the focus comes back to the field with
    // its text, nothing else is checked until the user acts; Save gives one
    // more; the corrected line is saved.
    void badNumberGivesOneMessage()
    {
        BoxUi ui;
        StatsFixture f;
        f.showPage();
        // setModalHandler is set here and cleared after the click that opens the dialog.
        setModalHandler([&](QDialog& d) {
            auto& dlg = static_cast<TCPTEDStatsDlg&>(d);
            showActive(dlg);
            [&] {
                QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
                QTest::keyClicks(dlg.edCallsForService, "15");
                QTest::keyClick(dlg.edCallsForService, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dlg.edCriminalReports);
                QTest::keyClicks(dlg.edCriminalReports, "abc");
                QTest::keyClick(dlg.edCriminalReports, Qt::Key_Tab);
                // Counted once the check's message and the events it set off are done.
                QTRY_VERIFY(!ui.errors.isEmpty() && !DataLink::refusing());
                QCOMPARE(ui.errors.size(), 1);
                QVERIFY2(ui.errors[0].contains("abc"), qPrintable(ui.errors[0]));
                QTRY_COMPARE(QApplication::focusWidget(), dlg.edCriminalReports);
                QCOMPARE(dlg.edCriminalReports->text(), QString("abc"));
                // The bad text must come back selected, ready to be typed over.
                QTRY_COMPARE(dlg.edCriminalReports->selectedText(), QString("abc"));

                QTest::mouseClick(dlg.ubStats->button(DbUpdateBar::Post), Qt::LeftButton);
                QTRY_VERIFY(ui.errors.size() > 1 && !DataLink::refusing());
                QCOMPARE(ui.errors.size(), 2);
                // Insert state after Post means the line was not saved.
                QCOMPARE(f.q("qEvents").state(), Dataset::Insert);

                QTRY_COMPARE(QApplication::focusWidget(), dlg.edCriminalReports);
                // Ctrl+A selects the bad text so "3" replaces it.
                QTest::keyClick(dlg.edCriminalReports, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dlg.edCriminalReports, "3");
                QTest::mouseClick(dlg.ubStats->button(DbUpdateBar::Post), Qt::LeftButton);
                QCOMPARE(f.q("qEvents").state(), Dataset::Browse);
                QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
            }();
            // Hidden before returning, after it was shown by showActive.
            dlg.hide();
            return dlg.result();
        });
        QTest::mouseClick(f.page->btnAddChangeDeleteStats, Qt::LeftButton);
        setModalHandler({});
        QCOMPARE(ui.errors.size(), 2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = :P AND NUM_CALLS = 15 AND NUM_SERIOUS = 3",
                         {{"P", f.pid}}),
                 1);
    }

    // A double-click on the grid opens the dialog; its delete asks first.
    void doubleClickAndDelete()
    {
        RecordingUi ui;
        StatsFixture f;
        f.addLine(2024, 12, 30, 10, 4);
        f.showPage();
        // The first delete prompt is refused and the second is accepted, so the line is deleted
        // only on the second click.
        ui.answers = {Btn::No, Btn::Yes};
        int shown = 0;
        ModalScope modal([&](QDialog& d) {
            ++shown;
            auto& dlg = static_cast<TCPTEDStatsDlg&>(d);
            showModal(dlg);
            QToolButton* del = dlg.ubStats->button(DbUpdateBar::Delete);
            QTest::mouseClick(del, Qt::LeftButton);
            QTest::mouseClick(del, Qt::LeftButton);
            QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
            return dlg.result();
        });
        DbGrid* g = f.page->grStats;
        // Column 3 is NUM_CALLS of the only line.
        const QRect r = g->visualRect(g->model()->index(0, 3));
        // A person's double-click: the first click, then the double-click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(shown, 1);
        // One prompt for each Delete click, and only the accepted one removes the line.
        QCOMPARE(ui.promptTexts().size(), 2);
        QVERIFY(ui.promptTexts().first().contains("Delete this Calls-for-Service Stats line?"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = :P", {{"P", f.pid}}), 0);
    }

    // "Save Changes" posts the property; every line is recomputed and shown.
    void baselineChangeRecomputesEveryLine()
    {
        RecordingUi ui;
        StatsFixture f;
        f.addLine(2024, 11, 40, 12, 4);
        f.addLine(2024, 12, 45, 8, 2);
        f.showPage();
        ModalScope modal([&](QDialog& d) {
            auto& dlg = static_cast<TEditStatsBaselinesDlg&>(d);
            showModal(dlg);
            [&] {
                QCOMPARE(dlg.windowTitle(), QString("Edit Stats for This Property"));
                QCOMPARE(dlg.edBaselineCalls->text(), QString("50"));
                dlg.edBaselineCalls->selectAll();
                typeInto(dlg.edBaselineCalls, "40");
                QTest::mouseClick(dlg.btnSaveChanges, Qt::LeftButton);
            }();
            return dlg.result();
        });
        // BitBtn72 opens the baselines dialog; Browse afterwards means the property row was
        // posted.
        QTest::mouseClick(f.page->BitBtn72, Qt::LeftButton);
        QCOMPARE(f.q("qProperty").state(), Dataset::Browse);
        QCOMPARE(f.scalar("SELECT BASELINE_CALLS_FOR_SERVICE FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", f.pid}})
                     .toDouble(),
                 40.0);
        QCOMPARE(f.page->edBaselineCalls->text(), QString("40"));
        // Newest first: December 45 calls, November 40.
        QCOMPARE(f.cell(0, "CFS_CHANGE"), QString("5"));
        QCOMPARE(f.cell(1, "CFS_CHANGE"), QString("0"));
        QCOMPARE(f.cell(0, "CFS_PCT_CHANGE"), QString("13 %")); // 12.5 rounded
    }

    // Cancel puts the baselines back; other pending property changes stay.
    void cancelRestoresTheBaselines_data()
    {
        QTest::addColumn<bool>("otherChange");
        QTest::newRow("no other change") << false;
        QTest::newRow("name changed before") << true;
    }
    void cancelRestoresTheBaselines()
    {
        QFETCH(bool, otherChange);
        RecordingUi ui;
        StatsFixture f;
        f.showPage();
        Dataset& p = f.q("qProperty");
        // Typing " East" puts qProperty into Edit before the dialog opens.
        if (otherChange) { // typed into the name box
            f.page->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.page->window()));
            PropertyFrm->edPropName->setFocus();
            QTest::keyClick(PropertyFrm->edPropName, Qt::Key_End);
            QTest::keyClicks(PropertyFrm->edPropName, " East");
        }
        ModalScope modal([&](QDialog& d) {
            auto& dlg = static_cast<TEditStatsBaselinesDlg&>(d);
            showModal(dlg);
            dlg.edBaselineReports->selectAll();
            typeInto(dlg.edBaselineReports, "99");
            // Moving the focus to the arrests field writes the reports value 99 into the row.
            typeInto(dlg.edBaselineArrests, "7"); // leaves the reports field: written
            QTest::keyClick(dlg.edBaselineArrests, Qt::Key_Escape); // typed 7 dropped
            QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
            return dlg.result();
        });
        QTest::mouseClick(f.page->BitBtn72, Qt::LeftButton);
        // Cancel restores both the written 99 and the dropped 7 to the fixture's 10 and 4.
        QCOMPARE(p.asDouble("BASELINE_REPORTS"), 10.0);
        QCOMPARE(p.asDouble("BASELINE_ARRESTS"), 4.0);
        QCOMPARE(f.page->edBaselineReports->text(), QString("10"));
        // Edit remains only because of the name change, which the post below saves together with
        // the restored baselines.
        QCOMPARE(p.state(), otherChange ? Dataset::Edit : Dataset::Browse);
        if (otherChange) {
            QCOMPARE(p.asString("PROPERTY_NAME"), QString("Willow Gardens East"));
            p.post();
        }
        QCOMPARE(f.scalar("SELECT BASELINE_REPORTS FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", f.pid}}).toDouble(),
                 10.0);
    }

    // A property without baselines: its first line stores them as 0 and shows 100 %.
    void firstLineWithoutBaselines()
    {
        RecordingUi ui;
        // false leaves the three baselines null.
        StatsFixture f(false);
        f.showPage();
        ModalScope modal([&](QDialog& d) {
            auto& dlg = static_cast<TCPTEDStatsDlg&>(d);
            showModal(dlg);
            QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
            typeInto(dlg.edCallsForService, "5");
            typeInto(dlg.edCriminalReports, "2");
            typeInto(dlg.edArrests, "1");
            QTest::mouseClick(dlg.ubStats->button(DbUpdateBar::Post), Qt::LeftButton);
            QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
            return dlg.result();
        });
        QTest::mouseClick(f.page->btnAddChangeDeleteStats, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = :P", {{"P", f.pid}}), 1);
        // With baselines stored as 0, each percent change shows 100 here; only the first three
        // characters are compared.
        for (const char* c : {"CFS_PCT_CHANGE", "CC_PCT_CHANGE", "ARR_PCT_CHANGE"})
            QCOMPARE(f.cell(0, c).left(3), QString("100"));
        QCOMPARE(f.page->edBaselineCalls->text(), QString("0"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_ID = :P AND BASELINE_REPORTS = 0",
                         {{"P", f.pid}}),
                 1);
    }
};

WM_TEST_MAIN(TestStatsPage)
#include "tst_stats_page.moc"
