// The "Add ..." buttons, pressed as a person does: the cursor is then in the new
// row's first field, so what is typed next (blanks included) goes into it and
// is stored, and no blank presses the button again.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ModalScope.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "TAuthorizationsPage.h"
#include "TTrainingClassesFrm.h"
#include "WmTest.h"
#include "WrapTabWidget.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

template <class T = QWidget>
T* in(QWidget* root, const char* name)
{
    T* found = root->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The dataset and column the focused widget types into: a bound box, or the
// open cell of a grid.
std::pair<Dataset*, QString> typingInto(QWidget* f)
{
    if (!f)
        return {nullptr, QStringLiteral("(no focus)")};
    if (auto* link = f->findChild<DataLink*>(QString(), Qt::FindDirectChildrenOnly))
        return {link->dataset(), link->column()};
    for (QWidget* w = f->parentWidget(); w; w = w->parentWidget())
        if (auto* g = qobject_cast<DbGrid*>(w)) {
            if (f == g)
                break; // the grid itself: no cell is open
            return {g->dataset(), g->datasetModel()->columnName(g->currentIndex().column())};
        }
    return {nullptr, f->metaObject()->className() + QStringLiteral(" ") + f->objectName()};
}

// Words of the database engine that a person must never read.
QStringList engineWords(const QStringList& shown)
{
    static const char* const words[] = {"constraint", "foreign key", "trigger", "violation of", "deadlock",
                                        "primary or unique", "validation error", "truncation", "statement:",
                                        "sqlcode", "exception 1", "e_link", "gds"};
    QStringList found;
    for (const QString& t : shown)
        for (const char* w : words)
            if (t.contains(QLatin1String(w), Qt::CaseInsensitive))
                found << t;
    return found;
}

QStringList shownTexts(const RecordingUi& ui)
{
    QStringList all = ui.errors;
    all << ui.promptTexts();
    return all;
}

// The property screen over Birch Court (with an address), its window active.
struct AddScreen {
    RecordingUi ui;
    PropertyFixture f;
    int birch = 0;
    TPropertyFrm* s = nullptr;
    explicit AddScreen(bool firstAreaWithoutBeats = false)
    {
        f.addLookups();
        if (firstAreaWithoutBeats) // new properties start in it, so with no beat
            f.exec("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (900, 'AA0 No Beats')");
        birch = f.addProperty("Birch Court");
        f.addAddress(birch, "1 Birch Way");
        s = f.open();
        if (!s || !f.q("qProperty").locate("PROPERTY_ID", birch))
            wmtest::fail(QStringLiteral("the property screen is not on Birch Court"));
    }
    void activate(QWidget* w)
    {
        QWidget* win = w->window();
        win->activateWindow();
        if (!QTest::qWaitForWindowActive(win))
            wmtest::fail(QStringLiteral("the window is not active"));
    }
    // A click on the page's tab, as a person changes pages.
    void showPage(const QString& name)
    {
        WrapTabWidget* tabs = s->PageControl1;
        const int index = tabs->indexOf(in(s, name.toLatin1().constData()));
        if (index != tabs->currentIndex())
            QTest::mouseClick(tabs->tabBar()->tabButton(index), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // "Add a New Property" and its name typed where the cursor went.
    void typeNewProperty(const QString& name)
    {
        showPage("PropInfoTab");
        activate(s);
        QTest::mouseClick(in<QAbstractButton>(s, "btnAddProperty"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), name);
    }
    DbUpdateBar* barOf(Dataset* ds, QWidget* win)
    {
        for (DbUpdateBar* u : win->findChildren<DbUpdateBar*>())
            if (u->dataset() == ds && u->isVisible())
                return u;
        return nullptr;
    }
};

} // namespace

class TestAddButtons : public QObject {
    Q_OBJECT
private slots:
    void typingGoesIntoTheNewRow_data()
    {
        QTest::addColumn<QString>("page"); // empty: the training screen
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("column"); // the first field of the new row
        QTest::addColumn<QString>("typed");  // blanks included
        QTest::addColumn<QString>("readBack"); // counts the stored row with what was typed (:T)
        QTest::addColumn<bool>("withManager");
        QTest::newRow("property") << "StatsTab" << "btnAddProperty" << "Add a New Property" << "PROPERTY_NAME"
                                  << "Elm Court East" << "SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = :T"
                                  << false;
        QTest::newRow("address") << "PropInfoTab" << "btnAddPropAddr" << "Add Address" << "PROP_ADDRESS1"
                                 << "22 Elm Street" << "SELECT COUNT(*) FROM PROP_ADDRESS WHERE PROP_ADDRESS1 = :T"
                                 << false;
        QTest::newRow("phone") << "PropInfoTab" << "btnAddPropAddrPhone" << "Add Phone Number" << "PHONE_TYPE"
                               << "Front desk" << "SELECT COUNT(*) FROM GEN_PHONES WHERE PHONE_TYPE = :T" << false;
        QTest::newRow("manager") << "NewMgrTab" << "BitBtn24" << "Add Manager" << "FIRST_NAME" << "Mary Ann"
                                 << "SELECT COUNT(*) FROM ENTITY WHERE FIRST_NAME = :T" << false;
        QTest::newRow("manager's phone")
            << "NewMgrTab" << "BitBtn25" << "Add Mgr Phone #" << "PHONE_TYPE" << "Mobile phone"
            << "SELECT COUNT(*) FROM GEN_PHONES WHERE PHONE_TYPE = :T AND SOURCE_TABLE = 2" << true;
        QTest::newRow("authorization") << "AuthorizationsTab" << "BitBtn66" << "Add a New Authorization"
                                       << "AUTH_TITLE" << "Spring notice"
                                       << "SELECT COUNT(*) FROM AUTHORIZATIONS WHERE AUTH_TITLE = :T" << false;
        QTest::newRow("training class") << "" << "BitBtn8" << "Add a New Training Class" << "CLASSES_DATE"
                                        << "03/15/2025"
                                        << "SELECT COUNT(*) FROM CLASSES WHERE CLASSES_DATE = '2025-03-15'" << false;
    }
    void typingGoesIntoTheNewRow()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, readBack);
        QFETCH(bool, withManager);
        AddScreen a;
        PropertyFixture& f = a.f;
        if (withManager)
            f.exec("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID)"
                   " VALUES (:P, GEN_ID(GEN_ENTITY_ID, 1), 'Pat', 'Lee', 3)",
                   {{"P", a.birch}});
        f.q("qProperty").refresh();
        std::unique_ptr<TTrainingClassesFrm> training;
        QWidget* root = a.s;
        if (page.isEmpty()) {
            training.reset(TTrainingClassesFrm::launch());
            root = training.get();
        } else {
            a.showPage(page);
        }
        auto* b = in<QAbstractButton>(root, button.toLatin1().constData());
        QVERIFY(b->isVisible() && b->isEnabled());
        QCOMPARE(b->text().trimmed(), caption);
        QWidget* win = b->window();
        a.activate(win);
        const qint64 keyBefore = f.scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 0) FROM RDB$DATABASE").toLongLong();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        const auto [ds, into] = typingInto(focus);
        QVERIFY2(ds && into.compare(column, Qt::CaseInsensitive) == 0,
                 qPrintable(QStringLiteral("the cursor is in %1").arg(into)));
        QCOMPARE(ds->state(), Dataset::Insert);
        QTest::keyClicks(focus, typed);
        // The blanks went into the box: the button was not pressed again.
        QCOMPARE(f.scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 0) FROM RDB$DATABASE").toLongLong(),
                 keyBefore + (button == "btnAddProperty" ? 1 : 0));
        if (!focus->findChild<DataLink*>(QString(), Qt::FindDirectChildrenOnly))
            QTest::keyClick(focus, Qt::Key_Return); // the cell is closed into the row
        DbUpdateBar* bar = a.barOf(ds, win);
        QVERIFY(bar);
        QTest::mouseClick(bar->button(DbUpdateBar::Post), Qt::LeftButton);
        QVERIFY2(a.ui.errors.isEmpty(), qPrintable(a.ui.errors.join('\n')));
        QCOMPARE(ds->state(), Dataset::Browse);
        QVERIFY2(f.count(readBack, {{"T", typed}}) == 1, qPrintable(QStringLiteral("the row holds ") + ds->asString(column)));
    }

    // An "Add ..." on another page while the new property above it is not saved
    // yet saves the property first, as "Add Phone" does for its person. When
    // that save is refused (no beat), its message shows in the program's words,
    // no new row starts and what was typed stays.
    void addUnderANewProperty_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("readBack"); // the new row under the property (:T typed, :P property)
        QTest::addColumn<bool>("noBeat");
        const QString manager = "SELECT COUNT(*) FROM ENTITY_ENH WHERE FIRST_NAME = :T AND PROPERTY_ID = :P "
                                "AND E_TYPE_ID = 3";
        const QString auth = "SELECT COUNT(*) FROM AUTHORIZATIONS WHERE AUTH_TITLE = :T AND AUTH_PROPERTY_ID = :P";
        QTest::newRow("manager") << "NewMgrTab" << "BitBtn24" << "FIRST_NAME" << manager << false;
        QTest::newRow("manager, no beat") << "NewMgrTab" << "BitBtn24" << "FIRST_NAME" << manager << true;
        QTest::newRow("authorization") << "AuthorizationsTab" << "BitBtn66" << "AUTH_TITLE" << auth << false;
        QTest::newRow("authorization, no beat") << "AuthorizationsTab" << "BitBtn66" << "AUTH_TITLE" << auth << true;
    }
    void addUnderANewProperty()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, column);
        QFETCH(QString, readBack);
        QFETCH(bool, noBeat);
        AddScreen a(noBeat);
        a.ui.expectErrors();
        Dataset& prop = a.f.q("qProperty");
        a.typeNewProperty("Elm Court East");
        QCOMPARE(prop.state(), Dataset::Insert);
        QCOMPARE(prop.isNull("BEAT_ID"), noBeat);
        a.showPage(page);
        auto* b = in<QAbstractButton>(a.s, button.toLatin1().constData());
        QVERIFY(b->isVisible() && b->isEnabled());
        a.activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QStringList shown = shownTexts(a.ui);
        QVERIFY2(engineWords(shown).isEmpty(), qPrintable(shown.join('\n')));
        if (noBeat) {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].contains("Beat"), qPrintable(shown[0]));
            QCOMPARE(prop.state(), Dataset::Insert); // nothing typed is lost
            QCOMPARE(prop.asString("PROPERTY_NAME"), QString("Elm Court East"));
            for (Dataset* d : a.f.dm->datasets->all())
                QVERIFY2(d == &prop || d->state() != Dataset::Insert, qPrintable(d->name()));
            // The way out: the property's own Cancel.
            prop.cancel();
            QCOMPARE(a.f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = 'Elm Court East'"), 0);
            return;
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        QCOMPARE(prop.state(), Dataset::Browse);
        const int elm = a.f.scalar("SELECT PROPERTY_ID FROM PROPERTY WHERE PROPERTY_NAME = 'Elm Court East'").toInt();
        QVERIFY(elm > 0);
        QWidget* focus = QApplication::focusWidget();
        const auto [ds, into] = typingInto(focus);
        QVERIFY2(ds && into.compare(column, Qt::CaseInsensitive) == 0, qPrintable("the cursor is in " + into));
        QCOMPARE(ds->state(), Dataset::Insert);
        QTest::keyClicks(focus, "Typed Here");
        DbUpdateBar* bar = a.barOf(ds, a.s);
        QVERIFY(bar);
        QTest::mouseClick(bar->button(DbUpdateBar::Post), Qt::LeftButton);
        const QStringList after = shownTexts(a.ui);
        QVERIFY2(after.isEmpty(), qPrintable(after.join('\n')));
        QCOMPARE(a.f.count(readBack, {{"T", "Typed Here"}, {"P", elm}}), 1);
    }

    // After "Add a New Note for this Property" the cursor is in the note box: what
    // is typed is the note.
    void newNoteTypesIntoTheNoteBox()
    {
        AddScreen a;
        QString focused;
        ModalScope modal([&](QDialog& d) {
            d.show();
            // Where the dialog's cursor is (the window that has the focus once it is active).
            QWidget* f = d.focusWidget();
            focused = f ? f->objectName() : QString();
            if (f && d.isAncestorOf(f))
                QTest::keyClicks(f, "Call back Monday");
            QTest::mouseClick(d.findChild<QAbstractButton*>("btnOK"), Qt::LeftButton);
            return d.result();
        });
        a.showPage("NotesTabAgain");
        auto* b = in<QAbstractButton>(a.s, "btnAddNewNotesForThisProperty");
        a.activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(focused, QString("memNote"));
        QVERIFY2(a.ui.errors.isEmpty(), qPrintable(a.ui.errors.join('\n')));
        QCOMPARE(a.f.count("SELECT COUNT(*) FROM GEN_NOTES WHERE CAST(NOTE AS VARCHAR(100)) = 'Call back Monday'"
                           " AND SOURCE_KEY = :P",
                           {{"P", a.birch}}),
                 1);
    }

    // Every "Add ..." and every Save of every page of the property screen, under
    // a new property that can be saved and one that cannot: whatever is shown
    // is in the program's words.
    void noEngineWordsOnAnyAddOrSave_data()
    {
        QTest::addColumn<bool>("noBeat");
        QTest::newRow("new property") << false;
        QTest::newRow("new property without a beat") << true;
    }
    void noEngineWordsOnAnyAddOrSave()
    {
        QFETCH(bool, noBeat);
        AddScreen a(noBeat);
        a.ui.expectErrors();
        a.ui.expectPrompts();
        a.ui.defaultAnswer = Btn::No;
        // Dialogs an "Add ..." opens are put away unanswered.
        int opened = 0;
        ModalScope modal([&opened](QDialog& d) {
            ++opened;
            d.hide();
            return int(QDialog::Rejected);
        });
        a.typeNewProperty("Sweep Court");
        WrapTabWidget* tabs = a.s->PageControl1;
        // What a press can change: the state and row of a dataset, a dialog or
        // a file chooser opened, a message shown. A press that changes none did
        // nothing; under a property that can be saved every press has something to do.
        const auto seen = [&] {
            QStringList out{QString::number(opened), QString::number(shownTexts(a.ui).size()),
                            QString::number(a.ui.chooserCaptions.size())};
            QList<Dataset*> sets = a.f.dm->datasets->all();
            sets << a.s->findChildren<Dataset*>();
            for (Dataset* d : sets)
                out << QStringLiteral("%1:%2:%3").arg(d->name()).arg(int(d->state())).arg(d->row());
            return out;
        };
        QStringList silent;
        int pressed = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            a.showPage(tabs->widget(i)->objectName());
            QWidget* pageWidget = tabs->widget(i);
            QList<QAbstractButton*> presses;
            for (QAbstractButton* b : pageWidget->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text().trimmed().startsWith("Add", Qt::CaseInsensitive))
                    presses << b;
            for (DbUpdateBar* u : pageWidget->findChildren<DbUpdateBar*>())
                if (u->isVisible())
                    presses << u->button(DbUpdateBar::Post);
            for (QAbstractButton* b : presses) {
                if (!b->isVisible() || !b->isEnabled())
                    continue;
                a.activate(b);
                const QStringList before = seen();
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                ++pressed;
                if (seen() == before)
                    silent << tabs->tabText(i) + ": " + b->text().trimmed();
                const QStringList bad = engineWords(shownTexts(a.ui));
                QVERIFY2(bad.isEmpty(), qPrintable(tabs->tabText(i) + ": " + b->text() + ": " + bad.join('\n')));
            }
        }
        // The sweep reached the pages' buttons: a page that hid or disabled
        // them all would otherwise pass unpressed.
        QVERIFY2(pressed > 10, qPrintable(QStringLiteral("only %1 buttons pressed").arg(pressed)));
        if (!noBeat)
            QVERIFY2(silent.isEmpty(), qPrintable("pressed and nothing happened: " + silent.join(", ")));
        else // nothing was added under the property that could not be saved
            QCOMPARE(a.f.count("SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = 'Sweep Court'"), 0);
        for (Dataset* d : a.f.dm->datasets->all())
            if (d->isEditing())
                d->cancel();
    }
};

WM_TEST_MAIN(TestAddButtons)
#include "tst_add_buttons.moc"
