/*
 * Declares DM2's report datasets as one table of builder calls. Each Def names a dataset and uses
 * chained setters to give its SQL, key fields, master link, generator, sort order and live or
 * computed flags. Each Def is turned into a ModuleDatasetDef in table order. dm2DatasetDefs()
 * builds that list once and hands out the same list afterwards, and dm2LeftOutDatasets() names
 * datasets kept out of the table.
 */
#include "DM1Datasets.h"

using dsdef::Def;

namespace {

// Report datasets: read-only unless marked live; no handler is bound to them.
QList<ModuleDatasetDef> buildDm2()
{
    // The .noDs() lookups turn a name (:TNAME, :ANAME, :BNAME) into its id. qRptListOfStats and
    // qRptListOfStats2 both read sp_stats_2. qRptPerson and qRptCptedInspecs follow the current
    // qProperty row through their master link. INSPECTION_BY_NAME comes from a subquery on
    // DB_USERS rather than a CPTED_INSPECS column, and it is marked computed.
    const QList<Def> table = {
        Def("qRptAgency").sql({"SELECT *", "FROM AGENCY", "WHERE AGENCY_ID = 1"}),
        Def("qRptPerson")
            .sql({"SELECT *", "FROM ENTITY_ENH", "WHERE PROPERTY_ID = :PROP", "AND E_TYPE_ID = :ETYPE"})
            .master("qProperty", {"ENTITY_ENH.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .key("ENTITY_ID, PROPERTY_ID, E_TYPE_ID") // one person's link to one property
            .live(),
        Def("qRptListOfAllProperties"), // statement set by its user
        Def("qRptPersonPhone")
            .sql({"SELECT * FROM GEN_PHONES", "WHERE SOURCE_TABLE=2", "AND SOURCE_KEY=:ENTITY_ID"})
            .key("PHONE_ID")
            .live(),
        Def("qRptPropType")
            .sql({"SELECT * FROM PROP_TYPE", "ORDER BY TYPE_NAME"})
            .order("TYPE_NAME", "TYPE_NAME", "TYPE_NAME DESC")
            .initialOrder(1),
        Def("qRptPropTypeNumberLookup")
            .noDs()
            .sql({"select TYPE_ID from PROP_TYPE", "where TYPE_NAME=:TNAME"}),
        Def("qRptArea").sql({"select * from AREA"}),
        Def("qRptAreaNumberLookup").noDs().sql({"select AREA_ID from AREA", "where AREA_NAME=:ANAME"}),
        Def("qRptBeat").sql({"select * from Beat"}).key("BEAT.BEAT_ID"),
        Def("qRptBeatNumberLookup").noDs().sql({"select BEAT_ID from BEAT", "where BEAT_NAME=:BNAME"}),
        Def("qRptListOfStats2").sql({"select * from sp_stats_2"}),
        Def("qRptListOfStats").sql({"select * from sp_stats_2"}),
        Def("qRptBeatsInOneArea").sql({"SELECT BEAT_NAME FROM BEAT", "WHERE AREA_ID=:AREAID"}),
        Def("qRptPhase1Reports"),  // statement set by its user
        Def("qRptPhase1Reports2"), // statement set by its user
        Def("qRptClasses")
            .sql({"SELECT * FROM CLASSES", "ORDER BY CLASSES_DATE DESC"})
            .key("CLASSES.CLASSES_ID")
            .gen("CLASSES_ID=GEN_CLASSES_ID"),
        Def("qRptCptedInspecs")
            .sql({"SELECT", "CI.CPTED_INSPECS_ID,", "CI.PROPERTY_ID,", "CI.TITLE,", "CI.INSPEC_BY_ID,",
                  "(SELECT U.DB_USER_NAME FROM DB_USERS U", "WHERE U.DB_USER_ID = CI.INSPEC_BY_ID) AS",
                  "INSPECTION_BY_NAME,", "CI.START_DATE,", "CI.CK_BACK_DATE,", "CI.MEETING_DATE,",
                  "CI.FINISH_DATE,", "CI.RENEWAL_DATE,", "CI.NOTE", "FROM CPTED_INSPECS CI",
                  "ORDER BY CI.START_DATE DESC"})
            .key("CPTED_INSPECS.CPTED_INSPECS_ID")
            .master("qProperty", {"CI.PROPERTY_ID=PROPERTY.PROPERTY_ID"})
            .gen("CPTED_INSPECS_ID=GEN_CPTED_INSPECS_ID")
            .live()
            .computed({"INSPECTION_BY_NAME"}),
    };
    // Table order is kept, and TDM2's constructor creates the datasets in this order.
    QList<ModuleDatasetDef> out;
    for (const Def& d : table)
        out << d.build();
    return out;
}

} // namespace

const QList<ModuleDatasetDef>& dm2DatasetDefs()
{
    // This is a function-local static, so it is built on the first call only, with once-only
    // initialization guaranteed by the language. The returned reference stays valid for the rest
    // of the program.
    static const QList<ModuleDatasetDef> defs = buildDm2();
    return defs;
}

// Only names are returned, and none of them appears in the table above, so no definition is built
// for any of them.
QStringList dm2LeftOutDatasets()
{
    // Opened by no part of the program; qRptListOfAllCPTEDs would also read a
    // procedure (SP_BY_START_DATE_ASC_3_PROP) that does not exist.
    return {QStringLiteral("qRptProperty"),
            QStringLiteral("qRptPropAdd"),
            QStringLiteral("qRptPropPhone"),
            QStringLiteral("qRptEntity"),
            QStringLiteral("qRptListOfAllAgencies"),
            QStringLiteral("qRptRenewalsReport"),
            QStringLiteral("qRptPropTypeNameLookup"),
            QStringLiteral("qGetListOfBeatsFromThisProperty"),
            QStringLiteral("qGetListOfPropAddressesFromThisProperty"),
            QStringLiteral("qRptListOfAllCPTED_InspectionDates"),
            QStringLiteral("qRptListPropAndCPTED"),
            QStringLiteral("qRptListOfAllProperties2"),
            QStringLiteral("qRptBeatsInOneAreaold"),
            QStringLiteral("qRptListOfAllCPTEDInspections"),
            QStringLiteral("qRptListOfAllCPTEDInspections2"),
            QStringLiteral("qRptListOfAllCPTEDs"),
            QStringLiteral("qRptAttendees"),
            QStringLiteral("qRptCptedItems")};
}
