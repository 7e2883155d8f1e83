// Stored procedures. Most return one row per property (or note, document,
// person link, violator) with related values fetched by "the last row walked"
// of an ordered lookup; the key is always the last sort column so the choice
// is deterministic, and defaults are reset for every outer row.
#include "ListStatements.h"
#include "SchemaBuild.h"

#include <QMap>

namespace schema::detail {

namespace {

using Param = QPair<QString, QString>; // name, type

// Writes each pair as an indented "    NAME TYPE" line and joins them with commas:
// {{"START_DAY","DATE"},{"END_DAY","DATE"}} gives "    START_DAY DATE,\n    END_DAY DATE". An
// empty list gives an empty string.
QString params(const QList<Param>& ps)
{
    QStringList l;
    for (const Param& p : ps)
        l << QStringLiteral("    ") + p.first + QLatin1Char(' ') + p.second;
    return l.join(QStringLiteral(",\n"));
}

// CREATE OR ALTER PROCEDURE text.
QString procText(const QString& name, const QList<Param>& inputs, const QList<Param>& outputs, const QString& declarations,
                 const QString& body)
{
    // The parenthesised inputs and the RETURNS clause are written only when their lists are
    // non-empty, so a procedure with neither reads "CREATE OR ALTER PROCEDURE NAME\nAS\n...". That
    // head is what createText and alterText rewrite.
    QString s = QStringLiteral("CREATE OR ALTER PROCEDURE ") + name;
    if (!inputs.isEmpty())
        s += QStringLiteral(" (\n") + params(inputs) + QStringLiteral(")");
    if (!outputs.isEmpty())
        s += QStringLiteral("\nRETURNS (\n") + params(outputs) + QStringLiteral(")");
    s += QStringLiteral("\nAS\n");
    // Trimming drops the leading newline of the raw-string blocks, and a block of only whitespace
    // adds no line at all.
    if (!declarations.trimmed().isEmpty())
        s += declarations.trimmed() + QLatin1Char('\n');
    s += body.trimmed();
    return s;
}

// Each variable gets a V_ prefix: {"PROPERTY_ID","INTEGER"} becomes "DECLARE VARIABLE
// V_PROPERTY_ID INTEGER;". The bodies built from these lists therefore refer to every value as
// V_<name>.
QString declare(const QList<Param>& vars)
{
    QString s;
    for (const Param& v : vars)
        s += QStringLiteral("DECLARE VARIABLE V_%1 %2;\n").arg(v.first, v.second);
    return s;
}

// The procedures behind the large lists run the lists' own statement.
void setBasedProcedure(Builder& b, const QString& name, const RowStatement& rows)
{
    // There are no inputs and no declarations: rows.outputs is the RETURNS list and
    // rows.procedureBody() the whole body.
    b.procedure(name, procText(name, {}, rows.outputs, {}, rows.procedureBody()));
}

// ---- property, primary address, primary manager and inspection ----

const QList<Param>& pmiVars()
{
    // These are every variable the property, manager and inspection body writes, with its SQL
    // type. Each procedure of the family declares the whole list, and typeOf takes each output's
    // type from it, so any column named in a list below must appear here.
    static const QList<Param> v = {
        {"PROPERTY_ID", "INTEGER"},          {"PROPERTY_NAME", "VARCHAR(50)"},
        {"PRIM_PROP_ADDRESS_ID", "INTEGER"}, {"ADDRESS", "VARCHAR(50)"},
        {"CITY", "VARCHAR(50)"},             {"STATE", "VARCHAR(25)"},
        {"ZIP", "VARCHAR(25)"},              {"PRIM_MGR_ID", "INTEGER"},
        {"NUM_UNITS", "INTEGER"},            {"AREA_ID", "INTEGER"},
        {"BEAT_ID", "INTEGER"},              {"TYPE_ID", "INTEGER"},
        {"ACTIVITY_STATUS_ID", "INTEGER"},   {"PROPERTY_P1_DT", "DATE"},
        {"P1_TRAINING_DATE", "DATE"},        {"MGR_FIRST_NAME", "VARCHAR(50)"},
        {"MGR_LAST_OR_COMPANY_NAME", "VARCHAR(50)"}, {"MGR_P1_DT", "DATE"},
        {"MGR_PRIMARY_PHONE_ID", "INTEGER"}, {"MGR_PH_TYPE", "VARCHAR(50)"},
        {"MGR_PHONE", "VARCHAR(50)"},        {"INSP_TITLE", "VARCHAR(100)"},
        {"INSP_START_DATE", "DATE"},         {"INSP_CK_BACK_DATE", "DATE"},
        {"INSP_FINISH_DATE", "DATE"},        {"INSP_MEETING_DATE", "DATE"},
        {"INSP_RENEWAL_DATE", "DATE"},
    };
    return v;
}

// The search matches names exactly and stops at the first match.
QString typeOf(const QList<Param>& vars, const QString& name)
{
    for (const Param& p : vars)
        if (p.first == name)
            return p.second;
    // qFatal ends the program while the schema is first built, so a misspelt column name stops the
    // build instead of producing broken DDL. The return after it is not reached.
    qFatal("schema: unknown procedure column %s", qPrintable(name));
    return {};
}

// Selects which inspection each property reports. None leaves the inspection query out of the
// body.
enum class Pick { None, LatestRenewal, EarliestRenewal, LatestStartWithRenewal, LatestStart, EarliestStart };

// "Latest by X" is the last row walked in ascending order of X (nulls first):
// the first row of X DESC NULLS LAST. "Earliest" the mirror image.
QString inspectionLookup(Pick pick)
{
    // The empty text splices nothing into the pmi body, so the procedure has no inspection step.
    if (pick == Pick::None)
        return {};
    QString where = QStringLiteral("PROPERTY_ID = :V_PROPERTY_ID");
    // The two renewal picks and LatestStartWithRenewal consider only inspections that have a
    // renewal date. LatestStart and EarliestStart consider all of the property's inspections.
    if (pick == Pick::LatestRenewal || pick == Pick::EarliestRenewal || pick == Pick::LatestStartWithRenewal)
        where += QStringLiteral(" AND RENEWAL_DATE IS NOT NULL");
    const QString column = (pick == Pick::LatestRenewal || pick == Pick::EarliestRenewal) ? QStringLiteral("RENEWAL_DATE")
                                                                                            : QStringLiteral("START_DATE");
    // LatestStartWithRenewal yields "START_DATE DESC NULLS LAST, CPTED_INSPECS_ID DESC" over rows
    // with a renewal date. EarliestStart yields "START_DATE ASC NULLS FIRST, CPTED_INSPECS_ID
    // ASC", so an inspection without a start date wins over dated ones. Equal dates are settled by
    // the key.
    const bool latest = pick == Pick::LatestRenewal || pick == Pick::LatestStartWithRenewal || pick == Pick::LatestStart;
    const QString order = latest ? QStringLiteral("%1 DESC NULLS LAST, CPTED_INSPECS_ID DESC").arg(column)
                                 : QStringLiteral("%1 ASC NULLS FIRST, CPTED_INSPECS_ID ASC").arg(column);
    // The six V_INSP_ variables are reset to 'No Inspections' and NULLs before the FIRST 1 select.
    // A property with no qualifying inspection therefore reports that title rather than the
    // previous property's values.
    return QStringLiteral(R"(
    V_INSP_TITLE = 'No Inspections';
    V_INSP_START_DATE = NULL;
    V_INSP_CK_BACK_DATE = NULL;
    V_INSP_FINISH_DATE = NULL;
    V_INSP_MEETING_DATE = NULL;
    V_INSP_RENEWAL_DATE = NULL;
    SELECT FIRST 1 TITLE, START_DATE, CK_BACK_DATE, FINISH_DATE, MEETING_DATE, RENEWAL_DATE
      FROM CPTED_INSPECS WHERE %1
      ORDER BY %2
      INTO :V_INSP_TITLE, :V_INSP_START_DATE, :V_INSP_CK_BACK_DATE, :V_INSP_FINISH_DATE, :V_INSP_MEETING_DATE,
           :V_INSP_RENEWAL_DATE;)")
        .arg(where, order);
}

// Prefix "SP_FP_" and column ADDRESS give "    SP_FP_ADDRESS = V_ADDRESS;\n". The lines come in
// cols order and run just before SUSPEND.
QString assignOutputs(const QString& prefix, const QStringList& cols)
{
    QString s;
    for (const QString& c : cols)
        s += QStringLiteral("    %1%2 = V_%2;\n").arg(prefix, c);
    return s;
}

// Outputs are the listed columns with the prefix in front, typed from pmiVars. The body fills
// every variable for each property whether or not it is output, so any column subset works with
// the same body.
void pmiProcedure(Builder& b, const QString& name, const QString& prefix, const QStringList& cols, Pick pick)
{
    QList<Param> outs;
    for (const QString& c : cols)
        outs << Param{prefix + c, typeOf(pmiVars(), c)};
    // P1_TRAINING_DATE is fetched into V_PROPERTY_P1_DT and then copied to V_P1_TRAINING_DATE, so
    // both names carry the same date. The manager's phone key is reset to 0 and coalesced to 0
    // before the phone lookup. %1 puts the inspection query after the phone lookup, %2 the output
    // assignments before SUSPEND.
    const QString body = QStringLiteral(R"(BEGIN
  FOR SELECT PROPERTY_ID, PROPERTY_NAME, PRIMARY_PROP_ADDRESS_ID, PRIMARY_MANAGER_ID, NUM_UNITS, AREA_ID, BEAT_ID,
             TYPE_ID, ACTIVITY_STATUS_ID, P1_TRAINING_DATE
    FROM PROPERTY
    ORDER BY PROPERTY_NAME, PROPERTY_ID
    INTO :V_PROPERTY_ID, :V_PROPERTY_NAME, :V_PRIM_PROP_ADDRESS_ID, :V_PRIM_MGR_ID, :V_NUM_UNITS, :V_AREA_ID,
         :V_BEAT_ID, :V_TYPE_ID, :V_ACTIVITY_STATUS_ID, :V_PROPERTY_P1_DT
  DO
  BEGIN
    V_P1_TRAINING_DATE = V_PROPERTY_P1_DT;
    V_ADDRESS = '';
    V_CITY = '';
    V_STATE = '';
    V_ZIP = '';
    SELECT FIRST 1 PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE
      FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :V_PRIM_PROP_ADDRESS_ID
      INTO :V_ADDRESS, :V_CITY, :V_STATE, :V_ZIP;
    V_MGR_FIRST_NAME = '';
    V_MGR_LAST_OR_COMPANY_NAME = '';
    V_MGR_P1_DT = NULL;
    V_MGR_PRIMARY_PHONE_ID = 0;
    V_MGR_PH_TYPE = '';
    V_MGR_PHONE = '';
    SELECT FIRST 1 FIRST_NAME, LAST_OR_COMPANY_NAME, P1_DATE, COALESCE(PRIMARY_PHONE_ID, 0)
      FROM ENTITY WHERE ENTITY_ID = :V_PRIM_MGR_ID
      INTO :V_MGR_FIRST_NAME, :V_MGR_LAST_OR_COMPANY_NAME, :V_MGR_P1_DT, :V_MGR_PRIMARY_PHONE_ID;
    SELECT FIRST 1 PHONE_TYPE, PHONE_NUMBER
      FROM GEN_PHONES WHERE PHONE_ID = :V_MGR_PRIMARY_PHONE_ID
      INTO :V_MGR_PH_TYPE, :V_MGR_PHONE;%1
%2    SUSPEND;
  END
END)")
                             .arg(inspectionLookup(pick), assignOutputs(prefix, cols));
    // The full pmiVars list is declared even when only a few columns are output.
    b.procedure(name, procText(name, {}, outs, declare(pmiVars()), body));
}

// Adds eleven procedures built from the same body, which differ only in column list, output prefix
// and inspection pick, and one procedure built from a shared row statement.
void pmiFamily(Builder& b)
{
    const QStringList head = {"PROPERTY_ID", "PROPERTY_NAME", "PRIM_PROP_ADDRESS_ID", "ADDRESS", "CITY", "STATE", "ZIP",
                              "PRIM_MGR_ID"};
    const QStringList mgr = {"MGR_FIRST_NAME", "MGR_LAST_OR_COMPANY_NAME", "MGR_PRIMARY_PHONE_ID", "MGR_PH_TYPE",
                             "MGR_PHONE"};
    const QStringList insp = {"INSP_TITLE", "INSP_START_DATE", "INSP_CK_BACK_DATE", "INSP_FINISH_DATE",
                              "INSP_MEETING_DATE", "INSP_RENEWAL_DATE"};
    const QStringList codes = {"AREA_ID", "BEAT_ID", "TYPE_ID", "ACTIVITY_STATUS_ID"};
    const QString fp = QStringLiteral("SP_FP_");

    // pmi4 has 24 columns: 8 head, NUM_UNITS, 4 codes, 5 manager and 6 inspection columns. pmi1
    // has 19 and pmi3 has 23.
    const QStringList pmi4 = head + QStringList{"NUM_UNITS"} + codes + mgr + insp;
    const QStringList pmi1 = head + mgr + insp;
    const QStringList pmi3 = head + codes + mgr + insp;
    // byRenewal has 24 columns, with PROPERTY_P1_DT between the codes and the manager.
    const QStringList byRenewal = head + codes + QStringList{"PROPERTY_P1_DT"} + mgr + insp;
    QStringList byStart2 = byRenewal;
    // MGR_LAST_OR_COMPANY_NAME sits at index 14 of byRenewal (8 head, 4 codes, PROPERTY_P1_DT,
    // MGR_FIRST_NAME), so MGR_P1_DT goes to index 15. byStart2 has 25 columns.
    byStart2.insert(byStart2.indexOf(QStringLiteral("MGR_LAST_OR_COMPANY_NAME")) + 1, QStringLiteral("MGR_P1_DT"));

    pmiProcedure(b, QStringLiteral("SP_FIND_PROP_MGR7"), fp, head + mgr, Pick::None);
    // COMBO3 has its own order, with P1_TRAINING_DATE third, and the prefix SP_FPC_.
    pmiProcedure(b, QStringLiteral("SP_FIND_PROP_COMBO3"), QStringLiteral("SP_FPC_"),
                 QStringList{"PROPERTY_ID", "PROPERTY_NAME", "P1_TRAINING_DATE", "PRIM_PROP_ADDRESS_ID", "ADDRESS", "CITY",
                             "STATE", "ZIP", "PRIM_MGR_ID"} +
                     mgr + insp,
                 Pick::EarliestStart);
    // fii serves INSPEC_INFO3 and INFO_4, which share the SP_FII_ prefix and differ only in
    // earliest versus latest start.
    const QStringList fii = QStringList{"PROPERTY_ID", "PROPERTY_NAME", "PRIM_PROP_ADDRESS_ID", "ADDRESS", "CITY", "STATE",
                                        "ZIP", "PROPERTY_P1_DT"} +
                            insp;
    pmiProcedure(b, QStringLiteral("SP_FIND_INSPEC_INFO3"), QStringLiteral("SP_FII_"), fii, Pick::EarliestStart);
    pmiProcedure(b, QStringLiteral("SP_PROP_MGR_INSPEC_1"), fp, pmi1, Pick::LatestRenewal);
    pmiProcedure(b, QStringLiteral("SP_FIND_INSPEC_INFO_4"), QStringLiteral("SP_FII_"), fii, Pick::LatestStart);
    pmiProcedure(b, QStringLiteral("SP_PROP_MGR_INSPEC_3"), fp, pmi3, Pick::EarliestRenewal);
    pmiProcedure(b, QStringLiteral("SP_PROP_MGR_INSPEC_4_ASC"), fp, pmi4, Pick::LatestRenewal);
    pmiProcedure(b, QStringLiteral("SP_BY_RENEWAL_ASC"), fp, byRenewal, Pick::LatestRenewal);
    // _ASC and _ASC_2 consider only inspections with a renewal date; _ASC_3 considers all of them.
    pmiProcedure(b, QStringLiteral("SP_BY_START_DATE_ASC"), fp, byRenewal, Pick::LatestStartWithRenewal);
    pmiProcedure(b, QStringLiteral("SP_BY_START_DATE_ASC_2"), fp, byStart2, Pick::LatestStartWithRenewal);
    pmiProcedure(b, QStringLiteral("SP_BY_START_DATE_ASC_3"), fp, byStart2, Pick::LatestStart);
    // This procedure's outputs and body come from byStartDateRows().
    setBasedProcedure(b, QStringLiteral("SP_BY_START_DATE_ASC_4"), byStartDateRows());
}

// ---- statistics ----

const QList<Param>& statsVars()
{
    // BASELINE_CALLS is filled from PROPERTY.BASELINE_CALLS_FOR_SERVICE. From EVENTS, STATS_CALLS
    // takes NUM_CALLS, STATS_REPORTS takes NUM_SERIOUS and STATS_ARRESTS takes NUM_ARRESTS, each
    // with its percentage-change column.
    static const QList<Param> v = {
        {"PROPERTY_ID", "INTEGER"},          {"PROPERTY_NAME", "VARCHAR(50)"},
        {"PRIM_PROP_ADDRESS_ID", "INTEGER"}, {"ADDRESS", "VARCHAR(50)"},
        {"CITY", "VARCHAR(50)"},             {"STATE", "VARCHAR(25)"},
        {"ZIP", "VARCHAR(25)"},              {"PROPERTY_P1_DT", "DATE"},
        {"BASELINE_CALLS", "DOUBLE PRECISION"}, {"BASELINE_REPORTS", "DOUBLE PRECISION"},
        {"BASELINE_ARRESTS", "DOUBLE PRECISION"}, {"NUM_UNITS", "INTEGER"},
        {"AREA_ID", "INTEGER"},              {"BEAT_ID", "INTEGER"},
        {"TYPE_ID", "INTEGER"},              {"ACTIVITY_STATUS_ID", "INTEGER"},
        {"STATS_MONTH", "SMALLINT"},         {"STATS_YEAR", "SMALLINT"},
        {"BLANK_COL", "VARCHAR(1)"},         {"STATS_CALLS", "DOUBLE PRECISION"},
        {"STATS_CALLS_PCT", "DOUBLE PRECISION"}, {"STATS_REPORTS", "DOUBLE PRECISION"},
        {"STATS_REPORTS_PCT", "DOUBLE PRECISION"}, {"STATS_ARRESTS", "DOUBLE PRECISION"},
        {"STATS_ARRESTS_PCT", "DOUBLE PRECISION"},
    };
    return v;
}

// Unlike the pmi family, the address here is the property's PROP_ADDRESS row with the highest
// PROP_ADDRESS_ID, not the one PRIMARY_PROP_ADDRESS_ID names. The statistics are those of the
// latest EVENTS row by year, then month (nulls last), then key, and are all zero or empty when the
// property has none.
void statsProcedure(Builder& b, const QString& name, const QStringList& cols)
{
    const QString prefix = QStringLiteral("SP_");
    QList<Param> outs;
    for (const QString& c : cols)
        outs << Param{prefix + c, typeOf(statsVars(), c)};
    const QString body = QStringLiteral(R"(BEGIN
  FOR SELECT PROPERTY_ID, PROPERTY_NAME, PRIMARY_PROP_ADDRESS_ID, P1_TRAINING_DATE, BASELINE_CALLS_FOR_SERVICE,
             BASELINE_REPORTS, BASELINE_ARRESTS, NUM_UNITS, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID
    FROM PROPERTY
    ORDER BY PROPERTY_NAME, PROPERTY_ID
    INTO :V_PROPERTY_ID, :V_PROPERTY_NAME, :V_PRIM_PROP_ADDRESS_ID, :V_PROPERTY_P1_DT, :V_BASELINE_CALLS,
         :V_BASELINE_REPORTS, :V_BASELINE_ARRESTS, :V_NUM_UNITS, :V_AREA_ID, :V_BEAT_ID, :V_TYPE_ID,
         :V_ACTIVITY_STATUS_ID
  DO
  BEGIN
    V_ADDRESS = '';
    V_CITY = '';
    V_STATE = '';
    V_ZIP = '';
    SELECT FIRST 1 PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE
      FROM PROP_ADDRESS WHERE PROPERTY_ID = :V_PROPERTY_ID
      ORDER BY PROP_ADDRESS_ID DESC
      INTO :V_ADDRESS, :V_CITY, :V_STATE, :V_ZIP;
    V_STATS_MONTH = 0;
    V_STATS_YEAR = 0;
    V_BLANK_COL = '';
    V_STATS_CALLS = 0;
    V_STATS_CALLS_PCT = 0;
    V_STATS_REPORTS = 0;
    V_STATS_REPORTS_PCT = 0;
    V_STATS_ARRESTS = 0;
    V_STATS_ARRESTS_PCT = 0;
    SELECT FIRST 1 E_MONTH, E_YEAR, BLANK_COL, NUM_CALLS, CFS_PCT_CHANGE, NUM_SERIOUS, CC_PCT_CHANGE, NUM_ARRESTS,
                   ARR_PCT_CHANGE
      FROM EVENTS WHERE PROPERTY_ID = :V_PROPERTY_ID
      ORDER BY E_YEAR DESC NULLS LAST, E_MONTH DESC NULLS LAST, EVENT_ID DESC
      INTO :V_STATS_MONTH, :V_STATS_YEAR, :V_BLANK_COL, :V_STATS_CALLS, :V_STATS_CALLS_PCT, :V_STATS_REPORTS,
           :V_STATS_REPORTS_PCT, :V_STATS_ARRESTS, :V_STATS_ARRESTS_PCT;
%1    SUSPEND;
  END
END)")
                             .arg(assignOutputs(prefix, cols));
    // Every procedure of the family declares the whole statsVars list, whatever it outputs.
    b.procedure(name, procText(name, {}, outs, declare(statsVars()), body));
}

void statsFamily(Builder& b)
{
    // head has 10 columns, so s1 has 16.
    const QStringList head = {"PROPERTY_ID", "PROPERTY_NAME", "PRIM_PROP_ADDRESS_ID", "ADDRESS", "CITY", "STATE", "ZIP",
                              "PROPERTY_P1_DT", "BASELINE_CALLS", "BASELINE_REPORTS"};
    const QStringList s1 = head + QStringList{"STATS_MONTH", "STATS_YEAR", "STATS_CALLS", "STATS_CALLS_PCT",
                                              "STATS_REPORTS", "STATS_REPORTS_PCT"};
    QStringList s2 = s1;
    // BASELINE_REPORTS is at index 9, so BASELINE_ARRESTS lands at 10 and the two arrest
    // statistics go at the end. s2 has 19 columns.
    s2.insert(s2.indexOf(QStringLiteral("BASELINE_REPORTS")) + 1, QStringLiteral("BASELINE_ARRESTS"));
    s2 << QStringLiteral("STATS_ARRESTS") << QStringLiteral("STATS_ARRESTS_PCT");
    QStringList s3 = s2;
    // at++ keeps the five code columns in the listed order at indexes 11 to 15, just after
    // BASELINE_ARRESTS. s3 has 24 columns.
    int at = s3.indexOf(QStringLiteral("BASELINE_ARRESTS")) + 1;
    for (const char* c : {"NUM_UNITS", "AREA_ID", "BEAT_ID", "TYPE_ID", "ACTIVITY_STATUS_ID"})
        s3.insert(at++, QString::fromLatin1(c));
    statsProcedure(b, QStringLiteral("SP_STATS_1"), s1);
    statsProcedure(b, QStringLiteral("SP_STATS_2"), s2);
    statsProcedure(b, QStringLiteral("SP_STATS_3"), s3);
    // This procedure's outputs and body come from statsRows().
    setBasedProcedure(b, QStringLiteral("SP_STATS_4"), statsRows());
}

// ---- people ----

void peopleProcedure(Builder& b, const QString& name, bool withFax)
{
    // The outputs double as the PSQL variables, with no DECLARE and no prefix. The inner join on
    // ENTITY drops links whose entity is missing. Property, link type and primary phone are left
    // joins, and the phone is coalesced to 0 and empty strings.
    QList<Param> outs = {{"PROPERTY_ID", "INTEGER"},
                         {"PROPERTY_NAME", "VARCHAR(50)"},
                         {"AREA_ID", "INTEGER"},
                         {"BEAT_ID", "INTEGER"},
                         {"TYPE_ID", "INTEGER"},
                         {"ACTIVITY_STATUS_ID", "INTEGER"},
                         {"ENTITY_ID", "INTEGER"},
                         {"FIRST_NAME", "VARCHAR(50)"},
                         {"LAST_OR_COMPANY_NAME", "VARCHAR(50)"},
                         {"E_TYPE_ID", "INTEGER"},
                         {"DESCRIPTION", "VARCHAR(50)"},
                         {"P1_DATE", "TIMESTAMP"},
                         {"ENTITY_PHONE_PRIMARY_ID", "INTEGER"},
                         {"ENTITY_PHONE_TYPE", "VARCHAR(50)"},
                         {"ENTITY_PHONE_NUMBER", "VARCHAR(50)"}};
    // The two fax columns sit between the primary phone and the entity address, so every later
    // output moves two places in the fax form.
    if (withFax)
        outs << Param{"ENTITY_FAX_TYPE", "VARCHAR(50)"} << Param{"ENTITY_FAX_NUMBER", "VARCHAR(50)"};
    outs << Param{"ENTITY_ADDR1", "VARCHAR(50)"} << Param{"ENTITY_ADDR2", "VARCHAR(50)"}
         << Param{"ENTITY_CITY", "VARCHAR(50)"} << Param{"ENTITY_STATE", "VARCHAR(25)"}
         << Param{"ENTITY_ZIPCODE", "VARCHAR(25)"} << Param{"ENTITY_EMAIL1", "VARCHAR(100)"}
         << Param{"ENTITY_EMAIL2", "VARCHAR(100)"} << Param{"DATE_LAST_MODIFIED", "TIMESTAMP"};
    // The fax is the newest GEN_PHONES row (highest PHONE_ID) whose SOURCE_TABLE is 2, whose
    // SOURCE_KEY is the entity and whose type is "fax" in any case. Both columns are reset to ''
    // per row, so a person without a fax gets empty strings.
    const QString fax = withFax ? QStringLiteral(R"(
    ENTITY_FAX_TYPE = '';
    ENTITY_FAX_NUMBER = '';
    SELECT FIRST 1 PHONE_TYPE, PHONE_NUMBER
      FROM GEN_PHONES WHERE SOURCE_TABLE = 2 AND SOURCE_KEY = :ENTITY_ID AND UPPER(PHONE_TYPE) = 'FAX'
      ORDER BY PHONE_ID DESC
      INTO :ENTITY_FAX_TYPE, :ENTITY_FAX_NUMBER;)")
                                : QString();
    // Rows are ordered by entity, property and link type, so a person linked to two properties
    // appears twice, side by side. %1 stays empty without the fax lookup.
    const QString body = QStringLiteral(R"(BEGIN
  FOR SELECT L.PROPERTY_ID, P.PROPERTY_NAME, P.AREA_ID, P.BEAT_ID, P.TYPE_ID, P.ACTIVITY_STATUS_ID,
             E.ENTITY_ID, E.FIRST_NAME, E.LAST_OR_COMPANY_NAME, L.E_TYPE_ID, T.DESCRIPTION, E.P1_DATE,
             COALESCE(E.PRIMARY_PHONE_ID, 0), COALESCE(G.PHONE_TYPE, ''), COALESCE(G.PHONE_NUMBER, ''),
             E.ENTITY_ADDR1, E.ENTITY_ADDR2, E.ENTITY_CITY, E.ENTITY_STATE, E.ENTITY_ZIPCODE, E.ENTITY_EMAIL1,
             E.ENTITY_EMAIL2, E.DATE_LAST_MODIFIED
    FROM E_LINK L
    JOIN ENTITY E ON E.ENTITY_ID = L.ENTITY_ID
    LEFT JOIN PROPERTY P ON P.PROPERTY_ID = L.PROPERTY_ID
    LEFT JOIN E_TYPE T ON T.E_TYPE_ID = L.E_TYPE_ID
    LEFT JOIN GEN_PHONES G ON G.PHONE_ID = E.PRIMARY_PHONE_ID
    ORDER BY L.ENTITY_ID, L.PROPERTY_ID, L.E_TYPE_ID
    INTO :PROPERTY_ID, :PROPERTY_NAME, :AREA_ID, :BEAT_ID, :TYPE_ID, :ACTIVITY_STATUS_ID,
         :ENTITY_ID, :FIRST_NAME, :LAST_OR_COMPANY_NAME, :E_TYPE_ID, :DESCRIPTION, :P1_DATE,
         :ENTITY_PHONE_PRIMARY_ID, :ENTITY_PHONE_TYPE, :ENTITY_PHONE_NUMBER,
         :ENTITY_ADDR1, :ENTITY_ADDR2, :ENTITY_CITY, :ENTITY_STATE, :ENTITY_ZIPCODE, :ENTITY_EMAIL1,
         :ENTITY_EMAIL2, :DATE_LAST_MODIFIED
  DO
  BEGIN%1
    SUSPEND;
  END
END)")
                             .arg(fax);
    b.procedure(name, procText(name, {}, outs, {}, body));
}

// ---- notes and documents ----

enum class NotesForm { Plain, Letter };

void notesProcedure(Builder& b, const QString& name, NotesForm form)
{
    // The query walks every GEN_NOTES row, newest ENTERED_DATE first with the key as tie-break.
    // The six PROP_ outputs are cleared to NULL for each note before the form's lookup runs.
    QList<Param> outs = {{"NOTES_ID", "INTEGER"},          {"SOURCE_TABLE", "INTEGER"},
                         {"SOURCE_KEY", "INTEGER"},        {"ENTERED_DATE", "TIMESTAMP"},
                         {"NOTE", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"}, {"ENTERED_BY", "VARCHAR(50)"},
                         {"NOTES_FOLLOW_UP_DATE", "TIMESTAMP"}, {"NOTES_ITEM_DONE", "VARCHAR(1)"},
                         {"NOTE_TITLE", "VARCHAR(100)"},   {"PROP_ID", "INTEGER"},
                         {"PROP_NAME", "VARCHAR(50)"},     {"PROP_AREA_ID", "INTEGER"},
                         {"PROP_BEAT_ID", "INTEGER"},      {"PROP_TYPE_ID", "INTEGER"},
                         {"PROP_ACTIVITY_STATUS_ID", "INTEGER"}};
    // The letter form adds NOTE_TYPE as the last column.
    if (form == NotesForm::Letter)
        outs << Param{"NOTE_TYPE", "CHAR(1)"};

    // SOURCE_KEY is used as a PROPERTY_ID here.
    const QString byProperty = QStringLiteral(R"(
      SELECT FIRST 1 PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID
        FROM PROPERTY WHERE PROPERTY_ID = :SOURCE_KEY
        INTO :PROP_ID, :PROP_NAME, :PROP_AREA_ID, :PROP_BEAT_ID, :PROP_TYPE_ID, :PROP_ACTIVITY_STATUS_ID;)");
    QString resolve;
    switch (form) {
    case NotesForm::Plain:
        // The plain form runs the property lookup for every note, whatever its SOURCE_TABLE.
        resolve = byProperty;
        break;
    case NotesForm::Letter:
        // SOURCE_TABLE 1 gives 'P' with all property columns. SOURCE_TABLE 6 gives 'V' with only
        // PROP_NAME, reached through the violation's property. Any other source stays 'U' with
        // every PROP_ column NULL.
        resolve = QStringLiteral(R"(
    NOTE_TYPE = 'U';
    IF (SOURCE_TABLE = 1) THEN
    BEGIN
      NOTE_TYPE = 'P';%1
    END
    ELSE IF (SOURCE_TABLE = 6) THEN
    BEGIN
      NOTE_TYPE = 'V';
      SELECT FIRST 1 P.PROPERTY_NAME FROM VIOLATIONS V JOIN PROPERTY P ON P.PROPERTY_ID = V.PROPERTY_ID
        WHERE V.VIOLATION_ID = :SOURCE_KEY
        INTO :PROP_NAME;
    END)")
                      .arg(byProperty);
        break;
    }
    const QString body = QStringLiteral(R"(BEGIN
  FOR SELECT NOTES_ID, SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, NOTE, ENTERED_BY, NOTES_FOLLOW_UP_DATE,
             NOTES_ITEM_DONE, NOTE_TITLE
    FROM GEN_NOTES
    ORDER BY ENTERED_DATE DESC, NOTES_ID DESC
    INTO :NOTES_ID, :SOURCE_TABLE, :SOURCE_KEY, :ENTERED_DATE, :NOTE, :ENTERED_BY, :NOTES_FOLLOW_UP_DATE,
         :NOTES_ITEM_DONE, :NOTE_TITLE
  DO
  BEGIN
    PROP_ID = NULL;
    PROP_NAME = NULL;
    PROP_AREA_ID = NULL;
    PROP_BEAT_ID = NULL;
    PROP_TYPE_ID = NULL;
    PROP_ACTIVITY_STATUS_ID = NULL;%1
    SUSPEND;
  END
END)")
                             .arg(resolve);
    b.procedure(name, procText(name, {}, outs, {}, body));
}

void documentsProcedure(Builder& b, const QString& name, bool withOwner)
{
    // PROPNAME is VARCHAR(100) although the property names it takes are VARCHAR(50).
    QList<Param> outs = {{"CPTED_DOCUMENT_PATHS_ID", "INTEGER"}, {"INSPECTION_ID", "INTEGER"},
                         {"DOCUMENT_SOURCE_TABLE", "INTEGER"},   {"DOCUMENT_SOURCE_KEY", "INTEGER"},
                         {"DOCUMENT_DATE", "TIMESTAMP"},         {"DOCUMENT_BY", "VARCHAR(50)"},
                         {"PROPNAME", "VARCHAR(100)"},           {"DOCUMENT_TITLE", "VARCHAR(100)"},
                         {"DOCUMENT_PATH", "VARCHAR(300)"}};
    // The owner form appends DOCUMENT_TYPE and PROPERTY_ID as the last two columns.
    if (withOwner)
        outs << Param{"DOCUMENT_TYPE", "VARCHAR(20)"} << Param{"PROPERTY_ID", "INTEGER"};
    QString resolve;
    if (withOwner) {
        // Source 1 is reached through the inspection keyed by DOCUMENT_SOURCE_KEY ('CPTED'),
        // source 2 directly as a property ('Property'), and source 6 through the violation
        // ('Violation'). Any other source keeps 'U', '---' and a NULL PROPERTY_ID.
        resolve = QStringLiteral(R"(
    PROPNAME = '---';
    PROPERTY_ID = NULL;
    DOCUMENT_TYPE = 'U';
    IF (DOCUMENT_SOURCE_TABLE = 1) THEN
    BEGIN
      DOCUMENT_TYPE = 'CPTED';
      SELECT FIRST 1 P.PROPERTY_ID, P.PROPERTY_NAME FROM CPTED_INSPECS I JOIN PROPERTY P ON P.PROPERTY_ID = I.PROPERTY_ID
        WHERE I.CPTED_INSPECS_ID = :DOCUMENT_SOURCE_KEY
        INTO :PROPERTY_ID, :PROPNAME;
    END
    ELSE IF (DOCUMENT_SOURCE_TABLE = 2) THEN
    BEGIN
      DOCUMENT_TYPE = 'Property';
      SELECT FIRST 1 PROPERTY_ID, PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = :DOCUMENT_SOURCE_KEY
        INTO :PROPERTY_ID, :PROPNAME;
    END
    ELSE IF (DOCUMENT_SOURCE_TABLE = 6) THEN
    BEGIN
      DOCUMENT_TYPE = 'Violation';
      SELECT FIRST 1 P.PROPERTY_ID, P.PROPERTY_NAME FROM VIOLATIONS V JOIN PROPERTY P ON P.PROPERTY_ID = V.PROPERTY_ID
        WHERE V.VIOLATION_ID = :DOCUMENT_SOURCE_KEY
        INTO :PROPERTY_ID, :PROPNAME;
    END)");
    } else {
        // Without the owner, source 1 reaches its property through the row's INSPECTION_ID column
        // instead of DOCUMENT_SOURCE_KEY. Source 2 uses DOCUMENT_SOURCE_KEY, and every other
        // source keeps '---'.
        resolve = QStringLiteral(R"(
    PROPNAME = '---';
    IF (DOCUMENT_SOURCE_TABLE = 1) THEN
      SELECT FIRST 1 P.PROPERTY_NAME FROM CPTED_INSPECS I JOIN PROPERTY P ON P.PROPERTY_ID = I.PROPERTY_ID
        WHERE I.CPTED_INSPECS_ID = :INSPECTION_ID
        INTO :PROPNAME;
    ELSE IF (DOCUMENT_SOURCE_TABLE = 2) THEN
      SELECT FIRST 1 PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = :DOCUMENT_SOURCE_KEY
        INTO :PROPNAME;)");
    }
    // The walk covers every document path, newest DOCUMENT_DATE first with the key as tie-break.
    // %1 is the form's owner lookup.
    const QString body = QStringLiteral(R"(BEGIN
  FOR SELECT CPTED_DOCUMENT_PATHS_ID, INSPECTION_ID, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY, DOCUMENT_DATE,
             DOCUMENT_BY, DOCUMENT_TITLE, DOCUMENT_PATH
    FROM CPTED_DOCUMENT_PATHS
    ORDER BY DOCUMENT_DATE DESC, CPTED_DOCUMENT_PATHS_ID DESC
    INTO :CPTED_DOCUMENT_PATHS_ID, :INSPECTION_ID, :DOCUMENT_SOURCE_TABLE, :DOCUMENT_SOURCE_KEY, :DOCUMENT_DATE,
         :DOCUMENT_BY, :DOCUMENT_TITLE, :DOCUMENT_PATH
  DO
  BEGIN%1
    SUSPEND;
  END
END)")
                             .arg(resolve);
    b.procedure(name, procText(name, {}, outs, {}, body));
}

// ---- violation counts ----

// Count of one violator's matches (names, comment and apartment upper-cased,
// plain equality) among the violations dated in the range, at every property.
const char* kMatchCount = R"(
      SELECT COUNT(*) FROM VIOLATORS O JOIN VIOLATIONS W ON W.VIOLATION_ID = O.VIOLATION_ID
        WHERE CAST(W.VIOLATION_DATE AS DATE) BETWEEN :START_DAY AND :END_DAY
          AND UPPER(O.VIOLATOR_FIRST_NAME) = :FIRST_NAME
          AND UPPER(O.VIOLATOR_MIDDLE_NAME) = :MIDDLE_NAME
          AND UPPER(O.VIOLATOR_LAST_NAME) = :LAST_NAME
          AND UPPER(O.VIOLATOR_COMMENT) = :COMMENT
          AND UPPER(W.APT_NUM) = :APT_NUM
        INTO :VIOLATION_COUNT;)";

// The five values that identify a violator, returned upper-cased as they are compared. They lead
// the outputs of every count procedure.
const QList<Param>& violatorOuts()
{
    static const QList<Param> v = {{"FIRST_NAME", "VARCHAR(50)"},
                                   {"MIDDLE_NAME", "VARCHAR(50)"},
                                   {"LAST_NAME", "VARCHAR(50)"},
                                   {"COMMENT", "VARCHAR(150)"},
                                   {"APT_NUM", "VARCHAR(10)"}};
    return v;
}

// Every procedure here takes START_DAY and END_DAY. The violation date is cast to DATE, so both
// end days count in full.
void violationCounts(Builder& b)
{
    const QList<Param> range = {{"START_DAY", "DATE"}, {"END_DAY", "DATE"}};
    // The violation key comes first, then the two days.
    const QList<Param> oneViolation = QList<Param>{{"VIOLATION_ID_IN", "INTEGER"}} + range;
    // This FOR SELECT has no DO; each body that splices it in supplies the DO block. It walks the
    // given violation's violators in VIOLATOR_ID order.
    const QString violatorsOf = QStringLiteral(R"(
  FOR SELECT UPPER(O.VIOLATOR_FIRST_NAME), UPPER(O.VIOLATOR_MIDDLE_NAME), UPPER(O.VIOLATOR_LAST_NAME),
             UPPER(O.VIOLATOR_COMMENT), UPPER(W.APT_NUM)
    FROM VIOLATORS O JOIN VIOLATIONS W ON W.VIOLATION_ID = O.VIOLATION_ID
    WHERE O.VIOLATION_ID = :VIOLATION_ID_IN
    ORDER BY O.VIOLATOR_ID
    INTO :FIRST_NAME, :MIDDLE_NAME, :LAST_NAME, :COMMENT, :APT_NUM)");
    // The count is reset to 0 for each violator, and only positive counts are returned. The given
    // violation matches itself when it is dated in the range, so a violator seen nowhere else
    // returns 1. A violator with any of the five values NULL equals nothing and returns no row.
    const QString countBody = QStringLiteral(R"(BEGIN%1
  DO
  BEGIN
    VIOLATION_COUNT = 0;%2
    IF (VIOLATION_COUNT > 0) THEN SUSPEND;
  END
END)")
                                  .arg(violatorsOf, QString::fromLatin1(kMatchCount));
    const QList<Param> countOuts = violatorOuts() + QList<Param>{{"VIOLATION_COUNT", "INTEGER"}};
    // CHECK_LOSERS and CHECK_VIOLATOR_COUNT get identical parameters, outputs and body.
    b.procedure(QStringLiteral("CHECK_LOSERS"), procText(QStringLiteral("CHECK_LOSERS"), oneViolation, countOuts, {}, countBody));
    b.procedure(QStringLiteral("CHECK_VIOLATOR_COUNT"),
                procText(QStringLiteral("CHECK_VIOLATOR_COUNT"), oneViolation, countOuts, {}, countBody));

    // For each violator of the given violation, this returns every matching violator row in the
    // range, ordered by date, violation and violator. The given violation is included when it is
    // in range, and a violation in which two of its violators match appears twice.
    const QString previousBody = QStringLiteral(R"(BEGIN%1
  DO
  BEGIN
    FOR SELECT O.VIOLATION_ID FROM VIOLATORS O JOIN VIOLATIONS W ON W.VIOLATION_ID = O.VIOLATION_ID
      WHERE CAST(W.VIOLATION_DATE AS DATE) BETWEEN :START_DAY AND :END_DAY
        AND UPPER(O.VIOLATOR_FIRST_NAME) = :FIRST_NAME
        AND UPPER(O.VIOLATOR_MIDDLE_NAME) = :MIDDLE_NAME
        AND UPPER(O.VIOLATOR_LAST_NAME) = :LAST_NAME
        AND UPPER(O.VIOLATOR_COMMENT) = :COMMENT
        AND UPPER(W.APT_NUM) = :APT_NUM
      ORDER BY W.VIOLATION_DATE, O.VIOLATION_ID, O.VIOLATOR_ID
      INTO :VIOLATION_ID
    DO
      SUSPEND;
  END
END)")
                                     .arg(violatorsOf);
    b.procedure(QStringLiteral("CHECK_PREVIOUS_VIOLATIONS"),
                procText(QStringLiteral("CHECK_PREVIOUS_VIOLATIONS"), oneViolation,
                         violatorOuts() + QList<Param>{{"VIOLATION_ID", "INTEGER"}}, {}, previousBody));

    // PROPERTY_NAME leads, followed by the violator values and the count.
    const QList<Param> listOuts = QList<Param>{{"PROPERTY_NAME", "VARCHAR(50)"}} + countOuts;
    // Every violator of every violation in the range is counted. A person in three violations
    // within the range therefore shows three rows, each with count 3. PROPERTY_NAME is null when
    // the violation's property is missing.
    const QString listBody = QStringLiteral(R"(BEGIN
  FOR SELECT P.PROPERTY_NAME, UPPER(O.VIOLATOR_FIRST_NAME), UPPER(O.VIOLATOR_MIDDLE_NAME), UPPER(O.VIOLATOR_LAST_NAME),
             UPPER(O.VIOLATOR_COMMENT), UPPER(W.APT_NUM)
    FROM VIOLATIONS W
    JOIN VIOLATORS O ON O.VIOLATION_ID = W.VIOLATION_ID
    LEFT JOIN PROPERTY P ON P.PROPERTY_ID = W.PROPERTY_ID
    WHERE CAST(W.VIOLATION_DATE AS DATE) BETWEEN :START_DAY AND :END_DAY%1
    ORDER BY W.VIOLATION_DATE, W.VIOLATION_ID, O.VIOLATOR_ID
    INTO :PROPERTY_NAME, :FIRST_NAME, :MIDDLE_NAME, :LAST_NAME, :COMMENT, :APT_NUM
  DO
  BEGIN
    VIOLATION_COUNT = 0;%2
    IF (VIOLATION_COUNT > 0) THEN SUSPEND;
  END
END)");
    b.procedure(QStringLiteral("CHECK_ALL_VIOLATOR_COUNT"),
                procText(QStringLiteral("CHECK_ALL_VIOLATOR_COUNT"), range, listOuts, {},
                         listBody.arg(QString(), QString::fromLatin1(kMatchCount))));
    // Only the walk is limited to PROPERTY_ID_IN; the count spliced in still spans every property.
    b.procedure(QStringLiteral("CHECK_PROP_VIOLATOR_COUNT"),
                procText(QStringLiteral("CHECK_PROP_VIOLATOR_COUNT"),
                         QList<Param>{{"PROPERTY_ID_IN", "INTEGER"}} + range, listOuts, {},
                         listBody.arg(QStringLiteral("\n      AND W.PROPERTY_ID = :PROPERTY_ID_IN"),
                                      QString::fromLatin1(kMatchCount))));
}

// ---- property with its roles and authorization ----

struct RoleCols {
    // The infix joins role and field into variable names, as in V_MGR_FIRST_NAME and
    // V_MGMT_CO_PHONE.
    QString role;    // output infix: MGR, MGMT_CO, OWNER
    // The name is given without its V_ prefix; the lookup reads :V_<pointer>.
    QString pointer; // variable holding the role's entity key
    // When set, the role's ZIP follows its two emails in SP_PROP_MGR_OWNER_AUTH_2_ASC; nothing
    // else changes.
    bool zipAfterEmails;
};

void authProcedures(Builder& b)
{
    // Each of the three roles adds twelve variables and its own ENTITY and phone lookup to the
    // shared body.
    const QList<RoleCols> roles = {{"MGR", "PRIM_MGR_ID", true},
                                   {"MGMT_CO", "PRIM_MGMT_CO_ID", false},
                                   {"OWNER", "PRIM_OWNER_ID", false}};
    // Thirty base variables; the role loop adds 36 more, and both procedures declare all 66.
    QList<Param> vars = {{"PROPERTY_ID", "INTEGER"},      {"PROPERTY_NAME", "VARCHAR(50)"},
                         {"PRIM_PROP_ADDRESS_ID", "INTEGER"}, {"PROP_ADDRESS1", "VARCHAR(50)"},
                         {"PROP_ADDRESS2", "VARCHAR(50)"}, {"PROP_CITY", "VARCHAR(50)"},
                         {"PROP_STATE", "VARCHAR(25)"},    {"PROP_ZIP", "VARCHAR(25)"},
                         {"ADDRESS", "VARCHAR(101)"},      {"CITY", "VARCHAR(50)"},
                         {"STATE", "VARCHAR(25)"},         {"ZIP", "VARCHAR(25)"},
                         {"PRIM_MGR_ID", "INTEGER"},       {"PRIM_MGMT_CO_ID", "INTEGER"},
                         {"PRIM_OWNER_ID", "INTEGER"},     {"NUM_UNITS", "INTEGER"},
                         {"APN", "VARCHAR(25)"},           {"ID_NUM", "VARCHAR(25)"},
                         {"AREA_ID", "INTEGER"},           {"BEAT_ID", "INTEGER"},
                         {"TYPE_ID", "INTEGER"},           {"ACTIVITY_STATUS_ID", "INTEGER"},
                         {"AUTH_TITLE", "VARCHAR(100)"},   {"AUTH_SIGNEDBY_NAME", "VARCHAR(50)"},
                         {"AUTH_SIGNEDBY_TITLE", "VARCHAR(50)"}, {"AUTH_SENT_DATE", "DATE"},
                         {"AUTH_RECV_DATE", "DATE"},       {"AUTH_EXPR_DATE", "DATE"},
                         {"AUTH_DOC_PATH", "VARCHAR(255)"}};
    QString roleLookups;
    for (const RoleCols& r : roles) {
        const QString p = r.role + QLatin1Char('_');
        vars << Param{p + "FIRST_NAME", "VARCHAR(50)"} << Param{p + "LAST_NAME", "VARCHAR(50)"}
             << Param{p + "ADDRESS1", "VARCHAR(50)"} << Param{p + "ADDRESS2", "VARCHAR(50)"}
             << Param{p + "CITY", "VARCHAR(50)"} << Param{p + "STATE", "VARCHAR(25)"}
             << Param{p + "ZIP", "VARCHAR(25)"} << Param{p + "EMAIL1", "VARCHAR(100)"}
             << Param{p + "EMAIL2", "VARCHAR(100)"} << Param{p + "PRIMARY_PHONE_ID", "INTEGER"}
             << Param{p + "PH_TYPE", "VARCHAR(50)"} << Param{p + "PHONE", "VARCHAR(50)"};
        // A role's fields are reset before its ENTITY select, so a property without that entity
        // returns empty strings and phone key 0. The entity's LAST_OR_COMPANY_NAME fills the
        // role's LAST_NAME.
        roleLookups += QStringLiteral(R"(
    V_%1FIRST_NAME = '';
    V_%1LAST_NAME = '';
    V_%1ADDRESS1 = '';
    V_%1ADDRESS2 = '';
    V_%1CITY = '';
    V_%1STATE = '';
    V_%1ZIP = '';
    V_%1EMAIL1 = '';
    V_%1EMAIL2 = '';
    V_%1PRIMARY_PHONE_ID = 0;
    V_%1PH_TYPE = '';
    V_%1PHONE = '';
    SELECT FIRST 1 FIRST_NAME, LAST_OR_COMPANY_NAME, ENTITY_ADDR1, ENTITY_ADDR2, ENTITY_CITY, ENTITY_STATE,
                   ENTITY_ZIPCODE, ENTITY_EMAIL1, ENTITY_EMAIL2, COALESCE(PRIMARY_PHONE_ID, 0)
      FROM ENTITY WHERE ENTITY_ID = :V_%2
      INTO :V_%1FIRST_NAME, :V_%1LAST_NAME, :V_%1ADDRESS1, :V_%1ADDRESS2, :V_%1CITY, :V_%1STATE, :V_%1ZIP,
           :V_%1EMAIL1, :V_%1EMAIL2, :V_%1PRIMARY_PHONE_ID;
    SELECT FIRST 1 PHONE_TYPE, PHONE_NUMBER FROM GEN_PHONES WHERE PHONE_ID = :V_%1PRIMARY_PHONE_ID
      INTO :V_%1PH_TYPE, :V_%1PHONE;)")
                           .arg(p, r.pointer);
    }
    // ADDRESS joins both address lines with one space and trims the result: "12 Main St" and ""
    // give "12 Main St", and VARCHAR(101) is 50 + 1 + 50. Of the authorizations with an expiry
    // date, the latest expiry wins, then the highest key; with none, the title reads 'No
    // Authorizations'.
    const QString loop = QStringLiteral(R"(BEGIN
  FOR SELECT PROPERTY_ID, PROPERTY_NAME, PRIMARY_PROP_ADDRESS_ID, PRIMARY_MANAGER_ID, PRIMARY_MGMT_CO_ID,
             PRIMARY_OWNER_ID, NUM_UNITS, APN, ID_NUM, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID
    FROM PROPERTY
    ORDER BY PROPERTY_NAME, PROPERTY_ID
    INTO :V_PROPERTY_ID, :V_PROPERTY_NAME, :V_PRIM_PROP_ADDRESS_ID, :V_PRIM_MGR_ID, :V_PRIM_MGMT_CO_ID,
         :V_PRIM_OWNER_ID, :V_NUM_UNITS, :V_APN, :V_ID_NUM, :V_AREA_ID, :V_BEAT_ID, :V_TYPE_ID,
         :V_ACTIVITY_STATUS_ID
  DO
  BEGIN
    V_PROP_ADDRESS1 = '';
    V_PROP_ADDRESS2 = '';
    V_PROP_CITY = '';
    V_PROP_STATE = '';
    V_PROP_ZIP = '';
    SELECT FIRST 1 PROP_ADDRESS1, PROP_ADDRESS2, PROP_CITY, PROP_STATE, PROP_ZIPCODE
      FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :V_PRIM_PROP_ADDRESS_ID
      INTO :V_PROP_ADDRESS1, :V_PROP_ADDRESS2, :V_PROP_CITY, :V_PROP_STATE, :V_PROP_ZIP;
    V_ADDRESS = TRIM(COALESCE(V_PROP_ADDRESS1, '') || ' ' || COALESCE(V_PROP_ADDRESS2, ''));
    V_CITY = V_PROP_CITY;
    V_STATE = V_PROP_STATE;
    V_ZIP = V_PROP_ZIP;%1
    V_AUTH_TITLE = 'No Authorizations';
    V_AUTH_SIGNEDBY_NAME = '';
    V_AUTH_SIGNEDBY_TITLE = '';
    V_AUTH_SENT_DATE = NULL;
    V_AUTH_RECV_DATE = NULL;
    V_AUTH_EXPR_DATE = NULL;
    V_AUTH_DOC_PATH = '';
    SELECT FIRST 1 AUTH_TITLE, AUTH_SIGNED_BY_NAME, AUTH_SIGNED_BY_TITLE, AUTH_NOTICE_SENT_ON, AUTH_RECEIVED_ON,
                   AUTH_EXPIRES_ON, AUTH_DOC_PATH
      FROM AUTHORIZATIONS WHERE AUTH_PROPERTY_ID = :V_PROPERTY_ID AND AUTH_EXPIRES_ON IS NOT NULL
      ORDER BY AUTH_EXPIRES_ON DESC, AUTHORIZATIONS_ID DESC
      INTO :V_AUTH_TITLE, :V_AUTH_SIGNEDBY_NAME, :V_AUTH_SIGNEDBY_TITLE, :V_AUTH_SENT_DATE, :V_AUTH_RECV_DATE,
           :V_AUTH_EXPR_DATE, :V_AUTH_DOC_PATH;
%2    SUSPEND;
  END
END)");
    const QString prefix = QStringLiteral("SP_FP_");
    // Each procedure declares every variable and runs all three role lookups whatever its columns,
    // and prefixes its outputs with SP_FP_.
    auto make = [&](const QString& name, const QStringList& cols) {
        QList<Param> outs;
        for (const QString& c : cols)
            outs << Param{prefix + c, typeOf(vars, c)};
        b.procedure(name, procText(name, {}, outs, declare(vars), loop.arg(roleLookups, assignOutputs(prefix, cols))));
    };
    const QStringList auth = {"AUTH_TITLE", "AUTH_SIGNEDBY_NAME", "AUTH_SIGNEDBY_TITLE", "AUTH_SENT_DATE",
                              "AUTH_RECV_DATE", "AUTH_EXPR_DATE", "AUTH_DOC_PATH"};
    const QStringList codes = {"AREA_ID", "BEAT_ID", "TYPE_ID", "ACTIVITY_STATUS_ID"};

    // v1 has 33 columns: the combined ADDRESS, names and phones of manager and owner only, then
    // the authorization.
    QStringList v1 = {"PROPERTY_ID", "PROPERTY_NAME", "PRIM_PROP_ADDRESS_ID", "ADDRESS", "CITY", "STATE", "ZIP",
                      "PRIM_MGR_ID", "PRIM_OWNER_ID", "NUM_UNITS", "APN", "ID_NUM"};
    v1 << codes;
    // Each role gives five columns, such as MGR_FIRST_NAME through MGR_PHONE.
    for (const char* r : {"MGR_", "OWNER_"})
        for (const char* c : {"FIRST_NAME", "LAST_NAME", "PRIMARY_PHONE_ID", "PH_TYPE", "PHONE"})
            v1 << QString::fromLatin1(r) + QString::fromLatin1(c);
    v1 << auth;
    make(QStringLiteral("SP_PROP_MGR_OWNER_AUTH_1_ASC"), v1);

    // v2 has 61 columns: the separate address parts, and all three roles with their twelve fields
    // each.
    QStringList v2 = {"PROPERTY_ID", "PROPERTY_NAME", "PRIM_PROP_ADDRESS_ID", "PROP_ADDRESS1", "PROP_ADDRESS2",
                      "PROP_CITY", "PROP_STATE", "PROP_ZIP", "PRIM_MGR_ID", "PRIM_MGMT_CO_ID", "PRIM_OWNER_ID",
                      "NUM_UNITS", "APN", "ID_NUM"};
    v2 << codes;
    for (const RoleCols& r : roles) {
        const QString p = r.role + QLatin1Char('_');
        v2 << p + "FIRST_NAME" << p + "LAST_NAME" << p + "ADDRESS1" << p + "ADDRESS2" << p + "CITY" << p + "STATE";
        if (r.zipAfterEmails)
            v2 << p + "EMAIL1" << p + "EMAIL2" << p + "ZIP";
        else
            v2 << p + "ZIP" << p + "EMAIL1" << p + "EMAIL2";
        v2 << p + "PRIMARY_PHONE_ID" << p + "PH_TYPE" << p + "PHONE";
    }
    v2 << auth;
    make(QStringLiteral("SP_PROP_MGR_OWNER_AUTH_2_ASC"), v2);
}

// ---- searches of the base layer ----

void searches(Builder& b)
{
    // The search passes its prefix and type in, so the prefix is matched through
    // the index on the upper-cased name instead of after a walk of every property.
    // Called without them it returns every property, as the callers filter it.
    const QString walk = QStringLiteral(R"(FOR SELECT P.PROPERTY_ID, P.PROPERTY_NAME, A.PROP_ADDRESS_ID, A.PROP_ADDRESS1, A.PROP_CITY,
           A.PROP_STATE, A.PROP_ZIPCODE, P.BEAT_ID, P.NUM_UNITS, P.TYPE_ID, P.PRIMARY_OWNER_ID
      FROM PROPERTY P
      LEFT JOIN PROP_ADDRESS A ON A.PROP_ADDRESS_ID = P.PRIMARY_PROP_ADDRESS_ID
      WHERE %1(:PROPTYPEID IS NULL OR P.TYPE_ID = :PROPTYPEID)
      ORDER BY P.PROPERTY_NAME, P.PROPERTY_ID
      INTO :PROPERTY_ID, :PROPERTY_NAME, :V_ADDRESS_ID, :ADDRESS, :CITY, :STATE, :ZIP, :BEAT_ID, :NUM_UNITS,
           :TYPE_ID, :PRIMARY_OWNER_ID
    DO
    BEGIN
      IF (V_ADDRESS_ID IS NULL) THEN
      BEGIN
        ADDRESS = '';
        CITY = '';
        STATE = '';
        ZIP = '';
      END
      SUSPEND;
    END)");
    // Both parameters default to NULL. The body picks one of two copies of walk; in the second,
    // the prefix test ends in "AND " so it precedes the type test. V_ADDRESS_ID is null when the
    // left join finds no primary address, and the four address outputs are then set to ''.
    b.procedure(QStringLiteral("SP_FIND_PROP_INFO"),
                procText(QStringLiteral("SP_FIND_PROP_INFO"),
                         {{"STARTINGWITH", "VARCHAR(255) = NULL"}, {"PROPTYPEID", "INTEGER = NULL"}},
                         {{"PROPERTY_ID", "INTEGER"}, {"PROPERTY_NAME", "VARCHAR(50)"}, {"ADDRESS", "VARCHAR(50)"},
                          {"CITY", "VARCHAR(50)"}, {"STATE", "VARCHAR(25)"}, {"ZIP", "VARCHAR(25)"}, {"BEAT_ID", "INTEGER"},
                          {"NUM_UNITS", "INTEGER"}, {"TYPE_ID", "INTEGER"}, {"PRIMARY_OWNER_ID", "INTEGER"}},
                         QStringLiteral("DECLARE VARIABLE V_ADDRESS_ID INTEGER;"),
                         QStringLiteral("BEGIN\n  IF (STARTINGWITH IS NULL) THEN\n    ") + walk.arg(QString()) +
                             QStringLiteral("\n  ELSE\n    ") +
                             walk.arg(QStringLiteral("UPPER(P.PROPERTY_NAME) STARTING WITH UPPER(:STARTINGWITH)\n        AND ")) +
                             QStringLiteral("\nEND")));

    // Returns every group ordered by name, with the key as tie-break.
    b.procedure(QStringLiteral("SP_FIND_GROUP"),
                procText(QStringLiteral("SP_FIND_GROUP"), {},
                         {{"GROUP_ID", "INTEGER"}, {"GROUP_NAME", "VARCHAR(100)"}, {"GROUP_ADDR1", "VARCHAR(50)"},
                          {"GROUP_CITY", "VARCHAR(50)"}, {"GROUP_STATE", "VARCHAR(25)"}, {"GROUP_ZIPCODE", "VARCHAR(25)"},
                          {"GROUP_COUNTRY", "VARCHAR(50)"}},
                         {}, QStringLiteral(R"(BEGIN
  FOR SELECT GROUP_ID, GROUP_NAME, GROUP_ADDR1, GROUP_CITY, GROUP_STATE, GROUP_ZIPCODE, GROUP_COUNTRY
    FROM GROUP_NAMES
    ORDER BY GROUP_NAME, GROUP_ID
    INTO :GROUP_ID, :GROUP_NAME, :GROUP_ADDR1, :GROUP_CITY, :GROUP_STATE, :GROUP_ZIPCODE, :GROUP_COUNTRY
  DO
    SUSPEND;
END)")));

    // The contact type's name fills CONTACT_TITLE_NAME. Left joins keep contacts that have no type
    // or group, and rows are ordered by last name, first name and key.
    b.procedure(QStringLiteral("SP_FIND_CONTACT_NAME"),
                procText(QStringLiteral("SP_FIND_CONTACT_NAME"), {},
                         {{"CONTACT_ID", "INTEGER"}, {"CONTACT_SALUTATION_NAME", "VARCHAR(25)"},
                          {"CONTACT_FIRST_NAME", "VARCHAR(50)"}, {"CONTACT_LAST_NAME", "VARCHAR(50)"},
                          {"CONTACT_TITLE_ID", "INTEGER"}, {"CONTACT_TITLE_NAME", "VARCHAR(50)"},
                          {"CONTACT_EMAIL_ADDRESS1", "VARCHAR(100)"}, {"CONTACT_EMAIL_ADDRESS2", "VARCHAR(100)"},
                          {"CONTACT_COMMENT", "VARCHAR(255)"}, {"CONTACT_GROUP_ID", "INTEGER"},
                          {"CONTACT_GROUP_NAME", "VARCHAR(100)"}, {"CONTACT_GROUP_ADDR1", "VARCHAR(50)"},
                          {"CONTACT_GROUP_ADDR2", "VARCHAR(50)"}, {"CONTACT_GROUP_CITY", "VARCHAR(50)"},
                          {"CONTACT_GROUP_STATE", "VARCHAR(25)"}, {"CONTACT_GROUP_ZIPCODE", "VARCHAR(25)"},
                          {"CONTACT_GROUP_COUNTRY", "VARCHAR(50)"}},
                         {}, QStringLiteral(R"(BEGIN
  FOR SELECT C.CONTACT_ID, C.CONTACT_SALUTATION_NAME, C.CONTACT_FIRST_NAME, C.CONTACT_LAST_NAME, C.CONTACT_TITLE_ID,
             T.CONTACT_TYPE_NAME, C.CONTACT_EMAIL_ADDRESS1, C.CONTACT_EMAIL_ADDRESS2, C.CONTACT_COMMENT,
             C.CONTACT_GROUP_ID, G.GROUP_NAME, G.GROUP_ADDR1, G.GROUP_ADDR2, G.GROUP_CITY, G.GROUP_STATE,
             G.GROUP_ZIPCODE, G.GROUP_COUNTRY
    FROM CONTACT C
    LEFT JOIN CONTACT_TYPE T ON T.CONTACT_TYPE_ID = C.CONTACT_TITLE_ID
    LEFT JOIN GROUP_NAMES G ON G.GROUP_ID = C.CONTACT_GROUP_ID
    ORDER BY C.CONTACT_LAST_NAME, C.CONTACT_FIRST_NAME, C.CONTACT_ID
    INTO :CONTACT_ID, :CONTACT_SALUTATION_NAME, :CONTACT_FIRST_NAME, :CONTACT_LAST_NAME, :CONTACT_TITLE_ID,
         :CONTACT_TITLE_NAME, :CONTACT_EMAIL_ADDRESS1, :CONTACT_EMAIL_ADDRESS2, :CONTACT_COMMENT,
         :CONTACT_GROUP_ID, :CONTACT_GROUP_NAME, :CONTACT_GROUP_ADDR1, :CONTACT_GROUP_ADDR2, :CONTACT_GROUP_CITY,
         :CONTACT_GROUP_STATE, :CONTACT_GROUP_ZIPCODE, :CONTACT_GROUP_COUNTRY
  DO
    SUSPEND;
END)")));
}

// ---- pre-defined list copy ----

void duplicateGroup(Builder& b)
{
    // Copies a group under a new name. The new group takes its key from GEN_SIMPLE_CPTED_GROUPS_ID
    // and a display order one past the current maximum. Each category is copied in display order
    // with a key from GEN_SIMPLE_CPTED_CATGS_ID, and its items follow with the new category key;
    // no item key is given in that insert. The source group stays unchanged.
    b.procedure(QStringLiteral("SP_DUPLICATE_CPTED_GROUP"),
                procText(QStringLiteral("SP_DUPLICATE_CPTED_GROUP"),
                         {{"SIMPLE_GROUP_ID", "INTEGER"}, {"GROUP_NAME", "VARCHAR(100)"}}, {},
                         QStringLiteral(R"(DECLARE VARIABLE V_NEW_GROUP_ID INTEGER;
DECLARE VARIABLE V_ORDER INTEGER;
DECLARE VARIABLE V_CATG_ID INTEGER;
DECLARE VARIABLE V_NEW_CATG_ID INTEGER;
DECLARE VARIABLE V_CATG_NAME VARCHAR(100);
DECLARE VARIABLE V_CATG_ORDER INTEGER;)"),
                         QStringLiteral(R"(BEGIN
  V_NEW_GROUP_ID = GEN_ID(GEN_SIMPLE_CPTED_GROUPS_ID, 1);
  SELECT MAX(GROUP_DISPL_ORDER) + 1 FROM SIMPLE_CPTED_GROUPS INTO :V_ORDER;
  INSERT INTO SIMPLE_CPTED_GROUPS (SIMPLE_CPTED_GROUPS_ID, GROUP_NAME, GROUP_DISPL_ORDER)
    VALUES (:V_NEW_GROUP_ID, :GROUP_NAME, :V_ORDER);
  FOR SELECT SIMPLE_CPTED_CATGS_ID, CATG_NAME, CATG_DISPL_ORDER
    FROM SIMPLE_CPTED_CATGS WHERE SIMPLE_CPTED_GROUPS_ID = :SIMPLE_GROUP_ID
    ORDER BY CATG_DISPL_ORDER, SIMPLE_CPTED_CATGS_ID
    INTO :V_CATG_ID, :V_CATG_NAME, :V_CATG_ORDER
  DO
  BEGIN
    V_NEW_CATG_ID = GEN_ID(GEN_SIMPLE_CPTED_CATGS_ID, 1);
    INSERT INTO SIMPLE_CPTED_CATGS (SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME, CATG_DISPL_ORDER)
      VALUES (:V_NEW_CATG_ID, :V_NEW_GROUP_ID, :V_CATG_NAME, :V_CATG_ORDER);
    INSERT INTO SIMPLE_CPTED_ITEMS (SIMPLE_CPTED_CATGS_ID, ITEM_DISPL_ORDER, ITEM, ITEM_DONE, IS_MANDATORY)
      SELECT :V_NEW_CATG_ID, ITEM_DISPL_ORDER, ITEM, ITEM_DONE, IS_MANDATORY
        FROM SIMPLE_CPTED_ITEMS WHERE SIMPLE_CPTED_CATGS_ID = :V_CATG_ID
        ORDER BY ITEM_DISPL_ORDER, SIMPLE_CPTED_ITEMS_ID;
  END
END)")));
}

// ---- memberships ----

void memberships(Builder& b)
{
    // Takes a member's turn: locks its TRANSACTION_TOTALS row until the caller's
    // transaction ends; a member without its row gets one with the sums of its
    // rows. A read-committed caller that waits for locks tries again when the
    // holder ended before its lock timeout (the server reports that and the
    // timeout with one code; the server ends a timed-out wait up to a second
    // early), and not past the timeout in all; any other caller
    // gets the conflict.
    b.procedure(QStringLiteral("TRANSACTIONS_LOCK_MEMBER"),
                procText(QStringLiteral("TRANSACTIONS_LOCK_MEMBER"), {{"PROPERTY_ID_IN", "INTEGER"}}, {},
                         QStringLiteral(R"(DECLARE VARIABLE TRIES INTEGER = 0;
DECLARE VARIABLE DONE SMALLINT = 0;
DECLARE VARIABLE WAIT_MS INTEGER;
DECLARE VARIABLE STARTED TIMESTAMP;
DECLARE VARIABLE DUMMY INTEGER;)"),
                         QStringLiteral(R"(BEGIN
  IF (PROPERTY_ID_IN IS NULL) THEN EXIT;
  WAIT_MS = 0;
  IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') = 'READ COMMITTED') THEN
    WAIT_MS = CAST(RDB$GET_CONTEXT('SYSTEM', 'LOCK_TIMEOUT') AS INTEGER) * 1000;
  STARTED = CAST('NOW' AS TIMESTAMP);
  WHILE (DONE = 0) DO
  BEGIN
    UPDATE TRANSACTION_TOTALS SET PROPERTY_ID = PROPERTY_ID WHERE PROPERTY_ID = :PROPERTY_ID_IN;
    IF (ROW_COUNT = 0) THEN
    BEGIN
      INSERT INTO TRANSACTION_TOTALS (PROPERTY_ID, DOLLARS, DOLLAR_ROWS, DOLLAR_AMOUNTS, POINTS, POINT_ROWS, POINT_AMOUNTS)
        SELECT :PROPERTY_ID_IN,
               COALESCE(SUM(IIF(DOLLARS_OR_POINTS = 1, AMOUNT, 0)), 0), COUNT(IIF(DOLLARS_OR_POINTS = 1, 1, NULL)),
               COUNT(IIF(DOLLARS_OR_POINTS = 1, AMOUNT, NULL)),
               COALESCE(SUM(IIF(DOLLARS_OR_POINTS = 2, AMOUNT, 0)), 0), COUNT(IIF(DOLLARS_OR_POINTS = 2, 1, NULL)),
               COUNT(IIF(DOLLARS_OR_POINTS = 2, AMOUNT, NULL))
          FROM TRANSACTIONS WHERE PROPERTY_ID = :PROPERTY_ID_IN
          PLAN (TRANSACTIONS INDEX (TRANSACTIONS_PROPERTY_IDX));
      -- A delete's trigger runs after its row is gone: these sums already lack it.
      DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_TOTALS_BUILT', PROPERTY_ID_IN);
    END
    DONE = 1;
    WHEN GDSCODE deadlock DO
    BEGIN
      TRIES = TRIES + 1;
      IF (WAIT_MS = 0 OR TRIES > 100
          OR (WAIT_MS > 0 AND DATEDIFF(MILLISECOND FROM STARTED TO CAST('NOW' AS TIMESTAMP)) >= WAIT_MS - 1500)) THEN
        EXCEPTION;
    END
    -- Another user's first post on the member made the row and holds it.
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      TRIES = TRIES + 1;
      IF (WAIT_MS = 0 OR TRIES > 100
          OR (WAIT_MS > 0 AND DATEDIFF(MILLISECOND FROM STARTED TO CAST('NOW' AS TIMESTAMP)) >= WAIT_MS - 1500)) THEN
        EXCEPTION LEDGER_MEMBER_BUSY;
    END
  END
END)")));

    // Recomputes the running balances of a member's transactions after `AFTER_ID`
    // and the membership's totals. The context flag keeps the transaction
    // triggers from recursing while it writes.
    b.procedure(QStringLiteral("TRANSACTIONS_REBALANCE"),
                procText(QStringLiteral("TRANSACTIONS_REBALANCE"), {{"PROPERTY_ID_IN", "INTEGER"}, {"AFTER_ID", "INTEGER"}},
                         {},
                         QStringLiteral(R"(DECLARE VARIABLE D NUMERIC(18,2);
DECLARE VARIABLE P NUMERIC(18,2);
DECLARE VARIABLE TID INTEGER;
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE AMT NUMERIC(15,2);
DECLARE VARIABLE DUMMY INTEGER;)"),
                         QStringLiteral(R"(BEGIN
  IF (PROPERTY_ID_IN IS NULL) THEN EXIT;
  EXECUTE PROCEDURE TRANSACTIONS_LOCK_MEMBER(PROPERTY_ID_IN);
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', '1');
  BEGIN
    -- A post after the member's last transaction has nothing to carry forward.
    IF (EXISTS(SELECT 1 FROM TRANSACTIONS WHERE PROPERTY_ID = :PROPERTY_ID_IN AND TRANSACTIONS_ID > :AFTER_ID
               PLAN (TRANSACTIONS INDEX (TRANSACTIONS_PROPERTY_IDX)))) THEN
    BEGIN
      SELECT COALESCE(SUM(IIF(DOLLARS_OR_POINTS = 1, AMOUNT, 0)), 0), COALESCE(SUM(IIF(DOLLARS_OR_POINTS = 2, AMOUNT, 0)), 0)
        FROM TRANSACTIONS WHERE PROPERTY_ID = :PROPERTY_ID_IN AND TRANSACTIONS_ID <= :AFTER_ID
        PLAN (TRANSACTIONS INDEX (TRANSACTIONS_PROPERTY_IDX))
        INTO :D, :P;
      FOR SELECT TRANSACTIONS_ID, DOLLARS_OR_POINTS, AMOUNT
        FROM TRANSACTIONS WHERE PROPERTY_ID = :PROPERTY_ID_IN AND TRANSACTIONS_ID > :AFTER_ID
        PLAN (TRANSACTIONS ORDER TRANSACTIONS_PROPERTY_IDX INDEX (TRANSACTIONS_PROPERTY_IDX))
        ORDER BY PROPERTY_ID, TRANSACTIONS_ID
        INTO :TID, :KIND, :AMT
      DO
      BEGIN
        IF (KIND = 1) THEN D = D + COALESCE(AMT, 0);
        ELSE IF (KIND = 2) THEN P = P + COALESCE(AMT, 0);
        IF (ABS(D) > 9999999999999.99 OR ABS(P) > 9999999999999.99) THEN
          EXCEPTION LEDGER_AMOUNT_TOO_LARGE;
        UPDATE TRANSACTIONS SET BALANCE_DOLLARS = :D, BALANCE_POINTS = :P
          WHERE TRANSACTIONS_ID = :TID
            AND (BALANCE_DOLLARS IS DISTINCT FROM :D OR BALANCE_POINTS IS DISTINCT FROM :P);
      END
    END
    -- MEMBERSHIPS_BIU_BALANCE takes the totals.
    UPDATE MEMBERSHIPS SET PROPERTY_ID = PROPERTY_ID WHERE PROPERTY_ID = :PROPERTY_ID_IN;
    WHEN ANY DO
    BEGIN
      DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', NULL);
      EXCEPTION;
    END
  END
  DUMMY = RDB$SET_CONTEXT('USER_TRANSACTION', 'WM_REBALANCING', NULL);
END)")));

    // RESULT: the key of the new reversing transaction; 0 when the transaction
    // was already corrected (or is itself a correction); -1 when there is none.
    // The member's turn comes first: a reversal committed meanwhile is then seen.
    b.procedure(QStringLiteral("PERFORM_CORRECTION"),
                procText(QStringLiteral("PERFORM_CORRECTION"),
                         {{"TRANSACTION_ID", "INTEGER"}, {"CORRECTION_COMMENT", "VARCHAR(255)"},
                          {"ENTERED_BY_IN", "VARCHAR(50) = NULL"}},
                         {{"RESULT", "INTEGER"}},
                         QStringLiteral(R"(DECLARE VARIABLE V_PROPERTY_ID INTEGER;
DECLARE VARIABLE V_DESCRIPTION_ID INTEGER;
DECLARE VARIABLE V_KIND INTEGER;
DECLARE VARIABLE V_IS_CORRECTION CHAR(1);
DECLARE VARIABLE V_OPPOSITE INTEGER;
DECLARE VARIABLE V_UNIT INTEGER;
DECLARE VARIABLE V_AMOUNT NUMERIC(15,2);
DECLARE VARIABLE V_ENTERED_BY VARCHAR(50);
DECLARE VARIABLE V_NEW_ID INTEGER;)"),
                         QStringLiteral(R"(BEGIN
  RESULT = -1;
  SELECT PROPERTY_ID, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :TRANSACTION_ID
    INTO :V_PROPERTY_ID, :V_IS_CORRECTION, :V_OPPOSITE;
  IF (ROW_COUNT = 0) THEN EXIT;
  -- Already reversed (as committed so far): told without waiting for the member.
  RESULT = 0;
  IF (V_IS_CORRECTION = 'Y' OR COALESCE(V_OPPOSITE, 0) > 0) THEN EXIT;
  IF (EXISTS(SELECT 1 FROM TRANSACTIONS WHERE CORRECTION_OPPOSITE_ID = :TRANSACTION_ID
             PLAN (TRANSACTIONS INDEX (TRANSACTIONS_OPPOSITE_IDX)))) THEN EXIT;
  RESULT = -1;
  EXECUTE PROCEDURE TRANSACTIONS_LOCK_MEMBER(V_PROPERTY_ID);
  SELECT PROPERTY_ID, DESCRIPTION_ID, DEBIT_OR_CREDIT, IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS,
         AMOUNT, ENTERED_BY
    FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :TRANSACTION_ID
    INTO :V_PROPERTY_ID, :V_DESCRIPTION_ID, :V_KIND, :V_IS_CORRECTION, :V_OPPOSITE, :V_UNIT, :V_AMOUNT, :V_ENTERED_BY;
  IF (ROW_COUNT = 0) THEN EXIT;
  RESULT = 0;
  IF (V_IS_CORRECTION = 'Y' OR COALESCE(V_OPPOSITE, 0) > 0) THEN EXIT;
  IF (EXISTS(SELECT 1 FROM TRANSACTIONS WHERE CORRECTION_OPPOSITE_ID = :TRANSACTION_ID
             PLAN (TRANSACTIONS INDEX (TRANSACTIONS_OPPOSITE_IDX)))) THEN EXIT;
  V_NEW_ID = GEN_ID(GEN_TRANSACTIONS_ID, 1);
  INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DATETIME_ENTERED, ENTERED_BY, DESCRIPTION_ID, DEBIT_OR_CREDIT,
                            IS_A_CORRECTION, CORRECTION_OPPOSITE_ID, DOLLARS_OR_POINTS, COMMENT, AMOUNT)
    VALUES (:V_NEW_ID, :V_PROPERTY_ID, CURRENT_TIMESTAMP, COALESCE(:ENTERED_BY_IN, :V_ENTERED_BY), :V_DESCRIPTION_ID,
            IIF(:V_KIND = 1, 2, IIF(:V_KIND = 2, 1, :V_KIND)), 'Y', :TRANSACTION_ID, :V_UNIT, :CORRECTION_COMMENT,
            -:V_AMOUNT);
  -- Marks the original as corrected.
  UPDATE TRANSACTIONS SET CORRECTION_OPPOSITE_ID = :V_NEW_ID WHERE TRANSACTIONS_ID = :TRANSACTION_ID;
  RESULT = V_NEW_ID;
END)")));
}

} // namespace

// Procedures are added in this order, and the stable sort in SchemaDdl.cpp keeps that order within
// the procedure phase.
void addProcedures(Builder& b)
{
    pmiFamily(b);
    statsFamily(b);
    // SP_FIND_PERSON_NAME and _2 are identical; _3 adds the fax columns.
    peopleProcedure(b, QStringLiteral("SP_FIND_PERSON_NAME"), false);
    peopleProcedure(b, QStringLiteral("SP_FIND_PERSON_NAME_2"), false);
    peopleProcedure(b, QStringLiteral("SP_FIND_PERSON_NAME_3"), true);
    // SP_ALL_NOTES uses the plain form, SP2_ALL_NOTES the letter form, and SP3_ALL_NOTES the
    // shared allNotesRows() statement.
    notesProcedure(b, QStringLiteral("SP_ALL_NOTES"), NotesForm::Plain);
    notesProcedure(b, QStringLiteral("SP2_ALL_NOTES"), NotesForm::Letter);
    setBasedProcedure(b, QStringLiteral("SP3_ALL_NOTES"), allNotesRows());
    // SP_ALL_DOCUMENTS gives the document rows with the property name; SP2_ALL_DOCUMENTS adds the
    // document type and property key.
    documentsProcedure(b, QStringLiteral("SP_ALL_DOCUMENTS"), false);
    documentsProcedure(b, QStringLiteral("SP2_ALL_DOCUMENTS"), true);
    violationCounts(b);
    authProcedures(b);
    searches(b);
    duplicateGroup(b);
    // TRANSACTIONS_REBALANCE and PERFORM_CORRECTION both call TRANSACTIONS_LOCK_MEMBER first. The
    // lock's budget is the lock timeout in milliseconds less 1500: a 10-second timeout gives
    // WAIT_MS 10000, so retries stop once 8500 ms have passed or after 100 tries, and WAIT_MS 0
    // fails on the first conflict. The rebalance starts from the sums up to AFTER_ID and writes
    // only balances that change. A correction swaps DEBIT_OR_CREDIT 1 and 2, negates AMOUNT and
    // links both rows through CORRECTION_OPPOSITE_ID.
    memberships(b);
}

} // namespace schema::detail
