/*
 * Sets up the signs posted lookup screen as a grid over SIGNS_POSTED that shows only the name
 * column. The key comes from a generator and stays hidden, and closing the screen reopens the
 * shared qSignsPosted dataset.
 */
#include "TSignsPostedFrm.h"

LookupScreenConfig TSignsPostedFrm::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("select * from signs_posted");
    def.keyColumns = {QStringLiteral("SIGNS_POSTED_ID")};
    def.updateTable = QStringLiteral("SIGNS_POSTED");
    def.recordName = QStringLiteral("signs posted status");
    def.generatorColumn = QStringLiteral("signs_posted_id");
    def.generator = QStringLiteral("gen_signs_posted_id");
    def.columns << lookupColumn(QStringLiteral("SIGNS_POSTED_NAME"),
                                QStringLiteral("             Signs Posted Status"), 195);
    {
        ColumnDef k;
        k.name = QStringLiteral("SIGNS_POSTED_ID");
        k.hidden = true;
        def.columns << k;
    }
    // No usedByProperties is given, so deleting a status is not checked against properties.
    return {QStringLiteral("SignsPostedFrm"),      QStringLiteral("Signs Posted Status"),
            QStringLiteral("Signs Posted Status"), def,
            {QStringLiteral("SIGNS_POSTED_NAME")}, {QStringLiteral("qSignsPosted")}};
}

TSignsPostedFrm::TSignsPostedFrm() : TLookupScreen<TSignsPostedFrm>(screenConfig()) {}
