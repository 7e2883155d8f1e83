/*
 * Drives the list-of-all-properties screen through its widgets against one shared database, and
 * checks what it shows against direct queries of the procedure SP_PROP_MGR_INSPEC_4_ASC.
 * ListFixture seeds five properties with areas, beats, types, statuses, units, addresses and
 * managers, and makes the list screen ask it for the user's area. Each case opens the screen
 * through openList and works its combos, search edits, buttons, grid and checkbox. It then
 * compares the counts, rows or scope label, a printed PDF or an exported workbook with the
 * procedure's rows under a hand-written WHERE. The cases that change rows put them back, and
 * cleanup deletes the screens between cases.
 */
#include "Connection.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "TLcComboBox.h"
#include "TListOfPeopleLabelFrm.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "WmTest.h"
#include "WorkbookReader.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

namespace {

struct Prop {
    const char* name;
    int area, beat, type, status;
    // A null QVariant inserts NULL into NUM_UNITS, as for Aspen Villas, and SUM in expected skips
    // it. The five therefore give 10+20+5+3 = 38, the total the open list shows.
    QVariant units;
    QStringList addresses; // the first is the primary
};

// Areas 901/902, beats 911/912 (901) and 913 (902), types 921/922, statuses 931/932.
const QList<Prop> kProps = {
    {"Birch Court", 901, 911, 921, 931, 10, {"100 Main St", "2 Side Rd", "3 Back Ln"}},
    {"O'Brien Court", 901, 912, 922, 931, 20, {"12 Oak Ave"}},
    {"Aspen Villas", 902, 913, 921, 932, QVariant(), {"7 Main St"}},
    {"Cedar Lofts", 902, 913, 922, 931, 5, {}},
    {"obscure Place", 901, 911, 921, 932, 3, {"9 O'Neil Rd"}},
};

// Adds to PropertyFixture the five properties, three extra lookup rows and three managers. ids
// maps each property name to the PROPERTY_ID the generator gave it; doubleClick uses it to check
// where the property screen moved.
struct ListFixture : PropertyFixture {
    QMap<QString, int> ids;

    ListFixture()
    {
        // addLookups supplies the lookups that the next three inserts extend. Beat 912 goes under
        // area 901, so that area has two beats, and type 922 and status 932 give those filters a
        // second choice each.
        addLookups();
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 2')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Hotel')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'AA Inactive')");
        for (const Prop& p : kProps) {
            // The keys come from GEN_PROPERTY_ID, the same generator the bulk insert in
            // countsOverManyRows advances, so seeded and bulk rows do not share a key.
            const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
            exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID,"
                 " NUM_UNITS) VALUES (:ID, :N, :A, :B, :T, :S, :U)",
                 {{"ID", id}, {"N", p.name}, {"A", p.area}, {"B", p.beat}, {"T", p.type}, {"S", p.status},
                  {"U", p.units}});
            // Each address becomes a row through addAddress, and only the first is set as the
            // primary, which is the address the single-address list shows. Cedar Lofts has none,
            // so it drops out of the multi-address join.
            for (int i = 0; i < p.addresses.size(); ++i) {
                const int a = addAddress(id, p.addresses[i], "Wardmere");
                if (i == 0)
                    exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :A WHERE PROPERTY_ID = :P",
                         {{"A", a}, {"P", id}});
            }
            ids.insert(p.name, id);
        }
        // Managers: with a phone, without one, and with a phone key that finds none.
        const QList<QPair<const char*, QVariant>> managers = {
            {"Birch Court", 7001}, {"O'Brien Court", QVariant()}, {"obscure Place", 7999}};
        // Entities 6001, 6002 and 6003 go to Birch Court, O'Brien Court and obscure Place in that
        // order. Only phone 7001 gets a GEN_PHONES row, so key 7999 finds nothing.
        int entity = 6001;
        for (const auto& [prop, phone] : managers) {
            exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, PRIMARY_PHONE_ID)"
                 " VALUES (:E, 'Pat', :L, 3, :PH)",
                 {{"E", entity}, {"L", QString("Ng %1").arg(entity)}, {"PH", phone}});
            exec("UPDATE PROPERTY SET PRIMARY_MANAGER_ID = :E WHERE PROPERTY_ID = :P",
                 {{"E", entity}, {"P", ids.value(prop)}});
            ++entity;
        }
        exec("INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER)"
             " VALUES (7001, 2, 6001, 'Cell', '555-0101')");
        // The list screen reads the user's area through this provider. lookupUserArea runs on each
        // request before mainAreaId and mainAreaName are read, and the lambda captures this, so
        // the provider must not outlive the fixture.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~ListFixture()
    {
        // Any list screen still open is deleted, and the provider is emptied because its lambda
        // refers to this fixture.
        delete NewListOfAllPropertiesFrm;
        TListScreen::userAreaProvider() = {};
    }

    TNewListOfAllPropertiesFrm* openList()
    {
        // While a screen exists, ShowList hands back that same instance, as opensWithEverything
        // checks, so one case keeps working on one screen.
        return TNewListOfAllPropertiesFrm::ShowList();
    }

    // Counts of the procedure's rows under a WHERE written by hand.
    QPair<int, int> expected(const QString& where)
    {
        // An empty where adds no clause and counts every row. COALESCE turns the NULL that SUM
        // gives over no rows into 0, which the empty-list print case expects. The pair is (rows,
        // units).
        const QString w = where.isEmpty() ? QString() : " WHERE " + where;
        return {count("SELECT COUNT(*) FROM SP_PROP_MGR_INSPEC_4_ASC" + w),
                count("SELECT COALESCE(SUM(SP_FP_NUM_UNITS), 0) FROM SP_PROP_MGR_INSPEC_4_ASC" + w)};
    }
};

using namespace listkit;

} // namespace

// One database for every case (creating one takes seconds); each case starts
// with the user of the area "ALL" and no list or property screen open.
class TestPropertyList : public QObject {
    Q_OBJECT
    std::unique_ptr<ListFixture> fixture;

private slots:
    // The fixture is built once for all cases, so a case that changes shared rows must restore
    // them.
    void initTestCase() { fixture = std::make_unique<ListFixture>(); }
    // Area 1 is set again before every case because oneAreaUser, print and doubleClick switch it.
    void init() { fixture->setUserArea(1); }
    void cleanup()
    {
        // Both screens are deleted and qProperty is closed so the next case opens them afresh;
        // processDeletes runs after these deletes.
        delete NewListOfAllPropertiesFrm;
        delete PropertyFrm;
        fixture->q("qProperty").close();
        PropertyFixture::processDeletes();
    }
    void cleanupTestCase() { fixture.reset(); }

    void opensWithEverything()
    {
        // ui records what the screen reports; each case ends by requiring ui.errors to be empty.
        RecordingUi ui;
        ListFixture& f = *fixture;
        TNewListOfAllPropertiesFrm* s = f.openList();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->windowTitle(), QString("List Of Properties"));
        QCOMPARE(s->size(), QSize(858, 646));
        QCOMPARE(text(s, "edSearchPropertyNameStartingWith"), QString("All Property Names"));
        QCOMPARE(text(s, "edSearchStreetNumberOrNameContaining"), QString("All Street Numbers & Street Names"));
        // Both search boxes show their text whole, from its start.
        for (const char* name : {"edSearchPropertyNameStartingWith", "edSearchStreetNumberOrNameContaining"}) {
            auto* e = s->findChild<QLineEdit*>(name);
            QVERIFY(e);
            QStyleOptionFrame opt;
            opt.initFrom(e);
            // lineWidth is filled the way a framed QLineEdit fills it, so subElementRect returns
            // the same contents rectangle the box paints its text into.
            opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
            const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
            // 4 pixels of the contents width are kept back for the text margin; a wider text would
            // be clipped or scrolled.
            QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) <= inside.width() - 4,
                     qPrintable(QString("%1: %2 px for \"%3\"").arg(name).arg(inside.width()).arg(e->text())));
            // A cursor at 0 means the box is scrolled to the start of its text.
            QCOMPARE(e->cursorPosition(), 0);
        }
        QCOMPARE(cx(s, "cxArea")->itemText(0), QString("All Areas"));
        QCOMPARE(cx(s, "cxArea")->count(), 4); // All Areas, AAA North, AAB South, ALL
        // All Beats plus beats 911, 912 and 913.
        QCOMPARE(cx(s, "cxBeat")->count(), 4);
        QCOMPARE(cx(s, "cxType")->currentText(), QString("All Types"));
        QCOMPARE(cx(s, "cxActivity")->currentText(), QString("All Statuses"));
        // All five seeded properties and their 38 units.
        QCOMPARE(text(s, "edNumPropsListed"), QString("5"));
        QCOMPARE(text(s, "edNumUnitsListed"), QString("38"));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Properties are Displayed Below  "));
        QCOMPARE(s->grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("Property Name"));
        QCOMPARE(s->grid()->model()->columnCount(), 10);
        QCOMPARE(s->grid()->columnWidth(0), 155);
        // "Print Labels" hands the labels screen this list and its title.
        QString labelsTitle;
        Dataset* labelRows = nullptr;
        // While labelsHook is set, the button hands the list to the hook and opens nothing. The
        // hook is emptied straight after, so the next click takes the real path.
        TListScreen::labelsHook() = [&](TListScreen& l) {
            labelsTitle = l.config().labelsTitle;
            labelRows = l.listDataset();
        };
        btn(s, "BitBtn3")->click();
        TListScreen::labelsHook() = {};
        QCOMPARE(labelsTitle, QString("List of Properties Labels"));
        // Compared as pointers: the hook received the list's own dataset.
        QCOMPARE(labelRows, s->listDataset());
        // Without a hook the real labels screen opens, for property labels.
        QString shownTitle;
        bool nameBoxShown = true;
        {
            // ModalScope answers each modal dialog with the lambda's result. A dialog other than
            // the labels screen is rejected without recording anything, which leaves shownTitle
            // empty and fails below.
            ModalScope modal([&](QDialog& d) {
                auto* labels = qobject_cast<TListOfPeopleLabelFrm*>(&d);
                if (!labels)
                    return int(QDialog::Rejected);
                shownTitle = labels->windowTitle();
                nameBoxShown = !labels->cbIncludePropertyNameOnLabels->isHidden();
                return int(QDialog::Rejected);
            });
            btn(s, "BitBtn3")->click();
        }
        // Runs the deferred deletion of the rejected labels screen before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shownTitle, QString("List of Properties Labels"));
        // The option to print property names on labels stays hidden on property labels.
        QVERIFY(!nameBoxShown);
        // The same instance comes back.
        QCOMPARE(f.openList(), s);
        btn(s, "btnClose")->click();
        // Close deletes the screen later; flushing deferred deletes lets the global pointer be
        // seen as cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!NewListOfAllPropertiesFrm);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The list's rows and values are the procedure's, in both forms.
    void rowsAreTheProcedures()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        TNewListOfAllPropertiesFrm* s = f.openList();
        const QStringList cols = s->config().selectColumns;
        // Each row becomes its config columns joined by '|', with NULL written as <null> so it
        // differs from an empty string. The rows are then sorted, so the grid's order does not
        // matter.
        auto rowsOf = [&](Dataset& q) {
            QStringList out;
            for (int r = 0; r < q.recordCount(); ++r) {
                QStringList vals;
                for (const QString& c : cols) {
                    const QVariant v = q.rowValue(r, c);
                    vals << (v.isNull() ? QString("<null>") : v.toString());
                }
                out << vals.join('|');
            }
            out.sort();
            return out;
        };
        // The checkbox is clicked only before the second pass and stays checked, so the first pass
        // covers the single-address form.
        for (bool multi : {false, true}) {
            if (multi)
                s->cbDisplayMultipleAddresses->click();
            Dataset proc(f.dm->dbMain);
            QString sql = "SELECT S." + cols.join(", S.") + " FROM SP_PROP_MGR_INSPEC_4_ASC S";
            // In the multi-address form the address comes from every PROP_ADDRESS row instead of
            // the primary. The inner join gives Birch Court three rows, O'Brien, Aspen and obscure
            // Place one each, and Cedar Lofts none: 6 rows against 5.
            if (multi)
                sql = sql.replace("S.SP_FP_ADDRESS", "PA.PROP_ADDRESS1 AS SP_FP_ADDRESS") +
                      " JOIN PROP_ADDRESS PA ON (PA.PROPERTY_ID = S.SP_FP_PROPERTY_ID)";
            proc.setSqlText(sql);
            proc.open();
            const QStringList expected = rowsOf(proc);
            QCOMPARE(expected.size(), multi ? 6 : 5);
            QCOMPARE(rowsOf(*s->listDataset()), expected);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("partial");
        // all is a null QString. filters skips null searches and empty combos, while a row with ""
        // types an empty search and clicks refresh.
        const QString all;
        // The where column gives each chosen name as its key: AAB South is area 901, AA North 1 is
        // beat 913, AA Hotel is type 922 and AA Inactive is status 932. partial is true when a
        // combo narrows the list; searches alone leave the label saying ALL.
        QTest::newRow("area") << "AAB South" << all << all << all << all << all << "SP_FP_AREA_ID = 901" << true;
        QTest::newRow("beat") << all << "AA North 1" << all << all << all << all << "SP_FP_BEAT_ID = 913" << true;
        QTest::newRow("type") << all << all << "AA Hotel" << all << all << all << "SP_FP_TYPE_ID = 922" << true;
        QTest::newRow("status") << all << all << all << "AA Inactive" << all << all
                                << "SP_FP_ACTIVITY_STATUS_ID = 932" << true;
        // "b" finds Birch Court through UPPER, so the search ignores case; obscure Place starts
        // with o and is not found.
        QTest::newRow("name, any case") << all << all << all << all << "b" << all
                                        << "UPPER(SP_FP_PROPERTY_NAME) STARTING WITH 'B'" << false;
        // The quote is doubled inside the SQL literal; only O'Brien Court starts with O'B.
        QTest::newRow("name with a quote") << all << all << all << all << "o'b" << all
                                           << "SP_FP_PROPERTY_NAME = 'O''Brien Court'" << false;
        // The primary addresses 100 Main St and 7 Main St match, so Birch Court and Aspen Villas
        // are listed.
        QTest::newRow("street contains") << all << all << all << all << all << "main"
                                         << "UPPER(SP_FP_ADDRESS) CONTAINING 'MAIN'" << false;
        QTest::newRow("street with a quote") << all << all << all << all << all << "O'Neil"
                                             << "SP_FP_ADDRESS = '9 O''Neil Rd'" << false;
        // "" is a non-null empty string, so both searches are typed empty and refreshed; an empty
        // where counts every row.
        QTest::newRow("emptied edit selects all") << all << all << all << all << "" << "" << "" << false;
        // The four combos and both searches together leave only Birch Court, whose primary address
        // is 100 Main St.
        QTest::newRow("combined") << "AAB South" << "AA South 1" << "AA Apartments" << "AA Active" << "bir" << "main"
                                  << "SP_FP_PROPERTY_NAME = 'Birch Court'" << true;
        // No seeded property has both type 922 and status 932, so the area choice cannot add one,
        // and 1 = 0 counts nothing.
        QTest::newRow("nothing matches") << "AAA North" << all << "AA Hotel" << "AA Inactive" << all << all
                                         << "1 = 0" << true;
    }

    void filters()
    {
        QFETCH(QString, area);
        QFETCH(QString, beat);
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(QString, name);
        QFETCH(QString, street);
        QFETCH(QString, where);
        QFETCH(bool, partial);
        RecordingUi ui;
        ListFixture& f = *fixture;
        TNewListOfAllPropertiesFrm* s = f.openList();
        // Combos are chosen by keyboard, and each search takes effect only through its own refresh
        // button; BitBtn2 refreshes the street search.
        if (!area.isEmpty())
            chooseWithKeys(cx(s, "cxArea"), area);
        if (!beat.isEmpty())
            chooseWithKeys(cx(s, "cxBeat"), beat);
        if (!type.isEmpty())
            chooseWithKeys(cx(s, "cxType"), type);
        if (!status.isEmpty())
            chooseWithKeys(cx(s, "cxActivity"), status);
        if (!name.isNull()) {
            typeSearch(s, "edSearchPropertyNameStartingWith", name);
            btn(s, "btnPropNameRefreshList")->click();
        }
        if (!street.isNull()) {
            typeSearch(s, "edSearchStreetNumberOrNameContaining", street);
            btn(s, "BitBtn2")->click();
        }
        const auto [props, units] = f.expected(where);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(props));
        QCOMPARE(text(s, "edNumUnitsListed"), QString::number(units));
        QCOMPARE(s->listDataset()->recordCount(), props);
        QCOMPARE(s->scopeLabelWidget()->text(), partial ? QString("  Only the Selected Properties are Displayed Below ")
                                                        : QString("  ALL Properties are Displayed Below  "));
        // The scope label is yellow exactly when it says that only the selected properties are
        // shown.
        QCOMPARE(s->scopeLabelWidget()->palette().color(QPalette::Window) == QColor(Qt::yellow), partial);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));

        // Show ALL puts every filter back and lists everything once more.
        btn(s, "btnShowAll")->click();
        QCOMPARE(text(s, "edNumPropsListed"), QString("5"));
        QCOMPARE(text(s, "edSearchPropertyNameStartingWith"), QString("All Property Names"));
        QCOMPARE(cx(s, "cxBeat")->currentText(), QString("All Beats"));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Properties are Displayed Below  "));
    }

    // Search texts as typed: "ß" finds what the database's own upper case finds
    // (never "STRASSE"); a text past the box's 250 characters is cut there and
    // matches nothing, without a database error.
    void longAndGermanSearchTexts()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        // These renames are undone at the end, since later cases count the seeded names and
        // addresses.
        f.exec("UPDATE PROPERTY SET PROPERTY_NAME = 'Straße Haus' WHERE PROPERTY_NAME = 'Cedar Lofts'");
        f.exec("UPDATE PROP_ADDRESS SET PROP_ADDRESS1 = '12 Alte Straße' WHERE PROP_ADDRESS1 = '12 Oak Ave'");
        struct Case {
            const char* edit;
            const char* refresh;
            QString text;
            QString where;
        };
        const Case cases[] = {
            {"edSearchPropertyNameStartingWith", "btnPropNameRefreshList", "straße", "SP_FP_PROPERTY_NAME = 'Straße Haus'"},
            {"edSearchStreetNumberOrNameContaining", "BitBtn2", "STRAßE", "SP_FP_ADDRESS = '12 Alte Straße'"},
            {"edSearchPropertyNameStartingWith", "btnPropNameRefreshList", QString(300, 'b'), "1 = 0"},
            {"edSearchStreetNumberOrNameContaining", "BitBtn2", QString(251, 'm'), "1 = 0"},
        };
        // openList returns the same screen on each pass, so Show ALL clears the previous pass's
        // search before the next text is typed.
        for (const Case& c : cases) {
            TNewListOfAllPropertiesFrm* s = f.openList();
            btn(s, "btnShowAll")->click();
            typeSearch(s, c.edit, c.text);
            // The box keeps at most 250 characters, so 300 or 251 typed characters arrive as 250.
            QCOMPARE(text(s, c.edit), c.text.left(250));
            // The refresh runs on a real mouse click; even a 250-character search must leave
            // ui.errors empty.
            QTest::mouseClick(btn(s, c.refresh), Qt::LeftButton);
            QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
            QCOMPARE(f.expected(c.where).first, c.text.size() > 250 ? 0 : 1); // the case means what it says
            QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected(c.where).first));
            QCOMPARE(s->listDataset()->recordCount(), f.expected(c.where).first);
            QVERIFY(s->isVisible());
        }
        btn(f.openList(), "btnShowAll")->click();
        f.exec("UPDATE PROPERTY SET PROPERTY_NAME = 'Cedar Lofts' WHERE PROPERTY_NAME = 'Straße Haus'");
        f.exec("UPDATE PROP_ADDRESS SET PROP_ADDRESS1 = '12 Oak Ave' WHERE PROP_ADDRESS1 = '12 Alte Straße'");
    }

    void oneAreaUser()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        // A user of area 901 gets only AAB South in the area combo, and the list starts limited to
        // that area. The label still says ALL, because the limit comes from the user, not from a
        // chosen filter.
        f.setUserArea(901);
        TNewListOfAllPropertiesFrm* s = f.openList();
        TLcComboBox* area = cx(s, "cxArea");
        QCOMPARE(area->count(), 1);
        QCOMPARE(area->currentText(), QString("AAB South"));
        // 3 properties and 33 units: Birch Court 10, O'Brien Court 20, obscure Place 3.
        const auto [props, units] = f.expected("SP_FP_AREA_ID = 901");
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(props));
        QCOMPARE(text(s, "edNumUnitsListed"), QString::number(units));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Properties are Displayed Below  "));
        QCOMPARE(cx(s, "cxBeat")->count(), 3); // All Beats and the area's two
        chooseWithKeys(cx(s, "cxType"), "AA Apartments");
        // Type 921 inside area 901 leaves Birch Court and obscure Place.
        QCOMPARE(text(s, "edNumPropsListed"),
                 QString::number(f.expected("SP_FP_AREA_ID = 901 AND SP_FP_TYPE_ID = 921").first));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  Only the Selected Properties are Displayed Below "));
        // Show ALL with only a search set resets both edits and keeps the area.
        btn(s, "btnShowAll")->click();
        // No property name starts with zz, so the list is empty before Show ALL runs again.
        typeSearch(s, "edSearchPropertyNameStartingWith", "zz");
        btn(s, "btnPropNameRefreshList")->click();
        QCOMPARE(text(s, "edNumPropsListed"), QString("0"));
        btn(s, "btnShowAll")->click();
        QCOMPARE(text(s, "edSearchPropertyNameStartingWith"), QString("All Property Names"));
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(props));
        QCOMPARE(area->currentText(), QString("AAB South"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void areaChangeReloadsBeats()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        TNewListOfAllPropertiesFrm* s = f.openList();
        // Beat 913 holds Aspen Villas and Cedar Lofts, hence 2.
        chooseWithKeys(cx(s, "cxBeat"), "AA North 1");
        QCOMPARE(text(s, "edNumPropsListed"), QString("2"));
        cx(s, "cxArea")->SetKey(901); // one choice
        // The beats of the new area, "All Beats" chosen, and the list is the whole area.
        QCOMPARE(cx(s, "cxBeat")->currentText(), QString("All Beats"));
        QStringList beats;
        for (int i = 0; i < cx(s, "cxBeat")->count(); ++i)
            beats << cx(s, "cxBeat")->itemText(i);
        QCOMPARE(beats, QStringList({"All Beats", "AA South 1", "AA South 2"}));
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.expected("SP_FP_AREA_ID = 901").first));
        // Entry 1 of the export criteria is the beat line, and it follows the reset beat combo.
        QCOMPARE(s->exportCriteria().at(1), QString("Beat   : All Beats"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void countsOverManyRows()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        // Adds 3000 properties in area 902 and beat 913, with units MOD(I, 7) from 0 to 6. 428
        // full cycles of 21 plus 0+1+2+3 give 8994 units, so there are 3005 rows, and beat 913 has
        // 8999 units with Cedar Lofts' 5.
        f.dm->dbMain->executeImmediate(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN "
            "INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, NUM_UNITS) "
            "VALUES (GEN_ID(GEN_PROPERTY_ID, 1), 'Bulk ' || :I, 902, 913, MOD(:I, 7)); I = I + 1; END END");
        TNewListOfAllPropertiesFrm* s = f.openList();
        const auto [props, units] = f.expected("");
        QCOMPARE(props, 3005);
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(props));
        QCOMPARE(text(s, "edNumUnitsListed"), QString::number(units));
        const QString beatUnits = QString::number(f.expected("SP_FP_BEAT_ID = 913").second);
        chooseWithKeys(cx(s, "cxBeat"), "AA North 1");
        QCOMPARE(text(s, "edNumUnitsListed"), beatUnits);
        // The counts follow the rows: one under way when the filter changes again
        // is dropped, so what shows meanwhile is the new filter's or nothing.
        chooseWithKeys(cx(s, "cxBeat"), "All Beats");
        chooseWithKeys(cx(s, "cxBeat"), "AA North 1");
        // Polls for about 300 ms. A total left over from the All Beats count and arriving late
        // would show a value other than the beat's and fail.
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(10);
            const QString shown = s->countEdit("edNumUnitsListed")->text();
            QVERIFY2(shown.isEmpty() || shown == beatUnits, qPrintable(shown));
        }
        QCOMPARE(text(s, "edNumUnitsListed"), beatUnits);
        // The screen goes before the bulk rows are deleted, which leaves only the five seeded
        // properties for later cases.
        delete s;
        f.exec("DELETE FROM PROPERTY WHERE PROPERTY_NAME STARTING WITH 'Bulk '");
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void multipleAddresses()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        TNewListOfAllPropertiesFrm* s = f.openList();
        // The click lands 4 pixels in from the left edge, at mid-height, so it goes through the
        // same mouse path a user's click takes.
        QTest::mouseClick(s->cbDisplayMultipleAddresses, Qt::LeftButton, {},
                          QPoint(4, s->cbDisplayMultipleAddresses->height() / 2));
        QVERIFY(s->cbDisplayMultipleAddresses->isChecked());
        Dataset* q = s->listDataset();
        // Birch Court three times, Cedar Lofts (no address) not at all.
        QCOMPARE(q->recordCount(), 6);
        QCOMPARE(q->findRow("SP_FP_PROPERTY_NAME", "Cedar Lofts"), -1);
        QStringList birch;
        for (int r = 0; r < q->recordCount(); ++r)
            if (q->rowValue(r, "SP_FP_PROPERTY_NAME").toString() == "Birch Court")
                birch << q->rowValue(r, "SP_FP_ADDRESS").toString();
        birch.sort();
        QCOMPARE(birch, QStringList({"100 Main St", "2 Side Rd", "3 Back Ln"}));
        // The counts follow at once.
        QCOMPARE(text(s, "edNumPropsListed"), QString("6"));
        // 53 is Birch Court's 10 three times, plus 20 and 3; Aspen Villas has no units.
        QCOMPARE(text(s, "edNumUnitsListed"), QString("53"));
        // The street search looks at the address shown.
        typeSearch(s, "edSearchStreetNumberOrNameContaining", "side");
        btn(s, "BitBtn2")->click();
        // Only Birch Court's 2 Side Rd row contains "side".
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(text(s, "edNumPropsListed"), QString("1"));
        QTest::mouseClick(s->cbDisplayMultipleAddresses, Qt::LeftButton, {},
                          QPoint(4, s->cbDisplayMultipleAddresses->height() / 2));
        QCOMPARE(q->recordCount(), 0); // the primary address of Birch Court is on Main St
        QCOMPARE(text(s, "edNumPropsListed"), QString("0"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    void print_data()
    {
        // offset moves the expected title and headings down. With 1.0 the title sits at 1.6 inches
        // and the headings at 2.0; with 0.5 they sit at 1.1 and 1.5. totals is the text that
        // follows "Total # of Properties: ".
        QTest::addColumn<int>("userArea");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("totals");
        // ALL lists 5 properties and 38 units, area 901 lists 3 and 33, and a zzz name search
        // lists none.
        QTest::newRow("ALL") << 0 << QString() << 1.0 << "5 Total # of Units: 38";
        QTest::newRow("one area") << 901 << QString() << 0.5 << "3 Total # of Units: 33";
        QTest::newRow("empty list") << 0 << "zzz" << 1.0 << "0 Total # of Units: 0";
    }

    void print()
    {
        QFETCH(int, userArea);
        QFETCH(QString, name);
        QFETCH(double, offset);
        QFETCH(QString, totals);
        RecordingUi ui;
        ListFixture& f = *fixture;
        if (userArea)
            f.setUserArea(userArea);
        TNewListOfAllPropertiesFrm* s = f.openList();
        if (!name.isEmpty()) {
            typeSearch(s, "edSearchPropertyNameStartingWith", name);
            btn(s, "btnPropNameRefreshList")->click();
        }
        // Moving to the last row lets the check below show that printing returns the dataset to
        // the row it was on, not to the first.
        s->listDataset()->last();
        const int current = s->listDataset()->row();
        const QString pdf = f.dir.filePath("list.pdf");
        {
            // The print runs while answer is in scope; answer holds the path that is read back
            // below.
            PdfAnswer answer(pdf);
            btn(s, "BitBtn11")->click();
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QCOMPARE(s->listDataset()->row(), current); // back on the row it was on
        const QList<Word> ws = words(pdf);
        // The title centred in its 7.5-inch tab; the criteria line below it; the
        // column headings (a blank first) in their tabs from 0.5; the rows a line lower.
        using pdfwords::Centre;
        const double lh10 = ReportFonts::lineHeight(ReportFont{"Arial", 10});
        const double lh8 = ReportFonts::lineHeight(ReportFont{"Arial", 8});
        // For the ALL case head is 2.0 and crit is 1.6 plus one Arial 10 line.
        const double head = 1.0 + offset, crit = 0.6 + offset + lh10;
        QVERIFY_PLACES(pdfwords::read(pdf),
                       (QList<pdfwords::Place>{{1, "List of All Properties (Page #1)", 4.25, 0.6 + offset, Centre},
                                               {1, "Area:", 0.54, crit},
                                               {1, "Beat:", 2.41, crit},
                                               {1, "Type:", 4.29, crit},
                                               {1, "Status:", 6.16, crit},
                                               {1, "Property Name", 0.53, head},
                                               {1, "Street Address", 2.38, head},
                                               {1, "# Units", 4.23, head},
                                               {1, "Mgr First", 4.63, head},
                                               {1, "Mgr Last Name", 5.28, head},
                                               {1, "Mgr Ph Type", 6.18, head},
                                               {1, "Manager Phone", 6.83, head}}));
        if (name.isEmpty()) {
            // The first row: a line of the headings' Arial 6, then one of Arial 8, lower.
            double firstRow = 99;
            // Words that start at the Property Name column's x, below the headings, are row text,
            // and the smallest y among them is the first row. If none is found, the sentinel 99
            // stays and the check fails.
            for (const auto& w : pdfwords::read(pdf))
                if (w.page == 1 && qAbs(w.x1 - 0.54) < pdfwords::kTolerance && w.y1 > head + 0.05)
                    firstRow = qMin(firstRow, w.y1);
            // The first row's top should be one Arial 6 line and then one Arial 8 line below head.
            // The check allows 0.01 above that and kTolerance below.
            const double rowTop = head + ReportFonts::lineHeight(ReportFont{"Arial", 6}) + lh8;
            QVERIFY2(firstRow >= rowTop - 0.01 && firstRow < rowTop + pdfwords::kTolerance,
                     qPrintable(QString::number(firstRow)));
        }
        // pdftotext -layout keeps each row on one line, and simplified collapses the runs of
        // spaces so a row reads as single-spaced words.
        const QString plain = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(plain.contains("List of All Properties (Page #1)"), qPrintable(plain));
        QVERIFY2(plain.contains("Total # of Properties: " + totals), qPrintable(plain));
        QVERIFY(plain.contains(userArea ? "Area: AAB South" : "Area: All Areas"));
        if (name.isEmpty())
            QVERIFY(plain.contains("O'Brien Court 12 Oak Ave 20"));
    }

    void exportFollowsGridOrder()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        TNewListOfAllPropertiesFrm* s = f.openList();
        // Type 921 leaves Birch Court with 10, obscure Place with 3 and Aspen Villas with none: 3
        // properties and 13 units.
        chooseWithKeys(cx(s, "cxType"), "AA Apartments");
        // A title click on "# Units" twice: descending by units.
        QHeaderView* h = s->grid()->horizontalHeader();
        // Section 2 is the # Units column. Two clicks on its header give the descending order
        // checked below.
        const QPoint at(h->sectionViewportPosition(2) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        btn(s, "BitBtn1")->click();
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        // The export opened one file, whose URL ui recorded, and that file is read back as a
        // workbook.
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of All Properties"));
        QCOMPARE(wb.value("A4").toString(), QString("Area   : All Areas"));
        QCOMPARE(wb.value("A6").toString(), QString("Type   : AA Apartments"));
        QCOMPARE(wb.value("A7").toString(), QString("Status : All Statuses"));
        QCOMPARE(wb.value("A9").toString(), QString("Total # Properties : 3"));
        QCOMPARE(wb.value("A10").toString(), QString("Total # of Units : 13"));
        // Headings are on row 12 from column B, and data starts on row 14.
        QCOMPARE(wb.row(12).mid(1, 3), QVariantList({"Property Name", "Address", "City"}));
        QCOMPARE(wb.value("K12").toString(), QString("Mgr Ph Number"));
        QCOMPARE(wb.value("B14").toString(), QString("Birch Court")); // 10 units first
        QCOMPARE(wb.value("C14").toString(), QString("100 Main St"));
        QCOMPARE(wb.value("G14").toInt(), 10);
        // obscure Place, with 3 units, follows Birch Court's 10.
        QCOMPARE(wb.value("B15").toString(), QString("obscure Place"));
    }

    void doubleClick()
    {
        RecordingUi ui;
        ListFixture& f = *fixture;
        f.setUserArea(901);
        TPropertyFrm* screen = f.open(); // the property screen on area 901
        QVERIFY(screen);
        Dataset& prop = f.q("qProperty");
        // The property the screen shows before the list is used.
        const int before = prop.asInt("PROPERTY_ID");
        f.setUserArea(1); // the list now offers every area
        TNewListOfAllPropertiesFrm* s = f.openList();
        DbGrid* g = s->grid();
        // Selects the row with one click at the centre of its first cell, then double-clicks the
        // same point.
        auto clickRow = [&](const QString& name) {
            const int row = s->listDataset()->findRow("SP_FP_PROPERTY_NAME", name);
            QVERIFY(row >= 0);
            const QRect r = g->visualRect(g->model()->index(row, 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        };
        // Outside the screen's area: the property screen stays where it was.
        clickRow("Aspen Villas");
        // Aspen Villas lies in area 902, so the property screen keeps its property, yet the list
        // still minimizes.
        QCOMPARE(prop.asInt("PROPERTY_ID"), before);
        QVERIFY(s->isMinimized());
        s->showNormal();
        // Inside: the property screen moves to it; the message came and went.
        clickRow("O'Brien Court");
        QCOMPARE(prop.asInt("PROPERTY_ID"), f.ids.value("O'Brien Court"));
        // The wait message was shown during the load, and the status is empty once it is done.
        QVERIFY(f.window->statusHistory.contains("Please wait while the Property Information is being read in ... "));
        QCOMPARE(f.window->status, QString());
        QVERIFY(s->isMinimized());
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY2(ui.prompts.isEmpty(), qPrintable(ui.promptTexts().join('|')));
        // "Go To Another Property" brings the list back, read again.
        QCOMPARE(TNewListOfAllPropertiesFrm::GoToList(), s);
        // GoToList restores the minimized list.
        QVERIFY(!s->isMinimized());
    }
};

// The .moc include below provides the meta-object code for the Q_OBJECT class declared in this
// file.
WM_TEST_MAIN(TestPropertyList)
#include "tst_property_list.moc"
