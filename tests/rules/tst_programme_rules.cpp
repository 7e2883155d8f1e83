/*
 * Tests the programme rules for inspections, inspection items, authorizations, classes, attendees,
 * events, access rights, agencies and CPTED lists on a fresh database, through the shared
 * datasets. CptedFixture seeds one property with one inspection and its items, then opens the
 * property, inspection and item lists in that order. Other tests build their own rows on a plain
 * DbFixture. Screens are small local structs registered as the matching view for one test and
 * unregistered at its end. Rows written by rules are confirmed by reading the table with direct
 * SQL.
 */
#include "DM1ProgrammeRules.h"
#include "DbFixture.h"
#include "ProgrammeViews.h"
#include "RecordingUi.h"
#include "WmTest.h"

#include <QDate>
#include <QTest>

namespace {

// Seed data for one inspection item. Only done is written to the table, as ITEM_DONE.
struct Item {
    QString done;
    QString comment;
};

// A property with one inspection holding `items`, the inspection and items open.
struct CptedFixture : DbFixture {
    // Keys of the seeded property and inspection, set by the constructor.
    int pid = 0;
    int inspection = 0;

    // inspectionDates maps "CK", "FIN" and "REN" to the check-back, finish and renewal dates. A
    // missing key yields a null QVariant, which binds as NULL.
    explicit CptedFixture(const QList<Item>& items, const QVariantMap& inspectionDates = {})
    {
        addLookups();
        pid = addProperty("Aspen Court");
        inspection = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CPTED_INSPECS_ID"));
        // The inspector is the lowest existing DB_USERS id.
        exec("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, START_DATE, CK_BACK_DATE,"
             " FINISH_DATE, RENEWAL_DATE, INSPEC_BY_ID) VALUES (:ID, :P, 'Check', '2024-01-01', :CK, :FIN, :REN,"
             " (SELECT MIN(DB_USER_ID) FROM DB_USERS))",
             {{"ID", inspection},
              {"P", pid},
              {"CK", inspectionDates.value("CK")},
              {"FIN", inspectionDates.value("FIN")},
              {"REN", inspectionDates.value("REN")}});
        // Items get display orders 1, 2, … and names 'Item 1', 'Item 2', … in list order. Done
        // items are dated 2024-02-01, and all others get a null DONE_DATE.
        int order = 1;
        for (const Item& it : items) {
            exec("INSERT INTO CPTED_ITEMS (INSPECTION_ID, CATEGORY_ID, ITEM, ITEM_DONE, DONE_DATE,"
                 " ITEM_DISPL_ORDER, CATG_DISPL_ORDER, IS_MANDATORY) VALUES (:I, 1, :T, :D, :DD, :O, 1, 'Y')",
                 {{"I", inspection},
                  {"T", QString("Item %1").arg(order)},
                  {"D", it.done},
                  {"DD", it.done == "Y" ? QVariant(QDate(2024, 2, 1)) : QVariant()},
                  {"O", order}});
            ++order;
        }
        // The lists open in order: the property list, then the inspections, then the items.
        openProperty(pid);
        q("qCptedInspecs").open();
        q("qCptedItems").open();
    }

    // Reads one column of the seeded inspection from the table. The column name is spliced into
    // the SQL text, so it must be a literal column name.
    QVariant inspecDate(const char* column)
    {
        return scalar(QString("SELECT %1 FROM CPTED_INSPECS WHERE CPTED_INSPECS_ID = :ID").arg(column),
                      {{"ID", inspection}});
    }
};

QDate today() { return QDate::currentDate(); }

} // namespace

// Lets QList<Item> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Item>)

class TestProgrammeRules : public QObject {
    Q_OBJECT
private slots:
    void completion_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QVariantMap>("dates");  // inspection dates before
        QTest::addColumn<int>("edited");          // row saved
        QTest::addColumn<QString>("doneTo");      // ITEM_DONE written; "-" = unchanged
        QTest::addColumn<QString>("commentTo");   // ITEM_COMMENT written; empty = unchanged
        QTest::addColumn<bool>("finished");       // finish today, renewal today + 365
        QTest::addColumn<QVariant>("checkBack");  // expected CK_BACK_DATE
        QTest::addColumn<QString>("storedDone");  // ITEM_DONE stored
        QTest::addColumn<bool>("doneDated");      // DONE_DATE set (kept or today)

        // A fixed check-back date that differs from today + 7, so the cases that keep it can be
        // told apart from those that set it.
        const QDate set(2024, 3, 3);
        // Saving the last open item as done finishes the inspection: finish today, renewal today +
        // 365, and no check-back.
        QTest::newRow("last open item saved done") << QList<Item>{{"Y", ""}, {"N", ""}} << QVariantMap{} << 1
                                                   << "Y" << "" << true << QVariant() << "Y" << true;
        // Clearing the flag to null is stored as 'Y' and dated today, so it finishes the
        // inspection too.
        QTest::newRow("flag cleared counts as done") << QList<Item>{{"N", ""}} << QVariantMap{} << 0 << ""
                                                     << "" << true << QVariant() << "Y" << true;
        // Reopening an item of a finished inspection clears the finish and renewal dates and the
        // item's done date. With no check-back set, check-back becomes today + 7.
        QTest::newRow("item reopened, check-back empty")
            << QList<Item>{{"Y", ""}, {"Y", ""}}
            << QVariantMap{{"FIN", QDate(2024, 2, 1)}, {"REN", QDate(2025, 1, 31)}} << 0 << "N" << "" << false
            << QVariant(today().addDays(7)) << "N" << false;
        // When a check-back is already set, reopening keeps it.
        QTest::newRow("item reopened, check-back kept")
            << QList<Item>{{"Y", ""}, {"Y", ""}}
            << QVariantMap{{"CK", set}, {"FIN", QDate(2024, 2, 1)}, {"REN", QDate(2025, 1, 31)}} << 1 << "N"
            << "" << false << QVariant(set) << "N" << false;
        // Only a capital 'Y' counts as done. 'y' is stored as typed, is not dated, leaves the
        // inspection unfinished and sets check-back.
        QTest::newRow("lower-case y is not done")
            << QList<Item>{{"N", ""}} << QVariantMap{} << 0 << "y" << "" << false
            << QVariant(today().addDays(7)) << "y" << false;
        // A comment-only edit of a done item refinishes the inspection today, replacing
        // 2024-02-01. It keeps the item's done date and the check-back.
        QTest::newRow("comment of a done item moves the finish")
            << QList<Item>{{"Y", ""}, {"Y", ""}}
            << QVariantMap{{"CK", set}, {"FIN", QDate(2024, 2, 1)}, {"REN", QDate(2025, 1, 31)}} << 1 << "-"
            << "checked again" << true << QVariant(set) << "Y" << true;
    }

    // The item is saved through the shared dataset; its rules post the inspection
    // (whose after-post refreshes the inspections) while the item is being posted.
    void completion()
    {
        QFETCH(QList<Item>, items);
        QFETCH(QVariantMap, dates);
        QFETCH(int, edited);
        QFETCH(QString, doneTo);
        QFETCH(QString, commentTo);
        QFETCH(bool, finished);
        QFETCH(QVariant, checkBack);
        QFETCH(QString, storedDone);
        QFETCH(bool, doneDated);

        RecordingUi ui;
        CptedFixture f(items, dates);
        Dataset& it = f.q("qCptedItems");
        QCOMPARE(it.recordCount(), items.size());
        // Row n is treated as the nth seeded item, as the check against items[edited] below
        // assumes.
        it.moveTo(edited);
        const int itemId = it.asInt("CPTED_ITEMS_ID");
        // "-" leaves the flag untouched, and an empty string writes null.
        if (doneTo != "-")
            it.setValue("ITEM_DONE", doneTo.isEmpty() ? QVariant() : QVariant(doneTo));
        if (!commentTo.isEmpty())
            it.setValue("ITEM_COMMENT", commentTo);
        it.post();

        // The row posted is stored, current and browsing; nothing was lost.
        QCOMPARE(it.state(), Dataset::Browse);
        QCOMPARE(it.asInt("CPTED_ITEMS_ID"), itemId);
        QCOMPARE(it.recordCount(), items.size());
        // The inspection posted by the item's rules is back in browse on the same inspection.
        QCOMPARE(f.q("qCptedInspecs").state(), Dataset::Browse);
        QCOMPARE(f.q("qCptedInspecs").asInt("CPTED_INSPECS_ID"), f.inspection);
        QCOMPARE(f.scalar("SELECT ITEM_DONE FROM CPTED_ITEMS WHERE CPTED_ITEMS_ID = :ID", {{"ID", itemId}}).toString(),
                 storedDone);
        if (!commentTo.isEmpty())
            QCOMPARE(f.scalar("SELECT ITEM_COMMENT FROM CPTED_ITEMS WHERE CPTED_ITEMS_ID = :ID", {{"ID", itemId}})
                         .toString(),
                     commentTo);
        const QVariant doneDate =
            f.scalar("SELECT DONE_DATE FROM CPTED_ITEMS WHERE CPTED_ITEMS_ID = :ID", {{"ID", itemId}});
        QCOMPARE(!doneDate.isNull(), doneDated);
        // Today is expected only where the rule dated the item itself: a flag cleared on an item
        // that was not done. Kept dates come from the seed.
        if (doneDated && doneTo.isEmpty() && items[edited].done != "Y")
            QCOMPARE(doneDate.toDate(), today());

        if (finished) {
            QCOMPARE(f.inspecDate("FINISH_DATE").toDate(), today());
            QCOMPARE(f.inspecDate("RENEWAL_DATE").toDate(), today().addDays(365));
        } else {
            QVERIFY(f.inspecDate("FINISH_DATE").isNull());
            QVERIFY(f.inspecDate("RENEWAL_DATE").isNull());
        }
        // A null checkBack converts to an invalid QDate, which matches a NULL column read the same
        // way.
        QCOMPARE(f.inspecDate("CK_BACK_DATE").toDate(), checkBack.toDate());
        // The screen shows what the database holds.
        QCOMPARE(f.q("qCptedInspecs").value("FINISH_DATE").toDate(), f.inspecDate("FINISH_DATE").toDate());
    }

    void newRowDefaults()
    {
        RecordingUi ui;
        CptedFixture f({});
        const QString year = QString::number(today().year());
        // Renames the admin user to the fixture's user, so the inspector default can be matched to
        // a DB_USERS id.
        f.exec("UPDATE DB_USERS SET DB_USER_NAME = 'tester' WHERE DB_USER_NAME = 'admin'");
        const int userId = f.scalar("SELECT DB_USER_ID FROM DB_USERS WHERE DB_USER_NAME = 'tester'").toInt();

        Dataset& insp = f.q("qCptedInspecs");
        insp.append();
        // Inspection titles use the current year.
        QCOMPARE(insp.asString("TITLE"), year + " Inspection");
        QCOMPARE(insp.asDate("START_DATE"), today());
        QCOMPARE(insp.asInt("INSPEC_BY_ID"), userId);
        QCOMPARE(insp.asInt("PROPERTY_ID"), f.pid);
        insp.post();
        QCOMPARE(insp.state(), Dataset::Browse);

        Dataset& items = f.q("qCptedItems");
        items.append();
        // New items default to not done and mandatory, with category and both orders set to 1,
        // under the current inspection.
        QCOMPARE(items.asString("ITEM_DONE"), QString("N"));
        QCOMPARE(items.asString("IS_MANDATORY"), QString("Y"));
        for (const char* c : {"CATEGORY_ID", "CATG_DISPL_ORDER", "ITEM_DISPL_ORDER"})
            QCOMPARE(items.asInt(c), 1);
        QCOMPARE(items.asInt("INSPECTION_ID"), insp.asInt("CPTED_INSPECS_ID"));
        items.cancel();

        Dataset& auth = f.q("qAuthorizations");
        auth.open();
        auth.append();
        // Authorization titles follow the same current-year pattern as inspection titles.
        QCOMPARE(auth.asString("AUTH_TITLE"), year + " Authorization");
        QCOMPARE(auth.asInt("AUTH_PROPERTY_ID"), f.pid);
        auth.post();
        QCOMPARE(f.scalar("SELECT AUTH_TITLE FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :P", {{"P", f.pid}})
                     .toString(),
                 year + " Authorization");

        Dataset& classes = f.q("qClasses");
        classes.open();
        classes.append();
        QCOMPARE(classes.asString("CLASSES_LEAD_BY"), QString("tester"));
        classes.cancel();

        Dataset& docs = f.q("qCptedDoc");
        docs.open();
        docs.append();
        // Inspection documents point at the inspection with source table 1, where property
        // documents use 2.
        QCOMPARE(docs.asInt("INSPECTION_ID"), insp.asInt("CPTED_INSPECS_ID"));
        QCOMPARE(docs.asInt("DOCUMENT_SOURCE_KEY"), insp.asInt("CPTED_INSPECS_ID"));
        QCOMPARE(docs.asInt("DOCUMENT_SOURCE_TABLE"), 1);
        QCOMPARE(docs.asString("DOCUMENT_BY"), QString("tester"));
        docs.cancel();
    }

    void proposedMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("wantYear");
        QTest::addColumn<int>("wantMonth");
        // With no rows, the proposal is the month before today: mid-January 2025 gives December
        // 2024, and March 2025 gives February 2025.
        QTest::newRow("no rows, mid-January") << 0 << 0 << QDate(2025, 1, 15) << 2024 << 12;
        QTest::newRow("no rows, March") << 0 << 0 << QDate(2025, 3, 10) << 2025 << 2;
        // Given a month, the proposal is the month after it, and December 2024 wraps to January
        // 2025. Today plays no part, as the June 2023 row shows.
        QTest::newRow("after December") << 12 << 2024 << QDate(2025, 3, 10) << 2025 << 1;
        QTest::newRow("after a middle month") << 6 << 2023 << QDate(2025, 3, 10) << 2023 << 7;
    }
    void proposedMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QDate, today);
        QFETCH(int, wantYear);
        QFETCH(int, wantMonth);
        const auto ym = TDM1ProgrammeRules::proposedStatsMonth(month, year, today);
        QCOMPARE(ym.year, wantYear);
        QCOMPARE(ym.month, wantMonth);
    }

    // Through the shared dataset: the row current when the insert starts decides.
    void proposedMonthFromCurrentRow_data()
    {
        QTest::addColumn<int>("currentRow"); // -1 = no rows
        QTest::addColumn<int>("wantYear");
        QTest::addColumn<int>("wantMonth");
        const QDate before = today().addMonths(-1);
        QTest::newRow("no rows") << -1 << before.year() << before.month();
        // The expected values imply that the list opens newest first. Row 0 is December 2024,
        // which gives January 2025. Row 1 is March 2024, which gives April 2024.
        QTest::newRow("December current") << 0 << 2025 << 1;
        QTest::newRow("middle row current") << 1 << 2024 << 4;
    }
    void proposedMonthFromCurrentRow()
    {
        QFETCH(int, currentRow);
        QFETCH(int, wantYear);
        QFETCH(int, wantMonth);
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Larch Lane");
        // The three event rows are seeded only in the cases that pick a current row.
        if (currentRow >= 0) {
            for (const auto& [y, m] : QList<QPair<int, int>>{{2024, 12}, {2024, 3}, {2023, 11}})
                f.exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS)"
                       " VALUES (:P, :Y, :M, 1, 1)",
                       {{"P", pid}, {"Y", y}, {"M", m}});
        }
        f.openProperty(pid);
        Dataset& ev = f.q("qEvents");
        ev.open();
        if (currentRow >= 0)
            ev.moveTo(currentRow);
        // The proposal is taken at insert time from whichever row is current.
        ev.insert();
        QCOMPARE(ev.asInt("E_YEAR"), wantYear);
        QCOMPARE(ev.asInt("E_MONTH"), wantMonth);
        QCOMPARE(ev.asInt("PROPERTY_ID"), pid);
        ev.cancel();
    }

    // Its before-post posts the property (three times, each restamping it);
    // the line being inserted is neither cancelled nor lost.
    void firstLineStoresEmptyBaselines()
    {
        RecordingUi ui;
        DbFixture f;
        f.addLookups();
        const int pid = f.addProperty("Poplar Place");
        // The baselines are nulled so the checks below can see the rule write zeros.
        f.exec("UPDATE PROPERTY SET BASELINE_CALLS_FOR_SERVICE = NULL, BASELINE_REPORTS = NULL,"
               " BASELINE_ARRESTS = NULL WHERE PROPERTY_ID = :P",
               {{"P", pid}});
        f.openProperty(pid);
        Dataset& ev = f.q("qEvents");
        ev.open();
        ev.insert();
        ev.setValue("NUM_CALLS", 12);
        ev.setValue("NUM_SERIOUS", 3);
        ev.setValue("NUM_ARRESTS", 1);
        ev.post();

        QCOMPARE(ev.state(), Dataset::Browse);
        QCOMPARE(ev.recordCount(), 1);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM EVENTS WHERE PROPERTY_ID = :P", {{"P", pid}}).toInt(), 1);
        for (const char* b : {"BASELINE_CALLS_FOR_SERVICE", "BASELINE_REPORTS", "BASELINE_ARRESTS"}) {
            const QVariant v =
                f.scalar(QString("SELECT %1 FROM PROPERTY WHERE PROPERTY_ID = :P").arg(b), {{"P", pid}});
            QVERIFY2(!v.isNull() && v.toDouble() == 0.0, b);
        }
        QCOMPARE(f.scalar("SELECT MODIFIED_LAST_BY FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}}).toString(),
                 QString("tester"));
        QCOMPARE(f.scalar("SELECT DATE_LAST_MODIFIED FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", pid}}).toDate(),
                 today());
        // With zero baselines, each percent change comes out as 100, and the calls change as the
        // full 12 (12 − 0).
        for (const char* pct : {"CFS_PCT_CHANGE", "CC_PCT_CHANGE", "ARR_PCT_CHANGE"})
            QCOMPARE(ev.asDouble(pct), 100.0);
        QCOMPARE(ev.asDouble("CFS_CHANGE"), 12.0);
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), pid);
        QCOMPARE(f.q("qProperty").state(), Dataset::Browse);
        // The property list is left browsing with its controls enabled after the repeated posts.
        QVERIFY(!f.q("qProperty").controlsDisabled());
    }

    void accessFlags_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("stored");
        // Read-and-change wins: when it is Y, the other two are stored N.
        QTest::newRow("all Y") << QStringList{"Y", "Y", "Y"} << QStringList{"Y", "N", "N"};
        // Three empty flags are all stored as N.
        QTest::newRow("all empty") << QStringList{"", "", ""} << QStringList{"N", "N", "N"};
        // With read-and-change N, read-only beats deny when both are typed Y.
        QTest::newRow("read-only and deny") << QStringList{"N", "Y", "Y"} << QStringList{"N", "Y", "N"};
        // Deny typed alone stays Y.
        QTest::newRow("deny only") << QStringList{"", "", "Y"} << QStringList{"N", "N", "Y"};
    }
    void accessFlags()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        RecordingUi ui;
        DbFixture f;
        const QStringList flags = {"READ_AND_CHANGE", "READ_ONLY", "DENY_ACCESS"};
        Dataset& users = f.q("qAuthUsers");
        users.open();
        // The admin user is made current before the rights list opens.
        QVERIFY(users.locate("DB_USER_NAME", "admin"));
        Dataset& rights = f.q("qAccessRights");
        rights.setLive(true); // no screen edits it; the rules hold for any editor
        rights.open();
        rights.append();
        // A new rights row defaults to read-and-change only.
        QCOMPARE((QStringList{rights.asString(flags[0]), rights.asString(flags[1]), rights.asString(flags[2])}),
                 (QStringList{"Y", "N", "N"}));
        for (int i = 0; i < 3; ++i)
            rights.setValue(flags[i], typed[i].isEmpty() ? QVariant() : QVariant(typed[i]));
        rights.post();
        const int id = rights.asInt("ACCESS_RIGHTS_ID");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.scalar(QString("SELECT %1 FROM ACCESS_RIGHTS WHERE ACCESS_RIGHTS_ID = :ID").arg(flags[i]),
                              {{"ID", id}})
                         .toString(),
                     stored[i]);
    }

    // Saving an attendee re-posts its class and shows the count on the training screen.
    void attendeeCount()
    {
        // A minimal training screen that records only edit texts.
        struct Screen : TrainingView {
            QHash<QString, QString> edits;
            void setEditText(const QString& n, const QString& t) override { edits[n] = t; }
        } screen;
        // Registered before the fixture is built, and cleared at the end of the test.
        setTrainingView(&screen);
        RecordingUi ui;
        DbFixture f;
        Dataset& classes = f.q("qClasses");
        classes.open();
        classes.append();
        classes.setValue("CLASSES_DATE", QDate(2025, 4, 2));
        classes.post();
        Dataset& attendees = f.q("qAttendees");
        attendees.open();
        for (const char* name : {"Ada", "Ben"}) {
            attendees.append();
            // Each new attendee is linked to the current class.
            QCOMPARE(attendees.asInt("ATTENDEES_CLASS_ID"), classes.asInt("CLASSES_ID"));
            attendees.setValue("ATTENDEES_FIRST_NAME", name);
            attendees.post();
        }
        QCOMPARE(screen.edits["edAttendeesCount"], QString("2"));
        QCOMPARE(classes.state(), Dataset::Browse);
        QCOMPARE(attendees.state(), Dataset::Browse);
        QCOMPARE(attendees.recordCount(), 2);
        // Both the class row and the table hold 2; the stored value is compared as text.
        QCOMPARE(classes.asInt("CLASSES_NUM_ATTENDEES"), 2);
        const QString stored = "SELECT CLASSES_NUM_ATTENDEES FROM CLASSES WHERE CLASSES_ID = :C";
        QCOMPARE(f.scalar(stored, {{"C", classes.asInt("CLASSES_ID")}}).toString(), QString("2"));
        // A change being typed into the class stays pending: the count is
        // stored without it.
        f.exec("UPDATE CLASSES SET CLASSES_NUM_ATTENDEES = NULL");
        classes.edit();
        classes.setValue("CLASSES_COMMENTS", "Moved");
        attendees.edit();
        attendees.setValue("ATTENDEES_FIRST_NAME", "Bea");
        attendees.post();
        // The count is back in the table after the NULL written above, yet the typed comment is
        // not.
        QCOMPARE(f.scalar(stored, {{"C", classes.asInt("CLASSES_ID")}}).toString(), QString("2"));
        QCOMPARE(classes.asInt("CLASSES_NUM_ATTENDEES"), 2);
        QCOMPARE(classes.state(), Dataset::Edit);
        QCOMPARE(classes.asString("CLASSES_COMMENTS"), QString("Moved"));
        QVERIFY(f.scalar("SELECT CLASSES_COMMENTS FROM CLASSES WHERE CLASSES_ID = :C",
                         {{"C", classes.asInt("CLASSES_ID")}})
                    .isNull());
        // Cancelling drops the pending comment before the screen is unregistered.
        classes.cancel();
        setTrainingView(nullptr);
    }

    // An agency's state and zip captions follow its country. Only 'USA' exactly gives State and
    // Zip Code, while a new row or 'usa' gives Province and Postal Code. A new CPTED list locks
    // its category and item controls until cancel and leaves the new-list button untouched.
    void agencyCaptionsAndListLocks()
    {
        // One object serves as both the contact view and the CPTED lists view.
        struct Screen : ContactView, CptedListsView {
            QHash<QString, QString> labels;
            QHash<QString, bool> enabled;
            void setLabel(const QString& n, const QString& t) override { labels[n] = t; }
            void setControlEnabled(const QString& n, bool on) override { enabled[n] = on; }
        } screen;
        setContactView(&screen);
        setCptedListsView(&screen);
        RecordingUi ui;
        DbFixture f;
        Dataset& agencies = f.q("qGroupNames");
        agencies.open();
        agencies.append();
        QCOMPARE(screen.labels["lblContactAgencyState"], QString("Province"));
        QCOMPARE(screen.labels["lblContactAgencyZip"], QString("Postal Code"));
        agencies.setValue("GROUP_NAME", "Harbour Patrol");
        agencies.setValue("GROUP_COUNTRY", "USA");
        agencies.post();
        QCOMPARE(screen.labels["lblContactAgencyState"], QString("State"));
        QCOMPARE(screen.labels["lblContactAgencyZip"], QString("Zip Code"));
        agencies.setValue("GROUP_COUNTRY", "usa");
        agencies.post();
        QCOMPARE(screen.labels["lblContactAgencyState"], QString("Province"));

        Dataset& lists = f.q("qSimpleCptedGroups");
        lists.open();
        lists.append();
        // Defaulting to true makes an untouched control fail this check.
        QCOMPARE(screen.enabled.value("btnNewSimpleCptedCatg", true), false);
        QCOMPARE(screen.enabled.value("ubNewSimpleCptedItem", true), false);
        QVERIFY(!screen.enabled.contains("btnNewSimpleCptedList"));
        lists.cancel();
        QCOMPARE(screen.enabled.value("btnNewSimpleCptedCatg"), true);
        QCOMPARE(screen.enabled.value("ubNewSimpleCptedItem"), true);
        setContactView(nullptr);
        setCptedListsView(nullptr);
    }
};

WM_TEST_GUILESS_MAIN(TestProgrammeRules)
#include "tst_programme_rules.moc"
