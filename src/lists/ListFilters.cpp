#include "ListFilters.h"

ListScreenConfig propertyReportConfig(const QString& formName, const QString& caption)
{
    ListScreenConfig c;
    c.formName = formName;
    c.caption = caption;
    c.panelCaption = caption;
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Properties");
    c.gridBoxCaption = QStringLiteral("List Of Selected Properties");
    c.clientSize = QSize(1000, 690);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("SP_FP_PROPERTY_ID");
    c.defaultOrder = QStringLiteral("SP_FP_PROPERTY_NAME, SP_FP_PROPERTY_ID");
    return c;
}

QList<ListFilterDef> propertyReportFilters(const QString& prefix)
{
    QList<ListFilterDef> f = {areaFilter(prefix + QStringLiteral("AREA_ID")),
                              beatFilter(prefix + QStringLiteral("BEAT_ID")),
                              typeFilter(prefix + QStringLiteral("TYPE_ID")),
                              statusFilter(prefix + QStringLiteral("ACTIVITY_STATUS_ID"))};
    // The user's own area unless it is "ALL", and the beats of the chosen area.
    f[0].role = ListFilterDef::UserArea;
    f[1].role = ListFilterDef::Beats;
    f[1].beatsOfAreaSql = QStringLiteral("SELECT BEAT_ID, BEAT_NAME FROM BEAT WHERE AREA_ID = :AREA\n   ORDER BY BEAT_NAME");
    const char* printLabels[] = {" Area:", " Beat:", " Type:", " Status:"};
    for (int i = 0; i < 4; ++i)
        f[i].printLabel = QString::fromLatin1(printLabels[i]);
    return f;
}
