#include "ListFilters.h"

namespace {

ListFilterDef filterDef(const char* combo, const char* box, const char* all, const char* sql, const QString& column,
                        const char* print, const char* exported, ListFilterDef::Role role = ListFilterDef::Plain)
{
    ListFilterDef f = listFilter(QString::fromLatin1(combo), QString::fromLatin1(box), QString::fromLatin1(all),
                                 QString::fromLatin1(sql), column, QString::fromLatin1(exported));
    f.printLabel = QString::fromLatin1(print);
    f.role = role;
    return f;
}

} // namespace

QList<ListFilterDef> propertyReportFilters(const QString& prefix)
{
    QList<ListFilterDef> f = {
        filterDef("cxArea", "Area", "All Areas", "SELECT AREA_ID, AREA_NAME FROM AREA\n   ORDER BY AREA_NAME",
                  prefix + QStringLiteral("AREA_ID"), " Area:", "Area   : ", ListFilterDef::UserArea),
        filterDef("cxBeat", "Beat", "All Beats", "SELECT BEAT_ID, BEAT_NAME FROM BEAT\n   ORDER BY BEAT_NAME",
                  prefix + QStringLiteral("BEAT_ID"), " Beat:", "Beat   : ", ListFilterDef::Beats),
        filterDef("cxType", "Property Type", "All Types",
                  "SELECT TYPE_ID, TYPE_NAME FROM PROP_TYPE\n   ORDER BY TYPE_NAME", prefix + QStringLiteral("TYPE_ID"),
                  " Type:", "Type   : "),
        filterDef("cxActivity", "Activity Status", "All Statuses",
                  "SELECT ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME FROM ACTIVITY_STATUS\n"
                  "   ORDER BY ACTIVITY_STATUS_NAME",
                  prefix + QStringLiteral("ACTIVITY_STATUS_ID"), " Status:", "Status : "),
    };
    f[1].beatsOfAreaSql = QStringLiteral("SELECT BEAT_ID, BEAT_NAME FROM BEAT WHERE AREA_ID = :AREA\n   ORDER BY BEAT_NAME");
    return f;
}
