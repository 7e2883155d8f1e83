/*
 * Builds an editing dialog for one CPTED inspection item of the shared DM1 datasets. It shows a
 * read-only strip of the current inspection, bound fields for the current item, a list of primary
 * categories whose click sets the item's category, and the item's photos. The add-photo button is
 * enabled only while items have a current row, and it is kept in step by three item signals plus
 * showEvent. Leaving the screen closes the private category query and refreshes the items.
 */
#include "TToDoIndividualItemDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "PageKit.h"
#include "PictureTools.h"
#include "PropertyBars.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed height of the photo image. Its current height is also passed to AddPhotoToList.
constexpr int kPhotoHeight = 200;
const QString kPhoto = QStringLiteral("A_PHOTO_CPTED_PHOTO");

Dataset* items() { return DM1->qCptedItems; }
Dataset* photos() { return DM1->qAPhotoCpted; }

// Creates any bound control type that has a bind(Dataset*, QString) method, names it, and ties it
// to one column.
template <class Control>
Control* bound(QWidget* parent, const char* name, Dataset* ds, const char* column)
{
    auto* c = new Control(parent);
    c->setObjectName(QLatin1String(name));
    c->bind(ds, QLatin1String(column));
    return c;
}

} // namespace

TToDoIndividualItemDlg::TToDoIndividualItemDlg(QWidget* parent)
    : EditingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ToDoIndividualItemDlg"));
    setWindowTitle(QStringLiteral("Add / Change / Delete CPTED Inspection Items"));
    Dataset* ins = DM1->qCptedInspecs;
    Dataset* it = items();
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    QLabel* panel = pagekit::boldLabel(this, QStringLiteral("Add / Change / Delete CPTED Items"), QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    top->addWidget(panel, 1);
    btnClose = pagekit::button(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    top->addWidget(btnClose);
    lay->addLayout(top);

    // The inspection, read-only.
    auto* strip = new QGridLayout;
    // Each strip pair is a column and its caption. The caption goes in row 0 and the field in row
    // 1 at the same column.
    int c = 0;
    static const char* const strip_[][2] = {{"TITLE", "Inspection Title"}, {"INSPECTION_BY_NAME", "Inspected By"},
                                            {"START_DATE", "Start"},           {"CK_BACK_DATE", "Check Back"},
                                            {"FINISH_DATE", "Finish"},         {"MEETING_DATE", "Meeting"},
                                            {"RENEWAL_DATE", "Renewal"}};
    for (const auto& f : strip_) {
        const char* column = f[0];
        const char* caption = f[1];
        // The object name is set from the column, for example "edInsp_TITLE" for TITLE.
        auto* e = bound<DbLineEdit>(this, "", ins, column);
        e->setObjectName(QStringLiteral("edInsp_") + QLatin1String(column));
        e->setReadOnly(true);
        e->link()->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        strip->addWidget(pagekit::label(this, QLatin1String(caption)), 0, c);
        strip->addWidget(e, 1, c);
        // The title column gets three times the stretch of each date column.
        strip->setColumnStretch(c, c == 0 ? 3 : 1);
        ++c;
    }
    lay->addLayout(strip);

    // The item.
    auto* item = new QGroupBox(QStringLiteral("CPTED Inspection Item"), this);
    item->setObjectName(QStringLiteral("gbCptedItem"));
    auto* g = new QGridLayout(item);
    g->addWidget(pagekit::label(item, QStringLiteral("Display Order")), 0, 0);
    g->addWidget(bound<DbLineEdit>(item, "edCatgDisplOrder", it, "CATG_DISPL_ORDER"), 0, 1);
    g->addWidget(pagekit::label(item, QStringLiteral("CPTED Category Name")), 0, 2);
    g->addWidget(bound<DbLineEdit>(item, "edCatgName", it, "CATG_NAME"), 0, 3);
    auto* required = bound<DbCheckBox>(item, "cbIsMandatory", it, "IS_MANDATORY");
    required->setText(QStringLiteral("Required?"));
    g->addWidget(required, 1, 0);
    cbItemDone = bound<DbCheckBox>(item, "cbItemDone", it, "ITEM_DONE");
    cbItemDone->setText(QStringLiteral("Done?"));
    // The checkbox is watched for double-clicks (see eventFilter).
    cbItemDone->installEventFilter(this);
    g->addWidget(cbItemDone, 1, 1);
    g->addWidget(pagekit::label(item, QStringLiteral("Done on Date")), 1, 2);
    g->addWidget(bound<DbDateEdit>(item, "edDoneDate", it, "DONE_DATE"), 1, 3);
    g->addWidget(pagekit::label(item, QStringLiteral("Item Order")), 2, 0);
    g->addWidget(bound<DbLineEdit>(item, "edItemDisplOrder", it, "ITEM_DISPL_ORDER"), 2, 1);
    g->addWidget(pagekit::label(item, QStringLiteral("CPTED Inspection Item")), 3, 0, 1, 2);
    auto* text = bound<DbMemo>(item, "memItem", it, "ITEM");
    text->setMaximumHeight(60);
    g->addWidget(text, 4, 0, 1, 5);
    g->addWidget(pagekit::label(item, QStringLiteral("Comments on this Inspection Item")), 5, 0, 1, 2);
    auto* comment = bound<DbMemo>(item, "memItemComment", it, "ITEM_COMMENT");
    comment->setMaximumHeight(80);
    g->addWidget(comment, 6, 0, 1, 5);
    g->setColumnStretch(3, 1);

    // Own list of the primary categories beside the item's bars.
    qLocalPrimaryCatgs = new Dataset(DM1->dbMain, this);
    // This query is private to the dialog, owned by it, opened at the end of the constructor and
    // closed in leaveScreen.
    qLocalPrimaryCatgs->setObjectName(QStringLiteral("qLocalPrimaryCatgs"));
    qLocalPrimaryCatgs->setSqlText(QStringLiteral("SELECT * FROM PRIMARY_CATGS"));
    lgCategories = propbars::grid(item, QStringLiteral("lgCategories"), qLocalPrimaryCatgs,
                                  {{QStringLiteral("CATG_NAME"), QStringLiteral("Category Name"), 150, {}}});
    lgCategories->setEditable(false);
    lgCategories->setFixedWidth(190);
    auto* itemBars = new QHBoxLayout;
    itemBars->addWidget(pagekit::label(item, QStringLiteral("to go Ahead, Back to another CPTED Inspection Item")));
    itemBars->addWidget(propbars::navigationBar(item, QStringLiteral("nbCptedItem"), it));
    itemBars->addWidget(propbars::updateBar(item, QStringLiteral("ubCptedItem"), it));
    btnAddItem = pagekit::button(item, QStringLiteral("btnAddItem"), QStringLiteral("Add CPTED Item for This Inspection"));
    itemBars->addWidget(btnAddItem);
    itemBars->addStretch(1);
    g->addLayout(itemBars, 7, 0, 1, 5);
    // The category list spans rows 0-3 in column 4, beside the item's fields.
    g->addWidget(lgCategories, 0, 4, 4, 1);
    lay->addWidget(item);

    // Its photos.
    Dataset* ph = photos();
    auto* pbox = new QGroupBox(QStringLiteral("Photos for this CPTED Inspection Item"), this);
    pbox->setObjectName(QStringLiteral("gbCptedItemPhotos"));
    auto* pl = new QHBoxLayout(pbox);
    imgAPhotoCpted = bound<DbImage>(pbox, "imgAPhotoCpted", ph, "A_PHOTO_CPTED_PHOTO");
    imgAPhotoCpted->setFixedSize(266, kPhotoHeight);
    imgAPhotoCpted->setFrameShape(QFrame::Box);
    pl->addWidget(imgAPhotoCpted);
    auto* pr = new QGridLayout;
    pr->addWidget(pagekit::label(pbox, QStringLiteral("Photo Date")), 0, 0);
    pr->addWidget(bound<DbDateEdit>(pbox, "edAPhotoCptedDate", ph, "A_PHOTO_CPTED_DATE"), 0, 1);
    pr->addWidget(pagekit::label(pbox, QStringLiteral("Photo Caption")), 1, 0);
    pr->addWidget(bound<DbMemo>(pbox, "memAPhotoCptedCaption", ph, "A_PHOTO_CPTED_CAPTION"), 2, 0, 1, 3);
    auto* photoBars = new QHBoxLayout;
    photoBars->addWidget(propbars::navigationBar(pbox, QStringLiteral("nbAPhotoCpted"), ph));
    photoBars->addWidget(propbars::updateBar(pbox, QStringLiteral("ubAPhotoCpted"), ph));
    btnAddPhoto = pagekit::button(pbox, QStringLiteral("btnAddPhoto"), QStringLiteral("Add Photo for this Item"));
    photoBars->addWidget(btnAddPhoto);
    photoBars->addStretch(1);
    pr->addLayout(photoBars, 3, 0, 1, 3);
    pr->setColumnStretch(2, 1);
    pl->addLayout(pr, 1);
    lay->addWidget(pbox, 1);

    setCloseButton(btnClose);
    connect(btnAddItem, &QPushButton::clicked, this, guard([this] { btnAddItemClick(); }));
    connect(btnAddPhoto, &QPushButton::clicked, this, guard([this] { btnAddPhotoClick(); }));
    // A photo needs an item: the button follows the items' rows.
    const auto follow = [this] { btnAddPhoto->setEnabled(pagekit::hasRow(items())); };
    // A state change, a reset, or a row move can each make items gain or lose a current row, so
    // each one re-evaluates the button.
    connect(items(), &Dataset::stateChanged, btnAddPhoto, follow);
    connect(items(), &Dataset::dataReset, btnAddPhoto, follow);
    connect(items(), &Dataset::currentRowChanged, btnAddPhoto, follow);
    connect(lgCategories, &QAbstractItemView::clicked, this,
            guard([this](const QModelIndex& i) { categoryChosen(i.row()); }));
    resize(900, 640);

    if (!qLocalPrimaryCatgs->isOpen())
        qLocalPrimaryCatgs->open();
}

TToDoIndividualItemDlg::~TToDoIndividualItemDlg() = default;

// The signals fire only on change, so the button's state is set once more when the dialog is
// shown.
void TToDoIndividualItemDlg::showEvent(QShowEvent* event)
{
    EditingDialog::showEvent(event);
    btnAddPhoto->setEnabled(pagekit::hasRow(items()));
}

void TToDoIndividualItemDlg::leaveScreen()
{
    qLocalPrimaryCatgs->close();
    // A failed re-read is told; it never keeps the dialog (or the program) open.
    runGuarded([] {
        if (items()->isOpen())
            items()->refresh();
    });
}

// A double-click on the Done checkbox runs cbItemDoneDblClick through runGuarded. The event is
// always passed on, never consumed.
bool TToDoIndividualItemDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbItemDone && event->type() == QEvent::MouseButtonDblClick)
        runGuarded([this] { cbItemDoneDblClick(); });
    return EditingDialog::eventFilter(watched, event);
}

// A new item is inserted only when an inspection is current and the items are open. Otherwise the
// click does nothing.
void TToDoIndividualItemDlg::btnAddItemClick()
{
    if (pagekit::hasRow(DM1->qCptedInspecs) && items()->isOpen())
        items()->insert();
}

void TToDoIndividualItemDlg::btnAddPhotoClick()
{
    if (!pagekit::hasRow(items()))
        return;
    // A new item is saved first, so the photo has an item to belong to.
    if (!items()->saveForDetail())
        return;
    // Photos are re-read only when AddPhotoToList reports true.
    if (AddPhotoToList(photos(), kPhoto, imgAPhotoCpted->height()))
        photos()->refresh();
}

// This acts only when the checkbox shows unchecked and an item is current. It then stores
// ITEM_DONE as N, clears DONE_DATE, and re-reads the items.
void TToDoIndividualItemDlg::cbItemDoneDblClick()
{
    if (cbItemDone->isChecked() || !pagekit::hasRow(items()))
        return;
    items()->setValue(QStringLiteral("ITEM_DONE"), QStringLiteral("N"));
    items()->setNull(QStringLiteral("DONE_DATE"));
    items()->refresh();
}

// Grid row r is dataset row r. Its PRIMARY_CATGS_ID is written to the current item's CATEGORY_ID,
// and out-of-range rows or a missing item are ignored.
void TToDoIndividualItemDlg::categoryChosen(int row)
{
    if (!pagekit::hasRow(items()) || row < 0 || row >= qLocalPrimaryCatgs->recordCount())
        return;
    items()->setValue(QStringLiteral("CATEGORY_ID"), qLocalPrimaryCatgs->rowValue(row, QStringLiteral("PRIMARY_CATGS_ID")));
}
