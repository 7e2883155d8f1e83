/*
 * Sets up the beat lookup. Each beat row carries its area's name through a subquery, and the grid
 * shows that name as a drop-down fed by a second query over AREA. screenConfig describes the beat
 * query and the screen. The constructor adds the area query, ties it to the grid's AREA_NAME
 * column, styles that column's editor, and opens the area query.
 */
#include "TBeatFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Guard.h"

#include <QComboBox>

LookupScreenConfig TBeatFrm::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    // AREA_NAME comes from a correlated subquery on AREA's key, so it yields at most one name per
    // beat, and NULL when the beat's AREA_ID matches no area.
    def.select = QStringLiteral("SELECT B.BEAT_ID, B.AREA_ID, B.BEAT_NAME,\n"
                                "(SELECT A.AREA_NAME FROM AREA A\n"
                                "WHERE A.AREA_ID = B.AREA_ID) AS AREA_NAME\n"
                                "FROM BEAT B");
    def.orderBy = QStringLiteral("BEAT_NAME");
    def.keyColumns = {QStringLiteral("BEAT_ID")};
    def.updateTable = QStringLiteral("BEAT");
    def.recordName = QStringLiteral("beat");
    def.generatorColumn = QStringLiteral("BEAT_ID");
    def.generator = QStringLiteral("GEN_BEAT_ID");
    def.columns << lookupColumn(QStringLiteral("BEAT_NAME"),
                                QStringLiteral("                         Beat Name"), 200);
    // Computed, so never written back; choosing in its drop-down writes AREA_ID.
    def.columns << lookupColumn(QStringLiteral("AREA_NAME"),
                                QStringLiteral("                        Area Name"), 200);
    ColumnDef key;
    key.name = QStringLiteral("BEAT_ID");
    // The key is read-only as well as hidden, because GEN_BEAT_ID fills it when a row is inserted.
    key.readOnly = true;
    key.hidden = true;
    def.columns << key;
    return {QStringLiteral("BeatFrm"),
            QStringLiteral("Beat Names"),
            QStringLiteral("Beat Names"),
            def,
            {QStringLiteral("BEAT_NAME"), QStringLiteral("AREA_NAME")},
            {QStringLiteral("qPropBeat")},
            QStringLiteral("BEAT_ID"),
            QStringLiteral("Can't delete a beat")};
}

// The area names drop down 250 wide, centred, under an aqua title row.
void TBeatFrm::dressAreaDropDown(QComboBox* box)
{
    // Hands the shared dressLookupDropDown this column's object name, title row text and width of
    // 250.
    dressLookupDropDown(box, QStringLiteral("areaDropDown"), QStringLiteral("Area Name"), 250);
}

TBeatFrm::TBeatFrm() : TLookupScreen<TBeatFrm>(screenConfig())
{
    DatasetDef def;
    def.name = QStringLiteral("qArea");
    def.select = QStringLiteral("SELECT * FROM AREA");
    def.orderBy = QStringLiteral("AREA_NAME");
    def.keyColumns = {QStringLiteral("AREA_ID")};
    // qArea is a child of this screen and uses the same shared connection as IB_Query1, with DM1
    // null handled the same way.
    qArea = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
    qArea->setObjectName(QStringLiteral("qArea"));
    // Pairs qArea's AREA_ID with the beat's AREA_ID, and its AREA_NAME with the beat's AREA_NAME.
    // This pairing is what links an area in the drop-down to the beat row.
    qArea->setKeySource(IB_Query1, {{QStringLiteral("AREA_ID"), QStringLiteral("AREA_ID")}},
                        QStringLiteral("AREA_NAME=AREA_NAME"));
    IB_Grid1->setLookupColumn(QStringLiteral("AREA_NAME"), qArea);
    // The hook is a static function and captures nothing, so it styles every AREA_NAME editor the
    // grid makes without holding a reference to this screen.
    IB_Grid1->delegate()->setLookupEditorHook(QStringLiteral("AREA_NAME"), dressAreaDropDown);
    // The area list is opened last, only after the grid already knows qArea as the source of the
    // column.
    runGuarded([this] { qArea->open(); });
}
