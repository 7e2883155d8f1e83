/*
 * Builds, for each large list, one SELECT whose columns carry fixed output names and types,
 * together with the rows' order stated twice: over the output names and over the tables' columns.
 * Each output is an Out record. found() and address() wrap a looked-up column in IIF so that a
 * join that found no row yields a fallback, and make() turns the list into the column text, the
 * output list and the statement. procedureBody() then wraps that same select into a FOR ... DO
 * SUSPEND body, so a procedure and a direct read share one statement. peopleLinkRows() is a fixed
 * text with no output list.
 */
#include "ListStatements.h"

#include <QByteArray>
#include <QStringList>

namespace schema {

namespace {

// An output: its name, its type, and what it reads. A plain column stays
// uncast, so that a screen's order and filters on it still reach its index.
struct Out {
    // The output's name without its prefix; make() puts the list's prefix in front of it, for the
    // output list and for the column alias.
    QByteArray name;
    // SQL type text, written into the output list and, for a computed output, into its CAST.
    const char* type;
    // The SQL expression the column reads, over the aliases of the list's FROM clause.
    QString expr;
    // Brace-built outputs of three values keep true and are read uncast; only computed() sets
    // false.
    bool plain = true;
};

// Marks the output as not plain, so make() wraps its expression in CAST(... AS type) and the
// column gets exactly the declared type.
Out computed(const QByteArray& name, const char* type, const QString& expr) { return Out{name, type, expr, false}; }

// A value of a looked-up row, or `fallback` when the look-up found none.
Out found(const QByteArray& name, const char* type, const QString& key, const QString& column, const QString& fallback)
{
    // The key is the joined table's own key, so it is null only when the left join found no row; a
    // found row with a null column stays null. Example: found("STATS_CALLS", "DOUBLE PRECISION",
    // "EV.EVENT_ID", "EV.NUM_CALLS", "0") gives IIF(EV.EVENT_ID IS NULL, 0, EV.NUM_CALLS).
    return computed(name, type, QStringLiteral("IIF(%1 IS NULL, %2, %3)").arg(key, fallback, column));
}

// A column of the address joined as A, empty when the property has none.
Out address(const char* name, const char* type, const char* column)
{
    // Example: address("CITY", "VARCHAR(50)", "PROP_CITY") reads IIF(A.PROP_ADDRESS_ID IS NULL,
    // '', A.PROP_CITY), cast to VARCHAR(50). Each list that uses it must join PROP_ADDRESS as A.
    return found(name, type, QStringLiteral("A.PROP_ADDRESS_ID"), QStringLiteral("A.") + QLatin1String(column), QStringLiteral("''"));
}

// The prefix goes onto every output name, but order is stored as given, so a caller's order must
// already name the prefixed outputs; tableOrder must name the same columns through the FROM
// clause's aliases.
RowStatement make(const QString& prefix, const QList<Out>& outs, const QString& from, const QString& order,
                  const QString& tableOrder)
{
    // outputs, select, order and tableOrder are filled below; outputs keeps the same order as the
    // select's columns.
    RowStatement r;
    QStringList cols;
    for (const Out& o : outs) {
        const QString name = prefix + QString::fromLatin1(o.name);
        const QString type = QString::fromLatin1(o.type);
        r.outputs << QPair<QString, QString>{name, type};
        // Example with prefix SP_: a plain PROPERTY_ID becomes "P.PROPERTY_ID AS SP_PROPERTY_ID",
        // while STATS_CALLS becomes "CAST(IIF(EV.EVENT_ID IS NULL, 0, EV.NUM_CALLS) AS DOUBLE
        // PRECISION) AS SP_STATS_CALLS".
        cols << (o.plain ? o.expr : QStringLiteral("CAST(%1 AS %2)").arg(o.expr, type)) + QStringLiteral(" AS ") + name;
    }
    // One column per line, and no ORDER BY or WHERE, so a list screen can append its own filters
    // and order to this text.
    r.select = QStringLiteral("SELECT\n  ") + cols.join(QStringLiteral(",\n  ")) + QStringLiteral("\nFROM ") + from;
    r.order = order;
    r.tableOrder = tableOrder;
    return r;
}

} // namespace

// Produces a body for a procedure whose outputs are declared in the order of outputs.
QString RowStatement::procedureBody() const
{
    QStringList into;
    // FOR SELECT ... INTO assigns by position, so the variables follow outputs, which make() built
    // in the same order as the select's columns.
    for (const auto& o : outputs)
        into << QLatin1Char(':') + o.first;
    QString text = select;
    // Every line after the first moves four places right, so the select nests under FOR; the first
    // line follows "FOR " directly.
    text.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    // Sorts by tableOrder, the order over the tables' columns, not by order over the output names.
    // Example for the notes: ORDER BY N.ENTERED_DATE DESC, N.NOTES_ID DESC, then INTO :NOTES_ID,
    // :SOURCE_TABLE, ... and SUSPEND once per row.
    return QStringLiteral("BEGIN\n  FOR %1\n    ORDER BY %2\n    INTO %3\n  DO\n    SUSPEND;\nEND")
        .arg(text, tableOrder, into.join(QStringLiteral(", ")));
}

// No prefix: the output names are the column names themselves.
RowStatement allNotesRows()
{
    // A SOURCE_TABLE other than 1 or 6 joins no violation and no property, so its note still
    // appears with null PROP_ columns and NOTE_TYPE 'U'; so does a note whose property or
    // violation is gone.
    const QList<Out> outs = {
        {"NOTES_ID", "INTEGER", "N.NOTES_ID"},
        {"SOURCE_TABLE", "INTEGER", "N.SOURCE_TABLE"},
        {"SOURCE_KEY", "INTEGER", "N.SOURCE_KEY"},
        {"ENTERED_DATE", "TIMESTAMP", "N.ENTERED_DATE"},
        {"NOTE", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80", "N.NOTE"},
        {"ENTERED_BY", "VARCHAR(50)", "N.ENTERED_BY"},
        {"NOTES_FOLLOW_UP_DATE", "TIMESTAMP", "N.NOTES_FOLLOW_UP_DATE"},
        // Cast: the column is CHAR(1), which reads with blanks after it.
        computed("NOTES_ITEM_DONE", "VARCHAR(1)", QStringLiteral("N.NOTES_ITEM_DONE")),
        {"NOTE_TITLE", "VARCHAR(100)", "N.NOTE_TITLE"},
        {"PROP_ID", "INTEGER", "P.PROPERTY_ID"},
        {"PROP_NAME", "VARCHAR(50)", "P.PROPERTY_NAME"},
        {"PROP_AREA_ID", "INTEGER", "P.AREA_ID"},
        {"PROP_BEAT_ID", "INTEGER", "P.BEAT_ID"},
        {"PROP_TYPE_ID", "INTEGER", "P.TYPE_ID"},
        {"PROP_ACTIVITY_STATUS_ID", "INTEGER", "P.ACTIVITY_STATUS_ID"},
        computed("NOTE_TYPE", "VARCHAR(20)",
                 QStringLiteral("CASE N.SOURCE_TABLE WHEN 1 THEN 'Property' WHEN 6 THEN 'Violation' ELSE 'U' END")),
    };
    // A property's note names the property; a violation's note the violation's.
    return make({}, outs,
                QStringLiteral("GEN_NOTES N\n"
                               "LEFT JOIN VIOLATIONS V ON N.SOURCE_TABLE = 6 AND V.VIOLATION_ID = N.SOURCE_KEY\n"
                               "LEFT JOIN PROPERTY P ON P.PROPERTY_ID = IIF(N.SOURCE_TABLE = 1, N.SOURCE_KEY, V.PROPERTY_ID)"),
                QStringLiteral("ENTERED_DATE DESC, NOTES_ID DESC"),
                QStringLiteral("N.ENTERED_DATE DESC, N.NOTES_ID DESC"));
}

// Prefix SP_. Order is stated as SP_PROPERTY_NAME, SP_PROPERTY_ID over the outputs and
// P.PROPERTY_NAME, P.PROPERTY_ID over the tables.
RowStatement statsRows()
{
    // EV's own key: null exactly when a property has no EVENTS row, so every event output then
    // takes its fallback.
    const QString noEvent = QStringLiteral("EV.EVENT_ID");
    // Reads column from EV and falls back to the given SQL literal. Example: a property with no
    // EVENTS row gets STATS_MONTH 0, STATS_YEAR 0 and BLANK_COL ''.
    auto event = [&](const char* name, const char* type, const char* column, const char* fallback) {
        return found(name, type, noEvent, QStringLiteral("EV.") + QLatin1String(column), QLatin1String(fallback));
    };
    // The latest line sorts by year, then month, descending with nulls last, then by EVENT_ID. So
    // a line with a year but no month ranks below a line of the same year with a month, and equal
    // year and month go to the higher EVENT_ID.
    const QList<Out> outs = {
        {"PROPERTY_ID", "INTEGER", "P.PROPERTY_ID"},
        {"PROPERTY_NAME", "VARCHAR(50)", "P.PROPERTY_NAME"},
        {"PRIM_PROP_ADDRESS_ID", "INTEGER", "P.PRIMARY_PROP_ADDRESS_ID"},
        address("ADDRESS", "VARCHAR(50)", "PROP_ADDRESS1"),
        address("CITY", "VARCHAR(50)", "PROP_CITY"),
        address("STATE", "VARCHAR(25)", "PROP_STATE"),
        address("ZIP", "VARCHAR(25)", "PROP_ZIPCODE"),
        {"PROPERTY_P1_DT", "DATE", "P.P1_TRAINING_DATE"},
        {"BASELINE_CALLS", "DOUBLE PRECISION", "P.BASELINE_CALLS_FOR_SERVICE"},
        {"BASELINE_REPORTS", "DOUBLE PRECISION", "P.BASELINE_REPORTS"},
        {"BASELINE_ARRESTS", "DOUBLE PRECISION", "P.BASELINE_ARRESTS"},
        {"NUM_UNITS", "INTEGER", "P.NUM_UNITS"},
        {"AREA_ID", "INTEGER", "P.AREA_ID"},
        {"BEAT_ID", "INTEGER", "P.BEAT_ID"},
        {"TYPE_ID", "INTEGER", "P.TYPE_ID"},
        {"ACTIVITY_STATUS_ID", "INTEGER", "P.ACTIVITY_STATUS_ID"},
        event("STATS_MONTH", "SMALLINT", "E_MONTH", "0"),
        event("STATS_YEAR", "SMALLINT", "E_YEAR", "0"),
        event("BLANK_COL", "VARCHAR(1)", "BLANK_COL", "''"),
        event("STATS_CALLS", "DOUBLE PRECISION", "NUM_CALLS", "0"),
        event("STATS_CALLS_PCT", "DOUBLE PRECISION", "CFS_PCT_CHANGE", "0"),
        event("STATS_REPORTS", "DOUBLE PRECISION", "NUM_SERIOUS", "0"),
        event("STATS_REPORTS_PCT", "DOUBLE PRECISION", "CC_PCT_CHANGE", "0"),
        event("STATS_ARRESTS", "DOUBLE PRECISION", "NUM_ARRESTS", "0"),
        event("STATS_ARRESTS_PCT", "DOUBLE PRECISION", "ARR_PCT_CHANGE", "0"),
    };
    // The property's newest address (not its primary one), and its latest line.
    return make(QStringLiteral("SP_"), outs,
                QStringLiteral("PROPERTY P\n"
                               "LEFT JOIN PROP_ADDRESS A ON A.PROP_ADDRESS_ID =\n"
                               "  (SELECT MAX(A2.PROP_ADDRESS_ID) FROM PROP_ADDRESS A2 WHERE A2.PROPERTY_ID = P.PROPERTY_ID)\n"
                               "LEFT JOIN EVENTS EV ON EV.EVENT_ID =\n"
                               "  (SELECT FIRST 1 E2.EVENT_ID FROM EVENTS E2 WHERE E2.PROPERTY_ID = P.PROPERTY_ID\n"
                               "   ORDER BY E2.E_YEAR DESC NULLS LAST, E2.E_MONTH DESC NULLS LAST, E2.EVENT_ID DESC)"),
                QStringLiteral("SP_PROPERTY_NAME, SP_PROPERTY_ID"), QStringLiteral("P.PROPERTY_NAME, P.PROPERTY_ID"));
}

// Prefix SP_FP_. Unlike statsRows, the address here is the primary one, joined through
// P.PRIMARY_PROP_ADDRESS_ID.
RowStatement byStartDateRows()
{
    // ENTITY's key: null when the property has no primary manager or that entity is gone; the name
    // outputs then read ''.
    const QString noManager = QStringLiteral("E.ENTITY_ID");
    // The phone join looks for COALESCE(E.PRIMARY_PHONE_ID, 0), so a manager without a phone, or
    // no manager, seeks PHONE_ID 0; when that finds no row, the type and number read ''.
    const QString noPhone = QStringLiteral("PH.PHONE_ID");
    // Without any inspection, INSP_TITLE reads 'No Inspections', while the inspection dates are
    // plain and stay null.
    const QString noInspection = QStringLiteral("I.CPTED_INSPECS_ID");
    // MGR_P1_DT is plain, so it is null when no manager was found. MGR_PRIMARY_PHONE_ID reads 0
    // both for a missing manager and for a manager without a phone.
    const QList<Out> outs = {
        {"PROPERTY_ID", "INTEGER", "P.PROPERTY_ID"},
        {"PROPERTY_NAME", "VARCHAR(50)", "P.PROPERTY_NAME"},
        {"PRIM_PROP_ADDRESS_ID", "INTEGER", "P.PRIMARY_PROP_ADDRESS_ID"},
        address("ADDRESS", "VARCHAR(50)", "PROP_ADDRESS1"),
        address("CITY", "VARCHAR(50)", "PROP_CITY"),
        address("STATE", "VARCHAR(25)", "PROP_STATE"),
        address("ZIP", "VARCHAR(25)", "PROP_ZIPCODE"),
        {"PRIM_MGR_ID", "INTEGER", "P.PRIMARY_MANAGER_ID"},
        {"NUM_UNITS", "INTEGER", "P.NUM_UNITS"},
        {"AREA_ID", "INTEGER", "P.AREA_ID"},
        {"BEAT_ID", "INTEGER", "P.BEAT_ID"},
        {"TYPE_ID", "INTEGER", "P.TYPE_ID"},
        {"ACTIVITY_STATUS_ID", "INTEGER", "P.ACTIVITY_STATUS_ID"},
        {"PROPERTY_P1_DT", "DATE", "P.P1_TRAINING_DATE"},
        found("MGR_FIRST_NAME", "VARCHAR(50)", noManager, QStringLiteral("E.FIRST_NAME"), QStringLiteral("''")),
        found("MGR_LAST_OR_COMPANY_NAME", "VARCHAR(50)", noManager, QStringLiteral("E.LAST_OR_COMPANY_NAME"),
              QStringLiteral("''")),
        {"MGR_P1_DT", "DATE", "E.P1_DATE"},
        computed("MGR_PRIMARY_PHONE_ID", "INTEGER", QStringLiteral("COALESCE(E.PRIMARY_PHONE_ID, 0)")),
        found("MGR_PH_TYPE", "VARCHAR(50)", noPhone, QStringLiteral("PH.PHONE_TYPE"), QStringLiteral("''")),
        found("MGR_PHONE", "VARCHAR(50)", noPhone, QStringLiteral("PH.PHONE_NUMBER"), QStringLiteral("''")),
        found("INSP_TITLE", "VARCHAR(100)", noInspection, QStringLiteral("I.TITLE"), QStringLiteral("'No Inspections'")),
        {"INSP_START_DATE", "DATE", "I.START_DATE"},
        {"INSP_CK_BACK_DATE", "DATE", "I.CK_BACK_DATE"},
        {"INSP_FINISH_DATE", "DATE", "I.FINISH_DATE"},
        {"INSP_MEETING_DATE", "DATE", "I.MEETING_DATE"},
        {"INSP_RENEWAL_DATE", "DATE", "I.RENEWAL_DATE"},
    };
    // The latest inspection by start date (an undated one only when none has a
    // date), the newest of equal dates.
    return make(QStringLiteral("SP_FP_"), outs,
                QStringLiteral("PROPERTY P\n"
                               "LEFT JOIN PROP_ADDRESS A ON A.PROP_ADDRESS_ID = P.PRIMARY_PROP_ADDRESS_ID\n"
                               "LEFT JOIN ENTITY E ON E.ENTITY_ID = P.PRIMARY_MANAGER_ID\n"
                               "LEFT JOIN GEN_PHONES PH ON PH.PHONE_ID = COALESCE(E.PRIMARY_PHONE_ID, 0)\n"
                               "LEFT JOIN CPTED_INSPECS I ON I.CPTED_INSPECS_ID =\n"
                               "  (SELECT FIRST 1 I2.CPTED_INSPECS_ID FROM CPTED_INSPECS I2 WHERE I2.PROPERTY_ID = P.PROPERTY_ID\n"
                               "   ORDER BY I2.START_DATE DESC NULLS LAST, I2.CPTED_INSPECS_ID DESC)"),
                QStringLiteral("SP_FP_PROPERTY_NAME, SP_FP_PROPERTY_ID"), QStringLiteral("P.PROPERTY_NAME, P.PROPERTY_ID"));
}

// Non-const: each role's twelve outputs and the authorization outputs are appended after these
// property columns.
RowStatement authorizationRows()
{
    QList<Out> outs = {
        {"PROPERTY_ID", "INTEGER", "P.PROPERTY_ID"},
        {"PROPERTY_NAME", "VARCHAR(50)", "P.PROPERTY_NAME"},
        {"PRIM_PROP_ADDRESS_ID", "INTEGER", "P.PRIMARY_PROP_ADDRESS_ID"},
        {"PRIM_MGR_ID", "INTEGER", "P.PRIMARY_MANAGER_ID"},
        {"PRIM_MGMT_CO_ID", "INTEGER", "P.PRIMARY_MGMT_CO_ID"},
        {"PRIM_OWNER_ID", "INTEGER", "P.PRIMARY_OWNER_ID"},
        {"NUM_UNITS", "INTEGER", "P.NUM_UNITS"},
        {"APN", "VARCHAR(25)", "P.APN"},
        {"ID_NUM", "VARCHAR(25)", "P.ID_NUM"},
        {"AREA_ID", "INTEGER", "P.AREA_ID"},
        {"BEAT_ID", "INTEGER", "P.BEAT_ID"},
        {"TYPE_ID", "INTEGER", "P.TYPE_ID"},
        {"ACTIVITY_STATUS_ID", "INTEGER", "P.ACTIVITY_STATUS_ID"},
        address("PROP_ADDRESS1", "VARCHAR(50)", "PROP_ADDRESS1"),
        address("PROP_ADDRESS2", "VARCHAR(50)", "PROP_ADDRESS2"),
        address("PROP_CITY", "VARCHAR(50)", "PROP_CITY"),
        address("PROP_STATE", "VARCHAR(25)", "PROP_STATE"),
        address("PROP_ZIP", "VARCHAR(25)", "PROP_ZIPCODE"),
    };
    // Each role's person (joined as M, C and O) and that person's primary phone.
    const struct {
        // The role's prefix for its output names, for example MGR_, which becomes SP_FP_MGR_ after
        // make().
        const char* role;
        // The alias under which the FROM clause joins ENTITY for this role; the role's phone is
        // joined as that alias followed by PH.
        const char* alias;
    } roles[] = {{"MGR_", "M"}, {"MGMT_CO_", "C"}, {"OWNER_", "O"}};
    // Out::name is a QByteArray, so the composed name goes to Latin-1.
    auto name = [](const QString& n) { return n.toLatin1(); };
    // Each role adds nine entity columns, its phone id, phone type and number: 12 outputs per
    // role, 36 for the three roles. Example for MGR_ and M: MGR_FIRST_NAME reads IIF(M.ENTITY_ID
    // IS NULL, '', M.FIRST_NAME).
    for (const auto& r : roles) {
        const QString p = QString::fromLatin1(r.role);
        const QString e = QString::fromLatin1(r.alias);
        // MPH, CPH or OPH; these must match the phone joins built further down from the same
        // alias.
        const QString ph = e + QStringLiteral("PH");
        const struct {
            const char* out;
            const char* type;
            // LAST_NAME reads LAST_OR_COMPANY_NAME, and the address and e-mail outputs read the
            // ENTITY_ columns.
            const char* column;
        } cols[] = {{"FIRST_NAME", "VARCHAR(50)", "FIRST_NAME"},   {"LAST_NAME", "VARCHAR(50)", "LAST_OR_COMPANY_NAME"},
                    {"ADDRESS1", "VARCHAR(50)", "ENTITY_ADDR1"},   {"ADDRESS2", "VARCHAR(50)", "ENTITY_ADDR2"},
                    {"CITY", "VARCHAR(50)", "ENTITY_CITY"},        {"STATE", "VARCHAR(25)", "ENTITY_STATE"},
                    {"ZIP", "VARCHAR(25)", "ENTITY_ZIPCODE"},      {"EMAIL1", "VARCHAR(100)", "ENTITY_EMAIL1"},
                    {"EMAIL2", "VARCHAR(100)", "ENTITY_EMAIL2"}};
        // Keyed on the role's ENTITY_ID, so a property without that role's entity gets '' in all
        // nine columns.
        for (const auto& c : cols)
            outs << found(name(p + QLatin1String(c.out)), c.type, e + QStringLiteral(".ENTITY_ID"),
                          e + QLatin1Char('.') + QLatin1String(c.column), QStringLiteral("''"));
        // 0 both when the role has no entity and when its entity has no primary phone, the same
        // value the phone join looks up.
        outs << computed(name(p + QStringLiteral("PRIMARY_PHONE_ID")), "INTEGER",
                         QStringLiteral("COALESCE(%1.PRIMARY_PHONE_ID, 0)").arg(e));
        // Keyed on the phone row's own id: a phone id that finds no GEN_PHONES row gives '' here.
        outs << found(name(p + QStringLiteral("PH_TYPE")), "VARCHAR(50)", ph + QStringLiteral(".PHONE_ID"),
                      ph + QStringLiteral(".PHONE_TYPE"), QStringLiteral("''"));
        outs << found(name(p + QStringLiteral("PHONE")), "VARCHAR(50)", ph + QStringLiteral(".PHONE_ID"),
                      ph + QStringLiteral(".PHONE_NUMBER"), QStringLiteral("''"));
    }
    // AUTHORIZATIONS' key, null when no authorization of the property has an expiry date.
    const QString noAuth = QStringLiteral("AU.AUTHORIZATIONS_ID");
    // The title falls back to 'No Authorizations' and the texts to ''. The three dates are plain
    // Out records and stay null when none was found.
    outs << found("AUTH_TITLE", "VARCHAR(100)", noAuth, QStringLiteral("AU.AUTH_TITLE"), QStringLiteral("'No Authorizations'"))
         << found("AUTH_SIGNEDBY_NAME", "VARCHAR(50)", noAuth, QStringLiteral("AU.AUTH_SIGNED_BY_NAME"), QStringLiteral("''"))
         << found("AUTH_SIGNEDBY_TITLE", "VARCHAR(50)", noAuth, QStringLiteral("AU.AUTH_SIGNED_BY_TITLE"), QStringLiteral("''"))
         << Out{"AUTH_SENT_DATE", "DATE", QStringLiteral("AU.AUTH_NOTICE_SENT_ON")}
         << Out{"AUTH_RECV_DATE", "DATE", QStringLiteral("AU.AUTH_RECEIVED_ON")}
         << Out{"AUTH_EXPR_DATE", "DATE", QStringLiteral("AU.AUTH_EXPIRES_ON")}
         << found("AUTH_DOC_PATH", "VARCHAR(255)", noAuth, QStringLiteral("AU.AUTH_DOC_PATH"), QStringLiteral("''"));
    // Each join below ends in a newline, so the next join starts on its own line.
    QString from = QStringLiteral("PROPERTY P\n"
                                  "LEFT JOIN PROP_ADDRESS A ON A.PROP_ADDRESS_ID = P.PRIMARY_PROP_ADDRESS_ID\n");
    // Paired with roles by index: manager with M, management company with C and owner with O. Both
    // arrays must keep this order, and the loop's 3 is their length.
    const char* pointers[] = {"PRIMARY_MANAGER_ID", "PRIMARY_MGMT_CO_ID", "PRIMARY_OWNER_ID"};
    for (int i = 0; i < 3; ++i) {
        const QString e = QString::fromLatin1(roles[i].alias);
        // Example for i = 0: "LEFT JOIN ENTITY M ON M.ENTITY_ID = P.PRIMARY_MANAGER_ID", then
        // "LEFT JOIN GEN_PHONES MPH ON MPH.PHONE_ID = COALESCE(M.PRIMARY_PHONE_ID, 0)".
        from += QStringLiteral("LEFT JOIN ENTITY %1 ON %1.ENTITY_ID = P.%2\n"
                               "LEFT JOIN GEN_PHONES %1PH ON %1PH.PHONE_ID = COALESCE(%1.PRIMARY_PHONE_ID, 0)\n")
                    .arg(e, QLatin1String(pointers[i]));
    }
    // The authorization that expires last; undated ones never count.
    from += QStringLiteral("LEFT JOIN AUTHORIZATIONS AU ON AU.AUTHORIZATIONS_ID =\n"
                           "  (SELECT FIRST 1 A2.AUTHORIZATIONS_ID FROM AUTHORIZATIONS A2\n"
                           "   WHERE A2.AUTH_PROPERTY_ID = P.PROPERTY_ID AND A2.AUTH_EXPIRES_ON IS NOT NULL\n"
                           "   ORDER BY A2.AUTH_EXPIRES_ON DESC, A2.AUTHORIZATIONS_ID DESC)");
    // Same prefix and order as byStartDateRows: by property name, then by PROPERTY_ID for equal
    // names.
    return make(QStringLiteral("SP_FP_"), outs, from, QStringLiteral("SP_FP_PROPERTY_NAME, SP_FP_PROPERTY_ID"),
                QStringLiteral("P.PROPERTY_NAME, P.PROPERTY_ID"));
}

// Links to a title or a property that is gone drop out. The names lead, so that
// the server walks them in the list's order through their index and the first
// rows come at once: the outer joins keep that order, the last line makes them
// the inner joins they stand for. The property name stands twice: once among the
// keys, once under "From the Property Name" of the export. The link's own title
// is what the title filter reads.
QString peopleLinkRows()
{
    // The phone join stays outer: a person without a primary phone still appears, with null phone
    // columns. There is no ORDER BY, so the reader adds the order. Two columns get aliases so
    // their names do not clash with another column of the same name: the second PROPERTY_NAME as
    // FROM_PROPERTY_NAME, and the link's E_TYPE_ID as LINK_E_TYPE_ID next to E.E_TYPE_ID.
    return QStringLiteral(
        "SELECT\n"
        "  EL.PROPERTY_ID,\n"
        "  P.AREA_ID,\n"
        "  P.BEAT_ID,\n"
        "  P.TYPE_ID,\n"
        "  E.E_TYPE_ID,\n"
        "  P.ACTIVITY_STATUS_ID,\n"
        "  E.ENTITY_ID,\n"
        "  E.PRIMARY_PHONE_ID,\n"
        "  P.PROPERTY_NAME,\n"
        "  E.FIRST_NAME,\n"
        "  E.LAST_OR_COMPANY_NAME,\n"
        "  ET.DESCRIPTION,\n"
        "  GP1.PHONE_TYPE AS ENTITY_PHONE_TYPE,\n"
        "  GP1.PHONE_NUMBER AS ENTITY_PHONE_NUMBER,\n"
        "  E.P1_DATE,\n"
        "  E.ENTITY_ADDR1,\n"
        "  E.ENTITY_ADDR2,\n"
        "  E.ENTITY_CITY,\n"
        "  E.ENTITY_STATE,\n"
        "  E.ENTITY_ZIPCODE,\n"
        "  P.PROPERTY_NAME AS FROM_PROPERTY_NAME,\n"
        "  E.ENTITY_EMAIL1,\n"
        "  E.ENTITY_EMAIL2,\n"
        "  EL.E_TYPE_ID AS LINK_E_TYPE_ID\n"
        "FROM ENTITY E\n"
        "  LEFT JOIN E_LINK EL ON EL.ENTITY_ID = E.ENTITY_ID\n"
        "  LEFT JOIN E_TYPE ET ON ET.E_TYPE_ID = EL.E_TYPE_ID\n"
        "  LEFT JOIN PROPERTY P ON P.PROPERTY_ID = EL.PROPERTY_ID\n"
        "  LEFT JOIN GEN_PHONES GP1 ON GP1.PHONE_ID = E.PRIMARY_PHONE_ID\n"
        "WHERE EL.ENTITY_ID IS NOT NULL AND ET.E_TYPE_ID IS NOT NULL AND P.PROPERTY_ID IS NOT NULL");
}

} // namespace schema
