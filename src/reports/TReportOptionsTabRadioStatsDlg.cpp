/*
 * Builds a single tab with one radio option and a print button. The area and beat ticks are set
 * and their combos disabled, and no handlers are connected to them, so the choices stay at every
 * area and beat. A print with the option chosen rewrites the SQL of DM2's two stats datasets to
 * read SP_STATS_2 ordered by property name, then runs TListOfStatsRpt.
 */
#include "TReportOptionsTabRadioStatsDlg.h"

#include "DM2.h"
#include "Dataset.h"
#include "Guard.h"
#include "TListOfStatsRpt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TReportOptionsTabRadioStatsDlg::TReportOptionsTabRadioStatsDlg()
    : SingleChildScreen(QStringLiteral("ReportOptionsTabRadioStatsDlg"), QStringLiteral("Stats Report Options / Selections"))
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    RadioGroup1 = new QGroupBox(page);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioButtons1 = new QButtonGroup(RadioGroup1);
    auto* gl = new QVBoxLayout(RadioGroup1);
    auto* item = new QRadioButton(QStringLiteral("Stats Report"), RadioGroup1);
    item->setObjectName(QStringLiteral("RadioGroup1Item1"));
    // Id 0 is the value PrintClick tests for; no button is checked at the start.
    RadioButtons1->addButton(item, 0);
    gl->addWidget(item);
    btnPrint1 = new QPushButton(QStringLiteral("Print the Selected Report"), page);
    btnPrint1->setObjectName(QStringLiteral("btnPrint1"));
    btnPrint1->setMinimumHeight(32);
    auto* left = new QVBoxLayout;
    left->addWidget(RadioGroup1);
    left->addWidget(btnPrint1, 0, Qt::AlignLeft);
    left->addStretch();
    auto* row = new QHBoxLayout(page);
    row->addLayout(left, 1);
    row->addStretch(1);
    PageControl1->addTab(page, QStringLiteral("Calls-for-Service Stats"));
    connect(btnPrint1, &QPushButton::clicked, this, guard([this] { PrintClick(); }));

    // The ticks have no handlers here: every area and beat, always.
    runGuarded([this] {
        loadLookups();
        // The beats are loaded for the area shown, so the beat combo is filled even though it
        // stays disabled.
        loadBeats(shownAreaKey());
    });
    cbAllAreas->setChecked(true);
    cbAllBeats->setChecked(true);
    setComboActive(cxArea, false);
    setComboActive(cxBeat, false);
}

void TReportOptionsTabRadioStatsDlg::PrintClick()
{
    // Only the SQL rewrite depends on this test: the report below is built and run in every case,
    // over whatever SQL the two datasets hold.
    if (DM2 && RadioButtons1->checkedId() == 0) {
        for (Dataset* q : {DM2->qRptListOfStats, DM2->qRptListOfStats2}) {
            // Closing first lets the SQL text be replaced on a dataset that was open from an
            // earlier print.
            q->close();
            q->setSqlText(QStringLiteral(" SELECT * FROM SP_STATS_2 \n  ORDER BY SP_PROPERTY_NAME"));
        }
    }
    TListOfStatsRpt report(this);
    report.run();
}
