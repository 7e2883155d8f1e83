/*
 * Describes the area lookup as data for the lookup base to build: one editable AREA_NAME column
 * over AREA, a hidden key from GEN_AREA_ID, the "Area Names" captions, and the AREA_ID key with
 * its refusal text.
 */
#include "TCityFrm.h"

LookupScreenConfig TCityFrm::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("SELECT * FROM AREA");
    def.orderBy = QStringLiteral("AREA_NAME");
    def.keyColumns = {QStringLiteral("AREA_ID")};
    def.updateTable = QStringLiteral("AREA");
    def.recordName = QStringLiteral("area");
    def.generatorColumn = QStringLiteral("AREA_ID");
    def.generator = QStringLiteral("GEN_AREA_ID");
    def.columns << lookupColumn(QStringLiteral("AREA_NAME"),
                                QStringLiteral("                      Area Name"), 200);
    {
        ColumnDef k;
        k.name = QStringLiteral("AREA_ID");
        // The key is hidden, because GEN_AREA_ID fills it on insert instead of the user typing it.
        k.hidden = true;
        def.columns << k;
    }
    return {QStringLiteral("CityFrm"),
            QStringLiteral("Area Names"),
            QStringLiteral("Area Names"),
            def,
            {QStringLiteral("AREA_NAME")},
            {QStringLiteral("qArea"), QStringLiteral("qPropArea")},
            QStringLiteral("AREA_ID"),
            QStringLiteral("Can't delete an area")};
}

TCityFrm::TCityFrm() : TLookupScreen<TCityFrm>(screenConfig()) {}
