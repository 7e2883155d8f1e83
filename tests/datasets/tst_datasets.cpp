// The shared datasets of DM1 and DM2 against a fresh database: every one opens,
// its master link and key source resolve, its settings name real columns, and
// the people datasets write through the view for one property only.
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "DM1Datasets.h"
#include "DM2.h"
#include "Dataset.h"
#include "Errors.h"
#include "Program.h"
#include "RecordingUi.h"
#include "WmTest.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Parameter values that every parameterised dataset can open with.
QVariant paramValue(const QString& name, const QHash<QString, QVariant>& keys)
{
    // SAID and EAID bound AREA_ID as shown in the split test, so 0 to 9999999 takes in every area
    // id in that range. The name values match rows that seed() inserts ('Beat One', 'Apartments')
    // or that the query reads from the fresh database ('ALL'). ETYPE 3 is the E_TYPE_ID given to
    // the seeded person.
    static const QHash<QString, QVariant> fixed = {
        {QStringLiteral("SAID"), 0},
        {QStringLiteral("EAID"), 9999999},
        {QStringLiteral("STARTINGWITH"), QString()},
        {QStringLiteral("UN"), QStringLiteral("admin")},
        {QStringLiteral("DBUN"), QStringLiteral("admin")},
        {QStringLiteral("ANAME"), QStringLiteral("ALL")},
        {QStringLiteral("BNAME"), QStringLiteral("Beat One")},
        {QStringLiteral("TNAME"), QStringLiteral("Apartments")},
        {QStringLiteral("ETYPE"), 3},
    };
    // Keys of seeded rows win over the fixed values. A name found in neither returns an invalid
    // QVariant, which openWithParams reports as a failure.
    if (keys.contains(name))
        return keys.value(name);
    return fixed.value(name, QVariant());
}

} // namespace

class TestDatasets : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Records the prompts shown and answers them from the scripted answers list.
    RecordingUi ui_;
    TDM1* dm1_ = nullptr;
    TDM2* dm2_ = nullptr;
    QHash<QString, QVariant> keys_; // parameter name -> key of a seeded row

    // Runs a statement on DM1's main connection and returns Dataset::execute's result.
    int exec(const QString& sql, const QVariantMap& p = {})
    {
        return Dataset::execute(*dm1_->dbMain, sql, p);
    }
    // Draws the next value of the named generator, so each call uses up one key.
    int nextKey(const char* gen)
    {
        return int(Dataset::nextGeneratorValue(*dm1_->dbMain, QString::fromLatin1(gen)));
    }

    // DM1 is searched first, so a name in both modules resolves to DM1's dataset. Null is returned
    // when neither module has the name.
    Dataset* ds(const QString& name)
    {
        Dataset* d = dm1_->dataset(name);
        return d ? d : dm2_->dataset(name);
    }

    // Masters are opened first, recursively, so a detail opens against its master's current row. A
    // dataset that is already open is left alone, keeping the parameters it was opened with. QFAIL
    // returns only from this helper; the caller's isOpen check then fails as well.
    void openWithParams(Dataset* d)
    {
        if (d->isOpen())
            return;
        if (Dataset* m = d->master())
            openWithParams(m);
        // Parameter names are upper-cased before the lookup, so the tables above are written in
        // upper case.
        for (const QString& p : d->paramNames()) {
            const QVariant v = paramValue(p.toUpper(), keys_);
            if (!v.isValid())
                QFAIL(qPrintable(QStringLiteral("%1: no test value for parameter %2").arg(d->name(), p)));
            d->setParam(p, v);
        }
        d->open();
    }

    // A property with one of everything that hangs on it, so details have rows.
    void seed()
    {
        // The fresh database already holds the area named ALL, which everything seeded hangs on.
        const int area =
            Dataset::scalar(*dm1_->dbMain, QStringLiteral("SELECT AREA_ID FROM AREA WHERE AREA_NAME = 'ALL'"))
                .toInt();
        // Keys that later rows refer to are drawn from generators before the insert. Rows nobody
        // refers to take GEN_ID inside the statement instead.
        const int beat = nextKey("GEN_BEAT_ID");
        exec(QStringLiteral("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (:B, :A, 'Beat One')"),
             {{"B", beat}, {"A", area}});
        const int type = nextKey("GEN_TYPE_ID");
        exec(QStringLiteral("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (:T, 'Apartments')"),
             {{"T", type}});
        const int status = nextKey("GEN_ACTIVITY_STATUS_ID");
        exec(QStringLiteral("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES "
                            "(:S, 'Active')"),
             {{"S", status}});
        const int prop = nextKey("GEN_PROPERTY_ID");
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, "
                            "ACTIVITY_STATUS_ID) "
                            "VALUES (:P, 'Aspen Court', :A, :B, :T, :S)"),
             {{"P", prop}, {"A", area}, {"B", beat}, {"T", type}, {"S", status}});
        const int addr = nextKey("GEN_PROP_ADDRESS_ID");
        exec(QStringLiteral("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1) VALUES "
                            "(:I, :P, '1 Main St')"),
             {{"I", addr}, {"P", prop}});
        // The address gets two phones with SOURCE_TABLE 1 and 3, both keyed by the address id.
        exec(QStringLiteral(
                 "INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) "
                 "VALUES (GEN_ID(GEN_PHONE_ID, 1), 1, :K, 'Office', '555-0100')"),
             {{"K", addr}});
        exec(QStringLiteral(
                 "INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) "
                 "VALUES (GEN_ID(GEN_PHONE_ID, 1), 3, :K, 'Gate', '1234')"),
             {{"K", addr}});
        const int mgr = nextKey("GEN_ENTITY_ID");
        exec(QStringLiteral("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, FIRST_NAME, "
                            "LAST_OR_COMPANY_NAME, E_TYPE_ID) "
                            "VALUES (:P, :E, 'Ann', 'Lee', 3)"),
             {{"P", prop}, {"E", mgr}});
        // This phone is keyed by the person's ENTITY_ID with SOURCE_TABLE 2.
        exec(QStringLiteral(
                 "INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER) "
                 "VALUES (GEN_ID(GEN_PHONE_ID, 1), 2, :K, 'Cell', '555-0111')"),
             {{"K", mgr}});
        // With the type-3 person above, the property gets one ENTITY_ENH row for each of the types
        // 3, 4 and 5.
        for (int role : {4, 5}) {
            const int other = nextKey("GEN_ENTITY_ID");
            exec(QStringLiteral(
                     "INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, LAST_OR_COMPANY_NAME, E_TYPE_ID) "
                     "VALUES (:P, :E, 'Role Holder', :R)"),
                 {{"P", prop}, {"E", other}, {"R", role}});
        }
        exec(QStringLiteral(
                 "INSERT INTO EVENTS (EVENT_ID, PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS) "
                 "VALUES (GEN_ID(GEN_EVENT_ID, 1), :P, 2025, 1, 3, 1)"),
             {{"P", prop}});
        exec(QStringLiteral("INSERT INTO GEN_NOTES (NOTES_ID, SOURCE_TABLE, SOURCE_KEY, NOTE_TITLE) "
                            "VALUES (GEN_ID(GEN_NOTES_ID, 1), 1, :P, 'First')"),
             {{"P", prop}});
        // Reads a user id from DB_USERS in the fresh database. It is reused as the inspector and
        // as the owner of the access right below.
        const int user =
            Dataset::scalar(*dm1_->dbMain, QStringLiteral("SELECT DB_USER_ID FROM DB_USERS")).toInt();
        const int insp = nextKey("GEN_CPTED_INSPECS_ID");
        exec(QStringLiteral("INSERT INTO CPTED_INSPECS (CPTED_INSPECS_ID, PROPERTY_ID, TITLE, INSPEC_BY_ID) "
                            "VALUES (:I, :P, '2025 Inspection', :U)"),
             {{"I", insp}, {"P", prop}, {"U", user}});
        const int catg = nextKey("GEN_PRIMARY_CATGS_ID");
        exec(QStringLiteral("INSERT INTO PRIMARY_CATGS (PRIMARY_CATGS_ID, CATG_NAME, CATG_DISPL_ORDER) "
                            "VALUES (:C, 'Lighting', 1)"),
             {{"C", catg}});
        exec(QStringLiteral(
                 "INSERT INTO PRIMARY_ITEMS (ITEM, CATG_ID, CATG_DISPL_ORDER) VALUES ('Lamps', :C, 1)"),
             {{"C", catg}});
        const int item = nextKey("GEN_CPTED_ITEMS_ID");
        exec(QStringLiteral("INSERT INTO CPTED_ITEMS (CPTED_ITEMS_ID, INSPECTION_ID, CATEGORY_ID, ITEM) "
                            "VALUES (:I, :N, :C, 'Lamps')"),
             {{"I", item}, {"N", insp}, {"C", catg}});
        exec(QStringLiteral("INSERT INTO A_PHOTO_CPTED (A_PHOTO_CPTED_ITEM_ID) VALUES (:I)"), {{"I", item}});
        exec(QStringLiteral("INSERT INTO CPTED_DOCUMENT_PATHS (INSPECTION_ID, DOCUMENT_SOURCE_TABLE, "
                            "DOCUMENT_SOURCE_KEY, DOCUMENT_PATH) "
                            "VALUES (:I, 1, :I, 'a.pdf')"),
             {{"I", insp}});
        exec(QStringLiteral("INSERT INTO NEW_CPTED_ITEMS (INSPECTION_ID, ITEM) VALUES (:I, 'Old item')"),
             {{"I", insp}});
        const int group = nextKey("GEN_DEFAULT_GROUPS_ID");
        exec(QStringLiteral(
                 "INSERT INTO DEFAULT_GROUPS (DEFAULT_GROUPS_ID, GROUP_NAME) VALUES (:G, 'Standard')"),
             {{"G", group}});
        const int dcatg = nextKey("GEN_DEFAULT_CATGS_ID");
        exec(QStringLiteral(
                 "INSERT INTO DEFAULT_CATGS (DEFAULT_CATGS_ID, CATG_ID, GROUP_ID) VALUES (:D, :C, :G)"),
             {{"D", dcatg}, {"C", catg}, {"G", group}});
        exec(QStringLiteral("INSERT INTO DEFAULT_ITEMS (ITEM, CATG_ID) VALUES ('Lamps', :D)"),
             {{"D", dcatg}});
        exec(QStringLiteral("INSERT INTO NEW_DEFAULT_ITEMS (DEFAULT_GROUP_ID, ITEM) VALUES (:G, 'Lamps')"),
             {{"G", group}});
        const int sgroup = nextKey("GEN_SIMPLE_CPTED_GROUPS_ID");
        exec(QStringLiteral(
                 "INSERT INTO SIMPLE_CPTED_GROUPS (SIMPLE_CPTED_GROUPS_ID, GROUP_NAME) VALUES (:G, 'Short')"),
             {{"G", sgroup}});
        const int scatg = nextKey("GEN_SIMPLE_CPTED_CATGS_ID");
        exec(QStringLiteral("INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, "
                            "CATG_NAME) VALUES (:C, :G, 'Doors')"),
             {{"C", scatg}, {"G", sgroup}});
        exec(QStringLiteral(
                 "INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_CATGS_ID, ITEM) VALUES (:C, 'Locks')"),
             {{"C", scatg}});
        const int agency = nextKey("GEN_GROUP_NAMES_ID");
        exec(QStringLiteral("INSERT INTO GROUP_NAMES (GROUP_ID, GROUP_NAME) VALUES (:G, 'Partner PD')"),
             {{"G", agency}});
        const int contact = nextKey("GEN_CONTACT_ID");
        exec(QStringLiteral("INSERT INTO CONTACT (CONTACT_ID, CONTACT_GROUP_ID, CONTACT_LAST_NAME) VALUES "
                            "(:C, :G, 'Diaz')"),
             {{"C", contact}, {"G", agency}});
        exec(QStringLiteral("INSERT INTO CONTACT_PHONES (CONTACT_PHONE_ID, CONTACT_PHONE_CONTACT_ID, "
                            "CONTACT_PHONE_PHONE_NUMBER) "
                            "VALUES (GEN_ID(GEN_CONTACT_PHONES_ID, 1), :C, '555-0199')"),
             {{"C", contact}});
        const int cls = nextKey("GEN_CLASSES_ID");
        exec(QStringLiteral("INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE) VALUES (:C, "
                            "'admin', '2025-03-01')"),
             {{"C", cls}});
        exec(QStringLiteral(
                 "INSERT INTO ATTENDEES (ATTENDEES_CLASS_ID, ATTENDEES_LAST_NAME) VALUES (:C, 'Ng')"),
             {{"C", cls}});
        exec(QStringLiteral("INSERT INTO ACCESS_RIGHTS (ACCESS_RIGHTS_ID, DB_USER_ID, SCREEN_NAME, "
                            "READ_AND_CHANGE, READ_ONLY, DENY_ACCESS) "
                            "VALUES (GEN_ID(GEN_ACCESS_RIGHTS_ID, 1), :U, 'Property', 'Y', 'N', 'N')"),
             {{"U", user}});

        // Both AID and AREAID carry the area, and both EID and ENTITY_ID carry the person, so
        // either spelling of the parameter opens. PROP is read back by
        // peopleWriteForOnePropertyOnly.
        keys_ = {{QStringLiteral("PROPTYPEID"), type}, {QStringLiteral("AID"), area},
                 {QStringLiteral("AREAID"), area},     {QStringLiteral("SK"), addr},
                 {QStringLiteral("EID"), mgr},         {QStringLiteral("ENTITY_ID"), mgr},
                 {QStringLiteral("PROP"), prop}};
    }

private slots:
    // The program folder is set and the database file created before the modules exist. The main
    // connection is pointed at the file with its login prompt off, and seed() runs last because
    // exec goes through dm1_->dbMain.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        setProgramFolder(dir_.path() + QLatin1Char('/'));
        fb::Location where;
        where.path = dir_.filePath(QStringLiteral("fresh.fdb"));
        schema::createDatabase(where, QStringLiteral("admin"), QStringLiteral("s3cret"));

        // Both modules have this object as parent, yet cleanupTestCase deletes them itself. Qt
        // removes a deleted child from its parent, so there is no second delete.
        dm1_ = new TDM1(this);
        dm2_ = new TDM2(this);
        dm1_->dbMain->location = where;
        dm1_->dbMain->loginPrompt = false;
        seed();
    }

    // The recorder lives as long as the class: each test answers for what it left.
    void cleanup() { ui_.finish(); }
    void cleanupTestCase()
    {
        delete dm2_;
        delete dm1_;
    }

    // Every definition must have a live dataset in its own module. Three names must resolve to
    // members of another name, and any dataset listed as left out must resolve in neither module.
    void everyDefinitionHasItsMember()
    {
        for (const ModuleDatasetDef& m : dm1DatasetDefs())
            QVERIFY2(dm1_->dataset(m.def.name), qPrintable(m.def.name));
        for (const ModuleDatasetDef& m : dm2DatasetDefs())
            QVERIFY2(dm2_->dataset(m.def.name), qPrintable(m.def.name));
        QCOMPARE(dm1_->dataset(QStringLiteral("dsProperty")), dm1_->qProperty);
        QCOMPARE(dm1_->dataset(QStringLiteral("dsInFullNamePersonTitle")), dm1_->qInFullNameInfoPersonTitle);
        QCOMPARE(dm1_->dataset(QStringLiteral("IB_DataSource1")), dm1_->IB_Query2);
        for (const QString& name : dm1LeftOutDatasets() + dm2LeftOutDatasets())
            QVERIFY2(!ds(name), qPrintable(name));
    }

    // One row per definition across both modules, named after the dataset.
    void opensAndLinks_data()
    {
        QTest::addColumn<QString>("name");
        for (const ModuleDatasetDef& m : dm1DatasetDefs() + dm2DatasetDefs())
            QTest::newRow(qPrintable(m.def.name)) << m.def.name;
    }

    // Opens the dataset (and its masters) and checks that every name in its
    // definition is a real column: keys, generator, settings, links.
    void opensAndLinks()
    {
        QFETCH(QString, name);
        // An AppError thrown during the checks becomes a failure prefixed with the dataset's name,
        // instead of ending the run.
        try {
            checkOpensAndLinks(name);
        } catch (const AppError& e) {
            QFAIL(qPrintable(name + QStringLiteral(": ") + e.message()));
        }
    }

private:
    void checkOpensAndLinks(const QString& name)
    {
        Dataset* d = ds(name);
        QVERIFY(d);
        const DatasetDef& def = d->def();
        // A definition with no select cannot be opened here, so it is skipped, not failed.
        if (def.select.isEmpty())
            QSKIP("statement set by its user");

        // A failure to open reports the server message together with the statement text the
        // dataset built.
        try {
            openWithParams(d);
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.message() + QStringLiteral("\n") + d->sqlText()));
        }
        QVERIFY(d->isOpen());

        for (const QString& k : def.keyColumns)
            QVERIFY2(d->hasColumn(k), qPrintable(QStringLiteral("key ") + k));
        // The generator must exist and hand out a positive value. Asking for it advances the
        // generator by one.
        if (!def.generator.isEmpty()) {
            QVERIFY2(d->hasColumn(def.generatorColumn), qPrintable(def.generatorColumn));
            QVERIFY(Dataset::nextGeneratorValue(*dm1_->dbMain, def.generator) > 0);
        }
        for (const ColumnDef& c : def.columns) {
            // Only columns with a setting (required, a true value for booleans, or read-only) are
            // checked against the result columns.
            const bool setting = c.required || !c.boolTrue.isEmpty() || c.readOnly;
            if (setting)
                QVERIFY2(d->hasColumn(c.name), qPrintable(QStringLiteral("column ") + c.name));
        }
        // The table is looked up in Firebird's RDB$RELATIONS system table. The name is upper-cased
        // to match how unquoted names are stored there.
        if (!def.updateTable.isEmpty())
            QVERIFY2(Dataset::scalar(
                         *dm1_->dbMain,
                         QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                         {{QStringLiteral("T"), def.updateTable.toUpper()}})
                             .toInt() == 1,
                     qPrintable(def.updateTable));

        if (!def.master.isEmpty()) {
            Dataset* m = d->master();
            QVERIFY2(m, qPrintable(def.master));
            QVERIFY(m->isOpen());
            QVERIFY2(!m->isEmpty(), "the seeded master has a row");
            // Every row follows the master's current row.
            for (const LinkPair& l : def.masterLinks) {
                // A link column may carry an alias (see linksUseAliases). The detail's result
                // columns are checked under the name bareColumn returns.
                const QString col = dsdef::bareColumn(l.column);
                QVERIFY2(d->hasColumn(col), qPrintable(col));
                QVERIFY2(m->hasColumn(l.otherColumn), qPrintable(l.otherColumn));
                // Every fetched detail row must carry the master's current value in the linked
                // column.
                for (int r = 0; r < d->recordCount(); ++r)
                    QCOMPARE(d->rowValue(r, col), m->value(l.otherColumn));
            }
            // These details have a seeded master but no rows of their own, so an empty result is
            // allowed for them alone.
            static const QStringList unseeded = {
                QStringLiteral("qAPhotoProp"),     QStringLiteral("qAPhotoLarge"),
                QStringLiteral("qAPhotoPerson"),   QStringLiteral("qAPhotoMgr"),
                QStringLiteral("qAPhotoMgmtCo"),   QStringLiteral("qAPhotoOwner"),
                QStringLiteral("qPropertyDoc"),    QStringLiteral("qAuthorizations"),
                QStringLiteral("qNewMgmtCoPhone"), QStringLiteral("IB_Query2"),
                QStringLiteral("qNewOwnerPhone")};
            QVERIFY2(!d->isEmpty() || unseeded.contains(name), "a seeded detail shows its rows");
        }
        // The key source is opened with the same parameter rules. The lookup key must be a column
        // of the dataset, and the source key a column of the source.
        if (!def.keySource.isEmpty()) {
            Dataset* src = d->keySource();
            QVERIFY2(src, qPrintable(def.keySource));
            openWithParams(src);
            QVERIFY2(d->hasColumn(d->lookupKeyColumn()), qPrintable(d->lookupKeyColumn()));
            QVERIFY2(src->hasColumn(d->sourceKeyColumn()), qPrintable(d->sourceKeyColumn()));
        }
        // Only the checked dataset is closed. Its masters stay open, so a later row reuses them
        // with the parameters they were first opened with.
        d->close();
    }

private slots:
    // The expected text is the prompt's lines joined with line breaks. qGroupNames has no prompt
    // lines, so its expected text is empty.
    void deletePrompts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("qProperty")
            << "qProperty"
            << "Are you ABSOLUTELY SURE you want to Delete this ENTIRE Property file?\n\n\n"
               "If so, you will delete the Manager, Management Company, Owner Names,\n"
               "Addresses and Phone Numbers, all your CPTED Inspections,\n"
               "Calls-for-Service Stats, Notes, and Photos, etc.\n\n"
               "( you probably DON'T want to Delete all of this...so press CANCEL)";
        QTest::newRow("qPropAddr") << "qPropAddr"
                                   << "Delete this Property Address (but leave the Property remaining)?\n\n"
                                      "REMINDER:  The Phone Numbers associated with this Address\n"
                                      "(on this screen to the right of this Address)\nwill also be deleted.";
        QTest::newRow("qPropertyDoc")
            << "qPropertyDoc"
            << "Delete this Documents entry?   (The actual Document will still remain on your computer;  "
               "Only this entry/listing here will be deleted)";
        QTest::newRow("qCptedDoc") << "qCptedDoc"
                                   << "Delete this Signs Posted entry?";
        QTest::newRow("qPrimaryCatgs") << "qPrimaryCatgs"
                                       << "Delete this Primary Category?\n\nREMINDER:  The Primary Items "
                                          "shown\nbelow will also be deleted.";
        QTest::newRow("qNewOwner") << "qNewOwner"
                                   << "Are you SURE you want to DELETE this Owner?";
        QTest::newRow("qGroupNames") << "qGroupNames"
                                     << "";
    }

    void deletePrompts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // ds(name) is used without a null check. A missing dataset ends this row rather than
        // failing it cleanly.
        QCOMPARE(ds(name)->def().deletePrompt.join(QLatin1Char('\n')), text);
    }

    // Cancelling the long question of a property delete keeps the property.
    void propertyDeleteCancelled()
    {
        // Closing before setting the parameters makes the new area range take effect on open.
        Dataset* p = dm1_->qProperty;
        p->close();
        p->setParam(QStringLiteral("SAID"), 0);
        p->setParam(QStringLiteral("EAID"), 9999999);
        p->open();
        const int before = p->recordCount();
        QVERIFY(before > 0);
        ui_.clear();
        // The single scripted answer is No. Cancelling must surface as Abort from remove(), after
        // exactly one prompt, the long property question.
        ui_.answers = {Btn::No};
        bool aborted = false;
        try {
            p->remove();
        } catch (const Abort&) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(ui_.prompts.size(), 1);
        QVERIFY(ui_.prompts[0].text.startsWith(QLatin1String("Are you ABSOLUTELY SURE")));
        // Refreshing from the database shows that no row was deleted, not just that the client
        // kept its copy.
        p->refresh();
        QCOMPARE(p->recordCount(), before);
        p->close();
    }

    // A new phone of an address takes the address's key through the master link
    // and its own key from the generator.
    void newDetailRowTakesMasterKey()
    {
        // The property is opened first so the address follows its current row, and the phone
        // follows the address's current row.
        Dataset* p = dm1_->qProperty;
        p->close();
        p->setParam(QStringLiteral("SAID"), 0);
        p->setParam(QStringLiteral("EAID"), 9999999);
        p->open();
        Dataset* addr = dm1_->qPropAddr;
        Dataset* phone = dm1_->qPropPhone;
        addr->open();
        phone->open();
        const int before = phone->recordCount();
        phone->append();
        phone->setValue(QStringLiteral("SOURCE_TABLE"), 1);
        phone->setValue(QStringLiteral("PHONE_NUMBER"), QStringLiteral("555-0123"));
        // On post, SOURCE_KEY comes from the address through the master link and PHONE_ID from the
        // generator. SOURCE_TABLE and the number are the only values set here.
        phone->post();
        QCOMPARE(phone->value(QStringLiteral("SOURCE_KEY")), addr->value(QStringLiteral("PROP_ADDRESS_ID")));
        QVERIFY(phone->asInt(QStringLiteral("PHONE_ID")) > 0);
        // Refreshing counts the rows again from the database. locate puts the new phone back as
        // the current row before it is removed.
        phone->refresh();
        QCOMPARE(phone->recordCount(), before + 1);
        QVERIFY(phone->locate(QStringLiteral("PHONE_NUMBER"), QStringLiteral("555-0123")));
        // The delete prompt is answered Yes. The count drops back without a refresh.
        ui_.answers = {Btn::Yes};
        phone->remove();
        QCOMPARE(phone->recordCount(), before);
        p->close();
    }

    // The same person managing two properties: deleting them from one leaves the
    // other; changing the role updates only this property's link.
    void peopleWriteForOnePropertyOnly()
    {
        const int area = keys_.value(QStringLiteral("AID")).toInt();
        const int first = keys_.value(QStringLiteral("PROP")).toInt();
        const int second = nextKey("GEN_PROPERTY_ID");
        // The second property copies the first one's area, beat, type and status. It therefore
        // lies in the same area and shows in the list opened below.
        exec(QStringLiteral("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, "
                            "ACTIVITY_STATUS_ID) "
                            "SELECT :N, 'Birch Place', AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID FROM "
                            "PROPERTY WHERE PROPERTY_ID = :P"),
             {{"N", second}, {"P", first}});
        const int person = keys_.value(QStringLiteral("EID")).toInt();
        // The same person is added to the second property through ENTITY_ENH. The two counts of 1
        // below show that each insert made its own E_LINK row.
        exec(QStringLiteral("INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, FIRST_NAME, "
                            "LAST_OR_COMPANY_NAME, E_TYPE_ID) "
                            "VALUES (:P, :E, 'Ann', 'Lee', 3)"),
             {{"P", second}, {"E", person}});
        // Counts the E_LINK rows tying the person to one property with one role.
        auto links = [&](int prop, int role) {
            return Dataset::scalar(*dm1_->dbMain,
                                   QStringLiteral("SELECT COUNT(*) FROM E_LINK WHERE PROPERTY_ID = :P AND "
                                                  "ENTITY_ID = :E AND E_TYPE_ID = :R"),
                                   {{"P", prop}, {"E", person}, {"R", role}})
                .toInt();
        };
        QCOMPARE(links(first, 3), 1);
        QCOMPARE(links(second, 3), 1);

        Dataset* p = dm1_->qProperty;
        p->close();
        // With SAID and EAID both equal to the seeded area, the property list holds exactly that
        // area's properties, which includes both of these.
        p->setParam(QStringLiteral("SAID"), area);
        p->setParam(QStringLiteral("EAID"), area);
        p->open();

        // Role change through the all-names list: only this property's link moves.
        QVERIFY(p->locate(QStringLiteral("PROPERTY_ID"), first));
        Dataset* e = dm1_->qEntity;
        e->open();
        QVERIFY(e->locate(QStringLiteral("ENTITY_ID"), person));
        // Changing the role from 3 to 5 through qEntity must move only the first property's link.
        // Setting it back to 3 restores the starting state for the delete below.
        e->setValue(QStringLiteral("E_TYPE_ID"), 5);
        e->post();
        QCOMPARE(links(first, 5), 1);
        QCOMPARE(links(first, 3), 0);
        QCOMPARE(links(second, 3), 1);
        e->setValue(QStringLiteral("E_TYPE_ID"), 3);
        e->post();

        // Delete on the second property's manager list.
        QVERIFY(p->locate(QStringLiteral("PROPERTY_ID"), second));
        // qNewMgr follows the property now current, the second one. Deleting the person there
        // removes only that property's type-3 link.
        Dataset* mgr = dm1_->qNewMgr;
        mgr->open();
        QVERIFY(mgr->locate(QStringLiteral("ENTITY_ID"), person));
        ui_.answers = {Btn::Yes};
        mgr->remove();
        QCOMPARE(links(second, 3), 0);
        QCOMPARE(links(first, 3), 1);
        p->close();
    }
};

WM_TEST_MAIN(TestDatasets)
#include "tst_datasets.moc"
