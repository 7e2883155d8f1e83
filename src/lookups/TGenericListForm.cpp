/*
 * A modal dialog that lists and edits a table chosen at run time. Callers feed it NAME=VALUE lines
 * for generators, captions, widths and visibility, optionally set a row filter, then call
 * OpenTable and show the dialog with showAndFree. Every table and column name that reaches SQL or
 * the column definitions goes through checkedName, which accepts plain identifiers only. The
 * column settings live in three maps, which are merged into the dataset's column definitions after
 * each change. The bar's grid layout moves the update bar onto a second row when the dialog is too
 * narrow.
 */
#include "TGenericListForm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Errors.h"
#include "LookupGrid.h"
#include "MdiHost.h"
#include "ModalRunner.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QString checkedName(const QString& name)
{
    // The name is trimmed before the test and upper-cased after it, so " prop_type " becomes
    // "PROP_TYPE". Quoted names and names containing spaces are refused with AppError.
    const QString n = name.trimmed();
    if (!TGenericListForm::isPlainIdentifier(n))
        throw AppError(QStringLiteral("Not a table or column name: \"%1\"").arg(name));
    return n.toUpper();
}

// "NAME=VALUE" with a plain name on the left.
QPair<QString, QString> splitLine(const QString& line)
{
    // The line is split at the first '=', so "CAPTION=a=b" gives the name CAPTION and the value
    // "a=b". The value is kept untrimmed.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        throw AppError(QStringLiteral("Not a NAME=VALUE line: \"%1\"").arg(line));
    return {checkedName(line.left(eq)), line.mid(eq + 1)};
}

} // namespace

bool TGenericListForm::isPlainIdentifier(const QString& name)
{
    // The name must be a letter followed by up to 62 letters, digits, _ or $, which allows at most
    // 63 characters. The anchors force the whole name to match.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

QString TGenericListForm::tableSql(const QString& table, const QString& orderColumn)
{
    // Unlike OpenTable, this requires an order column; checkedName refuses an empty one.
    return QStringLiteral("SELECT * FROM ") + checkedName(table) + QStringLiteral("\n  ORDER BY ") +
           checkedName(orderColumn);
}

// With no owner given, the dialog is parented to the main window.
TGenericListForm::TGenericListForm(QWidget* owner) : EditingDialog(owner ? owner : mainWindowWidget())
{
    setObjectName(QStringLiteral("GenericListForm"));
    // The dialog deletes itself when closed, which showAndFree has to allow for.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(495, 447);

    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.live = true;
    IB_Query1 = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
    IB_Query1->setObjectName(QStringLiteral("IB_Query1"));

    const LookupGrid g = buildLookupGrid(this, IB_Query1, barHeight_, Qt::AlignTop | Qt::AlignRight);
    Panel1 = g.Panel1;
    IB_NavigationBar1 = g.IB_NavigationBar1;
    IB_UpdateBar1 = g.IB_UpdateBar1;
    BitBtn1 = g.BitBtn1;
    IB_Grid1 = g.IB_Grid1;
    IB_NavigationBar1->setButtons(DbNavigationBar::First | DbNavigationBar::JumpBack |
                                  DbNavigationBar::JumpForward | DbNavigationBar::Last);
    // Without auto-default, pressing Enter in the grid does not press Close.
    BitBtn1->setAutoDefault(false);
    setCloseButton(BitBtn1);

    // A grid layout in the panel, so that the update bar can move under the others.
    delete Panel1->layout();
    auto* bar = new QGridLayout(Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setVerticalSpacing(2);
    // Column 2 stays empty and stretches between the update bar and Close, which holds Close at
    // the right edge.
    bar->setColumnStretch(2, 1);
    bar->addWidget(IB_NavigationBar1, 0, 0);
    bar->addWidget(IB_UpdateBar1, 0, 1);
    bar->addWidget(BitBtn1, 0, 3, Qt::AlignTop | Qt::AlignRight);
    arrangeBars();
}

void TGenericListForm::arrangeBars()
{
    auto* bar = static_cast<QGridLayout*>(Panel1->layout());
    const QMargins m = bar->contentsMargins();
    const int spacing = qMax(0, bar->horizontalSpacing());
    // This is the width the bar needs on one row: both margins, the three widgets' preferred
    // widths and three gaps. For example, margins of 2+2, widths of 150, 120 and 75, and spacing
    // of 6 give 4+345+18 = 367, so a dialog narrower than 367 switches to two rows.
    const int oneRow = m.left() + m.right() + IB_NavigationBar1->sizeHint().width() +
                       IB_UpdateBar1->sizeHint().width() + BitBtn1->sizeHint().width() + 3 * spacing;
    const bool two = oneRow > width();
    // Nothing is rebuilt while the row count is unchanged. The indexOf test still forces a rebuild
    // if the update bar is no longer in the layout.
    if (two == twoRows_ && bar->indexOf(IB_UpdateBar1) >= 0)
        return;
    twoRows_ = two;
    bar->removeWidget(IB_UpdateBar1);
    if (two)
        bar->addWidget(IB_UpdateBar1, 1, 0, 1, 4, Qt::AlignLeft);
    else
        bar->addWidget(IB_UpdateBar1, 0, 1);
    // With two rows, the height is twice barHeight_ less one set of vertical margins plus the gap
    // between rows. For example, a bar height of 32, margins of 2 and 2, and a gap of 2 give
    // 64-4+2 = 62.
    Panel1->setFixedHeight(two ? 2 * barHeight_ - m.top() - m.bottom() + bar->verticalSpacing() : barHeight_);
}

void TGenericListForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The layout is rechecked after the base class handles the resize, so width() is already the
    // new width.
    arrangeBars();
}

void TGenericListForm::SetGeneratorLinks(const QStringList& lines)
{
    // Generator and keys are cleared first, so an empty list leaves the query with neither. Each
    // line then replaces the previous one, so for "A=G1" and "B=G2" only B with G2 remains as
    // generator and key.
    IB_Query1->setGenerator({}, {});
    IB_Query1->setKeyColumns({});
    for (const QString& line : lines) {
        const auto [column, generator] = splitLine(line);
        IB_Query1->setGenerator(column, checkedName(generator));
        IB_Query1->setKeyColumns({column});
    }
}

void TGenericListForm::SetFieldsDisplayLabel(const QStringList& lines)
{
    // Each setter replaces its whole map, so a column left out of the new lines loses that
    // setting.
    labels_.clear();
    for (const QString& line : lines) {
        const auto [column, caption] = splitLine(line);
        labels_.insert(column, caption);
    }
    applyColumnSettings();
}

void TGenericListForm::SetFieldsDisplayWidth(const QStringList& lines)
{
    widths_.clear();
    for (const QString& line : lines) {
        const auto [column, width] = splitLine(line);
        bool ok = false;
        // The width is trimmed before parsing. "120" is accepted, while "-5" and "abc" throw. A
        // width of 0 is allowed and hides the column in applyColumnSettings.
        const int w = width.trimmed().toInt(&ok);
        if (!ok || w < 0)
            throw AppError(QStringLiteral("Not a column width: \"%1\"").arg(line));
        widths_.insert(column, w);
    }
    applyColumnSettings();
}

void TGenericListForm::SetFieldsVisible(const QStringList& lines)
{
    visible_.clear();
    for (const QString& line : lines) {
        const auto [column, flag] = splitLine(line);
        // Only "true", in any letter case, shows the column; "yes" or "1" hides it.
        visible_.insert(column, flag.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
    }
    applyColumnSettings();
}

void TGenericListForm::applyColumnSettings()
{
    // The columns are the union of the names in the three maps, each taken once. A column named in
    // none of the maps gets no definition here.
    QStringList names = labels_.keys() + QStringList(widths_.keys()) + QStringList(visible_.keys());
    names.removeDuplicates();
    QList<ColumnDef> columns;
    for (const QString& n : names) {
        ColumnDef c;
        c.name = n;
        c.caption = labels_.value(n);
        // -1 stands for no width set. A column is hidden when its width is 0 or when it is named
        // in the visibility map with something other than true; unnamed columns stay visible.
        c.width = widths_.value(n, -1);
        c.hidden = c.width == 0 || !visible_.value(n, true);
        columns << c;
    }
    IB_Query1->setColumnDefs(columns);
    // Before OpenTable, the definitions only wait in the dataset. Once the query is open,
    // rebinding the grid applies them at once.
    if (IB_Query1->isOpen()) {
        IB_Grid1->setDataset(IB_Query1);
        IB_Grid1->applyColumnSettings();
    }
}

void TGenericListForm::SetRowFilter(const QString& column, int value)
{
    // The filter is only stored here and used by OpenTable, so this must be called before
    // OpenTable to filter the rows.
    filterColumn_ = checkedName(column);
    filterValue_ = value;
    // Every new row gets the filter value in the filter column, so rows added through this dialog
    // stay inside the filtered set.
    IB_Query1->onNewRecord = [this](Dataset& ds) { ds.setValue(filterColumn_, filterValue_); };
}

void TGenericListForm::OpenTable(const QString& table, const QString& orderColumn)
{
    // The filter value is passed as the parameter FILTER_VALUE rather than pasted into the text.
    // An empty order column leaves out ORDER BY.
    QString sql = QStringLiteral("SELECT * FROM ") + checkedName(table);
    if (!filterColumn_.isEmpty())
        sql += QStringLiteral("\nWHERE ") + filterColumn_ + QStringLiteral(" = :FILTER_VALUE");
    if (!orderColumn.trimmed().isEmpty())
        sql += QStringLiteral("\n  ORDER BY ") + checkedName(orderColumn);
    IB_Query1->setSqlText(sql);
    if (!filterColumn_.isEmpty())
        IB_Query1->setParam(QStringLiteral("FILTER_VALUE"), filterValue_);
    IB_Query1->open();
    IB_Grid1->setDataset(IB_Query1);
    IB_Grid1->applyColumnSettings();
}

void TGenericListForm::showAndFree(TGenericListForm* dlg)
{
    // Because the dialog deletes itself on close, the QPointer may turn null during execModal.
    // Only a dialog that is still alive is closed and deleted here.
    QPointer<TGenericListForm> d = dlg;
    execModal(*d);
    if (d) {
        d->close();
        delete d.data();
    }
}
