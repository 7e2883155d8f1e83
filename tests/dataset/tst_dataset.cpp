/*
 * Qt Test cases for Dataset, run against the schema in DatasetFixture. They cover rule event
 * order, automatic edit and post on leaving a row, client-side required checks, server errors,
 * master-detail and lookup links, re-entrant handlers, ControlsGuard, search mode, ordering and
 * parameters, and free-form queries. Each slot builds a fresh fixture, so every case starts from
 * the seeded rows with both sequences about to hand out 101. Datasets are mostly created through
 * f.reg and checked against direct reads through f.scalar. RecordingUi is used to supply answers
 * to confirmations and to record the prompts shown.
 */
#include "DatasetFixture.h"
#include "Errors.h"
#include "RecordingUi.h"
#include "WmTest.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Binds every rule event of a dataset to a recorder.
void record(Dataset* ds, QStringList* log, const QString& prefix = {})
{
    // Each handler is added with += and captures log and its prefixed name by value. The recorder
    // keeps appending for as long as the dataset fires, so log must outlive those events.
    auto add = [&](DatasetEvent& ev, const char* name) {
        const QString n = prefix + QLatin1String(name);
        ev += [log, n](Dataset&) { log->append(n); };
    };
    add(ds->beforeInsert, "BeforeInsert");
    add(ds->onNewRecord, "OnNewRecord");
    add(ds->afterInsert, "AfterInsert");
    add(ds->beforeEdit, "BeforeEdit");
    add(ds->afterEdit, "AfterEdit");
    add(ds->beforePost, "BeforePost");
    add(ds->afterPost, "AfterPost");
    add(ds->beforeCancel, "BeforeCancel");
    add(ds->afterCancel, "AfterCancel");
    add(ds->beforeDelete, "BeforeDelete");
    add(ds->afterDelete, "AfterDelete");
    add(ds->beforeScroll, "BeforeScroll");
    add(ds->afterScroll, "AfterScroll");
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void eventOrder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        // An insert ends with AfterScroll as the cursor lands on the new row, without a
        // BeforeScroll before it.
        QTest::newRow("insert") << "insert"
                                << QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll"};
        QTest::newRow("insert+post") << "insert,post"
                                     << QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll",
                                                    "BeforePost", "AfterPost"};
        QTest::newRow("insert+cancel") << "insert,cancel"
                                       << QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll",
                                                      "BeforeCancel", "AfterCancel"};
        QTest::newRow("edit+post") << "edit,post" << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"};
        QTest::newRow("delete") << "delete" << QStringList{"BeforeDelete", "AfterDelete", "AfterScroll"};
        QTest::newRow("next") << "next" << QStringList{"BeforeScroll", "AfterScroll"};
        // Leaving an edited row posts it first, so the post events come before the scroll events.
        QTest::newRow("post on move") << "edit,next"
                                      << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost",
                                                     "BeforeScroll", "AfterScroll"};
        // Locating the row that is already current fires no events at all.
        QTest::newRow("locate same row") << "locate-same" << QStringList{};
        QTest::newRow("refresh") << "refresh" << QStringList{"AfterScroll"};
    }
    void eventOrder()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        DatasetFixture f;
        RecordingUi ui;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        QStringList log;
        record(m, &log);
        for (const QString& step : action.split(QLatin1Char(','))) {
            if (step == QLatin1String("insert")) {
                m->insert();
                // NAME is required, so the new row gets a name that a later post in the same row
                // can accept.
                m->setValue(QStringLiteral("NAME"), QStringLiteral("New"));
            } else if (step == QLatin1String("edit")) {
                // Writing a value while in Browse enters Edit by itself, which is what fires
                // BeforeEdit and AfterEdit.
                m->setValue(QStringLiteral("NAME"), QStringLiteral("Changed"));
            } else if (step == QLatin1String("post")) {
                m->post();
            } else if (step == QLatin1String("cancel")) {
                m->cancel();
            } else if (step == QLatin1String("delete")) {
                m->last();
                // The log is cleared after moving to the last row, so the scroll events of that
                // move are not counted in the expected list.
                log.clear();
                ui.answers = {Btn::Yes}; // the confirmation
                m->remove();
            } else if (step == QLatin1String("next")) {
                m->next();
            } else if (step == QLatin1String("locate-same")) {
                // The lowercase column name still finds M_ID, and row 1 is already current, so
                // nothing moves.
                QVERIFY(m->locate(QStringLiteral("m_id"), 1));
            } else if (step == QLatin1String("refresh")) {
                m->refresh();
            }
        }
        QCOMPARE(log, expected);
    }

    void insertFillsGeneratorAndTriggerValuesShowAfterPost()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        QVariant seenInNewRecord;
        m->onNewRecord = [&](Dataset& ds) {
            seenInNewRecord = ds.value(QStringLiteral("M_ID"));
            ds.setValue(QStringLiteral("CODE"), 7);
        };
        m->insert();
        // The generator has already filled M_ID when OnNewRecord runs: 101 is the first value
        // drawn after the restart at 100.
        QCOMPARE(seenInNewRecord.toInt(), 101);
        QVERIFY(!m->modified()); // defaults of a new row are not a change
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Delta"));
        QVERIFY(m->modified());
        m->post();
        QCOMPARE(m->state(), Dataset::Browse);
        // STAMP was written by the server trigger, so it shows only because the row is read back
        // after the post.
        QCOMPARE(m->asString(QStringLiteral("STAMP")), QStringLiteral("by trigger 101"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 101")).toInt(), 7);
        QCOMPARE(m->recordCount(), 4);
    }

    void autoEditAndPostOnMove()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        QCOMPARE(m->state(), Dataset::Browse);
        m->setValue(QStringLiteral("name"), QStringLiteral("Alpha 2"));
        QCOMPARE(m->state(), Dataset::Edit);
        // oldValue keeps the value the row had when loaded, before the edit.
        QCOMPARE(m->oldValue(QStringLiteral("NAME")).toString(), QStringLiteral("Alpha"));
        // Moving on posts the edit, and the query on M_ID = 1 confirms it reached the database.
        m->next();
        QCOMPARE(m->state(), Dataset::Browse);
        QCOMPARE(m->recNo(), 2);
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE M_ID = 1")).toString(), QStringLiteral("Alpha 2"));
        // An untouched new row is dropped on leaving, nothing is sent.
        m->insert();
        // insert adds a row to the buffer: 3 + 1 = 4 before leaving it.
        QCOMPARE(m->recordCount(), 4);
        m->next();
        QCOMPARE(m->recordCount(), 3);
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 3);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);
        // Editing an empty result inserts.
        Dataset* e = f.reg.create(DatasetFixture::masterDef());
        // M_ID = -1 matches no seeded row, so this second master dataset opens empty.
        e->setWhere(QStringLiteral("M_ID = -1"));
        e->setObjectName(QStringLiteral("empty"));
        e->open();
        QVERIFY(e->isEmpty());
        e->setValue(QStringLiteral("NAME"), QStringLiteral("Fresh"));
        QCOMPARE(e->state(), Dataset::Insert);
    }

    void navigationFlags()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        QVERIFY(m->bof());
        QVERIFY(!m->eof());
        QStringList names;
        for (m->first(); !m->eof(); m->next())
            names << m->asString(QStringLiteral("NAME"));
        QCOMPARE(names, (QStringList{"Alpha", "Bravo", "O'Brien"}));
        QCOMPARE(m->recNo(), 3);
        m->prior();
        m->prior();
        QVERIFY(!m->bof());
        m->prior();
        QVERIFY(m->bof());
        QCOMPARE(m->recNo(), 1);
        QVERIFY(m->locate(QStringLiteral("NAME"), QStringLiteral("bra"), true, true));
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 2);
        QVERIFY(!m->locate(QStringLiteral("NAME"), QStringLiteral("zulu")));
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 2);
        QVERIFY(m->asBool(QStringLiteral("FLAG")) == false);
        m->first();
        QVERIFY(m->asBool(QStringLiteral("FLAG")));
    }

    // Whatever reads the rows again posts the row being edited first, as leaving
    // it does; a refused post throws before anything changes, and the dataset
    // stays open on the row with what was typed.
    void rereadsPostTheEditFirst_data()
    {
        QTest::addColumn<QString>("reread");
        for (const char* r : {"close", "reopen", "setSql", "setWhere", "refresh", "setFilter", "setOrder",
                              "master closed"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    // Eight re-reads, each tried first with a refused post and then with an accepted one. The
    // master is the edited dataset in every case but 'master closed', where the detail is edited
    // and closing its master is what forces the re-read.
    void rereadsPostTheEditFirst()
    {
        QFETCH(QString, reread);
        DatasetFixture f;
        const DatasetDef def = DatasetFixture::masterDef();
        DatasetDef detail = DatasetFixture::detail1Def();
        ColumnDef txt;
        txt.name = QStringLiteral("TXT");
        txt.required = true;
        // Making TXT required lets the detail refuse its post too, just as NAME does for the
        // master.
        detail.columns = {txt};
        Dataset* m = f.reg.create(def);
        Dataset* d1 = f.reg.create(detail);
        m->open();
        d1->open();
        Dataset* edited = reread == QLatin1String("master closed") ? d1 : m;
        const QString column = edited == m ? QStringLiteral("NAME") : QStringLiteral("TXT");
        const QString table = edited == m ? QStringLiteral("MASTER") : QStringLiteral("DETAIL1");
        const QString key = edited == m ? QStringLiteral("M_ID") : QStringLiteral("D_ID");
        const int id = edited->asInt(key);
        const auto run = [&] {
            if (reread == QLatin1String("close") || reread == QLatin1String("master closed"))
                m->close();
            else if (reread == QLatin1String("reopen"))
                m->reopen();
            else if (reread == QLatin1String("setSql"))
                m->setSql(def.select, QStringLiteral("M_ID > 0"));
            else if (reread == QLatin1String("setWhere"))
                m->setWhere(QStringLiteral("M_ID > 0"));
            else if (reread == QLatin1String("refresh"))
                m->refresh();
            else if (reread == QLatin1String("setFilter"))
                m->setFilterText(QStringLiteral("NAME"), QStringLiteral("B"));
            else
                m->setOrder(1, true);
        };
        // For the master on row 1, this reads SELECT NAME FROM MASTER WHERE M_ID = 1.
        const QString stored =
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(column, table, key).arg(id);

        // Refused (the column is required): nothing re-read, the typing stays.
        edited->setValue(column, QString());
        QVERIFY_THROWS_EXCEPTION(AppError, run());
        QVERIFY(m->isOpen() && d1->isOpen());
        QCOMPARE(edited->state(), Dataset::Edit);
        QCOMPARE(edited->asInt(key), id);
        QCOMPARE(edited->asString(column), QString());
        // No filter and order index 0 show that neither setFilterText nor setOrder took effect
        // before the throw.
        QVERIFY(!m->isFiltered());
        QCOMPARE(m->currentOrder(), 0);
        // The stored value is still the original, non-empty one.
        QVERIFY(!f.scalar(stored).toString().isEmpty());

        // Accepted: posted, then re-read.
        edited->setValue(column, QStringLiteral("Typed"));
        run();
        QCOMPARE(f.scalar(stored).toString(), QStringLiteral("Typed"));
        // After the accepted re-read the row is no longer being edited.
        QVERIFY(!edited->isEditing());
        // Cancel still means cancel.
        if (!m->isOpen())
            m->open();
        if (!d1->isOpen())
            d1->open();
        // The cancel check needs a current row, so it is skipped when the re-read leaves the
        // dataset without rows.
        if (!edited->isEmpty()) {
            edited->setValue(column, QStringLiteral("Dropped"));
            edited->cancel();
            // Closing after the cancel must not post 'Dropped', which the count of zero below
            // confirms.
            m->close();
            QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Dropped'").arg(table, column)).toInt(),
                     0);
        }
    }

    void requiredColumnRefusedOnClient()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        QStringList log;
        record(m, &log);
        m->insert();
        m->setValue(QStringLiteral("CODE"), 5);
        // Cleared so the log holds only what post itself fires.
        log.clear();
        try {
            m->post();
            QFAIL("post should be refused");
        } catch (const AppError& e) {
            // Named by its caption, as the screen shows it.
            QCOMPARE(e.message(), QStringLiteral("Field 'Name' must have a value"));
        }
        QVERIFY(log.isEmpty()); // BeforePost did not run
        QCOMPARE(m->state(), Dataset::Insert);
        QCOMPARE(m->asInt(QStringLiteral("CODE")), 5);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);
        m->setValue(QStringLiteral("NAME"), QString()); // empty text counts as empty
        QVERIFY_THROWS_EXCEPTION(AppError, m->post());
    }

    void serverErrorsKeepTheRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sqlCode");
        QTest::newRow("unique") << "unique" << -803;
        QTest::newRow("foreign key on delete") << "fk" << -530;
    }
    void serverErrorsKeepTheRow()
    {
        QFETCH(QString, kind);
        QFETCH(int, sqlCode);
        DatasetFixture f;
        RecordingUi ui;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        try {
            if (kind == QLatin1String("unique")) {
                m->last();
                // Giving the last row (M_ID 3) the key 1 collides with master 1, and the server
                // refuses it with -803.
                m->setValue(QStringLiteral("M_ID"), 1);
                m->setValue(QStringLiteral("NAME"), QStringLiteral("Dup"));
                m->post();
            } else {
                ui.answers = {Btn::Yes}; // the confirmation
                m->remove();             // row 1 has details
            }
            QFAIL("expected a server error");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlCode(), sqlCode);
            if (kind == QLatin1String("fk"))
                QCOMPARE(e.gdsCode(), 335544466L); // what the property types screen recognises
        }
        if (kind == QLatin1String("unique")) {
            // The refused row stays in Edit with what was typed. Setting the key back to 3 lets
            // the same buffered row post.
            QCOMPARE(m->state(), Dataset::Edit);
            QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Dup"));
            m->setValue(QStringLiteral("M_ID"), 3);
            m->post(); // the same row posts once the fault is mended
            QCOMPARE(f.scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE M_ID = 3")).toString(), QStringLiteral("Dup"));
        } else {
            // The refused delete leaves all three rows and keeps the cursor on master 1.
            QCOMPARE(m->recordCount(), 3);
            QCOMPARE(m->asInt(QStringLiteral("M_ID")), 1);
        }
    }

    // A computed column from a sub-select shows its new value after a post: the
    // sub-select's WHERE is not the statement's own.
    void computedColumnReadBackAfterPost()
    {
        DatasetFixture f;
        DatasetDef def = DatasetFixture::masterDef();
        def.select = QStringLiteral("SELECT M.M_ID, M.NAME, M.L_ID, M.STAMP, "
                                    "(SELECT L.L_NAME FROM LOOKUP L WHERE L.L_ID = M.L_ID) AS LOOKUP_NAME "
                                    "FROM MASTER M");
        def.orderBy = QStringLiteral("M.M_ID");
        def.orderings.clear();
        Dataset* m = f.reg.create(def);
        m->open();
        QCOMPARE(m->asString(QStringLiteral("LOOKUP_NAME")), QStringLiteral("One"));
        m->setValue(QStringLiteral("L_ID"), 2);
        m->post();
        // L_ID 2 can turn LOOKUP_NAME into 'Two' only through the sub-select, so the row was read
        // back after the post.
        QCOMPARE(m->asString(QStringLiteral("LOOKUP_NAME")), QStringLiteral("Two"));
        m->insert();
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Golf"));
        m->setValue(QStringLiteral("L_ID"), 3);
        m->post();
        QCOMPARE(m->asString(QStringLiteral("LOOKUP_NAME")), QStringLiteral("Three"));
        // The new row got key 101 and the trigger's stamp in that same read-back.
        QCOMPARE(m->asString(QStringLiteral("STAMP")), QStringLiteral("by trigger 101"));
    }

    // A key closed to typing still goes to the server on insert, and an update
    // that finds its row gone says so instead of passing for saved.
    void readOnlyKeyAndVanishedRow()
    {
        DatasetFixture f;
        DatasetDef def = DatasetFixture::masterDef();
        ColumnDef key;
        key.name = QStringLiteral("M_ID");
        // M_ID cannot be typed, yet the generator's value 101 is still sent with the insert, as
        // the query below checks.
        key.readOnly = true;
        def.columns << key;
        Dataset* m = f.reg.create(def);
        m->open();
        m->append();
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Hotel"));
        m->post();
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE M_ID = 101")).toString(), QStringLiteral("Hotel"));
        // The row is deleted through the same connection but outside the dataset, which still
        // holds it in its buffer.
        Dataset::execute(f.conn, QStringLiteral("DELETE FROM MASTER WHERE M_ID = 101"));
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Hotel 2"));
        // The update matches no row, so post throws AppError rather than passing. The typed name
        // stays, with the row still in Edit.
        QVERIFY_THROWS_EXCEPTION(AppError, m->post());
        QCOMPARE(m->state(), Dataset::Edit);
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Hotel 2"));
        m->cancel();
    }

    void updateSendsOnlyChangedColumns()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        // Written meanwhile by a direct statement; the dataset still holds 10.
        Dataset::execute(f.conn, QStringLiteral("UPDATE MASTER SET CODE = :C WHERE M_ID = :ID"),
                         {{QStringLiteral("C"), 99}, {QStringLiteral("ID"), 1}});
        QCOMPARE(m->asInt(QStringLiteral("CODE")), 10);
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Alpha 3"));
        m->post();
        // CODE still reads 99, so the update sent only NAME and not the stale 10.
        QCOMPARE(f.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 1")).toInt(), 99);
        QCOMPARE(m->asInt(QStringLiteral("CODE")), 99); // read back after the post
    }

    void readsAreNeverStale()
    {
        DatasetFixture f;
        Dataset* a = f.reg.create(DatasetFixture::masterDef());
        DatasetDef bd = DatasetFixture::masterDef();
        // A second dataset over the same table gets its own name, and its dataSource is cleared so
        // only a carries 'dsMaster'.
        bd.name = QStringLiteral("qMaster2");
        bd.dataSource.clear();
        Dataset* b = f.reg.create(bd);
        a->open();
        b->open();
        a->insert();
        a->setValue(QStringLiteral("NAME"), QStringLiteral("From A"));
        a->post();
        Dataset::execute(f.conn, QStringLiteral("INSERT INTO MASTER (M_ID, NAME) VALUES (500, 'Direct')"));
        // Written through TestDb's own attachment rather than through conn.
        f.db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME) VALUES (501, 'Other attachment')"));
        // Nothing has re-read b yet, so it still shows the 3 rows it opened with.
        QCOMPARE(b->recordCount(), 3);
        b->refresh();
        // 3 seeded rows + 101 from a + 500 + 501 = 6 rows.
        QCOMPARE(b->recordCount(), 6);
        a->refresh();
        QCOMPARE(a->recordCount(), 6);
        for (int i = 0; i < 3; ++i) { // re-executed prepared statements see new rows
            f.db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME) VALUES (%1, 'x')").arg(600 + i));
            b->refresh();
            // Each pass adds one row, so the counts run 7, 8, then 9.
            QCOMPARE(b->recordCount(), 7 + i);
        }
    }

    void explicitStatementsOnView()
    {
        DatasetFixture f;
        Dataset* v = f.reg.create(DatasetFixture::viewDef());
        v->open();
        v->append();
        v->setValue(QStringLiteral("M_ID"), 50);
        v->setValue(QStringLiteral("NAME"), QStringLiteral("Via view"));
        // The post runs the INSERT given as insertSql, and the query below finds the row in
        // MASTER.
        v->post();
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE M_ID = 50")).toString(), QStringLiteral("Via view"));
        // Changing the key goes through :OLD.M_ID
        v->setValue(QStringLiteral("NAME"), QStringLiteral("Renamed"));
        v->setValue(QStringLiteral("CODE"), 5);
        v->post();
        QCOMPARE(f.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 50")).toInt(), 5);
        // viewDef sets no deletePrompt, so remove deletes at once through deleteSql.
        v->remove();
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE M_ID = 50")).toInt(), 0);
    }

    void deletePrompt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("yes") << int(Btn::Yes) << 2;
        QTest::newRow("no") << int(Btn::No) << 3;
    }
    void deletePrompt()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        DatasetFixture f;
        RecordingUi ui;
        // The one answer given to the delete confirmation.
        ui.answers = {answer};
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        m->last();
        bool aborted = false;
        try {
            m->remove();
        } catch (const Abort&) {
            aborted = true;
        }
        QCOMPARE(aborted, answer == Btn::No);
        QCOMPARE(ui.prompts.size(), 1);
        // The empty middle part of deletePrompt adds no line of its own between the two texts.
        QCOMPARE(ui.prompts[0].text, QStringLiteral("Delete this master?\n\nReally?"));
        QCOMPARE(ui.prompts[0].caption, appTitle());
        QCOMPARE(ui.prompts[0].buttons, int(Btn::Yes | Btn::No));
        QCOMPARE(m->recordCount(), left);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), left);
        // Without a prompt nothing is asked.
        Dataset* d2 = f.reg.create(DatasetFixture::detail2Def());
        // Master 1 is current again, and its single DETAIL2 row is the one removed below.
        m->first();
        d2->open();
        QCOMPARE(d2->recordCount(), 1);
        d2->remove();
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(d2->recordCount(), 0);
    }

    void masterDetailFollowsAndKeyWins()
    {
        DatasetFixture f;
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def()); // created and opened before its master
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        // Opened before its master, the detail is open but shows no rows.
        d1->open();
        QVERIFY(d1->isOpen());
        QCOMPARE(d1->recordCount(), 0);
        m->open();
        // Opening the master fills the detail with master 1's three rows. next then goes to master
        // 2 (one row, 'b1') and then master 3 (none).
        QCOMPARE(d1->recordCount(), 3);
        m->next();
        QCOMPARE(d1->recordCount(), 1);
        QCOMPARE(d1->asString(QStringLiteral("TXT")), QStringLiteral("b1"));
        m->next();
        QCOMPARE(d1->recordCount(), 0);
        // A new master row shows no detail rows until it is posted.
        m->insert();
        QCOMPARE(d1->recordCount(), 0);
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Echo"));
        m->post();
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 101);
        // The master's key wins over what the new-row handler wrote.
        d1->onNewRecord = [](Dataset& ds) { ds.setValue(QStringLiteral("M_ID"), 2); };
        d1->insert();
        // 101 comes from the master link, which is written after the handler set 2.
        QCOMPARE(d1->asInt(QStringLiteral("M_ID")), 101);
        d1->setValue(QStringLiteral("TXT"), QStringLiteral("e1"));
        d1->post();
        QCOMPARE(f.scalar(QStringLiteral("SELECT M_ID FROM DETAIL1 WHERE TXT = 'e1'")).toInt(), 101);
        // Closing the master empties the detail.
        m->close();
        QVERIFY(d1->isOpen());
        QCOMPARE(d1->recordCount(), 0);
    }

    void detailsResyncBeforeMasterAfterScroll()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        Dataset* d2 = f.reg.create(DatasetFixture::detail2Def());
        QList<QPair<int, int>> seen;
        // Records the detail counts while the master's AfterScroll runs, showing the details have
        // already moved by then.
        m->afterScroll = [&](Dataset&) { seen << qMakePair(d1->recordCount(), d2->recordCount()); };
        m->open();
        d1->open();
        d2->open();
        seen.clear();
        m->next();
        m->next();
        m->first();
        m->refresh();
        // Rows 2, 3 and 1 give (1,1), (0,0) and (3,1). The refresh stays on row 1 and gives (3,1)
        // again.
        QCOMPARE(seen, (QList<QPair<int, int>>{{1, 1}, {0, 0}, {3, 1}, {3, 1}}));
        // DETAIL2 is back on master 1's note after the moves.
        QCOMPARE(d2->asString(QStringLiteral("NOTE")), QStringLiteral("note one"));
    }

    void detailEditKeptAcrossMasterRefresh()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        m->open();
        d1->open();
        // Moves to D_ID 2, the second of master 1's details.
        d1->next();
        d1->setValue(QStringLiteral("TXT"), QStringLiteral("pending"));
        // The refresh keeps master 1 current, so the detail keeps its unposted edit and its
        // position.
        m->refresh();
        QCOMPARE(d1->state(), Dataset::Edit);
        QCOMPARE(d1->asString(QStringLiteral("TXT")), QStringLiteral("pending"));
        QCOMPARE(d1->recNo(), 2);
        // Moving the master posts the detail rather than dropping it.
        m->next();
        QCOMPARE(d1->state(), Dataset::Browse);
        QCOMPARE(f.scalar(QStringLiteral("SELECT TXT FROM DETAIL1 WHERE D_ID = 2")).toString(), QStringLiteral("pending"));
        // After the detail's edit was posted, master 2 shows its one detail row.
        QCOMPARE(d1->recordCount(), 1);
    }

    void lookupLinkBothWays()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* l = f.reg.create(DatasetFixture::lookupDef());
        m->open();
        l->open();
        // The lookup follows the master's L_ID: 1 on row 1, then 2 on row 2.
        QCOMPARE(l->asString(QStringLiteral("L_NAME")), QStringLiteral("One"));
        m->next();
        QCOMPARE(l->asString(QStringLiteral("L_NAME")), QStringLiteral("Two"));
        // Writing the key column moves the lookup.
        m->setValue(QStringLiteral("L_ID"), 3);
        QCOMPARE(l->asString(QStringLiteral("L_NAME")), QStringLiteral("Three"));
        m->cancel();
        // Cancelling restores L_ID 2, and the lookup moves back with it.
        QCOMPARE(l->asString(QStringLiteral("L_NAME")), QStringLiteral("Two"));
        // A choice in the lookup writes key and description into the source row.
        const int one = l->findRow(QStringLiteral("L_ID"), 1);
        // The choice puts the master row into Edit and writes L_ID and L_NAME as named by
        // lookupDef's links and description.
        l->chooseLookupRow(one);
        QCOMPARE(m->state(), Dataset::Edit);
        QCOMPARE(m->asInt(QStringLiteral("L_ID")), 1);
        QCOMPARE(m->asString(QStringLiteral("L_NAME")), QStringLiteral("One"));
        m->post();
        QCOMPARE(f.scalar(QStringLiteral("SELECT L_ID FROM MASTER WHERE M_ID = 2")).toInt(), 1);
        QCOMPARE(l->lookupKeyColumn(), QStringLiteral("L_ID"));
        QCOMPARE(l->sourceDescriptionColumn(), QStringLiteral("L_NAME"));
    }

    void reentrantHandlers()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        m->open();
        d1->open();
        // The detail's after-post refreshes its master and locates it again,
        // and posts the master's pending change first on insert.
        d1->beforeInsert = [m](Dataset&) { m->checkBrowseMode(); };
        d1->afterPost = [m](Dataset& ds) {
            const int key = ds.asInt(QStringLiteral("M_ID"));
            // While the guard lives, the master's controls are disabled, so the refresh and locate
            // inside this handler defer the detail resync until the guard ends.
            Dataset::ControlsGuard guard(m);
            Dataset::execute(*m->connection(), QStringLiteral("UPDATE MASTER SET CODE = CODE + 1 WHERE M_ID = :K"),
                             {{QStringLiteral("K"), key}});
            m->refresh();
            m->locate(QStringLiteral("M_ID"), key);
        };
        m->next();
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Bravo 2"));
        d1->insert();
        // checkBrowseMode in beforeInsert posted the master's 'Bravo 2' before the detail row was
        // added.
        QCOMPARE(m->state(), Dataset::Browse);
        d1->setValue(QStringLiteral("TXT"), QStringLiteral("b2"));
        d1->post();
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 2);
        // Bravo's CODE 20 plus the handler's increment gives 21. The locate brought the master
        // back to key 2 after its refresh.
        QCOMPARE(m->asInt(QStringLiteral("CODE")), 21);
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Bravo 2"));
        // 'b1' plus the new 'b2' makes two detail rows.
        QCOMPARE(d1->recordCount(), 2);
        // A handler's error propagates, a silent abort too.
        d1->beforePost = [](Dataset&) { throw Abort(); };
        d1->setValue(QStringLiteral("TXT"), QStringLiteral("nope"));
        QVERIFY_THROWS_EXCEPTION(Abort, d1->post());
        // The abort leaves the detail in Edit, so the cancel below drops 'nope'.
        QCOMPARE(d1->state(), Dataset::Edit);
        d1->cancel();
    }

    void disableControlsDefersDetailsAndSignals()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        m->open();
        d1->open();
        QSignalSpy reset(m, &Dataset::dataReset);
        QSignalSpy moved(m, &Dataset::currentRowChanged);
        {
            // Guards nest: ending the inner one leaves controls disabled until the outer one ends.
            Dataset::ControlsGuard outer(m);
            {
                Dataset::ControlsGuard inner(m);
                m->next();
            }
            QVERIFY(m->controlsDisabled());
            m->next();
            QCOMPARE(d1->recordCount(), 3); // still the first master row's details
            QCOMPARE(moved.count(), 0);
        }
        QVERIFY(!m->controlsDisabled());
        // On release the detail catches up to master 3, which has no rows, and a single dataReset
        // stands for both moves.
        QCOMPARE(d1->recordCount(), 0);
        QCOMPARE(reset.count(), 1);
        // A master row inserted and posted while disabled: its details follow at the end.
        m->first();
        m->insert(); // the details show nothing for the unposted row
        // The unposted master row has no key yet, so its details are empty.
        QCOMPARE(d1->recordCount(), 0);
        {
            Dataset::ControlsGuard guard(m);
            m->setValue(QStringLiteral("NAME"), QStringLiteral("Foxtrot"));
            m->post();
            Dataset::execute(f.conn, QStringLiteral("INSERT INTO DETAIL1 (D_ID, M_ID, TXT) VALUES (50, :M, 'f1')"),
                             {{QStringLiteral("M"), m->asInt(QStringLiteral("M_ID"))}});
            // The new key's detail row exists in the database but is not read while the guard
            // lives.
            QCOMPARE(d1->recordCount(), 0);
        }
        QCOMPARE(d1->recordCount(), 1);
        QCOMPARE(d1->asString(QStringLiteral("TXT")), QStringLiteral("f1"));
        // A refresh while disabled re-reads the details at the end, on the same key too.
        {
            Dataset::ControlsGuard guard(m);
            Dataset::execute(f.conn, QStringLiteral("INSERT INTO DETAIL1 (D_ID, M_ID, TXT) VALUES (51, :M, 'f2')"),
                             {{QStringLiteral("M"), m->asInt(QStringLiteral("M_ID"))}});
            m->refresh();
            // The key is the same as before the refresh, yet the detail is still re-read once the
            // guard ends: 1, then 2.
            QCOMPARE(d1->recordCount(), 1);
        }
        QCOMPARE(d1->recordCount(), 2);
    }

    void searchModeWithQuote()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        m->enterSearch();
        QCOMPARE(m->state(), Dataset::Search);
        // In Search state the value is a criterion, not an edit, and it keeps the quote as typed.
        m->setValue(QStringLiteral("NAME"), QStringLiteral("o'b"));
        QCOMPARE(m->value(QStringLiteral("NAME")).toString(), QStringLiteral("o'b"));
        m->post(); // applies
        QCOMPARE(m->state(), Dataset::Browse);
        // The lowercase 'o'b' matches 'O'Brien' with its quote intact, and that is the only row
        // left.
        QCOMPARE(m->recordCount(), 1);
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("O'Brien"));
        // Equality for numbers
        m->enterSearch();
        // Entering search again shows the criteria from the previous search.
        QCOMPARE(m->searchValue(QStringLiteral("NAME")).toString(), QStringLiteral("o'b"));
        m->setValue(QStringLiteral("NAME"), QString());
        // CODE is numeric, so '20' is compared for equality and only M_ID 2 matches.
        m->setValue(QStringLiteral("CODE"), QStringLiteral("20"));
        m->applySearch();
        QCOMPARE(m->recordCount(), 1);
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 2);
        m->cancelSearch();
        QCOMPARE(m->recordCount(), 3);
        QCOMPARE(m->asInt(QStringLiteral("M_ID")), 2); // stays on the row
    }

    void orderingAndParams()
    {
        DatasetFixture f;
        DatasetDef def = DatasetFixture::masterDef();
        def.where = QStringLiteral("CODE >= :LO AND CODE <= :HI");
        def.initialOrder = 1;
        Dataset* m = f.reg.create(def);
        // Parameter names come from the where clause in order, uppercase and without the colon.
        // setParam accepts either case and a leading colon.
        QCOMPARE(m->paramNames(), (QStringList{"LO", "HI"}));
        m->setParam(QStringLiteral("lo"), 10);
        m->setParam(QStringLiteral(":HI"), 25);
        m->open();
        // Codes from 10 to 25 keep Alpha (10) and Bravo (20).
        QCOMPARE(m->recordCount(), 2);
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Alpha"));
        // NAME has an entry in orderings, so the toggle succeeds and the order becomes descending.
        QVERIFY(m->toggleOrderByColumn(QStringLiteral("NAME")));
        QVERIFY(m->orderDescending());
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Alpha")); // keeps the row
        m->first();
        QCOMPARE(m->asString(QStringLiteral("NAME")), QStringLiteral("Bravo"));
        // STAMP has no entry in orderings, so the toggle returns false.
        QVERIFY(!m->toggleOrderByColumn(QStringLiteral("STAMP")));
        m->setParam(QStringLiteral("HI"), 100);
        m->refresh();
        // Raising HI to 100 lets O'Brien's 30 in after the refresh.
        QCOMPARE(m->recordCount(), 3);
    }

    void scratchQueryRunsAnySelect()
    {
        DatasetFixture f;
        f.db.execImmediate(QStringLiteral(
            "CREATE PROCEDURE SP_TOUCH RETURNS (N INTEGER) AS BEGIN "
            "UPDATE MASTER SET CODE = CODE + 1 WHERE M_ID = 1; N = 1; SUSPEND; END"));
        // Built from a connection alone, with no definition, it runs whatever text it is given.
        Dataset q(&f.conn);
        q.setSqlText(QStringLiteral("SELECT GEN_ID(GEN_MASTER_ID, 1) AS K FROM RDB$DATABASE"));
        q.open();
        // GEN_ID advances the master sequence and draws 101.
        QCOMPARE(q.asInt(QStringLiteral("K")), 101);
        q.close();
        q.setSqlText(QStringLiteral("SELECT N FROM SP_TOUCH"));
        q.open();
        QCOMPARE(q.asInt(QStringLiteral("N")), 1);
        // Selecting from the procedure ran its UPDATE, so Alpha's CODE 10 became 11.
        QCOMPARE(f.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 1")).toInt(), 11);
        q.setSqlText(QStringLiteral("UPDATE MASTER SET CODE = :C WHERE M_ID = 2"));
        q.setParam(QStringLiteral("C"), 5);
        // execSql returns the number of rows the statement changed, here 1.
        QCOMPARE(q.execSql(), 1);
        QCOMPARE(f.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 2")).toInt(), 5);
    }

    void screenOwnedDetailAndClientFilter()
    {
        DatasetFixture f;
        // Made directly rather than through the registry, and deleted below to show what its
        // details do then.
        auto* m = new Dataset(DatasetFixture::masterDef(), &f.conn);
        DatasetDef dd = DatasetFixture::detail1Def();
        dd.master.clear();
        Dataset d(dd, &f.conn);
        // The master is set by pointer, with explicit links, so the def's master name was cleared
        // first.
        d.setMaster(m, {{QStringLiteral("M_ID"), QStringLiteral("M_ID")}});
        m->open();
        d.open();
        QCOMPARE(d.recordCount(), 3);
        d.setFilterText(QStringLiteral("TXT"), QStringLiteral("A2"));
        QCOMPARE(d.recordCount(), 0); // case matters without the setting
        DatasetDef ci = dd;
        ci.caseInsensitiveFilter = true;
        Dataset d2(ci, &f.conn);
        d2.setMaster(m, {{QStringLiteral("M_ID"), QStringLiteral("M_ID")}});
        d2.open();
        d2.setFilterText(QStringLiteral("TXT"), QStringLiteral("A2"));
        // With caseInsensitiveFilter set, 'A2' matches the detail row 'a2'.
        QCOMPARE(d2.recordCount(), 1);
        d2.clearFilter();
        QCOMPARE(d2.recordCount(), 3);
        // A master that goes away leaves its details empty, not unfiltered.
        delete m;
        // After the master is deleted, a refresh of its detail yields no rows.
        d2.refresh();
        QCOMPARE(d2.recordCount(), 0);
        // So does a master named but not registered.
        DatasetDef orphan = DatasetFixture::detail1Def();
        orphan.master = QStringLiteral("dsNowhere");
        Dataset* o = f.reg.create(orphan);
        o->open();
        QCOMPARE(o->recordCount(), 0);
        // get throws for a name that was never registered.
        QVERIFY_THROWS_EXCEPTION(AppError, f.reg.get(QStringLiteral("dsNowhere")));
        // find resolves the DM1.-prefixed name to the dataset registered as qDetail1.
        QCOMPARE(f.reg.find(QStringLiteral("DM1.qDetail1")), o);
    }
};

WM_TEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
