#pragma once
// The rows of the procedures behind the large lists, as single statements the
// server can drive from an index in the list's order: a list screen reads them
// with its filters and the first rows arrive without the whole set being built;
// the procedures run the same statement as their body, so both give the same rows.
#include <QList>
#include <QPair>
#include <QString>

namespace schema {

struct RowStatement {
    QList<QPair<QString, QString>> outputs; // the procedure's output names and types, in order
    QString select;     // SELECT ... FROM ... with the output names as column names; no ORDER BY
    QString order;      // the rows' order over the output names (what a screen sorts by)
    QString tableOrder; // the same order over the tables' columns (what the procedure sorts by)

    // FOR SELECT ... ORDER BY ... INTO the outputs DO SUSPEND.
    QString procedureBody() const;
};

// SP3_ALL_NOTES: one row per note, newest first, with its property (through the
// violation for a violation's note) and the note's kind in words.
RowStatement allNotesRows();
// SP_STATS_4: one row per property by name, its last address and its latest
// statistics line (zeros without one).
RowStatement statsRows();
// SP_BY_START_DATE_ASC_4: one row per property by name with its primary address,
// primary manager and phone, and its latest inspection by start date.
RowStatement byStartDateRows();
// SP_PROP_MGR_OWNER_AUTH_2_ASC: one row per property by name with its primary
// address, its primary manager, management company and owner (each with its
// primary phone), and the authorization that expires last ('No Authorizations'
// when none has an expiry date).
RowStatement authorizationRows();
// The List of All People / Companies: one row per link of a name to a property,
// by the name's index (no procedure behind it); ordered by LAST_OR_COMPANY_NAME,
// FIRST_NAME.
QString peopleLinkRows();

} // namespace schema
