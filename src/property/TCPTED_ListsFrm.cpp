/*
 * Builds the setup dialog for predefined CPTED check lists. One page edits a single list's name
 * and display order, with its categories shown beside the items of the current category; each
 * level has its own navigation bar, update bar and add button. A second page lists all check lists
 * in a read-only grid. The three datasets come from DM1 and are opened or refreshed when the
 * dialog is built. While the dialog exists, the global CPTED_ListsFrm points at it and a Controls
 * object is registered as the lists view, so rules elsewhere can enable or disable its controls by
 * object name.
 */
#include "TCPTED_ListsFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "ProgrammeViews.h"
#include "PropertyBars.h"
#include "UiService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// This is set in the constructor. The destructor resets it only while it still points at that
// dialog.
TCPTED_ListsFrm* CPTED_ListsFrm = nullptr;

namespace {

Dataset* lists() { return DM1->qSimpleCptedGroups; }
Dataset* catgs() { return DM1->qSimpleCptedCatgs; }
Dataset* listItems() { return DM1->qSimpleCptedItems; }

// Both level grids use this row height.
constexpr int kRowHeight = 18;
// This fallback is used when the lists dataset reports a GROUP_NAME size of zero or less.
constexpr int kNameWidth = 100; // GROUP_NAME, when the open dataset does not tell

// A category or item level: its grid over its bars and its add button, the
// controls named after the level ("nbNewSimpleCpted" + level ...).
struct Level {
    // The struct holds no ownership. It only hands the widgets that level() builds back to the
    // caller.
    QGroupBox* box;
    DbNavigationBar* nb;
    DbUpdateBar* ub;
    QPushButton* add;
};

// Wraps the grid in a group box and names the parts after the level. For example, the name "Catg"
// gives "gbCptedCatg", "nbNewSimpleCptedCatg", "ubNewSimpleCptedCatg" and "btnNewSimpleCptedCatg",
// which are the names the rules look up.
Level level(QWidget* page, const QString& name, DbGrid* grid, const QString& addCaption)
{
    // Both bars are bound to the grid's own dataset, so the navigation and update bars always act
    // on the rows the grid shows.
    Dataset* ds = grid->dataset();
    auto* box = new QGroupBox(page);
    box->setObjectName(QStringLiteral("gbCpted") + name);
    auto* l = new QVBoxLayout(box);
    grid->setRowHeight(kRowHeight);
    l->addWidget(grid, 1);
    auto* bars = new QHBoxLayout;
    // The braced list fills the members in declaration order: box, navigation bar, update bar, add
    // button.
    Level out{box, propbars::navigationBar(box, QStringLiteral("nbNewSimpleCpted") + name, ds),
              propbars::updateBar(box, QStringLiteral("ubNewSimpleCpted") + name, ds),
              pagekit::button(box, QStringLiteral("btnNewSimpleCpted") + name, addCaption)};
    bars->addWidget(out.nb);
    bars->addWidget(out.ub);
    bars->addStretch(1);
    l->addLayout(bars);
    l->addWidget(out.add);
    return out;
}

} // namespace

// The rules reach the bars and add buttons by name while the screen exists.
class TCPTED_ListsFrm::Controls : public CptedListsView {
public:
    // The constructor registers this object as the current lists view. The destructor unregisters
    // it only while it is still the registered one, so a later registration is not undone.
    explicit Controls(QWidget* root) : root_(root) { setCptedListsView(this); }
    ~Controls() override
    {
        if (cptedListsView() == this)
            setCptedListsView(nullptr);
    }
    void setControlEnabled(const QString& name, bool enabled) override
    {
        // findChild searches all descendants by object name. A name that matches no widget is
        // silently ignored.
        if (auto* w = root_->findChild<QWidget*>(name))
            w->setEnabled(enabled);
    }

private:
    // This is the dialog whose widget tree is searched. It is not owned here.
    QWidget* root_;
};

TCPTED_ListsFrm::TCPTED_ListsFrm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CPTED_ListsFrm"));
    setWindowTitle(QStringLiteral("CPTED Lists"));
    // The global is set before the pages are built, so it already points here while they are
    // built.
    CPTED_ListsFrm = this;
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    QLabel* panel =
        pagekit::boldLabel(this, QStringLiteral("Customized CPTED Inspection Checklists"), QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    top->addWidget(panel, 1);
    btnClose = pagekit::button(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    top->addWidget(btnClose);
    lay->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildListPage(), QStringLiteral("CPTED Inspection Checklist"));
    PageControl1->addTab(buildAllListsPage(), QStringLiteral("All CPTED Inspection Checklists"));
    lay->addWidget(PageControl1, 1);

    setCloseButton(btnClose);
    // Controls is created after both pages exist, so every named bar and button it may look up is
    // already in the tree.
    controls_ = new Controls(this);

    // A dataset that is already open is refreshed rather than reopened, so opening the dialog
    // again shows current rows.
    for (Dataset* ds : {lists(), catgs(), listItems()}) {
        if (ds->isOpen())
            ds->refresh();
        else
            ds->open();
    }
    // Saved column settings are applied only after the datasets are open.
    for (DbGrid* g : {grNewCptedCatgs, grNewCptedItems, IB_Grid4})
        g->applyColumnSettings();
    // The item text takes what room there is, so the required flag stays in sight.
    const int itemColumn = grNewCptedItems->datasetModel()->modelColumn(QStringLiteral("ITEM"));
    // modelColumn gives a negative value when ITEM is not among the model's columns. The stretch
    // is then skipped.
    if (itemColumn >= 0)
        grNewCptedItems->horizontalHeader()->setSectionResizeMode(itemColumn, QHeaderView::Stretch);
    // The size is set after the layout is built and before centring, so the dialog is centred at
    // 960 by 640.
    resize(960, 640);
    centreOnMainWindow(*this);
}

TCPTED_ListsFrm::~TCPTED_ListsFrm()
{
    // Deleting controls_ first unregisters the lists view, so no rule reaches this dialog's
    // controls during its teardown.
    delete controls_;
    if (CPTED_ListsFrm == this)
        CPTED_ListsFrm = nullptr;
}

QWidget* TCPTED_ListsFrm::buildListPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCptedList"));
    auto* lay = new QVBoxLayout(page);

    // The list.
    Dataset* g = lists();
    auto* listBox = new QGroupBox(page);
    listBox->setObjectName(QStringLiteral("gbCptedList"));
    auto* lg = new QGridLayout(listBox);
    lg->addWidget(pagekit::label(listBox, QStringLiteral("CPTED Inspection Checklist Name   (example:  CPTED "
                                                         "Checklist for Apartments)")),
                  0, 0, 1, 2);
    lg->addWidget(pagekit::label(listBox, QStringLiteral("List Display Order")), 0, 2);
    // The name editor spans columns 0 and 1, and column 1 gets the stretch. The display-order
    // editor stays at most 90 wide in column 2.
    lg->addWidget(propbars::edit(listBox, QStringLiteral("edGroupName"), g, QStringLiteral("GROUP_NAME")), 1, 0, 1, 2);
    auto* order = propbars::edit(listBox, QStringLiteral("edGroupDisplOrder"), g, QStringLiteral("GROUP_DISPL_ORDER"));
    order->setMaximumWidth(90);
    lg->addWidget(order, 1, 2);
    auto* listBars = new QHBoxLayout;
    nbNewSimpleCptedList = propbars::navigationBar(listBox, QStringLiteral("nbNewSimpleCptedList"), g);
    ubNewSimpleCptedList = propbars::updateBar(listBox, QStringLiteral("ubNewSimpleCptedList"), g);
    btnNewSimpleCptedList =
        pagekit::button(listBox, QStringLiteral("btnNewSimpleCptedList"), QStringLiteral("Add a New CPTED List"));
    BitBtn2 = pagekit::button(listBox, QStringLiteral("BitBtn2"), QStringLiteral("Duplicate this CPTED list"));
    BitBtn4 = pagekit::button(listBox, QStringLiteral("BitBtn4"), QStringLiteral("Print This CPTED Inspection Checklist"));
    listBars->addWidget(nbNewSimpleCptedList);
    listBars->addWidget(ubNewSimpleCptedList);
    listBars->addWidget(btnNewSimpleCptedList);
    listBars->addStretch(1);
    listBars->addWidget(BitBtn2);
    listBars->addWidget(BitBtn4);
    lg->addLayout(listBars, 2, 0, 1, 3);
    lg->setColumnStretch(1, 1);
    lay->addWidget(listBox);

    // Its categories beside the items of the current category.
    auto* lower = new QHBoxLayout;
    Dataset* c = catgs();
    grNewCptedCatgs = propbars::grid(page, QStringLiteral("grNewCptedCatgs"), c,
                                     {{QStringLiteral("CATG_DISPL_ORDER"), c->caption(QStringLiteral("CATG_DISPL_ORDER")), 74, {}},
                                      {QStringLiteral("CATG_NAME"), c->caption(QStringLiteral("CATG_NAME")), 279, {}}});
    // Rows come only from the add button, which checks for a list first.
    grNewCptedCatgs->setEditableColumns({QStringLiteral("CATG_DISPL_ORDER"), QStringLiteral("CATG_NAME")});
    // The fixed width is the two column widths plus 40, which gives 393.
    grNewCptedCatgs->setFixedWidth(74 + 279 + 40);
    // The "Catg" level names its bars and button to match the controls the rules address.
    const Level catg = level(page, QStringLiteral("Catg"), grNewCptedCatgs, QStringLiteral("Add a Category to this List"));
    nbNewSimpleCptedCatg = catg.nb;
    ubNewSimpleCptedCatg = catg.ub;
    btnNewSimpleCptedCatg = catg.add;
    lower->addWidget(catg.box);

    Dataset* it = listItems();
    grNewCptedItems = propbars::grid(page, QStringLiteral("grNewCptedItems"), it,
                                     {{QStringLiteral("ITEM_DISPL_ORDER"), it->caption(QStringLiteral("ITEM_DISPL_ORDER")), 77, {}},
                                      {QStringLiteral("ITEM"), it->caption(QStringLiteral("ITEM")), 380, {}},
                                      {QStringLiteral("IS_MANDATORY"), it->caption(QStringLiteral("IS_MANDATORY")), 108, {}}});
    grNewCptedItems->setEditableColumns(
        {QStringLiteral("ITEM_DISPL_ORDER"), QStringLiteral("ITEM"), QStringLiteral("IS_MANDATORY")});
    // The required flag is entered in upper case.
    grNewCptedItems->delegate()->setUpperCase(QStringLiteral("IS_MANDATORY"));
    // The "Item" level is given stretch 1, so the item grid takes the width left beside the
    // fixed-width category box.
    const Level item = level(page, QStringLiteral("Item"), grNewCptedItems, QStringLiteral("Add CPTED Item to this Category"));
    nbNewSimpleCptedItem = item.nb;
    ubNewSimpleCptedItem = item.ub;
    btnNewSimpleCptedItem = item.add;
    lower->addWidget(item.box, 1);
    lay->addLayout(lower, 1);

    connect(btnNewSimpleCptedList, &QPushButton::clicked, this, guard([this] { btnNewSimpleCptedListClick(); }));
    connect(btnNewSimpleCptedCatg, &QPushButton::clicked, this, guard([this] { btnNewSimpleCptedCatgClick(); }));
    connect(btnNewSimpleCptedItem, &QPushButton::clicked, this, guard([this] { btnNewSimpleCptedItemClick(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, guard([] { ui().message(printListText()); }));
    return page;
}

QWidget* TCPTED_ListsFrm::buildAllListsPage()
{
    Dataset* g = lists();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsAllCptedLists"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(pagekit::boldLabel(
        page, QStringLiteral("    Double-Click a CPTED Checklist to View/Edit its complete information    "),
        QStringLiteral("lblAllListsHint")));
    IB_Grid4 = propbars::grid(page, QStringLiteral("IB_Grid4"), g,
                              {{QStringLiteral("GROUP_DISPL_ORDER"), g->caption(QStringLiteral("GROUP_DISPL_ORDER")), 109, {}},
                               {QStringLiteral("GROUP_NAME"), g->caption(QStringLiteral("GROUP_NAME")), 400, {}}});
    IB_Grid4->setEditable(false);
    IB_Grid4->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(IB_Grid4, 1);
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(page, QStringLiteral("nbAllCptedLists"), g));
    bars->addWidget(propbars::updateBar(page, QStringLiteral("ubAllCptedLists"), g));
    bars->addStretch(1);
    BitBtn5 = pagekit::button(page, QStringLiteral("BitBtn5"), QStringLiteral("Duplicate the Selected CPTED list"));
    BitBtn3 = pagekit::button(page, QStringLiteral("BitBtn3"), QStringLiteral("Print All CPTED Checklists Report"));
    bars->addWidget(BitBtn5);
    bars->addWidget(BitBtn3);
    lay->addLayout(bars);

    connect(IB_Grid4, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid4DblClick(); }));
    // This page's duplicate button uses the same handler as the list page's. It copies whichever
    // list is current, which is the row selected in this grid.
    connect(BitBtn5, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, guard([] { ui().message(printAllText()); }));
    return page;
}

QString TCPTED_ListsFrm::printListText() { return QStringLiteral("Future Item:  Print This CPTED Inspection Checklist"); }

QString TCPTED_ListsFrm::printAllText() { return QStringLiteral("Future Item:  Print List of All CPTED Inspections"); }

void TCPTED_ListsFrm::btnNewSimpleCptedListClick() { lists()->insert(); }

void TCPTED_ListsFrm::btnNewSimpleCptedCatgClick()
{
    // A category is never started while there is no current list or while the list row is still
    // being inserted.
    if (pagekit::hasRow(lists()) && lists()->state() != Dataset::Insert)
        catgs()->insert();
}

void TCPTED_ListsFrm::btnNewSimpleCptedItemClick()
{
    // An item is never started while there is no current category or while the category row is
    // still being inserted.
    if (pagekit::hasRow(catgs()) && catgs()->state() != Dataset::Insert)
        listItems()->insert();
}

QString TCPTED_ListsFrm::duplicateName(const QString& name, int width)
{
    // The prefix is added, then the result is cut to the column width. For example, "Apartments"
    // with width 20 gives "Duplicate of Apartme". A width of zero or less uses 100.
    return (QStringLiteral("Duplicate of ") + name).left(width > 0 ? width : kNameWidth);
}

void TCPTED_ListsFrm::BitBtn2Click()
{
    Dataset* g = lists();
    // What is typed goes into the copy; a list not saved yet has nothing to copy.
    for (Dataset* ds : {listItems(), catgs(), g})
        ds->checkBrowseMode();
    // A list whose key is still null has no stored rows for the procedure to copy.
    if (!pagekit::hasRow(g) || g->isNull(QStringLiteral("SIMPLE_CPTED_GROUPS_ID")))
        return;
    const int column = g->columnIndex(QStringLiteral("GROUP_NAME"));
    // The width comes from the GROUP_NAME column's declared size, so the name passed to the
    // procedure fits that column.
    const QString name = duplicateName(g->asString(QStringLiteral("GROUP_NAME")), g->column(column).size);
    Dataset* q = DM1->qTemp;
    // The shared temporary dataset is closed before its SQL text is replaced and run.
    q->close();
    q->setSqlText(QStringLiteral("EXECUTE PROCEDURE SP_DUPLICATE_CPTED_GROUP(:SIMPLE_GROUP_ID, :GROUP_NAME)"));
    q->setParam(QStringLiteral("SIMPLE_GROUP_ID"), g->value(QStringLiteral("SIMPLE_CPTED_GROUPS_ID")));
    q->setParam(QStringLiteral("GROUP_NAME"), name);
    q->execSql();
    // The copy has the newest key of that name.
    const QVariant copy = Dataset::scalar(*DM1->dbMain,
                                          QStringLiteral("SELECT MAX(SIMPLE_CPTED_GROUPS_ID) FROM SIMPLE_CPTED_GROUPS "
                                                         "WHERE GROUP_NAME = :N"),
                                          {{QStringLiteral("N"), name}});
    // The refresh brings the new copy into the lists dataset. If the copy's key cannot be located,
    // the last row becomes current instead.
    g->refresh();
    if (!g->locate(QStringLiteral("SIMPLE_CPTED_GROUPS_ID"), copy))
        g->last();
}

void TCPTED_ListsFrm::IB_Grid4DblClick()
{
    // Both pages share the lists dataset, so switching to the first page shows the list that was
    // double-clicked. With no rows, the page stays as it is.
    if (pagekit::hasRow(lists()))
        PageControl1->setCurrentIndex(0);
}
