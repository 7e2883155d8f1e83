/*
 * Fills the property list screens' configuration and filter definitions, and loads the plain
 * filter combos. propertyReportConfig and propertyReportFilters describe one property report;
 * TListScreen builds its window from them. plainCombo and loadPlainCombo serve screens that fill a
 * combo once with every row and no order.
 */
#include "ListFilters.h"

#include "DM1.h"
#include "Dataset.h"
#include "TLcComboBox.h"

// The list reads `qProperty` keyed by SP_FP_PROPERTY_ID, ordered by name and then id, so two
// properties with one name keep a fixed order.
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

// The four definitions keep this order, and both the loop over `printLabels` and the roles set
// below index into it.
QList<ListFilterDef> propertyReportFilters(const QString& prefix)
{
    QList<ListFilterDef> f = {areaFilter(prefix + QStringLiteral("AREA_ID")),
                              beatFilter(prefix + QStringLiteral("BEAT_ID")),
                              typeFilter(prefix + QStringLiteral("TYPE_ID")),
                              statusFilter(prefix + QStringLiteral("ACTIVITY_STATUS_ID"))};
    // The user's own area unless it is "ALL", and the beats of the chosen area.
    f[0].role = ListFilterDef::UserArea;
    // A Beats filter with `beatsOfAreaSql` offers only the chosen area's beats; loadCombo fills
    // `:AREA` from the area combo's key.
    f[1].role = ListFilterDef::Beats;
    f[1].beatsOfAreaSql = QStringLiteral("SELECT BEAT_ID, BEAT_NAME FROM BEAT WHERE AREA_ID = :AREA\n   ORDER BY BEAT_NAME");
    const char* printLabels[] = {" Area:", " Beat:", " Type:", " Status:"};
    for (int i = 0; i < 4; ++i)
        f[i].printLabel = QString::fromLatin1(printLabels[i]);
    return f;
}

// `index` runs from 0 to 3 (area, type, beat, status) and is not range-checked.
const PlainCombo& plainCombo(int index)
{
    static const PlainCombo combos[] = {
        {"cxArea", "Area", "All Areas", "SELECT AREA_ID, AREA_NAME FROM AREA"},
        {"cxType", "Property Type", "All Types", "SELECT TYPE_ID, TYPE_NAME FROM PROP_TYPE"},
        {"cxBeat", "Beat", "All Beats", "SELECT BEAT_ID, BEAT_NAME FROM BEAT"},
        {"cxActivity", "Activity Status", "All Statuses",
         "SELECT ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME FROM ACTIVITY_STATUS"},
    };
    return combos[index];
}

// Without the data module or its main connection, the combo holds only its "All" item with key 0.
void loadPlainCombo(TLcComboBox* c, const PlainCombo& def)
{
    c->clear();
    c->AddItem(0, QString::fromLatin1(def.all));
    if (Connection* db = DM1 ? DM1->dbMain : nullptr) {
        Dataset q(db);
        q.setSqlText(QString::fromLatin1(def.sql));
        q.open();
        for (q.first(); !q.eof(); q.next())
            c->AddItem(q.value(0).toInt(), q.value(1).toString());
        q.close();
    }
    c->setCurrentIndex(0);
}
