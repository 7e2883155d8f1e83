#include "TBeatFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Guard.h"

LookupScreenConfig TBeatFrm::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("SELECT B.BEAT_ID, B.AREA_ID, B.BEAT_NAME,\n"
                                "(SELECT A.AREA_NAME FROM AREA A\n"
                                "WHERE A.AREA_ID = B.AREA_ID) AS AREA_NAME\n"
                                "FROM BEAT B");
    def.orderBy = QStringLiteral("BEAT_NAME");
    def.keyColumns = {QStringLiteral("BEAT_ID")};
    def.updateTable = QStringLiteral("BEAT");
    def.generatorColumn = QStringLiteral("BEAT_ID");
    def.generator = QStringLiteral("GEN_BEAT_ID");
    def.columns << lookupColumn(QStringLiteral("BEAT_NAME"),
                                QStringLiteral("                         Beat Name"), 200);
    ColumnDef area =
        lookupColumn(QStringLiteral("AREA_NAME"), QStringLiteral("                        Area Name"), 200);
    area.readOnly = true; // computed; the drop-down writes AREA_ID
    def.columns << area;
    ColumnDef key;
    key.name = QStringLiteral("BEAT_ID");
    key.readOnly = true;
    key.hidden = true;
    def.columns << key;
    return {QStringLiteral("BeatFrm"),
            QStringLiteral("Beat Names"),
            QStringLiteral("Beat Names"),
            def,
            {QStringLiteral("BEAT_NAME"), QStringLiteral("AREA_NAME")},
            {QStringLiteral("qPropBeat")}};
}

TBeatFrm::TBeatFrm() : TLookupScreen<TBeatFrm>(screenConfig())
{
    DatasetDef def;
    def.name = QStringLiteral("qArea");
    def.select = QStringLiteral("SELECT * FROM AREA");
    def.orderBy = QStringLiteral("AREA_NAME");
    def.keyColumns = {QStringLiteral("AREA_ID")};
    qArea = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
    qArea->setObjectName(QStringLiteral("qArea"));
    qArea->setKeySource(IB_Query1, {{QStringLiteral("AREA_ID"), QStringLiteral("AREA_ID")}},
                        QStringLiteral("AREA_NAME=AREA_NAME"));
    IB_Grid1->setLookupColumn(QStringLiteral("AREA_NAME"), qArea);
    runGuarded([this] { qArea->open(); });
}
