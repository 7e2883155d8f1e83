/*
 * Copies a chosen pre-defined CPTED list into the current inspection's items. The combo mirrors
 * the rows of the shared DM1->qSimpleCptedGroups, and picking an entry moves that dataset's
 * cursor. The insert button reads the current group and the current DM1->qCptedInspecs row, then
 * copyList walks the group's categories and each category's items through two private queries,
 * appending one CPTED_ITEMS row per item. While copying, the shared datasets' controls are held
 * off, and afterwards the shown datasets are refreshed.
 */
#include "TSelectPreDefinedCptedListfrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "Guard.h"
#include "PageKit.h"
#include "UiService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Both lists are shared data module datasets, so the cursor moved here is also the cursor
// elsewhere in the program.
Dataset* lists() { return DM1->qSimpleCptedGroups; }
Dataset* inspections() { return DM1->qCptedInspecs; }

// Creates an unopened query on DM1's main database, owned by parent so it is freed with the
// dialog.
Dataset* ownQuery(QObject* parent, const char* name, const QString& sql)
{
    auto* q = new Dataset(DM1->dbMain, parent);
    q->setObjectName(QLatin1String(name));
    q->setSqlText(sql);
    return q;
}

} // namespace

TSelectPreDefinedCptedListfrm::TSelectPreDefinedCptedListfrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SelectPreDefinedCptedListfrm"));
    setWindowTitle(QStringLiteral("Insert a Pre-Defined CPTED List"));
    auto* lay = new QVBoxLayout(this);
    QLabel* panel = pagekit::boldLabel(this, QStringLiteral("Select which Pre-Defined CPTED List for this CPTED Inspection"),
                                       QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    lay->addWidget(panel);

    auto* g = new QGridLayout;
    g->addWidget(pagekit::label(this, QStringLiteral("Pre-Defined CPTED List Name")), 0, 0);
    lcbSimpleCptedGroups = new QComboBox(this);
    lcbSimpleCptedGroups->setObjectName(QStringLiteral("lcbSimpleCptedGroups"));
    lcbSimpleCptedGroups->setMaxVisibleItems(15);
    lcbSimpleCptedGroups->setFixedWidth(325);
    lcbSimpleCptedGroups->setStyleSheet(QStringLiteral("QComboBox { background-color: white; }"));
    g->addWidget(lcbSimpleCptedGroups, 1, 0);
    g->addWidget(pagekit::label(this, QStringLiteral("This Property's Type")), 0, 1);
    edPropertyType = new QLineEdit(this);
    edPropertyType->setObjectName(QStringLiteral("edPropertyType"));
    edPropertyType->setReadOnly(true);
    // The field only shows the property's type: it is read-only and skipped by the focus chain.
    edPropertyType->setFocusPolicy(Qt::NoFocus);
    g->addWidget(edPropertyType, 1, 1);
    g->setColumnStretch(1, 1);
    lay->addLayout(g);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = pagekit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("Insert Items From This Pre-Defined List"));
    btnCancel = pagekit::button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    // Auto-default is off on both buttons, so Enter in the combo never inserts a list by accident.
    for (QPushButton* b : {BitBtn1, btnCancel})
        b->setAutoDefault(false);

    // :GID is set per copy in copyList. Categories come in display order, with the ID breaking
    // ties.
    qLocalSimpleCptedCatgs = ownQuery(this, "qLocalSimpleCptedCatgs",
                                      QStringLiteral("SELECT SIMPLE_CPTED_CATGS_ID, SIMPLE_CPTED_GROUPS_ID, CATG_NAME, "
                                                     "CATG_DISPL_ORDER FROM SIMPLE_CPTED_CATGS WHERE "
                                                     "SIMPLE_CPTED_GROUPS_ID = :GID ORDER BY CATG_DISPL_ORDER, "
                                                     "SIMPLE_CPTED_CATGS_ID"));
    // :CID is set once per category, and items come in display order with the ID breaking ties.
    qLocalSimpleCptedItemsToLocalCptedItems =
        ownQuery(this, "qLocalSimpleCptedItemsToLocalCptedItems",
                 QStringLiteral("SELECT * FROM SIMPLE_CPTED_ITEMS WHERE SIMPLE_CPTED_CATGS_ID = :CID ORDER BY "
                                "ITEM_DISPL_ORDER, SIMPLE_CPTED_ITEMS_ID"));
    // Only ever inserted into: opened on no row.
    qLocalCptedItems = ownQuery(this, "qLocalCptedItems",
                                QStringLiteral("SELECT * FROM CPTED_ITEMS WHERE CPTED_ITEMS_ID = -1"));
    // CPTED_ITEMS_ID is declared as the key and tied to GEN_CPTED_ITEMS_ID. copyList never sets
    // this column itself.
    qLocalCptedItems->setKeyColumns({QStringLiteral("CPTED_ITEMS_ID")});
    qLocalCptedItems->setGenerator(QStringLiteral("CPTED_ITEMS_ID"), QStringLiteral("GEN_CPTED_ITEMS_ID"));
    qLocalCptedItems->setLive(true);

    // The shared list is opened only if closed, so an existing cursor position is kept and shown
    // as the current entry.
    if (!lists()->isOpen())
        lists()->open();
    fillLists();
    // The property type is looked up only when DM1->qProperty has a current row. Otherwise the
    // field stays blank.
    if (pagekit::hasRow(DM1->qProperty))
        edPropertyType->setText(Dataset::scalar(*DM1->dbMain,
                                                QStringLiteral("SELECT TYPE_NAME FROM PROP_TYPE WHERE TYPE_ID = :T"),
                                                {{QStringLiteral("T"), DM1->qProperty->value(QStringLiteral("TYPE_ID"))}})
                                    .toString());

    // activated fires only on user choice, not on setCurrentIndex, so filling the combo does not
    // move the shared cursor.
    connect(lcbSimpleCptedGroups, &QComboBox::activated, this, guard([this](int i) { listChosen(i); }));
    connect(BitBtn1, &QPushButton::clicked, this, guard([this] { BitBtn1Click(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    if (parent)
        move(parent->geometry().center() - rect().center());
}

QString TSelectPreDefinedCptedListfrm::noInspectionText()
{
    return QStringLiteral("There is no CPTED Inspection to insert the list into.  Please add a CPTED Inspection "
                          "first.");
}

QString TSelectPreDefinedCptedListfrm::noListText()
{
    return QStringLiteral("Please select a Pre-Defined CPTED List first.");
}

// The combo gets exactly one entry per dataset record in record order, so combo index r always
// maps to dataset row r. That is what lets listChosen call moveTo(index) directly.
void TSelectPreDefinedCptedListfrm::fillLists()
{
    Dataset* g = lists();
    lcbSimpleCptedGroups->clear();
    const int n = g->recordCount();
    const int name = g->columnIndex(QStringLiteral("GROUP_NAME"));
    for (int r = 0; r < n; ++r)
        lcbSimpleCptedGroups->addItem(g->rowValue(r, name).toString());
    lcbSimpleCptedGroups->setCurrentIndex(g->row());
}

// Indexes outside the dataset, such as -1 from an empty combo, leave the cursor where it is.
void TSelectPreDefinedCptedListfrm::listChosen(int index)
{
    if (index >= 0 && index < lists()->recordCount())
        lists()->moveTo(index);
}

void TSelectPreDefinedCptedListfrm::BitBtn1Click()
{
    Dataset* ins = inspections();
    // An inspection still being entered is saved first, so that it has its key.
    if (ins->isOpen())
        ins->checkBrowseMode();
    // Both the inspection key and the list key must be non-null. For example, a new inspection
    // that still fails to save keeps a null key and is refused with the message here.
    if (!pagekit::hasRow(ins) || ins->isNull(QStringLiteral("CPTED_INSPECS_ID"))) {
        ui().message(noInspectionText(), appTitle(), MsgIcon::Warning);
        return;
    }
    Dataset* g = lists();
    if (!pagekit::hasRow(g) || g->isNull(QStringLiteral("SIMPLE_CPTED_GROUPS_ID"))) {
        ui().message(noListText(), appTitle(), MsgIcon::Warning);
        return;
    }
    // The IDs are read from the current rows of the shared datasets.
    copyList(g->asInt(QStringLiteral("SIMPLE_CPTED_GROUPS_ID")), ins->asInt(QStringLiteral("CPTED_INSPECS_ID")));
    // The dialog is accepted only after copyList returns. An exception from copyList skips accept
    // and leaves the dialog open.
    accept();
}

// For each category of groupId and each of its items, one CPTED_ITEMS row is posted carrying
// inspectionId, the item's text, mandatory flag and order, and the category's ID, name and order.
// For example, categories holding 3 and 0 items yield 3 rows.
void TSelectPreDefinedCptedListfrm::copyList(int groupId, int inspectionId)
{
    Dataset* shownCatgs = DM1->qSimpleCptedCatgs;
    Dataset* shownItems = DM1->qSimpleCptedItems;
    Dataset* items = DM1->qCptedItems;
    auto finish = [&] {
        qLocalSimpleCptedCatgs->close();
        qLocalSimpleCptedItemsToLocalCptedItems->close();
        qLocalCptedItems->close();
    };
    auto reshow = [&] {
        for (Dataset* d : {shownCatgs, shownItems, items})
            if (d->isOpen()) {
                d->refresh();
                d->first();
            }
    };
    try {
        // One ControlsGuard per shared dataset, held for the whole copy. Because the vector lives
        // inside the try block, the guards are destroyed before reshow runs on either path.
        std::vector<std::unique_ptr<Dataset::ControlsGuard>> off;
        for (Dataset* d : {inspections(), shownCatgs, shownItems, items})
            off.emplace_back(std::make_unique<Dataset::ControlsGuard>(d));
        // Opened on its empty result so rows can be appended.
        qLocalCptedItems->open();
        Dataset* cq = qLocalSimpleCptedCatgs;
        Dataset* iq = qLocalSimpleCptedItemsToLocalCptedItems;
        Dataset* out = qLocalCptedItems;
        cq->setParam(QStringLiteral("GID"), groupId);
        cq->open();
        // Every category is read before the first item is written.
        cq->recordCount();
        for (cq->first(); !cq->eof(); cq->next()) {
            // The item query is closed before its parameter changes, so each open runs with the
            // current category's ID.
            iq->close();
            iq->setParam(QStringLiteral("CID"), cq->value(QStringLiteral("SIMPLE_CPTED_CATGS_ID")));
            iq->open();
            // As with categories, every item of this category is read before any row is appended.
            iq->recordCount();
            for (iq->first(); !iq->eof(); iq->next()) {
                out->append();
                out->setValue(QStringLiteral("INSPECTION_ID"), inspectionId);
                for (const char* c : {"ITEM", "IS_MANDATORY", "ITEM_DISPL_ORDER"})
                    out->setValue(QLatin1String(c), iq->value(QLatin1String(c)));
                out->setValue(QStringLiteral("CATEGORY_ID"), cq->value(QStringLiteral("SIMPLE_CPTED_CATGS_ID")));
                for (const char* c : {"CATG_NAME", "CATG_DISPL_ORDER"})
                    out->setValue(QLatin1String(c), cq->value(QLatin1String(c)));
                // Copied items always start as not done.
                out->setValue(QStringLiteral("ITEM_DONE"), QStringLiteral("N"));
                out->post();
            }
            iq->close();
        }
        // On success, the three private queries are closed before the shown datasets are
        // refreshed.
        finish();
    } catch (...) {
        // Rows already posted stay; the lists on screen show them all the same.
        runGuarded(finish);
        // Both cleanups run through runGuarded, and then the original exception is rethrown to the
        // caller.
        runGuarded(reshow);
        throw;
    }
    // Each shown dataset that is open is re-read and moved to its first row, so the new rows
    // appear.
    reshow();
}
