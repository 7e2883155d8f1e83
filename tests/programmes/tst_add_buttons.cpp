// The "Add ..." buttons, pressed as a person does: the cursor is then in the new
// row's first field, so what is typed next (blanks included) goes into it and
// is stored, and no blank presses the button again.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "TAuthorizationsPage.h"
#include "TTrainingClassesFrm.h"
#include "WmTest.h"

#include <QAbstractButton>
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

struct AddCase {
    const char* caption;
    // Shows the screen or page and gives the button.
    std::function<QAbstractButton*()> open;
    QString column;   // the first field of the new row
    QString typed;    // what is typed into it (blanks included)
    QString readBack; // counts the stored row with what was typed (:T)
};

} // namespace

class TestAddButtons : public QObject {
    Q_OBJECT
private slots:
    void typingGoesIntoTheNewRow()
    {
        RecordingUi ui;
        PropertyFixture f;
        f.addLookups();
        const int birch = f.addProperty("Birch Court");
        f.addAddress(birch, "1 Birch Way");
        TPropertyFrm* s = f.open();
        QVERIFY(s);
        QVERIFY(f.q("qProperty").locate("PROPERTY_ID", birch));
        const auto page = [s](const char* name) {
            return [s, name] { s->PageControl1->setCurrentWidget(in(s, name)); };
        };
        const auto onPage = [&](const char* tab, const char* button) {
            return [=] {
                page(tab)();
                return in<QAbstractButton>(s, button);
            };
        };
        TTrainingClassesFrm* training = nullptr;

        const QList<AddCase> cases = {
            {"Add a New Property", onPage("StatsTab", "btnAddProperty"), "PROPERTY_NAME", "Elm Court East",
             "SELECT COUNT(*) FROM PROPERTY WHERE PROPERTY_NAME = :T"},
            {"Add Address", onPage("PropInfoTab", "btnAddPropAddr"), "PROP_ADDRESS1", "22 Elm Street",
             "SELECT COUNT(*) FROM PROP_ADDRESS WHERE PROP_ADDRESS1 = :T"},
            {"Add Phone Number", onPage("PropInfoTab", "btnAddPropAddrPhone"), "PHONE_TYPE", "Front desk",
             "SELECT COUNT(*) FROM GEN_PHONES WHERE PHONE_TYPE = :T"},
            {"Add Manager", onPage("NewMgrTab", "BitBtn24"), "FIRST_NAME", "Mary Ann",
             "SELECT COUNT(*) FROM ENTITY WHERE FIRST_NAME = :T"},
            {"Add Mgr Phone #", onPage("NewMgrTab", "BitBtn25"), "PHONE_TYPE", "Mobile phone",
             "SELECT COUNT(*) FROM GEN_PHONES WHERE PHONE_TYPE = :T AND SOURCE_TABLE = 2"},
            {"Add a New Authorization", onPage("AuthorizationsTab", "BitBtn66"), "AUTH_TITLE", "Spring notice",
             "SELECT COUNT(*) FROM AUTHORIZATIONS WHERE AUTH_TITLE = :T"},
            {"Add a New Training Class",
             [&] {
                 training = TTrainingClassesFrm::launch();
                 return in<QAbstractButton>(training, "BitBtn8");
             },
             "CLASSES_DATE", "03/15/2025", "SELECT COUNT(*) FROM CLASSES WHERE CLASSES_DATE = '2025-03-15'"},
        };
        for (const AddCase& c : cases) {
            QAbstractButton* b = c.open();
            QVERIFY2(b->isVisible() && b->isEnabled(), c.caption);
            QCOMPARE(b->text().trimmed(), QString(c.caption));
            QWidget* win = b->window();
            win->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(win));
            const qint64 keyBefore = f.scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 0) FROM RDB$DATABASE").toLongLong();
            QTest::mouseClick(b, Qt::LeftButton);
            QCoreApplication::processEvents();
            QWidget* focus = QApplication::focusWidget();
            const auto [ds, column] = typingInto(focus);
            QVERIFY2(ds && column.compare(c.column, Qt::CaseInsensitive) == 0,
                     qPrintable(QStringLiteral("%1: the cursor is in %2").arg(c.caption, column)));
            QCOMPARE(ds->state(), Dataset::Insert);
            QTest::keyClicks(focus, c.typed);
            // The blanks went into the box: the button was not pressed again.
            QCOMPARE(f.scalar("SELECT GEN_ID(GEN_PROPERTY_ID, 0) FROM RDB$DATABASE").toLongLong(),
                     keyBefore + (QString(c.caption) == "Add a New Property" ? 1 : 0));
            if (!focus->findChild<DataLink*>(QString(), Qt::FindDirectChildrenOnly))
                QTest::keyClick(focus, Qt::Key_Return); // the cell is closed into the row
            DbUpdateBar* bar = nullptr;
            for (DbUpdateBar* u : win->findChildren<DbUpdateBar*>())
                if (u->dataset() == ds && u->isVisible())
                    bar = u;
            QVERIFY2(bar, c.caption);
            QTest::mouseClick(bar->button(DbUpdateBar::Post), Qt::LeftButton);
            QVERIFY2(ui.errors.isEmpty(), qPrintable(c.caption + QStringLiteral(": ") + ui.errors.join('\n')));
            QCOMPARE(ds->state(), Dataset::Browse);
            QVERIFY2(f.count(c.readBack, {{"T", c.typed}}) == 1,
                     qPrintable(c.caption + QStringLiteral(": the row holds ") + ds->asString(c.column)));
        }
        delete training;
    }
};

WM_TEST_MAIN(TestAddButtons)
#include "tst_add_buttons.moc"
