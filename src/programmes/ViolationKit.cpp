/*
 * Keeps key/description combos and an integer row column in step in both directions, and builds
 * the screens' heading label and two column definitions. A shared loading flag is raised while
 * code changes a combo, and comboToRow ignores any change made while it is raised.
 */
#include "ViolationKit.h"

#include "DM1.h"
#include "Dataset.h"
#include "PageKit.h"
#include "TLcComboBox.h"

#include <QCoreApplication>
#include <QLabel>

namespace violations {

namespace {

// Raises the flag for its scope and then restores the value it found, not false, so a nested use
// keeps an outer raise up. The destructor also restores the flag when a query throws.
struct LoadingFlag {
    bool& flag;
    bool was;
    explicit LoadingFlag(bool& f) : flag(f), was(f) { flag = true; }
    ~LoadingFlag() { flag = was; }
};

} // namespace

void refillCombo(TLcComboBox* combo, const QString& sql, bool& loading)
{
    {
        LoadingFlag on(loading);
        // The key is kept only when a row was selected, so an empty or unselected combo is
        // refilled without any reselection.
        const bool had = combo->count() > 0 && combo->currentIndex() >= 0;
        const qint32 key = had ? combo->Key() : 0;
        Dataset q(DM1->dbMain);
        q.setSqlText(sql);
        q.open();
        combo->clear();
        for (int r = 0, n = q.recordCount(); r < n; ++r)
            combo->AddItem(q.rowValue(r, 0).toInt(), q.rowValue(r, 1).toString());
        q.close();
        if (had)
            combo->SetKey(key);
    }
    // This runs after the inner block ends, so the flag is already restored and the query closed
    // when pending events are handled.
    QCoreApplication::processEvents();
}

void rowToCombo(TLcComboBox* combo, Dataset* ds, const QString& column, bool& loading)
{
    LoadingFlag on(loading);
    if (!ds->isOpen() || ds->row() < 0 || ds->isNull(column)) {
        combo->setCurrentIndex(-1);
        return;
    }
    const qint32 key = ds->asInt(column);
    combo->SetKey(key);
    // A key that no item carries shows no selection, not the previous row's.
    if (combo->currentIndex() >= 0 && combo->Key() != key)
        combo->setCurrentIndex(-1);
}

void comboToRow(TLcComboBox* combo, Dataset* ds, const QString& column, bool loading)
{
    if (loading || !ds->isOpen() || combo->currentIndex() < 0)
        return;
    const qint32 key = combo->Key();
    // An unchanged value starts no edit, so reselecting the row's own key leaves the row
    // unmodified.
    if (!ds->isNull(column) && ds->asInt(column) == key)
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->setValue(column, key);
}

QLabel* headingPanel(QWidget* parent, const QString& text)
{
    QLabel* l = pagekit::boldLabel(parent, text, QStringLiteral("Panel1"));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

ColumnDef flagColumn(const QString& column)
{
    ColumnDef c;
    c.name = column;
    c.boolTrue = QStringLiteral("1");
    c.boolFalse = QStringLiteral("0");
    return c;
}

ColumnDef dateColumn(const QString& column)
{
    ColumnDef c;
    c.name = column;
    c.displayFormat = QStringLiteral("mm/dd/yyyy");
    return c;
}

} // namespace violations
