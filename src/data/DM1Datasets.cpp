/*
 * Turns a hand-written table of dataset definitions into the ModuleDatasetDef list that the data
 * module builds its shared datasets from. Def is a fluent builder: sql() splits the statement into
 * select, where and order-by parts, other calls fill keys, links, column settings and handler
 * names, and build() rewrites link qualifiers to aliases and derives a missing key and update
 * table. buildDm1 builds each entry once; dm1DatasetDefs caches the list. createSharedDatasets
 * creates the datasets on dbMain and fills the module's members by name, and datasetEvent maps an
 * event name to a Dataset event.
 */
#include "DM1Datasets.h"

#include "DM1.h"
#include "Dataset.h"
#include "SqlScan.h"

#include <QHash>
#include <QRegularExpression>

namespace dsdef {

namespace {

using sqlscan::orderByAt;
using sqlscan::wordAt;

// Strips leading whitespace only, unlike QString::trimmed, which strips both ends. Example: "  A B
// " becomes "A B ".
QString trimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

// The right-hand counterpart: "  A B " becomes "  A B". splitSql chains the two to trim both ends
// of a clause.
QString trimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Converts each UTF-8 literal, keeping their order. An empty list gives an empty QStringList.
QStringList toList(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// "A=B" -> {A, B}, blanks around either side dropped.
QPair<QString, QString> splitLink(const QString& link)
{
    // Only the first '=' splits the text, so "A=B=C" gives {A, B=C}. Text without '=' comes back
    // whole, trimmed, with an empty second part.
    const qsizetype eq = link.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {link.trimmed(), QString()};
    return {link.left(eq).trimmed(), link.mid(eq + 1).trimmed()};
}

// Returns the text before the first dot, in upper case: "gen_phones.phone_id" gives "GEN_PHONES".
// With no dot it returns an empty string, which callers treat as "no table named".
QString qualifier(const QString& column)
{
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : column.left(dot).toUpper();
}

// The first table named after a top-level FROM, for statements over one table.
QString fromTable(const QString& select)
{
    // The scan counts parentheses, so a FROM inside a subquery is skipped. Example: in "SELECT
    // CI.X, (SELECT COUNT(*) FROM A_PHOTO_CPTED APC) AS N FROM CPTED_ITEMS CI", depth is 1 at the
    // first FROM and 0 at the second, so the result is CPTED_ITEMS.
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z0-9_$]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    for (qsizetype i = 0; i < select.size(); ++i) {
        const QChar c = select.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && wordAt(select, i, QLatin1StringView("FROM"))) {
            // The expression is matched from i, but it is accepted only when the match starts
            // exactly at i. A later FROM is found by this same loop when it reaches that position.
            const auto m = re.match(select, i);
            if (m.hasMatch() && m.capturedStart() == i)
                return m.captured(1).toUpper();
        }
    }
    return {};
}

// Aliases of the tables named at the top level ("FROM CPTED_ITEMS CI" gives
// CPTED_ITEMS -> CI), upper case.
QHash<QString, QString> tableAliases(const QString& select)
{
    // A copy in which everything inside parentheses, the parentheses included, becomes a space.
    // Positions are unchanged, and table names in subqueries are hidden from the expression below.
    QString top = select;
    int depth = 0;
    for (qsizetype i = 0; i < top.size(); ++i) {
        const QChar c = top.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        // An opening parenthesis is blanked because depth has just risen; a closing one is blanked
        // before depth drops. Both end up as spaces.
        if (depth > 0)
            top[i] = QLatin1Char(' ');
        if (c == QLatin1Char(')'))
            --depth;
    }
    // Captures a table name and an optional next word, with or without AS. That next word may be a
    // keyword rather than an alias, which is why the list below exists.
    static const QRegularExpression re(
        QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z0-9_$]+)(?:\\s+(?:AS\\s+)?([A-Za-z0-9_$]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    // Words that can follow a table name without being its alias. Example: "FROM PROPERTY WHERE
    // ..." would otherwise record WHERE as PROPERTY's alias.
    static const QStringList notAliases = {
        QStringLiteral("WHERE"), QStringLiteral("JOIN"),  QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"),  QStringLiteral("ON"),
        QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("UNION"), QStringLiteral("PLAN")};
    QHash<QString, QString> out;
    // Example: "FROM ENTITY_ENH E LEFT JOIN GEN_PHONES G ON (...)" gives {ENTITY_ENH: E,
    // GEN_PHONES: G}. A table without an alias is left out, and a table named twice keeps its
    // later alias.
    for (auto it = re.globalMatch(top); it.hasNext();) {
        const auto m = it.next();
        const QString alias = m.captured(2).toUpper();
        if (!alias.isEmpty() && !notAliases.contains(alias))
            out.insert(m.captured(1).toUpper(), alias);
    }
    return out;
}

} // namespace

// Cuts a statement at its first top-level WHERE and first top-level ORDER BY. Example: "SELECT *
// FROM PROPERTY\nWHERE AREA_ID>=:SAID\nAND AREA_ID<=:EAID\nORDER BY PROPERTY_NAME" gives select
// "SELECT * FROM PROPERTY", where "AREA_ID>=:SAID\nAND AREA_ID<=:EAID" and orderBy
// "PROPERTY_NAME".
SplitSql splitSql(const QString& sql)
{
    qsizetype wherePos = -1, whereLen = 0, orderPos = -1, orderLen = 0;
    // The callback returns false every time; it only records positions for sqlscan::findTopLevel
    // as that scan visits them.
    sqlscan::findTopLevel(sql, [&](qsizetype i) {
        // A WHERE counts only while no WHERE or ORDER BY has been seen yet. A WHERE after the
        // ORDER BY stays part of the order-by text.
        if (wherePos < 0 && orderPos < 0 && wordAt(sql, i, QLatin1StringView("WHERE"))) {
            wherePos = i;
            whereLen = 5;
        } else if (orderPos < 0) {
            // orderByAt gives the length of the ORDER BY phrase at i, or 0 when there is none.
            // Storing that length lets extra blanks between ORDER and BY be skipped correctly.
            if (const qsizetype n = orderByAt(sql, i)) {
                orderPos = i;
                orderLen = n;
            }
        }
        return false;
    });
    SplitSql out;
    // The select part ends at WHERE, or else at ORDER BY, or else at the end of the text. A
    // statement with neither clause comes back as select alone.
    const qsizetype selectEnd = wherePos >= 0 ? wherePos : (orderPos >= 0 ? orderPos : sql.size());
    out.select = trimRight(sql.left(selectEnd));
    if (wherePos >= 0) {
        const qsizetype end = orderPos >= 0 ? orderPos : sql.size();
        // whereLen is 5, the length of "WHERE". The where part runs from after that word up to
        // ORDER BY or the end, trimmed on both sides.
        out.where = trimRight(trimLeft(sql.mid(wherePos + whereLen, end - wherePos - whereLen)));
    }
    if (orderPos >= 0)
        out.orderBy = trimRight(trimLeft(sql.mid(orderPos + orderLen)));
    return out;
}

// The inverse of splitSql, apart from whitespace. Empty parts are left out, so ("SELECT * FROM
// AREA", "", "AREA_NAME") gives "SELECT * FROM AREA\nORDER BY AREA_NAME".
QString joinSql(const QString& select, const QString& where, const QString& orderBy)
{
    QString sql = select;
    if (!where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + orderBy;
    return sql;
}

// Uses the last dot, so "A.B.C" gives "C" and "GEN_PHONES.PHONE_ID" gives "PHONE_ID". The case is
// kept, unlike qualifier, which upper-cases.
QString bareColumn(const QString& column)
{
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? column.trimmed() : column.mid(dot + 1).trimmed();
}

// The default data source drops only a lower-case leading q: "qPropAddr" gives "dsPropAddr", while
// "IB_Query1" gives "dsIB_Query1". ds() and noDs() override this.
Def::Def(const QString& name)
{
    d_.def.name = name;
    d_.def.dataSource = QStringLiteral("ds") + (name.startsWith(QLatin1Char('q')) ? name.mid(1) : name);
}

Def& Def::ds(const QString& dataSource)
{
    d_.def.dataSource = dataSource;
    return *this;
}

// An empty data source name; used for lookups run from code and for scratch statements.
Def& Def::noDs()
{
    d_.def.dataSource.clear();
    return *this;
}

// The fragments are joined with newlines before splitting, so pieces like "CI.ITEM," and "FROM
// CPTED_ITEMS CI" stay apart as separate words. A second call replaces all three parts.
Def& Def::sql(std::initializer_list<const char*> lines)
{
    const SplitSql parts = splitSql(toList(lines).join(QLatin1Char('\n')));
    d_.def.select = parts.select;
    d_.def.where = parts.where;
    d_.def.orderBy = parts.orderBy;
    return *this;
}

// Keys are comma-separated, blanks between them are skipped, and each key is stored bare. The
// first key that carries a qualifier supplies the update table, unless one is already set.
// Example: "GEN_PHONES.PHONE_ID" gives key PHONE_ID and table GEN_PHONES, while "ENTITY_ID,
// PROPERTY_ID, E_TYPE_ID" gives three keys and no table.
Def& Def::key(const QString& keys)
{
    for (const QString& k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        d_.def.keyColumns << bareColumn(k);
        if (d_.def.updateTable.isEmpty())
            d_.def.updateTable = qualifier(k.trimmed());
    }
    return *this;
}

// Sets the update table outright, so it wins over a table taken from key() or lookup(), whichever
// order the calls come in.
Def& Def::table(const QString& updateTable)
{
    d_.def.updateTable = updateTable;
    return *this;
}

// Both sides are upper-cased: "event_id=gen_event_id" gives column EVENT_ID and generator
// GEN_EVENT_ID. Without an '=', the generator is empty.
Def& Def::gen(const QString& link)
{
    const auto [column, generator] = splitLink(link);
    d_.def.generatorColumn = column.toUpper();
    d_.def.generator = generator.toUpper();
    return *this;
}

// The master's name is replaced on each call, while the links are added to the existing ones.
// Example: "GEN_PHONES.SOURCE_KEY=PROP_ADDRESS.PROP_ADDRESS_ID" becomes {GEN_PHONES.SOURCE_KEY,
// PROP_ADDRESS_ID}; build() may then change the detail's qualifier to an alias.
Def& Def::master(const QString& masterDataset, std::initializer_list<const char*> links)
{
    d_.def.master = masterDataset;
    for (const QString& link : toList(links)) {
        const auto [detail, masterColumn] = splitLink(link);
        // The detail side keeps its qualifier: it goes into the statement as written.
        d_.def.masterLinks << LinkPair{detail, bareColumn(masterColumn)};
    }
    return *this;
}

// Both sides are stored bare. The lookup column becomes the key when none was declared, and its
// qualifier becomes the update table when none is set. Example:
// "PROP_TYPE.TYPE_ID=PROPERTY.TYPE_ID" gives link {TYPE_ID, TYPE_ID}, key TYPE_ID and table
// PROP_TYPE.
Def& Def::lookup(const QString& keySourceDataset, const QString& link)
{
    const auto [lookupColumn, mainColumn] = splitLink(link);
    d_.def.keySource = keySourceDataset;
    d_.def.lookupLinks << LinkPair{bareColumn(lookupColumn), bareColumn(mainColumn)};
    if (d_.def.keyColumns.isEmpty())
        d_.def.keyColumns << bareColumn(lookupColumn);
    if (d_.def.updateTable.isEmpty())
        d_.def.updateTable = qualifier(lookupColumn);
    return *this;
}

// Only the left side is kept, stored bare: "CONTACT_TYPE.CONTACT_TYPE_NAME=CONTACT_TYPE_NAME"
// gives CONTACT_TYPE_NAME, and the right side is dropped.
Def& Def::description(const QString& link)
{
    d_.def.lookupDescription = bareColumn(splitLink(link).first);
    return *this;
}

// live, fetchAll and caseInsensitive only set their flag; no call clears one. live is also what
// lets build() derive an update table.
Def& Def::live()
{
    d_.def.live = true;
    return *this;
}

Def& Def::fetchAll()
{
    d_.def.fetchAll = true;
    return *this;
}

Def& Def::caseInsensitive()
{
    d_.def.caseInsensitiveFilter = true;
    return *this;
}

// Finds a column regardless of case, or else appends one. This lets required, captions, hidden and
// the rest add to a single ColumnDef per column, whose name keeps the case of the first mention.
// The reference is used at once, before any further append.
ColumnDef& Def::column(const QString& name)
{
    for (ColumnDef& c : d_.def.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    d_.def.columns.append(ColumnDef{});
    d_.def.columns.last().name = name;
    return d_.def.columns.last();
}

Def& Def::required(std::initializer_list<const char*> columns)
{
    for (const QString& c : toList(columns))
        column(c).required = true;
    return *this;
}

Def& Def::boolYN(std::initializer_list<const char*> columns)
{
    for (const QString& c : toList(columns)) {
        // The second column(c) call finds the entry that the first call may have just appended, so
        // both strings land on the same column.
        column(c).boolTrue = QStringLiteral("Y");
        column(c).boolFalse = QStringLiteral("N");
    }
    return *this;
}

// Marks columns that the statement computes, such as a subselect or a joined expression, as
// read-only.
Def& Def::computed(std::initializer_list<const char*> columns)
{
    for (const QString& c : toList(columns))
        column(c).readOnly = true;
    return *this;
}

// Each pair is a column name and the caption text for it; a repeated name overwrites the earlier
// caption.
Def& Def::captions(std::initializer_list<QPair<const char*, const char*>> captions)
{
    for (const auto& [name, caption] : captions)
        column(QString::fromUtf8(name)).caption = QString::fromUtf8(caption);
    return *this;
}

Def& Def::hidden(std::initializer_list<const char*> columns)
{
    for (const QString& c : toList(columns))
        column(c).hidden = true;
    return *this;
}

Def& Def::formats(std::initializer_list<QPair<const char*, const char*>> formats)
{
    for (const auto& [name, format] : formats)
        column(QString::fromUtf8(name)).displayFormat = QString::fromUtf8(format);
    return *this;
}

// Adds one ordering: the column, then the ORDER BY text for ascending and for descending, as in
// ("BEAT_NAME", "BEAT.BEAT_NAME", "BEAT.BEAT_NAME DESC").
Def& Def::order(const QString& column, const QString& ascending, const QString& descending)
{
    d_.def.orderings << OrderingDef{column, ascending, descending};
    return *this;
}

// Stored as given; it is not checked against the number of orderings.
Def& Def::initialOrder(int n)
{
    d_.def.initialOrder = n;
    return *this;
}

// Replaces the whole prompt. Empty strings are kept as lines of their own.
Def& Def::prompt(std::initializer_list<const char*> lines)
{
    d_.def.deletePrompt = toList(lines);
    return *this;
}

// Custom statements for writing. Once an insert statement is set, build() no longer derives an
// update table.
Def& Def::explicitSql(const QString& insertSql, const QString& updateSql, const QString& deleteSql)
{
    d_.def.insertSql = insertSql;
    d_.def.updateSql = updateSql;
    d_.def.deleteSql = deleteSql;
    return *this;
}

// Only records the dataset name, event name and handler name. Event names are matched later
// without regard to case, through datasetEvent.
Def& Def::on(const char* event, const char* handler)
{
    d_.events << DatasetHandlerName{d_.def.name, QString::fromUtf8(event), QString::fromUtf8(handler)};
    return *this;
}

// Works on a copy, so the builder itself is unchanged and build() can be called again.
ModuleDatasetDef Def::build() const
{
    ModuleDatasetDef out = d_;
    DatasetDef& d = out.def;
    // A link written with the table's name ("CPTED_ITEMS.INSPECTION_ID") names
    // the table by the alias the statement gives it ("CI.INSPECTION_ID").
    const QHash<QString, QString> aliases = tableAliases(d.select);
    // Example: in qCptedItems the link "CPTED_ITEMS.INSPECTION_ID" finds {CPTED_ITEMS: CI} and
    // becomes "CI.INSPECTION_ID". A qualifier that is already an alias ("PI.CATG_ID"), or no
    // qualifier at all, matches no key here and is kept.
    for (LinkPair& l : d.masterLinks) {
        const QString q = qualifier(l.column);
        if (aliases.contains(q))
            l.column = aliases.value(q) + QLatin1Char('.') + bareColumn(l.column);
    }
    // A live dataset without a declared key is keyed by its generated column,
    // and written to the one table it reads (stored procedures are never written).
    if (d.keyColumns.isEmpty() && !d.generatorColumn.isEmpty())
        d.keyColumns << d.generatorColumn;
    // Examples: qPropAddr (no key, generator PROP_ADDRESS_ID) gets key PROP_ADDRESS_ID and update
    // table PROP_ADDRESS. qFindProp reads SP_PROP_MGR_INSPEC_4_ASC, so its table stays empty.
    // qEntity has explicit statements, so this step is skipped for it.
    if (d.live && d.updateTable.isEmpty() && d.insertSql.isEmpty()) {
        // Also covers a selectable procedure called with arguments:
        // "SP_FIND_PROP_INFO(:STARTINGWITH, ...)" gives SP_FIND_PROP_INFO, which the prefix test
        // then rejects.
        const QString t = fromTable(d.select);
        if (!t.startsWith(QLatin1String("SP_")) && !t.startsWith(QLatin1String("SP2_")) &&
            !t.startsWith(QLatin1String("SP3_")))
            d.updateTable = t;
    }
    return out;
}

} // namespace dsdef

using dsdef::Def;

namespace {

// The people of a property are rows of the view ENTITY_ENH; these statements
// write through it. The delete names the property too, so removing a person
// from one property never removes the same person from another.
const QString kEntityInsert = QStringLiteral(
    "INSERT INTO ENTITY_ENH (PROPERTY_ID, ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID,\n"
    "P1_DATE, ENTITY_ADDR1, ENTITY_ADDR2, ENTITY_CITY, ENTITY_STATE, ENTITY_ZIPCODE,\n"
    "ENTITY_EMAIL1, ENTITY_EMAIL2, DATE_LAST_MODIFIED, DESCRIPTION, PRIMARY_PHONE_ID)\n"
    "VALUES (:PROPERTY_ID, :ENTITY_ID, :FIRST_NAME, :LAST_OR_COMPANY_NAME, :E_TYPE_ID,\n"
    ":P1_DATE, :ENTITY_ADDR1, :ENTITY_ADDR2, :ENTITY_CITY, :ENTITY_STATE, :ENTITY_ZIPCODE,\n"
    ":ENTITY_EMAIL1, :ENTITY_EMAIL2, :DATE_LAST_MODIFIED, :DESCRIPTION, :PRIMARY_PHONE_ID)");
// The row is matched on ENTITY_ID, PROPERTY_ID and the parameter OLD.E_TYPE_ID, while E_TYPE_ID
// itself is among the columns set. The three match the key that the entity datasets declare:
// ENTITY_ID, PROPERTY_ID, E_TYPE_ID.
const QString kEntityUpdate = QStringLiteral("UPDATE ENTITY_ENH SET\n"
                                             "FIRST_NAME = :FIRST_NAME,\n"
                                             "LAST_OR_COMPANY_NAME = :LAST_OR_COMPANY_NAME,\n"
                                             "E_TYPE_ID = :E_TYPE_ID,\n"
                                             "P1_DATE = :P1_DATE,\n"
                                             "ENTITY_ADDR1 = :ENTITY_ADDR1,\n"
                                             "ENTITY_ADDR2 = :ENTITY_ADDR2,\n"
                                             "ENTITY_CITY = :ENTITY_CITY,\n"
                                             "ENTITY_STATE = :ENTITY_STATE,\n"
                                             "ENTITY_ZIPCODE = :ENTITY_ZIPCODE,\n"
                                             "ENTITY_EMAIL1 = :ENTITY_EMAIL1,\n"
                                             "ENTITY_EMAIL2 = :ENTITY_EMAIL2,\n"
                                             "DATE_LAST_MODIFIED = :DATE_LAST_MODIFIED,\n"
                                             "DESCRIPTION = :DESCRIPTION,\n"
                                             "PRIMARY_PHONE_ID = :PRIMARY_PHONE_ID\n"
                                             "WHERE ENTITY_ID = :ENTITY_ID\n"
                                             "AND PROPERTY_ID = :PROPERTY_ID\n"
                                             "AND E_TYPE_ID = :OLD.E_TYPE_ID");
// E_TYPE_ID is part of the condition as well. A person with two roles on the same property loses
// only the row for the role being deleted.
const QString kEntityDelete = QStringLiteral("DELETE FROM ENTITY_ENH\n"
                                             "WHERE ENTITY_ID = :ENTITY_ID\n"
                                             "AND E_TYPE_ID = :E_TYPE_ID\n"
                                             "AND PROPERTY_ID = :PROPERTY_ID");

// Builds the entries in table order, so the returned list, and the order in which the datasets are
// created, follow the table below.
QList<ModuleDatasetDef> buildDm1()
{
    // Every master and key source named in a master() or lookup() call appears earlier in this
    // table than the entry that names it. qUsers, IB_Query1 and qTemp have no statement here.
    const QList<Def> table = {
        Def("qProperty")
            .sql({"SELECT * FROM PROPERTY", "WHERE AREA_ID>=:SAID", "AND AREA_ID<=:EAID",
                  "ORDER BY PROPERTY_NAME"})
            .key("PROPERTY_ID")
            .gen("PROPERTY_ID=GEN_PROPERTY_ID")
            .live()
            .required({"AREA_ID", "BEAT_ID", "TYPE_ID", "PROPERTY_NAME", "ACTIVITY_STATUS_ID"})
            .caseInsensitive()
            .order("PROPERTY_NAME", "PROPERTY_NAME", "PROPERTY_NAME DESC")
            .initialOrder(1)
            .captions({{"NUM_UNITS", "Num Units"},
                       {"PROPERTY_NAME", "Property Name"},
                       {"P1_TRAINING_DATE", "Phase1 Date"},
                       {"P2_INITIAL_DATE", "Phase2 Initial"},
                       {"P2_FINAL_DATE", "Phase2 Final"},
                       {"P3_MEETING_DATE", "Phase3 Meeting"},
                       {"P3_CONTRACT_DATE", "Phase3 Contact"},
                       {"P4_SIGN_POSTED", "Phase4 Sign Posted"},
                       {"P4_ACTIVE_STATUS", "Phase4 Active"},
                       {"P5_RENEWAL_DUE_DATE", "Renewal"},
                       {"BEAT_ID", "Beat"},
                       {"AREA_ID", "Area"},
                       {"TYPE_ID", "Property Type"},
                       {"ACTIVITY_STATUS_ID", "Active Status"},
                       {"BASELINE_ARRESTS", "Baseline Arrests"}})
            .hidden({"DATE_NEW", "ENTERED_BY", "PROPERTY_ID", "BEAT_ID", "TYPE_ID"})
            .formats({{"BASELINE_ARRESTS", "#0.0"}})
            .prompt({"Are you ABSOLUTELY SURE you want to Delete this ENTIRE Property file?", "", "",
                     "If so, you will delete the Manager, Management Company, Owner Names,",
                     "Addresses and Phone Numbers, all your CPTED Inspections,",
                     "Calls-for-Service Stats, Notes, and Photos, etc.", "",
                     "( you probably DON'T want to Delete all of this...so press CANCEL)"})
            .on("AfterCancel", "qPropertyAfterCancel")
            .on("AfterPost", "qPropertyAfterPost")
            .on("AfterScroll", "qPropertyAfterScroll")
            .on("BeforeDelete", "qPropertyBeforeDelete")
            .on("BeforePost", "qPropertyBeforePost")
            .on("OnNewRecord", "qPropertyNewRecord"),
        Def("qPropAddr")
            .sql({"SELECT * FROM PROP_ADDRESS"})
            .master("qProperty", {"PROP_ADDRESS.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .gen("PROP_ADDRESS_ID=GEN_PROP_ADDRESS_ID")
            .live()
            .prompt({"Delete this Property Address (but leave the Property remaining)?", "",
                     "REMINDER:  The Phone Numbers associated with this Address",
                     "(on this screen to the right of this Address)", "will also be deleted."})
            .on("AfterCancel", "qPropAddrAfterCancel")
            .on("AfterDelete", "qPropAddrAfterDelete")
            .on("AfterPost", "qPropAddrAfterPost")
            .on("AfterScroll", "qPropAddrAfterScroll")
            .on("BeforeEdit", "qPropAddrBeforeInsert")
            .on("BeforeInsert", "qPropAddrBeforeInsert")
            .on("OnNewRecord", "qPropAddrNewRecord"),
        Def("qPropPhone")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 1"})
            .key("GEN_PHONES.PHONE_ID")
            .master("qPropAddr", {"GEN_PHONES.SOURCE_KEY=PROP_ADDRESS.PROP_ADDRESS_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .captions({{"PHONE_TYPE", "Phone Type"},
                       {"PHONE_NUMBER", "Property Phone Number"},
                       {"ENTERED_DATE", "Date Entered"}})
            .hidden({"PHONE_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Delete this Phone/Fax Number?"})
            .on("AfterCancel", "qPropPhoneAfterCancel")
            .on("AfterDelete", "qPropPhoneAfterDelete")
            .on("AfterPost", "qPropPhoneAfterPost")
            .on("AfterScroll", "qPropPhoneAfterScroll")
            .on("BeforePost", "qPropPhoneBeforePost")
            .on("OnNewRecord", "qPropPhoneNewRecord"),
        Def("qAccessCode")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 3"})
            .key("GEN_PHONES.PHONE_ID")
            .master("qPropAddr", {"GEN_PHONES.SOURCE_KEY=PROP_ADDRESS.PROP_ADDRESS_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .captions({{"PHONE_TYPE", "Code Type"},
                       {"PHONE_NUMBER", "Code"},
                       {"ENTERED_DATE", "Date Entered"},
                       {"CODE_TYPE", "Code Type"},
                       {"CODE_DATA", "Code"}})
            .hidden({"PHONE_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Delete this Phone/Fax Number?"})
            .on("OnNewRecord", "qAccessCodeNewRecord"),
        Def("qEvents")
            .sql({"select * from events", "ORDER BY E_YEAR DESC, E_MONTH DESC"})
            .key("events.EVENT_ID")
            .master("qProperty", {"EVENTS.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .gen("event_id=gen_event_id")
            .live()
            .required({"NUM_CALLS", "NUM_SERIOUS"})
            .captions({{"E_MONTH", "Month"},
                       {"E_YEAR", "   Year"},
                       {"NUM_CALLS", "Calls-for-Service"},
                       {"NUM_SERIOUS", "Criminal Reports"},
                       {"CFS_CHANGE", "Increase / Decr"},
                       {"CFS_PCT_CHANGE", "  %  Change"},
                       {"CC_CHANGE", "Increase / Decr"},
                       {"CC_PCT_CHANGE", "  %  Change"},
                       {"CFS_YR_OVER_YR_PCT_CHANGE", " yr/yr % change"},
                       {"CC_YR_OVER_YR_PCT_CHANGE", " yr/yr % change"},
                       {"BLANK_COL", "=="},
                       {"ARR_CHANGE", "Increase / Decr"},
                       {"NUM_ARRESTS", "Arrests"},
                       {"ARR_PCT_CHANGE", "  %  Change"}})
            .hidden({"EVENT_ID", "PROPERTY_ID"})
            .formats({{"CFS_PCT_CHANGE", "#0. %      "},
                      {"CC_PCT_CHANGE", "#0. %     "},
                      {"CFS_YR_OVER_YR_PCT_CHANGE", "#0. %         "},
                      {"CC_YR_OVER_YR_PCT_CHANGE", "#0. %         "},
                      {"ARR_PCT_CHANGE", "#0. %      "},
                      {"CC_CHANGE", "#0. #"},
                      {"CFS_CHANGE", "#0. #"},
                      {"ARR_CHANGE", "#0. #"},
                      {"NUM_CALLS", "#0. #"},
                      {"NUM_SERIOUS", "#0. #"},
                      {"NUM_ARRESTS", "#0. #"}})
            .prompt({"Delete this Calls-for-Service Stats line?"})
            .on("AfterPost", "qEventsAfterPost")
            .on("BeforeInsert", "qEventsBeforeInsert")
            .on("BeforePost", "qEventsBeforePost")
            .on("OnNewRecord", "qEventsNewRecord"),
        Def("qPropNotes")
            .sql({"SELECT *", "FROM GEN_NOTES", "WHERE SOURCE_TABLE = 1", "ORDER BY ENTERED_DATE DESC"})
            .key("NOTES_ID")
            .master("qProperty", {"GEN_NOTES.SOURCE_KEY=PROPERTY.PROPERTY_ID"})
            .gen("NOTES_ID=GEN_NOTES_ID")
            .live()
            .fetchAll()
            .boolYN({"NOTES_ITEM_DONE"})
            .captions({{"ENTERED_DATE", "Entered on"},
                       {"ENTERED_BY", "Entered By"},
                       {"NOTES_FOLLOW_UP_DATE", "Follow-up by"},
                       {"NOTES_ITEM_DONE", "Done?"},
                       {"NOTE_PARTIAL", "Note (Partial)"},
                       {"NOTE_TITLE", "This Note's Title"}})
            .hidden({"NOTES_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Delete this Note?"})
            .on("AfterPost", "qPropNotesAfterPost")
            .on("BeforePost", "qPropNotesBeforePost")
            .on("OnNewRecord", "qPropNotesNewRecord"),
        Def("qPropertyDoc")
            .sql({"SELECT", "CPTED_DOCUMENT_PATHS_ID,", "INSPECTION_ID,", "DOCUMENT_SOURCE_TABLE,",
                  "DOCUMENT_SOURCE_KEY,", "DOCUMENT_PATH,", "DOCUMENT_TITLE,", "DOCUMENT_BY,",
                  "DOCUMENT_DATE", "FROM CPTED_DOCUMENT_PATHS", "WHERE DOCUMENT_SOURCE_TABLE = 2"})
            .key("CPTED_DOCUMENT_PATHS.CPTED_DOCUMENT_PATHS_ID")
            .master("qProperty", {"CPTED_DOCUMENT_PATHS.DOCUMENT_SOURCE_KEY=PROPERTY.PROPERTY_ID"})
            .gen("CPTED_DOCUMENT_PATHS_ID=GEN_CPTED_DOCUMENT_PATHS_ID")
            .live()
            .fetchAll()
            .captions({{"DOCUMENT_BY", "Stored By"},
                       {"DOCUMENT_DATE", "Date Stored"},
                       {"DOCUMENT_TITLE", "Document Title / Description"},
                       {"DOCUMENT_PATH", "Document Path"}})
            .hidden({"INSPECTION_ID", "CPTED_DOCUMENT_PATHS_ID"})
            .prompt({"Delete this Documents entry?   (The actual Document will still remain on your "
                     "computer;  Only this entry/listing here will be deleted)"})
            .on("OnNewRecord", "qPropertyDocNewRecord"),
        Def("qAPhotoProp")
            .sql({"SELECT * FROM A_PHOTO_PROP"})
            .key("A_PHOTO_PROP_ID")
            .master("qProperty", {"A_PHOTO_PROP.A_PHOTO_PROP_PROP_ID=PROPERTY.PROPERTY_ID"})
            .gen("A_PHOTO_PROP_ID=GEN_A_PHOTO_PROP_ID")
            .live()
            .prompt({"Delete this property photo?"})
            .on("AfterDelete", "qAPhotoPropAfterDelete")
            .on("AfterPost", "qAPhotoPropAfterPost")
            .on("AfterScroll", "qAPhotoPropAfterScroll")
            .on("OnNewRecord", "qAPhotoPropNewRecord"),
        Def("qAPhotoLarge")
            .sql({"SELECT * FROM A_PHOTO_LARGE"})
            .key("A_PHOTO_LARGE_ID")
            .master("qProperty", {"A_PHOTO_LARGE.A_PHOTO_LARGE_PROP_ID=PROPERTY.PROPERTY_ID"})
            .gen("A_PHOTO_LARGE_ID=GEN_A_PHOTO_LARGE_ID")
            .live()
            .prompt({"Delete this property photo?"})
            .on("AfterDelete", "qAPhotoLargeAfterDelete")
            .on("AfterPost", "qAPhotoLargeAfterPost")
            .on("AfterScroll", "qAPhotoLargeAfterScroll")
            .on("OnNewRecord", "qAPhotoLargeNewRecord"),
        Def("qAuthorizations")
            .sql({"SELECT", "AUTHORIZATIONS_ID,", "AUTH_PROPERTY_ID,", "AUTH_TITLE,", "AUTH_NOTICE_SENT_ON,",
                  "AUTH_SIGNED_BY_NAME,", "AUTH_SIGNED_BY_TITLE,", "AUTH_RECEIVED_ON,", "AUTH_EXPIRES_ON,",
                  "AUTH_DOC_PATH", "FROM AUTHORIZATIONS", "ORDER BY AUTH_EXPIRES_ON DESC"})
            .key("AUTHORIZATIONS.AUTHORIZATIONS_ID")
            .master("qProperty", {"AUTHORIZATIONS.AUTH_PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .gen("AUTHORIZATIONS_ID=GEN_AUTHORIZATIONS_ID")
            .live()
            .prompt({"Delete this Authorization?"})
            .on("AfterPost", "qAuthorizationsAfterPost")
            .on("OnNewRecord", "qAuthorizationsNewRecord"),
        Def("qGetPhoneInfoToCopy")
            .noDs()
            .sql({"SELECT * FROM GEN_PHONES", "WHERE SOURCE_TABLE = 1", "AND SOURCE_KEY = :SK"})
            .key("PHONE_ID")
            .live(),
        // Live: the copy of a property's phones into a person inserts its rows here.
        Def("qInsertPhoneInfoToCopy")
            .noDs()
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 2"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live(),
        Def("qELink")
            .sql({"Select * from e_link"})
            .master("qProperty", {"E_LINK.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .fetchAll()
            .on("OnNewRecord", "qELinkNewRecord"),
        Def("qEntity")
            .sql({"SELECT E.*,", "G.PHONE_TYPE || ' ' || G.PHONE_NUMBER", "AS CONTACT", "FROM ENTITY_ENH E",
                  "LEFT JOIN GEN_PHONES G ON (E.PRIMARY_PHONE_ID = G.PHONE_ID)",
                  "ORDER BY E.LAST_OR_COMPANY_NAME"})
            .master("qProperty", {"PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .key("ENTITY_ID, PROPERTY_ID, E_TYPE_ID")
            .gen("ENTITY_ID=GEN_ENTITY_ID")
            .computed({"CONTACT"})
            .explicitSql(kEntityInsert, kEntityUpdate, kEntityDelete)
            .live()
            .fetchAll()
            .captions({{"FULL_NAME", "Name"},
                       {"P1_DATE", "Phase 1 Date"},
                       {"DESCRIPTION", "Title"},
                       {"M_INFO", "More Info"},
                       {"ENTITY_ADDR1", "Street Address"},
                       {"ENTITY_CITY", "City"},
                       {"FIRST_NAME", "First Name"},
                       {"LAST_OR_COMPANY_NAME", "Last or Company Name"}})
            .hidden({"PROPERTY_ID", "ENTITY_ID", "ENTITY_ADDR2", "ENTITY_STATE", "ENTITY_ZIPCODE",
                     "DATE_LAST_MODIFIED", "DB_KEY", "E_TYPE_ID"})
            .prompt({"Delete this record?"})
            .on("AfterPost", "qEntityAfterPost")
            .on("AfterScroll", "qEntityAfterScroll")
            .on("OnNewRecord", "qEntityNewRecord"),
        Def("qEntity_Simple")
            .sql({"SELECT * FROM ENTITY_ENH", "ORDER BY LAST_OR_COMPANY_NAME"})
            // The statement has no alias E: the link names the view itself.
            .master("qProperty", {"ENTITY_ENH.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .key("ENTITY_ID, PROPERTY_ID, E_TYPE_ID")
            .gen("ENTITY_ID=GEN_ENTITY_ID")
            .explicitSql(kEntityInsert, kEntityUpdate, kEntityDelete)
            .live()
            .fetchAll()
            .prompt({"Delete this record?"})
            .on("AfterPost", "qEntityAfterPost")
            .on("AfterScroll", "qEntityAfterScroll")
            .on("OnNewRecord", "qEntity_SimpleNewRecord"),
        Def("qNameInfoPhone")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 2"})
            .key("PHONE_ID")
            .master("qEntity", {"GEN_PHONES.SOURCE_KEY=ENTITY_ENH.ENTITY_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .captions({{"PHONE_TYPE", "Phone Type"},
                       {"PHONE_NUMBER", "Phone Number"},
                       {"ENTERED_DATE", "Date Entered"}})
            .hidden({"PHONE_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Delete this Phone/Fax Number?"})
            .on("AfterDelete", "qNameInfoPhoneAfterDelete")
            .on("AfterPost", "qNameInfoPhoneAfterPost")
            .on("AfterScroll", "qNameInfoPhoneAfterScroll")
            .on("BeforePost", "qNameInfoPhoneBeforePost")
            .on("OnNewRecord", "qNameInfoPhoneNewRecord"),
        Def("qInFullNameInfoPersonTitle")
            .ds("dsInFullNamePersonTitle")
            .sql({"select * from e_type order by description"})
            .lookup("qEntity", "E_TYPE.E_TYPE_ID=ENTITY_ENH.E_TYPE_ID")
            .live()
            .captions({{"DESCRIPTION", "Title"}})
            .hidden({"E_TYPE_ID"})
            .prompt({"Delete this Title?"}),
        Def("qAPhotoPerson")
            .sql({"SELECT * FROM A_PHOTO_PERSON"})
            .key("A_PHOTO_PERSON_ID")
            .master("qEntity", {"A_PHOTO_PERSON.A_PHOTO_PERSON_PERSON_ID=ENTITY_ENH.ENTITY_ID"})
            .gen("A_PHOTO_PERSON_ID=GEN_A_PHOTO_PERSON_ID")
            .live()
            .prompt({"Delete this photo?"})
            .on("AfterDelete", "qAPhotoPersonAfterDelete")
            .on("AfterPost", "qAPhotoPersonAfterPost")
            .on("AfterScroll", "qAPhotoPersonAfterScroll")
            .on("OnNewRecord", "qAPhotoPersonNewRecord"),
        Def("qNewMgr")
            .sql({"SELECT *", "FROM ENTITY_ENH", "WHERE E_TYPE_ID = 3"})
            .master("qProperty", {"ENTITY_ENH.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .key("ENTITY_ID, PROPERTY_ID, E_TYPE_ID")
            .gen("ENTITY_ID=GEN_ENTITY_ID")
            .explicitSql(kEntityInsert, kEntityUpdate, kEntityDelete)
            .live()
            .prompt({"Are you SURE you want to DELETE this Manager?"})
            .on("AfterCancel", "qNewMgrAfterCancel")
            .on("AfterDelete", "qNewMgrAfterDelete")
            .on("AfterPost", "qNewMgrAfterPost")
            .on("AfterScroll", "qNewMgrAfterScroll")
            .on("OnNewRecord", "qNewMgrNewRecord"),
        Def("qNewMgmtCo")
            .sql({"SELECT *", "FROM ENTITY_ENH", "WHERE E_TYPE_ID = 4"})
            .master("qProperty", {"ENTITY_ENH.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .key("ENTITY_ID, PROPERTY_ID, E_TYPE_ID")
            .gen("ENTITY_ID=GEN_ENTITY_ID")
            .explicitSql(kEntityInsert, kEntityUpdate, kEntityDelete)
            .live()
            .prompt({"Are you SURE you want to DELETE this Property Management Company?"})
            .on("AfterCancel", "qNewMgmtCoAfterCancel")
            .on("AfterDelete", "qNewMgmtCoAfterDelete")
            .on("AfterPost", "qNewMgmtCoAfterPost")
            .on("AfterScroll", "qNewMgmtCoAfterScroll")
            .on("OnNewRecord", "qNewMgmtCoNewRecord"),
        Def("qNewOwner")
            .sql({"SELECT *", "FROM ENTITY_ENH", "WHERE E_TYPE_ID = 5"})
            .master("qProperty", {"ENTITY_ENH.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .key("ENTITY_ID, PROPERTY_ID, E_TYPE_ID")
            .gen("ENTITY_ID=GEN_ENTITY_ID")
            .explicitSql(kEntityInsert, kEntityUpdate, kEntityDelete)
            .live()
            .prompt({"Are you SURE you want to DELETE this Owner?"})
            .on("AfterCancel", "qNewOwnerAfterCancel")
            .on("AfterDelete", "qNewOwnerAfterDelete")
            .on("AfterPost", "qNewOwnerAfterPost")
            .on("AfterScroll", "qNewOwnerAfterScroll")
            .on("OnNewRecord", "qNewOwnerNewRecord"),
        Def("qNewMgrPhone")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 2"})
            .key("GEN_PHONES.PHONE_ID")
            .master("qNewMgr", {"GEN_PHONES.SOURCE_KEY=ENTITY_ENH.ENTITY_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .captions({{"ENTERED_DATE", "Date Entered"},
                       {"PHONE_TYPE", "Phone Type"},
                       {"PHONE_NUMBER", "Manager Phone Number"}})
            .hidden({"PHONE_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Are you SURE you want to DELETE this Phone Number?"})
            .on("AfterDelete", "qNewMgrPhoneAfterDelete")
            .on("AfterPost", "qNewMgrPhoneAfterPost")
            .on("AfterCancel", "qNewMgrPhoneAfterCancel")
            .on("AfterScroll", "qNewMgrPhoneAfterScroll")
            .on("OnNewRecord", "qNewMgrPhoneNewRecord"),
        Def("qNewMgmtCoPhone")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 2"})
            .key("GEN_PHONES.PHONE_ID")
            .master("qNewMgmtCo", {"GEN_PHONES.SOURCE_KEY=ENTITY_ENH.ENTITY_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .captions({{"ENTERED_DATE", "Date Entered"},
                       {"PHONE_TYPE", "Phone Type"},
                       {"PHONE_NUMBER", "Mgmt Co. Phone Number"}})
            .hidden({"PHONE_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Are you SURE you want to DELETE this Phone Number?"})
            .on("AfterDelete", "qNewMgmtCoPhoneAfterDelete")
            .on("AfterPost", "qNewMgmtCoPhoneAfterPost")
            .on("AfterCancel", "qNewMgmtCoPhoneAfterCancel")
            .on("AfterScroll", "qNewMgmtCoPhoneAfterScroll")
            .on("OnNewRecord", "qNewMgmtCoPhoneNewRecord"),
        Def("IB_Query2")
            .ds("IB_DataSource1")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 2"})
            .key("GEN_PHONES.PHONE_ID")
            .master("qNewMgmtCo", {"GEN_PHONES.SOURCE_KEY=ENTITY_ENH.ENTITY_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .prompt({"Are you SURE you want to DELETE this Phone Number?"})
            .on("OnNewRecord", "qNewMgrPhoneNewRecord"),
        Def("qNewOwnerPhone")
            .sql({"select * from GEN_PHONES", "WHERE SOURCE_TABLE = 2"})
            .key("GEN_PHONES.PHONE_ID")
            .master("qNewOwner", {"GEN_PHONES.SOURCE_KEY=ENTITY_ENH.ENTITY_ID"})
            .gen("PHONE_ID=GEN_PHONE_ID")
            .live()
            .captions({{"ENTERED_DATE", "Date Entered"},
                       {"PHONE_TYPE", "Phone Type"},
                       {"PHONE_NUMBER", "Owner Phone Number"}})
            .hidden({"PHONE_ID", "SOURCE_TABLE", "SOURCE_KEY"})
            .prompt({"Are you SURE you want to DELETE this Phone Number?"})
            .on("AfterDelete", "qNewOwnerPhoneAfterDelete")
            .on("AfterPost", "qNewOwnerPhoneAfterPost")
            .on("AfterCancel", "qNewOwnerPhoneAfterCancel")
            .on("AfterScroll", "qNewOwnerPhoneAfterScroll")
            .on("OnNewRecord", "qNewOwnerPhoneNewRecord"),
        Def("qAPhotoMgr")
            .sql({"SELECT * FROM A_PHOTO_PERSON"})
            .key("A_PHOTO_PERSON_ID")
            .master("qNewMgr", {"A_PHOTO_PERSON.A_PHOTO_PERSON_PERSON_ID=ENTITY_ENH.ENTITY_ID"})
            .gen("A_PHOTO_PERSON_ID=GEN_A_PHOTO_PERSON_ID")
            .live()
            .prompt({"Delete this photo?"})
            .on("AfterDelete", "qAPhotoMgrAfterDelete")
            .on("AfterPost", "qAPhotoMgrAfterPost")
            .on("AfterScroll", "qAPhotoMgrAfterScroll")
            .on("OnNewRecord", "qAPhotoMgrNewRecord"),
        Def("qAPhotoMgmtCo")
            .sql({"SELECT * FROM A_PHOTO_PERSON"})
            .key("A_PHOTO_PERSON_ID")
            .master("qNewMgmtCo", {"A_PHOTO_PERSON.A_PHOTO_PERSON_PERSON_ID=ENTITY_ENH.ENTITY_ID"})
            .gen("A_PHOTO_PERSON_ID=GEN_A_PHOTO_PERSON_ID")
            .live()
            .prompt({"Delete this photo?"})
            .on("AfterDelete", "qAPhotoMgmtCoAfterDelete")
            .on("AfterPost", "qAPhotoMgmtCoAfterPost")
            .on("AfterScroll", "qAPhotoMgmtCoAfterScroll")
            .on("OnNewRecord", "qAPhotoMgmtCoNewRecord"),
        Def("qAPhotoOwner")
            .sql({"SELECT * FROM A_PHOTO_PERSON"})
            .key("A_PHOTO_PERSON_ID")
            .master("qNewOwner", {"A_PHOTO_PERSON.A_PHOTO_PERSON_PERSON_ID=ENTITY_ENH.ENTITY_ID"})
            .gen("A_PHOTO_PERSON_ID=GEN_A_PHOTO_PERSON_ID")
            .live()
            .prompt({"Delete this photo?"})
            .on("AfterDelete", "qAPhotoOwnerAfterDelete")
            .on("AfterPost", "qAPhotoOwnerAfterPost")
            .on("AfterScroll", "qAPhotoOwnerAfterScroll")
            .on("OnNewRecord", "qAPhotoOwnerNewRecord"),
        Def("qGetEntityPrimaryPhoneID")
            .noDs()
            .sql({"SELECT PRIMARY_PHONE_ID", "FROM ENTITY", "WHERE ENTITY_ID=:EID"}),
        Def("qPropType")
            .sql({"SELECT * FROM PROP_TYPE", "ORDER BY TYPE_NAME"})
            .lookup("qProperty", "PROP_TYPE.TYPE_ID=PROPERTY.TYPE_ID")
            .fetchAll()
            .order("TYPE_NAME", "TYPE_NAME", "TYPE_NAME DESC")
            .initialOrder(1)
            .captions({{"TYPE_NAME", "Property Type Description"}})
            .hidden({"TYPE_ID"})
            .prompt({"Delete this Property Type?"}),
        Def("qBeat")
            .sql({"SELECT BEAT.BEAT_ID, BEAT.BEAT_NAME, BEAT.AREA_ID,", "A.AREA_NAME",
                  "FROM BEAT  JOIN AREA A ON (A.AREA_ID = BEAT.AREA_ID)"})
            .lookup("qProperty", "BEAT.BEAT_ID=PROPERTY.BEAT_ID")
            .order("BEAT_NAME", "BEAT.BEAT_NAME", "BEAT.BEAT_NAME DESC")
            .order("AREA_NAME", "A.AREA_NAME", "A.AREA_NAME DESC")
            .initialOrder(1)
            .captions({{"BEAT_NAME", "Beat Name"}, {"AREA_NAME", "Area Name"}})
            .hidden({"AREA_ID", "BEAT_ID"})
            .prompt({"Delete this Beat?"}),
        Def("qActivityStatus")
            .sql({"SELECT * FROM ACTIVITY_STATUS"})
            .lookup("qProperty", "ACTIVITY_STATUS.ACTIVITY_STATUS_ID=PROPERTY.ACTIVITY_STATUS_ID")
            .gen("activity_status_id=gen_activity_status_id")
            .fetchAll()
            .order("ACTIVITY_STATUS_NAME", "ACTIVITY_STATUS_NAME", "ACTIVITY_STATUS_NAME DESC")
            .initialOrder(1)
            .captions({{"ACTIVITY_STATUS_NAME", "Activity Status Description"}})
            .hidden({"ACTIVITY_STATUS_ID"})
            .prompt({"Delete this Activity Status?"}),
        Def("qSignsPosted")
            .sql({"select * from signs_posted"})
            .lookup("qProperty", "SIGNS_POSTED.SIGNS_POSTED_ID=PROPERTY.P4_SIGNS_POSTED_ID")
            .gen("SIGNS_POSTED_ID=GEN_SIGNS_POSTED_ID")
            .fetchAll()
            .captions({{"SIGNS_POSTED_NAME", "Signs Posted Description"}})
            .hidden({"SIGNS_POSTED_ID"})
            .prompt({"Delete this Signs Posted entry?"}),
        Def("qArea").sql({"SELECT * FROM AREA"}),
        Def("qPropArea")
            .sql({"SELECT * FROM AREA", "ORDER BY AREA_NAME"})
            .lookup("qProperty", "AREA.AREA_ID=PROPERTY.AREA_ID")
            .captions({{"AREA_NAME", "Area Name"}})
            .hidden({"AREA_ID"}),
        Def("qPropBeat")
            .sql({"SELECT BEAT_ID, BEAT_NAME, AREA_ID", "FROM BEAT", "ORDER BY BEAT_NAME"})
            .lookup("qProperty", "BEAT.BEAT_ID=PROPERTY.BEAT_ID")
            .master("qPropArea", {"BEAT.AREA_ID=AREA.AREA_ID"})
            .captions({{"BEAT_NAME", "Beat Name"}}),
        Def("qCptedInspecs")
            .sql({"SELECT", "CI.CPTED_INSPECS_ID,", "CI.PROPERTY_ID,", "CI.TITLE,", "CI.INSPEC_BY_ID,",
                  "(SELECT U.DB_USER_NAME FROM DB_USERS U", "WHERE U.DB_USER_ID = CI.INSPEC_BY_ID) AS",
                  "INSPECTION_BY_NAME,", "CI.START_DATE,", "CI.CK_BACK_DATE,", "CI.MEETING_DATE,",
                  "CI.FINISH_DATE,", "CI.RENEWAL_DATE,", "CI.NOTE", "FROM CPTED_INSPECS CI",
                  "ORDER BY CI.START_DATE DESC"})
            .key("CPTED_INSPECS.CPTED_INSPECS_ID")
            .master("qProperty", {"PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .gen("CPTED_INSPECS_ID=GEN_CPTED_INSPECS_ID")
            .live()
            .computed({"INSPECTION_BY_NAME"})
            .captions({{"TITLE", "Inspection Title"},
                       {"INSPEC_BY_ID", "Inspection By ID"},
                       {"INSPECTION_BY_NAME", "Inspection By "},
                       {"START_DATE", "Ph.2 Start Date"},
                       {"CK_BACK_DATE", "Check Back Date"},
                       {"MEETING_DATE", "Ph.3 Meeting Date"},
                       {"FINISH_DATE", "Ph.2 Finish Date"},
                       {"RENEWAL_DATE", "Next Renewal Date"},
                       {"CPTED_INSPECS_ID", "Insp ID"},
                       {"PROPERTY_ID", "Prop ID"}})
            .hidden({"INSPEC_BY_ID"})
            .prompt({"Delete this CPTED Inspection?", "", "REMINDER:  The CPTED Items shown below for this",
                     "Inspection and all of the Comments", "will also be deleted."})
            .on("AfterPost", "qCptedInspecsAfterPost")
            .on("OnNewRecord", "qCptedInspecsNewRecord"),
        Def("qDBUsers")
            .sql({"SELECT * FROM DB_USERS"})
            .lookup("qCptedInspecs", "DB_USERS.DB_USER_ID=CPTED_INSPECS.INSPEC_BY_ID")
            .captions({{"DB_USER_NAME", "Authorized Name"}}),
        Def("qCptedItems")
            .sql({"SELECT", "CI.CPTED_ITEMS_ID,", "CI.INSPECTION_ID,", "CI.CATEGORY_ID,", "CI.ITEM,",
                  "CI.ITEM_COMMENT,", "CI.ITEM_DONE,", "CI.DONE_DATE,", "CI.ITEM_DISPL_ORDER,",
                  "CI.CATG_DISPL_ORDER,", "CI.IS_MANDATORY,", "CI.CATG_NAME,",
                  "(SELECT COUNT(*) FROM A_PHOTO_CPTED APC WHERE (APC.A_PHOTO_CPTED_ITEM_ID = "
                  "CI.CPTED_ITEMS_ID)) AS PHOTO_COUNT",
                  "FROM CPTED_ITEMS CI", "ORDER BY", "CI.CATG_DISPL_ORDER ASC,", "CI.ITEM_DISPL_ORDER ASC"})
            .key("CPTED_ITEMS.CPTED_ITEMS_ID")
            .master("qCptedInspecs", {"CPTED_ITEMS.INSPECTION_ID=CPTED_INSPECS.CPTED_INSPECS_ID"})
            .gen("CPTED_ITEMS_ID=GEN_CPTED_ITEMS_ID")
            .live()
            .fetchAll()
            .boolYN({"ITEM_DONE", "IS_MANDATORY"})
            .computed({"PHOTO_COUNT"})
            .captions({{"ITEM", "Inspection Item"},
                       {"ITEM_COMMENT", "Comments"},
                       {"ITEM_DONE", "Done?"},
                       {"DONE_DATE", "Done Date"},
                       {"ITEM_DISPL_ORDER", "Item Order"},
                       {"CATG_DISPL_ORDER", "Catg Order"},
                       {"IS_MANDATORY", "Required?"},
                       {"CATG_NAME", "Category"},
                       {"PHOTO_COUNT", "# Photos"}})
            .hidden({"CPTED_ITEMS_ID", "INSPECTION_ID", "ITEM_DISPL_ORDER", "CATG_DISPL_ORDER"})
            .prompt({"Delete this CPTED Checklist Item?"})
            .on("AfterInsert", "qCptedItemsAfterInsert")
            .on("AfterPost", "qCptedItemsAfterPost")
            .on("BeforePost", "qCptedItemsBeforePost")
            .on("OnNewRecord", "qCptedItemsNewRecord"),
        Def("qAPhotoCpted")
            .sql({"SELECT * FROM A_PHOTO_CPTED"})
            .master("qCptedItems", {"A_PHOTO_CPTED.A_PHOTO_CPTED_ITEM_ID=CPTED_ITEMS.CPTED_ITEMS_ID"})
            .gen("A_PHOTO_CPTED_ID=GEN_A_PHOTO_CPTED_ID")
            .live()
            .prompt({"Delete this photo?"})
            .on("OnNewRecord", "qAPhotoCptedNewRecord"),
        Def("qCptedDoc")
            .sql({"SELECT", "CPTED_DOCUMENT_PATHS_ID,", "INSPECTION_ID,", "DOCUMENT_SOURCE_TABLE,",
                  "DOCUMENT_SOURCE_KEY,", "DOCUMENT_PATH,", "DOCUMENT_TITLE,", "DOCUMENT_BY,",
                  "DOCUMENT_DATE", "FROM CPTED_DOCUMENT_PATHS", "WHERE DOCUMENT_SOURCE_TABLE = 1"})
            .master("qCptedInspecs", {"CPTED_DOCUMENT_PATHS.INSPECTION_ID=CPTED_INSPECS.CPTED_INSPECS_ID"})
            .gen("CPTED_DOCUMENT_PATHS_ID=GEN_CPTED_DOCUMENT_PATHS_ID")
            .live()
            .fetchAll()
            .captions({{"DOCUMENT_BY", "Stored By"},
                       {"DOCUMENT_DATE", "Date Stored"},
                       {"DOCUMENT_TITLE", "Document Title / Description"},
                       {"DOCUMENT_PATH", "Document Path"}})
            .hidden({"INSPECTION_ID", "CPTED_DOCUMENT_PATHS_ID"})
            .prompt({"Delete this Signs Posted entry?"})
            .on("OnNewRecord", "qCptedDocNewRecord"),
        Def("qPrimaryCatgs")
            .sql({"SELECT * FROM PRIMARY_CATGS", "ORDER BY CATG_DISPL_ORDER  ASC"})
            .gen("PRIMARY_CATGS_ID=GEN_PRIMARY_CATGS_ID")
            .live()
            .prompt({"Delete this Primary Category?", "", "REMINDER:  The Primary Items shown",
                     "below will also be deleted."}),
        Def("qPrimaryItems")
            .sql({"SELECT", "PI.PRIMARY_ITEMS_ID,", "PI.ITEM,", "PI.CATG_ID,",
                  "(SELECT CC.CATG_NAME FROM PRIMARY_CATGS CC", "WHERE PI.CATG_ID=CC.PRIMARY_CATGS_ID) AS",
                  "CATEGORY_NAME,", "PI.IS_MANDATORY,", "PI.ITEM_DISPL_ORDER,", "PI.CATG_DISPL_ORDER",
                  "FROM PRIMARY_ITEMS PI", "ORDER BY", "PI.CATG_DISPL_ORDER ASC,", "PI.ITEM_DISPL_ORDER ASC"})
            .key("PRIMARY_ITEMS.PRIMARY_ITEMS_ID")
            .master("qPrimaryCatgs", {"PI.CATG_ID=PRIMARY_CATGS.PRIMARY_CATGS_ID",
                                      "PI.CATG_DISPL_ORDER=PRIMARY_CATGS.CATG_DISPL_ORDER"})
            .gen("PRIMARY_ITEMS_ID=GEN_PRIMARY_ITEMS_ID")
            .live()
            .computed({"CATEGORY_NAME"})
            .captions({{"PRIMARY_ITEMS_ID", "Primary Items ID"},
                       {"ITEM", "Primary Inspection Item"},
                       {"CATG_ID", "Catg ID"},
                       {"CATEGORY_NAME", "Category Name"},
                       {"IS_MANDATORY", "Required?"},
                       {"ITEM_DISPL_ORDER", "Display Order"},
                       {"CATG_DISPL_ORDER", "Catg Order"}})
            .prompt({"Delete this Primary Item?"})
            .on("AfterPost", "qPrimaryItemsAfterPost")
            .on("OnNewRecord", "qPrimaryItemsNewRecord"),
        Def("qDefaultGroups")
            .sql({"SELECT * FROM DEFAULT_GROUPS", "ORDER BY GROUP_DISPL_ORDER"})
            .gen("DEFAULT_GROUPS_ID=GEN_DEFAULT_GROUPS_ID")
            .live()
            .captions({{"DEFAULT_GROUPS_ID", "Def Group ID"},
                       {"GROUP_NAME", "Default Group Name"},
                       {"GROUP_DISPL_ORDER", "Display Order"}})
            .prompt({"Delete this CPTED Inspection?", "", "REMINDER:  The CPTED Items shown below for this",
                     "Inspection and all of the Comments", "will also be deleted."}),
        Def("qDefaultCatgs")
            .sql({"SELECT", "DC.DEFAULT_CATGS_ID,", "DC.CATG_ID,",
                  "(SELECT CC.CATG_NAME FROM PRIMARY_CATGS CC", "WHERE DC.CATG_ID=CC.PRIMARY_CATGS_ID) AS",
                  "CATEGORY_NAME,", "DC.CATG_DISPL_ORDER,", "DC.GROUP_ID", "FROM DEFAULT_CATGS DC",
                  "ORDER BY  DC.CATG_DISPL_ORDER"})
            .key("DEFAULT_CATGS.DEFAULT_CATGS_ID")
            .master("qDefaultGroups", {"DC.GROUP_ID=DEFAULT_GROUPS.DEFAULT_GROUPS_ID"})
            .gen("DEFAULT_CATGS_ID=GEN_DEFAULT_CATGS_ID")
            .live()
            .computed({"CATEGORY_NAME"})
            .captions({{"DEFAULT_CATGS_ID", "Def Catg ID"},
                       {"CATG_ID", "Catg ID"},
                       {"CATEGORY_NAME", "Default Category Name"},
                       {"CATG_DISPL_ORDER", "Display Order"},
                       {"GROUP_ID", "Group ID"}})
            .hidden({"DEFAULT_CATGS_ID"})
            .prompt({"Delete this CPTED Inspection?", "", "REMINDER:  The CPTED Items shown below for this",
                     "Inspection and all of the Comments", "will also be deleted."})
            .on("AfterPost", "qDefaultCatgsAfterPost")
            .on("OnNewRecord", "qDefaultCatgsNewRecord"),
        Def("qDefaultItems")
            .sql({"SELECT", "DI.DEFAULT_ITEMS_ID,", "DI.ITEM,", "DI.CATG_ID,",
                  "(SELECT CC.CATG_NAME FROM PRIMARY_CATGS CC", "WHERE DI.CATG_ID=CC.PRIMARY_CATGS_ID) AS",
                  "CATEGORY_NAME,", "DI.IS_MANDATORY,", "DI.ITEM_DISPL_ORDER,", "DI.CATG_DISPL_ORDER",
                  "FROM DEFAULT_ITEMS DI", "ORDER BY", "DI.CATG_DISPL_ORDER ASC,", "DI.ITEM_DISPL_ORDER ASC"})
            .key("DEFAULT_ITEMS.DEFAULT_ITEMS_ID")
            .master("qDefaultCatgs", {"DI.CATG_ID=DEFAULT_CATGS.DEFAULT_CATGS_ID"})
            .gen("DEFAULT_ITEMS_ID=GEN_DEFAULT_ITEMS_ID")
            .live()
            .computed({"CATEGORY_NAME"})
            .captions({{"ITEM", "Default Inspection Item"},
                       {"CATG_ID", "Catg ID"},
                       {"CATEGORY_NAME", "Category Name"},
                       {"IS_MANDATORY", "Required?"},
                       {"ITEM_DISPL_ORDER", "Display Order"},
                       {"CATG_DISPL_ORDER", "Catg Order"},
                       {"DEFAULT_ITEMS_ID", "Def Item ID"}})
            .hidden({"DEFAULT_ITEMS_ID"})
            .prompt({"Delete this CPTED Default Item?"})
            .on("AfterPost", "qDefaultItemsAfterPost")
            .on("BeforePost", "qDefaultItemsBeforePost")
            .on("OnNewRecord", "qDefaultItemsNewRecord"),
        Def("qSimpleCptedGroups")
            .sql({"SELECT * FROM SIMPLE_CPTED_GROUPS", "ORDER BY GROUP_DISPL_ORDER"})
            .gen("SIMPLE_CPTED_GROUPS_ID=GEN_SIMPLE_CPTED_GROUPS_ID")
            .live()
            .captions({{"GROUP_NAME", "Default Group Name"}, {"GROUP_DISPL_ORDER", "Display Order"}})
            .prompt({"Delete this CPTED Inspection?", "", "REMINDER:  The CPTED Items shown below for this",
                     "Inspection and all of the Comments", "will also be deleted."})
            .on("AfterCancel", "qSimpleCptedGroupsAfterCancel")
            .on("AfterPost", "qSimpleCptedGroupsAfterPost")
            .on("OnNewRecord", "qSimpleCptedGroupsNewRecord"),
        Def("qSimpleCptedCatgs")
            .sql({"SELECT", "SIMPLE_CPTED_CATGS_ID,", "SIMPLE_CPTED_GROUPS_ID,", "CATG_NAME,",
                  "CATG_DISPL_ORDER", "FROM SIMPLE_CPTED_CATGS", "ORDER BY CATG_DISPL_ORDER"})
            .master("qSimpleCptedGroups",
                    {"SIMPLE_CPTED_CATGS.SIMPLE_CPTED_GROUPS_ID=SIMPLE_CPTED_GROUPS.SIMPLE_CPTED_GROUPS_ID"})
            .gen("SIMPLE_CPTED_CATGS_ID=GEN_SIMPLE_CPTED_CATGS_ID")
            .live()
            .captions({{"CATG_DISPL_ORDER", "Display Order"}, {"CATG_NAME", "Category Name"}})
            .hidden({"SIMPLE_CPTED_CATGS_ID", "SIMPLE_CPTED_GROUPS_ID"})
            .prompt({"Delete this CPTED Inspection?", "", "REMINDER:  The CPTED Items shown below for this",
                     "Inspection and all of the Comments", "will also be deleted."})
            .on("AfterCancel", "qSimpleCptedCatgsAfterCancel")
            .on("AfterPost", "qSimpleCptedCatgsAfterPost")
            .on("OnNewRecord", "qSimpleCptedCatgsNewRecord"),
        Def("qSimpleCptedItems")
            .sql({"SELECT", "SIMPLE_CPTED_ITEMS_ID,", "SIMPLE_CPTED_CATGS_ID,", "ITEM_DISPL_ORDER,", "ITEM,",
                  "ITEM_COMMENT,", "ITEM_DONE,", "DONE_DATE,", "IS_MANDATORY", "FROM", "SIMPLE_CPTED_ITEMS",
                  "ORDER BY", "ITEM_DISPL_ORDER"})
            .key("SIMPLE_CPTED_ITEMS.SIMPLE_CPTED_ITEMS_ID")
            .master("qSimpleCptedCatgs",
                    {"SIMPLE_CPTED_ITEMS.SIMPLE_CPTED_CATGS_ID=SIMPLE_CPTED_CATGS.SIMPLE_CPTED_CATGS_ID"})
            .gen("SIMPLE_CPTED_ITEMS_ID=GEN_SIMPLE_CPTED_ITEMS_ID")
            .live()
            .captions({{"ITEM", "Inspection Item"},
                       {"IS_MANDATORY", "Required? (Y/N)"},
                       {"ITEM_DISPL_ORDER", "Display Order"}})
            .prompt({"Delete this CPTED Default Item?"})
            .on("AfterCancel", "qSimpleCptedItemsAfterCancel")
            .on("AfterPost", "qSimpleCptedItemsAfterPost")
            .on("BeforePost", "qSimpleCptedItemsBeforePost")
            .on("OnNewRecord", "qSimpleCptedItemsNewRecord"),
        Def("qNewCptedItems")
            .sql({"SELECT", "NEW_CPTED_ITEMS_ID,", "INSPECTION_ID,", "ITEM_DISPL_ORDER,", "ITEM,",
                  "ITEM_COMMENT,", "ITEM_DONE,", "DONE_DATE,", "IS_MANDATORY", "FROM NEW_CPTED_ITEMS",
                  "ORDER BY", "ITEM_DISPL_ORDER ASC"})
            .key("NEW_CPTED_ITEMS.NEW_CPTED_ITEMS_ID")
            .master("qCptedInspecs", {"NEW_CPTED_ITEMS.INSPECTION_ID=CPTED_INSPECS.CPTED_INSPECS_ID"})
            .gen("NEW_CPTED_ITEMS_ID=GEN_NEW_CPTED_ITEMS_ID")
            .live()
            .fetchAll()
            .captions({{"ITEM_DISPL_ORDER", "Display Order"},
                       {"ITEM", "CPTED Inspection Item"},
                       {"ITEM_DONE", "Done?"},
                       {"DONE_DATE", "Done Date"},
                       {"IS_MANDATORY", "Required?"},
                       {"ITEM_COMMENT", "Item Comments"}})
            .hidden({"INSPECTION_ID", "NEW_CPTED_ITEMS_ID"})
            .prompt({"Delete this CPTED Checklist Item?"})
            .on("AfterPost", "qNewCptedItemsAfterPost")
            .on("OnNewRecord", "qNewCptedItemsNewRecord"),
        Def("qNewDefaultItems")
            .sql({"SELECT", "NEW_DEFAULT_ITEMS_ID,", "DEFAULT_GROUP_ID,", "ITEM_DISPL_ORDER,", "ITEM,",
                  "IS_MANDATORY", "FROM NEW_DEFAULT_ITEMS", "ORDER BY", "ITEM_DISPL_ORDER ASC"})
            .key("NEW_DEFAULT_ITEMS.NEW_DEFAULT_ITEMS_ID")
            .master("qDefaultGroups", {"NEW_DEFAULT_ITEMS.DEFAULT_GROUP_ID=DEFAULT_GROUPS.DEFAULT_GROUPS_ID"})
            .gen("NEW_DEFAULT_ITEMS_ID=GEN_NEW_DEFAULT_ITEMS_ID")
            .live()
            .captions({{"ITEM_DISPL_ORDER", "Display Order"},
                       {"ITEM", "Inspection Item"},
                       {"IS_MANDATORY", "Required?"}})
            .hidden({"NEW_DEFAULT_ITEMS_ID", "DEFAULT_GROUP_ID"})
            .prompt({"Delete this Default CPTED Checklist Item?"})
            .on("AfterPost", "qNewDefaultItemsAfterPost"),
        Def("qGroupNames")
            .sql({"SELECT * FROM GROUP_NAMES", "ORDER BY GROUP_NAME"})
            .key("GROUP_ID")
            .gen("GROUP_ID=GEN_GROUP_NAMES_ID")
            .live()
            .on("AfterDelete", "qGroupNamesAfterDelete")
            .on("AfterInsert", "qGroupNamesAfterInsert")
            .on("AfterPost", "qGroupNamesAfterPost"),
        Def("qContact")
            .sql({"SELECT C.CONTACT_ID,", "C.CONTACT_SALUTATION_NAME,", "C.CONTACT_FIRST_NAME,",
                  "C.CONTACT_LAST_NAME,", "C.CONTACT_TITLE_ID,", "C.CONTACT_EMAIL_ADDRESS1,",
                  "C.CONTACT_EMAIL_ADDRESS2,", "C.CONTACT_COMMENT,", "C.CONTACT_GROUP_ID,",
                  "C.CONTACT_PH1_DATE,", "(SELECT CT.CONTACT_TYPE_NAME FROM CONTACT_TYPE CT",
                  "WHERE CT.CONTACT_TYPE_ID=C.CONTACT_TITLE_ID) AS", "CONTACT_TYPE_NAME", "FROM CONTACT C"})
            .key("CONTACT_ID")
            .master("qGroupNames", {"CONTACT.CONTACT_GROUP_ID=GROUP_NAMES.GROUP_ID"})
            .gen("CONTACT_ID=GEN_CONTACT_ID")
            .live()
            .computed({"CONTACT_TYPE_NAME"})
            .order("CONTACT_FIRST_NAME", "C.CONTACT_FIRST_NAME", "C.CONTACT_FIRST_NAME DESC")
            .order("CONTACT_LAST_NAME", "C.CONTACT_LAST_NAME", "C.CONTACT_LAST_NAME DESC")
            .initialOrder(2)
            .captions({{"CONTACT_NAME", "Contact Name"},
                       {"CONTACT_TITLE_ID", "Title"},
                       {"CONTACT_TYPE_NAME", "Contact Title"},
                       {"CONTACT_FIRST_NAME", "First"},
                       {"CONTACT_LAST_NAME", "Last Name"}})
            .on("OnNewRecord", "qContactNewRecord"),
        Def("qContactPhones")
            .sql({"SELECT * FROM CONTACT_PHONES"})
            .key("CONTACT_PHONE_ID")
            .master("qContact", {"CONTACT_PHONES.CONTACT_PHONE_CONTACT_ID=CONTACT.CONTACT_ID"})
            .gen("CONTACT_PHONE_ID=GEN_CONTACT_PHONES_ID")
            .live()
            .captions({{"CONTACT_PHONE_ENTERED_DATE", "Entered on"},
                       {"CONTACT_PHONE_PHONE_TYPE", "Type"},
                       {"CONTACT_PHONE_PHONE_NUMBER", "Number"}})
            .hidden({"CONTACT_PHONE_ID", "CONTACT_PHONE_CONTACT_ID"})
            .on("BeforePost", "qContactPhonesBeforePost")
            .on("OnNewRecord", "qContactPhonesNewRecord"),
        Def("qContactTypes")
            .sql({"SELECT * FROM CONTACT_TYPE ORDER BY CONTACT_TYPE_NAME"})
            .lookup("qContact", "CONTACT_TYPE.CONTACT_TYPE_ID=CONTACT.CONTACT_TITLE_ID")
            .description("CONTACT_TYPE.CONTACT_TYPE_NAME=CONTACT_TYPE_NAME")
            .gen("CONTACT_TYPE_ID=GEN_CONTACT_TYPE_ID")
            .captions({{"CONTACT_TYPE_NAME", "Contact Title"}}),
        Def("qClasses")
            .sql({"SELECT C.CLASSES_ID, C.CLASSES_LEAD_BY, C.CLASSES_DATE, C.CLASSES_LOCATION,",
                  "(SELECT COUNT(*) FROM ATTENDEES A WHERE A.ATTENDEES_CLASS_ID = C.CLASSES_ID) AS",
                  "CLASSES_NUM_ATTENDEES,", "C.CLASSES_COMMENTS", "FROM CLASSES C",
                  "ORDER BY C.CLASSES_DATE DESC"})
            .key("CLASSES.CLASSES_ID")
            .gen("CLASSES_ID=GEN_CLASSES_ID")
            .live()
            .computed({"CLASSES_NUM_ATTENDEES"})
            .captions({{"CLASSES_LEAD_BY", "Class Leader"},
                       {"CLASSES_DATE", "Class Date"},
                       {"CLASSES_LOCATION", "Class Location"},
                       {"CLASSES_NUM_ATTENDEES", "# Attendees"},
                       {"CLASSES_COMMENTS", "Comments"}})
            .hidden({"CLASSES_ID"})
            .prompt({"Delete this Class?"})
            .on("AfterScroll", "qClassesAfterScroll")
            .on("OnNewRecord", "qClassesNewRecord"),
        Def("qDBUsersInClasses")
            .sql({"SELECT * FROM DB_USERS"})
            .lookup("qClasses", "DB_USERS.DB_USER_NAME=CLASSES.CLASSES_LEAD_BY")
            .captions({{"DB_USER_NAME", "Authorized Name"}}),
        Def("qAttendees")
            .sql({"SELECT ATTENDEES_ID,", "ATTENDEES_CLASS_ID,", "ATTENDEES_PROP_ID,",
                  "ATTENDEES_FIRST_NAME,", "ATTENDEES_LAST_NAME,", "ATTENDEES_PROP_NAME,",
                  "ATTENDEES_ADDRESS,", "ATTENDEES_CITY,", "ATTENDEES_STATE,", "ATTENDEES_ZIP,",
                  "ATTENDEES_COMMENT,", "ATTENDEES_PHONE", "FROM ATTENDEES",
                  "ORDER BY ATTENDEES_LAST_NAME, ATTENDEES_FIRST_NAME"})
            .master("qClasses", {"ATTENDEES.ATTENDEES_CLASS_ID=CLASSES.CLASSES_ID"})
            .gen("ATTENDEES_ID=GEN_ATTENDEES_ID")
            .live()
            .fetchAll()
            .captions({{"ATTENDEES_FIRST_NAME", "First Name"},
                       {"ATTENDEES_LAST_NAME", "Last Name"},
                       {"ATTENDEES_PROP_ID", "Property ID"},
                       {"ATTENDEES_ADDRESS", "Street Address"},
                       {"ATTENDEES_CITY", "City"},
                       {"ATTENDEES_STATE", "State/Prov"},
                       {"ATTENDEES_ZIP", "Zip/PC"},
                       {"ATTENDEES_COMMENT", "Comments/Misc"},
                       {"ATTENDEES_PROP_NAME", "Property Name"},
                       {"ATTENDEES_PHONE", "Phone Number"}})
            .hidden({"ATTENDEES_ID", "ATTENDEES_CLASS_ID"})
            .prompt({"Delete this Attendee?"})
            .on("AfterPost", "qAttendeesAfterPost")
            .on("OnNewRecord", "qAttendeesNewRecord"),
        Def("qAuthUsers")
            .sql({"SELECT  U.DB_USER_ID,", "U.DB_USER_NAME,", "U.DB_USER_PASSWORD,", "U.DB_USER_LEVEL_ID,",
                  "(SELECT UL.DB_USER_LEVEL_NAME FROM DB_USERS_LEVEL UL",
                  "WHERE UL.DB_USER_LEVEL_ID = U.DB_USER_LEVEL_ID) AS", "DB_USER_LEVEL_NAME,",
                  "DB_USER_DEFAULT_CITY,", "DB_USER_DEFAULT_STATE,", "DB_USER_DEFAULT_ZIP",
                  "FROM DB_USERS U"})
            .key("DB_USERS.DB_USER_ID")
            .gen("DB_USER_ID=GEN_DB_USER_ID")
            .live()
            .computed({"DB_USER_LEVEL_NAME"})
            .captions({{"DB_USER_LEVEL_NAME", "   Authorized User Level Description"},
                       {"DB_USER_NAME", "   Authorized User Name"},
                       {"DB_USER_PASSWORD", "    Authorized User Password"}})
            .prompt({"Delete this Authorized User?"}),
        Def("qAuthUserLevels")
            .sql({"SELECT * FROM DB_USERS_LEVEL"})
            .lookup("qAuthUsers", "DB_USERS_LEVEL.DB_USER_LEVEL_ID=DB_USERS.DB_USER_LEVEL_ID")
            .description("DB_USERS_LEVEL.DB_USER_LEVEL_NAME=DB_USER_LEVEL_NAME")
            .captions({{"DB_USER_LEVEL_NAME", "Authorized User Level Description"}}),
        Def("qAccessRights")
            .sql({"SELECT *  FROM  ACCESS_RIGHTS"})
            .key("ACCESS_RIGHTS.ACCESS_RIGHTS_ID")
            .master("qAuthUsers", {"ACCESS_RIGHTS.DB_USER_ID=DB_USERS.DB_USER_ID"})
            .gen("ACCESS_RIGHTS_ID=GEN_ACCESS_RIGHTS_ID")
            .boolYN({"READ_AND_CHANGE", "READ_ONLY", "DENY_ACCESS"})
            .captions({{"READ_AND_CHANGE", " Read & Change"},
                       {"READ_ONLY", "  Read Only  "},
                       {"DENY_ACCESS", " Deny Access"},
                       {"DB_USER_NAME", " Authorized User Name"},
                       {"SCREEN_NAME", " Screen or Field to Assign Access Priviledges"}})
            .hidden({"ACCESS_RIGHTS_ID", "DB_USER_ID"})
            .on("AfterPost", "qAccessRightsAfterPost")
            .on("BeforePost", "qAccessRightsBeforePost")
            .on("OnNewRecord", "qAccessRightsNewRecord"),
        Def("qNewAuthUsers")
            .sql({"SELECT  U.DB_USER_ID,", "U.DB_USER_NAME,", "U.DB_USER_PASSWORD,", "U.DB_USER_LEVEL_ID,",
                  "(SELECT UL.DB_USER_LEVEL_NAME FROM DB_USERS_LEVEL UL",
                  "WHERE UL.DB_USER_LEVEL_ID = U.DB_USER_LEVEL_ID) AS", "DB_USER_LEVEL_NAME,",
                  "U.DB_USER_AREA_ID,", "(SELECT A.AREA_NAME FROM AREA A",
                  "WHERE A.AREA_ID = U.DB_USER_AREA_ID) AS", "DB_USER_AREA_NAME", "FROM DB_USERS U"}),
        Def("qLookupAreaIDForThisUser")
            .noDs()
            .sql({"SELECT DB_USER_AREA_ID", "FROM DB_USERS", "WHERE", "DB_USER_NAME=:UN"}),
        Def("qLookupAreaNameForThisUser")
            .noDs()
            .sql({"SELECT AREA_NAME", "FROM AREA", "WHERE", "AREA_ID=:AID"}),
        Def("qGetDBUserID").noDs().sql({"SELECT DB_USER_ID FROM DB_USERS", "WHERE DB_USER_NAME =:DBUN"}),
        Def("qDBUsersInNotes")
            .sql({"SELECT * FROM DB_USERS"})
            .lookup("qPropNotes", "DB_USERS.DB_USER_NAME=GEN_NOTES.ENTERED_BY")
            .captions({{"DB_USER_NAME", "Authorized Name"}}),
        Def("qDefaultSettings").sql({"SELECT * FROM DEFAULT_SETTINGS"}),
        Def("qUsers").noDs(), // statement set by the sign-on
        // A search over a procedure: no rows are added here, and the procedure has no
        // PROPERTY_ID column for a generator to fill.
        Def("qFindProp")
            .sql({"SELECT * FROM SP_PROP_MGR_INSPEC_4_ASC", "WHERE SP_FP_AREA_ID>=:SAID",
                  "AND SP_FP_AREA_ID<=:EAID", "AND", "UPPER(SP_FP_PROPERTY_NAME)",
                  "STARTING WITH UPPER(:STARTINGWITH)"})
            .live()
            .caseInsensitive()
            .order("SP_FP_PROPERTY_NAME", "SP_FP_PROPERTY_NAME", "SP_FP_PROPERTY_NAME DESC")
            .initialOrder(1)
            .captions({{"SP_FP_PROPERTY_NAME", "Property Name"},
                       {"SP_FP_ADDRESS", "Street Address"},
                       {"SP_FP_MGR_FIRST_NAME", "Mgr First"},
                       {"SP_FP_MGR_LAST_OR_COMPANY_NAME", "Mgr Last Name"},
                       {"SP_FP_MGR_PH_TYPE", "MgrPhType"},
                       {"SP_FP_MGR_PHONE", "Manager Phone"},
                       {"SP_FP_INSP_RENEWAL_DATE", "Renewal Due"}})
            .prompt({"Delete this entire Property?"}),
        Def("qFindGroup")
            .sql({"select * from sp_find_group", "where upper(GROUP_NAME)",
                  "starting with upper(:STARTINGWITH)"})
            .key("GROUP_ID")
            .gen("GROUP_ID=GEN_GROUP_NAMES_ID")
            .live()
            .caseInsensitive()
            .captions({{"GROUP_NAME", "   Agency Name"},
                       {"GROUP_ADDR1", "   Agency Address (Line 1)"},
                       {"GROUP_CITY", "     City"},
                       {"GROUP_STATE", "  State/Province"},
                       {"GROUP_ZIPCODE", "Zip/Postal Code"},
                       {"GROUP_COUNTRY", "  Country"}})
            .hidden({"GROUP_ID"}),
        Def("qFindLastName")
            .sql({"SELECT *  FROM SP_FIND_PERSON_NAME", "where upper(LAST_OR_COMPANY_NAME)",
                  "starting with upper(:STARTINGWITH)"})
            .live()
            .caseInsensitive()
            .captions({{"FIRST_NAME", "First Name"},
                       {"LAST_OR_COMPANY_NAME", "Last Name or Company Name"},
                       {"DESCRIPTION", " Property Title"},
                       {"ENTITY_ADDR1", "Person's Address"},
                       {"ENTITY_CITY", "Person's City"},
                       {"PROPERTY_NAME", "...From Property"}}),
        Def("qFindContactName")
            .sql({"SELECT * FROM SP_FIND_CONTACT_NAME", "where upper(CONTACT_LAST_NAME)",
                  "starting with upper(:STARTINGWITH)"})
            .live()
            .order("CONTACT_LAST_NAME", "CONTACT_LAST_NAME", "CONTACT_LAST_NAME DESC")
            .initialOrder(1)
            .captions({{"CONTACT_SALUTATION_NAME", "Salutation"},
                       {"CONTACT_FIRST_NAME", "First Name"},
                       {"CONTACT_LAST_NAME", "Last Name"},
                       {"CONTACT_TITLE_NAME", "Wardmere Title"},
                       {"CONTACT_GROUP_NAME", "Agency Name"},
                       {"CONTACT_GROUP_CITY", "Agency City"},
                       {"CONTACT_GROUP_STATE", "Agency State"}})
            .hidden({"CONTACT_ID", "CONTACT_TITLE_ID", "CONTACT_EMAIL_ADDRESS1", "CONTACT_EMAIL_ADDRESS2",
                     "CONTACT_COMMENT", "CONTACT_GROUP_ID", "CONTACT_GROUP_ADDR1", "CONTACT_GROUP_ADDR2",
                     "CONTACT_GROUP_ZIPCODE", "CONTACT_GROUP_COUNTRY"}),
        Def("qFindPropInfo")
            .sql({"SELECT * FROM SP_FIND_PROP_INFO(:STARTINGWITH, :PROPTYPEID)", "where upper(PROPERTY_NAME)",
                  "starting with upper(:STARTINGWITH)", "AND TYPE_ID = :PROPTYPEID"})
            .key("PROPERTY_ID")
            .live()
            .captions({{"PROPERTY_ID", "Prop ID"},
                       {"PROPERTY_NAME", "Property Name"},
                       {"ADDRESS", "Property Address"},
                       {"CITY", "City"},
                       {"STATE", "State"},
                       {"ZIP", "Zip"},
                       {"BEAT_ID", "Beat ID"},
                       {"NUM_UNITS", "# Units"},
                       {"TYPE_ID", "Type ID"}}),
        Def("IB_Query1").noDs(), // scratch: each user sets the statement
        Def("qTemp").noDs(),     // scratch: each user sets the statement
    };
    // What a person calls a row of each, for the messages of a refused save.
    static const QHash<QString, QString> records = {
        {"qProperty", "property"},          {"qPropAddr", "address"},
        {"qPropPhone", "phone number"},     {"qAccessCode", "access code"},
        {"qEvents", "statistics month"},    {"qPropNotes", "note"},
        {"qPropertyDoc", "document"},       {"qAPhotoProp", "photo"},
        {"qAPhotoLarge", "photo"},          {"qAuthorizations", "authorization"},
        {"qELink", "name"},                 {"qEntity", "name"},
        {"qEntity_Simple", "name"},         {"qNameInfoPhone", "phone number"},
        {"qAPhotoPerson", "photo"},         {"qNewMgr", "manager"},
        {"qNewMgmtCo", "management company"}, {"qNewOwner", "owner"},
        {"qNewMgrPhone", "phone number"},   {"qNewMgmtCoPhone", "phone number"},
        {"qNewOwnerPhone", "phone number"}, {"qAPhotoMgr", "photo"},
        {"qAPhotoMgmtCo", "photo"},         {"qAPhotoOwner", "photo"},
        {"qPropType", "property type"},     {"qBeat", "beat"},
        {"qActivityStatus", "activity status"}, {"qSignsPosted", "signs posted status"},
        {"qArea", "area"},                  {"qCptedInspecs", "CPTED inspection"},
        {"qCptedItems", "CPTED item"},      {"qAPhotoCpted", "photo"},
        {"qCptedDoc", "document"},          {"qContact", "agency"},
        {"qContactPhones", "phone number"}, {"qContactTypes", "contact title"},
        {"qClasses", "training class"},     {"qAttendees", "attendee"},
        {"qAuthUsers", "user"},             {"qDefaultSettings", "default settings"},
    };
    // Reserved at the table's size, since each entry gives exactly one definition.
    QList<ModuleDatasetDef> out;
    out.reserve(table.size());
    for (const Def& d : table) {
        out << d.build();
        // The name must match exactly; a dataset missing from records, such as
        // qGetPhoneInfoToCopy, gets an empty record name.
        out.last().def.recordName = records.value(out.last().def.name);
    }
    return out;
}

} // namespace

// Built on the first call and shared afterwards. The list is const, so each later call returns the
// same definitions.
const QList<ModuleDatasetDef>& dm1DatasetDefs()
{
    static const QList<ModuleDatasetDef> defs = buildDm1();
    return defs;
}

// None of these names appears in buildDm1's table; the list only records which were left out.
QStringList dm1LeftOutDatasets()
{
    // Used by no code: the count queries, the old beat and area cursors, the
    // agency and user-level queries, the report and spare scratch queries.
    // Reading objects that do not exist: qDefaultItemsToCptedItems (CPTED_CATGS)
    // and OLD_qPropPhotos (a NOTES_ITEM_DONE column that PROP_PHOTOS lacks).
    return {QStringLiteral("qPropAddrCount"),
            QStringLiteral("qManagerCount"),
            QStringLiteral("qPropMgmtCount"),
            QStringLiteral("qOwnerCount"),
            QStringLiteral("qOldPropBeat"),
            QStringLiteral("qGetPropAreaID"),
            QStringLiteral("qDefaultItemsToCptedItems"),
            QStringLiteral("qAgency"),
            QStringLiteral("qUserLevels"),
            QStringLiteral("qPropRpt"),
            QStringLiteral("IBOQuery1xxx"),
            QStringLiteral("OLD_qPropPhotos")};
}

DatasetEvent* datasetEvent(Dataset& ds, const QString& eventName)
{
    // Maps upper-case event names to pointers to Dataset's event members. The 19 entries cover
    // every event name used in the table's on() calls.
    static const QHash<QString, DatasetEvent Dataset::*> events = {
        {QStringLiteral("BEFOREOPEN"), &Dataset::beforeOpen},
        {QStringLiteral("AFTEROPEN"), &Dataset::afterOpen},
        {QStringLiteral("BEFORECLOSE"), &Dataset::beforeClose},
        {QStringLiteral("AFTERCLOSE"), &Dataset::afterClose},
        {QStringLiteral("BEFOREINSERT"), &Dataset::beforeInsert},
        {QStringLiteral("ONNEWRECORD"), &Dataset::onNewRecord},
        {QStringLiteral("AFTERINSERT"), &Dataset::afterInsert},
        {QStringLiteral("BEFOREEDIT"), &Dataset::beforeEdit},
        {QStringLiteral("AFTEREDIT"), &Dataset::afterEdit},
        {QStringLiteral("BEFOREPOST"), &Dataset::beforePost},
        {QStringLiteral("AFTERPOST"), &Dataset::afterPost},
        {QStringLiteral("BEFORECANCEL"), &Dataset::beforeCancel},
        {QStringLiteral("AFTERCANCEL"), &Dataset::afterCancel},
        {QStringLiteral("BEFOREDELETE"), &Dataset::beforeDelete},
        {QStringLiteral("AFTERDELETE"), &Dataset::afterDelete},
        {QStringLiteral("BEFORESCROLL"), &Dataset::beforeScroll},
        {QStringLiteral("AFTERSCROLL"), &Dataset::afterScroll},
        {QStringLiteral("BEFOREREFRESH"), &Dataset::beforeRefresh},
        {QStringLiteral("AFTERREFRESH"), &Dataset::afterRefresh},
    };
    // Upper-casing makes "OnNewRecord" and "ONNEWRECORD" equal. An unknown name returns nullptr.
    const auto it = events.constFind(eventName.toUpper());
    // The address of that event inside ds itself, so a handler attached through it belongs to this
    // dataset only.
    return it == events.cend() ? nullptr : &(ds.*(it.value()));
}

// Needs dbMain to exist already; the constructor creates it before calling this. Calling it again
// would replace the registry and every member.
void TDM1::createSharedDatasets()
{
    datasets = new DatasetRegistry(dbMain, this);
    // Datasets are created in table order, so a master or key source already exists when the
    // entries that name it are created.
    for (const ModuleDatasetDef& m : dm1DatasetDefs())
        datasets->create(m.def);

    // Ties each name to the TDM1 member that gives fast access to that dataset. This list must
    // follow the table whenever a dataset is added, renamed or removed.
    static const QList<QPair<const char*, Dataset* TDM1::*>> members = {
        {"qProperty", &TDM1::qProperty},
        {"qPropAddr", &TDM1::qPropAddr},
        {"qPropPhone", &TDM1::qPropPhone},
        {"qAccessCode", &TDM1::qAccessCode},
        {"qEvents", &TDM1::qEvents},
        {"qPropNotes", &TDM1::qPropNotes},
        {"qPropertyDoc", &TDM1::qPropertyDoc},
        {"qAPhotoProp", &TDM1::qAPhotoProp},
        {"qAPhotoLarge", &TDM1::qAPhotoLarge},
        {"qAuthorizations", &TDM1::qAuthorizations},
        {"qGetPhoneInfoToCopy", &TDM1::qGetPhoneInfoToCopy},
        {"qInsertPhoneInfoToCopy", &TDM1::qInsertPhoneInfoToCopy},
        {"qELink", &TDM1::qELink},
        {"qEntity", &TDM1::qEntity},
        {"qEntity_Simple", &TDM1::qEntity_Simple},
        {"qNameInfoPhone", &TDM1::qNameInfoPhone},
        {"qInFullNameInfoPersonTitle", &TDM1::qInFullNameInfoPersonTitle},
        {"qAPhotoPerson", &TDM1::qAPhotoPerson},
        {"qNewMgr", &TDM1::qNewMgr},
        {"qNewMgmtCo", &TDM1::qNewMgmtCo},
        {"qNewOwner", &TDM1::qNewOwner},
        {"qNewMgrPhone", &TDM1::qNewMgrPhone},
        {"qNewMgmtCoPhone", &TDM1::qNewMgmtCoPhone},
        {"IB_Query2", &TDM1::IB_Query2},
        {"qNewOwnerPhone", &TDM1::qNewOwnerPhone},
        {"qAPhotoMgr", &TDM1::qAPhotoMgr},
        {"qAPhotoMgmtCo", &TDM1::qAPhotoMgmtCo},
        {"qAPhotoOwner", &TDM1::qAPhotoOwner},
        {"qGetEntityPrimaryPhoneID", &TDM1::qGetEntityPrimaryPhoneID},
        {"qPropType", &TDM1::qPropType},
        {"qBeat", &TDM1::qBeat},
        {"qActivityStatus", &TDM1::qActivityStatus},
        {"qSignsPosted", &TDM1::qSignsPosted},
        {"qArea", &TDM1::qArea},
        {"qPropArea", &TDM1::qPropArea},
        {"qPropBeat", &TDM1::qPropBeat},
        {"qCptedInspecs", &TDM1::qCptedInspecs},
        {"qDBUsers", &TDM1::qDBUsers},
        {"qCptedItems", &TDM1::qCptedItems},
        {"qAPhotoCpted", &TDM1::qAPhotoCpted},
        {"qCptedDoc", &TDM1::qCptedDoc},
        {"qPrimaryCatgs", &TDM1::qPrimaryCatgs},
        {"qPrimaryItems", &TDM1::qPrimaryItems},
        {"qDefaultGroups", &TDM1::qDefaultGroups},
        {"qDefaultCatgs", &TDM1::qDefaultCatgs},
        {"qDefaultItems", &TDM1::qDefaultItems},
        {"qSimpleCptedGroups", &TDM1::qSimpleCptedGroups},
        {"qSimpleCptedCatgs", &TDM1::qSimpleCptedCatgs},
        {"qSimpleCptedItems", &TDM1::qSimpleCptedItems},
        {"qNewCptedItems", &TDM1::qNewCptedItems},
        {"qNewDefaultItems", &TDM1::qNewDefaultItems},
        {"qGroupNames", &TDM1::qGroupNames},
        {"qContact", &TDM1::qContact},
        {"qContactPhones", &TDM1::qContactPhones},
        {"qContactTypes", &TDM1::qContactTypes},
        {"qClasses", &TDM1::qClasses},
        {"qDBUsersInClasses", &TDM1::qDBUsersInClasses},
        {"qAttendees", &TDM1::qAttendees},
        {"qAuthUsers", &TDM1::qAuthUsers},
        {"qAuthUserLevels", &TDM1::qAuthUserLevels},
        {"qAccessRights", &TDM1::qAccessRights},
        {"qNewAuthUsers", &TDM1::qNewAuthUsers},
        {"qLookupAreaIDForThisUser", &TDM1::qLookupAreaIDForThisUser},
        {"qLookupAreaNameForThisUser", &TDM1::qLookupAreaNameForThisUser},
        {"qGetDBUserID", &TDM1::qGetDBUserID},
        {"qDBUsersInNotes", &TDM1::qDBUsersInNotes},
        {"qDefaultSettings", &TDM1::qDefaultSettings},
        {"qUsers", &TDM1::qUsers},
        {"qFindProp", &TDM1::qFindProp},
        {"qFindGroup", &TDM1::qFindGroup},
        {"qFindLastName", &TDM1::qFindLastName},
        {"qFindContactName", &TDM1::qFindContactName},
        {"qFindPropInfo", &TDM1::qFindPropInfo},
        {"IB_Query1", &TDM1::IB_Query1},
        {"qTemp", &TDM1::qTemp},
    };
    // Each member gets whatever the registry returns for the name; only the registry owns the
    // dataset, and the member just points to it.
    for (const auto& [name, member] : members)
        this->*member = datasets->get(QString::fromUtf8(name));
}

// Returns nullptr before createSharedDatasets has built the registry.
Dataset* TDM1::dataset(const QString& name) const { return datasets ? datasets->find(name) : nullptr; }
