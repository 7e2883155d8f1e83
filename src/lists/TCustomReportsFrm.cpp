/*
 * Builds the custom reports window: a caption panel with Close, then two tabs. The first holds a
 * title box, four filter combos, two column lists with move buttons, and a date range. The second
 * holds a navigation bar and a read-only grid. Everything happens in the constructor. Close and
 * the "Use All Dates" box are the only wired controls. The combos fill once, from the shared
 * connection, through loadPlainCombo.
 */
#include "TCustomReportsFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DatePicker.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "LabelControls.h"
#include "ListFilters.h"
#include "MdiHost.h"
#include "TLcComboBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The button's object name is set from `name`, and auto-default is off for it.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Ten column titles, then an empty string, so the list's last item has no text.
QStringList TCustomReportsFrm::availableColumns()
{
    return {QStringLiteral("Property Name"),
            QStringLiteral("Property Street Address"),
            QStringLiteral("Property City/State/Zip"),
            QStringLiteral("Manager's Name"),
            QStringLiteral("Manager's Phone Number"),
            QStringLiteral("Next CPTED Renewal Date"),
            QStringLiteral("Most Recent CPTED Phase 1 Date"),
            QStringLiteral("Most Recent CPTED Phase 2 Start Date"),
            QStringLiteral("Most Recent CPTED Phase 3 Finish Date"),
            QStringLiteral("Most Recent Calls-for-Service Stats"),
            QString()};
}

TCustomReportsFrm::TCustomReportsFrm()
{
    setObjectName(QStringLiteral("CustomReportsFrm"));
    setWindowTitle(QStringLiteral("CustomReportsFrm"));
    // A sub-window with a title bar only, and no system buttons of its own; Close is its only way
    // out.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();

    auto* content = new QWidget(this);
    auto* panel = new CaptionPanel(QStringLiteral("Panel1"), content);
    panel->setCaption(QStringLiteral("Custom Reports"));
    // Created without a parent, then handed to the caption panel as its right-hand button.
    BitBtn1 = button(nullptr, "BitBtn1", QStringLiteral("Close"));
    panel->setRightButton(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
    // Escape presses Close, as clicking it does.
    setEscapeButton(BitBtn1);

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each tab is 250 pixels wide, so both long tab captions fit.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 250px; }"));

    // ---- View/Edit/Create a Custom Report ----
    auto* design = new QWidget(PageControl1);
    design->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(design, QStringLiteral("View/Edit/Create a Custom Report"));
    auto* dv = new QVBoxLayout(design);

    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(QStringLiteral("Your Title for this Custom Report"), design);
    Edit1 = new QLineEdit(design);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    titleLabel->setBuddy(Edit1);
    BitBtn6 = button(design, "BitBtn6", QStringLiteral("Save This Custom Report Settings"));
    BitBtn7 = button(design, "BitBtn7", QStringLiteral("Preview This Custom Report"));
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(Edit1, 1);
    titleRow->addWidget(BitBtn6);
    titleRow->addWidget(BitBtn7);
    dv->addLayout(titleRow);

    auto* choose = new QGroupBox(QStringLiteral("Choose which Area, Beat, Type or Status in this Custom Report"), design);
    choose->setObjectName(QStringLiteral("GroupBox1"));
    auto* cl = new QHBoxLayout(choose);
    // Area, beat, type, status; loaded in this order, every area for every user, every beat.
    const struct {
        TLcComboBox** combo;
        int def;
    } combos[] = {{&cxArea, 0}, {&cxBeat, 2}, {&cxType, 1}, {&cxActivity, 3}};
    for (const auto& c : combos) {
        const PlainCombo& def = plainCombo(c.def);
        auto* g = new QGroupBox(QString::fromLatin1(def.box), choose);
        g->setObjectName(QString::fromLatin1(def.box));
        auto* gl = new QHBoxLayout(g);
        auto* cx = new TLcComboBox(g);
        cx->setObjectName(QString::fromLatin1(def.name));
        // Twenty rows show before the drop-down scrolls.
        cx->setMaxVisibleItems(20);
        gl->addWidget(cx);
        cl->addWidget(g);
        *c.combo = cx;
    }
    // Loading runs in a second pass, so all four members are set before any query runs.
    for (const auto& c : combos)
        loadPlainCombo(*c.combo, plainCombo(c.def));
    dv->addWidget(choose);

    auto* columns = new QHBoxLayout;
    auto* availableBox = new QGroupBox(QStringLiteral("Columns to choose from for this Custom Report"), design);
    auto* al = new QVBoxLayout(availableBox);
    AvailableList = new QListWidget(availableBox);
    AvailableList->setObjectName(QStringLiteral("AvailableList"));
    // The available list holds the fixed titles of availableColumns; the chosen list starts empty.
    AvailableList->addItems(availableColumns());
    al->addWidget(AvailableList);
    columns->addWidget(availableBox, 1);

    auto* moves = new QVBoxLayout;
    btnAddField = button(design, "btnAddField", QStringLiteral("Add to Report --->"));
    btnRemoveField = button(design, "btnRemoveField", QStringLiteral("<-- Remove from Report"));
    SpeedButton1 = button(design, "SpeedButton1", QString());
    // A square button with no caption, 24 by 24 pixels.
    SpeedButton1->setFixedSize(24, 24);
    BitBtn4 = button(design, "BitBtn4", QStringLiteral("Move Up in Order"));
    BitBtn5 = button(design, "BitBtn5", QStringLiteral("Move Down in Order"));
    moves->addStretch();
    moves->addWidget(btnAddField);
    moves->addWidget(btnRemoveField);
    moves->addWidget(SpeedButton1, 0, Qt::AlignHCenter);
    moves->addWidget(BitBtn4);
    moves->addWidget(BitBtn5);
    moves->addStretch();
    columns->addLayout(moves);

    auto* selectedBox = new QGroupBox(QStringLiteral("Columns chosen for this Custom Report"), design);
    auto* sl = new QVBoxLayout(selectedBox);
    SelectedList = new QListWidget(selectedBox);
    SelectedList->setObjectName(QStringLiteral("SelectedList"));
    sl->addWidget(SelectedList);
    columns->addWidget(selectedBox, 1);
    // Stretch 1 gives the two lists the height left over by the other rows.
    dv->addLayout(columns, 1);

    auto* dates = new QGroupBox(QStringLiteral("Date Ranges for This Custom Report"), design);
    dates->setObjectName(QStringLiteral("GroupBox2"));
    auto* dl = new QHBoxLayout(dates);
    cbUseAllDates = new QCheckBox(QStringLiteral("Use All Dates"), dates);
    cbUseAllDates->setObjectName(QStringLiteral("cbUseAllDates"));
    // Starts checked, so both pickers start disabled.
    cbUseAllDates->setChecked(true);
    DateTimePicker1 = newDatePicker(dates, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = newDatePicker(dates, QStringLiteral("DateTimePicker2"));
    auto* from = new QLabel(QStringLiteral("From"), dates);
    from->setBuddy(DateTimePicker1);
    auto* to = new QLabel(QStringLiteral("To"), dates);
    to->setBuddy(DateTimePicker2);
    dl->addWidget(cbUseAllDates);
    dl->addWidget(from);
    dl->addWidget(DateTimePicker1);
    dl->addWidget(to);
    dl->addWidget(DateTimePicker2);
    dl->addStretch();
    // The pickers count only when not every date is used.
    const auto datesFollow = [this] {
        DateTimePicker1->setEnabled(!cbUseAllDates->isChecked());
        DateTimePicker2->setEnabled(!cbUseAllDates->isChecked());
    };
    connect(cbUseAllDates, &QCheckBox::toggled, this, datesFollow);
    // One call at once, so the pickers match the box before any toggle: checked means disabled.
    datesFollow();
    dv->addWidget(dates);

    // ---- List of All Custom Reports ----
    auto* saved = new QWidget(PageControl1);
    saved->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(saved, QStringLiteral("List of All Custom Reports"));
    auto* sv = new QVBoxLayout(saved);
    auto* top = new QHBoxLayout;
    BitBtn8 = button(saved, "BitBtn8", QStringLiteral("Preview and/or Print This Custom Report"));
    auto* hint = new QLabel(QStringLiteral("Double-Click a Custom Report to Preview its Complete Selections of Columns"), saved);
    // The hint is the label's font in bold.
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    top->addWidget(BitBtn8);
    top->addWidget(hint);
    top->addStretch();
    sv->addLayout(top);
    // No custom report is ever stored, so the grid has nothing to list.
    IB_NavigationBar1 = new DbNavigationBar(saved);
    IB_NavigationBar1->setObjectName(QStringLiteral("IB_NavigationBar1"));
    sv->addWidget(IB_NavigationBar1, 0, Qt::AlignLeft);
    IB_Grid1 = new DbGrid(saved);
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    // Read-only, and no dataset is given to the grid or the bar here.
    IB_Grid1->setEditable(false);
    sv->addWidget(IB_Grid1, 1);

    auto* main = new QVBoxLayout(content);
    // No margins or spacing, so the caption panel sits flush above the tabs.
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(panel);
    main->addWidget(PageControl1, 1);
    setWidget(content);
    // The design tab opens first.
    PageControl1->setCurrentIndex(0);
    // The designer's buttons (save, preview, print, add, remove, move, the small
    // one between the lists) and the lists' double-clicks have no action.
}
