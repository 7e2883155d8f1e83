/*
 * Builds a database as it stood at version 100, starting from the program's fresh schema. It keeps
 * only the base tables, view, procedures, triggers and seed rows, and drops from each kept table
 * the columns that later steps add. The two EVENTS statistics triggers and SP_FIND_PROP_INFO get
 * older bodies. A first pass over the schema collects the generators that kept triggers and
 * procedures call, so only those generators are created in the second pass. Triggers and
 * procedures that fail to create are named in the returned leftOut.
 */
#include "Version100.h"

#include "Errors.h"
#include "Firebird.h"
#include "OldPropertySearch.h"
#include "SchemaDdl.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using schema::Kind;

namespace {

// Tables, view and procedures of the base layer.
const QSet<QString> kBaseTables = {
    "PROPERTY",       "PROP_ADDRESS",    "GEN_PHONES",      "ENTITY",         "E_LINK",
    "E_TYPE",         "EVENTS",          "AREA",            "BEAT",           "PROP_TYPE",
    "ACTIVITY_STATUS", "SIGNS_POSTED",   "GEN_NOTES",       "GROUP_NAMES",    "CONTACT",
    "CONTACT_PHONES", "CONTACT_TYPE",    "AGENCY",          "DB_USERS",       "DB_USERS_LEVEL",
    "ACCESS_RIGHTS",  "DB_VERSION",      "MEMBERSHIPS",     "MEMBERSHIP_TYPES", "MEMBER_AGENCIES",
    "TRAINERS",       "COMPENSATION_TYPES", "TRANSACTION_DESCRIPTIONS", "TRANSACTIONS",
    "TRANSACTION_TYPES", "ENTITY_ENH"};

// SP_FIND_PROP_INFO is created from oldFindPropInfoText() rather than its fresh text.
const QSet<QString> kBaseProcedures = {"SP_FIND_PERSON_NAME", "SP_FIND_PROP_INFO", "SP_FIND_GROUP",
                                       "SP_FIND_CONTACT_NAME", "SP2_ALL_DOCUMENTS", "PERFORM_CORRECTION"};

// Triggers on base tables that steps create (404/406, 416, 556).
const QSet<QString> kStepTriggers = {"PROPERTY_AU0", "E_LINK_AI", "PROPERTY_BI"};

// Columns of base tables that steps add. ENTITY.PRIMARY_PHONE_ID (step 117) stays:
// the base view already shows the entity's primary phone.
const QMap<QString, QStringList> kLaterColumns = {
    {"GEN_NOTES", {"NOTE_TITLE"}},
    {"PROPERTY",
     {"AREA_ID", "PRIMARY_PROP_ADDRESS_ID", "PRIMARY_MANAGER_ID", "PRIMARY_MGMT_CO_ID", "PRIMARY_OWNER_ID",
      "FORMER_PROP_NAME", "DATE_OF_NAME_CHANGE", "NUMBER_OF_SIGNS", "BASELINE_ARRESTS", "APN", "ID_NUM"}},
    {"PROP_ADDRESS", {"PRIMARY_PHONE_ID"}},
    {"CONTACT", {"CONTACT_PH1_DATE"}},
    {"DB_USERS",
     {"DB_USER_AREA_ID", "DB_USER_DEFAULT_CITY", "DB_USER_DEFAULT_STATE", "DB_USER_DEFAULT_ZIP", "DB_USER_EMAIL"}},
    {"EVENTS", {"NUM_ARRESTS", "ARR_CHANGE", "ARR_PCT_CHANGE"}},
};

// The statistics triggers as they stood before step 404: calls only.
QString oldEventsTrigger(const QString& name, const QString& type, int position)
{
    // B is set to 0 before the SELECT so that a missing property row leaves 0 rather than an unset
    // value. Name and type fill %1 and %2, and the position fills %3.
    return QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR EVENTS ACTIVE %2 POSITION %3 AS\n"
                          "DECLARE VARIABLE B DOUBLE PRECISION;\n"
                          "BEGIN\n"
                          "  B = 0;\n"
                          "  SELECT BASELINE_CALLS_FOR_SERVICE FROM PROPERTY WHERE PROPERTY_ID = NEW.PROPERTY_ID INTO :B;\n"
                          "  NEW.CFS_CHANGE = NEW.NUM_CALLS - COALESCE(B, 0);\n"
                          "END")
        .arg(name, type)
        .arg(position);
}

// Returns each generator named in a GEN_ID call, upper-cased and in order of appearance,
// duplicates included. For example, "gen_id( gen_x ,1)" yields "GEN_X".
QStringList generatorsIn(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("GEN_ID\\s*\\(\\s*([A-Za-z0-9_$]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        out << it.next().captured(1).toUpper();
    return out;
}

// Turns a DbError into false, for statements whose failure the build tolerates or records.
bool tryExec(QSqlDatabase& db, const QString& sql)
{
    try {
        fb::executeImmediate(db, sql);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

// Looks up the upper-cased table name; a table with no later columns gives an empty list.
QStringList laterColumnsOf(const QString& table) { return kLaterColumns.value(table.toUpper()); }

Version100 buildVersion100(QSqlDatabase& db)
{
    Version100 result;
    const auto& all = schema::freshSchema();

    // Triggers and procedures first decided, so that generators come only with their users.
    QSet<QString> usedGenerators;
    for (const auto& o : all) {
        // Uses the same test as the Trigger case below, so generators are gathered only for
        // triggers the second pass will try.
        const bool baseTrigger = o.kind == Kind::Trigger && kBaseTables.contains(o.table) &&
                                 !kStepTriggers.contains(o.name);
        const bool baseProc = o.kind == Kind::Procedure && kBaseProcedures.contains(o.name);
        if (baseTrigger || baseProc)
            for (const QString& g : generatorsIn(o.sql))
                usedGenerators.insert(g);
    }

    // Objects are handled in the order freshSchema() lists them.
    for (const auto& o : all) {
        switch (o.kind) {
        case Kind::Exception:
            break; // DUPE_APN is step 555's
        case Kind::Generator:
            if (usedGenerators.contains(o.name))
                fb::executeImmediate(db, o.sql);
            break;
        case Kind::Table:
            if (!kBaseTables.contains(o.name))
                break;
            fb::executeImmediate(db, o.sql);
            // Columns are dropped right after the table is made, before any index, constraint or
            // trigger can refer to them.
            for (const QString& c : kLaterColumns.value(o.name))
                fb::executeImmediate(db, QStringLiteral("ALTER TABLE %1 DROP %2").arg(o.name, c));
            break;
        case Kind::Index:
        case Kind::Constraint:
            // Those on later columns or towards later tables cannot exist yet;
            // the index of the property search came with its newer body.
            if (kBaseTables.contains(o.table) && o.name != QLatin1String("PROPERTY_NAME_UPPER_IDX"))
                tryExec(db, o.sql);
            break;
        case Kind::View:
            if (kBaseTables.contains(o.name))
                fb::executeImmediate(db, o.sql);
            break;
        case Kind::Trigger:
            if (!kBaseTables.contains(o.table) || kStepTriggers.contains(o.name))
                break;
            // The two statistics triggers get the calls-only body: EVENTS_BI2 before insert at
            // position 1, and EVENTS_BU before update at position 0.
            if (o.name == QLatin1String("EVENTS_BI2"))
                fb::executeImmediate(db, oldEventsTrigger(o.name, QStringLiteral("BEFORE INSERT"), 1));
            else if (o.name == QLatin1String("EVENTS_BU"))
                fb::executeImmediate(db, oldEventsTrigger(o.name, QStringLiteral("BEFORE UPDATE"), 0));
            else if (!tryExec(db, o.sql))
                result.leftOut << o.name; // reaches tables of later steps
            break;
        case Kind::Procedure:
            // A procedure outside the base set is skipped without being recorded. A base procedure
            // that fails to create is added to leftOut.
            if (kBaseProcedures.contains(o.name)
                && !tryExec(db, o.name == QLatin1String("SP_FIND_PROP_INFO") ? oldFindPropInfoText() : o.sql))
                result.leftOut << o.name;
            break;
        case Kind::Seed:
            if (kBaseTables.contains(o.table))
                fb::executeImmediate(db, o.sql);
            break;
        case Kind::Other:
            // Every object of this kind is tried, whatever its table, and a failure is ignored.
            tryExec(db, o.sql);
            break;
        }
    }
    // Changes only a row that already exists, so the version is stamped only if a seed row was
    // inserted into DB_VERSION.
    fb::executeImmediate(db, QStringLiteral("UPDATE DB_VERSION SET VERSION_NUM = 100"));
    return result;
}
