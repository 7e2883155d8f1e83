/*
 * Tests the property screen's search paths: the "Search All Properties by..." dialog with its
 * result dialog, the "Go To Another Property" picker, and the header commands. One SearchFixture
 * is shared by every test. It seeds six properties across areas 901 and 902, two people and three
 * links, and then sets the user's area to 901. Each test answers the modal dialogs through a
 * ModalScope callback. runFind fills the search dialog with fillSearch and records the result
 * dialog's caption, button text, hint and rows into a FindRun. It then double-clicks a chosen row
 * or cancels. init reopens the screen on Birch Court before each test, and cleanup deletes it and
 * checks that the search queries were closed.
 */
#include "DM2.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "TFindDlg.h"
#include "ScreenFit.h"
#include "TGoToAnotherPropertyFrm.h"
#include "TSearchPropByDlg.h"
#include "WmTest.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>

namespace {

// Area 901 is the user's; 902 another. Types 921 and 922.
struct SearchFixture : PropertyFixture {
    // Maps each property name to the id of its first insert, so "Twin Oaks" here is the area-901
    // row; the picker test reaches the other one through a MAX(PROPERTY_ID) query.
    QMap<QString, int> ids;
    // Created only after all rows are seeded, and reset in the destructor after the screen is
    // deleted.
    std::unique_ptr<TDM2> dm2;

    SearchFixture()
    {
        addLookups();
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (950, 'Resident')");
        // A null QVariant leaves NUM_UNITS null; the picker test expects the units to total
        // 12+5+7+2+3 = 29, so that null counts as 0.
        const struct {
            const char* name;
            int area, type;
            QVariant units;
        } props[] = {{"O'Brien Apartments", 901, 921, 12}, {"obelisk Court", 901, 922, QVariant()},
                     {"Birch Court", 901, 921, 5},         {"O'Brien Tower", 902, 922, 7},
                     {"Twin Oaks", 901, 921, 2},           {"Twin Oaks", 902, 921, 3}};
        for (const auto& p : props) {
            // addProperty takes only the name and area; the type and unit count are set by the
            // update that follows.
            const int id = addProperty(p.name, p.area);
            exec("UPDATE PROPERTY SET TYPE_ID = :T, NUM_UNITS = :U WHERE PROPERTY_ID = :P",
                 {{"T", p.type}, {"U", p.units}, {"P", id}});
            // Keeps the first id of a repeated name and skips the second "Twin Oaks".
            if (!ids.contains(p.name))
                ids.insert(p.name, id);
        }
        // The doubled quote stores the name O'Neil, so the person searches must handle an
        // apostrophe.
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME) VALUES (6001, 'Pat', 'O''Neil')");
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME) VALUES (6002, 'Lee', 'Owens')");
        // O'Neil is linked to properties in both areas, so "o'n" lists that name twice; Birch
        // Court carries both people, and Owens is linked only there.
        link("O'Brien Tower", 6001, 3);
        link("Birch Court", 6001, 950);
        link("Birch Court", 6002, 5);
        dm2 = std::make_unique<TDM2>();
        setUserArea(901);
    }
    ~SearchFixture()
    {
        // PropertyFrm is the screen that the tests opened; it is deleted before dm2 goes.
        delete PropertyFrm;
        dm2.reset();
    }
    // ids.value gives 0 for a name it does not hold, so a misspelt property inserts a link to id
    // 0.
    void link(const char* property, int entity, int title)
    {
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, :T)",
             {{"P", ids.value(property)}, {"E", entity}, {"T", title}});
    }
};

// Reads the object name of the screen's current tab page, such as "NamesTab".
QString activePage() { return PropertyFrm->PageControl1->currentWidget()->objectName(); }
// The id of qProperty's current row, that is, the property the screen shows.
int currentProperty(SearchFixture& f) { return f.q("qProperty").asInt("PROPERTY_ID"); }

// How a person fills the search dialog.
struct SearchChoice {
    // Clicks the person-or-company radio button instead of leaving the property-name default.
    bool person = false;
    QString name;
    // An empty type keeps "all property types"; the focus change is what is expected to switch to
    // a specific type.
    QString type; // a specific type, chosen by entering the combo
    bool cancel = false;
};

// A failing check returns from fillSearch before any button is clicked.
void fillSearch(TSearchPropByDlg& d, const SearchChoice& c)
{
    QCOMPARE(d.windowTitle(), QString("Search All Properties by..."));
    QVERIFY(d.rbPropertyName->isChecked() && d.rbAllPropertyTypes->isChecked());
    if (c.person)
        QTest::mouseClick(d.rbPersonOrCompanyName, Qt::LeftButton, {}, QPoint(4, d.rbPersonOrCompanyName->height() / 2));
    if (!c.name.isEmpty())
        QTest::keyClicks(d.edNameStartingWith, c.name);
    if (!c.type.isEmpty()) {
        // The dialog must be shown and active before the combo can take real focus; focusing the
        // combo must check rbSpecificPropertyType, as the next checks require.
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.lucSearchByPropTypeOf->setFocus();
        QCOMPARE(d.lucSearchByPropTypeOf->hasFocus(), true);
        QVERIFY(d.rbSpecificPropertyType->isChecked());
        d.lucSearchByPropTypeOf->setCurrentText(c.type);
        QCOMPARE(d.lucSearchByPropTypeOf->currentText(), c.type);
    }
    (c.cancel ? d.btnCancel : d.btnOK)->click();
}

// Runs "Find" with the search choice and, in the result dialog, double-clicks
// the row of `pick` (a property name, or a last name with its property) or
// presses Cancel when `pick` is empty. Returns the result rows' texts.
struct FindRun {
    // caption and okCaption come from the result dialog; hintShown is Label1's visibility; rows
    // holds the name column of every result row in dataset order; searches counts the search
    // dialogs seen.
    QString caption, okCaption;
    bool hintShown = false;
    QStringList rows;
    int searches = 0;
};

// With WM_SCREENSHOT_DIR set, a dialog is saved there as <name>.png for a look.
void screenshot(QWidget* w, const QString& name)
{
    // With the variable unset or empty, nothing is saved.
    const QString dir = qEnvironmentVariable("WM_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// pickColumn names the column compared with pick; pickProperty 0 accepts any property, and
// otherwise the row's property id must match too. An example is the second O'Neil row, which is
// linked to O'Brien Tower.
FindRun runFind(TPropertyFrm* screen, const SearchChoice& choice, const QString& pickColumn = {},
                const QString& pick = {}, int pickProperty = 0)
{
    FindRun run;
    // Called for each modal dialog that the screen opens during btnFindPropClick; any dialog other
    // than the two search dialogs is rejected.
    ModalScope modal([&](QDialog& d) {
        if (auto* s = qobject_cast<TSearchPropByDlg*>(&d)) {
            ++run.searches;
            fillSearch(*s, choice);
            screenshot(s, QStringLiteral("search"));
            // Returns the result set by the button that fillSearch clicked, so a cancelled search
            // opens no result dialog.
            return s->result();
        }
        auto* f = qobject_cast<TFindDlg*>(&d);
        if (!f)
            return int(QDialog::Rejected);
        run.caption = f->windowTitle();
        screenshot(f, QStringLiteral("find-") + QString::number(run.searches));
        run.okCaption = f->btnOK->text();
        run.hintShown = !f->Label1->isHidden();
        Dataset* q = f->IB_Grid1->dataset();
        // Name search rows carry SP_FP_PROPERTY_NAME and person rows LAST_OR_COMPANY_NAME; the
        // type search falls back to PROPERTY_NAME.
        const QString nameColumn = q->hasColumn("SP_FP_PROPERTY_NAME") ? "SP_FP_PROPERTY_NAME"
                                   : q->hasColumn("LAST_OR_COMPANY_NAME") ? "LAST_OR_COMPANY_NAME"
                                                                           : "PROPERTY_NAME";
        int row = -1;
        for (int r = 0; r < q->recordCount(); ++r) {
            run.rows << q->rowValue(r, nameColumn).toString();
            const QString key = q->hasColumn("SP_FP_PROPERTY_ID") ? "SP_FP_PROPERTY_ID" : "PROPERTY_ID";
            // Each match overwrites row, so with several matches the last one is picked.
            if (!pick.isEmpty() && q->rowValue(r, pickColumn).toString() == pick &&
                (!pickProperty || q->rowValue(r, key).toInt() == pickProperty))
                row = r;
        }
        if (pick.isEmpty()) {
            f->btnCancel->click();
            return f->result();
        }
        // A pick that is missing from the rows rejects the dialog without any click, leaving the
        // screen unchanged.
        if (row < 0)
            return int(QDialog::Rejected);
        DbGrid* g = f->IB_Grid1;
        // Shown and with its column settings applied, the grid gives visualRect a real on-screen
        // rectangle for the row.
        f->show();
        g->applyColumnSettings();
        const QRect rect = g->visualRect(g->model()->index(row, 0));
        // A single click and then a double-click at the row's centre, as a person's double-click
        // arrives.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rect.center());
        return f->result();
    });
    // The whole dialog chain runs inside this call, so run is filled when it returns.
    screen->btnFindPropClick();
    return run;
}

} // namespace

class TestPropertySearch : public QObject {
    Q_OBJECT
    std::unique_ptr<SearchFixture> fixture;
    // Reopened by init for each test; cleanup deletes it through PropertyFrm.
    TPropertyFrm* screen = nullptr;

private slots:
    void initTestCase() { fixture = std::make_unique<SearchFixture>(); }
    void init()
    {
        screen = fixture->open();
        // Each test starts on Birch Court, and tests that expect "the screen stays" compare
        // against it.
        QVERIFY(fixture->q("qProperty").locate("PROPERTY_ID", fixture->ids.value("Birch Court")));
    }
    void cleanup()
    {
        // The screen is deleted and the deferred deletions are processed before the checks, so the
        // checks see the queries after the screen is gone.
        delete PropertyFrm;
        fixture->q("qProperty").close();
        PropertyFixture::processDeletes();
        QVERIFY(!fixture->dm2->qRptPropType->isOpen());
        QVERIFY(!fixture->dm->qFindProp->isOpen() && !fixture->dm->qFindLastName->isOpen() &&
                !fixture->dm->qFindPropInfo->isOpen());
    }
    void cleanupTestCase() { fixture.reset(); }

    void byPropertyName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // The area-902 O'Brien Tower must not appear, because the name search lists the user's
        // area only.
        QTest::newRow("quote") << "O'B" << QStringList{"O'Brien Apartments"}; // not the tower of area 902
        QTest::newRow("lower case") << "ob" << QStringList{"obelisk Court"};
        QTest::newRow("empty: the whole area") << ""
                                               << QStringList{"Birch Court", "O'Brien Apartments", "obelisk Court",
                                                              "Twin Oaks"};
    }
    void byPropertyName()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        RecordingUi ui;
        SearchFixture& f = *fixture;
        // Picks the first expected name; that property must then be current.
        const FindRun run = runFind(screen, {false, typed, {}}, "SP_FP_PROPERTY_NAME", found.first());
        QCOMPARE(run.caption, QString("Search For a Property"));
        QCOMPARE(run.okCaption, QString("Go To This Property"));
        QVERIFY(run.hintShown);
        QStringList rows = run.rows;
        // Sorted case-insensitively so the expected lists can be written in that order regardless
        // of the dataset's ordering.
        rows.sort(Qt::CaseInsensitive);
        QCOMPARE(rows, found);
        QCOMPARE(currentProperty(f), f.ids.value(found.first()));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // Texts as typed: "ß" finds what the database's own upper case finds (never
    // "STRASSE"); a text past the names' 50 characters is cut there and finds
    // nothing, without a database error, in each of the three searches.
    void longAndGermanTexts()
    {
        RecordingUi ui;
        SearchFixture& f = *fixture;
        // Renames rows of the shared fixture; the scope guard puts them back even when a check
        // below returns early.
        f.exec("UPDATE PROPERTY SET PROPERTY_NAME = 'Straße Haus' WHERE PROPERTY_NAME = 'obelisk Court'");
        f.exec("UPDATE ENTITY SET LAST_OR_COMPANY_NAME = 'Großmann' WHERE ENTITY_ID = 6002");
        const auto restore = qScopeGuard([&] {
            f.exec("UPDATE PROPERTY SET PROPERTY_NAME = 'obelisk Court' WHERE PROPERTY_NAME = 'Straße Haus'");
            f.exec("UPDATE ENTITY SET LAST_OR_COMPANY_NAME = 'Owens' WHERE ENTITY_ID = 6002");
        });
        // 60 characters, 10 more than the names hold.
        const QString tooLong(60, 'o');
        const struct {
            SearchChoice choice;
            QStringList rows;
        } cases[] = {
            {{false, "straße", {}}, {"Straße Haus"}},
            {{true, "GROß", {}}, {"Großmann"}},
            {{false, "STRAßE", "AA Hotel"}, {"Straße Haus"}},
            {{false, tooLong, {}}, {}},
            {{true, tooLong, {}}, {}},
            {{false, tooLong, "AA Hotel"}, {}},
        };
        for (const auto& c : cases) {
            // With no pick, runFind cancels the result dialog; the errors must stay empty after
            // each case.
            const FindRun run = runFind(screen, c.choice);
            QCOMPARE(run.rows, c.rows);
            QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        }
    }

    void byPersonName()
    {
        RecordingUi ui;
        SearchFixture& f = *fixture;
        // Every area's links; one of another area leaves the screen where it was.
        FindRun run = runFind(screen, {true, "o'n", {}}, "LAST_OR_COMPANY_NAME", "O'Neil", f.ids.value("O'Brien Tower"));
        QCOMPARE(run.caption, QString("Search For a Last Name or Company Name"));
        QCOMPARE(run.okCaption, QString("Go To This Name"));
        QVERIFY(!run.hintShown);
        QCOMPARE(run.rows, QStringList({"O'Neil", "O'Neil"}));
        QCOMPARE(currentProperty(f), f.ids.value("Birch Court"));
        QCOMPARE(activePage(), QString("NamesTab"));
        QVERIFY(ui.prompts.isEmpty());

        // One of the user's area: that property, on its names, read.
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", f.ids.value("Twin Oaks")));
        // Back to the first page, with qEntity closed, so the next pick must switch the page and
        // reopen the names itself.
        screen->PageControl1->setCurrentIndex(0);
        f.q("qEntity").close();
        // "O" matches both O'Neil and Owens; Owens is linked only to Birch Court, so picking him
        // moves the screen from Twin Oaks to Birch Court.
        runFind(screen, {true, "O", {}}, "LAST_OR_COMPANY_NAME", "Owens");
        QCOMPARE(currentProperty(f), f.ids.value("Birch Court"));
        QCOMPARE(activePage(), QString("NamesTab"));
        QVERIFY(f.q("qEntity").isOpen());
        QVERIFY(f.q("qEntity").findRow("ENTITY_ID", 6002) >= 0);

        // Cancelled: still the page of names.
        screen->PageControl1->setCurrentIndex(0);
        // An empty person text lists all three links: O'Neil twice and Owens once; no pick cancels
        // the result dialog.
        run = runFind(screen, {true, "", {}});
        QCOMPARE(run.rows.size(), 3); // an empty text finds every link
        QCOMPARE(activePage(), QString("NamesTab"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void byPropertyType()
    {
        RecordingUi ui;
        SearchFixture& f = *fixture;
        // The person choice does not apply; every area's properties of the type.
        FindRun run = runFind(screen, {true, "", "AA Hotel"}, "PROPERTY_NAME", "obelisk Court");
        QCOMPARE(run.caption, QString("Search For a Property (qFindPropInfo)"));
        QCOMPARE(run.okCaption, QString("Go To This Property"));
        QVERIFY(run.hintShown);
        run.rows.sort(Qt::CaseInsensitive);
        QCOMPARE(run.rows, QStringList({"O'Brien Tower", "obelisk Court"}));
        QCOMPARE(currentProperty(f), f.ids.value("obelisk Court"));
        // A property of another area: the screen stays.
        run = runFind(screen, {false, "o'b", "AA Hotel"}, "PROPERTY_NAME", "O'Brien Tower");
        QCOMPARE(run.rows, QStringList({"O'Brien Tower"}));
        QCOMPARE(currentProperty(f), f.ids.value("obelisk Court"));
        QVERIFY(ui.prompts.isEmpty());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void cancelledSearch()
    {
        RecordingUi ui;
        SearchFixture& f = *fixture;
        const QString page = activePage();
        // cancel clicks Cancel in the search dialog, so no TFindDlg follows and the caption stays
        // empty.
        const FindRun run = runFind(screen, {false, "ob", {}, true});
        QCOMPARE(run.searches, 1);
        QVERIFY(run.caption.isEmpty()); // no result dialog
        QCOMPARE(currentProperty(f), f.ids.value("Birch Court"));
        QCOMPARE(activePage(), page);
    }

    void picker()
    {
        RecordingUi ui;
        SearchFixture& f = *fixture;
        // The picker must show these totals of SP_PROP_MGR_INSPEC_4_ASC: 6 properties and 29
        // units, with the null count taken as 0.
        const int all = f.count("SELECT COUNT(*) FROM SP_PROP_MGR_INSPEC_4_ASC");
        const int units = f.count("SELECT SUM(COALESCE(SP_FP_NUM_UNITS, 0)) FROM SP_PROP_MGR_INSPEC_4_ASC");
        QCOMPARE(all, 6);
        QCOMPARE(units, 29);
        auto pickIn = [&](const QString& name, int id, bool doubleClick) {
            ModalScope modal([&](QDialog& d) {
                auto* p = qobject_cast<TGoToAnotherPropertyFrm*>(&d);
                if (!p)
                    return int(QDialog::Rejected);
                // An immediately called lambda lets a failing QCOMPARE return from it while the
                // callback still returns the dialog's result.
                [&] {
                    QCOMPARE(p->windowTitle(), QString("Go To Another Property"));
                    QCOMPARE(p->edNumPropsListed->text(), QString::number(all));
                    QCOMPARE(p->edNumUnitsListed->text(), QString::number(units));
                    QCOMPARE(p->lblAllOrPartialPropertyListMessage->text(),
                             QString("  ALL Properties are Displayed Below  "));
                    p->show();
                    screenshot(p, QStringLiteral("picker"));
                    QWidget* panel = p->findChild<QWidget*>("Panel1");
                    // The Close button's right edge must sit 50 px inside Panel1's right edge.
                    QCOMPARE(panel->width() - (p->btnClose->x() + p->btnClose->width()), 50);
                    DbGrid* g = p->IB_Grid1;
                    g->applyColumnSettings();
                    QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QString("PropID"));
                    // Captions, column titles and hints read whole.
                    const QStringList cut = screenfit::truncatedTexts(p);
                    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
                    // The row is looked up by id, not by name, so the two "Twin Oaks" rows are
                    // told apart.
                    const int row = p->qProperty->findRow("SP_FP_PROPERTY_ID", id);
                    QVERIFY(row >= 0);
                    QCOMPARE(p->qProperty->rowValue(row, "SP_FP_PROPERTY_NAME").toString(), name);
                    // The units count keeps the current row, also among equal names.
                    p->qProperty->moveTo(row);
                    p->CountListedUnits();
                    QCOMPARE(p->qProperty->row(), row);
                    // Clicks column 1 of the row to highlight it; Close then goes to the
                    // highlighted property, and a double-click goes directly.
                    const QRect r = g->visualRect(g->model()->index(row, 1));
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
                    if (doubleClick)
                        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
                    else
                        QTest::mouseClick(p->btnClose, Qt::LeftButton);
                }();
                return p->result();
            });
            screen->BitBtn10Click();
        };
        // The other "Twin Oaks", the one that ids does not hold.
        const int secondTwin = f.count("SELECT MAX(PROPERTY_ID) FROM PROPERTY WHERE PROPERTY_NAME = 'Twin Oaks'");
        pickIn("Twin Oaks", f.ids.value("Twin Oaks"), false); // "Close" goes to the highlighted one
        QCOMPARE(currentProperty(f), f.ids.value("Twin Oaks"));
        pickIn("O'Brien Apartments", f.ids.value("O'Brien Apartments"), true);
        QCOMPARE(currentProperty(f), f.ids.value("O'Brien Apartments"));
        pickIn("Twin Oaks", secondTwin, false); // of area 902: the screen stays
        QCOMPARE(currentProperty(f), f.ids.value("O'Brien Apartments"));
        QVERIFY(ui.prompts.isEmpty());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void headerCommands()
    {
        RecordingUi ui;
        int properties = 0, people = 0;
        // The host's list commands are replaced by counters and cleared again below, since the
        // host outlives this test.
        propertyHost().showPropertyList = [&] { ++properties; };
        propertyHost().showPeopleList = [&] { ++people; };
        screen->btnGoToAnotherProperty->click();
        screen->btnGoToAnotherPerson->click();
        QCOMPARE(properties, 1);
        QCOMPARE(people, 1);
        propertyHost().showPropertyList = {};
        propertyHost().showPeopleList = {};
        // "Find" of the context menu opens the search.
        auto* find = screen->findChild<QAction*>("Find1");
        QVERIFY(find);
        QCOMPARE(find->text(), QString("Find"));
        QCOMPARE(find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        int searches = 0;
        // Counts each search dialog and rejects every dialog, so nothing searches further.
        ModalScope modal([&](QDialog& d) {
            searches += qobject_cast<TSearchPropByDlg*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        find->trigger();
        QCOMPARE(searches, 1);
        // Ctrl+F from a control of the screen.
        fixture->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        screen->edPropName->setFocus();
        QTest::keyClick(screen->edPropName, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(searches, 2);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestPropertySearch)
#include "tst_property_search.moc"
