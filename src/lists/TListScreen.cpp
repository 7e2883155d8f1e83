/*
 * A list window built from a ListScreenConfig. build() makes the dataset and the widgets; start()
 * fills the combos, opens the list, fills the counts and shows the window, so build must run
 * first. Every later choice goes through refreshList. applyFilter turns the combos and searches
 * into SQL via buildFilterText and reopens the list. applyCounts fills the count boxes from
 * grouped rows, from a ListCounter, or inline. showListScopeLabel marks a partial selection.
 * Shared flags tie these together: `resetting_` silences comboChanged, `appliedKeys_` holds the
 * keys last applied, `areaRestricted_` comes from loadCombo, and `dropTitleOrder_` is consumed
 * once.
 */
#include "TListScreen.h"

#include "Leaving.h"

#include "Connection.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "ExcelExport.h"
#include "Guard.h"
#include "ListCounter.h"
#include "MdiHost.h"
#include "TLcComboBox.h"
#include "TListOfPeopleLabelFrm.h"
#include "TPropertyFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The area name that means the user is not tied to one area; loadCombo compares against it.
const QString kAll = QStringLiteral("ALL");
// The longest search text (the box's cap): no column a list searches is wider,
// so a longer text could match nothing.
constexpr int kSearchLength = 250;

// Both area roles count as "the area" for areaKey, comboChanged, showAll and partialSelection.
bool isAreaRole(ListFilterDef::Role r) { return r == ListFilterDef::UserArea || r == ListFilterDef::AnyArea; }

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The box's object name is its title; buildSelections and buildGridBox rename their outer boxes
// afterwards.
QGroupBox* groupBox(QWidget* parent, const QString& title)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(title);
    return g;
}

} // namespace

// Only the six shared fields are filled; role, allKey and the rest keep their ListFilterDef
// defaults.
ListFilterDef listFilter(const QString& combo, const QString& box, const QString& allText, const QString& sql,
                         const QString& column, const QString& exportLabel)
{
    ListFilterDef f;
    f.combo = combo;
    f.box = box;
    f.allText = allText;
    f.sql = sql;
    f.column = column;
    f.exportLabel = exportLabel;
    return f;
}

ListFilterDef areaFilter(const QString& column)
{
    ListFilterDef f = listFilter(QStringLiteral("cxArea"), QStringLiteral("Area"), QStringLiteral("All Areas"),
                                 QStringLiteral("SELECT AREA_ID, AREA_NAME FROM AREA\n   ORDER BY AREA_NAME"), column,
                                 QStringLiteral("Area   : "));
    // AnyArea lists every area, but loadCombo still records whether the user's own area is
    // restricted.
    f.role = ListFilterDef::AnyArea;
    return f;
}

ListFilterDef beatFilter(const QString& column)
{
    return listFilter(QStringLiteral("cxBeat"), QStringLiteral("Beat"), QStringLiteral("All Beats"),
                      QStringLiteral("SELECT BEAT_ID, BEAT_NAME FROM BEAT\n   ORDER BY BEAT_NAME"), column,
                      QStringLiteral("Beat   : "));
}

ListFilterDef typeFilter(const QString& column)
{
    return listFilter(QStringLiteral("cxType"), QStringLiteral("Property Type"), QStringLiteral("All Types"),
                      QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM PROP_TYPE\n   ORDER BY TYPE_NAME"), column,
                      QStringLiteral("Type   : "));
}

ListFilterDef statusFilter(const QString& column)
{
    return listFilter(QStringLiteral("cxActivity"), QStringLiteral("Activity Status"), QStringLiteral("All Statuses"),
                      QStringLiteral("SELECT ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME FROM ACTIVITY_STATUS\n"
                                     "   ORDER BY ACTIVITY_STATUS_NAME"),
                      column, QStringLiteral("Status : "));
}

void hideWelcomePanel()
{
    // Does nothing when there is no MDI host.
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();
}

// One provider for every list screen. userArea falls back to a default-constructed ListUserArea
// while none is set.
std::function<ListUserArea()>& TListScreen::userAreaProvider()
{
    static std::function<ListUserArea()> p;
    return p;
}

ListUserArea TListScreen::userArea()
{
    const auto& p = userAreaProvider();
    return p ? p() : ListUserArea{};
}

// Once set, printLabels calls this hook instead of opening the label screen.
std::function<void(TListScreen&)>& TListScreen::labelsHook()
{
    static std::function<void(TListScreen&)> h;
    return h;
}

TListScreen::TListScreen(ListScreenConfig config, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), cfg_(std::move(config))
{
    // Closing frees the screen. build() is not called here, so every pointer member stays null
    // until it is.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(cfg_.formName);
    setWindowTitle(cfg_.caption);
    leaving::leaveBy(this, leavingSteps());
}

TListScreen::~TListScreen() = default;

leaving::Steps TListScreen::leavingSteps()
{
    leaving::Steps steps;
    steps.leave = [this] {
        // The list is added when the shown datasets lack it, so a row typed into the grid is saved
        // or asked about before the screen goes.
        QList<Dataset*> sets = leaving::shownBy(this);
        if (list_ && !sets.contains(list_))
            sets << list_;
        return leaving::saveOrAsk(sets, this);
    };
    steps.closed = [this] {
        // `list_` is null when build never ran; a failure while closing ends in runGuarded.
        if (list_)
            runGuarded([this] { list_->close(); });
    };
    return steps;
}

// ============================ building ============================

void TListScreen::build()
{
    DatasetDef def;
    def.name = cfg_.datasetName;
    def.dataSource = cfg_.dataSourceName;
    def.keyColumns = {cfg_.keyColumn};
    def.updateTable = cfg_.updateTable;
    // The dataset writes back only when some columns are editable.
    def.live = !cfg_.editableColumns.isEmpty();
    for (const ListColumnDef& c : cfg_.columns) {
        ColumnDef cd;
        cd.name = c.field;
        cd.caption = c.title;
        cd.width = c.width;
        if (cfg_.checkColumns.contains(c.field)) {
            // `checkColumns` maps a field to its "true" text. {"ACTIVE": "Y"} shows "Y" as checked
            // and "N" as unchecked.
            cd.boolTrue = cfg_.checkColumns.value(c.field);
            cd.boolFalse = QStringLiteral("N");
        }
        cd.displayFormat = cfg_.displayFormats.value(c.field);
        def.columns << cd;
        // One ordering per column, by the field ascending and by "field DESC" descending;
        // applyFilter's order index counts into this list.
        def.orderings << OrderingDef{c.field, c.field, c.field + QStringLiteral(" DESC")};
    }
    // Without the data module the dataset gets a null connection.
    list_ = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(4);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QHBoxLayout(panel);
    // The right margin is the configured inset less the frame width, never below 0: an inset of 50
    // with a 1-pixel frame gives 49.
    pl->setContentsMargins(6, 2, qMax(0, cfg_.closeRightInset - panel->frameWidth()), 2);
    auto* title = new QLabel(cfg_.panelCaption, panel);
    title->setObjectName(QStringLiteral("Panel1Caption"));
    QFont f(QStringLiteral("Georgia"));
    f.setPixelSize(19);
    f.setBold(true);
    title->setFont(f);
    pl->addStretch();
    pl->addWidget(title);
    pl->addStretch();
    QPushButton* close = button(panel, QStringLiteral("btnClose"), QStringLiteral("Close"));
    pl->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(panel);

    top->addWidget(buildSelections());

    auto* dbl = new QLabel(cfg_.doubleClickText, this);
    dbl->setObjectName(cfg_.doubleClickLabel);
    dbl->setAutoFillBackground(true);
    QPalette lp = dbl->palette();
    lp.setColor(QPalette::Window, QColor(128, 128, 255));
    lp.setColor(QPalette::WindowText, Qt::black);
    dbl->setPalette(lp);
    QFont bf = dbl->font();
    bf.setBold(true);
    dbl->setFont(bf);
    scope_ = new QLabel(this);
    scope_->setObjectName(cfg_.scopeLabel);
    scope_->setAutoFillBackground(true);
    scope_->setFont(bf);
    auto* labels = new QHBoxLayout;
    labels->addWidget(dbl);
    labels->addStretch();
    labels->addWidget(scope_);
    top->addLayout(labels);

    top->addWidget(buildGridBox(), 1);

    // The window is fixed at the configured size and then centred on the main window.
    setFixedSize(cfg_.clientSize);
    centreOnMainWindow(*this);
}

QWidget* TListScreen::buildSelections()
{
    auto* box = groupBox(this, cfg_.selectionsCaption);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(2);

    auto* combos = new QHBoxLayout;
    for (int i = 0; i < cfg_.filters.size(); ++i) {
        const ListFilterDef& fd = cfg_.filters[i];
        auto* g = groupBox(box, fd.box);
        auto* gl = new QHBoxLayout(g);
        gl->setContentsMargins(4, 0, 4, 2);
        auto* c = new TLcComboBox(g);
        c->setObjectName(fd.combo);
        c->setMaxVisibleItems(20);
        gl->addWidget(c);
        combos->addWidget(g);
        combos_ << c;
        // Each handler captures `i`, so combos_[i] always pairs with cfg_.filters[i]; both lists
        // keep the same order.
        c->OnLoadList = [this, i](QObject*) { loadCombo(i); };
        // Errors from comboChanged, including the rethrow after a rollback, end in runGuarded.
        c->OnChange = [this, i](QObject*) { runGuarded([&] { comboChanged(i); }); };
    }
    v->addLayout(combos);

    auto* searches = new QHBoxLayout;
    for (const ListSearchDef& sd : cfg_.searches) {
        auto* g = groupBox(box, sd.box);
        auto* gl = new QHBoxLayout(g);
        gl->setContentsMargins(4, 0, 4, 2);
        auto* e = new QLineEdit(sd.placeholder, g);
        e->setObjectName(sd.edit);
        // The same 250 sizes the VARCHAR cast in buildFilterText.
        e->setMaxLength(kSearchLength);
        // Its text ("All Street Numbers & Street Names") is read whole, from its start.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(sd.placeholder) + 16);
        e->setCursorPosition(0);
        gl->addWidget(e, 1);
        QPushButton* clear = button(g, sd.clearButton, QStringLiteral("Clear"));
        QPushButton* all = button(g, sd.showAllButton, sd.showAllCaption);
        QPushButton* refresh = button(g, sd.refreshButton, QStringLiteral("Refresh List"));
        // As wide as their words: the box beside them keeps the room to show its text whole.
        for (QPushButton* b : {clear, all, refresh}) {
            // Each button is its caption's width plus 18 pixels.
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 18);
            gl->addWidget(b);
        }
        connect(clear, &QPushButton::clicked, e, &QLineEdit::clear);
        connect(refresh, &QPushButton::clicked, this, guard([this, refresh] { refreshList(refresh); }));
        // Puts the placeholder back, which buildFilterText skips, then clicks Refresh, so the
        // reread takes Refresh's guarded path.
        connect(all, &QPushButton::clicked, this, [e, refresh, text = sd.placeholder] {
            e->setText(text);
            e->setCursorPosition(0);
            refresh->click();
        });
        searches->addWidget(g);
        searches_ << e;
    }
    v->addLayout(searches);

    buttonRow_ = new QHBoxLayout;
    QPushButton* print = button(box, cfg_.printButton, cfg_.printCaption);
    QPushButton* excel = button(box, cfg_.exportButton, cfg_.exportCaption);
    QPushButton* all = button(box, cfg_.showAllButton, cfg_.showAllCaption);
    // Both carry the counts of the rows they hold.
    connect(print, &QPushButton::clicked, this, guard([this] {
                // finish delivers the running count now, or throws its error, before the report
                // reads the boxes.
                waitForCounts();
                printReport();
            }));
    connect(excel, &QPushButton::clicked, this, guard([this] {
                waitForCounts();
                exportList();
            }));
    connect(all, &QPushButton::clicked, this, guard([this] { showAll(); }));
    for (QPushButton* b : {print, excel, all})
        buttonRow_->addWidget(b);
    // The labels button exists only when the configuration names it.
    if (!cfg_.labelsButton.isEmpty()) {
        QPushButton* labels = button(box, cfg_.labelsButton, cfg_.labelsCaption);
        connect(labels, &QPushButton::clicked, this, guard([this] { printLabels(); }));
        buttonRow_->addWidget(labels);
    }
    buttonRow_->addStretch();
    v->addLayout(buttonRow_);
    return box;
}

QWidget* TListScreen::buildGridBox()
{
    auto* box = groupBox(this, cfg_.gridBoxCaption);
    box->setObjectName(QStringLiteral("GroupBox2"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 2);
    nav_ = new DbNavigationBar(box);
    nav_->setObjectName(QStringLiteral("IB_NavigationBar1"));
    nav_->setButtons(DbNavigationBar::First | DbNavigationBar::JumpBack | DbNavigationBar::Prior |
                     DbNavigationBar::Next | DbNavigationBar::JumpForward | DbNavigationBar::Last);
    nav_->setDataset(list_);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(nav_);
    navRow->addStretch();
    v->addLayout(navRow);

    grid_ = new DbGrid(box);
    grid_->setObjectName(cfg_.gridName);
    if (cfg_.editableColumns.isEmpty()) {
        // With no editable columns the grid is read-only.
        grid_->setEditable(false);
    } else {
        // Typing into a cell edits it; a click only moves, so that a double-click
        // stays a double-click.
        grid_->setEditableColumns(cfg_.editableColumns);
        grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        grid_->setClickToEdit(false);
    }
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setDataset(list_);
    QStringList shown = cfg_.gridColumns;
    // With no explicit grid columns, every configured column shows, in configuration order.
    if (shown.isEmpty())
        for (const ListColumnDef& c : cfg_.columns)
            shown << c.field;
    grid_->datasetModel()->setVisibleColumns(shown);
    for (const ListColumnDef& c : cfg_.columns)
        if (c.stretch)
            grid_->setStretchColumn(c.field);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    connect(grid_, &DbGrid::rowDoubleClicked, this, guard([this] { gridDoubleClick(); }));
    v->addWidget(grid_, 1);

    auto* counts = new QHBoxLayout;
    counts->addStretch();
    for (const ListCountDef& c : cfg_.counts) {
        auto* l = new QLabel(c.label, box);
        auto* e = new QLineEdit(box);
        e->setObjectName(c.edit);
        e->setReadOnly(true);
        e->setFixedWidth(90);
        counts->addWidget(l);
        counts->addWidget(e);
        // A hidden count still has its box in `counts_`, so showCounts and exportTotals keep
        // indexing by cfg_.counts order.
        l->setVisible(!c.hidden);
        e->setVisible(!c.hidden);
        counts_ << e;
    }
    v->addLayout(counts);
    return box;
}

// The first combo with that object name, or null when none has it.
TLcComboBox* TListScreen::combo(const QString& name) const
{
    for (TLcComboBox* c : combos_)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

// The first search box with that object name, or null when none has it.
QLineEdit* TListScreen::searchEdit(const QString& name) const
{
    for (QLineEdit* e : searches_)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

// The first count box with that object name, or null when none has it.
QLineEdit* TListScreen::countEdit(const QString& name) const
{
    for (QLineEdit* e : counts_)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

// Needs build() first, since it uses `grid_` and `list_`. Every page's grid shows the same
// dataset, so all of them follow one current row.
QTabWidget* TListScreen::addSidePages(const QList<SidePage>& pages)
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    for (const SidePage& p : pages) {
        auto* g = new DbGrid(tabs);
        g->setObjectName(p.name);
        g->setEditable(false);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setDataset(list_);
        g->datasetModel()->setVisibleColumns(p.columns);
        connect(g, &DbGrid::rowDoubleClicked, this,
                guard([this, fn = p.doubleClick] { fn ? fn() : gridDoubleClick(); }));
        tabs->addTab(g, p.caption);
        sideGrids_ << g;
        *p.grid = g;
    }
    // The main grid and the tabs are put side by side at the grid's old place, with equal stretch.
    // This happens only when the grid's box uses a box layout.
    if (auto* box = qobject_cast<QBoxLayout*>(grid_->parentWidget()->layout())) {
        const int at = box->indexOf(grid_);
        box->removeWidget(grid_);
        auto* row = new QHBoxLayout;
        row->addWidget(grid_, 1);
        row->addWidget(tabs, 1);
        box->insertLayout(at, row, 1);
    }
    return tabs;
}

// ============================ combos ============================

void TListScreen::loadCombo(int index)
{
    const ListFilterDef& fd = cfg_.filters[index];
    TLcComboBox* c = combos_[index];
    // The combo's signals stay blocked while it is cleared and refilled.
    const QSignalBlocker block(c);
    c->clear();
    Connection* conn = list_->connection();
    // Fixed items need no query; the first one is selected.
    if (!fd.items.isEmpty()) {
        for (const auto& item : fd.items)
            c->AddItem(item.first, item.second);
        c->setCurrentIndex(0);
        return;
    }
    if (fd.role == ListFilterDef::AnyArea)
        areaRestricted_ = userArea().name != kAll;
    if (fd.role == ListFilterDef::UserArea) {
        const ListUserArea area = userArea();
        areaRestricted_ = area.name != kAll;
        // A restricted user gets a single item, their area, and no "All" item; showAll then leaves
        // this combo alone.
        if (areaRestricted_) {
            c->AddItem(area.id, area.name);
            c->setCurrentIndex(0);
            return;
        }
    }
    if (fd.column.isEmpty()) {
        for (const auto& [key, text] : fd.items)
            c->AddItem(key, text);
        c->setCurrentIndex(0);
        return;
    }
    Dataset q(conn);
    QString sql = fd.sql;
    if (fd.role == ListFilterDef::WithinPrevious && index > 0) {
        const ListFilterDef& parent = cfg_.filters[index - 1];
        TLcComboBox* pc = combos_[index - 1];
        // Only when the previous combo has a real choice: the within query gets :PARENT, as that
        // combo's text or key depending on `byText`.
        if (pc->Key() != parent.allKey) {
            q.setSqlText(fd.withinSql);
            q.setParam(QStringLiteral("PARENT"), parent.byText ? QVariant(pc->currentText()) : QVariant(pc->Key()));
        }
    }
    if (fd.role == ListFilterDef::Beats && !fd.beatsOfAreaSql.isEmpty()) {
        // Example: area key 7 uses `beatsOfAreaSql` with AREA = 7; key 0 keeps the query for every
        // beat.
        const int area = areaKey();
        if (area != 0) {
            sql = fd.beatsOfAreaSql;
            q.setSqlText(sql);
            q.setParam(QStringLiteral("AREA"), area);
        }
    }
    // Neither narrowing applied, so the plain query runs.
    if (q.sqlText().isEmpty())
        q.setSqlText(sql);
    // The "All" item comes first with `allKey`; then each row adds column 0 as key and column 1 as
    // text.
    c->AddItem(fd.allKey, fd.allText);
    q.open();
    for (q.first(); !q.eof(); q.next())
        c->AddItem(q.value(0).toInt(), q.value(1).toString());
    q.close();
    c->setCurrentIndex(0);
}

int TListScreen::areaKey() const
{
    // The key of the first filter with an area role; 0 when the screen has none.
    for (int i = 0; i < cfg_.filters.size(); ++i)
        if (isAreaRole(cfg_.filters[i].role))
            return combos_[i]->Key();
    return 0;
}

void TListScreen::comboChanged(int index)
{
    // Set while showAll or a rollback sets keys, so those changes do not each reread the list.
    if (resetting_)
        return;
    // A row typed into the grid is saved before the list changes; when it cannot
    // be, the choice goes back and the row keeps what was typed.
    try {
        list_->checkBrowseMode();
    } catch (...) {
        resetting_ = true;
        // `appliedKeys_` holds the keys of the last applyFilter; a filter with no applied key goes
        // back to its "All" key.
        combos_[index]->SetKey(appliedKeys_.value(index, cfg_.filters[index].allKey));
        resetting_ = false;
        throw;
    }
    // A new area offers its own beats: the beat goes back to all first, so that
    // the list, the scope label, the print and the export describe one filter.
    if (isAreaRole(cfg_.filters[index].role))
        for (int i = 0; i < cfg_.filters.size(); ++i)
            if (cfg_.filters[i].role == ListFilterDef::Beats)
                loadCombo(i);
    // So does a choice within another.
    if (index + 1 < cfg_.filters.size() && cfg_.filters[index + 1].role == ListFilterDef::WithinPrevious)
        loadCombo(index + 1);
    if (cfg_.filters[index].ordersRows)
        dropTitleOrder_ = true;
    // Without the grid's focus the choice is refreshed as by no control.
    refreshList(cfg_.focusGridOnChoice ? combos_[index] : nullptr);
}

// ============================ the cycle ============================

QString TListScreen::buildFilterText(QVariantMap* params) const
{
    // Terms are joined with AND. Parameters are named F<i> for filters and S<i> for searches, so
    // none clash; with null `params` only the text is built.
    QStringList terms;
    for (int i = 0; i < cfg_.filters.size(); ++i) {
        const int key = combos_[i]->Key();
        // A filter at its "All" key, or one with no column, adds nothing.
        if (key == cfg_.filters[i].allKey || cfg_.filters[i].column.isEmpty())
            continue;
        if (!cfg_.filters[i].keyTerms.isEmpty()) {
            // `keyTerms` maps a key to a literal term; a key not in the map adds "1 = 1", which
            // restricts nothing.
            terms << cfg_.filters[i].keyTerms.value(key, QStringLiteral("1 = 1"));
            continue;
        }
        const QString name = QStringLiteral("F%1").arg(i);
        // Example: filter 0 on AREA_ID with key 3 gives "AREA_ID = :F0" and F0 = 3.
        terms << QStringLiteral("%1 = :%2").arg(cfg_.filters[i].column, name);
        if (params)
            params->insert(name, cfg_.filters[i].byText ? QVariant(combos_[i]->currentText()) : QVariant(key));
    }
    for (int i = 0; i < cfg_.searches.size(); ++i) {
        const ListSearchDef& sd = cfg_.searches[i];
        const QString text = searches_[i]->text();
        // An empty search, or one still showing its placeholder, filters nothing.
        if (text.isEmpty() || text == sd.placeholder)
            continue;
        // Both sides upper-cased by the database, so that they agree ("ß" stays "ß").
        const QString name = QStringLiteral("S%1").arg(i);
        // Example: search 0 on NAME, containing, gives "UPPER(NAME) CONTAINING UPPER(CAST(:S0 AS
        // VARCHAR(250)))"; otherwise the operator is STARTING WITH.
        terms << QStringLiteral("UPPER(%1) %2 UPPER(CAST(:%3 AS VARCHAR(%4)))")
                     .arg(sd.column, sd.containing ? QStringLiteral("CONTAINING") : QStringLiteral("STARTING WITH"),
                          name)
                     .arg(kSearchLength);
        if (params)
            params->insert(name, text);
    }
    // Hook for screens that add terms of their own, after the combos and searches.
    extraFilterTerms(terms, params);
    return terms.join(QStringLiteral(" AND "));
}

QString TListScreen::wrapped(const QString& inner, const QString& columns) const
{
    // Makes the inner statement a derived table L, so the filter and order can use its output
    // column names.
    return QStringLiteral("SELECT %1 FROM (\n%2\n) L").arg(columns, inner);
}

void TListScreen::applyFilter()
{
    QVariantMap params;
    QString where = buildFilterText(&params);
    int order = list_->currentOrder();
    bool desc = list_->orderDescending();
    // The order chosen by a column title is dropped once, after a choice that orders rows itself.
    if (dropTitleOrder_) {
        order = 0;
        desc = false;
        dropTitleOrder_ = false;
    }
    const QString columns =
        cfg_.selectColumns.isEmpty() ? QStringLiteral("*") : cfg_.selectColumns.join(QStringLiteral(", "));
    // An editable list writes its rows back, so it runs over the table itself.
    QString select = cfg_.editableColumns.isEmpty() ? wrapped(listStatement(), columns) : listStatement();
    if (cfg_.grouped) {
        // The filter picks the rows before they are grouped; the grid orders the groups.
        if (!where.isEmpty())
            select += QStringLiteral("\nWHERE ") + where;
        select = QStringLiteral("SELECT * FROM (\n%1\n) G").arg(groupRows(select));
        where.clear();
    }
    list_->setSql(select, where, listOrder());
    // Old parameters are cleared first, so a filter that is no longer set leaves none behind.
    list_->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        list_->setParam(it.key(), it.value());
    list_->setOrder(order, desc);
    list_->open();
    // Rebuilt only after open succeeds; when open throws, the previous keys stay for a rollback.
    appliedKeys_.clear();
    for (TLcComboBox* c : combos_)
        appliedKeys_ << c->Key();
}

void TListScreen::reopenList()
{
    // Reopens under the dataset's controls guard, as the other reopenings do.
    Dataset::ControlsGuard g(list_);
    applyFilter();
}

void TListScreen::keepingRow(const std::function<void()>& fn)
{
    Dataset::ControlsGuard g(list_);
    // The current row's key, or invalid when the list is empty.
    const QVariant key = list_->isEmpty() ? QVariant() : list_->value(cfg_.keyColumn);
    auto back = [&] {
        if (key.isValid() && list_->isOpen())
            list_->locate(cfg_.keyColumn, key);
    };
    try {
        fn();
    } catch (...) {
        // The row is sought again even when `fn` throws; nothing happens when the key was invalid
        // or the list is closed.
        back();
        throw;
    }
    back();
}

void TListScreen::rereadList()
{
    Dataset::ControlsGuard g(list_);
    // An open list is refreshed with its current statement; a closed one gets the full filter
    // applied.
    if (list_->isOpen())
        list_->refresh();
    else
        applyFilter();
}

QString TListScreen::aggregateSql(const QStringList& exprs, QVariantMap* params) const
{
    const QString where = buildFilterText(params);
    QStringList columns;
    for (int i = 0; i < exprs.size(); ++i)
        columns << QStringLiteral("COALESCE(%1, 0) AS C%2").arg(exprs[i]).arg(i);
    QString sql = wrapped(countStatement(), columns.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + where;
    return sql;
}

QString TListScreen::countSql(QVariantMap* params) const
{
    // Only the configured counts, without the screen's extra aggregates.
    QStringList exprs;
    for (const ListCountDef& c : cfg_.counts)
        exprs << c.expr;
    return aggregateSql(exprs, params);
}

QVariantList TListScreen::aggregate(const QStringList& exprs) const
{
    QVariantMap params;
    // Runs at once on the list's own connection; the one row's columns return in expression order.
    Dataset q(list_->connection());
    q.setSqlText(aggregateSql(exprs, &params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QVariantList values;
    for (int i = 0; i < exprs.size(); ++i)
        values << q.value(i);
    q.close();
    return values;
}

void TListScreen::applyCounts()
{
    QStringList exprs;
    for (const ListCountDef& c : cfg_.counts)
        exprs << c.expr;
    exprs << moreAggregates();
    // Boxes and extras are emptied first, so no old value shows while a count runs.
    for (QLineEdit* e : counts_)
        e->clear();
    showMoreAggregates({});
    if (cfg_.grouped) {
        // A summary's totals are the sums of its few groups.
        QVariantList sums(exprs.size(), 0LL);
        if (!list_->isEmpty())
            list_->forEachRow([&](const QVariantList& row) {
                // Each count's expression is looked up as a column of the grouped rows. Two groups
                // with 3 and 4 give 7. Any extra aggregates stay 0.
                for (int i = 0; i < cfg_.counts.size(); ++i)
                    sums[i] = sums[i].toLongLong() + row.value(list_->columnIndex(cfg_.counts[i].expr)).toLongLong();
            });
        showCounts(sums);
        return;
    }
    // On a large file the sums take longer than the first rows: they run on an
    // attachment of their own while the list is shown.
    Connection* conn = list_->connection();
    // The counter exists only for a connection with a file path, and is made once; each start
    // drops the one before it.
    if (conn && !conn->location.path.isEmpty()) {
        if (!counter_) {
            counter_ = std::make_unique<ListCounter>(conn->location, this);
            counter_->onValues = [this](const QVariantList& values) { showCounts(values); };
            // One that could not be read there is read here, with its error shown.
            counter_->onFailure = [this, exprs](const QString&) { runGuarded([&] { showCounts(aggregate(exprs)); }); };
        }
        QVariantMap params;
        const QString sql = aggregateSql(exprs, &params);
        counter_->start(sql, params);
        return;
    }
    // Without a path the sums run at once, before the function returns.
    showCounts(aggregate(exprs));
}

void TListScreen::showCounts(const QVariantList& values)
{
    // The first values fill the boxes in order, with a missing value shown as 0; the rest go to
    // showMoreAggregates.
    for (int i = 0; i < counts_.size(); ++i)
        counts_[i]->setText(QString::number(values.value(i).toLongLong()));
    showMoreAggregates(values.mid(counts_.size()));
}

void TListScreen::waitForCounts()
{
    // Nothing to wait for when no counter was ever made.
    if (counter_)
        counter_->finish();
}

void TListScreen::refreshList(QObject* sender)
{
    {
        // The guard ends before the counts are read.
        Dataset::ControlsGuard g(list_);
        applyFilter();
    }
    applyCounts();
    showListScopeLabel();
    // Buttons and check boxes refresh too: only a combo of this screen counts.
    if (auto* c = qobject_cast<TLcComboBox*>(sender); c && combos_.contains(c))
        grid_->setFocus();
}

bool TListScreen::partialSelection() const
{
    for (int i = 0; i < cfg_.filters.size(); ++i) {
        // A restricted area is not "partial", since the user cannot widen it. Filters with no
        // column, or kept out of scope, are skipped too.
        if ((isAreaRole(cfg_.filters[i].role) && areaRestricted_) || cfg_.filters[i].column.isEmpty() ||
            !cfg_.filters[i].inScope)
            continue;
        if (combos_[i]->Key() != cfg_.filters[i].allKey)
            return true;
    }
    if (cfg_.searchesInScope)
        for (int i = 0; i < cfg_.searches.size(); ++i)
            if (searches_[i]->text() != cfg_.searches[i].placeholder)
                return true;
    return false;
}

void TListScreen::showListScopeLabel()
{
    const bool partial = partialSelection();
    QPalette p = scope_->palette();
    // Yellow for a partial selection; otherwise the window's button colour.
    p.setColor(QPalette::Window, partial ? QColor(Qt::yellow) : palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, Qt::black);
    scope_->setPalette(p);
    scope_->setText(partial ? cfg_.scopePartial : cfg_.scopeAll);
}

void TListScreen::start()
{
    // The combos load first, because applyFilter reads their keys.
    for (TLcComboBox* c : combos_)
        c->LoadList(this);
    {
        Dataset::ControlsGuard g(list_);
        applyFilter();
    }
    // Column settings are applied after the first open, once the grid has its columns.
    grid_->applyColumnSettings();
    for (DbGrid* g : sideGrids_)
        g->applyColumnSettings();
    applyCounts();
    showListScopeLabel();
    show();
}

// ============================ buttons ============================

bool TListScreen::showAll()
{
    // A row typed into the grid is saved first; a refusal leaves the choices as they are.
    list_->checkBrowseMode();
    // `due` becomes true once any search text or combo actually changes.
    bool due = false;
    for (int i = 0; i < cfg_.searches.size(); ++i)
        if (searches_[i]->text() != cfg_.searches[i].placeholder)
            due = true;
    if (due)
        for (int i = 0; i < cfg_.searches.size(); ++i) {
            searches_[i]->setText(cfg_.searches[i].placeholder);
            searches_[i]->setCursorPosition(0);
        }
    // Every combo back to its "All" item, then one refresh for all of them.
    resetting_ = true;
    try {
        for (int i = 0; i < combos_.size(); ++i) {
            TLcComboBox* c = combos_[i];
            TLcLookupItem first;
            const int all = cfg_.filters[i].allKey;
            // Only a combo off its "All" key, with a column, whose first item is that "All" key; a
            // restricted user's single area fails the last test.
            if (c->Key() != all && !cfg_.filters[i].column.isEmpty() && c->Item(0, &first) && first.Key == all) {
                // `resetting_` is set, so comboChanged returns at once; the beats and the within
                // combo are reloaded here instead.
                c->SetKey(all);
                if (isAreaRole(cfg_.filters[i].role))
                    for (int b = 0; b < cfg_.filters.size(); ++b)
                        if (cfg_.filters[b].role == ListFilterDef::Beats)
                            loadCombo(b);
                if (i + 1 < cfg_.filters.size() && cfg_.filters[i + 1].role == ListFilterDef::WithinPrevious)
                    loadCombo(i + 1);
                due = true;
            }
        }
    } catch (...) {
        // Cleared on a throw too, so later choices are not ignored.
        resetting_ = false;
        throw;
    }
    resetting_ = false;
    // `showAllRereads` forces a reread even when nothing changed. The return value says whether
    // the list was reread.
    if (due || cfg_.showAllRereads)
        refreshList(nullptr);
    showListScopeLabel();
    return due || cfg_.showAllRereads;
}

void TListScreen::exportList()
{
    // Exports the open list under the dataset's controls guard, with the criteria and totals as
    // the screen shows them.
    Dataset::ControlsGuard g(list_);
    ExportReportToExcel(*list_, cfg_.exportFirstField, cfg_.exportTitle, cfg_.exportHeadings, exportCriteria(),
                        exportTotals());
}

QStringList TListScreen::exportCriteria() const
{
    QStringList lines;
    for (int i = 0; i < cfg_.filters.size(); ++i)
        if (!cfg_.filters[i].exportLabel.isEmpty())
            lines << cfg_.filters[i].exportLabel + combos_[i]->currentText();
    for (int i = 0; i < cfg_.searches.size(); ++i)
        if (!cfg_.searches[i].exportLabel.isEmpty())
            lines << cfg_.searches[i].exportLabel + searches_[i]->text();
    return lines;
}

QStringList TListScreen::exportTotals() const
{
    QStringList lines;
    // Labels pair with count boxes by position, up to the shorter of the two lists.
    for (int i = 0; i < cfg_.exportTotalLabels.size() && i < counts_.size(); ++i)
        lines << cfg_.exportTotalLabels[i] + counts_[i]->text();
    return lines;
}

void TListScreen::printLabels()
{
    // A set hook replaces the label screen.
    if (const auto& hook = labelsHook()) {
        hook(*this);
        return;
    }
    auto* f = new TListOfPeopleLabelFrm(this);
    // Mode 0 for people labels, 1 for property labels; the rows come from the open list.
    f->PrepareLabelScreen(cfg_.peopleLabels ? 0 : 1);
    f->SetTitle(cfg_.labelsTitle);
    f->SetLabelRows(list_);
    f->SetPropertyMode(!cfg_.peopleLabels);
    f->cbIncludePropertyNameOnLabels->setVisible(cfg_.peopleLabels);
    f->ShowModal();
}

void TListScreen::gridDoubleClick()
{
    // Does nothing on a closed or empty list.
    if (!list_->isOpen() || list_->isEmpty())
        return;
    const int id = list_->asInt(cfg_.keyColumn);
    TPropertyFrm::ShowPropertyOnPage(id, cfg_.propertyPage);
    // The property screen opens on the configured page; this screen is minimized, and pending
    // events are processed before returning.
    showMinimized();
    QApplication::processEvents();
}

// Sets the button names and captions shared by the property lists.
void setPropertyListControls(ListScreenConfig& c)
{
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL Properties");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.doubleClickText = QStringLiteral("     Double-Click on a Property Name below to go to that Property   ");
    c.scopePartial = QStringLiteral("  Only the Selected Properties are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL Properties are Displayed Below  ");
}
