/*
 * Builds the property screen's statistics tab. A read-only grid over DM1->qEvents shows monthly
 * calls, serious-crime and arrest counts, each with change columns. Three read-only fields show
 * the property's baselines from qProperty. Grid rows are changed only through TCPTEDStatsDlg,
 * opened by the button or a double-click. Accepting TEditStatsBaselinesDlg closes and reopens
 * qEvents so that the grid re-reads its lines. Both the constructor and BitBtn72Click go through
 * dm(), which throws when DM1 is missing.
 */
#include "TStatsPage.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PropertyBars.h"
#include "TCPTEDStatsDlg.h"
#include "TEditStatsBaselinesDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Light blue behind the notes.
const QString kNoteStyle = QStringLiteral("background-color: #8080FF;");
// This note is shown beside the baseline edit button.
const QString kBaselineNote =
    QStringLiteral("  This is where you establish your Baseline / Comparison / Starting Point Numbers  ");

// Throws AppError instead of returning a null reference when the data module does not exist, so
// callers can use the result unchecked.
TDM1& dm()
{
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    return *DM1;
}

QLabel* note(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(kNoteStyle);
    l->setWordWrap(true);
    return l;
}

// One grid column: the dataset column name and its width in pixels.
struct Column {
    const char* name;
    int width;
};
// Array order is display order. BLANK_COL appears three times as a narrow spacer between the
// calls, serious-crime and arrest groups.
const Column kColumns[] = {
    {"E_MONTH", 40},     {"E_YEAR", 48},      {"BLANK_COL", 10},      {"NUM_CALLS", 90},
    {"CFS_CHANGE", 90},  {"CFS_PCT_CHANGE", 67}, {"BLANK_COL", 10},   {"NUM_SERIOUS", 90},
    {"CC_CHANGE", 90},   {"CC_PCT_CHANGE", 67},  {"BLANK_COL", 10},   {"NUM_ARRESTS", 90},
    {"ARR_CHANGE", 90},  {"ARR_PCT_CHANGE", 67},
};

} // namespace

TStatsPage::TStatsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatsTab"));
    TDM1& d = dm();
    Dataset* lines = d.qEvents;

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    auto* headline = new QLabel(QStringLiteral("This is where you track Calls-for-Service Statistics"), this);
    headline->setObjectName(QStringLiteral("lblStatsHeadline"));
    headline->setAlignment(Qt::AlignCenter);
    headline->setStyleSheet(kNoteStyle);
    lay->addWidget(headline);

    // ---- monthly lines ----
    auto* monthly = new QGroupBox(QStringLiteral("Monthly Calls-for-Service Stats"), this);
    monthly->setObjectName(QStringLiteral("gbMonthlyStats"));
    auto* ml = new QVBoxLayout(monthly);
    ml->addWidget(note(monthly, QStringLiteral("lblMonthlyStatsNote"),
                       QStringLiteral("  This is where you track your Calls-for-Service numbers to track your "
                                      "progress and improvement in reducing Calls-for-Service  ")));
    grStats = new DbGrid(monthly);
    grStats->setObjectName(QStringLiteral("grStats"));
    // The grid shares qEvents with the navigation and update bars below, so they all move one
    // cursor.
    grStats->setDataset(lines);
    QStringList visible;
    for (const Column& c : kColumns)
        visible << QLatin1String(c.name);
    grStats->datasetModel()->setVisibleColumns(visible);
    grStats->horizontalHeader()->setMinimumSectionSize(4); // the spacer columns are 10 pixels
    for (const Column& c : kColumns)
        grStats->setColumnWidthFor(QLatin1String(c.name), c.width);
    // The grid cannot be edited in place: changes go through TCPTEDStatsDlg or the update bar's
    // Post and Cancel.
    grStats->setEditable(false);
    grStats->setSelectionBehavior(QAbstractItemView::SelectRows);
    grStats->setSelectionMode(QAbstractItemView::SingleSelection);
    grStats->setMinimumHeight(120);
    grStats->setStyleSheet(QStringLiteral("QTableView::item:selected { background: #80FFFF; color: black; }"));
    // A double-click opens the same dialog as btnAddChangeDeleteStats.
    connect(grStats, &DbGrid::rowDoubleClicked, this, guard([this] { grStatsDblClick(); }));
    ml->addWidget(grStats, 1);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(monthly, QStringLiteral("nbStats"), lines));
    auto* ub = new DbUpdateBar(monthly);
    ub->setObjectName(QStringLiteral("ubStats"));
    // Only Post and Cancel are shown. Adding and deleting lines go through the dialog.
    ub->setButtons(DbUpdateBar::Post | DbUpdateBar::Cancel);
    ub->setDataset(lines);
    bars->addWidget(ub);
    btnAddChangeDeleteStats =
        new QPushButton(QStringLiteral("Add Calls-For-Service Stats for this Property"), monthly);
    btnAddChangeDeleteStats->setObjectName(QStringLiteral("btnAddChangeDeleteStats"));
    connect(btnAddChangeDeleteStats, &QPushButton::clicked, this, guard([this] { btnAddChangeDeleteStatsClick(); }));
    bars->addWidget(btnAddChangeDeleteStats);
    bars->addStretch(1);
    ml->addLayout(bars);
    lay->addWidget(monthly, 1);

    // ---- baselines ----
    auto* base = new QGroupBox(QStringLiteral("Baseline / Comparison Numbers"), this);
    base->setObjectName(QStringLiteral("gbBaselines"));
    // One row of fields under one row of note and button: the grid keeps the height.
    auto* bl = new QGridLayout(base);
    bl->setContentsMargins(6, 2, 6, 4);
    int col = 0;
    // Each call places a caption and an edit in row 0 at the next two columns. After three calls,
    // col is 6, which is why the note spans columns 0-3, the button spans 4-5, and column 6
    // stretches.
    auto field = [&](const QString& name, const QString& caption, const QString& column) {
        auto* e = new DbLineEdit(base);
        e->setObjectName(name);
        e->bind(d.qProperty, column);
        e->setReadOnly(true);
        // The binding link is read-only as well, so nothing typed here can reach qProperty. The
        // baselines change only in TEditStatsBaselinesDlg.
        e->link()->setReadOnly(true);
        e->setMaximumWidth(120);
        bl->addWidget(new QLabel(caption, base), 0, col++, Qt::AlignRight);
        bl->addWidget(e, 0, col++);
        return e;
    };
    // The three baseline column names come from the edit dialog, in the order calls, reports,
    // arrests, so the fields show exactly what it edits.
    const QStringList& cols = TEditStatsBaselinesDlg::baselineColumns();
    edBaselineCalls = field(QStringLiteral("edBaselineCalls"), QStringLiteral("Calls-for-Service Baseline"), cols[0]);
    edBaselineReports =
        field(QStringLiteral("edBaselineReports"), QStringLiteral("Criminal Reports Baseline"), cols[1]);
    edBaselineArrests = field(QStringLiteral("edBaselineArrests"), QStringLiteral("Arrests Baseline"), cols[2]);
    bl->addWidget(note(base, QStringLiteral("lblBaselinesNote"), kBaselineNote), 1, 0, 1, 4);
    BitBtn72 = new QPushButton(QStringLiteral("Edit Baseline Amounts"), base);
    BitBtn72->setObjectName(QStringLiteral("BitBtn72"));
    connect(BitBtn72, &QPushButton::clicked, this, guard([this] { BitBtn72Click(); }));
    bl->addWidget(BitBtn72, 1, 4, 1, 2, Qt::AlignLeft);
    bl->setColumnStretch(6, 1);
    lay->addWidget(base);
}

void TStatsPage::btnAddChangeDeleteStatsClick()
{
    TCPTEDStatsDlg dlg(this);
    dlg.setWindowTitle(QStringLiteral("Add/Change/Delete Calls-for-Service Stats"));
    execModal(dlg);
}

void TStatsPage::BitBtn72Click()
{
    TDM1& d = dm();
    TEditStatsBaselinesDlg dlg(this);
    // A cancelled edit leaves qEvents untouched.
    if (execModal(dlg) != QDialog::Accepted)
        return;
    // The database recomputed every line against the new baselines.
    Dataset::ControlsGuard guard(d.qEvents);
    // The guard holds qEvents' controls off while it is closed and reopened.
    d.qEvents->close();
    d.qEvents->open();
}
