#pragma once
// The definition of a dataset as data: data modules declare their datasets as
// tables of these, and Dataset (the runtime object) is built from one.
#include <QList>
#include <QString>
#include <QStringList>

struct ColumnDef {
    QString name;            // column name (matched without regard to case)
    bool required = false;   // refuse a post while empty
    QString boolTrue;        // boolean column shown as a check box: stored true value ("Y", "1")
    QString boolFalse;       // stored false value ("N", "0")
    QString caption;         // grid title (blanks kept)
    int width = -1;          // grid width in pixels; -1 = default
    bool hidden = false;     // not shown in grids
    bool centred = false;    // centred in grids
    bool readOnly = false;   // computed column: never written
    QString displayFormat;   // e.g. "mm/dd/yyyy" or "#,##0.00"
};

struct LinkPair {
    QString column;          // column of this dataset (detail, or lookup)
    QString otherColumn;     // column of the master (or of the key source)
};

struct OrderingDef {
    QString column;          // grid column whose title selects this ordering
    QString ascending;       // ORDER BY text for ascending
    QString descending;      // ORDER BY text for descending
};

struct DatasetDef {
    QString name;            // "qProperty"
    QString dataSource;      // "dsProperty"; empty when none
    // The SQL in three parts so that master and filter predicates are added
    // without parsing: select (SELECT ... FROM ... joins), where (without the
    // keyword), orderBy (without the keywords).
    QString select;
    QString where;
    QString orderBy;
    QStringList keyColumns;  // identify a row for update, delete and locate ("COL", "TABLE.COL"
                             // or a lookup's "TABLE.COL=OTHER.COL"); empty = the generator column
    QString updateTable;     // table written by generated statements; empty = the table of the key
                             // column as the server describes it (or of a plain one-table select)
    // Explicit statements with :COL and :OLD.COL (views); override the generated ones.
    QString insertSql;
    QString updateSql;
    QString deleteSql;
    QString generatorColumn; // filled on insert from `generator`
    QString generator;
    QString master;          // name of the master dataset
    QList<LinkPair> masterLinks;   // detail column = master column; the detail column goes into the
                                   // WHERE as written ("D.M_ID"), its bare name is the row's column
    QString keySource;       // lookup dataset: name of the dataset whose column it serves
    QList<LinkPair> lookupLinks;   // lookup column = key source column
    QString lookupDescription;     // lookup column shown for the key: "COL" (the key source's column of
                                   // the same name receives it) or "LOOKUPCOL=SOURCECOL"
    bool live = false;       // editable
    bool fetchAll = false;
    bool caseInsensitiveFilter = false;
    bool waitForLocks = false;     // writes wait for a row another user's write holds, at most
                                   // 10 seconds lost to other users in all, the wait shown through
                                   // the UI service (tables whose triggers make writers take turns)
    QList<ColumnDef> columns;      // settings of the columns that have any
    QList<OrderingDef> orderings;  // ordering entries (1-based in initialOrder)
    int initialOrder = 0;          // 0 = none
    QStringList deletePrompt;      // lines of the Yes/No question; empty = no question
    QString recordName;            // what a person calls one row ("property", "phone number");
                                   // messages about a refused save name it; empty = from the table
};
