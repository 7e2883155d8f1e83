// The pre-defined CPTED lists: the setup screen (lists, categories, items, the
// locks while a new row is entered, duplicates, deletes that take everything
// along) and the copy of a list into an inspection, both opened from the
// inspection items screen.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "ProgrammeViews.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TAllCptedsPage.h"
#include "TCPTED_ListsFrm.h"
#include "TCPTED_Items_SeparatePagefrm.h"
#include "TSelectPreDefinedCptedListfrm.h"
#include "WmTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for these tests: it writes rows straight into the inspection and pre-defined list tables
// so each test starts from known data. prop is the id of the single property that every inspection
// here belongs to.
struct ListsFixture : PropertyFixture {
    int prop = 0;
    ListsFixture()
    {
        // Lookups are added first, then the property "Birch Court"; its id is kept in prop for
        // addInspection.
        addLookups();
        prop = addProperty("Birch Court");
    }
    // Advances the named database generator and returns the new value as int; each call uses up
    // one value, so ids from repeated calls never repeat.
    int next(const char* gen) { return int(Dataset::nextGeneratorValue(*dm->dbMain, gen)); }
    int addInspection(const QVariantMap& dates = {})
    {
        // The id is drawn before the insert so the caller gets back exactly the key the row was
        // stored with.
        const int id = next("GEN_CPTED_INSPECS_ID");
        // The CK, FIN and REN dates are optional: a key missing from dates gives an empty QVariant
        // for that column, while title, inspector 1 and start date are fixed.
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE, CK_BACK_DATE,"
             " FINISH_DATE, RENEWAL_DATE) VALUES (:ID, :P, 'Spring', 1, '2024-01-01', :CK, :FIN, :REN)",
             {{"ID", id}, {"P", prop}, {"CK", dates.value("CK")}, {"FIN", dates.value("FIN")},
              {"REN", dates.value("REN")}});
        return id;
    }
    void addDoneItem(int inspection, const QString& item, int order)
    {
        // Items written here carry CATEGORY_ID 0, ITEM_DONE 'Y' and category order 5; the copy
        // test tells them apart from copied items by CATEGORY_ID <> 0 and expects them after
        // categories ordered 1 and 2.
        exec("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID, ITEM, ITEM_DONE, DONE_DATE,"
             " ITEM_DISPL_ORDER, CATG_DISPL_ORDER, IS_MANDATORY, CATG_NAME)"
             " VALUES (:ID, :I, 0, :ITEM, 'Y', '2024-01-05', :O, 5, 'Y', 'Lighting')",
             {{"ID", next("GEN_CPTED_ITEMS_ID")}, {"I", inspection}, {"ITEM", item}, {"O", order}});
    }
    int addList(const QString& name, int order)
    {
        // The list id also comes from a generator, so categories can be linked to it before any
        // screen is open.
        const int id = next("GEN_SIMPLE_CPTED_GROUPS_ID");
        exec("INSERT INTO SIMPLE_CPTED_GROUPS (SIMPLE_CPTED_GROUPS_ID, GROUP_NAME, GROUP_DISPL_ORDER)"
             " VALUES (:ID, :N, :O)",
             {{"ID", id}, {"N", name}, {"O", order}});
        return id;
    }
    int addCatg(int list, const QString& name, int order)
    {
        const int id = next("GEN_SIMPLE_CPTED_CATGS_ID");
        // Each category points at its list through SIMPLE_CPTED_GROUPS_ID; order is the category's
        // display order within that list.
        exec("INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME, "
             "CATG_DISPL_ORDER) VALUES (:ID, :G, :N, :O)",
             {{"ID", id}, {"G", list}, {"N", name}, {"O", order}});
        return id;
    }
    void addListItem(int catg, int order, const QString& item, const char* mandatory)
    {
        // No item id is written here, and every item gets the comment 'list note' and ITEM_DONE
        // 'N'; the copy test checks that the comment does not reach the inspection.
        exec("INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_CATGS_ID, ITEM_DISPL_ORDER, ITEM, IS_MANDATORY, "
             "ITEM_COMMENT, ITEM_DONE) VALUES (:C, :O, :I, :M, 'list note', 'N')",
             {{"C", catg}, {"O", order}, {"I", item}, {"M", QString::fromLatin1(mandatory)}});
    }
    // "Apartments": two categories of three items, stored out of order.
    int addApartments(int order = 1)
    {
        // Categories are inserted Doors (order 2) before Grounds (order 1), and items as 3,1,2 and
        // 2,1,3, so a reader following insertion order instead of display order shows them in the
        // wrong sequence.
        const int list = addList("Apartments", order);
        const int doors = addCatg(list, "Doors", 2);
        addListItem(doors, 3, "Peepholes", "N");
        addListItem(doors, 1, "Deadbolts", "Y");
        addListItem(doors, 2, "Hinges", "Y");
        const int grounds = addCatg(list, "Grounds", 1);
        addListItem(grounds, 2, "Lamps", "N");
        addListItem(grounds, 1, "Shrubs", "Y");
        addListItem(grounds, 3, "Fences", "Y");
        return list;
    }
    // Runs a query with named parameters and returns every row as its column values in column
    // order, so whole result sets can be compared with QCOMPARE.
    QList<QVariantList> rows(const QString& sql, const QVariantMap& params = {})
    {
        QList<QVariantList> out;
        Dataset q(dm->dbMain);
        q.setSqlText(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // first/eof/next walks every row once; an empty result gives an empty list.
        for (q.first(); !q.eof(); q.next()) {
            QVariantList r;
            for (int c = 0; c < q.columnCount(); ++c)
                r << q.value(c);
            out << r;
        }
        return out;
    }
    // Single-value query with one parameter, I, bound to the item text.
    QVariant value(const QString& sql, const QString& item) { return scalar(sql, {{"I", item}}); }
    // The property screen on its inspections page, and the items screen over it.
    std::unique_ptr<TCPTED_Items_SeparatePagefrm> itemsScreen()
    {
        // The property screen is opened and turned to its inspections page before the items screen
        // is built with it as parent.
        open();
        auto* p = PropertyFrm->findChild<TAllCptedsPage*>("AllCPTEDs");
        PropertyFrm->PageControl1->setCurrentWidget(p);
        auto frm = std::make_unique<TCPTED_Items_SeparatePagefrm>(PropertyFrm);
        frm->show();
        return frm;
    }
};

// Waits until the window is active so that the key clicks sent afterwards reach it.
void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    // A failed QVERIFY returns only from this helper; the failure is still recorded for the test.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Translates the dataset column name to the model column, then returns that cell's rectangle in
// viewport coordinates.
QRect cellRect(DbGrid* g, int row, const QString& column)
{
    return g->visualRect(g->datasetModel()->index(row, g->datasetModel()->modelColumn(column)));
}

void clickCell(DbGrid* g, int row, const QString& column)
{
    // Clicks the cell's centre on the viewport, the widget whose coordinates visualRect uses.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect(g, row, column).center());
}

// Keys go where the focus is, one by one, then Return closes the cell.
void typeIntoCell(DbGrid* g, int row, const QString& column, const QString& text)
{
    // The click gives the cell focus; Backspace then clears what the editor held before the new
    // text is typed.
    clickCell(g, row, column);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // Each character goes through toLatin1, so only Latin-1 text is typed as written.
    for (const QChar ch : text)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    // Return ends the edit, and processEvents lets the value reach the dataset before the caller
    // reads it back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Picks the list by name with the keyboard, as a person does in the closed combo.
void chooseList(QComboBox* box, const QString& name)
{
    box->setFocus();
    // count presses of Up reach the first entry wherever the combo started.
    for (int i = 0; i < box->count(); ++i)
        QTest::keyClick(box, Qt::Key_Up);
    // At most count presses of Down; if no entry matches, the combo ends on its last entry and the
    // caller's text check fails.
    for (int i = 0; i < box->count() && box->currentText() != name; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// Clicks "Insert a CPTED List" and inserts `name`; the dialog's result, -1 when it
// did not open.
int insertList(TCPTED_Items_SeparatePagefrm& frm, const QString& name, QString* type = nullptr)
{
    // The handler only runs when a dialog opens, so -1 stays for a click that opened none.
    int result = -1;
    ModalScope m([&](QDialog& d) {
        auto& dlg = dynamic_cast<TSelectPreDefinedCptedListfrm&>(d);
        showActive(dlg);
        if (type)
            *type = dlg.edPropertyType->text();
        chooseList(dlg.lcbSimpleCptedGroups, name);
        // OK is clicked only when the wanted list was actually selected; otherwise the dialog is
        // left for Cancel.
        if (dlg.lcbSimpleCptedGroups->currentText() == name)
            click(dlg.BitBtn1);
        // After OK the dialog can still be open, as when the copy is refused, and Cancel then
        // closes it as Rejected.
        if (dlg.isVisible() && dlg.result() != QDialog::Accepted)
            click(dlg.btnCancel);
        result = dlg.result();
        return result;
    });
    click(frm.BitBtn1);
    return result;
}

// Runs `work` on the setup screen opened by "CPTED List Setup".
bool onSetupScreen(TCPTED_Items_SeparatePagefrm& frm, const std::function<void(TCPTED_ListsFrm&)>& work)
{
    // opened is true only if, while the dialog runs, the global CPTED_ListsFrm points at this very
    // dialog and cptedListsView is set; the tests check afterwards that both are cleared.
    bool opened = false;
    ModalScope m([&](QDialog& d) {
        auto& lists = dynamic_cast<TCPTED_ListsFrm&>(d);
        opened = CPTED_ListsFrm == &lists && cptedListsView() != nullptr;
        showActive(lists);
        work(lists);
        // Close is clicked only when work did not close the screen itself.
        if (lists.isVisible())
            click(lists.btnClose);
        return lists.result();
    });
    click(frm.BitBtn13);
    return opened;
}

QAbstractButton* barButton(DbUpdateBar* bar, DbUpdateBar::Button b) { return bar->button(b); }

// Saves a picture only when WM_SCREENSHOT_DIR is set; otherwise nothing is written.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

} // namespace

// Every slot builds its own RecordingUi and fixture, so no data or recorded message carries over
// from one test to the next.
class TestCptedLists : public QObject {
    Q_OBJECT
private slots:
    // A 2 x 3 list appended to an inspection with items: values, order, dates
    // kept; a second copy doubles every item; lists with nothing to copy close
    // all the same.
    void copyIntoInspection()
    {
        // Records the errors and prompts shown during the test, and gives the answers queued in
        // ui.answers; the test checks both at the end.
        RecordingUi ui;
        ListsFixture f;
        // Distinct check-back, finish and renewal dates, so the test can show that each one
        // survives the copy.
        const QDate fin(2024, 2, 1), ren(2025, 2, 1), ck(2024, 1, 20);
        const int insp = f.addInspection({{"CK", ck}, {"FIN", fin}, {"REN", ren}});
        f.addDoneItem(insp, "Lamp out", 1);
        f.addDoneItem(insp, "Gate", 2);
        const int list = f.addApartments();
        // Two ways of having nothing to copy: a list with no category, and a list whose only
        // category has no items.
        f.addList("Empty list", 2);
        f.addCatg(f.addList("Bare list", 3), "Nothing here", 1);
        auto frm = f.itemsScreen();

        QString type;
        // The property type shown in the dialog is read before a list is chosen.
        QCOMPARE(insertList(*frm, "Apartments", &type), int(QDialog::Accepted));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QCOMPARE(type, QString("AA Apartments"));
        const QVariant none;
        // count is used here to read the category's id, which the copied items must carry as
        // CATEGORY_ID.
        const int grounds = f.count("SELECT SIMPLE_CPTED_CATGS_ID FROM SIMPLE_CPTED_CATGS WHERE CATG_NAME = 'Grounds'");
        const int doors = f.count("SELECT SIMPLE_CPTED_CATGS_ID FROM SIMPLE_CPTED_CATGS WHERE CATG_NAME = 'Doors'");
        QVERIFY(list > 0 && grounds > 0 && doors > 0);
        // Expected copy: categories by their order 1 and 2, items by their order, ITEM_DONE 'N',
        // with no comment and no done date.
        const QList<QVariantList> copied = {
            {"Grounds", 1, 1, "Shrubs", "Y", "N", none, none, grounds},
            {"Grounds", 1, 2, "Lamps", "N", "N", none, none, grounds},
            {"Grounds", 1, 3, "Fences", "Y", "N", none, none, grounds},
            {"Doors", 2, 1, "Deadbolts", "Y", "N", none, none, doors},
            {"Doors", 2, 2, "Hinges", "Y", "N", none, none, doors},
            {"Doors", 2, 3, "Peepholes", "N", "N", none, none, doors},
        };
        const QString newItems = "SELECT CATG_NAME, CATG_DISPL_ORDER, ITEM_DISPL_ORDER, ITEM, IS_MANDATORY, ITEM_DONE,"
                                 " ITEM_COMMENT, DONE_DATE, CATEGORY_ID FROM CPTED_ITEMS WHERE INSPECTION_ID = :I"
                                 " AND CATEGORY_ID <> 0 ORDER BY CATG_DISPL_ORDER, ITEM_DISPL_ORDER, CPTED_ITEMS_ID";
        QCOMPARE(f.rows(newItems, {{"I", insp}}), copied);
        // The two items done before the copy are still there and still done.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS WHERE CATEGORY_ID = 0 AND ITEM_DONE = 'Y'"), 2);
        // The inspection's dates stay although it now has open items.
        QCOMPARE(f.rows("SELECT CK_BACK_DATE, FINISH_DATE, RENEWAL_DATE FROM CPTED_INSPECS"),
                 (QList<QVariantList>{{ck, fin, ren}}));
        // The screen lists all of them by category order, then item order.
        const DatasetModel* m = frm->IB_Grid6->datasetModel();
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->index(r, m->modelColumn("ITEM")).data().toString();
        QCOMPARE(shown, (QStringList{"Shrubs", "Lamps", "Fences", "Deadbolts", "Hinges", "Peepholes", "Lamp out", "Gate"}));
        // After the copy the items query is back on its first row.
        QCOMPARE(f.q("qCptedItems").row(), 0);

        // Again: every item twice.
        QCOMPARE(insertList(*frm, "Apartments"), int(QDialog::Accepted));
        // 2 done items + 6 copied + 6 copied again = 14.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS"), 14);
        // The cast gives GROUP BY a plain string to group on; all 6 copied item texts must occur
        // exactly twice.
        QCOMPARE(f.count("SELECT COUNT(*) FROM (SELECT CAST(ITEM AS VARCHAR(300)) AS I FROM CPTED_ITEMS WHERE CATEGORY_ID <> 0 GROUP BY 1"
                         " HAVING COUNT(*) = 2)"),
                 6);
        // The grid has been reopened and shows all 14 items.
        QCOMPARE(frm->IB_Grid6->datasetModel()->rowCount(), 14);

        // Nothing to copy: closed with OK, nothing written.
        for (const char* name : {"Empty list", "Bare list"}) {
            // OK closes the dialog as Accepted even though no item is written.
            QCOMPARE(insertList(*frm, name), int(QDialog::Accepted));
            QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS"), 14);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // No prompt at all, so the empty lists close without a message.
        QVERIFY(ui.prompts.isEmpty());
    }

    // Without an inspection the copy is refused with a message; the dialog
    // stays for Cancel and nothing is written.
    void copyWithoutInspectionIsRefused()
    {
        RecordingUi ui;
        ListsFixture f;
        f.addApartments();
        auto frm = f.itemsScreen();
        // Rejected: OK is refused with a message, so insertList clicks Cancel.
        QCOMPARE(insertList(*frm, "Apartments"), int(QDialog::Rejected));
        // Exactly one prompt, with the dialog's no-inspection text.
        QCOMPARE(ui.promptTexts(), QStringList{TSelectPreDefinedCptedListfrm::noInspectionText()});
        QCOMPARE(f.count("SELECT COUNT(*) FROM CPTED_ITEMS"), 0);
        QVERIFY(ui.errors.isEmpty());
    }

    // Lists, categories and items entered on the setup screen: add buttons with
    // no master do nothing, a new row locks the other levels until it is saved
    // or cancelled, new items get their defaults and a clean required flag.
    void enterListsCategoriesAndItems()
    {
        RecordingUi ui;
        ListsFixture f;
        f.addInspection();
        auto frm = f.itemsScreen();
        Dataset& lists = f.q("qSimpleCptedGroups");
        Dataset& catgs = f.q("qSimpleCptedCatgs");
        Dataset& items = f.q("qSimpleCptedItems");
        // Each level has a navigation bar, a new button and an update bar; a level counts as
        // locked when all three are disabled.
        const QStringList listControls = {"nbNewSimpleCptedList", "btnNewSimpleCptedList", "ubNewSimpleCptedList"};
        const QStringList catgControls = {"nbNewSimpleCptedCatg", "btnNewSimpleCptedCatg", "ubNewSimpleCptedCatg"};
        const QStringList itemControls = {"nbNewSimpleCptedItem", "btnNewSimpleCptedItem", "ubNewSimpleCptedItem"};
        // Returns the enabled names in the order given, so comparing against the full list checks
        // that every control is enabled.
        auto enabled = [](TCPTED_ListsFrm& s, const QStringList& names) {
            QStringList out;
            for (const QString& n : names)
                if (s.findChild<QWidget*>(n)->isEnabled())
                    out << n;
            return out;
        };

        const bool opened = onSetupScreen(*frm, [&](TCPTED_ListsFrm& s) {
            // The screen opens on its first page.
            QCOMPARE(s.PageControl1->currentIndex(), 0);
            // No list, no category: nothing to add to.
            click(s.btnNewSimpleCptedCatg);
            click(s.btnNewSimpleCptedItem);
            QVERIFY(!catgs.isEditing() && !items.isEditing());

            click(s.btnNewSimpleCptedList);
            QCOMPARE(lists.state(), Dataset::Insert);
            QCOMPARE(enabled(s, catgControls + itemControls), QStringList());
            click(s.btnNewSimpleCptedCatg); // locked
            QVERIFY(!catgs.isEditing());
            auto* name = s.findChild<QLineEdit*>("edGroupName");
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClicks(name, "Apartments");
            // The proposed order is selected on entry: typing replaces it.
            auto* order = s.findChild<QLineEdit*>("edGroupDisplOrder");
            // The first list is proposed order 1; typing "1" after the click leaves "1", not "11",
            // which shows the entry was selected.
            QCOMPARE(order->text(), QString("1"));
            QTest::mouseClick(order, Qt::LeftButton);
            QCoreApplication::processEvents();
            QTest::keyClicks(order, "1");
            QCOMPARE(order->text(), QString("1"));
            click(barButton(s.ubNewSimpleCptedList, DbUpdateBar::Post));
            QCOMPARE(lists.state(), Dataset::Browse);
            QCOMPARE(enabled(s, catgControls + itemControls), catgControls + itemControls);

            click(s.btnNewSimpleCptedItem); // the list has no category yet
            QVERIFY(!items.isEditing());
            click(s.btnNewSimpleCptedCatg);
            QCOMPARE(catgs.state(), Dataset::Insert);
            QCOMPARE(enabled(s, listControls + itemControls), QStringList());
            // catgs.row() is the new row, wherever the grid placed it.
            typeIntoCell(s.grNewCptedCatgs, catgs.row(), "CATG_NAME", "Doors");
            click(barButton(s.ubNewSimpleCptedCatg, DbUpdateBar::Post));
            QCOMPARE(enabled(s, listControls + itemControls), listControls + itemControls);

            // Items: the required flag as typed, upper-cased, anything else "Y"
            // (a second key in its one character is refused); an emptied order
            // becomes 1.
            struct Case {
                const char* item;
                const char* mandatory; // null: left as the new row has it
                const char* order;     // null: left as the new row has it
                const char* stored;
                int storedOrder;
            };
            // Hinges: "n" is stored as "N", and the second key "y" is refused; order 7. Peepholes:
            // "x" gives "Y", and an emptied order gives 1. Deadbolts keeps the defaults.
            const Case cases[] = {
                {"Deadbolts", nullptr, nullptr, "Y", 1},
                {"Hinges", "ny", "7", "N", 7},
                {"Peepholes", "x", "", "Y", 1},
            };
            for (const Case& c : cases) {
                click(s.btnNewSimpleCptedItem);
                QCOMPARE(items.state(), Dataset::Insert);
                // Every new item row starts out required.
                QCOMPARE(items.asString("IS_MANDATORY"), QString("Y"));
                QCOMPARE(enabled(s, listControls + catgControls), QStringList());
                typeIntoCell(s.grNewCptedItems, items.row(), "ITEM", c.item);
                if (c.mandatory)
                    typeIntoCell(s.grNewCptedItems, items.row(), "IS_MANDATORY", c.mandatory);
                if (c.order)
                    typeIntoCell(s.grNewCptedItems, items.row(), "ITEM_DISPL_ORDER", c.order);
                click(barButton(s.ubNewSimpleCptedItem, DbUpdateBar::Post));
                QCOMPARE(items.state(), Dataset::Browse);
                // The grid stays on the row just saved, wherever it sorted to.
                QCOMPARE(items.asString("ITEM"), QString(c.item));
                QCOMPARE(s.grNewCptedItems->currentIndex().row(), items.row());
                QCOMPARE(enabled(s, listControls + catgControls), listControls + catgControls);
                QCOMPARE(f.value("SELECT IS_MANDATORY FROM SIMPLE_CPTED_ITEMS WHERE ITEM = :I", c.item), QVariant(c.stored));
                // The order is read back only for the cases that typed one.
                if (c.order)
                    QCOMPARE(f.value("SELECT ITEM_DISPL_ORDER FROM SIMPLE_CPTED_ITEMS WHERE ITEM = :I", c.item).toInt(),
                             c.storedOrder);
            }
            // The first item's order came from the item count, the new row included.
            QCOMPARE(f.value("SELECT ITEM_DISPL_ORDER FROM SIMPLE_CPTED_ITEMS WHERE ITEM = :I", "Deadbolts").toInt(), 1);

            // Cancel unlocks too and leaves no row.
            click(s.btnNewSimpleCptedItem);
            // While an item is being inserted, the list controls are locked as well.
            QCOMPARE(enabled(s, listControls), QStringList());
            click(barButton(s.ubNewSimpleCptedItem, DbUpdateBar::Cancel));
            QCOMPARE(enabled(s, listControls + catgControls), listControls + catgControls);
            // The three saved items remain; the cancelled row wrote nothing.
            QCOMPARE(f.count("SELECT COUNT(*) FROM SIMPLE_CPTED_ITEMS"), 3);

            // A new row nobody typed into is dropped on Close.
            click(s.btnNewSimpleCptedList);
        });
        QVERIFY(opened);
        // Closing the screen clears both globals that opened checked.
        QVERIFY(!CPTED_ListsFrm);
        QVERIFY(!cptedListsView());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // One list with one category: the untouched new list row was not saved.
        QCOMPARE(f.rows("SELECT G.GROUP_NAME, C.CATG_NAME FROM SIMPLE_CPTED_GROUPS G JOIN SIMPLE_CPTED_CATGS C"
                        " ON C.SIMPLE_CPTED_GROUPS_ID = G.SIMPLE_CPTED_GROUPS_ID"),
                 (QList<QVariantList>{{"Apartments", "Doors"}}));
        // Back in Browse after the screen closed.
        QCOMPARE(lists.state(), Dataset::Browse);
    }

    // Duplicates: named "Duplicate of ...", last by order, with every category and
    // item, the grid on the copy; an apostrophe and a long name go through.
    void duplicateLists()
    {
        RecordingUi ui;
        ListsFixture f;
        f.addInspection();
        f.addApartments(1);
        f.addCatg(f.addList("Owner's Checklist", 4), "Keys", 1);
        // 25 characters repeated 4 times gives 100; with "Duplicate of " in front the name is 113
        // long, so it is cut to 100 characters below.
        const QString longName = QString("Very long checklist name ").repeated(4); // 100 characters
        f.addList(longName, 2);
        auto frm = f.itemsScreen();
        Dataset& lists = f.q("qSimpleCptedGroups");
        const bool opened = onSetupScreen(*frm, [&](TCPTED_ListsFrm& s) {
            // From the page of all lists: the row, then its button.
            QTabBar* tabs = s.PageControl1->tabBar();
            // Clicks the second tab, the page of all lists.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QCOMPARE(s.PageControl1->currentIndex(), 1);
            clickCell(s.IB_Grid4, lists.findRow("GROUP_NAME", "Apartments"), "GROUP_NAME");
            click(s.BitBtn5);
            QCOMPARE(lists.asString("GROUP_NAME"), QString("Duplicate of Apartments"));
            // The highest existing order is 4 (Owner's Checklist), so the duplicate gets 5.
            QCOMPARE(lists.asInt("GROUP_DISPL_ORDER"), 5);
            QCOMPARE(s.IB_Grid4->currentIndex().row(), lists.row());
            // With the highest order, the copy is the last row, and the grid's current row is on
            // it.
            QCOMPARE(lists.row(), lists.recordCount() - 1);

            // A double-click shows the list on the first page; its own button there.
            const QRect r = cellRect(s.IB_Grid4, lists.findRow("GROUP_NAME", "Owner's Checklist"), "GROUP_NAME");
            // The single click selects the row first; the double-click then opens it on the first
            // page.
            QTest::mouseClick(s.IB_Grid4->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(s.IB_Grid4->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(s.PageControl1->currentIndex(), 0);
            QCOMPARE(s.findChild<QLineEdit*>("edGroupName")->text(), QString("Owner's Checklist"));
            click(s.BitBtn2);
            QCOMPARE(lists.asString("GROUP_NAME"), QString("Duplicate of Owner's Checklist"));
            QCOMPARE(s.findChild<QLineEdit*>("edGroupName")->text(), QString("Duplicate of Owner's Checklist"));
            // The highest order is now 5, so this copy gets 6.
            QCOMPARE(lists.asInt("GROUP_DISPL_ORDER"), 6);

            // locate moves the lists dataset to the long-named list, which BitBtn2 then
            // duplicates.
            QVERIFY(lists.locate("GROUP_NAME", longName));
            click(s.BitBtn2);
            QCOMPARE(lists.asString("GROUP_NAME"), ("Duplicate of " + longName).left(100));

            // The print buttons only tell that they are to come.
            click(s.BitBtn4);
            click(s.BitBtn3);
        });
        QVERIFY(opened);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // The two print buttons give these two prompts, in the order they were clicked.
        QCOMPARE(ui.promptTexts(), (QStringList{"Future Item:  Print This CPTED Inspection Checklist",
                                                "Future Item:  Print List of All CPTED Inspections"}));
        // The LEFT JOIN keeps categories without items, so "Keys" shows up as a row with empty
        // item columns and must be copied too.
        const QString contents = "SELECT C.CATG_NAME, C.CATG_DISPL_ORDER, I.ITEM_DISPL_ORDER, I.ITEM, I.IS_MANDATORY,"
                                 " I.ITEM_DONE FROM SIMPLE_CPTED_GROUPS G JOIN SIMPLE_CPTED_CATGS C"
                                 " ON C.SIMPLE_CPTED_GROUPS_ID = G.SIMPLE_CPTED_GROUPS_ID LEFT JOIN SIMPLE_CPTED_ITEMS I"
                                 " ON I.SIMPLE_CPTED_CATGS_ID = C.SIMPLE_CPTED_CATGS_ID WHERE G.GROUP_NAME = :N"
                                 " ORDER BY 2, 3";
        for (const QString& name : {QString("Apartments"), QString("Owner's Checklist")}) {
            const QList<QVariantList> source = f.rows(contents, {{"N", name}});
            QVERIFY(!source.isEmpty());
            // The duplicate's categories and items must equal the source's, row for row.
            QCOMPARE(f.rows(contents, {{"N", "Duplicate of " + name}}), source);
        }
    }

    // Deleting a list takes its categories and items along; deleting a category
    // its items; other lists keep theirs.
    void deleteTakesContentsAlong()
    {
        RecordingUi ui;
        ListsFixture f;
        f.addInspection();
        const int keep = f.addApartments(1);
        const int gone = f.addList("Condos", 2);
        // Condos has two categories with one item each, all of which must go along with the list.
        f.addListItem(f.addCatg(gone, "Doors", 1), 1, "Locks", "Y");
        f.addListItem(f.addCatg(gone, "Parking", 2), 1, "Lights", "Y");
        auto frm = f.itemsScreen();
        Dataset& lists = f.q("qSimpleCptedGroups");
        Dataset& catgs = f.q("qSimpleCptedCatgs");
        const bool opened = onSetupScreen(*frm, [&](TCPTED_ListsFrm& s) {
            // Starts on Apartments, then selects its Doors category for deletion.
            QVERIFY(lists.locate("SIMPLE_CPTED_GROUPS_ID", keep));
            clickCell(s.grNewCptedCatgs, catgs.findRow("CATG_NAME", "Doors"), "CATG_NAME");
            // Yes answers the confirmation that the delete asks for.
            ui.answers = {Btn::Yes};
            click(barButton(s.ubNewSimpleCptedCatg, DbUpdateBar::Delete));
            // The next list, by the list's navigation bar.
            click(s.nbNewSimpleCptedList->button(DbNavigationBar::Next));
            // Next leads from Apartments (order 1) to Condos (order 2).
            QCOMPARE(lists.asInt("SIMPLE_CPTED_GROUPS_ID"), gone);
            ui.answers = {Btn::Yes};
            click(barButton(s.ubNewSimpleCptedList, DbUpdateBar::Delete));
            // Apartments is left, holding only Grounds with its three items.
            QCOMPARE(lists.recordCount(), 1);
            QCOMPARE(catgs.recordCount(), 1);
            QCOMPARE(s.grNewCptedItems->datasetModel()->rowCount(), 3);
        });
        QVERIFY(opened);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        // Of all categories only Grounds is left, still with its 3 items.
        QCOMPARE(f.rows("SELECT C.CATG_NAME, COUNT(I.SIMPLE_CPTED_ITEMS_ID) FROM SIMPLE_CPTED_CATGS C LEFT JOIN"
                        " SIMPLE_CPTED_ITEMS I ON I.SIMPLE_CPTED_CATGS_ID = C.SIMPLE_CPTED_CATGS_ID GROUP BY 1"),
                 (QList<QVariantList>{{"Grounds", 3}}));
        QCOMPARE(f.count("SELECT COUNT(*) FROM SIMPLE_CPTED_ITEMS"), 3);
    }

    // Both screens fit the main window's smallest size.
    void screensFit()
    {
        RecordingUi ui;
        ListsFixture f;
        f.addInspection();
        f.addApartments(1);
        f.addList("Owner's Checklist", 2);
        // Both screens must fit inside a 1020 x 750 main window.
        f.window->resize(1020, 750);
        auto frm = f.itemsScreen();
        QStringList outside;
        onSetupScreen(*frm, [&](TCPTED_ListsFrm& s) {
            QVERIFY(s.width() <= 1020 && s.height() <= 750);
            // Collects the controls lying outside the setup screen on any of its pages; each page
            // is then made current for its picture.
            outside << screenfit::controlsOutsideOnEveryPage(&s);
            for (int i = 0; i < s.PageControl1->count(); ++i) {
                s.PageControl1->setCurrentIndex(i);
                screenshot(&s, QString("cpted-lists-%1").arg(i));
            }
        });
        // A second handler for the insert dialog: it is checked and pictured, then rejected
        // without choosing a list.
        ModalScope m([&](QDialog& d) {
            showActive(d);
            outside << screenfit::controlsOutside(&d);
            screenshot(&d, "cpted-insert-list");
            d.reject();
            return int(QDialog::Rejected);
        });
        click(frm->BitBtn1);
        // One list holds the results from both screens, so every control outside its screen is
        // reported.
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        QVERIFY(ui.errors.isEmpty());
    }
};

WM_TEST_MAIN(TestCptedLists)
#include "tst_cpted_lists.moc"
