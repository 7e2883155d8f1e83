/*
 * Describes the activity status lookup as data for the TLookupScreen base to build: one editable
 * name column over ACTIVITY_STATUS, a hidden key filled from gen_activity_status_id, and the
 * screen's object name and captions.
 */
#include "TActivityStatusFrm.h"

LookupScreenConfig TActivityStatusFrm::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("select * from activity_status");
    def.orderBy = QStringLiteral("activity_status_name");
    def.keyColumns = {QStringLiteral("ACTIVITY_STATUS_ID")};
    def.updateTable = QStringLiteral("ACTIVITY_STATUS");
    def.recordName = QStringLiteral("activity status");
    def.generatorColumn = QStringLiteral("activity_status_id");
    def.generator = QStringLiteral("gen_activity_status_id");
    // The leading spaces in the caption pad the heading to the right within the 210-wide column.
    def.columns << lookupColumn(QStringLiteral("ACTIVITY_STATUS_NAME"),
                                QStringLiteral("             Activity Status Description"), 210);
    {
        ColumnDef k;
        k.name = QStringLiteral("ACTIVITY_STATUS_ID");
        // The key is listed only so that it can be hidden. New rows get their key from the
        // generator, not from typing.
        k.hidden = true;
        def.columns << k;
    }
    return {QStringLiteral("ActivityStatusFrm"),      QStringLiteral("Activity Status"),
            QStringLiteral("Activity Status"),        def,
            {QStringLiteral("ACTIVITY_STATUS_NAME")}, {QStringLiteral("qActivityStatus")}};
}

TActivityStatusFrm::TActivityStatusFrm() : TLookupScreen<TActivityStatusFrm>(screenConfig()) {}
