/*
 * Builds a property picker dialog that owns its own `qProperty` dataset over a fixed SELECT of the
 * property, manager and inspection view, keyed by property id. The constructor opens the query,
 * chooses the shown columns, and fills the property count and the units total (from
 * `CountListedUnits`). `ShowListScopeLabel` then tells the user whether the list is full or
 * filtered. The area, type, beat and activity combos and the two buttons under them are laid out
 * but never connected to the query. Closing the dialog or double-clicking a row accepts it, and
 * the caller reads `currentPropertyId` from the row left current. The title band has no layout, so
 * the Close button is placed by hand on every show and resize.
 */
#include "TGoToAnotherPropertyFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "TLcComboBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every column the query selects, in SELECT order. It includes ids and inspection dates that the
// grid never shows.
const char* const kColumns[] = {
    "SP_FP_PROPERTY_ID",       "SP_FP_PROPERTY_NAME",     "SP_FP_PRIM_PROP_ADDRESS_ID",
    "SP_FP_ADDRESS",           "SP_FP_CITY",              "SP_FP_STATE",
    "SP_FP_ZIP",               "SP_FP_PRIM_MGR_ID",       "SP_FP_NUM_UNITS",
    "SP_FP_AREA_ID",           "SP_FP_BEAT_ID",           "SP_FP_TYPE_ID",
    "SP_FP_ACTIVITY_STATUS_ID", "SP_FP_MGR_FIRST_NAME",   "SP_FP_MGR_LAST_OR_COMPANY_NAME",
    "SP_FP_MGR_PRIMARY_PHONE_ID", "SP_FP_MGR_PH_TYPE",    "SP_FP_MGR_PHONE",
    "SP_FP_INSP_TITLE",        "SP_FP_INSP_START_DATE",   "SP_FP_INSP_CK_BACK_DATE",
    "SP_FP_INSP_FINISH_DATE",  "SP_FP_INSP_MEETING_DATE", "SP_FP_INSP_RENEWAL_DATE"};

struct Shown {
    const char* field;
    const char* title;
    int width;
};
// The subset shown in the grid, with captions and pixel widths. These eight widths add up to 938,
// which fits the 1000-wide starting size.
const Shown kShown[] = {{"SP_FP_PROPERTY_ID", "PropID", 50},
                        {"SP_FP_PROPERTY_NAME", "Property Name", 216},
                        {"SP_FP_ADDRESS", "Address", 217},
                        {"SP_FP_NUM_UNITS", "# Units", 42},
                        {"SP_FP_MGR_FIRST_NAME", "Mgr First Name", 83},
                        {"SP_FP_MGR_LAST_OR_COMPANY_NAME", "Mgr Last Name", 125},
                        {"SP_FP_MGR_PH_TYPE", "Mgr Phone Type", 98},
                        {"SP_FP_MGR_PHONE", "Mgr Phone Number", 107}};

// Joins the column names with ", " after "SELECT", for example "SELECT SP_FP_PROPERTY_ID,
// SP_FP_PROPERTY_NAME, ... FROM SP_PROP_MGR_INSPEC_4_ASC". There is no WHERE or ORDER BY, so every
// row comes back in the view's own order.
QString statement()
{
    QStringList cols;
    for (const char* c : kColumns)
        cols << QString::fromLatin1(c);
    return QStringLiteral("SELECT %1\nFROM SP_PROP_MGR_INSPEC_4_ASC").arg(cols.join(QStringLiteral(", ")));
}

// Wraps one combo in a captioned group box, adds it to the shared row and returns the combo for
// storing in its member.
TLcComboBox* selection(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& box)
{
    auto* g = new QGroupBox(box, parent);
    auto* gl = new QHBoxLayout(g);
    gl->setContentsMargins(4, 0, 4, 2);
    auto* c = new TLcComboBox(g);
    c->setObjectName(name);
    gl->addWidget(c);
    row->addWidget(g);
    return c;
}

// Adds a caption label and a 90-pixel read-only edit to the row. The totals are written by code
// only, never typed.
QLineEdit* countEdit(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& label)
{
    row->addWidget(new QLabel(label, parent));
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedWidth(90);
    row->addWidget(e);
    return e;
}

} // namespace

TGoToAnotherPropertyFrm::TGoToAnotherPropertyFrm(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("GoToAnotherPropertyFrm"));
    setWindowTitle(QStringLiteral("Go To Another Property"));

    DatasetDef def;
    def.name = QStringLiteral("qProperty");
    def.keyColumns = {QStringLiteral("SP_FP_PROPERTY_ID")};
    // The dataset is a child of the dialog, so it lives and dies with it. With no `DM1` it is
    // created on a null database.
    qProperty = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
    qProperty->setSqlText(statement());

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    auto* panelFrame = new QFrame(this);
    // `panel_` keeps the frame so that `placeCloseButton` can measure it later.
    panel_ = panelFrame;
    panel_->setObjectName(QStringLiteral("Panel1"));
    panelFrame->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(QStringLiteral("Go To Another Property"), panel_);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 3);
    title->setFont(tf);
    title->setObjectName(QStringLiteral("lblGoToTitle"));
    // The caption sets the band's height, so the large letters are never cut.
    title->adjustSize();
    // For example, a 30-pixel title gives max(36, 38) = 38, and the title is then placed at y =
    // (38 - 30) / 2 = 4.
    panel_->setFixedHeight(qMax(36, title->height() + 8));
    title->move(10, (panel_->height() - title->height()) / 2);
    btnClose = new QPushButton(QStringLiteral("Close"), panel_);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    // Close is the default button and accepts rather than rejects, so leaving the dialog normally
    // counts as choosing the current row.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(panel_);

    // The selections are offered but not applied: the picker always lists every property.
    auto* selections = new QGroupBox(QStringLiteral("Custom Selections for this List of Properties"), this);
    selections->setObjectName(QStringLiteral("GroupBox1"));
    auto* sv = new QVBoxLayout(selections);
    auto* combos = new QHBoxLayout;
    cxArea = selection(selections, combos, QStringLiteral("cxArea"), QStringLiteral("Area"));
    cxType = selection(selections, combos, QStringLiteral("cxType"), QStringLiteral("Property Type"));
    cxBeat = selection(selections, combos, QStringLiteral("cxBeat"), QStringLiteral("Beat"));
    cxActivity = selection(selections, combos, QStringLiteral("cxActivity"), QStringLiteral("Activity Status"));
    sv->addLayout(combos);
    auto* inert = new QHBoxLayout;
    for (const char* text : {"Refresh List", "Show ALL Properties"}) {
        auto* b = new QPushButton(QString::fromLatin1(text), selections);
        // These buttons have no connections. Turning off auto-default keeps Enter on the Close
        // button.
        b->setAutoDefault(false);
        inert->addWidget(b);
    }
    inert->addStretch();
    sv->addLayout(inert);
    top->addWidget(selections);

    auto* labels = new QHBoxLayout;
    auto* dbl =
        new QLabel(QStringLiteral("     Double-Click on a Property Name below to go to that Property   "), this);
    dbl->setObjectName(QStringLiteral("Label3"));
    dbl->setAutoFillBackground(true);
    QPalette lp = dbl->palette();
    lp.setColor(QPalette::Window, QColor(128, 128, 255));
    lp.setColor(QPalette::WindowText, Qt::black);
    dbl->setPalette(lp);
    QFont bold = dbl->font();
    bold.setBold(true);
    dbl->setFont(bold);
    lblAllOrPartialPropertyListMessage = new QLabel(this);
    lblAllOrPartialPropertyListMessage->setObjectName(QStringLiteral("lblAllOrPartialPropertyListMessage"));
    lblAllOrPartialPropertyListMessage->setAutoFillBackground(true);
    lblAllOrPartialPropertyListMessage->setFont(bold);
    labels->addWidget(dbl);
    labels->addStretch();
    labels->addWidget(lblAllOrPartialPropertyListMessage);
    top->addLayout(labels);

    auto* gridBox = new QGroupBox(QStringLiteral("List Of Selected Properties"), this);
    gridBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* gv = new QVBoxLayout(gridBox);
    auto* nav = new DbNavigationBar(gridBox);
    nav->setButtons(DbNavigationBar::First | DbNavigationBar::JumpBack | DbNavigationBar::Prior |
                    DbNavigationBar::Next | DbNavigationBar::JumpForward | DbNavigationBar::Last);
    // The bar offers only movement buttons, so the list cannot be edited from it.
    nav->setDataset(qProperty);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(nav);
    navRow->addStretch();
    gv->addLayout(navRow);
    IB_Grid1 = new DbGrid(gridBox);
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setEditable(false);
    IB_Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    IB_Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    IB_Grid1->verticalHeader()->setDefaultSectionSize(18);
    IB_Grid1->setDataset(qProperty);
    // A double-click clicks Close, so it accepts with the double-clicked row current.
    connect(IB_Grid1, &DbGrid::rowDoubleClicked, btnClose, &QPushButton::click);
    gv->addWidget(IB_Grid1, 1);
    auto* counts = new QHBoxLayout;
    counts->addStretch();
    edNumPropsListed =
        countEdit(gridBox, counts, QStringLiteral("edNumPropsListed"), QStringLiteral("Total Properties Selected"));
    edNumUnitsListed =
        countEdit(gridBox, counts, QStringLiteral("edNumUnitsListed"), QStringLiteral("Total Units Listed Selected"));
    gv->addLayout(counts);
    top->addWidget(gridBox, 1);

    // The combos load nothing and stay on key 0.
    for (TLcComboBox* c : {cxArea, cxType, cxBeat, cxActivity})
        c->LoadList(this);
    // The query is opened before the visible columns and captions are set. `ShowModal` applies the
    // grid's column settings later.
    qProperty->open();
    QStringList shown;
    for (const Shown& s : kShown)
        shown << QString::fromLatin1(s.field);
    IB_Grid1->datasetModel()->setVisibleColumns(shown);
    for (const Shown& s : kShown) {
        IB_Grid1->datasetModel()->setCaption(QString::fromLatin1(s.field), QString::fromLatin1(s.title));
        IB_Grid1->setColumnWidthFor(QString::fromLatin1(s.field), s.width);
    }
    // Both totals are taken once, at construction. Nothing here refreshes them later.
    CountListedUnits();
    edNumPropsListed->setText(QString::number(qProperty->recordCount()));
    ShowListScopeLabel();
    resize(1000, 640);
}

int TGoToAnotherPropertyFrm::currentPropertyId() const
{
    // Returns 0 when the query is closed or returns no rows, so 0 means that no property was
    // picked.
    return qProperty->isOpen() && !qProperty->isEmpty() ? qProperty->asInt(QStringLiteral("SP_FP_PROPERTY_ID")) : 0;
}

void TGoToAnotherPropertyFrm::CountListedUnits()
{
    qint64 units = 0;
    {
        // The guard covers the whole scan. Its block closes before the total is written to the
        // edit.
        Dataset::ControlsGuard g(qProperty);
        // Back to the very row that was current (two properties may share a name).
        const int row = qProperty->row();
        auto back = [&] {
            // Moves back only when the saved index is still inside the open result. A row of -1,
            // or a list that shrank, leaves the cursor where the scan ended.
            if (row >= 0 && qProperty->isOpen() && row < qProperty->recordCount())
                qProperty->moveTo(row);
        };
        try {
            // On an empty result the loop body never runs, so the total stays 0. For example, rows
            // with 12, NULL and 30 units give 42.
            for (qProperty->first(); !qProperty->eof() && !qProperty->isEmpty(); qProperty->next())
                units += qProperty->asInt64(QStringLiteral("SP_FP_NUM_UNITS")); // NULL counts 0
        } catch (...) {
            // The cursor is restored before the exception is rethrown, so a failed read does not
            // leave the grid on another row.
            back();
            throw;
        }
        back();
    }
    edNumUnitsListed->setText(QString::number(units));
}

void TGoToAnotherPropertyFrm::ShowListScopeLabel()
{
    bool partial = false;
    // The list counts as partial if any combo holds a non-zero key. Because the combos stay on key
    // 0, this always gives the "ALL" text in practice.
    for (TLcComboBox* c : {cxArea, cxType, cxBeat, cxActivity})
        partial = partial || c->Key() != 0;
    QPalette p = lblAllOrPartialPropertyListMessage->palette();
    // Yellow marks a partial list. Otherwise the label takes the dialog's button colour, so it
    // blends in.
    p.setColor(QPalette::Window, partial ? QColor(Qt::yellow) : palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, Qt::black);
    lblAllOrPartialPropertyListMessage->setPalette(p);
    lblAllOrPartialPropertyListMessage->setText(partial ? QStringLiteral("  Only the Selected Properties are Displayed Below ")
                                                        : QStringLiteral("  ALL Properties are Displayed Below  "));
}

void TGoToAnotherPropertyFrm::placeCloseButton()
{
    // Keeps the button 50 pixels from the band's right edge and centred vertically. For example, a
    // 1000-wide band with an 80-wide button puts it at x = 870.
    btnClose->move(panel_->width() - btnClose->width() - 50, (panel_->height() - btnClose->height()) / 2);
}

void TGoToAnotherPropertyFrm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The band has no layout, so the button must be moved on each resize to stay in place.
    placeCloseButton();
}

void TGoToAnotherPropertyFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The band has its final width only once shown, so the button is placed again here.
    placeCloseButton();
}

int TGoToAnotherPropertyFrm::ShowModal()
{
    IB_Grid1->applyColumnSettings();
    centreOnMainWindow(*this);
    return execModal(*this);
}
