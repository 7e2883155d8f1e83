/*
 * Builds one tab per entry of phaseTabs(), each with a radio group of that tab's report options
 * and its own print button, on top of the area and beat choices of the base screen. A print click
 * checks that a report is chosen, and that an area or beat is chosen where its "All" tick is off.
 * It then asks phaseStatement for the SQL, parameters and filter lines for that tab, option, area,
 * beat and today's date. Both phase report datasets of DM2 get the same SQL and parameters, and
 * TPhase1ReportsRpt runs with the option's title. The ticks start checked and the combos inactive,
 * so a fresh screen prints for every area and beat.
 */
#include "TReportOptionsTabRadioAllPhasesDlg.h"

#include "DM2.h"
#include "Dataset.h"
#include "Guard.h"
#include "PhaseReports.h"
#include "TPhase1ReportsRpt.h"
#include "UiService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The provider is a function-local static, so one instance is shared by every dialog and lasts
// between them; replacing it through the returned reference changes the date for every later print
// until it is set back.
std::function<QDate()>& TReportOptionsTabRadioAllPhasesDlg::todayProvider()
{
    // The default reads the clock on each call, not once, so a dialog left open past midnight
    // works from the new day.
    static std::function<QDate()> p = [] { return QDate::currentDate(); };
    return p;
}

TReportOptionsTabRadioAllPhasesDlg::TReportOptionsTabRadioAllPhasesDlg()
    : SingleChildScreen(QStringLiteral("ReportOptionsTabRadioAllPhasesDlg"),
                        QStringLiteral("CPTED Report Options / Selections"))
{
    // The tab index t is also the index into RadioGroups, RadioButtons and PrintButtons and is
    // captured by the print handler, so the three lists stay in tab order.
    const QList<PhaseTab>& tabs = phaseTabs();
    for (int t = 0; t < tabs.size(); ++t) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(t + 1));
        auto* group = new QGroupBox(page);
        group->setObjectName(QStringLiteral("RadioGroup%1").arg(t + 1));
        auto* buttons = new QButtonGroup(group);
        auto* gl = new QVBoxLayout(group);
        for (int o = 0; o < tabs[t].options.size(); ++o) {
            auto* rb = new QRadioButton(tabs[t].options[o], group);
            rb->setObjectName(QStringLiteral("RadioGroup%1Item%2").arg(t + 1).arg(o + 1));
            // A button's id is the option's position in tabs[t].options, which PrintClick uses for
            // phaseStatement and for the title; no button starts checked, so checkedId() stays -1
            // until the user picks one.
            buttons->addButton(rb, o);
            gl->addWidget(rb);
        }
        auto* print = new QPushButton(QStringLiteral("Print the Selected Report"), page);
        print->setObjectName(QStringLiteral("btnPrint%1").arg(t + 1));
        print->setMinimumHeight(32);
        auto* about = new QGroupBox(page);
        about->setObjectName(QStringLiteral("GroupBoxDescription%1").arg(t + 1));
        auto* al = new QVBoxLayout(about);
        for (const char* line : {"Choose one of the reports at the left.",
                                 "Click \"Print the Selected Report\" to preview, print or save it."}) {
            auto* l = new QLabel(QString::fromLatin1(line), about);
            l->setWordWrap(true);
            al->addWidget(l);
        }
        al->addStretch();
        auto* left = new QVBoxLayout;
        left->addWidget(group);
        left->addWidget(print, 0, Qt::AlignLeft);
        left->addStretch();
        auto* row = new QHBoxLayout(page);
        row->addLayout(left, 1);
        row->addWidget(about, 1);
        PageControl1->addTab(page, tabs[t].caption);
        RadioGroups << group;
        RadioButtons << buttons;
        PrintButtons << print;
        connect(print, &QPushButton::clicked, this, guard([this, t] { PrintClick(t); }));
    }
    connect(cbAllAreas, &QCheckBox::clicked, this, guard([this] { cbAllAreasClick(); }));
    connect(cbAllBeats, &QCheckBox::clicked, this, guard([this] { cbAllBeatsClick(); }));
    connect(cxArea, &QComboBox::activated, this, guard([this] { cxAreaChange(); }));

    // The ticks are set after the lookups load; setChecked does not emit clicked, so
    // cbAllAreasClick does not run here and the combos are made inactive by hand below.
    runGuarded([this] { loadLookups(); });
    cbAllAreas->setChecked(true);
    cbAllBeats->setChecked(true);
    setComboActive(cxArea, false);
    setComboActive(cxBeat, false);
}

// Unticking reloads the beats for the area the combo shows before enabling it, so the beat list
// matches; ticking only disables the combo and leaves the beat list as it was.
void TReportOptionsTabRadioAllPhasesDlg::cbAllAreasClick()
{
    if (cbAllAreas->isChecked()) {
        setComboActive(cxArea, false);
        return;
    }
    loadBeats(shownAreaKey());
    setComboActive(cxArea, true);
}

void TReportOptionsTabRadioAllPhasesDlg::cxAreaChange() { loadBeats(shownAreaKey()); }

// The beat combo is active exactly while "All Beats" is unticked.
void TReportOptionsTabRadioAllPhasesDlg::cbAllBeatsClick() { setComboActive(cxBeat, !cbAllBeats->isChecked()); }

void TReportOptionsTabRadioAllPhasesDlg::PrintClick(int tab)
{
    // RadioButtons.value gives nullptr for a tab index outside the list, so option is -1 then and
    // the same message shows as when nothing is chosen.
    const int option = RadioButtons.value(tab) ? RadioButtons[tab]->checkedId() : -1;
    if (option < 0) {
        ui().message(QStringLiteral("Choose one of the reports on this page first."));
        return;
    }
    // A negative index means nothing is selected, as with an empty combo; the check applies only
    // while the matching "All" tick is off.
    if (!cbAllAreas->isChecked() && cxArea->currentIndex() < 0) {
        ui().message(QStringLiteral("Choose an Area, or tick \"All Areas\"."));
        return;
    }
    if (!cbAllBeats->isChecked() && cxBeat->currentIndex() < 0) {
        ui().message(QStringLiteral("Choose a Beat, or tick \"All Beats\"."));
        return;
    }
    const PhaseStatement s = phaseStatement(tab, option, areaKey(), beatKey(), todayProvider()());
    // value() returns an empty string when the statement has fewer lines, so a short statement
    // leaves the filter texts empty.
    AreaFilterText = s.lines.value(2);
    BeatFilterText = s.lines.value(3);
    // The filter texts are already recorded at this point, but without DM2 no dataset is set up
    // and no report runs.
    if (!DM2)
        return;
    // Each dataset is closed before its SQL changes, and its parameters are cleared so that none
    // from an earlier print stay bound.
    for (Dataset* q : {DM2->qRptPhase1Reports, DM2->qRptPhase1Reports2}) {
        q->close();
        q->setSqlText(s.sql());
        q->clearParams();
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q->setParam(it.key(), it.value());
    }
    // The report is a local object, destroyed when PrintClick returns after run().
    TPhase1ReportsRpt report(this, phaseTabs()[tab].titles[option]);
    report.run();
}
