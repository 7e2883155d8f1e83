/*
 * Helpers for single-record setup screens. liveTableDef builds a live, fetch-all dataset
 * definition over one table, with one column serving as both the key and the generator-filled
 * column. topPanel builds a framed top row holding an update bar bound to the given dataset.
 */
#include "SetupScreenKit.h"

#include "DbBars.h"

#include <QFrame>
#include <QHBoxLayout>

namespace setupkit {

DatasetDef liveTableDef(const QString& name, const QString& select, const QString& table, const QString& key,
                        const QString& generator)
{
    DatasetDef def;
    def.name = name;
    def.select = select;
    def.keyColumns = {key};
    def.updateTable = table;
    def.generatorColumn = key;
    def.generator = generator;
    def.live = true;
    def.fetchAll = true;
    return def;
}

TopPanel topPanel(QWidget* parent, Dataset* ds)
{
    TopPanel t;
    t.panel = new QFrame(parent);
    t.panel->setObjectName(QStringLiteral("Panel1"));
    t.panel->setFrameShape(QFrame::StyledPanel);
    t.row = new QHBoxLayout(t.panel);
    t.row->setContentsMargins(4, 2, 4, 2);
    t.bar = new DbUpdateBar(t.panel);
    t.bar->setObjectName(QStringLiteral("IB_UpdateBar1"));
    // Only edit, post and cancel buttons are turned on for the bar.
    t.bar->setButtons(DbUpdateBar::Edit | DbUpdateBar::Post | DbUpdateBar::Cancel);
    t.bar->setDataset(ds);
    t.row->addWidget(t.bar);
    return t;
}

} // namespace setupkit
