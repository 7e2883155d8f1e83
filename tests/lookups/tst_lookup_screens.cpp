/*
 * Qt Test suite that drives the lookup screens (areas, beats, property types, titles, activity
 * status, signs posted, contact types) and the generic list dialog through the main window, over a
 * fresh database. Each test builds a Screens object, which writes the logo, creates the fixture
 * with its lookup rows and shows the main form, then opens a screen by triggering a menu action.
 * Data-driven rows reach each screen through an Instance function that reads the form's global, so
 * a test can check that the global is null before the screen opens and again after it closes.
 * Results are checked twice: in the widgets and prompts the screen produced, and by SQL scalars on
 * the fixture for what was really stored.
 */
#include "DbBars.h"
#include "DbFixture.h"
#include "DbGrid.h"
#include "Errors.h"
#include "MainForm.h"
#include "RecordingUi.h"
#include "TActivityStatusFrm.h"
#include "TBeatFrm.h"
#include "TCityFrm.h"
#include "TContactTypeFrm.h"
#include "TEntityType.h"
#include "TGenericListForm.h"
#include "TPropTypeFrm.h"
#include "TSignsPostedFrm.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "ScreenFit.h"
#include "Look.h"
#include "Dataset.h"
#include "WmTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Sends every pending DeferredDelete event now, so widgets scheduled with deleteLater are
// destroyed before the next check; tests call it after closing a screen and before asserting that
// its instance is gone.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A signed-off main window over a fresh database, with a logo so that the
// welcome panel shows without complaint.
struct Screens {
    // The prompts and errors the tests compare are read from here; declared first, it is destroyed
    // last, after the form and the fixture that could still report through it.
    RecordingUi ui;
    // Declared before the fixture because the fixture is built from its path, and it must outlive
    // the fixture.
    TestProgramFolder folder;
    std::unique_ptr<DbFixture> f;
    std::unique_ptr<TMainForm> form;
    // The logo is written and the lookup rows added before the main form is constructed, so the
    // form starts over a complete folder and database.
    Screens()
    {
        folder.writeLogo();
        f = std::make_unique<DbFixture>(folder.path());
        f->addLookups();
        form = std::make_unique<TMainForm>();
        form->show();
    }
    // Sub-windows are closed and their deferred deletes flushed while the form and database still
    // exist, so screens tear down against a live connection; then the form goes before the
    // fixture.
    ~Screens()
    {
        for (QMdiSubWindow* w : form->mdiArea()->subWindowList())
            w->close();
        flushDeletes();
        form.reset();
        f.reset();
    }
    // Looks the menu item up on the main form and triggers it; a missing action fails the test
    // with the item as message.
    void trigger(const QString& item)
    {
        QAction* a = form->menuAction(item);
        QVERIFY2(a, qPrintable(item));
        a->trigger();
    }
    // Works on a copy of the recorded errors and drops any mentioning wm_logo, so only database
    // messages remain; an empty result is what the tests expect.
    QStringList dbErrors() const
    {
        QStringList e = ui.errors;
        e.removeIf([](const QString& t) { return t.contains("wm_logo"); });
        return e;
    }
};

using Instance = std::function<QWidget*()>;

} // namespace

// Each test gets its own Screens, so no screen, row or prompt carries over from one test to the
// next.
class TestLookupScreens : public QObject {
    Q_OBJECT
private slots:
    // One row per lookup screen: the menu item, how to reach the screen's global, the window
    // title, the bar's caption (empty where the screen has no bar to check), the first grid
    // column, its header with the leading spaces the grid shows, and its width in pixels.
    void fromTheMenuOnceAndTwice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Instance>("instance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("barText");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("columnCaption");
        QTest::addColumn<int>("width");
        QTest::newRow("areas") << "SetupArea" << Instance([] { return CityFrm; }) << "Area Names"
                               << "Area Names"
                               << "AREA_NAME"
                               << "                      Area Name" << 200;
        QTest::newRow("beats") << "SetupBeat" << Instance([] { return BeatFrm; }) << "Beat Names"
                               << "Beat Names"
                               << "BEAT_NAME"
                               << "                         Beat Name" << 200;
        QTest::newRow("types") << "Type1" << Instance([] { return PropTypeFrm; })
                               << "Property Types"
                               << "Types (of Properties)"
                               << "TYPE_NAME"
                               << "                    Property Type " << 200;
        QTest::newRow("titles") << "EntityType1" << Instance([] { return EntityType; })
                                << "Titles  (Manager, Owner, Leasing Agent, etc.)"
                                << "Titles"
                                << "DESCRIPTION"
                                << "   Titles   (Manager, Owner, Leasing Agent, etc.)" << 250;
        QTest::newRow("activity") << "ActivieStatus"
                                  << Instance([] { return ActivityStatusFrm; })
                                  << "Activity Status"
                                  << "Activity Status"
                                  << "ACTIVITY_STATUS_NAME"
                                  << "             Activity Status Description" << 210;
        QTest::newRow("signs") << "SignsPostedStatus1" << Instance([] { return SignsPostedFrm; })
                               << "Signs Posted Status"
                               << "Signs Posted Status"
                               << "SIGNS_POSTED_NAME"
                               << "             Signs Posted Status" << 195;
        QTest::newRow("contact titles")
            << "ContactTitlesCoordinatoretc1" << Instance([] { return ContactTypeFrm; })
            << "Contact Types"
            << ""
            << "CONTACT_TYPE_NAME"
            << "                                      Contact Description" << 300;
    }
    // Opens the screen from the menu, checks its look and grid, triggers the menu again to see
    // that the same screen is reused, then closes it with Escape.
    void fromTheMenuOnceAndTwice()
    {
        QFETCH(QString, item);
        QFETCH(Instance, instance);
        QFETCH(QString, caption);
        QFETCH(QString, barText);
        QFETCH(QString, column);
        QFETCH(QString, columnCaption);
        QFETCH(int, width);
        Screens s;
        // The screen does not exist until the menu creates it.
        QVERIFY(!instance());
        s.trigger(item);
        QWidget* screen = instance(); // the global named after the form
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), caption);
        QVERIFY(screen->isMaximized());
        QVERIFY(!s.form->Panel1->isVisible()); // the welcome panel is hidden
        // Opening a maximized screen leaves the main form at its minimum size.
        QCOMPARE(s.form->size(), s.form->minimumSize());
        // Lists every control that lies outside the screen on any page; the list is printed on
        // failure.
        const QStringList outside = screenfit::controlsOutsideOnEveryPage(screen);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        QCOMPARE(screen->windowIcon().pixmap(16).toImage(), programIcon().pixmap(16).toImage());
        auto* grid = screen->findChild<DbGrid*>("IB_Grid1");
        QVERIFY(grid);
        QVERIFY(grid->dataset()->isOpen());
        DatasetModel* model = grid->datasetModel();
        // Beats show their area; types their code, since this table has one.
        QCOMPARE(model->columnCount(), column == "BEAT_NAME" || column == "TYPE_NAME" ? 2 : 1);
        QCOMPARE(model->columnName(0), column);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), columnCaption);
        QCOMPARE(grid->columnWidth(0), width);
        // Checked only when the table has rows, since index(0, 0) of an empty model is invalid.
        if (model->rowCount() > 0)
            QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
                     int(Qt::AlignHCenter));
        // Only rows with a bar caption check the bar: the row height of 21, the old close button
        // hidden and the new one shown.
        if (!barText.isEmpty()) {
            QCOMPARE(screen->findChild<QLabel*>("Panel1Caption")->text(), barText);
            QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 21);
            QVERIFY(!screen->findChild<QPushButton*>("btnClose")->isVisible());
            auto* close = screen->findChild<QPushButton*>("btnNewClose");
            QVERIFY(close->isVisible());
            // The new close button sits 50 pixels in from its parent's right edge: with a parent
            // 800 wide and a button 75 wide, x must be 675.
            QCOMPARE(close->x(), close->parentWidget()->width() - close->width() - 50);
        }

        // A second trigger brings back the existing screen instead of building another, so the
        // global is unchanged and the MDI area still holds one window.
        s.trigger(item);
        QCOMPARE(instance(), screen);
        QCOMPARE(s.form->mdiArea()->subWindowList().size(), 1);

        // Escape on any control presses "Close": a new row nobody typed into
        // goes on the way out, and the screen closes.
        auto* nav = screen->findChild<DbNavigationBar*>("IB_NavigationBar1");
        QVERIFY(nav);
        Dataset* ds = grid->dataset();
        // A blank appended row is left in edit state; Escape on the navigation bar must end the
        // edit without a database error and close the screen, which brings the welcome panel back.
        ds->append();
        QTest::keyClick(nav, Qt::Key_Escape);
        QVERIFY(!ds->isEditing());
        flushDeletes();
        QVERIFY(!instance());
        QVERIFY(s.form->Panel1->isVisible());
        QVERIFY(s.dbErrors().isEmpty());
    }

    // The bar's "+" opens the new row's first cell, as the Insert key does: what
    // is typed next goes into it and is stored by Save.
    void plusOpensTheNewRowsFirstCell_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Instance>("instance");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("table");
        QTest::newRow("areas") << "SetupArea" << Instance([] { return CityFrm; }) << "AREA_NAME" << "AREA";
        QTest::newRow("beats") << "SetupBeat" << Instance([] { return BeatFrm; }) << "BEAT_NAME" << "BEAT";
        QTest::newRow("signs") << "SignsPostedStatus1" << Instance([] { return SignsPostedFrm; })
                               << "SIGNS_POSTED_NAME" << "SIGNS_POSTED";
        QTest::newRow("contact titles") << "ContactTitlesCoordinatoretc1" << Instance([] { return ContactTypeFrm; })
                                        << "CONTACT_TYPE_NAME" << "CONTACT_TYPE";
    }
    // Clicks the update bar's Insert button, types into whatever cell takes focus, commits with
    // Return and saves with Post, then counts the stored row.
    void plusOpensTheNewRowsFirstCell()
    {
        QFETCH(QString, item);
        QFETCH(Instance, instance);
        QFETCH(QString, column);
        QFETCH(QString, table);
        Screens s;
        s.trigger(item);
        QWidget* screen = instance();
        QVERIFY(screen);
        // The main form must be the active window, otherwise focusWidget stays null and the open
        // cell cannot be found.
        s.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        auto* grid = screen->findChild<DbGrid*>("IB_Grid1");
        auto* bar = screen->findChild<DbUpdateBar*>("IB_UpdateBar1");
        QVERIFY(grid && bar);
        Dataset* ds = grid->dataset();
        QTest::mouseClick(bar->button(DbUpdateBar::Insert), Qt::LeftButton);
        // Lets the grid open its editor, which happens through queued events after the click.
        QCoreApplication::processEvents();
        QCOMPARE(ds->state(), Dataset::Insert);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY2(editor && grid->isAncestorOf(editor), "no cell of the new row is open");
        QTest::keyClicks(editor, "Zz Typed");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Compared in upper case, so the check holds whether or not the column converts case.
        QCOMPARE(ds->asString(column).toUpper(), QString("ZZ TYPED"));
        QTest::mouseClick(bar->button(DbUpdateBar::Post), Qt::LeftButton);
        QVERIFY(!ds->isEditing());
        // Exactly one stored row matches, case-insensitively, so the row was saved once and not
        // twice.
        QCOMPARE(s.f->scalar(QString("SELECT COUNT(*) FROM %1 WHERE UPPER(%2) = 'ZZ TYPED'").arg(table, column))
                     .toInt(),
                 1);
        QVERIFY2(s.dbErrors().isEmpty(), qPrintable(s.dbErrors().join('\n')));
    }

    // Closing the areas screen reopens the property screen's area list.
    void closingAreasReopensTheAreaLists()
    {
        Screens s;
        // The property screen's area list is opened before the areas screen, so the test can see
        // it being reopened.
        Dataset& areas = s.f->q("qPropArea");
        areas.open();
        s.trigger("SetupArea");
        Dataset* q = TCityFrm::instance()->IB_Query1;
        q->append();
        q->setValue("AREA_NAME", "ZZ West");
        q->post();
        // An open dataset does not see a row posted elsewhere until it is reopened.
        QCOMPARE(areas.findRow("AREA_NAME", "ZZ West"), -1);
        // Closing through the new close button must reopen the area list: after the flush it is
        // open again and holds the new area.
        TCityFrm::instance()->btnNewClose->click();
        flushDeletes();
        QVERIFY(areas.isOpen());
        QVERIFY(areas.findRow("AREA_NAME", "ZZ West") >= 0);
    }

    // The type code shows in upper case as it is typed into the grid; its ten
    // characters are counted as stored, and a key past them is refused, never
    // put in place of the last one.
    void typeCodeUpperCaseWhileTyped()
    {
        Screens s;
        s.trigger("Type1");
        TPropTypeFrm* frm = PropTypeFrm;
        QVERIFY(frm);
        DbGrid* grid = frm->IB_Grid1;
        const int col = grid->datasetModel()->modelColumn("TYPE_CODE");
        QVERIFY(col >= 0);
        QCOMPARE(grid->model()->headerData(col, Qt::Horizontal).toString(), QString("Type Code"));
        frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm->window()));
        grid->setFocus();
        // Type 921 is one of the rows the fixture adds; its code cell is opened with F2 like a
        // user would.
        const int row = frm->IB_Query1->findRow("TYPE_ID", 921);
        grid->setCurrentIndex(grid->model()->index(row, col));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selecting all makes the typed keys replace the stored code.
        editor->selectAll();
        QTest::keyClicks(editor, "ab");
        QCOMPARE(editor->text(), QString("AB"));
        // "AB" plus 8 more 'A's fills the ten characters; the remaining 32 'A's and the final "b"
        // are refused, so the text stays "ABAAAAAAAA" instead of ending in "B".
        QTest::keyClicks(editor, QString(40, 'A') + "b");
        QCOMPARE(editor->text(), QString("ABAAAAAAAA"));
        QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Post), Qt::LeftButton);
        QVERIFY2(s.dbErrors().isEmpty(), qPrintable(s.dbErrors().join('\n')));
        // A full cell refuses keys silently: no prompt is raised.
        QVERIFY(s.ui.prompts.isEmpty());
        QCOMPARE(s.f->scalar("SELECT TYPE_CODE FROM PROP_TYPE WHERE TYPE_ID = 921").toString(), QString("ABAAAAAAAA"));
    }

    // What the server really reports for a type still in use, and the screen's answer to it.

    void propertyTypeInUseIsNotDeleted()
    {
        Screens s;
        s.f->addProperty("Magnolia Flats"); // uses type 921
        try {
            // The refusal is first provoked straight through the fixture, to pin down the SQL code
            // the server returns and that the form's classifier accepts it.
            s.f->exec("DELETE FROM PROP_TYPE WHERE TYPE_ID = 921");
            QFAIL("the delete was not refused");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlCode(), -530);
            QVERIFY(TPropTypeFrm::isForeignKeyRefusal(e));
        }

        s.trigger("Type1");
        TPropTypeFrm* frm = TPropTypeFrm::instance();
        Dataset* q = frm->IB_Query1;
        // Makes type 921 the current row by clicking it in the grid.
        clickOnRow(frm->IB_Grid1, q->findRow("TYPE_ID", 921));
        QCOMPARE(q->asInt("TYPE_ID"), 921);
        QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Delete), Qt::LeftButton);
        // The confirmation is asked first and the refusal follows; the row stays current and
        // stored, and the refusal is not logged as a database error.
        QCOMPARE(s.ui.promptTexts(), QStringList({"Delete this record?", "Can't delete a property type"}));
        QVERIFY(s.dbErrors().isEmpty());
        QCOMPARE(q->asInt("TYPE_ID"), 921);
        QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM PROP_TYPE WHERE TYPE_ID = 921").toInt(), 1);

        // The grid's Ctrl+Del takes the same way; an unused type goes.
        s.ui.clear();
        // Ctrl+Del on the grid follows the same path and ends in the same refusal.
        QTest::keyClick(frm->IB_Grid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(s.ui.promptTexts().last(), QString("Can't delete a property type"));
        // Type 922 is not used by any property, so after the confirmation it is deleted.
        clickOnRow(frm->IB_Grid1, q->findRow("TYPE_ID", 922));
        QCOMPARE(q->asInt("TYPE_ID"), 922);
        QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Delete), Qt::LeftButton);
        QCOMPARE(s.ui.promptTexts().last(), QString("Delete this record?"));
        QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM PROP_TYPE WHERE TYPE_ID = 922").toInt(), 0);
        QVERIFY(s.dbErrors().isEmpty());

        // A type code is kept in upper case.
        q->append();
        q->setValue("TYPE_NAME", "AA Duplex");
        q->setValue("TYPE_CODE", "dpx");
        q->post();
        QCOMPARE(s.f->scalar("SELECT TYPE_CODE FROM PROP_TYPE WHERE TYPE_NAME = 'AA Duplex'").toString(),
                 QString("DPX"));
    }

    // A beat or an area that properties use stays, by the update bar and by the
    // grid's Ctrl+Del, and the screen says how many properties use it; an
    // unused one goes.
    void inUseBeatOrAreaIsNotDeleted_data()
    {
        // Each row gives the menu item, the table and its key, a key that both added properties
        // use, a key no property uses, and the start of the refusal text.
        QTest::addColumn<QString>("item");
        QTest::addColumn<Instance>("instance");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("unused");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("beat") << "SetupBeat" << Instance([] { return BeatFrm; }) << "BEAT" << "BEAT_ID" << 911 << 912
                              << "Can't delete a beat";
        QTest::newRow("area") << "SetupArea" << Instance([] { return CityFrm; }) << "AREA" << "AREA_ID" << 901 << 902
                              << "Can't delete an area";
    }
    void inUseBeatOrAreaIsNotDeleted()
    {
        QFETCH(QString, item);
        QFETCH(Instance, instance);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, used);
        QFETCH(int, unused);
        QFETCH(QString, refusal);
        Screens s;
        s.f->addProperty("Magnolia Flats"); // beat 911, area 901
        // Both properties use the tested key, which is why the first refusal counts 2.
        s.f->addProperty("Juniper Court");
        s.trigger(item);
        auto* frm = qobject_cast<TluLookupFrm*>(instance());
        QVERIFY(frm);
        Dataset* q = frm->IB_Query1;
        // Counts the rows in the table that have the given key, so 1 means the row is still there
        // and 0 means it was deleted.
        const auto stored = [&](int id) {
            return s.f->scalar(QString("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(id)).toInt();
        };
        clickOnRow(frm->IB_Grid1, q->findRow(key, used));
        QCOMPARE(q->asInt(key), used);
        QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Delete), Qt::LeftButton);
        // The count is taken when Delete is pressed: with two properties the message reads "2
        // properties use it".
        QCOMPARE(s.ui.promptTexts(), QStringList({"Delete this record?", refusal + ": 2 properties use it"}));
        QVERIFY(s.dbErrors().isEmpty());
        QCOMPARE(q->asInt(key), used);
        QCOMPARE(stored(used), 1);

        // With one property removed, the same refusal switches to the singular form.
        s.f->exec("DELETE FROM PROPERTY WHERE PROPERTY_NAME = 'Juniper Court'");
        s.ui.clear();
        QTest::keyClick(frm->IB_Grid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(s.ui.promptTexts(), QStringList({"Delete this record?", refusal + ": 1 property uses it"}));
        QCOMPARE(stored(used), 1);

        s.ui.clear();
        // The unused key goes after only the confirmation, with no refusal.
        clickOnRow(frm->IB_Grid1, q->findRow(key, unused));
        QCOMPARE(q->asInt(key), unused);
        QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Delete), Qt::LeftButton);
        QCOMPARE(s.ui.promptTexts(), QStringList({"Delete this record?"}));
        QCOMPARE(stored(unused), 0);
        QVERIFY(s.dbErrors().isEmpty());
    }

    // The fixed roles 3, 4 and 5 are never deleted; other titles are, after the warning.
    void titlesWarnAndKeepTheFixedRoles()
    {
        Screens s;
        // A title beyond the fixed roles, so that one can actually be deleted.
        s.f->exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (77, 'Leasing Agent')");
        s.trigger("EntityType1");
        TEntityType* frm = TEntityType::instance();
        // The update bar hides Delete, so Ctrl+Del on the grid is the only way to delete a title.
        QVERIFY(!frm->IB_UpdateBar1->button(DbUpdateBar::Delete)->isVisible());
        QVERIFY(frm->IB_UpdateBar1->button(DbUpdateBar::Post)->isVisible());
        const QString prompt =
            "WARNING:  Please DO NOT DELETE items from this Titles screen, important settings "
            "could be damaged.  Press \"CANCEL\" now.";
        const QString warning = "WARNING:  Please DO NOT DELETE items from this Titles screen.";
        Dataset* q = frm->IB_Query1;
        // For each fixed role, Ctrl+Del gives the prompt and then the warning, and the row stays
        // stored.
        for (int id : {3, 4, 5}) {
            s.ui.clear();
            clickOnRow(frm->IB_Grid1, q->findRow("E_TYPE_ID", id));
            QCOMPARE(q->asInt("E_TYPE_ID"), id);
            QTest::keyClick(frm->IB_Grid1, Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(s.ui.promptTexts(), QStringList({prompt, warning}));
            QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM E_TYPE WHERE E_TYPE_ID = :ID", {{"ID", id}}).toInt(),
                     1);
        }
        s.ui.clear();
        clickOnRow(frm->IB_Grid1, q->findRow("E_TYPE_ID", 77));
        QCOMPARE(q->asInt("E_TYPE_ID"), 77);
        // A title outside the fixed roles gets the same prompt and warning but is deleted, so the
        // warning alone does not stop a delete.
        QTest::keyClick(frm->IB_Grid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(s.ui.promptTexts(), QStringList({prompt, warning}));
        QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM E_TYPE WHERE E_TYPE_ID = 77").toInt(), 0);
        QVERIFY(s.dbErrors().isEmpty());
    }

    void beatAreaDropDown()
    {
        Screens s;
        s.trigger("SetupBeat");
        TBeatFrm* frm = TBeatFrm::instance();
        // The area list is open when the screen opens, and the grid's delegate uses it as the
        // lookup for the AREA_NAME column.
        QVERIFY(frm->qArea->isOpen());
        QCOMPARE(frm->IB_Grid1->delegate()->lookupFor("AREA_NAME"), frm->qArea);
        Dataset* q = frm->IB_Query1;
        q->append();
        q->setValue("BEAT_NAME", "AA East 1");
        // Choosing the "AAA North" row of the area list writes its key 902 into the beat's
        // AREA_ID.
        frm->qArea->chooseLookupRow(frm->qArea->findRow("AREA_NAME", "AAA North"));
        QCOMPARE(q->asInt("AREA_ID"), 902);
        q->post();
        QCOMPARE(s.f->scalar("SELECT AREA_ID FROM BEAT WHERE BEAT_NAME = 'AA East 1'").toInt(), 902);

        // In the grid: the area cell opens the drop-down of area names, 250 wide,
        // centred, titled; choosing writes the area's key.
        QVERIFY(q->locate("BEAT_NAME", "AA East 1"));
        DatasetModel* model = frm->IB_Grid1->datasetModel();
        // The area cell of the beat just saved: its row is where locate left the dataset.
        const QModelIndex cell = model->index(q->row(), model->modelColumn("AREA_NAME"));
        QVERIFY(model->flags(cell) & Qt::ItemIsEditable);
        DbGrid* grid = frm->IB_Grid1;
        frm->activateWindow();
        // A click on the cell's centre makes it current before F2 opens the drop-down.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QCOMPARE(grid->currentIndex(), cell);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* box = frm->IB_Grid1->findChild<QComboBox*>("lookupEditor");
        QVERIFY(box);
        // The drop-down lists every row of the area list and starts on the beat's current area.
        QCOMPARE(box->count(), frm->qArea->recordCount());
        QCOMPARE(box->currentText(), QString("AAA North"));
        auto* list = qobject_cast<QTableView*>(box->view());
        QVERIFY(list);
        QCOMPARE(list->minimumWidth(), 250);
        QCOMPARE(box->model()->headerData(0, Qt::Horizontal).toString(), QString("Area Name"));
        QCOMPARE(box->itemData(0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Chosen with the keys and committed with Enter, as a person does.
        for (int i = 0; box->currentText() != "AAB South" && i < box->count(); ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QString("AAB South"));
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Return commits the choice: the beat gets both the key 901 and the name of the area
        // chosen.
        QCOMPARE(q->asInt("AREA_ID"), 901);
        QCOMPARE(q->asString("AREA_NAME"), QString("AAB South"));
        q->post();
        QCOMPARE(s.f->scalar("SELECT AREA_ID FROM BEAT WHERE BEAT_NAME = 'AA East 1'").toInt(), 901);
        QVERIFY(s.dbErrors().isEmpty());
    }

    void genericListSqlAndNames()
    {
        // The table and order column go into a fixed statement, with a newline and two spaces
        // before ORDER BY.
        QCOMPARE(TGenericListForm::tableSql("WMB_REC8_INSURCO", "REC8_INSURCO_NAME"),
                 QString("SELECT * FROM WMB_REC8_INSURCO\n  ORDER BY REC8_INSURCO_NAME"));
        // Rejected are an empty name, a space, a semicolon, a leading digit, quotes and a comment
        // marker.
        for (const char* bad : {"", "A B", "X; DROP TABLE PROPERTY", "1ABC", "\"Q\"", "T--"})
            QVERIFY2(!TGenericListForm::isPlainIdentifier(bad), bad);
        QVERIFY(TGenericListForm::isPlainIdentifier("gen_event_id"));
        // tableSql throws AppError when either the table or the order column is not a plain
        // identifier.
        QVERIFY_THROWS_EXCEPTION(AppError, TGenericListForm::tableSql("PROPERTY WHERE 1=1", "X"));
        QVERIFY_THROWS_EXCEPTION(AppError, TGenericListForm::tableSql("PROPERTY", "X DESC"));
    }

    // Configured as the business sheets configure it: the key comes from the generator.
    void genericListEditsALookupTable()
    {
        Screens s;
        // A QPointer clears itself when the dialog is deleted, which the test uses to see that the
        // window freed itself.
        QPointer<TGenericListForm> dlg = new TGenericListForm(s.form.get());
        dlg->setWindowTitle("Insurance Companies");
        dlg->resize(450, dlg->height());
        // Each entry has the form FIELD=GENERATOR, here giving the key column its values from the
        // generator.
        dlg->SetGeneratorLinks({"REC8_INSURCO_ID=GEN_WMB_BUS_CONTACT_ID"});
        dlg->SetFieldsDisplayLabel({"REC8_INSURCO_NAME=Insurance Company"});
        // A width of 0 for the key and a visible list that names only the name column leave one
        // column of 400 pixels in the grid.
        dlg->SetFieldsDisplayWidth({"REC8_INSURCO_ID=0", "REC8_INSURCO_NAME=400"});
        dlg->SetFieldsVisible({"REC8_INSURCO_NAME=TRUE"});
        dlg->OpenTable("WMB_REC8_INSURCO", "REC8_INSURCO_NAME");
        QVERIFY(dlg->IB_Query1->sqlText().startsWith(
            "SELECT * FROM WMB_REC8_INSURCO\n  ORDER BY REC8_INSURCO_NAME"));
        // A generator name that is not plain throws AppError; the valid link is set again
        // afterwards, so the test does not depend on what the refused call left.
        QVERIFY_THROWS_EXCEPTION(AppError, dlg->SetGeneratorLinks({"REC8_INSURCO_ID=GEN_X; DELETE"}));
        dlg->SetGeneratorLinks({"REC8_INSURCO_ID=GEN_WMB_BUS_CONTACT_ID"});
        DatasetModel* model = dlg->IB_Grid1->datasetModel();
        QCOMPARE(model->columnCount(), 1);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Insurance Company"));
        QCOMPARE(dlg->IB_Grid1->columnWidth(0), 400);
        QCOMPARE(dlg->IB_NavigationBar1->buttons(), DbNavigationBar::First | DbNavigationBar::JumpBack |
                                                        DbNavigationBar::JumpForward | DbNavigationBar::Last);

        Dataset* q = dlg->IB_Query1;
        q->append();
        q->setValue("REC8_INSURCO_NAME", "Acme Mutual");
        q->post();
        const int key = q->asInt("REC8_INSURCO_ID");
        // GEN_ID with an increment of 0 reads the generator's current value without moving it, so
        // it must equal the key just given to the posted row.
        QCOMPARE(key, s.f->scalar("SELECT GEN_ID(GEN_WMB_BUS_CONTACT_ID, 0) FROM RDB$DATABASE").toInt());
        QCOMPARE(s.f->scalar("SELECT REC8_INSURCO_NAME FROM WMB_REC8_INSURCO WHERE REC8_INSURCO_ID = :K",
                             {{"K", key}})
                     .toString(),
                 QString("Acme Mutual"));
        // A row still being typed is saved when the window closes, and the window frees itself.
        q->append();
        q->setValue("REC8_INSURCO_NAME", "Zenith Cover");
        dlg->show();
        const QStringList outside = screenfit::controlsOutside(dlg);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        // BitBtn1 closes the dialog; once deferred deletes are flushed the QPointer is null and
        // the pending row is in the table.
        dlg->BitBtn1->click();
        flushDeletes();
        QVERIFY(!dlg);
        QCOMPARE(s.f->scalar("SELECT COUNT(*) FROM WMB_REC8_INSURCO WHERE REC8_INSURCO_NAME = 'Zenith Cover'")
                     .toInt(),
                 1);
    }

    // Escape on a lookup screen after a click on a cell (which opens it) or
    // after Save: nothing to revert, one Escape closes the screen. What is
    // typed in the cell is reverted first, and the next Escape closes it.
    void oneEscapeCloses_data()
    {
        // The step taken before Escape, the number of Escapes expected to close the screen, and
        // the name that status 932 must then have in the database.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("escapes");
        QTest::addColumn<QString>("stored");
        // Status 932 is stored as "AA Active"; only the "save" row posts the typed "x".
        QTest::newRow("a click on a cell") << "click" << 1 << "AA Active";
        QTest::newRow("after Save") << "save" << 1 << "AA Activex";
        QTest::newRow("typed in the cell") << "type" << 2 << "AA Active";
    }
    void oneEscapeCloses()
    {
        QFETCH(QString, before);
        QFETCH(int, escapes);
        QFETCH(QString, stored);
        Screens s;
        s.trigger("ActivieStatus");
        TActivityStatusFrm* frm = ActivityStatusFrm;
        QVERIFY(frm);
        s.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        DbGrid* grid = frm->IB_Grid1;
        Dataset* q = frm->IB_Query1;
        // A click on the current row's cell opens it.
        const int row = q->findRow("ACTIVITY_STATUS_ID", 932);
        clickOnRow(grid, row);
        // When the first click only selects the row, a second click on it opens the cell.
        if (!QApplication::focusWidget() || !grid->isAncestorOf(QApplication::focusWidget()))
            clickOnRow(grid, row);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(cell && grid->isAncestorOf(cell), "the cell did not open");
        if (before != "click") {
            // Moves the cursor to the end without selecting, so the typed X is appended to the
            // name.
            cell->end(false);
            QTest::keyClick(cell, Qt::Key_X);
        }
        if (before == "save")
            QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Post), Qt::LeftButton);
        for (int i = 1; i <= escapes; ++i) {
            // Each Escape must find the screen still open, so a screen closing too early fails
            // with the Escape's number.
            QVERIFY2(ActivityStatusFrm, qPrintable(QString("closed before Escape %1").arg(i)));
            // Sent to whatever has focus at that moment, since the first Escape can move focus out
            // of the cell.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            flushDeletes();
        }
        QVERIFY2(!ActivityStatusFrm, qPrintable(QString("still open after %1 Escape(s)").arg(escapes)));
        QCOMPARE(s.f->scalar("SELECT ACTIVITY_STATUS_NAME FROM ACTIVITY_STATUS WHERE ACTIVITY_STATUS_ID = 932")
                     .toString(),
                 stored);
        // Neither an error nor a prompt may appear on the way out; the prompts are printed on
        // failure.
        QVERIFY2(s.dbErrors().isEmpty() && s.ui.prompts.isEmpty(), qPrintable(s.ui.promptTexts().join('|')));
    }

    // "ß" typed into an upper-case cell stays "ß", as the database's upper case
    // keeps it: one character, counted as one. A full cell refuses it and
    // keeps its text; with one place left it takes it, and that is stored.
    void sharpSInAnUpperCaseCell_data()
    {
        // The stored code to start from and the text the cell must show after "ß" is typed at its
        // end.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("shown");
        // With ten characters the cell is full, so "ß" is refused and the text stays as it was.
        QTest::newRow("full") << "ABCDEFGHIJ" << "ABCDEFGHIJ";
        QTest::newRow("one place left") << "ABCDEFGHI" << QString::fromUtf8("ABCDEFGHIß");
    }
    void sharpSInAnUpperCaseCell()
    {
        QFETCH(QString, start);
        QFETCH(QString, shown);
        Screens s;
        // Puts the starting code into type 921 before the screen opens, so the grid loads it.
        s.f->exec("UPDATE PROP_TYPE SET TYPE_CODE = :C WHERE TYPE_ID = 921", {{"C", start}});
        s.trigger("Type1");
        TPropTypeFrm* frm = PropTypeFrm;
        QVERIFY(frm);
        frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm->window()));
        DbGrid* grid = frm->IB_Grid1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(frm->IB_Query1->findRow("TYPE_ID", 921),
                                                   grid->datasetModel()->modelColumn("TYPE_CODE")));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Places the cursor at the end without selecting, so the typed character is appended and
        // not replacing the text.
        editor->end(false);
        QTest::keyClicks(editor, QString::fromUtf8("ß"));
        QCOMPARE(editor->text(), shown);
        QTest::mouseClick(frm->IB_UpdateBar1->button(DbUpdateBar::Post), Qt::LeftButton);
        QVERIFY2(s.dbErrors().isEmpty(), qPrintable(s.dbErrors().join('\n')));
        // What the cell shows is also what is stored, "ß" included, after Post.
        QCOMPARE(s.f->scalar("SELECT TYPE_CODE FROM PROP_TYPE WHERE TYPE_ID = 921").toString(), shown);
    }
};

// The test class is declared in this source file, so its moc output is included at the end for
// Q_OBJECT.
WM_TEST_MAIN(TestLookupScreens)
#include "tst_lookup_screens.moc"
