/*
 * Builds a throwaway database for the dataset tests and describes the datasets the tests register
 * over it. The constructor runs schema and seed statements through TestDb: four tables, two
 * sequences, a before-insert trigger, a view, three lookup rows, three masters and their detail
 * rows. Only after all that does it point conn at the database file. The static functions return
 * DatasetDef values that tests pass to reg, which is built on conn. The details and the lookup tie
 * themselves to the master through its dataSource name 'dsMaster'. scalar lets a test check what
 * actually reached the database.
 */
#pragma once
// A small schema of the dataset tests' own: a master with a generator and a
// trigger-written column, two details, a lookup, and a view written through
// explicit statements.
#include "Connection.h"
#include "Dataset.h"
#include "TestDb.h"

#include <QStringList>
#include <memory>

// Members are built in declaration order: db, then conn, then reg on conn's address. conn gets its
// database path only at the end of the constructor, once the schema and rows exist.
struct DatasetFixture {
    TestDb db;
    // The name includes this fixture's address, so two fixtures alive at the same time give their
    // connections different names.
    Connection conn{QStringLiteral("dsconn_") + QString::number(quintptr(this))};
    DatasetRegistry reg{&conn};

    DatasetFixture()
    {
        db.exec(QStringLiteral("CREATE TABLE LOOKUP (L_ID INTEGER NOT NULL PRIMARY KEY, L_NAME VARCHAR(30))"));
        db.exec(QStringLiteral(
            "CREATE TABLE MASTER (M_ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE INTEGER, "
            "STAMP VARCHAR(40), L_ID INTEGER, L_NAME VARCHAR(30), FLAG CHAR(1), BORN DATE)"));
        db.exec(QStringLiteral(
            "CREATE TABLE DETAIL1 (D_ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER NOT NULL REFERENCES MASTER(M_ID), "
            "TXT VARCHAR(40), NUM_VAL NUMERIC(9,2))"));
        db.exec(QStringLiteral(
            "CREATE TABLE DETAIL2 (D2_ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER, NOTE BLOB SUB_TYPE 1, "
            "PIC BLOB SUB_TYPE 0, WHEN_AT TIMESTAMP)"));
        db.exec(QStringLiteral("CREATE SEQUENCE GEN_MASTER_ID"));
        db.exec(QStringLiteral("CREATE SEQUENCE GEN_DETAIL_ID"));
        // Both sequences restart at 100, and the tests expect the first key drawn from either one
        // to be 101.
        db.exec(QStringLiteral("ALTER SEQUENCE GEN_MASTER_ID RESTART WITH 100"));
        db.exec(QStringLiteral("ALTER SEQUENCE GEN_DETAIL_ID RESTART WITH 100"));
        // Fills STAMP only when the insert leaves it null, so a row inserted with key 101 reads
        // 'by trigger 101'.
        db.execImmediate(QStringLiteral(
            "CREATE TRIGGER MASTER_BI FOR MASTER BEFORE INSERT AS BEGIN "
            "IF (NEW.STAMP IS NULL) THEN NEW.STAMP = 'by trigger ' || NEW.M_ID; END"));
        db.exec(QStringLiteral("CREATE VIEW MASTER_V (M_ID, NAME, CODE) AS SELECT M_ID, NAME, CODE FROM MASTER"));
        db.exec(QStringLiteral("INSERT INTO LOOKUP VALUES (1, 'One')"));
        db.exec(QStringLiteral("INSERT INTO LOOKUP VALUES (2, 'Two')"));
        db.exec(QStringLiteral("INSERT INTO LOOKUP VALUES (3, 'Three')"));
        db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME, CODE, L_ID, FLAG) VALUES (1, 'Alpha', 10, 1, 'Y')"));
        db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME, CODE, L_ID, FLAG) VALUES (2, 'Bravo', 20, 2, 'N')"));
        // The doubled quote is SQL escaping, so the stored name is O'Brien; the search test
        // matches it with a quote in its own text.
        db.exec(QStringLiteral("INSERT INTO MASTER (M_ID, NAME, CODE, L_ID, FLAG) VALUES (3, 'O''Brien', 30, 3, 'N')"));
        // Masters 1, 2 and 3 end up with three, one and no DETAIL1 rows. For i = 1, '%1.5' gives
        // D_ID 1, TXT 'a1' and NUM_VAL 1.5.
        for (int i = 1; i <= 3; ++i)
            db.exec(QStringLiteral("INSERT INTO DETAIL1 VALUES (%1, 1, 'a%1', %1.5)").arg(i));
        db.exec(QStringLiteral("INSERT INTO DETAIL1 VALUES (4, 2, 'b1', 0)"));
        // DETAIL2 gets one row each for masters 1 and 2 and none for master 3.
        db.exec(QStringLiteral("INSERT INTO DETAIL2 (D2_ID, M_ID, NOTE) VALUES (1, 1, 'note one')"));
        db.exec(QStringLiteral("INSERT INTO DETAIL2 (D2_ID, M_ID, NOTE) VALUES (2, 2, 'note two')"));
        conn.location.path = db.path();
    }

    // The live master: new keys come from GEN_MASTER_ID into M_ID, NAME is required, and FLAG
    // reads 'Y' and 'N' as a boolean. Its dataSource 'dsMaster' is the name the details and the
    // lookup link to.
    static DatasetDef masterDef()
    {
        DatasetDef d;
        d.name = QStringLiteral("qMaster");
        d.dataSource = QStringLiteral("dsMaster");
        d.select = QStringLiteral("SELECT * FROM MASTER");
        d.orderBy = QStringLiteral("M_ID");
        d.keyColumns = {QStringLiteral("M_ID")};
        d.generatorColumn = QStringLiteral("M_ID");
        d.generator = QStringLiteral("GEN_MASTER_ID");
        d.live = true;
        d.fetchAll = true;
        ColumnDef name;
        name.name = QStringLiteral("NAME");
        name.required = true;
        // The refusal message in the tests names this column 'Name', without the leading spaces.
        name.caption = QStringLiteral("  Name");
        ColumnDef flag;
        flag.name = QStringLiteral("FLAG");
        flag.boolTrue = QStringLiteral("Y");
        flag.boolFalse = QStringLiteral("N");
        d.columns = {name, flag};
        d.orderings = {{QStringLiteral("NAME"), QStringLiteral("NAME"), QStringLiteral("NAME DESC")},
                       {QStringLiteral("CODE"), QStringLiteral("CODE"), QStringLiteral("CODE DESC")}};
        // With the middle part empty, the tests expect the prompt text to be the first and last
        // parts joined by a blank line.
        d.deletePrompt = {QStringLiteral("Delete this master?"), QString(), QStringLiteral("Really?")};
        return d;
    }

    static DatasetDef detail1Def()
    {
        DatasetDef d;
        d.name = QStringLiteral("qDetail1");
        d.dataSource = QStringLiteral("dsDetail1");
        d.select = QStringLiteral("SELECT D.D_ID, D.M_ID, D.TXT, D.NUM_VAL FROM DETAIL1 D");
        d.orderBy = QStringLiteral("D.D_ID");
        // The key is given by table name while the select uses the alias D. The master link joins
        // the aliased column to the master's column.
        d.keyColumns = {QStringLiteral("DETAIL1.D_ID")};
        d.generatorColumn = QStringLiteral("D_ID");
        d.generator = QStringLiteral("GEN_DETAIL_ID");
        d.master = QStringLiteral("dsMaster");
        d.masterLinks = {{QStringLiteral("D.M_ID"), QStringLiteral("MASTER.M_ID")}};
        d.live = true;
        return d;
    }

    static DatasetDef detail2Def()
    {
        DatasetDef d;
        d.name = QStringLiteral("qDetail2");
        d.select = QStringLiteral("SELECT * FROM DETAIL2");
        d.keyColumns = {QStringLiteral("D2_ID")};
        d.generatorColumn = QStringLiteral("D2_ID");
        d.generator = QStringLiteral("GEN_DETAIL_ID");
        // The master is named with a DM1. prefix, and the tests show this detail still follows
        // dsMaster.
        d.master = QStringLiteral("DM1.dsMaster");
        d.masterLinks = {{QStringLiteral("M_ID"), QStringLiteral("M_ID")}};
        d.live = true;
        return d;
    }

    static DatasetDef lookupDef()
    {
        DatasetDef d;
        d.name = QStringLiteral("qLookup");
        d.select = QStringLiteral("SELECT * FROM LOOKUP");
        d.orderBy = QStringLiteral("L_NAME");
        // Key and link are both written as a LOOKUP column equal to a MASTER column. The tests
        // read L_ID back as the lookup key and L_NAME as the source's description column, which a
        // choice writes into.
        d.keyColumns = {QStringLiteral("LOOKUP.L_ID=MASTER.L_ID")};
        d.keySource = QStringLiteral("dsMaster");
        d.lookupLinks = {{QStringLiteral("LOOKUP.L_ID"), QStringLiteral("MASTER.L_ID")}};
        d.lookupDescription = QStringLiteral("LOOKUP.L_NAME=L_NAME");
        d.fetchAll = true;
        return d;
    }

    static DatasetDef viewDef()
    {
        DatasetDef d;
        d.name = QStringLiteral("qView");
        // Rows come from the view MASTER_V, while inserts, updates and deletes run the three
        // explicit statements against MASTER. :OLD.M_ID binds the key the row had before it was
        // edited.
        d.select = QStringLiteral("SELECT * FROM MASTER_V");
        d.orderBy = QStringLiteral("M_ID");
        d.keyColumns = {QStringLiteral("M_ID")};
        d.insertSql = QStringLiteral("INSERT INTO MASTER (M_ID, NAME, CODE) VALUES (:M_ID, :NAME, :CODE)");
        d.updateSql = QStringLiteral("UPDATE MASTER SET NAME = :NAME, CODE = :CODE WHERE M_ID = :OLD.M_ID");
        d.deleteSql = QStringLiteral("DELETE FROM MASTER WHERE M_ID = :M_ID");
        d.live = true;
        return d;
    }

    // Reads through TestDb's own attachment rather than conn, so it shows what the datasets have
    // actually sent to the database.
    QVariant scalar(const QString& sql) { return db.scalar(sql); }
};
