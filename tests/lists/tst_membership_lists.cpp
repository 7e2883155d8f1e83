// The lists of transactions and of member balances against what the database
// holds: counts with and without filters, the kinds, the orders and the sums.
#include "DbGrid.h"
#include "DialogScripts.h"
#include "ListTestKit.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TNewListOfMemberBalancesFrm.h"
#include "TNewListOfTransactionsFrm.h"
#include "WmTest.h"

#include <QLabel>
#include <QRadioButton>

using namespace listkit;
using dialogscripts::screenshot;

namespace {

// Three members in two areas; dollars and points, debits, credits and a misc
// entry. The balances are the database's.
struct MembersFixture : PropertyFixture {
    // These hold the property ids returned by addProperty, kept so that tests can add transactions
    // to a given member.
    int birch = 0, aspen = 0, cedar = 0;
    MembersFixture()
    {
        addLookups();
        // Birch Court and Cedar Rows share area 901 and Aspen Villas is in 902, so an area-901
        // filter keeps the six transactions of Birch Court and Cedar Rows.
        birch = addProperty("Birch Court", 901);
        aspen = addProperty("Aspen Villas", 902);
        cedar = addProperty("Cedar Rows", 901);
        // Every transaction uses this one description, so T_TYPE_DESCR reads "Training fee" on
        // each row.
        exec("INSERT INTO TRANSACTION_DESCRIPTIONS (DESCRIPTION_ID, DESCRIPTION_NAME, DEBIT_OR_CREDIT)"
             " VALUES (70, 'Training fee', 1)");
        // add takes property, kind, compensation and amount; kind goes to DEBIT_OR_CREDIT and
        // compensation to DOLLARS_OR_POINTS. Per member this gives Birch Court 100 - 30 = 70
        // dollars and 5 points, Aspen Villas 40 dollars and 50 points, and Cedar Rows 250 dollars
        // and -7 points.
        add(birch, 1, 1, 100);
        add(birch, 2, 1, -30);
        add(birch, 1, 2, 5);
        add(aspen, 1, 1, 40);
        add(aspen, 1, 2, 50);
        add(cedar, 1, 1, 250);
        // This row has no amount and kind 0. It counts among all eight transactions but not among
        // the DEBIT_OR_CREDIT = 1 rows, and SQL's SUM skips its null amount.
        add(cedar, 0, 1, QVariant());
        add(cedar, 2, 2, -7);
        // The list screens get the user's area from this static provider. The lambda captures
        // this, so the destructor clears the provider before the fixture is gone.
        TListScreen::userAreaProvider() = [this] {
            propertyHost().lookupUserArea();
            return ListUserArea{mainAreaId, mainAreaName};
        };
    }
    ~MembersFixture()
    {
        // Both global windows are deleted so that a later test's ShowList does not hand back a
        // window opened over this fixture.
        delete NewListOfTransactionsFrm;
        delete NewListOfMemberBalancesFrm;
        TListScreen::userAreaProvider() = {};
    }
    void add(int property, int kind, int compensation, const QVariant& amount)
    {
        // The key comes from GEN_TRANSACTIONS_ID, so transactions are numbered in insertion order,
        // which is the key order the transactions list uses.
        exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY, DESCRIPTION_ID,"
             " DEBIT_OR_CREDIT, DOLLARS_OR_POINTS, AMOUNT) VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P,"
             " CURRENT_TIMESTAMP, 'admin', 70, :K, :C, :A)",
             {{"P", property}, {"K", kind}, {"C", compensation}, {"A", amount}});
    }
};

// Reads a column from the screen's dataset rather than from the grid, row by row in dataset order.
// Dataset::textOf formats the values so that numbers compare as strings like "100" or "-7".
QStringList column(TListScreen* s, const char* name)
{
    QStringList out;
    const Dataset* q = s->listDataset();
    for (int r = 0; r < q->recordCount(); ++r)
        out << Dataset::textOf(q->rowValue(r, name));
    return out;
}

} // namespace

class TestMembershipLists : public QObject {
    Q_OBJECT
private slots:
    // Every transaction in key order, with its member, type, compensation and the
    // balance of its own kind; the filters and the debit kind count as SQL does.
    void transactions()
    {
        RecordingUi ui;
        MembersFixture f;
        auto* s = TNewListOfTransactionsFrm::ShowList();
        QCOMPARE(s->windowTitle(), QString("List Of Transactions"));
        QCOMPARE(btn(s, "btnClose")->text(), QString("OK"));
        // With no filter the count box must equal all eight rows of the table.
        QCOMPARE(text(s, "edNumPropsListed"), QString::number(f.count("SELECT COUNT(*) FROM TRANSACTIONS")));
        QCOMPARE(column(s, "PROP_NAME"), QStringList({"Birch Court", "Birch Court", "Birch Court", "Aspen Villas",
                                                      "Aspen Villas", "Cedar Rows", "Cedar Rows", "Cedar Rows"}));
        // BALANCE is the running total of the row's member in the row's own compensation. Birch
        // Court's dollars go 100, then 100 - 30 = 70, while its points start at 5; Cedar Rows
        // stays at 250 over the null amount.
        QCOMPARE(column(s, "BALANCE"), QStringList({"100", "70", "5", "40", "50", "250", "250", "-7"}));
        QCOMPARE(column(s, "T_TYPE_DESCR").first(), QString("Training fee"));
        QCOMPARE(column(s, "C_TYPE_DESCR").mid(0, 3), QStringList({"Dollars", "Dollars", "Points"}));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  ALL Transactions are Displayed Below  "));
        QStringList kinds;
        for (int i = 0; i < cx(s, "cxReportType")->count(); ++i)
            kinds << cx(s, "cxReportType")->itemText(i);
        QCOMPARE(kinds, QStringList({"Show ALL Transactions (sorted in order by Date Entered)",
                                     "Show All Debit Transactions"}));
        // On a freshly opened list these three buttons are disabled.
        for (const char* name : {"BitBtn11", "BitBtn1", "btnShowAll"})
            QVERIFY(!btn(s, name)->isEnabled());
        // The problems are joined with newlines so a failure names every misplaced control or cut
        // text.
        QVERIFY2(screenfit::controlsOutside(s).isEmpty(), qPrintable(screenfit::controlsOutside(s).join('\n')));
        QVERIFY2(screenfit::truncatedTexts(s).isEmpty(), qPrintable(screenfit::truncatedTexts(s).join('\n')));

        // chooseWithKeys picks the entry with the keyboard, as a user would. Choosing area 901
        // keeps six rows and switches the label to the partial text.
        chooseWithKeys(cx(s, "cxArea"), "AAB South");
        QCOMPARE(text(s, "edNumPropsListed"),
                 QString::number(f.count("SELECT COUNT(*) FROM TRANSACTIONS T JOIN PROPERTY P ON P.PROPERTY_ID ="
                                         " T.PROPERTY_ID WHERE P.AREA_ID = 901")));
        QCOMPARE(s->scopeLabelWidget()->text(), QString("  Only the Selected Transactions are Displayed Below "));
        // With the area still chosen, only the DEBIT_OR_CREDIT = 1 rows remain: 100, 5 and 250,
        // three in all.
        chooseWithKeys(cx(s, "cxReportType"), "Show All Debit Transactions");
        QCOMPARE(text(s, "edNumPropsListed"),
                 QString::number(f.count("SELECT COUNT(*) FROM TRANSACTIONS T JOIN PROPERTY P ON P.PROPERTY_ID ="
                                         " T.PROPERTY_ID WHERE P.AREA_ID = 901 AND T.DEBIT_OR_CREDIT = 1")));
        // Going back to every area while keeping the debit kind leaves five rows.
        chooseWithKeys(cx(s, "cxArea"), "All Areas");
        QCOMPARE(text(s, "edNumPropsListed"),
                 QString::number(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE DEBIT_OR_CREDIT = 1")));
        // The count box must equal the dataset's own row count, not only the SQL count.
        QCOMPARE(s->listDataset()->recordCount(), text(s, "edNumPropsListed").toInt());
        // With the debit kind still on, beat "AA North 1" leaves Aspen Villas's two debits, 40 and
        // 50.
        chooseWithKeys(cx(s, "cxBeat"), "AA North 1");
        QCOMPARE(column(s, "PROP_NAME"), QStringList({"Aspen Villas", "Aspen Villas"}));

        // A second command reads the list again and keeps the window.
        f.add(f.aspen, 1, 1, 3);
        // The new debit of Aspen Villas passes the beat and debit filters still in force, so the
        // list read again holds three rows in the same window.
        QCOMPARE(TNewListOfTransactionsFrm::ShowList(), s);
        QCOMPARE(column(s, "PROP_NAME").size(), 3);
        QVERIFY(ui.errors.isEmpty());
    }

    // The summed amounts per member in dollars or in points, in each kind's order,
    // against SQL's sums.
    void balances()
    {
        RecordingUi ui;
        MembersFixture f;
        auto* s = TNewListOfMemberBalancesFrm::ShowList();
        QCOMPARE(s->windowTitle(), QString("List Of Member Balances"));
        // Dollars and alphabetical order are the screen's starting state.
        QVERIFY(s->rbDollars->isChecked() && s->rbAlphabetical->isChecked());
        QVERIFY2(screenfit::controlsOutside(s).isEmpty(), qPrintable(screenfit::controlsOutside(s).join('\n')));
        QVERIFY2(screenfit::truncatedTexts(s).isEmpty(), qPrintable(screenfit::truncatedTexts(s).join('\n')));
        // These are SQL's own per-name sums for one compensation, largest first, as "name=sum".
        // Grouping by name works here only because the fixture's three names differ.
        const auto sums = [&](int compensation) {
            QStringList out;
            Dataset q(f.dm->dbMain);
            q.setSqlText("SELECT P.PROPERTY_NAME, SUM(T.AMOUNT) FROM TRANSACTIONS T JOIN PROPERTY P ON"
                         " P.PROPERTY_ID = T.PROPERTY_ID WHERE T.DOLLARS_OR_POINTS = :C GROUP BY P.PROPERTY_NAME"
                         " ORDER BY 2 DESC");
            q.setParam("C", compensation);
            q.open();
            for (q.first(); !q.eof(); q.next())
                out << q.value(0).toString() + "=" + Dataset::textOf(q.value(1));
            return out;
        };
        // This pairs the screen's rows the same way, in the order the screen shows them.
        const auto shown = [&] {
            QStringList out;
            const QStringList names = column(s, "PROPERTY_NAME"), totals = column(s, "MEMBER_BALANCE");
            for (int i = 0; i < names.size(); ++i)
                out << names[i] + "=" + totals[i];
            return out;
        };
        // Dollars in alphabetical order: Aspen Villas 40, Birch Court 100 - 30 = 70, Cedar Rows
        // 250 with its null amount skipped.
        QCOMPARE(shown(), QStringList({"Aspen Villas=40", "Birch Court=70", "Cedar Rows=250"}));
        QCOMPARE(text(s, "edNumPropsListed"), QString("3"));
        QCOMPARE(column(s, "COMPENSATION_DESCRIPTION"), QStringList({"Dollars", "Dollars", "Dollars"}));
        // This kind leaves the dollars rows in alphabetical order.
        chooseWithKeys(cx(s, "cxReportType"), "Show All Member Balances, Sorted Dollars or Points");
        QCOMPARE(shown(), QStringList({"Aspen Villas=40", "Birch Court=70", "Cedar Rows=250"}));
        // Even the "ONLY Points" kind lists dollars while rbDollars is checked; each of the three
        // kinds gives sums(1)'s order: Cedar Rows 250, Birch Court 70, Aspen Villas 40.
        for (const char* kind : {"Show All Member Balances, Sorted by Largest Balance",
                                 "Show ONLY \"Dollars\" Member Balances, Sorted by Dollars Balance",
                                 "Show ONLY \"Points\" Member Balances, Sorted by Points Balance"}) {
            chooseWithKeys(cx(s, "cxReportType"), kind);
            // The kind orders; the dollars-or-points choice decides the rows.
            QCOMPARE(shown(), sums(1));
        }
        // The last kind stays chosen, so the points rows follow sums(2)'s order: Aspen Villas 50,
        // Birch Court 5, Cedar Rows -7.
        QTest::mouseClick(s->rbPoints, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(shown(), sums(2));
        QCOMPARE(shown(), QStringList({"Aspen Villas=50", "Birch Court=5", "Cedar Rows=-7"}));
        // Every member has points, so three rows remain.
        QCOMPARE(text(s, "edNumPropsListed"), QString("3"));
        chooseWithKeys(cx(s, "cxReportType"), "Show All Member Balances, Sorted Alphabetically");
        QCOMPARE(column(s, "PROPERTY_NAME"), QStringList({"Aspen Villas", "Birch Court", "Cedar Rows"}));
        QVERIFY(ui.errors.isEmpty());
    }

    // A title click orders the balances until the next kind is chosen; the kind
    // then orders them again, and the title's arrow goes.
    void titleOrderThenKind()
    {
        RecordingUi ui;
        MembersFixture f;
        auto* s = TNewListOfMemberBalancesFrm::ShowList();
        // The screen is shown and activated so that mouse clicks on the grid's header reach it.
        showActive(s);
        DbGrid* g = s->grid();
        QCOMPARE(arrowColumn(g), QString());
        // After two clicks on the same title the names run descending, and that title carries the
        // arrow.
        clickTitle(g, "PROPERTY_NAME");
        clickTitle(g, "PROPERTY_NAME");
        QCOMPARE(column(s, "PROPERTY_NAME"), QStringList({"Cedar Rows", "Birch Court", "Aspen Villas"}));
        QCOMPARE(arrowColumn(g), QString("PROPERTY_NAME"));
        // The title's order holds over a change of dollars or points.
        QTest::mouseClick(s->rbPoints, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(column(s, "PROPERTY_NAME"), QStringList({"Cedar Rows", "Birch Court", "Aspen Villas"}));
        QTest::mouseClick(s->rbDollars, Qt::LeftButton, {}, QPoint(5, 5));
        // Choosing a kind overrides the title's order and clears the arrow.
        chooseWithKeys(cx(s, "cxReportType"), "Show All Member Balances, Sorted by Largest Balance");
        QCOMPARE(column(s, "MEMBER_BALANCE"), QStringList({"250", "70", "40"}));
        QCOMPARE(arrowColumn(g), QString());
        // A single click on the balance title sorts ascending: 40, 70, 250.
        clickTitle(g, "MEMBER_BALANCE");
        QCOMPARE(column(s, "MEMBER_BALANCE"), QStringList({"40", "70", "250"}));
        QCOMPARE(arrowColumn(g), QString("MEMBER_BALANCE"));
        chooseWithKeys(cx(s, "cxReportType"), "Show All Member Balances, Sorted Alphabetically");
        QCOMPARE(column(s, "PROPERTY_NAME"), QStringList({"Aspen Villas", "Birch Court", "Cedar Rows"}));
        QCOMPARE(arrowColumn(g), QString());
        QVERIFY(ui.errors.isEmpty());
    }

    // The transactions grid: cells wrap over two lines, the current row light cyan.
    void transactionsGridLook()
    {
        RecordingUi ui;
        MembersFixture f;
        // The first transaction, Birch Court's 100 and row 0 in key order, gets a comment long
        // enough to wrap.
        f.exec("UPDATE TRANSACTIONS SET COMMENT = 'Paid at the spring meeting by cheque, receipt number 4411 kept"
               " with the treasurer' WHERE TRANSACTIONS_ID = (SELECT MIN(TRANSACTIONS_ID) FROM TRANSACTIONS)");
        auto* s = TNewListOfTransactionsFrm::ShowList();
        showActive(s);
        DbGrid* g = s->grid();
        QVERIFY(g->wordWrap());
        const int line = g->fontMetrics().lineSpacing();
        // Row 0 must be at least two text lines high, because its comment wraps.
        QVERIFY2(g->rowHeight(0) >= 2 * line, qPrintable(QString::number(g->rowHeight(0))));
        // Clicking a cell of row 1 must move the dataset's current row with it.
        clickCell(g, 1, "ENTERED_BY");
        QCOMPARE(s->listDataset()->row(), 1);
        const QImage img = g->viewport()->grab().toImage();
        // The grabbed image is in device pixels, so widget coordinates are scaled by dpr before a
        // pixel is read.
        const qreal dpr = img.devicePixelRatio();
        // A blank spot of the current row, right of its short "Entered By" text.
        const QRect cell = cellRect(g, 1, "ENTERED_BY");
        const QColor current = img.pixelColor((QPointF(cell.right() - 3, cell.bottom() - 2) * dpr).toPoint());
        // Light cyan is (128, 255, 255); the summed channel difference must stay under 24.
        QVERIFY2(qAbs(current.red() - 128) + qAbs(current.green() - 255) + qAbs(current.blue() - 255) < 24,
                 qPrintable(current.name()));
        // The long comment: ink on its second line.
        const QRect comment = cellRect(g, 0, "COMMENT");
        int ink = 0;
        // The scan runs across the comment cell along the middle of its second text line, at top +
        // line + line / 2, skipping 2 pixels at each edge. More than 5 pixels with lightness under
        // 128 means text was drawn on that line.
        for (int x = comment.left() + 2; x < comment.right() - 2; ++x) {
            const QColor px = img.pixelColor((QPointF(x, comment.top() + line + line / 2) * dpr).toPoint());
            ink += px.lightness() < 128;
        }
        QVERIFY2(ink > 5, qPrintable(QString::number(ink)));
        screenshot(s, "transactions_list");
        QVERIFY(ui.errors.isEmpty());
    }

    // Two members of the same name keep a balance each.
    void sameNameMembersApart()
    {
        RecordingUi ui;
        MembersFixture f;
        // A second "Birch Court", in area 902 with 1000 dollars. Each member keeps its own row, so
        // there are four balances: 1000, 250, 70 for the first Birch Court, and 40.
        const int twin = f.addProperty("Birch Court", 902);
        f.add(twin, 1, 1, 1000);
        auto* s = TNewListOfMemberBalancesFrm::ShowList();
        chooseWithKeys(cx(s, "cxReportType"), "Show All Member Balances, Sorted by Largest Balance");
        QCOMPARE(column(s, "MEMBER_BALANCE"), QStringList({"1000", "250", "70", "40"}));
        QVERIFY(ui.errors.isEmpty());
    }

    // The list reads the totals the triggers keep per member: row for row what
    // grouping every transaction gives, through inserts, updates, deletes and a
    // reversal, with amounts left empty and a third compensation kind.
    void rowsAsTheGroupedStatement()
    {
        RecordingUi ui;
        MembersFixture f;
        // Adds a second "Birch Court", a member whose amounts are all null, and a member with no
        // transactions, which the inner join leaves out.
        const int twin = f.addProperty("Birch Court", 902);
        const int empty = f.addProperty("Empty amounts", 901);
        f.addProperty("No transactions", 901);
        // A third compensation kind; its rows belong in neither the dollars list nor the points
        // list.
        f.exec("INSERT INTO COMPENSATION_TYPES (COMPENSATION_TYPE_ID, COMPENSATION_DESCRIPTION) VALUES (3, 'Vouchers')");
        f.add(twin, 1, 1, 1000);
        f.add(twin, 1, 3, 9);
        f.add(empty, 1, 1, QVariant());
        f.add(empty, 0, 2, QVariant());
        // Adds a fractional 0.05 to Aspen Villas's dollars.
        f.add(f.aspen, 1, 1, 0.05);
        // The updates move Aspen Villas's 40 from dollars to points and change the twin's 1000 to
        // 12.34. The delete removes Cedar Rows's -7, leaving Cedar Rows with no points row.
        f.exec("UPDATE TRANSACTIONS SET DOLLARS_OR_POINTS = 2 WHERE PROPERTY_ID = :P AND AMOUNT = 40", {{"P", f.aspen}});
        f.exec("UPDATE TRANSACTIONS SET AMOUNT = 12.34 WHERE PROPERTY_ID = :P AND AMOUNT = 1000", {{"P", twin}});
        f.exec("DELETE FROM TRANSACTIONS WHERE PROPERTY_ID = :P AND AMOUNT = -7", {{"P", f.cedar}});
        // The lowest id is Birch Court's 100 dollars. PERFORM_CORRECTION is run on it with 'undo'
        // and must return a positive value.
        const int first = Dataset::scalar(*f.dm->dbMain, "SELECT MIN(TRANSACTIONS_ID) FROM TRANSACTIONS").toInt();
        QVERIFY(Dataset::scalar(*f.dm->dbMain, "EXECUTE PROCEDURE PERFORM_CORRECTION(:ID, 'undo')", {{"ID", first}})
                    .toInt() > 0);
        // Each statement is wrapped in an outer SELECT ordered by PROPERTY_ID so both sides
        // compare in the same order. Each row records id, name, compensation, balance text and
        // whether the balance is null, so a null sum is told apart from an empty one.
        const auto rows = [&](const QString& sql) {
            QStringList out;
            Dataset q(f.dm->dbMain);
            q.setSqlText("SELECT * FROM (" + sql + ") ORDER BY PROPERTY_ID");
            q.open();
            for (q.first(); !q.eof(); q.next())
                out << QStringList{q.asString("PROPERTY_ID"), q.asString("PROPERTY_NAME"),
                                   q.asString("COMPENSATION_DESCRIPTION"), Dataset::textOf(q.value("MEMBER_BALANCE")),
                                   q.isNull("MEMBER_BALANCE") ? "null" : "set"}
                           .join('|');
            return out;
        };
        for (int compensation : {1, 2}) {
            // %1 puts the compensation into the WHERE clause, so only kinds 1 and 2 are compared
            // and the Vouchers rows stay out.
            const QString grouped =
                QString("SELECT P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION, SUM(T.AMOUNT) AS MEMBER_BALANCE\n"
                        "FROM PROPERTY P\n"
                        "JOIN TRANSACTIONS T ON (T.PROPERTY_ID = P.PROPERTY_ID)\n"
                        "JOIN COMPENSATION_TYPES C ON (C.COMPENSATION_TYPE_ID = T.DOLLARS_OR_POINTS)\n"
                        "WHERE T.DOLLARS_OR_POINTS = %1\n"
                        "GROUP BY P.PROPERTY_ID, P.PROPERTY_NAME, C.COMPENSATION_DESCRIPTION")
                    .arg(compensation);
            const QStringList expected = rows(grouped);
            // At least three rows are required, so the comparison cannot pass on an empty result.
            QVERIFY(expected.size() >= 3);
            // Load_qProperty_sql gives the statement the screen runs for one compensation. Its
            // rows must equal the grouped statement's row for row, including the null balance of
            // "Empty amounts".
            QCOMPARE(rows(TNewListOfMemberBalancesFrm::Load_qProperty_sql(*f.dm->dbMain, compensation)), expected);
        }
        QVERIFY(ui.errors.isEmpty());
    }
};

WM_TEST_MAIN(TestMembershipLists)
#include "tst_membership_lists.moc"
